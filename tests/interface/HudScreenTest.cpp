// The HUD on a real device over the sample interface.tex: captured back buffers of the
// field, compact and city layouts after the setters, the main-menu buttons hovered by
// real mouse moves (xdotool on the X display), real F5 presses sliding the inventory
// panel, a notice picture, and the sample map-name plates.
#include "core/services/GameData.h"
#include "frontend/LoadingScreen.h"
#include "interface/HudImageCanvas.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"
#include "interface/NoticeImages.h"
#include "interface/StatusBar.h"
#include "interface/UiContext.h"
#include "interface/UiImage.h"
#include "interface/WindowImageCache.h"
#include "tests/interface/HudScreenFixture.h"
#include "tests/interface/UiTestSupport.h"
#include "tests/support/Xdotool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int W = 800;
constexpr int H = 600;

CMainInterface* g_hud = nullptr;

// The test window's procedure hands every message to the main interface first, as the
// interface root does in game.
LRESULT CALLBACK HudWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_hud != nullptr && (message == WM_MOUSEMOVE || message == WM_KEYDOWN || message == WM_LBUTTONDOWN ||
                             message == WM_LBUTTONUP))
        g_hud->WndProc(message, wParam, lParam);
    return HudScreenFixture::CallPreviousProc(window, message, wParam, lParam);
}

class HudScreenTest : public HudScreenFixture {
protected:
    void SetUp() override
    {
        HudScreenFixture::SetUp();
        if (HasFatalFailure())
            return;
        bar = hud->statusBar.get();
        bar->host.mapName = [] { return std::string("Port Aster"); };
        bar->host.channel = [] { return 1; };
    }
    void TearDown() override
    {
        g_hud = nullptr;
        HudScreenFixture::TearDown();
    }

    std::vector<uint32_t> FieldFrame()
    {
        return device.Frame(0x000000, [&] {
            bar->Render();
            hud->Render();
        });
    }
    void SetGauges(float hp, float booster, float ep)
    {
        bar->SetHp(hp * 1000.0f, 1000.0f);
        bar->SetDp(500.0f, 1000.0f);
        bar->SetSp(300.0f, 1000.0f);
        bar->SetBoosterGauge(booster * 10.0f, 10.0f);
        bar->SetEp(ep * 100.0f, 100.0f);
    }

    CStatusBar* bar = nullptr;
};

