/*
 * Runs one client connection in both directions. Outgoing messages are framed with a running
 * sequence number, captured if well formed, and written in full; the scripted faults use the same
 * encoder or write a bare header. Incoming bytes go from OnReadable through the receive buffer to
 * OnPacket, which checks the sequence and splits the payload, and on to OnRequest, which logs,
 * counts and dispatches each message. Those counts are what wait-for steps use, so reading and the
 * script meet there. The server's loop has to keep calling RunScript, since sleeps and held
 * messages advance only in it.
 */
#include "tools/standin/StandinSession.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdarg>
#include <cstring>
#include <string>

#include <sys/socket.h>
#include <unistd.h>

#include "net/MessageSplitter.h"
#include "net/PacketSequence.h"
#include "net/SendBuffer.h"
#include "tools/standin/StandinServer.h"

namespace {

// How often a wait-file step looks for its file.
constexpr int kFileLookMs = 100;

// Gives exactly two digits per byte, so byte i is at text position 2 * i; the masking below builds
// on that.
std::string Hex(const uint8_t* bytes, int length)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size_t(length) * 2);
    for (int i = 0; i < length; ++i) {
        out.push_back(kDigits[bytes[i] >> 4]);
        out.push_back(kDigits[bytes[i] & 15]);
    }
    return out;
}

// The bytes of a request as the log shows them: the second login text of both logins is
// a credential and shows as "**" per byte.
std::string LoggedHex(StandinLink link, const uint8_t* message, int length)
{
    // Offsets count from the start of the message, type included. For the field login, bytes 22 to
    // 41 are masked, which are digits 44 to 83 of the text; a shorter message is masked up to its
    // end.
    std::string text = Hex(message, length);
    const MessageType type = MessageType(message[0] | (message[1] << 8));
    int from = 0, count = 0;
    if (link == kLinkField && type == T_FC_CONNECT_LOGIN) {
        from = 22;
        count = 20;
    } else if (link == kLinkIm && type == T_IC_CONNECT_LOGIN) {
        from = 62;
        count = 33;
    }
    for (int i = from; i < from + count && i < length; ++i)
        text.replace(size_t(i) * 2, 2, "**");
    return text;
}

}  // namespace

namespace {
// Counts across all servers in the process, while the number given by a server is unique only
// within that server.
std::atomic<int> g_nextSessionId{1};
}

CStandinSession::CStandinSession(CStandinServer& server, StandinLink link, int fd, int number)
    : m_server(server), m_link(link), m_fd(fd), m_id(g_nextSessionId++), m_number(number),
      m_sendSequence(StartSequence(FrameTickCount()))
{
    m_receive.Clear();
}

CStandinSession::~CStandinSession()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Formats first and passes the result on as an argument, so a percent sign in it is not read as a
// format again. Text beyond 8191 characters is cut.
void CStandinSession::Log(const char* format, ...)
{
    char text[8192];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    m_server.Log("%s#%d %s", StandinLinkName(m_link), m_number, text);
}

// May be called repeatedly; only the first call logs and closes. The object itself lives on until
// the server's loop drops it, so code further up the call chain can still ask IsOpen().
void CStandinSession::Close(const char* reason)
{
    if (m_fd < 0)
        return;
    Log("closed: %s", reason);
    ::close(m_fd);
    // Marks the session closed and keeps the destructor from closing a descriptor number that may
    // since belong to another connection.
    m_fd = -1;
}

bool CStandinSession::WriteAll(const uint8_t* bytes, int length)
{
    int done = 0;
    while (m_fd >= 0 && done < length) {
        // One send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to
        // a vanished client into an error instead of a SIGPIPE that would end the process.
        const ssize_t n = ::send(m_fd, bytes + done, size_t(length - done), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            Close("write failed");
            return false;
        }
        done += int(n);
    }
    return m_fd >= 0;
}

