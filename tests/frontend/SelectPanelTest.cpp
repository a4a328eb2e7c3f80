// The character panel and the gear-name fade: layout, what is drawn where, the gauges,
// the buttons' press-and-release rule and their actions.
#include "frontend/SelectCharacterPanel.h"
#include "frontend/SelectFadePanel.h"
#include "SelectSceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr uint32_t kMouseMove = 0x0200;
constexpr uint32_t kLeftDown = 0x0201;
constexpr uint32_t kLeftUp = 0x0202;

// The expected width is 126 * current / maximum, held within 0 to 126: 1 of 3 gives 42, and 250 of
// 100 stops at 126. A maximum of zero or below, a negative current value and a NaN each give 0.
TEST(SelectGauge, WidthFollowsTheShareAndAZeroMaximumIsEmpty)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float current;
        int32_t maximum;
        int width;
    } cases[] = {
        {50.0f, 100, 63}, {100.0f, 100, 126}, {1.0f, 3, 42}, {0.0f, 100, 0},
        {10.0f, 0, 0},    {0.0f, 0, 0},       {5.0f, -4, 0},  {250.0f, 100, 126},
        {-5.0f, 100, 0},  {nan, 100, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.width, SelectGaugeWidth(c.current, c.maximum)) << c.current << "/" << c.maximum;
}

// The panel runs without a device, on a canvas that records each draw. The owner is declared
// before the scene and the panel because both take its address on construction, and it must
// outlive them.
class PanelFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner.scene = &scene;
        scene.SetMode(3);
        auto recording = std::make_unique<RecordingSelectCanvas>();
        // The plain pointer has to be taken before the move. From then on the panel owns the
        // canvas, and the tests only look into it.
        canvas = recording.get();
        panel.canvas = std::move(recording);
        // No archive is set in this fixture, so both picture flags of each button are raised by
        // hand.
        for (auto& row : panel.buttonPicture)
            row[0] = row[1] = true;
        panel.RestoreDeviceObjects();
    }
    // Fills a slot by byte offset, so the offsets and the copied sizes here must match the record
    // layout the panel reads.
    void FillRecord(int slot)
    {
        CharacterRecord& r = owner.records[slot];
        owner.UseSlot(slot, 77, true);
        std::strcpy(r.name, "Nova_7");
        uint8_t* b = reinterpret_cast<uint8_t*>(&r);
        b[53] = 101;   // face
        b[124] = 12;   // level
        // Six different values let a test tell from the text alone which word was drawn: word 76
        // holds 1, word 78 holds 2, and so on up to word 86 with 6.
        const int16_t stats[6] = {1, 2, 3, 4, 5, 6};   // words 76 .. 86
        std::memcpy(b + 76, stats, sizeof(stats));
        // The current HP and DP are 4-byte floats while the current SP is a 2-byte integer, hence
        // the different copy sizes below. The pairs make 100/200, 7/0 and 10/40.
        const int16_t hpMax = 200, dpMax = 0, spMax = 40, spNow = 10;
        const float hpNow = 100.0f, dpNow = 7.0f;
        std::memcpy(b + 172, &hpMax, 2);
        std::memcpy(b + 176, &hpNow, 4);
        std::memcpy(b + 180, &dpMax, 2);
        std::memcpy(b + 184, &dpNow, 4);
        std::memcpy(b + 188, &spMax, 2);
        std::memcpy(b + 190, &spNow, 2);
    }
    // Hands back the result of the release only; that of the press is dropped.
    int Click(int x, int y)
    {
        panel.WndProc(kLeftDown, 0, MousePoint(x, y));
        return panel.WndProc(kLeftUp, 0, MousePoint(x, y));
    }

    FakeSelectOwner owner;
    CCharacterSelectScene scene{&owner};
    CSelectCharacterPanel panel{&owner};
    RecordingSelectCanvas* canvas = nullptr;
};

