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

// Drives the quick-slot bar with window messages, ticks and renders, then checks what it drew and
// what it asked of its host. The fixture answers the bar's hooks from plain maps and flags, so a
// test sets stock or state, sends input and reads back the recorded uses, tooltip or drag. Images,
// icons and text land in one list in draw order, which a test clears before rendering again when
// old entries would mislead it. The main interface's drag is shared state: the bar starts and ends
// it through hooks, and tests also set it by hand to play a drag from elsewhere.
struct SlotDrawn {
    std::string name;
    float x, y;
    bool text;
};

class SlotCanvas : public CHudCanvas {
public:
    int ScreenWidth() const override { return 800; }
    int ScreenHeight() const override { return 600; }
    // Reports 4 by 4 pixels for whatever name is asked, so the positions checked in these tests
    // come from the bar's own numbers and not from image files.
    bool ImageSize(const char*, int* w, int* h) override
    {
        *w = *h = 4;
        return true;
    }
    // Keeps the name and position alone; colour, source rectangle and the two trailing floats are
    // dropped, so no test here can check them.
    void DrawImage(const char* name, float x, float y, uint32_t, const HudRect*, float, float) override
    {
        drawn.push_back({name, x, y, false});
    }
    void DrawTextLine(int, float x, float y, const char* text, uint32_t) override { drawn.push_back({text, x, y, true}); }
    // A fixed 6 pixels per character makes right-aligned text predictable: "5" is 6 wide, "31sec"
    // is 30.
    int TextWidth(const char* text) override { return 6 * int(std::strlen(text)); }
    // Returns the first match in draw order, image or text alike. The pointer goes into the drawn
    // vector, so it must be used before the next clear or render.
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
    // The canvas and the hooks are in place before RestoreDeviceObjects runs, so that call already
    // meets a complete host. The hooks capture the fixture and read its fields when called, which
    // lets a test change a flag after setup.
    void SetUp() override
    {
        AddInfo(7060010, 21, "Precision Card");   // countable
        AddInfo(7030010, 23, "Vulcan Rounds");    // countable
        AddInfo(7000010, 0, "Blaster");
        AddInfo(7810011, 50, "Dash");             // a skill
        bar.canvas = &canvas;
        CQuickSlotBar::Host& h = bar.host;
        // Gives null for a number without a record, as 4242 in the loading test. The pointer stays
        // good when more records are added, because map nodes do not move.
        h.itemInfo = [this](uint32_t n) -> const ItemInfo* {
            auto it = infos.find(n);
            return it != infos.end() ? &it->second : nullptr;
        };
        // Being held means having a key in counts, whatever the number stored, so a test takes an
        // item away with erase and not by setting it to 0.
        h.storeHolds = [this](uint64_t u) { return counts.count(u) != 0; };
        // Looks before indexing: counts[u] on a missing key would insert a zero entry, and
        // storeHolds would then report the item as held.
        h.storeCount = [this](uint64_t u) { return counts.count(u) ? counts[u] : 0; };
        // Walks the unique numbers in ascending order and passes over those no longer in counts.
        // When nothing matches, the output is left untouched.
        h.storeFirstOfNumber = [this](uint32_t n, uint64_t* u) {
            for (auto& [unique, number] : numbers)
                if (number == n && counts.count(unique)) {
                    *u = unique;
                    return true;
                }
            return false;
        };
        h.skillOwned = [](uint32_t n) { return n == 7810011; };
        // One time serves every skill number; 0 means that no time is running.
        h.skillRemaining = [this](uint32_t, float* ms) {
            *ms = skillMs;
            return skillMs > 0.0f;
        };
        h.skillBlocked = [](uint32_t) { return false; };
        h.useItem = [this](uint64_t u, uint32_t) { used.push_back(u); };
        h.useSkill = [this](uint32_t n) { usedSkills.push_back(n); };
        // A scan code counts as held once it is in the map, even with false stored, so letting go
        // of a key means erasing it.
        h.keyHeld = [this](int scan) { return held.count(scan) != 0; };
        h.frameSeconds = [this] { return dt; };
        h.buildingOpen = [this] { return building; };
        h.cityFrameExists = [] { return true; };
        h.tradeInProgress = [] { return false; };
        h.textFocus = [this] { return focus; };
        h.flyingState = [] { return false; };
        h.privateShopOpen = [] { return false; };
        h.sidePanelOpen = [this] { return panel; };
        // Icons join the canvas's list, so Find sees them under the icon name passed by the bar.
        h.drawIcon = [this](const char* icon, int x, int y) { canvas.drawn.push_back({icon, float(x), float(y), false}); };
        h.textTooltip = [this](int, int, const char* text) { tooltip = text; };
        h.mirrorPoint = [](int*, int*) {};
        // The main interface's one drag, as a plain record here.
        h.mainDragKind = [this] { return mainKind; };
        // Kind 3 is a slot of the bar itself and is read live from the carried record; another
        // nonzero kind takes the entry the test put in mainEntry. With kind 0 the entry is not
        // written.
        h.draggedEntry = [this](QuickSlotEntry* entry) {
            if (mainKind == 0)
                return false;
            *entry = mainKind == 3 && carried != nullptr ? carried->entry : mainEntry;
            return true;
        };
        // Stores the pointer and makes no copy, so draggedEntry sees the bar's record as it is at
        // that moment.
        h.startDrag = [this](const QuickSlotDragRecord* record) {
            carried = record;
            mainKind = 3;
        };
        h.endDrag = [this] {
            carried = nullptr;
            mainKind = 0;
        };
        h.dragFromEquipment = [this] { return fromEquipment; };
        // Only the latest call is kept, so a test must render again before checking that the
        // picture has gone.
        h.dragPicture = [this](int shown, int x, int y) {
            pictureShown = shown;
            pictureX = x;
            pictureY = y;
        };
        h.cursorPoint = [this](int* x, int* y) {
            *x = cursorX;
            *y = cursorY;
        };
        bar.RestoreDeviceObjects();
    }
    // The model number is the item number plus 3, so an icon name ending in 0 shows that the bar
    // rounded: 7000013 gives 07000010.
    void AddInfo(uint32_t number, uint8_t kind, const char* name)
    {
        ItemInfo info = {};
        info.itemNumber = number;
        info.kind = kind;
        info.modelNumber = number + 3;
        std::snprintf(info.name, sizeof info.name, "%s", name);
        infos[number] = info;
    }
    // Fills both maps. Erasing from counts alone makes the piece gone, although its number is
    // still on record.
    void Hold(uint64_t unique, uint32_t number, int count)
    {
        counts[unique] = count;
        numbers[unique] = number;
    }
    // Packs a mouse position as window messages carry it, x in the low word and y in the high
    // word. The 16-bit casts keep a negative x from spilling into y.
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
    // 0 is no drag, 3 a slot carried from the bar; the tests use 1 for an item coming from outside
    // it.
    int mainKind = 0;
    QuickSlotEntry mainEntry;
    // Not owned: it points at the bar's dragRecord during a slot drag and is null otherwise.
    const QuickSlotDragRecord* carried = nullptr;
    bool fromEquipment = false;
    int pictureShown = 0, pictureX = 0, pictureY = 0;
    int cursorX = 0, cursorY = 0;
};

