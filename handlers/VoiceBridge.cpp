/*
 * Moves one shared call state between idle, setting up and talking, and sends the matching
 * commands and messages at each step. A caller goes from RequestCall through OnCallRequestOk to
 * the program's set-up report, which lands in OnCallSetUp. A callee enters at OnCallIncoming and
 * meets the same report, and the initiator field tells the two sides apart there. Group calls are
 * told apart by the group mode and by two voice flags held behind the transport. EndState resets
 * neither of these, so code that ends a group call has to deal with them itself.
 */
#include "handlers/VoiceBridge.h"

#include <cstdio>
#include <cstring>

CVoiceBridge* g_pVoiceBridge = nullptr;

namespace
{
#pragma pack(push, 1)
// Command 400: the one-to-one call's own side.
struct PrepareCallData
{
    uint32_t ownNumber;
    // Filled with all 20 bytes of the own name as they stand, so it is terminated only if the
    // source is.
    char ownName[20];
};
// Command 672: the leader opens a formation call.
struct OpenFormationData
{
    uint32_t ownNumber;
    uint32_t setting;
    char ownName[20];
    // Stays zero from the initialisation of the whole struct. It fills bytes 28 to 31, so the
    // formation number starts at 32 and the command is 40 bytes long.
    uint32_t reserved;
    uint64_t formationNumber;
};
// Command 673: the commander opens a brigade call.
struct OpenBrigadeData
{
    uint32_t ownNumber;
    uint32_t setting;
    char ownName[20];
    // Follows the name directly at offset 28, without the zero word that the formation command has
    // there.
    uint32_t brigadeNumber;
};
// Command 674: a member joins the formation call.
struct JoinFormationData
{
    uint32_t ownNumber;
    char ownName[20];
    uint64_t formationNumber;
};
// Command 675: a member joins the brigade call.
struct JoinBrigadeData
{
    uint32_t ownNumber;
    char ownName[20];
    uint32_t brigadeNumber;
};
// 0xD010 to the server: the call offer.
struct CallOfferBody
{
    uint32_t ownNumber;
    uint32_t callWord;
    // Sits at offset 8, the same place as the caller's name in the incoming form of this message;
    // the call word takes the four bytes that the receiver treats as reserved.
    char ownName[20];
};
// 0xD0FF to the server.
struct VoiceErrorBody
{
    uint32_t code;
    uint32_t callWord;
};
#pragma pack(pop)
// These structs are sent as raw bytes, so a field added, widened or left unpacked would shift what
// the other side reads. The checks turn that into a build error.
static_assert(sizeof(PrepareCallData) == 24, "command 400");
static_assert(sizeof(OpenFormationData) == 40 && offsetof(OpenFormationData, reserved) == 28, "command 672");
static_assert(sizeof(OpenBrigadeData) == 32, "command 673");
static_assert(sizeof(JoinFormationData) == 32, "command 674");
static_assert(sizeof(JoinBrigadeData) == 28, "command 675");
static_assert(sizeof(CallOfferBody) == 28, "0xD010");
static_assert(sizeof(VoiceErrorBody) == 8, "0xD0FF");

// Copies a name into a fixed field: at most its size - 1 bytes, zero-filled after.
template <size_t N>
void CopyName(char (&field)[N], const char* name)
{
    // Cleared before the null test, so a null name gives an empty text. It also keeps stray stack
    // bytes out of the request, since RequestCall sends its whole buffer.
    std::memset(field, 0, N);
    if (name == nullptr)
        return;
    size_t n = 0;
    // Stops one short of the field to keep a terminator: with N = 20, a name of 25 characters
    // stops at n = 19 and byte 19 stays zero.
    while (n + 1 < N && name[n] != '\0')
        ++n;
    std::memcpy(field, name, n);
}

// The talk key's words: Z's first press and its release.
constexpr uint32_t kTalkKeyDown = 0x002C0001;
// In a key message's lParam the low word is the repeat count, here 1, and bits 16 to 23 are the
// scan code, here 0x2C. Bits 30 and 31 are both set on a release and both clear on a first press.
// Auto-repeat sets bit 30 alone and so equals neither constant.
constexpr uint32_t kTalkKeyUp = 0xC02C0001;

// Gives null for a code without a text, and OnErrorStatus then resets the state without printing a
// line.
const char* OneToOneErrorText(int code)
{
    switch (code) {
    case 1: return "[Voice error] Invalid product";
    case 2: return "[Voice error] Invalid PCN";
    case 3: return "[Voice error] Invalid Number";
    case 4: return "[Voice error] Server Error";
    case 5: return "[Voice error] No Free Channel";
    case 6: return "[Voice error] Network Error";
    case 7: return "[Voice error] No bandwidth";
    case 12: return "[Voice error] No Permission";
    case 17: return "[Voice error] Busy.. Try again";
    case 30: return "[Voice error] No Answer";
    case 31: return "[Voice error] Already login";
    case 32: return "[Voice error] Incorrect pwd";
    case 35: return "[Voice error] Not Login";
    case 36: return "[Voice error] [  ]";
    case 50: return "[Voice error] Using Serial Port";
    case 51: return "[Voice error] Invalid Serial Port";
    default: return nullptr;
    }
}

// Unlike the one-to-one table, only code 0 is silent here; an unlisted code still gets a general
// line.
const char* GroupErrorText(int code)
{
    switch (code) {
    case 0: return nullptr;
    case 1: return "[Formation/brigade call error] Unknown error.";
    case 2: return "[Formation/brigade call error] State error.";
    case 3: return "[Formation/brigade call error] Parameter error.";
    case 4: return "[Formation/brigade call error] Formation call creation error.";
    case 5:
    case 6: return "[Formation/brigade call error] Server connection error.";
    case 7: return "[Formation/brigade call error] Protocol error.";
    default: return "[Formation/brigade call] Unknown error.";
    }
}

// The group call setting typed after "/formcall": 1..49 is taken, anything else is 50.
// Digits are read without overflow (a long number is simply too large).
int32_t ParseGroupSetting(const char* argument)
{
    // Reading stops at the first character that is not a digit: "  12" gives 12 and "7x" gives 7,
    // while "0", "50", "-3" and an empty text all give 50.
    if (argument == nullptr)
        return 50;
    while (*argument == ' ')
        ++argument;
    int32_t value = 0;
    bool digits = false;
    for (; *argument >= '0' && *argument <= '9'; ++argument) {
        digits = true;
        // Once the value reaches 1000 further digits are skipped, so it never exceeds 9999.
        // "12345" stops at 1234, which is out of range and becomes 50.
        if (value < 1000)
            value = value * 10 + (*argument - '0');
    }
    return digits && value >= 1 && value <= 49 ? value : 50;
}
}  // namespace

