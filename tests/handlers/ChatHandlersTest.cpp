// Chat lines of both links, the game-master call reports, the field server's text lines,
// comments, renames, statistics and closing notice, on a host that records what reaches
// the chat window, the ring and the reject list.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <strings.h>

#include "handlers/FieldChatBodies.h"
#include "handlers/ImChatBodies.h"
#include "tests/handlers/FakeHandlerHost.h"

namespace
{
// Stands for the player's own side of the chat. Calls go to the log or into a field that keeps the
// latest text, so tests can look at the output and at the state left behind.
class CChatHost : public CFakeHandlerHost
{
public:
    // State 7 is one in which notices and nation lines are shown. The name "Lyra", index 10 and
    // influence 2 are what the tests below treat as the own character and nation.
    CChatHost()
    {
        gameState = 7;
        std::memcpy(record.name, "Lyra", 4);
        record.clientIndex = 10;
        record.influence = 2;
    }

    // Masks "darn" wherever it stands, as the banned-word filter would.
    int FilterChatText(char* text, int* matches, int* masked) override
    {
        *matches = *masked = 0;
        // The search resumes at the stars just written, which can no longer match, so the loop
        // moves forward and ends. "oh darn!" counts one match and four masked characters.
        for (char* hit = std::strstr(text, "darn"); hit != nullptr; hit = std::strstr(hit, "darn")) {
            std::memset(hit, '*', 4);
            ++*matches;
            *masked += 4;
        }
        // Stored after masking, one entry per call, which lets a test see how long the text was
        // when it reached the filter.
        filtered.push_back(text);
        return 1;
    }
    // The log shows the addressee before the sender, "Lyra|Wingman", in the order of the
    // parameters.
    void AddWhisperLine(const char* text, uint32_t colour, int kind, const char* addressee,
                        const char* sender) override
    {
        Log("Whisper " + Hex(colour) + " " + std::to_string(kind) + " " + addressee + "|" + sender + " " + text);
    }
    // Ignores case, so "bOB" on the list also rejects "Bob".
    bool IsRejectedName(const char* name) const override
    {
        for (const std::string& r : rejected)
            if (strcasecmp(r.c_str(), name) == 0)
                return true;
        return false;
    }
    // The ring points straight into this host's fields, so the handler's writes are visible to the
    // test afterwards. Without an own craft a default ring is returned with nothing attached.
    WhisperRing OwnWhisperRing() override
    {
        WhisperRing ring;
        if (hasCraft) {
            ring.names = names;
            ring.current = &current;
            ring.write = &write;
        }
        return ring;
    }
    // The count is logged beside the text because the two can differ: a long line arrives with
    // count 255 and only 123 characters.
    void ShowRegionChatLine(int count, const char* text, const char* speaker) override
    {
        Log("Region " + std::to_string(count) + " " + speaker + " " + text);
    }
    void SetAdminInfoText(const char* text) override { adminInfo = text; }
    void SetFieldStatText(const char* text) override { Log(std::string("FieldStat ") + text); }
    void SetOwnComment(const char* text) override { ownComment = text; }
    void SetUnitComment(uint16_t index, const char* text) override { unitComments[index] = text; }
    // Answers with a preset number of matches, so a test decides whether the renamed character
    // counts as a brigade member.
    int RenameBrigadeMembers(const char* oldName, const char* newName) override
    {
        Log(std::string("Rename ") + oldName + ">" + newName);
        return brigadeMatches;
    }

