#include "updater/LauncherSocket.h"

#include "updater/LauncherPacketSplitter.h"

#include <utility>
#include <vector>

CLauncherSocket::CLauncherSocket(HWND window)
    : CWinSocket(window, kEventMessage, kNotifyMessage, 1)
{
}

CLauncherSocket::~CLauncherSocket() = default;

int CLauncherSocket::OnConnect(int error)
{
    CWinSocket::OnConnect(error);
    return 1;
}

int CLauncherSocket::OnReceivedPacket(const uint8_t* packet, int length, uint8_t sequence)
{
    if (!AcceptSequence(sequence))
        return 0;
    // Nothing is queued before the whole packet is known to be good: a message in front
    // of an unknown type must not be acted on (an update answer would download and start
    // a launcher while the program is already on its way out).
    std::vector<std::pair<const uint8_t*, size_t>> messages;
    uint16_t badType = 0;
    CLauncherPacketSplitter::Result result = CLauncherPacketSplitter::Split(
        packet, static_cast<size_t>(length),
        [&](const uint8_t* message, size_t size) { messages.emplace_back(message, size); },
        &badType);
    if (result == CLauncherPacketSplitter::Result::UnknownType) {
        m_unknownTypeSeen = true;
        m_unknownType = badType;
        return 0;
    }
    if (result != CLauncherPacketSplitter::Result::Split)
        return 0;
    for (const auto& message : messages) {
        if (!EnqueueMessage(message.first, static_cast<int>(message.second)))
            return 0;
        PostNotify(WS_RECEIVED, 0, reinterpret_cast<LPARAM>(this));
    }
    return 1;
}

int CLauncherSocket::OnClose(int error)
{
    return CWinSocket::OnClose(error);
}
