// The quick-slot bar on a recording canvas: its place, slots per page, the number keys and
// their cool-down, pages, counts and skill times, and loading from the character settings.
#include "gamedata/InfoRecords.h"
#include "interface/HudCanvas.h"
#include "windows/items/QuickSlotBar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{

struct SlotDrawn {
    std::string name;
    float x, y;
    bool text;
};

class SlotCanvas : public CHudCanvas {
public:
    int ScreenWidth() const override { return 800; }
    int ScreenHeight() const override { return 600; }
    bool ImageSize(const char*, int* w, int* h) override
    {
        *w = *h = 4;
        return true;
    }
    void DrawImage(const char* name, float x, float y, uint32_t, const HudRect*, float, float) override
    {
        drawn.push_back({name, x, y, false});
    }
    void DrawTextLine(int, float x, float y, const char* text, uint32_t) override { drawn.push_back({text, x, y, true}); }
    int TextWidth(const char* text) override { return 6 * int(std::strlen(text)); }
    const SlotDrawn* Find(const std::string& name) const
    {
        for (const SlotDrawn& d : drawn)
            if (d.name == name)
                return &d;
        return nullptr;
    }
    std::vector<SlotDrawn> drawn;
};

class QuickSlotBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AddInfo(7060010, 21, "Precision Card");   // countable
        AddInfo(7030010, 23, "Vulcan Rounds");    // countable
        AddInfo(7000010, 0, "Blaster");
        AddInfo(7810011, 50, "Dash");             // a skill
        bar.canvas = &canvas;
        CQuickSlotBar::Host& h = bar.host;
        h.itemInfo = [this](uint32_t n) -> const ItemInfo* {
            auto it = infos.find(n);
            return it != infos.end() ? &it->second : nullptr;
        };
        h.storeHolds = [this](uint64_t u) { return counts.count(u) != 0; };
        h.storeCount = [this](uint64_t u) { return counts.count(u) ? counts[u] : 0; };
        h.storeFirstOfNumber = [this](uint32_t n, uint64_t* u) {
            for (auto& [unique, number] : numbers)
                if (number == n && counts.count(unique)) {
                    *u = unique;
                    return true;
                }
            return false;
        };
        h.skillOwned = [](uint32_t n) { return n == 7810011; };
        h.skillRemaining = [this](uint32_t, float* ms) {
            *ms = skillMs;
            return skillMs > 0.0f;
        };
        h.skillBlocked = [](uint32_t) { return false; };
        h.useItem = [this](uint64_t u, uint32_t) { used.push_back(u); };
        h.useSkill = [this](uint32_t n) { usedSkills.push_back(n); };
        h.keyHeld = [this](int scan) { return held.count(scan) != 0; };
        h.frameSeconds = [this] { return dt; };
        h.buildingOpen = [this] { return building; };
        h.cityFrameExists = [] { return true; };
        h.tradeInProgress = [] { return false; };
        h.textFocus = [this] { return focus; };
        h.flyingState = [] { return false; };
        h.privateShopOpen = [] { return false; };
        h.sidePanelOpen = [this] { return panel; };
        h.drawIcon = [this](const char* icon, int x, int y) { canvas.drawn.push_back({icon, float(x), float(y), false}); };
        h.textTooltip = [this](int, int, const char* text) { tooltip = text; };
        h.mirrorPoint = [](int*, int*) {};
        bar.RestoreDeviceObjects();
    }
    void AddInfo(uint32_t number, uint8_t kind, const char* name)
    {
        ItemInfo info = {};
        info.itemNumber = number;
        info.kind = kind;
        info.modelNumber = number + 3;
        std::snprintf(info.name, sizeof info.name, "%s", name);
        infos[number] = info;
    }
    void Hold(uint64_t unique, uint32_t number, int count)
    {
        counts[unique] = count;
        numbers[unique] = number;
    }
    static intptr_t Point(int x, int y) { return intptr_t((uint32_t(uint16_t(y)) << 16) | uint16_t(x)); }

    SlotCanvas canvas;
    CQuickSlotBar bar;
    std::map<uint32_t, ItemInfo> infos;
    std::map<uint64_t, int> counts;
    std::map<uint64_t, uint32_t> numbers;
    std::map<int, bool> held;
    std::vector<uint64_t> used;
    std::vector<uint32_t> usedSkills;
    std::string tooltip;
    float dt = 0.1f;
    float skillMs = 0.0f;
    bool building = false, focus = false, panel = false;
};

