// The HUD's logic without a device: value formatting, what the status bar, the main
// interface and the notice images draw (recorded by a canvas of the test's own), the
// main-menu hits, the sliding panels and the services' bounds.
#include "frontend/SystemMenu.h"
#include "interface/BattleCountdown.h"
#include "interface/HelpWindow.h"
#include "interface/HudCanvas.h"
#include "interface/InterfaceRoot.h"
#include "interface/MessageBoxManager.h"
#include "interface/MainInterface.h"
#include "interface/WeaponGauge.h"
#include "windows/community/CommunityWindow.h"
#include "windows/items/CityFrame.h"
#include "windows/items/InventoryWindow.h"
#include "windows/items/QuickSlotBar.h"
#include "world/LifecycleTrace.h"
#include "interface/NoticeImages.h"
#include "interface/StatusBar.h"
#include "interface/StatusBarValues.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct Drawn {
    std::string name;   // picture name, or the text for text lines
    float x, y;
    uint32_t colour;
    bool text;
    HudRect source;
    float scaleX;
};

class RecordingCanvas : public CHudCanvas {
public:
    int ScreenWidth() const override { return 800; }
    int ScreenHeight() const override { return 600; }
    bool ImageSize(const char* name, int* w, int* h) override
    {
        auto found = sizes.find(name);
        *w = found != sizes.end() ? found->second.first : 10;
        *h = found != sizes.end() ? found->second.second : 10;
        return missing.count(name) == 0;
    }
    void DrawImage(const char* name, float x, float y, uint32_t colour, const HudRect* source, float sx, float) override
    {
        if (missing.count(name) == 0)
            drawn.push_back({name, x, y, colour, false, source ? *source : HudRect{-1, -1, -1, -1}, sx});
    }
    void DrawTextLine(int, float x, float y, const char* text, uint32_t colour) override
    {
        drawn.push_back({text, x, y, colour, true, {}, 1.0f});
    }
    int TextWidth(const char* text) override { return charWidth * int(std::strlen(text)); }

    const Drawn* Find(const std::string& name, bool text = false) const
    {
        for (const Drawn& d : drawn)
            if (d.name == name && d.text == text)
                return &d;
        return nullptr;
    }
    std::vector<std::string> Names(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const Drawn& d : drawn)
            if (!d.text && d.name.compare(0, prefix.size(), prefix) == 0)
                out.push_back(d.name);
        return out;
    }

    std::vector<Drawn> drawn;
    std::map<std::string, std::pair<int, int>> sizes = {{"mnupbkpx", {1, 22}}, {"mndnbkpx", {1, 39}},
                                                        {"boxtip1", {1, 16}}, {"altig", {12, 200}},
                                                        {"toimg0", {256, 64}}, {"toimg1", {256, 64}}};
    std::map<std::string, int> missing;
    int charWidth = 6;
};

// A main interface with a recording canvas and a frame time of the test's choosing.
class HudFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        hud.host.elapsed = [this] { return frameTime; };
        hud.InitDeviceObjects();   // no archive here: the canvas is the test's
        auto owned = std::make_unique<RecordingCanvas>();
        canvas = owned.get();
        hud.canvas = std::move(owned);
        bar = hud.statusBar.get();
    }
    void Frames(int n, float dt)
    {
        frameTime = dt;
        for (int i = 0; i < n; ++i)
            hud.UpdatePanels();
    }
    // Steps until neither side slides (at most 200 frames of 1/60 s).
    void Settle()
    {
        for (int i = 0; i < 200 && (hud.left.sliding || hud.right.sliding); ++i)
            Frames(1, 1.0f / 60.0f);
    }

    float frameTime = 0.0f;
    CMainInterface hud;
    RecordingCanvas* canvas = nullptr;
    CStatusBar* bar = nullptr;
};

intptr_t Point(int x, int y)
{
    return intptr_t((uint32_t(uint16_t(y)) << 16) | uint16_t(x));
}

