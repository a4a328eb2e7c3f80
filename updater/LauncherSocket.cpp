#include "updater/LauncherSocket.h"

#include "updater/LauncherPacketSplitter.h"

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
    bool queued = true;
    uint16_t badType = 0;
    CLauncherPacketSplitter::Result result = CLauncherPacketSplitter::Split(
        packet, static_cast<size_t>(length),
        [&](const uint8_t* message, size_t size) {
            if (!queued)
                return;
            if (!EnqueueMessage(message, static_cast<int>(size))) {
                queued = false;
                return;
            }
            PostNotify(WS_RECEIVED, 0, reinterpret_cast<LPARAM>(this));
        },
        &badType);
    if (result == CLauncherPacketSplitter::Result::UnknownType) {
        MessageBoxA(nullptr, "[Error] Unhandled Message Type!\n", nullptr, MB_OK);
        ExitProcess(0);
    }
    return result == CLauncherPacketSplitter::Result::Split && queued ? 1 : 0;
}

int CLauncherSocket::OnClose(int error)
{
    return CWinSocket::OnClose(error);
}