TEST_F(QuickSlotBarTest, BarSitsAtTheBottomCentre)
{
    bar.Render();
    const SlotDrawn* back = canvas.Find("mnQSlot");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->x, 273.0f);
    EXPECT_EQ(back->y, 566.0f);
    EXPECT_EQ(bar.IsPointOnBar(274, 567), 1);
    EXPECT_EQ(bar.IsPointOnBar(273, 567), 0);
    EXPECT_EQ(bar.IsPointOnBar(300, 596), 0);
    EXPECT_EQ(bar.SlotAt(274 + 32 * 2, 580), 2);
}

TEST_F(QuickSlotBarTest, OneEntryPerItemAndPage)
{
    Hold(11, 7000010, 1);
    bar.SetSlot(0, 7000010, 11);
    bar.SetSlot(3, 7000010, 11);      // same page: stays empty
    bar.SetSlot(8 + 3, 7000010, 11);  // another page: taken
    EXPECT_EQ(bar.HeldNumber(0), 7000010);
    EXPECT_EQ(bar.HeldNumber(3), 0);
    EXPECT_EQ(bar.HeldNumber(11), 7000010);
    EXPECT_EQ(bar.name[0], "Blaster");
}

TEST_F(QuickSlotBarTest, KeysOneAndTwoInOneFrameThenNothingFor04Seconds)
{
    Hold(11, 7000010, 1);
    Hold(12, 7060010, 5);
    bar.SetSlot(0, 7000010, 11);
    bar.SetSlot(1, 7060010, 12);
    held[2] = held[3] = true;
    bar.Tick();
    EXPECT_EQ(used, (std::vector<uint64_t>{11, 12}));
    dt = 0.1f;
    for (int frame = 0; frame < 3; ++frame)
        bar.Tick();   // 0.4 - 0.3: still cooling down
    EXPECT_EQ(used.size(), 2u);
    bar.Tick();
    bar.Tick();
    EXPECT_EQ(used.size(), 4u);
}

TEST_F(QuickSlotBarTest, KeysDoNothingInABuildingOrWhileTyping)
{
    Hold(11, 7000010, 1);
    bar.SetSlot(0, 7000010, 11);
    held[2] = true;
    building = true;
    bar.Tick();
    building = false;
    focus = true;
    bar.Tick();
    EXPECT_TRUE(used.empty());
}

TEST_F(QuickSlotBarTest, TabCyclesThePages)
{
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        canvas.drawn.clear();
        bar.Render();
        for (const SlotDrawn& d : canvas.drawn)
            if (d.text && d.x == 273.0f + 261)
                shown.push_back(d.name);
        bar.WndProc(0x0100, 9, 0);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "2", "3", "1"}));
}

TEST_F(QuickSlotBarTest, CountShownAboveOneAndTheLastPieceEmptiesOnUse)
{
    Hold(12, 7030010, 5);
    bar.SetSlot(0, 7030010, 12);
    bar.Render();
    const SlotDrawn* count = canvas.Find("5");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->x, 273.0f + 27 - 6);
    EXPECT_EQ(count->y, 565.0f);
    EXPECT_NE(canvas.Find("07030010"), nullptr);   // the icon, model number rounded to tens
    counts[12] = 1;
    canvas.drawn.clear();
    bar.Render();
    for (const SlotDrawn& d : canvas.drawn)
        EXPECT_FALSE(d.text && d.x < 300.0f) << d.name;   // one piece: no count
    counts.erase(12);
    bar.UseSlot(0, 0);
    EXPECT_TRUE(used.empty());
    bar.Render();
    bar.WndProc(0x0203, 0, Point(280, 580));   // the next click finds nothing to use
    EXPECT_TRUE(used.empty());
}