TEST(HudValues, FloatsBecomeSaturatedIntegers)
{
    const struct { double in; int out; } cases[] = {
        {3.9, 3}, {-3.9, -3}, {0.0, 0}, {1e20, INT_MAX}, {-1e20, INT_MIN}, {NAN, 0},
        {INFINITY, INT_MAX}, {-INFINITY, INT_MIN}, {2147483647.0, INT_MAX}, {-2147483648.0, INT_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.out, SaturatedInt(c.in)) << c.in;
}

TEST(HudValues, GaugeFramesFollowTheRatioRule)
{
    const struct { float ratio; int frames; bool zero; int frame; } cases[] = {
        {1.0f, 20, false, 19},  {0.04f, 20, false, -1}, {0.05f, 20, false, 1}, {0.999f, 20, false, 19},
        {5.0f, 20, false, 19},  {0.0f, 20, false, -1},  {-0.5f, 20, false, -1}, {NAN, 20, false, -1},
        {INFINITY, 20, false, -1}, {0.01f, 18, true, 0}, {1.0f, 18, true, 17}, {0.5f, 17, true, 8},
        {1e30f, 17, true, 16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.frame, GaugeFrameIndex(c.ratio, c.frames, c.zero)) << c.ratio << " of " << c.frames;
    EXPECT_TRUE(std::isnan(GaugeRatio(5.0f, 0.0f))) << "a zero maximum draws no frame";
    EXPECT_TRUE(std::isnan(GaugeRatio(NAN, 10.0f)));
    EXPECT_FLOAT_EQ(0.5f, GaugeRatio(5.0f, 10.0f));
}

TEST(HudValues, SpeedDigitsAreSaturatedAndSigned)
{
    const struct { double speed; bool negative; const char* digits; int firstX; } cases[] = {
        {0.0, false, "0", 72},     {7.9, false, "7", 72},     {42.0, false, "42", 64},
        {999.0, false, "999", 56}, {1234.0, false, "999", 56}, {1e12, false, "999", 56},
        {-5.0, true, "5", 75},     {-50.0, true, "50", 67},   {-1e12, true, "999", 59},
        {NAN, false, "0", 72},
    };
    for (const auto& c : cases) {
        const SpeedDigits d = MakeSpeedDigits(c.speed);
        std::string text;
        for (int i = 0; i < d.count; ++i)
            text += char('0' + d.digits[i]);
        EXPECT_EQ(c.negative, d.negative) << c.speed;
        EXPECT_EQ(c.digits, text) << c.speed;
        EXPECT_EQ(c.firstX, d.firstX) << c.speed;
        if (c.negative) {
            EXPECT_EQ(c.firstX - 3 - 7, d.minusX) << c.speed;
        }
    }
}

TEST(HudValues, ExperienceTextIsClamped)
{
    float clamped = -1.0f;
    EXPECT_EQ("Lv.12  99.99%", ExperienceText(12, 100.0f, &clamped));
    EXPECT_FLOAT_EQ(99.99f, clamped);
    EXPECT_EQ("Lv.1   0.00%", ExperienceText(1, -4.0f, &clamped));
    EXPECT_EQ("Lv.1   0.00%", ExperienceText(1, NAN, &clamped));
    EXPECT_EQ("Lv.3  45.50%", ExperienceText(3, 45.5f, &clamped));
}

TEST_F(HudFixture, StatusBarSettersKeepTextsAndRatios)
{
    bar->host.level = [] { return 7; };
    bar->SetHp(1234.6f, 2000.0f);
    bar->SetDp(300.0f, 600.0f);
    bar->SetSp(5.0f, 40.0f);
    bar->SetEp(1e20f, 100.0f);
    bar->SetExperience(100.0f);
    EXPECT_EQ("1234", bar->hpCurrent);
    EXPECT_EQ("/2000", bar->hpMaximum);
    EXPECT_EQ("300", bar->dpCurrent);
    EXPECT_EQ("/600", bar->dpMaximum);
    EXPECT_EQ("   5/", bar->spCurrent);
    EXPECT_EQ("  40", bar->spMaximum);
    EXPECT_EQ("2147483647/100", bar->epText) << "saturated, not undefined";
    EXPECT_EQ("Lv.7  99.99%", bar->experienceText);
    EXPECT_FLOAT_EQ(0.9999f, bar->experienceRatio);
    bar->SetSpeedGauge(50.0f, -10.0f, 110.0f);
    EXPECT_FLOAT_EQ(0.5f, bar->speedRatio);
    bar->SetSpeedGauge(50.0f, 20.0f, 100.0f);
    EXPECT_FLOAT_EQ(0.5f, bar->speedRatio) << "a positive minimum counts from 0";
}

TEST_F(HudFixture, FieldLayoutDrawsFramesByTheRule)
{
    const struct { float hp, dp, booster, ep; const char* hpFrame; const char* boostFrame; } cases[] = {
        {1.0f, 1.0f, 0.01f, 1.0f, "ene19", "Bost00"},
        {0.05f, 0.5f, 1.0f, 1.0f, "ene01", "Bost17"},
        {0.04f, 0.5f, 0.0f, 1.0f, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        canvas->drawn.clear();
        bar->SetHp(c.hp * 100.0f, 100.0f);
        bar->SetDp(c.dp * 100.0f, 100.0f);
        bar->SetBoosterGauge(c.booster * 100.0f, 100.0f);
        bar->SetEp(c.ep * 100.0f, 100.0f);
        bar->Render();
        const std::vector<std::string> hp = canvas->Names("ene");
        const std::vector<std::string> boost = canvas->Names("Bost");
        if (c.hpFrame) {
            ASSERT_EQ(1u, hp.size());
            EXPECT_EQ(c.hpFrame, hp[0]);
            const Drawn* d = canvas->Find(c.hpFrame);
            EXPECT_EQ(15.0f, d->x);
            EXPECT_EQ(29.0f, d->y);
        } else {
            EXPECT_TRUE(hp.empty());
        }
        if (c.boostFrame) {
            ASSERT_EQ(1u, boost.size());
            EXPECT_EQ(c.boostFrame, boost[0]);
            EXPECT_FLOAT_EQ(1.125f, canvas->Find(c.boostFrame)->scaleX);
        } else {
            EXPECT_TRUE(boost.empty());
        }
    }
    // A zero maximum draws no frame at all.
    canvas->drawn.clear();
    bar->SetDp(50.0f, 0.0f);
    bar->Render();
    EXPECT_TRUE(canvas->Names("she").empty());
}

TEST_F(HudFixture, FuelFrameBlinksAtOneFifth)
{
    for (float ratio : {0.2f, 0.21f}) {
        bar->SetEp(ratio * 100.0f, 100.0f);
        int warnings = 0;
        for (int frame = 0; frame < 8; ++frame) {
            frameTime = 0.3f;
            bar->Tick();
            canvas->drawn.clear();
            bar->RenderGauges(true);
            warnings += canvas->Find("fuelG01") != nullptr;
            EXPECT_NE(canvas->Find("fuelG01") != nullptr, canvas->Find("fuelG00") != nullptr);
        }
        if (ratio == 0.2f)
            EXPECT_GT(warnings, 0) << "0.2 blinks";
        else
            EXPECT_EQ(0, warnings) << "0.21 does not";
    }
}

TEST_F(HudFixture, LayoutsPlaceBandsTextsAndSpeed)
{
    bar->host.mapName = [] { return std::string("Port Aster"); };
    bar->host.channel = [] { return 2; };
    bar->host.pkMap = [] { return 1; };
    bar->host.speed = [] { return -5.0f; };
    bar->SetHp(50.0f, 100.0f);
    bar->SetExperience(12.5f);
    bar->Render();
    const Drawn* up = canvas->Find("mnupbkpx");
    ASSERT_NE(nullptr, up);
    EXPECT_EQ(179.0f, up->x);
    EXPECT_FLOAT_EQ(800.0f - 324.0f, up->scaleX);
    ASSERT_NE(nullptr, canvas->Find("MainGB"));
    EXPECT_EQ(0.0f, canvas->Find("MainGB")->x);
    const Drawn* energy = canvas->Find("Energy", true);
    ASSERT_NE(nullptr, energy);
    EXPECT_EQ(17.0f, energy->x);
    EXPECT_EQ(80.0f, energy->y);
    EXPECT_EQ(0xDEDEDEu, energy->colour);
    const Drawn* name = canvas->Find("Port Aster(2)", true);
    ASSERT_NE(nullptr, name);
    EXPECT_EQ(800.0f - 6 * 10 - 30, name->x);
    const Drawn* pk = canvas->Find("Possible PK location", true);
    ASSERT_NE(nullptr, pk);
    EXPECT_EQ(name->x - 120 - 6, pk->x) << "the warning ends before the map name";
    ASSERT_NE(nullptr, canvas->Find("sMin"));
    EXPECT_EQ(65.0f, canvas->Find("sMin")->x);
    const Drawn* digit = canvas->Find("speedm");
    ASSERT_NE(nullptr, digit);
    EXPECT_EQ(75.0f, digit->x);
    EXPECT_EQ(5 * 19, digit->source.left);
    const Drawn* bar9 = canvas->Find("expbar");
    ASSERT_NE(nullptr, bar9);
    EXPECT_EQ(SaturatedInt(0.125 * 219), bar9->source.right);
    EXPECT_NE(nullptr, canvas->Find("Lv.0  12.50%", true));

    canvas->drawn.clear();
    bar->RenderCompact();
    EXPECT_EQ(nullptr, canvas->Find("mndnbkpx"));
    EXPECT_EQ(nullptr, canvas->Find("expbar"));
    EXPECT_EQ(nullptr, canvas->Find("Lv.0  12.50%", true));
    EXPECT_NE(nullptr, canvas->Find("MainGB"));

    canvas->drawn.clear();
    bar->RenderCity();
    EXPECT_FLOAT_EQ(800.0f - 179.0f, canvas->Find("mnupbkpx")->scaleX);
    EXPECT_EQ(nullptr, canvas->Find("Possible PK location", true)) << "no warnings in the city";
    EXPECT_EQ(nullptr, canvas->Find("mnMinibk"));
}

// The top-right row: the map name stays on screen and the area warning ends before it,
// whatever the font's width; the position line below stays on screen too. A narrow font
// keeps the places the layout gives (name at W - 6 x length - 30, warnings 90 and 110
// left of it, position at W - 110).
TEST_F(HudFixture, TopRightReadOutsStayApartAndOnScreen)
{
    const struct {
        int charWidth, cityWar;
        const char* warning;
        float nameX, warningX, positionX;
    } cases[] = {
        {6, 0, "Possible PK location", 800 - 90, 800 - 90 - 120 - 6, 800 - 110},
        {6, 1, "City occupying battle in progress", 800 - 90, 800 - 90 - 198 - 6, 800 - 110},
        {8, 0, "Possible PK location", 800 - 13 * 8 - 6, 800 - 110 - 160 - 6, 800 - 16 * 8 - 6},
        {3, 0, "Possible PK location", 800 - 90, 800 - 90 - 90, 800 - 110},
        {3, 1, "City occupying battle in progress", 800 - 90, 800 - 90 - 110, 800 - 110},
    };
    bar->host.mapName = [] { return std::string("Port Aster"); };
    bar->host.channel = [] { return 2; };
    bar->host.pkMap = [] { return 1; };
    for (const auto& c : cases) {
        bar->host.cityWar = [&] { return c.cityWar; };
        canvas->charWidth = c.charWidth;
        canvas->drawn.clear();
        bar->Render();
        const Drawn* name = canvas->Find("Port Aster(2)", true);
        const Drawn* warning = canvas->Find(c.warning, true);
        const Drawn* position = canvas->Find("X:  0 Y:  0 H: 0", true);
        ASSERT_NE(nullptr, name);
        ASSERT_NE(nullptr, warning);
        ASSERT_NE(nullptr, position);
        EXPECT_EQ(c.nameX, name->x) << c.charWidth << " " << c.warning;
        EXPECT_EQ(c.warningX, warning->x) << c.charWidth << " " << c.warning;
        EXPECT_EQ(c.positionX, position->x) << c.charWidth;
        EXPECT_LE(name->x + 13 * c.charWidth, 800);
        EXPECT_LT(warning->x + int(std::strlen(c.warning)) * c.charWidth, name->x);
    }
}

TEST_F(HudFixture, MenuButtonsHitTheirSpansAndHover)
{
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        hud.MainMenuWndProc(0x0200, 0, Point(800 - 251 + 50 * k, 600 - 10));
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(i == k ? CMainInterface::kHover : CMainInterface::kNormal, hud.buttonState[i]);
        hud.MainMenuWndProc(0x0200, 0, Point(800 - 204 + 50 * k, 600 - 10));
        const int next = k + 1 < 5 && 800 - 204 + 50 * k >= 800 - 251 + 50 * (k + 1) ? k + 1 : -1;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(i == next ? CMainInterface::kHover : CMainInterface::kNormal, hud.buttonState[i]);
    }
    // The band is open on both ends: y = H - 22 and y = H - 4 are outside.
    hud.MainMenuWndProc(0x0200, 0, Point(800 - 251, 600 - 22));
    EXPECT_EQ(CMainInterface::kNormal, hud.buttonState[0]);
    hud.MainMenuWndProc(0x0200, 0, Point(800 - 251, 600 - 4));
    EXPECT_EQ(CMainInterface::kNormal, hud.buttonState[0]);

    // Press and release on button 0 opens the inventory; the drawn picture follows the state.
    EXPECT_EQ(2, hud.MainMenuWndProc(0x0201, 0, Point(800 - 251 + 3, 590)));
    EXPECT_EQ(CMainInterface::kPressed, hud.buttonState[0]);
    canvas->drawn.clear();
    hud.Render();
    ASSERT_NE(nullptr, canvas->Find("mnbtn01"));
    EXPECT_EQ(800.0f - 251.0f, canvas->Find("mnbtn01")->x);
    EXPECT_EQ(600.0f - 22.0f, canvas->Find("mnbtn01")->y);
    EXPECT_NE(nullptr, canvas->Find("mnbtn43"));
    EXPECT_EQ(2, hud.MainMenuWndProc(0x0202, 0, Point(800 - 251 + 3, 590)));
    EXPECT_EQ(CMainInterface::kHover, hud.buttonState[0]);
    EXPECT_EQ(1, hud.left.type);

    // In flight a click does nothing but is consumed.
    hud.host.isLanded = [] { return 0; };
    EXPECT_EQ(2, hud.MainMenuWndProc(0x0201, 0, Point(800 - 101, 590)));
    EXPECT_EQ(CMainInterface::kNormal, hud.buttonState[3]);
}

TEST_F(HudFixture, InventoryOverCommunityShrinksAndGrowsWithoutTheGauge)
{
    std::vector<int> sounds;
    hud.host.playSound = [&](int s) { sounds.push_back(s); };
    hud.OpenLeftPanel(1, 3);
    Settle();
    EXPECT_EQ(11, hud.left.state);
    EXPECT_EQ(275, hud.left.height);
    EXPECT_EQ(-100.0f, hud.gaugeLeftOffset);
    EXPECT_EQ(1, hud.LeftFrameShown());

    hud.OpenLeftPanel(1, 1);
    EXPECT_EQ(10, hud.left.state);
    EXPECT_EQ(1, hud.left.type);
    int lowest = 275;
    bool gaugeMoved = false;
    for (int i = 0; i < 200 && hud.left.sliding; ++i) {
        Frames(1, 1.0f / 60.0f);
        lowest = std::min(lowest, hud.left.height);
        gaugeMoved = gaugeMoved || hud.gaugeLeftOffset != -100.0f;
        EXPECT_NE(1, hud.left.state) << "the gauge never slides back in";
    }
    EXPECT_EQ(71, lowest);
    EXPECT_FALSE(gaugeMoved);
    EXPECT_EQ(11, hud.left.state);
    EXPECT_EQ(275, hud.left.height);
    EXPECT_EQ(1, hud.LeftFrameWide());
    EXPECT_EQ((std::vector<int>{80, 80}), sounds);
}

TEST_F(HudFixture, F5TwiceOpensThenClosesTheInventory)
{
    const uintptr_t kF5 = 0x74;
    EXPECT_EQ(2, hud.OnHotKey(kF5, 0x3F0001));
    EXPECT_EQ(1, hud.left.type);
    Settle();
    EXPECT_EQ(11, hud.left.state);
    EXPECT_EQ(2, hud.OnHotKey(kF5, 0x3F0001));
    EXPECT_EQ(0, hud.left.type);
    EXPECT_EQ(10, hud.left.state);
    std::vector<int> states;
    for (int i = 0; i < 200 && hud.left.sliding; ++i) {
        Frames(1, 1.0f / 60.0f);
        if (states.empty() || states.back() != hud.left.state)
            states.push_back(hud.left.state);
    }
    EXPECT_EQ((std::vector<int>{10, 1, 0, 3}), states) << "shrink, then the gauge slides back in";
    EXPECT_EQ(0.0f, hud.gaugeLeftOffset);
    EXPECT_EQ(71, hud.left.height);
    EXPECT_EQ(0, hud.LeftFrameShown());

    // In flight the key is swallowed and nothing opens.
    hud.host.isLanded = [] { return 0; };
    EXPECT_EQ(2, hud.OnHotKey(kF5, 0x3F0001));
    EXPECT_EQ(0, hud.left.type);
}

TEST_F(HudFixture, RightPanelAndEscape)
{
    // Escape with nothing open opens the system menu; again closes it.
    EXPECT_EQ(2, hud.OnHotKey(0x1B, 0x10001));
    EXPECT_EQ(2, hud.right.type);
    EXPECT_EQ(6, hud.right.state);
    Settle();
    EXPECT_EQ(15, hud.right.state);
    EXPECT_EQ(800.0f, hud.gaugeRightX);
    EXPECT_EQ(1, hud.RightFrameShown());
    EXPECT_EQ(2, hud.OnHotKey(0x1B, 0x10001));
    EXPECT_EQ(0, hud.right.type);
    Settle();
    EXPECT_EQ(7, hud.right.state);
    EXPECT_EQ(800.0f - 101.0f, hud.gaugeRightX);
    // An open death box (kinds 32, 76, 77) refuses the left panel; closed, the panel opens.
    ASSERT_NE(nullptr, hud.messageBoxes);
    for (int kind : {32, 76, 77}) {
        hud.messageBoxes->AddBox("destroyed", kind, 0, 0, 0, 0, 0, "");
        ASSERT_EQ(1, hud.messageBoxes->IsBoxOpen(kind));
        hud.OpenLeftPanel(1, 1);
        EXPECT_EQ(0, hud.left.type) << kind;
        hud.messageBoxes->CloseBox(kind);
    }
    hud.OpenLeftPanel(1, 1);
    EXPECT_EQ(1, hud.left.type);
}

TEST_F(HudFixture, TooltipDragAndMissionNameAreBounded)
{
    const std::string forty(40, 'a');
    EXPECT_EQ(240, hud.SetTextTooltip(800 - 100, 300, forty.c_str()));
    EXPECT_EQ(800 - 240, hud.tooltipX);
    EXPECT_EQ(100, hud.SetTextTooltip(100, 300, "fits"));
    EXPECT_EQ(100, hud.tooltipX);

    const std::string longText(300, 'b');
    hud.SetTextTooltip(0, 300, longText.c_str());
    EXPECT_EQ(127u, std::strlen(hud.tooltipText));
    // A double-byte character is never split at the end.
    std::string wide(126, 'c');
    wide += "\x82\xA0\x82\xA0";
    hud.SetTextTooltip(0, 300, wide.c_str());
    EXPECT_EQ(126u, std::strlen(hud.tooltipText));
    hud.SetTextTooltip(0, 0, nullptr);
    EXPECT_EQ('\0', hud.tooltipText[0]);
    canvas->drawn.clear();
    hud.RenderTextTooltip();
    EXPECT_TRUE(canvas->drawn.empty());

    int item1 = 0, item2 = 0;
    EXPECT_EQ(1, hud.SetDragItem(&item1, "00000001", 1, 2, 3));
    EXPECT_EQ(0, hud.SetDragItem(&item2, "00000002", 1, 2, 3)) << "one drag at a time";
    EXPECT_EQ(&item1, hud.dragItem);
    hud.SetDragItem(nullptr, nullptr, 0, 0, 0);
    EXPECT_EQ(1, hud.SetDragItem(&item2, "00000002", 1, 2, 3));

    hud.host.characterTime = [] { return 100; };
    hud.StartMissionTimer(2, 130, std::string(80, 'm').c_str());
    EXPECT_EQ(150, hud.missionSeconds);
    EXPECT_EQ(31u, std::strlen(hud.missionName));
    hud.StartMissionTimer(INT_MAX, 0, "x");
    EXPECT_EQ(INT_MAX, hud.missionSeconds) << "saturated";
}

TEST_F(HudFixture, AltitudeGaugeAndPulsingMarkDrawNothingForBadValues)
{
    hud.RenderAltitudeGauge(100.0f, 100.0f, 0.0f);
    EXPECT_TRUE(canvas->drawn.empty()) << "height 0";
    hud.RenderAltitudeGauge(NAN, 1.0f, 10.0f);
    EXPECT_TRUE(canvas->drawn.empty());
    hud.RenderAltitudeGauge(-5.0f, 0.0f, 10.0f);
    EXPECT_TRUE(canvas->drawn.empty());
    hud.RenderAltitudeGauge(100.0f, 100.0f, 400.0f);   // r = 0.5: pointer at H - 2H
    ASSERT_NE(nullptr, canvas->Find("altip"));
    EXPECT_EQ(165.0f + (186 - 2 * 186), canvas->Find("altip")->y);
    EXPECT_EQ(800.0f - 32.0f, canvas->Find("altig")->x);

    canvas->drawn.clear();
    hud.DrawPulsingMark(-0.1f);
    EXPECT_TRUE(canvas->drawn.empty());
    hud.DrawPulsingMark(0.25f);
    ASSERT_NE(nullptr, canvas->Find("rq_ent"));
    EXPECT_EQ(127u, canvas->Find("rq_ent")->colour >> 24);
    EXPECT_EQ(float((800 - 255) / 2), canvas->Find("rq_enb")->x);
}

TEST_F(HudFixture, MenuHighlightsBlinkOncePerSecond)
{
    hud.missionHighlight = 1;
    int shown = 0;
    for (int frame = 0; frame < 40; ++frame) {   // 4 s of 0.1-s frames
        frameTime = 0.1f;
        hud.Tick();
        canvas->drawn.clear();
        hud.RenderMenuHighlights();
        if (const Drawn* d = canvas->Find("mnbtn70")) {
            ++shown;
            EXPECT_EQ(800.0f - 101.0f, d->x);
        }
        EXPECT_EQ(nullptr, canvas->Find("mnbtn71"));
    }
    EXPECT_GT(shown, 10);
    EXPECT_LT(shown, 30);
}

TEST_F(HudFixture, NoticeImagesFadeReplaceAndRunTheirFollowUp)
{
    CNoticeImages notice;
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> sent;
    std::vector<int> completions;
    uint32_t current = 0x01020304;
    notice.host.elapsed = [] { return 0.5f; };
    notice.host.currentQuest = [&] { return current; };
    notice.host.requestQuestCompletion = [&](int p) { completions.push_back(p); };
    notice.host.writeFieldMessage = [&](uint16_t type, const void* body, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(body);
        sent.push_back({type, std::vector<uint8_t>(b, b + n)});
        return 1;
    };
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i)
            notice.Tick();
    };

    // Index 1 gives up the quest that was in progress when it was shown.
    notice.Show(1, 1, 0, 0, 0, 1, 8.0f, 2.0f);
    EXPECT_EQ(400 - 128, notice.x);
    EXPECT_EQ(200 - 32, notice.y);
    current = 0;   // the quest is gone by the time the fade ends
    run(17);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(0x3D07, sent[0].first);
    EXPECT_EQ((std::vector<uint8_t>{4, 3, 2, 1}), sent[0].second);
    EXPECT_EQ(0, notice.shown);
    EXPECT_EQ(0.0f, notice.fadeTime);

    // No quest at Show: nothing is sent.
    notice.Show(1, 1, 0, 0, 0, 1, 8.0f, 2.0f);
    run(17);
    EXPECT_EQ(1u, sent.size());

    // Index 2 is dropped while 3 shows; index 0 replaces it, first running 3's nothing and
    // then fading from the start.
    current = 77;
    notice.Show(3, 0, 0, 0, 0, 1, 8.0f, 2.0f);
    run(4);
    notice.Show(2, 1, 5, 0, 0, 1, 8.0f, 2.0f);
    EXPECT_EQ(3, notice.index);
    notice.Show(0, 1, 9, 0, 0, 1, 8.0f, 2.0f);
    EXPECT_EQ(0, notice.index);
    EXPECT_EQ(0.0f, notice.fadeTime);
    EXPECT_TRUE(completions.empty());
    // A replacing index 1 runs the replaced notice's pending completion first.
    notice.Show(1, 1, 0, 0, 0, 1, 8.0f, 2.0f);
    EXPECT_EQ((std::vector<int>{9}), completions);
    run(17);
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ((std::vector<uint8_t>{77, 0, 0, 0}), sent[1].second);

    // Action flag 0 ends without anything; a period of 0 ends at once.
    notice.Show(1, 0, 0, 0, 0, 1, 8.0f, 2.0f);
    run(17);
    EXPECT_EQ(2u, sent.size());
    notice.Show(3, 0, 0, 0, 0, 1, 0.0f, 0.0f);
    run(1);
    EXPECT_EQ(0, notice.shown);

    // Drawn in the fade colour at its place.
    canvas->drawn.clear();
    notice.Show(0, 0, 0, 0, 0, 1, 8.0f, 2.0f);
    run(3);   // 1.0 s into a 3-s fade-in
    notice.Render();
    ASSERT_NE(nullptr, canvas->Find("toimg0"));
    EXPECT_EQ(85u, canvas->Find("toimg0")->colour >> 24);
}

