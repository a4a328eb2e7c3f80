#pragma once
// The stand-in server: listens on 127.0.0.1 for each configured link, accepts clients,
// runs the script and the handlers for each connection, and logs every message.
#include <cstdint>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinScript.h"
#include "tools/standin/StandinSession.h"

struct StandinOptions
{
    int ports[kLinkCount] = { -1, -1, -1 };   // -1: link not served; 0: any free port
    std::string keysPath;                      // empty: the default search
    std::string logPath;                       // empty: standard error
    std::string scriptPath;                    // empty: no script
    std::string capturePath;                   // empty: no capture (StandinCapture.h)
    int lifetimeMs = 0;                        // > 0: stop by itself after this long
    int secondFieldPort = -1;                  // a second field server's port (-1: none)
    bool once = false;                         // stop when the last connection has closed
};

// Parses the command line; false with a message in *error.
bool ParseStandinOptions(int argc, char** argv, StandinOptions* options, std::string* error);

class CStandinServer
{
public:
    CStandinServer();
    ~CStandinServer();

    // Opens the log, loads the script and listens; false with error() set.
    bool Start(const StandinOptions& options);
    // The port a link listens on (after Start), -1 when not served.
    int Port(StandinLink link) const { return m_ports[link]; }
    // The second field server's port (after Start), -1 when not served. Its connections
    // are field connections whose session value "secondField" is "1".
    int SecondFieldPort() const { return m_secondFieldPort; }
    // Serves until Stop() (process-wide, for signal handlers) or RequestStop() (this
    // server, from another thread).
    void Run();
    static void Stop();
    void RequestStop();

    void Log(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    // Appends a packet sent in a whole frame to the capture file, when there is one.
    void Capture(StandinLink link, const uint8_t* payload, int length);
    const CStandinHandlerRegistry& handlers() const { return m_handlers; }
    // Connections of a link that are still open (for handlers that talk across links).
    std::vector<CStandinSession*> Sessions(StandinLink link);
    const std::string& error() const { return m_error; }
    uint64_t NowMs() const;

private:
    bool Listen(StandinLink link, int port);
    bool OpenListener(const char* name, int port, int* fd, int* boundPort);
    void Accept(StandinLink link, bool secondField = false);

    CStandinHandlerRegistry m_handlers;
    CStandinScript m_script;
    int m_listeners[kLinkCount] = { -1, -1, -1 };
    int m_ports[kLinkCount] = { -1, -1, -1 };
    int m_secondFieldListener = -1;
    int m_secondFieldPort = -1;
    std::vector<std::unique_ptr<CStandinSession>> m_sessions;
    FILE* m_log = nullptr;
    bool m_ownLog = false;
    FILE* m_capture = nullptr;
    int m_nextId = 1;
    uint64_t m_startMs = 0;
    uint64_t m_stopAtMs = 0;   // 0: no lifetime limit
    bool m_once = false;
    bool m_served = false;     // a connection was accepted
    std::atomic<bool> m_stopRequested{ false };
    std::string m_error;
};
