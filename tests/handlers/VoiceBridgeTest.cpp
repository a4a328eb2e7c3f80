// The voice bridge against a recording transport: the chat commands, every status row of
// the program, the IM server's voice messages, the one-to-one call between two bridges and
// both group calls byte for byte, the command payloads, the talk key, the status decoder
// and the program's arguments.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "handlers/VoiceProgramLine.h"
#include "tests/handlers/VoiceTestSupport.h"
#include "windows/community/ChatWindow.h"

using namespace voicetest;

namespace
{
// Red sits in the low byte, as in a Windows COLORREF, so 0x0000FF is pure red and 0xFF0000 would
// be blue.
constexpr uint32_t kRed = 0x0000FF;

// One side of a call: its state, transport and bridge.
struct Side
{
    // The body runs after all three members exist, so the bridge already works on this transport
    // when the facts are filled in. Tests depend on that link: they change facts, state and flags
    // by hand between calls and expect the bridge to see the new values.
    explicit Side(uint32_t number, const char* name)
    {
        transport.facts.characterNumber = number;
        // Copies at most one byte less than the field, so the last byte is never written here and
        // the terminating zero depends on the field starting out zeroed.
        std::strncpy(transport.facts.name, name, sizeof transport.facts.name - 1);
    }
    // State and transport must stay declared above the bridge: members are built in declaration
    // order and the bridge's initialiser takes both of them.
    VoiceChatState state;
    CFakeVoiceTransport transport;
    CVoiceBridge bridge{state, transport};

    // The program has started and reported ready (kind 2) from its window.
    void Ready(uintptr_t window = 0x1000)
    {
        // The window travels beside the status word, not inside it. A ready status moves the state
        // from kVoiceNoProgram to kVoiceIdle, which call requests need before they send anything.
        bridge.OnStatus(Status(2, 0), window);
    }
};

// Builds an expected IM message. Tests compare whole lists of these, so a wrong type, a wrong
// byte, an extra message or a changed order fails the same check.
VoiceSent Im(uint16_t type, Bytes body) { return VoiceSent{type, std::move(body)}; }
// Builds an expected command for the voice program. The default empty data makes Command(129)
// match only a command that was sent without a payload.
VoiceSent Command(uint32_t word, Bytes data = {}) { return VoiceSent{word, std::move(data)}; }
}  // namespace

// ---- The state before the program reports, and the chat commands ----

TEST(VoiceBridge, NothingStartsBeforeTheProgramReports)
{
    // Ready() is left out on purpose, so the state stays kVoiceNoProgram and each request below
    // has to be refused on that ground.
    Side a(11, "Ace");
    EXPECT_EQ(a.state.state, kVoiceNoProgram);
    EXPECT_FALSE(a.bridge.RequestCall("Wingman"));
    ASSERT_EQ(a.transport.lines.size(), 1u);
    EXPECT_EQ(a.transport.lines[0].text, "Not in a proper state to voice chat.");
    EXPECT_EQ(a.transport.lines[0].colour, kRed);
    EXPECT_EQ(a.transport.lines[0].kind, 6);
    EXPECT_TRUE(a.transport.ims.empty());
    // The argument is a usable number, so the refusal comes from the state and not from parsing.
    // It prints the same line as the one-to-one request.
    EXPECT_FALSE(a.bridge.AskFormationCall("10"));
    EXPECT_EQ(a.transport.lines.back().text, "Not in a proper state to voice chat.");
    // Ending a call that cannot run does not make the state look ready.
    EXPECT_FALSE(a.bridge.EndCall());
    a.bridge.CloseGroupVoiceChat();
    EXPECT_EQ(a.state.state, kVoiceNoProgram);
    EXPECT_TRUE(a.transport.commands.empty());
    EXPECT_TRUE(a.transport.ims.empty());
}

TEST(VoiceBridge, AnIncomingCallBeforeTheProgramReportsIsAnsweredBusy)
{
    Side b(22, "Bee");
    // A call that cannot be taken is answered at once with 0xD0FF, holding the reason and then the
    // caller's number: 4099 followed by 11, eight bytes in all. 4099 is the code that OnVoiceError
    // prints as already being in voice chat.
    b.bridge.OnCallIncoming(11, "Ace");
    EXPECT_EQ(b.transport.ims, (std::vector<VoiceSent>{Im(0xD0FF, Cat({Le(4099, 4), Le(11, 4)}))}));
    EXPECT_EQ(b.state.state, kVoiceNoProgram);
    // A refused caller must leave no trace: a name stored here would look like the partner of a
    // call that never began.
    EXPECT_EQ(b.state.partnerName[0], '\0');
    EXPECT_TRUE(b.transport.commands.empty());
}

TEST(VoiceBridge, CallRequestSendsTheNameAndAskingAgainIsRefused)
{
    Side a(11, "Ace");
    // A window other than the default shows that the stored value really comes from the status
    // call.
    a.Ready(0x4242);
    EXPECT_EQ(a.state.programWindow, 0x4242u);
    EXPECT_EQ(a.state.state, kVoiceIdle);
    EXPECT_TRUE(a.bridge.RequestCall("Wingman"));
    // The name travels in a fixed 20-byte field, so the message is the same length for short and
    // long names.
    EXPECT_EQ(a.transport.ims, (std::vector<VoiceSent>{Im(0xD000, Field("Wingman", 20))}));
    EXPECT_EQ(a.state.initiator, 1);
    EXPECT_EQ(a.state.state, kVoiceLinking);
    EXPECT_STREQ(a.state.partnerName, "Wingman");
    // The pending request left the state at kVoiceLinking, so this one is refused before the new
    // name is stored. Otherwise the answer to the first request would be matched with the wrong
    // partner.
    EXPECT_FALSE(a.bridge.RequestCall("Vega"));
    EXPECT_EQ(a.transport.lines.back().text, "Still communicating.");
    EXPECT_EQ(a.transport.ims.size(), 1u);
    EXPECT_STREQ(a.state.partnerName, "Wingman");
}

TEST(VoiceBridge, ALongNameIsCutInsideItsField)
{
    Side a(11, "Ace");
    a.Ready();
    // Forty letters against a field of 20: 19 letters are kept and byte 19 stays zero, both in the
    // message and in the stored partner name.
    const std::string longName(40, 'n');
    ASSERT_TRUE(a.bridge.RequestCall(longName.c_str()));
    ASSERT_EQ(a.transport.ims.at(0).data.size(), 20u);
    EXPECT_EQ(a.transport.ims[0].data[19], 0);
    EXPECT_EQ(std::strlen(a.state.partnerName), 19u);
}

