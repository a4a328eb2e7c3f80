/*
 * Feeds an item store with 96-byte item records and message bodies as raw bytes, then compares
 * where the items end up and what the store asked of its host. The host is a recorder: calls, chat
 * lines and raw writes pile up as text or bytes, and tests compare those logs whole, so the order
 * of side effects is part of what is checked. Item definitions come from a cache that the fixture
 * fills before a test body runs. Places from 100 upwards form the grid, and lower ones are
 * equipment places. The last tests drive the store-list handlers, which cut a message body into
 * records and report the carried load when the list is done.
 */
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemKind.h"
#include "gamedata/ItemMessageBodies.h"
#include "gamedata/ItemStore.h"
#include "gamedata/QuestManager.h"
#include "gamedata/StoreListReceiver.h"
#include "net/MessageTypes.h"
#include "tests/gamedata/ItemStoreTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kGun = 7000010;
constexpr uint32_t kMissile = 7000110;
constexpr uint32_t kArmour = 7010010;
constexpr uint32_t kEngine = 7020010;
constexpr uint32_t kEnergy = 7040010;
constexpr uint32_t kRadar = 7050010;
constexpr uint32_t kEnchantCard = 7060010;
// Has no definition in the cache that the fixture fills, so an item with this number is held
// without a record until a test stores one.
constexpr uint32_t kUnknown = 7990000;

// The member order matters: the store is built from the host, so the host is declared before it
// and is destroyed after it.
class ItemStoreTest : public ::testing::Test {
protected:
    // The values seeded here are the inputs of the sums checked later: a gun of damage 10 to 20,
    // weight 40 and overheat time 4000, and armour of weight 60. Changing one of them changes the
    // expected numbers in several tests.
    ItemStoreTest() : fixture(MakeScratchFolder("store")), store(host)
    {
        ItemInfo gun = MakeItem(kGun, ITEMKIND_VULCAN, "Gun");
        gun.minValue = 10.0f;
        gun.maxValue = 20.0f;
        gun.overheatTime = 4000;
        gun.weight = 40;
        StoreItem(*fixture.cache, gun);
        ItemInfo missile = MakeItem(kMissile, ITEMKIND_MISSILE, "Missile");
        missile.overheatTime = 2000;
        StoreItem(*fixture.cache, missile);
        ItemInfo armour = MakeItem(kArmour, ITEMKIND_DEFENSE, "Plating");
        armour.weight = 60;
        StoreItem(*fixture.cache, armour);
        StoreItem(*fixture.cache, MakeItem(kEngine, ITEMKIND_SUPPORT, "Engine"));
        ItemInfo energy = MakeItem(kEnergy, ITEMKIND_ENERGY, "Cell");
        energy.stackUnit = 10;
        StoreItem(*fixture.cache, energy);
        StoreItem(*fixture.cache, MakeItem(kRadar, ITEMKIND_RADAR, "Radar"));
        // One card raises minimum damage by half of the base value and hit rate by a flat 3, so
        // two cards on the gun give 10 x 2 = 20 and 6.
        ItemInfo card = MakeItem(kEnchantCard, ITEMKIND_ENCHANT, "Card");
        card.options[0].code = 18;  // minimum damage, primary
        card.options[0].value = 0.5f;
        card.options[1].code = 20;  // hit probability, primary
        card.options[1].value = 3.0f;
        StoreItem(*fixture.cache, card);
        // Prefix 101 uses the same option code as the card with a value of 0.1, which takes the
        // gun's minimum from 10 to 11.
        RareItemInfo keen = MakeRare(101, "Keen");
        keen.optionCodes[0] = 18;
        keen.optionValues[0] = 0.1f;
        StoreRare(*fixture.cache, keen);
    }

    // For items that join a held one and for money, flag 1 adds the record's count to what is
    // there and flag 0 replaces it. The returned 96 is the number of bytes consumed, which lets a
    // caller step to the next record in a list.
    void Add(const ItemRecord& record, int flag = 0)
    {
        const std::vector<uint8_t> bytes = Bytes(record);
        EXPECT_EQ(store.Add(bytes.data(), flag), 96u);
    }

    // Returns the places in the order in which the store's container yields them. The compaction
    // test compares this with an ascending list, so it relies on that container being ordered by
    // place.
    std::vector<int32_t> Positions() const
    {
        std::vector<int32_t> positions;
        for (const auto& entry : store.Positions())
            positions.push_back(entry.first);
        return positions;
    }

    CacheFixture fixture;
    CRecordingStoreHost host;
    CItemStore store;
};