std::vector<std::string> g_hudTrace;
void RecordStep(const char* component, const char* step)
{
    if (std::string(step) == "InitDeviceObjects")
        g_hudTrace.push_back(component);
}

TEST(HudChildren, MadeInTheTableOrderAndPanelsRestoreOnFirstUse)
{
    g_hudTrace.clear();
    SetLifecycleTraceSink(RecordStep);
    {
        CMainInterface hud;
        hud.InitDeviceObjects();
        SetLifecycleTraceSink(nullptr);
        const std::vector<std::string> order = {
            "CWeaponGauge", "CCommunityWindow", "CFriendListPage",
            "CRejectListPage", "CTradeWindow", "CInventoryWindow", "CSystemMenu",
            "CCharacterInfoWindow", "CQuestHelpWindow", "CQuickSlotBar", "CMiniMap", "CItemInfoWindow",
            "CUnitStatusIcons", "CHitDirectionArrows", "CNewMissionNotice", "CTimedItemBar", "CDamageNumbers",
            "CMusicPlayerWindow", "CMissionWindow", "CUserInfoWindow", "CFaqWindow", "CTargetMenu",
            "CVoiceChatWindow", "CSignBoardManager"};
        EXPECT_EQ(order, g_hudTrace) << "the battle countdown list is made without InitDeviceObjects";
        ASSERT_NE(nullptr, hud.battleCountdown);

        hud.RestoreDeviceObjects();
        float dt = 1.0f / 60.0f;
        hud.host.elapsed = [&] { return dt; };
        // The inventory takes no part while its side slides, then restores on its first draw.
        hud.OpenLeftPanel(1, 1);
        hud.RenderPanels();
        EXPECT_EQ(0, hud.inventoryWindow->renders);
        EXPECT_EQ(1, hud.DispatchToPanels(0x0201, 0, 0));
        EXPECT_EQ(0, hud.inventoryWindow->messages);
        for (int i = 0; i < 200 && hud.left.sliding; ++i)
            hud.UpdatePanels();
        hud.RenderPanels();
        EXPECT_EQ(1, hud.inventoryWindow->renders);
        EXPECT_EQ(1, hud.DispatchToPanels(0x0201, 0, 0));
        EXPECT_EQ(1, hud.inventoryWindow->messages);
        EXPECT_EQ(0, hud.communityWindow->messages);
        EXPECT_EQ(2, hud.weaponGauge->renders) << "the right side shows the gauge in both draws";

        // The help window exists only while it is on.
        hud.ShowHelpWindow(1);
        ASSERT_NE(nullptr, hud.helpWindowObject);
        hud.ShowHelpWindow(0);
        EXPECT_EQ(nullptr, hud.helpWindowObject);
        hud.DeleteDeviceObjects();
    }
    SetLifecycleTraceSink(nullptr);
}