    std::vector<std::string> rejected;
    std::vector<std::string> filtered;
    char names[WhisperRing::kSlots][WhisperRing::kNameSize] = {};
    int32_t current = WhisperRing::kNone;
    int32_t write = 0;
    // The "unchanged" start value tells a setter that was never called from one called with an
    // empty text.
    std::string adminInfo = "unchanged";
    std::string ownComment = "unchanged";
    std::map<uint16_t, std::string> unitComments;
    int brigadeMatches = 0;
};

// [u16 type][name 20][u8 n][text bytes] with n given separately from the bytes sent.
std::vector<uint8_t> ChatMessage(uint16_t type, const char* name, int count, const std::string& text)
{
    // Twenty name bytes and the count. The zero fill terminates shorter names, while a name of
    // exactly 20 characters runs directly into the count byte.
    std::vector<uint8_t> body(21, 0);
    std::memcpy(body.data(), name, std::strlen(name));
    body[20] = uint8_t(count);
    body.insert(body.end(), text.begin(), text.end());
    return MakeMessage(type, body.data(), body.size());
}

// Sender at 0, recipient at 20, count at 40 and the text from 41. The count includes the
// terminating zero, so "yo" is sent with 3.
std::vector<uint8_t> WhisperMessage(const char* sender, const char* recipient, const std::string& text)
{
    std::vector<uint8_t> body(41, 0);
    std::memcpy(body.data(), sender, std::strlen(sender));
    std::memcpy(body.data() + 20, recipient, std::strlen(recipient));
    body[40] = uint8_t(text.size() + 1);
    body.insert(body.end(), text.begin(), text.end());
    body.push_back(0);
    return MakeMessage(0x8103, body.data(), body.size());
}

// The count is separate from the records, so a test can claim more or fewer than it sends. Each
// record starts zeroed, which terminates names and texts shorter than their fields, and carries
// the same fixed time, printed as 12-16-2026 08:30:05.
std::vector<uint8_t> CallList(uint16_t type, int32_t count, const std::vector<std::pair<std::string, std::string>>& calls)
{
    std::vector<uint8_t> body(4);
    std::memcpy(body.data(), &count, 4);
    for (const auto& [name, text] : calls) {
        CallGmRecord record = {};
        std::memcpy(record.name, name.data(), name.size());
        record.callTime = {2026, 12, 16, 8, 30, 5, 0};
        std::memcpy(record.text, text.data(), text.size());
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&record);
        body.insert(body.end(), bytes, bytes + sizeof record);
    }
    return MakeMessage(type, body.data(), body.size());
}

// Bounded by the slot size, since a slot need not hold a terminator.
std::string Slot(const CChatHost& host, int i)
{
    return std::string(host.names[i], strnlen(host.names[i], WhisperRing::kNameSize));
}
}  // namespace

TEST(ChatHandlers, EveryChannelPrintsItsPrefixColourAndKind)
{
    struct Row { bool field; uint16_t type; const char* line; const char* colour; int kind; };
    // The cash channel exists on both links, 0x8131 and 0x3302, with identical output. The notice
    // is the one row that does not show the sender's name.
    const Row rows[] = {
        {false, 0x8104, "#[Bob] hi there", "0x82ff85", 1},
        {false, 0x8105, "@[Bob] hi there", "0xff00ff", 2},
        {false, 0x8130, "$[Bob] hi there", "0xaefe", 3},
        {false, 0x8131, "&[Bob] hi there", "0x9e", 9},
        {false, 0x8100, "[Notice] hi there", "0xffa8", 8},
        {false, 0x8132, "[Bob] hi there", "0xffff00", 11},
        {true, 0x3300, "![Bob] hi there", "0x6dff33", 4},
        {true, 0x3302, "&[Bob] hi there", "0x9e", 9},
    };
    for (const Row& row : rows) {
        CChatHost host;
        // Nine is the eight characters of the text plus its zero.
        const auto message = ChatMessage(row.type, "Bob", 9, std::string("hi there") + '\0');
        row.field ? DispatchField(host, message) : DispatchIm(host, message);
        ASSERT_EQ(host.log.size(), 1u) << std::hex << row.type;
        EXPECT_EQ(host.log[0], std::string("AddMessage ") + row.colour + " " + std::to_string(row.kind) + " " + row.line);
    }
}

