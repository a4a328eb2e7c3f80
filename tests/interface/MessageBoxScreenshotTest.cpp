// Message boxes and the side-panel frames on a captured back buffer: every frame piece,
// the close button, the button pictures of the button states and the panel caps where
// the layout puts them, painted from a fixture archive of flat pictures; and the root's
// full-screen frame animation, which plays on through a lost device.
#include "UiTestSupport.h"

#include "core/services/ArchiveWriter.h"
#include "core/services/GameData.h"
#include "interface/FrameAnimationBinding.h"
#include "interface/HudImageCanvas.h"
#include "interface/InterfaceRoot.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"
#include "interface/MessageBoxPainter.h"
#include "tools/databuilder/Painter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

constexpr uint32_t kBackground = 0x00102030;

// Each picture a flat opaque colour of its own, so a pixel tells which one is drawn.
uint32_t PieceColour(int row, int column) { return 0x00400000u + uint32_t(row) * 0x3000u + uint32_t(column) * 0x30u; }
constexpr uint32_t kClose = 0x00FFFF00;
constexpr uint32_t kOkNormal = 0x0000C000, kOkHover = 0x0000FF80;
constexpr uint32_t kCancelNormal = 0x00C00000;
constexpr uint32_t kCaps[4] = {0x00A000A0, 0x0000A0A0, 0x00A0A0A0, 0x00F0F0F0};
constexpr uint32_t kTradeBar = 0x00808000;
// The select screen's button sets.
constexpr uint32_t kAppNormal = 0x00206020, kAppHover = 0x0060C060, kCanNormal = 0x00602020, kCanPressed = 0x00C06060;

class MessageBoxScreenshot : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(device.Create()) << "no Direct3D device";
        CArchiveWriter writer;
        auto add = [&](const std::string& name, int w, int h, uint32_t colour) {
            CPainter canvas(w, h, 0xFF000000 | colour);
            const std::vector<uint8_t> dds = WriteDds(canvas);
            writer.AddEntry(name, dds.data(), dds.size());
        };
        char name[16];
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column) {
                std::snprintf(name, sizeof name, "box%d%d", row, column);
                add(name, 19, 19, PieceColour(row, column));
            }
        add("xclose", 9, 9, kClose);
        add("sok3", 36, 16, kOkNormal);
        add("sok0", 36, 16, kOkHover);
        add("glcan03", 36, 16, kCancelNormal);
        add("roll00", 25, 36, kCaps[0]);
        add("roll01", 25, 36, kCaps[1]);
        add("roll10", 25, 36, kCaps[2]);
        add("roll11", 25, 36, kCaps[3]);
        add("tradebs", 19, 40, kTradeBar);
        add("Appnor", 36, 16, kAppNormal);
        add("Appover", 36, 16, kAppHover);
        add("Cannor", 36, 16, kCanNormal);
        add("Canpush", 36, 16, kCanPressed);
        const std::string path = TestFolder("yvex-boxes") + "\\boxes.tex";
        ASSERT_TRUE(writer.WriteFile(path));
        ASSERT_EQ(1, archive.SetFile(path.c_str(), 0, nullptr, 0, 1));
        painter = new CMessageBoxPainter(&archive, nullptr);
        painter->Bind(manager);
        manager.gameState = [] { return 7; };
    }
    void TearDown() override
    {
        delete painter;
        device.Destroy();
    }

    UiTestDevice device;
    CGameData archive;
    CMessageBoxManager manager;
    CMessageBoxPainter* painter = nullptr;
};

