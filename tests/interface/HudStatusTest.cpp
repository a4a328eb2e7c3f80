// The HUD overlays over a recording canvas: the unit status icons' priority, current
// warning and blink; the monster info bar's bar width, clamps, bounded texts and text
// place; the new-mission notice's corner, close button and list; the timed-item bar's time
// texts, its one expiry report, items whose record comes later, skills by base number,
// and the ground target's placement.
#include "gamedata/InfoRecords.h"
#include "interface/HudCanvas.h"
#include "interface/MainInterface.h"
#include "interface/MonsterInfoBar.h"
#include "interface/NewMissionNotice.h"
#include "interface/TimedItemBar.h"
#include "interface/UnitStatusIcons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// One recorded draw call. For a picture, `name` is the entry name; for a text it is the string
// itself, and `text` tells the two apart.
struct Drawn {
    std::string name;
    float x, y;
    HudRect source;
    bool text;
};

// Stands in for the real canvas and records calls instead of drawing, so tests can check names and
// positions without a device. The fixed 800 x 600 screen and the width of 6 per byte of text make
// each expected coordinate computable by hand.
class OverlayCanvas : public CHudCanvas {
public:
    int ScreenWidth() const override { return 800; }
    int ScreenHeight() const override { return 600; }
    // Reports success and 10 x 10 for whatever name is asked, so code that looks up a picture's
    // size goes on without the sample archive.
    bool ImageSize(const char*, int* w, int* h) override
    {
        *w = *h = 10;
        return true;
    }
    void DrawImage(const char* name, float x, float y, uint32_t, const HudRect* source, float, float) override
    {
        // A null source is stored as -1 on all four sides, which keeps "no rectangle given"
        // distinct from a real rectangle of zero width.
        drawn.push_back({name, x, y, source ? *source : HudRect{-1, -1, -1, -1}, false});
    }
    void DrawTextLine(int, float x, float y, const char* text, uint32_t) override
    {
        drawn.push_back({text, x, y, {}, true});
    }
    int TextWidth(const char* text) override { return 6 * int(std::strlen(text)); }
    // Returns the first match in drawing order, or null. The pointer goes into `drawn`, so it must
    // not be kept across a clear or another draw call, either of which can invalidate it.
    const Drawn* Find(const std::string& name, bool text = false) const
    {
        for (const Drawn& d : drawn)
            if (d.name == name && d.text == text)
                return &d;
        return nullptr;
    }
    std::vector<Drawn> drawn;
};

// A main interface without a device whose drawing lands in the recording canvas. Tests reach the
// overlays through `hud`, set their hosts and state, render, and then inspect `canvas->drawn`.
class Overlays : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Captures `this`, not a value, so a test that changes `frameTime` changes what the next
        // call returns.
        hud.host.elapsed = [this] { return frameTime; };
        hud.host.tutorialRunning = [] { return 0; };
        hud.InitDeviceObjects();
        auto owned = std::make_unique<OverlayCanvas>();
        canvas = owned.get();
        // Put in after InitDeviceObjects so that the recorder is the canvas in place when the test
        // begins. `hud` owns it from here on; `canvas` is a borrowed pointer that lasts as long as
        // `hud` keeps this canvas.
        hud.canvas = std::move(owned);
    }
    float frameTime = 0.0f;
    CMainInterface hud;
    OverlayCanvas* canvas = nullptr;
};

// ---- unit status icons ------------------------------------------------------------------

// The picture shown after each step of dt seconds (-1: none).
std::vector<int> ShownAfter(CUnitStatusIcons& icons, float dt, int steps)
{
    // The index is read after the step, so element i is the picture at (i + 1) * dt, and the state
    // before the first step is not in the list.
    std::vector<int> shown;
    for (int i = 0; i < steps; ++i) {
        icons.Step(dt);
        shown.push_back(icons.ShownIndex());
    }
    return shown;
}