// The middle of slot k of the bar at (273, 566).
intptr_t SlotPoint(int k) { return intptr_t((uint32_t(580) << 16) | uint16_t(274 + 32 * k + 14)); }
// The Windows mouse messages for move, left press and left release. A slot drag needs all three,
// since a release without a move counts as a click.
constexpr uint32_t kMove = 0x0200, kDown = 0x0201, kUp = 0x0202;

TEST_F(QuickSlotBarTest, BarSitsAtTheBottomCentre)
{
    bar.Render();
    const SlotDrawn* back = canvas.Find("mnQSlot");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->x, 273.0f);
    EXPECT_EQ(back->y, 566.0f);
    // The edges are exclusive: x 273 is the bar's own left edge and misses, and y 596 is 566 + 30
    // and misses too.
    EXPECT_EQ(bar.IsPointOnBar(274, 567), 1);
    EXPECT_EQ(bar.IsPointOnBar(273, 567), 0);
    EXPECT_EQ(bar.IsPointOnBar(300, 596), 0);
    // Slots are 32 pixels apart from x 274, so 338 is the first column of slot 2.
    EXPECT_EQ(bar.SlotAt(274 + 32 * 2, 580), 2);
}

TEST_F(QuickSlotBarTest, OneEntryPerItemAndPage)
{
    Hold(11, 7000010, 1);
    bar.SetSlot(0, 7000010, 11);
    bar.SetSlot(3, 7000010, 11);      // same page: stays empty
    // Pages hold eight slots, so index 11 is slot 3 of the second page, and the one-entry rule
    // does not reach across pages.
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
    // Scan codes 2 and 3 are the "1" and "2" keys, which work slots 0 and 1.
    held[2] = held[3] = true;
    bar.Tick();
    EXPECT_EQ(used, (std::vector<uint64_t>{11, 12}));
    dt = 0.1f;
    for (int frame = 0; frame < 3; ++frame)
        bar.Tick();   // 0.4 - 0.3: still cooling down
    EXPECT_EQ(used.size(), 2u);
    // After three ticks about 0.1 seconds are left. Float rounding may let the keys fire on the
    // fourth tick or the fifth; two ticks cover both cases, and the cool-down started by that use
    // prevents a third round.
    bar.Tick();
    bar.Tick();
    EXPECT_EQ(used.size(), 4u);
}

