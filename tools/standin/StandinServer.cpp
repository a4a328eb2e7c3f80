/*
 * Serves several links from one thread: the options are parsed, Start opens the log, capture,
 * keys, script and listeners in that order, and Run then polls until something stops it. A round
 * of Run advances the scripts and tickers of the sessions, waits for sockets, accepts clients or
 * hands readable sockets to their session, and drops closed sessions last. The server owns the
 * sessions, and they call back into it for the log, capture, clock and handler tables. Run relies
 * on a successful Start, since a failed one may leave only some listeners open.
 */
#include "tools/standin/StandinServer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/services/KeySettings.h"
#include "net/PacketKey.h"
#include "tools/standin/StandinCapture.h"

#ifndef YVEX_DEFAULT_KEYS
#define YVEX_DEFAULT_KEYS "keys.ini"
#endif

namespace {

// Shared by the whole process, so it ends the Run of any server in it. The type is one that a
// signal handler may write.
volatile std::sig_atomic_t g_stop = 0;

// Takes only a complete decimal number: "80x" and "70000" fail and leave *port untouched. Zero
// passes, as it asks for any free port.
bool ParsePort(const char* text, int* port)
{
    // An empty text would otherwise parse as 0 with nothing left over and pass as port 0.
    if (!text || !*text)
        return false;
    char* end = nullptr;
    // strtol reports an out-of-range number through errno but does not clear it first, so an older
    // error would look like a new one.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < 0 || value > 65535)
        return false;
    *port = int(value);
    return true;
}

}  // namespace

// Writes each option as it is read, so after a failure *options may already hold the flags before
// the bad one.
bool ParseStandinOptions(int argc, char** argv, StandinOptions* options, std::string* error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // Null after the last argument, so each flag that takes a value has to check for it.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        int* port = nullptr;
        if (flag == "--field-port") port = &options->ports[kLinkField];
        else if (flag == "--second-field-port") port = &options->secondFieldPort;
        else if (flag == "--im-port") port = &options->ports[kLinkIm];
        else if (flag == "--pre-port") port = &options->ports[kLinkPre];
        if (port) {
            if (!ParsePort(value, port)) {
                *error = flag + " needs a port number from 0 to 65535";
                return false;
            }
        } else if (flag == "--lifetime-ms") {
            char* end = nullptr;
            const long ms = value ? std::strtol(value, &end, 10) : 0;
            // Text too large for a long becomes LONG_MAX and fails the one-day cap; the cap,
            // 86,400,000 ms, also fits the cast to int below.
            if (!value || *end != '\0' || ms <= 0 || ms > 24L * 3600 * 1000) {
                *error = flag + " needs a positive number of milliseconds";
                return false;
            }
            options->lifetimeMs = int(ms);
        } else if (flag == "--once") {
            options->once = true;
            continue;   // takes no value
        } else if (flag == "--keys" || flag == "--log" || flag == "--script" || flag == "--capture") {
            if (!value) {
                *error = flag + " needs a path";
                return false;
            }
            std::string& target = flag == "--keys" ? options->keysPath
                                : flag == "--log" ? options->logPath
                                : flag == "--capture" ? options->capturePath : options->scriptPath;
            target = value;
        } else {
            *error = "unknown option " + flag;
            return false;
        }
        // Steps over the value just used; with the loop's own increment this moves two arguments
        // on.
        ++i;
    }
    // The second field port does not count here, so it is refused on its own. Port 0 does count,
    // because only a negative port means not served.
    bool any = false;
    for (int link = 0; link < kLinkCount; ++link)
        any = any || options->ports[link] >= 0;
    if (!any) {
        *error = "no link to serve: give --field-port, --im-port or --pre-port";
        return false;
    }
    return true;
}

CStandinServer::CStandinServer()
{
    m_startMs = NowMs();
    RegisterAllStandinHandlers(m_handlers);
}

CStandinServer::~CStandinServer()
{
    // Sessions hold a reference to this server, so they go while its log and capture are still
    // open.
    m_sessions.clear();
    for (int fd : m_listeners) {
        if (fd >= 0)
            ::close(fd);
    }
    if (m_secondFieldListener >= 0)
        ::close(m_secondFieldListener);
    if (m_ownLog && m_log)
        std::fclose(m_log);
    if (m_capture)
        std::fclose(m_capture);
}

