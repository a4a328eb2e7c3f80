// The brigade page on a recording canvas, and the IM brigade handlers driving a real page
// on a recording handler host: record and members, the lines and their colours, the
// requests sent, the buttons by role, the rank choosers, the mark checks and the name
// tag's badge and mark; bounded counts and random bodies.
#include "handlers/BodySizeTable.h"
#include "handlers/ServerHandlers.h"
#include "net/MessageTypes.h"
#include "tests/community/ChatTestSupport.h"
#include "tests/handlers/FakeHandlerHost.h"
#include "windows/community/BrigadeMarkFile.h"
#include "windows/community/BrigadeWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace brigadepage {

using chattest::RecordingCanvas;

// These have the values of WM_MOUSEMOVE, WM_LBUTTONDOWN and WM_LBUTTONUP, so the page's WndProc
// gets the messages a window procedure would hand it.
constexpr uint32_t kMove = 0x0200, kDown = 0x0201, kUp = 0x0202;
// The expected packets spell these numbers out as little-endian bytes: 9221 is 0x2405, 9222 is
// 0x2406 and 9223 is 0x2407, so a body that starts 07 24 00 00 names Rook. Changing a number here
// means changing those byte lists too.
constexpr uint32_t kOwn = 9221;          // the player, commander of brigade 7
constexpr uint32_t kWingman = 9222;
constexpr uint32_t kRook = 9223;
constexpr int kTop = 100;                // the panel top of the layout

// Packs a point like a mouse message's lParam, x in the low word and y in the high word: At(150,
// 175) is 0x00AF0096. The mask on x keeps a negative x from running into y.
intptr_t At(int x, int y) { return intptr_t((y & 0xFFFF) << 16 | (x & 0xFFFF)); }

// Builds a zeroed record whose commander is always the player. The count is only what the record
// claims; nothing ties it to the members a test really supplies, and the bounds test relies on
// that. The mark version 1 is the second number in the logged "RefreshGuildMark 7 1".
BrigadeRecord Record(uint32_t number, const char* name, uint8_t count, uint8_t state = 0)
{
    BrigadeRecord r{};
    std::snprintf(r.name, sizeof r.name, "%s", name);
    r.brigadeNumber = number;
    r.commanderNumber = kOwn;
    r.memberCapacity = 40;
    r.count = count;
    r.state = state;
    r.markVersion = 1;
    return r;
}

// Rank 1 is the commander and rank 0 a member without a name tag badge; online state 0 makes the
// row read OFF. A name longer than its field is cut and still ends in a null.
BrigadeMemberRecord Member(const char* name, uint32_t number, uint8_t rank, uint8_t online)
{
    BrigadeMemberRecord m{};
    std::snprintf(m.name, sizeof m.name, "%s", name);
    m.characterNumber = number;
    m.rank = rank;
    m.onlineState = online;
    return m;
}

// Appends the object's bytes exactly as they lie in memory, padding included, so T must be a plain
// trivially copyable type whose layout is the wire layout.
template <class T>
void Append(std::vector<uint8_t>& out, const T& value)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

// Lays out the record and then the members back to back, without comparing record.count with the
// number of members. A test can therefore claim 200 members and supply one.
std::vector<uint8_t> InfoBody(const BrigadeRecord& record, const std::vector<BrigadeMemberRecord>& members)
{
    std::vector<uint8_t> body;
    Append(body, record);
    for (const BrigadeMemberRecord& m : members)
        Append(body, m);
    return body;
}

// A rank chooser that records what the page tells it and reports a choice the test sets.
struct FakeChooser : IRankChooser {
    void Restore() override { ++restores; }
    void Invalidate() override {}
    void Place(int nx, int ny) override
    {
        x = nx;
        y = ny;
    }
    void Show(int rank) override { shown = rank; }
    // The fake ignores the point and only notes the message. It answers 2 while it is open or
    // holds a choice and 1 otherwise. The choice stays in place here, because the page fetches it
    // separately through TakeChoice.
    int Input(uint32_t message, uintptr_t, intptr_t) override
    {
        messages.push_back(message);
        return open || choice >= 0 ? 2 : 1;
    }
    // Hands a choice out once: the reset to -1 makes the next call return false, so one choice set
    // by a test cannot lead to two rank requests. Rank 0 is a valid choice because only negative
    // values mean none.
    bool TakeChoice(int* rank) override
    {
        if (choice < 0)
            return false;
        *rank = choice;
        choice = -1;
        return true;
    }
    bool IsOpen() const override { return open; }
    void Close() override { open = false; }
    // Writes its own y into the vector shared by the fixture's choosers, so a test can tell which
    // chooser was drawn and in what order.
    void Render() override { rendered.push_back(y); }

    // The initial shown value -2 differs from the -1 the page shows for an empty row, so a chooser
    // the page never told anything stands out from one told that its row is empty.
    int x = 0, y = 0, shown = -2, choice = -1, restores = 0;
    bool open = false;
    std::vector<uint32_t> messages;
    // Refers to the fixture's chooserRenders. The page owns the choosers and is destroyed after
    // that vector, so a destructor added here must not touch it.
    std::vector<int>& rendered;
    explicit FakeChooser(std::vector<int>& order) : rendered(order) {}
};

// A page on a recording canvas whose hooks write what happened into plain fields.
struct PageFixture {
    // The hooks capture this, so a fixture must stay where it was built: a copy's hooks would
    // still write into the first one. The vectors they fill are declared below the page, but they
    // are all constructed before this body runs.
    PageFixture()
    {
        CBrigadeWindow::Host& h = page.host;
        h.canvas = [this] { return static_cast<CHudCanvas*>(&canvas); };
        h.panelTop = [] { return kTop; };
        // The casts to int16_t restore the sign, so a low word of 0xFFFF comes back as x = -1 and
        // not 65535. This is the inverse of At.
        h.mousePoint = [](intptr_t lParam, int* x, int* y) {
            *x = int(int16_t(lParam & 0xFFFF));
            *y = int(int16_t((lParam >> 16) & 0xFFFF));
        };
        h.cursorPoint = [](int* x, int* y) { *x = *y = 0; };
        // Copies the body, since the page may pass a buffer that lives only for the call. The true
        // result means that in these tests sending never fails.
        h.sendIm = [this](uint16_t type, const void* body, int length) {
            const auto* p = static_cast<const uint8_t*>(body);
            sent.push_back({type, std::vector<uint8_t>(p, p + length)});
            return true;
        };
        // Renders a line as six upper-case hex digits of colour, the kind and the text, for
        // example "0000FF 6 Already in voice chat." Expected strings must use this exact form, and
        // anything past 255 characters is cut.
        h.print = [this](const char* text, uint32_t colour, int kind) {
            char line[256];
            std::snprintf(line, sizeof line, "%06X %d %s", unsigned(colour), kind, text);
            printed.push_back(line);
        };
        h.openBox = [this](const char* text, int kind, uint32_t p1) { boxes.push_back({kind, p1, text}); };
        h.ownNumber = [] { return kOwn; };
        h.clearOwnBrigade = [this] { ++ownBrigadeCleared; };
        h.brigadeCallLost = [this] { ++callsLost; };
        h.voiceState = [this] { return voiceState; };
        h.voiceGroupMode = [this] { return groupMode; };
        // Writes the same field the voiceState hook reads, so the page sees its own change on the
        // next press. A test that presses the voice button twice has to set voiceState itself to
        // get back to idle.
        h.setVoiceState = [this](int state, int initiator) {
            voiceState = state;
            voiceInitiator = initiator;
        };
        h.formationVoiceRunning = [this] { return formationVoice; };
        h.memberCapacity = [] { return 40; };
        h.drawMark = [this](uint32_t brigade, int x, int y) { marks.push_back({int(brigade), x, y}); };
        h.loadMarkImage = [this](const char* fileName, MarkImageInfo* info) {
            ++imagesLoaded;
            return LoadLikeTheImageLoader(fileName, info);
        };
        // The raw pointer is taken before the move, which leaves the local unique_ptr null. The
        // page owns the chooser from then on, so the pointers in choosers are good only while the
        // page keeps its choosers.
        h.makeRankChooser = [this] {
            auto chooser = std::make_unique<FakeChooser>(chooserRenders);
            choosers.push_back(chooser.get());
            return std::unique_ptr<IRankChooser>(std::move(chooser));
        };
        // Comes last so that whatever the page sets up here finds every hook in place.
        page.InitDeviceObjects();
    }