// ---- Helpers ----

void CVoiceBridge::Line(const char* text, uint32_t colour, int kind)
{
    transport_.Print(text, colour, kind);
}

void CVoiceBridge::Command(uint32_t dataWord, const void* data, size_t size)
{
    transport_.SendCommand(dataWord, data, size);
}

void CVoiceBridge::Im(uint16_t type, const void* body, size_t size)
{
    transport_.SendIm(type, body, size);
}

void CVoiceBridge::SendError(uint32_t code, uint32_t callWord)
{
    const VoiceErrorBody body{code, callWord};
    Im(kVoiceError, &body, sizeof body);
}

void CVoiceBridge::EndState()
{
    // Touches only these two fields. The call word, partner name, group mode and both voice flags
    // keep their values.
    state_.state = kVoiceIdle;
    state_.initiator = 0;
}

// Refusing the incoming call: the program hangs up and the caller hears of the refusal.
void CVoiceBridge::RefuseIncoming()
{
    Command(kVoiceEndCall);
    // The call word still holds the caller's number stored by OnCallIncoming, which is how the
    // refusal names its target.
    SendError(kVoiceRejected, state_.callWord);
    EndState();
}

void CVoiceBridge::PrepareCall()
{
    // Used by both ends of a one-to-one call. The next step waits for the program's report of kind
    // 16, which OnStatus passes to OnCallSetUp.
    const VoiceOwnFacts own = transport_.OwnFacts();
    PrepareCallData data{};
    data.ownNumber = own.characterNumber;
    std::memcpy(data.ownName, own.name, sizeof data.ownName);
    Command(kVoicePrepareCall, &data, sizeof data);
}

