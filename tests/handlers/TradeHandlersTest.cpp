// The trade and laboratory handlers on a recording host: the request with the reject list
// and the refusal flag, the answers and their lines, the partner's item with its enchants
// and acknowledgement, the own confirmations, the restore notice, and the laboratories'
// cost, enchant, cleared-enchant, mix and item-number answers.
#include "tests/handlers/FakeHandlerHost.h"

#include "gamedata/ItemRecord.h"
#include "handlers/ServerHandlers.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Records each action a trade or laboratory handler takes as one text line and answers its
// questions from the public members. A test sets those members, sends a message and compares the
// log, so the order of the lines is part of what is checked.
class CTradeFakeHost : public CFakeHandlerHost
{
public:
    bool tradeWindow = true;
    int acceptTrade = 1;
    std::vector<std::string> rejected;
    // Keyed by the item's unique number; a number that is not in the map counts as an item the
    // player does not hold.
    std::map<uint64_t, HeldItem> held;
    int leftPanel = 0;
    bool laboratories[2] = {false, false};
    bool labTargetMatches = false;
    bool storeHolds = false;

    bool TradeWindowExists() override { return tradeWindow; }
    int ChatAcceptsTrade() override { return acceptTrade; }
    // Compares without regard to case, so "ASKER" in the list also rejects "Asker".
    bool IsRejectedName(const char* name) const override
    {
        const auto lower = [](std::string text) {
            // The cast matters because tolower is undefined for negative values, which a plain
            // char above 127 can have.
            for (char& ch : text)
                ch = char(std::tolower(static_cast<unsigned char>(ch)));
            return text;
        };
        for (const std::string& r : rejected)
            if (lower(r) == lower(name))
                return true;
        return false;
    }
    void TradeOnRequest(const char* name, uint32_t n) override { Log("TradeOnRequest " + std::string(name) + " " + std::to_string(n)); }
    void TradeSetPartnerNumber(uint32_t n) override { Log("TradeSetPartnerNumber " + std::to_string(n)); }
    void TradeSendReject() override { Log("TradeSendReject"); }
    void TradeSetPartner(const char* name, uint32_t n) override { Log("TradeSetPartner " + std::string(name) + " " + std::to_string(n)); }
    void TradeDone() override { Log("TradeDone"); }
    void TradeCancelled() override { Log("TradeCancelled"); }
    void TradeApplyRecord(const ::ItemRecord& r, int own) override
    {
        Log("TradeApplyRecord " + std::to_string(r.uniqueNumber) + " " + std::to_string(r.count) + " " + std::to_string(own));
    }
    void TradeApplyHeldCopy(uint64_t u, int32_t count) override
    {
        Log("TradeApplyHeldCopy " + std::to_string(u) + " " + std::to_string(count));
    }
    void TradeAddItemEnchant(uint64_t u, uint32_t e) override { Log("TradeAddItemEnchant " + std::to_string(u) + " " + std::to_string(e)); }
    HeldItem FindHeldItem(uint64_t u) override
    {
        // Uses find and not the index operator, so that asking for an unknown item does not add an
        // entry for it.
        auto found = held.find(u);
        return found != held.end() ? found->second : HeldItem();
    }
    int LeftPanelType() override { return leftPanel; }
    void OpenLeftPanel(int open, int type) override { Log("OpenLeftPanel " + std::to_string(open) + " " + std::to_string(type)); }
    void AnswerAndCloseAllBoxes() override { Log("AnswerAndCloseAllBoxes"); }
    // Kind 10 reads the first flag and kind 11 the second; for any other kind the answer is false.
    bool LaboratoryOpen(int kind) override { return kind == 10 ? laboratories[0] : kind == 11 && laboratories[1]; }
    void LaboratorySetEnchantCost(uint32_t c) override { Log("LaboratorySetEnchantCost " + std::to_string(c)); }
    bool LaboratoryAddItemEnchant(uint64_t u, uint32_t e) override
    {
        Log("LaboratoryAddItemEnchant " + std::to_string(u) + " " + std::to_string(e));
        return true;
    }
    // The result tells the handler whether the item was the laboratory's target. With false it
    // goes on to the held item, so a test steers the path through labTargetMatches.
    bool LaboratoryClearTargetEnchants(uint64_t u) override
    {
        Log("LaboratoryClearTargetEnchants " + std::to_string(u));
        return labTargetMatches;
    }
    void LaboratorySetItemNumber(uint64_t u, uint32_t n) override { Log("LaboratorySetItemNumber " + std::to_string(u) + " " + std::to_string(n)); }
    // Only the length is logged, not the bytes. Returning true tells the handler that the store
    // has taken the enchant, and then neither the warehouse nor the laboratory is told.
    bool StorePutEnchant(const uint8_t*, size_t length) override
    {
        Log("StorePutEnchant " + std::to_string(length));
        return storeHolds;
    }
    bool WarehouseWindowOpen() override { return warehouse; }
    void WarehouseAddItemEnchant(uint64_t u, uint32_t e) override { Log("WarehouseAddItemEnchant " + std::to_string(u) + " " + std::to_string(e)); }
    bool HeldItemClearEnchants(uint64_t u) override
    {
        Log("HeldItemClearEnchants " + std::to_string(u));
        return true;
    }
    void InventoryClearEnchantPending(uint32_t v) override { Log("InventoryClearEnchantPending " + std::to_string(v)); }
    bool warehouse = false;
};