    // What the client's image loader reports of a file, read from its header: BMPs by
    // their bit count, PNGs as 32-bit pictures of their IHDR size, anything else no picture.
    static bool LoadLikeTheImageLoader(const char* fileName, MarkImageInfo* info)
    {
        std::ifstream in(fileName, std::ios::binary);
        uint8_t head[54] = {};
        // A file shorter than 54 bytes leaves the rest of head zero, and gcount tells how much is
        // real. A missing file gives 0 bytes, which has to end as a failed load, since the page
        // then prints that the file name is wrong.
        in.read(reinterpret_cast<char*>(head), sizeof head);
        const size_t got = size_t(in.gcount());
        if (!LooksLikePicture(head, got))
            return false;
        auto u32 = [&](size_t at) { uint32_t v = 0; std::memcpy(&v, head + at, 4); return v; };
        // The bit count sits in bytes 28 and 29, hence the minimum of 30 bytes. Width and height
        // are little-endian at 18 and 22.
        if (head[0] == 'B' && got >= 30) {
            const uint16_t bits = uint16_t(head[28] | head[29] << 8);
            info->width = int(u32(18));
            info->height = int(u32(22));
            // A 32-bit file is reported as Xrgb32 here, never as Argb32; the ARGB bitmap case is
            // covered by calling IsMarkImage directly. A 16-bit file becomes Other.
            info->pixels = bits == 24 ? MarkPixels::Rgb24 : bits == 32 ? MarkPixels::Xrgb32 : MarkPixels::Other;
            info->bmpFile = true;
            return true;
        }
        // PNG stores its sizes big-endian, width in bytes 16 to 19 and height in 20 to 23, so they
        // are put together byte by byte. A header too short to hold a size reports 0 for it.
        info->width = got >= 20 ? int(head[16] << 24 | head[17] << 16 | head[18] << 8 | head[19]) : 0;
        info->height = got >= 24 ? int(head[20] << 24 | head[21] << 16 | head[22] << 8 | head[23]) : 0;
        info->pixels = MarkPixels::Argb32;
        info->bmpFile = false;
        return true;
    }

    // Tests count on this order: row 0 is the player with the given rank, row 1 Wingman with rank
    // 2, row 2 Rook with rank 0 and offline. State 1 makes the brigade a disbanding one. The click
    // test checks the choosers straight after Fill without a Render, so their places and ranks
    // must be up to date once Tick returns.
    void Fill(uint8_t ownRank, uint8_t state = 0)
    {
        const BrigadeRecord record = Record(7, "Iron Wake", 3, state);
        page.SetGuildInfo(&record, true);
        page.AddMember(Member("Pilot", kOwn, ownRank, 1));
        page.AddMember(Member("Wingman", kWingman, 2, 1));
        page.AddMember(Member("Rook", kRook, 0, 0));
        page.Tick();
    }

    // Sends the move first, as a real mouse would, so the page knows the pointer's place before
    // the press and the release.
    void Click(int x, int y)
    {
        page.WndProc(kMove, 0, At(x, y));
        page.WndProc(kDown, 0, At(x, y));
        page.WndProc(kUp, 0, At(x, y));
    }

    struct Box {
        int kind;
        uint32_t param1;
        std::string text;
    };
    struct Sent {
        uint16_t type;
        std::vector<uint8_t> body;
    };
    struct Mark {
        int brigade, x, y;
    };

    RecordingCanvas canvas;
    // Stands after the canvas, which therefore outlives it, and before the recording vectors,
    // which do not. A page destructor that called a hook such as print or sendIm would write into
    // a destroyed vector.
    CBrigadeWindow page;
    std::vector<Sent> sent;
    std::vector<std::string> printed;
    std::vector<Box> boxes;
    std::vector<Mark> marks;
    int ownBrigadeCleared = 0;
    int callsLost = 0;
    int imagesLoaded = 0;
    std::vector<FakeChooser*> choosers;   // owned by the page
    std::vector<int> chooserRenders;      // the y of each chooser drawn, in order
    // The tests use voiceState 0 for idle, 1 after the player has asked for a call and 3 for a
    // running one. groupMode 0, 1 and 2 select the 1:1, formation and brigade texts.
    int voiceState = 0, voiceInitiator = 0, groupMode = 0, formationVoice = 0;
};

// ---- The page's operations ----

struct BrigadePageTest : ::testing::Test, PageFixture {};

TEST_F(BrigadePageTest, RequestInfoOnlyWithoutRecord)
{
    page.RequestInfo(7);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 0x8202);
    EXPECT_EQ(sent[0].body, (std::vector<uint8_t>{7, 0, 0, 0}));
    Fill(1);
    page.RequestInfo(7);
    // Still one packet: the stored record stops the second request, and filling the page sent
    // nothing of its own.
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(BrigadePageTest, OwnMemberGivesRankAndRemoveClosesGap)
{
    Fill(1);
    EXPECT_EQ(page.ownRank, 1);
    EXPECT_TRUE(page.IsCommander());
    // Rook moves up from index 2 to index 1, so an index kept across a removal points at someone
    // else. Removing an unknown number changes nothing.
    page.RemoveMember(kWingman);
    ASSERT_EQ(page.Members().size(), 2u);
    EXPECT_STREQ(page.Members()[1]->name, "Rook");
    page.RemoveMember(4242);
    EXPECT_EQ(page.Members().size(), 2u);
    EXPECT_EQ(page.FindMember(4242), nullptr);
}

TEST_F(BrigadePageTest, NoRecordClearsOwnBrigadeAndClosesRunningCall)
{
    Fill(1);
    // Marks a brigade call as running, so that losing the record has a call to end.
    page.brigadeVoice = 1;
    page.SetGuildInfo(nullptr, true);
    EXPECT_FALSE(page.HasBrigade());
    EXPECT_TRUE(page.Members().empty());
    EXPECT_EQ(ownBrigadeCleared, 1);
    EXPECT_EQ(callsLost, 1);
    EXPECT_EQ(page.brigadeVoice, 0);
    // The first call already set brigadeVoice back to 0, so a second empty record must not report
    // the call as lost again.
    page.SetGuildInfo(nullptr, true);
    EXPECT_EQ(callsLost, 1);
}

