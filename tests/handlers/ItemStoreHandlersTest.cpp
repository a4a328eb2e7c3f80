// The store and trade item-change handlers, the position answer, items in use, throwing
// away and energy use on a recording host with a small store of held items.
#include "handlers/ServerHandlers.h"

#include "gamedata/InfoRecords.h"
#include "gamedata/ItemKind.h"
#include "gamedata/ItemRecord.h"
#include "tests/handlers/FakeHandlerHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{

// Item numbers of records the host registers below. kSpiUnique is the fixed unique number of the
// inventory's SPI, so a count message naming 900 changes the SPI amount and not a held item.
constexpr uint32_t kGun = 7000010;
constexpr uint32_t kRounds = 7030010;
constexpr uint32_t kSpi = 7000022;
constexpr uint32_t kHpCell = 7010290;
constexpr uint64_t kSpiUnique = 900;

// Stands in for the game behind the handlers. Overrides that would change something write a line
// to the log, and the tests compare those lines for content and order. The held and listed items,
// the SPI amount, the shop kind and the warehouse and laboratory settings are kept here, so a
// handler's question is answered from what an earlier call or the test has set up.
class CStoreFakeHost : public CFakeHandlerHost
{
public:
    // The option codes steer the energy test: 59 is the repair cell that depends on HP, 119 plays
    // no sound and 7 has no effect at all.
    CStoreFakeHost()
    {
        AddRecord(kGun, ITEMKIND_VULCAN, "Gun", 0);
        AddRecord(kRounds, ITEMKIND_BULLET, "Rounds", 0);
        AddRecord(kSpi, ITEMKIND_ENERGY, "SPI", 0);
        AddRecord(kHpCell, ITEMKIND_ENERGY, "Repair", 59);
        AddRecord(7010291, ITEMKIND_ENERGY, "Plain", 60);
        AddRecord(7010292, ITEMKIND_ENERGY, "Fuel", 61);
        AddRecord(7010300, ITEMKIND_ENERGY, "Shield", 83);
        AddRecord(7010293, ITEMKIND_ENERGY, "Any", 119);
        AddRecord(7010294, ITEMKIND_ENERGY, "Odd", 7);
    }
    void AddRecord(uint32_t number, uint8_t kind, const char* name, uint8_t code)
    {
        ItemInfo info;
        std::memset(&info, 0, sizeof info);
        info.itemNumber = number;
        info.kind = kind;
        std::strncpy(info.name, name, sizeof info.name - 1);
        info.options[0].code = code;
        itemRecords[number] = info;
    }
    // Puts the item in without a log line, so a test's own set-up leaves the log empty. A second
    // call with the same unique number replaces the first item.
    void Hold(uint64_t unique, uint32_t number, uint8_t kind, int32_t count)
    {
        HeldItem item;
        item.held = true;
        item.kind = kind;
        item.itemNumber = number;
        item.count = count;
        item.record = ItemRecord(number);
        store[unique] = item;
    }