TEST_F(HudFixture, PositionIconsAndHoverTexts)
{
    bar->host.position = [](float* x, float* z, float* h) { *x = 4000.0f; *z = -1000.0f; *h = 500.0f; };
    bar->host.terrainHeight = [] { return 100.0f; };
    int map = 3001;
    bar->host.mapIndex = [&] { return map; };
    bar->RenderPosition();
    const Drawn* position = canvas->Find("X:100 Y:-25 H:10", true);
    ASSERT_NE(nullptr, position);
    EXPECT_EQ(800.0f - 110.0f, position->x);
    EXPECT_EQ(0xC8C8C8u, position->colour);
    map = 6001;   // maps of the 6000s count 800 more
    canvas->drawn.clear();
    bar->RenderPosition();
    EXPECT_NE(nullptr, canvas->Find("X:100 Y:-25 H:30", true));

    // Influence bonus: 5 % is growth1, 25 % growth5, 30 % has no picture number.
    const struct { float bonus; const char* icon; } icons[] = {
        {0.05f, "growth1"}, {0.25f, "growth5"}, {0.15f, "growth3"}, {0.30f, nullptr}, {0.0f, nullptr}, {NAN, nullptr}};
    for (const auto& c : icons) {
        bar->host.influenceBonus = [&] { return c.bonus; };
        canvas->drawn.clear();
        bar->RenderIcons(false);
        const std::vector<std::string> drawn = canvas->Names("growth");
        if (c.icon) {
            ASSERT_EQ(1u, drawn.size()) << c.bonus;
            EXPECT_EQ(c.icon, drawn[0]);
            EXPECT_EQ(600.0f - 83.0f, canvas->Find(c.icon)->y);
        } else {
            EXPECT_TRUE(drawn.empty()) << c.bonus;
        }
    }
    // Premium card with a happy hour: "epchapp" at the second x, "capri" raised by its height.
    bar->host.premiumCard = [] { return 1; };
    bar->host.premiumHappyHour = [] { return 1; };
    canvas->sizes["capri"] = {32, 24};
    bar->UpdateLayout();
    canvas->drawn.clear();
    bar->RenderIcons(false);
    ASSERT_NE(nullptr, canvas->Find("epchapp"));
    EXPECT_EQ(800.0f - 64.0f, canvas->Find("epchapp")->x);
    EXPECT_EQ(600.0f - 82.0f, canvas->Find("epchapp")->y);
    EXPECT_EQ(600.0f - 82.0f - 24.0f, canvas->Find("capri")->y);
    canvas->drawn.clear();
    bar->RenderIcons(true);
    EXPECT_EQ(600.0f - 107.0f, canvas->Find("epchapp")->y) << "city row";

    // Hovering the influence icon shows its text; moving away hides it.
    bar->host.influenceBonus = [] { return 0.25f; };
    bar->WndProc(0x0200, 0, Point(800 - 60, 600 - 75));
    EXPECT_EQ(1, bar->influenceHover);
    canvas->drawn.clear();
    bar->RenderHoverTexts(false);
    EXPECT_NE(nullptr, canvas->Find("Increases HP, Shield, and SP recovery rate: +25%", true));
    bar->WndProc(0x0200, 0, Point(800 - 44, 600 - 75));
    EXPECT_EQ(0, bar->influenceHover) << "the right edge is open";
    // The happy-hour lines, 20 pixels apart upward, when its icon is hovered.
    bar->happyHourLines = {"Experience x2", "Drop rate x2"};
    bar->WndProc(0x0200, 0, Point(800 - 192 + 10, 600 - 50));
    EXPECT_EQ(1, bar->happyHourHover);
    canvas->drawn.clear();
    bar->RenderHoverTexts(false);
    const Drawn* first = canvas->Find("Experience x2", true);
    const Drawn* second = canvas->Find("Drop rate x2", true);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(first->y - 20.0f, second->y);
    EXPECT_EQ(0x00FFFFu, first->colour);
}

