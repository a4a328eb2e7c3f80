// The shops' equipment preview: the main interface shows a shop item on the own craft,
// saves the worn items and the armour colour, and the root's next in-game tick puts them
// back, the armour with its colour.
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemKind.h"
#include "gamedata/ItemRecord.h"
#include "gamedata/ItemStore.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/PreviewItemStore.h"
#include "tests/gamedata/InfoCacheTestSupport.h"
#include "tests/gamedata/ItemStoreTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

TEST(PreviewRestore, CaptureSavesTheWornItemsAndTheArmourColour)
{
    // The saved colour is the remainder by 100, with 1 in place of 0: 1234 gives 34, 7 stays 7,
    // and both 0 and 200 give 1.
    const struct {
        uint32_t colour;
        uint32_t saved;
    } colours[] = {{0, 1}, {200, 1}, {7, 7}, {1234, 34}};
    for (const auto& row : colours) {
        CMainInterface hud;
        // Position 1 answers 0, meaning nothing worn there, and must be saved as 0 instead of
        // being skipped, so that the array keeps its index by position.
        hud.host.equippedUnique = [](int position) { return position == 1 ? 0 : uint64_t(1000 + position); };
        hud.host.armourColour = [&] { return row.colour; };
        hud.CapturePreviewEquipment();
        EXPECT_EQ(1, hud.previewRestore);
        EXPECT_EQ(row.saved, hud.previewSavedColour) << row.colour;
        EXPECT_EQ(1000u, hud.previewSaved[0]);
        EXPECT_EQ(0u, hud.previewSaved[1]);
        // Position 8 is the last of the nine, so this catches a capture loop that ends one short.
        EXPECT_EQ(1008u, hud.previewSaved[8]);
        hud.ClearPreviewItem(-1);
        for (uint64_t saved : hud.previewSaved)
            EXPECT_EQ(0u, saved);
    }
}

TEST(PreviewRestore, TheRootPutsTheArmourBackWithItsColour)
{
    // The colour is worked out from the item's value by the same rule as at capture: 1257 gives
    // 57, while 0 and 300 give 1.
    const struct {
        uint32_t value;
        uint32_t colour;
    } rows[] = {{0, 1}, {300, 1}, {1257, 57}, {42, 42}};
    for (const auto& row : rows) {
        CInterfaceRoot root;
        root.gameState = [] { return 7; };
        // Stands for the hud's restore flag: the root reads it through previewRestorePending and
        // it drops to 0 only when the root calls clearPreview.
        int pending = 1;
        std::vector<std::pair<int, uint64_t>> reapplied;
        std::vector<uint64_t> asked;
        std::vector<uint32_t> set;
        root.previewRestorePending = [&] { return pending; };
        // Only positions 2 and 5 have a saved number, 52 and 55; the zeros elsewhere must lead to
        // no reapply call at all.
        root.previewSavedUnique = [](int position) { return position == 2 || position == 5 ? uint64_t(50 + position) : 0; };
        root.reapplyEquipment = [&](int position, uint64_t unique) { reapplied.push_back({position, unique}); };
        root.itemColourValue = [&](uint64_t unique) {
            asked.push_back(unique);
            return row.value;
        };
        root.setArmourColour = [&](uint32_t colour) { set.push_back(colour); };
        root.clearPreview = [&] { pending = 0; };
        root.Tick();
        // The positions come back in rising order, each with the number saved for it.
        EXPECT_EQ(reapplied, (std::vector<std::pair<int, uint64_t>>{{2, 52}, {5, 55}}));
        EXPECT_EQ(asked, std::vector<uint64_t>{55}) << "only the armour's colour is looked up";
        EXPECT_EQ(set, std::vector<uint32_t>{row.colour}) << row.value;
        EXPECT_EQ(0, pending);
        // The flag is down by now, so a second tick must leave the craft alone; a root that forgot
        // to clear it would reapply the items on every tick.
        root.Tick();
        EXPECT_EQ(2u, reapplied.size()) << "once";
    }
}