TEST_F(PanelFixture, LaysOutAt800By600)
{
    // The index is the button's number, not its place on screen. Going by the clicks in the tests
    // below, 0 is create, 1 exit, 2 start, 3 has no action and 4 is delete.
    const float buttons[5][2] = {{637, 510}, {691, 533}, {573, 514}, {637, 533}, {691, 510}};
    for (int b = 0; b < 5; ++b) {
        EXPECT_EQ(buttons[b][0], panel.buttonPositions[b].x) << b;
        EXPECT_EQ(buttons[b][1], panel.buttonPositions[b].y) << b;
    }
    EXPECT_EQ(210, panel.levelText.x);
    EXPECT_EQ(478, panel.levelText.y);
    EXPECT_EQ(243, panel.nameText.x);
    EXPECT_EQ(323, panel.lineTexts[3].x);
    EXPECT_EQ(517, panel.lineTexts[3].y);
    EXPECT_EQ(412, panel.gaugeTexts[2].x);
    EXPECT_EQ(550, panel.gaugeTexts[2].y);
    // Strict bounds; button 2 is 52 x 36.
    EXPECT_FALSE(panel.InsideButton(0, 637, 511));
    EXPECT_TRUE(panel.InsideButton(0, 638, 511));
    EXPECT_FALSE(panel.InsideButton(0, 691, 511));
    // Button 2 starts at (573, 514), so its far edges are x 625 and y 550, and (624, 549) is the
    // last point inside.
    EXPECT_TRUE(panel.InsideButton(2, 624, 549));
    EXPECT_FALSE(panel.InsideButton(2, 625, 549));
}

TEST_F(PanelFixture, WithoutARecordOnlyTitleBackgroundAndLitButtonsAreDrawn)
{
    owner.UseSlot(0, 77, false);
    // The point lies inside button 0, the only one that becomes lit. The other four add nothing to
    // the drawn list, which leaves three items.
    panel.WndProc(kMouseMove, 0, MousePoint(650, 520));   // hover over create
    panel.Render();
    ASSERT_EQ(3u, canvas->drawn.size());
    EXPECT_EQ("seltitle", canvas->drawn[0].name);
    EXPECT_EQ(253.0f, canvas->drawn[0].x);
    EXPECT_EQ(0.0f, canvas->drawn[0].y);
    EXPECT_EQ("selback", canvas->drawn[1].name);
    EXPECT_EQ(25.0f, canvas->drawn[1].x);
    EXPECT_EQ(452.0f, canvas->drawn[1].y);
    EXPECT_EQ("selbtn00", canvas->drawn[2].name);
    EXPECT_EQ(1u, owner.cursor);
    EXPECT_TRUE(owner.faces.empty());
}

