// The trade and the laboratories in the live client: the trade window's hooks over the
// item store, the own character, the field link and the scene; the one trade flag the box
// manager, the root, the main interface and the chat window read; the laboratory windows'
// hooks and the box answers of their count box; and the handler host's trade and
// laboratory operations.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppHandlerHost.h"

#include "gamedata/InfoCache.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemMessageBodies.h"
#include "gamedata/ItemStore.h"
#include "interface/HudCanvas.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxAnswer.h"
#include "interface/MessageBoxManager.h"
#include "interface/SystemMessageSink.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "windows/community/ChatWindow.h"
#include "windows/items/CityFrame.h"
#include "windows/items/InventoryWindow.h"
#include "windows/items/ItemInfoWindow.h"
#include "windows/items/LaboratoryWindow.h"
#include "windows/items/TradeWindow.h"
#include "windows/items/WarehouseWindow.h"
#include "world/Scene.h"

#include <cstring>
#include <memory>

namespace
{
// This and the next two are building kinds. They are compared with the selected building's
// buildingKind or passed to GetBuildingWindow, and the kind decides which window class the result
// is cast to, so a wrong value here ends in a cast to the wrong type.
constexpr int kEnchantLaboratory = 10;
constexpr int kMixingLaboratory = 11;
constexpr int kWarehouseKind = 13;
constexpr int kTradePanel = 2;
// The drag kind under which the main interface's dragItem points to an InventoryCell; the
// draggedItem hook tests it before its cast.
constexpr int kInventoryDragKind = 1;

// The main interface owns the trade window, so this pointer is only borrowed. It is looked up
// again on each call and is null while either of the two does not exist, which callers have to
// test.
CTradeWindow* Trade()
{
    return g_pMainInterface != nullptr ? g_pMainInterface->tradeWindow.get() : nullptr;
}

// The item store belongs to the own ship and is null as long as there is no ship, so callers test
// it before use.
CItemStore* Store(const CGameApp& app)
{
    return app.ship != nullptr ? app.ship->itemStore.get() : nullptr;
}

CCityFrame* Frame(const CGameApp& app)
{
    return app.interfaceRoot != nullptr ? app.interfaceRoot->cityFrame : nullptr;
}

// The laboratory window of that kind while the player is in it. The frame keeps its windows
// between visits, so after the enchanting laboratory its window still exists while the
// player stands in the mixing one: a window merely kept is not the open laboratory.
CLaboratoryWindow* Laboratory(const CGameApp& app, int kind)
{
    CCityFrame* frame = Frame(app);
    if (frame == nullptr || frame->selected == nullptr || int(frame->selected->info.buildingKind) != kind)
        return nullptr;
    // The cast is unchecked, so kind has to be one of the two laboratory kinds, 10 or 11. With 13
    // a warehouse window would be handed out as a laboratory. A null window stays null through the
    // cast.
    return static_cast<CLaboratoryWindow*>(frame->GetBuildingWindow(kind));
}

// The open laboratory of either kind.
CLaboratoryWindow* AnyLaboratory(const CGameApp& app)
{
    // The frame has one selected building, so at most one of the two lookups can succeed and their
    // order does not matter.
    CLaboratoryWindow* window = Laboratory(app, kEnchantLaboratory);
    return window != nullptr ? window : Laboratory(app, kMixingLaboratory);
}

// A copy of an item (its record and enchants) with another count.
std::unique_ptr<CItemInstance> CopyWithCount(const CItemInstance& item, int32_t count)
{
    // The record and the enchant block are carried over in two steps, and the count is set last so
    // that it replaces the one that came with the source. For a stack of 100 and a count of 30 the
    // copy holds 30, while the source, taken as const, still holds 100.
    std::unique_ptr<CItemInstance> copy(new CItemInstance(item.ToRecord()));
    copy->SetEnchantParams(item.EnchantBlock(), item.enchantCount);
    copy->count = count;
    return copy;
}
}  // namespace