TEST_F(BrigadePageTest, CommanderInvitesNewMembersToRunningCall)
{
    Fill(1);
    page.brigadeVoice = 1;
    // The call is marked as running before Lark is added, and adding Lark sends the invitation.
    // The members from Fill joined before the call and got none.
    page.AddMember(Member("Lark", 9230, 0, 1));
    page.InviteToVoiceChat(kOwn);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 0xD083);
    // The body is two 32-bit values, zero and the invited number: 9230 is 0x240E, so 0E 24 00 00.
    // With only this packet sent, the InviteToVoiceChat call for the player's own number added
    // nothing.
    EXPECT_EQ(sent[0].body, (std::vector<uint8_t>{0, 0, 0, 0, 0x0E, 0x24, 0, 0}));
}

TEST_F(BrigadePageTest, ButtonTableByRole)
{
    struct Case {
        int rank;       // -1: no brigade
        uint8_t state;
        int action;
        int kind;       // -1: nothing opens
        uint32_t param1;
    };
    // Withdraw, disband and cancel carry the brigade number 7 in their box, the others 0. In state
    // 1, a disbanding brigade, cancel is the one commander button of this table that still opens a
    // box; in state 0 it opens the same box 16.
    const Case cases[] = {
        {-1, 0, CBrigadeWindow::kActionCreate, 9, 0},  {-1, 0, CBrigadeWindow::kActionWithdraw, -1, 0},
        {-1, 0, CBrigadeWindow::kActionInvite, -1, 0}, {-1, 0, CBrigadeWindow::kActionVoice, -1, 0},
        {0, 0, CBrigadeWindow::kActionCreate, -1, 0},  {0, 0, CBrigadeWindow::kActionWithdraw, 14, 7},
        {0, 0, CBrigadeWindow::kActionInvite, -1, 0},  {0, 0, CBrigadeWindow::kActionMark, -1, 0},
        {0, 0, CBrigadeWindow::kActionDisband, -1, 0}, {0, 0, CBrigadeWindow::kActionCancel, -1, 0},
        {1, 0, CBrigadeWindow::kActionInvite, 11, 0},  {1, 0, CBrigadeWindow::kActionMark, 10, 0},
        {1, 0, CBrigadeWindow::kActionDisband, 15, 7}, {1, 0, CBrigadeWindow::kActionCancel, 16, 7},
        {1, 0, CBrigadeWindow::kActionVoice, 54, 0},   {1, 1, CBrigadeWindow::kActionInvite, -1, 0},
        {1, 1, CBrigadeWindow::kActionMark, -1, 0},    {1, 1, CBrigadeWindow::kActionExpel, -1, 0},
        {1, 1, CBrigadeWindow::kActionDisband, -1, 0}, {1, 1, CBrigadeWindow::kActionCancel, 16, 7},
        {1, 1, CBrigadeWindow::kActionVoice, -1, 0},
    };
    for (const Case& c : cases) {
        // Every row gets a fresh fixture, because a press leaves traces: the voice button sets
        // voiceState to 1, and boxes would pile up over the rows.
        PageFixture f;
        // Rank -1 skips Fill, which leaves the page without a record. That is the no-brigade case.
        if (c.rank >= 0)
            f.Fill(uint8_t(c.rank), c.state);
        f.page.OnButton(c.action);
        SCOPED_TRACE("rank " + std::to_string(c.rank) + " state " + std::to_string(c.state) + " action " +
                     std::to_string(c.action));
        if (c.kind < 0) {
            EXPECT_TRUE(f.boxes.empty());
            continue;
        }
        ASSERT_EQ(f.boxes.size(), 1u);
        EXPECT_EQ(f.boxes[0].kind, c.kind);
        EXPECT_EQ(f.boxes[0].param1, c.param1);
    }
}

TEST_F(BrigadePageTest, ExpelNeedsAnotherSelectedMember)
{
    Fill(1);
    // Nothing is selected yet, so there is nobody to expel and no box may open.
    page.OnButton(CBrigadeWindow::kActionExpel);
    EXPECT_TRUE(boxes.empty());
    page.scroll.selectedLine = 0;   // the player's own row
    page.OnButton(CBrigadeWindow::kActionExpel);
    EXPECT_TRUE(boxes.empty());
    page.scroll.selectedLine = 1;
    page.OnButton(CBrigadeWindow::kActionExpel);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, 13);
    // The box carries the member's character number and not the row, so the answer still names the
    // right person if the list changes while the box is open.
    EXPECT_EQ(boxes[0].param1, kWingman);
    EXPECT_EQ(boxes[0].text, "Do you want to expel 'Wingman' from the flight brigade?");
}

TEST_F(BrigadePageTest, VoiceButtonByCallState)
{
    Fill(1);
    page.OnButton(CBrigadeWindow::kActionVoice);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Do you want to go through brigade voice chat?");
    // The press itself moves the state from 0 to 1 with the player as initiator, at the same
    // moment as the question opens.
    EXPECT_EQ(voiceState, 1);
    EXPECT_EQ(voiceInitiator, 1);

    // A running call of another group: box 65 by the group mode.
    const char* const texts[] = {"Already in 1:1 voice chat", "Already in formation voice chat",
                                 "Already in brigade voice chat"};
    for (int mode = 0; mode < 3; ++mode) {
        boxes.clear();
        // Set again in each round so that no change made by an earlier press can alter the case;
        // only groupMode differs between the rounds.
        voiceState = 3;
        groupMode = mode;
        page.OnButton(CBrigadeWindow::kActionVoice);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, 65);
        EXPECT_EQ(boxes[0].text, texts[mode]);
    }
    boxes.clear();
    // A group mode outside the three known ones has no text, so no box may open.
    groupMode = 7;
    page.OnButton(CBrigadeWindow::kActionVoice);
    EXPECT_TRUE(boxes.empty());
    // voiceState is still 3 and groupMode still 7, yet box 63 opens: the brigade's own running
    // call is decided before the group mode is looked at.
    page.brigadeVoice = 1;
    page.OnButton(CBrigadeWindow::kActionVoice);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, 63);

    // Idle, but the formation's call runs: a line instead of a box.
    boxes.clear();
    voiceState = 0;
    page.brigadeVoice = 0;
    formationVoice = 1;
    page.OnButton(CBrigadeWindow::kActionVoice);
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], "0000FF 6 Already in voice chat.");
}

TEST_F(BrigadePageTest, RequestSetRankRefusesCommanderRank)
{
    Fill(1);
    // The arguments are the rank and then the member's index in the list, not a character number.
    // Rank 1 is refused on the client with a box, and no packet goes out.
    page.RequestSetRank(1, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, 39);
    EXPECT_EQ(boxes[0].text, "Cannot be promoted to regiment commander.");
    EXPECT_TRUE(sent.empty());
    // The list holds indices 0 to 2, so index 3 is the first one past its end and must be ignored.
    page.RequestSetRank(4, 3);   // past the list
    EXPECT_TRUE(sent.empty());
    page.RequestSetRank(4, 2);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 0x821D);
    // Two 32-bit values: index 2 is Rook, 9223 or 0x2407, giving 07 24 00 00, and then rank 4.
    EXPECT_EQ(sent[0].body, (std::vector<uint8_t>{0x07, 0x24, 0, 0, 4, 0, 0, 0}));
}