#pragma pack(push, 1)
// These structs are copied into message bodies byte for byte, so they are packed to keep padding
// out. The name takes bytes 0 to 19 and the index bytes 20 to 23.
struct Partner {
    char name[20];
    uint32_t index;
};
// The fixed part of the partner's item message; the enchant numbers follow directly behind it as
// 32-bit values.
struct TransItem {
    uint32_t index;
    uint32_t unread;
    ItemRecord item;
    // The announced number of enchants. It is signed and independent of how many really follow,
    // which the tests use to send counts that do not fit the body.
    int32_t n;
    uint32_t unread2;
};
struct SeeItem {
    uint32_t unread;
    ItemRecord item;
};
#pragma pack(pop)

Partner MakePartner(const char* name, uint32_t index)
{
    Partner p{};
    // The struct is zeroed before, so shorter names end in zeros; a name of 20 characters would
    // fill the field and have no terminator.
    std::strncpy(p.name, name, sizeof p.name);
    p.index = index;
    return p;
}

// Sets just the fields the tests look at, with the same kind for every item; the rest stays zero.
ItemRecord Record(uint64_t unique, uint32_t number, int32_t count)
{
    ItemRecord r{};
    r.kind = 23;
    r.uniqueNumber = unique;
    r.itemNumber = number;
    r.count = count;
    return r;
}

// The announced count and the enchants actually appended are separate arguments, so a test can
// make them disagree, as with 5 announced and 2 present.
std::vector<uint8_t> TransItemMessage(int32_t n, int enchantsInBody)
{
    TransItem t{};
    t.index = 31;
    t.item = Record(500, 7030020, 12);
    t.n = n;
    std::vector<uint8_t> body(sizeof t + 4 * size_t(enchantsInBody));
    std::memcpy(body.data(), &t, sizeof t);
    for (int i = 0; i < enchantsInBody; ++i) {
        // Enchants are numbered upwards from 7060020, so each can be told apart in the log; the
        // third is 7060022.
        const uint32_t e = 7060020 + uint32_t(i);
        std::memcpy(body.data() + sizeof t + 4 * size_t(i), &e, 4);
    }
    return MakeMessage(0x450B, body.data(), body.size());
}

// The start shared by the trade lines in the log; a test appends the expected text to it.
const std::string kTradeColour = "AddMessage " + Hex(0xA6B843) + " 0 ";