TEST(ChatHandlers, RegionLinesGoToTheNameTagsCutTo123Bytes)
{
    CChatHost host;
    DispatchField(host, ChatMessage(0x3301, "Bob", 6, std::string("hello") + '\0'));
    EXPECT_TRUE(host.Logged("Region 6 Bob hello"));
    // A count of 255 with the body holding all of it: only 123 text bytes arrive.
    CChatHost longer;
    DispatchField(longer, ChatMessage(0x3301, "Bob", 255, std::string(255, 'x')));
    ASSERT_EQ(longer.log.size(), 1u);
    // The count is passed on as received; only the text is cut.
    EXPECT_EQ(longer.log[0], "Region 255 Bob " + std::string(123, 'x'));
}

TEST(ChatHandlers, RejectedSpeakersAreDroppedInAnyCaseExceptCash)
{
    for (uint16_t type : {0x8130, 0x3300, 0x3301, 0x8131, 0x3302}) {
        CChatHost host;
        // Written in a different case from the sender's name to show that the comparison ignores
        // case.
        host.rejected = {"bOB"};
        const auto message = ChatMessage(type, "Bob", 3, std::string("yo") + '\0');
        // The types from 0x8000 upwards in this list belong to the IM link, the lower ones to the
        // field link.
        type >= 0x8000 ? DispatchIm(host, message) : DispatchField(host, message);
        const bool cash = type == 0x8131 || type == 0x3302;
        EXPECT_EQ(host.log.size(), cash ? 1u : 0u) << std::hex << type;
    }
    // Party, brigade and whisper lines are never checked.
    CChatHost host;
    host.rejected = {"Bob"};
    DispatchIm(host, ChatMessage(0x8104, "Bob", 3, std::string("yo") + '\0'));
    DispatchIm(host, WhisperMessage("Bob", "Lyra", "yo"));
    EXPECT_EQ(host.log.size(), 2u);
}

TEST(ChatHandlers, NoticeAndNationLinesOnlyInTheGame)
{
    for (int state : {3, 6, 7, 8, 9, 10}) {
        CChatHost host;
        host.gameState = state;
        DispatchIm(host, ChatMessage(0x8100, "Server", 3, std::string("up") + '\0'));
        DispatchIm(host, ChatMessage(0x8132, "Bob", 3, std::string("up") + '\0'));
        // States 7, 8 and 9 let both lines through. The neighbours 6 and 10 are in the list to pin
        // down the two ends of that range.
        EXPECT_EQ(host.log.size(), state >= 7 && state <= 9 ? 2u : 0u) << state;
    }
}

TEST(ChatHandlers, TextsEndAtTheirCountTheBodyOrAnEarlierZero)
{
    CChatHost host;
    DispatchIm(host, ChatMessage(0x8104, "Bob", 0, ""));                          // empty
    // The explicit length 5 keeps the zero and the letters behind it; building the string from the
    // literal alone would stop at "ab".
    DispatchIm(host, ChatMessage(0x8104, "Bob", 9, std::string("ab\0cd", 5)));   // zero inside, short body
    DispatchIm(host, ChatMessage(0x8104, "Bob", 2, "abcdef"));                   // count shorter than the bytes
    // The count promises 200 bytes but only four follow, so the body's end is the limit.
    DispatchIm(host, ChatMessage(0x8104, "Bob", 200, "tail"));                   // count past the body
    const std::vector<std::string> expected = {"#[Bob] ", "#[Bob] ab", "#[Bob] ab", "#[Bob] tail"};
    EXPECT_EQ(host.Messages(), expected);
    // A body without its fixed part prints nothing; a 20-byte name keeps a terminator.
    const char shortBody[10] = "Bob";
    DispatchIm(host, MakeMessage(0x8104, shortBody, sizeof shortBody));
    EXPECT_EQ(host.Messages().size(), 4u);
    DispatchIm(host, ChatMessage(0x8104, "ABCDEFGHIJKLMNOPQRST", 2, std::string("x") + '\0'));
    // The last of the twenty letters, T, gives way to the terminator, leaving nineteen.
    EXPECT_EQ(host.Messages().back(), "#[ABCDEFGHIJKLMNOPQRS] x");
}

