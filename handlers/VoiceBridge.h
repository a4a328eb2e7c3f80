#pragma once
// The bridge between the client and the voice-chat program: it keeps the voice-chat
// state, turns the chat commands, the IM server's voice messages and the program's status
// reports into commands to the program, voice messages to the IM server, chat lines and
// question boxes, and ends calls. Everything it reaches goes through IVoiceTransport, so
// the whole state machine runs natively against a fake. Portable.
#include <cstddef>
#include <cstdint>

#include "handlers/VoiceChatState.h"
#include "handlers/VoiceStatus.h"

// Data words of the commands to the voice-chat program (byte 0 the command, byte 1 the
// channel).
enum VoiceCommand : uint32_t
{
    kVoiceEndCall = 129,            // no data
    kVoiceShutDown = 384,           // no data
    kVoicePrepareCall = 400,        // own number, own name[20]
    kVoiceConnectCall = 401,        // the number to connect with
    kVoiceCloseGroup = 641,         // no data
    kVoiceOpenFormation = 672,      // own number, setting, own name[20], zero, formation number
    kVoiceOpenBrigade = 673,        // own number, setting, own name[20], brigade number
    kVoiceJoinFormation = 674,      // own number, own name[20], formation number
    kVoiceJoinBrigade = 675,        // own number, own name[20], brigade number
    kVoiceTalkDown = 676,           // no data
    kVoiceTalkUp = 677,             // no data
};

// The IM server's voice messages.
enum VoiceMessage : uint16_t
{
    kVoiceCallRequest = 0xD000,     // name[20] -> 0xD001 {call word}
    kVoiceCallRequestOk = 0xD001,
    kVoiceCallOffer = 0xD010,       // both ways: number, call word, name[20]
    kVoiceCallAccept = 0xD011,      // to the server: own number, call word
    kVoiceCallEnd = 0xD012,         // to the server: call word
    kVoiceGroupRequest = 0xD080,    // 1 formation, 0 brigade
    kVoiceGroupStart = 0xD081,
    kVoiceGroupOpened = 0xD082,
    kVoiceGroupAddMember = 0xD083,  // u8 1/0, 3 zero, member number
    kVoiceGroupInvite = 0xD084,
    kVoiceGroupClose = 0xD085,      // both ways: 1 formation, otherwise brigade
    kVoiceError = 0xD0FF,           // code, call word
};

// Voice error codes of 0xD0FF.
enum VoiceErrorCode : uint32_t
{
    kVoiceWrongName = 4097,
    kVoiceWrongUser = 4098,
    kVoiceBusy = 4099,
    kVoiceRejected = 4100,
};

// What the bridge reads of the own character and its groups.
struct VoiceOwnFacts
{
    uint32_t characterNumber = 0;
    char name[20] = {};
    uint32_t brigadeNumber = 0;
    int brigadeRank = 0;            // 1 commander
    uint64_t formationNumber = 0;
    int formationRole = 0;          // 0 none, 1 leader, 2 member
};

// The bridge's door to the rest of the client.
class IVoiceTransport
{
public:
    // One command to the voice-chat program (bounded: a hung program does not hang the client).
    virtual void SendCommand(uint32_t dataWord, const void* data, size_t size) = 0;
    // One voice message to the IM server.
    virtual void SendIm(uint16_t type, const void* body, size_t size) = 0;
    // One chat line.
    virtual void Print(const char* text, uint32_t colour, int lineKind) = 0;
    // A question box of the given kind (30, 51, ...) with a time-out and a sender name.
    virtual void OpenBox(int kind, const char* text, int timeoutSeconds, const char* sender) = 0;
    // 1 while the message-box manager closes every box it is given (close-window mode).
    virtual int BoxesClosing() = 0;
    virtual VoiceOwnFacts OwnFacts() = 0;
    // The formation manager's and the brigade page's voice flags.
    virtual int FormationVoiceFlag() = 0;
    virtual void SetFormationVoiceFlag(int flag) = 0;
    virtual int BrigadeVoiceFlag() = 0;
    virtual void SetBrigadeVoiceFlag(int flag) = 0;
    // The formation window's talking mark of a member (flag 0 clears it).
    virtual void SetMemberTalking(const char* name, uint32_t flag) = 0;

protected:
    ~IVoiceTransport() = default;
};

class CVoiceBridge
{
public:
    CVoiceBridge(VoiceChatState& state, IVoiceTransport& transport) : state_(state), transport_(transport) {}

    VoiceChatState& State() { return state_; }
    // 1 while a call is being set up or runs (states 1 to 5).
    bool CallRunning() const;

    // ---- Chat commands and windows ----
    // Asks the IM server for a one-to-one call with `name` (at most 20 bytes are read). Only in
    // state 0; otherwise prints why ("Not in a proper state to voice chat." while the program has
    // not reported, else "Still communicating.") and returns false.
    bool RequestCall(const char* name);
    // Ends the running one-to-one call; false (nothing done) when no such call runs.
    bool EndCall();
    // Asks the player whether to open a formation call (box 51); `argument` is the typed
    // setting (1..49 is taken, anything else means 50). Refused with a line unless the state
    // is 0, the own character leads the formation and no group call runs.
    bool AskFormationCall(const char* argument);
    // The chat bar's ending of the running voice chat by its group mode.
    void CloseGroupVoiceChat();
    // The talk key: key-down or key-up with the key message's lParam. Sends 676 or 677 only
    // while a group call runs and only for the exact first-press and release words of Z.
    void TalkKey(bool down, uint32_t lParam);
    // Leaving the formation while its call runs (the formation manager prints the line and
    // clears its flag).
    void FormationCallLeft();
    // The brigade is gone (the brigade page got no record) while its call runs: the group
    // call closes with the line "Closing brigade voice chat.".
    void BrigadeCallLost();
    // The character leaves the game, or the client ends: the program shuts down.
    void ShutDownProgram();

    // ---- The IM server's voice messages ----
    void OnCallRequestOk(uint32_t callWord);                             // 0xD001
    void OnCallIncoming(uint32_t callerNumber, const char* callerName);  // 0xD010
    void OnCallConnected(uint32_t connectNumber);                        // 0xD011
    void OnCallEnded();                                                  // 0xD012
    void OnGroupCallStart(uint8_t kind);                                 // 0xD081
    void OnGroupCallInvite(uint8_t kind);                                // 0xD084
    void OnGroupCallClosed(uint8_t kind);                                // 0xD085
    void OnVoiceError(uint32_t code);                                    // 0xD0FF

    // ---- The program's status reports ----
    // `window` is the reporting program's window (kept on the ready status).
    void OnStatus(const VoiceStatus& status, uintptr_t window);

private:
    void Line(const char* text, uint32_t colour = 0x0000FF, int kind = 6);
    void Command(uint32_t dataWord, const void* data = nullptr, size_t size = 0);
    void Im(uint16_t type, const void* body, size_t size);
    void SendError(uint32_t code, uint32_t callWord);
    void EndState();
    void RefuseIncoming();
    void OnErrorStatus(const VoiceStatus& status);
    void OnProgressStatus(const VoiceStatus& status);
    void OnCallSetUp();
    void OnGroupOpened();
    void OnGroupJoined();
    void OnParticipant(const VoiceStatus& status, bool joined);
    void OnTalking(const VoiceStatus& status);
    void PrepareCall();
    const char* GroupStartedLine() const;

    VoiceChatState& state_;
    IVoiceTransport& transport_;
};

// The bridge while the client has one, else null (the chat window reaches it through this).
extern CVoiceBridge* g_pVoiceBridge;