TEST_F(ItemStoreTest, PlacesItemsLikeTheInventoryGrid)
{
    Add(MakeItemRecord(1, kGun, ITEMKIND_VULCAN, 100));
    Add(MakeItemRecord(2, kGun, ITEMKIND_VULCAN, 101));
    Add(MakeItemRecord(3, kGun, ITEMKIND_VULCAN, 103));
    // Places 100, 101 and 103 are taken, so the first free one is the gap at 102. The next such
    // item finds no gap and goes behind the last one, to 104.
    Add(MakeItemRecord(4, kGun, ITEMKIND_VULCAN, kPositionAnywhere));
    EXPECT_EQ(store.FindByUniqueNumber(4)->windowPosition, 102);
    Add(MakeItemRecord(5, kGun, ITEMKIND_VULCAN, kPositionAnywhere));
    EXPECT_EQ(store.FindByUniqueNumber(5)->windowPosition, 104);

    // A newcomer on an occupied place sends the holder to the first free grid place.
    Add(MakeItemRecord(6, kArmour, ITEMKIND_DEFENSE, 5));
    Add(MakeItemRecord(7, kArmour, ITEMKIND_DEFENSE, 5));
    EXPECT_EQ(store.ItemAtPosition(5)->uniqueNumber, 7u);
    EXPECT_EQ(store.FindByUniqueNumber(6)->windowPosition, 105);
    // Six items lie on places 100 to 105 and one on place 5, so this result is not a plain head
    // count of the grid. 106 is one past the highest place taken.
    EXPECT_EQ(store.GridItemCount(), 106);

    // The same unique number again replaces the held item.
    Add(MakeItemRecord(2, kGun, ITEMKIND_VULCAN, 110, 9));
    // Still seven items: number 2 gave up place 101 and now stands on 110 with a count of 9, which
    // leaves a gap for the compaction below.
    EXPECT_EQ(store.ItemCount(), 7u);
    EXPECT_EQ(store.ItemAtPosition(101), nullptr);
    EXPECT_EQ(store.ItemAtPosition(110)->count, 9);

    // Closes the gaps while keeping the order: 102 moves to 101, 103 to 102, 104 to 103, 105 to
    // 104 and 110 to 105. The armour on place 5 is not a grid item and stays where it is.
    store.CompactGridPositions();
    EXPECT_EQ(Positions(), (std::vector<int32_t>{5, 100, 101, 102, 103, 104, 105}));
    EXPECT_EQ(store.ItemAtPosition(105)->uniqueNumber, 2u);
}

TEST_F(ItemStoreTest, MoneySkillsAndForeignKindsAreNotKept)
{
    // The money records carry the energy kind, which is otherwise kept as an item, yet they end up
    // in the host's balance: 10 + 500 = 510 with flag 1, and plainly 70 with flag 0.
    host.money = 10;
    Add(MakeItemRecord(50, kMoneyItemNumber, ITEMKIND_ENERGY, 99, 500), 1);
    EXPECT_EQ(host.money, 510);
    EXPECT_EQ(host.moneyUnique, 50u);
    Add(MakeItemRecord(50, kMoneyItemNumber, ITEMKIND_ENERGY, 99, 70), 0);
    EXPECT_EQ(host.money, 70);
    // Before the interface exists (the store list at game start) the amount is not lost.
    host.mainInterface = false;
    Add(MakeItemRecord(50, kMoneyItemNumber, ITEMKIND_ENERGY, 99, 25000), 0);
    EXPECT_EQ(host.money, 25000);
    host.mainInterface = true;
    Add(MakeItemRecord(51, 7100000, ITEMKIND_COLOR_ITEM, 100));
    EXPECT_EQ(store.ItemCount(), 0u);

    // A skill record is shorter, 48 bytes, and Add has to report that length or the next record in
    // a list would be read from the wrong offset. The skill goes to the host with a null
    // definition, because 7820060 is not in the cache.
    const std::vector<uint8_t> skill = SkillBytes(52, 7820060, ITEMKIND_SKILL_SUPPORT);
    EXPECT_EQ(store.Add(skill.data(), 0), 48u);
    // The log holds this one entry, so the money and colour-item records before it made no logged
    // call.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"HandSkillRecord 7820060 unknown"}));
    EXPECT_EQ(store.ItemCount(), 0u);
}

TEST_F(ItemStoreTest, MergedKindsJoinTheHeldItem)
{
    // For this kind a repeated unique number changes the count of the held item: 30 + 5 = 35 with
    // flag 1, then 4 with flag 0. A gun with a repeated number is replaced as a whole instead.
    Add(MakeItemRecord(8, kEnergy, ITEMKIND_ENERGY, 100, 30));
    Add(MakeItemRecord(8, kEnergy, ITEMKIND_ENERGY, 100, 5), 1);
    EXPECT_EQ(store.FindByUniqueNumber(8)->count, 35);
    Add(MakeItemRecord(8, kEnergy, ITEMKIND_ENERGY, 100, 4), 0);
    EXPECT_EQ(store.FindByUniqueNumber(8)->count, 4);
    EXPECT_EQ(store.CountOfItemNumber(kEnergy), 4);
    EXPECT_EQ(store.ItemCount(), 1u);
}

TEST_F(ItemStoreTest, CountZeroRemovesOnlyCountableItems)
{
    Add(MakeItemRecord(8, kEnergy, ITEMKIND_ENERGY, 100, 30));
    Add(MakeItemRecord(9, kArmour, ITEMKIND_DEFENSE, 101));
    Add(MakeItemRecord(10, kUnknown, ITEMKIND_ENERGY, 102, 3));
    // Emptied so that the comparison below sees the calls made by SetCount and nothing left over
    // from the setup.
    host.calls.clear();
    // Energy is countable, so a count of 0 takes the item out of the store, and the inventory
    // window is then brought up to date in the order listed below.
    store.SetCount(8, 0);
    EXPECT_EQ(store.FindByUniqueNumber(8), nullptr);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"RefreshInventory", "ClampScroll", "RefreshGrid",
                                                    "CloseItemTooltip"}));
    // Armour is not countable: the 0 is stored as its count and the item stays held.
    store.SetCount(9, 0);
    ASSERT_NE(store.FindByUniqueNumber(9), nullptr);
    EXPECT_EQ(store.FindByUniqueNumber(9)->count, 0);
    store.SetCount(10, 0);  // unknown record: not countable
    EXPECT_NE(store.FindByUniqueNumber(10), nullptr);
    store.SetCount(777, 5);  // nobody
    // Numbers 9 and 10 remain, and setting a count for a number that is not held created no item.
    EXPECT_EQ(store.ItemCount(), 2u);
}

