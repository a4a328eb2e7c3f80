// The occupation office's window on a recording canvas at 800 x 600 (L = 40), and the
// capital sign-board manager over a recording board.
#include "tests/community/ChatTestSupport.h"
#include "windows/community/CityOccupationWindow.h"
#include "windows/community/SignBoardManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace occupationwin {

using chattest::RecordingCanvas;

// Win32 message numbers for mouse move and left button down, handed straight to WndProc.
constexpr uint32_t kMove = 0x0200, kDown = 0x0201;
// The window holds these as masterNumber and brigadeNumber; the tests make a viewer the master or
// a member by giving ownCharacter or ownBrigade the same value.
constexpr uint32_t kMaster = 500, kBrigade = 77;

// Packs a point as a mouse message's lParam does, x in the low 16 bits and y in the high 16:
// At(100, 191) is 0x00BF0064. Masking x keeps a negative one from spilling into y.
intptr_t At(int x, int y) { return intptr_t((y & 0xFFFF) << 16 | (x & 0xFFFF)); }

// The window reaches its surroundings through host callbacks that capture the fixture, so a test
// changes the viewer by setting ownCharacter or ownBrigade and the next call sees it. googletest
// builds a new fixture for each test, so hover state and recorded boxes do not carry over.
struct OfficeTest : ::testing::Test {
    OfficeTest()
    {
        auto& h = window.host;
        h.canvas = [this] { return static_cast<CHudCanvas*>(&canvas); };
        // Undoes At. The casts through int16_t restore the sign, so a coordinate left of or above
        // the window would come out negative and not near 65535.
        h.mousePoint = [](intptr_t lParam, int* x, int* y) {
            *x = int(int16_t(lParam & 0xFFFF));
            *y = int(int16_t((lParam >> 16) & 0xFFFF));
        };
        h.ownCharacter = [this] { return ownCharacter; };
        h.ownBrigade = [this] { return ownBrigade; };
        h.mapName = [](int map) { return "Map" + std::to_string(map); };
        h.drawTooltipFrame = [this](int x, int y, int w) { frames.push_back({x, y, w}); };
        // The text is copied into a std::string, so a record does not depend on how long the
        // window keeps its buffer.
        h.openBox = [this](const char* text, int kind) { boxes.push_back({kind, text}); };
        // Runs before the assignments below, which then replace initial values such as "[Not
        // entered]" with the test's own.
        window.InitDeviceObjects();
        window.masterNumber = kMaster;
        window.brigadeNumber = kBrigade;
        // Each value is a different word, so finding a word on the canvas tells which index was
        // drawn: "tax" is index 1 and "shops" index 3.
        window.valueLines = {"note", "tax", "date", "shops", "wins", "spi", "greeting"};
    }
    // Both records are emptied first, so the checks after a call see that one frame and nothing
    // from earlier ones.
    std::vector<chattest::Drawn> Render()
    {
        canvas.drawn.clear();
        frames.clear();
        window.Render();
        return canvas.Texts();
    }
    // Gives null when the last frame has no such text; the visibility checks compare against that.
    const chattest::Drawn* Text(const std::string& text)
    {
        return canvas.Find(text, true);
    }

    CCityOccupationWindow window{nullptr, nullptr};
    RecordingCanvas canvas;
    // With both numbers left at 0 the viewer is neither the master nor a member of brigade 77.
    uint32_t ownCharacter = 0;
    uint32_t ownBrigade = 0;
    struct Frame { int x, y, w; };
    std::vector<Frame> frames;
    struct Box { int kind; std::string text; };
    std::vector<Box> boxes;
};

TEST_F(OfficeTest, StartsWithTheInitialValuesAndNpcAsHolder)
{
    CCityOccupationWindow fresh(nullptr, nullptr);
    fresh.InitDeviceObjects();
    EXPECT_EQ(fresh.brigadeText, "NPC");
    // 100 means that no line is hovered; the hover test gets the same value back outside the
    // bands.
    EXPECT_EQ(fresh.hoverLine, 100);
    ASSERT_EQ(fresh.valueLines.size(), 7u);
    EXPECT_EQ(fresh.valueLines[1], "[Not entered]");
    EXPECT_EQ(fresh.valueLines[6], "[Initial greeting]");
    EXPECT_EQ(fresh.menuLines[3], "- List of shops that are presently under occupation");
}