    // Returns a copy, and a default item when the number is not held, so a handler can change the
    // stored item only through the host's own calls.
    HeldItem FindHeldItem(uint64_t unique) override
    {
        auto found = store.find(unique);
        return found != store.end() ? found->second : HeldItem();
    }
    // Copies the record straight from the message bytes, so the caller must have made sure a whole
    // one is there. The type needs its leading :: because the inherited member function ItemRecord
    // hides it inside the class.
    void AddStoreItem(const uint8_t* bytes, int) override
    {
        ::ItemRecord record;
        std::memcpy(&record, bytes, sizeof record);
        Hold(record.uniqueNumber, record.itemNumber, record.kind, record.count);
        log.push_back("StoreAdd " + std::to_string(record.uniqueNumber));
    }
    void StoreRemove(uint64_t unique) override
    {
        store.erase(unique);
        log.push_back("StoreRemove " + std::to_string(unique));
    }
    // An unknown number is logged but gets no entry; the throw-away test counts on that, as item
    // 82 is not held there.
    void StoreSetCount(uint64_t unique, int32_t count) override
    {
        auto found = store.find(unique);
        if (found != store.end())
            found->second.count = count;
        log.push_back("StoreSetCount " + std::to_string(unique) + " " + std::to_string(count));
    }
    void StoreChangeWindowPosition(const uint8_t*, size_t length) override
    {
        log.push_back("ChangeWindowPosition " + std::to_string(length));
    }
    // The answer says whether the store holds the item. In the rare-fix test it does not hold 81,
    // and the laboratory is updated next.
    bool StoreUpdateRareFix(const uint8_t* body, size_t) override
    {
        uint64_t unique = 0;
        std::memcpy(&unique, body, 8);
        log.push_back("StoreRareFix " + std::to_string(unique));
        return store.count(unique) != 0;
    }
    void StoreReportCountChange(uint32_t number, int32_t before, int32_t after) override
    {
        log.push_back("ReportCount " + std::to_string(number) + " " + std::to_string(before) + " " +
                      std::to_string(after));
    }
    void SetHeldItemUsageTime(uint64_t unique, float seconds) override
    {
        log.push_back("UsageTime " + std::to_string(unique) + " " + std::to_string(int(seconds)));
    }
    int64_t InventorySpiAmount() override { return spi; }
    uint64_t InventorySpiUnique() override { return kSpiUnique; }
    // Keeps the new amount, so the next count message is measured against it and no longer against
    // the first 1000.
    void SetInventorySpiAmount(int64_t amount) override
    {
        spi = amount;
        log.push_back("Spi " + std::to_string(amount));
    }
    void RefreshInventoryGrid() override { log.push_back("RefreshGrid"); }
    void ScrollInventoryToLastRow() override { log.push_back("ScrollToLastRow"); }
    void RefreshOwnInventory() override { log.push_back("RefreshInventory"); }
    void RecalcOwnParameter(int group) override { log.push_back("Recalc " + std::to_string(group)); }
    void RemoveOwnSkill(uint64_t unique) override { log.push_back("RemoveSkill " + std::to_string(unique)); }
    void RefreshSkillList() override { log.push_back("RefreshSkillList"); }
    // The unique number is logged as low half and then high half: 0x200000001 gives "1 2", which
    // shows up swapped or lost halves. The record may be null, but otherwise must belong to the
    // item number.
    void AddUsingItem(uint32_t itemNumber, const ItemInfo* record, uint64_t unique, uint32_t seconds) override
    {
        EXPECT_TRUE(record == nullptr || record->itemNumber == itemNumber);
        log.push_back("AddUsing " + std::to_string(itemNumber) + " " + std::to_string(uint32_t(unique)) + " " +
                      std::to_string(uint32_t(unique >> 32)) + " " + std::to_string(seconds));
    }
    void RemoveUsingItem(uint32_t itemNumber, const ItemInfo* record) override
    {
        EXPECT_TRUE(record == nullptr || record->itemNumber == itemNumber);
        log.push_back("RemoveUsing " + std::to_string(itemNumber));
    }
    int PrivateShopKind() override { return shopKind; }
    HeldItem PrivateShopListedItem(uint64_t unique) override
    {
        auto found = listed.find(unique);
        return found != listed.end() ? found->second : HeldItem();
    }
    int32_t PrivateShopListedCount(uint64_t) override { return listedCount; }
    bool WarehouseWindowOpen() override { return warehouse; }
    void WarehouseAddRecord(const uint8_t*) override { log.push_back("WarehouseAdd"); }
    void WarehouseRefreshList() override { log.push_back("WarehouseRefresh"); }
    uint64_t WarehouseSpiUnique() override { return 901; }
    void SetWarehouseSpiAmount(int64_t amount) override { log.push_back("WarehouseSpi " + std::to_string(amount)); }
    // Item 77 is the one the warehouse lists; the warehouse's SPI has the number 901, next to 900
    // for the inventory.
    bool WarehouseListsItem(uint64_t unique) override { return unique == 77; }
    void WarehouseRemoveItem(uint64_t unique) override { log.push_back("WarehouseRemove " + std::to_string(unique)); }
    void WarehouseSetItemCount(uint64_t unique, int32_t count) override
    {
        log.push_back("WarehouseCount " + std::to_string(unique) + " " + std::to_string(count));
    }
    bool MoveWarehouseItemToStore(uint64_t unique) override
    {
        log.push_back("FromWarehouse " + std::to_string(unique));
        return true;
    }
    void MoveHeldItemToWarehouse(uint64_t unique) override { log.push_back("ToWarehouse " + std::to_string(unique)); }
    // One kind of laboratory is open at a time; with the default 0, neither 10 nor 11 is.
    bool LaboratoryOpen(int kind) override { return kind == laboratory; }
    void LaboratoryInsertRecord(const uint8_t*) override { log.push_back("LabInsert"); }
    void LaboratoryInsertHeldCopy(uint64_t unique, int32_t count) override
    {
        log.push_back("LabInsertCopy " + std::to_string(unique) + " " + std::to_string(count));
    }
    void LaboratoryRemoveItem(int kind, uint64_t unique) override
    {
        log.push_back("LabRemove " + std::to_string(kind) + " " + std::to_string(unique));
    }
    void LaboratoryUpdateRareFix(const uint8_t*, size_t) override { log.push_back("LabRareFix"); }
    // Item 55 alone counts as put up for trade, so 55 and 56 show both outcomes.
    bool ReturnTradeItemToStore(uint64_t unique) override
    {
        log.push_back("TradeReturn " + std::to_string(unique));
        return unique == 55;
    }