TEST_F(QuickSlotBarTest, SkillTimes)
{
    uint32_t colour = 0;
    EXPECT_EQ(CQuickSlotBar::SkillTimeText(75000.0f, &colour), "1min");
    EXPECT_EQ(colour, 0x00FFFFu);
    EXPECT_EQ(CQuickSlotBar::SkillTimeText(30200.0f, &colour), "31sec");
    EXPECT_EQ(colour, 0xFFFFFFu);
    EXPECT_EQ(CQuickSlotBar::SkillTimeText(2 * 3600 * 1000.0f, &colour), "99min");
    EXPECT_EQ(CQuickSlotBar::SkillTimeText(4000.0f, &colour), " 5sec");
}

TEST_F(QuickSlotBarTest, SkillSlotUsesTheSkillAndDrawsItsTime)
{
    bar.SetSlot(2, 7810011, 77);
    skillMs = 75000.0f;
    bar.Render();
    EXPECT_NE(canvas.Find("1min"), nullptr);
    bar.WndProc(0x0203, 0, Point(274 + 64 + 5, 580));
    EXPECT_EQ(usedSkills, std::vector<uint32_t>{7810011});
}

TEST_F(QuickSlotBarTest, LoadingTakesHeldItemsAndMovesCountablesToAHeldPiece)
{
    CharacterEnv env = {};
    env.slotNumber[0] = 7000010, env.slotUnique[0] = 11;   // held
    env.slotNumber[1] = 7000010, env.slotUnique[1] = 99;   // gone, not countable
    env.slotNumber[2] = 7060010, env.slotUnique[2] = 98;   // gone, countable: first held
    env.slotNumber[3] = 4242, env.slotUnique[3] = 97;      // no record
    env.slotNumber[9] = 7810011, env.slotUnique[9] = 5;    // a skill
    Hold(11, 7000010, 1);
    Hold(13, 7060010, 4);
    bar.LoadSlots(env);
    EXPECT_EQ(bar.HeldNumber(0), 7000010);
    EXPECT_EQ(bar.HeldNumber(1), 0);
    EXPECT_EQ(bar.HeldNumber(2), 7060010);
    EXPECT_EQ(bar.unique[2], 13u);
    EXPECT_EQ(env.slotUnique[2], 13u);
    EXPECT_EQ(bar.HeldNumber(3), 0);
    EXPECT_EQ(bar.HeldNumber(9), 7810011);
}

TEST_F(QuickSlotBarTest, RightClickEmptiesOnlyWithASidePanelOpen)
{
    Hold(11, 7000010, 1);
    bar.SetSlot(0, 7000010, 11);
    bar.WndProc(0x0204, 0, Point(280, 580));
    EXPECT_EQ(bar.HeldNumber(0), 7000010);
    panel = true;
    bar.WndProc(0x0204, 0, Point(280, 580));
    EXPECT_EQ(bar.HeldNumber(0), 0);
}

TEST_F(QuickSlotBarTest, HoverShowsTheNameWithPieces)
{
    Hold(12, 7060010, 5);
    bar.SetSlot(0, 7060010, 12);
    EXPECT_EQ(bar.WndProc(0x0200, 0, Point(280, 580)), 2);
    EXPECT_EQ(tooltip, "Precision Card (5 pieces)");
    EXPECT_EQ(bar.WndProc(0x0200, 0, Point(100, 100)), 1);
    EXPECT_EQ(tooltip, "");
}

}  // namespace
