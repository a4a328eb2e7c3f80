// The whisper window: the bar and its blinking name, opening and minimising, the press
// table of the expanded window, moving with its snaps, resizing with its limits, rows,
// cursor shapes and the whisper Return sends.
#include "tests/community/ChatTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using chattest::ChatFixture;
using chattest::Drawn;

namespace {

struct WhisperFixture : ChatFixture {
    WhisperFixture()
    {
        Whisper("Wingman", "Copy: hello");
        Frame();   // places the anchor at (660, 537)
    }
    CWhisperWindow& W() { return *chat.whisperWindows[0]; }
    // Opens the bar with a click on it.
    void Open()
    {
        Press(700, 545);
        Release(700, 545);
    }
    bool NameDrawn() const
    {
        for (const Drawn& d : canvas.drawn)
            if (d.text && d.name == "Wingman")
                return true;
        return false;
    }
};

} // namespace

TEST(WhisperWindow, AnUnseenBarBlinksOneSecondOnOneSecondOffUntilOpened)
{
    WhisperFixture f;
    EXPECT_TRUE(f.NameDrawn());
    ASSERT_NE(nullptr, f.canvas.Find("xclose"));
    EXPECT_FLOAT_EQ(660 + 126, f.canvas.Find("xclose")->x);
    EXPECT_FLOAT_EQ(537 + 5, f.canvas.Find("xclose")->y);
    ASSERT_NE(nullptr, f.canvas.Find("w_w01"));
    EXPECT_FLOAT_EQ(102, f.canvas.Find("w_w01")->scaleX * 10) << "stretched to 140 - 38 pixels";
    EXPECT_FLOAT_EQ(537 + 19, f.canvas.Find("w_w20")->y);
    f.Frame(0.6f);
    EXPECT_TRUE(f.NameDrawn());
    f.Frame(0.6f);   // past one second: off
    EXPECT_FALSE(f.NameDrawn());
    f.Frame(0.6f);
    EXPECT_FALSE(f.NameDrawn());
    f.Frame(0.6f);   // past two seconds: on again
    EXPECT_TRUE(f.NameDrawn());

    // Opened once, it no longer blinks when minimised again.
    f.Open();
    EXPECT_EQ(1, f.W().open);
    f.Frame();
    EXPECT_EQ(0, f.W().unseen);
    f.W().open = 0;
    for (int i = 0; i < 6; ++i) {
        f.Frame(0.6f);
        EXPECT_TRUE(f.NameDrawn());
    }
}

TEST(WhisperWindow, OpenedItStandsAt200By200WithItsButtonsAndRows)
{
    WhisperFixture f;
    f.Open();
    CWhisperWindow& w = f.W();
    EXPECT_EQ(1, w.focus);
    f.Frame();
    ASSERT_NE(nullptr, f.canvas.Find("w_w00"));
    EXPECT_FLOAT_EQ(200, f.canvas.Find("w_w00")->x);
    EXPECT_FLOAT_EQ(200, f.canvas.Find("w_w00")->y);
    ASSERT_NE(nullptr, f.canvas.Find("w_wMin"));
    EXPECT_FLOAT_EQ(472, f.canvas.Find("w_wMin")->x);
    EXPECT_FLOAT_EQ(205, f.canvas.Find("w_wMin")->y);
    EXPECT_FLOAT_EQ(486, f.canvas.Find("xclose")->x);
    EXPECT_FLOAT_EQ(205, f.canvas.Find("xclose")->y);
    EXPECT_FLOAT_EQ(379, f.canvas.Find("wcharin00")->y);
    const Drawn* row = nullptr;
    for (const Drawn& d : f.canvas.drawn)
        if (d.text && d.name == "\"[Wingman] Copy: hello" && d.x == 206)
            row = &d;
    ASSERT_NE(nullptr, row);
    EXPECT_FLOAT_EQ(206, row->x);
    EXPECT_FLOAT_EQ(364, row->y);
    EXPECT_EQ(0xDC92DCu, row->colour);
    const Drawn* title = f.canvas.Find("Wingman", true);
    ASSERT_NE(nullptr, title);
    EXPECT_FLOAT_EQ(207, title->x);
    EXPECT_FLOAT_EQ(202, title->y);
    EXPECT_NE(nullptr, f.canvas.Find("_", true)) << "the focused input line";
    // 13 row texts at 200 pixels; 5 rows at 120.
    EXPECT_EQ(13, w.rowTexts);
    EXPECT_EQ(10, w.VisibleRows());
    w.height = 400;
    EXPECT_EQ(13, w.VisibleRows()) << "the rows made at restore still limit the drawing";
    w.height = 120;
    EXPECT_EQ(5, w.VisibleRows());
}

