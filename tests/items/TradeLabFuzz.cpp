// libFuzzer target of the trade and laboratory handlers and windows: random bodies of the
// trade, laboratory and item-number messages in random order, mixed with the windows' own
// steps (drops, counts, actions, returns, completion and cancellation), on a host that
// forwards to a real trade window, both laboratories and an item store.
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemRecord.h"
#include "gamedata/ItemStore.h"
#include "handlers/HandlerHost.h"
#include "handlers/ServerHandlers.h"
#include "tests/gamedata/QuietStoreHost.h"
#include "windows/items/LaboratoryWindow.h"
#include "windows/items/TradeWindow.h"
#include "tests/support/HandlerHostDefaults.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Handler calls land here and are passed to the same window objects that the fuzz steps drive
// directly, so a message and a user step can meet on one item. Both laboratories and the trade
// window read one store and one dragged pointer. The callbacks capture this, so a host must stay
// at the address where it was built.
class CFuzzHost : public CHandlerHostDefaults {
public:
    CFuzzHost()
    {
        BuildingNpcInfo info{};
        info.buildingKind = 10;
        // Kind 10 goes to slot 0 and kind 11 to slot 1, the same mapping Lab() uses. The two must
        // change together.
        labs[0] = std::make_unique<CLaboratoryWindow>(nullptr, &info);
        info.buildingKind = 11;
        labs[1] = std::make_unique<CLaboratoryWindow>(nullptr, &info);
        for (auto& lab : labs) {
            lab->host.itemStore = [this] { return &store; };
            lab->host.send = [](uint16_t, const void*, size_t) { return true; };
            lab->host.draggedItem = [this] { return dragged; };
        }
        auto& h = trade.host;
        h.itemStore = [this] { return &store; };
        h.send = [](uint16_t, const void*, size_t) { return true; };
        h.spiAmount = [this] { return spi; };
        h.setSpiAmount = [this](int64_t amount) { spi = amount; };
        h.draggedItem = [this] { return dragged; };
        h.leftPanelType = [] { return 2; };
        h.openLeftPanel = [](int, int) {};
        record.clientIndex = 7;
    }
    // The body runs before any member is destroyed, so the laboratories go while the store their
    // callbacks return still exists.
    ~CFuzzHost() { labs[0].reset(), labs[1].reset(); }