TEST_F(ItemStoreTest, WornItemsMountOnTheCraftInOrder)
{
    // Lengthens the gun's overheat time by half, 4000 x 1.5 = 6000 in the log. The missile keeps
    // its 2000, so this factor does not reach the secondary weapon.
    host.craftBlock.standardOverheatTime = 0.5f;
    Add(MakeItemRecord(20, kGun, ITEMKIND_VULCAN, 2, 1, 1));
    Add(MakeItemRecord(21, kMissile, ITEMKIND_MISSILE, 4, 1, 1));
    ItemRecord armour = MakeItemRecord(22, kArmour, ITEMKIND_DEFENSE, 5, 1, 1);
    armour.colourItemNumber = 7100307;
    Add(armour);
    Add(MakeItemRecord(23, kEngine, ITEMKIND_SUPPORT, 6, 1, 1));
    Add(MakeItemRecord(24, kRadar, ITEMKIND_RADAR, 1, 1, 1));
    Add(MakeItemRecord(25, kUnknown, ITEMKIND_VULCAN, 100, 1, 1));  // no record: nothing
    // The log runs in the order of the Add calls. Place 2 feeds weapon slot 0 and place 4 weapon
    // slot 1. A weapon's options are applied before it is mounted, and the armour's colour is set
    // before its options and model. The armour's model number is one above its item number, and
    // colour item 7100307 gives colour 7.
    const std::vector<std::string> expected = {
        "ApplyItemOptions 2 7000010",  "SetSkillWeaponKind 1",
        "MountWeapon 0 7000010 6000",  "RefreshWeaponMount 0 1",
        "ApplyItemOptions 4 7000110",  "SetSkillWeaponKind 9",
        "MountWeapon 1 7000110 2000",  "RefreshWeaponMount 1 1",
        "SetColour 7 both",            "ApplyItemOptions 5 7010010",
        "ChangeModel 7010011",         "ApplyItemOptions 6 7020010",
        "ApplyEngineItem 7020010 1",   "RecalcEngineValues",
        "CreateMountEffects 4 7550011", "SetRadar 7050010",
    };
    EXPECT_EQ(host.calls, expected);
    // The kinds asked for here are groups and not the kinds of the held items: the missile answers
    // for the first secondary group and the gun for the primary one.
    EXPECT_TRUE(store.HasEquippedOfKind(ITEMKIND_SECONDARY_WEAPON_1));
    EXPECT_TRUE(store.HasEquippedOfKind(ITEMKIND_PRIMARY_WEAPON_ALL));
    EXPECT_FALSE(store.HasEquippedOfKind(ITEMKIND_SECONDARY_WEAPON_2));
    // Gun, missile, armour, engine and radar in that order, where 10 is the weight of an item
    // whose setup names none. The item without a definition adds nothing.
    EXPECT_EQ(store.TotalWeight(), 40 + 10 + 60 + 10 + 10);
    host.mainInterface = false;
    EXPECT_EQ(store.TotalWeight(), 0);
}

TEST_F(ItemStoreTest, ChangingPositionsUpdatesTheEquipment)
{
    Add(MakeItemRecord(20, kGun, ITEMKIND_VULCAN, 2, 1, 1));
    Add(MakeItemRecord(22, kArmour, ITEMKIND_DEFENSE, 100));
    Add(MakeItemRecord(30, kGun, ITEMKIND_VULCAN, 101));
    // Mounting the gun during setup was logged too, so the log is emptied before the move.
    host.calls.clear();

    // The gun goes to the grid: the weapon comes off.
    ChangeWindowPositionBody body{};
    body.uniqueNumber1 = 20;
    body.position1 = 102;
    body.wear1 = 0;
    ASSERT_TRUE(store.ChangeWindowPosition(reinterpret_cast<const uint8_t*>(&body), sizeof body));
    // The weapon's timers are saved before the weapon is deleted, since they could not be read
    // from it afterwards. Place 5 is empty as well, because the armour lies on 100, and so the
    // move also clears that place's options and resets the model to 0.
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"SaveWeaponTimers 0", "RemoveItemOptions 2", "DeleteWeapon 0",
                                        "RefreshWeaponMount 0 1", "SendParamFactorInRange 2",
                                        "PlayCraftSound 58", "RemoveItemOptions 5", "ChangeModel 0",
                                        "SetEquipmentChanged", "RefreshInventory", "RefreshGrid",
                                        "ScrollToLastRow", "RefreshGrid"}));

    // The armour is worn: quietness aside, it takes the first colour word only.
    host.calls.clear();
    // Resetting the whole body also zeroes uniqueNumber2, so this move concerns one item.
    body = {};
    body.uniqueNumber1 = 22;
    body.position1 = 5;
    body.wear1 = 1;
    store.ChangeWindowPosition(reinterpret_cast<const uint8_t*>(&body), sizeof body);
    // Wearing through a move differs from wearing through Add: the options are reapplied instead
    // of applied, and armour without a colour item gets colour 10.
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"SetColour 10 first", "ReapplyItemOptions 5 7010010",
                                        "ChangeModel 7010011", "ClearPreviewItem 5",
                                        "SetEquipmentChanged", "RefreshInventory", "RefreshGrid"}));

    // A swap: item 2 takes its place first, and an occupied target sends item 1 to the
    // smallest free grid place.
    body = {};
    // Before this move the guns are on 101 (number 30) and 102 (number 20), and the armour is on
    // 5. Number 20 takes 100. Number 30 wanted 100 too, and gets 101, its own former place, which
    // counts as free by then.
    body.uniqueNumber1 = 30;
    body.position1 = 100;  // free since the armour left
    body.wear1 = 0;
    body.uniqueNumber2 = 20;
    body.position2 = 100;
    body.wear2 = 0;
    store.ChangeWindowPosition(reinterpret_cast<const uint8_t*>(&body), sizeof body);
    EXPECT_EQ(store.ItemAtPosition(100)->uniqueNumber, 20u);
    EXPECT_EQ(store.FindByUniqueNumber(30)->windowPosition, 101);
    // Places are the keys of the container, so two items sharing one, or an item without one,
    // would make it smaller than the item count.
    EXPECT_EQ(store.Positions().size(), store.ItemCount());

    // An unknown item only refreshes; a short body does nothing.
    host.calls.clear();
    body = {};
    body.uniqueNumber1 = 999;
    body.position1 = 7;
    store.ChangeWindowPosition(reinterpret_cast<const uint8_t*>(&body), sizeof body);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"RefreshInventory", "RefreshGrid"}));
    EXPECT_FALSE(store.ChangeWindowPosition(reinterpret_cast<const uint8_t*>(&body), 31));
}