bool CVoiceBridge::CallRunning() const
{
    // Relies on the numeric order of the state words: idle (0) lies below the range and
    // kVoiceNoProgram (6) above it. A new state word must be numbered with this test in mind.
    return state_.state >= kVoiceLinking && state_.state <= kVoiceTalking;
}

const char* CVoiceBridge::GroupStartedLine() const
{
    // Every mode other than the formation call gets the brigade text, so the group mode has to be
    // set before this is used.
    return state_.groupMode == kVoiceFormationCall
               ? "Formation voice chat has started. The talk shortcut key is 'Z'."
               : "Brigade voice chat has started. The talk shortcut key is 'Z'.";
}

// ---- Chat commands and windows ----

bool CVoiceBridge::RequestCall(const char* name)
{
    if (state_.state != kVoiceIdle) {
        Line(state_.state == kVoiceNoProgram ? "Not in a proper state to voice chat." : "Still communicating.");
        return false;
    }
    char body[20];
    CopyName(body, name);
    Im(kVoiceCallRequest, body, sizeof body);
    // Makes OnCallSetUp send the offer later instead of asking the player.
    state_.initiator = 1;
    // From here a second request is refused, and an incoming call is answered as busy.
    state_.state = kVoiceLinking;
    CopyName(state_.partnerName, name);
    return true;
}

bool CVoiceBridge::EndCall()
{
    // A raised flag means a group call is running, which CloseGroupVoiceChat ends with its own
    // messages.
    if (!CallRunning() || transport_.FormationVoiceFlag() == 1 || transport_.BrigadeVoiceFlag() == 1)
        return false;
    const uint32_t word = state_.callWord;
    Im(kVoiceCallEnd, &word, sizeof word);
    Command(kVoiceEndCall);
    EndState();
    return true;
}

bool CVoiceBridge::AskFormationCall(const char* argument)
{
    const VoiceOwnFacts own = transport_.OwnFacts();
    if (state_.state != kVoiceIdle || own.formationRole != 1 || transport_.FormationVoiceFlag() == 1 ||
        transport_.BrigadeVoiceFlag() == 1) {
        Line(state_.state == kVoiceNoProgram ? "Not in a proper state to voice chat." : "Already in voice chat.");
        return false;
    }
    // Kept in the state because the box only asks the question. OnGroupCallStart puts the value
    // into the command once the server starts the call.
    state_.groupCallSetting = ParseGroupSetting(argument);
    transport_.OpenBox(51, "Do you want to communicate within your formation?", 30, "");
    state_.initiator = 1;
    // Set while the question is still open, so that an incoming call or an invitation cannot cut
    // in before the player answers.
    state_.state = kVoiceLinking;
    return true;
}

void CVoiceBridge::CloseGroupVoiceChat()
{
    if (!CallRunning())
        return;
    const VoiceOwnFacts own = transport_.OwnFacts();
    switch (state_.groupMode) {
    case kVoiceFormationCall:
        if (transport_.FormationVoiceFlag() != 1)
            return;
        // The leader's ending is sent to the server for the group. A member ends only the own
        // side, and the server gets no message from here.
        if (own.formationRole == 1) {
            const uint8_t formation = 1;
            Im(kVoiceGroupClose, &formation, 1);
        }
        Command(kVoiceEndCall);
        EndState();
        // With the flag down, TalkKey sends nothing more for this call, and the flag no longer
        // blocks AskFormationCall.
        transport_.SetFormationVoiceFlag(0);
        Line("Closing formation voice chat");
        return;
    case kVoiceBrigadeCall:
        if (transport_.BrigadeVoiceFlag() != 1)
            return;
        // Same rule as for the formation: only the commander sends the closing message, here with
        // 0 for brigade.
        if (own.brigadeRank == 1) {
            const uint8_t brigade = 0;
            Im(kVoiceGroupClose, &brigade, 1);
        }
        Command(kVoiceEndCall);
        EndState();
        transport_.SetBrigadeVoiceFlag(0);
        Line("Closing brigade voice chat.");
        return;
    // In one-to-one mode EndCall makes its own checks and also tells the server the call word.
    default:
        EndCall();
        return;
    }
}