TEST_F(HudScreenTest, FieldLayoutShowsBandsFramesAndReadOuts)
{
    const uint32_t hpFill = Texel("ene19", 1, 20) & 0xFFFFFF;
    SetGauges(1.0f, 0.01f, 1.0f);
    float speed = 1234.0f;
    bar->host.speed = [&] { return speed; };
    bar->SetExperience(100.0f);
    std::vector<uint32_t> frame = FieldFrame();

    // Bands: the lower one across the whole width, the upper one from 179 to W - 145.
    EXPECT_EQ(Texel("mndnbkpx", 0, 20) & 0xFFFFFF, PixelAt(frame, 300, H - 19)) << "right of the chat bar";
    EXPECT_EQ(Texel("mndnbkpx", 0, 20) & 0xFFFFFF, PixelAt(frame, W - 2, H - 19));
    EXPECT_EQ(Texel("mnupbkpx", 0, 11) & 0xFFFFFF, PixelAt(frame, 400, 11));
    // "MainGB" in the top-left corner: its light top edge.
    EXPECT_EQ(Texel("MainGB", 0, 0) & 0xFFFFFF, PixelAt(frame, 170, 0));
    // HP 1.0: frame 19 filled to its right end.
    EXPECT_EQ(hpFill, PixelAt(frame, 15 + 2, 29 + 20));
    EXPECT_EQ(hpFill, PixelAt(frame, 15 + 58, 29 + 20));
    // Booster 0.01: frame 0 (1/18 of 150 texels, scaled 1.125): its left end is filled.
    const uint32_t boostFill = Texel("Bost00", 0, 3) & 0xFFFFFF;
    EXPECT_EQ(boostFill, PixelAt(frame, 9 + 2, 21 + 3));
    EXPECT_NE(boostFill, PixelAt(frame, 9 + 60, 21 + 3));
    // Speed 1234 reads 999: three cells of digit 9 at x = 56, 72 and 88, y = 90.
    // (Row 0, right half of each cell: the texts "Energy" and the HP number overlap the rest.)
    for (int x : {56, 72, 88})
        EXPECT_EQ(Texel("speedm", 9 * 19 + 12, 0) & 0xFFFFFF, PixelAt(frame, x + 12, 90)) << x;
    EXPECT_EQ(0, CountNear(frame, 40, 90, 56, 107, Texel("sMin", 3, 8) & 0xFFFFFF, 0)) << "no minus sign";
    // Experience 100 %: the bar is 219 pixels wide (99.99 % of 219 truncates to 218).
    // (Texel 50 lies left of the outlined experience text, which starts at W / 2 - 35.)
    const uint32_t expFill = Texel("expbar", 50, 4) & 0xFFFFFF;
    EXPECT_EQ(expFill, PixelAt(frame, (W - 219) / 2 + 50, H - 48 + 4));
    EXPECT_NE(expFill, PixelAt(frame, (W - 219) / 2 + 219, H - 48 + 4));
    // Texts in 0xDEDEDE at their points: "Energy" at (17, 80), the map name top right.
    EXPECT_GT(CountNear(frame, 17, 80, 60, 95, 0xDEDEDE, 24), 10);
    EXPECT_GT(CountNear(frame, W - 6 * 10 - 30, 4, W, 18, 0xC8C8C8, 24), 10);
    EXPECT_GT(CountNear(frame, W / 2 - 35, H - 52, W / 2 + 40, H - 38, 0xDEDEDE, 24), 10);
    // The five buttons, all normal.
    for (int k = 0; k < 5; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "mnbtn%d3", k);
        EXPECT_EQ(Texel(name, 3, 3) & 0xFFFFFF, PixelAt(frame, W - 251 + 50 * k + 3, H - 22 + 3)) << k;
    }

    // HP 0.05 draws frame 1 (two twentieths), 0.04 nothing; speed -5 shows the minus and 5.
    SetGauges(0.05f, 0.5f, 1.0f);
    speed = -5.0f;
    frame = FieldFrame();
    EXPECT_EQ(hpFill, PixelAt(frame, 15 + 2, 29 + 20));
    EXPECT_NE(hpFill, PixelAt(frame, 15 + 20, 29 + 20));
    EXPECT_GT(CountNear(frame, 65, 90, 72, 107, Texel("sMin", 3, 8) & 0xFFFFFF, 0), 5);
    EXPECT_EQ(Texel("speedm", 5 * 19 + 1, 0) & 0xFFFFFF, PixelAt(frame, 75 + 1, 90));
    SetGauges(0.04f, 0.5f, 1.0f);
    frame = FieldFrame();
    EXPECT_EQ(0, CountNear(frame, 15, 29, 75, 77, hpFill, 0));
}

TEST_F(HudScreenTest, FuelWarningFrameBlinksAtOneFifthOnly)
{
    const uint32_t warning = Texel("fuelG01", 0, 0) & 0xFFFFFF;
    for (float ep : {0.2f, 0.21f}) {
        SetGauges(1.0f, 1.0f, ep);
        int warned = 0;
        for (int i = 0; i < 6; ++i) {
            device.frameTime = 0.3f;
            bar->Tick();
            const std::vector<uint32_t> frame = FieldFrame();
            warned += PixelAt(frame, 6 + 80, 5) == warning;
        }
        if (ep == 0.2f)
            EXPECT_GT(warned, 0);
        else
            EXPECT_EQ(0, warned);
    }
}