TEST_F(ItemStoreTest, AMoveOntoAThirdItemsPlaceSendsThatItemToTheGrid)
{
    // Item 2 of a move takes a place a third item holds: the third item goes to the
    // smallest free grid place instead of dropping off every place while still held.
    struct Case {
        // Places asked for by the two moved items, and the places where those two and the third
        // item have to end up.
        const char* what;
        int32_t position1, position2;
        int32_t expectFirst, expectSecond, expectThird;
    } cases[] = {
        {"item 2 onto the third item", 103, 102, 103, 102, 100},
        {"both onto the third item's place", 102, 102, 101, 102, 100},
        {"item 2 onto an equipment place held by the third item", 104, 5, 104, 5, 100},
    };
    // In each case the moved guns start on 100 and 101, and both places count as free once the
    // move begins. In the second case gun 21 takes 102, the armour drops to 100, and gun 20 finds
    // 102 taken and goes to 101.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The store is shared by the cases, so it is emptied first. On the first pass none of
        // these numbers is held, and Remove has to accept that.
        for (uint64_t unique : {20u, 21u, 22u})
            store.Remove(unique);
        Add(MakeItemRecord(20, kGun, ITEMKIND_VULCAN, 100));
        Add(MakeItemRecord(21, kGun, ITEMKIND_VULCAN, 101));
        // In the last case the armour starts on its equipment place, so its record also has to say
        // that it is worn.
        const bool worn = c.position2 == 5;
        Add(MakeItemRecord(22, kArmour, ITEMKIND_DEFENSE, worn ? 5 : 102, 1, worn ? 1 : 0));
        ChangeWindowPositionBody body{};
        body.uniqueNumber1 = 20;
        body.position1 = c.position1;
        body.uniqueNumber2 = 21;
        body.position2 = c.position2;
        ASSERT_TRUE(store.ChangeWindowPosition(reinterpret_cast<const uint8_t*>(&body), sizeof body));
        EXPECT_EQ(store.Positions().size(), store.ItemCount()) << "every held item has a place";
        EXPECT_EQ(store.FindByUniqueNumber(20)->windowPosition, c.expectFirst);
        EXPECT_EQ(store.FindByUniqueNumber(21)->windowPosition, c.expectSecond);
        EXPECT_EQ(store.FindByUniqueNumber(22)->windowPosition, c.expectThird);
        // Equal sizes alone would not reveal an item whose own place disagrees with the container,
        // so the lookup is made both ways: from item to place and back to the same item.
        for (uint64_t unique : {20u, 21u, 22u}) {
            const CItemInstance* item = store.FindByUniqueNumber(unique);
            EXPECT_EQ(store.ItemAtPosition(item->windowPosition), item) << "item " << unique;
        }
    }
}

// The displaced item's new place is looked for once the newcomer holds the old one: the
// place just given up is the smallest free grid place here, and neither item may lose it.
TEST_F(ItemStoreTest, AnItemDisplacedFromTheFirstGridPlaceKeepsAPlaceOfItsOwn)
{
    // A store list whose second item names the first one's place.
    Add(MakeItemRecord(20, kGun, ITEMKIND_VULCAN, 100));
    Add(MakeItemRecord(21, kGun, ITEMKIND_VULCAN, 100));
    EXPECT_EQ(store.ItemAtPosition(100), store.FindByUniqueNumber(21));
    // Gun 21 already holds 100 when the search starts, so 101 is the smallest free place. A search
    // made earlier would have found 100 itself and left both guns claiming it.
    EXPECT_EQ(store.FindByUniqueNumber(20)->windowPosition, 101);
    EXPECT_EQ(store.ItemAtPosition(101), store.FindByUniqueNumber(20));

    // A move whose item 2 goes onto the first grid place, held by a third item.
    store.Remove(20);
    store.Remove(21);
    Add(MakeItemRecord(22, kArmour, ITEMKIND_DEFENSE, 100));
    Add(MakeItemRecord(20, kGun, ITEMKIND_VULCAN, 101));
    Add(MakeItemRecord(21, kGun, ITEMKIND_VULCAN, 102));
    // Gun 21 goes from 102 to 100, where the armour lies, while gun 20 goes from 101 to 105. The
    // armour needs a place other than the one it is just losing.
    ChangeWindowPositionBody body{};
    body.uniqueNumber1 = 20;
    body.position1 = 105;
    body.uniqueNumber2 = 21;
    body.position2 = 100;
    ASSERT_TRUE(store.ChangeWindowPosition(reinterpret_cast<const uint8_t*>(&body), sizeof body));
    EXPECT_EQ(store.Positions().size(), store.ItemCount()) << "every held item has a place";
    for (uint64_t unique : {20u, 21u, 22u}) {
        const CItemInstance* item = store.FindByUniqueNumber(unique);
        EXPECT_EQ(store.ItemAtPosition(item->windowPosition), item) << "item " << unique;
    }
    EXPECT_EQ(store.FindByUniqueNumber(21)->windowPosition, 100);
    // Leaves the armour's exact new place open. What counts is that it is not 100 and, by the loop
    // above, that the armour can be found there.
    EXPECT_NE(store.FindByUniqueNumber(22)->windowPosition, 100);
}