void CVoiceBridge::TalkKey(bool down, uint32_t lParam)
{
    // One raised flag is enough, so the key works the same way in both kinds of group call. In a
    // one-to-one call it sends nothing.
    if (transport_.FormationVoiceFlag() != 1 && transport_.BrigadeVoiceFlag() != 1)
        return;
    // The whole word is compared, so holding the key sends one talk-down command rather than one
    // for each auto-repeat.
    if (down && lParam == kTalkKeyDown)
        Command(kVoiceTalkDown);
    else if (!down && lParam == kTalkKeyUp)
        Command(kVoiceTalkUp);
}

void CVoiceBridge::FormationCallLeft()
{
    // Uses the group channel's close command, not the end-call command that CloseGroupVoiceChat
    // sends. The mode then returns to one-to-one, so that the next ending is not taken for a
    // formation's.
    Command(kVoiceCloseGroup);
    EndState();
    state_.groupMode = kVoiceOneToOne;
}

void CVoiceBridge::BrigadeCallLost()
{
    // The flag is cleared at the end, so a repeated call stops here and the closing line is not
    // printed twice.
    if (transport_.BrigadeVoiceFlag() != 1)
        return;
    Command(kVoiceCloseGroup);
    EndState();
    state_.groupMode = kVoiceOneToOne;
    Line("Closing brigade voice chat.");
    transport_.SetBrigadeVoiceFlag(0);
}

void CVoiceBridge::ShutDownProgram()
{
    Command(kVoiceShutDown);
}

// ---- The IM server's voice messages ----

void CVoiceBridge::OnCallRequestOk(uint32_t callWord)
{
    // Stored before the program is prepared, because OnCallSetUp puts this word into the offer.
    // EndCall later uses it to name the call.
    state_.callWord = callWord;
    PrepareCall();
}

void CVoiceBridge::OnCallIncoming(uint32_t callerNumber, const char* callerName)
{
    // The busy answer carries the new caller's number, since the stored call word belongs to the
    // call already under way.
    if (state_.state != kVoiceIdle) {
        // Busy, or the program is not ready: the caller hears so and nothing changes here.
        SendError(kVoiceBusy, callerNumber);
        return;
    }
    // The state is set before the command: the program may report while the client waits
    // for it to take the command.
    CopyName(state_.partnerName, callerName);
    state_.initiator = 0;
    state_.state = kVoiceLinking;
    // On the called side the caller's number serves as the call word, both for a refusal and for
    // ending the call.
    state_.callWord = callerNumber;
    PrepareCall();
}

void CVoiceBridge::OnCallConnected(uint32_t connectNumber)
{
    // Set before the command, so that a status report arriving during the send is not overwritten
    // afterwards.
    state_.state = kVoiceTalking;
    Command(kVoiceConnectCall, &connectNumber, sizeof connectNumber);
}

void CVoiceBridge::OnCallEnded()
{
    // The server already knows of the ending, so only the program is told.
    Command(kVoiceEndCall);
    EndState();
}

void CVoiceBridge::OnGroupCallStart(uint8_t kind)
{
    const VoiceOwnFacts own = transport_.OwnFacts();
    if (kind == 1) {
        OpenFormationData data{};
        data.ownNumber = own.characterNumber;
        data.setting = uint32_t(state_.groupCallSetting);
        std::memcpy(data.ownName, own.name, sizeof data.ownName);
        data.formationNumber = own.formationNumber;
        // Flag and mode are set before the command is sent: a report that comes back during the
        // send leads to OnGroupOpened, which reads the mode to choose its line and its answer. The
        // state word is left to the progress reports.
        transport_.SetFormationVoiceFlag(1);
        state_.groupMode = kVoiceFormationCall;
        Command(kVoiceOpenFormation, &data, sizeof data);
    } else {
        // Every kind other than 1 is handled as a brigade call.
        OpenBrigadeData data{};
        data.ownNumber = own.characterNumber;
        data.setting = uint32_t(state_.groupCallSetting);
        std::memcpy(data.ownName, own.name, sizeof data.ownName);
        data.brigadeNumber = own.brigadeNumber;
        transport_.SetBrigadeVoiceFlag(1);
        state_.groupMode = kVoiceBrigadeCall;
        Command(kVoiceOpenBrigade, &data, sizeof data);
    }
}