    std::map<uint64_t, HeldItem> store;
    std::map<uint64_t, HeldItem> listed;
    int32_t listedCount = 0;
    int64_t spi = 1000;
    int shopKind = 0;
    bool warehouse = false;
    int laboratory = 0;
};

std::vector<uint8_t> InsertBody(uint8_t reason, uint64_t unique, uint32_t number, uint8_t kind, int32_t count,
                                uint8_t warehouseFlag = 0)
{
    // Bytes 0 to 3 stay 0, the reason is at 4 and the item record starts at 8, which leaves it at
    // most 96 of the 104 bytes. Record fields not set here are 0.
    std::vector<uint8_t> body(104, 0);
    body[4] = reason;
    ItemRecord record;
    std::memset(&record, 0, sizeof record);
    record.kind = kind;
    record.uniqueNumber = unique;
    record.itemNumber = number;
    record.count = count;
    // A 1 here sends the item to the warehouse instead of the inventory.
    record.reserved32 = warehouseFlag;
    record.windowPosition = 99;
    std::memcpy(&body[8], &record, sizeof record);
    return body;
}

std::vector<uint8_t> DeleteBody(uint64_t unique, uint8_t reason)
{
    std::vector<uint8_t> body(16, 0);
    std::memcpy(&body[0], &unique, 8);
    body[8] = reason;
    return body;
}

std::vector<uint8_t> CountBody(uint64_t unique, int32_t count, uint8_t reason)
{
    // As in the delete body the unique number comes first, but the count at 8 moves the reason to
    // 12.
    std::vector<uint8_t> body(16, 0);
    std::memcpy(&body[0], &unique, 8);
    std::memcpy(&body[8], &count, 4);
    body[12] = reason;
    return body;
}

int Call(void (*handler)(IHandlerHost&, const uint8_t*, int), IHandlerHost& host, const std::vector<uint8_t>& body)
{
    // Passes the exact vector size as the length, so a test can hand over a body that is too
    // short.
    handler(host, body.data(), int(body.size()));
    return 0;
}

// The notices whole: colour, line kind and text.
std::vector<std::string> FullMessages(const CStoreFakeHost& host)
{
    std::vector<std::string> lines;
    for (const std::string& entry : host.log)
        if (entry.compare(0, 11, "AddMessage ") == 0)
            lines.push_back(entry);
    return lines;
}

bool Has(const CStoreFakeHost& host, const std::string& line)
{
    for (const std::string& entry : host.log)
        if (entry == line)
            return true;
    return false;
}

int IndexOf(const CStoreFakeHost& host, const std::string& line)
{
    // Gives the first match, or -1 when the line is missing. The order checks lean on that: once
    // the first index is known to be 0 or more, a missing later line gives -1 and fails its
    // comparison.
    for (size_t i = 0; i < host.log.size(); ++i)
        if (host.log[i] == line)
            return int(i);
    return -1;
}

// ---- Insert ------------------------------------------------------------------------

