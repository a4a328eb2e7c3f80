// The channel choice on a recording canvas at 800 x 600: rows, loads, the OK button, the
// double click and what the choice sends.
#include "tests/community/ChatTestSupport.h"
#include "windows/community/ChannelWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace chanwin {

using chattest::RecordingCanvas;

// The numbers are the Win32 mouse messages WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP and
// WM_LBUTTONDBLCLK, given by value so that the test needs no Windows header.
constexpr uint32_t kMove = 0x0200, kDown = 0x0201, kUp = 0x0202, kDouble = 0x0203;
// Top left corner of the 233 x 201 frame centred on 800 x 600, rounded down: (800 - 233) / 2 = 283
// and (600 - 201) / 2 = 199.
constexpr int L = 283, T = 199;

// Packs a point as a mouse lParam, x in the low word and y in the high word. The mask on x keeps a
// negative x from overwriting y.
intptr_t At(int x, int y) { return intptr_t((y & 0xFFFF) << 16 | (x & 0xFFFF)); }

// Stands in for the game around the window: the host callbacks read flags and record calls in the
// members below, and tests drive the window through messages or its fields. The flags are read at
// each call, so a test can change them between renders.
struct ChannelWindowTest : ::testing::Test {
    ChannelWindowTest()
    {
        CChannelWindow::Host& h = window.host;
        h.canvas = [this] { return static_cast<CHudCanvas*>(&canvas); };
        h.mousePoint = [](intptr_t lParam, int* x, int* y) {
            *x = int(int16_t(lParam & 0xFFFF));
            *y = int(int16_t((lParam >> 16) & 0xFFFF));
        };
        h.cursorPoint = [](int* x, int* y) { *x = *y = 0; };
        h.drawBoxFrame = [this](int x, int y, int w, int hgt) { frames.push_back({x, y, w, hgt}); };
        h.mapHasHomeCity = [this] { return homeCity; };
        h.ownClientIndex = [] { return uint16_t(0x1234); };
        h.leadsFormation = [this] { return leader; };
        h.selectWithParty = [this](const ChannelChoice& c) { party.push_back(c); };
        // The bytes are copied because the body pointer need not outlive the call.
        h.send = [this](uint16_t type, const void* body, int length) {
            const uint8_t* b = static_cast<const uint8_t*>(body);
            sent.push_back({type, std::vector<uint8_t>(b, b + length)});
            return true;
        };
        window.InitDeviceObjects();
        window.RestoreDeviceObjects();
    }
    // Numbers channels from 1, so the row with index i holds channel i + 1. The scroll range is
    // updated last, once the row count is final.
    void Fill(std::vector<int> loads)
    {
        window.Reset(3001, 0xA1B2C3D4);
        for (size_t i = 0; i < loads.size(); ++i)
            window.AddChannel({uint16_t(i + 1), {0, 0}, loads[i]});
        window.UpdateScrollRange();
    }
    // Clears the recording first, so the result holds one render only, in drawing order: a row's
    // label, then its load text.
    std::vector<std::string> Texts()
    {
        canvas.drawn.clear();
        window.Render();
        std::vector<std::string> out;
        for (const auto& d : canvas.Texts())
            out.push_back(d.name);
        return out;
    }

    RecordingCanvas canvas;
    CChannelWindow window;
    bool homeCity = true;
    bool leader = false;
    std::vector<std::vector<int>> frames;
    std::vector<ChannelChoice> party;
    std::vector<chattest::Sent> sent;
};

TEST_F(ChannelWindowTest, GlobalPointerFollowsTheWindow)
{
    EXPECT_EQ(g_pChannelWindow, &window);
    {
        CChannelWindow second;
        EXPECT_EQ(g_pChannelWindow, &second);
    }
    // Destroying the second window leaves the pointer null; it does not go back to the first
    // window, which is still alive.
    EXPECT_EQ(g_pChannelWindow, nullptr);
}

TEST_F(ChannelWindowTest, LoadsAndZones)
{
    // The four values sit on both sides of each limit: 29 to 30 and 59 to 60.
    EXPECT_STREQ(CChannelWindow::LoadText(29), "Smooth");
    EXPECT_STREQ(CChannelWindow::LoadText(30), "Normal");
    EXPECT_STREQ(CChannelWindow::LoadText(59), "Normal");
    EXPECT_STREQ(CChannelWindow::LoadText(60), "Crowded");
    Fill({29, 30, 60});
    EXPECT_EQ(Texts(), (std::vector<std::string>{"1(Battle zone)", "Smooth", "2(Safe zone)", "Normal",
                                                 "3(Safe zone)", "Crowded"}));
    // No refill here, so the zone suffix has to be decided while drawing, not when a channel is
    // added.
    homeCity = false;
    EXPECT_EQ(Texts(), (std::vector<std::string>{"1", "Smooth", "2", "Normal", "3", "Crowded"}));
}