// With the sample archive's pictures (a 4 x 4 middle piece among them) every piece of the
// frame and its inside is stretched to pixels, not multiplied by them: all of it stays in
// the window's 300 x 200 at (200, 200), and the middle fills (219, 219) to (481, 395); so
// does a long typed line.
TEST(WhisperWindow, EveryPieceOfTheOpenWindowStaysInsideIt)
{
    WhisperFixture f;
    f.canvas.sizes = {{"w_w00", {19, 19}},    {"w_w01", {1, 19}},    {"w_w02", {19, 19}}, {"w_w10", {19, 1}},
                      {"w_w11", {4, 4}},      {"w_w12", {19, 1}},    {"w_w20", {19, 5}},  {"w_w21", {1, 5}},
                      {"w_w22", {19, 5}},     {"w_wMin", {9, 9}},    {"xclose", {9, 9}},  {"wcharin00", {4, 16}},
                      {"wcharin01", {1, 16}}, {"wcharin02", {4, 16}}, {"c_s1", {3, 1}},    {"c_scrlb", {11, 38}}};
    f.Open();
    f.Frame();
    f.canvas.drawn.clear();
    f.chat.RenderWhisperWindows();   // the whisper window alone
    int pictures = 0;
    for (const Drawn& d : f.canvas.drawn) {
        if (d.text)
            continue;
        ++pictures;
        const auto size = f.canvas.sizes.at(d.name);
        const float right = d.x + float(size.first) * d.scaleX, bottom = d.y + float(size.second) * d.scaleY;
        EXPECT_GE(d.x, 200.0f) << d.name;
        EXPECT_GE(d.y, 200.0f) << d.name;
        EXPECT_LE(right, 500.0f) << d.name;
        EXPECT_LE(bottom, 400.0f) << d.name;
    }
    EXPECT_EQ(pictures, 16) << "nine frame pieces, three input-row pieces, two buttons, track and thumb";
    const Drawn* middle = f.canvas.Find("w_w11");
    ASSERT_NE(nullptr, middle);
    EXPECT_FLOAT_EQ(219, middle->x);
    EXPECT_FLOAT_EQ(219, middle->y);
    EXPECT_FLOAT_EQ(262, 4 * middle->scaleX);
    EXPECT_FLOAT_EQ(176, 4 * middle->scaleY);

    // A long typed line shows its last 279 pixels, the cursor at the end, inside the field.
    f.Type(std::string(60, 'a'));
    f.Frame();
    const Drawn* typed = nullptr;
    for (const Drawn& d : f.canvas.drawn)
        if (d.text && d.colour == 0x00FFFFu)
            typed = &d;
    ASSERT_NE(nullptr, typed);
    EXPECT_EQ(typed->name, std::string(45, 'a') + "_") << "46 characters of 6 pixels: 276";
    EXPECT_FLOAT_EQ(210, typed->x);
    EXPECT_LE(typed->x + 6.0f * float(typed->name.size()), 500.0f);
}

