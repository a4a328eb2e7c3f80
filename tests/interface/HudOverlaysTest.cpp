// The weapon gauges, damage numbers and hit-direction arrows without a device: their
// numbers as tables, and what each draws on a recording canvas of the main interface.
#include "interface/DamageNumberSteps.h"
#include "interface/DamageNumbers.h"
#include "interface/HitArrowTimers.h"
#include "interface/HitDirectionArrows.h"
#include "interface/HudCanvas.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/WeaponGauge.h"
#include "interface/WeaponGaugeLayout.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// One recorded draw call. Plain and turned draws share this record, so a field the call doesn't
// supply gets a filler: angle and centre are 0 for a plain draw, and a source of four -1 values
// means no rectangle was recorded.
struct Drawn {
    std::string name;
    float x, y;
    uint32_t colour;
    HudRect source;
    float scale;
    float angle;
    float centreX, centreY;
};

// Stands in for the device by logging draw calls in order. Text lines are not logged, so an empty
// log proves only that no image was drawn.
class RecordingCanvas : public CHudCanvas {
public:
    int ScreenWidth() const override { return width; }
    int ScreenHeight() const override { return height; }
    // Any name succeeds with 10 by 10 pixels, so positions that depend on an image's size would be
    // worked out from that constant here.
    bool ImageSize(const char*, int* w, int* h) override
    {
        *w = *h = 10;
        return true;
    }
    void DrawImage(const char* name, float x, float y, uint32_t colour, const HudRect* source, float sx,
                   float) override
    {
        // Only the horizontal scale is kept; the vertical one is dropped, so no test can check it
        // through this log.
        drawn.push_back({name, x, y, colour, source ? *source : HudRect{-1, -1, -1, -1}, sx, 0.0f, 0.0f, 0.0f});
    }
    void DrawImageTurned(const char* name, float x, float y, float cx, float cy, float angle, float scale,
                         const HudRect*, uint32_t colour) override
    {
        // The source rectangle passed to a turned draw is dropped, so its record holds the -1
        // filler whether or not the caller gave one.
        drawn.push_back({name, x, y, colour, HudRect{-1, -1, -1, -1}, scale, angle, cx, cy});
    }
    void DrawTextLine(int, float, float, const char*, uint32_t) override {}
    int TextWidth(const char*) override { return 0; }

    // Returns copies in draw order, so a result stays valid after the log is cleared for the next
    // frame.
    std::vector<Drawn> Named(const std::string& name) const
    {
        std::vector<Drawn> out;
        for (const Drawn& d : drawn)
            if (d.name == name)
                out.push_back(d);
        return out;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (const Drawn& d : drawn)
            out.push_back(d.name);
        return out;
    }

    int width = 800, height = 600;
    std::vector<Drawn> drawn;
};

// The in-game interface of a root in a game state of the test's choosing, drawing on a
// recording canvas.
class CombatOverlays : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hook reads the field at the time of the call, so a test can change the game state
        // halfway through and the interface sees it from then on.
        root.gameState = [this] { return state; };
        root.CreateInGameInterface();
        hud = root.mainInterface;
        // A failed ASSERT leaves only this function, not the whole fixture setup. A derived SetUp
        // must check HasFatalFailure before it uses hud.
        ASSERT_NE(nullptr, hud);
        auto owned = std::make_unique<RecordingCanvas>();
        // The raw pointer has to be taken before the move below. From then on the interface owns
        // the canvas, and this pointer is good only as long as the interface keeps it.
        canvas = owned.get();
        hud->canvas = std::move(owned);
        // Read afresh on each call, so setting frameTime before a Tick decides how much time that
        // Tick sees.
        hud->host.elapsed = [this] { return frameTime; };
    }

    CInterfaceRoot root;
    CMainInterface* hud = nullptr;
    RecordingCanvas* canvas = nullptr;
    // In state 7 the weapon gauges draw; in state 8 they draw nothing.
    int state = 7;
    float frameTime = 0.0f;
};

// ---- Weapon gauge numbers ----