TEST_F(MessageBoxScreenshot, BoxFrameButtonsAndClose)
{
    manager.AddBox("Will you accept Wing's surrender?", 35, 1, 0, 0, 0, 0, "");
    const CMessageBox* box = manager.boxes.back();
    const int x = box->x, y = box->y, w = box->width, h = box->height;
    ASSERT_GT(w, 60);
    std::vector<uint32_t> frame = device.Frame(kBackground, [&] { manager.RenderBoxes(); });
    // Corners, stretched edges and the centre.
    EXPECT_EQ(PixelAt(frame, x + 2, y + 2), PieceColour(0, 0));
    EXPECT_EQ(PixelAt(frame, x + w / 3, y + 2), PieceColour(0, 1));
    EXPECT_EQ(PixelAt(frame, x + w - 2, y + 2), PieceColour(0, 2));
    EXPECT_EQ(PixelAt(frame, x + 2, y + h / 2), PieceColour(1, 0));
    EXPECT_EQ(PixelAt(frame, x + w / 3, y + h / 2), PieceColour(1, 1));
    EXPECT_EQ(PixelAt(frame, x + w - 2, y + h / 2), PieceColour(1, 2));
    EXPECT_EQ(PixelAt(frame, x + 2, y + h - 2), PieceColour(2, 0));
    EXPECT_EQ(PixelAt(frame, x + w / 3, y + h - 2), PieceColour(2, 1));
    EXPECT_EQ(PixelAt(frame, x + w - 2, y + h - 2), PieceColour(2, 2));
    EXPECT_EQ(PixelAt(frame, x - 2, y + h / 2), kBackground);
    EXPECT_EQ(PixelAt(frame, x + w + 1, y + h / 2), kBackground);
    // The close button at (x + w - 14, y + 6).
    EXPECT_EQ(PixelAt(frame, x + w - 14 + 4, y + 6 + 4), kClose);
    // OK at (cx - 41, row) and Cancel at (cx + 5, row), row = y + h - 35.
    const int cx = x + w / 2, row = y + h - 35;
    EXPECT_EQ(PixelAt(frame, cx - 41 + 1, row + 1), kOkNormal);
    EXPECT_EQ(PixelAt(frame, cx - 41 + 34, row + 14), kOkNormal);
    EXPECT_EQ(PixelAt(frame, cx + 5 + 1, row + 1), kCancelNormal);
    EXPECT_EQ(PixelAt(frame, cx, row + 8), PieceColour(1, 1));    // between the two
    // The mouse over OK shows its hover picture.
    manager.DispatchToBoxes(WM_MOUSEMOVE, 0, MAKELPARAM(cx - 20, row + 8));
    frame = device.Frame(kBackground, [&] { manager.RenderBoxes(); });
    EXPECT_EQ(PixelAt(frame, cx - 41 + 1, row + 1), kOkHover);
    EXPECT_EQ(PixelAt(frame, cx + 5 + 1, row + 1), kCancelNormal);
}

TEST_F(MessageBoxScreenshot, SidePanelFramesWithCaps)
{
    CMessageBoxManager::PanelState left{2, 275, 100}, right{1, 275, 120};
    manager.leftPanel = [&] { return left; };
    manager.rightPanel = [&] { return right; };
    manager.leftFrameShown = 1;
    manager.rightFrameShown = 1;
    const std::vector<uint32_t> frame = device.Frame(kBackground, [&] { manager.Render(); });
    // Left: narrow form 219 wide, caps above and below, the trade bar at 426.
    EXPECT_EQ(PixelAt(frame, 2, 102), PieceColour(0, 0));
    EXPECT_EQ(PixelAt(frame, 100, 200), PieceColour(1, 1));
    EXPECT_EQ(PixelAt(frame, 217, 200), PieceColour(1, 2));
    EXPECT_EQ(PixelAt(frame, 5, 100 - 36 + 2), kCaps[0]);
    EXPECT_EQ(PixelAt(frame, 5, 100 + 275 + 2), kCaps[1]);
    EXPECT_EQ(PixelAt(frame, 426 + 2, 102), kTradeBar);
    EXPECT_EQ(PixelAt(frame, 219 - 14 + 4, 100 + 6 + 4), kClose);
    // Right: flush with the right edge.
    EXPECT_EQ(PixelAt(frame, 800 - 219 + 2, 122), PieceColour(0, 0));
    EXPECT_EQ(PixelAt(frame, 798, 122), PieceColour(0, 2));
    EXPECT_EQ(PixelAt(frame, 800 - 25 + 2, 120 - 36 + 2), kCaps[2]);
    EXPECT_EQ(PixelAt(frame, 800 - 25 + 2, 120 + 275 + 2), kCaps[3]);
    EXPECT_EQ(PixelAt(frame, 800 - 219 - 3, 200), kBackground);
}