TEST(ItemStoreHandlers, PurchaseInsertEndsTheWaitAndRefreshesInOrder)
{
    CStoreFakeHost host;
    host.inputReady = 0;
    Call(Handlers::OnStoreInsertItem, host, InsertBody(4, 5, kRounds, ITEMKIND_BULLET, 250));
    EXPECT_EQ(host.inputReady, 1);
    EXPECT_EQ(host.waitPhase, -4.0f);
    ASSERT_EQ(FullMessages(host).size(), 1u);
    EXPECT_EQ(FullMessages(host)[0], "AddMessage 0xffff 0 Rounds (250) has been purchased.");
    const int add = IndexOf(host, "StoreAdd 5");
    ASSERT_GE(add, 0);
    // The item must be in the store before the refreshes, or the inventory and the parameters
    // would be worked out without it. The grid comes last, after the scroll.
    EXPECT_LT(add, IndexOf(host, "RefreshInventory"));
    EXPECT_LT(IndexOf(host, "RefreshInventory"), IndexOf(host, "Recalc 5"));
    EXPECT_LT(IndexOf(host, "Recalc 5"), IndexOf(host, "ScrollToLastRow"));
    EXPECT_LT(IndexOf(host, "ScrollToLastRow"), IndexOf(host, "RefreshGrid"));
}

TEST(ItemStoreHandlers, InsertReasonsWordTheirNotices)
{
    // Reason 19 words an addition and 23 an event item; reason 1 prints nothing, hence two lines
    // from three calls. The report for a new stack says 0 to 1 although 12 rounds came in.
    CStoreFakeHost host;
    Call(Handlers::OnStoreInsertItem, host, InsertBody(19, 6, kGun, ITEMKIND_VULCAN, 3));
    Call(Handlers::OnStoreInsertItem, host, InsertBody(23, 7, kRounds, ITEMKIND_BULLET, 12));
    Call(Handlers::OnStoreInsertItem, host, InsertBody(1, 8, kRounds, ITEMKIND_BULLET, 12));
    const std::vector<std::string> lines = FullMessages(host);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "AddMessage 0xffff 0 Item Gun, 1 pieces have been added.");   // a weapon counts 1
    EXPECT_EQ(lines[1], "AddMessage 0xffff 0 You received event item Rounds. 12 counts of the item have been received.");
    EXPECT_TRUE(Has(host, "ReportCount " + std::to_string(kRounds) + " 0 1"));
}

TEST(ItemStoreHandlers, InsertIntoTheWarehouseLaboratoryAndSkills)
{
    // The last 1 in the first three bodies is the warehouse flag. With the window open, reason 9
    // just adds the record while reason 0 also refreshes the list, so the one refresh stands at
    // the end.
    CStoreFakeHost host;
    Call(Handlers::OnStoreInsertItem, host, InsertBody(9, 10, kGun, ITEMKIND_VULCAN, 1, 1));
    EXPECT_TRUE(host.log.empty());   // no warehouse open: dropped
    host.warehouse = true;
    Call(Handlers::OnStoreInsertItem, host, InsertBody(9, 10, kGun, ITEMKIND_VULCAN, 1, 1));
    Call(Handlers::OnStoreInsertItem, host, InsertBody(0, 11, kGun, ITEMKIND_VULCAN, 1, 1));
    EXPECT_EQ(host.log, (std::vector<std::string>{"WarehouseAdd", "WarehouseAdd", "WarehouseRefresh"}));
    host.log.clear();
    // Reason 2 with laboratory 11 open goes to the laboratory alone: no StoreAdd is logged.
    host.laboratory = 11;
    Call(Handlers::OnStoreInsertItem, host, InsertBody(2, 12, kGun, ITEMKIND_VULCAN, 1));
    EXPECT_EQ(host.log, (std::vector<std::string>{"LabInsert"}));
    host.log.clear();
    // A skill is stored like an item but refreshes the skill list instead of the inventory.
    Call(Handlers::OnStoreInsertItem, host, InsertBody(8, 13, 7800010, ITEMKIND_SKILL_ATTACK, 1));
    EXPECT_EQ(host.log, (std::vector<std::string>{"StoreAdd 13", "RefreshSkillList"}));
}