// ---- The handler host's trade operations ------------------------------------------------------

bool CGameAppHandlerHost::ReturnTradeItemToStore(uint64_t uniqueNumber)
{
    CTradeWindow* trade = Trade();
    CItemStore* store = Store(m_app);
    // Only the own side of the trade is searched. Without a window, a store or an item of that
    // number the result is false and nothing has changed.
    const CItemInstance* offer = trade != nullptr ? trade->FindOwnItem(uniqueNumber) : nullptr;
    if (offer == nullptr || store == nullptr)
        return false;
    // The store is given the item's record rather than the instance, so the trade window still
    // owns its offer after this call.
    const ::ItemRecord record = offer->ToRecord();
    store->Add(reinterpret_cast<const uint8_t*>(&record), 0);
    return true;
}

bool CGameAppHandlerHost::TradeWindowExists()
{
    return Trade() != nullptr;
}

int CGameAppHandlerHost::ChatAcceptsTrade()
{
    // Without a main interface or a chat window there is no setting to read, and the answer is 1,
    // the accepting one.
    const CMainInterface* hud = g_pMainInterface;
    return hud != nullptr && hud->chatWindow ? hud->chatWindow->acceptTrade : 1;
}

void CGameAppHandlerHost::TradeOnRequest(const char* name, uint32_t number)
{
    // Like the forwarding operations below, this looks the window up at the moment of the call and
    // silently does nothing without one. A handler that needs to know beforehand asks
    // TradeWindowExists.
    if (CTradeWindow* trade = Trade())
        trade->OnTradeRequest(name, number);
}

void CGameAppHandlerHost::TradeSetPartnerNumber(uint32_t number)
{
    if (CTradeWindow* trade = Trade())
        trade->SetPartnerNumber(number);
}

void CGameAppHandlerHost::TradeSendReject()
{
    if (CTradeWindow* trade = Trade())
        trade->SendReject();
}

void CGameAppHandlerHost::TradeSetPartner(const char* name, uint32_t number)
{
    if (CTradeWindow* trade = Trade())
        trade->SetPartner(name, number);
}

void CGameAppHandlerHost::TradeDone()
{
    if (CTradeWindow* trade = Trade())
        trade->OnTradeDone();
}

void CGameAppHandlerHost::TradeCancelled()
{
    if (CTradeWindow* trade = Trade())
        trade->OnTradeCancelled();
}

void CGameAppHandlerHost::TradeApplyRecord(const ::ItemRecord& record, int own)
{
    // A new instance is built from the record and its ownership moves into the trade window. A
    // nonzero own means the player's side, as the 1 in TradeApplyHeldCopy shows.
    if (CTradeWindow* trade = Trade())
        trade->ApplyTradeItem(std::unique_ptr<CItemInstance>(new CItemInstance(record)), own);
}

void CGameAppHandlerHost::TradeApplyHeldCopy(uint64_t uniqueNumber, int32_t count)
{
    // Offers an item the player holds: the store keeps its own stack and the window gets a
    // separate copy with the offered count. With 50 held and 20 offered, the window receives 20
    // and the store's stack stays at 50 here. If the item is not in the store, nothing is offered.
    CTradeWindow* trade = Trade();
    CItemStore* store = Store(m_app);
    const CItemInstance* held = store != nullptr ? store->FindByUniqueNumber(uniqueNumber) : nullptr;
    if (trade != nullptr && held != nullptr)
        trade->ApplyTradeItem(CopyWithCount(*held, count), 1);
}

void CGameAppHandlerHost::TradeAddItemEnchant(uint64_t uniqueNumber, uint32_t enchantItemNumber)
{
    if (CTradeWindow* trade = Trade())
        trade->AddItemEnchant(uniqueNumber, enchantItemNumber);
}

int CGameAppHandlerHost::LeftPanelType()
{
    // 0 also stands for a missing main interface, so a caller cannot tell that case from a panel
    // type of 0.
    return g_pMainInterface != nullptr ? g_pMainInterface->left.type : 0;
}