TEST_F(BrigadePageTest, BadgeOnlyForOwnMembersWithRank)
{
    Fill(1);
    page.DrawBrigadeMark(300, 200, 7, kWingman);
    ASSERT_NE(canvas.Find("gr02"), nullptr);
    // The badge stands 13 right of and 14 above the given point: 300 + 13 = 313 and 200 - 14 =
    // 186. The brigade mark stands 12 left of it at the same height, 300 - 12 = 288.
    EXPECT_EQ(canvas.Find("gr02")->x, 313.0f);
    EXPECT_EQ(canvas.Find("gr02")->y, 186.0f);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].x, 288);
    EXPECT_EQ(marks[0].y, 186);
    canvas.drawn.clear();
    page.DrawBrigadeMark(300, 200, 7, kRook);   // rank 0
    page.DrawBrigadeMark(300, 200, 8, kWingman);   // another brigade
    EXPECT_TRUE(canvas.drawn.empty());
    // All three calls drew the brigade mark; only the badge depends on rank and brigade. The
    // member list differs here, since it does draw a gr00 badge for rank 0.
    EXPECT_EQ(marks.size(), 3u);
}

TEST_F(BrigadePageTest, RenderPlacesRecordRowsAndButtons)
{
    Fill(1);
    page.Render();
    // Exact float comparison works because the coordinates are small whole numbers. A failed
    // ASSERT_NE leaves only this lambda, so the test goes on with the remaining places.
    const auto at = [&](const char* name, bool text, float x, float y) {
        const chattest::Drawn* d = canvas.Find(name, text);
        ASSERT_NE(d, nullptr) << name;
        EXPECT_EQ(d->x, x) << name;
        EXPECT_EQ(d->y, y) << name;
    };
    at("glback", false, 13, kTop + 30);
    at("glinvi03", false, 19, kTop + 231);
    at("glmark03", false, 56, kTop + 231);
    at("glban03", false, 93, kTop + 231);
    at("glbrea03", false, 130, kTop + 231);
    at("c_voip00", false, 167, kTop + 231);
    at("[3/40]", true, 165, kTop + 50);
    at("Iron Wake", true, 53, kTop + 50);
    // Rows are 17 apart. Row 1 has its text at T + 72 + 17 = 189 and its badge two lower at T + 74
    // + 17 = 191, with T = 100.
    at("Wingman", true, 22, kTop + 72 + 17);
    // Wingman's rank badge is his row's closed chooser's: the page draws it at the
    // chooser's place (140, T + 91); closed choosers draw nothing themselves.
    at("gr02", false, 140, kTop + 74 + 17);
    at("gr01", false, 140, kTop + 74);
    at("gr00", false, 140, kTop + 74 + 34);
    // There is one chooser for each visible row and not for each member, so three members still
    // come with kRows choosers.
    ASSERT_EQ(choosers.size(), size_t(CBrigadeWindow::kRows));
    EXPECT_EQ(choosers[1]->shown, 2);
    EXPECT_EQ(choosers[1]->x, 140);
    EXPECT_EQ(choosers[1]->y, kTop + 74 + 17);
    EXPECT_TRUE(chooserRenders.empty());
    EXPECT_EQ(canvas.Find("OFF", true)->colour, CBrigadeWindow::kOffColour);
    EXPECT_EQ(canvas.Find("OFF", true)->y, float(kTop + 72 + 34));
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].x, 21);
    EXPECT_EQ(marks[0].y, kTop + 53);
    EXPECT_EQ(canvas.Find("glmake03"), nullptr);

    // A member sees withdraw and voice image 3; disbanding greys the names.
    PageFixture member;
    member.Fill(0, 1);
    member.page.Render();
    EXPECT_NE(member.canvas.Find("glsece03"), nullptr);
    EXPECT_NE(member.canvas.Find("c_voip03"), nullptr);
    EXPECT_EQ(member.canvas.Find("Wingman", true)->colour, CBrigadeWindow::kGreyColour);
    // The player and Wingman are online, yet a disbanding brigade draws no ON for them.
    EXPECT_EQ(member.canvas.Find("ON", true), nullptr);
}

TEST_F(BrigadePageTest, ClicksRunButtonsAndRankChooser)
{
    Click(30, kTop + 240);   // create without a brigade
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, 9);
    // The page answers 2 for a press inside its panel and 1 for one outside it, at x 300.
    EXPECT_EQ(page.WndProc(kDown, 0, At(100, kTop + 100)), 2);
    EXPECT_EQ(page.WndProc(kDown, 0, At(300, kTop + 100)), 1);

    Fill(1);
    boxes.clear();
    // One chooser per row, on its row, showing the rank of the member there.
    ASSERT_EQ(choosers.size(), size_t(CBrigadeWindow::kRows));
    const int shown[4] = {1, 2, 0, -1};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(choosers[r]->x, 140) << r;
        EXPECT_EQ(choosers[r]->y, kTop + 74 + 17 * r) << r;
        EXPECT_EQ(choosers[r]->shown, shown[r]) << r;
    }
    // The commander's own row (rank 1) and the empty rows get no input.
    page.WndProc(kDown, 0, At(150, kTop + 75));
    EXPECT_TRUE(choosers[0]->messages.empty());
    EXPECT_TRUE(choosers[3]->messages.empty());
    EXPECT_EQ(choosers[2]->messages, (std::vector<uint32_t>{kDown}));
    // Rook's chooser reports rank 5: the request goes out, and the chooser shows his
    // rank until the server's answer changes it.
    choosers[2]->choice = 5;
    // The fake does not look at the point, so the choice of 5 set above is what counts. It comes
    // back through TakeChoice during this message, and the page turns it into one request.
    EXPECT_EQ(page.WndProc(kUp, 0, At(150, kTop + 74 + 34 + 15 * 6 + 3)), 2);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 0x821D);
    EXPECT_EQ(sent[0].body[0], 0x07);
    EXPECT_EQ(sent[0].body[4], 5);
    EXPECT_EQ(choosers[2]->shown, 0);
    // Choosing rank 1 is refused with box 39.
    choosers[2]->choice = 1;
    page.WndProc(kUp, 0, At(150, kTop + 74 + 34 + 15 * 2 + 3));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, 39);
    // The count stays at the one request for rank 5, so the refused rank 1 sent nothing.
    EXPECT_EQ(sent.size(), 1u);
    // An open chooser draws itself (its badge and list), after the closed ones' badges.
    choosers[1]->open = true;
    chooserRenders.clear();
    canvas.drawn.clear();
    page.Render();
    ASSERT_EQ(chooserRenders.size(), 1u);
    EXPECT_EQ(chooserRenders.back(), kTop + 74 + 17);
    // Wingman's badge is the only gr02 in the list, and the page leaves it to the open chooser.
    // The canvas was cleared before the Render, so an older drawing cannot hide a mistake here.
    EXPECT_EQ(canvas.Find("gr02"), nullptr);
    EXPECT_NE(canvas.Find("gr01"), nullptr);
    // Without a brigade the open list closes and nothing is drawn.
    page.SetGuildInfo(nullptr, true);
    EXPECT_FALSE(choosers[1]->open);
    chooserRenders.clear();
    page.Render();
    EXPECT_TRUE(chooserRenders.empty());
}

// ---- The mark file ----