// Which menu lines each viewer sees, where, and in which colour.
TEST_F(OfficeTest, LinesByRole)
{
    struct Case {
        const char* who;
        uint32_t character, brigade;
        bool line5, line6, value0, value5;
        uint32_t colour;
    } cases[] = {
        {"outsider", 1, 2, false, false, false, false, 0x969696},
        {"member", 1, kBrigade, true, false, false, true, 0x969696},
        {"master", kMaster, kBrigade, true, true, true, true, 0xDEDEDE},
        {"no brigade against an NPC city", 1, 0, false, false, false, false, 0x969696},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        ownCharacter = c.character;
        ownBrigade = c.brigade;
        if (std::strcmp(c.who, "no brigade against an NPC city") == 0)
            window.brigadeNumber = 0;
        Render();
        const auto* menu0 = Text("Management menu");
        ASSERT_NE(menu0, nullptr);
        EXPECT_EQ(menu0->x, 58.0f);
        EXPECT_EQ(menu0->y, 170.0f);
        EXPECT_EQ(menu0->colour, c.colour);
        const auto* menu4 = Text("- Amount of defense fight won");
        ASSERT_NE(menu4, nullptr);
        EXPECT_EQ(menu4->y, 250.0f);
        EXPECT_EQ(Text("- Tax information") != nullptr, c.line5);
        EXPECT_EQ(Text("- Greetings setup") != nullptr, c.line6);
        EXPECT_EQ(Text("note") != nullptr, c.value0);
        EXPECT_EQ(Text("spi") != nullptr, c.value5);
        // A value shares the row of the menu line with its index: "tax" is index 1, at 170 + 20 =
        // 190, and "shops" is index 3, at 230.
        const auto* tax = Text("tax");
        ASSERT_NE(tax, nullptr);
        EXPECT_EQ(tax->x, 288.0f);
        EXPECT_EQ(tax->y, 190.0f);
        EXPECT_EQ(Text("shops")->y, 230.0f);
        // The holder's name stands on row 0, beside the menu title.
        const auto* holder = Text(window.brigadeText);
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->x, 128.0f);
        EXPECT_EQ(holder->y, 170.0f);
        window.brigadeNumber = kBrigade;
    }
}

TEST_F(OfficeTest, HoverBandsStartAtLineOne)
{
    struct Case { int x, y, line; } cases[] = {
        {100, 175, 100},   // line 0's band never hovers
        {100, 191, 1},     {100, 190, 100},  // the band's edges are excluded
        {100, 205, 100},   {100, 204, 1},
        {100, 311, 7},     {58, 191, 100},   {358, 191, 100}, {357, 191, 1},
    };
    for (const auto& c : cases) {
        window.WndProc(kMove, 0, At(c.x, c.y));
        EXPECT_EQ(window.hoverLine, c.line) << c.x << "," << c.y;
    }
    ownCharacter = 1;
    window.WndProc(kMove, 0, At(100, 215));
    Render();
    EXPECT_EQ(Text("- Next defense fight date, time setup")->colour, 0xFFFFu);
    EXPECT_EQ(Text("- tax rate setup")->colour, 0x969696u);
}