TEST(WeaponGaugeLayoutTable, PrimaryBarIsGaugeOverFullTimes66Clamped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Widths are cut down to whole pixels: 1 of 4 gives 16.5 and so 16. A NaN on either side gives
    // an empty bar. An infinite gauge clamps to the full 66, while an infinite full time gives 0.
    struct Case {
        float gauge, full;
        int width;
    } cases[] = {
        {4.0f, 4.0f, 66}, {2.0f, 4.0f, 33}, {1.0f, 4.0f, 16}, {0.0f, 4.0f, 0},
        {5.0f, 4.0f, 66},   // above full: clamped
        {-1.0f, 4.0f, 0},   // below empty: clamped
        {1.0f, 0.0f, 0},    // a zero full value: empty, never a division by zero
        {1.0f, -2.0f, 0}, {nan, 4.0f, 0}, {1.0f, nan, 0}, {1.0f, inf, 0}, {inf, 4.0f, 66},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.width, WeaponGaugeLayout::PrimaryBarWidth(c.gauge, c.full)) << c.gauge << " / " << c.full;
}

// The start is the left edge of the part that shows, so 66 means an empty bar and 0 a full one.
// With 0.75 of 1.5 done, (1 - 0.5) * 66 = 33. Progress of 3.0 would give -66 and is clamped to 0;
// -1.5 would give 132 and is clamped to 66.
TEST(WeaponGaugeLayoutTable, SecondaryBarStartsAtOneLessProgressTimes66)
{
    struct Case {
        float progress, interval;
        int start;
    } cases[] = {
        {0.0f, 1.5f, 66}, {0.75f, 1.5f, 33}, {1.5f, 1.5f, 0}, {3.0f, 1.5f, 0}, {-1.5f, 1.5f, 66},
        {0.5f, 0.0f, 66},   // a zero shot interval: an empty bar
        {0.5f, -1.0f, 66}, {std::numeric_limits<float>::quiet_NaN(), 1.5f, 66},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.start, WeaponGaugeLayout::SecondaryBarStart(c.progress, c.interval))
            << c.progress << " / " << c.interval;
}

// The digits are those of the count modulo 10000, highest first: 12345 leaves 2345, and 10000
// shows as four zeros.
TEST(WeaponGaugeLayoutTable, FourDigitsKeepLeadingZerosAndTheLastFour)
{
    struct Case {
        int32_t count;
        int digits[4];
    } cases[] = {
        {100, {0, 1, 0, 0}}, {99, {0, 0, 9, 9}}, {7, {0, 0, 0, 7}}, {9999, {9, 9, 9, 9}},
        {10000, {0, 0, 0, 0}}, {12345, {2, 3, 4, 5}}, {INT_MAX, {3, 6, 4, 7}},
    };
    for (const Case& c : cases) {
        // Filled with -1, which is no digit, so a place that FourDigits left unwritten would fail
        // the comparison.
        int d[4] = {-1, -1, -1, -1};
        WeaponGaugeLayout::FourDigits(c.count, d);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.digits[i], d[i]) << c.count << " digit " << i;
    }
}

// For the primary weapon a null picture means its own icon is shown. Heat matters only from a
// count of 100 up: at 100 it gives "weover", but at 50 the low-count picture wins and at 0 the
// empty one.
TEST(WeaponGaugeLayoutTable, SlotPicturesByCountAndHeat)
{
    struct Case {
        int32_t count;
        bool overheated;
        const char* primary;
    } primary[] = {
        {100, false, nullptr}, {99, false, "welow"}, {1, false, "welow"}, {0, false, "weempty"},
        {100, true, "weover"}, {50, true, "welow"}, {0, true, "weempty"},
    };
    for (const Case& c : primary) {
        const char* got = WeaponGaugeLayout::PrimarySlotPicture(c.count, c.overheated);
        // A std::string can't be built from a null pointer, so null is turned into a readable word
        // on both sides first.
        EXPECT_EQ(std::string(c.primary ? c.primary : "icon"), std::string(got ? got : "icon")) << c.count;
    }
    // The low-count limit is 10 here, not 100. A count of -1 gives neither a picture nor an icon,
    // so a null picture alone doesn't mean the icon shows; SecondaryShowsIcon has to be asked as
    // well.
    struct Secondary {
        int32_t count;
        const char* picture;
        bool icon;
    } secondary[] = {
        {10, nullptr, true}, {9, "welow", false}, {1, "welow", false}, {0, "weempty", false}, {-1, nullptr, false},
    };
    for (const Secondary& c : secondary) {
        const char* got = WeaponGaugeLayout::SecondarySlotPicture(c.count);
        EXPECT_EQ(std::string(c.picture ? c.picture : "-"), std::string(got ? got : "-")) << c.count;
        EXPECT_EQ(c.icon, WeaponGaugeLayout::SecondaryShowsIcon(c.count)) << c.count;
    }
}

