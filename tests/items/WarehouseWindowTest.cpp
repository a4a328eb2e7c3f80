// The warehouse window's list as the store list fills it: a warehouse-target list goes to
// the city frame's window of building kind 13 (as the client's store host routes it),
// skills are passed over, the SPI item sets the store's SPI, energies take a repeated
// record's count, other kinds refuse a repeated unique number, and the done message
// makes the list ready. Also the brigade store's request and the list's later changes.
#include "gamedata/ItemRecord.h"
#include "gamedata/ItemStore.h"
#include "gamedata/StoreListReceiver.h"
#include "windows/items/CityFrame.h"
#include "windows/items/WarehouseWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// The client's routing of the warehouse target: the city frame's building window 13.
class FrameStoreHost : public CStoreListHost {
public:
    // Keeps a reference, not a copy, so the frame must outlive this host, and a window put into
    // the frame later is still found.
    explicit FrameStoreHost(CCityFrame& frame) : frame_(frame) {}
    CWarehouseWindow* Warehouse() const
    {
        // The cast is unchecked and relies on slot 13 holding a CWarehouseWindow. An empty slot
        // comes through as null, which is why the callers below test the result first.
        return static_cast<CWarehouseWindow*>(frame_.GetBuildingWindow(13));
    }
    size_t AddWarehouseItem(const uint8_t* record) override
    {
        // Without a window the record counts as zero bytes used, and that ends the hand-over: the
        // test without a warehouse expects 0 records handed on.
        return Warehouse() != nullptr ? Warehouse()->AddItem(record, 0) : 0;
    }
    bool WarehouseOpen() override { return Warehouse() != nullptr; }
    void RefreshWarehouseList() override
    {
        if (Warehouse() != nullptr)
            Warehouse()->RefreshList();
    }
    // Calls that touch the server wait or the inventory are logged by name, so a test can compare
    // the whole log and also notice a call that should not have come.
    void EndServerWait() override { calls.push_back("EndServerWait"); }
    void RefreshInventory() override { calls.push_back("RefreshInventory"); }
    void RecalcParameter(int) override { calls.push_back("RecalcParameter"); }
    bool HasMainInterface() override { return false; }
    void RefreshInventoryGrid() override { calls.push_back("RefreshInventoryGrid"); }
    void RefreshSkillList() override {}
    void LoadQuickSlots() override {}
    CharacterStatParts OwnStats() override { return CharacterStatParts{0, 0, 0, 0, 0, 0}; }
    void AddSystemMessage(const char* text, uint32_t, int) override { messages.push_back(text); }

    std::vector<std::string> calls, messages;

private:
    CCityFrame& frame_;
};

ItemRecord WarehouseRecord(uint8_t kind, uint64_t unique, uint32_t item, int32_t count)
{
    // Zeroing first gives the fields not set here a known value, so records built from the same
    // arguments hold the same field values.
    ItemRecord record = {};
    record.kind = kind;
    record.uniqueNumber = unique;
    record.itemNumber = item;
    record.count = count;
    record.windowPosition = 99;
    return record;
}

// A T_FC_STORE_PUT_ITEM body: the byte count, then the records (skills cut to 48 bytes).
std::vector<uint8_t> PutItemBody(const std::vector<ItemRecord>& records)
{
    // Four bytes are held back for the count, which is known only after the records, of differing
    // lengths by kind, have been appended.
    std::vector<uint8_t> body(4);
    for (const ItemRecord& record : records) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
        body.insert(body.end(), bytes, bytes + ItemRecordLengthOfKind(record.kind));
    }
    // The count covers the records alone: a body of 100 bytes carries 96 here.
    const uint32_t count = uint32_t(body.size() - 4);
    std::memcpy(body.data(), &count, 4);
    return body;
}

