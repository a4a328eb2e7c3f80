// The chat line's submission: prefixes, whispers and the ring, every client-side command
// (done or falls through) with its bodies, and the account classes' command lists.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "windows/community/ChatSubmission.h"
#include "tests/support/HexText.h"

namespace
{
// Backing store for the whisper ring. WhisperRing holds pointers to the two counters, so what a
// submission writes through the view can be read back here. It has to outlive each view taken from
// it.
struct Ring
{
    char names[WhisperRing::kSlots][WhisperRing::kNameSize] = {};
    int32_t current = WhisperRing::kNone;
    int32_t write = 0;
    WhisperRing View()
    {
        // The view points into this very object. Copying the Ring afterwards would leave the view
        // aimed at the old one.
        WhisperRing ring;
        ring.names = names;
        ring.current = &current;
        ring.write = &write;
        return ring;
    }
};

// Fixture with one player's state and ring. GoogleTest builds a new one for each test, so ring
// slots and switches do not leak between tests. Within a test the steps build on each other, and a
// value set in the context holds until the test changes it.
class ChatSubmission : public ::testing::Test
{
protected:
    ChatSubmission()
    {
        // The brigade tests compare this with brigadeCommander: 77 there makes the player the
        // leader, 5 makes somebody else the leader.
        context.ownCharacterNumber = 77;
        context.map = 3001;
        context.channel = 2;
        // The three coordinates each show a different conversion to 16 bits: a fraction cut off a
        // positive value, a fraction cut towards zero on a negative one (-56, not -57), and a
        // value above 32767.
        context.position[0] = 1234.9f;
        context.position[1] = -56.7f;
        context.position[2] = 40000.0f;
        // Each entry is a name, the index that duel requests carry and the number that "/name"
        // carries. Two entries differ only in case, so a lookup that stopped at the first match
        // would give 21 instead of 23.
        context.characters = {{"Wingman", 21, 501}, {"Vega", 22, 502}, {"wingman", 23, 503}};
        // Both members are fully constructed before this body runs, and the view shares the
        // fixture's ring, so the tests can check slots and counters after Submit.
        context.ring = ring.View();
    }

    ChatSubmitResult Submit(const char* line) { return SubmitChatLine(line, context); }

    // "type|addressee|text" for chat lines, "type:hex body" for requests.
    static std::vector<std::string> Sent(const ChatSubmitResult& result)
    {
        std::vector<std::string> out;
        for (const ChatOutMessage& m : result.messages) {
            char type[16];
            std::snprintf(type, sizeof type, "%s%04X", m.field ? "F" : "I", m.type);
            if (m.kind == ChatOutMessage::kChat) {
                out.push_back(std::string(type) + "|" + m.addressee + "|" + m.text);
            } else {
                out.push_back(std::string(type) + ":" + HexUpperOf(m.body.data(), m.body.size()));
            }
        }
        return out;
    }

    // The length is bounded at 20, so a slot filled to its end without a terminator is still read
    // correctly.
    std::string Slot(int i) const { return std::string(ring.names[i], strnlen(ring.names[i], 20)); }