TEST_F(ItemStoreTest, TakingOffAMountRemovesItsOptions)
{
    Add(MakeItemRecord(24, kRadar, ITEMKIND_RADAR, 1, 1, 1));
    // Mounting the radar was logged as well, and the list below is about taking it off.
    host.calls.clear();
    ChangeWindowPositionBody body{};
    body.uniqueNumber1 = 24;
    body.position1 = 100;
    host.gameState = 8;
    store.ChangeWindowPosition(reinterpret_cast<const uint8_t*>(&body), sizeof body);
    // The radar's own removal is RemoveMountEffects 4 and SetRadar 0, where 0 stands for a null
    // pointer. The two entries before them concern place 5, which is empty here just as it was
    // when the gun came off.
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"RemoveItemOptions 5", "ChangeModel 0", "RemoveMountEffects 4",
                                        "SetRadar 0", "CaptureEquipmentPreview", "SetEquipmentChanged",
                                        "RefreshInventory", "RefreshGrid"}));
}

TEST_F(ItemStoreTest, EffectiveRecordsFollowRaresAndEnchants)
{
    // The gun's effective minimum is 10 x (1 + 0.1) = 11 with the prefix, and falls back to the
    // base value of 10 when the prefix is cleared.
    ItemRecord keen = MakeItemRecord(40, kGun, ITEMKIND_VULCAN, 100);
    keen.rarePrefix = 101;
    Add(keen);
    // This pointer is used to the end of the test, so enchants and rare changes have to alter the
    // held item in place and not swap in a new one.
    CItemInstance* gun = store.FindByUniqueNumber(40);
    ASSERT_NE(gun->GetRealInfo(), nullptr);
    EXPECT_FLOAT_EQ(gun->GetRealInfo()->minValue, 11.0f);
    gun->SetRareFix(0, 0);
    EXPECT_FLOAT_EQ(gun->GetRealInfo()->minValue, 10.0f);

    PutEnchantBody enchant{};
    enchant.uniqueNumber = 40;
    enchant.enchantItemNumber = kEnchantCard;
    EXPECT_EQ(store.PutEnchant(reinterpret_cast<const uint8_t*>(&enchant), sizeof enchant), 1);
    EXPECT_EQ(store.PutEnchant(reinterpret_cast<const uint8_t*>(&enchant), sizeof enchant), 1);
    EXPECT_EQ(gun->enchantCount, 2);
    EXPECT_FLOAT_EQ(gun->GetRealInfo()->minValue, 20.0f);  // 10 x (1 + 0.5 + 0.5)
    EXPECT_EQ(gun->GetRealInfo()->hitRate, 6);
    gun->ClearEnchants();
    EXPECT_EQ(gun->enchantCount, 0);
    EXPECT_FLOAT_EQ(gun->GetRealInfo()->minValue, 10.0f);
    // The gun has no hit rate of its own, so the 6 seen before came from the two cards, 3 each,
    // and clearing the enchants removes it completely.
    EXPECT_EQ(gun->GetRealInfo()->hitRate, 0);

    enchant.enchantItemNumber = kUnknown;  // counts, adds nothing
    store.PutEnchant(reinterpret_cast<const uint8_t*>(&enchant), sizeof enchant);
    EXPECT_EQ(gun->enchantCount, 1);
    EXPECT_FLOAT_EQ(gun->GetRealInfo()->minValue, 10.0f);
    // Nobody holds number 41, so the result is 0.
    enchant.uniqueNumber = 41;
    EXPECT_EQ(store.PutEnchant(reinterpret_cast<const uint8_t*>(&enchant), sizeof enchant), 0);
    EXPECT_EQ(store.PutEnchant(reinterpret_cast<const uint8_t*>(&enchant), 15), 0);

    // Without a parameter block the call changes nothing, and the count stays at 1 instead of
    // becoming 9.
    gun->SetEnchantParams(nullptr, 9);
    EXPECT_EQ(gun->enchantCount, 1);
    ParamFactor block;
    // Cleared first so that the maximum damage is the one factor that is set: 20 x (1 + 1) = 40.
    // The count of 4 is taken as given and does not multiply the factor.
    ParamFactor::Clear(block);
    block.standardDamageMax = 1.0f;
    gun->SetEnchantParams(&block, 4);
    EXPECT_EQ(gun->enchantCount, 4);
    EXPECT_FLOAT_EQ(gun->GetRealInfo()->maxValue, 40.0f);

    UpdateRareFixBody rare{40, 101, 0};
    EXPECT_EQ(store.UpdateRareFix(reinterpret_cast<const uint8_t*>(&rare), sizeof rare), 1);
    // The rare prefix works alongside the enchant block: that block raises the maximum only, so
    // the minimum is again 10 x 1.1.
    EXPECT_FLOAT_EQ(gun->GetRealInfo()->minValue, 11.0f);
    rare.uniqueNumber = 41;
    EXPECT_EQ(store.UpdateRareFix(reinterpret_cast<const uint8_t*>(&rare), sizeof rare), 0);
}