TEST(ChatHandlers, TextsAreFilteredBeforeOrAfterFormatting)
{
    CChatHost host;
    DispatchIm(host, ChatMessage(0x8104, "darnell", 10, std::string("oh darn!") + '\0'));
    DispatchIm(host, ChatMessage(0x8132, "darnell", 10, std::string("oh darn!") + '\0'));
    // The party line filters its text before the name is put in front, so "darnell" survives. The
    // nation line is formatted first and filtered as a whole, which masks the name too.
    const std::vector<std::string> expected = {"#[darnell] oh ****!", "[****ell] oh ****!"};
    EXPECT_EQ(host.Messages(), expected);
    // The notice is cut to its 124-byte line before the filter sees it.
    CChatHost notice;
    DispatchIm(notice, ChatMessage(0x8100, "Server", 200, std::string(200, 'n')));
    ASSERT_EQ(notice.filtered.size(), 1u);
    EXPECT_EQ(notice.filtered[0].size(), 123u);
    // The 124-byte line holds 123 characters and a terminator. "[Notice] " takes 9 of them,
    // leaving 114 for the text.
    EXPECT_EQ(notice.filtered[0], "[Notice] " + std::string(114, 'n'));
    // So is a nation line, behind its sender's name.
    DispatchIm(notice, ChatMessage(0x8132, "Server", 200, std::string(200, 'n')));
    ASSERT_EQ(notice.filtered.size(), 2u);
    EXPECT_EQ(notice.filtered[1], "[Server] " + std::string(114, 'n'));
}

TEST(ChatHandlers, WhisperLinesCarryBothNamesAndFeedTheRing)
{
    CChatHost host;
    DispatchIm(host, WhisperMessage("Wingman", "Lyra", "Copy: hello"));
    ASSERT_EQ(host.log.size(), 1u);
    // The printed text begins with a quotation mark, the prefix of the whisper channel, followed
    // by the sender in brackets.
    EXPECT_EQ(host.log[0], "Whisper 0xdc92dc 5 Lyra|Wingman \"[Wingman] Copy: hello");
    EXPECT_EQ(Slot(host, 0), "Wingman");
    // The first sender goes into slot 0; current names that slot, and write has moved on to the
    // next one to fill.
    EXPECT_EQ(host.current, 0);
    EXPECT_EQ(host.write, 1);
    // The own echo is printed but changes nothing.
    DispatchIm(host, WhisperMessage("Lyra", "Wingman", "again"));
    // The sender is the own name, so the line shows but does not enter the ring.
    EXPECT_EQ(host.log.size(), 2u);
    EXPECT_EQ(host.current, 0);
    EXPECT_EQ(host.write, 1);
}

TEST(ChatHandlers, RingKnownNamesMoveOnlyTheCurrentIndexAndTheEleventhOverwrites)
{
    CChatHost host;
    for (int i = 0; i < 10; ++i)
        DispatchIm(host, WhisperMessage(("P" + std::to_string(i)).c_str(), "Lyra", "x"));
    // Ten senders fill slots 0 to 9, so the write index has wrapped round to 0 while current stays
    // on the last one stored.
    EXPECT_EQ(host.write, 0);
    EXPECT_EQ(host.current, 9);
    DispatchIm(host, WhisperMessage("P3", "Lyra", "x"));
    // "P3" is already in slot 3. Only current moves there; nothing is stored twice and the write
    // index stays put.
    EXPECT_EQ(host.current, 3);
    EXPECT_EQ(host.write, 0);
    // The ring compares exactly: another case is a new name.
    DispatchIm(host, WhisperMessage("p3", "Lyra", "x"));
    // The new name replaces the oldest one, "P0" in slot 0, and "P3" keeps its own slot beside it.
    EXPECT_EQ(Slot(host, 0), "p3");
    EXPECT_EQ(host.current, 0);
    EXPECT_EQ(host.write, 1);
    EXPECT_EQ(Slot(host, 3), "P3");
    // Without an own craft the line still shows.
    CChatHost selecting;
    selecting.hasCraft = false;
    DispatchIm(selecting, WhisperMessage("Bob", "Lyra", "x"));
    EXPECT_EQ(selecting.log.size(), 1u);
}