TEST_F(OfficeTest, OnlyTheMasterOpensBoxes)
{
    const int lineY[8] = {0, 195, 215, 235, 255, 275, 295, 315};
    ownCharacter = 1;
    ownBrigade = kBrigade;
    // A member's press is still answered with 1, though it opens nothing.
    for (int g = 1; g <= 7; ++g)
        EXPECT_EQ(window.WndProc(kDown, 0, At(100, lineY[g])), 1);
    EXPECT_TRUE(boxes.empty());
    ownCharacter = kMaster;
    for (int g = 1; g <= 7; ++g)
        window.WndProc(kDown, 0, At(100, lineY[g]));
    // Seven presses give four boxes, recorded in the order of the rows pressed; the kinds 66, 67,
    // 70, 69 follow that order and not their own size.
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].kind, 66);
    EXPECT_EQ(boxes[0].text, "Please enter tax for shop setup");
    EXPECT_EQ(boxes[1].kind, 67);
    EXPECT_EQ(boxes[1].text, "Next brigade fight (year,month,day,hour,minute ex[200502151720])setup");
    EXPECT_EQ(boxes[2].kind, 70);
    EXPECT_EQ(boxes[2].text, "Do you want to bring your tax?");
    EXPECT_EQ(boxes[3].kind, 69);
    EXPECT_EQ(boxes[3].text, "Please set the initial greeting that you are going to show on the management menu");
}

TEST_F(OfficeTest, ShopTipsAndGreetingTip)
{
    ownCharacter = 1;
    window.occupiedMaps = {3001};
    window.freeMaps = {3002, 3003};
    window.WndProc(kMove, 0, At(100, 235));
    Render();
    const auto* first = Text("Occupying city : Map3001");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->x, 138.0f);
    EXPECT_EQ(first->y, 225.0f);
    EXPECT_EQ(first->colour, 0xFFFFu);
    // Occupied maps come before free ones, so 3003 is the third row, at 225 + 2 * 20 = 265.
    const auto* third = Text("Unoccupied city : Map3003");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->y, 265.0f);
    EXPECT_EQ(third->colour, 0xFFu);
    ASSERT_EQ(frames.size(), 3u);
    // The frame is 7 pixels wide per character: 24 characters make 168.
    EXPECT_EQ(frames[0].w, 7 * int(std::strlen("Occupying city : Map3001")));

    window.occupiedMaps.clear();
    window.freeMaps.clear();
    Render();
    EXPECT_TRUE(frames.empty());

    // The greeting tip is the master's alone.
    window.WndProc(kMove, 0, At(100, 295));
    Render();
    EXPECT_EQ(Text("greeting"), nullptr);
    ownCharacter = kMaster;
    Render();
    const auto* greeting = Text("greeting");
    ASSERT_NE(greeting, nullptr);
    EXPECT_EQ(greeting->x, 138.0f);
    EXPECT_EQ(greeting->y, 285.0f);
    EXPECT_EQ(greeting->colour, 0xFFu);
}

// ---- sign boards --------------------------------------------------------------------

struct BoardLog {
    // Kept outside the board so that the calls can still be read after the manager has deleted the
    // board.
    std::vector<std::string> calls;
};

// Turns the manager's calls into lines of text that the tests compare whole, so the wording and
// order of the fields in each line must match the expected strings.
class RecordingBoard : public ISignBoardSurface
{
public:
    explicit RecordingBoard(BoardLog* log) : m_log(log) {}
    void SetTextureName(const char* name) override { Add(std::string("texture ") + name); }
    // The panels' geometry is left out of the record; a test can check the count but not the
    // placing.
    void AddScrollingPanels(int32_t count, float, float, float, float, int32_t, int32_t) override
    {
        Add("scrolling " + std::to_string(count));
    }
    void AddImagePanel(int32_t key, float, float, float, float, int32_t, int32_t, float, int32_t) override
    {
        Add("image " + std::to_string(key));
    }
    void AddText(int32_t panel, const char* font, int size, int32_t key, const char* text) override
    {
        Add("text " + std::to_string(panel) + " " + font + " " + std::to_string(size) + " " + std::to_string(key) +
            " " + text);
    }
    void RemoveText(int32_t panel, int32_t key) override
    {
        Add("remove " + std::to_string(panel) + " " + std::to_string(key));
    }
    void SetPanelValue(int32_t panel, int32_t key, int32_t value) override
    {
        Add("value " + std::to_string(panel) + " " + std::to_string(key) + " " + std::to_string(value));
    }
    void SetNumberText(const char* font, int size, const char* text) override
    {
        Add(std::string("number ") + font + " " + std::to_string(size) + " " + text);
    }
    // Leaves no record, so a tick shows in the log through what the manager does besides, such as
    // darkening an expired line.
    void Tick(float) override {}
    void Render(float*) override { Add("render"); }
    int32_t RestoreDeviceObjects() override { return restoreResult; }
    int32_t InvalidateDeviceObjects() override { return 0; }
    int32_t DeleteDeviceObjects() override
    {
        Add("delete");
        return 0;
    }
    int32_t restoreResult = 0;

private:
    void Add(const std::string& call) { m_log->calls.push_back(call); }
    BoardLog* m_log;
};

