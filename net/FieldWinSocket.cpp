#include "net/FieldWinSocket.h"

#include "world/LifecycleTrace.h"
#include "net/MessageLengthTable.h"
#include "net/MessageSplitter.h"

CFieldWinSocket* g_pFieldSocket = nullptr;

CFieldWinSocket::CFieldWinSocket(HWND window, UINT eventMessage, UINT notifyMessage)
    : CWinSocket(window, eventMessage, notifyMessage, 1)
{
    SetReceivedNotifyRule(kNotifyUntilEmptied);
    m_traceName = "CFieldWinSocket";
    TraceLifecycle(m_traceName, "construct");
    g_pFieldSocket = this;
}

CFieldWinSocket::~CFieldWinSocket()
{
    TraceLifecycle(m_traceName, "destroy");
    if (g_pFieldSocket == this)
        g_pFieldSocket = nullptr;
}

int CFieldWinSocket::OnReceivedPacket(const uint8_t* packet, int length, uint8_t sequence)
{
    if (!AcceptSequence(sequence))
        return 0;
    struct Sink : IMessageSink
    {
        CFieldWinSocket* self;
        explicit Sink(CFieldWinSocket* socket) : self(socket) {}
        int OnMessage(const uint8_t* message, int messageLength, bool unknown) override
        {
            if (!self->EnqueueMessage(message, messageLength))
                return 0;
            if (unknown && self->PostReceived()) {
                // Posted whatever is pending; it also stands for the rest of the batch.
                // A refused post leaves the flag as it was for the rule below.
                self->SetNotificationPending(1);
            }
            return 1;
        }
    } sink(this);
    if (!SplitPacket(CMessageLengthTable::Field(), packet, length, sink))
        return 0;
    // One notification for all packets until the dispatcher has emptied the queue.
    NotifyWaitingMessages();
    return 1;
}
