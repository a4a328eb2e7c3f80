#pragma once
// The updater's connection to the pre server: the game's socket with the pre server's
// four message types.
#include "net/WinSocket.h"

#include <cstdint>

class CLauncherSocket : public CWinSocket
{
public:
    // Socket events arrive at the window as WM_USER+223, notifications as WM_USER+224.
    static constexpr UINT kEventMessage = WM_USER + 223;
    static constexpr UINT kNotifyMessage = WM_USER + 224;

    explicit CLauncherSocket(HWND window);
    ~CLauncherSocket() override;

    // Whether a packet held a type the updater does not know. The connection was then
    // closed and nothing of that packet (nor of what was still queued) reaches the
    // owner; the owner ends the program once the event that brought it is over.
    bool UnknownTypeSeen() const { return m_unknownTypeSeen; }
    uint16_t UnknownType() const { return m_unknownType; }

protected:
    int OnConnect(int error) override;
    // Walks the whole packet first; only a packet made entirely of known, whole messages
    // is queued, with one WS_RECEIVED posted for each message. An unknown type refuses
    // the packet, which closes the connection.
    int OnReceivedPacket(const uint8_t* packet, int length, uint8_t sequence) override;
    int OnClose(int error) override;

private:
    bool m_unknownTypeSeen = false;
    uint16_t m_unknownType = 0;
};