// The one place where a payload gets its frame and sequence number, apart from SendSplit, which
// writes its frame in pieces.
bool CStandinSession::EncodeAndWrite(const void* payload, int length, int scramble,
                                     bool breakChecksum, bool wellFormed)
{
    if (m_fd < 0)
        return false;
    CSendBuffer buffer{};
    if (!buffer.Encode(payload, length, scramble, m_sendSequence)) {
        Log("cannot frame a payload of %d bytes", length);
        return false;
    }
    // Advances only after a successful Encode, so a refused payload leaves no gap in the sequence
    // the client sees.
    m_sendSequence = NextSequence(m_sendSequence);
    // The checksum byte follows the payload. Flipping one bit after encoding is certain to make it
    // differ, and such a frame stays out of the capture.
    if (breakChecksum)
        buffer.frame[kPacketHeaderSize + length] ^= 0x01;
    else if (wellFormed)
        m_server.Capture(m_link, static_cast<const uint8_t*>(payload), length);
    return WriteAll(buffer.frame, buffer.totalLength);
}

// Puts the type in front of the body and sends both as one packet. True may also mean that the
// message was only held back, not yet written.
bool CStandinSession::SendMessage(MessageType type, const void* body, int length)
{
    // Two bytes of the payload are reserved for the type. A null body is accepted only with length
    // 0.
    if (length < 0 || length > kMaxPacketPayload - 2 || (length > 0 && !body))
        return false;
    uint8_t payload[kMaxPacketPayload];
    const auto hold = m_holdMs.find(type);
    // The flag lets a message through whose delay is over; otherwise it would be held again each
    // time it came due.
    if (hold != m_holdMs.end() && !m_sendingHeld) {
        const uint8_t* bytes = static_cast<const uint8_t*>(body);
        // The body is copied, because the caller's buffer may be gone when the message is due.
        m_held.push_back(HeldMessage{ m_server.NowMs() + hold->second, type,
                                      std::vector<uint8_t>(bytes, bytes + length) });
        Log("held back %s (0x%04X) for %u ms", GetMessageTypeString(type), type, hold->second);
        return true;
    }
    // Low byte first: type 0x3B00 goes out as 00 3B.
    payload[0] = uint8_t(type & 0xFF);
    payload[1] = uint8_t(type >> 8);
    if (length > 0)
        std::memcpy(payload + 2, body, size_t(length));
    Log("-> %s (0x%04X) %d bytes", GetMessageTypeString(type), type, length);
    return EncodeAndWrite(payload, length + 2, 1, false);
}

bool CStandinSession::SendPacket(const void* payload, int length)
{
    Log("-> packet %d bytes", length);
    return EncodeAndWrite(payload, length, 1, false);
}

bool CStandinSession::SendPlain(const void* payload, int length)
{
    Log("-> plain frame %d bytes", length);
    return EncodeAndWrite(payload, length, 0, false);
}

bool CStandinSession::SendBadChecksum(const void* payload, int length)
{
    Log("-> frame with a bad checksum, %d bytes", length);
    return EncodeAndWrite(payload, length, 1, true);
}

bool CStandinSession::SendBadSequence(const void* payload, int length)
{
    Log("-> frame that skips a sequence value, %d bytes", length);
    // Drops one value unsent. The frame then uses the one after it, and later frames count on from
    // there.
    m_sendSequence = NextSequence(m_sendSequence);
    return EncodeAndWrite(payload, length, 1, false, false);
}

// Writes a header with no body and uses up no sequence value. The length 1497 is 0x05D9, sent as
// D9 05, one more than a frame may announce.
bool CStandinSession::SendBadLength()
{
    Log("-> header announcing %d bytes", kMaxFrameBodyLength + 1);
    const uint16_t length = uint16_t(kMaxFrameBodyLength + 1);
    const uint8_t header[kPacketHeaderSize] = { uint8_t(length & 0xFF), uint8_t(length >> 8),
                                                uint8_t(kPacketFlagScrambled | 4), 0 };
    return WriteAll(header, sizeof header);
}

