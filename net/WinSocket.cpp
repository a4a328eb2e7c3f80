/*
 * Runs one asynchronous TCP connection whose socket events arrive as window messages. Connect
 * starts the attempt and OnAsyncSelect routes each later event to its handler. Write frames
 * outgoing payloads, which wait in m_sendQueue while WinSock cannot take them. Incoming bytes go
 * from OnReceive through m_receiveState to OnReceivedPacket, while EnqueueMessage and PopMessage
 * are the two ends of the receive queue. Each queue has its own lock. Close drops both queues and
 * the socket, after which Connect can create a new one.
 */
#include "net/WinSocket.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/services/WindowsHeaders.h"
#include <mmsystem.h>

#include "world/LifecycleTrace.h"
#include "net/PacketKey.h"
#include "net/PacketSequence.h"

namespace {

bool g_socketsStarted = false;

// Holds a critical section for one scope.
class CLockGuard
{
public:
    explicit CLockGuard(CRITICAL_SECTION* lock) : m_lock(lock) { EnterCriticalSection(m_lock); }
    ~CLockGuard() { LeaveCriticalSection(m_lock); }
    // A copy would leave the critical section a second time.
    CLockGuard(const CLockGuard&) = delete;
    CLockGuard& operator=(const CLockGuard&) = delete;

private:
    CRITICAL_SECTION* m_lock;
};

}  // namespace

int SocketStartup()
{
    // Repeated calls start WinSock once, so a single SocketCleanup balances them.
    if (g_socketsStarted)
        return 1;
    std::srand(timeGetTime());
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return 0;
    // WSAStartup can succeed with a lower version than the one asked for. That success still has
    // to be balanced by WSACleanup before refusing.
    if (LOBYTE(data.wVersion) != 2 || HIBYTE(data.wVersion) != 2) {
        WSACleanup();
        return 0;
    }
    g_socketsStarted = true;
    return 1;
}

void SocketCleanup()
{
    if (!g_socketsStarted)
        return;
    WSACleanup();
    g_socketsStarted = false;
}

// Tells the errors that end a connection from those that a later event can retry. 10035 (would
// block) and 10055 (no buffer space) lie outside the list and the ranges, so a send that meets
// them stays queued.
bool IsFatalSocketError(int code)
{
    switch (code) {
    case 6: case 87: case 995: case 996: case 997:
    case 10004: case 10013: case 10022: case 10024:
    case 10056: case 10057: case 10058: case 10060: case 10061:
    case 10064: case 10065: case 10067:
    case 10091: case 10092: case 10093: case 10101: case 10109:
        return true;
    default:
        break;
    }
    return (code >= 10036 && code <= 10054) || (code >= 10104 && code <= 10107) ||
           (code >= 11001 && code <= 11004);
}

CWinSocket::CWinSocket(HWND window, UINT eventMessage, UINT notifyMessage, int scramble)
    : m_window(window),
      m_socket(INVALID_SOCKET),
      m_eventMessage(eventMessage),
      m_notifyMessage(notifyMessage),
      m_connected(0),
      m_lastError(0),
      m_selectedEvents(0),
      m_scramble(scramble),
      m_peer(),
      m_sendSequence(0),
      m_expectedReceiveSequence(0),
      m_receiveSequenceStarted(0),
      m_notificationPending(0),
      m_notifyRule(kNotifyBySubclass),
      m_traceName(nullptr),
      m_sentOfFront(0)
{
    std::memset(m_receiveBuffer, 0, sizeof m_receiveBuffer);
    m_receiveState.Clear();
    // Both locks must exist before CreateSocket runs, because its failure path calls Close, which
    // enters them through FreeQueues.
    InitializeCriticalSection(&m_sendLock);
    InitializeCriticalSection(&m_receiveLock);
    CreateSocket();
}

CWinSocket::~CWinSocket()
{
    Close(0);
    FreeQueues();
    // The locks go last, since Close and FreeQueues both still use them.
    DeleteCriticalSection(&m_receiveLock);
    DeleteCriticalSection(&m_sendLock);
}

// Write and OnSend can arrive here through Close with m_sendLock already held. That works because
// a critical section can be entered again by its own thread. It also means m_receiveLock may be
// taken inside m_sendLock, so code holding m_receiveLock must not wait for m_sendLock, or two
// threads could deadlock.
void CWinSocket::FreeQueues()
{
    {
        CLockGuard lock(&m_sendLock);
        for (CSendBuffer* buffer : m_sendQueue)
            delete buffer;
        m_sendQueue.clear();
        m_sentOfFront = 0;
    }
    CLockGuard lock(&m_receiveLock);
    for (QueuedMessage* message : m_receiveQueue)
        QueuedMessage::Release(message);
    m_receiveQueue.clear();
    m_notificationPending = 0;
}