// The select screen's own manager: its canvas made over the select archive, the delete
// question with the select screen's OK and Cancel pictures, the log-off countdown box
// with its single Cancel.
TEST_F(MessageBoxScreenshot, SelectScreenBoxesUseTheirOwnButtons)
{
    g_hudCanvasFactory = CHudImageCanvas::Make;
    CMessageBoxManager select(nullptr, CMessageBoxManager::Variant::SelectScreen);
    select.gameState = [] { return 3; };
    select.SetArchive(&archive);
    select.InitSelectDeviceObjects();
    select.RestoreSelectDeviceObjects();
    ASSERT_NE(nullptr, select.Canvas());
    select.AddBox("Please reenter the \\eunit name\\e to delete it.", 38, 0, 0, 0, 0, 0, nullptr);
    const CMessageBox* box = select.boxes.back();
    int cx = box->x + box->width / 2, row = box->y + box->height - 35;
    std::vector<uint32_t> frame = device.Frame(kBackground, [&] { select.RenderBoxes(); });
    EXPECT_EQ(PixelAt(frame, box->x + 2, box->y + 2), PieceColour(0, 0));
    EXPECT_EQ(PixelAt(frame, box->x + box->width - 14 + 4, box->y + 6 + 4), kClose);
    EXPECT_EQ(PixelAt(frame, cx - 41 + 1, row + 1), kAppNormal);
    EXPECT_EQ(PixelAt(frame, cx + 5 + 1, row + 1), kCanNormal);
    select.DispatchToBoxes(WM_MOUSEMOVE, 0, MAKELPARAM(cx - 20, row + 8));
    frame = device.Frame(kBackground, [&] { select.RenderBoxes(); });
    EXPECT_EQ(PixelAt(frame, cx - 41 + 1, row + 1), kAppHover);
    // Pressing Cancel shows its pressed picture.
    select.DispatchToBoxes(WM_LBUTTONDOWN, 0, MAKELPARAM(cx + 20, row + 8));
    frame = device.Frame(kBackground, [&] { select.RenderBoxes(); });
    EXPECT_EQ(PixelAt(frame, cx + 5 + 1, row + 1), kCanPressed);
    select.CloseBox(38);

    // Kind 81: one Cancel at (cx - 18, row); its text replaced whole by the countdown.
    select.AddBox(" 5 sec      until log off.", 81, 0, 0, 0, 0, 0, nullptr);
    box = select.boxes.back();
    cx = box->x + box->width / 2;
    row = box->y + box->height - 35;
    select.SetBoxText("\\r 4 sec\\r      until log off.", 81);
    EXPECT_STREQ(box->text, "\\r 4 sec\\r      until log off.");
    frame = device.Frame(kBackground, [&] { select.RenderBoxes(); });
    EXPECT_EQ(PixelAt(frame, cx - 18 + 1, row + 1), kCanNormal);
    EXPECT_EQ(PixelAt(frame, cx - 41 + 1, row + 1), PieceColour(1, 1));
    select.InvalidateSelectDeviceObjects();
    select.DeleteSelectDeviceObjects();
    g_hudCanvasFactory = nullptr;
}