TEST(UnitStatusIcons, PriorityTableFirstMatchWins)
{
    // The order is not simply by bit value. 0x100, 0x80 and 0x40 come ahead of the bits from 0x01
    // to 0x20, and those ahead of 0x10000 and up: 0x40 with 0x20 gives 6, 0x20 with 0x10000 gives
    // 5. Among the low bits the smaller wins, so 0x02 with 0x04 gives 1. 0x200 alone has no
    // picture.
    const struct {
        uint32_t bits;
        int index;
    } cases[] = {
        {0, -1},           {0x200, -1},       {0x100 | 0x01, 8}, {0x80 | 0x01, 7},   {0x40 | 0x20, 6},
        {0x01, 0},         {0x02 | 0x04, 1},  {0x04, 2},         {0x08, 3},          {0x10, 4},
        {0x20 | 0x10000, 5}, {0x10000, 9},    {0x20000, 10},     {0x40000, 11},      {0x80000, 12},
        {0x100000, 13},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CUnitStatusIcons::IndexOfBits(c.bits), c.index) << std::hex << c.bits;
}

TEST(UnitStatusIcons, LowWarningWaitsFiveSecondsThenBlinksOnePointFourOfTwo)
{
    CUnitStatusIcons icons;
    icons.SetStatus(0x04);
    // Steps of 1/8 s: nothing while current (the 40th step reaches 5.0 and hands it over).
    const std::vector<int> first = ShownAfter(icons, 0.125f, 39);
    // 39 steps make 4.875 s, still inside the 5 s hold. An eighth is exact in binary, so the sum
    // reaches 5.0 on step 40 without a rounding error that could move the handover by a step.
    for (int shown : first)
        EXPECT_EQ(shown, -1);
    icons.Step(0.125f);
    EXPECT_EQ(icons.current, 0u);
    EXPECT_EQ(icons.blinkingSet, 0x04u);
    // Then on while the phase is not above 1.4 of its 2.0 period.
    int on = 0, off = 0;
    // 400 steps of 0.01 s cover 4 s, two whole periods, so the share of shown steps is 1.4 / 2.0 =
    // 0.7. The tolerance of 0.02 allows 8 steps for rounding at the edges of the blink.
    for (int shown : ShownAfter(icons, 0.01f, 400)) {
        EXPECT_TRUE(shown == 2 || shown == -1);
        (shown == 2 ? on : off)++;
    }
    EXPECT_NEAR(on / 400.0, 0.7, 0.02);
    EXPECT_NEAR(off / 400.0, 0.3, 0.02);
}

TEST(UnitStatusIcons, HighWarningShowsAtOnceAndSteadily)
{
    CUnitStatusIcons icons;
    icons.SetStatus(0x20000);
    // 80 steps of 0.1 s run to about 8 s, past the 5 s hold and through more than one 2 s blink
    // period, so a warning that waited or blinked would show -1 somewhere.
    for (int shown : ShownAfter(icons, 0.1f, 80))
        EXPECT_EQ(shown, 10);
    icons.ClearStatus(0x20000);
    // No Step comes in between: clearing the bit takes the picture away at once.
    EXPECT_EQ(icons.ShownIndex(), -1);
}

TEST(UnitStatusIcons, SecondRaiseMovesTheFirstToTheBlinkingSet)
{
    CUnitStatusIcons icons;
    icons.SetStatus(0x01);
    icons.Step(1.0f);
    // Raised after only 1 s of the first warning's 5 s. The first does not wait out its time but
    // joins the blinking set immediately, and the new one starts with a full 5 s of its own.
    icons.SetStatus(0x100);
    EXPECT_EQ(icons.blinkingSet, 0x01u);
    EXPECT_EQ(icons.current, 0x100u);
    EXPECT_FLOAT_EQ(icons.currentTimeLeft, 5.0f);
    EXPECT_EQ(icons.blinkPhase, 0.0f) << "joining the set restarts the blink";
    // Ends the second warning's hold, so both bits now compete for the picture and the priority
    // order decides.
    icons.Step(5.0f);
    EXPECT_EQ(icons.PriorityIndex(0), 8) << "0x100 over 0x01";
    EXPECT_EQ(icons.ShownIndex(), 8);
}