TEST_F(QuickSlotBarTest, KeysDoNothingInABuildingOrWhileTyping)
{
    Hold(11, 7000010, 1);
    bar.SetSlot(0, 7000010, 11);
    held[2] = true;
    // The two conditions are raised one at a time, so each has to stop the key by itself.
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
        // Without the clear, page numbers from earlier renders would be collected again. The
        // number is recognised by its x, 273 + 261 = 534, and the fourth pass shows the wrap from
        // page 3 to page 1.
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
    // The count ends at x 300, 27 pixels into the bar, so one digit of 6 pixels starts at 294.
    EXPECT_EQ(count->x, 273.0f + 27 - 6);
    EXPECT_EQ(count->y, 565.0f);
    EXPECT_NE(canvas.Find("07030010"), nullptr);   // the icon, model number rounded to tens
    counts[12] = 1;
    canvas.drawn.clear();
    bar.Render();
    // The limit of 300 leaves out the page number at x 534, which is still drawn as text.
    for (const SlotDrawn& d : canvas.drawn)
        EXPECT_FALSE(d.text && d.x < 300.0f) << d.name;   // one piece: no count
    // The slot still names the item, but the store no longer holds it, so neither a direct use nor
    // a double click may reach useItem.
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
    // 75 seconds are shown as whole minutes, 75 / 60 = 1, and in another colour than times given
    // in seconds.
    EXPECT_EQ(CQuickSlotBar::SkillTimeText(75000.0f, &colour), "1min");
    EXPECT_EQ(colour, 0x00FFFFu);
    EXPECT_EQ(CQuickSlotBar::SkillTimeText(30200.0f, &colour), "31sec");
    EXPECT_EQ(colour, 0xFFFFFFu);
    // 7200 seconds would be 120 minutes; the text stops at 99.
    EXPECT_EQ(CQuickSlotBar::SkillTimeText(2 * 3600 * 1000.0f, &colour), "99min");
    // Exactly 4 seconds reads as 5, so the text is the whole seconds plus one and not a plain
    // rounding up; 30.2 gives 31 by the same rule. A single digit of seconds is padded with a
    // space.
    EXPECT_EQ(CQuickSlotBar::SkillTimeText(4000.0f, &colour), " 5sec");
}

TEST_F(QuickSlotBarTest, SkillSlotUsesTheSkillAndDrawsItsTime)
{
    // Unique number 77 is not in the store: a skill slot rests on skillOwned and needs no held
    // piece.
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
    // LoadSlots also writes to the settings: when slot 2 moves from the lost piece 98 to piece 13,
    // slotUnique[2] must follow, or the settings would go on naming the lost one. Slot 1 stays
    // empty although piece 11 has the same item number, because only countables may be moved to
    // another piece.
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
    // The same click is sent twice and only the panel flag differs, so the flag alone decides
    // whether slot 0 is emptied.
    panel = true;
    bar.WndProc(0x0204, 0, Point(280, 580));
    EXPECT_EQ(bar.HeldNumber(0), 0);
}

TEST_F(QuickSlotBarTest, HoverShowsTheNameWithPieces)
{
    Hold(12, 7060010, 5);
    bar.SetSlot(0, 7060010, 12);
    // The result is 2 while the mouse is over the filled slot and 1 away from the bar.
    EXPECT_EQ(bar.WndProc(0x0200, 0, Point(280, 580)), 2);
    EXPECT_EQ(tooltip, "Precision Card (5 pieces)");
    EXPECT_EQ(bar.WndProc(0x0200, 0, Point(100, 100)), 1);
    EXPECT_EQ(tooltip, "");
}