// The interface root with its in-game interface made, in game state `state` (7 until a
// test moves it).
struct InGameRoot {
    InGameRoot()
    {
        root.gameState = [this] { return state; };
        root.CreateInGameInterface();
    }
    InGameRoot(const InGameRoot&) = delete;
    InGameRoot& operator=(const InGameRoot&) = delete;

    CInterfaceRoot root;
    int state = 7;
};

TEST(HudChildren, TheRootReachesTheMainInterfaceThroughItsWindowTable)
{
    InGameRoot game;
    CInterfaceRoot& root = game.root;
    CMainInterface* hud = root.mainInterface;
    ASSERT_NE(nullptr, hud);
    ASSERT_NE(nullptr, hud->messageBoxes);
    EXPECT_EQ(hud->messageBoxes.get(), root.windows.messageBoxes);
    EXPECT_EQ(static_cast<CUiWindow*>(hud->noticeImages.get()), root.windows.noticeImages);
    EXPECT_EQ(static_cast<CUiWindow*>(hud->statusBar.get()), root.windows.statusBar);
    ASSERT_TRUE(root.windows.updatePanels);

    // The panels' frame flags are the box manager's; a blocking box refuses the left panel.
    hud->OpenLeftPanel(1, 1);
    EXPECT_EQ(1, hud->messageBoxes->leftFrameWide);
    hud->OpenLeftPanel(1, 1);   // closes again
    hud->messageBoxes->AddBox("Wait", 32, 0, 0, 0, 0, 0, "");
    ASSERT_EQ(1, hud->messageBoxes->IsBoxOpen(32));
    hud->OpenLeftPanel(1, 3);
    EXPECT_EQ(0, hud->left.type);

    // The root's hide toggle closes both panels through the table.
    hud->messageBoxes->CloseBox(32);
    hud->OpenRightPanel(1, 2);
    root.windows.closePanels();
    EXPECT_EQ(0, hud->right.type);

    root.DeleteInGameInterface();
    EXPECT_EQ(nullptr, root.windows.messageBoxes);
    EXPECT_FALSE(root.windows.updatePanels);
}

