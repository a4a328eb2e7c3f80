// The target menu on a recording canvas at 800 x 600: which entries show in which order,
// the marker, the entry states under the mouse, and what each entry runs, byte for byte.
#include "tests/community/ChatTestSupport.h"
#include "windows/community/TargetMenu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace targetmenu {

using chattest::RecordingCanvas;

// Win32 message numbers for mouse move, left button down and left button up.
constexpr uint32_t kMove = 0x0200, kDown = 0x0201, kUp = 0x0202;

// Packs x into the low and y into the high 16 bits, as in a mouse message's lParam: At(310, 220)
// is 0x00DC0136.
intptr_t At(int x, int y) { return intptr_t((y & 0xFFFF) << 16 | (x & 0xFFFF)); }

// One request as it left the menu, with the body copied so that it can be compared after the
// menu's buffer is gone.
struct Sent {
    char link;   // 'i' IM, 'f' field
    uint16_t type;
    std::vector<uint8_t> body;
};

// A name travels as a 20-byte field filled up with zeros: "Wingman" is 7 letters and 13 zeros. The
// copy has no length check, so a name here must not exceed 20 characters.
std::vector<uint8_t> NameBody(const char* name)
{
    std::vector<uint8_t> body(20, 0);
    std::memcpy(body.data(), name, std::strlen(name));
    return body;
}

// Records what the menu does through its host and lets each test set the answers it gets back. The
// lambdas read the fixture's members when called, so a change to mode, trade or voice takes effect
// at the next entry run.
struct TargetMenuTest : ::testing::Test {
    TargetMenuTest()
    {
        CTargetMenu::Host& h = menu.host;
        h.canvas = [this] { return static_cast<CHudCanvas*>(&canvas); };
        // Leaves the point as it is, so the coordinates given to At are the ones tested against
        // the rows.
        h.mirrorPoint = [](int*, int*) {};
        h.targetScreenPoint = [this](const char*, int* x, int* y) {
            *x = 400;
            *y = 300;
            // The point is filled in either way; the return value is what takes the marker away.
            return targetVisible;
        };
        // Counts the requests to close; the menu object itself stays usable for the next Open.
        h.close = [this] { ++closes; };
        h.ownName = [] { return std::string("Lyra"); };
        h.commandsBrigade = [this] { return commands; };
        h.leadsFormation = [this] { return leads; };
        h.characterMode = [this] { return mode; };
        h.restrictedMap = [this] { return restricted; };
        h.addMessage = [this](const char* text, uint32_t colour, int kind) {
            // The colour is written in decimal, so expected lines must go through std::to_string
            // too: 0xFFB4FF reads 16758015.
            lines.push_back(std::string(text) + "|" + std::to_string(colour) + "|" + std::to_string(kind));
        };
        h.sendIm = [this](uint16_t type, const void* body, size_t length) {
            const auto* b = static_cast<const uint8_t*>(body);
            sent.push_back({'i', type, std::vector<uint8_t>(b, b + length)});
        };
        h.sendField = [this](uint16_t type, const void* body, size_t length) {
            const auto* b = static_cast<const uint8_t*>(body);
            sent.push_back({'f', type, std::vector<uint8_t>(b, b + length)});
        };
        h.charactersNamed = [this](const char* name, int m) {
            askedMode = m;
            // Two characters answer to "Wingman" and none to another name, which lets the duel
            // test see one request for each match.
            return std::string(name) == "Wingman" ? std::vector<uint16_t>{0x1234, 0x0042} : std::vector<uint16_t>{};
        };
        h.raiseMoveCountdown = [this](float s) { countdowns.push_back(s); };
        h.inviteToFormation = [this](const char* name) { calls.push_back(std::string("invite ") + name); };
        h.tradeWord = [this] { return trade; };
        h.sendTradeRequest = [this](const char* name) { calls.push_back(std::string("trade ") + name); };
        h.showCharacter = [this](const char* name, int m) {
            calls.push_back(std::string("show ") + name + " " + std::to_string(m));
        };
        h.voiceState = [this] { return voice; };
        h.startVoiceCall = [this](int initiator, int state, const char* partner) {
            calls.push_back("voice " + std::to_string(initiator) + " " + std::to_string(state) + " " + partner);
        };
        h.setOpenWhisperFlag = [this] { calls.push_back("open-whisper"); };
        h.routeWhisper = [this](const char* text, uint32_t colour, const char* addressee, const char* sender) {
            calls.push_back(std::string("whisper '") + text + "' " + std::to_string(colour) + " " + addressee + " " +
                            sender);
        };
    }

    CTargetMenu menu;
    RecordingCanvas canvas;
    bool targetVisible = true, commands = false, leads = false, restricted = false;
    // askedMode starts at -1, a value no test uses as a mode, so a lookup that never ran cannot
    // pass for one. trade 1 lets a trade go out and voice 0 lets a call start.
    int mode = 0, trade = 1, voice = 0, closes = 0, askedMode = -1;
    std::vector<std::string> lines, calls;
    std::vector<Sent> sent;
    std::vector<float> countdowns;
};