TEST_F(HudScreenTest, CompactAndCityLayouts)
{
    SetGauges(1.0f, 1.0f, 1.0f);
    bar->SetExperience(50.0f);
    const uint32_t lowBand = Texel("mndnbkpx", 0, 20) & 0xFFFFFF;
    const uint32_t upBand = Texel("mnupbkpx", 0, 11) & 0xFFFFFF;
    std::vector<uint32_t> frame = device.Frame(0x000000, [&] { bar->RenderCompact(); });
    EXPECT_EQ(0u, PixelAt(frame, 5, H - 19)) << "no lower band";
    EXPECT_EQ(0u, PixelAt(frame, (W - 219) / 2 + 10, H - 48 + 4)) << "no experience bar";
    EXPECT_EQ(upBand, PixelAt(frame, 400, 11));
    EXPECT_EQ(Texel("MainGB", 0, 0) & 0xFFFFFF, PixelAt(frame, 170, 0));
    EXPECT_NE(upBand, PixelAt(frame, W - 60, 11)) << "mini-map backing over the band's end";

    frame = device.Frame(0x000000, [&] { bar->RenderCity(); });
    EXPECT_EQ(lowBand, PixelAt(frame, 5, H - 19));
    // (Below the map name's row, which ends near the right edge.)
    EXPECT_EQ(Texel("mnupbkpx", 0, 20) & 0xFFFFFF, PixelAt(frame, W - 60, 20)) << "the city band runs to the right edge";
    EXPECT_EQ(Texel("expbar", 10, 4) & 0xFFFFFF, PixelAt(frame, (W - 219) / 2 + 10, H - 48 + 4));
}

// Text colours are GDI words (red in the low byte) that reach the text unchanged: the
// city-war warning's 0x00A8FF reads orange on screen and the PK-map warning's 0x0036FF
// red-orange, never the light and deep blues of the swapped bytes.
TEST_F(HudScreenTest, WarningLinesKeepTheirColourWords)
{
    SetGauges(1.0f, 0.5f, 1.0f);
    int cityWar = 1;
    bar->host.hideWarnings = [] { return 0; };
    bar->host.cityWar = [&] { return cityWar; };
    bar->host.pkMap = [] { return 1; };
    // Captured pixels read 0xRRGGBB; the row of the map name, left of it.
    const auto count = [&](const std::vector<uint32_t>& frame, uint32_t rgb) {
        return CountNear(frame, W / 2, 2, W, 20, rgb, 24);
    };
    std::vector<uint32_t> frame = FieldFrame();
    EXPECT_GT(count(frame, 0xFFA800), 20) << "the city-war warning in orange";
    EXPECT_EQ(0, count(frame, 0x00A8FF)) << "no light blue";
    EXPECT_EQ(0, count(frame, 0xFF3600));

    cityWar = 0;
    frame = FieldFrame();
    EXPECT_GT(count(frame, 0xFF3600), 20) << "the PK warning in red-orange";
    EXPECT_EQ(0, count(frame, 0x0036FF)) << "no deep blue";
    EXPECT_EQ(0, count(frame, 0xFFA800));
    // The grey map name is symmetric and stays as it was.
    EXPECT_GT(count(frame, 0xC8C8C8), 10);
}

TEST_F(HudScreenTest, RealMouseMovesHoverTheButtons)
{
    g_hud = hud.get();
    ASSERT_TRUE(RouteWindowMessages(HudWindowProc));
    POINT origin = {0, 0};
    ClientToScreen(device.window, &origin);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const int inside = W - 251 + 50 * k, outside = W - 204 + 50 * k;
        ASSERT_TRUE(Xdotool("mousemove " + std::to_string(origin.x + inside) + " " + std::to_string(origin.y + H - 12)));
        EXPECT_TRUE(PumpUntil([&] { return hud->buttonState[k] == CMainInterface::kHover; }));
        char hover[16], normal[16];
        std::snprintf(hover, sizeof hover, "mnbtn%d0", k);
        std::snprintf(normal, sizeof normal, "mnbtn%d3", k);
        std::vector<uint32_t> frame = FieldFrame();
        EXPECT_EQ(Texel(hover, 3, 3) & 0xFFFFFF, PixelAt(frame, inside + 3, H - 22 + 3));

        ASSERT_TRUE(Xdotool("mousemove " + std::to_string(origin.x + outside) + " " + std::to_string(origin.y + H - 12)));
        EXPECT_TRUE(PumpUntil([&] { return hud->buttonState[k] == CMainInterface::kNormal; }));
        frame = FieldFrame();
        EXPECT_EQ(Texel(normal, 3, 3) & 0xFFFFFF, PixelAt(frame, inside + 3, H - 22 + 3));
    }
}

