#!/usr/bin/env python3
"""HTTP download server of the updater's tests, on 127.0.0.1 only.

  download_server.py PORT DIR

/files/NAME      the file DIR/NAME with its Content-Length (404 when absent)
/status/CODE     an empty answer with that status
/nolength/NAME   the file without a Content-Length (the connection end marks its end)
/truncated/NAME  announces the whole length but sends only the first half, then closes
/slow/NAME       the file in 1024-byte pieces with 50 ms pauses
/stall/NAME      announces the whole length, sends the first 16 KiB, then sends nothing
                 more for 60 s (a client's read waits meanwhile)

Each request is logged on standard error ("download_server: ... GET /path ...").
"""
import http.server
import os
import sys
import time


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        sys.stderr.write("download_server: " + (fmt % args) + "\n")

    def read_file(self, name):
        path = os.path.join(self.server.root, os.path.basename(name))
        if not os.path.isfile(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def do_GET(self):
        parts = self.path.split("/", 2)
        kind = parts[1] if len(parts) > 1 else ""
        rest = parts[2] if len(parts) > 2 else ""
        if kind == "status":
            self.send_response(int(rest))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        data = self.read_file(rest)
        if data is None:
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if kind == "nolength":
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(data)
            self.close_connection = True
        elif kind == "truncated":
            self.send_header("Content-Length", str(len(data)))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(data[: len(data) // 2])
            self.wfile.flush()
            self.close_connection = True
        elif kind == "slow":
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            try:
                for i in range(0, len(data), 1024):
                    self.wfile.write(data[i : i + 1024])
                    self.wfile.flush()
                    time.sleep(0.05)
            except (BrokenPipeError, ConnectionResetError):
                self.close_connection = True  # the client gave up: expected in cancel tests
        elif kind == "stall":
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            try:
                self.wfile.write(data[:16384])
                self.wfile.flush()
                time.sleep(60)
            except (BrokenPipeError, ConnectionResetError):
                pass
            self.close_connection = True
        else:
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)


def main():
    port = int(sys.argv[1])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    server.root = sys.argv[2]
    server.serve_forever()


if __name__ == "__main__":
    main()