// Inside a building Escape belongs to the city frame: the main interface passes it on
// (and opens no system menu), while its other keys stay blocked in a landed shop.
TEST(HudChildren, EscapeInsideABuildingGoesOnToTheCityFrame)
{
    bool typing = false;
    InGameRoot game;
    CMainInterface* hud = game.root.mainInterface;
    ASSERT_NE(nullptr, hud);
    const uint32_t kKeyDown = 0x0100;
    const uintptr_t kEscape = 0x1B, kF5 = 0x74;

    // Landed in a shop: Escape goes on, F5 is still swallowed.
    game.state = 8;
    EXPECT_EQ(1, hud->OnHotKey(kEscape, 0x10001));
    EXPECT_EQ(1, hud->WndProc(kKeyDown, kEscape, 0x10001));
    EXPECT_EQ(0, hud->right.type);
    EXPECT_EQ(2, hud->OnHotKey(kF5, 0x3F0001));
    EXPECT_EQ(0, hud->left.type);

    // A building open in the city frame: the same, whatever its kind (kind 0 is a shop).
    game.state = 9;
    game.root.CreateCityFrame();
    ASSERT_NE(nullptr, game.root.cityFrame);
    game.root.cityFrame->buildingOpen = 1;
    hud->buildingKind = 0;
    EXPECT_EQ(1, hud->WndProc(kKeyDown, kEscape, 0x10001));
    EXPECT_EQ(0, hud->right.type);

    // Typing keeps the key in the chat line.
    typing = true;
    game.root.textInputActive = [&typing] { return typing ? 1 : 0; };
    EXPECT_EQ(2, hud->OnHotKey(kEscape, 0x10001));
    typing = false;

    // With no building open the city's Escape opens the system menu as in the field, even
    // with a building kind left behind.
    game.root.cityFrame->buildingOpen = 0;
    hud->buildingKind = 13;
    EXPECT_EQ(2, hud->OnHotKey(kEscape, 0x10001));
    EXPECT_EQ(2, hud->right.type);
}