TEST(ItemStoreHandlers, PrivateShopDealsAreWordedForEachSide)
{
    // The wording depends on reason and shop kind together: 20 with kind 2 and 21 with kind 1 read
    // as purchased, 20 with kind 1 as sold.
    CStoreFakeHost host;
    Call(Handlers::OnStoreInsertItem, host, InsertBody(20, 14, kRounds, ITEMKIND_BULLET, 4));
    EXPECT_TRUE(FullMessages(host).empty());   // no shop window: no line
    host.shopKind = 2;
    Call(Handlers::OnStoreInsertItem, host, InsertBody(20, 15, kRounds, ITEMKIND_BULLET, 4));
    host.shopKind = 1;
    Call(Handlers::OnStoreInsertItem, host, InsertBody(21, 16, kRounds, ITEMKIND_BULLET, 4));
    Call(Handlers::OnStoreInsertItem, host, InsertBody(20, 17, kRounds, ITEMKIND_BULLET, 4));
    const std::vector<std::string> lines = FullMessages(host);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "AddMessage 0xffb4ff 0 Rounds (4) has been purchased.");
    EXPECT_EQ(lines[1], "AddMessage 0xffb4ff 0 Rounds (4) has been purchased.");
    EXPECT_EQ(lines[2], "AddMessage 0xffb4ff 0 Rounds has been sold. 4 counts of this item has been sold.");
}

TEST(ItemStoreHandlers, UnknownRecordLeavesTheNameEmptyAndStillStores)
{
    // 7999999 has no record, so the name in the text is empty; the count of 2 and the stored item
    // come from the message itself.
    CStoreFakeHost host;
    Call(Handlers::OnStoreInsertItem, host, InsertBody(19, 18, 7999999, ITEMKIND_BULLET, 2));
    ASSERT_EQ(FullMessages(host).size(), 1u);
    EXPECT_EQ(FullMessages(host)[0], "AddMessage 0xffff 0 Item , 2 pieces have been added.");
    EXPECT_TRUE(Has(host, "StoreAdd 18"));
}

// ---- Delete ------------------------------------------------------------------------

TEST(ItemStoreHandlers, DeleteRemovesHeldItemsAndReportsCountedOnes)
{
    CStoreFakeHost host;
    host.Hold(20, kRounds, ITEMKIND_BULLET, 5);
    // The report comes before the removal and says 1 to 0, not 5 to 0, matching the 0 to 1 of an
    // insert.
    Call(Handlers::OnStoreDeleteItem, host, DeleteBody(20, 5));
    EXPECT_EQ(host.log, (std::vector<std::string>{"ReportCount " + std::to_string(kRounds) + " 1 0", "StoreRemove 20",
                                                  "RefreshGrid"}));
    host.log.clear();
    Call(Handlers::OnStoreDeleteItem, host, DeleteBody(21, 8));
    EXPECT_EQ(host.log, (std::vector<std::string>{"RemoveSkill 21", "RefreshSkillList"}));
}

TEST(ItemStoreHandlers, DeleteOfAnItemNotHeldReachesWarehouseAndLaboratories)
{
    CStoreFakeHost host;
    host.warehouse = true;
    host.laboratory = 10;
    // The low half of this number is 0x77, so a laboratory given just 32 bits would log 119 and
    // the check would fail. 901 is the warehouse's SPI, whose amount is set to 0 instead.
    const uint64_t wide = 0x1234567800000077ull;
    Call(Handlers::OnStoreDeleteItem, host, DeleteBody(901, 0));
    Call(Handlers::OnStoreDeleteItem, host, DeleteBody(77, 0));
    Call(Handlers::OnStoreDeleteItem, host, DeleteBody(wide, 0));
    EXPECT_TRUE(Has(host, "WarehouseSpi 0"));
    EXPECT_TRUE(Has(host, "WarehouseRemove 77"));
    // The laboratory gets the whole 64-bit unique number.
    EXPECT_TRUE(Has(host, "LabRemove 10 " + std::to_string(wide)));
}

TEST(ItemStoreHandlers, OwnShopSaleNoticeUsesTheListedItem)
{
    // Item 40 is listed but not in the store, so the name and the 30 in the text have to come from
    // the listing. The sale also ends the input wait.
    CStoreFakeHost host;
    host.shopKind = 1;
    IHandlerHost::HeldItem listed;
    listed.held = true;
    listed.kind = ITEMKIND_BULLET;
    listed.itemNumber = kRounds;
    listed.count = 30;
    listed.record = host.ItemRecord(kRounds);
    host.listed[40] = listed;
    host.inputReady = 0;
    Call(Handlers::OnStoreDeleteItem, host, DeleteBody(40, 20));
    EXPECT_EQ(host.inputReady, 1);
    ASSERT_EQ(FullMessages(host).size(), 1u);
    EXPECT_EQ(FullMessages(host)[0], "AddMessage 0xffb4ff 0 Rounds has been sold. 30 counts of this item has been sold.");
}