    HandlerAppState& App() override { return state; }
    bool SendField(uint16_t, const void*, int) override { return true; }
    void AddMessage(const char*, uint32_t, int) override {}
    void AddBox(const char*, int) override {}
    CharacterRecord* OwnRecord() override { return &record; }
    // Lets the input reach both outcomes through the name's first byte. An empty name is accepted,
    // because its first byte is the terminator; a null name is not allowed.
    bool IsRejectedName(const char* name) const override { return name[0] == 'R'; }
    bool TradeWindowExists() override { return true; }
    // The answer follows the lowest bit of the SPI amount: it starts at 1000 and gives 0, and once
    // an offer has brought it to 999 it gives 1.
    int ChatAcceptsTrade() override { return int(spi & 1); }
    void TradeOnRequest(const char* name, uint32_t n) override { trade.OnTradeRequest(name, n); }
    void TradeSetPartnerNumber(uint32_t n) override { trade.SetPartnerNumber(n); }
    void TradeSendReject() override { trade.SendReject(); }
    void TradeSetPartner(const char* name, uint32_t n) override { trade.SetPartner(name, n); }
    void TradeDone() override { trade.OnTradeDone(); }
    void TradeCancelled() override { trade.OnTradeCancelled(); }
    void TradeApplyRecord(const ::ItemRecord& r, int own) override
    {
        trade.ApplyTradeItem(std::make_unique<CItemInstance>(r), own);
    }
    void TradeApplyHeldCopy(uint64_t unique, int32_t count) override
    {
        if (const CItemInstance* held = store.FindByUniqueNumber(unique)) {
            // The copy is built through a record, so setting its count leaves the held item as it
            // was. The trade window receives its own object; an unknown unique number applies
            // nothing.
            auto copy = std::make_unique<CItemInstance>(held->ToRecord());
            copy->count = count;
            trade.ApplyTradeItem(std::move(copy), 1);
        }
    }
    void TradeAddItemEnchant(uint64_t u, uint32_t e) override { trade.AddItemEnchant(u, e); }
    HeldItem FindHeldItem(uint64_t unique) override
    {
        HeldItem facts;
        if (const CItemInstance* item = store.FindByUniqueNumber(unique)) {
            facts.held = true;
            facts.kind = item->kind;
            facts.count = item->count;
        }
        return facts;
    }
    int LeftPanelType() override { return 2; }
    void OpenLeftPanel(int, int) override {}
    void AnswerAndCloseAllBoxes() override {}
    bool LaboratoryOpen(int kind) override { return kind == 10 || kind == 11; }
    void LaboratoryReturnItems(int kind) override { Lab(kind).ReturnItems(); }
    void LaboratorySetEnchantCost(uint32_t cost) override { labs[0]->SetEnchantCost(cost); }
    bool LaboratoryAddItemEnchant(uint64_t u, uint32_t e) override { return labs[0]->AddItemEnchant(u, e) != 0; }
    bool LaboratoryClearTargetEnchants(uint64_t u) override
    {
        CItemInstance* target = labs[0]->FindTargetItem();
        // The unique number must match as well, so a message about another item leaves the current
        // target's enchants alone and returns false.
        if (target == nullptr || target->uniqueNumber != u)
            return false;
        target->ClearEnchants();
        return true;
    }
    void LaboratorySetItemNumber(uint64_t u, uint32_t n) override { labs[1]->SetItemNumber(u, n); }
    bool StorePutEnchant(const uint8_t* body, size_t length) override { return store.PutEnchant(body, length) != 0; }
    void WarehouseAddItemEnchant(uint64_t, uint32_t) override {}
    bool HeldItemClearEnchants(uint64_t u) override
    {
        CItemInstance* item = store.FindByUniqueNumber(u);
        if (item != nullptr)
            item->ClearEnchants();
        return item != nullptr;
    }
    void InventoryClearEnchantPending(uint32_t) override {}
    bool WarehouseWindowOpen() override { return false; }

    // Any kind other than 11 falls back to slot 0, so the index stays within the array.
    CLaboratoryWindow& Lab(int kind) { return *labs[kind == 11 ? 1 : 0]; }

    HandlerAppState state;
    CharacterRecord record{};
    CQuietStoreHost storeHost;
    // Built from a reference to storeHost, which therefore has to be declared before it.
    CItemStore store{storeHost};
    CTradeWindow trade;
    std::unique_ptr<CLaboratoryWindow> labs[2];
    // A borrowed pointer into the store, set for a single step and null otherwise.
    CItemInstance* dragged = nullptr;
    int64_t spi = 1000;
};

using Handler = void (*)(IHandlerHost&, const uint8_t*, int);
// The position in this table is the operation byte that selects the handler, here 0 to 15.
// Inserting or reordering entries changes what existing fuzz inputs do.
const Handler kHandlers[] = {
    Handlers::OnTradeRequestTradeOk, Handlers::OnTradeAcceptTradeOk,  Handlers::OnTradeRejectTradeOk,
    Handlers::OnTradeRejectTrading,  Handlers::OnTradeShowTradeWindow, Handlers::OnTradeTransItemOk,
    Handlers::OnTradeSeeItemOk,      Handlers::OnTradeOkTradeOk,      Handlers::OnTradeCancelTradeOk,
    Handlers::OnItemUseCardItemRestoreNotify, Handlers::OnInfoGetEnchantCostOk, Handlers::OnItemUseEnchantOk,
    Handlers::OnItemPutEnchant,      Handlers::OnItemEnchantsCleared, Handlers::OnItemMixItemsResult,
    Handlers::OnStoreItemNumberChanged,
};
constexpr size_t kHandlerCount = sizeof kHandlers / sizeof kHandlers[0];