// ---- The weapon gauge window ----

class Gauge : public CombatOverlays {
protected:
    void SetUp() override
    {
        CombatOverlays::SetUp();
        // If the base setup failed, hud may be null and the lines below would dereference it.
        if (HasFatalFailure())
            return;
        gauge = hud->weaponGauge.get();
        ASSERT_NE(nullptr, gauge);
        // Hands out a copy of the fixture's weapon, so a field changed by a test reaches the gauge
        // the next time it asks. When nothing is fitted, *out stays untouched and the result is
        // false.
        gauge->host.weapon = [this](int which, CWeaponGauge::Weapon* out) {
            const bool fitted = which == 1 ? primaryFitted : secondaryFitted;
            if (fitted)
                *out = which == 1 ? primary : secondary;
            return fitted;
        };
        // The answer has three values: 0 for nothing at that position, 1 with the picture number
        // written, and -1 for an item that is fitted but whose record is not there yet. Only with
        // 1 is *picture set.
        gauge->host.fittedPicture = [this](int position, uint32_t* picture) {
            auto found = pictures.find(position);
            if (found == pictures.end())
                return 0;
            if (found->second == 0)
                return -1;   // the record is not known yet
            *picture = found->second;
            return 1;
        };
        // Icon names are the picture number padded to eight digits: 7000010 is looked up as
        // "07000010".
        gauge->host.hasIcon = [this](CNodeBase*, const char* name) { return archive.count(name) != 0; };
        // Icons go into the same log as the canvas images, with an "icon:" prefix, so their place
        // can be checked alongside the frames and digits.
        gauge->host.drawIcon = [this](CNodeBase*, const char* name, int x, int y) {
            canvas->drawn.push_back({std::string("icon:") + name, float(x), float(y), 0, {-1, -1, -1, -1}, 1, 0, 0, 0});
        };
        gauge->host.makeIcons = [](const char*) -> CNodeBase* { return new CNodeBase; };
        // The hooks above are set first, so that this call and the icon loads below can already
        // reach them.
        gauge->InitDeviceObjects();
        primary.recordKnown = secondary.recordKnown = true;
        primary.kind = 0;
        secondary.kind = 8;
        primary.count = 100;
        secondary.count = 10;
        // Both bars start half way: 2 of 4 gives a width of 33, and 0.75 of 1.5 gives a start of
        // 33.
        primary.full = 4.0f;
        primary.gauge = 2.0f;
        secondary.interval = 1.5f;
        secondary.progress = 0.75f;
        // Position 2 feeds weapon 1 and position 4 feeds weapon 2. The map must be filled before
        // the two LoadWeaponIcon calls, because a later change to a known picture shows only after
        // another load.
        pictures = {{2, 7000010}, {4, 7000110}};
        gauge->LoadWeaponIcon(1);
        gauge->LoadWeaponIcon(2);
    }
    // Clears the log so that a check sees one frame only. It calls the two draw methods directly
    // and so goes past RenderPanels, which is where an open panel hides its side.
    void Draw()
    {
        canvas->drawn.clear();
        gauge->DrawPrimary();
        gauge->DrawSecondary();
    }
    // The digit pictures drawn in a row of one half of the screen, left to right.
    std::string DigitsAt(float y, bool rightHalf = false) const
    {
        // Digit pictures have two-letter names, 'B' and then the digit itself. They are joined in
        // draw order, so digits drawn in another order would give a different string. The split at
        // 400 is half of the default 800 pixel width.
        std::string out;
        for (const Drawn& d : canvas->drawn)
            if (d.y == y && d.name.size() == 2 && d.name[0] == 'B' && (d.x >= 400.0f) == rightHalf)
                out += d.name[1];
        return out;
    }

    CWeaponGauge* gauge = nullptr;
    CWeaponGauge::Weapon primary, secondary;
    bool primaryFitted = true, secondaryFitted = true;
    // Fitted position to picture number. A missing position means nothing is fitted, and a 0 means
    // the item's record is not known yet.
    std::map<int, uint32_t> pictures;
    std::map<std::string, int> archive = {{"07000010", 1}, {"07000110", 1}};
};