// Writes one record: a header with link and length, then the payload as it was before framing.
// Without a capture file, or with a length outside 0 to 65535, nothing is written.
void CStandinServer::Capture(StandinLink link, const uint8_t* payload, int length)
{
    if (!m_capture || length < 0 || length > 0xFFFF)
        return;
    uint8_t header[kCaptureRecordHeader];
    MakeCaptureRecordHeader(uint8_t(link), length, header);
    std::fwrite(header, 1, sizeof header, m_capture);
    std::fwrite(payload, 1, size_t(length), m_capture);
    std::fflush(m_capture);   // a replay may read it while the server still runs
}

// The steady clock does not jump when the system time is changed, so sleeps, hold deadlines and
// the lifetime keep their length. The value has meaning only against other values of this clock.
uint64_t CStandinServer::NowMs() const
{
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void CStandinServer::Stop()
{
    g_stop = 1;
}

// Does not wake the poll in Run, so an idle server may take up to 200 ms to notice.
void CStandinServer::RequestStop()
{
    m_stopRequested = true;
}

void CStandinServer::Log(const char* format, ...)
{
    FILE* out = m_log ? m_log : stderr;
    std::fprintf(out, "%8llu ", static_cast<unsigned long long>(NowMs() - m_startMs));
    va_list args;
    va_start(args, format);
    std::vfprintf(out, format, args);
    va_end(args);
    std::fputc('\n', out);
    std::fflush(out);   // tests read the log while the server runs
}

// Each failure returns at once and leaves what is already open to the destructor.
bool CStandinServer::Start(const StandinOptions& options)
{
    // Clears a stop left over from an earlier run in this process; a Stop() made before Start is
    // therefore forgotten.
    g_stop = 0;
    if (!options.logPath.empty()) {
        m_log = std::fopen(options.logPath.c_str(), "a");
        if (!m_log) {
            m_error = "cannot open the log " + options.logPath;
            return false;
        }
        m_ownLog = true;
    }
    if (!options.capturePath.empty()) {
        // Starts the capture afresh each time, whereas the log above is appended to.
        m_capture = std::fopen(options.capturePath.c_str(), "wb");
        if (!m_capture) {
            m_error = "cannot write the capture " + options.capturePath;
            return false;
        }
    }
    // Every peer scrambles with the same table from keys.ini.
    CKeySettings keys;
    // A given path wins, then a readable keys.ini in the working folder, then the path built into
    // the program.
    const std::string keysPath = !options.keysPath.empty() ? options.keysPath
                               : (access("keys.ini", R_OK) == 0 ? "keys.ini" : YVEX_DEFAULT_KEYS);
    if (!keys.LoadFile(keysPath) || !LoadPacketKeyTable(keys)) {
        m_error = "no valid PacketKeyTable in " + keysPath;
        return false;
    }
    if (!options.scriptPath.empty() && !m_script.LoadFile(options.scriptPath)) {
        m_error = "script " + options.scriptPath + ": " + m_script.error();
        return false;
    }
    for (int link = 0; link < kLinkCount; ++link) {
        if (options.ports[link] >= 0 && !Listen(StandinLink(link), options.ports[link]))
            return false;
    }
    // A warp to another field server reconnects here.
    if (options.secondFieldPort >= 0) {
        if (!OpenListener("second field", options.secondFieldPort, &m_secondFieldListener, &m_secondFieldPort))
            return false;
    }
    m_once = options.once;
    // The lifetime counts from here, once all listeners are open, not from construction.
    if (options.lifetimeMs > 0)
        m_stopAtMs = NowMs() + uint64_t(options.lifetimeMs);
    return true;
}

bool CStandinServer::Listen(StandinLink link, int port)
{
    return OpenListener(StandinLinkName(link), port, &m_listeners[link], &m_ports[link]);
}

// Sets *listener and *boundPort only on success; on failure the socket is closed and the error is
// set.
bool CStandinServer::OpenListener(const char* name, int port, int* listener, int* boundPort)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        m_error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    const int yes = 1;
    // Lets a restarted server bind its port again while old connections still linger in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);   // loopback only, never outside
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 8) != 0) {
        // The text is built before the close below, which could overwrite errno.
        m_error = std::string(name) + " port " + std::to_string(port) + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    }
    socklen_t size = sizeof address;
    // With port 0 the system picks the port, so the real number has to be read back for the log
    // and for Port().
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    *listener = fd;
    *boundPort = ntohs(address.sin_port);
    Log("listening %s 127.0.0.1:%d", name, *boundPort);
    return true;
}

