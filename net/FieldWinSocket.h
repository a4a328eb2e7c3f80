#pragma once
// The connection to the field server: scrambled frames, packets split by the field
// link's length table, and one WS_RECEIVED for all the packets that arrive before the
// dispatcher has emptied the queue.
#include "net/WinSocket.h"

class CFieldWinSocket : public CWinSocket
{
public:
    // Sets g_pFieldSocket.
    CFieldWinSocket(HWND window, UINT eventMessage, UINT notifyMessage);
    ~CFieldWinSocket() override;

protected:
    int OnReceivedPacket(const uint8_t* packet, int length, uint8_t sequence) override;
};

extern CFieldWinSocket* g_pFieldSocket;