TEST(TradeHandlersTest, RequestGoesToTheWindowUnlessRejectedOrRefused)
{
    // The refusal flag is decided before the reject list: with accept 0 the log is the same
    // whether or not the name is listed. The list matters only when trades are accepted, and then
    // the rejection goes through the trade window without a chat line.
    struct Case {
        int accept;
        bool listed;
        std::vector<std::string> log;
    } const cases[] = {
        {1, false, {"TradeOnRequest Asker 9"}},
        {1, true, {"TradeSetPartnerNumber 9", "TradeSendReject"}},
        {0, false, {"SendField " + Hex(0x4506),
                    "AddMessage " + Hex(0xFFB4FF) + " 0 \\ytrade reject state \\yAsker has rejected the trade."}},
        {0, true, {"SendField " + Hex(0x4506),
                   "AddMessage " + Hex(0xFFB4FF) + " 0 \\ytrade reject state \\yAsker has rejected the trade."}},
    };
    for (const Case& c : cases) {
        CTradeFakeHost host;
        host.acceptTrade = c.accept;
        // The list holds the name in capitals while the message says "Asker", so this case also
        // depends on the comparison ignoring case.
        if (c.listed)
            host.rejected.push_back("ASKER");
        DispatchField(host, MakeMessage(0x4501, MakePartner("Asker", 9)));
        EXPECT_EQ(host.log, c.log) << c.accept << c.listed;
        // Only the refusals with accept 0 send a packet straight from the handler. Its four bytes
        // are the asker's number, low byte first, so the first byte is 9.
        if (!host.sent.empty()) {
            ASSERT_EQ(host.sent[0].body.size(), 4u);
            EXPECT_EQ(host.sent[0].body[0], 9);
        }
    }
}

TEST(TradeHandlersTest, AnswersPrintTheirLinesAndReachTheWindow)
{
    CTradeFakeHost host;
    DispatchField(host, MakeMessage(0x4505, MakePartner("Trader", 4)));
    DispatchField(host, MakeMessage(0x4507, MakePartner("Trader", 4)));
    Partner busy = MakePartner("Busy", 0);
    // This answer carries just the 20 bytes of the name, without the index that the other two
    // have.
    DispatchField(host, MakeMessage(0x4508, busy.name, 20));
    const uint32_t none = 0;
    DispatchField(host, MakeMessage(0x450F, none));
    DispatchField(host, MakeMessage(0x4511, none));
    // The order differs between the two endings: a completed trade prints its line before
    // TradeDone, while a cancelled one calls TradeCancelled before printing.
    EXPECT_EQ(host.log, (std::vector<std::string>{
                            kTradeColour + "Trade has been accepted.", "TradeSetPartner Trader 4",
                            kTradeColour + "Trade has been rejected.", kTradeColour + "Busy is trading at the moment.",
                            kTradeColour + "Trade has been completed.", "TradeDone", "TradeCancelled",
                            kTradeColour + "Trade was cancelled."}));
}

TEST(TradeHandlersTest, ShowWindowOpensTheTradePanelOnlyOnce)
{
    CTradeFakeHost host;
    const uint32_t none = 0;
    DispatchField(host, MakeMessage(0x4509, none));
    // Set by hand because the fake's OpenLeftPanel only logs and does not change the panel type.
    // With type 2 already open, the second message must do nothing.
    host.leftPanel = 2;
    DispatchField(host, MakeMessage(0x4509, none));
    EXPECT_EQ(host.log, (std::vector<std::string>{"OpenLeftPanel 1 2"}));
}