TEST(VoiceBridge, FormationCallQuestionAndItsSetting)
{
    Side a(11, "Ace");
    a.Ready();
    // Not the leader.
    a.transport.facts.formationRole = 2;
    // With role 2 the question is refused even though the state is idle; role 1 below lets the
    // same request through. The refusal reuses the line for a running group call.
    EXPECT_FALSE(a.bridge.AskFormationCall(""));
    EXPECT_EQ(a.transport.lines.back().text, "Already in voice chat.");
    a.transport.facts.formationRole = 1;
    // Maps the chat argument to the stored setting. Empty, zero, negative, non-numeric and
    // overflowing input all end at 50. The 25-digit row ending in 7 gives 7, so it is the value
    // that counts and not the number of digits, and leading blanks are skipped.
    const std::map<std::string, int> settings = {
        {"", 50}, {"0", 50}, {"1", 1}, {"49", 49}, {"50", 50}, {"-3", 50}, {"abc", 50},
        {"99999999999999999999999", 50}, {"0000000000000000000000007", 7}, {" 12", 12}};
    for (const auto& [argument, setting] : settings) {
        // One side serves every row, so it is reset each time: an accepted question leaves
        // kVoiceLinking, which would refuse the next one, and a setting left over from the
        // previous row could hide a missing assignment.
        a.state.state = kVoiceIdle;
        a.state.groupCallSetting = 0;
        a.transport.Clear();
        ASSERT_TRUE(a.bridge.AskFormationCall(argument.c_str())) << argument;
        EXPECT_EQ(a.state.groupCallSetting, setting) << argument;
        ASSERT_EQ(a.transport.boxes.size(), 1u);
        // The player's answer to box 51 decides whether the call goes on, so asking opens the box
        // and marks this side as initiator without sending a command here.
        EXPECT_EQ(a.transport.boxes[0].kind, 51);
        EXPECT_EQ(a.transport.boxes[0].text, "Do you want to communicate within your formation?");
        EXPECT_EQ(a.transport.boxes[0].timeout, 30);
        EXPECT_EQ(a.state.initiator, 1);
        EXPECT_EQ(a.state.state, kVoiceLinking);
    }
    // A running group call refuses a new one.
    a.state.state = kVoiceIdle;
    // The state is idle and the role is still 1, so the raised flag alone must cause the refusal.
    // A formation question is blocked by a brigade call as well.
    a.transport.brigadeFlag = 1;
    a.transport.Clear();
    EXPECT_FALSE(a.bridge.AskFormationCall("5"));
    EXPECT_EQ(a.transport.Texts(), std::vector<std::string>{"Already in voice chat."});
    EXPECT_TRUE(a.transport.boxes.empty());
}

// ---- The one-to-one call between two bridges, relayed as the IM server does ----

TEST(VoiceBridge, OneToOneCallBetweenTwoBridgesByteForByte)
{
    // Each number has four different bytes, so a wrong byte order or an exchange of the two
    // numbers shows up in the comparisons below.
    Side a(0x0A0B0C0D, "Ace");
    Side b(0x01020304, "Bee");
    a.Ready();
    b.Ready();

    // 1. A asks for B.
    ASSERT_TRUE(a.bridge.RequestCall("Bee"));
    EXPECT_EQ(a.transport.ims, (std::vector<VoiceSent>{Im(0xD000, Field("Bee", 20))}));
    // 2. The server answers with B's call word; A prepares the call.
    a.bridge.OnCallRequestOk(0x01020304);
    EXPECT_EQ(a.state.callWord, 0x01020304u);
    EXPECT_EQ(a.transport.commands,
              (std::vector<VoiceSent>{Command(400, Cat({Le(0x0A0B0C0D, 4), Field("Ace", 20)}))}));
    ASSERT_EQ(a.transport.commands[0].data.size(), 24u);
    // 3. A's program is ready and sets up: A offers the call.
    a.bridge.OnStatus(Status(1, 1, 0), 0);
    EXPECT_EQ(a.state.state, kVoiceAsking);
    // Status 16 branches on the initiator flag: the side that asked sends the offer, while the
    // side that was called opens a question box, as B does further down.
    a.bridge.OnStatus(Status(16, 1), 0);
    EXPECT_EQ(a.state.state, kVoiceOfferSent);
    ASSERT_EQ(a.transport.ims.size(), 2u);
    // Kept as a copy, because it plays the part of the message the server relays to B.
    const VoiceSent offer = a.transport.ims[1];
    // The offer is 28 bytes: the sender's number at 0, the call word at 4 and the sender's name at
    // 8.
    EXPECT_EQ(offer, Im(0xD010, Cat({Le(0x0A0B0C0D, 4), Le(0x01020304, 4), Field("Ace", 20)})));

    // 4. B receives the offer as the server relays it.
    uint32_t caller = 0;
    std::memcpy(&caller, offer.data.data(), 4);
    // One byte more than the name field, so the copy of 20 bytes is followed by a zero even if the
    // field were full.
    char callerName[21] = {};
    std::memcpy(callerName, offer.data.data() + 8, 20);
    // B stores the caller's number as its call word, the mirror image of A, and sends command 400
    // with its own number and name. The initiator flag stays 0, which later steers status 16 to
    // the question.
    b.bridge.OnCallIncoming(caller, callerName);
    EXPECT_STREQ(b.state.partnerName, "Ace");
    EXPECT_EQ(b.state.initiator, 0);
    EXPECT_EQ(b.state.state, kVoiceLinking);
    EXPECT_EQ(b.state.callWord, 0x0A0B0C0Du);
    EXPECT_EQ(b.transport.commands,
              (std::vector<VoiceSent>{Command(400, Cat({Le(0x01020304, 4), Field("Bee", 20)}))}));
    // B must not answer yet: its program is not set up and the player has not been asked.
    EXPECT_TRUE(b.transport.ims.empty());
    // 5. B's program sets up: B asks the player.
    b.bridge.OnStatus(Status(1, 1, 0), 0);
    b.bridge.OnStatus(Status(16, 1), 0);
    ASSERT_EQ(b.transport.boxes.size(), 1u);
    EXPECT_EQ(b.transport.boxes[0].kind, 30);
    EXPECT_EQ(b.transport.boxes[0].text, "Do you want to initiate voice chat with Ace?");
    EXPECT_EQ(b.transport.boxes[0].timeout, 30);
    EXPECT_EQ(b.transport.boxes[0].sender, "Ace");
    EXPECT_EQ(b.state.state, kVoiceAsking);

    // 6. B accepts (the box answer sends 0xD011 {own number, call word}); 7. A connects.
    a.bridge.OnCallConnected(0x1234);
    EXPECT_EQ(a.state.state, kVoiceTalking);
    EXPECT_EQ(a.transport.commands.back(), Command(401, Le(0x1234, 4)));
    a.bridge.OnStatus(Status(1, 1, 3), 0);
    EXPECT_EQ(a.transport.lines.back().text, "Voice chat has started.");

    // 8. A ends the call; B hears of it.
    a.transport.Clear();
    // Hanging up takes two messages: 0xD012 with the call word tells the other side through the
    // server, and command 129 goes to the local program. No line is printed on the side that ends
    // the call.
    ASSERT_TRUE(a.bridge.EndCall());
    EXPECT_EQ(a.transport.ims, (std::vector<VoiceSent>{Im(0xD012, Le(0x01020304, 4))}));
    EXPECT_EQ(a.transport.commands, (std::vector<VoiceSent>{Command(129)}));
    EXPECT_EQ(a.state.state, kVoiceIdle);
    EXPECT_EQ(a.state.initiator, 0);
    EXPECT_TRUE(a.transport.lines.empty());
    b.transport.Clear();
    // The side that is told of the end stops its own program too. B was still at kVoiceAsking, so
    // this also works before talking has begun.
    b.bridge.OnCallEnded();
    EXPECT_EQ(b.transport.commands, (std::vector<VoiceSent>{Command(129)}));
    EXPECT_EQ(b.state.state, kVoiceIdle);
    // Nothing left to end.
    EXPECT_FALSE(a.bridge.EndCall());
}