void CGameAppHandlerHost::OpenLeftPanel(int open, int type)
{
    if (g_pMainInterface != nullptr)
        g_pMainInterface->OpenLeftPanel(open, type);
}

void CGameAppHandlerHost::AnswerAndCloseAllBoxes()
{
    m_app.AnswerAndCloseAllBoxes();
}

void CGameApp::AnswerAndCloseAllBoxes()
{
    // The boxes belong to the main interface; without it, or before its box manager exists, there
    // is nothing to answer.
    CMessageBoxManager* manager =
        g_pMainInterface != nullptr && g_pMainInterface->messageBoxes ? g_pMainInterface->messageBoxes.get() : nullptr;
    if (manager == nullptr)
        return;
    // The front box is read afresh on each round instead of walking the list, because closing a
    // box changes the list. The loop ends only because each round's CloseBox takes one box away.
    while (!manager->boxes.empty()) {
        // The kind is copied out because it is still needed after the answer has been given, when
        // the box itself should no longer be relied on.
        const int kind = manager->boxes.front()->kind;
        // Kinds 18, 30 and 33 need an answer before they go: 18 sends the trade rejection, the
        // other two run the city's closing step. Boxes of other kinds are closed without one.
        if (kind == 18) {
            if (CTradeWindow* trade = Trade())
                trade->SendReject();
        } else if (kind == 30 || kind == 33) {
            CloseBoxForCity(kind);
        }
        manager->CloseBox(kind);   // the oldest box of that kind: this one
    }
}

// ---- The handler host's laboratory operations -------------------------------------------------

bool CGameAppHandlerHost::LaboratoryOpen(int kind)
{
    return Laboratory(m_app, kind) != nullptr;
}

void CGameAppHandlerHost::LaboratoryInsertRecord(const uint8_t* record)
{
    CLaboratoryWindow* laboratory = AnyLaboratory(m_app);
    // No length comes with the record, so the caller has to pass at least sizeof(ItemRecord)
    // bytes. They are copied into a local because a pointer into a message need not be aligned for
    // the structure.
    if (laboratory == nullptr || record == nullptr)
        return;
    ::ItemRecord copy;
    std::memcpy(&copy, record, sizeof copy);
    laboratory->InsertItem(copy);
}

void CGameAppHandlerHost::LaboratoryInsertHeldCopy(uint64_t uniqueNumber, int32_t count)
{
    // Only the number and the count are passed on, so finding the held item is left to the
    // laboratory window; TradeApplyHeldCopy does that lookup itself.
    if (CLaboratoryWindow* laboratory = AnyLaboratory(m_app))
        laboratory->InsertHeldCopy(uniqueNumber, count);
}

void CGameAppHandlerHost::LaboratoryRemoveItem(int kind, uint64_t uniqueNumber)
{
    // The kind has to match the laboratory the player is in. A removal meant for the mixing
    // laboratory does nothing while the enchanting one is open.
    if (CLaboratoryWindow* laboratory = Laboratory(m_app, kind))
        laboratory->RemoveItem(uniqueNumber);
}

void CGameAppHandlerHost::LaboratoryUpdateRareFix(const uint8_t* body, size_t length)
{
    UpdateRareFixBody fix;
    // A body shorter than the structure is dropped before anything is read from it; a longer one
    // is accepted and its extra bytes are ignored.
    if (body == nullptr || length < sizeof fix)
        return;
    std::memcpy(&fix, body, sizeof fix);
    if (CLaboratoryWindow* laboratory = Laboratory(m_app, kEnchantLaboratory))
        laboratory->UpdateRareFix(fix.uniqueNumber, fix.prefixCode, fix.suffixCode);
}

void CGameAppHandlerHost::LaboratorySetEnchantCost(uint32_t cost)
{
    if (CLaboratoryWindow* laboratory = Laboratory(m_app, kEnchantLaboratory))
        laboratory->SetEnchantCost(cost);
}

