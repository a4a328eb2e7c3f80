#pragma once
// The connection to the IM server: scrambled frames, packets split by the IM link's
// length table, one WS_RECEIVED waiting at a time and another after each message taken;
// also sends chat lines.
#include "net/WinSocket.h"

// The own character's record as the server sends it; the IM socket keeps a copy for the
// sender name of chat lines (20 bytes at offset 28, zero-padded, maybe not terminated).
constexpr int kCharacterRecordSize = 328;
constexpr int kCharacterNameOffset = 28;
constexpr int kCharacterNameSize = 20;
constexpr int kMaxChatTextWithZero = 100;

class CIMWinSocket : public CWinSocket
{
public:
    // Sets g_pImSocket; the character record starts zero-filled.
    CIMWinSocket(HWND window, UINT eventMessage, UINT notifyMessage);
    ~CIMWinSocket() override;

    // Sends one chat line: T_IC_CHAT_PTOP to `target`, or one of the channel types
    // (T_IC_CHAT_ALL, _MAP, _REGION, _PARTY, _GUILD, _SELL_ALL, _CASH_ALL,
    // _INFLUENCE_ALL). Texts of 100 bytes or more (with the zero) and other types send
    // nothing. After a send, the chat-sent hook plays the chat sound.
    void SendChat(MessageType type, const char* target, const char* text);

    // The character selection copies the chosen character's record in here.
    uint8_t* CharacterRecord() { return m_characterRecord; }
    void SetCharacterRecord(const void* record, int length);

    // Called after each chat line was written (the application plays sound effect 45
    // at the own craft's position); null until the application sets it.
    using ChatSentHook = void (*)();
    static void SetChatSentHook(ChatSentHook hook);

protected:
    int OnReceivedPacket(const uint8_t* packet, int length, uint8_t sequence) override;

private:
    uint8_t m_characterRecord[kCharacterRecordSize];
};

extern CIMWinSocket* g_pImSocket;