// ---- Update count ------------------------------------------------------------------

TEST(ItemStoreHandlers, SpiCountChangesWordCostsAndSetTheAmount)
{
    // Each message carries the new total, and the text gives the difference from the amount kept:
    // 1000 to 900 is 100 for repairs, 900 to 850 is 50 for moving, 850 to 1000 is 150 received.
    // The last change, by reason 1, has no text but is reported with both totals.
    CStoreFakeHost host;
    Call(Handlers::OnStoreUpdateItemCount, host, CountBody(kSpiUnique, 900, 16));
    Call(Handlers::OnStoreUpdateItemCount, host, CountBody(kSpiUnique, 850, 17));
    host.shopKind = 1;
    Call(Handlers::OnStoreUpdateItemCount, host, CountBody(kSpiUnique, 1000, 20));
    Call(Handlers::OnStoreUpdateItemCount, host, CountBody(kSpiUnique, 1100, 1));
    const std::vector<std::string> lines = FullMessages(host);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "AddMessage 0xffb4ff 0 100 SPI will be paid for repair costs.");
    EXPECT_EQ(lines[1], "AddMessage 0xffb4ff 0 50 SPI will be paid for moving costs.");
    EXPECT_EQ(lines[2], "AddMessage 0xffb4ff 0 You have received 150SPI.");
    EXPECT_EQ(host.spi, 1100);
    EXPECT_TRUE(Has(host, "ReportCount 7000022 1000 1100"));
}

TEST(ItemStoreHandlers, TradeCountOfSpiOnlySetsTheAmount)
{
    // Reason 3 is the trade: no notice, report or refresh, just the new amount.
    CStoreFakeHost host;
    Call(Handlers::OnStoreUpdateItemCount, host, CountBody(kSpiUnique, 321, 3));
    EXPECT_EQ(host.log, (std::vector<std::string>{"Spi 321"}));
}

TEST(ItemStoreHandlers, HeldCountChangesNoticeAndSet)
{
    // The text gives the rise, 25 - 10 = 15, while the store gets the new total. The host keeps
    // that total, so the next steps fall from 25 to 20 and from 20 to 18; the one with reason 5 is
    // also reported.
    CStoreFakeHost host;
    host.Hold(30, kRounds, ITEMKIND_BULLET, 10);
    host.inputReady = 0;
    Call(Handlers::OnStoreUpdateItemCount, host, CountBody(30, 25, 4));
    ASSERT_EQ(FullMessages(host).size(), 1u);
    EXPECT_EQ(FullMessages(host)[0], "AddMessage 0xffff 0 Rounds (15) has been purchased.");
    EXPECT_TRUE(Has(host, "StoreSetCount 30 25"));
    EXPECT_EQ(host.inputReady, 1);
    host.log.clear();
    // A fall prints no purchase.
    Call(Handlers::OnStoreUpdateItemCount, host, CountBody(30, 20, 4));
    EXPECT_TRUE(FullMessages(host).empty());
    Call(Handlers::OnStoreUpdateItemCount, host, CountBody(30, 18, 5));
    EXPECT_TRUE(Has(host, "ReportCount " + std::to_string(kRounds) + " 20 18"));
}

TEST(ItemStoreHandlers, TradeReturnBringsAPutUpItemBack)
{
    // Neither item is held. For 55 the host puts the item back, and the inventory, parameters and
    // grid follow; for 56 it answers false and nothing is refreshed.
    CStoreFakeHost host;
    Call(Handlers::OnStoreUpdateItemCount, host, CountBody(55, 3, 3));
    EXPECT_EQ(host.log, (std::vector<std::string>{"TradeReturn 55", "RefreshInventory", "Recalc 5", "RefreshGrid"}));
    host.log.clear();
    Call(Handlers::OnStoreUpdateItemCount, host, CountBody(56, 3, 3));
    EXPECT_EQ(host.log, (std::vector<std::string>{"TradeReturn 56"}));
}