TEST(ChatHandlers, CallReports)
{
    CChatHost host;
    DispatchIm(host, MakeMessage(0x8010, int32_t(3)));
    EXPECT_TRUE(host.Logged("AddMessage 0xffa8 7 3 GM calls pending."));
    host.log.clear();
    // A record is present in both messages, so it is the count of 0 or -1 that keeps it from being
    // printed.
    DispatchIm(host, CallList(0x8011, 0, {{"Bob", "help"}}));
    DispatchIm(host, CallList(0x8011, -1, {{"Bob", "help"}}));
    EXPECT_TRUE(host.log.empty());
    // The count is bounded by the records the body holds.
    DispatchIm(host, CallList(0x8011, 5, {{"Bob", "help darn"}, {"Ann", std::string(100, 't')}}));
    // Five are claimed and two records sent, so exactly two lines come out.
    ASSERT_EQ(host.log.size(), 2u);
    EXPECT_EQ(host.log[0], "AddMessage 0xffa8 7 [Bob][12-16-2026 08:30:05][help ****]");
    EXPECT_EQ(host.log[1], "AddMessage 0xffa8 7 [Ann][12-16-2026 08:30:05][" + std::string(100, 't') + "]");
    host.log.clear();
    // Outside the game neither kind of call report prints anything.
    host.gameState = 3;
    DispatchIm(host, CallList(0x8011, 1, {{"Bob", "help"}}));
    DispatchIm(host, CallList(0x8012, 1, {{"Bob", "help"}}));
    EXPECT_TRUE(host.log.empty());
}

TEST(ChatHandlers, BroughtInCallsArriveAsWhispersAndEnterTheRing)
{
    CChatHost host;
    DispatchIm(host, CallList(0x8012, 2, {{"Bob", "stuck"}, {"Lyra", "me"}}));
    ASSERT_EQ(host.log.size(), 2u);
    // Unlike an ordinary whisper, the line has the notice colour, no leading quotation mark and
    // the call's time. The own character is the addressee and the caller the sender.
    EXPECT_EQ(host.log[0], "Whisper 0xffa8 5 Lyra|Bob [Bob][12-16-2026 08:30:05][stuck]");
    EXPECT_EQ(Slot(host, 0), "Bob");
    EXPECT_EQ(Slot(host, 1), "");   // the own name does not enter
    EXPECT_EQ(host.write, 1);
}

TEST(ServerTexts, TextLinesByKind)
{
    for (uint16_t type : {0x4301, 0x4302, 0x4303}) {
        // One kind byte plus a text field of 128, 256 or 512 bytes, depending on the type.
        const size_t size = type == 0x4301 ? 129 : type == 0x4302 ? 257 : 513;
        std::vector<uint8_t> body(size, 0);
        std::memcpy(body.data() + 1, "Server maintenance", 18);
        CChatHost host;
        DispatchField(host, MakeMessage(type, body.data(), body.size()));
        EXPECT_TRUE(host.Logged("AddMessage 0xffb4ff 0 Server maintenance")) << std::hex << type;
        // Kind 1 replaces the admin info text instead of printing a chat line.
        body[0] = 1;
        DispatchField(host, MakeMessage(type, body.data(), body.size()));
        EXPECT_EQ(host.adminInfo, "Server maintenance");
        // Kind 2 does neither: the log stays empty and the admin info keeps the text from the step
        // before.
        body[0] = 2;
        host.log.clear();
        DispatchField(host, MakeMessage(type, body.data(), body.size()));
        EXPECT_TRUE(host.log.empty());
        EXPECT_EQ(host.adminInfo, "Server maintenance");
    }
    // A text without its terminator stays inside the buffer.
    std::vector<uint8_t> full(513, 'z');
    // Kind 0 followed by 512 letters and no zero. The printed line has 511, which leaves one byte
    // of a 512-byte buffer for the terminator.
    full[0] = 0;
    CChatHost host;
    DispatchField(host, MakeMessage(0x4303, full.data(), full.size()));
    EXPECT_EQ(host.Messages().at(0), std::string(511, 'z'));
}

