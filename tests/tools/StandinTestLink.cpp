#include "tests/tools/StandinTestLink.h"

#include <chrono>
#include <fstream>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "net/PacketSequence.h"
#include "net/SendBuffer.h"

int OpenLoopbackLink(int port, int receiveTimeoutMs, bool* connected)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    *connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // Splits milliseconds into seconds and microseconds: 1500 becomes 1 s and 500000 us, the
    // default 100 becomes 0 s and 100000 us.
    timeval timeout{receiveTimeoutMs / 1000, (receiveTimeoutMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    const int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    return fd;
}

std::string TestKeyHex()
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (int i = 0; i < 128; ++i) {
        // High half first, so a byte 0x3A is written as "3A"; the 128 bytes give 256 digits.
        hex.push_back(kDigits[TestKeyTable()[i] >> 4]);
        hex.push_back(kDigits[TestKeyTable()[i] & 15]);
    }
    return hex;
}

void WriteTestKeysFile(const std::string& path)
{
    // The stream is a temporary that closes at the end of this statement, so the text is written
    // out before a server opens the file.
    std::ofstream(path) << "PacketKeyTable = " << TestKeyHex() << "\n";
}

StandinBody OwnCraftReport()
{
    StandinBody move = {77, 0, 200, 0, 0, 0};
    PutU16(move, 1000);
    PutU16(move, 50);
    PutU16(move, 2000);
    move.resize(24, 0);
    return move;
}

StandinOptions TestStandinOptions(const std::string& stem)
{
    InstallTestKeyTable();
    StandinOptions options;
    options.keysPath = stem + "-keys.ini";
    WriteTestKeysFile(options.keysPath);
    options.logPath = stem + ".log";
    return options;
}

CStandinTestLink::CStandinTestLink(int port, int receiveTimeoutMs)
{
    m_fd = OpenLoopbackLink(port, receiveTimeoutMs, &m_connected);
}

CStandinTestLink::~CStandinTestLink()
{
    ::close(m_fd);
}

void CStandinTestLink::Send(uint16_t type, const StandinBody& body)
{
    StandinBody payload;
    // The type takes the first two bytes, ahead of the body; ReceiveOnce splits incoming payloads
    // the same way, low byte first.
    PutU16(payload, type);
    payload.insert(payload.end(), body.begin(), body.end());
    CSendBuffer buffer{};
    buffer.Encode(payload.data(), int(payload.size()), 1, m_sequence);
    // Advances once per frame, so the next Send continues the sequence.
    m_sequence = NextSequence(m_sequence);
    ::send(m_fd, buffer.frame, size_t(buffer.totalLength), MSG_NOSIGNAL);
}

void CStandinTestLink::ReceiveOnce()
{
    uint8_t bytes[1500];
    const ssize_t n = ::recv(m_fd, bytes, sizeof bytes, 0);
    // A time-out gives -1 and a closed link 0; neither feeds anything, and the caller's loop goes
    // on to check its clock.
    if (n > 0)
        m_state.Feed(bytes, int(n), m_sink);
    for (const ReceivedPacket& p : m_sink.packets)
        if (p.payload.size() >= 2)
            m_pending.push_back({uint16_t(p.payload[0] | (p.payload[1] << 8)),
                                 StandinBody(p.payload.begin() + 2, p.payload.end())});
    // Without this the next call would queue the same packets again.
    m_sink.packets.clear();
}

bool CStandinTestLink::CollectUntil(StandinMessages* all, const std::function<bool(const StandinMessages&)>& done,
                                    int boundMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    while (!done(*all)) {
        // Queued messages are taken before the clock is read, so what has already been received
        // still counts after the bound has passed.
        if (!m_pending.empty()) {
            all->push_back(std::move(m_pending.front()));
            m_pending.pop_front();
            continue;
        }
        if (std::chrono::steady_clock::now() >= end)
            return false;
        ReceiveOnce();
    }
    return true;
}

StandinMessages CStandinTestLink::Await(uint16_t type, size_t count, int boundMs)
{
    StandinMessages all;
    // The result is dropped, so a caller learns of a passed bound only from the messages it gets.
    CollectUntil(&all, [type, count](const StandinMessages& m) { return CountOf(m, type) >= count; }, boundMs);
    return all;
}

std::vector<StandinBody> CStandinTestLink::AwaitBodies(uint16_t type, size_t count, int boundMs)
{
    return BodiesOf(Await(type, count, boundMs), type);
}

std::pair<uint16_t, StandinBody> CStandinTestLink::Next(int boundMs)
{
    StandinMessages one;
    if (!CollectUntil(&one, [](const StandinMessages& m) { return !m.empty(); }, boundMs))
        return {0, {}};
    return one.front();
}

std::vector<StandinBody> BodiesOf(const StandinMessages& all, uint16_t type)
{
    std::vector<StandinBody> out;
    for (const auto& message : all)
        if (message.first == type)
            out.push_back(message.second);
    return out;
}

size_t CountOf(const StandinMessages& all, uint16_t type)
{
    size_t n = 0;
    for (const auto& message : all)
        n += message.first == type ? 1 : 0;
    return n;
}

bool CStandinThread::Start(const StandinOptions& options)
{
    if (!m_server.Start(options))
        return false;
    m_thread = std::thread([this] { m_server.Run(); });
    return true;
}

void CStandinThread::Stop()
{
    // Not joinable before a successful Start or after an earlier Stop, so the destructor may call
    // this again. The request must precede the join, which waits for Run to return.
    if (m_thread.joinable()) {
        m_server.RequestStop();
        m_thread.join();
    }
}
