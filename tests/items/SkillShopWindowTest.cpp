// The skill shop on recording hooks: which levels it lists, its scroll step (also past 121
// skills), marks cleared when the lists are rebuilt, the purchase's bytes and its
// refusals.
#include "gamedata/InfoRecords.h"
#include "windows/items/SkillShopWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
// Fills the skill shop with made-up skills, clicks and types on it through window messages, and
// checks its lists, marks, messages and the purchase it sends. Skills go in through Offer, and
// FinishShopList then builds the four tab lists from the player's level of each skill, so a test
// sets owned levels before that call or rebuilds with RefreshSkillList. The hooks read the
// fixture's fields when called and record outgoing messages, so a refusal shows as a new text with
// no bytes sent.
constexpr uint32_t kShopLeftDown = 0x0201, kShopLeftUp = 0x0202, kChar = 0x0102;

// Packs x into the low word and y into the high word, as a mouse message carries them.
intptr_t ShopPoint(int x, int y)
{
    return intptr_t(uint32_t(uint16_t(x)) | (uint32_t(uint16_t(y)) << 16));
}

class SkillShopFixture : public ::testing::Test
{
protected:
    // The hooks and the building index are set before ResetShop, so the shop starts from a
    // complete host. The index 32 comes back as the first word of a purchase.
    SkillShopFixture()
    {
        auto& h = shop.host;
        h.itemInfo = [this](uint32_t n) -> const ItemInfo* {
            auto it = infos.find(n);
            return it != infos.end() ? &it->second : nullptr;
        };
        h.ownUnitKind = [] { return uint16_t(1); };   // a B-Gear
        h.ownLevel = [this] { return level; };
        h.nationChosen = [this] { return nation; };
        // Levels are kept under the base number, 7810010 and not 7810013; a base without an entry
        // is level 0, not owned.
        h.skillLevel = [this](uint32_t base) {
            auto it = owned.find(base);
            return it != owned.end() ? it->second : 0;
        };
        h.spiHeld = [this] { return spi; };
        h.addMessage = [this](const char* text, uint32_t) { messages.push_back(text); };
        // Copies the body's bytes, so a test can compare them after the call has returned, and
        // answers 1 for each message.
        h.writeFieldMessage = [this](uint16_t type, const void* body, size_t length) {
            types.push_back(type);
            bodies.emplace_back(static_cast<const uint8_t*>(body), static_cast<const uint8_t*>(body) + length);
            return 1;
        };
        // Records the value and nothing more; no hook here sets it back to 1 after a purchase.
        h.setInputReady = [this](int ready) { inputReady = ready; };
        shop.buildingIndex = 32;
        shop.ResetShop();
    }

    // A skill of kind 50..53 at every level given, offered by the shop.
    void Offer(uint32_t base, uint8_t kind, std::initializer_list<int> levels, uint16_t mask = 0xFFFF,
               uint8_t option = 0)
    {
        for (int lv : levels) {
            ItemInfo info{};
            // The level is the last digit of the number: base 7810010 at level 3 is 7810013.
            // Levels must stay below 10, or they would run into the next base.
            info.itemNumber = base + uint32_t(lv);
            info.kind = kind;
            info.unitKindMask = mask;
            // Level 1 needs player level 2 and costs 1000; the refusal test is built on these two
            // values.
            info.minLevel = uint8_t(lv * 2);
            info.options[0].code = option;
            infos[info.itemNumber] = info;
            ShopItem item{};
            item.itemNumber = info.itemNumber;
            std::snprintf(item.name, sizeof item.name, "Skill %u", unsigned(base));
            item.price = 1000u * uint32_t(lv);
            shop.AddShopItem(&item);
        }
    }

    // Returns the item numbers of one tab in row order, so a comparison checks order as well as
    // content.
    std::vector<uint32_t> Listed(int tab) const
    {
        std::vector<uint32_t> numbers;
        for (const ShopItem* item : shop.lists[tab])
            numbers.push_back(item->itemNumber);
        return numbers;
    }

    // Sends press and release at the same point. The scroll arrows act on the press alone, so the
    // scrolling test does not use this.
    void Click(int x, int y)
    {
        shop.WndProc(kShopLeftDown, 0, ShopPoint(x, y));
        shop.WndProc(kShopLeftUp, 0, ShopPoint(x, y));
    }

    CSkillShopWindow shop{nullptr, nullptr};
    std::map<uint32_t, ItemInfo> infos;
    std::map<uint32_t, int> owned;
    int level = 10;
    bool nation = true;
    int64_t spi = 100000;
    int inputReady = 1;
    std::vector<std::string> messages;
    std::vector<uint16_t> types;
    std::vector<std::vector<uint8_t>> bodies;
};