TEST(ServerTexts, CommentsOfTheOwnCharacterAndTheOwnNationOnly)
{
    MsgFcCharacterChangeCharacterMent notice = {};
    std::memset(notice.comment, 'c', sizeof notice.comment);   // 32 bytes, no terminator
    // Shows that comments pass the filter as well: four stars and the remaining 28 letters make up
    // the full 32 characters.
    std::memcpy(notice.comment, "darn", 4);
    CChatHost host;
    // Unit 20 shares the own influence, 2, and unit 21 has 4. Both are in the scene, so the
    // influence alone decides between them.
    host.otherUnitKinds = {{20, 1}, {21, 1}};
    host.otherInfluences = {{20, 2}, {21, 4}};
    // Index 10 is the own character, whose comment goes to SetOwnComment rather than to a unit.
    notice.clientIndex = 10;
    DispatchField(host, MakeMessage(0x323E, notice));
    EXPECT_EQ(host.ownComment, "****" + std::string(28, 'c'));
    notice.clientIndex = 20;
    DispatchField(host, MakeMessage(0x323E, notice));
    EXPECT_EQ(host.unitComments[20], "****" + std::string(28, 'c'));
    notice.clientIndex = 21;
    DispatchField(host, MakeMessage(0x323E, notice));
    notice.clientIndex = 22;   // not in the scene
    DispatchField(host, MakeMessage(0x323E, notice));
    // Uses count because operator[] would insert an empty entry for the missing unit.
    EXPECT_EQ(host.unitComments.count(21), 0u);
    EXPECT_EQ(host.unitComments.count(22), 0u);
}

TEST(ServerTexts, RenamesOfOthersShowOnlyForBrigadeMembers)
{
    MsgFcItemUseCarditemChangecharacternameNotify notice = {};
    // Index 20 is not the own one, 10. The own name must therefore stay "Lyra" and no log-off may
    // follow.
    notice.clientIndex = 20;
    std::memcpy(notice.newName, "Nova", 4);
    std::memcpy(notice.oldName, "Bob", 3);
    CChatHost host;
    DispatchField(host, MakeMessage(0x392B, notice));
    // The brigade list is asked in any case; its answer of 0 is what suppresses the chat line.
    EXPECT_TRUE(host.Logged("Rename Bob>Nova"));
    EXPECT_TRUE(host.Messages().empty());
    host.brigadeMatches = 1;
    DispatchField(host, MakeMessage(0x392B, notice));
    EXPECT_EQ(host.Messages(), std::vector<std::string>{"Brigade member 'Bob' has changed character name to 'Nova'."});
    EXPECT_EQ(std::string(host.record.name), "Lyra");
    EXPECT_FALSE(host.Logged("ForceLogOff"));
}

TEST(ServerTexts, StatisticsAndClosingNotice)
{
    CChatHost host;
    DispatchField(host, MakeMessage(0x3001, MsgFcAdminGetServerStatOk{12, 3, 456}));
    // The third number, 456, is printed first and the other two follow as 12(3). The text goes to
    // the statistics display, not to the chat window.
    EXPECT_TRUE(host.Logged("FieldStat MAP USER [ 456 ] [12(3)]"));
    EXPECT_TRUE(host.Messages().empty());
    DispatchField(host, MakeMessage(0x1202, MsgFcConnectClose{7}));
    // The number from the body, 7, appears in brackets at the end of the closing text.
    EXPECT_EQ(host.fatalText, "Server has been closed. Game will be terminated.  [7]");
}