void CVoiceBridge::OnGroupCallInvite(uint8_t kind)
{
    const bool formation = kind == 1;
    // A refused invitation only prints a line; the server gets no answer from here. An accepted
    // one leaves the state idle while the box is open.
    if (state_.state != kVoiceIdle) {
        Line(formation ? "Formation call cannot be made as you are already in a voice chat."
                       : "Brigade call cannot be made as you are already in a voice chat.");
        return;
    }
    if (formation)
        transport_.OpenBox(52, "Do you want to participate in formation voice chat?", 0, "");
    else
        transport_.OpenBox(55, "Do you want to participate in brigade voice chat?", 0, "");
}

void CVoiceBridge::OnGroupCallClosed(uint8_t kind)
{
    // Both flags are cleared whatever the kind, which here only selects the text.
    Command(kVoiceEndCall);
    EndState();
    transport_.SetFormationVoiceFlag(0);
    transport_.SetBrigadeVoiceFlag(0);
    Line(kind == 1 ? "Formation call has been closed." : "Brigade call has been closed.");
}

void CVoiceBridge::OnVoiceError(uint32_t code)
{
    switch (code) {
    case kVoiceWrongName:
        Line("Wrong character name.");
        break;
    case kVoiceWrongUser:
        Line("Wrong user.");
        break;
    case kVoiceBusy:
        Line("Person is already in voice chat.");
        // The busy and rejected codes also hang the program up; the two codes above only reset the
        // state.
        Command(kVoiceEndCall);
        break;
    case kVoiceRejected:
        Line("Call request was rejected.");
        Command(kVoiceEndCall);
        break;
    default:
        // Leaves before EndState, so an unknown code does not disturb a running call.
        return;
    }
    EndState();
}

// ---- The program's status reports ----

void CVoiceBridge::OnStatus(const VoiceStatus& status, uintptr_t window)
{
    switch (status.kind) {
    case 0: OnErrorStatus(status); return;
    case 1: OnProgressStatus(status); return;
    case 2:
        // The first such report takes the state out of its initial kVoiceNoProgram, and calls are
        // accepted from then on.
        state_.programWindow = window;
        state_.state = kVoiceIdle;
        return;
    case 5:
        // A failed or cancelled talk request concerns only the right to speak, so the call state
        // stays as it is.
        Line(status.code == 0x2007   ? "Talk authority request failed. Please try later"
             : status.code == 0x2008 ? "Talk authority cancelled. Please try later"
                                     : "Unknown VoIP Notify");
        return;
    case 16: OnCallSetUp(); return;
    case 32: OnGroupOpened(); return;
    case 33: OnGroupJoined(); return;
    case 34: OnParticipant(status, true); return;
    case 35: OnParticipant(status, false); return;
    case 36: OnTalking(status); return;
    default: return;
    }
}

void CVoiceBridge::OnErrorStatus(const VoiceStatus& status)
{
    // Runs before the channel is looked at, so even an error without a text makes the client ready
    // for a new call.
    state_.state = kVoiceIdle;
    if (status.channel == 1) {
        if (const char* text = OneToOneErrorText(status.code))
            Line(text);
        return;
    }
    // On a channel other than 1 the group call is given up as well: mode and both flags are reset,
    // which also silences the talk key.
    state_.initiator = 0;
    state_.groupMode = kVoiceOneToOne;
    transport_.SetFormationVoiceFlag(0);
    transport_.SetBrigadeVoiceFlag(0);
    if (const char* text = GroupErrorText(status.code))
        Line(text);
}

void CVoiceBridge::OnProgressStatus(const VoiceStatus& status)
{
    // The two channels number their progress differently: code 0 means ready on channel 1 but a
    // server under examination on the others.
    if (status.channel == 1) {
        switch (status.code) {
        case -1:
            Line("Voice communication server is under examination.");
            state_.state = kVoiceIdle;
            return;
        case 0:
            Line("Voice communication service [ Ready ]");
            state_.state = kVoiceAsking;
            // In close-window mode a question box could not stay open for an answer, so the call
            // is refused at once. RefuseIncoming then replaces the asking state just set with
            // idle.
            if (transport_.BoxesClosing())
                RefuseIncoming();
            return;
        case 1: Line("Voice communication service [ Connecting ]"); return;
        case 2:
            Line("Voice communication service [ Ringing ]");
            state_.state = kVoiceRinging;
            return;
        case 3:
            Line("Voice chat has started.");
            state_.state = kVoiceTalking;
            return;
        case 4: Line("Voice communication service [ Error ]"); return;
        default: Line("Voice communication service [ Unknown Status ]"); return;
        }
    }
    // A group call passes through linking (codes 2 to 5) to talking (6 and 7). Codes 2 and 3
    // change the state without a chat line.
    switch (status.code) {
    case 0:
        Line("[Formation/brigade call] Server under examination.");
        state_.state = kVoiceIdle;
        return;
    case 1:
        Line("[Formation/brigade call] Connecting...");
        state_.state = kVoiceIdle;
        return;
    case 2:
    case 3: state_.state = kVoiceLinking; return;
    case 4:
    case 5:
        Line("[Formation/brigade call] Linking...");
        state_.state = kVoiceLinking;
        return;
    case 6:
    case 7:
        Line("[Formation/brigade call] Call has been started. The talk shortcut key is 'Z'.");
        state_.state = kVoiceTalking;
        return;
    default: return;
    }
}