TEST(VoiceBridge, ReadyInCloseWindowModeRefusesTheIncomingCall)
{
    Side b(22, "Bee");
    b.Ready();
    b.bridge.OnCallIncoming(11, "Ace");
    b.transport.Clear();
    // With this value set, code 0 does not move B on to kVoiceAsking: the call is refused at once,
    // before status 16 could open a box.
    b.transport.boxesClosing = 1;
    b.bridge.OnStatus(Status(1, 1, 0), 0);
    EXPECT_EQ(b.transport.Texts(), std::vector<std::string>{"Voice communication service [ Ready ]"});
    EXPECT_EQ(b.transport.commands, (std::vector<VoiceSent>{Command(129)}));
    // The refusal needs the caller's number, 11, which OnCallIncoming kept as the call word. Code
    // 4100 is the one the caller sees as a rejected request.
    EXPECT_EQ(b.transport.ims, (std::vector<VoiceSent>{Im(0xD0FF, Cat({Le(4100, 4), Le(11, 4)}))}));
    EXPECT_EQ(b.state.state, kVoiceIdle);
    EXPECT_EQ(b.state.initiator, 0);
}

TEST(VoiceBridge, VoiceErrorsFromTheServer)
{
    struct Row
    {
        // Code as it arrives from the server, the line it prints, and whether the program must
        // also be sent a command to stop.
        uint32_t code;
        const char* text;
        bool hangUp;
    };
    const Row rows[] = {{4097, "Wrong character name.", false},
                        {4098, "Wrong user.", false},
                        {4099, "Person is already in voice chat.", true},
                        {4100, "Call request was rejected.", true}};
    // A fresh side for each row, so no state or recorded line carries over from the row before.
    for (const Row& row : rows) {
        Side a(11, "Ace");
        a.Ready();
        // The request puts the state at kVoiceLinking with initiator 1, so the checks for idle and
        // 0 prove a reset and not merely starting values.
        a.bridge.RequestCall("Bee");
        a.transport.Clear();
        a.bridge.OnVoiceError(row.code);
        EXPECT_EQ(a.transport.Texts(), std::vector<std::string>{row.text}) << row.code;
        EXPECT_EQ(a.transport.lines.at(0).colour, kRed);
        EXPECT_EQ(a.transport.lines.at(0).kind, 6);
        // Codes 4099 and 4100 send one command; 4097 and 4098 reset the state without any.
        EXPECT_EQ(a.transport.commands.size(), row.hangUp ? 1u : 0u) << row.code;
        EXPECT_EQ(a.state.state, kVoiceIdle);
        EXPECT_EQ(a.state.initiator, 0);
    }
    Side other(11, "Ace");
    other.Ready();
    other.bridge.RequestCall("Bee");
    other.transport.Clear();
    // A code outside the four known ones is ignored completely: no line is printed and the pending
    // request goes on waiting.
    other.bridge.OnVoiceError(4101);
    EXPECT_TRUE(other.transport.lines.empty());
    EXPECT_EQ(other.state.state, kVoiceLinking);
}

// ---- Every status row ----

TEST(VoiceBridge, OneToOneErrorStatusesPrintTheirTextAndEndTheCall)
{
    // Codes and texts for errors on channel 1. The numbers have gaps, and a code that falls in one
    // prints nothing, yet it ends the call like the rest.
    const std::map<int, const char*> texts = {
        {1, "[Voice error] Invalid product"},     {2, "[Voice error] Invalid PCN"},
        {3, "[Voice error] Invalid Number"},      {4, "[Voice error] Server Error"},
        {5, "[Voice error] No Free Channel"},     {6, "[Voice error] Network Error"},
        {7, "[Voice error] No bandwidth"},        {12, "[Voice error] No Permission"},
        {17, "[Voice error] Busy.. Try again"},   {30, "[Voice error] No Answer"},
        {31, "[Voice error] Already login"},      {32, "[Voice error] Incorrect pwd"},
        {35, "[Voice error] Not Login"},          {36, "[Voice error] [  ]"},
        {50, "[Voice error] Using Serial Port"},  {51, "[Voice error] Invalid Serial Port"}};
    // Runs past both ends of the table, so negative codes, the gaps such as 8 to 11, and codes
    // above 51 are tried along with the known ones.
    for (int code = -2; code <= 60; ++code) {
        Side a(11, "Ace");
        a.Ready();
        a.bridge.RequestCall("Bee");
        // Group values are raised during a one-to-one call so that a reset reaching too far would
        // be noticed.
        a.state.groupMode = kVoiceFormationCall;
        a.transport.formationFlag = 1;
        a.transport.Clear();
        a.bridge.OnStatus(Status(0, 1, code), 0);
        const auto found = texts.find(code);
        if (found != texts.end())
            EXPECT_EQ(a.transport.Texts(), std::vector<std::string>{found->second}) << code;
        else
            EXPECT_TRUE(a.transport.lines.empty()) << code;
        EXPECT_EQ(a.state.state, kVoiceIdle) << code;
        // The one-to-one channel leaves the group's values alone.
        EXPECT_EQ(a.state.groupMode, kVoiceFormationCall);
        EXPECT_EQ(a.transport.formationFlag, 1);
    }
}

