// The private-shop messages and the field's other notices on a recording host: events
// only reach an open shop window, lists and enchants bounded by the body, the random box's
// lines, whole-second time-outs, the bounded warp-event text and the shutdown countdown.
#include "handlers/ServerHandlers.h"
#include "tests/handlers/FakeHandlerHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Overrides that return nothing write one line to the shared log, in call order, so a test can
// compare the exact sequence of host calls. The three fields are the state that the handlers ask
// about, and a test sets them before it sends a message.
class BazaarFakeHost : public CFakeHandlerHost
{
public:
    bool shopOpen = true;
    bool countdown = false;
    std::string memberName = "Wingman";

    bool BazaarWindowOpen() const override { return shopOpen; }
    // The body pointer has no name because only the event number and the length are recorded. The
    // shop event test therefore checks routing and length, not the bytes.
    void BazaarWindowEvent(BazaarEvent event, const uint8_t*, size_t length) override
    {
        Log("Event " + std::to_string(int(event)) + " " + std::to_string(length));
    }
    void OpenVisitedBazaar() override { Log("OpenVisited"); }
    // The record's first byte alone is logged. Tests plant a different value at the start of each
    // record, so the log shows which record address was handed over.
    void BazaarAddSellOffer(const uint8_t* record) override { Log("Sell " + std::to_string(record[0])); }
    void BazaarAddBuyOffer(const uint8_t* record) override { Log("Buy " + std::to_string(record[0])); }
    void BazaarAddOfferEnchant(uint64_t unique, uint32_t enchant) override
    {
        Log("Enchant " + std::to_string(unique) + " " + std::to_string(enchant));
    }
    // The text is read as a C string from offset 3, so the body needs a zero after it. The
    // zero-filled body in the title test provides that.
    void SetOtherBazaarTitle(const uint8_t* body, int length) override
    {
        Log("Title " + std::string(reinterpret_cast<const char*>(body) + 3) + " " + std::to_string(length));
    }
    // The name is built from its three numbers, which makes a mixed-up argument visible: item 900
    // with prefix 3 and suffix 4 becomes "P3 Item900 S4".
    bool RareItemName(uint32_t item, uint32_t prefix, uint32_t suffix, char (&out)[128]) const override
    {
        std::snprintf(out, sizeof out, "P%u Item%u S%u", unsigned(prefix), unsigned(item), unsigned(suffix));
        return true;
    }
    bool ShutdownCountdownRunning() const override { return countdown; }
    void StartShutdownCountdown() override { Log("Shutdown"); }
    void SetServerDateTime(const WireDateTime& t) override
    {
        Log("ServerTime " + std::to_string(t.year) + "-" + std::to_string(t.month) + "-" + std::to_string(t.day) +
            " " + std::to_string(t.hour) + ":" + std::to_string(t.minute));
    }
    // The seconds are logged before p3 and the text comes last. "Box 97 5 6 30 42 ..." therefore
    // reads as kind 97, p1 5, p2 6, thirty seconds and p3 42.
    void AddQuestionBox(const char* text, int kind, uint32_t p1, uint32_t p2, int seconds, uint32_t p3) override
    {
        Log("Box " + std::to_string(kind) + " " + std::to_string(p1) + " " + std::to_string(p2) + " " +
            std::to_string(seconds) + " " + std::to_string(p3) + " " + text);
    }
    // Number 42 is the one known member. For other numbers the buffer is left untouched, so a
    // caller that goes on after false depends on what it put there itself.
    bool FormationMemberName(uint32_t number, char (&name)[20]) const override
    {
        if (number != 42)
            return false;
        std::snprintf(name, sizeof name, "%s", memberName.c_str());
        return true;
    }
};

// The width written follows from T, which is why callers cast their constants: uint16_t(5) takes
// two bytes and int32_t(5) four. The body grows when the field would end beyond it, and memcpy
// keeps unaligned offsets valid.
template <class T>
void PutBodyField(std::vector<uint8_t>& body, size_t offset, T value)
{
    if (body.size() < offset + sizeof value)
        body.resize(offset + sizeof value);
    std::memcpy(body.data() + offset, &value, sizeof value);
}

