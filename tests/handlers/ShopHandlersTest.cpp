// The shop answers on a recording host: the goods lists by building kind and their size
// rules, purchases with record-length checks, sales, resupply lines, colours and the
// warehouse transfer.
#include "handlers/ServerHandlers.h"
#include "handlers/ShopBodies.h"
#include "tests/handlers/FakeHandlerHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Each override appends one line to the log, so a test that compares the whole log checks the
// order of the calls as well as their values. The public fields are the answers the handlers get
// back; set them before feeding a message.
class ShopFakeHost : public CFakeHandlerHost
{
public:
    int openShopKind = 2;
    // Unique numbers the two moves and the colouring accept. A successful move logs its line but
    // leaves both lists as they are, so the same number would be accepted again.
    std::vector<uint32_t> storeHeld;
    std::vector<uint32_t> warehouseHeld;
    // Left empty, the name lookup fails; ColourAnswer uses that for a purchase that colours the
    // item but prints no line.
    std::string colourName;
    // Index 0 answers for the primary weapon and index 1 for the secondary one, which is how
    // resupply codes 77 and 78 come to name different weapons.
    std::string weaponNames[2] = {"Vulcan", "Missile"};

    int OpenShopKind() const override { return openShopKind; }
    void AddItemShopItem(const uint8_t* record) override { Log("ItemShop " + Number(record)); }
    void FinishItemShopList() override { Log("FinishItemShop"); }
    void AddSkillShopItem(const uint8_t* record) override { Log("SkillShop " + Number(record)); }
    void FinishSkillShopList() override { Log("FinishSkillShop"); }
    void AddCashShopItem(const uint8_t* record) override { Log("CashShop " + Number(record)); }
    void FinishCashShopList() override { Log("FinishCashShop"); }
    void SetInventorySpi(uint32_t spi) override { Log("Spi " + std::to_string(spi)); }
    // Logs without looking at storeHeld, so a sale test needs no held item, unlike the colour and
    // warehouse tests.
    void SetStoreItemCount(uint64_t unique, int32_t count) override
    {
        Log("SetCount " + std::to_string(unique) + " " + std::to_string(count));
    }
    // A number that is not held returns false and leaves no line, so an empty log in a test shows
    // that the handler stopped at the refusal.
    bool SetStoreItemColour(uint64_t unique, uint32_t colour) override
    {
        if (!Holds(storeHeld, unique))
            return false;
        Log("ItemColour " + std::to_string(unique) + " " + std::to_string(colour));
        return true;
    }
    void SetOwnArmourColour(uint32_t colour) override { Log("ArmourColour " + std::to_string(colour)); }
    // snprintf cuts a long name to 43 characters and its terminator. On failure the buffer is left
    // untouched, so the caller must go by the return value.
    bool ColourShopItemName(uint32_t, char (&out)[44]) const override
    {
        if (colourName.empty())
            return false;
        std::snprintf(out, sizeof out, "%s", colourName.c_str());
        return true;
    }
    // Any nonzero value selects index 1, which keeps the access inside the two names.
    bool OwnWeaponItemName(int secondary, char (&out)[44]) const override
    {
        std::snprintf(out, sizeof out, "%s", weaponNames[secondary ? 1 : 0].c_str());
        return true;
    }
    bool MoveWarehouseItemToStore(uint64_t unique) override
    {
        if (!Holds(warehouseHeld, unique))
            return false;
        Log("ToStore " + std::to_string(unique));
        return true;
    }
    bool MoveStoreItemToWarehouse(uint64_t unique) override
    {
        if (!Holds(storeHeld, unique))
            return false;
        Log("ToWarehouse " + std::to_string(unique));
        return true;
    }
    void RefreshSkillList() override { Log("RefreshSkillList"); }
    void RefreshSkillShop() override { Log("RefreshSkillShop"); }

private:
    // The held numbers are widened to 64 bits for the comparison, so a unique number above the
    // 32-bit range matches nothing instead of being cut down to a wrong match.
    static bool Holds(const std::vector<uint32_t>& held, uint64_t unique)
    {
        for (uint32_t u : held)
            if (u == unique)
                return true;
        return false;
    }
    // Copies the first four bytes of a record instead of casting the pointer, because records
    // start two bytes into the body plus multiples of 56 and need not be aligned. The caller must
    // pass at least four readable bytes.
    static std::string Number(const uint8_t* record)
    {
        uint32_t n;
        std::memcpy(&n, record, 4);
        return std::to_string(n);
    }
};