TEST(VoiceBridge, GroupErrorStatusesClearTheGroupAndPrintByCode)
{
    // Codes 5 and 6 share one text. Codes outside 1 to 7, apart from 0, get a fallback whose
    // prefix lacks the word "error", so it differs from the text of code 1.
    const std::map<int, const char*> texts = {
        {1, "[Formation/brigade call error] Unknown error."},
        {2, "[Formation/brigade call error] State error."},
        {3, "[Formation/brigade call error] Parameter error."},
        {4, "[Formation/brigade call error] Formation call creation error."},
        {5, "[Formation/brigade call error] Server connection error."},
        {6, "[Formation/brigade call error] Server connection error."},
        {7, "[Formation/brigade call error] Protocol error."}};
    // Includes 300, which does not fit in a byte: cut to eight bits it would be 44, so the code
    // has to keep its full 16-bit range.
    for (int code : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 300}) {
        // Channels 0, 2 and 7 behave alike here: the one-to-one handling belongs to channel 1, and
        // these others take the group path.
        for (int channel : {0, 2, 7}) {
            Side a(11, "Ace");
            a.Ready();
            // Everything that a group call can leave behind is set first, both flags included, so
            // each of the checks for zero below shows a real change.
            a.state.state = kVoiceTalking;
            a.state.initiator = 1;
            a.state.groupMode = kVoiceBrigadeCall;
            a.transport.formationFlag = 1;
            a.transport.brigadeFlag = 1;
            a.bridge.OnStatus(Status(0, channel, code), 0);
            const auto found = texts.find(code);
            // Code 0 is silent but still clears the call and both flags, exactly like the codes
            // that print a line.
            if (code == 0)
                EXPECT_TRUE(a.transport.lines.empty());
            else
                EXPECT_EQ(a.transport.Texts(),
                          std::vector<std::string>{found != texts.end() ? found->second
                                                                        : "[Formation/brigade call] Unknown error."})
                    << code;
            EXPECT_EQ(a.state.state, kVoiceIdle);
            EXPECT_EQ(a.state.initiator, 0);
            EXPECT_EQ(a.state.groupMode, kVoiceOneToOne);
            EXPECT_EQ(a.transport.formationFlag, 0);
            EXPECT_EQ(a.transport.brigadeFlag, 0);
        }
    }
}

TEST(VoiceBridge, ProgressStatusesOneToOne)
{
    struct Row
    {
        int code;
        const char* text;
        // The marker works because state values are compared as non-negative numbers; it is
        // replaced by the starting state in the check below.
        int state;   // -1: unchanged
    };
    const Row rows[] = {{-1, "Voice communication server is under examination.", kVoiceIdle},
                        {0, "Voice communication service [ Ready ]", kVoiceAsking},
                        {1, "Voice communication service [ Connecting ]", -1},
                        {2, "Voice communication service [ Ringing ]", kVoiceRinging},
                        {3, "Voice chat has started.", kVoiceTalking},
                        {4, "Voice communication service [ Error ]", -1},
                        {5, "Voice communication service [ Unknown Status ]", -1},
                        {-7, "Voice communication service [ Unknown Status ]", -1}};
    for (const Row& row : rows) {
        Side a(11, "Ace");
        a.Ready();
        // kVoiceOfferSent is not the target of any row, so it reveals both a missing change and an
        // unwanted one.
        a.state.state = kVoiceOfferSent;
        a.bridge.OnStatus(Status(1, 1, row.code), 0);
        EXPECT_EQ(a.transport.Texts(), std::vector<std::string>{row.text}) << row.code;
        EXPECT_EQ(a.transport.lines.at(0).colour, kRed);
        EXPECT_EQ(a.transport.lines.at(0).kind, 6);
        // The cast gives both arms of the conditional the same type, int, since the row holds a
        // plain number and the other arm an enumerator.
        EXPECT_EQ(a.state.state, row.state < 0 ? int(kVoiceOfferSent) : row.state) << row.code;
        EXPECT_TRUE(a.transport.commands.empty());
    }
}

TEST(VoiceBridge, ProgressStatusesOfAGroupCall)
{
    struct Row
    {
        int code;
        const char* text;   // null: no line
        int state;          // -1: unchanged
    };
    // On a group channel the same codes mean something else: 0 gives kVoiceIdle here but
    // kVoiceAsking on channel 1, and -1 is ignored instead of ending the call. Codes 2 and 3
    // change the state without a line.
    const Row rows[] = {{0, "[Formation/brigade call] Server under examination.", kVoiceIdle},
                        {1, "[Formation/brigade call] Connecting...", kVoiceIdle},
                        {2, nullptr, kVoiceLinking},
                        {3, nullptr, kVoiceLinking},
                        {4, "[Formation/brigade call] Linking...", kVoiceLinking},
                        {5, "[Formation/brigade call] Linking...", kVoiceLinking},
                        {6, "[Formation/brigade call] Call has been started. The talk shortcut key is 'Z'.", kVoiceTalking},
                        {7, "[Formation/brigade call] Call has been started. The talk shortcut key is 'Z'.", kVoiceTalking},
                        {8, nullptr, -1},
                        {-1, nullptr, -1}};
    for (const Row& row : rows) {
        Side a(11, "Ace");
        a.Ready();
        // kVoiceAsking appears in no row, so an untouched state can be told from one that was set.
        a.state.state = kVoiceAsking;
        a.bridge.OnStatus(Status(1, 2, row.code), 0);
        if (row.text != nullptr)
            EXPECT_EQ(a.transport.Texts(), std::vector<std::string>{row.text}) << row.code;
        else
            EXPECT_TRUE(a.transport.lines.empty()) << row.code;
        EXPECT_EQ(a.state.state, row.state < 0 ? int(kVoiceAsking) : row.state) << row.code;
    }
}

TEST(VoiceBridge, ReadyTalkAuthorityAndUnknownKinds)
{
    Side a(11, "Ace");
    // Ready() is not used, so this shows directly that kind 2 stores the window and lifts the
    // state out of kVoiceNoProgram.
    a.bridge.OnStatus(Status(2, 0), 0x77);
    EXPECT_EQ(a.state.programWindow, 0x77u);
    EXPECT_EQ(a.state.state, kVoiceIdle);
    // Kind 5 picks its text by code, and the channel makes no difference to it: 1 and 2 are both
    // used. 0x2009 shows the fallback for a code it does not know.
    a.bridge.OnStatus(Status(5, 1, 0x2007), 0);
    a.bridge.OnStatus(Status(5, 2, 0x2008), 0);
    a.bridge.OnStatus(Status(5, 1, 0x2009), 0);
    EXPECT_EQ(a.transport.Texts(),
              (std::vector<std::string>{"Talk authority request failed. Please try later",
                                        "Talk authority cancelled. Please try later", "Unknown VoIP Notify"}));
    a.transport.Clear();
    a.state.state = kVoiceLinking;
    // The arguments are chosen to expose a wrong match: code 3 on channel 1 would start talking if
    // taken for kind 1, and window 0x99 would replace 0x77 if taken for kind 2.
    for (int kind : {3, 4, 6, 15, 17, 31, 37, 255})
        a.bridge.OnStatus(Status(kind, 1, 3), 0x99);
    EXPECT_TRUE(a.transport.lines.empty());
    EXPECT_TRUE(a.transport.commands.empty());
    EXPECT_TRUE(a.transport.ims.empty());
    EXPECT_EQ(a.state.state, kVoiceLinking);
    EXPECT_EQ(a.state.programWindow, 0x77u);
}