// The root plays the sample prologue: state 10 while it runs, its picture drawn by the
// root's Render, Escape ends it and the end action runs in the state it was started in.
TEST_F(MessageBoxScreenshot, RootPlaysThePrologue)
{
    ASSERT_FALSE(SampleFolder().empty()) << "the data builder could not write the sample set";
    CInterfaceRoot root;
    int state = 7;
    float frameTime = 0.05f;
    int32_t questStarted = -2;
    root.gameState = [&] { return state; };
    root.setGameState = [&](int s) { state = s; };
    root.frameSeconds = [&] { return frameTime; };
    root.animation.questManagerExists = [] { return 1; };
    root.animation.requestQuestStart = [&](int32_t quest) { questStarted = quest; };
    BindFrameAnimation(root);
    const int32_t target[2] = {0, 501};
    ASSERT_EQ(0, root.PlayFrameAnimation(0, "Prolog.tex", target, 3, 1));
    EXPECT_EQ(state, 10);
    for (int i = 0; i < 30; ++i)
        root.Tick();
    const std::vector<uint32_t> frame = device.Frame(kBackground, [&] { root.Render(); });
    EXPECT_NE(PixelAt(frame, 400, 300), kBackground);
    EXPECT_EQ(root.WndProc(nullptr, WM_KEYDOWN, VK_ESCAPE, 0), 1);
    root.Tick();
    EXPECT_EQ(state, 7);
    EXPECT_EQ(questStarted, 501);
    EXPECT_EQ(root.frameAnimation.playing, 0);
    // A missing archive with end kind 3 still asks for the quest, and the state stays.
    questStarted = -2;
    EXPECT_EQ(int32_t(0x80004005), root.PlayFrameAnimation(0, "Missing.tex", target, 3, 0));
    EXPECT_EQ(state, 7);
    EXPECT_EQ(questStarted, 501);
}

// A lost device while the prologue plays: the picture goes with the device and comes back
// with it, the sequence plays on in state 10 with its end action still to come, and only
// Escape ends it.
TEST_F(MessageBoxScreenshot, ALostDeviceKeepsThePrologueOnItsPicture)
{
    ASSERT_FALSE(SampleFolder().empty()) << "the data builder could not write the sample set";
    CInterfaceRoot root;
    int state = 3;
    int32_t questStarted = -2;
    root.gameState = [&] { return state; };
    root.setGameState = [&](int s) { state = s; };
    root.frameSeconds = [] { return 0.05f; };
    root.animation.questManagerExists = [] { return 1; };
    root.animation.requestQuestStart = [&](int32_t quest) { questStarted = quest; };
    BindFrameAnimation(root);
    const int32_t target[2] = {0, 502};
    ASSERT_EQ(0, root.PlayFrameAnimation(0, "Prolog.tex", target, 3, 1));
    for (int i = 0; i < 30; ++i)   // the first picture fully faded in
        root.Tick();
    const std::vector<uint32_t> before = device.Frame(kBackground, [&] { root.Render(); });
    ASSERT_NE(PixelAt(before, 400, 100), kBackground);

    root.InvalidateDeviceObjects();
    ASSERT_TRUE(device.Reset());
    root.RestoreFrameAnimation();
    root.Tick();
    EXPECT_EQ(state, 10) << "the sequence plays on";
    EXPECT_EQ(root.frameAnimation.playing, 1);
    EXPECT_EQ(questStarted, -2) << "no end action before the end";
    const std::vector<uint32_t> after = device.Frame(kBackground, [&] { root.Render(); });
    EXPECT_LE(ChannelDistance(PixelAt(after, 400, 100), PixelAt(before, 400, 100)), 8) << "the same picture again";

    EXPECT_EQ(root.WndProc(nullptr, WM_KEYDOWN, VK_ESCAPE, 0), 1);
    root.Tick();
    EXPECT_EQ(state, 3);
    EXPECT_EQ(questStarted, 502);
    EXPECT_EQ(root.frameAnimation.playing, 0);
}

}  // namespace