TEST_F(ItemStoreTest, UnknownItemsGetTheirRecordWhenItArrives)
{
    Add(MakeItemRecord(60, kUnknown, ITEMKIND_CANNON, 100));
    CItemInstance* item = store.FindByUniqueNumber(60);
    EXPECT_EQ(item->GetRealInfo(), nullptr);
    // The item is held although nothing is known about its number, and the missing definition has
    // been requested exactly once.
    EXPECT_EQ(fixture.itemInfoRequests, std::vector<uint32_t>{kUnknown});
    ItemInfo late = MakeItem(kUnknown, ITEMKIND_CANNON, "Late");
    late.minValue = 3.0f;
    StoreItem(*fixture.cache, late);
    // Tells the store that the definition for this number has changed, after it was put into the
    // cache. The item held since before then gets its effective record without being added again.
    store.InvalidateItemInfo(kUnknown);
    ASSERT_NE(item->GetRealInfo(), nullptr);
    // With no rare prefix and no enchant there is nothing to modify, so the effective record
    // equals the cached one byte for byte.
    EXPECT_EQ(std::memcmp(item->GetRealInfo(), fixture.cache->GetItemInfo(kUnknown), sizeof(ItemInfo)), 0);
}

TEST_F(ItemStoreTest, LookupsByBulletAndOption)
{
    ItemInfo rounds = MakeItem(7030010, ITEMKIND_BULLET, "Rounds");
    // Ties the rounds to code 7 and to the gun: FindBullet goes from the code to the held rounds,
    // and FindLinkedItemInfo goes on from there to the gun's definition, although no gun is held.
    rounds.bulletMatchCode = 7;
    rounds.linkedItemNumber = kGun;
    StoreItem(*fixture.cache, rounds);
    ItemInfo revive = MakeItem(7070010, ITEMKIND_CARD, "Revive");
    revive.options[0] = {112, {}, 0.5f};
    StoreItem(*fixture.cache, revive);
    ItemInfo better = MakeItem(7070020, ITEMKIND_CARD, "Better");
    better.options[0] = {113, {}, 0.75f};
    StoreItem(*fixture.cache, better);
    Add(MakeItemRecord(70, 7030010, ITEMKIND_BULLET, 100, 50));
    Add(MakeItemRecord(71, 7070010, ITEMKIND_CARD, 101));
    Add(MakeItemRecord(72, 7070020, ITEMKIND_CARD, 102));
    Add(MakeItemRecord(73, 7070020, ITEMKIND_CARD, 103));
    EXPECT_EQ(store.FindBullet(7), store.FindByUniqueNumber(70));
    EXPECT_EQ(store.FindBullet(8), nullptr);
    EXPECT_EQ(store.FindLinkedItemInfo(7)->itemNumber, kGun);
    // Items 72 and 73 share the larger option value, 0.75 against 0.5 for item 71, and the first
    // of the two wins. The lookup by item number below settles its tie in the same way.
    EXPECT_EQ(store.FindBestOptionItem(), store.FindByUniqueNumber(72));
    EXPECT_EQ(store.FindByItemNumber(7070020), store.FindByUniqueNumber(72));
    EXPECT_EQ(store.ResolveItemInfo(store.FindByUniqueNumber(71))->itemNumber, 7070010u);
}

// Checks the layout of the written messages and returns their entry counts. A message is a 2-byte
// type, a 4-byte count and 16 bytes per entry, so 92 entries make 6 + 16 x 92 = 1478 bytes. The
// fields are copied out because the count sits at offset 2, where a direct 32-bit read would be
// misaligned.
std::vector<uint32_t> WriteCounts(const std::vector<std::vector<uint8_t>>& writes)
{
    std::vector<uint32_t> counts;
    for (const auto& write : writes) {
        uint16_t type = 0;
        uint32_t count = 0;
        std::memcpy(&type, write.data(), 2);
        std::memcpy(&count, write.data() + 2, 4);
        EXPECT_EQ(type, T_FC_ITEM_UPDATE_WINDOW_ITEM_LIST);
        EXPECT_EQ(write.size(), 6 + 16 * size_t(count));
        counts.push_back(count);
    }
    return counts;
}

TEST_F(ItemStoreTest, WindowItemListGoesInPositionOrderAndSplitsAt92)
{
    // An empty store still sends one message, with a count of 0.
    store.RequestWindowItemList();
    EXPECT_EQ(WriteCounts(host.rawWrites), std::vector<uint32_t>{0});

    host.rawWrites.clear();
    // Unique numbers fall from 1000 to 801 while places rise from 100 to 299, so a list sorted by
    // unique number would fail the checks below.
    for (int i = 0; i < 200; ++i)
        Add(MakeItemRecord(1000 - i, kArmour, ITEMKIND_DEFENSE, 100 + i, 1, i == 0 ? 1 : 0));
    store.RequestWindowItemList();
    EXPECT_EQ(WriteCounts(host.rawWrites), (std::vector<uint32_t>{92, 92, 16}));
    // The first entry: unique 1000, kind 16, worn, position 100; byte for byte.
    const uint8_t expected[16] = {0xE8, 0x03, 0, 0, 0, 0, 0, 0, 16, 1, 0, 0, 100, 0, 0, 0};
    // Skips the 6 header bytes. Numbers are little-endian, so 1000 is E8 03, and the place follows
    // the kind, the worn flag and two zero bytes, at offset 12 of the entry.
    EXPECT_EQ(std::memcmp(host.rawWrites[0].data() + 6, expected, 16), 0);
    int32_t lastPosition = 0;
    // The third message carries 200 - 184 = 16 entries, and this reads the place field of the last
    // one, at offset 6 + 15 x 16 + 12 = 258.
    std::memcpy(&lastPosition, host.rawWrites[2].data() + 6 + 15 * 16 + 12, 4);
    EXPECT_EQ(lastPosition, 299);
}