TEST_F(Gauge, BothPartsShowFrameBarIconAndFourDigits)
{
    Draw();
    const float top = float(hud->left.y), rightTop = float(hud->right.y);
    ASSERT_EQ(1u, canvas->Named("1sta").size());
    EXPECT_EQ(0.0f, canvas->Named("1sta")[0].x);
    EXPECT_EQ(top, canvas->Named("1sta")[0].y);
    // at(0) throws when the picture wasn't drawn, which fails the test instead of reading past an
    // empty vector.
    const Drawn bar = canvas->Named("1stgage").at(0);
    EXPECT_EQ(5.0f, bar.x);
    EXPECT_EQ(top + 3.0f, bar.y);
    EXPECT_EQ(33, bar.source.right) << "2 of 4 seconds of fire left";
    EXPECT_EQ(3, bar.source.bottom);
    EXPECT_EQ("0100", DigitsAt(top + 57.0f));
    const std::vector<Drawn> icon = canvas->Named("icon:07000010");
    ASSERT_EQ(1u, icon.size());
    EXPECT_EQ(3.0f, icon[0].x);
    EXPECT_EQ(top + 10.0f, icon[0].y);

    // The secondary part: frame at W - 101, digits from W - 45 in steps of 10.
    const Drawn frame = canvas->Named("2nda").at(0);
    EXPECT_EQ(699.0f, frame.x);
    EXPECT_EQ(rightTop, frame.y);
    const Drawn reload = canvas->Named("2ndgage").at(0);
    // The frame's x, plus 33 to the bar inside it, plus the bar's start of 33. The image moves
    // right by as much as its source is cut on the left, so the visible half stays in place.
    EXPECT_EQ(699.0f + 33.0f + 33.0f, reload.x) << "half the reload done: the right half shows";
    EXPECT_EQ(33, reload.source.left);
    EXPECT_EQ(66, reload.source.right);
    std::vector<float> xs;
    for (const Drawn& d : canvas->drawn)
        if (d.y == rightTop + 57.0f && d.name[0] == 'B' && d.x >= 400.0f)
            xs.push_back(d.x);
    EXPECT_EQ((std::vector<float>{755, 765, 775, 785}), xs);
    EXPECT_EQ("0010", DigitsAt(rightTop + 57.0f, true));
    EXPECT_EQ(1u, canvas->Named("icon:07000110").size());
}

// The primary slot is found by its place, 3 right of and 10 below the panel's corner, and the
// secondary slot by x = 699 + 3 = 702. The "?" stays if nothing was drawn there.
TEST_F(Gauge, CountsChooseTheSlotPictureAndTheNumber)
{
    struct Case {
        int32_t primaryCount;
        bool overheated;
        int32_t secondaryCount;
        const char* primarySlot;     // picture or "icon"
        const char* primaryNumber;   // digits or "reload"
        const char* secondarySlot;
    } cases[] = {
        {100, false, 10, "icon", "0100", "icon"},
        {99, false, 9, "welow", "0099", "welow"},
        {0, false, 0, "weempty", "reload", "weempty"},
        {150, true, 1, "weover", "0150", "welow"},
        {12345, false, 10, "icon", "2345", "icon"},
    };
    for (const Case& c : cases) {
        primary.count = c.primaryCount;
        primary.overheated = c.overheated;
        secondary.count = c.secondaryCount;
        Draw();
        const float top = float(hud->left.y);
        std::string slot = "?";
        for (const Drawn& d : canvas->drawn)
            if (d.x == 3.0f && d.y == top + 10.0f)
                slot = d.name.rfind("icon:", 0) == 0 ? "icon" : d.name;
        EXPECT_EQ(c.primarySlot, slot) << c.primaryCount;
        const std::string number = canvas->Named("reload").empty() ? DigitsAt(top + 57.0f) : "reload";
        // At a count of 0 the "reload" picture takes the place of the digits, so that case checks
        // where it stands.
        if (c.primaryCount > 0)
            EXPECT_EQ(c.primaryNumber, DigitsAt(top + 57.0f)) << c.primaryCount;
        else
            EXPECT_EQ(5.0f, canvas->Named("reload").at(0).x) << "at x + 5";
        std::string right = "?";
        for (const Drawn& d : canvas->drawn)
            if (d.x == 702.0f)
                right = d.name.rfind("icon:", 0) == 0 ? "icon" : d.name;
        EXPECT_EQ(c.secondarySlot, right) << c.secondaryCount;
    }
}

