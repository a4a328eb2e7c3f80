// The brigade log's three messages through the handlers into a warehouse window: the
// header starts a listing, each record adds its line, the closing message gives input
// back and sets the log's scroll. With no warehouse open a record is dropped, and the
// closing message still ends the wait.
#include "handlers/HandlerHost.h"
#include "handlers/ServerHandlers.h"
#include "windows/items/WarehouseRules.h"
#include "windows/items/WarehouseWindow.h"
#include "tests/support/HandlerHostDefaults.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Passes the log calls on to a real window and records what the handlers set. The three log
// methods use window without a null check, so they rely on the handlers asking WarehouseWindowOpen
// first.
class LogHost : public CHandlerHostDefaults
{
public:
    bool WarehouseWindowOpen() override { return window != nullptr; }
    void WarehouseBeginGuildLog() override { window->BeginGuildLog(); }
    void WarehouseAddGuildLogLine(const uint8_t* bytes) override
    {
        WarehouseRules::GuildLogRecord record;
        // Reads a whole record whatever the body's length, so the handler has to turn short bodies
        // away before this call.
        std::memcpy(&record, bytes, sizeof record);
        window->AddGuildLogLine(record);
        ++added;
    }
    void WarehouseEndGuildLog() override { window->EndGuildLog(); }
    void SetInputReady(int ready) override { inputReady = ready; }
    void SetWaitPhase(float phase) override { waitPhase = phase; }
    HandlerAppState& App() override { return app; }

    HandlerAppState app;

    // Not owned; null stands for a closed warehouse.
    CWarehouseWindow* window = nullptr;
    int inputReady = 0;
    float waitPhase = 0.0f;
    // Counts records that got as far as the window, which tells a dropped record from one that was
    // passed on.
    int added = 0;
};

// Builds a message body as the raw bytes of a record. The kind is a character, '5' for a deposit
// and '6' for a withdrawal, and fields not set here stay zero.
std::vector<uint8_t> LogRecord(char kind, const char* name, uint32_t item, int32_t count)
{
    WarehouseRules::GuildLogRecord record{};
    record.kind = uint8_t(kind);
    record.when.Set(2026, 3, 14, 9, 30, 0);
    std::snprintf(record.name, sizeof record.name, "%s", name);
    record.itemNumber = item;
    record.count = count;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    return std::vector<uint8_t>(bytes, bytes + sizeof record);
}

TEST(WarehouseLogHandlers, AListingReachesTheOpenWarehouse)
{
    CWarehouseWindow window(nullptr, nullptr);
    // The window's own hook does nothing, so the 1 expected in host.inputReady below can only come
    // from the handler.
    window.host.setInputReady = [](int) {};
    LogHost host;
    host.window = &window;
    const std::vector<uint8_t> spi = LogRecord('6', "Orrin", 7000022, -2500);
    const std::vector<uint8_t> rare = LogRecord('5', "Vesna", 7000020, 1);
    Handlers::OnStoreLogGuildItemOkHeader(host, nullptr, 0);
    Handlers::OnStoreLogGuildItemOk(host, spi.data(), int(spi.size()));
    Handlers::OnStoreLogGuildItemOk(host, rare.data(), int(rare.size()));
    // A short body adds nothing.
    Handlers::OnStoreLogGuildItemOk(host, rare.data(), int(rare.size()) - 1);
    // Three records were sent, but the last was one byte short.
    EXPECT_EQ(host.added, 2);
    Handlers::OnStoreLogGuildItemOkDone(host, nullptr, 0);
    EXPECT_EQ(host.inputReady, 1);
    EXPECT_EQ(host.waitPhase, -4.0f);
    ASSERT_EQ(window.logEntries.size(), 2u);
    // The withdrawal's count of -2500 is shown without its sign.
    EXPECT_EQ(window.logEntries[0].lines[0], "03-14-2026 09:30:00 Orrin has withdrawn 2500 SPI");
    EXPECT_EQ(window.totalLogLines, 2);
    // Ending the listing sets the bar to the log's 11 visible lines.
    EXPECT_EQ(window.scrollVisible, 11);
    // A new header starts the listing again.
    Handlers::OnStoreLogGuildItemOkHeader(host, nullptr, 0);
    EXPECT_TRUE(window.logEntries.empty());
}

TEST(WarehouseLogHandlers, WithTheWarehouseClosedRecordsAreDroppedAndTheWaitEnds)
{
    // The window pointer stays null, so a record passed on regardless would dereference it.
    LogHost host;
    const std::vector<uint8_t> record = LogRecord('5', "Lyra", 7030010, 400);
    Handlers::OnStoreLogGuildItemOkHeader(host, nullptr, 0);
    Handlers::OnStoreLogGuildItemOk(host, record.data(), int(record.size()));
    EXPECT_EQ(host.added, 0);
    Handlers::OnStoreLogGuildItemOkDone(host, nullptr, 0);
    // Input starts at 0 here. If the closing message depended on an open window, the player would
    // stay locked out after closing it.
    EXPECT_EQ(host.inputReady, 1);
    EXPECT_EQ(host.waitPhase, -4.0f);
}
}  // namespace