std::vector<uint8_t> Bitmap(int width, int height, int bits, size_t padTo = 0)
{
    // Bitmap rows are padded to a multiple of 4 bytes: 23 pixels of 24 bits are 69 bytes and take
    // 72, while 24 pixels need exactly 72.
    const int stride = ((width * bits / 8) + 3) & ~3;
    const uint32_t pixels = uint32_t(stride * height);
    // 54 bytes of headers come before the pixels. For 24 x 12 that gives 54 + 72 * 12 = 918 bytes
    // at 24 bits and 54 + 96 * 12 = 1206 at 32. The 0x40 filler also stays in header bytes 38 to
    // 53, which are not written below.
    std::vector<uint8_t> b(54 + pixels, 0x40);
    auto u32 = [&](size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
    auto u16 = [&](size_t at, uint16_t v) { std::memcpy(&b[at], &v, 2); };
    b[0] = 'B';
    b[1] = 'M';
    u32(2, uint32_t(b.size()));
    u32(6, 0);
    u32(10, 54);
    u32(14, 40);
    u32(18, uint32_t(width));
    u32(22, uint32_t(height));
    u16(26, 1);
    u16(28, uint16_t(bits));
    u32(30, 0);
    u32(34, pixels);
    // Padding comes after the header is written, so a padded file is longer than the size its own
    // header states. padTo can only lengthen the file.
    if (padTo > b.size())
        b.resize(padTo, 0);
    return b;
}

struct MarkFileTest : BrigadePageTest {
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / "yvex-brigade-marks";
        std::filesystem::create_directories(dir);
        const std::string path = (dir / name).string();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the page opens it. A file of the same name from an earlier run is
        // replaced.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
        return path;
    }
};

TEST_F(MarkFileTest, ValidMarksGoUpWhole)
{
    for (int bits : {24, 32}) {
        sent.clear();
        const std::vector<uint8_t> bytes = Bitmap(24, 12, bits);
        ASSERT_EQ(bytes.size(), bits == 24 ? 918u : 1206u);
        page.UploadMark(Write("mark" + std::to_string(bits) + ".bmp", bytes).c_str());
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].type, 0x821B);
        // The packet is a 32-bit byte count followed by the file unchanged: 4 + 918 = 922 bytes
        // for the 24-bit mark.
        ASSERT_EQ(sent[0].body.size(), 4 + bytes.size());
        uint32_t n = 0;
        std::memcpy(&n, sent[0].body.data(), 4);
        EXPECT_EQ(n, bytes.size());
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), sent[0].body.begin() + 4));
    }
    EXPECT_TRUE(printed.empty());
}

TEST_F(MarkFileTest, RefusedFilesPrintTheirReason)
{
    // Only the signature is real. The zeros behind it make the test loader report a 32-bit picture
    // of 0 x 0 that is not a BMP.
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png.resize(200, 0);
    const struct {
        std::string name;
        std::vector<uint8_t> bytes;
    } refused[] = {
        {"mark16.bmp", Bitmap(24, 12, 16)},
        {"mark.png", png},
        {"mark23.bmp", Bitmap(23, 12, 24)},
        {"mark1487.bmp", Bitmap(24, 12, 24, 1487)},
    };
    for (const auto& file : refused) {
        printed.clear();
        page.UploadMark(Write(file.name, file.bytes).c_str());
        ASSERT_EQ(printed.size(), 1u) << file.name;
        EXPECT_EQ(printed[0], "FF00FF 0 The image format is invalid.") << file.name;
    }
    printed.clear();
    page.UploadMark(Write("padded1486.bmp", Bitmap(24, 12, 24, 1486)).c_str());
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(sent.size(), 1u);
    page.UploadMark("no-such-mark-file.bmp");
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], "FF00FF 0 File name is wrong.");
    EXPECT_EQ(sent.size(), 1u);
}

// The image loader's word decides before any byte is read: what it cannot load is a wrong
// name, and only a 24 x 12 BMP of 24 or 32 bits passes.
TEST_F(MarkFileTest, TheImageLoaderDecidesTheFormat)
{
    // The info fields are width, height, pixel format and whether the file is a BMP. The ARGB BMP
    // and the PNG differ only in that last flag, so it alone has to turn the PNG away.
    const struct {
        const char* what;
        MarkImageInfo info;
        bool passes;
    } cases[] = {
        {"24-bit BMP", {24, 12, MarkPixels::Rgb24, true}, true},
        {"ARGB BMP", {24, 12, MarkPixels::Argb32, true}, true},
        {"XRGB BMP", {24, 12, MarkPixels::Xrgb32, true}, true},
        {"16-bit BMP", {24, 12, MarkPixels::Other, true}, false},
        {"PNG", {24, 12, MarkPixels::Argb32, false}, false},
        {"23 wide", {23, 12, MarkPixels::Rgb24, true}, false},
        {"13 high", {24, 13, MarkPixels::Rgb24, true}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsMarkImage(c.info), c.passes) << c.what;

    // A valid file the loader reports as 16-bit is refused unread.
    const std::string valid = Write("loader16.bmp", Bitmap(24, 12, 24));
    // Replaces the header-reading loader, so the loader's report and the file on disk can
    // contradict each other.
    page.host.loadMarkImage = [](const char*, MarkImageInfo* info) {
        *info = {24, 12, MarkPixels::Other, true};
        return true;
    };
    page.UploadMark(valid.c_str());
    EXPECT_TRUE(sent.empty());
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], "FF00FF 0 The image format is invalid.");
    // A file the loader cannot load is a wrong name, even a valid BMP.
    page.host.loadMarkImage = [](const char*, MarkImageInfo*) { return false; };
    page.UploadMark(valid.c_str());
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(printed.back(), "FF00FF 0 File name is wrong.");
    // The loader passes, but the file is gone before its bytes are read.
    page.host.loadMarkImage = [](const char*, MarkImageInfo* info) {
        *info = {24, 12, MarkPixels::Rgb24, true};
        return true;
    };
    // The page has already had a good report from the loader, so the failed read counts as an
    // invalid format and not as a wrong file name.
    page.UploadMark("gone-before-reading.bmp");
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(printed.back(), "FF00FF 0 The image format is invalid.");
}

// ---- The IM brigade handlers on a real page ----

class BrigadeHost : public CFakeHandlerHost
{
public:
    PageFixture fixture;
    // Bound to the fixture's page, so fixture has to stay declared above it.
    CBrigadeWindow& page = fixture.page;

    // Points four hooks of the page at the fake host, so packets and lines from the handlers and
    // from the page land in one record in the order they happen. fixture.sent and fixture.printed
    // therefore stay empty here; hooks not replaced still write into the fixture.
    BrigadeHost()
    {
        record.characterUniqueNumber = kOwn;
        record.guildUniqueNumber = 7;
        page.host.sendIm = [this](uint16_t type, const void* body, int length) { return SendIm(type, body, length); };
        page.host.print = [this](const char* text, uint32_t colour, int kind) { AddMessage(text, colour, kind); };
        // Does on the fake's character record what leaving a brigade means: number 0 and an empty
        // 30-byte name. Tests read the result back from host.record.
        page.host.clearOwnBrigade = [this] {
            record.guildUniqueNumber = 0;
            std::memset(record.guildName, 0, 30);
        };
        page.host.brigadeCallLost = [this] { Log("BrigadeCallLost"); };
    }
    // Gives null without a brigade, which is how the handlers learn that no record is stored.
    const BrigadeRecord* BrigadeRecordStored() override { return page.HasBrigade() ? page.Record() : nullptr; }
    void BrigadeSetGuildInfo(const BrigadeRecord* r, bool clear) override { page.SetGuildInfo(r, clear); }
    void BrigadeAddMember(const BrigadeMemberRecord& m) override { page.AddMember(m); }
    void BrigadeRemoveMember(uint32_t n) override { page.RemoveMember(n); }
    BrigadeMemberRecord* BrigadeFindMember(uint32_t n) override { return page.FindMember(n); }
    void BrigadeRequestInfo(uint32_t n) override { page.RequestInfo(n); }
    void BrigadeInviteToVoiceChat(uint32_t n) override { page.InviteToVoiceChat(n); }
    int BrigadeVoiceRunning() override { return page.brigadeVoice; }
    int BrigadeOwnRank() override { return page.ownRank; }
    void RefreshGuildMark(uint32_t b, uint32_t v) override
    {
        Log("RefreshGuildMark " + std::to_string(b) + " " + std::to_string(v));
    }
    // Logs only how many bytes would be stored, which is what the test of an overlong count looks
    // at.
    void StoreGuildMark(uint32_t b, uint32_t v, const uint8_t*, size_t n) override
    {
        Log("StoreGuildMark " + std::to_string(b) + " " + std::to_string(v) + " " + std::to_string(n));
    }
    void StoreOtherGuildInfo(const uint8_t*, size_t n) override { Log("StoreOtherGuildInfo " + std::to_string(n)); }
    void SetOwnEnemyFlag(uint16_t bit, int set) override
    {
        Log("SetOwnEnemyFlag " + std::to_string(bit) + " " + std::to_string(set));
    }
    void EndBrigadeWarOpponent() override { Log("EndBrigadeWarOpponent"); }
    void AddQuestionBox(const char* text, int kind, uint32_t p1, uint32_t, int, uint32_t) override
    {
        Log("Box " + std::to_string(kind) + " " + std::to_string(p1) + " " + text);
    }
};