// Builds a goods list: a two-byte announced size, then 56-byte records with the item number in
// their first four bytes. ShopList(112, {7001, 7002}) gives 114 bytes with the numbers at offsets
// 2 and 58. The announced size is independent of the items, so a test can make the two disagree.
std::vector<uint8_t> ShopList(uint16_t announced, const std::vector<uint32_t>& items, size_t extra = 0)
{
    std::vector<uint8_t> body(2 + 56 * items.size() + extra, 0);
    std::memcpy(body.data(), &announced, 2);
    for (size_t i = 0; i < items.size(); ++i)
        std::memcpy(body.data() + 2 + 56 * i, &items[i], 4);
    return body;
}

// Calls the handler directly with the bare body: there is no message type in front, and the length
// passed is exactly that of the vector.
void Feed(void (*handler)(IHandlerHost&, const uint8_t*, int), ShopFakeHost& host, const std::vector<uint8_t>& body)
{
    handler(host, body.data(), int(body.size()));
}

// Builds a purchase answer: money at offset 0, the announced record bytes n at 4, records from 8.
// Only the kind byte of a record is filled in. Since n and bodyBytes are given separately, either
// one can be made the limit the handler runs into.
std::vector<uint8_t> BuyAnswer(uint32_t spi, int32_t n, const std::vector<uint8_t>& kinds, size_t bodyBytes)
{
    std::vector<uint8_t> body(8 + bodyBytes, 0);
    std::memcpy(body.data(), &spi, 4);
    std::memcpy(body.data() + 4, &n, 4);
    size_t at = 8;
    for (uint8_t kind : kinds) {
        // A kind whose record would start past the end of the body is skipped, so a deliberately
        // short body is not written out of bounds.
        if (at < body.size())
            body[at] = kind;
        // Kinds 50 to 53 take 48 bytes and others 96. The step has to agree with the sizes the
        // handler walks by, or later kind bytes land in the wrong place: {50, 51} puts them at 8
        // and 56, {0, 0} at 8 and 104.
        at += kind >= 50 && kind <= 53 ? 48 : 96;
    }
    return body;
}

TEST(ShopHandlersTest, GoodsListGoesToTheWindowOfTheBuildingKind)
{
    // The list messages have the same layout for every window; the open building kind at the
    // moment of arrival picks the target. Kinds 2 and 17 lead to the item shop, 14 to the skill
    // shop and 100 to the cash shop.
    ShopFakeHost host;
    Feed(Handlers::OnShopPutItem, host, ShopList(112, {7001, 7002}));
    Feed(Handlers::OnShopPutItemDone, host, std::vector<uint8_t>(4, 0));
    EXPECT_EQ(host.log, (std::vector<std::string>{"ItemShop 7001", "ItemShop 7002", "FinishItemShop"}));
    host.log.clear();
    host.openShopKind = 17;
    Feed(Handlers::OnShopPutItem, host, ShopList(56, {7003}));
    // The kind changes before the list of kind 17 is finished, so the done message that follows
    // ends the skill shop list and no second item shop line appears.
    host.openShopKind = 14;
    Feed(Handlers::OnShopPutItem, host, ShopList(56, {7004}));
    Feed(Handlers::OnShopPutItemDone, host, std::vector<uint8_t>(4, 0));
    host.openShopKind = 100;
    Feed(Handlers::OnShopPutItem, host, ShopList(56, {7005}));
    Feed(Handlers::OnShopPutItemDone, host, std::vector<uint8_t>(4, 0));
    EXPECT_EQ(host.log, (std::vector<std::string>{"ItemShop 7003", "SkillShop 7004", "FinishSkillShop",
                                                  "CashShop 7005", "FinishCashShop"}));
}