// A shop item shown on the own craft: weapons and armour become a temporary item mounted
// at their position; higher kinds only colour the armour.
TEST(PreviewItem, MountsATemporaryItemByKindOrColoursTheArmour)
{
    // Kinds 0 to 7 go to position 2, kinds 8 to 15 to position 4 and kind 16 to position 5; the
    // rows sit on the edges of these ranges. Weapons take their count from stackUnit, even when it
    // is 0, while armour counts 1 although its stackUnit is 9. Mounted armour sets colour 0
    // whatever colour was asked for, and from kind 17 on the colour is passed through, with -1
    // setting none.
    const struct {
        uint8_t kind;
        uint16_t stackUnit;
        int colour;
        int position;   // -1: nothing mounted
        int32_t count;
        std::vector<uint32_t> colours;
    } rows[] = {
        {0, 40, -1, 2, 40, {}},  {7, 1, 5, 2, 1, {}},     {8, 20, -1, 4, 20, {}}, {15, 0, -1, 4, 0, {}},
        {16, 9, -1, 5, 1, {0}},  {16, 9, 12, 5, 1, {0}},  {17, 1, 7, -1, 0, {7}}, {40, 1, -1, -1, 0, {}},
    };
    for (const auto& row : rows) {
        CMainInterface hud;
        ItemInfo info{};
        info.itemNumber = 7001000;
        info.kind = row.kind;
        info.stackUnit = row.stackUnit;
        std::vector<ItemRecord> mounted;
        std::vector<uint32_t> colours;
        hud.host.itemInfo = [&](uint32_t number) { return number == info.itemNumber ? &info : nullptr; };
        hud.host.mountPreviewItem = [&](const ItemRecord& record) {
            mounted.push_back(record);
            // The hud holds on to the instance returned here as the preview of that position.
            return std::make_shared<CItemInstance>(record);
        };
        hud.host.setArmourColour = [&](uint32_t colour) { colours.push_back(colour); };
        hud.PreviewItem(7001000, row.colour);
        EXPECT_EQ(row.colours, colours) << int(row.kind);
        if (row.position < 0) {
            EXPECT_TRUE(mounted.empty()) << int(row.kind);
            // A kind that only colours must not leave an instance behind in any position.
            for (const auto& item : hud.previewItems)
                EXPECT_EQ(nullptr, item);
            continue;
        }
        ASSERT_EQ(1u, mounted.size()) << int(row.kind);
        EXPECT_EQ(row.kind, mounted[0].kind);
        EXPECT_EQ(7001000u, mounted[0].itemNumber);
        // A temporary item carries the unique number 0, the same value that means no item among
        // the saved numbers, so it cannot be taken for one the player owns.
        EXPECT_EQ(0u, mounted[0].uniqueNumber);
        EXPECT_EQ(1, mounted[0].wear) << "mounted as worn";
        EXPECT_EQ(row.position, mounted[0].windowPosition);
        EXPECT_EQ(row.count, mounted[0].count) << int(row.kind);
        // Exactly one position may be filled; a preview stored at a neighbouring index would fail
        // here.
        for (int p = 0; p < CMainInterface::kPreviewPositions; ++p)
            EXPECT_EQ(p == row.position, hud.previewItems[p] != nullptr) << int(row.kind) << " at " << p;
        ASSERT_NE(nullptr, hud.previewItems[row.position]);
        EXPECT_EQ(7001000u, hud.previewItems[row.position]->itemNumber);
    }
    // An item number without a record shows nothing.
    CMainInterface hud;
    // Counts mounting and colouring together, so 0 at the end shows that neither was tried for the
    // unknown number.
    int calls = 0;
    hud.host.itemInfo = [](uint32_t) -> const ItemInfo* { return nullptr; };
    hud.host.mountPreviewItem = [&](const ItemRecord&) -> std::shared_ptr<CItemInstance> {
        ++calls;
        return nullptr;
    };
    hud.host.setArmourColour = [&](uint32_t) { ++calls; };
    hud.PreviewItem(1, 3);
    EXPECT_EQ(0, calls);
}