TEST_F(Overlays, StatusIconAtTopCentreWithTextOnlyForBeginnersAndNothingDuringAWarp)
{
    CUnitStatusIcons& icons = *hud.unitStatusIcons;
    int level = 11, warping = 0;
    icons.host.level = [&level] { return level; };
    icons.host.warping = [&warping] { return warping; };
    // This warning shows without a wait, so Render can follow directly with no Step. Its picture
    // index 10 is the number at the end of both entry names below.
    icons.SetStatus(0x20000);
    icons.Render();
    ASSERT_NE(canvas->Find("us10"), nullptr);
    EXPECT_EQ(canvas->Find("us10")->x, 244.0f);
    EXPECT_EQ(canvas->Find("us10")->y, 53.0f);
    ASSERT_NE(canvas->Find("us_str10"), nullptr);
    // The recorder keeps adding to its list, so without this the text from level 11 would still be
    // found at level 12. The two levels sit on either side of the limit for the text.
    canvas->drawn.clear();
    level = 12;
    icons.Render();
    EXPECT_NE(canvas->Find("us10"), nullptr);
    EXPECT_EQ(canvas->Find("us_str10"), nullptr);
    canvas->drawn.clear();
    warping = 1;
    // The warning is still raised here; only the warp keeps it from being drawn.
    icons.Render();
    EXPECT_TRUE(canvas->drawn.empty());
}

TEST_F(Overlays, SteerLockWarningGoesWithEscapeAndClosingPanels)
{
    CUnitStatusIcons& icons = *hud.unitStatusIcons;
    icons.SetStatus(0x40000);
    hud.CloseAllPanels();
    EXPECT_EQ(icons.current, 0u);
    // Both bits go into the blinking set together. Escape, key code 0x1B, must take out 0x40000
    // alone and leave 0x01 blinking.
    icons.AddStatusBits(0x40000 | 0x01);
    hud.OnHotKey(0x1B, 0x10001);
    EXPECT_EQ(icons.blinkingSet, 0x01u);
}

// ---- monster info bar -------------------------------------------------------------------