struct BrigadeHandlersTest : ::testing::Test {
    void Run(void (*handler)(IHandlerHost&, const uint8_t*, int), const std::vector<uint8_t>& body)
    {
        handler(host, body.data(), int(body.size()));
    }
    // Fills the page through the real info handler and then empties the log and the packet list,
    // since that handler logs a mark refresh and asks for the disband date in state 1. What a test
    // finds afterwards comes from its own calls.
    void Load(uint8_t ownRank = 1, uint8_t state = 0)
    {
        Run(Handlers::OnGuildGetGuildInfoOk,
            InfoBody(Record(7, "Iron Wake", 3, state), {Member("Pilot", kOwn, ownRank, 1),
                                                        Member("Wingman", kWingman, 2, 1),
                                                        Member("Rook", kRook, 0, 0)}));
        host.log.clear();
        host.sent.clear();
    }
    template <class T>
    std::vector<uint8_t> Body(const T& value)
    {
        std::vector<uint8_t> b;
        Append(b, value);
        return b;
    }
    BrigadeHost host;
};

TEST_F(BrigadeHandlersTest, InfoStoresRecordMembersAndOwnBrigade)
{
    // The host starts with brigade 7, so the number is cleared first; otherwise the check at the
    // end would pass without the handler storing anything.
    host.record.guildUniqueNumber = 0;
    Run(Handlers::OnGuildGetGuildInfoOk,
        InfoBody(Record(7, "Iron Wake", 2, 1), {Member("Pilot", kOwn, 1, 1), Member("Wingman", kWingman, 2, 1)}));
    ASSERT_TRUE(host.page.HasBrigade());
    ASSERT_EQ(host.page.Members().size(), 2u);
    EXPECT_EQ(host.page.ownRank, 1);
    EXPECT_TRUE(host.Logged("RefreshGuildMark 7 1"));
    ASSERT_EQ(host.sent.size(), 1u);   // disbanding: the date is asked for
    EXPECT_EQ(host.sent[0].type, T_IC_GUILD_GET_DISMEMBER_DATE);
    EXPECT_EQ(uint32_t(host.record.guildUniqueNumber), 7u);
    EXPECT_STREQ(host.record.guildName, "Iron Wake");
}

TEST_F(BrigadeHandlersTest, CountsAreBoundedByTheBody)
{
    // The record claims 200 members but the body holds one, so only one may be read.
    Run(Handlers::OnGuildGetGuildInfoOk, InfoBody(Record(7, "Iron Wake", 200), {Member("Pilot", kOwn, 1, 1)}));
    EXPECT_EQ(host.page.Members().size(), 1u);
    // The list claims 250 members in byte 4 and again holds one. It adds to the member already
    // there, hence two.
    std::vector<uint8_t> list = {0, 0, 0, 0, 250, 0, 0, 0};
    Append(list, Member("Lark", 9230, 0, 1));
    Run(Handlers::OnGuildGetGuildMemberListOk, list);
    EXPECT_EQ(host.page.Members().size(), 2u);
    // A mark whose count runs past the body stores only the bytes held.
    std::vector<uint8_t> mark = {7, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xFF, 0, 0};
    mark.resize(mark.size() + 10, 0x42);
    // The body is brigade 7, version 2, a count of 0xFFFF and 10 bytes of data. The count is cut
    // to the 10 bytes present.
    Run(Handlers::OnGuildGetGuildMarkOk, mark);
    EXPECT_TRUE(host.Logged("StoreGuildMark 7 2 10"));
    // A name without a terminator stays inside its field.
    BrigadeRecord unterminated = Record(8, "", 0);
    std::memset(unterminated.name, 'N', sizeof unterminated.name);
    Run(Handlers::OnGuildGetGuildInfoOk, InfoBody(unterminated, {}));
    // The 30-byte field came filled with N, and its last byte has to become the terminator, which
    // leaves 29 characters.
    EXPECT_EQ(std::strlen(host.page.Record()->name), 29u);
}

// A brigade larger than one message arrives as its record with the members the message
// holds and member lists with the rest: the lists add to the record's members, and every
// new record starts the list again. Member records are reused from one list to the next,
// so each check also reads the names and states back.
TEST_F(BrigadeHandlersTest, RecordAndMemberListsMakeTheBrigadeOnce)
{
    // Number 0 is the player with rank 1; the others are 5000 + i, so Pilot1 is 5001. The online
    // state alternates with the index, so a reused record that kept an old state shows up.
    auto members = [](int first, int count) {
        std::vector<BrigadeMemberRecord> out;
        for (int i = first; i < first + count; ++i)
            out.push_back(Member(("Pilot" + std::to_string(i)).c_str(), i == 0 ? kOwn : 5000u + uint32_t(i),
                                 uint8_t(i == 0 ? 1 : 0), uint8_t(i % 2)));
        return out;
    };
    auto list = [](const std::vector<BrigadeMemberRecord>& records) {
        std::vector<uint8_t> body = {0, 0, 0, 0, uint8_t(records.size()), 0, 0, 0};
        for (const BrigadeMemberRecord& m : records)
            Append(body, m);
        return body;
    };
    struct Case {
        const char* what;
        int recordMembers;
        std::vector<int> lists;   // members in each list after the record, numbered on
        int repeats;              // how often record and lists come one after another
    };
    // The bench case sends 50 members in the record and then lists of 5 and 5, numbered from 50
    // and from 55. After each of its three rounds the page must hold 60 members, not 120 or 180.
    const Case cases[] = {
        {"record alone", 3, {}, 1},
        {"record and one list", 3, {2}, 1},
        {"the bench's brigade of 60, sent three times", 50, {5, 5}, 3},
        {"the largest record, sent twice", 51, {9}, 2},
        {"no members in the record", 0, {4, 4}, 2},
    };
    for (const Case& c : cases) {
        int total = c.recordMembers;
        for (int n : c.lists)
            total += n;
        for (int repeat = 0; repeat < c.repeats; ++repeat) {
            Run(Handlers::OnGuildGetGuildInfoOk,
                InfoBody(Record(7, "Iron Wake", uint8_t(c.recordMembers)), members(0, c.recordMembers)));
            int next = c.recordMembers;
            for (int n : c.lists) {
                Run(Handlers::OnGuildGetGuildMemberListOk, list(members(next, n)));
                next += n;
            }
            ASSERT_EQ(host.page.Members().size(), size_t(total)) << c.what << ", round " << repeat;
            for (int i = 0; i < total; ++i) {
                const BrigadeMemberRecord& m = *host.page.Members()[size_t(i)];
                EXPECT_EQ(std::string(m.name), "Pilot" + std::to_string(i)) << c.what;
                EXPECT_EQ(m.onlineState, uint8_t(i % 2)) << c.what;
                // Compares addresses: the lookup must return the very record the list holds, not
                // another one with equal contents.
                EXPECT_EQ(host.page.FindMember(m.characterNumber), &m) << c.what;
            }
        }
        // A member who leaves and a new one who joins reuse records without mixing them.
        if (total > 2) {
            // Takes out Pilot1, and Lark then joins, so the total is the same as before while one
            // record has changed hands.
            Run(Handlers::OnGuildLeaveOk, Body(uint32_t(5001)));
            EXPECT_EQ(host.page.FindMember(5001), nullptr) << c.what;
            std::vector<uint8_t> joined;
            Append(joined, Member("Lark", 9230, 0, 1));
            Run(Handlers::OnGuildAcceptInviteOk, joined);
            ASSERT_NE(host.page.FindMember(9230), nullptr) << c.what;
            EXPECT_STREQ(host.page.FindMember(9230)->name, "Lark") << c.what;
            EXPECT_EQ(host.page.Members().size(), size_t(total)) << c.what;
        }
    }
}