// The inventory opened in the city base while a building is open leaves the building
// first; the leave clears the box manager's wide-frame flag, and the inventory's panel
// still gets its wide frame.
TEST(HudChildren, TheInventoryOpenedInsideACityBuildingKeepsItsWideFrame)
{
    InGameRoot game;
    game.state = 9;
    CMainInterface* hud = game.root.mainInterface;
    ASSERT_NE(nullptr, hud);
    game.root.CreateCityFrame();
    ASSERT_NE(nullptr, game.root.cityFrame);
    CCityFrame& frame = *game.root.cityFrame;
    std::vector<uint16_t> sent;
    frame.host.writeField = [&sent](uint16_t type, const void*, size_t) {
        sent.push_back(type);
        return 1;
    };
    frame.host.clearPanelFrameFlag = [hud] { hud->LeftFrameWide() = 0; };
    frame.currentBuilding = 1084;
    hud->LeftFrameWide() = 1;   // the building's inventory drew in its wide form
    hud->OpenLeftPanel(1, 1);
    EXPECT_EQ(std::vector<uint16_t>{0x360A}, sent) << "the building is left";
    EXPECT_EQ(1, hud->left.type);
    EXPECT_EQ(1, hud->LeftFrameWide());
}

TEST(HudChildren, DuelAndTradeKeysOpenTheirBoxes)
{
    CInterfaceRoot root;
    int state = 7;
    std::vector<std::string> lines;
    root.gameState = [&] { return state; };
    root.printLine = [&](const char* text, uint32_t colour, int) {
        lines.push_back(text);
        EXPECT_EQ(0xFFF6u, colour);
    };
    root.CreateInGameInterface();
    CMainInterface* hud = root.mainInterface;
    ASSERT_NE(nullptr, hud->messageBoxes);
    const uintptr_t kF3 = 0x72, kF8 = 0x77;
    EXPECT_EQ(2, hud->OnHotKey(kF3, 0x3D0001));
    EXPECT_EQ(1, hud->messageBoxes->IsBoxOpen(42));
    EXPECT_EQ(1, hud->targetEntryMode);
    hud->messageBoxes->CloseBox(42);
    hud->targetEntryMode = 0;
    EXPECT_EQ(2, hud->OnHotKey(kF8, 0x420001));
    EXPECT_EQ(1, hud->messageBoxes->IsBoxOpen(17));
    hud->messageBoxes->CloseBox(17);
    // An administrator gets a line instead; on the city maps neither key opens a box.
    hud->host.administrator = [] { return 1; };
    EXPECT_EQ(2, hud->OnHotKey(kF8, 0x420001));
    EXPECT_EQ(0, hud->messageBoxes->IsBoxOpen(17));
    EXPECT_EQ((std::vector<std::string>{"Unable to trade with Administrator."}), lines);
    hud->host.cityMap = [] { return 1; };
    lines.clear();
    EXPECT_EQ(2, hud->OnHotKey(kF3, 0x3D0001));
    EXPECT_EQ(0, hud->messageBoxes->IsBoxOpen(42));
    EXPECT_EQ((std::vector<std::string>{"Cannot be used in the present map."}), lines);
    // F3 outside state 7 does nothing.
    hud->host.cityMap = nullptr;
    state = 9;
    EXPECT_EQ(2, hud->OnHotKey(kF3, 0x3D0001));
    EXPECT_EQ(0, hud->messageBoxes->IsBoxOpen(42));
    // During a trade F8 asks whether to cancel it, even with the trade panel open on the
    // left; no name is asked for.
    hud->host.administrator = nullptr;
    hud->host.tradeInProgress = [] { return 1; };
    hud->left.type = 2;
    hud->targetEntryMode = 0;
    EXPECT_EQ(2, hud->OnHotKey(kF8, 0x420001));
    EXPECT_EQ(1, hud->messageBoxes->IsBoxOpen(20));
    EXPECT_EQ(0, hud->messageBoxes->IsBoxOpen(17));
    EXPECT_EQ(0, hud->targetEntryMode);
    root.DeleteInGameInterface();
}