TEST(SkillShopRules, NextLevelsAndScrolling)
{
    struct Level { uint32_t number; int owned; bool listed; };
    // A skill is listed when its last digit is the owned level plus one: 7810014 fits level 3,
    // while 7810011 and 7810013 do not.
    for (const Level c : {Level{7810011, 0, true}, Level{7810012, 0, false}, Level{7810014, 3, true},
                          Level{7810013, 3, false}, Level{7810011, 3, false}, Level{7810012, 1, true}})
        EXPECT_EQ(CSkillShopWindow::IsNextLevel(c.number, c.owned), c.listed) << c.number << " " << c.owned;
    EXPECT_TRUE(CSkillShopWindow::SharesGear(0x0001, 0x000F));
    EXPECT_FALSE(CSkillShopWindow::SharesGear(0x0010, 0x000F));
    EXPECT_TRUE(CSkillShopWindow::SharesGear(0x1000, 0xF000));
    struct Scroll { size_t n; int step; int last; int thumbAtLast; };
    // Up to 121 skills the step is 121 / n and the last first row is 121 / step: 10 skills give 12
    // and 10, with the thumb at 10 * 12 = 120. Past 121 the step becomes 0 and can no longer
    // divide, so the last first row is n - 5, and the thumb reaches 121 there.
    const Scroll cases[] = {
        {0, 121, 1, 121},     // an empty list counts as one
        {10, 12, 10, 120},    // 10 skills: k = 12, rows 0..10
        {121, 1, 121, 121},
        {122, 0, 117, 121},   // past 121 the first row runs to n - 5
        {300, 0, 295, 121},
    };
    for (const Scroll& c : cases) {
        EXPECT_EQ(CSkillShopWindow::ScrollStep(c.n), c.step) << c.n;
        EXPECT_EQ(CSkillShopWindow::LastFirstRow(c.n), c.last) << c.n;
        EXPECT_EQ(CSkillShopWindow::ThumbOffset(c.last, c.n), c.thumbAtLast) << c.n;
    }
    EXPECT_EQ(CSkillShopWindow::ThumbOffset(0, 300), 0);
}

TEST_F(SkillShopFixture, ListsOnlyTheNextLevelOfTheOwnGear)
{
    Offer(7810010, 50, {1, 2, 3, 4});   // owned at level 3: only level 4
    Offer(7820010, 50, {1, 2, 3});      // owned at level 3, no level 4 offered: nothing
    Offer(7830020, 51, {1, 2});         // not owned: level 1
    Offer(7840030, 52, {1}, 0x0010);    // another gear's skill
    Offer(7850040, 53, {2});            // not owned and no level 1: nothing
    owned[7810010] = 3;
    owned[7820010] = 3;
    ShopItem repeat{};
    repeat.itemNumber = 7810011;
    // A number already offered and a null item both return the same 56 and add nothing, which
    // leaves the 4 + 3 + 2 + 1 + 1 = 11 entries from Offer.
    EXPECT_EQ(shop.AddShopItem(&repeat), 56);
    EXPECT_EQ(shop.AddShopItem(nullptr), 56);
    EXPECT_EQ(shop.offered.size(), 11u);
    shop.FinishShopList();
    // The tab is the kind less 50, so kind 50 fills tab 0 and kind 51 tab 1.
    EXPECT_EQ(Listed(0), std::vector<uint32_t>{7810014});
    EXPECT_EQ(Listed(1), std::vector<uint32_t>{7830021});
    EXPECT_TRUE(Listed(2).empty());
    EXPECT_TRUE(Listed(3).empty());
    EXPECT_TRUE(shop.hasMarks[0]);
    EXPECT_FALSE(shop.hasMarks[2]);
}

TEST_F(SkillShopFixture, ARowMarksItsSkillAloneAndOkBuysIt)
{
    Offer(7810010, 50, {1});
    Offer(7820010, 50, {1});
    shop.FinishShopList();
    const int x0 = 40, h = 600;
    // OK without a selection.
    Click(x0 + 370, h - 230);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Select the skill that you want to purchase.");
    // Rows are 36 pixels high from y 174, so this click at y 220 falls in row 1 and the next, at
    // 184, in row 0.
    Click(x0 + 300, h - 426 + 36 + 10);   // row 1
    EXPECT_EQ(shop.selected[0], 1);
    EXPECT_EQ(shop.marks[0], (std::vector<int32_t>{0, 1}));
    Click(x0 + 300, h - 426 + 10);        // row 0 unmarks row 1
    EXPECT_EQ(shop.marks[0], (std::vector<int32_t>{1, 0}));
    // Both skills cost 1000, so a total of 1000 shows that row 1 no longer counts.
    EXPECT_EQ(shop.GetTotalCost(), 1000);
    Click(x0 + 370, h - 230);
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0], 0x4005);
    // The body is three 32-bit words, 12 bytes: the building index, the item number and a 1.
    const uint32_t expected[3] = {32, shop.lists[0][0]->itemNumber, 1};
    ASSERT_EQ(bodies[0].size(), sizeof expected);
    EXPECT_EQ(std::memcmp(bodies[0].data(), expected, sizeof expected), 0);
    EXPECT_EQ(inputReady, 0);
    // Sending clears the selection and the mark at once, so a second press on OK cannot repeat the
    // purchase.
    EXPECT_EQ(shop.selected[0], -1);
    EXPECT_EQ(shop.marks[0], (std::vector<int32_t>{0, 0}));
    // The next press has no selection.
    Click(x0 + 370, h - 230);
    EXPECT_EQ(types.size(), 1u);
    EXPECT_EQ(messages.back(), "Select the skill that you want to purchase.");
}