// A new preview replaces the one of its position only after it is mounted; clearing one
// position deletes that preview, -1 deletes all and forgets the saved numbers.
TEST(PreviewItem, ReplacesAndClearsByPosition)
{
    CMainInterface hud;
    ItemInfo gun{}, armour{};
    // Kind 2 lands at position 2 and kind 16 at position 5, so the two previews can be cleared
    // apart from each other.
    gun.itemNumber = 100, gun.kind = 2, gun.stackUnit = 1;
    armour.itemNumber = 200, armour.kind = 16;
    hud.host.itemInfo = [&](uint32_t n) { return n == 100 ? &gun : n == 200 ? &armour : nullptr; };
    std::vector<bool> previousAliveWhileMounting;
    // A weak pointer watches the last preview without keeping it alive, so its expiry shows when
    // the hud let go of it.
    std::weak_ptr<CItemInstance> previous;
    hud.host.mountPreviewItem = [&](const ItemRecord& record) {
        previousAliveWhileMounting.push_back(!previous.expired());
        auto item = std::make_shared<CItemInstance>(record);
        previous = item;
        return item;
    };
    hud.PreviewItem(100, -1);
    std::weak_ptr<CItemInstance> first = hud.previewItems[2];
    hud.PreviewItem(100, -1);
    // At the first mounting there was no earlier preview, hence false. At the second the old one
    // had to be alive still, hence true; dropping it before mounting the new one would give false
    // twice.
    EXPECT_EQ((std::vector<bool>{false, true}), previousAliveWhileMounting);
    EXPECT_TRUE(first.expired()) << "the replaced preview is deleted";
    ASSERT_NE(nullptr, hud.previewItems[2]);
    hud.PreviewItem(200, -1);
    ASSERT_NE(nullptr, hud.previewItems[5]);

    // The saved numbers become 10 to 18, so position 2 holds 12 when it is checked after its
    // preview is cleared.
    hud.host.equippedUnique = [](int position) { return uint64_t(10 + position); };
    hud.CapturePreviewEquipment();
    hud.ClearPreviewItem(2);
    EXPECT_EQ(nullptr, hud.previewItems[2]);
    EXPECT_NE(nullptr, hud.previewItems[5]);
    EXPECT_EQ(12u, hud.previewSaved[2]) << "one position keeps the saved numbers";
    hud.ClearPreviewItem(9);
    // Only -1 means every position; -2 must not be taken for it just because it is negative as
    // well.
    hud.ClearPreviewItem(-2);
    EXPECT_NE(nullptr, hud.previewItems[5]) << "positions outside 0..8 change nothing";
    hud.ClearPreviewItem(-1);
    for (int p = 0; p < CMainInterface::kPreviewPositions; ++p) {
        EXPECT_EQ(nullptr, hud.previewItems[p]);
        EXPECT_EQ(0u, hud.previewSaved[p]);
    }
}

namespace {

// A craft that keeps what its item store mounted: the armour model, the item whose
// options each position holds and the weapon of each weapon slot.
class CCraftStateHost : public CRecordingStoreHost {
public:
    // These three hold the outcome of the latest call, with 0 for nothing mounted, so a test can
    // compare the craft before and after a preview instead of following the order of calls.
    uint32_t model = 0;
    uint32_t options[9] = {};
    uint32_t weapon[2] = {};

    // Applying, reapplying and removing options all end in SetOptions, so whichever came last
    // decides what the position holds.
    void ApplyItemOptions(int slot, const ItemInfo* record) override { SetOptions(slot, record); }
    void ReapplyItemOptions(int slot, const ItemInfo* record) override { SetOptions(slot, record); }
    void RemoveItemOptions(int slot) override { SetOptions(slot, nullptr); }
    void ChangeModel(uint32_t modelNumber) override { model = modelNumber; }
    void MountWeapon(WeaponSlot slot, CItemInstance* item, float overheat, bool restore) override
    {
        // The recording base still gets the call, so its own record stays complete beside the
        // state kept here.
        CRecordingStoreHost::MountWeapon(slot, item, overheat, restore);
        weapon[int(slot)] = item->itemNumber;
    }
    void DeleteWeapon(WeaponSlot slot) override
    {
        CRecordingStoreHost::DeleteWeapon(slot);
        weapon[int(slot)] = 0;
    }

private:
    void SetOptions(int slot, const ItemInfo* record)
    {
        // A slot outside the nine positions is ignored to keep the write inside the array; a null
        // record counts as no options.
        if (slot >= 0 && slot < 9)
            options[slot] = record != nullptr ? record->itemNumber : 0;
    }
};

}  // namespace