TEST(ShopHandlersTest, SupplyDepotAndNoOpenWindowDropTheList)
{
    ShopFakeHost host;
    // The log is not cleared between the kinds, so the single check after the loop covers both
    // messages for all four of them.
    for (int kind : {9, -1, 13, 5}) {
        host.openShopKind = kind;
        Feed(Handlers::OnShopPutItem, host, ShopList(56, {7001}));
        Feed(Handlers::OnShopPutItemDone, host, std::vector<uint8_t>(4, 0));
    }
    EXPECT_TRUE(host.log.empty());
}

// Whole records only: n not a multiple of 56, n beyond the body, and a body cut short
// all stop at the last whole record with the size error.
TEST(ShopHandlersTest, OnlyWholeRecordsInsideBothCountAndBody)
{
    ShopFakeHost host;
    // 60 announced bytes hold one whole record and 4 bytes over, so 7001 is added and the second
    // record is refused although the body contains it.
    Feed(Handlers::OnShopPutItem, host, ShopList(60, {7001, 7002}));
    EXPECT_EQ(host.LogStartingWith("ItemShop"), (std::vector<std::string>{"ItemShop 7001"}));
    EXPECT_EQ(host.Messages(), (std::vector<std::string>{"Receiving store Item Size(-) error"}));
    host.log.clear();
    // 168 bytes announce three records but the body has two: both are added, then the missing
    // third gives one error.
    Feed(Handlers::OnShopPutItem, host, ShopList(168, {7001, 7002}));
    EXPECT_EQ(host.LogStartingWith("ItemShop").size(), 2u);
    EXPECT_EQ(host.Messages().size(), 1u);
    host.log.clear();
    // Here the announced size is right and the body lacks its last byte, leaving 55 bytes for the
    // second record.
    std::vector<uint8_t> cut = ShopList(112, {7001, 7002});
    cut.resize(cut.size() - 1);
    Feed(Handlers::OnShopPutItem, host, cut);
    EXPECT_EQ(host.LogStartingWith("ItemShop").size(), 1u);
    host.log.clear();
    // An announced size of zero is a valid empty list and gives no error line.
    Feed(Handlers::OnShopPutItem, host, ShopList(0, {}));
    EXPECT_TRUE(host.log.empty());
    // A single byte cannot hold the two-byte size, so the handler leaves without a line.
    Feed(Handlers::OnShopPutItem, host, std::vector<uint8_t>(1, 0));
    EXPECT_TRUE(host.log.empty());
}

TEST(ShopHandlersTest, BuyAnswerWithNoRecordsSetsMoneyEndsTheWaitAndRefreshes)
{
    ShopFakeHost host;
    // Starts in the waiting state, so the answer has to turn input back on. The exact comparison
    // below also fixes the order: money first, then the end of the wait, then the refreshes.
    host.inputReady = 0;
    Feed(Handlers::OnShopBuyItemOk, host, BuyAnswer(1234, 0, {}, 0));
    EXPECT_EQ(host.log, (std::vector<std::string>{"Spi 1234", "InputReady 1", "WaitPhase -4", "RefreshItemWindows",
                                                  "RefreshSkillList"}));
}