TEST_F(QuickSlotBarTest, AnInventoryItemDroppedOnASlotFillsItAndEndsTheDrag)
{
    Hold(11, 7060010, 5);
    mainKind = 1;
    mainEntry = {21, 11, 7060010};
    bar.WndProc(kMove, 0, SlotPoint(2));
    EXPECT_EQ(bar.WndProc(kUp, 0, SlotPoint(2)), 1);
    EXPECT_EQ(bar.HeldNumber(2), 7060010);
    EXPECT_EQ(bar.unique[2], 11u);
    EXPECT_EQ(bar.name[2], "Precision Card");
    EXPECT_EQ(mainKind, 0) << "the drop ends the main interface's drag";

    // The same item again on this page stays where it was; a drop beside the bar is not
    // the bar's.
    mainKind = 1;
    // The item with unique number 11 already sits in slot 2 of this page, so the drop on slot 4 is
    // refused by the rule that SetSlot keeps.
    bar.WndProc(kUp, 0, SlotPoint(4));
    EXPECT_EQ(bar.HeldNumber(4), 0);
    mainKind = 1;
    Hold(12, 7000010, 1);
    mainEntry = {0, 12, 7000010};
    bar.WndProc(kUp, 0, Point(400, 300));
    EXPECT_EQ(mainKind, 1);
    // All 24 slots, three pages of eight, are searched, so an entry put on a hidden page would be
    // found as well.
    for (int k = 0; k < 24; ++k)
        EXPECT_NE(bar.unique[k], 12u) << k;
}

TEST_F(QuickSlotBarTest, AnEquipmentDragIsNotDroppedOnTheBar)
{
    Hold(12, 7000010, 1);
    mainKind = 1;
    mainEntry = {0, 12, 7000010};
    // This flag is what sets the drop apart from an accepted one. The bar must leave the drag
    // running, so mainKind stays 1 for whoever owns it.
    fromEquipment = true;
    bar.WndProc(kUp, 0, SlotPoint(0));
    EXPECT_EQ(bar.HeldNumber(0), 0);
    EXPECT_EQ(mainKind, 1);
}

TEST_F(QuickSlotBarTest, DraggingSlotTwoOntoFilledSlotFiveSwapsThem)
{
    panel = true;
    Hold(11, 7000010, 1);
    Hold(12, 7060010, 3);
    bar.SetSlot(2, 7000010, 11);
    bar.SetSlot(5, 7060010, 12);
    EXPECT_EQ(bar.WndProc(kDown, 0, SlotPoint(2)), 2);
    EXPECT_EQ(mainKind, 3);
    EXPECT_EQ(bar.dragKind, 3);
    EXPECT_EQ(bar.HeldNumber(2), 0) << "the entry leaves its slot while carried";
    // The move turns the press into a drag; without it the release would put the entry back into
    // slot 2.
    bar.WndProc(kMove, 0, SlotPoint(5));
    bar.WndProc(kUp, 0, SlotPoint(5));
    EXPECT_EQ(bar.HeldNumber(5), 7000010);
    EXPECT_EQ(bar.unique[5], 11u);
    // The displaced entry goes to the slot the carried one came from, with its unique number and
    // name, so neither item is lost.
    EXPECT_EQ(bar.HeldNumber(2), 7060010);
    EXPECT_EQ(bar.unique[2], 12u);
    EXPECT_EQ(bar.name[2], "Precision Card");
    EXPECT_EQ(mainKind, 0);
    EXPECT_EQ(bar.dragKind, 0);
    EXPECT_EQ(bar.draggedSlot, -1);
}

TEST_F(QuickSlotBarTest, DraggingASlotOntoAnEmptySlotMovesIt)
{
    panel = true;
    Hold(11, 7000010, 1);
    bar.SetSlot(2, 7000010, 11);
    bar.WndProc(kDown, 0, SlotPoint(2));
    bar.WndProc(kMove, 0, SlotPoint(6));
    bar.WndProc(kUp, 0, SlotPoint(6));
    EXPECT_EQ(bar.HeldNumber(6), 7000010);
    EXPECT_EQ(bar.HeldNumber(2), 0);
}