TEST_F(ItemStoreTest, CountChangesShowTheirLineAndCheckQuests)
{
    // The lines show the difference between the two counts: 350 - 100 = 250 gained, then 50
    // deducted. Equal counts give no line, and an item that reaches 0 is reported as deleted by
    // its name.
    store.ReportCountChange(kMoneyItemNumber, 100, 350);
    store.ReportCountChange(kMoneyItemNumber, 350, 300);
    store.ReportCountChange(kMoneyItemNumber, 300, 300);
    store.ReportCountChange(kEnergy, 4, 0);
    store.ReportCountChange(kUnknown, 1, 5);  // no record: nothing
    EXPECT_EQ(host.messages, (std::vector<std::string>{"You gained 250 SPI. #65280/0",
                                                       "50 SPI has been deducted. #65280/0",
                                                       "Item Cell has been deleted. #65280/0"}));

    // A quest in progress needs 5 cells and a gun: the gun is held, the cells arrive.
    CQuestManager quests(nullptr, "no-such-archive.tex", "");
    // Two quests want cells: 40 needs 5 of them and a gun, while 41 needs 9 and has two party
    // members. The manager is not passed to the store, yet the quest lines below depend on what is
    // loaded and in progress here.
    quests.LoadEntries({{"head", {}},
                        {"q", [] {
                             const std::string text =
                                 "quest (40) { BASIC_INFO { QUEST_INDEX = 40; };"
                                 " COMPLETION_REQ { C_REQ_ITEM = 7040010 (5); C_REQ_ITEM = 7000010 (1); }; };"
                                 "quest (41) { BASIC_INFO { QUEST_INDEX = 41; QUEST_PARTY_MEMBERS = 2; };"
                                 " COMPLETION_REQ { C_REQ_ITEM = 7040010 (9); }; };";
                             return std::vector<char>(text.begin(), text.end());
                         }()}});
    // A progress record is 8 bytes long, with the quest number in the first four and 1 in the
    // fifth.
    for (uint32_t number : {40u, 41u}) {
        uint8_t progress[8] = {};
        std::memcpy(progress, &number, 4);
        progress[4] = 1;
        quests.SetProgress(progress, sizeof progress);
    }
    // Meets quest 40's need for a gun. No cells are added to the store in this test, so the cell
    // counts in the lines below come from the arguments of ReportCountChange.
    Add(MakeItemRecord(90, kGun, ITEMKIND_VULCAN, 100));
    host.messages.clear();
    host.calls.clear();
    host.questCheck = 40;
    // The new count, 5, is set against each quest's need, giving 5/5 and 5/9. The general line
    // comes last and shows the difference, 5 - 2 = 3.
    store.ReportCountChange(kEnergy, 2, 5);
    EXPECT_EQ(host.messages, (std::vector<std::string>{"Item Cell, (5/5) pieces have been added. #65280/0",
                                                       "Item Cell, (5/9) pieces have been added. #65280/0",
                                                       "Item Cell, 3 pieces have been added. #65280/0"}));
    EXPECT_EQ(host.calls, std::vector<std::string>{"ShowQuestCompleteNotice"});
    // The party quest completes with 9: the server is asked to check it.
    host.calls.clear();
    // Leaves quest 41 as the one in progress. It reaches its 9 cells with the next call, and no
    // completion notice is logged, unlike for quest 40.
    quests.RemoveProgress(40);
    store.ReportCountChange(kEnergy, 5, 9);
    EXPECT_TRUE(host.calls.empty());
    // Without the application's confirmation nothing is shown or sent.
    host.questCheck = 0;
    host.messages.clear();
    store.ReportCountChange(kEnergy, 9, 10);
    EXPECT_EQ(host.messages.back(), "Item Cell, 1 pieces have been added. #65280/0");
    // During the tutorial even the general line is left out.
    host.tutorial = true;
    host.messages.clear();
    store.ReportCountChange(kEnergy, 10, 11);
    EXPECT_TRUE(host.messages.empty());
}

// ---- The store list -------------------------------------------------------------------

std::vector<uint8_t> PutItemBody(const std::vector<std::vector<uint8_t>>& records, uint32_t claimed)
{
    // The claimed byte count is written as given and not worked out from the records, so that
    // tests can make it disagree with what follows.
    std::vector<uint8_t> body(4);
    std::memcpy(body.data(), &claimed, 4);
    for (const auto& record : records)
        body.insert(body.end(), record.begin(), record.end());
    return body;
}