TEST(ShopHandlersTest, TwoSkillsShowTheEffectAndRefreshTheSkillShopTwice)
{
    ShopFakeHost host;
    host.openBuildingWindows = {14};
    // Two skill records of 48 bytes use up n = 96 exactly, so no size error is due. The effect and
    // the skill shop refresh come once per record, hence two of each.
    Feed(Handlers::OnShopBuyItemOk, host, BuyAnswer(10, 96, {50, 51}, 96));
    EXPECT_EQ(host.LogStartingWith("AddStoreItem"), (std::vector<std::string>{"AddStoreItem 48", "AddStoreItem 48"}));
    EXPECT_EQ(host.LogStartingWith("GearEffect").size(), 2u);
    EXPECT_EQ(host.LogStartingWith("GearEffect")[0], "GearEffect 0 0 1100078");
    EXPECT_EQ(host.LogStartingWith("RefreshSkillShop").size(), 2u);
    EXPECT_TRUE(host.Messages().empty());
}

// A record longer than what is left of n, or of the body, is not added.
TEST(ShopHandlersTest, BuyAnswerChecksTheRecordFitsBeforeAddingIt)
{
    ShopFakeHost host;
    // After the first 96 bytes n has 48 left, too few for a second record of kind 0, even though
    // the body holds all 192.
    Feed(Handlers::OnShopBuyItemOk, host, BuyAnswer(10, 144, {0, 0}, 192));
    EXPECT_EQ(host.LogStartingWith("AddStoreItem").size(), 1u);
    EXPECT_EQ(host.Messages(), (std::vector<std::string>{"Error while receiving Buy Item Size(-)"}));
    // The size error ends the adding of records, not the handling: the windows are still
    // refreshed.
    EXPECT_TRUE(host.Logged("RefreshItemWindows"));
    host.log.clear();
    // Now n allows both records, but the body has only 150 - 96 = 54 bytes left for the second.
    Feed(Handlers::OnShopBuyItemOk, host, BuyAnswer(10, 192, {0, 0}, 150));
    EXPECT_EQ(host.LogStartingWith("AddStoreItem").size(), 1u);
    EXPECT_EQ(host.Messages().size(), 1u);
    host.log.clear();
    // A negative n counts as no records: the whole record in the body is ignored and no error is
    // printed.
    Feed(Handlers::OnShopBuyItemOk, host, BuyAnswer(10, -5, {0}, 96));
    EXPECT_TRUE(host.LogStartingWith("AddStoreItem").empty());
    EXPECT_TRUE(host.Messages().empty());
}

TEST(ShopHandlersTest, SaleSetsTheCountAndTheMoney)
{
    ShopFakeHost host;
    // The values are the unique number, the remaining count and the money, as the expected lines
    // show.
    MsgFcShopSellItemOk body{77, 3, 5000};
    Handlers::OnShopSellItemOk(host, reinterpret_cast<const uint8_t*>(&body), int(sizeof body));
    EXPECT_EQ(host.log, (std::vector<std::string>{"SetCount 77 3", "Spi 5000", "InputReady 1", "WaitPhase -4"}));
    host.log.clear();
    // One byte short of the structure, the body is refused as a whole; neither count nor money
    // changes and the wait goes on.
    Handlers::OnShopSellItemOk(host, reinterpret_cast<const uint8_t*>(&body), int(sizeof body) - 1);
    EXPECT_TRUE(host.log.empty());
}

TEST(ShopHandlersTest, ResupplyLines)
{
    ShopFakeHost host;
    // Codes 13, 14, 15 and 89 name a gauge in the text itself, while 77 and 78 ask the host for
    // the weapon name. All rows share 40 supplied at a cost of 80.
    const struct { uint32_t code; const char* text; } rows[] = {
        {13, "[40] points of [HP] was supplied at the cost of [80] SPI."},
        {14, "[40] points of [SP] was supplied at the cost of [80] SPI."},
        {15, "[40] points of [EP] was supplied at the cost of [80] SPI."},
        {89, "[40] points of [Shield] was supplied at the cost of [80] SPI."},
        {77, "Your [Vulcan] was supplied with [40] rounds at the cost of [80] SPI."},
        {78, "Your [Missile] was supplied with [40] rounds at the cost of [80] SPI."},
    };
    for (const auto& row : rows) {
        host.log.clear();
        MsgFcShopRequestRepairOk body{row.code, 40, 80};
        Handlers::OnShopRequestRepairOk(host, reinterpret_cast<const uint8_t*>(&body), int(sizeof body));
        EXPECT_EQ(host.log, (std::vector<std::string>{std::string("AddMessage 0xfff6 0 ") + row.text}));
    }
    host.log.clear();
    // Code 12 is outside the rows above and must print nothing.
    MsgFcShopRequestRepairOk other{12, 40, 80};
    Handlers::OnShopRequestRepairOk(host, reinterpret_cast<const uint8_t*>(&other), int(sizeof other));
    EXPECT_TRUE(host.log.empty());
}

