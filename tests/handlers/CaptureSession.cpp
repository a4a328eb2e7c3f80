#include "tests/handlers/CaptureSession.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "handlers/MessageBodies.h"
#include "net/MessageTypes.h"
#include "net/PacketSequence.h"
#include "net/SendBuffer.h"
#include "tools/standin/StandinServer.h"

namespace
{
// Returns a connected descriptor that the caller must close, or -1. The first half of the
// condition keeps connect from running on an invalid descriptor, and a socket that fails to
// connect is closed here.
int Connect(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    // Sends small frames at once instead of letting TCP hold them back to merge them.
    const int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    return fd;
}

// Frames one message and moves the caller's sequence on once encoding has succeeded, so each
// connection needs its own counter. Anything less than the whole frame accepted by send counts as
// failure.
bool SendFrame(int fd, const std::vector<uint8_t>& payload, uint8_t* sequence)
{
    CSendBuffer buffer{};
    if (!buffer.Encode(payload.data(), int(payload.size()), 1, *sequence))
        return false;
    *sequence = NextSequence(*sequence);
    // MSG_NOSIGNAL turns a write to a closed connection into an error result; otherwise SIGPIPE
    // could end the whole test process.
    return ::send(fd, buffer.frame, size_t(buffer.totalLength), MSG_NOSIGNAL) == buffer.totalLength;
}

// The process id keeps parallel test processes apart and the serial keeps calls within one process
// apart.
std::string UniqueName(const char* what)
{
    static int serial = 0;
    char name[160];
    std::snprintf(name, sizeof name, "/tmp/yvex-capture-%d-%d.%s", int(::getpid()), ++serial, what);
    return name;
}
}  // namespace

// The type goes first, low byte before high: 0x8103 becomes 03 81. A null body is fine when the
// length is 0, since the copy is then skipped.
std::vector<uint8_t> RequestMessage(uint16_t type, const void* body, size_t length)
{
    std::vector<uint8_t> message(2 + length);
    message[0] = uint8_t(type & 0xFF);
    message[1] = uint8_t(type >> 8);
    if (length != 0)
        std::memcpy(message.data() + 2, body, length);
    return message;
}

std::vector<CaptureRequest> SampleSessionRequests()
{
    std::vector<CaptureRequest> requests;
    MsgFcConnectLogin login = {};
    std::strcpy(login.accountName, "pilot");
    std::strcpy(login.secondText, "sample");
    requests.push_back({0, RequestMessage(T_FC_CONNECT_LOGIN, &login, sizeof login)});
    // Built as raw bytes with strings at 0, 40 and 60. The zero fill terminates them and leaves
    // the rest of the body defined.
    uint8_t imLogin[94] = {};
    std::strcpy(reinterpret_cast<char*>(imLogin), "pilot");
    std::strcpy(reinterpret_cast<char*>(imLogin + 40), "Lyra");
    std::strcpy(reinterpret_cast<char*>(imLogin + 60), "sample");
    requests.push_back({1, RequestMessage(T_IC_CONNECT_LOGIN, imLogin, sizeof imLogin)});
    const uint32_t character[2] = {1001, 2001};
    requests.push_back({0, RequestMessage(T_FC_CHARACTER_GET_CHARACTER, character, sizeof character)});
    // The last four bytes are 0x07D1 in little-endian order, 2001, the same number as the second
    // value of the character request above.
    const uint8_t start[8] = {50, 0, 0, 0, 0xD1, 0x07, 0, 0};
    requests.push_back({0, RequestMessage(T_FC_CHARACTER_GAMESTART, start, sizeof start)});
    requests.push_back({0, RequestMessage(T_FC_INFO_GET_CURRENT_MAP_INFO, nullptr, 0)});
    return requests;
}

// Both output pointers must be valid. The reason is written on failure, and the capture is
// replaced only after the session itself has succeeded.
bool RunCaptureSession(const std::string& sourceDir, const std::string& script,
                       const std::vector<CaptureRequest>& requests, int timeoutMs,
                       std::vector<uint8_t>* capture, std::string* why)
{
    const std::string accounts = sourceDir + "/data/sample/standin/accounts.csv";
    ::setenv("YVEX_STANDIN_ACCOUNTS", accounts.c_str(), 1);
    // Port 0 requests a free port on each link, so the real numbers are known only after Start and
    // are read through Port.
    StandinOptions options;
    options.ports[kLinkField] = 0;
    options.ports[kLinkIm] = 0;
    options.keysPath = sourceDir + "/data/keys.ini";
    options.logPath = UniqueName("log");
    options.scriptPath = UniqueName("script");
    options.capturePath = UniqueName("cap");
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before the server starts.
    std::ofstream(options.scriptPath) << script;
    // Removes the three temporary files on every return path. It is declared outside the server's
    // scope, so the server is gone by the time the files are deleted.
    struct Cleanup
    {
        const StandinOptions& o;
        ~Cleanup()
        {
            std::remove(o.logPath.c_str());
            std::remove(o.scriptPath.c_str());
            std::remove(o.capturePath.c_str());
        }
    } cleanup{options};

    bool ok = false;
    {
        CStandinServer server;
        if (!server.Start(options)) {
            *why = "the stand-in does not start: " + server.error();
            return false;
        }
        // From here on failures set ok instead of returning: destroying a thread that was not
        // joined would terminate the process.
        std::thread thread([&server] { server.Run(); });
        int fds[2] = {Connect(server.Port(kLinkField)), Connect(server.Port(kLinkIm))};
        uint8_t sequences[2] = {0x31, 0x77};
        ok = fds[0] >= 0 && fds[1] >= 0;
        if (!ok)
            *why = "cannot connect to the stand-in";
        // Masking the link with 1 keeps the index inside the two-element arrays. After the first
        // failure the remaining requests are passed over.
        for (const CaptureRequest& request : requests) {
            if (ok && !SendFrame(fds[request.link & 1], request.message, &sequences[request.link & 1])) {
                *why = "a request could not be sent";
                ok = false;
            }
        }
        // Read (and drop) everything until the script has closed both links.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        bool open[2] = {ok, ok};
        while (ok && (open[0] || open[1])) {
            if (std::chrono::steady_clock::now() > deadline) {
                *why = "the script did not close both links in time";
                ok = false;
                break;
            }
            // A closed link asks for no events, but poll may still report a hang-up on it, which
            // is why open is tested again below.
            pollfd polled[2] = {{fds[0], short(open[0] ? POLLIN : 0), 0}, {fds[1], short(open[1] ? POLLIN : 0), 0}};
            // Waiting at most 100 ms per round keeps the deadline check running while nothing
            // arrives.
            if (::poll(polled, 2, 100) <= 0)
                continue;
            for (int i = 0; i < 2; ++i) {
                if (!open[i] || !(polled[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                uint8_t bytes[65536];
                // Zero means the server closed the connection and a negative result is an error;
                // both end this link.
                if (::recv(fds[i], bytes, sizeof bytes, 0) <= 0)
                    open[i] = false;
            }
        }
        for (int fd : fds)
            if (fd >= 0)
                ::close(fd);
        // The stop request must come before the join, which waits for Run to return.
        server.RequestStop();
        thread.join();
    }
    if (!ok)
        return false;
    std::ifstream in(options.capturePath, std::ios::binary);
    capture->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A capture file that could not be opened also reads as empty and ends up here.
    if (capture->empty()) {
        *why = "the capture is empty";
        return false;
    }
    return true;
}