// A frame of 12 bytes in chunks of 5 goes out as 5, 5 and 2 bytes with two pauses. A chunk size of
// zero or less is refused, as the loop would never advance.
bool CStandinSession::SendSplit(const void* payload, int length, int chunkSize)
{
    if (m_fd < 0 || chunkSize <= 0)
        return false;
    CSendBuffer buffer{};
    if (!buffer.Encode(payload, length, 1, m_sendSequence))
        return false;
    m_sendSequence = NextSequence(m_sendSequence);
    m_server.Capture(m_link, static_cast<const uint8_t*>(payload), length);
    Log("-> frame of %d bytes in chunks of %d", buffer.totalLength, chunkSize);
    for (int at = 0; at < buffer.totalLength; at += chunkSize) {
        const int chunk = std::min(chunkSize, buffer.totalLength - at);
        if (!WriteAll(buffer.frame + at, chunk))
            return false;
        if (at + chunk < buffer.totalLength)
            ::usleep(50 * 1000);   // let each chunk arrive as a read of its own
    }
    return true;
}

// Reads once per call. Bytes still waiting in the socket make the next poll report it again.
void CStandinSession::OnReadable()
{
    uint8_t bytes[kMaxFrameSize];
    const ssize_t n = ::recv(m_fd, bytes, sizeof bytes, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    // Zero means that the client has ended its side in an orderly way; a negative value is a real
    // error here, since the harmless ones returned above.
    if (n <= 0) {
        Close(n == 0 ? "by the client" : "read failed");
        return;
    }
    switch (m_receive.Feed(bytes, int(n), *this)) {
    case kFeedOk:
        break;
    case kFeedBadLength:
        Close("frame longer than 1496 bytes");
        break;
    case kFeedBadChecksum:
        Close("frame with a bad checksum");
        break;
    case kFeedRefused:
        // If a handler has already closed the connection, this call does nothing and the first
        // reason stands in the log.
        Close("packet refused");
        break;
    }
}

// Returns 1 to go on and 0 to refuse the packet, which is also the answer when a handler closed
// the connection midway.
int CStandinSession::OnPacket(const uint8_t* payload, int length, uint8_t sequence)
{
    if (!CheckReceivedSequence(&m_sequenceStarted, &m_expectedSequence, sequence)) {
        Log("packet out of sequence: 0x%02X, expected 0x%02X", sequence, m_expectedSequence);
        return 0;
    }
    struct Sink : IMessageSink
    {
        CStandinSession* self;
        int count = 0;
        explicit Sink(CStandinSession* session) : self(session) {}
        int OnMessage(const uint8_t* message, int messageLength, bool unknown) override
        {
            ++count;
            self->OnRequest(message, messageLength, unknown);
            // Stops the split once a handler has closed the connection, so later messages of the
            // same packet are not handled.
            return self->IsOpen() ? 1 : 0;
        }
    } sink(this);
    if (!SplitPacket(m_server.handlers().RequestTable(m_link), payload, length, sink)) {
        // A split stopped by a close is no fault of the packet, so it is not logged as one.
        if (IsOpen())
            Log("packet of %d bytes does not split into whole messages: %s", length,
                Hex(payload, length).c_str());
        return 0;
    }
    // Batched requests: how the client packed them shows only here.
    if (sink.count > 1)
        Log("packet of %d bytes: %d messages", length, sink.count);
    return 1;
}

void CStandinSession::OnRequest(const uint8_t* message, int length, bool unknown)
{
    const MessageType type = MessageType(message[0] | (message[1] << 8));
    // The count is the body's, after the 16-bit type; the bytes shown are the whole message.
    Log("<- %s (0x%04X) %d bytes%s: %s", GetMessageTypeString(type), type, length - 2,
        unknown ? " (rest of packet)" : "", LoggedHex(m_link, message, length).c_str());
    // Counted for every type, with or without a handler, so that a wait-for step can see it.
    ++m_received[type];
    const StandinHandler* handler = m_server.handlers().Find(m_link, type);
    if (handler && handler->handle)
        handler->handle(*this, message, length);
}

void CStandinSession::StartScript(const std::vector<StandinStep>& steps)
{
    m_steps = steps;
    m_nextStep = 0;
    // Larger than any step index, so it stands for no loop mark. A mark that is the last step
    // gives an index equal to the size and does not loop either.
    m_loopStart = SIZE_MAX;
    m_wakeAtMs = 0;
}

// Sends what is due and returns the milliseconds to the next held message, or -1 if none is left.
// At time 1100, with messages due at 1000 and 1300, the first goes out and 200 is returned.
int CStandinSession::SendDueHeld(uint64_t nowMs)
{
    int delay = -1;
    for (size_t i = 0; i < m_held.size() && IsOpen();) {
        if (m_held[i].dueMs > nowMs) {
            const int wait = int(m_held[i].dueMs - nowMs);
            delay = delay < 0 ? wait : std::min(delay, wait);
            ++i;
            continue;
        }
        // Copied out before the erase, which would leave a reference pointing at another element.
        // The index stays, as the next message moves into this place.
        const HeldMessage message = m_held[i];
        m_held.erase(m_held.begin() + long(i));
        m_sendingHeld = true;
        SendMessage(message.type, message.body.data(), int(message.body.size()));
        m_sendingHeld = false;
    }
    return delay;
}

// Steps run first, so a message the script sends with a hold of 0 ms still goes out in this call,
// and a close step drops whatever was held. The result is the nearer of both delays; -1 from one
// side leaves the other.
int CStandinSession::RunScript(uint64_t nowMs)
{
    const int steps = RunSteps(nowMs);
    const int held = SendDueHeld(nowMs);
    if (steps < 0)
        return held;
    return held < 0 ? steps : std::min(steps, held);
}

// Runs steps until one has to wait, the script ends or the connection closes. It returns the
// milliseconds until it wants to be called again, or -1 when time alone will not help.
int CStandinSession::RunSteps(uint64_t nowMs)
{
    for (;;) {
        // A loop round starts again after its last step; the script's check makes sure
        // that each round sleeps or waits, so this never spins.
        if (m_nextStep >= m_steps.size() && m_loopStart < m_steps.size())
            m_nextStep = m_loopStart;
        if (!IsOpen() || m_nextStep >= m_steps.size())
            break;
        // After a sleep of 500 begun at 1000, a call at 1200 returns 300 and one at 1500 goes on.
        if (nowMs < m_wakeAtMs)
            return int(m_wakeAtMs - nowMs);
        const StandinStep& step = m_steps[m_nextStep];
        const int size = int(step.bytes.size());
        const uint8_t* data = step.bytes.data();
        switch (step.kind) {
        case kStepSend: SendMessage(step.type, data, size); break;
        case kStepPacket: SendPacket(data, size); break;
        case kStepPlain: SendPlain(data, size); break;
        case kStepSplit: SendSplit(data, size, int(step.number)); break;
        case kStepBadChecksum: SendBadChecksum(data, size); break;
        case kStepBadSequence: SendBadSequence(data, size); break;
        case kStepBadLength: SendBadLength(); break;
        case kStepClose: Close("by the script"); break;
        case kStepHold: m_holdMs[step.type] = step.number; break;
        case kStepLoop: m_loopStart = m_nextStep + 1; break;
        case kStepSleep:
            // The step index still moves on below, so the next pass waits at the check above and
            // then resumes with the following step.
            m_wakeAtMs = nowMs + step.number;
            break;
        case kStepWaitFor:
            // Compares totals, so a message that came before this step was reached counts too.
            // Each one satisfies a single wait-for: two such steps need two messages.
            if (m_received[step.type] <= m_consumed[step.type])
                return -1;   // re-run when a request arrives
            ++m_consumed[step.type];
            break;
        case kStepWaitFile:
            // Returns without moving on, so the same step looks again at the next call.
            if (::access(step.path.c_str(), F_OK) != 0)
                return kFileLookMs;   // looked for again shortly
            Log("script: %s is there", step.path.c_str());
            break;
        }
        ++m_nextStep;
    }
    return -1;
}