// Drives the manager through host callbacks that record board shapes, requests and printed lines.
// The clock is the array now, so expiry is tested without waiting.
struct SignBoardTest : ::testing::Test {
    SignBoardTest()
    {
        auto& h = manager.host;
        h.makeBoard = [this](const SignBoardShape& shape) -> ISignBoardSurface* {
            shapes.push_back(shape);
            auto* board = new RecordingBoard(&log);
            // The result is copied when the board is made, so a test must set the fixture's
            // restoreResult before CreateBoard.
            board->restoreResult = restoreResult;
            return board;
        };
        h.ownInfluence = [this] { return influence; };
        h.interfaceFont = [] { return "Face"; };
        // Each request passes these checks, whichever test causes it: type 0x4A22 with a four-byte
        // body, the number of a held string or -1 for none.
        h.send = [this](uint16_t type, const void* body, int length) {
            int32_t value = 0;
            EXPECT_EQ(type, 0x4A22);
            EXPECT_EQ(length, 4);
            std::memcpy(&value, body, 4);
            requests.push_back(value);
            return true;
        };
        h.print = [this](const char* text, uint32_t colour, int kind) {
            printed.push_back(text);
            EXPECT_EQ(colour, 0xFFB4FFu);
            EXPECT_EQ(kind, 0);
        };
        // The parameter is a reference to an array, so sizeof out covers all six ints; with a
        // plain pointer it would be the pointer's size.
        h.now = [this](int (&out)[6]) { std::memcpy(out, now, sizeof out); };
    }
    // Strings made here share the date and 21:00, so the second alone decides which of them has
    // expired.
    static HeldSignString String(uint32_t number, int second, const char* text)
    {
        HeldSignString s;
        s.number = number;
        s.year = 2026;
        s.month = 12;
        s.day = 16;
        s.hour = 21;
        s.minute = 0;
        s.second = uint8_t(second);
        s.text = text;
        return s;
    }
    // Looks for an exact line anywhere in the log, whatever its place or number of repeats. Clear
    // the log first if an earlier step could have written the same line.
    bool Logged(const std::string& call) const
    {
        for (const auto& c : log.calls)
            if (c == call)
                return true;
        return false;
    }

    BoardLog log;   // outlives the manager, whose board writes to it until deleted
    CSignBoardManager manager;
    std::vector<SignBoardShape> shapes;
    std::vector<int32_t> requests;
    std::vector<std::string> printed;
    uint8_t influence = 0x02;
    int32_t restoreResult = 0;
    // Year, month, day, hour, minute, second; now[5] is the one the expiry test advances.
    int now[6] = {2026, 12, 16, 21, 0, 30};
};