// The program has set up its side of a one-to-one call: the caller offers the call, the
// callee asks the player.
void CVoiceBridge::OnCallSetUp()
{
    if (state_.initiator == 1) {
        const VoiceOwnFacts own = transport_.OwnFacts();
        CallOfferBody body{};
        body.ownNumber = own.characterNumber;
        body.callWord = state_.callWord;
        std::memcpy(body.ownName, own.name, sizeof body.ownName);
        Im(kVoiceCallOffer, &body, sizeof body);
        state_.state = kVoiceOfferSent;
        return;
    }
    // One byte longer than the field and zero-filled, so the text ends even if all 20 bytes are in
    // use.
    char partner[sizeof state_.partnerName + 1] = {};
    std::memcpy(partner, state_.partnerName, sizeof state_.partnerName);
    // The fixed words take 41 characters and the name at most 20, so with the terminator 62 bytes
    // are needed at most.
    char text[96];
    std::snprintf(text, sizeof text, "Do you want to initiate voice chat with %s?", partner);
    transport_.OpenBox(30, text, 30, partner);
    state_.state = kVoiceAsking;
}

void CVoiceBridge::OnGroupOpened()
{
    Line(GroupStartedLine());
    // The mode was set by OnGroupCallStart; the server is told the kind as 1 for formation and 0
    // for brigade.
    const uint8_t kind = state_.groupMode == kVoiceFormationCall ? 1 : 0;
    Im(kVoiceGroupOpened, &kind, 1);
}

// A member has joined the group call. The flag of the call's kind goes up, so that the
// talk key works in a brigade call too.
void CVoiceBridge::OnGroupJoined()
{
    // The mode must already name the call joined: any value other than brigade raises the
    // formation flag.
    if (state_.groupMode == kVoiceBrigadeCall)
        transport_.SetBrigadeVoiceFlag(1);
    else
        transport_.SetFormationVoiceFlag(1);
    state_.state = kVoiceTalking;
    Line(GroupStartedLine());
}

void CVoiceBridge::OnParticipant(const VoiceStatus& status, bool joined)
{
    char text[96];
    const bool formation = state_.groupMode == kVoiceFormationCall;
    if (joined) {
        std::snprintf(text, sizeof text,
                      formation ? "%s is now participating in formation voice chat"
                                : "%s is now participating in brigade voice chat",
                      status.name);
        Line(text);
        return;
    }
    // When the partner leaves a one-to-one call nobody is left, so the call is over. A group call
    // goes on without the member, and only a line is printed.
    if (status.channel == 1) {
        Line("1:1 voice chat has been closed.");
        EndState();
        return;
    }
    std::snprintf(text, sizeof text,
                  formation ? "%s has left the formation voice chat." : "%s has left the brigade voice chat.",
                  status.name);
    Line(text);
}

void CVoiceBridge::OnTalking(const VoiceStatus& status)
{
    if (status.channel != 2)
        return;
    // A formation shows who is talking as a mark in its window, so no chat line is printed. In the
    // other modes the start and end of talking become chat lines.
    if (state_.groupMode == kVoiceFormationCall) {
        transport_.SetMemberTalking(status.name, status.talking);
        return;
    }
    char text[96];
    std::snprintf(text, sizeof text,
                  status.talking != 0 ? "%s has started the voice chat" : "%s has ended the voice chat",
                  status.name);
    Line(text);
}