TEST(VoiceBridge, ParticipantsAndTalkingMarks)
{
    Side a(11, "Ace");
    a.Ready();
    // A join or leave status carries just the name; whether the line says formation or brigade
    // comes from the group mode at the moment the status arrives.
    a.state.groupMode = kVoiceFormationCall;
    a.bridge.OnStatus(Status(34, 2, 0, Field("Vega", 20)), 0);
    a.bridge.OnStatus(Status(35, 2, 0, Field("Vega", 20)), 0);
    a.state.groupMode = kVoiceBrigadeCall;
    a.bridge.OnStatus(Status(34, 2, 0, Field("Orin", 20)), 0);
    a.bridge.OnStatus(Status(35, 2, 0, Field("Orin", 20)), 0);
    EXPECT_EQ(a.transport.Texts(), (std::vector<std::string>{"Vega is now participating in formation voice chat",
                                                             "Vega has left the formation voice chat.",
                                                             "Orin is now participating in brigade voice chat",
                                                             "Orin has left the brigade voice chat."}));
    // A one-to-one partner leaving ends the call.
    a.transport.Clear();
    a.state.state = kVoiceTalking;
    a.state.initiator = 1;
    // The group mode is still the brigade's here, so the channel must be looked at before the
    // mode. Channel 1 needs no name and ends the call.
    a.bridge.OnStatus(Status(35, 1), 0);
    EXPECT_EQ(a.transport.Texts(), std::vector<std::string>{"1:1 voice chat has been closed."});
    EXPECT_EQ(a.state.state, kVoiceIdle);
    EXPECT_EQ(a.state.initiator, 0);

    // Talking: the formation window's marks in a formation call, lines in a brigade call,
    // nothing outside channel 2.
    a.transport.Clear();
    a.state.groupMode = kVoiceFormationCall;
    // The record is a 20-byte name followed by a 4-byte flag at offset 20, 24 bytes together.
    a.bridge.OnStatus(Status(36, 2, 0, Cat({Field("Vega", 20), Le(1, 4)})), 0);
    a.bridge.OnStatus(Status(36, 2, 0, Cat({Field("Vega", 20), Le(0, 4)})), 0);
    a.bridge.OnStatus(Status(36, 1, 0, Cat({Field("Vega", 20), Le(1, 4)})), 0);
    EXPECT_EQ(a.transport.talking, (std::vector<std::string>{"Vega on", "Vega off"}));
    EXPECT_TRUE(a.transport.lines.empty());
    a.state.groupMode = kVoiceBrigadeCall;
    // Flag 7 counts as talking just as 1 does, so the test is for non-zero and not for one
    // particular value.
    a.bridge.OnStatus(Status(36, 2, 0, Cat({Field("Orin", 20), Le(7, 4)})), 0);
    a.bridge.OnStatus(Status(36, 2, 0, Cat({Field("Orin", 20), Le(0, 4)})), 0);
    a.bridge.OnStatus(Status(36, 3, 0, Cat({Field("Orin", 20), Le(1, 4)})), 0);
    EXPECT_EQ(a.transport.Texts(), (std::vector<std::string>{"Orin has started the voice chat",
                                                             "Orin has ended the voice chat"}));
    // Still the two marks from the formation part: brigade talking goes to the chat lines and
    // leaves the formation window alone.
    EXPECT_EQ(a.transport.talking.size(), 2u);
}

TEST(VoiceBridge, NamesOfStatusesAreBoundedByTheData)
{
    Side a(11, "Ace");
    a.Ready();
    a.state.groupMode = kVoiceFormationCall;
    // Five unterminated bytes: at most those five are printed.
    const Bytes five = {'W', 'i', 'n', 'g', 'm'};
    // The name has no terminating zero, so its length has to come from the size of the data;
    // reading on would run past the buffer.
    a.bridge.OnStatus(Status(34, 2, 0, five), 0);
    EXPECT_EQ(a.transport.Texts(), std::vector<std::string>{"Wingm is now participating in formation voice chat"});
    // A name filling all 20 bytes without a zero stops there.
    a.transport.Clear();
    // 28 bytes are given, but the name field ends at 20. If the eight y's appeared in the line,
    // the flag's bytes would be read as part of the name.
    a.bridge.OnStatus(Status(35, 2, 0, Cat({Bytes(20, 'x'), Bytes(8, 'y')})), 0);
    EXPECT_EQ(a.transport.Texts(), std::vector<std::string>{std::string(20, 'x') + " has left the formation voice chat."});
    // No data: an empty name; a short talking record reads flag 0.
    a.transport.Clear();
    // Missing data is not an error: the line is still printed, starting with the blank that
    // follows the empty name.
    a.bridge.OnStatus(Status(34, 2), 0);
    EXPECT_EQ(a.transport.Texts(), std::vector<std::string>{" is now participating in formation voice chat"});
    // 22 bytes hold the full name but only two of the flag's four bytes. A flag that is cut short
    // is not read in part; it counts as 0, so the mark goes off.
    a.bridge.OnStatus(Status(36, 2, 0, Field("Vega", 22)), 0);
    EXPECT_EQ(a.transport.talking, std::vector<std::string>{"Vega off"});
}

TEST(VoiceStatusDecoder, KindChannelCodeAndData)
{
    // The word is packed as kind in the low byte, channel in the next and code in the upper half.
    // 0xFFFF0101 therefore splits into kind 1, channel 1 and 0xFFFF, which is -1 when read as a
    // signed 16-bit number.
    VoiceStatus s = DecodeVoiceStatus(0xFFFF0101u, nullptr, 0);
    EXPECT_EQ(s.kind, 1);
    EXPECT_EQ(s.channel, 1);
    EXPECT_EQ(s.code, -1);
    // The lowest signed code: 0x8000 becomes -32768. Together with the case above it shows that
    // kinds 0 and 1 extend the sign.
    s = DecodeVoiceStatus(0x80000200u, nullptr, 0);
    EXPECT_EQ(s.kind, 0);
    EXPECT_EQ(s.channel, 2);
    EXPECT_EQ(s.code, -32768);
    // Other kinds read the code unsigned.
    s = DecodeVoiceStatus(0xFFFF0105u, nullptr, 0);
    EXPECT_EQ(s.code, 0xFFFF);
    // Kinds outside 34-36 read no name.
    const Bytes data = Cat({Field("Vega", 20), Le(1, 4)});
    // 0x10 is kind 16. The data is complete and valid, yet both fields stay empty, so the kind
    // decides whether the data is looked at.
    s = DecodeVoiceStatus(0x00000210u, data.data(), data.size());
    EXPECT_STREQ(s.name, "");
    EXPECT_EQ(s.talking, 0u);
    // 0x24 is kind 36, which reads the name and also the flag behind it from the very same bytes.
    s = DecodeVoiceStatus(0x00000224u, data.data(), data.size());
    EXPECT_STREQ(s.name, "Vega");
    EXPECT_EQ(s.talking, 1u);
    // A size that says more than null data holds reads nothing.
    s = DecodeVoiceStatus(0x00000222u, nullptr, 100);
    EXPECT_STREQ(s.name, "");
}