TEST_F(BrigadeHandlersTest, LinesOfTheNotices)
{
    Load();
    MsgIcGuildCreateOk created{};
    std::snprintf(created.name, sizeof created.name, "Nova Wing");
    created.brigadeNumber = 12;
    MsgIcGuildEndWarAdminNotify draw{};
    draw.draw = 1;
    std::snprintf(draw.firstName, sizeof draw.firstName, "Iron Wake");
    std::snprintf(draw.secondName, sizeof draw.secondName, "Red Sun");
    // Copies the names of the draw and changes only the flag, so the two expected lines differ by
    // that flag alone. In a won battle the first name is the winner.
    MsgIcGuildEndWarAdminNotify won = draw;
    won.draw = 0;
    MsgIcGuildRejectInviteOk rejected{};
    std::snprintf(rejected.name, sizeof rejected.name, "Lark");
    MsgIcGuildChangeGuildNameOk renamed{};
    std::snprintf(renamed.name, sizeof renamed.name, "Steel Wake");
    MsgIcGuildSetRankOk rank{kWingman, 4, {}};
    const struct {
        void (*handler)(IHandlerHost&, const uint8_t*, int);
        std::vector<uint8_t> body;
        std::string line;
    } cases[] = {
        {Handlers::OnGuildCreateOk, Body(created), "0xff00ff 0 Flight brigade Nova Wing have been created."},
        {Handlers::OnGuildRejectInviteOk, Body(rejected), "0xff00ff 0 'Lark' rejected the flight brigade offer."},
        {Handlers::OnGuildEndWarAdminNotify, Body(draw), "0xa6b843 0 Iron Wake and Red Sun brigade battle ended in a draw."},
        {Handlers::OnGuildEndWarAdminNotify, Body(won), "0xa6b843 0 Iron Wake won the brigade battle against Red Sun."},
        {Handlers::OnGuildChangeGuildNameOk, Body(renamed), "0xff00ff 0 Name of the flight brigade has changed to 'Steel Wake'."},
        {Handlers::OnGuildSetRankOk, Body(rank), "0xff00ff 0 'Wingman''s brigade rank has changed to '2nd battalion commander'."},
    };
    // The cases run on one loaded page and keep their effects, which the checks after the loop
    // read back: the new brigade name and Wingman's rank 4. Only the log is cleared between them.
    for (const auto& c : cases) {
        host.log.clear();
        Run(c.handler, c.body);
        EXPECT_TRUE(host.Logged("AddMessage " + c.line)) << c.line;
    }
    EXPECT_STREQ(host.page.Record()->name, "Steel Wake");
    EXPECT_EQ(host.page.Members().size(), 3u);
    EXPECT_EQ(host.page.FindMember(kWingman)->rank, 4);
    // The create answer asks for the record only while none is stored.
    EXPECT_TRUE(host.sent.empty());
}

TEST_F(BrigadeHandlersTest, BanOfThePlayerEmptiesThePage)
{
    Load();
    host.page.brigadeVoice = 1;
    Run(Handlers::OnGuildBanMemberOk, Body(MsgIcGuildBanMemberOk{kWingman}));
    // The line names Wingman, so the handler has to look the name up before it removes the member.
    EXPECT_TRUE(host.Logged("AddMessage 0xff00ff 0 'Wingman' was expelled from the flight brigade."));
    EXPECT_EQ(host.page.Members().size(), 2u);
    // A number not in the list still prints the line, with an empty name, and removes nobody.
    Run(Handlers::OnGuildLeaveOk, Body(MsgIcGuildLeaveOk{4242}));
    EXPECT_TRUE(host.Logged("AddMessage 0xff00ff 0 '' has withdrawn from the flight brigade."));
    // For the player's own number the whole record goes, not just one member, and the running
    // brigade call is reported as lost.
    Run(Handlers::OnGuildBanMemberOk, Body(MsgIcGuildBanMemberOk{kOwn}));
    EXPECT_FALSE(host.page.HasBrigade());
    EXPECT_TRUE(host.page.Members().empty());
    EXPECT_EQ(uint32_t(host.record.guildUniqueNumber), 0u);
    EXPECT_TRUE(host.Logged("BrigadeCallLost"));
}

TEST_F(BrigadeHandlersTest, OwnAcceptAddsNoMember)
{
    Load();
    // The player is already in the list, so the line is printed but the count stays 3. Any other
    // number is added.
    Run(Handlers::OnGuildAcceptInviteOk, Body(Member("Pilot", kOwn, 0, 1)));
    EXPECT_TRUE(host.Logged("AddMessage 0xff00ff 0 'Pilot' has joined the flight brigade."));
    EXPECT_EQ(host.page.Members().size(), 3u);
    Run(Handlers::OnGuildAcceptInviteOk, Body(Member("Lark", 9230, 0, 1)));
    EXPECT_EQ(host.page.Members().size(), 4u);
}