bool CGameAppHandlerHost::LaboratoryAddItemEnchant(uint64_t uniqueNumber, uint32_t enchantItemNumber)
{
    CLaboratoryWindow* laboratory = Laboratory(m_app, kEnchantLaboratory);
    // False means that no enchant was added here, either because the enchanting laboratory is not
    // open or because its window answered 0.
    return laboratory != nullptr && laboratory->AddItemEnchant(uniqueNumber, enchantItemNumber) != 0;
}

// The laboratory's target loses its enchants only when it is the item the server named.
bool CGameAppHandlerHost::LaboratoryClearTargetEnchants(uint64_t uniqueNumber)
{
    CLaboratoryWindow* laboratory = Laboratory(m_app, kEnchantLaboratory);
    // The target is null when the laboratory is closed or holds no target, and both cases end in
    // false like a number that does not match.
    CItemInstance* target = laboratory != nullptr ? laboratory->FindTargetItem() : nullptr;
    if (target == nullptr || target->uniqueNumber != uniqueNumber)
        return false;
    target->ClearEnchants();
    return true;
}

void CGameAppHandlerHost::LaboratorySetItemNumber(uint64_t uniqueNumber, uint32_t itemNumber)
{
    // This one belongs to the mixing laboratory, unlike the enchant operations above; in the
    // enchanting laboratory it has no effect.
    if (CLaboratoryWindow* laboratory = Laboratory(m_app, kMixingLaboratory))
        laboratory->SetItemNumber(uniqueNumber, itemNumber);
}

bool CGameAppHandlerHost::StorePutEnchant(const uint8_t* body, size_t length)
{
    CItemStore* store = Store(m_app);
    return store != nullptr && store->PutEnchant(body, length) != 0;
}

void CGameAppHandlerHost::WarehouseAddItemEnchant(uint64_t uniqueNumber, uint32_t enchantItemNumber)
{
    CCityFrame* frame = Frame(m_app);
    // Unlike the laboratories, the warehouse does not have to be the selected building. A window
    // the frame still keeps gets the enchant too, so its items do not fall behind while the player
    // is elsewhere.
    auto* warehouse = frame != nullptr ? static_cast<CWarehouseWindow*>(frame->GetBuildingWindow(kWarehouseKind))
                                       : nullptr;
    if (CItemInstance* item = warehouse != nullptr ? warehouse->FindItem(uniqueNumber) : nullptr)
        item->AddEnchant(enchantItemNumber);
}

bool CGameAppHandlerHost::HeldItemClearEnchants(uint64_t uniqueNumber)
{
    CItemStore* store = Store(m_app);
    // This changes the store's own instance in place. The laboratory's target is cleared
    // separately by LaboratoryClearTargetEnchants.
    CItemInstance* item = store != nullptr ? store->FindByUniqueNumber(uniqueNumber) : nullptr;
    if (item == nullptr)
        return false;
    item->ClearEnchants();
    return true;
}

void CGameAppHandlerHost::InventoryClearEnchantPending(uint32_t)
{
    // The number passed in is not used: the pending mark is cleared whichever item it names.
    if (CInventoryWindow* window = m_app.InventoryWindow())
        window->ClearEnchantPending();
}

// ---- The windows' hooks ------------------------------------------------------------------------