TEST_F(ItemStoreTest, StoreListTakesWholeRecordsOnly)
{
    const std::vector<uint8_t> item = Bytes(MakeItemRecord(80, kGun, ITEMKIND_VULCAN, 100));
    const std::vector<uint8_t> skill = SkillBytes(81, 7820060, ITEMKIND_SKILL_ATTACK);
    // Starts at a value that neither header carries, so the 0 below proves that the handler wrote
    // it. The target comes from byte 4 of the header.
    uint8_t target = 9;
    const uint8_t header[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    OnStorePutItemHeader(target, header, sizeof header);
    EXPECT_EQ(target, 0);

    // 96 bytes for the item and 48 for the skill make 144, so the claim fits exactly. The result
    // is the number of records taken.
    std::vector<uint8_t> body = PutItemBody({item, skill}, 144);
    EXPECT_EQ(OnStorePutItem(target, body.data(), body.size(), &store, host), 2);
    EXPECT_TRUE(host.messages.empty());

    // 140 bytes claimed: the skill record lacks 4 bytes.
    CItemStore other(host);
    // The item uses up 96 of the 140 bytes, and the 44 left are too few for a skill record of 48.
    // The item is kept, the rest is given up, and one line reports it.
    body = PutItemBody({Bytes(MakeItemRecord(82, kGun, ITEMKIND_VULCAN, 100)), skill}, 140);
    EXPECT_EQ(OnStorePutItem(0, body.data(), body.size(), &other, host), 1);
    EXPECT_EQ(host.messages, std::vector<std::string>{"Receiving store Item Size(-) error #65526/0"});

    // A count beyond the bytes that arrived reads only what arrived.
    host.messages.clear();
    body = PutItemBody({Bytes(MakeItemRecord(83, kGun, ITEMKIND_VULCAN, 101))}, 4000);
    // Leaves 95 bytes after the count, one short of a whole record, so nothing is stored despite
    // the claim of 4000.
    body.resize(body.size() - 1);
    EXPECT_EQ(OnStorePutItem(0, body.data(), body.size(), &other, host), 0);
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(other.FindByUniqueNumber(83), nullptr);
    // Three bytes cannot even hold the 4-byte count.
    EXPECT_EQ(OnStorePutItem(0, body.data(), 3, &other, host), 0);

    // The warehouse's list without a warehouse window is dropped.
    const uint8_t warehouse[8] = {0, 0, 0, 0, 1, 0, 0, 0};
    OnStorePutItemHeader(target, warehouse, sizeof warehouse);
    EXPECT_EQ(target, 1);
    body = PutItemBody({item}, 96);
    EXPECT_EQ(OnStorePutItem(target, body.data(), body.size(), &store, host), 0);
    host.warehouseOpen = true;
    EXPECT_EQ(OnStorePutItem(target, body.data(), body.size(), &store, host), 1);
    // The record went to the warehouse through the host, which counted it, and not into the store
    // passed along with it.
    EXPECT_EQ(host.warehouseRecords, 1);
}

TEST_F(ItemStoreTest, StoreListDoneRefreshesAndWarnsAboutLoad)
{
    const uint8_t done[8] = {};
    struct Case {
        int pieces;  // equipped weight 60 per piece of armour
        int16_t fuel;  // carry capacity (fuel + 5) x 60
        std::vector<std::string> lines;
    };
    // The limits have to be exceeded, not just reached. With fuel 5 the capacity is 600: 7 pieces
    // weigh 420, exactly 70%, and give no line, 8 make 80% and give the 70% line, and 9 make 90%
    // and give the 80% lines. With fuel 4 the capacity is 540, so 9 pieces make 100% and give the
    // 90% lines.
    const Case cases[] = {
        {7, 5, {}},
        {8, 5, {"your gear loadage has exceeded 70%, fuel consumption will be increased. #16758015/0"}},
        {9, 5, {"Your gear loadage has exceeded 80%. #16758015/0",
             "Boosters have been disabled, and fuel consumption will be increased. #16758015/0"}},
        {9, 4, {"Your gear loadage has exceeded 90%. #16758015/0",
              "Movement is limited to minimum speed, and fuel consumption will be increased. #16758015/0"}},
    };
    for (const Case& c : cases) {
        CRecordingStoreHost local;
        local.stats.fuel = c.fuel;
        CItemStore loaded(local);
        // The store takes over the new items, and the test keeps no pointer to them. The grid
        // piece below is made in the same way, so its place alone sets it apart. If it counted,
        // the first case would reach 80% and warn.
        for (int slot = 0; slot < c.pieces; ++slot)
            loaded.PutItem(new CItemInstance(MakeItemRecord(200 + slot, kArmour, ITEMKIND_DEFENSE, slot)));
        // Grid items weigh nothing towards the load.
        loaded.PutItem(new CItemInstance(MakeItemRecord(299, kArmour, ITEMKIND_DEFENSE, 100)));
        OnStorePutItemDone(0, done, sizeof done, &loaded, local);
        EXPECT_EQ(local.messages, c.lines) << c.pieces;
        EXPECT_EQ(local.calls,
                  (std::vector<std::string>{"EndServerWait", "RefreshInventory", "RecalcParameter 1",
                                            "RecalcParameter 5", "RefreshInventoryGrid", "RefreshSkillList",
                                            "LoadQuickSlots"}));
    }

    host.calls.clear();
    OnStorePutItemDone(1, done, sizeof done, &store, host);
    // With the warehouse closed, the end of its list still ends the wait for the server, but
    // nothing is refreshed.
    EXPECT_EQ(host.calls, std::vector<std::string>{"EndServerWait"});
    host.warehouseOpen = true;
    host.calls.clear();
    OnStorePutItemDone(1, done, sizeof done, &store, host);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"EndServerWait", "RefreshWarehouseList"}));

    // No carrying capacity at all: no division by zero, no warning.
    host.stats.fuel = -5;
    // Fuel -5 makes the capacity (-5 + 5) x 60 = 0, while the armour put on place 5 gives a load
    // of 60.
    host.messages.clear();
    store.PutItem(new CItemInstance(MakeItemRecord(300, kArmour, ITEMKIND_DEFENSE, 5)));
    OnStorePutItemDone(0, done, sizeof done, &store, host);
    EXPECT_TRUE(host.messages.empty());
}

}  // namespace