TEST(WhisperWindow, TheMinimiseAndCloseButtons)
{
    WhisperFixture f;
    f.Open();
    CWhisperWindow& w = f.W();
    EXPECT_EQ(2, f.Press(476, 210));
    EXPECT_EQ(1, w.minimisePressed);
    EXPECT_EQ(2, f.Release(476, 210));
    EXPECT_EQ(0, w.open);
    EXPECT_EQ(0, w.focus);
    f.Open();
    EXPECT_EQ(1, w.open);
    EXPECT_EQ(2, f.Press(490, 210));
    EXPECT_EQ(1, w.closePressed);
    EXPECT_EQ(2, f.Release(490, 210));
    EXPECT_TRUE(f.chat.whisperWindows.empty()) << "the owner deleted the closed window";

    // The bar's own close box.
    f.Whisper("Rigel", "hi");
    EXPECT_EQ(2, f.Press(660 + 130, 537 + 8));
    EXPECT_EQ(2, f.Release(660 + 130, 537 + 8));
    EXPECT_TRUE(f.chat.whisperWindows.empty());
}

TEST(WhisperWindow, ThePressTableDecidesTheDragMode)
{
    WhisperFixture f;
    f.Open();
    CWhisperWindow& w = f.W();
    struct Case { int u, t, mode, moving; };
    // x, y = 200; width 300, height 200.
    const Case cases[] = {
        {201, 300, 1, 0}, {498, 300, 2, 0}, {300, 398, 3, 0}, {300, 201, 4, 0},
        {205, 210, 5, 0}, {497, 215, 6, 0}, {485, 201, 6, 0}, {205, 390, 7, 0},
        {490, 390, 8, 0}, {300, 210, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.u) + "," + std::to_string(c.t));
        EXPECT_EQ(2, f.Press(c.u, c.t));
        EXPECT_EQ(c.mode, w.dragMode);
        EXPECT_EQ(c.moving, w.moving);
        f.Release(c.u, c.t);
        EXPECT_EQ(0, w.dragMode);
        EXPECT_EQ(0, w.moving);
        w.x = 200, w.y = 200, w.width = 300, w.height = 200;
    }
    // The thumb: 141 below the top, 38 high, at x + width - 16.
    EXPECT_EQ(2, f.Press(488, 200 + 141 + 4));
    EXPECT_EQ(1, w.thumbDragging);
    f.Release(488, 345);
    // The body only asks to come to the front.
    EXPECT_EQ(2, f.Press(300, 300));
    EXPECT_EQ(0, w.dragMode);
    EXPECT_EQ(0, w.moving);
    f.Release(300, 300);
    EXPECT_EQ(1, w.focus);
    // A press outside passes on and drops the text-input flag.
    f.textInput = 1;
    EXPECT_EQ(1, f.Press(50, 50));
    EXPECT_EQ(0, f.textInput);
}

TEST(WhisperWindow, MovingSnapsToTheEdgesWithin29Pixels)
{
    WhisperFixture f;
    f.Open();
    CWhisperWindow& w = f.W();
    f.Press(300, 210);   // title bar, 100 right of x
    f.Move(125, 110);    // x 25 -> 0
    EXPECT_EQ(0, w.x);
    EXPECT_EQ(100, w.y);
    EXPECT_EQ(10, f.cursor);
    f.Move(589, 300);    // right edge 789: snapped to 800
    EXPECT_EQ(500, w.x);
    f.Move(400, 15);     // y 5 -> 0
    EXPECT_EQ(0, w.y);
    EXPECT_EQ(300, w.x);
    f.Move(400, 360);    // bottom 550 within 30 above 537 + 24 = 561
    EXPECT_EQ(361, w.y);
    f.Move(400, 300);
    EXPECT_EQ(290, w.y) << "no snap far from every edge";
    f.Release(400, 300);
    EXPECT_EQ(0, f.cursor);
}