class WarehouseWindowTest : public ::testing::Test {
protected:
    void OpenWarehouse()
    {
        // The frame's slot takes ownership of the window, and a second call would replace the
        // first one.
        frame.buildingWindows[13].reset(new CWarehouseWindow(&frame, nullptr));
    }
    void ReceiveList(const std::vector<ItemRecord>& records)
    {
        // The fifth byte is the low byte of a little-endian 1, the target that the header step
        // stores in the fixture's target field. The body and done steps read it from there, so the
        // header has to come first.
        const uint8_t header[8] = {0, 0, 0, 0, 1, 0, 0, 0};
        OnStorePutItemHeader(target, header, sizeof header);
        const std::vector<uint8_t> body = PutItemBody(records);
        handed = OnStorePutItem(target, body.data(), body.size(), nullptr, host);
        OnStorePutItemDone(target, nullptr, 0, nullptr, host);
    }

    // The frame is declared before the host because members are built in this order and the host
    // binds to the frame.
    CCityFrame frame;
    FrameStoreHost host{frame};
    uint8_t target = 0;
    int handed = 0;
};

TEST_F(WarehouseWindowTest, AWarehouseListFillsTheFramesWarehouseWindow)
{
    OpenWarehouse();
    CWarehouseWindow* warehouse = host.Warehouse();
    ASSERT_NE(warehouse, nullptr);
    EXPECT_EQ(warehouse->listReady, 0);

    // Of the seven records, the kind 50 skill is passed over, the kind 16 record becomes the SPI,
    // the second 503 only updates a count and the second 501 is refused. That leaves 503, 501 and
    // 505 in the list, while the handed count still includes all seven.
    ReceiveList({WarehouseRecord(1, 501, 7001000, 1), WarehouseRecord(50, 502, 7800000, 1),
                 WarehouseRecord(18, 503, 7000790, 4), WarehouseRecord(16, 504, kMoneyItemNumber, 900),
                 WarehouseRecord(18, 503, 7000790, 9), WarehouseRecord(1, 501, 7001000, 1),
                 WarehouseRecord(5, 505, 7002600, 1)});

    EXPECT_EQ(target, 1);
    EXPECT_EQ(handed, 7);
    ASSERT_EQ(warehouse->items.size(), 3u);
    // The refresh sorts; without records the items go by item number.
    EXPECT_EQ(warehouse->items[0]->uniqueNumber, 503u);
    // The repeated record replaces the count: 4 becomes 9, not 13.
    EXPECT_EQ(warehouse->items[0]->count, 9);
    EXPECT_EQ(warehouse->items[1]->uniqueNumber, 501u);
    EXPECT_EQ(warehouse->items[1]->itemNumber, 7001000u);
    EXPECT_EQ(warehouse->items[2]->uniqueNumber, 505u);
    EXPECT_EQ(warehouse->spiAmount, 900);
    EXPECT_EQ(warehouse->spiUnique, 504u);
    EXPECT_EQ(warehouse->listReady, 1);
    // Comparing the whole log shows that a warehouse list ends the server wait once and sets off
    // none of the logged inventory refreshes.
    EXPECT_EQ(host.calls, std::vector<std::string>{"EndServerWait"});
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(WarehouseWindowTest, WithoutAWarehouseWindowTheListIsDropped)
{
    // OpenWarehouse is left out on purpose, so slot 13 is empty. The done message must still end
    // the server wait although nothing was stored.
    ReceiveList({WarehouseRecord(1, 501, 7001000, 1)});
    EXPECT_EQ(handed, 0);
    EXPECT_EQ(host.Warehouse(), nullptr);
    EXPECT_EQ(host.calls, std::vector<std::string>{"EndServerWait"});
}

TEST_F(WarehouseWindowTest, AShortRecordShowsTheSizeErrorAndKeepsWhatCameBefore)
{
    OpenWarehouse();
    const uint8_t header[8] = {0, 0, 0, 0, 1, 0, 0, 0};
    OnStorePutItemHeader(target, header, sizeof header);
    std::vector<uint8_t> body = PutItemBody({WarehouseRecord(1, 601, 7001000, 1), WarehouseRecord(1, 602, 7001001, 1)});
    // Cuts the second record short. The count is then rewritten to match the smaller body, so the
    // error comes from the incomplete record and not from a count that disagrees with the size.
    body.resize(body.size() - 10);
    const uint32_t count = uint32_t(body.size() - 4);
    std::memcpy(body.data(), &count, 4);
    // The result counts the records handed on before the short one, here just 601.
    EXPECT_EQ(OnStorePutItem(target, body.data(), body.size(), nullptr, host), 1);
    ASSERT_EQ(host.Warehouse()->items.size(), 1u);
    EXPECT_EQ(host.Warehouse()->items[0]->uniqueNumber, 601u);
    EXPECT_EQ(host.messages, std::vector<std::string>{kStoreItemSizeErrorText});
}

TEST_F(WarehouseWindowTest, ChangesAfterTheListKeepItReady)
{
    OpenWarehouse();
    CWarehouseWindow* warehouse = host.Warehouse();
    ReceiveList({WarehouseRecord(1, 701, 7001000, 1), WarehouseRecord(18, 702, 7000790, 5)});
    ASSERT_EQ(warehouse->items.size(), 2u);

    // SetItemCount stores the given value rather than subtracting it: 5 becomes 2, not 3.
    warehouse->SetItemCount(702, 2);
    EXPECT_EQ(warehouse->FindItem(702)->count, 2);
    warehouse->SetItemCount(999, 7);   // not listed: nothing
    EXPECT_EQ(warehouse->FindItem(999), nullptr);

    const ItemRecord again = WarehouseRecord(1, 701, 7001000, 1);
    EXPECT_FALSE(warehouse->InsertItem(new CItemInstance(again)));
    // Unique numbers decide what is a duplicate, not item numbers: 703 is accepted although it
    // shares item number 7001000 with 701.
    EXPECT_TRUE(warehouse->InsertItem(new CItemInstance(WarehouseRecord(1, 703, 7001000, 1))));
    EXPECT_EQ(warehouse->items.size(), 3u);

    warehouse->RemoveItem(701);
    ASSERT_EQ(warehouse->items.size(), 2u);
    EXPECT_EQ(warehouse->items[0]->uniqueNumber, 702u);
    EXPECT_EQ(warehouse->items[1]->uniqueNumber, 703u);
    EXPECT_EQ(warehouse->listReady, 1);
}

TEST_F(WarehouseWindowTest, ANewVisitEmptiesTheListUntilTheNextOneIsReady)
{
    OpenWarehouse();
    CWarehouseWindow* warehouse = host.Warehouse();
    ReceiveList({WarehouseRecord(1, 801, 7001000, 1), WarehouseRecord(16, 802, kMoneyItemNumber, 40)});
    // One reset must clear the items, the SPI amount and the ready flag together, otherwise the
    // previous visit's list would still pass as current. It also raises the entry count to 1.
    warehouse->ResetForEntry();
    EXPECT_TRUE(warehouse->items.empty());
    EXPECT_EQ(warehouse->spiAmount, 0);
    EXPECT_EQ(warehouse->listReady, 0);
    EXPECT_EQ(warehouse->entries, 1);
}

TEST_F(WarehouseWindowTest, TheBrigadeStoreRequestNamesStoreTwo)
{
    std::vector<std::vector<uint8_t>> sent;
    std::vector<uint16_t> types;
    // Two different values, so that swapped words would show up in the expected bytes.
    frame.host.ownRecordWords = [](uint32_t* a, uint32_t* b) { *a = 0x1234; *b = 0x5678; };
    // Copies the bytes during the call, so the comparison below does not depend on how long the
    // sender keeps its buffer.
    frame.host.writeField = [&](uint16_t type, const void* body, size_t length) {
        const uint8_t* bytes = static_cast<const uint8_t*>(body);
        types.push_back(type);
        sent.emplace_back(bytes, bytes + length);
        return 1;
    };
    frame.SendStoreRequest(2);
    ASSERT_EQ(types, std::vector<uint16_t>{0x4200});
    // Four little-endian 32-bit words: the two own-record words 0x1234 and 0x5678, the store
    // number 2 passed above, and 1.
    const std::vector<uint8_t> expected = {0x34, 0x12, 0, 0, 0x78, 0x56, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(sent[0], expected);
}

}  // namespace