// Builds the 48-byte body: opener name at 0 in a 20-byte field, kind at 20, item at 24, amount at
// 32, then 3 and 4 at 40 and 44, which come back as prefix and suffix in the item name. The opener
// is copied without its terminator and must not exceed 20 characters, or the kind written next
// would overwrite its tail.
std::vector<uint8_t> RandomBoxBody(const char* opener, uint32_t kind, uint32_t item, int32_t amount)
{
    std::vector<uint8_t> body(48, 0);
    std::memcpy(body.data(), opener, std::strlen(opener));
    PutBodyField(body, 20, kind);
    PutBodyField(body, 24, item);
    PutBodyField(body, 32, amount);
    PutBodyField(body, 40, uint32_t(3));
    PutBodyField(body, 44, uint32_t(4));
    return body;
}
}  // namespace

TEST(BazaarHandlers, ShopEventsReachOnlyAnOpenWindow)
{
    struct Case {
        void (*handler)(IHandlerHost&, const uint8_t*, int);
        int length;
        int event;
    };
    const Case cases[] = {
        {Handlers::OnBazaarSellStartOk, 0, 0},      {Handlers::OnBazaarSellPutItemOk, 8, 1},
        {Handlers::OnBazaarSellCancelItemOk, 8, 2}, {Handlers::OnBazaarSellBuyItemOk, 24, 3},
        {Handlers::OnBazaarBuySellItemOk, 24, 4},   {Handlers::OnBazaarBuyPutItemOk, 8, 5},
        {Handlers::OnBazaarBuyCancelItemOk, 4, 6},  {Handlers::OnBazaarCustomerInfoOk, 2, 7},
    };
    // Sized for the longest length in the table, 24. The case of length 0 still passes a valid
    // pointer.
    const uint8_t body[24] = {};
    for (const Case& c : cases) {
        BazaarFakeHost host;
        c.handler(host, body, c.length);
        EXPECT_EQ(host.log, (std::vector<std::string>{"Event " + std::to_string(c.event) + " " +
                                                      std::to_string(c.length)}));
        // The same message with the window closed must leave no trace at all, so the whole log is
        // checked rather than just the event line.
        BazaarFakeHost closed;
        closed.shopOpen = false;
        c.handler(closed, body, c.length);
        EXPECT_TRUE(closed.log.empty()) << c.event;
    }
}

TEST(BazaarHandlers, ItemListsOpenTheVisitedShopAndStopAtTheBody)
{
    // The header claims five records, the body holds two and a half.
    std::vector<uint8_t> sell(8 + 40 * 2 + 20, 0);
    // The count sits at offset 4 and the records start at 8, 40 bytes each. The body is 8 + 80 +
    // 20 = 108 bytes, so (108 - 8) / 40 gives two whole records, and the 20 bytes left over must
    // not be handed on as a third.
    PutBodyField(sell, 4, int32_t(5));
    sell[8] = 11;
    sell[48] = 12;
    BazaarFakeHost host;
    Handlers::OnBazaarSellRequestItemListOk(host, sell.data(), int(sell.size()));
    // The order matters here: the shop is opened before its offers are added, and input comes back
    // last.
    EXPECT_EQ(host.log, (std::vector<std::string>{"OpenVisited", "Sell 11", "Sell 12", "InputReady 1"}));

    // Buy records are 16 bytes, so their first bytes lie at 8, 24 and 40. This time the count and
    // the body agree.
    std::vector<uint8_t> buy(8 + 16 * 3, 0);
    PutBodyField(buy, 4, int32_t(3));
    buy[8] = 1;
    buy[24] = 2;
    buy[40] = 3;
    host.log.clear();
    Handlers::OnBazaarBuyRequestItemListOk(host, buy.data(), int(buy.size()));
    EXPECT_EQ(host.log, (std::vector<std::string>{"OpenVisited", "Buy 1", "Buy 2", "Buy 3", "InputReady 1"}));

    // A negative count adds nothing; input is enabled again all the same.
    PutBodyField(buy, 4, int32_t(-1));
    host.log.clear();
    Handlers::OnBazaarBuyRequestItemListOk(host, buy.data(), int(buy.size()));
    EXPECT_EQ(host.log, (std::vector<std::string>{"OpenVisited", "InputReady 1"}));
}