// The map chooses the texture and colour, the viewer's influence whether there are panels:
// influence 0x04 on map 2001 still gets SignBoard02, but bare.
TEST_F(SignBoardTest, BoardsOnlyInTheCapitalsAndPanelsOnlyForTheirNation)
{
    struct Case {
        int map;
        uint8_t influence;
        bool board, panels;
        const char* texture;
        uint32_t colour;
    } cases[] = {
        {2001, 0x02, true, true, "SignBoard02", 0x3497FD},
        {2001, 0x04, true, false, "SignBoard02", 0x3497FD},
        {2002, 0x04, true, true, "SignBoard04", 0xFDFC00},
        {3001, 0x02, false, false, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        log.calls.clear();
        shapes.clear();
        requests.clear();
        influence = c.influence;
        EXPECT_EQ(manager.CreateBoard(c.map), c.board);
        // The manager is shared by the cases, so map 3001 must also drop the board left from 2002.
        EXPECT_EQ(manager.HasBoard(), c.board);
        EXPECT_EQ(Logged("scrolling 7"), c.panels);
        EXPECT_EQ(Logged("image 1"), c.panels);
        if (c.board) {
            EXPECT_TRUE(Logged(std::string("texture ") + c.texture));
            ASSERT_EQ(shapes.size(), 1u);
            EXPECT_EQ(shapes[0].colour, c.colour);
            // The request goes out for a board without panels as well.
            EXPECT_EQ(requests, std::vector<int32_t>{-1});
        } else {
            EXPECT_TRUE(requests.empty());
        }
    }
}

TEST_F(SignBoardTest, StringsListRequestExpiryAndRemoval)
{
    ASSERT_TRUE(manager.CreateBoard(2001));
    for (uint32_t n : {3u, 7u, 9u})
        manager.AddString(String(n, 30, ("line " + std::to_string(n)).c_str()));
    EXPECT_TRUE(Logged("text 1 Face 9 7 line 7"));
    manager.RequestStringList();
    // 9 is the last and highest number added, and replaces the -1 of an empty list.
    EXPECT_EQ(requests.back(), 9);

    // Expiring exactly now stays; one second later it goes and its line goes dark.
    manager.TickBoard(0.1f);
    EXPECT_EQ(manager.Strings().size(), 3u);
    now[5] = 31;
    manager.TickBoard(0.1f);
    EXPECT_TRUE(manager.Strings().empty());
    EXPECT_TRUE(Logged("value 1 3 0"));

    manager.AddString(String(4, 59, "kept"));
    log.calls.clear();
    // Number 12 is not held. The board is still told to darken it, and the list keeps string 4.
    manager.RemoveString(12);
    EXPECT_TRUE(Logged("value 1 12 0"));
    EXPECT_EQ(manager.Strings().size(), 1u);
    manager.PrintStrings();
    EXPECT_EQ(printed, std::vector<std::string>{"4. kept"});
    manager.Clear();
    EXPECT_TRUE(Logged("remove 1 4"));
    EXPECT_TRUE(manager.Strings().empty());
}

TEST_F(SignBoardTest, ContributionPointsAreGrouped)
{
    // Groups are counted from the right and the sign is not a digit, so -1234 becomes -1,234 and
    // 950 gets no comma.
    struct Case { int32_t points; const char* shown; } cases[] = {
        {950, "950"}, {1234567, "1,234,567"}, {1000, "1,000"}, {-1234, "-1,234"}, {0, "0"},
    };
    ASSERT_TRUE(manager.CreateBoard(2002));
    for (const Case& c : cases) {
        EXPECT_EQ(CSignBoardManager::GroupDigits(c.points), c.shown);
        manager.SetNumberPanel(c.points);
        // The log is not cleared between cases, but every shown text differs, so an earlier line
        // cannot satisfy a later check.
        EXPECT_TRUE(Logged(std::string("number Arial Black 15 ") + c.shown));
    }
}

TEST_F(SignBoardTest, WithoutABoardNothingReachesIt)
{
    manager.CreateBoard(3001);
    // The string is dropped, not held for a later board: the list is still empty at the end.
    manager.AddString(String(1, 0, "x"));
    manager.RemoveString(1);
    manager.SetNumberPanel(5);
    manager.Clear();
    manager.TickBoard(1.0f);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_TRUE(manager.Strings().empty());

    // A board whose restore fails is deleted; its strings are ignored.
    restoreResult = -1;
    ASSERT_TRUE(manager.CreateBoard(2001));
    manager.ReleaseBoard();
    EXPECT_FALSE(manager.HasBoard());
    manager.AddString(String(2, 0, "late"));
    EXPECT_TRUE(manager.Strings().empty());
}

}  // namespace occupationwin