TEST(MonsterInfoBar, RatiosClampAndAMaximumOfZeroGivesZero)
{
    // The quotient is held between 0 and 1, so 150 of 100 gives 1 and -5 of 100 gives 0. A maximum
    // of zero or less gives 0, which keeps 0 / 0 from producing a NaN.
    const struct {
        float current, maximum, ratio;
    } cases[] = {
        {50, 100, 0.5f}, {100, 100, 1.0f}, {150, 100, 1.0f}, {-5, 100, 0.0f},
        {10, 0, 0.0f},   {10, -3, 0.0f},   {0, 0, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(CMonsterInfoBar::RatioOf(c.current, c.maximum), c.ratio) << c.current << "/" << c.maximum;
    CMonsterInfoBar bar;
    // The full bar is 125 pixels and fractions are cut off: 0.5 * 125 = 62.5 gives 62. NaN has its
    // own case because it fails ordinary comparisons and so can slip through a clamp, and
    // converting it to int is undefined.
    const struct {
        float ratio;
        int pixels;
    } widths[] = {{0.5f, 62}, {1.0f, 125}, {0.0f, 0}, {2.0f, 125}, {-1.0f, 0}, {std::nanf(""), 0}};
    for (const auto& w : widths) {
        bar.SetHpRatio(w.ratio);
        EXPECT_EQ(bar.BarPixels(), w.pixels) << w.ratio;
    }
}

TEST(MonsterInfoBar, TextsAreBoundedAndNeverEndInHalfACharacter)
{
    CMonsterInfoBar bar;
    const std::string longName(100, 'a');
    bar.SetNameText("Brigade", longName.c_str());
    // The text stops at 63 bytes, however long the name is.
    EXPECT_EQ(std::strlen(bar.nameText), 63u);
    // 62 plain bytes then a double-byte character: it does not fit whole and is left out.
    std::string mixed(62, 'b');
    // The two bytes would take the text to 64, one over the limit of 63. Cutting at 63 would leave
    // a lone lead byte, so the expected text ends at 62.
    mixed += "\xB0\xA1";
    bar.SetMonsterText(mixed.c_str());
    EXPECT_EQ(std::string(bar.monsterText), std::string(62, 'b'));
    bar.SetMonsterText("\xB0\xA1\xB0\xA1");
    EXPECT_EQ(std::string(bar.monsterText), "\xB0\xA1\xB0\xA1");
    // Null is accepted and empties the text, so the previous monster's name does not remain.
    bar.SetMonsterText(nullptr);
    EXPECT_EQ(bar.monsterText[0], '\0');
}

TEST_F(Overlays, MonsterBarFrameBarAndCentredText)
{
    CMonsterInfoBar bar(&hud);
    bar.Render();
    EXPECT_TRUE(canvas->drawn.empty()) << "mode 0 is hidden";
    bar.SetMode(2);
    bar.SetHpRatio(0.5f);
    bar.SetMonsterText("Scarab Ten");
    bar.Render();
    bar.DrawText();
    ASSERT_NE(canvas->Find("Minfba"), nullptr);
    EXPECT_EQ(canvas->Find("Minfba")->x, 323.0f);
    EXPECT_EQ(canvas->Find("Minfba")->y, 22.0f);
    ASSERT_NE(canvas->Find("Monbar"), nullptr);
    EXPECT_EQ(canvas->Find("Monbar")->x, 337.0f);
    EXPECT_EQ(canvas->Find("Monbar")->y, 25.0f);
    // The half-full bar is drawn by cutting the source picture at 62, the truncated half of 125.
    EXPECT_EQ(canvas->Find("Monbar")->source.right, 62);
    ASSERT_NE(canvas->Find("Scarab Ten", true), nullptr);
    // Ten characters at 6 each are 60 wide; centred on 400 the text starts at 400 - 30 = 370.
    EXPECT_EQ(canvas->Find("Scarab Ten", true)->x, 370.0f);
    EXPECT_EQ(canvas->Find("Scarab Ten", true)->y, 21.0f);
    canvas->drawn.clear();
    // Mode 1 shows a name and no bar, although the ratio of 0.5 set above is still in place.
    bar.SetMode(1);
    bar.SetNameText("", "Corvin");
    bar.Render();
    bar.DrawText();
    EXPECT_NE(canvas->Find("Minfba"), nullptr);
    EXPECT_EQ(canvas->Find("Monbar"), nullptr) << "a name alone has no bar";
    EXPECT_NE(canvas->Find("Corvin", true), nullptr);
}

// ---- new-mission notice -----------------------------------------------------------------

TEST(NewMissionNotice, CornerInTheFieldAndTheCity)
{
    // Only the last input, the state, differs between the two calls. In state 9 the corner lies 45
    // pixels higher, 375 against 420, and x stays the same.
    int x = 0, y = 0;
    CNewMissionNotice::Corner(800, 600, 7, &x, &y);
    EXPECT_EQ(x, 446);
    EXPECT_EQ(y, 420);
    CNewMissionNotice::Corner(800, 600, 9, &x, &y);
    EXPECT_EQ(x, 446);
    EXPECT_EQ(y, 375);
}

TEST_F(Overlays, NoticeShowsForNewMissionsAndItsCloseButtonHides)
{
    CNewMissionNotice& notice = *hud.newMissionNotice;
    int count = 0;
    notice.host.newMissionCount = [&count] { return count; };
    EXPECT_EQ(notice.ShowNext(), 0);
    EXPECT_EQ(hud.newMissionNoticeShown, 0);
    count = 2;
    // ShowNext still returns 1 here: its result tells that there are new missions, not that the
    // notice came up. The shown flag has to be checked separately.
    hud.right.type = 1;
    EXPECT_EQ(notice.ShowNext(), 1);
    EXPECT_EQ(hud.newMissionNoticeShown, 0) << "the character information keeps it hidden";
    hud.right.type = 0;
    EXPECT_EQ(notice.ShowNext(), 1);
    EXPECT_EQ(hud.newMissionNoticeShown, 1);
    hud.Render();
    ASSERT_NE(canvas->Find("qback"), nullptr) << "shown without a portrait";
    EXPECT_EQ(canvas->Find("qback")->x, 446.0f);
    EXPECT_EQ(canvas->Find("qback")->y, 420.0f);
    ASSERT_NE(canvas->Find("c_scrlb"), nullptr);
    EXPECT_EQ(canvas->Find("c_scrlb")->x, 777.0f);
    EXPECT_EQ(canvas->Find("c_scrlb")->y, 471.0f);
    EXPECT_NE(canvas->Find(" New mission has become available ", true), nullptr);

    // Packs a point as a mouse message's lParam does, x in the low word and y in the high word.
    const auto click = [](int x, int y) { return intptr_t(uint32_t(x) | uint32_t(y) << 16); };
    // The first four points lie one pixel outside the close button on each side and return 1 with
    // the notice left up. (782, 425) is its first corner inside and returns 2. With (792, 434)
    // below, this fixes the button at x 782 to 792 and y 425 to 434.
    const struct {
        int x, y, result;
    } points[] = {{781, 430, 1}, {793, 430, 1}, {787, 424, 1}, {787, 435, 1}, {782, 425, 2}};
    for (const auto& p : points) {
        // Set again for each point because a hit hides the notice.
        hud.newMissionNoticeShown = 1;
        EXPECT_EQ(notice.WndProc(0x0201, 0, click(p.x, p.y)), p.result) << p.x << "," << p.y;
        EXPECT_EQ(hud.newMissionNoticeShown, p.result == 2 ? 0 : 1);
    }
    hud.newMissionNoticeShown = 1;
    EXPECT_EQ(notice.WndProc(0x0201, 0, click(792, 434)), 2);
    EXPECT_EQ(notice.listIndex, 0);
}

// ---- timed-item bar ---------------------------------------------------------------------

TEST(TimedItemBar, ItemAndSkillTimeTexts)
{
    // From 60 s on, minutes round up: 61 gives 2 and 3599 gives 60. Minutes go up to 99, so 5940
    // is still "99min" while 5941 changes to hours. Hours are the whole hours plus one: 5941 gives
    // 1 + 1 = 2 and 7200 gives 2 + 1 = 3. Seconds are padded to two places, and their colour
    // differs.
    const struct {
        int seconds;
        const char* text;
        uint32_t colour;
    } items[] = {
        {3599, "60min", 0xFFFF}, {5940, "99min", 0xFFFF}, {5941, "2hr.", 0xFFFF}, {61, "2min", 0xFFFF},
        {60, "1min", 0xFFFF},    {59, "59sec", 0xFFFFFF}, {0, " 0sec", 0xFFFFFF}, {7200, "3hr.", 0xFFFF},
    };
    for (const auto& c : items) {
        char text[16];
        uint32_t colour = 0;
        EXPECT_TRUE(CTimedItemBar::ItemTimeText(c.seconds, text, sizeof text, &colour));
        EXPECT_STREQ(text, c.text) << c.seconds;
        EXPECT_EQ(colour, c.colour) << c.seconds;
    }
    // Filled beforehand so that the empty result shows the function clears the buffer even when it
    // returns false.
    char text[16] = "x";
    uint32_t colour = 0;
    EXPECT_FALSE(CTimedItemBar::ItemTimeText(-1, text, sizeof text, &colour));
    EXPECT_STREQ(text, "");
    // Unlike items, skills round minutes down, so 61 gives 1. There are no hours: 9000 s would be
    // 150 minutes and is held at 99.
    const struct {
        int n;
        const char* text;
    } skills[] = {{61, "1min"}, {5940, "99min"}, {9000, "99min"}, {60, "1min"}, {59, "59sec"}, {1, " 1sec"}};
    for (const auto& c : skills) {
        CTimedItemBar::SkillTimeText(c.n, text, sizeof text, &colour);
        EXPECT_STREQ(text, c.text) << c.n;
    }
    // Two digits move the text 3 to the left, while one digit, or one padded with a blank, stays
    // at the slot's x.
    EXPECT_EQ(CTimedItemBar::TextOffset("99min"), -3);
    EXPECT_EQ(CTimedItemBar::TextOffset("2hr."), 0);
    EXPECT_EQ(CTimedItemBar::TextOffset(" 5sec"), 0);
}

// Builds a record with two filled options; `firstCode` decides whether its parameters act on the
// own craft. In the tests below 22 does and 0 does not.
ItemInfo TimedItem(uint32_t number, uint8_t firstCode)
{
    ItemInfo info;
    // Options that are not set stay at code 0 and value 0, which is why they appear as "0+0" in
    // the recorded calls.
    std::memset(&info, 0, sizeof info);
    info.itemNumber = number;
    info.kind = 37;
    std::strcpy(info.name, "Flight Ration");
    info.modelNumber = number;
    info.options[0] = {firstCode, {}, 5.0f};
    info.options[1] = {21, {}, 2.0f};
    return info;
}

TEST(TimedItemBar, ExpiryIsReportedOnceWhenTheTimeReachesMinusOneSecond)
{
    CTimedItemBar bar;
    std::vector<uint64_t> sent;
    bar.host.sendExpire = [&sent](uint64_t unique) { sent.push_back(unique); };
    const ItemInfo info = TimedItem(7080050, 0);
    // The unique number needs more than 32 bits, so a report that lost its upper half would arrive
    // as 1 and fail the comparison.
    bar.AddUsingItem(7080050, &info, 0x200000001ull, 1);
    std::vector<std::string> texts;
    // Each step makes its text from the time before taking off the 0.5 s, so the first reads 1.0.
    // Conversion to whole seconds cuts toward zero: -0.5 still reads as 0 and does not yet count
    // as expired.
    for (int i = 0; i < 4; ++i)
        bar.StepItems(0.5f, &texts, nullptr);   // 1.0, 0.5, 0.0, -0.5: texts of 1, 0, 0, 0
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(texts, (std::vector<std::string>{" 1sec", " 0sec", " 0sec", " 0sec"}));
    bar.StepItems(0.5f, &texts, nullptr);   // -1.0 read as -1
    ASSERT_EQ(sent, (std::vector<uint64_t>{0x200000001ull}));
    for (int i = 0; i < 10; ++i)
        bar.StepItems(0.5f, nullptr, nullptr);
    EXPECT_EQ(sent.size(), 1u) << "once per entry";
    EXPECT_EQ(bar.Items().size(), 1u) << "the entry stays until the server removes it";
    bar.RemoveUsingItem(7080050);
    EXPECT_TRUE(bar.Items().empty());
}

TEST(TimedItemBar, AnUnknownRecordKeepsItsNumberAndTakesItsParametersOnceKnown)
{
    CTimedItemBar bar;
    const ItemInfo raising = TimedItem(7080060, 22);
    const ItemInfo* known = nullptr;
    std::vector<std::string> calls;
    // Looks at `known` on each call, so the test can let the record turn up later by setting the
    // pointer.
    bar.host.itemRecord = [&known](uint32_t) { return known; };
    bar.host.craftParameter = [&calls](uint8_t code, float value, bool on) {
        // Written as code, sign and value: "22+5" is code 22 switched on with 5, and "22-5" is the
        // same parameter switched off.
        calls.push_back(std::to_string(code) + (on ? "+" : "-") + std::to_string(int(value)));
    };
    bar.AddUsingItem(7080060, nullptr, 5, 100);
    ASSERT_EQ(bar.Items().size(), 1u);
    EXPECT_EQ(bar.Items()[0].itemNumber, 7080060u);
    EXPECT_TRUE(calls.empty());
    bar.Render();   // no main interface: nothing drawn, the record still unknown
    EXPECT_EQ(bar.Items()[0].record, nullptr);
    known = &raising;
    bar.Render();
    EXPECT_EQ(bar.Items()[0].record, &raising);
    EXPECT_EQ(calls, (std::vector<std::string>{"22+5", "21+2", "0+0", "0+0"}));
    bar.Render();
    EXPECT_EQ(calls.size(), 4u) << "taken once";
    calls.clear();
    bar.RemoveUsingItem(7080061);
    EXPECT_EQ(bar.Items().size(), 1u) << "removal matches the item number";
    bar.RemoveUsingItem(7080060);
    // Removal switches off the same four options that were switched on, in the same order, so
    // nothing taken from the record stays on the craft.
    EXPECT_EQ(calls, (std::vector<std::string>{"22-5", "21-2", "0-0", "0-0"}));
    // A record whose first code does not act on the own craft adds nothing.
    const ItemInfo plain = TimedItem(7080050, 0);
    calls.clear();
    bar.AddUsingItem(7080050, &plain, 6, 100);
    bar.RemoveUsingItem(7080050);
    EXPECT_TRUE(calls.empty());
}

TEST(TimedItemBar, RemovingSkill1237TakesOff1230First)
{
    CTimedItemBar bar;
    bar.AddSkill(1230, 2, 7);
    bar.AddSkill(1234, 2, 7);
    bar.AddSkill(1201, 1, 7);
    ASSERT_EQ(bar.Skills().size(), 2u) << "skill kind 1 changes nothing";
    // Neither entry carries the number 1237, yet 1230 goes: skills are not matched by their exact
    // number. One call removes one entry, so 1234 stays.
    bar.RemoveSkill(1237, -1);
    ASSERT_EQ(bar.Skills().size(), 1u);
    EXPECT_EQ(bar.Skills()[0].skillNumber, 1234u);
}

TEST_F(Overlays, TimedIconsFromX180TwentyFourApartWithTimeTextsAndTooltip)
{
    CTimedItemBar& bar = *hud.timedItemBar;
    std::vector<std::string> icons;
    std::vector<int> xs;
    // Catches the icon calls, which go through this host and not through the canvas. Height and
    // scale are the same for every slot, so they are checked on the spot.
    hud.tooltipHost.drawItemIcon = [&](CNodeBase*, const char* name, int x, int y, float scale) {
        icons.push_back(name);
        xs.push_back(x);
        EXPECT_EQ(y, 1);
        EXPECT_FLOAT_EQ(scale, 0.7f);
    };
    hud.itemIcons = std::make_unique<CNodeBase>();
    const ItemInfo first = TimedItem(7080050, 0), second = TimedItem(7080070, 0);
    bar.AddUsingItem(7080050, &first, 1, 3599);
    bar.AddUsingItem(7080051, nullptr, 2, 30);   // unknown yet: no slot
    bar.AddUsingItem(7080070, &second, 3, 45);
    bar.host.itemRecord = [](uint32_t) -> const ItemInfo* { return nullptr; };
    bar.host.skillView = [](uint32_t, int64_t, CTimedItemBar::SkillView& view) {
        view.state = 4;
        // 60999 ms is just short of 61 s and reads "1min", where an item's time would round up to
        // 2.
        view.remainingMs = 61000.0f - 1.0f;
        view.iconNumber = 7801013;
        view.name = "Swift Turn";
        return true;
    };
    bar.AddSkill(7801013, 2, 9);
    // Mouse move to (210, 10), inside the second slot, which starts at 204. It comes before Render
    // because the tooltip is drawn for the slot hovered at that time.
    bar.WndProc(0x0200, 0, intptr_t(210 | 10 << 16));
    // With no time passing, Render shows the remaining times just as they were added.
    frameTime = 0.0f;
    bar.Render();
    // Names are the number padded to eight digits. The skill's last digit becomes 0, so 7801013
    // uses the icon 07801010. The unknown item leaves no gap: slots lie at 180 + 24 * i for the
    // three drawn icons.
    EXPECT_EQ(icons, (std::vector<std::string>{"07080050", "07080070", "07801010"}));
    EXPECT_EQ(xs, (std::vector<int>{180, 204, 228}));
    ASSERT_NE(canvas->Find("60min", true), nullptr);
    // 180 - 3 = 177 and, for "45sec", 204 - 3 = 201; the one-digit "1min" stays at 228.
    EXPECT_EQ(canvas->Find("60min", true)->x, 177.0f);
    EXPECT_EQ(canvas->Find("60min", true)->y, 9.0f);
    ASSERT_NE(canvas->Find("45sec", true), nullptr);
    EXPECT_EQ(canvas->Find("45sec", true)->x, 201.0f);
    ASSERT_NE(canvas->Find("1min", true), nullptr) << "a skill's minutes round down";
    EXPECT_EQ(canvas->Find("1min", true)->x, 228.0f);
    ASSERT_NE(canvas->Find("Flight Ration", true), nullptr) << "the hovered slot names its item";
}

TEST(TimedItemBar, GroundTargetLiesAtThePointAndKeepsItsDirectionUnderTheCraft)
{
    CTimedItemBar bar;
    Vec3 own{0.0f, 500.0f, 0.0f};
    bar.host.ownPosition = [&own] { return own; };
    bar.PlaceGroundTarget(100.0f, 20.0f, 0.0f);
    // The local origin carried through the matrix gives the place where the marker stands.
    const Vec3 centre = Vec3TransformCoord(Vec3{0.0f, 0.0f, 0.0f}, bar.groundTargetMatrix);
    EXPECT_NEAR(centre.x, 100.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 20.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 0.0f, 1e-3f);
    // The square lies flat: its corners keep the point's height.
    const Vec3 corner = Vec3TransformCoord(Vec3{50.0f, 0.0f, 50.0f}, bar.groundTargetMatrix);
    EXPECT_NEAR(corner.y, 20.0f, 1e-3f);
    const Vec3 forward = bar.groundTargetForward;
    // A point straight under the craft has no horizontal direction: the last one stays.
    own = Vec3{300.0f, 500.0f, 300.0f};
    // The difference to the craft is (0, -490, 0), so its horizontal part has length zero.
    // Normalising that would divide by zero, and the loop below checks that no NaN or infinity
    // reached the matrix.
    bar.PlaceGroundTarget(300.0f, 10.0f, 300.0f);
    EXPECT_EQ(bar.groundTargetForward.x, forward.x);
    EXPECT_EQ(bar.groundTargetForward.z, forward.z);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_TRUE(std::isfinite(bar.groundTargetMatrix.m[r][c]));
    const Vec3 placed = Vec3TransformCoord(Vec3{0.0f, 0.0f, 0.0f}, bar.groundTargetMatrix);
    EXPECT_NEAR(placed.x, 300.0f, 1e-3f);
    EXPECT_NEAR(placed.y, 10.0f, 1e-3f);
    // The upright marker stands at the point too; at the craft itself nothing breaks.
    bar.PlaceGroundTargetTilted(300.0f, 500.0f, 300.0f);
    const Vec3 upright = Vec3TransformCoord(Vec3{0.0f, 0.0f, 0.0f}, bar.groundTargetMatrix);
    EXPECT_NEAR(upright.y, 500.0f, 1e-3f);
    int drawn = 0;
    bar.host.drawGroundTarget = [&drawn](const Mat4&) { ++drawn; };
    // The host's draw call comes once for each render.
    bar.RenderGroundTarget();
    EXPECT_EQ(drawn, 1);
}

}  // namespace