TEST_F(BrigadeHandlersTest, StateChangesAndDisbanding)
{
    Load();
    // The state is 0 already, so a message that repeats it must leave no trace in the log.
    Run(Handlers::OnGuildChangeGuildState, {0});
    EXPECT_TRUE(host.log.empty());
    Run(Handlers::OnGuildChangeGuildState, {1});
    EXPECT_TRUE(host.page.Disbanding());
    // Changing the state touches the record alone; the member list stays as it was.
    EXPECT_EQ(host.page.Members().size(), 3u);
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].type, T_IC_GUILD_GET_DISMEMBER_DATE);
    Run(Handlers::OnGuildCancelDismemberOk, {0});
    EXPECT_FALSE(host.page.Disbanding());
    EXPECT_TRUE(host.Logged("AddMessage 0xff00ff 0 The flight brigade disorganization has been cancelled."));
    Run(Handlers::OnGuildChangeMemberCapacity, Body(MsgIcGuildChangeMemberCapacity{7, 60}));
    EXPECT_EQ(host.page.Record()->memberCapacity, 60u);
    // The message names brigade 8 while brigade 7 is stored, so the capacity stays at 60.
    Run(Handlers::OnGuildChangeMemberCapacity, Body(MsgIcGuildChangeMemberCapacity{8, 20}));
    EXPECT_EQ(host.page.Record()->memberCapacity, 60u);
    Run(Handlers::OnGuildDismemberOk, std::vector<uint8_t>(30, 0));
    EXPECT_TRUE(host.Logged("AddMessage 0xff00ff 0 Your brigade has been disorganized."));
    EXPECT_FALSE(host.page.HasBrigade());
}

TEST_F(BrigadeHandlersTest, MemberStateAndVoiceInvitation)
{
    Load();
    // A state for an unknown member is dropped without a line.
    Run(Handlers::OnGuildSetMemberState, Body(MsgIcGuildSetMemberState{4242, 1, {}}));
    EXPECT_TRUE(host.log.empty());
    Run(Handlers::OnGuildSetMemberState, Body(MsgIcGuildSetMemberState{kRook, 1, {}}));
    EXPECT_EQ(host.page.FindMember(kRook)->onlineState, 1);
    EXPECT_TRUE(host.sent.empty());
    host.page.brigadeVoice = 1;
    // The same message again, now during a brigade call: the player is the commander and Rook is
    // online, so an invitation goes out. The call before it, without a running call, sent nothing.
    Run(Handlers::OnGuildSetMemberState, Body(MsgIcGuildSetMemberState{kRook, 1, {}}));
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].type, 0xD083);
}

TEST_F(BrigadeHandlersTest, BrigadeBattleStartAndEnd)
{
    // Without a record: no line, but the flags are cleared.
    Run(Handlers::OnGuildEndWar, std::vector<uint8_t>(32, 0));
    EXPECT_TRUE(host.Messages().empty());
    EXPECT_TRUE(host.Logged("EndBrigadeWarOpponent"));
    EXPECT_TRUE(host.Logged("SetOwnEnemyFlag 4 0"));

    Load();
    Run(Handlers::OnGuildStartWar, {0, 0, 0, 0});
    EXPECT_TRUE(host.Logged("AddMessage 0xffb4ff 0 The brigade battle has begun. Fight!"));
    EXPECT_TRUE(host.Logged("SetOwnEnemyFlag 4 1"));
    ASSERT_EQ(host.sent.size(), 1u);
    // This packet goes to the field server and not to the IM server, and its body is the player's
    // brigade number.
    EXPECT_TRUE(host.sent[0].field);
    EXPECT_EQ(host.sent[0].type, 0x3706);
    EXPECT_EQ(host.sent[0].body, (std::vector<uint8_t>{7, 0, 0, 0}));

    MsgIcGuildEndWar end{};
    std::snprintf(end.opponentName, sizeof end.opponentName, "Red Sun");
    const char* const lines[] = {"You have won the battle against Red Sun.", "You have lost the battle against Red Sun.",
                                 "The battle has resulted in a draw against Red Sun.", "The battle with Red Sun is finished.",
                                 ""};
    // Results 0 to 3 are won, lost, drawn and finished. 4 is past the known ones and still prints
    // a line, an empty one.
    for (uint16_t result = 0; result < 5; ++result) {
        host.log.clear();
        end.result = result;
        Run(Handlers::OnGuildEndWar, Body(end));
        EXPECT_TRUE(host.Logged(std::string("AddMessage 0xffb4ff 0 ") + lines[result])) << result;
    }
    // The stored record started with zero in both counters, so over the five results only result 0
    // added a win and only result 1 a loss.
    EXPECT_EQ(host.page.Record()->battlesWon, 1u);
    EXPECT_EQ(host.page.Record()->battlesLost, 1u);
}

TEST_F(BrigadeHandlersTest, LoadingDoneAndInvitationQuestion)
{
    // In state 3 the notice only sets the loaded flag. In state 8 it also asks for the brigade's
    // record, with the number taken from the character record; no record is stored here, so the
    // page lets the request out.
    host.gameState = 3;
    Run(Handlers::OnGuildLoadingGuildDone, {0, 0, 0, 0});
    EXPECT_EQ(host.app.brigadeLoaded, 1);
    EXPECT_TRUE(host.sent.empty());
    host.gameState = 8;
    Run(Handlers::OnGuildLoadingGuildDone, {0, 0, 0, 0});
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].type, 0x8202);
    EXPECT_EQ(host.sent[0].body, (std::vector<uint8_t>{7, 0, 0, 0}));

    MsgIcGuildRequestInviteQuestion question{};
    question.brigadeNumber = 7;
    std::snprintf(question.brigadeName, sizeof question.brigadeName, "Iron Wake");
    std::snprintf(question.inviterName, sizeof question.inviterName, "Pilot");
    Run(Handlers::OnGuildRequestInviteQuestion, Body(question));
    // The box is of kind 12 and carries the brigade number 7, so its answer can name the brigade.
    EXPECT_TRUE(host.Logged("Box 12 7 Do you want to join 'Pilot''s flight brigade 'Iron Wake'?"));
}

TEST_F(BrigadeHandlersTest, RandomBodiesStayInside)
{
    void (*const handlers[])(IHandlerHost&, const uint8_t*, int) = {
        Handlers::OnGuildCreateOk,        Handlers::OnGuildGetGuildInfoOk,      Handlers::OnGuildGetOtherGuildInfoOk,
        Handlers::OnGuildRequestInviteQuestion, Handlers::OnGuildAcceptInviteOk, Handlers::OnGuildRejectInviteOk,
        Handlers::OnGuildBanMemberOk,     Handlers::OnGuildLeaveOk,             Handlers::OnGuildDismemberOk,
        Handlers::OnGuildSetMemberState,  Handlers::OnGuildCancelDismemberOk,   Handlers::OnGuildGetDismemberDateOk,
        Handlers::OnGuildChangeGuildNameOk, Handlers::OnGuildGetGuildMarkOk,    Handlers::OnGuildSetGuildMarkOk,
        Handlers::OnGuildSetRankOk,       Handlers::OnGuildChangeGuildState,    Handlers::OnGuildLoadingGuildDone,
        Handlers::OnGuildStartWar,        Handlers::OnGuildEndWar,              Handlers::OnGuildChangeMemberCapacity,
        Handlers::OnGuildGetGuildMemberListOk, Handlers::OnGuildEndWarAdminNotify,
    };
    // The seed is fixed, so each run feeds the same handlers the same bodies and a failure can be
    // repeated.
    std::mt19937 random(37);
    for (int round = 0; round < 3000; ++round) {
        // Lengths run from 0 to 399 bytes, so handlers meet empty bodies, bodies shorter than
        // their message and longer ones. The host is shared by all rounds, so a body also meets
        // whatever state earlier ones left.
        std::vector<uint8_t> body(random() % 400);
        for (uint8_t& b : body)
            b = uint8_t(random());
        handlers[random() % (sizeof handlers / sizeof handlers[0])](host, body.data(), int(body.size()));
    }
    for (const auto& member : host.page.Members())
        EXPECT_LT(strnlen(member->name, sizeof member->name), sizeof member->name);
}

} // namespace brigadepage