TEST_F(PanelFixture, DrawsTheSelectedRecord)
{
    FillRecord(0);
    panel.Render();
    ASSERT_EQ(1u, owner.faces.size());
    EXPECT_EQ(101, owner.faces[0].face);
    EXPECT_EQ(53.0f, owner.faces[0].x);
    EXPECT_EQ(478.0f, owner.faces[0].y);
    const DrawnItem* level = canvas->Find("12", true);
    ASSERT_NE(nullptr, level);
    EXPECT_EQ(210.0f, level->x);
    EXPECT_EQ(0xDEDEDEu, level->colour);
    ASSERT_NE(nullptr, canvas->Find("Nova_7", true));
    // Word 86 on line 2, word 76 on line 3, 82 on 4, 80 on 5, 84 on 6, 78 on 7.
    const struct {
        const char* text;
        int line;
    } stats[] = {{"6", 2}, {"1", 3}, {"4", 4}, {"3", 5}, {"5", 6}, {"2", 7}};
    for (const auto& s : stats) {
        const DrawnItem* d = canvas->Find(s.text, true);
        ASSERT_NE(nullptr, d) << s.text;
        EXPECT_EQ(float(panel.lineTexts[s.line].x), d->x) << s.text;
        EXPECT_EQ(float(panel.lineTexts[s.line].y), d->y) << s.text;
    }
    // HP half full, SP a quarter, DP with maximum 0 drawn 0 wide (not at all).
    const DrawnItem* hp = canvas->Find("selHP");
    ASSERT_NE(nullptr, hp);
    EXPECT_EQ(412.0f, hp->x);
    EXPECT_EQ(510.0f, hp->y);
    // The bar is shortened through its source rectangle: 100 of 200 leaves 63 of the 126 pixels.
    EXPECT_EQ(63, hp->source.right);
    EXPECT_EQ(11, hp->source.bottom);
    ASSERT_NE(nullptr, canvas->Find("selSP"));
    // 126 * 10 / 40 is 31.5, and the fraction is cut off, not rounded.
    EXPECT_EQ(31, canvas->Find("selSP")->source.right);
    EXPECT_EQ(nullptr, canvas->Find("selDP"));
    EXPECT_NE(nullptr, canvas->Find("100/200", true));
    EXPECT_NE(nullptr, canvas->Find("10/40", true));
    // The figures do not depend on the bar: they are still written when a zero maximum leaves no
    // bar to draw.
    EXPECT_NE(nullptr, canvas->Find("7/0", true));
    // No brigade: nothing on line 0.
    for (const DrawnItem& d : canvas->drawn)
        EXPECT_FALSE(d.text && d.y == float(panel.lineTexts[0].y) && d.x == float(panel.lineTexts[0].x - 18));
}