int CWinSocket::FetchLastError()
{
    int code = WSAGetLastError();
    if (code == 0)
        code = WSAGetLastError();
    // Close cancels the window's events only while the last error is 0, so clearing the code here
    // lets a Close that follows do so.
    WSASetLastError(0);
    return code;
}

int CWinSocket::CreateSocket()
{
    if (!IsWindow(m_window))
        return 0;
    // An existing socket counts as success and is kept.
    if (m_socket != INVALID_SOCKET)
        return 1;
    m_socket = WSASocketW(AF_INET, SOCK_STREAM, 0, nullptr, 0, 0);
    if (m_socket != INVALID_SOCKET)
        return 1;
    const int code = FetchLastError();
    if (IsFatalSocketError(code)) {
        m_lastError = code;
        Close(0);
    }
    return 0;
}

int CWinSocket::Connect(const char* address, int port)
{
    if (m_traceName != nullptr)
        TraceLifecycle(m_traceName, "Connect");
    if (!address || port <= 0 || port > 0xFFFF)
        return 0;
    // A live connection is never restarted under its peer's feet (its sequence values
    // would be reset).
    if (m_connected)
        return 0;
    // Scrambled frames need the packet key table; without it no packet could be sent.
    if (m_scramble == 1 && !PacketSendKey())
        return 0;
    const unsigned long ip = inet_addr(address);
    if (ip == INADDR_NONE)
        return 0;   // dotted IPv4 only: no name is looked up
    if (m_socket == INVALID_SOCKET && !CreateSocket())
        return 0;

    // Both directions start afresh: sending from a new value, receiving from whatever value the
    // peer's first packet carries.
    m_sendSequence = StartSequence(GetTickCount());
    m_receiveSequenceStarted = 0;
    m_peer = sockaddr_in();
    m_peer.sin_family = AF_INET;
    m_peer.sin_port = htons(u_short(port));
    m_peer.sin_addr.s_addr = ip;

    // Selecting events also makes the socket non-blocking, so connect returns at once with "would
    // block". It comes before connect so that the result is reported to the window. The read and
    // write events are added in OnConnect.
    if (IsWindow(m_window) && WSAAsyncSelect(m_socket, m_window, m_eventMessage, FD_CONNECT) != 0) {
        const int code = FetchLastError();
        if (IsFatalSocketError(code)) {
            m_lastError = code;
            Close(0);
            return 0;
        }
    }
    if (connect(m_socket, reinterpret_cast<const sockaddr*>(&m_peer), sizeof m_peer) == SOCKET_ERROR) {
        // Only "would block" means the attempt is under way; any other code is a
        // connect that failed at once and must not look like a pending one.
        const int code = FetchLastError();
        if (code == WSAEWOULDBLOCK)
            return 1;
        if (code == WSAEALREADY)
            return 0;   // an earlier attempt is still under way; it reports itself
        m_lastError = code;
        Close(0);
        return 0;
    }
    return 1;   // completed at once; FD_CONNECT still reports it
}

// Sends no notification itself; OnConnect and OnClose do that after calling it. m_lastError is
// left alone unless cancelling the events fails, so the cause stays readable. A repeated call
// finds no socket and empty queues.
int CWinSocket::Close(int /*reason*/)
{
    m_connected = 0;
    m_receiveState.Clear();
    FreeQueues();
    if (m_socket != INVALID_SOCKET) {
        if (WSAGetLastError() == 0 && IsWindow(m_window)) {
            // A zero message and mask cancel further events for this socket. Event messages
            // already in the window's queue can still arrive, which is why handlers test for
            // INVALID_SOCKET.
            if (WSAAsyncSelect(m_socket, m_window, 0, 0) != 0) {
                const int code = FetchLastError();
                if (IsFatalSocketError(code))
                    m_lastError = code;
            }
        }
        u_long nonBlocking = 1;
        ioctlsocket(m_socket, FIONBIO, &nonBlocking);
        closesocket(m_socket);
        m_socket = INVALID_SOCKET;
    }
    m_receiveSequenceStarted = 0;
    m_selectedEvents = 0;
    return 1;
}