TEST_F(TargetMenuTest, EntriesShowInKeyOrderByBrigadeFormationAndMode)
{
    struct Case {
        bool commands, leads;
        int mode;
        std::vector<int> shown;
    };
    // Entry 1 needs the brigade command and entry 2 the formation lead, both placed at the end;
    // entry 3 is gone in mode 1.
    const Case cases[] = {
        {false, false, 0, {5, 0, 3, 4, 6, 7}},
        {true, true, 0, {5, 0, 3, 4, 6, 7, 1, 2}},
        {true, false, 0, {5, 0, 3, 4, 6, 7, 1}},
        {false, true, 1, {5, 0, 4, 6, 7, 2}},
    };
    for (const Case& c : cases) {
        commands = c.commands;
        leads = c.leads;
        mode = c.mode;
        // The same menu is opened again for each case, so Open has to rebuild the list and not add
        // to it.
        menu.Open("Wingman", 0, 0, 0, 300, 200);
        EXPECT_EQ(menu.shown, c.shown);
    }
    // The drawing: the marker scaled by width / 1024 about the target, then the entries.
    canvas.drawn.clear();
    menu.Render();
    // The last case shows six entries, which with the marker makes seven drawings.
    ASSERT_GE(canvas.drawn.size(), 7u);
    // At 800 wide the scale is 0.78125, so the marker's left edge is 400 - 42 * 0.78125 =
    // 367.1875.
    const float s = 800.0f / 1024.0f;
    EXPECT_EQ(canvas.drawn[0].name, "t_ototar");
    EXPECT_FLOAT_EQ(canvas.drawn[0].x, 400.0f - 42.0f * s);
    EXPECT_FLOAT_EQ(canvas.drawn[0].scaleX, s);
    // The picture name ends in the entry and then its state: entry 5 in state 0 is me_li50, and
    // entry 0 pressed is me_li02.
    EXPECT_EQ(canvas.drawn[1].name, "me_li50");
    EXPECT_EQ(canvas.drawn[1].y, 200.0f);
    EXPECT_EQ(canvas.drawn[2].name, "me_li00");
    // Rows are 18 apart, so the second starts at 200 + 18.
    EXPECT_EQ(canvas.drawn[2].y, 218.0f);
    targetVisible = false;
    canvas.drawn.clear();
    menu.Render();
    EXPECT_EQ(canvas.Find("t_ototar"), nullptr);

    // States under the mouse: hover, then pressed; outside the column all go back.
    menu.WndProc(kMove, 0, At(310, 219 + 1));
    EXPECT_EQ(menu.states[0], 1);
    // A press on an entry returns 2; the one at x = 300, off the column, returns 1.
    EXPECT_EQ(menu.WndProc(kDown, 0, At(310, 219 + 1)), 2);
    EXPECT_EQ(menu.states[0], 2);
    canvas.drawn.clear();
    menu.Render();
    EXPECT_NE(canvas.Find("me_li02"), nullptr);
    // x = 377 is just past the column. Leaving it resets a pressed entry without waiting for the
    // release.
    menu.WndProc(kMove, 0, At(377, 219 + 1));
    EXPECT_EQ(menu.states[0], 0);
    EXPECT_EQ(menu.WndProc(kDown, 0, At(300, 219)), 1);
}

TEST_F(TargetMenuTest, AReleaseOnAnEntryRunsItUnlessTheNameHasOneCharacter)
{
    menu.Open("Wingman", 0, 0, 0, 300, 200);
    // Row 1 is the friend entry.
    EXPECT_EQ(menu.WndProc(kUp, 0, At(320, 219 + 5)), 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].link, 'i');
    EXPECT_EQ(sent[0].type, 0x8114);
    EXPECT_EQ(sent[0].body, NameBody("Wingman"));
    EXPECT_EQ(closes, 1);
    // A release between rows' borders or outside runs nothing.
    menu.WndProc(kUp, 0, At(320, 218));
    menu.WndProc(kUp, 0, At(300, 224));
    EXPECT_EQ(sent.size(), 1u);

    menu.Open("X", 0, 0, 0, 300, 200);
    menu.WndProc(kUp, 0, At(320, 219 + 5));
    EXPECT_EQ(sent.size(), 1u);
    // This one line is from the Wingman request. The name "X" adds neither a line nor a request,
    // yet the menu closes.
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(closes, 2);
}

