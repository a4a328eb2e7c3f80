#include "net/IMWinSocket.h"

#include <cstring>

#include "world/LifecycleTrace.h"
#include "net/MessageLengthTable.h"
#include "net/MessageSplitter.h"

CIMWinSocket* g_pImSocket = nullptr;

namespace {

CIMWinSocket::ChatSentHook g_chatSentHook = nullptr;

bool IsChannelChatType(MessageType type)
{
    switch (type) {
    case T_IC_CHAT_ALL: case T_IC_CHAT_MAP: case T_IC_CHAT_REGION: case T_IC_CHAT_PARTY:
    case T_IC_CHAT_GUILD: case T_IC_CHAT_SELL_ALL: case T_IC_CHAT_CASH_ALL:
    case T_IC_CHAT_INFLUENCE_ALL:
        return true;
    default:
        return false;
    }
}

// Copies at most 20 bytes of a name, zero-padded; a 20-byte name keeps no terminator.
void CopyName(uint8_t* out, const char* name)
{
    std::memset(out, 0, kCharacterNameSize);
    if (!name)
        return;
    for (int i = 0; i < kCharacterNameSize && name[i] != '\0'; ++i)
        out[i] = uint8_t(name[i]);
}

}  // namespace

CIMWinSocket::CIMWinSocket(HWND window, UINT eventMessage, UINT notifyMessage)
    : CWinSocket(window, eventMessage, notifyMessage, 1)
{
    std::memset(m_characterRecord, 0, sizeof m_characterRecord);
    SetReceivedNotifyRule(kNotifyPerTake);
    m_traceName = "CIMWinSocket";
    TraceLifecycle(m_traceName, "construct");
    g_pImSocket = this;
}

CIMWinSocket::~CIMWinSocket()
{
    TraceLifecycle(m_traceName, "destroy");
    if (g_pImSocket == this)
        g_pImSocket = nullptr;
}

void CIMWinSocket::SetCharacterRecord(const void* record, int length)
{
    std::memset(m_characterRecord, 0, sizeof m_characterRecord);
    if (!record || length <= 0)
        return;
    std::memcpy(m_characterRecord, record, size_t(length < kCharacterRecordSize ? length : kCharacterRecordSize));
}

void CIMWinSocket::SetChatSentHook(ChatSentHook hook)
{
    g_chatSentHook = hook;
}

void CIMWinSocket::SendChat(MessageType type, const char* target, const char* text)
{
    if (!text)
        return;
    const size_t n = std::strlen(text) + 1;   // the text with its terminating zero
    if (n > size_t(kMaxChatTextWithZero))
        return;
    uint8_t message[2 + 2 * kCharacterNameSize + 1 + kMaxChatTextWithZero];
    int at = 0;
    message[at++] = uint8_t(type & 0xFF);
    message[at++] = uint8_t(type >> 8);
    // The own name as the record holds it: 20 bytes, maybe without a terminator.
    std::memcpy(message + at, m_characterRecord + kCharacterNameOffset, kCharacterNameSize);
    at += kCharacterNameSize;
    if (type == T_IC_CHAT_PTOP) {
        CopyName(message + at, target);
        at += kCharacterNameSize;
    } else if (!IsChannelChatType(type)) {
        return;
    }
    message[at++] = uint8_t(n);
    std::memcpy(message + at, text, n);
    at += int(n);
    Write(message, at);
    if (g_chatSentHook)
        g_chatSentHook();
}

int CIMWinSocket::OnReceivedPacket(const uint8_t* packet, int length, uint8_t sequence)
{
    if (!AcceptSequence(sequence))
        return 0;
    struct Sink : IMessageSink
    {
        CIMWinSocket* self;
        explicit Sink(CIMWinSocket* socket) : self(socket) {}
        int OnMessage(const uint8_t* message, int messageLength, bool) override
        {
            return self->EnqueueMessage(message, messageLength);
        }
    } sink(this);
    if (!SplitPacket(CMessageLengthTable::Im(), packet, length, sink))
        return 0;
    // One notification waits at a time, a message of an unknown type included: the
    // dispatcher takes one message per notification and each take posts the next, so
    // every message is still handled once, in arrival order.
    NotifyWaitingMessages();
    return 1;
}