LRESULT CWinSocket::OnAsyncSelect(LPARAM lParam)
{
    const int event = WSAGETSELECTEVENT(lParam);
    const int error = WSAGETSELECTERROR(lParam);
    switch (event) {
    case FD_READ: OnReceive(error); break;
    case FD_WRITE: OnSend(error); break;
    case FD_OOB: OnOutOfBand(error); break;
    case FD_ACCEPT: OnAccept(error); break;
    case FD_CONNECT: OnConnect(error); break;
    case FD_CLOSE: OnClose(error); break;
    default: break;
    }
    return 0;
}

// A result of 1 means the connection has been closed and both queues freed, so the caller must
// stop there. Code 0 stands for "ask WinSock for the last error".
int CWinSocket::HandleSocketError(int code)
{
    if (code == 0)
        code = FetchLastError();
    if (!IsFatalSocketError(code))
        return 0;
    m_lastError = code;
    Close(0);
    return 1;
}

int CWinSocket::SelectEvents(long mask)
{
    if (m_socket == INVALID_SOCKET || !IsWindow(m_window))
        return 0;
    // Each call replaces the earlier selection rather than adding to it, so the mask must name all
    // the events wanted. A failure that is not fatal still returns 1.
    if (WSAAsyncSelect(m_socket, m_window, mask != 0 ? m_eventMessage : 0, mask) != 0) {
        if (HandleSocketError(0))
            return 0;
    }
    return 1;
}

int CWinSocket::OnConnect(int error)
{
    const LPARAM self = reinterpret_cast<LPARAM>(this);
    // The socket may have been closed after this event was posted; the window is still told that
    // the connect failed.
    if (m_socket == INVALID_SOCKET) {
        SendNotify(WS_CONNECTED, 0, self);
        return 0;
    }
    // The FD_CONNECT error is the connect's own result: any code means no connection.
    if (error != 0) {
        m_lastError = error;
        Close(0);
        SendNotify(WS_CONNECTED, 0, self);
        return 0;
    }
    // The mask is remembered because the send and receive paths select it again after a call that
    // would block.
    m_selectedEvents = FD_READ | FD_WRITE | FD_OOB | FD_CLOSE;
    if (IsWindow(m_window) &&
        WSAAsyncSelect(m_socket, m_window, m_eventMessage, m_selectedEvents) != 0) {
        const int code = FetchLastError();
        if (IsFatalSocketError(code)) {
            m_lastError = code;
            Close(0);
            SendNotify(WS_CONNECTED, 0, self);
            return 0;
        }
    }
    // Set before the notification, which runs the window's handler before SendNotify returns, so
    // that handler can already call Write.
    m_connected = 1;
    SendNotify(WS_CONNECTED, 1, self);
    return 1;
}

int CWinSocket::OnClose(int /*error*/)
{
    // Closing first means the window's handler sees a disconnected socket with empty queues.
    Close(0);
    SendNotify(WS_CLOSED, 0, reinterpret_cast<LPARAM>(this));
    return 1;
}

int CWinSocket::OnAccept(int error)
{
    if (HandleSocketError(error))
        return 0;
    if (m_socket == INVALID_SOCKET)
        return 0;
    SendNotify(WS_ACCEPTED, 0, reinterpret_cast<LPARAM>(this));
    return 1;
}

int CWinSocket::OnOutOfBand(int error)
{
    return HandleSocketError(error) ? 0 : 1;
}

// Returns 0 when the whole frame has gone, otherwise the error code. The caller holds m_sendLock,
// and m_sentOfFront must belong to this buffer. If WinSock takes 1000 bytes of a 1500-byte frame
// and then blocks, the count stays at 1000 and the next call sends the last 500.
int CWinSocket::SendBuffer(CSendBuffer* buffer)
{
    // WinSock may take only part of a buffer; the rest must go next, before anything
    // else, or the peer would read a corrupted stream.
    int& sent = m_sentOfFront;
    while (sent < buffer->totalLength) {
        WSABUF chunk;
        chunk.buf = reinterpret_cast<CHAR*>(buffer->frame + sent);
        chunk.len = ULONG(buffer->totalLength - sent);
        DWORD done = 0;
        if (WSASend(m_socket, &chunk, 1, &done, 0, nullptr, nullptr) == SOCKET_ERROR)
            return FetchLastError();
        if (done == 0)
            return WSAEWOULDBLOCK;
        sent += int(done);
    }
    return 0;
}