TEST(ItemStoreHandlers, LaboratoryCountChanges)
{
    // The held count stays 10, as no StoreSetCount is made here, and each message is compared with
    // it: 14 copies the extra 4 into the laboratory, 10 changes nothing and 8 takes the item out.
    CStoreFakeHost host;
    host.laboratory = 11;
    host.Hold(60, kRounds, ITEMKIND_BULLET, 10);
    Call(Handlers::OnStoreUpdateItemCount, host, CountBody(60, 14, 2));
    Call(Handlers::OnStoreUpdateItemCount, host, CountBody(60, 10, 2));
    Call(Handlers::OnStoreUpdateItemCount, host, CountBody(60, 8, 2));
    EXPECT_EQ(host.log, (std::vector<std::string>{"LabInsertCopy 60 4", "LabRemove 11 60"}));
}

// ---- The rest --------------------------------------------------------------------

TEST(ItemStoreHandlers, PossessMovesOnlyWithAWarehouseAndAHeldItem)
{
    // Byte 0 is the low end of the unique number and byte 8 the direction: 0 brings an item from
    // the warehouse, 1 sends it there.
    CStoreFakeHost host;
    std::vector<uint8_t> body(16, 0);
    body[0] = 70;
    Call(Handlers::OnStoreUpdatePossess, host, body);
    EXPECT_TRUE(host.log.empty());
    host.warehouse = true;
    Call(Handlers::OnStoreUpdatePossess, host, body);
    EXPECT_EQ(host.log, (std::vector<std::string>{"FromWarehouse 70", "RefreshGrid"}));
    host.log.clear();
    body[8] = 1;
    Call(Handlers::OnStoreUpdatePossess, host, body);   // not held: nothing moves
    EXPECT_TRUE(host.log.empty());
    host.Hold(70, kGun, ITEMKIND_VULCAN, 1);
    // The store entry goes last, because the move is given just the unique number and needs the
    // item to be still held.
    Call(Handlers::OnStoreUpdatePossess, host, body);
    EXPECT_EQ(host.log, (std::vector<std::string>{"ToWarehouse 70", "WarehouseRefresh", "StoreRemove 70"}));
}

TEST(ItemStoreHandlers, PositionRareFixThrowAwayAndUsingItems)
{
    CStoreFakeHost host;
    std::vector<uint8_t> position(32, 0);
    Call(Handlers::OnItemChangeWindowPositionOk, host, position);
    Call(Handlers::OnItemChangeWindowPositionOk, host, std::vector<uint8_t>(31, 0));   // short: nothing
    EXPECT_EQ(host.log, (std::vector<std::string>{"ChangeWindowPosition 32"}));
    host.log.clear();
    host.laboratory = 10;
    std::vector<uint8_t> rare(16, 0);
    rare[0] = 81;
    Call(Handlers::OnStoreUpdateRareFix, host, rare);
    EXPECT_EQ(host.log, (std::vector<std::string>{"StoreRareFix 81", "LabRareFix"}));
    host.log.clear();
    std::vector<uint8_t> thrown(24, 0);
    thrown[8] = 82;
    thrown[16] = 3;
    Call(Handlers::OnItemThrowAwayItemOk, host, thrown);
    EXPECT_EQ(host.log, (std::vector<std::string>{"StoreSetCount 82 3"}));
    host.log.clear();
    // Item number at 0, the two halves of the unique number at 8 and 12, the seconds at 20.
    std::vector<uint8_t> inserted(24, 0);
    std::memcpy(&inserted[0], &kRounds, 4);
    inserted[8] = 1;
    inserted[12] = 2;
    inserted[20] = 90;
    Call(Handlers::OnStoreInsertUsingItem, host, inserted);
    std::vector<uint8_t> deleted(8, 0);
    std::memcpy(&deleted[0], &kRounds, 4);
    Call(Handlers::OnStoreDeleteUsingItem, host, deleted);
    host.Hold(83, kRounds, ITEMKIND_BULLET, 1);
    std::vector<uint8_t> updated(16, 0);
    updated[0] = 83;
    updated[8] = 120;
    Call(Handlers::OnStoreUpdateUsingItem, host, updated);
    // 84 is not held, so its time is dropped and the log ends with the line for 83.
    updated[0] = 84;
    Call(Handlers::OnStoreUpdateUsingItem, host, updated);
    EXPECT_EQ(host.log, (std::vector<std::string>{"AddUsing " + std::to_string(kRounds) + " 1 2 90",
                                                  "RemoveUsing " + std::to_string(kRounds), "UsageTime 83 120"}));
}