// The steps build on one another: what one sets stays set for the next, so their order matters.
// The full time and shot interval, for instance, stay 0 to the end.
TEST_F(Gauge, EmptyStatesAndFaults)
{
    // A zero re-attack time or shot interval: both bars empty, nothing divided by zero.
    primary.full = 0.0f;
    secondary.interval = 0.0f;
    Draw();
    EXPECT_TRUE(canvas->Named("1stgage").empty());
    EXPECT_TRUE(canvas->Named("2ndgage").empty());

    // No weapon objects: frames and icons but no bars or numbers.
    primaryFitted = secondaryFitted = false;
    Draw();
    EXPECT_EQ(1u, canvas->Named("1sta").size());
    EXPECT_EQ(1u, canvas->Named("2nda").size());
    EXPECT_EQ("", DigitsAt(float(hud->left.y) + 57.0f));
    EXPECT_TRUE(canvas->Named("reload").empty());

    // The secondary weapon taken off: "weslot" after the next reload of its icon.
    primaryFitted = secondaryFitted = true;
    pictures.erase(4);
    Draw();
    EXPECT_EQ(1u, canvas->Named("icon:07000110").size()) << "the icon stays until it is reloaded";
    gauge->LoadWeaponIcon(2);
    Draw();
    EXPECT_TRUE(canvas->Named("icon:07000110").empty());
    ASSERT_EQ(1u, canvas->Named("weslot").size());
    EXPECT_EQ(702.0f, canvas->Named("weslot")[0].x);

    // A picture the icon archive lacks: the empty slot.
    pictures[2] = 7999999;
    // The load finds 7999999 missing from the archive, so the primary side now shows "weslot" too,
    // next to the secondary one left from the step before.
    gauge->LoadWeaponIcon(1);
    Draw();
    EXPECT_EQ(2u, canvas->Named("weslot").size());

    // A fitted item whose record comes later takes its icon once the record is there.
    pictures[2] = 0;
    gauge->LoadWeaponIcon(1);
    Draw();
    EXPECT_TRUE(canvas->Named("icon:07000010").empty());
    // There is no LoadWeaponIcon call after this change. Drawing itself has to ask again for an
    // icon that was still waiting for its record.
    pictures[2] = 7000010;
    Draw();
    EXPECT_EQ(1u, canvas->Named("icon:07000010").size());

    // A primary record not known yet draws nothing past the bar.
    primary.recordKnown = false;
    Draw();
    EXPECT_TRUE(canvas->Named("icon:07000010").empty());
    EXPECT_EQ("", DigitsAt(float(hud->left.y) + 57.0f));
}

TEST_F(Gauge, NothingInsideABuildingAndPanelsHideTheirSide)
{
    state = 8;
    Draw();
    EXPECT_TRUE(canvas->drawn.empty());
    state = 7;
    // This part goes through RenderPanels and not through Draw, so the log must be cleared by
    // hand.
    canvas->drawn.clear();
    hud->left.type = 1;
    hud->RenderPanels();
    EXPECT_TRUE(canvas->Named("1sta").empty());
    EXPECT_EQ(1u, canvas->Named("2nda").size());
}

TEST_F(Gauge, AWiderScreenMovesTheSecondaryPart)
{
    canvas->width = 1024;
    gauge->RestoreDeviceObjects();
    // The test sets the secondary part's x itself: 1024 - 101 = 923. The digits then start at 1024
    // - 45 = 979.
    hud->gaugeRightX = float(1024 - 101);
    Draw();
    EXPECT_EQ(923.0f, canvas->Named("2nda").at(0).x);
    std::vector<float> xs;
    for (const Drawn& d : canvas->drawn)
        if (d.name.size() == 2 && d.name[0] == 'B' && d.x > 900)
            xs.push_back(d.x);
    EXPECT_EQ((std::vector<float>{979, 989, 999, 1009}), xs);
}

// ---- Damage numbers ----