TEST_F(ChannelWindowTest, LayoutCentredAt800x600)
{
    Fill({10, 20});
    window.scroll.selectedLine = 1;
    canvas.drawn.clear();
    window.Render();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], (std::vector<int>{L, T, 233, 201}));
    EXPECT_EQ(canvas.Find("chbk")->x, L + 12);
    EXPECT_EQ(canvas.Find("chbk")->y, T + 27);
    EXPECT_EQ(canvas.Find("chtitle")->x, L + 9);
    EXPECT_EQ(canvas.Find("chtitle")->y, T + 6);
    EXPECT_EQ(canvas.Find("chhlgt")->x, L + 32);
    // Row 1 lies one row height of 17 below row 0. The highlight starts a pixel lower than the
    // text, at 71 against 70.
    EXPECT_EQ(canvas.Find("chhlgt")->y, T + 71 + 17);
    const auto* row = canvas.Find("2(Safe zone)", true);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->x, L + 32);
    EXPECT_EQ(row->y, T + 70 + 17);
    EXPECT_EQ(row->colour, CChannelWindow::kSelectedColour);
    EXPECT_EQ(canvas.Find("1(Battle zone)", true)->colour, CChannelWindow::kRowColour);
    EXPECT_EQ(canvas.Find("Smooth", true)->x, L + 142);
    EXPECT_EQ(canvas.Find("scrline0")->x, L + 202);
    EXPECT_EQ(canvas.Find("scrline0")->y, T + 69);
    EXPECT_EQ(canvas.Find("shlaok03"), nullptr);
}

TEST_F(ChannelWindowTest, SixChannelsScrollAndKeepTheFirstChannelsZone)
{
    Fill({1, 2, 3, 4, 5, 6});
    // With 6 channels and 5 visible rows the range is 2.
    EXPECT_EQ(window.scroll.scrollRange, 6 + 1 - 5);
    window.scroll.position = 1;
    const auto texts = Texts();
    // Five visible rows give two texts each. The zone follows the channel and not the screen row,
    // so channel 2 at the top still reads as safe.
    EXPECT_EQ(texts.size(), 10u);
    EXPECT_EQ(texts[0], "2(Safe zone)");
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "1(Battle zone)"), 0);
}

TEST_F(ChannelWindowTest, OkSendsTheTwelveByteChoice)
{
    Fill({10, 70});
    // The click is 20 below the list top at 70, and 20 / 17 gives row 1, which is channel 2.
    window.WndProc(kDown, 0, At(L + 50, T + 70 + 17 + 3));    // row 1
    EXPECT_EQ(window.scroll.selectedLine, 1);
    window.WndProc(kMove, 0, At(L + 180, T + 170));
    EXPECT_EQ(window.okState, CChannelWindow::kHovered);
    window.WndProc(kDown, 0, At(L + 180, T + 170));
    EXPECT_EQ(window.okState, CChannelWindow::kPressed);
    canvas.drawn.clear();
    window.Render();
    EXPECT_NE(canvas.Find("shlaok01"), nullptr);
    // The choice goes out on release, after a press on the same button.
    window.WndProc(kUp, 0, At(L + 180, T + 170));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, 0x3611);
    // Little-endian layout: client index 0x1234 at 0, two zero bytes, the value 0xA1B2C3D4 at 4,
    // map index 3001 (0x0BB9) at 8, channel 2 at 10 and a final zero.
    EXPECT_EQ(sent[0].body,
              (std::vector<uint8_t>{0x34, 0x12, 0, 0, 0xD4, 0xC3, 0xB2, 0xA1, 0xB9, 0x0B, 2, 0}));
    // The window stays and may send again.
    window.WndProc(kDown, 0, At(L + 180, T + 170));
    window.WndProc(kUp, 0, At(L + 180, T + 170));
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(ChannelWindowTest, DoubleClickInsideTheListOnly)
{
    Fill({10, 20, 30});
    window.WndProc(kDown, 0, At(L + 50, T + 70 + 34 + 3));
    window.WndProc(kUp, 0, At(L + 50, T + 70 + 34 + 3));
    // Row 2 is already selected, so only the position of the double click can hold the send back;
    // the row texts start at L + 32.
    window.WndProc(kDouble, 0, At(L + 20, T + 100));    // left of the list
    EXPECT_TRUE(sent.empty());
    window.WndProc(kDouble, 0, At(L + 50, T + 70 + 34 + 3));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].body[10], 3);
}

TEST_F(ChannelWindowTest, NoSelectionOrStaleIndexSendsNothing)
{
    // A fresh fill leaves nothing selected. Index 4 then points past the single channel, as a
    // selection kept from a longer list would.
    Fill({10});
    window.SelectChannel();
    window.scroll.selectedLine = 4;
    window.SelectChannel();
    EXPECT_TRUE(sent.empty());
}

TEST_F(ChannelWindowTest, LeaderChoosesForTheFormation)
{
    leader = true;
    Fill({10, 20});
    window.scroll.selectedLine = 0;
    window.SelectChannel();
    // For a leader the choice goes to the party callback instead of the direct send, never to
    // both.
    EXPECT_TRUE(sent.empty());
    ASSERT_EQ(party.size(), 1u);
    // Unary plus makes a promoted copy, so the macro compares and prints a plain integer instead
    // of binding to the field.
    EXPECT_EQ(+party[0].channel, 1);
    EXPECT_EQ(+party[0].mapIndex, 3001);
    EXPECT_EQ(+party[0].clientIndex, 0x1234);
}

TEST_F(ChannelWindowTest, ResetForgetsTheOldList)
{
    Fill({10, 20});
    window.scroll.selectedLine = 1;
    window.Reset(17, 5);
    EXPECT_EQ(window.count, 0);
    EXPECT_TRUE(window.channels.empty());
    EXPECT_EQ(+window.choice.mapIndex, 17);
    EXPECT_EQ(+window.choice.value, 5u);
    // Channel 0 means none chosen yet, as the filled lists number from 1, while the new map index
    // and value are stored at once.
    EXPECT_EQ(+window.choice.channel, 0);
}

} // namespace chanwin