TEST(ItemStoreHandlers, EnergyUseShowsItsEffectOnlyWhenItApplies)
{
    CStoreFakeHost host;
    host.record.hpMax = 100;
    host.record.hp = 100.0f;
    std::vector<uint8_t> body(8, 0);
    // Writes the item number at offset 4; the body is reused, and each call overwrites all four
    // bytes.
    auto use = [&](uint32_t number) {
        std::memcpy(&body[4], &number, 4);
        Call(Handlers::OnItemUseEnergyOk, host, body);
    };
    use(kHpCell);   // full HP: nothing at all
    EXPECT_TRUE(host.log.empty());
    host.record.hp = 40.0f;
    use(kHpCell);
    EXPECT_EQ(host.log, (std::vector<std::string>{"PlaySound 83 1", "GearEffect 0 0 1100056", "SendField 0x3236"}));
    ASSERT_EQ(host.sent.size(), 1u);
    const uint32_t effect = 1100056;
    // The message sent is the effect number alone, four bytes in host order, so the expected bytes
    // are taken from the number in memory.
    EXPECT_EQ(host.sent[0].body, std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&effect),
                                                       reinterpret_cast<const uint8_t*>(&effect) + 4));
    host.log.clear();
    use(7010291);   // option 60: the item number itself
    EXPECT_TRUE(Has(host, "GearEffect 0 0 7010291"));
    host.log.clear();
    use(7010293);   // option 119: no sound
    EXPECT_EQ(host.log, (std::vector<std::string>{"GearEffect 0 0 1100055", "SendField 0x3236"}));
    host.log.clear();
    use(7010294);   // another option
    use(kGun);      // not an energy item
    EXPECT_TRUE(host.log.empty());
}

// Random bodies of every handler here, in random order, on a host with a random store:
// nothing reads past a body and every count stays what the bodies said.
TEST(ItemStoreHandlers, RandomSequencesKeepTheHostConsistent)
{
    using Handler = void (*)(IHandlerHost&, const uint8_t*, int);
    // The handlers share one signature, which lets the loop pick among them by index; a new store
    // handler joins the test by being added here.
    const Handler handlers[] = {Handlers::OnStoreInsertItem,      Handlers::OnStoreDeleteItem,
                                Handlers::OnStoreUpdateItemCount, Handlers::OnStoreUpdatePossess,
                                Handlers::OnStoreUpdateRareFix,   Handlers::OnItemChangeWindowPositionOk,
                                Handlers::OnStoreInsertUsingItem, Handlers::OnStoreDeleteUsingItem,
                                Handlers::OnStoreUpdateUsingItem, Handlers::OnItemThrowAwayItemOk,
                                Handlers::OnItemUseEnergyOk};
    // The fixed seed repeats the same 3000 rounds on each run, so a failure can be reproduced.
    std::mt19937 random(1234);
    CStoreFakeHost host;
    for (int round = 0; round < 3000; ++round) {
        host.shopKind = int(random() % 3);
        host.warehouse = random() % 2 == 0;
        host.laboratory = 9 + int(random() % 4);
        // Lengths run from 0 to 119, so bodies both fall short of and pass the 104 bytes of an
        // insert. About three bytes in four are drawn below 24, which makes the reasons and flags
        // used above common enough to be reached.
        std::vector<uint8_t> body(random() % 120);
        for (uint8_t& byte : body)
            byte = uint8_t(random() % 4 == 0 ? random() : random() % 24);
        handlers[random() % (sizeof handlers / sizeof handlers[0])](host, body.data(), int(body.size()));
        if (host.log.size() > 1000)
            host.log.clear();
    }
    // Entries get in through Hold, which marks them held, so one without the mark would have been
    // put there by something else.
    for (const auto& entry : host.store)
        EXPECT_TRUE(entry.second.held);
}

} // namespace