void CGameApp::BindTradeWindow()
{
    // The binder is stored here and runs later, once it is given a window. Its hooks keep only the
    // application pointer and look up the ship, store, scene and root at each call, so they may be
    // bound before those exist, but the application has to outlive the window.
    g_bindTradeWindow = [this](CTradeWindow* trade) {
        CTradeWindow::Host& h = trade->host;
        h.send = [this](uint16_t type, const void* body, size_t length) {
            // Both the root and its write hook may be absent. Either case gives false, the same as
            // a write that returned 0.
            return interfaceRoot != nullptr && interfaceRoot->writeFieldMessage &&
                   interfaceRoot->writeFieldMessage(type, body, length) != 0;
        };
        h.itemStore = [this] { return Store(*this); };
        h.ownCharacterNumber = [this] { return ship != nullptr ? ship->character.characterUniqueNumber : 0u; };
        h.spiAmount = [this] { return HandlerHost().InventorySpiAmount(); };
        h.setSpiAmount = [this](int64_t amount) { HandlerHost().SetInventorySpiAmount(amount); };
        h.spiUnique = [this] { return HandlerHost().InventorySpiUnique(); };
        h.refreshOwnCraft = [this] {
            HandlerHost().RefreshOwnInventory();
            HandlerHost().RecalcOwnParameter(5);
        };
        h.refreshInventoryGrid = [this] { HandlerHost().RefreshInventoryGrid(); };
        h.characterNameAt = [this](int x, int y) {
            const COtherCharacter* other = scene != nullptr ? scene->FindCharacterAtScreenPoint(x, y) : nullptr;
            // The name is a fixed array that may be filled to its last byte without a terminator,
            // so strnlen bounds the read by the array's size. An empty string means that no
            // character was found at that point.
            return other != nullptr ? std::string(other->info.name, strnlen(other->info.name, sizeof other->info.name))
                                    : std::string();
        };
        // The list also names hooks that are not set above, such as canvas, addBox and ownName.
        // Those have to be on the window already when this binder runs.
        CheckHooksBound(h.canvas, h.panelTop, h.mirrorPoint, h.send, h.addBox, h.isBoxOpen, h.closeBox, h.bringToFront,
                        h.showInterface, h.leftPanelType, h.openLeftPanel, h.draggedItem, h.showItem, h.drawIcon,
                        h.itemStore, h.ownCharacterNumber, h.ownName, h.spiAmount, h.setSpiAmount, h.spiUnique,
                        h.refreshOwnCraft, h.refreshInventoryGrid, h.characterNameAt);
    };

    // Here each hook in the closing check is set by this binder itself, so it does not depend on
    // another one having run first.
    g_bindLaboratoryWindow = [this](CLaboratoryWindow* laboratory) {
        CLaboratoryWindow::Host& h = laboratory->host;
        h.canvas = [] { return MainHudCanvas(); };
        h.mirrorPoint = [this](int* x, int* y) {
            // Without a mirror hook the coordinates are left as they came in.
            if (interfaceRoot != nullptr && interfaceRoot->mirrorPoint)
                interfaceRoot->mirrorPoint(x, y);
        };
        h.send = [this](uint16_t type, const void* body, size_t length) {
            return interfaceRoot != nullptr && interfaceRoot->writeFieldMessage &&
                   interfaceRoot->writeFieldMessage(type, body, length) != 0;
        };
        h.addBox = [](const char* text, int kind, uint32_t param2) {
            if (g_pMainInterface != nullptr && g_pMainInterface->messageBoxes)
                g_pMainInterface->messageBoxes->AddBox(text, kind, 0, param2, 0, 0, 0, "");
        };
        h.printLine = [this](const char* text, uint32_t colour) {
            if (messageSink != nullptr)
                messageSink->AddMessage(text, colour, 0, nullptr, 0);
        };
        h.itemStore = [this] { return Store(*this); };
        h.draggedItem = []() -> CItemInstance* {
            const CMainInterface* hud = g_pMainInterface;
            // The kind has to be tested before the cast below, since dragItem points to an
            // inventory cell only for this kind of drag. A drag from elsewhere gives null, as does
            // a cell without an item.
            if (hud == nullptr || hud->dragKind != kInventoryDragKind)
                return nullptr;
            const auto* cell = static_cast<const InventoryCell*>(hud->dragItem);
            return cell != nullptr ? cell->item : nullptr;
        };
        h.showItem = [](CItemInstance* item, int x, int y) {
            CMainInterface* hud = g_pMainInterface;
            if (hud == nullptr || !hud->itemInfoWindow)
                return;
            // A null item is the request to hide the tooltip, not an error.
            if (item != nullptr)
                hud->itemInfoWindow->SetItem(item, x, y);
            else
                hud->HideItemTooltip();
        };
        h.drawIcon = [](const char* icon, int x, int y) {
            if (g_pMainInterface != nullptr)
                g_pMainInterface->DrawItemIcon(icon, x, y, 1.0f);
        };
        h.spiAmount = [this] { return HandlerHost().InventorySpiAmount(); };
        h.setInputReady = [this](int ready) {
            HandlerHost().SetInputReady(ready);
            // The wait phase is touched only when input becomes ready again; blocking the input
            // leaves it as it is.
            if (ready)
                HandlerHost().SetWaitPhase(-4.0f);
        };
        // The order matters: the inventory is rebuilt first, the scroll then goes to the last row
        // of the new contents, and the grid is refreshed last to show both.
        h.refreshInventory = [this] {
            HandlerHost().RefreshOwnInventory();
            HandlerHost().ScrollInventoryToLastRow();
            HandlerHost().RefreshInventoryGrid();
        };
        CheckHooksBound(h.canvas, h.mirrorPoint, h.send, h.addBox, h.printLine, h.itemStore, h.draggedItem, h.showItem,
                        h.drawIcon, h.spiAmount, h.setInputReady, h.refreshInventory);
    };

    // The one trade flag: the trade window's.
    auto bindMainInterface = std::move(g_bindMainInterface);
    // The binder installed earlier is kept and runs first, so where both set the same hook the one
    // below wins. Replacing it without this call would drop its hooks.
    g_bindMainInterface = [bindMainInterface](CMainInterface* hud) {
        if (bindMainInterface)
            bindMainInterface(hud);
        // The trade window is tested when the flag is read, not when the hook is bound, so it may
        // be created later. Without one no trade is in progress.
        hud->host.tradeInProgress = [hud] { return hud->tradeWindow ? hud->tradeWindow->tradeInProgress : 0; };
        // The chat window is used without a test, so the main interface must have created it
        // before this binder runs. A partner number of 0 means that no partner is set.
        hud->chatWindow->host.tradePartnerSet = [hud] {
            return hud->tradeWindow && hud->tradeWindow->partnerNumber != 0 ? 1 : 0;
        };
    };
    // From here on the root is used directly and not from inside a hook, so it has to exist when
    // BindTradeWindow is called.
    interfaceRoot->sendTradeCancel = [] {
        if (CTradeWindow* trade = Trade())
            trade->SendCancel();
    };
    interfaceRoot->leftPanelIsTrade = [] {
        return g_pMainInterface != nullptr && g_pMainInterface->left.type == kTradePanel ? 1 : 0;
    };

    // Box 44: the count of the laboratory's pending input.
    interfaceRoot->ChainAnswerFacts([this](AnswerFacts& facts) {
        // The laboratory is looked up when the facts are gathered. With none open the pending
        // count is 0, so nothing is left over from an earlier visit.
        const CLaboratoryWindow* laboratory = AnyLaboratory(*this);
        facts.laboratoryOpen = laboratory != nullptr ? 1 : 0;
        facts.laboratoryPendingCount = laboratory != nullptr ? laboratory->PendingCount() : 0;
    });
    interfaceRoot->ChainAnswerCall([this](const AnswerCallRecord& call) {
        // It is looked up again for the answer, because the player may have left the laboratory
        // since the box was opened.
        CLaboratoryWindow* laboratory = AnyLaboratory(*this);
        switch (call.call) {
        case AnswerCall::LaboratoryPutIn:
            if (laboratory != nullptr)
                laboratory->PutInPending(int32_t(call.a));
            // The call counts as handled even without a laboratory; false is kept for calls that
            // are not the laboratory's.
            return true;
        case AnswerCall::LaboratoryForget:
            if (laboratory != nullptr)
                laboratory->ForgetPending();
            return true;
        default:
            return false;
        }
    });
}