// The panels' calls on the own craft: opening the left panel first frees the craft's
// preview effect slots (even when a box then refuses it); a panel that opens, closes or
// switches outside state 8 turns the craft's preview back to its angles; closing all
// panels ends the free look.
TEST(HudPanels, TheCraftsEffectSlotsViewOffsetsAndFreeLook)
{
    InGameRoot game;
    CInterfaceRoot& root = game.root;
    CMainInterface* hud = root.mainInterface;
    ASSERT_NE(nullptr, hud);
    std::vector<std::string> calls;
    hud->host.clearEffectSlots = [&] { calls.push_back("slots"); };
    hud->host.setViewOffsets = [&](float a, float b) {
        calls.push_back(a == -0.65f && b == -0.55f ? "view" : "view?");
    };
    hud->host.clearFreeLook = [&] { calls.push_back("free look"); };

    hud->OpenLeftPanel(1, 1);
    EXPECT_EQ((std::vector<std::string>{"slots", "view"}), calls);
    calls.clear();
    hud->messageBoxes->AddBox("destroyed", 76, 0, 0, 0, 0, 0, "");
    hud->OpenLeftPanel(1, 3);
    EXPECT_EQ((std::vector<std::string>{"slots"}), calls) << "refused after the slots";
    EXPECT_EQ(1, hud->left.type);
    hud->messageBoxes->CloseBox(76);
    calls.clear();
    hud->OpenRightPanel(1, 2);
    EXPECT_EQ((std::vector<std::string>{"view"}), calls) << "the right panel keeps the slots";
    calls.clear();
    hud->CloseAllPanels();
    EXPECT_EQ((std::vector<std::string>{"slots", "view", "view", "free look"}), calls);

    game.state = 8;
    calls.clear();
    hud->OpenLeftPanel(1, 1);
    EXPECT_EQ((std::vector<std::string>{"slots"}), calls) << "no view offsets in state 8";
}

// A quick slot carried off the bar (drag kind 3) is drawn by the bar's picture words, not
// by the dragged-item icon; an inventory drag (kind 1) by the icon at the cursor.
TEST_F(HudFixture, ACarriedQuickSlotIsDrawnByItsPictureWordsAndOpeningAPanelPutsItBack)
{
    struct Drawn {
        std::string name;
        int x, y;
    };
    std::vector<Drawn> icons;
    hud.itemIcons = std::make_unique<CTracedWindow>("CItemIconCache", nullptr);
    hud.tooltipHost.drawItemIcon = [&icons](CNodeBase*, const char* name, int x, int y, float) {
        icons.push_back({name, x, y});
    };
    hud.tooltipHost.cursorPoint = [](int* x, int* y) {
        *x = 400;
        *y = 300;
    };
    CQuickSlotBar& slots = *hud.quickSlotBar;
    slots.SetSlot(3, 7000010, 11);
    slots.host.sidePanelOpen = [] { return true; };
    slots.host.mainDragKind = [this] { return hud.dragItem != nullptr ? hud.dragKind : 0; };
    slots.host.startDrag = [this](const QuickSlotDragRecord* record) {
        hud.SetDragItem(record, record->iconName, 0, 0, CMainInterface::kQuickSlotDragKind);
    };
    slots.host.endDrag = [this] { hud.SetDragItem(nullptr, nullptr, 0, 0, 0); };
    slots.host.dragPicture = [this](int shown, int x, int y) {
        hud.slotDragShown = shown;
        hud.slotDragX = x;
        hud.slotDragY = y;
    };
    slots.RestoreDeviceObjects();
    slots.WndProc(0x0201, 0, Point(273 + 1 + 32 * 3 + 10, 580));
    ASSERT_EQ(CMainInterface::kQuickSlotDragKind, hud.dragKind);
    // No item records here: the record gets the icon name the records would give it.
    std::snprintf(slots.dragRecord.iconName, sizeof slots.dragRecord.iconName, "%s", "07000010");
    hud.slotDragShown = 1;
    hud.slotDragX = 380;
    hud.slotDragY = 290;
    hud.RenderDragIcon();
    EXPECT_TRUE(icons.empty()) << "a carried slot is not the dragged item's icon";
    hud.RenderDraggedSlot();
    ASSERT_EQ(1u, icons.size());
    EXPECT_EQ("07000010", icons[0].name);
    EXPECT_EQ(380, icons[0].x);
    EXPECT_EQ(290, icons[0].y);

    // Opening a panel cancels the carried slot: it is back in its place, nothing is dragged
    // and the picture words are cleared.
    EXPECT_EQ(0, slots.HeldNumber(3));
    hud.OpenLeftPanel(1, 1);
    EXPECT_EQ(7000010, slots.HeldNumber(3));
    EXPECT_EQ(nullptr, hud.dragItem);
    EXPECT_EQ(0, hud.slotDragShown);
    EXPECT_EQ(-1, slots.draggedSlot);

    icons.clear();
    int cell = 0;
    hud.SetDragItem(&cell, "07040060", 0, 0, 1);
    hud.dragOffsetX = 5;
    hud.dragOffsetY = 6;
    hud.RenderDragIcon();
    ASSERT_EQ(1u, icons.size());
    EXPECT_EQ(395, icons[0].x);
    EXPECT_EQ(294, icons[0].y);
}

}  // namespace