TEST(DamageNumberStepsTable, DigitsOfAmounts)
{
    struct Case {
        int32_t amount;
        std::vector<int32_t> digits;
    } cases[] = {
        {305, {3, 0, 5}}, {0, {0}}, {7, {7}}, {-305, {3, 0, 5}},   // never a '-' as digit -3
        {INT_MIN, {2, 1, 4, 7, 4, 8, 3, 6, 4, 8}}, {65535, {6, 5, 5, 3, 5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.digits, DamageNumberSteps::DigitsOf(c.amount)) << c.amount;
}

// Offsets are the digit width times the scale, cut to whole pixels: 18 * 0.78125 = 14.06 gives 14,
// and 22 * 0.78125 = 17.19 gives 17. The top starts 72 above the unit and rises 60 pixels a
// second, so 30 after half a second.
TEST(DamageNumberStepsTable, OffsetsAlphaAndRise)
{
    EXPECT_EQ((std::vector<int>{0, 18, 36}), DamageNumberSteps::DigitOffsets(3, 1024 / 1024.0f, 18));
    EXPECT_EQ((std::vector<int>{0, 14, 28}), DamageNumberSteps::DigitOffsets(3, 800 / 1024.0f, 18));
    EXPECT_EQ((std::vector<int>{0, 17, 34}), DamageNumberSteps::DigitOffsets(3, 800 / 1024.0f, 22));
    // Alpha loses a tenth of 255 per step, rounded down, while the colour stays white: step 1
    // gives 229.5, so 229 or 0xE5, and step 9 gives 25, or 0x19.
    struct Case {
        int step;
        uint32_t colour;
    } cases[] = {{0, 0xFFFFFFFF}, {1, 0xE5FFFFFF}, {5, 0x7FFFFFFF}, {9, 0x19FFFFFF}, {10, 0x00FFFFFF}};
    for (const Case& c : cases)
        EXPECT_EQ(c.colour, DamageNumberSteps::ColourOf(c.step)) << c.step;
    EXPECT_FLOAT_EQ(300.0f - 72.0f, DamageNumberSteps::TopOf(300, 0.0f));
    EXPECT_FLOAT_EQ(300.0f - 72.0f - 30.0f, DamageNumberSteps::TopOf(300, 0.5f));
}

TEST(DamageNumberStepsTable, OneEntryFadesInTenthsAndIsGoneAfterStepTen)
{
    std::vector<DamageEntry> entries{DamageNumberSteps::MakeEntry(10001, 305, 1)};
    float timer = DamageNumberSteps::kStepSeconds;
    int frames = 0;
    int lastStep = 0;
    // The frame limit ends the test if an entry never goes away.
    while (!entries.empty() && frames < 1000) {
        DamageNumberSteps::Tick(entries, timer, 0.01f);
        ++frames;
        if (!entries.empty()) {
            EXPECT_GE(entries[0].step, lastStep);
            lastStep = entries[0].step;
        }
    }
    EXPECT_EQ(10, lastStep) << "step 10 is still there, drawn fully transparent";
    // The timer is set back to 0.1 once it has fallen below 0: at 0.01 s a frame each step
    // takes eleven frames, and eleven steps end the entry.
    EXPECT_NEAR(1.21, frames * 0.01, 0.03);
}

// One timer serves the whole list, and the entry that takes it below 0 gets the step and resets
// it. Here 0.1 - 0.06 = 0.04 after the first entry and -0.02 after the second, so the second steps
// on each frame. The time that drives the rise is counted per entry, so the first still reaches
// 0.18.
TEST(DamageNumberStepsTable, TheSharedTimerHandsEachStepToTheEntryItVisits)
{
    std::vector<DamageEntry> entries{DamageNumberSteps::MakeEntry(1, 5, 1), DamageNumberSteps::MakeEntry(2, 6, 1)};
    float timer = DamageNumberSteps::kStepSeconds;
    // 0.06 s a frame: the first entry leaves the timer at 0.04, the second takes it below 0.
    for (int i = 0; i < 3; ++i)
        DamageNumberSteps::Tick(entries, timer, 0.06f);
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(0, entries[0].step);
    EXPECT_EQ(3, entries[1].step);
    EXPECT_FLOAT_EQ(0.18f, entries[0].elapsed);
    // With the second one gone the first takes the steps.
    entries[1].step = 10;
    // The second entry is again the one that takes the timer below 0. It passes step 10 and is
    // removed, while the first stays.
    DamageNumberSteps::Tick(entries, timer, 0.06f);
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(1u, entries[0].clientIndex);
}

TEST_F(CombatOverlays, DamageNumbersRiseOverTheirUnitsAndAgeOffScreen)
{
    CDamageNumbers* numbers = hud->damageNumbers.get();
    ASSERT_NE(nullptr, numbers);
    // At 1024 the scale is 1, so digit offsets are plain multiples of 18 and 22.
    canvas->width = 1024;
    std::map<uint16_t, std::pair<int, int>> onScreen = {{10001, {500, 400}}, {60, {200, 300}}};
    numbers->host.unitOnScreen = [&](uint16_t index, int* x, int* y) {
        auto found = onScreen.find(index);
        if (found == onScreen.end())
            return false;
        *x = found->second.first, *y = found->second.second;
        return true;
    };
    // The last argument picks the picture: 1 draws from "DgNormal", 0 shows "DgMiss" without the
    // amount, and 2 draws from "DgCriti".
    numbers->AddDamage(10001, 305, 1);
    numbers->AddDamage(60, 120, 0);
    numbers->AddDamage(77, 9, 2);   // not on screen
    numbers->AddDamage(10001, -42, 2);
    numbers->Render();
    const std::vector<Drawn> normal = canvas->Named("DgNormal");
    ASSERT_EQ(3u, normal.size());
    // Pairs of a digit and its x offset for the amount 305.
    const int expected[3][2] = {{3, 0}, {0, 18}, {5, 36}};
    for (int i = 0; i < 3; ++i) {
        // The digits stand side by side in one image, 18 pixels apart, so digit 5 is cut from 90
        // to 108. Critical digits are 22 apart.
        EXPECT_EQ(18 * expected[i][0], normal[i].source.left);
        EXPECT_EQ(18 * expected[i][0] + 18, normal[i].source.right);
        EXPECT_EQ(15, normal[i].source.bottom);
        EXPECT_EQ(500.0f + float(expected[i][1]), normal[i].x);
        EXPECT_EQ(400.0f - 72.0f, normal[i].y);
        EXPECT_EQ(0xFFFFFFFFu, normal[i].colour);
        EXPECT_EQ(1.0f, normal[i].scale);
    }
    const std::vector<Drawn> miss = canvas->Named("DgMiss");
    ASSERT_EQ(1u, miss.size()) << "a miss shows only its picture";
    EXPECT_EQ(180.0f, miss[0].x);
    const std::vector<Drawn> critical = canvas->Named("DgCriti");
    ASSERT_EQ(2u, critical.size()) << "-42 shows 4 and 2";
    EXPECT_EQ(22 * 4, critical[0].source.left);
    EXPECT_EQ(22 * 2, critical[1].source.left);
    EXPECT_EQ(19, critical[1].source.bottom);
    EXPECT_EQ(522.0f, critical[1].x);

    // An entry whose unit is not on screen ages undrawn and goes on time.
    numbers->entries.clear();
    numbers->AddDamage(77, 9, 2);
    frameTime = 0.01f;
    // 100 frames of 0.01 s at about eleven frames a step come to nine steps, so the entry is old
    // but still there. The 40 frames after that carry it past the 121 frames an entry lasts.
    for (int i = 0; i < 100; ++i)
        numbers->Tick();
    ASSERT_EQ(1u, numbers->entries.size());
    EXPECT_GE(numbers->entries[0].step, 8);
    for (int i = 0; i < 40; ++i)
        numbers->Tick();
    EXPECT_TRUE(numbers->entries.empty());
    canvas->drawn.clear();
    numbers->Render();
    EXPECT_TRUE(canvas->drawn.empty());
}

// ---- Hit-direction arrows ----

TEST(HitArrowTimersTable, FlashFadesInOneSecondAndRestarts)
{
    HitArrowTimers t;
    t.Flash(3);
    // The lit arrows are a bit mask with one bit per direction.
    EXPECT_EQ(1u << 3, t.lit);
    EXPECT_EQ(255, t.Alpha(3));
    // Alpha is 255 times the time left, rounded down: 0.75 s gives 191, 0.5 s gives 127, and 0.05
    // s gives 12. The last step uses up the second and clears the bit.
    struct Step {
        float dt;
        bool lit;
        int alpha;
    } steps[] = {{0.25f, true, 191}, {0.25f, true, 127}, {0.25f, true, 63}, {0.2f, true, 12}, {0.05f, false, 0}};
    for (const Step& s : steps) {
        t.Tick(s.dt);
        EXPECT_EQ(s.lit, t.Lit(3));
        EXPECT_EQ(s.alpha, t.Alpha(3));
    }
    t.Flash(3);
    t.Tick(0.5f);
    t.Flash(3);
    EXPECT_EQ(255, t.Alpha(3)) << "a second flash restarts at full alpha";
    // Direction 3 has just been restarted, so after the next half second both arrows have time
    // left. They run separately, and clearing 3 leaves 5 lit.
    t.Flash(5);
    t.Tick(0.5f);
    EXPECT_TRUE(t.Lit(3));
    EXPECT_TRUE(t.Lit(5));
    EXPECT_FALSE(t.Lit(0));
    t.Clear(3);
    EXPECT_FALSE(t.Lit(3));
    EXPECT_EQ(1u << 5, t.lit);
    t.Flash(8);
    t.Flash(-1);
    EXPECT_EQ(1u << 5, t.lit) << "directions outside 0..7 are ignored";
}

TEST(HitArrowTimersTable, ArrowsStandAroundAPivotAboveTheCentre)
{
    struct Case {
        int w, h;
        float pivotX, pivotY;
    } cases[] = {{1024, 768, 512.0f, 372.0f}, {800, 600, 400.0f, 300.46875f}};
    for (const Case& c : cases)
        for (int i = 0; i < 8; ++i) {
            const HitArrowPlacement p = PlaceHitArrow(c.w, c.h, i);
            // An arrow's place plus its turning centre must give the same point for all eight
            // directions, or the ring would come apart. The pivot's height is not simply scaled
            // with the width: 372 * 800 / 1024 would be 290.625.
            EXPECT_FLOAT_EQ(c.pivotX, p.x + p.centreX) << c.w;
            EXPECT_FLOAT_EQ(c.pivotY, p.y + p.centreY) << c.w;
            // 0.7853982 is an eighth of a turn in radians, and the angle goes negative as the
            // index grows.
            EXPECT_FLOAT_EQ(-float(i) * 0.7853982f, p.angle);
            EXPECT_FLOAT_EQ(float(c.w) / 1024.0f, p.scale);
        }
    EXPECT_FLOAT_EQ(-1.5707964f, PlaceHitArrow(800, 600, 2).angle) << "arrow 2 turned -90 degrees";
}

TEST_F(CombatOverlays, LitArrowsDrawTurnedAndFade)
{
    CHitDirectionArrows* arrows = hud->hitDirectionArrows.get();
    ASSERT_NE(nullptr, arrows);
    arrows->RestoreDeviceObjects();
    arrows->Render();
    EXPECT_TRUE(canvas->Named("UA").empty()) << "nothing is lit after InitDeviceObjects";
    arrows->Flash(2);
    arrows->Flash(6);
    frameTime = 0.5f;
    arrows->Tick();
    arrows->Render();
    const std::vector<Drawn> drawn = canvas->Named("UA");
    // The arrows are drawn in order of direction, so the first record is arrow 2 and the second is
    // arrow 6.
    ASSERT_EQ(2u, drawn.size());
    EXPECT_FLOAT_EQ(-1.5707964f, drawn[0].angle);
    EXPECT_FLOAT_EQ(400.0f, drawn[0].x + drawn[0].centreX);
    EXPECT_FLOAT_EQ(300.46875f, drawn[0].y + drawn[0].centreY);
    // Half of the second is left: 127.5 is rounded down to 127, which is 0x7F in the alpha byte.
    EXPECT_EQ(0x7FFFFFFFu, drawn[0].colour);
    EXPECT_FLOAT_EQ(-6 * 0.7853982f, drawn[1].angle);
    frameTime = 0.5f;
    // This brings the total to exactly 1.0 s. No time left counts as out, so nothing may be drawn
    // and the mask must be 0.
    arrows->Tick();
    canvas->drawn.clear();
    arrows->Render();
    EXPECT_TRUE(canvas->Named("UA").empty());
    EXPECT_EQ(0u, arrows->timers.lit) << "an arrow whose time ran out is put out";
}

} // namespace