// Leaving the shop puts the craft back as it was: the worn item of a previewed position,
// or nothing where the craft wore nothing (no model, options or weapon of the preview).
TEST(PreviewItem, LeavingTheShopTakesThePreviewOffTheCraft)
{
    // Each kind of item is previewed once over an empty position and once over a worn item. The
    // empty case is the harder one: there is no item to reapply, so the preview's traces have to
    // be removed by clearing it.
    constexpr uint32_t kGun = 7000010, kOtherGun = 7000020, kArmour = 7010010, kOtherArmour = 7010020;
    const struct {
        uint32_t preview;
        uint32_t worn;      // 0: nothing worn at the preview's position
        int position;
    } rows[] = {{kOtherArmour, 0, 5}, {kOtherArmour, kArmour, 5}, {kOtherGun, 0, 2}, {kOtherGun, kGun, 2}};
    for (const auto& row : rows) {
        // Cache, craft and store are made anew for each row, so nothing mounted by one row can
        // make the next one pass.
        CacheFixture fixture(MakeScratchFolder("preview-store"));
        StoreItem(*fixture.cache, MakeItem(kGun, ITEMKIND_VULCAN, "Gun"));
        StoreItem(*fixture.cache, MakeItem(kOtherGun, ITEMKIND_VULCAN, "Other gun"));
        StoreItem(*fixture.cache, MakeItem(kArmour, ITEMKIND_DEFENSE, "Plating"));
        StoreItem(*fixture.cache, MakeItem(kOtherArmour, ITEMKIND_DEFENSE, "Other plating"));
        CCraftStateHost craft;
        CItemStore store(craft);
        if (row.worn != 0) {
            const std::vector<uint8_t> bytes = Bytes(MakeItemRecord(40, row.worn, row.position == 5 ? ITEMKIND_DEFENSE
                                                                                                  : ITEMKIND_VULCAN,
                                                                    row.position, 1, 1));
            store.Add(bytes.data(), 0);
        }
        // The craft's model number is the armour's item number plus 1: worn armour 7010010 shows
        // as model 7010011, and an empty position as 0.
        const uint32_t wornModel = row.position == 5 && row.worn != 0 ? row.worn + 1 : 0;
        const uint32_t wornWeapon = row.position == 2 ? row.worn : 0;
        // Confirms that the craft starts out wearing the row's item; without this, the comparison
        // after the tick could succeed on a craft that never had it.
        ASSERT_EQ(wornModel, craft.model);
        ASSERT_EQ(row.worn, craft.options[row.position]);

        // The client's bindings: the hud wears previews through the store, the root puts
        // the saved items back and clears the previews.
        CMainInterface hud;
        // The hud and the root both work on this one value, as they would on the colour of a
        // single craft.
        uint32_t colour = 5;
        hud.host.itemInfo = [&](uint32_t number) { return fixture.cache->GetItemInfo(number); };
        hud.host.equippedUnique = [&](int position) {
            const CItemInstance* item = store.ItemAtPosition(position);
            // An empty position answers 0, which the capture saves and the root then skips.
            return item != nullptr ? item->uniqueNumber : uint64_t(0);
        };
        hud.host.armourColour = [&] { return colour; };
        hud.host.setArmourColour = [&](uint32_t value) { colour = value; };
        // Takes the place of a hand-written mounting hook: previews now go through the real store
        // and reach the craft state by way of the store's host.
        BindPreviewItemStore(hud, [&] { return &store; });
        CInterfaceRoot root;
        root.gameState = [] { return 7; };
        root.previewRestorePending = [&] { return hud.previewRestore; };
        root.previewSavedUnique = [&](int position) { return hud.previewSaved[position]; };
        root.reapplyEquipment = [&](int, uint64_t unique) {
            // The saved number is turned back into an item through the store, and a number the
            // store does not know is passed over.
            if (CItemInstance* item = store.FindByUniqueNumber(unique))
                store.UpdateEquippedModels(item, 1);
        };
        root.setArmourColour = [&](uint32_t value) { colour = value; };
        // Both steps are needed. The flag stops the next tick from restoring again, and -1 deletes
        // the previews and forgets the saved numbers.
        root.clearPreview = [&] {
            hud.previewRestore = 0;
            hud.ClearPreviewItem(-1);
        };

        // The capture raises the restore flag that the root's tick looks at; without it the tick
        // would leave the preview on the craft.
        hud.CapturePreviewEquipment();
        hud.PreviewItem(row.preview, -1);
        ASSERT_NE(nullptr, hud.previewItems[row.position]);
        // The preview must really have reached the craft, or finding the worn state after the tick
        // would prove nothing.
        EXPECT_EQ(row.preview, craft.options[row.position]) << row.preview << " over " << row.worn;
        if (row.position == 5)
            EXPECT_EQ(row.preview + 1, craft.model);
        else
            EXPECT_EQ(row.preview, craft.weapon[0]);

        // One tick does the whole way back: for armour 7010020 over 7010010 the model goes from
        // 7010021 to 7010011, and over nothing it goes to 0.
        root.Tick();
        EXPECT_EQ(nullptr, hud.previewItems[row.position]);
        EXPECT_EQ(row.worn, craft.options[row.position]) << row.preview << " over " << row.worn;
        EXPECT_EQ(wornModel, craft.model) << row.preview << " over " << row.worn;
        EXPECT_EQ(wornWeapon, craft.weapon[0]) << row.preview << " over " << row.worn;
        // Previewing never moves items in the store: a worn item is still at its position, and an
        // empty position has not gained the temporary one.
        EXPECT_EQ(store.ItemAtPosition(row.position) != nullptr, row.worn != 0) << "the store is unchanged";
    }
}