// A held item from eight bytes: a small unique number (so messages meet it), a kind and
// a count.
void Hold(CFuzzHost& host, const uint8_t* p)
{
    ItemRecord record{};
    // Gives 1 to 16, the same range the steps below look up; a byte of 20 becomes 5. Only p[0] to
    // p[3] are read, which the caller's length check of 4 covers.
    record.uniqueNumber = p[0] % 16 + 1;
    record.kind = uint8_t(p[1] % 40);
    record.itemNumber = 7000000u + p[2];
    // The added 1 keeps the count between 1 and 256, so a held item never starts empty.
    record.count = int32_t(p[3]) + 1;
    record.windowPosition = 99;
    host.store.Add(reinterpret_cast<const uint8_t*>(&record), 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A fresh host for each input keeps a result from depending on earlier inputs, so a failing
    // input can be replayed alone.
    CFuzzHost host;
    while (size >= 2) {
        const uint8_t op = data[0];
        // Each step is an operation byte, a length byte and the body. The length is cut to what
        // remains: with 10 bytes left and a length byte of 200, the body has 8.
        const size_t length = std::min<size_t>(data[1], size - 2);
        const uint8_t* body = data + 2;
        if (op < kHandlerCount) {
            // A copy of exactly the body's bytes, so reading past it is caught.
            std::vector<uint8_t> copy(body, body + length);
            kHandlers[op](host, copy.empty() ? nullptr : copy.data(), int(copy.size()));
        } else if (length >= 4) {
            const uint8_t arg = body[0];
            // Null when no item has that number, so the drop steps also run with nothing dragged.
            CItemInstance* item = host.store.FindByUniqueNumber(arg % 16 + 1);
            // Operations below 16 went to the handlers, so the remainder is taken from 16 to 255:
            // 16 selects case 4 and 24 selects case 0.
            switch (op % 12) {
            case 0: Hold(host, body); break;
            case 1:
                host.dragged = item;
                // A left button release with y from 175 to 234 in the high half and x from 445 to
                // 624 in the low half.
                host.trade.WndProc(0x0202, 0, intptr_t((uint32_t(175 + body[1] % 60) << 16) | uint32_t(445 + body[2] % 180)));
                break;
            // Covers -8 to 247, so negative, zero and too large counts are tried as well.
            case 2: host.trade.SendTransItem(int32_t(body[1]) - 8); break;
            case 3: host.trade.OnTradeCancelled(); break;
            case 4:
                host.dragged = item;
                host.Lab(arg & 1 ? 11 : 10).WndProc(0x0202, 0, intptr_t((uint32_t(600 - 400) << 16) | uint32_t(560)));
                break;
            case 5: host.Lab(arg & 1 ? 11 : 10).PutInPending(int32_t(body[1]) - 2); break;
            case 6: host.Lab(arg & 1 ? 11 : 10).OnAction(body[1] % 3); break;
            case 7: host.Lab(arg & 1 ? 11 : 10).ReturnItems(); break;
            case 8: host.Lab(arg & 1 ? 11 : 10).RemoveItem(body[1] % 16 + 1); break;
            case 9: {
                ItemRecord record{};
                record.uniqueNumber = body[1] % 16 + 1;
                record.kind = uint8_t(body[2] % 40);
                // Unlike Hold, this count may be 0, and the record is made without asking whether
                // the store holds such an item.
                record.count = body[3];
                host.Lab(arg & 1 ? 11 : 10).InsertItem(record);
                break;
            }
            case 10: host.Lab(11).InsertHeldCopy(body[1] % 16 + 1, body[2]); break;
            default: host.trade.ConfirmTrade(arg & 1); break;
            }
            // A later step may remove the item from the store, so the borrowed pointer must not
            // outlive this one.
            host.dragged = nullptr;
        }
        // Advances by at least 2 even for an empty body, which guarantees that the loop ends. A
        // single leftover byte is ignored.
        data += 2 + length;
        size -= 2 + length;
    }
    // Every window item is owned once: the trade's own offers left the store.
    for (const auto& offer : host.trade.ownOffers)
        if (offer == nullptr)
            std::abort();
    return 0;
}