TEST_F(QuickSlotBarTest, DroppingASlotOffTheBarEmptiesItAndLeavesNoSwapBehind)
{
    panel = true;
    Hold(11, 7000010, 1);
    Hold(12, 7060010, 3);
    Hold(13, 7030010, 100);
    bar.SetSlot(2, 7000010, 11);
    bar.SetSlot(5, 7060010, 12);
    bar.WndProc(kDown, 0, SlotPoint(2));
    bar.WndProc(kMove, 0, Point(400, 300));
    // Released at a point outside the bar, the carried entry is dropped for good, and the drag
    // must end and forget its source slot.
    bar.WndProc(kUp, 0, Point(400, 300));
    EXPECT_EQ(bar.HeldNumber(2), 0);
    EXPECT_EQ(mainKind, 0);
    // A later inventory drop onto slot 5 replaces it without moving anything to slot 2.
    mainKind = 1;
    mainEntry = {23, 13, 7030010};
    bar.WndProc(kUp, 0, SlotPoint(5));
    EXPECT_EQ(bar.HeldNumber(5), 7030010);
    // A source slot still remembered from the first drag would make this drop a swap and push item
    // 12 into slot 2.
    EXPECT_EQ(bar.HeldNumber(2), 0);
}

TEST_F(QuickSlotBarTest, TheCarriedSlotsPictureFollowsTheMouse)
{
    panel = true;
    Hold(11, 7000010, 1);
    bar.SetSlot(1, 7000010, 11);
    bar.WndProc(kDown, 0, Point(274 + 32 + 10, 575));
    // Grabbed 10 pixels right of the slot's left edge and 9 below the bar's top (less one).
    EXPECT_EQ(bar.dragOffsetX, 274 + 32 + 10 - 32 - 273 + 1);
    EXPECT_EQ(bar.dragOffsetY, 575 - 566 + 1);
    cursorX = 500;
    cursorY = 200;
    bar.Render();
    EXPECT_EQ(pictureShown, 1);
    EXPECT_EQ(pictureX, 500 - bar.dragOffsetX);
    EXPECT_EQ(pictureY, 200 - bar.dragOffsetY);
    EXPECT_STREQ(bar.dragRecord.iconName, "07000010") << "the record's icon, rounded down to tens";
    // The host gets the address of the bar's own record, so the bar has to outlive the drag.
    EXPECT_EQ(carried, &bar.dragRecord);
    bar.WndProc(kMove, 0, SlotPoint(3));
    bar.WndProc(kUp, 0, SlotPoint(3));
    bar.Render();
    EXPECT_EQ(pictureShown, 0);
}

TEST_F(QuickSlotBarTest, NoSlotDragWithoutASidePanelAndAClickKeepsTheSlot)
{
    Hold(11, 7000010, 1);
    bar.SetSlot(2, 7000010, 11);
    EXPECT_EQ(bar.WndProc(kDown, 0, SlotPoint(2)), 1);
    EXPECT_EQ(mainKind, 0);
    EXPECT_EQ(bar.HeldNumber(2), 7000010);
    // With a panel open, a press and release without a move leaves the slot as it was.
    panel = true;
    bar.WndProc(kDown, 0, SlotPoint(2));
    // The press already empties the slot, before it is known whether a drag will follow; the
    // release must therefore restore the number and the unique number.
    EXPECT_EQ(bar.HeldNumber(2), 0);
    bar.WndProc(kUp, 0, SlotPoint(2));
    EXPECT_EQ(bar.HeldNumber(2), 7000010);
    EXPECT_EQ(bar.unique[2], 11u);
    EXPECT_EQ(mainKind, 0);
    EXPECT_EQ(bar.draggedSlot, -1);
}

TEST_F(QuickSlotBarTest, TabPutsACarriedSlotBack)
{
    panel = true;
    Hold(11, 7000010, 1);
    bar.SetSlot(2, 7000010, 11);
    bar.WndProc(kDown, 0, SlotPoint(2));
    bar.WndProc(kMove, 0, SlotPoint(4));
    // Tab in mid-drag ends the drag before the page changes. The entry returns to index 2 on the
    // first page, not to slot 4 under the mouse nor to the page now shown.
    bar.WndProc(0x0100, 9, 0);
    EXPECT_EQ(bar.page, 1);
    EXPECT_EQ(bar.HeldNumber(2), 7000010);
    EXPECT_EQ(mainKind, 0);
    EXPECT_EQ(bar.dragKind, 0);
}

}  // namespace