TEST_F(HudScreenTest, RealKeysAndClicksSlideThePanels)
{
    g_hud = hud.get();
    ASSERT_TRUE(RouteWindowMessages(HudWindowProc));
    SetForegroundWindow(device.window);
    SetFocus(device.window);
    Pump();
    const std::string focus = "search --name \"Yvex interface test\" windowfocus --sync ";
    auto settle = [&] {
        device.frameTime = 1.0f / 60.0f;
        for (int i = 0; i < 200 && (hud->left.sliding || hud->right.sliding); ++i)
            hud->UpdatePanels();
    };
    ASSERT_TRUE(Xdotool(focus + "key F5"));
    ASSERT_TRUE(PumpUntil([&] { return hud->left.type == 1; }));
    settle();
    EXPECT_EQ(11, hud->left.state);
    EXPECT_EQ(275, hud->left.height);
    ASSERT_TRUE(Xdotool(focus + "key F5"));
    ASSERT_TRUE(PumpUntil([&] { return hud->left.type == 0; }));
    settle();
    EXPECT_EQ(3, hud->left.state);
    EXPECT_EQ(0.0f, hud->gaugeLeftOffset);

    // A real click on button 2 (community), then on button 0 (inventory) over it.
    POINT origin = {0, 0};
    ClientToScreen(device.window, &origin);
    const std::string y = std::to_string(origin.y + H - 12);
    ASSERT_TRUE(Xdotool("mousemove " + std::to_string(origin.x + W - 251 + 100 + 5) + " " + y + " click 1"));
    ASSERT_TRUE(PumpUntil([&] { return hud->left.type == 3; }));
    settle();
    ASSERT_TRUE(Xdotool("mousemove " + std::to_string(origin.x + W - 251 + 5) + " " + y + " click 1"));
    ASSERT_TRUE(PumpUntil([&] { return hud->left.type == 1; }));
    EXPECT_EQ(10, hud->left.state) << "shrinks first";
    settle();
    EXPECT_EQ(11, hud->left.state);
    EXPECT_EQ(-100.0f, hud->gaugeLeftOffset);
}

TEST_F(HudScreenTest, NoticePictureFadesInTheMiddle)
{
    CNoticeImages notice;
    notice.host.elapsed = [] { return 0.5f; };
    notice.Show(0, 0, 0, 0, 0, 1, 8.0f, 2.0f);
    int w = 0, h = 0;
    const std::vector<uint32_t> picture = Entry("toimg0", &w, &h);
    ASSERT_EQ(256, w);
    const int x = W / 2 - w / 2, y = H / 3 - h / 2;
    for (int i = 0; i < 8; ++i)   // 4.0 s: fully shown
        notice.Tick();
    std::vector<uint32_t> frame = device.Frame(0x000000, [&] { notice.Render(); });
    EXPECT_EQ(picture[size_t(5) * w + 5] & 0xFFFFFF, PixelAt(frame, x + 5, y + 5));
    for (int i = 0; i < 9; ++i)   // past 8.0 s: gone
        notice.Tick();
    EXPECT_EQ(0, notice.shown);
    frame = device.Frame(0x000000, [&] { notice.Render(); });
    EXPECT_EQ(0u, PixelAt(frame, x + 5, y + 5));
}

TEST(HudSampleData, MapNamePlatesAre304Wide)
{
    ASSERT_FALSE(SampleFolder().empty());
    CGameData plates;
    ASSERT_EQ(1, plates.SetFile((SampleFolder() + "\\Res-Tex\\mapname.tex").c_str(), 0, nullptr, 0, 1));
    for (const char* name : {"0100", "1001", "2001", "3001", "1111", "5555", "9999"}) {
        int w = 0, h = 0;
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(EntryPixels(plates, name, &w, &h, &pixels)) << name;
        EXPECT_EQ(304, w) << name;
    }
}

