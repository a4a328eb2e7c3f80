#pragma once
// CWinSocket: the system's asynchronous TCP client connection, bound to a window by two
// window messages. WinSock reports socket events as the event message (WSAAsyncSelect);
// the owner's window procedure hands them to OnAsyncSelect. The socket tells the owner
// what matters as the notify message: wParam = MAKEWPARAM(kind, code), lParam as below.
//
// Outgoing packets go out in the scrambled frame at once, or wait whole and in order in
// the send queue while WinSock would block. Incoming frames are reassembled, checked and
// handed to the subclass (OnReceivedPacket), which splits them into messages for the
// receive queue. Everything runs on the thread that owns the window.
//
// The lParam of WS_CONNECTED, WS_ACCEPTED and WS_CLOSED is the CWinSocket object itself
// (its handle may already be gone when a connect failed).
#include "core/services/WindowsHeaders.h"

#include <cstdint>
#include <deque>

#include "net/MessageTypes.h"
#include "net/QueuedMessage.h"
#include "net/ReceiveState.h"
#include "net/SendBuffer.h"

// Notification kinds (low word of the notify message's wParam).
enum WinSocketNotify
{
    WS_CONNECTED = 2,   // code 1 connected, 0 failed; lParam the socket; sent
    WS_ACCEPTED = 3,    // code 0; lParam the socket; sent
    WS_RECEIVED = 4,    // code 0; lParam 0; posted: messages wait in the receive queue
    WS_CLOSED = 5,      // code 0; lParam the socket; sent: the peer closed
};

// The client's window-message numbers of its two sockets.
constexpr UINT WM_FIELDSOCKET_EVENT = WM_USER + 223;    // 1247
constexpr UINT WM_FIELDSOCKET_NOTIFY = WM_USER + 224;   // 1248
constexpr UINT WM_IMSOCKET_EVENT = WM_USER + 992;       // 2016
constexpr UINT WM_IMSOCKET_NOTIFY = WM_USER + 993;      // 2017

// Process-wide WinSock 2.2 start (also seeds the C library's random generator from the
// multimedia timer) and end. SocketStartup returns 1 once WinSock 2.2 is running.
int SocketStartup();
void SocketCleanup();
// Whether a WinSock code ends the connection.
bool IsFatalSocketError(int code);

class CWinSocket : private IPacketSink
{
public:
    CWinSocket(HWND window, UINT eventMessage, UINT notifyMessage, int scramble);
    virtual ~CWinSocket();

    int IsConnected() const { return m_connected; }
    // Starts a non-blocking connect to a dotted IPv4 address (no name lookup). 1 when
    // the attempt is under way (its end arrives as WS_CONNECTED), 0 when it did not start
    // (a bad address, no packet key table, already connected, or a connect that failed
    // at once: only a pending attempt counts as started).
    int Connect(const char* address, int port);
    // Ends the connection without a notification; always 1. The reason is not used.
    int Close(int reason);
    // Dispatches one event message (lParam: event in the low word, error in the high).
    LRESULT OnAsyncSelect(LPARAM lParam);

    // Sends one packet of 1 to 1492 payload bytes. 1 when sent or queued; 0 when not
    // connected (nothing changes) or the connection failed.
    int Write(const void* data, int length);
    // A message that is only its 16-bit type.
    int WriteType(MessageType type);
    // One message [u16 type][body] as one packet; the body may be null only with length
    // 0. A body longer than 1490 bytes is refused (nothing sent, result 0).
    int WriteMessage(MessageType type, const void* body, int length);

    // Takes the oldest received message (the caller frees it with
    // QueuedMessage::Release): 1 and the message, or 0 and null when the queue is empty.
    // Under the per-take rule (IM socket) the caller is the dispatcher answering one
    // WS_RECEIVED, and a take that leaves messages waiting posts the next one.
    int PopMessage(QueuedMessage** message);
    // Messages waiting in the receive queue.
    int QueuedMessageCount();

    int LastError() const { return m_lastError; }
    SOCKET Handle() const { return m_socket; }
    // Whether the send queue holds packets that WinSock has not taken yet.
    bool HasQueuedSends();

    int PostNotify(int kind, int code, LPARAM lParam);
    int SendNotify(int kind, int code, LPARAM lParam);

protected:
    virtual int OnConnect(int error);
    // Takes one verified packet; 1 accepted, 0 refused (the connection then closes).
    // The base refuses every packet.
    virtual int OnReceivedPacket(const uint8_t* packet, int length, uint8_t sequence);
    virtual int OnClose(int error);

    int CreateSocket();
    int SelectEvents(long mask);
    int HandleSocketError(int code);
    int OnReceive(int error);
    int OnSend(int error);
    int OnOutOfBand(int error);
    int OnAccept(int error);

    // For the splitters of the subclasses: the sequence check and the receive queue.
    int AcceptSequence(uint8_t sequence);
    int EnqueueMessage(const uint8_t* bytes, int length);
    int NotificationPending() const { return m_notificationPending; }
    void SetNotificationPending(int pending) { m_notificationPending = pending; }

    // How WS_RECEIVED reaches the window. The field and IM sockets keep at most one of
    // their own in the window's message queue (the pending flag), so a fast or hostile
    // server cannot fill that queue: the field dispatcher empties the receive queue at
    // each one; the IM dispatcher takes one message per notification, so each take
    // posts the next one while messages wait. Subclasses that post for themselves keep
    // kNotifyBySubclass.
    enum ReceivedNotifyRule
    {
        kNotifyBySubclass,
        kNotifyUntilEmptied,   // one notification until the queue has been emptied
        kNotifyPerTake,        // one notification per message taken
    };
    void SetReceivedNotifyRule(ReceivedNotifyRule rule) { m_notifyRule = rule; }
    // Posts WS_RECEIVED when messages wait and none is pending. A post the window's queue
    // refuses leaves the flag clear, so the next receive tries again: no message strands.
    void NotifyWaitingMessages();
    // Posts WS_RECEIVED; true when the window's queue took it.
    virtual bool PostReceived();

    HWND m_window;
    SOCKET m_socket;
    UINT m_eventMessage;
    UINT m_notifyMessage;
    int m_connected;
    int m_lastError;
    long m_selectedEvents;
    int m_scramble;
    sockaddr_in m_peer;
    std::deque<CSendBuffer*> m_sendQueue;
    CRITICAL_SECTION m_sendLock;
    uint8_t m_receiveBuffer[kMaxFrameSize];
    CReceiveState m_receiveState;
    std::deque<QueuedMessage*> m_receiveQueue;
    CRITICAL_SECTION m_receiveLock;
    uint8_t m_sendSequence;
    uint8_t m_expectedReceiveSequence;
    int m_receiveSequenceStarted;
    int m_notificationPending;
    ReceivedNotifyRule m_notifyRule;
    // The class name under which the client's sockets report their construction,
    // connect and destruction to the lifecycle trace; null reports nothing.
    const char* m_traceName;

private:
    int OnPacket(const uint8_t* payload, int length, uint8_t sequence) override;
    // WSASend of the whole buffer, finishing a partial send. 0 sent; else the WinSock code.
    int SendBuffer(CSendBuffer* buffer);
    int FetchLastError();
    void FreeQueues();

    int m_sentOfFront;   // bytes of the front queued buffer that WinSock already took
};