TEST(BazaarHandlers, EnchantCountIsBoundedByTheBody)
{
    // The item's unique number is at 0, the count at 8, and the enchants follow from 16, four
    // bytes each. A claimed count of 1000 against 24 bytes leaves (24 - 16) / 4 = 2 enchants.
    std::vector<uint8_t> body(16 + 4 * 2, 0);
    PutBodyField(body, 0, uint64_t(77));
    PutBodyField(body, 8, int32_t(1000));
    PutBodyField(body, 16, uint32_t(5001));
    PutBodyField(body, 20, uint32_t(5002));
    BazaarFakeHost host;
    Handlers::OnBazaarSellItemEnchantListOk(host, body.data(), int(body.size()));
    EXPECT_EQ(host.log, (std::vector<std::string>{"Enchant 77 5001", "Enchant 77 5002"}));
    host.log.clear();
    // Twelve bytes still cover the unique number and the count but not the 16-byte fixed part, so
    // the message is dropped.
    Handlers::OnBazaarSellItemEnchantListOk(host, body.data(), 12);
    EXPECT_TRUE(host.log.empty());
}

TEST(BazaarHandlers, RandomBoxLinesByOpenerAndKind)
{
    struct Case {
        const char* opener;
        uint32_t kind;
        std::vector<std::string> lines;
    };
    // Another player's box yields a line for kind 1 alone, and without the amount. The own box has
    // lines for kinds 0 to 3, and an unknown kind such as 9 prints nothing.
    const Case cases[] = {
        {"Other", 0, {}},
        {"Other", 1, {"Other has acquired P3 Item900 S4."}},
        {"Other", 2, {}},
        {"Other", 3, {}},
        {"Me", 0, {"You did not receive an item."}},
        {"Me", 1, {"You got a P3 Item900 S4 !!", "Item P3 Item900 S4, 6 pieces have been added."}},
        {"Me", 2, {"You received 6 SPI !!", "You gained 6 SPI."}},
        {"Me", 3, {"You received 6 Experience !!", "You gain 6 experience points."}},
        {"Me", 9, {}},
    };
    for (const Case& c : cases) {
        BazaarFakeHost host;
        // The own character is named "Me", which is what separates the two halves of the table.
        std::snprintf(host.record.name, sizeof host.record.name, "Me");
        const std::vector<uint8_t> body = RandomBoxBody(c.opener, c.kind, 900, 6);
        // Cleared first so that the check below proves the handler set it. Input has to come back
        // even when no line is printed.
        host.inputReady = 0;
        Handlers::OnItemUseRandomBoxOk(host, body.data(), int(body.size()));
        EXPECT_EQ(host.Messages(), c.lines) << c.opener << " " << c.kind;
        EXPECT_EQ(host.inputReady, 1);
    }
    // A 20-byte name without a terminator stays within its field.
    BazaarFakeHost host;
    // Twenty letters fill the name field, and the next byte is the low byte of the kind, 1.
    // Reading on past the field would add that byte to the name in the message.
    const std::vector<uint8_t> body = RandomBoxBody("ABCDEFGHIJKLMNOPQRST", 1, 900, 1);
    Handlers::OnItemUseRandomBoxOk(host, body.data(), int(body.size()));
    EXPECT_EQ(host.Messages(), (std::vector<std::string>{"ABCDEFGHIJKLMNOPQRST has acquired P3 Item900 S4."}));
}

TEST(BazaarHandlers, QuestionTimeOutsRoundUpToWholeSeconds)
{
    // The expected value is the time divided by 1000 and rounded up, but at least one: 1000 ms
    // gives 1, 1001 ms gives 2, and 0 ms still gives 1.
    const struct {
        uint32_t ms;
        int seconds;
    } cases[] = {{0, 1}, {1, 1}, {999, 1}, {1000, 1}, {1001, 2}, {30000, 30}};
    for (const auto& c : cases) {
        // The body is a number at 0, the time-out in milliseconds at 4 and a 128-byte text field
        // from 8, together 136 bytes.
        std::vector<uint8_t> warp(136, 0);
        PutBodyField(warp, 0, uint32_t(8));
        PutBodyField(warp, 4, c.ms);
        std::memcpy(warp.data() + 8, "Join?", 5);
        BazaarFakeHost host;
        // The fake's shop is open by default and would keep the question away.
        host.shopOpen = false;
        Handlers::OnEventCallWarpEventRequest(host, warp.data(), int(warp.size()));
        EXPECT_EQ(host.log, (std::vector<std::string>{"Box 91 8 0 " + std::to_string(c.seconds) + " 0 Join?"}));

        // The member number at 0 comes back as the last parameter, 42, while the two 16-bit values
        // at 8 and 10 arrive as the first two, 5 and 6. The name in the text is looked up from
        // that member number.
        std::vector<uint8_t> party(12, 0);
        PutBodyField(party, 0, uint32_t(42));
        PutBodyField(party, 4, c.ms);
        PutBodyField(party, 8, uint16_t(5));
        PutBodyField(party, 10, uint16_t(6));
        host.log.clear();
        Handlers::OnQuestRequestPartyWarp(host, party.data(), int(party.size()));
        EXPECT_EQ(host.log,
                  (std::vector<std::string>{"Box 97 5 6 " + std::to_string(c.seconds) +
                                            " 42 Wingman has requested to receive help for his/her mission on "
                                            "another map.  Do you accept?"}));
    }
}