// The whole in-game HUD as the interface root draws it in game state 7: the field layout,
// the buttons and the map-name banner from the sample mapname.tex, faded in by mode 1.
TEST_F(HudScreenTest, TheRootDrawsTheFieldHudWithTheBanner)
{
    // The fixture's main interface stands aside: the root makes its own.
    hud->DeleteDeviceObjects();
    hud.reset();
    CInterfaceRoot root;
    int pk = 1, war = 0;
    float frame = 0.5f;
    root.gameState = [] { return 7; };
    root.screenWidth = [] { return W; };
    root.screenHeight = [] { return H; };
    root.frameSeconds = [&] { return frame; };
    root.ownMapIndex = [] { return 1001; };
    root.pkMap = [&] { return pk; };
    root.warMode = [&] { return war; };
    root.makeImageCache = [](const char* name) -> CUiWindow* {
        auto* cache = new CWindowImageCache;
        cache->Open(name);   // in the texture folder
        return cache;
    };
    root.drawCachedImage = [](CUiWindow* cache, int number, int x, int y, uint32_t colour) {
        CUiImage* image = cache != nullptr ? static_cast<CWindowImageCache*>(cache)->GetImage(number) : nullptr;
        if (image == nullptr)
            return 0;
        image->Move(float(x), float(y));
        image->colour = colour;
        image->Render();
        return 1;
    };
    root.InitDeviceObjects();
    root.RestoreDeviceObjects();
    g_bindMainInterface = [this](CMainInterface* m) { m->host.elapsed = [this] { return device.frameTime; }; };
    root.CreateInGameInterface();
    g_bindMainInterface = nullptr;
    root.RestoreInGameInterface();
    ASSERT_NE(nullptr, root.mainInterface);
    ASSERT_NE(nullptr, root.mainInterface->canvas);
    root.mainInterface->statusBar->SetHp(1000.0f, 1000.0f);
    ASSERT_NE(nullptr, root.loadingScreen);
    root.loadingScreen->bannerShown = 1;
    root.loadingScreen->bannerTime = 0.0f;

    CGameData plates;
    ASSERT_EQ(1, plates.SetFile(".\\Res-Tex\\mapname.tex", 0, nullptr, 0, 1));
    int pw = 0, ph = 0;
    std::vector<uint32_t> plate, area;
    ASSERT_TRUE(EntryPixels(plates, "1001", &pw, &ph, &plate));
    ASSERT_TRUE(EntryPixels(plates, "1111", &pw, &ph, &area));
    const int bx = W / 2 - 152, by = 113;

    for (int i = 0; i < 8; ++i)   // 4.0 s: mode 1 of 8 s with a 2-s hold is fully shown
        root.Tick();
    std::vector<uint32_t> shot = device.Frame(0x000000, [&] { root.Render(); });
    EXPECT_EQ(plate[size_t(3) * pw + 3] & 0xFFFFFF, PixelAt(shot, bx + 3, by + 3)) << "the map's plate";
    EXPECT_EQ(area[size_t(35) * pw + 2] & 0xFFFFFF, PixelAt(shot, bx + 2, by + 35)) << "the PK strip";
    EXPECT_EQ(Texel("ene19", 30, 20) & 0xFFFFFF, PixelAt(shot, 15 + 30, 29 + 20)) << "the status bar";
    EXPECT_EQ(Texel("mnbtn03", 3, 3) & 0xFFFFFF, PixelAt(shot, W - 251 + 3, H - 22 + 3)) << "the buttons";

    // War mode puts "5555" over the plate.
    war = 1;
    std::vector<uint32_t> warPlate;
    ASSERT_TRUE(EntryPixels(plates, "5555", &pw, &ph, &warPlate));
    shot = device.Frame(0x000000, [&] { root.Render(); });
    EXPECT_EQ(warPlate[size_t(35) * pw + 2] & 0xFFFFFF, PixelAt(shot, bx + 2, by + 35));
    // Past 8 s the banner is gone.
    for (int i = 0; i < 14; ++i)
        root.Tick();
    EXPECT_EQ(0, root.loadingScreen->bannerShown);
    root.DeleteInGameInterface();
    root.DeleteDeviceObjects();
}