TEST(TradeHandlersTest, PartnerItemTakesEnchantsInsideTheBodyThenAcknowledges)
{
    struct Case {
        int32_t n;
        int inBody;
        int expected;
    } const cases[] = {{0, 0, 0}, {3, 3, 3}, {5, 2, 2}, {-4, 1, 0}};
    // The number of enchants taken is the smaller of the announced count and what the body holds,
    // and a negative count means none: 5 announced with 2 present gives 2, and -4 with 1 present
    // gives 0.
    for (const Case& c : cases) {
        CTradeFakeHost host;
        DispatchField(host, TransItemMessage(c.n, c.inBody));
        // The record and the acknowledgement are there in every case, so even an item without
        // enchants gives two lines.
        ASSERT_GE(host.log.size(), 2u);
        EXPECT_EQ(host.log.front(), "TradeApplyRecord 500 12 0");
        EXPECT_EQ(int(host.LogStartingWith("TradeAddItemEnchant 500 ").size()), c.expected) << c.n;
        if (c.expected == 3) {
            EXPECT_EQ(host.log[3], "TradeAddItemEnchant 500 7060022");
        }
        // The acknowledgement has to come last, after the record and all its enchants were
        // applied.
        EXPECT_EQ(host.log.back(), "SendField " + Hex(0x450C));
        ASSERT_EQ(host.sent.size(), 1u);
        const std::vector<uint8_t>& b = host.sent[0].body;
        ASSERT_EQ(b.size(), 24u);
        uint32_t index = 0, number = 0;
        uint64_t unique = 0;
        int32_t count = 0;
        // The acknowledgement repeats the index at offset 0, the unique number at 8, the item
        // number at 16 and the count at 20. Bytes 4 to 7 are not checked. Copying with memcpy
        // avoids reading through a pointer that may not be aligned.
        std::memcpy(&index, b.data(), 4);
        std::memcpy(&unique, b.data() + 8, 8);
        std::memcpy(&number, b.data() + 16, 4);
        std::memcpy(&count, b.data() + 20, 4);
        EXPECT_EQ(index, 31u);
        EXPECT_EQ(unique, 500u);
        EXPECT_EQ(number, 7030020u);
        EXPECT_EQ(count, 12);
    }
    // Without a trade window nothing is made and nothing acknowledged.
    CTradeFakeHost closed;
    closed.tradeWindow = false;
    DispatchField(closed, TransItemMessage(2, 2));
    EXPECT_TRUE(closed.log.empty());
}

TEST(TradeHandlersTest, OwnConfirmationsTakeSpiOrTheHeldItem)
{
    CTradeFakeHost host;
    // Only 77 is held. Item 900 is not held either, yet it is applied from its record because its
    // item number is that of SPI; 78 is an ordinary item that is missing, so it leaves no line.
    // The final 1 in the record's line marks the own side, where the partner's item has 0.
    host.held[77].held = true;
    SeeItem spi{0, Record(900, 7000022, 300)};
    SeeItem item{0, Record(77, 7030020, 5)};
    SeeItem gone{0, Record(78, 7030020, 5)};
    DispatchField(host, MakeMessage(0x450D, spi));
    DispatchField(host, MakeMessage(0x450D, item));
    DispatchField(host, MakeMessage(0x450D, gone));
    EXPECT_EQ(host.log, (std::vector<std::string>{"TradeApplyRecord 900 300 1", "TradeApplyHeldCopy 77 5"}));
}

TEST(TradeHandlersTest, RestoreNoticeClosesBoxesOnlyForTheOwnCharacter)
{
    CTradeFakeHost host;
    host.record.clientIndex = 40;
    // The body is a single 16-bit client index. 41 differs from the record's 40 and must change
    // nothing, while 40 closes the boxes.
    const uint16_t other = 41, own = 40;
    DispatchField(host, MakeMessage(0x3925, other));
    EXPECT_TRUE(host.log.empty());
    DispatchField(host, MakeMessage(0x3925, own));
    EXPECT_EQ(host.log, (std::vector<std::string>{"AnswerAndCloseAllBoxes"}));
}