// A result of 1 means the payload was sent or queued, not that the peer has received it.
int CWinSocket::Write(const void* data, int length)
{
    if (m_socket == INVALID_SOCKET || !m_connected)
        return 0;
    // A payload the frame cannot carry is refused without touching the sequence: a
    // skipped sequence value would make the peer drop the connection at the next packet.
    if (!data || length <= 0 || length > kMaxPacketPayload)
        return 0;
    CSendBuffer* buffer = new (std::nothrow) CSendBuffer();
    if (!buffer)
        return 0;
    if (!buffer->Encode(data, length, m_scramble, m_sendSequence)) {
        delete buffer;
        return 0;
    }
    // The value moves on as soon as a frame carries it, even if that frame has to wait in the
    // queue. When Encode fails it stays, so no gap appears.
    m_sendSequence = NextSequence(m_sendSequence);

    CLockGuard lock(&m_sendLock);
    if (!m_sendQueue.empty()) {
        m_sendQueue.push_back(buffer);   // packets never overtake each other
        // OnSend enters m_sendLock again on the same thread and tries the queue from its front.
        return OnSend(0);
    }
    m_sentOfFront = 0;
    const int code = SendBuffer(buffer);
    if (code == 0) {
        m_sentOfFront = 0;
        delete buffer;
        return 1;
    }
    if (IsFatalSocketError(code)) {
        m_lastError = code;
        m_sentOfFront = 0;
        delete buffer;
        // This buffer was never queued, so it is deleted above; Close frees just the queued ones.
        Close(0);
        return 0;
    }
    // Would block: the buffer waits (with what was already sent of it) for FD_WRITE.
    m_sendQueue.push_back(buffer);
    if (WSAAsyncSelect(m_socket, m_window, m_selectedEvents != 0 ? m_eventMessage : 0,
                       m_selectedEvents) != 0) {
        // The queue owns the buffer by now, so a Close in here frees it and it must not be deleted
        // again.
        if (HandleSocketError(0))
            return 0;
    }
    return 1;
}

int CWinSocket::WriteType(MessageType type)
{
    // The type travels low byte first: 0x1234 is sent as 34 12.
    const uint8_t bytes[2] = { uint8_t(type & 0xFF), uint8_t(type >> 8) };
    return Write(bytes, 2);
}

int CWinSocket::WriteMessage(MessageType type, const void* body, int length)
{
    // The type takes 2 of the 1492 payload bytes, which leaves 1490 for the body. An empty body
    // may be null.
    if (length < 0 || length > kMaxPacketPayload - 2 || (length > 0 && !body))
        return 0;
    uint8_t staging[kMaxPacketPayload];
    staging[0] = uint8_t(type & 0xFF);
    staging[1] = uint8_t(type >> 8);
    if (length > 0)
        std::memcpy(staging + 2, body, size_t(length));
    return Write(staging, length + 2);
}

// Sends queued frames in order until the queue is empty or WinSock stops taking data. It serves
// both FD_WRITE and Write.
int CWinSocket::OnSend(int error)
{
    if (error != 0 && IsFatalSocketError(error)) {
        m_lastError = error;
        Close(0);
        return 0;
    }
    CLockGuard lock(&m_sendLock);
    while (!m_sendQueue.empty()) {
        if (m_socket == INVALID_SOCKET)
            return 0;
        CSendBuffer* front = m_sendQueue.front();
        const int code = SendBuffer(front);
        if (code == 0) {
            m_sendQueue.pop_front();
            // The next frame must start at its first byte, so the count is reset along with the
            // pop.
            m_sentOfFront = 0;
            delete front;
            continue;
        }
        if (IsFatalSocketError(code)) {
            m_lastError = code;
            Close(0);   // frees the rest of the queue
            return 0;
        }
        // The front buffer stays for the next FD_WRITE. Selecting the events again makes
        // sure one comes once WinSock can take data, even where a refused send alone
        // does not re-arm it.
        SelectEvents(m_selectedEvents);
        // SelectEvents may itself have closed the connection on a fatal error.
        return m_socket != INVALID_SOCKET ? 1 : 0;
    }
    return 1;
}

bool CWinSocket::HasQueuedSends()
{
    CLockGuard lock(&m_sendLock);
    return !m_sendQueue.empty();
}