// In game the main interface's box manager draws with the HUD's canvas over the sample
// interface.tex: the root's state-7 pass puts the frame, the close button and the buttons
// of an open box on screen, its text in 0xDEDEDE; the side-panel frames appear with the
// inventory.
TEST_F(HudScreenTest, TheRootDrawsInGameBoxesAndPanelFrames)
{
    hud->DeleteDeviceObjects();
    hud.reset();
    CInterfaceRoot root;
    root.gameState = [] { return 7; };
    root.screenWidth = [] { return W; };
    root.screenHeight = [] { return H; };
    root.frameSeconds = [] { return 0.05f; };
    root.InitDeviceObjects();
    root.RestoreDeviceObjects();
    g_bindMainInterface = [](CMainInterface* m) { m->host.elapsed = [] { return 0.05f; }; };
    root.CreateInGameInterface();
    g_bindMainInterface = nullptr;
    root.RestoreInGameInterface();
    ASSERT_NE(nullptr, root.mainInterface);
    CMessageBoxManager* boxes = root.mainInterface->messageBoxes.get();
    ASSERT_NE(nullptr, boxes);
    EXPECT_EQ(boxes, g_pMessageBoxManager);
    EXPECT_EQ(boxes, root.windows.messageBoxes);
    boxes->AddBox("Will you accept the trade request?", 18, 1, 0, 0, 0, 0, "");
    const CMessageBox* box = boxes->boxes.back();
    const int x = box->x, y = box->y, w = box->width, h = box->height;
    const int cx = x + w / 2, row = y + h - 35;
    const std::vector<uint32_t> shot = device.Frame(0x000000, [&] { root.Render(); });
    // The frame pieces where their texels are opaque.
    auto opaque = [&](const char* name, int* tx, int* ty) {
        int ew = 0, eh = 0;
        const std::vector<uint32_t> p = Entry(name, &ew, &eh);
        for (int j = 0; j < eh; ++j)
            for (int i = 0; i < ew; ++i)
                if ((p[size_t(j) * ew + i] >> 24) == 0xFF) {
                    *tx = i;
                    *ty = j;
                    return p[size_t(j) * ew + i] & 0xFFFFFF;
                }
        ADD_FAILURE() << name << " has no opaque texel";
        return 0u;
    };
    int tx = 0, ty = 0;
    uint32_t texel = opaque("box00", &tx, &ty);
    EXPECT_EQ(texel, PixelAt(shot, x + tx, y + ty)) << "top-left corner";
    texel = opaque("box22", &tx, &ty);
    EXPECT_EQ(texel, PixelAt(shot, x + w - 19 + tx, y + h - 19 + ty)) << "bottom-right corner";
    EXPECT_EQ(Texel("xclose", 3, 3) & 0xFFFFFF, PixelAt(shot, x + w - 14 + 3, y + 6 + 3)) << "close";
    EXPECT_EQ(Texel("sok3", 3, 3) & 0xFFFFFF, PixelAt(shot, cx - 41 + 3, row + 3)) << "OK";
    EXPECT_EQ(Texel("glcan03", 3, 3) & 0xFFFFFF, PixelAt(shot, cx + 5 + 3, row + 3)) << "Cancel";
    EXPECT_GT(CountNear(shot, x + 20, y + 24, x + w - 20, y + 38, 0xDEDEDE, 40), 10) << "the question's text";

    // The inventory panel out: the left frame with its caps beside the box.
    root.mainInterface->OpenLeftPanel(1, 1);
    for (int i = 0; i < 40; ++i)
        root.mainInterface->UpdatePanels();
    const int top = root.mainInterface->left.y;
    const int height = root.mainInterface->left.height;
    const std::vector<uint32_t> panels = device.Frame(0x000000, [&] { root.Render(); });
    EXPECT_EQ(275, height) << "the left panel is out";
    texel = opaque("box00", &tx, &ty);
    EXPECT_EQ(texel, PixelAt(panels, tx, top + ty)) << "left frame corner";
    EXPECT_EQ(Texel("roll00", 5, 5) & 0xFFFFFF, PixelAt(panels, 5, top - 36 + 5)) << "top cap";
    EXPECT_EQ(Texel("roll01", 5, 5) & 0xFFFFFF, PixelAt(panels, 5, top + height + 5)) << "bottom cap";
    root.DeleteInGameInterface();
    root.DeleteDeviceObjects();
}