TEST(ShopHandlersTest, ColourAnswer)
{
    ShopFakeHost host;
    host.storeHeld = {55};
    host.colourName = "Crimson";
    MsgFcShopBuyColorItemOk body{55, 300, {}};
    Handlers::OnShopBuyColorItemOk(host, reinterpret_cast<const uint8_t*>(&body), int(sizeof body));
    EXPECT_EQ(host.log, (std::vector<std::string>{"ItemColour 55 300", "ArmourColour 1",
                                                  "AddMessage 0xffff 0 Crimson color has been purchased."}));
    host.log.clear();
    // Without a colour name the item and the armour are still coloured; just the purchase line is
    // left out.
    host.colourName.clear();
    body.colourItemNumber = 1205;
    Handlers::OnShopBuyColorItemOk(host, reinterpret_cast<const uint8_t*>(&body), int(sizeof body));
    EXPECT_EQ(host.log, (std::vector<std::string>{"ItemColour 55 1205", "ArmourColour 5"}));
    host.log.clear();
    body.uniqueNumber = 66;   // not held: nothing changes
    Handlers::OnShopBuyColorItemOk(host, reinterpret_cast<const uint8_t*>(&body), int(sizeof body));
    EXPECT_TRUE(host.log.empty());
}

// Lays out the 16 bytes by hand: the unique number in the first eight, then the two flags at
// offsets 8 and 12.
std::vector<uint8_t> Transfer(uint64_t unique, int32_t from, int32_t to)
{
    std::vector<uint8_t> body(16);
    std::memcpy(body.data(), &unique, 8);
    std::memcpy(body.data() + 8, &from, 4);
    std::memcpy(body.data() + 12, &to, 4);
    return body;
}

TEST(ShopHandlersTest, WarehouseTransferOnlyWhileTheWarehouseIsOpen)
{
    ShopFakeHost host;
    host.warehouseHeld = {5};
    host.storeHeld = {6};
    // No warehouse window is open yet, so even a held item stays put and the wait is not ended.
    Feed(Handlers::OnStoreWarehouseTransfer, host, Transfer(5, 1, 1));
    EXPECT_TRUE(host.log.empty());
    host.openBuildingWindows = {13};
    // Both flags 1: from the warehouse to the inventory.
    Feed(Handlers::OnStoreWarehouseTransfer, host, Transfer(5, 1, 1));
    EXPECT_EQ(host.log, (std::vector<std::string>{"ToStore 5", "InputReady 1", "WaitPhase -4"}));
    host.log.clear();
    // Flags 0 and 2 send a store item the other way, to the warehouse.
    Feed(Handlers::OnStoreWarehouseTransfer, host, Transfer(6, 0, 2));
    EXPECT_EQ(host.log, (std::vector<std::string>{"ToWarehouse 6", "InputReady 1", "WaitPhase -4"}));
    host.log.clear();
    // An item neither side holds moves nothing; the wait still ends.
    Feed(Handlers::OnStoreWarehouseTransfer, host, Transfer(9, 1, 0));
    Feed(Handlers::OnStoreWarehouseTransfer, host, Transfer(9, 0, 1));
    EXPECT_EQ(host.log, (std::vector<std::string>{"InputReady 1", "WaitPhase -4", "InputReady 1", "WaitPhase -4"}));
}

}  // namespace
