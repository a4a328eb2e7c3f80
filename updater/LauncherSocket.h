#pragma once
// The updater's connection to the pre server: the game's socket with the pre server's
// four message types.
#include "net/WinSocket.h"

class CLauncherSocket : public CWinSocket
{
public:
    // Socket events arrive at the window as WM_USER+223, notifications as WM_USER+224.
    static constexpr UINT kEventMessage = WM_USER + 223;
    static constexpr UINT kNotifyMessage = WM_USER + 224;

    explicit CLauncherSocket(HWND window);
    ~CLauncherSocket() override;

protected:
    int OnConnect(int error) override;
    // Splits a packet into messages, queues each and posts WS_RECEIVED for each one. A
    // type the updater does not know ends the process after a message box.
    int OnReceivedPacket(const uint8_t* packet, int length, uint8_t sequence) override;
    int OnClose(int error) override;
};
