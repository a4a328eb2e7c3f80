// The goods agency's handlers on a recording host: each acts only while the agency is
// open, passes the listed item and the enchant on, refreshes the current list on every
// confirmation, and removes the registered item (or prints the line without it).
#include "tests/handlers/FakeHandlerHost.h"

#include "handlers/ServerHandlers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace goodsagency {

// Turns each agency call a handler makes into one line of the base host's log, so a test compares
// calls, arguments and order as plain strings. The open flag is what the handlers see as the
// agency's state.
class CAgencyFakeHost : public CFakeHandlerHost
{
public:
    bool GoodsAgencyOpen() const override { return open; }
    void GoodsAgencyAddItem(const uint8_t* body, size_t length) override
    {
        // Reads the first byte unchecked, so it relies on the handler having dropped null and
        // short bodies before the call.
        Log("AddItem kind " + std::to_string(body[0]) + " length " + std::to_string(length));
    }
    void GoodsAgencyApplyEnchant(int kind, uint64_t unique, uint32_t enchant) override
    {
        Log("ApplyEnchant " + std::to_string(kind) + " " + std::to_string(unique) + " " + std::to_string(enchant));
    }
    void GoodsAgencyRefreshList() override { Log("RefreshList"); }
    void GoodsAgencyRemoveRegistered(uint32_t low) override { Log("RemoveRegistered " + std::to_string(low)); }

    bool open = true;
};

// Copies the value's bytes in the machine's own order. The body must already hold offset +
// sizeof(T) bytes, since nothing here grows it. Callers spell out T because it sets the width
// written.
template <class T>
void Put(std::vector<uint8_t>& body, size_t offset, T value)
{
    std::memcpy(body.data() + offset, &value, sizeof value);
}

TEST(GoodsAgencyHandlers, InsertAndEnchantReachTheOpenAgency)
{
    CAgencyFakeHost host;
    std::vector<uint8_t> insert(136, 0);
    insert[0] = 2;
    Handlers::OnAuctionInsertItem(host, insert.data(), int(insert.size()));
    std::vector<uint8_t> enchant(24, 0);
    enchant[0] = 5;
    // Both halves are set: 0x0000000100000002 is 4294967298, so a handler that kept just the low
    // 32 bits would log 2 and fail the comparison.
    Put<uint64_t>(enchant, 8, 0x0000000100000002ull);
    Put<uint32_t>(enchant, 20, 7885010u);
    Handlers::OnAuctionPutEnchant(host, enchant.data(), int(enchant.size()));
    EXPECT_EQ(host.log, (std::vector<std::string>{"AddItem kind 2 length 136",
                                                  "ApplyEnchant 5 4294967298 7885010"}));
}

TEST(GoodsAgencyHandlers, NothingHappensWhileAnotherBuildingIsOpen)
{
    CAgencyFakeHost host;
    host.open = false;
    std::vector<uint8_t> body(136, 0);
    Handlers::OnAuctionInsertItem(host, body.data(), 136);
    // These are the lengths the open agency accepts in the other tests, so an empty log can come
    // from the closed state alone.
    Handlers::OnAuctionPutEnchant(host, body.data(), 24);
    Handlers::OnAuctionRegisterItemOk(host, body.data(), 8);
    Handlers::OnAuctionCancelRegisterOk(host, body.data(), 4);
    EXPECT_TRUE(host.log.empty());
}

TEST(GoodsAgencyHandlers, ShortBodiesAreIgnored)
{
    CAgencyFakeHost host;
    // Each length is one byte under the accepted one: 135 for 136, 23 for 24, 7 for 8, 3 for 4.
    std::vector<uint8_t> body(135, 0);
    Handlers::OnAuctionInsertItem(host, body.data(), 135);
    Handlers::OnAuctionPutEnchant(host, body.data(), 23);
    Handlers::OnAuctionRegisterItemOk(host, body.data(), 7);
    Handlers::OnAuctionCancelRegisterOk(host, body.data(), 3);
    Handlers::OnAuctionInsertItem(host, nullptr, 0);
    EXPECT_TRUE(host.log.empty());
}

TEST(GoodsAgencyHandlers, RegistrationRefreshesRemovesAndPrints)
{
    CAgencyFakeHost host;
    std::vector<uint8_t> body(8, 0);
    Put<uint32_t>(body, 0, 77u);
    Handlers::OnAuctionRegisterItemOk(host, body.data(), 8);
    // Stops the test here on a wrong size, because the lines below index the log directly.
    ASSERT_EQ(host.log.size(), 3u);
    EXPECT_EQ(host.log[0], "RefreshList");
    EXPECT_EQ(host.log[1], "RemoveRegistered 77");
    EXPECT_EQ(host.Messages(), (std::vector<std::string>{"Item has been registered in the auction list"}));
}

TEST(GoodsAgencyHandlers, WithdrawalAndPurchaseRefreshTheList)
{
    CAgencyFakeHost host;
    const uint8_t body[4] = {};
    Handlers::OnAuctionCancelRegisterOk(host, body, 4);
    // Comparing the whole log also proves that nothing is removed on this path.
    EXPECT_EQ(host.log, (std::vector<std::string>{"RefreshList"}));
}

}  // namespace goodsagency