void CStandinServer::Accept(StandinLink link, bool secondField)
{
    const int fd = ::accept4(secondField ? m_secondFieldListener : m_listeners[link], nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    const int yes = 1;
    // Sends small writes without waiting to merge them, which the chunks of a split frame depend
    // on.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    auto session = std::make_unique<CStandinSession>(*this, link, fd, m_nextId++);
    if (secondField)
        session->values()["secondField"] = "1";
    session->Log(secondField ? "connected to the second field server" : "connected");
    // The script is the first field server's: the second one only answers requests.
    if (!secondField)
        session->StartScript(m_script.StepsOf(link));
    m_sessions.push_back(std::move(session));
    m_served = true;
}

// The pointers are borrowed: Run destroys a session at the end of the round in which it closed, so
// a handler must not keep them.
std::vector<CStandinSession*> CStandinServer::Sessions(StandinLink link)
{
    std::vector<CStandinSession*> out;
    for (auto& session : m_sessions) {
        if (session->link() == link && session->IsOpen())
            out.push_back(session.get());
    }
    return out;
}

void CStandinServer::Run()
{
    while (!g_stop && !m_stopRequested) {
        // Scripts first: they may send, sleep or wait for a request.
        int timeout = 200;
        const uint64_t now = NowMs();
        if (m_stopAtMs != 0 && now >= m_stopAtMs)
            break;   // a started stand-in never outlives the run that needed it
        for (auto& session : m_sessions) {
            // A negative delay means nothing is timed. The smallest other value wins: from 200, a
            // script delay of 120 and a ticker wish of 50 give a poll of 50 ms.
            const int delay = session->RunScript(now);
            if (delay >= 0 && delay < timeout)
                timeout = delay;
            for (StandinTickFn tick : m_handlers.Tickers()) {
                // The script or an earlier ticker may just have closed the connection.
                if (!session->IsOpen())
                    break;
                const int wish = tick(*session, now);
                if (wish >= 0 && wish < timeout)
                    timeout = wish;
            }
        }
        std::vector<pollfd> fds;
        // Link index for listeners (kLinkCount: the second field server), -1 - i for session i.
        std::vector<int> owners;
        for (int link = 0; link < kLinkCount; ++link) {
            if (m_listeners[link] >= 0) {
                fds.push_back(pollfd{ m_listeners[link], POLLIN, 0 });
                owners.push_back(link);
            }
        }
        if (m_secondFieldListener >= 0) {
            fds.push_back(pollfd{ m_secondFieldListener, POLLIN, 0 });
            owners.push_back(kLinkCount);
        }
        for (size_t i = 0; i < m_sessions.size(); ++i) {
            if (m_sessions[i]->IsOpen()) {
                fds.push_back(pollfd{ m_sessions[i]->fd(), POLLIN, 0 });
                // Session 0 is stored as -1 and session 2 as -3, and -1 - (-3) gives 2 again, so
                // sessions never collide with link indexes.
                owners.push_back(-1 - int(i));
            }
        }
        const int ready = ::poll(fds.data(), fds.size(), timeout);
        // A signal only interrupts the wait; the loop condition then checks whether it asked for a
        // stop.
        if (ready < 0 && errno != EINTR)
            break;
        for (size_t i = 0; ready > 0 && i < fds.size(); ++i) {
            // Hangups and errors also go to the read, where recv reports them and the session
            // closes.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            if (owners[i] == kLinkCount)
                Accept(kLinkField, true);
            else if (owners[i] >= 0)
                Accept(StandinLink(owners[i]));
            else
                m_sessions[size_t(-1 - owners[i])]->OnReadable();
        }
        // Closed connections are forgotten once nothing refers to them.
        for (size_t i = 0; i < m_sessions.size();) {
            // Erasing waits until all events are handled, because owners holds indexes into
            // m_sessions. Sessions accepted meanwhile are appended and shift none of them.
            if (!m_sessions[i]->IsOpen())
                m_sessions.erase(m_sessions.begin() + long(i));
            else
                ++i;
        }
        // m_served keeps a run with --once from ending before its first client has come.
        if (m_once && m_served && m_sessions.empty())
            break;
    }
    Log("stopped");
}