TEST(WhisperWindow, ResizingKeepsTheOppositeEdgeAndTheLimits)
{
    WhisperFixture f;
    f.Open();
    CWhisperWindow& w = f.W();
    // Left edge: the right edge stays at 500.
    f.Press(201, 300);
    f.Move(101, 300);
    EXPECT_EQ(400, w.width);
    EXPECT_EQ(100, w.x);
    f.Move(-400, 300);
    EXPECT_EQ(533, w.width);
    EXPECT_EQ(500 - 533, w.x);
    f.Move(450, 300);
    EXPECT_EQ(253, w.width);
    EXPECT_EQ(247, w.x);
    f.Release(450, 300);
    // Top edge: the bottom stays at 400.
    w.x = 200, w.width = 300;
    f.Press(300, 201);
    f.Move(300, -300);
    EXPECT_EQ(300, w.height);
    EXPECT_EQ(100, w.y);
    f.Move(300, 390);
    EXPECT_EQ(120, w.height);
    EXPECT_EQ(280, w.y);
    EXPECT_EQ(19 + 42, w.thumb) << "the thumb follows the new height: 120 - 59";
    f.Release(300, 390);
    // Bottom-right corner.
    w.y = 200, w.height = 200;
    f.Press(495, 395);
    f.Move(545, 425);
    EXPECT_EQ(350, w.width);
    EXPECT_EQ(230, w.height);
    EXPECT_EQ(200, w.x);
    EXPECT_EQ(200, w.y);
    f.Release(545, 425);
}

TEST(WhisperWindow, CursorShapesOverTheEdgesAndCorners)
{
    WhisperFixture f;
    f.Open();
    struct Case { int u, t, kind, result; };
    const Case cases[] = {
        {202, 300, 8, 2}, {498, 300, 8, 2}, {300, 202, 9, 2}, {300, 398, 9, 2},
        {202, 202, 6, 2}, {498, 398, 6, 2}, {498, 202, 7, 2}, {202, 398, 7, 2}, {300, 300, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.u) + "," + std::to_string(c.t));
        EXPECT_EQ(c.result, f.Move(c.u, c.t));
        EXPECT_EQ(c.kind, f.cursor);
    }
}

TEST(WhisperWindow, ReturnSendsTheWhisperAndAnEmptyLineSendsNothing)
{
    WhisperFixture f;
    f.Open();
    EXPECT_EQ(2, f.Key(0x0D));
    EXPECT_TRUE(f.sent.empty()) << "an empty line sends nothing";
    f.Type("hi there");
    EXPECT_STREQ("hi there", f.W().inputLine);
    EXPECT_EQ(2, f.Key(0x0D));
    ASSERT_EQ(1u, f.sent.size());
    EXPECT_EQ(0x8103, f.sent[0].type);
    const std::vector<uint8_t>& body = f.sent[0].body;
    ASSERT_EQ(20u + 20u + 1u + 9u, body.size());
    EXPECT_EQ("Vega", std::string(reinterpret_cast<const char*>(body.data())));
    EXPECT_EQ(0, body[19]);
    EXPECT_EQ("Wingman", std::string(reinterpret_cast<const char*>(body.data() + 20)));
    EXPECT_EQ(9, body[40]);
    EXPECT_EQ("hi there", std::string(reinterpret_cast<const char*>(body.data() + 41)));
    EXPECT_EQ(0, body.back());
    EXPECT_EQ(45, f.sounds.back());
    EXPECT_STREQ("", f.W().inputLine);
    EXPECT_EQ("", f.editor);
    // The chat window did not open typing.
    EXPECT_EQ(0, f.chat.inputActive);
    // Escape drops the focus.
    EXPECT_EQ(2, f.Key(0x1B));
    EXPECT_EQ(0, f.W().focus);
    EXPECT_EQ(0, f.textInput);
    EXPECT_EQ(1, f.Key(0x0D)) << "without the focus Return goes to the chat";
    EXPECT_EQ(1, f.chat.inputActive);
}

TEST(WhisperWindow, TypedTextIsCutAt81BytesAndTheWheelScrolls)
{
    WhisperFixture f;
    f.Open();
    f.Type(std::string(90, 'a'));
    EXPECT_EQ(81u, std::strlen(f.W().inputLine));
    for (int i = 0; i < 30; ++i)
        f.Whisper("Wingman", "line " + std::to_string(i));
    const int newest = f.W().lines.ViewIndex();
    f.cursorX = 300;
    f.cursorY = 300;
    EXPECT_EQ(2, f.chat.WndProc(0x020A, 120u << 16, 0));
    EXPECT_EQ(CChatLineBuffer::Older(newest), f.W().lines.ViewIndex());
    EXPECT_EQ(1, f.imeOwner) << "a message a whisper window took gives it the candidate list";
}