    Ring ring;
    ChatSubmitContext context;
};

using Lines = std::vector<std::string>;

// Renders each local line as six hex digits of colour, the line kind and the text, so one string
// comparison covers all three.
std::vector<std::string> Texts(const ChatSubmitResult& result)
{
    std::vector<std::string> texts;
    for (const ChatOutLine& line : result.lines) {
        char head[32];
        std::snprintf(head, sizeof head, "%06X %d ", line.colour, line.kind);
        texts.push_back(head + line.text);
    }
    return texts;
}

TEST_F(ChatSubmission, PrefixesSendTheirChannelAndAreKept)
{
    // These three values meet the conditions of "~", "@" and "#". Without them the same lines go
    // out whole as region chat, as a later test shows. Role 2 is enough for formation chat, while
    // the formation commands further down want role 1.
    context.race = 0x0080;
    context.brigadeNumber = 9;
    context.formationRole = 2;
    struct Row { const char* line; const char* sent; char kept; };
    const Row rows[] = {
        {"~all", "I8100||all", '~'},   {"@brig", "I8105||brig", '@'}, {"#form", "I8104||form", '#'},
        {"!hello", "I8101||hello", '!'}, {"$sell", "I8130||sell", '$'}, {"&cash", "I8131||cash", '&'},
        {"plain words", "I8102||plain words", 0},
    };
    for (const Row& row : rows) {
        const ChatSubmitResult result = Submit(row.line);
        EXPECT_EQ(Sent(result), Lines{row.sent}) << row.line;
        EXPECT_EQ(result.keptPrefix, row.kept) << row.line;
    }
}

TEST_F(ChatSubmission, APrefixAloneGoesOutAsARegionLineAndIsKept)
{
    ChatSubmitResult result = Submit("!");
    EXPECT_EQ(Sent(result), Lines{"I8102||!"});
    EXPECT_EQ(result.keptPrefix, '!');
    // Only a truly empty line sends nothing here; a lone "!" still counts as text.
    EXPECT_EQ(Sent(Submit("")), Lines{});
}

TEST_F(ChatSubmission, PrefixesWhoseConditionFailsGoOutWholeWithoutKeeping)
{
    // The context is left at its defaults: no administrator bit, no brigade and no formation role.
    // The prefix stays in the text because it was not taken as a channel sign.
    for (const char* line : {"~all", "@brig", "#hi"}) {
        const ChatSubmitResult result = Submit(line);
        EXPECT_EQ(Sent(result), Lines{std::string("I8102||") + line}) << line;
        EXPECT_EQ(result.keptPrefix, 0) << line;
    }
    // Without the influence bits "*" sends nothing at all; with them it is kept.
    ChatSubmitResult none = Submit("*nation");
    EXPECT_TRUE(none.messages.empty());
    EXPECT_EQ(none.keptPrefix, 0);
    context.race = 0x0020;
    ChatSubmitResult nation = Submit("*nation");
    EXPECT_EQ(Sent(nation), Lines{"I8132||nation"});
    EXPECT_EQ(nation.keptPrefix, '*');
    // A lone "*" differs from a lone "!": it is kept for the next line, but nothing goes out, not
    // even as region chat.
    EXPECT_TRUE(Submit("*").messages.empty());
    EXPECT_EQ(Submit("*").keptPrefix, '*');
}

TEST_F(ChatSubmission, WhispersNeedANameOfOneTo18BytesAndAText)
{
    ChatSubmitResult result = Submit("\"Wingman hello there");
    EXPECT_EQ(Sent(result), Lines{"I8103|Wingman|hello there"});
    EXPECT_EQ(result.keptPrefix, 0);
    // A sent whisper also records its addressee: current names the slot just used, and write moves
    // on to the slot the next new name will take.
    EXPECT_EQ(Slot(0), "Wingman");
    EXPECT_EQ(ring.current, 0);
    EXPECT_EQ(ring.write, 1);
    // 18 bytes of name is the longest.
    EXPECT_EQ(Sent(Submit("\"ABCDEFGHIJKLMNOPQR x")), Lines{"I8103|ABCDEFGHIJKLMNOPQR|x"});
    // 19 bytes, or no blank within index 19: the whole line as region chat.
    EXPECT_EQ(Sent(Submit("\"ABCDEFGHIJKLMNOPQRS x")), Lines{"I8102||\"ABCDEFGHIJKLMNOPQRS x"});
    // The blank straight after the quote makes the name empty, so this is no whisper.
    EXPECT_EQ(Sent(Submit("\" x")), Lines{"I8102||\" x"});
    EXPECT_EQ(Sent(Submit("\"")), Lines{"I8102||\""});
    // A name with nothing after it: nothing sent, the line stays for the next Return.
    for (const char* line : {"\"Wingman", "\"Wingman "}) {
        // keepText is what separates an unfinished whisper from a dropped line: both send nothing,
        // but here the typed text must survive.
        ChatSubmitResult kept = Submit(line);
        EXPECT_TRUE(kept.messages.empty()) << line;
        EXPECT_TRUE(kept.keepText) << line;
    }
}

TEST_F(ChatSubmission, WhisperRingFindsNamesIgnoringCaseAndTheEleventhOverwrites)
{
    // Ten new names fill slots 0 to 9, so write wraps from 9 back to 0.
    for (int i = 0; i < 10; ++i)
        Submit(("\"P" + std::to_string(i) + " x").c_str());
    EXPECT_EQ(ring.write, 0);
    // "p4" matches the stored "P4" in slot 4. Only current moves; since no slot was used up, write
    // stays at 0.
    Submit("\"p4 again");
    EXPECT_EQ(ring.current, 4);
    EXPECT_EQ(ring.write, 0);
    // An unknown name goes to the slot at write, so "P0" in slot 0 is lost and write becomes 1.
    Submit("\"Eleventh x");
    EXPECT_EQ(Slot(0), "Eleventh");
    EXPECT_EQ(ring.current, 0);
    EXPECT_EQ(ring.write, 1);
}

TEST_F(ChatSubmission, VoiceCalls)
{
    context.voiceState = 6;
    ChatSubmitResult noProgram = Submit("/call Wingman");
    EXPECT_TRUE(noProgram.messages.empty());
    EXPECT_EQ(noProgram.voice, ChatVoiceRequest::kNone);
    EXPECT_EQ(Texts(noProgram), Lines{"0000FF 6 Not in a proper state to voice chat."});
    context.voiceState = 2;
    EXPECT_EQ(Texts(Submit("/CALL Wingman")), Lines{"0000FF 6 Still communicating."});
    context.voiceState = 0;
    ChatSubmitResult call = Submit("/call Wingman");
    EXPECT_EQ(call.voice, ChatVoiceRequest::kCall);
    EXPECT_EQ(call.voicePartner, "Wingman");
    EXPECT_TRUE(call.messages.empty());
    // A partner name is cut to 20 bytes, so 26 letters end at T. This is unlike a whisper, where a
    // name that is too long turns the whole line into region chat.
    EXPECT_EQ(Submit("/call ABCDEFGHIJKLMNOPQRSTUVWXYZ").voicePartner, "ABCDEFGHIJKLMNOPQRST");
}

TEST_F(ChatSubmission, FormationAndBrigadeCalls)
{
    EXPECT_EQ(Texts(Submit("/formcall")), Lines{"0000FF 6 Already in voice chat."});   // not the leader
    context.formationRole = 1;
    ChatSubmitResult call = Submit("/formcall 12");
    EXPECT_EQ(call.voice, ChatVoiceRequest::kFormationCall);
    EXPECT_EQ(call.groupSetting, 12);
    // A missing, zero, negative, overflowing or non-numeric setting ends up as 50, while the 12
    // above is taken as given.
    for (const char* line : {"/formcall", "/formcall 0", "/formcall 50", "/formcall 99999999999999999999",
                             "/formcall -3", "/formcall x"})
        EXPECT_EQ(Submit(line).groupSetting, 50) << line;
    context.formationVoice = 1;
    EXPECT_EQ(Submit("/formcall 3").voice, ChatVoiceRequest::kNone);
    // State 6 gives its own refusal even though formationVoice is still set. Both are cleared
    // below so that only the brigade rank decides the next two results.
    context.voiceState = 6;
    EXPECT_EQ(Texts(Submit("/brigcall")), Lines{"0000FF 6 Not in a proper state to voice chat."});
    context.voiceState = 0;
    context.formationVoice = 0;
    context.brigadeRank = 1;
    EXPECT_EQ(Submit("/brigcall").voice, ChatVoiceRequest::kBrigadeCall);
    context.brigadeRank = 2;
    EXPECT_EQ(Texts(Submit("/brigcall")), Lines{"0000FF 6 Already in voice chat."});
}

TEST_F(ChatSubmission, EndingVoiceChats)
{
    // Nothing runs: the end commands are done without effect, "/endcall" falls through
    // and, not in list N, is dropped.
    for (const char* line : {"/formcallend", "/brigcallend", "/endcall"}) {
        const ChatSubmitResult result = Submit(line);
        EXPECT_EQ(result.voice, ChatVoiceRequest::kNone) << line;
        EXPECT_TRUE(result.messages.empty()) << line;
    }
    // With an administrator bit the command filter lets every word through, which makes the
    // fall-through visible as a region line.
    context.race = 0x0100;
    EXPECT_EQ(Sent(Submit("/endcall")), Lines{"I8102||/endcall"});
    context.race = 0;
    // State 3 with neither group flag set is a call between two players: "/endcall" ends it, and
    // "/formcallend" has no group chat to end.
    context.voiceState = 3;
    EXPECT_EQ(Submit("/endcall").voice, ChatVoiceRequest::kEndCall);
    EXPECT_EQ(Submit("/formcallend").voice, ChatVoiceRequest::kNone);
    // The group flag takes over from here. voiceState is still 3, yet "/endcall" no longer asks
    // for anything and only the group's own end command works.
    context.formationVoice = 1;
    EXPECT_EQ(Submit("/formcallend").voice, ChatVoiceRequest::kEndGroup);
    EXPECT_EQ(Submit("/endcall").voice, ChatVoiceRequest::kNone);
    context.formationVoice = 0;
    context.brigadeVoice = 1;
    EXPECT_EQ(Submit("/brigcallend").voice, ChatVoiceRequest::kEndGroup);
}

TEST_F(ChatSubmission, SummonsCarryTheOwnPlace)
{
    // Not an administrator: falls through, not in list N, dropped.
    EXPECT_TRUE(Submit("/comeon Wingman").messages.empty());
    // The body is a 20-byte zero-padded name, then map, channel and the three coordinates as
    // 16-bit words, low byte first: 3001 is B9 0B, and -56 is C8 FF.
    context.race = 0x0080;
    // 1234.9 -> 1234, -56.7 -> -56, 40000 saturates at 32767.
    EXPECT_EQ(Sent(Submit("/comeon Wingman")),
              Lines{"I8001:57696E676D616E00000000000000000000000000B90B0200D204C8FFFF7F"});
    // Converting NaN or an out-of-range float straight to an integer is undefined in C++, so these
    // inputs need defined results: NaN gives 0 and -1e9 gives -32768.
    context.position[0] = std::numeric_limits<float>::quiet_NaN();
    context.position[2] = -1e9f;
    const ChatSubmitResult guild = Submit("/comeonGuild The Long Brigade Name Of Thirty+ Bytes");
    // Both size checks are assertions because the lines below index into the message and its body.
    ASSERT_EQ(guild.messages.size(), 1u);
    const std::vector<uint8_t>& body = guild.messages[0].body;
    ASSERT_EQ(body.size(), 40u);
    // The brigade name field has 30 bytes, and a longer name fills it completely, leaving no
    // terminator.
    EXPECT_EQ(std::string(body.begin(), body.begin() + 30), "The Long Brigade Name Of Thirt");
    EXPECT_EQ(body[30] | body[31] << 8, 3001);
    EXPECT_EQ(body[32] | body[33] << 8, 2);
    // The cast to int16_t brings back the sign: without it the -56 below would read as 65480.
    EXPECT_EQ(int16_t(body[34] | body[35] << 8), 0);
    EXPECT_EQ(int16_t(body[36] | body[37] << 8), -56);
    EXPECT_EQ(int16_t(body[38] | body[39] << 8), -32768);
}

TEST_F(ChatSubmission, DuelsFindTheLastCharacterOfThatNameIgnoringCase)
{
    const ChatSubmitResult fight = Submit("/fight WINGMAN");
    EXPECT_EQ(Sent(fight), Lines{"F310D:1700"});   // index 23, the last of the two
    EXPECT_TRUE(fight.raiseMoveCountdown);
    EXPECT_EQ(Sent(Submit("/confront Vega")), Lines{"F310D:1600"});
    EXPECT_EQ(Sent(Submit("/surrender vega")), Lines{"F3113:1600"});
    // Not in view: an ordinary player's line is dropped, an administrator's goes out.
    EXPECT_TRUE(Submit("/fight Nobody").messages.empty());
    // Needed for the last check too: an ordinary player's unknown word would be dropped, so it
    // could not be seen going out as plain text.
    context.race = 0x0100;
    EXPECT_EQ(Sent(Submit("/fight Nobody")), Lines{"I8102||/fight Nobody"});
    // A word run together with its argument is another word.
    EXPECT_EQ(Sent(Submit("/fightVega")), Lines{"I8102||/fightVega"});
}

TEST_F(ChatSubmission, FormationAndBrigadeBattles)
{
    EXPECT_TRUE(Submit("/formbattle Vega").messages.empty());   // not the leader: done
    context.formationRole = 1;
    const ChatSubmitResult battle = Submit("/formbattle Vega");
    // The body has 24 bytes: the opponent's index first (22 is 16 00), and 05 00 at the end. The
    // brigade request below leaves the index at zero, puts the name from byte 2 and ends in 06 00.
    EXPECT_EQ(Sent(battle), Lines{"F3F00:160000000000000000000000000000000000000000000500"});
    EXPECT_TRUE(battle.hideFormationWindow);
    EXPECT_EQ(Sent(Submit("/formfight Vega")).size(), 1u);
    EXPECT_EQ(Sent(Submit("/formconfront Vega")).size(), 1u);

    EXPECT_TRUE(Submit("/brigbattle Rivals").messages.empty());   // no brigade
    context.brigadeNumber = 9;
    context.brigadeRecord = true;
    context.brigadeCommander = 5;
    const ChatSubmitResult notLeader = Submit("/brigbattle Rivals");
    EXPECT_TRUE(notLeader.messages.empty());
    EXPECT_EQ(Texts(notLeader), Lines{"FF00FF 0 Brigade battles can only be requested by the brigade leader."});
    context.brigadeCommander = 77;
    EXPECT_TRUE(Submit("/brigbattle").messages.empty());
    EXPECT_EQ(Sent(Submit("/brigbattle Rivals")), Lines{"F3F00:0000526976616C7300000000000000000000000000000600"});
    EXPECT_EQ(Sent(Submit("/BrigFight Rivals")).size(), 1u);
    EXPECT_EQ(Sent(Submit("/brigconfront Rivals")).size(), 1u);
}

TEST_F(ChatSubmission, BrigadeCommanderCommands)
{
    context.brigadeRecord = true;
    context.brigadeCommander = 77;
    EXPECT_TRUE(Submit("/brigsurrender").messages.empty());   // no war
    context.brigadeWar = 1;
    EXPECT_EQ(Sent(Submit("/brigsurrender")), Lines{"I8225:"});
    // The body is two 32-bit values, low byte first: the character's number 502 (F6 01) and the
    // argument 3. A missing argument gives 0, and one too large to hold gives 255.
    EXPECT_EQ(Sent(Submit("/name vega 3")), Lines{"I821D:F601000003000000"});
    EXPECT_EQ(Sent(Submit("/name Vega")), Lines{"I821D:F601000000000000"});
    EXPECT_EQ(Sent(Submit("/name Vega 99999999999999999999")), Lines{"I821D:F6010000FF000000"});
    EXPECT_TRUE(Submit("/name Nobody 3").messages.empty());
    // The war is still on, so the missing surrender below comes from the commander check alone.
    context.brigadeCommander = 5;
    EXPECT_TRUE(Submit("/name Vega 3").messages.empty());
    EXPECT_TRUE(Submit("/brigsurrender").messages.empty());
}

TEST_F(ChatSubmission, AdministratorSwitchesAndTheSignBoard)
{
    EXPECT_FALSE(Submit("/initchat").clearAll);
    EXPECT_FALSE(Submit("/move Cinder").partyWarp);
    context.race = 0x0080;
    EXPECT_TRUE(Submit("/initchat").clearAll);
    EXPECT_FALSE(Submit("/move Cinder").partyWarp);   // not the leader: to the server
    context.formationRole = 1;
    // The map name is the whole rest of the line, blanks included. The warp is handled on the
    // client, so no message goes out.
    const ChatSubmitResult move = Submit("/move Cinder Plains");
    EXPECT_TRUE(move.partyWarp);
    EXPECT_EQ(move.partyWarpMap, "Cinder Plains");
    EXPECT_TRUE(move.messages.empty());
    context.race = 0;
    const ChatSubmitResult board = Submit("/Noticeboard");
    // Listing the board does not use up the line: it still goes to the server. Any text after the
    // word turns the local listing off.
    EXPECT_TRUE(board.listSignBoard);
    EXPECT_EQ(Sent(board), Lines{"I8102||/Noticeboard"});
    const ChatSubmitResult withText = Submit("/noticeboard 2");
    EXPECT_FALSE(withText.listSignBoard);
    EXPECT_EQ(Sent(withText), Lines{"I8102||/noticeboard 2"});
}

TEST_F(ChatSubmission, PassingCommandsToggleTheirSwitches)
{
    const ChatSubmitResult refuse = Submit("/refusefight");
    EXPECT_EQ(Sent(refuse), Lines{"I8102||/refusefight"});
    // The result carries the switch's new value, while the context holds the current one. The test
    // therefore sets the context itself before it checks the way back.
    EXPECT_EQ(refuse.acceptFight, 0);
    EXPECT_EQ(Texts(refuse), Lines{"FFB4FF 0 At fight refusal state."});
    context.acceptFight = 0;
    EXPECT_EQ(Texts(Submit("/refusefight")), Lines{"FFB4FF 0 Fight refusal has been cancelled."});
    EXPECT_EQ(Texts(Submit("/refusetrade")), Lines{"FFB4FF 0 Trade reject state."});
    context.acceptTrade = 0;
    EXPECT_EQ(Submit("/refusetrade").acceptTrade, 1);
    EXPECT_EQ(Texts(Submit("/CloseWindow")), Lines{"FFB4FF 0 Close window has been set."});
    EXPECT_EQ(Submit("/closewindow").closeWindowMode, 1);
    EXPECT_EQ(Texts(Submit("/OpenWindow")), Lines{"FFB4FF 0 Close window has been cancelled."});
    const ChatSubmitResult who = Submit("/whoareYou Vega");
    EXPECT_EQ(who.showCharacter, "Vega");
    EXPECT_EQ(Sent(who), Lines{"I8102||/whoareYou Vega"});
}

TEST(ChatCommandFilter, ClassesByRaceWord)
{
    EXPECT_EQ(ChatCommandClass(0x0000), 'N');
    EXPECT_EQ(ChatCommandClass(0x0080), 'A');
    EXPECT_EQ(ChatCommandClass(0x0100), 'A');
    // When several bits are set, the order of precedence is M, then G, then D.
    EXPECT_EQ(ChatCommandClass(0x0200 | 0x0400 | 0x0800), 'M');
    EXPECT_EQ(ChatCommandClass(0x0400 | 0x0800), 'G');
    EXPECT_EQ(ChatCommandClass(0x0800), 'D');
}

TEST(ChatCommandFilter, EveryCommandAgainstEveryClass)
{
    struct Row { const char* word; const char* classes; };
    // Each row lists the classes that may use the word. Class A is not listed because it may use
    // them all, so an empty string means administrators only.
    const Row rows[] = {
        {"/move", "MGD"}, {"/list", "M"}, {"/server", "M"}, {"/manpi", "MD"}, {"/repairAll", "MD"},
        {"/invisible", "M"}, {"/who", "MD"}, {"/whoareYou", "MGND"}, {"/go", "MD"}, {"/ment", "MGND"},
        {"/refusefight", "MGND"}, {"/refusetrade", "MGND"}, {"/whisperChat", "MGND"}, {"/CloseWindow", "MGND"},
        {"/OpenWindow", "MGND"}, {"/event", "M"}, {"/premium", "M"}, {"/citywar", "M"}, {"/happyEvent", "M"},
        {"/CallGM", "MGND"}, {"/Noticeboard", "MGND"}, {"/DeleteNoticeboard", "MGND"}, {"/?", "N"},
        {"/help", "N"}, {"/command", "N"}, {"/PlayTime", "N"}, {"/senduser", "D"}, {"/info", "D"},
        {"/Time", "D"}, {"/summon", "D"}, {"/allSkill", "D"}, {"/delAllItem", "D"}, {"/item", "D"},
        {"/bullet", "D"}, {"/chargeBullet", "D"}, {"/banpi", "D"}, {"/repairParam", "D"}, {"/musuk", "D"},
        {"/invincible", "D"}, {"/level", "D"}, {"/weather", "D"}, {"/endcall", ""}, {"/unknown", ""},
    };
    // One race word for each class, with both administrator bits tried separately.
    const uint16_t races[] = {0x0200, 0x0400, 0x0000, 0x0800, 0x0080, 0x0100};
    for (const Row& row : rows) {
        for (uint16_t race : races) {
            const char c = ChatCommandClass(race);
            const bool expected = c == 'A' || std::strchr(row.classes, c) != nullptr;
            EXPECT_EQ(ChatCommandAllowed(c, row.word), expected) << row.word << " " << c;
            // Submitted by a player of that class: through to the server, or dropped.
            Ring ring;
            // A fresh context for each pair has no formation role, running voice chat or
            // characters, so words with a client-side effect, such as "/move" or "/endcall", fall
            // through to the filter and the message count shows its decision alone.
            ChatSubmitContext context;
            context.race = race;
            context.ring = ring.View();
            const std::string line = std::string(row.word) + " x";
            const ChatSubmitResult result = SubmitChatLine(line.c_str(), context);
            EXPECT_EQ(result.messages.size(), expected ? 1u : 0u) << row.word << " " << c;
        }
        EXPECT_TRUE(ChatCommandAllowed('N', row.word) == ChatCommandAllowed('N', std::string(row.word)));
    }
    // Capitals work like small letters.
    EXPECT_TRUE(ChatCommandAllowed('N', "/REFUSEFIGHT"));
}

}  // namespace