// The bar bound to a craft through g_bindStatusBar (as the client binds the own craft)
// follows the craft's values frame by frame: each tick of the root's state-7 pass pulls
// HP and speed anew and the next frame shows them.
TEST_F(HudScreenTest, TheBoundBarShowsTheCraftsLiveValues)
{
    hud->DeleteDeviceObjects();
    hud.reset();
    struct Craft {
        float hp = 1000.0f, hpMax = 1000.0f, speed = 1234.0f;
        int map = 1001;
    } craft;
    g_bindStatusBar = [&craft](CStatusBar* b) {
        b->host.speed = [&craft] { return craft.speed; };
        b->host.mapIndex = [&craft] { return craft.map; };
        b->host.mapName = [] { return std::string("Port Aster"); };
        b->host.channel = [] { return 1; };
        b->host.gauges = [&craft](float v[10], float* minimumSpeed, float* boosterSpeed) {
            const float values[10] = {craft.hp, craft.hpMax, 500, 1000, 5, 10, 300, 1000, 100, 100};
            std::copy(values, values + 10, v);
            *minimumSpeed = 0.0f;
            *boosterSpeed = 2000.0f;
        };
    };
    CInterfaceRoot root;
    root.gameState = [] { return 7; };
    root.screenWidth = [] { return W; };
    root.screenHeight = [] { return H; };
    root.frameSeconds = [] { return 0.05f; };
    root.InitDeviceObjects();
    root.RestoreDeviceObjects();
    g_bindMainInterface = [](CMainInterface* m) { m->host.elapsed = [] { return 0.05f; }; };
    root.CreateInGameInterface();
    g_bindMainInterface = nullptr;
    g_bindStatusBar = nullptr;
    root.RestoreInGameInterface();
    ASSERT_NE(nullptr, root.mainInterface);
    const uint32_t hpFill = Texel("ene19", 1, 20) & 0xFFFFFF;

    root.Tick();
    std::vector<uint32_t> shot = device.Frame(0x000000, [&] { root.Render(); });
    EXPECT_EQ(hpFill, PixelAt(shot, 15 + 58, 29 + 20)) << "HP 1.0: frame 19 to its right end";
    for (int x : {56, 72, 88})
        EXPECT_EQ(Texel("speedm", 9 * 19 + 12, 0) & 0xFFFFFF, PixelAt(shot, x + 12, 90)) << x;

    // The craft changes: HP to 5 %, speed 42; the next tick and frame show it.
    craft.hp = 50.0f;
    craft.speed = 42.0f;
    root.Tick();
    shot = device.Frame(0x000000, [&] { root.Render(); });
    EXPECT_EQ(hpFill, PixelAt(shot, 15 + 2, 29 + 20)) << "frame 1 starts filled";
    EXPECT_NE(hpFill, PixelAt(shot, 15 + 58, 29 + 20)) << "but ends early";
    // Two digits from x = 80 - 16 = 64: "4" then "2".
    EXPECT_EQ(Texel("speedm", 4 * 19 + 12, 0) & 0xFFFFFF, PixelAt(shot, 64 + 12, 90));
    EXPECT_EQ(Texel("speedm", 2 * 19 + 12, 0) & 0xFFFFFF, PixelAt(shot, 80 + 12, 90));
    EXPECT_EQ("50", root.mainInterface->statusBar->hpCurrent.substr(root.mainInterface->statusBar->hpCurrent.find_first_not_of(' ')));
    root.DeleteInGameInterface();
    root.DeleteDeviceObjects();
}

}  // namespace