// ---- Group calls ----

TEST(VoiceBridge, FormationCallLeaderAndMemberByteForByte)
{
    Side leader(0x11, "Lead");
    leader.Ready();
    leader.transport.facts.formationRole = 1;
    // Eight different bytes, so a number cut to 32 bits or sent in the wrong order is noticed.
    leader.transport.facts.formationNumber = 0x0102030405060708ull;
    // The 7 is stored as the group call setting and comes back in the command built by
    // OnGroupCallStart, at bytes 4 to 7.
    ASSERT_TRUE(leader.bridge.AskFormationCall("7"));
    // Box 51 accepted: the box answer sends 0xD080 {1} and sets group mode 1.
    leader.state.groupMode = kVoiceFormationCall;
    leader.transport.Clear();
    leader.bridge.OnGroupCallStart(1);
    ASSERT_EQ(leader.transport.commands.size(), 1u);
    // Number at 0, setting at 4, name at 8, four zero bytes at 28 and the formation number at 32,
    // 40 bytes in all. The zeros put the eight-byte number on a multiple of 8, and the program
    // would misread the number if they were dropped.
    EXPECT_EQ(leader.transport.commands[0],
              Command(672, Cat({Le(0x11, 4), Le(7, 4), Field("Lead", 20), Le(0, 4), Le(0x0102030405060708ull, 8)})));
    EXPECT_EQ(leader.transport.commands[0].data.size(), 40u);
    // Checks the filler by position as well, so leftover memory in it cannot go out unnoticed.
    EXPECT_EQ(Bytes(leader.transport.commands[0].data.begin() + 28, leader.transport.commands[0].data.begin() + 32),
              Bytes(4, 0));
    // The leader's flag goes up when the call is started, before the program has confirmed
    // anything with status 32.
    EXPECT_EQ(leader.transport.formationFlag, 1);
    EXPECT_EQ(leader.state.groupMode, kVoiceFormationCall);
    // Status 32 is the confirmation for the side that created the call: it prints the line and
    // reports to the server with 0xD082, whose single byte is 1 for a formation and 0 for a
    // brigade.
    leader.bridge.OnStatus(Status(32, 2), 0);
    EXPECT_EQ(leader.transport.Texts(),
              std::vector<std::string>{"Formation voice chat has started. The talk shortcut key is 'Z'."});
    EXPECT_EQ(leader.transport.ims, (std::vector<VoiceSent>{Im(0xD082, Le(1, 1))}));

    // A member is invited, accepts (box 52: command 674), joins.
    Side member(0x22, "Wing");
    member.Ready();
    member.transport.facts.formationRole = 2;
    member.bridge.OnGroupCallInvite(1);
    ASSERT_EQ(member.transport.boxes.size(), 1u);
    EXPECT_EQ(member.transport.boxes[0].kind, 52);
    EXPECT_EQ(member.transport.boxes[0].text, "Do you want to participate in formation voice chat?");
    // The box is not answered in this test; these two values are set by hand in place of the
    // answer, so that status 33 finds a member who is joining.
    member.state.state = kVoiceLinking;
    member.state.groupMode = kVoiceFormationCall;
    // For a member it is status 33 that raises the flag and starts talking, whereas the leader's
    // flag was already raised by OnGroupCallStart.
    member.bridge.OnStatus(Status(33, 2), 0);
    EXPECT_EQ(member.transport.formationFlag, 1);
    EXPECT_EQ(member.state.state, kVoiceTalking);
    EXPECT_EQ(member.transport.Texts(),
              std::vector<std::string>{"Formation voice chat has started. The talk shortcut key is 'Z'."});

    // The talk key, then the leader closes from the chat bar: everyone hears of it.
    member.transport.Clear();
    // These are Windows key message words: repeat count 1 in the low half, scan code 0x2C above
    // it, bit 30 for a key that was already down and bit 31 for a release. Three events give two
    // commands, since the repeat with bit 30 set is dropped.
    member.bridge.TalkKey(true, 0x002C0001);
    member.bridge.TalkKey(true, 0x402C0001);   // auto-repeat
    member.bridge.TalkKey(false, 0xC02C0001);
    EXPECT_EQ(member.transport.commands, (std::vector<VoiceSent>{Command(676), Command(677)}));
    // Set by hand so that the drop to kVoiceIdle after closing is a visible change.
    leader.state.state = kVoiceTalking;
    leader.transport.Clear();
    leader.bridge.CloseGroupVoiceChat();
    // Sent because this side has formation role 1. A member who closes the chat stops its own
    // program without this message, as the chat window test shows.
    EXPECT_EQ(leader.transport.ims, (std::vector<VoiceSent>{Im(0xD085, Le(1, 1))}));
    EXPECT_EQ(leader.transport.commands, (std::vector<VoiceSent>{Command(129)}));
    EXPECT_EQ(leader.transport.formationFlag, 0);
    EXPECT_EQ(leader.state.state, kVoiceIdle);
    ASSERT_EQ(leader.transport.lines.size(), 1u);
    EXPECT_EQ(leader.transport.lines[0].text, "Closing formation voice chat");
    EXPECT_EQ(leader.transport.lines[0].colour, kRed);
    EXPECT_EQ(leader.transport.lines[0].kind, 6);
    member.transport.Clear();
    // The closed message makes each member stop its own program, lower the flag and return to
    // idle; the byte 1 selects the formation's flag and text.
    member.bridge.OnGroupCallClosed(1);
    EXPECT_EQ(member.transport.commands, (std::vector<VoiceSent>{Command(129)}));
    EXPECT_EQ(member.transport.Texts(), std::vector<std::string>{"Formation call has been closed."});
    EXPECT_EQ(member.transport.formationFlag, 0);
    EXPECT_EQ(member.state.state, kVoiceIdle);
}