// Makes one read per event. WSARecv re-arms FD_READ, so bytes that did not fit in the buffer raise
// another event.
int CWinSocket::OnReceive(int error)
{
    if (m_socket == INVALID_SOCKET)
        return 0;
    // A notification the window's queue refused earlier is tried again first.
    if (m_notifyRule != kNotifyBySubclass)
        NotifyWaitingMessages();
    if (error != 0 && IsFatalSocketError(error)) {
        m_lastError = error;
        Close(0);
        return 0;
    }
    WSABUF target;
    target.buf = reinterpret_cast<CHAR*>(m_receiveBuffer);
    target.len = sizeof m_receiveBuffer;
    DWORD received = 0;
    DWORD flags = 0;
    if (WSARecv(m_socket, &target, 1, &received, &flags, nullptr, nullptr) == SOCKET_ERROR) {
        const int code = FetchLastError();
        if (IsFatalSocketError(code)) {
            m_lastError = code;
            Close(0);
            return 0;
        }
        SelectEvents(m_selectedEvents);
        return 1;
    }
    // Zero bytes mean the peer has finished sending; FD_CLOSE ends the connection, not this read.
    if (received == 0)
        return 1;
    const int count = received > sizeof m_receiveBuffer ? int(sizeof m_receiveBuffer) : int(received);
    // Feed calls OnPacket on this object for each complete packet before it returns, so one read
    // may deliver several packets or none.
    if (m_receiveState.Feed(m_receiveBuffer, count, *this) != kFeedOk) {
        // A frame too long, a failed check or a refused packet: the stream can no
        // longer be trusted, so the connection ends without a notification.
        Close(0);
        return 0;
    }
    return 1;
}

int CWinSocket::OnPacket(const uint8_t* payload, int length, uint8_t sequence)
{
    return OnReceivedPacket(payload, length, sequence);
}

// Refuses the packet: Feed then returns kFeedRefused and OnReceive closes the connection.
int CWinSocket::OnReceivedPacket(const uint8_t*, int, uint8_t)
{
    return 0;
}

int CWinSocket::AcceptSequence(uint8_t sequence)
{
    // Connect and Close reset the started field, so the first value after either is accepted as it
    // comes.
    return CheckReceivedSequence(&m_receiveSequenceStarted, &m_expectedReceiveSequence, sequence);
}

// Copies the bytes, because a packet's payload lies in the receive state's buffer, which is
// cleared once the packet is handled. Nothing is posted to the window here.
int CWinSocket::EnqueueMessage(const uint8_t* bytes, int length)
{
    QueuedMessage* message = QueuedMessage::Create(bytes, length);
    if (!message)
        return 0;
    CLockGuard lock(&m_receiveLock);
    m_receiveQueue.push_back(message);
    return 1;
}

// The caller owns the message it gets and must release it; with a null pointer the front message
// is discarded. Under kNotifyPerTake, three waiting messages need one notification each: the first
// two takes post the next one, and the third empties the queue and clears the flag. Under other
// rules the flag is not cleared until the queue is empty.
int CWinSocket::PopMessage(QueuedMessage** message)
{
    CLockGuard lock(&m_receiveLock);
    if (m_receiveQueue.empty()) {
        if (message)
            *message = nullptr;
        return 0;
    }
    QueuedMessage* front = m_receiveQueue.front();
    m_receiveQueue.pop_front();
    if (m_receiveQueue.empty())
        m_notificationPending = 0;
    else if (m_notifyRule == kNotifyPerTake)
        m_notificationPending = PostReceived() ? 1 : 0;   // the taken one is spent
    if (message)
        *message = front;
    else
        QueuedMessage::Release(front);
    return 1;
}

int CWinSocket::QueuedMessageCount()
{
    CLockGuard lock(&m_receiveLock);
    return int(m_receiveQueue.size());
}

// The low word of wParam carries the kind and the high word the code. The result is 1 even if
// posting fails, unlike PostReceived, whose result decides the pending flag.
int CWinSocket::PostNotify(int kind, int code, LPARAM lParam)
{
    if (m_notifyMessage != 0)
        PostMessageW(m_window, m_notifyMessage, MAKEWPARAM(kind, code), lParam);
    return 1;
}

bool CWinSocket::PostReceived()
{
    if (m_notifyMessage == 0)
        return false;
    return PostMessageW(m_window, m_notifyMessage, MAKEWPARAM(WS_RECEIVED, 0), 0) != FALSE;
}

// Keeps at most one notification outstanding for a burst of messages. If posting fails the flag
// stays 0, so a later call tries again.
void CWinSocket::NotifyWaitingMessages()
{
    CLockGuard lock(&m_receiveLock);
    if (m_notificationPending || m_receiveQueue.empty())
        return;
    if (PostReceived())
        m_notificationPending = 1;
}

// Waits until the window has handled the message, whereas PostNotify returns at once. Calling it
// with a queue lock held would keep that lock for the whole handler.
int CWinSocket::SendNotify(int kind, int code, LPARAM lParam)
{
    if (m_notifyMessage != 0)
        SendMessageW(m_window, m_notifyMessage, MAKEWPARAM(kind, code), lParam);
    return 1;
}