TEST_F(TargetMenuTest, RunEntryLinesAndRequests)
{
    // Friend: with case.
    menu.RunEntry(CTargetMenu::kFriend, "Lyra");
    menu.RunEntry(CTargetMenu::kFriend, "lyra");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "You cannot register yourself as a friend.|" + std::to_string(0xFFB4FF) + "|0");
    EXPECT_EQ(lines[1], "You have requested lyra to become your friend.|" + std::to_string(0xFFB4FF) + "|0");
    // The single request is the one for "lyra"; the player's own name ends with the refusal.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body, NameBody("lyra"));

    // Brigade: the line always, the request only while commanding.
    lines.clear();
    sent.clear();
    menu.RunEntry(CTargetMenu::kBrigade, "Lark");
    EXPECT_TRUE(sent.empty());
    commands = true;
    menu.RunEntry(CTargetMenu::kBrigade, "Lark");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 0x8206);
    EXPECT_EQ(sent[0].body, NameBody("Lark"));
    // The first line dates from the run without command, so the text claims an invitation even
    // when no request was sent.
    EXPECT_EQ(lines[0], "You have invited Lark to join your guild.|" + std::to_string(0xFFB4FF) + "|0");

    // Formation: the line and the invitation.
    menu.RunEntry(CTargetMenu::kFormation, "Wingman");
    EXPECT_EQ(calls.back(), "invite Wingman");

    // Duel: one request per matching character with the countdown raised to 20 s.
    sent.clear();
    lines.clear();
    // The mode is handed on to the lookup by name, which askedMode confirms.
    mode = 1;
    menu.RunEntry(CTargetMenu::kDuel, "Wingman");
    EXPECT_EQ(askedMode, 1);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].link, 'f');
    EXPECT_EQ(sent[0].type, 0x310D);
    // The character number goes out low byte first: 0x1234 becomes 34 12.
    EXPECT_EQ(sent[0].body, (std::vector<uint8_t>{0x34, 0x12}));
    EXPECT_EQ(sent[1].body, (std::vector<uint8_t>{0x42, 0x00}));
    // The countdown is raised once for each request, while the chat line appears once for the
    // whole duel.
    EXPECT_EQ(countdowns, (std::vector<float>{20.0f, 20.0f}));
    EXPECT_EQ(lines, std::vector<std::string>{"You have requested a 1v1 battle against Wingman.|" +
                                              std::to_string(0xFFB4FF) + "|0"});

    // Trade, information, whisper.
    calls.clear();
    lines.clear();
    menu.RunEntry(CTargetMenu::kTrade, "Vega");
    // A trade word of 0 gives the refusal line and no trade call.
    trade = 0;
    menu.RunEntry(CTargetMenu::kTrade, "Vega");
    menu.RunEntry(CTargetMenu::kInformation, "Vega");
    menu.RunEntry(CTargetMenu::kWhisper, "Vega");
    // The mode is still 1 from the duel, yet information is asked with 0. The whisper is a single
    // space with the player as addressee and the target as sender, routed after the flag is set.
    EXPECT_EQ(calls, (std::vector<std::string>{"trade Vega", "show Vega 0", "open-whisper",
                                               "whisper ' ' " + std::to_string(0xDC92DC) + " Lyra Vega"}));
    EXPECT_EQ(lines, (std::vector<std::string>{"You have sent a trade request to Vega.|" + std::to_string(0xFFB4FF) + "|0",
                                               "Unable to trade with Administrator.|" + std::to_string(0xFFF6) + "|0"}));
}

TEST_F(TargetMenuTest, VoiceCallsOnlyWhenIdleAndRestrictedMapsRefuse)
{
    struct Case {
        int state;
        std::string line;   // empty: the call goes out
    };
    // State 0 sends the request and starts the call as initiator; 6 and 3 each give their own line
    // and send nothing.
    const Case cases[] = {{0, ""}, {6, "Not in a proper state to voice chat."}, {3, "Still communicating."}};
    for (const Case& c : cases) {
        voice = c.state;
        sent.clear();
        lines.clear();
        calls.clear();
        menu.RunEntry(CTargetMenu::kVoice, "Wingman");
        if (c.line.empty()) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].type, 0xD000);
            EXPECT_EQ(sent[0].body, NameBody("Wingman"));
            EXPECT_EQ(calls, std::vector<std::string>{"voice 1 1 Wingman"});
        } else {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(lines, std::vector<std::string>{c.line + "|" + std::to_string(0x0000FF) + "|6"});
        }
    }

    // A restricted map refuses brigade, formation, duel (after its line) and voice.
    restricted = true;
    // Command and an idle voice state are set so that the map is the one reason left for the
    // refusals.
    commands = true;
    voice = 0;
    sent.clear();
    lines.clear();
    calls.clear();
    const std::string refusal = "Cannot be used in the present map.|" + std::to_string(0xFFF6) + "|0";
    for (int entry : {CTargetMenu::kBrigade, CTargetMenu::kFormation, CTargetMenu::kVoice})
        menu.RunEntry(entry, "Wingman");
    // Run apart from the loop because it writes its request line before the refusal. "Wingman" has
    // two matches, so the empty sent list comes from the map and not from a failed lookup.
    menu.RunEntry(CTargetMenu::kDuel, "Wingman");
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(countdowns.empty());
    EXPECT_EQ(lines, (std::vector<std::string>{refusal, refusal, refusal,
                                               "You have requested a 1v1 battle against Wingman.|" +
                                                   std::to_string(0xFFB4FF) + "|0",
                                               refusal}));
}

}  // namespace targetmenu