TEST(VoiceBridge, BrigadeCallCommanderAndMemberByteForByte)
{
    Side commander(0x31, "Boss");
    commander.Ready();
    commander.transport.facts.brigadeNumber = 0x0A0B0C0D;
    commander.transport.facts.brigadeRank = 1;
    // The four values below are set by hand and describe a commander whose brigade call has been
    // asked for and agreed to, which is where OnGroupCallStart takes over.
    commander.state.state = kVoiceLinking;
    commander.state.initiator = 1;
    commander.state.groupCallSetting = 50;
    commander.state.groupMode = kVoiceBrigadeCall;
    commander.bridge.OnGroupCallStart(0);
    ASSERT_EQ(commander.transport.commands.size(), 1u);
    // The brigade number has four bytes and follows the name directly at offset 28, without
    // filler, so the payload ends at 32 where the formation's goes on to 40.
    EXPECT_EQ(commander.transport.commands[0],
              Command(673, Cat({Le(0x31, 4), Le(50, 4), Field("Boss", 20), Le(0x0A0B0C0D, 4)})));
    EXPECT_EQ(commander.transport.commands[0].data.size(), 32u);
    EXPECT_EQ(commander.transport.brigadeFlag, 1);
    // The same status as for the formation leader; the group mode switches the wording and the
    // byte of 0xD082.
    commander.bridge.OnStatus(Status(32, 2), 0);
    EXPECT_EQ(commander.transport.Texts(),
              std::vector<std::string>{"Brigade voice chat has started. The talk shortcut key is 'Z'."});
    EXPECT_EQ(commander.transport.ims, (std::vector<VoiceSent>{Im(0xD082, Le(0, 1))}));

    Side member(0x32, "Grunt");
    member.Ready();
    // Byte 0 leads to box 55 instead of 52, so the box kind already tells which sort of group call
    // is being answered.
    member.bridge.OnGroupCallInvite(0);
    ASSERT_EQ(member.transport.boxes.size(), 1u);
    EXPECT_EQ(member.transport.boxes[0].kind, 55);
    EXPECT_EQ(member.transport.boxes[0].text, "Do you want to participate in brigade voice chat?");
    member.state.state = kVoiceLinking;
    member.state.groupMode = kVoiceBrigadeCall;
    member.bridge.OnStatus(Status(33, 2), 0);
    EXPECT_EQ(member.transport.brigadeFlag, 1);
    EXPECT_EQ(member.state.state, kVoiceTalking);
    member.transport.Clear();
    // The brigade flag alone is enough for the talk key; the key does not depend on the
    // formation's flag.
    member.bridge.TalkKey(true, 0x002C0001);
    EXPECT_EQ(member.transport.commands, (std::vector<VoiceSent>{Command(676)}));

    commander.state.state = kVoiceTalking;
    commander.transport.Clear();
    // Rank 1 plays the part that role 1 plays in a formation: it makes the closing side tell the
    // server. The text here ends with a full stop, the formation's does not, and both are compared
    // exactly.
    commander.bridge.CloseGroupVoiceChat();
    EXPECT_EQ(commander.transport.ims, (std::vector<VoiceSent>{Im(0xD085, Le(0, 1))}));
    EXPECT_EQ(commander.transport.commands, (std::vector<VoiceSent>{Command(129)}));
    EXPECT_EQ(commander.transport.Texts(), std::vector<std::string>{"Closing brigade voice chat."});
    EXPECT_EQ(commander.transport.brigadeFlag, 0);
    // 0xD085 with a byte other than 1 is a brigade call.
    member.transport.Clear();
    member.bridge.OnGroupCallClosed(2);
    EXPECT_EQ(member.transport.Texts(), std::vector<std::string>{"Brigade call has been closed."});
    EXPECT_EQ(member.transport.brigadeFlag, 0);
    EXPECT_EQ(member.state.state, kVoiceIdle);
}

TEST(VoiceBridge, InvitationWhileBusyAndTheJoinPayloads)
{
    Side a(11, "Ace");
    a.Ready();
    a.state.state = kVoiceTalking;
    // A side that is already talking gets a line instead of a box, so no question can be accepted
    // that would start a second call over the first.
    a.bridge.OnGroupCallInvite(1);
    a.bridge.OnGroupCallInvite(0);
    EXPECT_EQ(a.transport.Texts(),
              (std::vector<std::string>{"Formation call cannot be made as you are already in a voice chat.",
                                        "Brigade call cannot be made as you are already in a voice chat."}));
    EXPECT_TRUE(a.transport.boxes.empty());
}

TEST(VoiceBridge, TalkKeyNeedsAGroupCallAndTheExactWords)
{
    Side a(11, "Ace");
    a.Ready();
    // The words are right but neither group flag is up, so the key must do nothing, even though
    // the program is ready.
    a.bridge.TalkKey(true, 0x002C0001);
    a.bridge.TalkKey(false, 0xC02C0001);
    EXPECT_TRUE(a.transport.commands.empty());
    // Raising one flag is all that changes, while the state stays idle: the talk key looks at the
    // flags.
    a.transport.formationFlag = 1;
    // The three words each differ from the accepted ones in one respect: the repeat bit, the scan
    // code, and a release without its release bits. The word must match exactly for its direction.
    a.bridge.TalkKey(true, 0x402C0001);    // auto-repeat
    a.bridge.TalkKey(true, 0x002D0001);    // another key
    a.bridge.TalkKey(false, 0x002C0001);   // a key-up with the key-down word
    EXPECT_TRUE(a.transport.commands.empty());
    a.bridge.TalkKey(true, 0x002C0001);
    a.bridge.TalkKey(false, 0xC02C0001);
    EXPECT_EQ(a.transport.commands, (std::vector<VoiceSent>{Command(676), Command(677)}));
}

TEST(VoiceBridge, LeavingTheFormationClosesItsCallAndShutDown)
{
    Side a(11, "Ace");
    a.Ready();
    a.state.state = kVoiceTalking;
    a.state.initiator = 1;
    a.state.groupMode = kVoiceFormationCall;
    // Sends command 641, not the 129 used when the player closes a call. The list below is
    // compared in order, so the shutdown command has to come second.
    a.bridge.FormationCallLeft();
    a.bridge.ShutDownProgram();
    EXPECT_EQ(a.transport.commands, (std::vector<VoiceSent>{Command(641), Command(384)}));
    // The state is read after both calls, so these checks cover their combined result.
    EXPECT_EQ(a.state.state, kVoiceIdle);
    EXPECT_EQ(a.state.initiator, 0);
    EXPECT_EQ(a.state.groupMode, kVoiceOneToOne);
}

TEST(VoiceBridge, LosingTheBrigadeClosesItsCall)
{
    Side a(11, "Ace");
    a.Ready();
    // No brigade call is running, so losing the brigade must stay silent: no command and no line.
    a.bridge.BrigadeCallLost();
    EXPECT_TRUE(a.transport.commands.empty());
    EXPECT_TRUE(a.transport.lines.empty());
    a.state.state = kVoiceTalking;
    a.state.initiator = 1;
    a.state.groupMode = kVoiceBrigadeCall;
    a.transport.brigadeFlag = 1;
    // Unlike leaving the formation, this is checked to print a closing line and lower the brigade
    // flag in addition to command 641 and the reset.
    a.bridge.BrigadeCallLost();
    EXPECT_EQ(a.transport.commands, (std::vector<VoiceSent>{Command(641)}));
    EXPECT_EQ(a.transport.Texts(), std::vector<std::string>{"Closing brigade voice chat."});
    EXPECT_EQ(a.transport.lines.at(0).colour, kRed);
    EXPECT_EQ(a.transport.lines.at(0).kind, 6);
    EXPECT_EQ(a.transport.brigadeFlag, 0);
    EXPECT_EQ(a.state.state, kVoiceIdle);
    EXPECT_EQ(a.state.initiator, 0);
    EXPECT_EQ(a.state.groupMode, kVoiceOneToOne);
}