TEST(BazaarHandlers, WarpEventTextEndsWithinItsFieldAndShopsKeepQuestionsAway)
{
    // Filling everything with 'x' leaves the text field without a terminator; the two numbers are
    // then written over the first eight bytes. The question must carry exactly 128 characters, the
    // full width of the field.
    std::vector<uint8_t> warp(136, 'x');
    PutBodyField(warp, 0, uint32_t(1));
    PutBodyField(warp, 4, uint32_t(5000));
    BazaarFakeHost host;
    host.shopOpen = false;
    Handlers::OnEventCallWarpEventRequest(host, warp.data(), int(warp.size()));
    ASSERT_EQ(host.log.size(), 1u);
    EXPECT_EQ(host.log[0], "Box 91 1 0 5 0 " + std::string(128, 'x'));

    // An unknown member asks with an empty name; an open shop keeps both questions away.
    std::vector<uint8_t> party(12, 0);
    PutBodyField(party, 0, uint32_t(7));
    host.log.clear();
    Handlers::OnQuestRequestPartyWarp(host, party.data(), int(party.size()));
    ASSERT_EQ(host.log.size(), 1u);
    // The double space is the proof of the empty name: one space follows the 7 in the log format,
    // and the other belongs to the sentence after the missing name.
    EXPECT_NE(host.log[0].find(" 7  has requested"), std::string::npos);
    host.shopOpen = true;
    host.log.clear();
    Handlers::OnEventCallWarpEventRequest(host, warp.data(), int(warp.size()));
    Handlers::OnQuestRequestPartyWarp(host, party.data(), int(party.size()));
    EXPECT_TRUE(host.log.empty());
}

TEST(BazaarHandlers, ShutdownServerTimeAndShopTitle)
{
    BazaarFakeHost host;
    // A null body with length 0 is a complete message here. The fake does not raise its countdown
    // flag itself, so the test does that before sending the second notice, which must not start
    // another countdown.
    Handlers::OnConnectNotifyServerShutdown(host, nullptr, 0);
    host.countdown = true;
    Handlers::OnConnectNotifyServerShutdown(host, nullptr, 0);
    EXPECT_EQ(host.log, (std::vector<std::string>{"Shutdown"}));

    // The year is little-endian: 0xEA, 0x07 is 0x07EA, or 2026. Month, day, hour and minute follow
    // as single bytes, and the log prints them without padding, hence "18:5".
    const uint8_t time[8] = {0xEA, 0x07, 12, 16, 18, 5, 0, 0};
    host.log.clear();
    Handlers::OnInfoGetServerDateTimeOk(host, time, 8);
    // One byte short of the full eight, so the single line expected below must come from the first
    // call.
    Handlers::OnInfoGetServerDateTimeOk(host, time, 7);
    EXPECT_EQ(host.log, (std::vector<std::string>{"ServerTime 2026-12-16 18:5"}));

    std::vector<uint8_t> title(36, 0);
    std::memcpy(title.data() + 3, "Cheap", 5);
    host.log.clear();
    Handlers::OnBazaarInfoOk(host, title.data(), 36);
    // With 35 bytes instead of 36 the title is dropped, although the text itself would still fit.
    Handlers::OnBazaarInfoOk(host, title.data(), 35);
    EXPECT_EQ(host.log, (std::vector<std::string>{"Title Cheap 36"}));
}