TEST_F(PanelFixture, LevelAndNameAre11PointLines9AndGaugeValues8Outlined)
{
    // SetUp runs only RestoreDeviceObjects, so this test, which checks the fonts, adds the init
    // step before it renders.
    panel.InitDeviceObjects();
    FillRecord(0);
    panel.Render();
    // point size, font flags, outline, texture width, height
    const struct {
        const char* text;
        std::vector<int> font;
    } cases[] = {
        {"12", {11, 5, 0, 128, 32}},     {"Nova_7", {11, 5, 0, 256, 32}}, {"6", {9, 4, 0, 128, 32}},
        {"2", {9, 4, 0, 128, 32}},       {"100/200", {8, 4, 1, 128, 32}}, {"10/40", {8, 4, 1, 128, 32}},
        {"7/0", {8, 4, 1, 128, 32}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.font, canvas->FontOf(c.text)) << c.text;
}

TEST_F(PanelFixture, MissingPicturesDrawNothing)
{
    FillRecord(0);
    // selDP needs no entry because its maximum of 0 already keeps it from being drawn, and no
    // button is lit without a hover.
    canvas->missing = {"seltitle", "selback", "selHP", "selSP"};
    panel.Render();
    for (const DrawnItem& d : canvas->drawn)
        EXPECT_TRUE(d.text) << d.name;
}

TEST_F(PanelFixture, ButtonsActOnlyWhenPressedAndReleasedOnThemselves)
{
    owner.UseSlot(0, 77, true);
    // Pressed on start, released outside: nothing.
    panel.WndProc(kLeftDown, 0, MousePoint(590, 530));
    // State 1 means held down. The release puts the button back to 2, whether or not it landed on
    // the button.
    EXPECT_EQ(1u, panel.buttonStates[2]);
    EXPECT_EQ(55, owner.sounds.back());
    // A release away from the pressed button returns 1, while one that completes a click returns
    // 2, even for the button without an action.
    EXPECT_EQ(1, panel.WndProc(kLeftUp, 0, MousePoint(100, 100)));
    EXPECT_EQ(0, owner.starts);
    EXPECT_EQ(2u, panel.buttonStates[2]);
    // Start, delete, the fourth (nothing) and exit (posted).
    EXPECT_EQ(2, Click(590, 530));
    EXPECT_EQ(1, owner.starts);
    EXPECT_EQ(2, Click(700, 520));
    EXPECT_EQ(1, owner.deleteAsks);
    EXPECT_EQ(2, Click(650, 540));
    EXPECT_EQ(2, Click(700, 540));
    EXPECT_EQ(1, owner.closePosts);
    // Exit only posts the close request; the game state stays at 3.
    EXPECT_EQ(3, owner.gameState);
}

TEST_F(PanelFixture, CreateSwitchesToTheCreationCarouselBelowThreeCharacters)
{
    owner.UseSlot(0, 1, true);
    owner.UseSlot(1, 2, true);
    owner.UseSlot(2, 3, true);
    // With all three slots taken the click still counts and returns 2, but neither the game state
    // nor the carousel changes.
    EXPECT_EQ(2, Click(650, 520));
    EXPECT_EQ(3, owner.gameState);
    EXPECT_EQ(3, scene.unitCount);

    owner.UseSlot(2, 0, false);
    // Set by hand so that the reset to 0 shows: the switch must drop the built previews, as the
    // carousel goes from three units to four.
    scene.modelsBuilt = 1;
    EXPECT_EQ(2, Click(650, 520));
    EXPECT_EQ(4, owner.gameState);
    EXPECT_EQ(4, scene.unitCount);
    EXPECT_EQ(0, scene.modelsBuilt);
    EXPECT_EQ(1, owner.effectKills);
    EXPECT_EQ(2u, panel.buttonStates[0]);
    EXPECT_EQ(1, owner.createGear);
}

TEST(SelectFade, StandsAnEighthOfTheWidthDownAndFadesIn)
{
    FakeSelectOwner owner;
    owner.width = 1024;
    owner.height = 768;
    CSelectFadePanel fade(&owner);
    auto recording = std::make_unique<RecordingSelectCanvas>();
    RecordingSelectCanvas* canvas = recording.get();
    fade.canvas = std::move(recording);
    fade.RestoreDeviceObjects();
    // The picture is centred over a width of 400: (1024 - 400) / 2 = 312. Its y is taken from the
    // width as well, 1024 / 8 = 128; an eighth of the height would be 96.
    EXPECT_EQ(312.0f, fade.x);
    EXPECT_EQ(128.0f, fade.y);

    fade.Restart();
    EXPECT_EQ(0x00FFFFFFu, fade.FadeColour());
    // The colour stays white and only the top byte, the alpha, grows. Half of the full time gives
    // 255 / 2 = 127.5, cut to 127.
    fade.Tick(2.0707965f / 2.0f);
    EXPECT_EQ(127u, fade.FadeColour() >> 24);
    // This runs well past the end of the fade; the alpha must stop at 255 and not wrap round.
    fade.Tick(2.0f);
    EXPECT_EQ(0xFFFFFFFFu, fade.FadeColour());

    const char* names[] = {"B", "M", "A", "I"};
    for (int i = 0; i < 4; ++i) {
        // The canvas keeps adding to its list, so it is emptied before each draw to make item 0
        // the picture just drawn.
        canvas->drawn.clear();
        fade.Draw(i);
        ASSERT_EQ(1u, canvas->drawn.size());
        EXPECT_EQ(names[i], canvas->drawn[0].name);
    }
    canvas->drawn.clear();
    // Indices just outside 0 to 3 must draw nothing.
    fade.Draw(4);
    fade.Draw(-1);
    EXPECT_TRUE(canvas->drawn.empty());
    // At 800 x 600 the gear picture stands at (200, 100).
    owner.width = 800;
    owner.height = 600;
    // The place is worked out in RestoreDeviceObjects, so a new screen size takes effect only
    // after this invalidate and restore pair.
    fade.InvalidateDeviceObjects();
    fade.RestoreDeviceObjects();
    EXPECT_EQ(200.0f, fade.x);
    EXPECT_EQ(100.0f, fade.y);
}

}  // namespace