// ---- The chat bar's ending, by the group mode ----

TEST(ChatWindowVoice, CloseGroupVoiceChatTakesTheBranchOfTheGroupMode)
{
    // The window has no bridge of its own and reaches it through the global pointer, which is
    // still null at this point.
    CChatWindow chat;
    Side a(11, "Ace");
    a.Ready();
    // No bridge: nothing happens (and nothing crashes).
    chat.CloseGroupVoiceChat();
    // Points at a local object, so it has to be cleared before this test ends; see the last line.
    g_pVoiceBridge = &a.bridge;

    // Formation: a member (not the leader) sends no 0xD085.
    a.state.state = kVoiceTalking;
    a.state.groupMode = kVoiceFormationCall;
    a.transport.formationFlag = 1;
    // Any role other than 1 would do here: the point is that the program is stopped and the line
    // printed while the server hears nothing.
    a.transport.facts.formationRole = 2;
    chat.CloseGroupVoiceChat();
    EXPECT_TRUE(a.transport.ims.empty());
    EXPECT_EQ(a.transport.commands, (std::vector<VoiceSent>{Command(129)}));
    EXPECT_EQ(a.transport.Texts(), std::vector<std::string>{"Closing formation voice chat"});
    EXPECT_EQ(a.transport.formationFlag, 0);
    EXPECT_EQ(a.state.state, kVoiceIdle);
    // Without the formation's voice flag nothing happens.
    a.transport.Clear();
    // Talking is restored and the group mode left alone, so the lowered flag is what keeps the
    // call from being closed a second time.
    a.state.state = kVoiceTalking;
    chat.CloseGroupVoiceChat();
    EXPECT_TRUE(a.transport.commands.empty());

    // Brigade: a member (rank not 1) sends no 0xD085.
    a.state.groupMode = kVoiceBrigadeCall;
    // The state is still kVoiceTalking and nothing has been recorded since the last Clear, so the
    // lists below hold the results of this one close.
    a.transport.brigadeFlag = 1;
    a.transport.facts.brigadeRank = 3;
    chat.CloseGroupVoiceChat();
    EXPECT_TRUE(a.transport.ims.empty());
    EXPECT_EQ(a.transport.commands, (std::vector<VoiceSent>{Command(129)}));
    EXPECT_EQ(a.transport.Texts(), std::vector<std::string>{"Closing brigade voice chat."});
    EXPECT_EQ(a.transport.lines.at(0).colour, kRed);
    EXPECT_EQ(a.transport.lines.at(0).kind, 6);

    // One to one: 0xD012 with the call word, command 129, no line; not while a group
    // flag is up.
    a.transport.Clear();
    a.state.state = kVoiceTalking;
    a.state.initiator = 1;
    a.state.groupMode = kVoiceOneToOne;
    // A value that appears nowhere else in the test, so finding it in the message proves that it
    // was read from the state.
    a.state.callWord = 0xCAFE;
    // The mode says one to one, but a raised group flag blocks the close. The blocked attempt must
    // leave state and call word untouched, because the second attempt below succeeds with them.
    a.transport.formationFlag = 1;
    chat.CloseGroupVoiceChat();
    EXPECT_TRUE(a.transport.commands.empty());
    a.transport.formationFlag = 0;
    chat.CloseGroupVoiceChat();
    EXPECT_EQ(a.transport.ims, (std::vector<VoiceSent>{Im(0xD012, Le(0xCAFE, 4))}));
    EXPECT_EQ(a.transport.commands, (std::vector<VoiceSent>{Command(129)}));
    EXPECT_TRUE(a.transport.lines.empty());
    EXPECT_EQ(a.state.state, kVoiceIdle);
    EXPECT_EQ(a.state.initiator, 0);
    // The bridge dies with this test's local side, and a pointer left set would dangle for
    // whatever test uses the chat window next.
    g_pVoiceBridge = nullptr;
}

// ---- The program's arguments ----

TEST(VoiceProgramArguments, BuiltOnlyFromValidServers)
{
    VoiceServers servers;
    std::strcpy(servers.address[0], "127.0.0.1");
    std::strcpy(servers.address[1], "10.20.30.40");
    servers.port[0] = 7001;
    // The highest port a 16-bit number can hold; it must be printed as 65535 and not as a negative
    // number.
    servers.port[1] = 65535;
    std::string arguments;
    ASSERT_TRUE(BuildVoiceProgramArguments(servers, arguments));
    // Two fixed words come first, then each server's address and port in order, separated by
    // single blanks. The program takes them by position, so the order is part of the contract.
    EXPECT_EQ(arguments, "QuorvanVoIPClient_R Quorvan_R 127.0.0.1 7001 10.20.30.40 65535");

    // Each entry breaks one rule: no text, too few or too many parts, a part above 255, a trailing
    // blank, letters, an empty part, text after the address, more than three digits, a sign. Since
    // the text goes onto a command line, nothing but four plain numbers may pass.
    const char* bad[] = {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1.2.3.4 ", "a.b.c.d", "1..2.3",
                         "1.2.3.4&calc", "0001.2.3.4", "1.2.3.-4"};
    for (const char* address : bad) {
        // A copy of the good set with just the second address replaced, so a check that stopped
        // after the first server would be caught.
        VoiceServers broken = servers;
        // The field is zeroed and at most 15 of its 16 bytes are filled, so a rejection is due to
        // the text itself and not to a missing terminator.
        std::memset(broken.address[1], 0, 16);
        std::strncpy(broken.address[1], address, 15);
        EXPECT_FALSE(BuildVoiceProgramArguments(broken, arguments)) << address;
        // The string still held the good arguments before the first bad address was tried, so a
        // failed build has to empty it, and a caller cannot start the program with old arguments.
        EXPECT_TRUE(arguments.empty());
    }
    // An address that fills the field without its zero.
    VoiceServers unterminated = servers;
    std::memcpy(unterminated.address[0], "1.1.1.1.1.1.1.1.", 16);
    EXPECT_FALSE(BuildVoiceProgramArguments(unterminated, arguments));
    std::memcpy(unterminated.address[0], "111.111.111.1111", 16);
    EXPECT_FALSE(BuildVoiceProgramArguments(unterminated, arguments));
    // Port 0.
    VoiceServers noPort = servers;
    // Both addresses stay valid, which leaves the port as the sole reason for the refusal.
    noPort.port[0] = 0;
    EXPECT_FALSE(BuildVoiceProgramArguments(noPort, arguments));
    // The longest valid address.
    VoiceServers longest = servers;
    // Fifteen characters plus the zero fill the 16-byte field exactly, so the check for a
    // terminator must not reject an address of full length.
    std::strcpy(longest.address[0], "255.255.255.255");
    EXPECT_TRUE(BuildVoiceProgramArguments(longest, arguments));
}