TEST(LaboratoryHandlersTest, CostAndEnchantsReachTheOpenWindowsOnly)
{
    CTradeFakeHost host;
    const uint32_t cost = 1200;
    // Sent while both laboratories are closed, so the cost is dropped.
    DispatchField(host, MakeMessage(0x380D, cost));
    EXPECT_TRUE(host.log.empty());
    host.laboratories[0] = true;
    DispatchField(host, MakeMessage(0x380D, cost));
    DispatchField(host, MakeMessage(0x3914, cost));
#pragma pack(push, 1)
    // Packed, the body is 8 + 4 + 4 = 16 bytes, which is the length StorePutEnchant logs.
    struct { uint64_t unique; uint32_t unread; uint32_t enchant; } const put{66, 0, 7060020};
#pragma pack(pop)
    // The same message is sent three times with a growing state. First the store declines and only
    // the laboratory gets the enchant; then the open warehouse gets it before the laboratory; at
    // last the store takes it and the handler stops there.
    DispatchField(host, MakeMessage(0x3915, put));
    host.warehouse = true;
    DispatchField(host, MakeMessage(0x3915, put));
    host.storeHolds = true;
    DispatchField(host, MakeMessage(0x3915, put));
    EXPECT_EQ(host.log, (std::vector<std::string>{
                            "LaboratorySetEnchantCost 1200", "InventoryClearEnchantPending 1200", "StorePutEnchant 16",
                            "LaboratoryAddItemEnchant 66 7060020", "StorePutEnchant 16",
                            "WarehouseAddItemEnchant 66 7060020", "LaboratoryAddItemEnchant 66 7060020",
                            "StorePutEnchant 16"}));
}

// Only the item with the body's unique number loses its enchants.
TEST(LaboratoryHandlersTest, ClearedEnchantsNeedTheLaboratoryAndTheMatchingItem)
{
    const uint64_t unique = 66;
    CTradeFakeHost closed;
    DispatchField(closed, MakeMessage(0x3916, unique));
    EXPECT_TRUE(closed.log.empty());

    CTradeFakeHost target;
    target.laboratories[0] = true;
    // The laboratory's target matches, so the search ends there and the held item is not asked.
    target.labTargetMatches = true;
    DispatchField(target, MakeMessage(0x3916, unique));
    EXPECT_EQ(target.log, (std::vector<std::string>{"LaboratoryClearTargetEnchants 66"}));

    // Here the target does not match, since labTargetMatches stays false, and the same unique
    // number is then looked up among the held items.
    CTradeFakeHost other;
    other.laboratories[0] = true;
    DispatchField(other, MakeMessage(0x3916, unique));
    EXPECT_EQ(other.log, (std::vector<std::string>{"LaboratoryClearTargetEnchants 66", "HeldItemClearEnchants 66"}));
}

TEST(LaboratoryHandlersTest, FailedMixReturnsItemsAndAlwaysShowsTheNotice)
{
    const uint16_t ok = 0, failed = 1;
    CTradeFakeHost host;
    // A result of 0 leaves no line. The first failure arrives with the laboratory closed and gives
    // only the notice; the second finds kind 11 open and returns the items before the notice.
    DispatchField(host, MakeMessage(0x3921, ok));
    DispatchField(host, MakeMessage(0x3921, failed));
    host.laboratories[1] = true;
    DispatchField(host, MakeMessage(0x3921, failed));
    const std::string notice = "AddBox 39 The items have failed to combine and have been lost.";
    EXPECT_EQ(host.log, (std::vector<std::string>{notice, "LaboratoryReturnItems 11", notice}));
}

TEST(LaboratoryHandlersTest, ItemNumberChangeReachesTheMixingLaboratory)
{
#pragma pack(push, 1)
    struct { uint64_t unique; uint32_t number; uint32_t unread; } const change{70, 7000999, 4};
#pragma pack(pop)
    // Three sends leave one line. Neither a closed laboratory nor kind 10 alone takes the new
    // number; it is passed on only once kind 11 is open.
    CTradeFakeHost host;
    DispatchField(host, MakeMessage(0x4211, change));
    host.laboratories[0] = true;
    DispatchField(host, MakeMessage(0x4211, change));
    host.laboratories[1] = true;
    DispatchField(host, MakeMessage(0x4211, change));
    EXPECT_EQ(host.log, (std::vector<std::string>{"LaboratorySetItemNumber 70 7000999"}));
}

}  // namespace