TEST_F(SkillShopFixture, RefusalsKeepTheMark)
{
    Offer(7810010, 50, {1}, 0xFFFF, 163);
    shop.FinishShopList();
    const int x0 = 40, h = 600;
    nation = false;
    Click(x0 + 300, h - 426 + 10);
    Click(x0 + 370, h - 230);
    EXPECT_TRUE(types.empty());
    EXPECT_EQ(messages.back(), "You cannot buy this skill until you have chosen a nation. (Level 11)");
    nation = true;
    // Level 1 is below the 2 that Offer asks for. The row is not clicked again: the refused
    // purchase has kept its selection, so OK goes straight to the next check.
    level = 1;
    Click(x0 + 370, h - 230);
    EXPECT_TRUE(types.empty());
    EXPECT_EQ(messages.back(), "You cannot buy that due to low level.");
    EXPECT_EQ(shop.marks[0][0], 1);
    // The "1" key takes a mark back when the SPI does not cover it.
    spi = 500;
    // Cleared by hand, so that the "1" key tries to set the mark and not to remove it. The price
    // is 1000: 500 SPI cannot cover it, 5000 can.
    shop.marks[0][0] = 0;
    shop.WndProc(kChar, '1', 0);
    EXPECT_EQ(shop.marks[0][0], 0);
    spi = 5000;
    shop.WndProc(kChar, '1', 0);
    EXPECT_EQ(shop.marks[0][0], 1);
    // Character 27 is Escape, which drops the mark and the selection together.
    shop.WndProc(kChar, 27, 0);
    EXPECT_EQ(shop.marks[0][0], 0);
    EXPECT_EQ(shop.selected[0], -1);
}

TEST_F(SkillShopFixture, ARebuildClearsMarksAndSelections)
{
    Offer(7810010, 50, {1, 2});
    Offer(7820010, 50, {1});
    Offer(7830010, 50, {1});
    shop.FinishShopList();
    ASSERT_EQ(shop.lists[0].size(), 3u);
    // Set directly on the last row. The first rebuild keeps three rows, so a clearing tied to a
    // change of length would miss it.
    shop.selected[0] = 2;
    shop.marks[0][2] = 1;
    // Level 1 of the first skill bought: its row becomes level 2, the list keeps its length.
    owned[7810010] = 1;
    shop.RefreshSkillList();
    EXPECT_EQ(shop.selected[0], -1);
    EXPECT_EQ(shop.marks[0], (std::vector<int32_t>{0, 0, 0}));
    // A rebuild that lists fewer skills keeps the marks within the list.
    owned[7820010] = 1;
    shop.RefreshSkillList();
    // The second skill is owned at level 1 and has no level 2 on offer, so its row disappears.
    EXPECT_EQ(shop.lists[0].size(), 2u);
    EXPECT_EQ(shop.marks[0].size(), 2u);
}

TEST_F(SkillShopFixture, ManySkillsScrollToTheLastRows)
{
    for (uint32_t i = 0; i < 130; ++i)
        Offer(7000000 + i * 100, 50, {1});
    shop.FinishShopList();
    ASSERT_EQ(shop.lists[0].size(), 130u);
    const int x0 = 40, h = 600;
    // 200 presses are more than the 125 rows there are to scroll, so the stop at 130 - 5 is tested
    // too, and likewise the stop at 0 on the way back.
    for (int i = 0; i < 200; ++i)
        shop.WndProc(kShopLeftDown, 0, ShopPoint(x0 + 420, h - 255));   // the down arrow
    EXPECT_EQ(shop.scroll[0].first, 125);
    for (int i = 0; i < 200; ++i)
        shop.WndProc(kShopLeftDown, 0, ShopPoint(x0 + 420, h - 420));   // the up arrow
    EXPECT_EQ(shop.scroll[0].first, 0);
}
}  // namespace
