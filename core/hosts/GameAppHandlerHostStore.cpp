// The warehouse and the skill shop in the live client: the hooks of the two windows the
// city frame makes for building kinds 13 and 14, the warehouse boxes' facts and answers,
// and the handler host's operations of the brigade log and the skill shop's goods list.
#include "core/hosts/GameAppStore.h"
#include "core/hosts/GameAppHandlerHost.h"

#include "core/app/GameApp.h"
#include "core/hosts/GameAppWindowHost.h"
#include "core/services/GameRules.h"
#include "core/services/ParamFactorRules.h"
#include "frontend/CharacterSelectScreen.h"
#include "gamedata/InfoCache.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBoxAnswer.h"
#include "interface/MessageBoxManager.h"
#include "units/PlayerShip.h"
#include "units/SkillManager.h"
#include "windows/items/CityFrame.h"
#include "windows/items/InventoryWindow.h"
#include "windows/items/SkillShopWindow.h"
#include "windows/items/WarehouseWindow.h"

#include <cstring>
#include <string>

namespace
{
// The static casts in Warehouse, SkillShop and BindCityFrameStore rest on these kind numbers
// alone: nothing checks the window's real type, so each number must stay paired with the class the
// frame makes for it.
constexpr int kWarehouseKind = 13;
constexpr int kSkillShopKind = 14;
// The drag kind whose dragItem points to an InventoryCell. The warehouse's own drags carry a
// WarehouseDragRecord under another constant, so the kind has to be tested before the pointer is
// cast.
constexpr int kInventoryDragKind = 1;

// Looked up afresh on each call and null without an interface root, so the helpers and hooks built
// on it keep no frame pointer between calls.
CCityFrame* Frame(const CGameApp& app)
{
    return app.interfaceRoot != nullptr ? app.interfaceRoot->cityFrame : nullptr;
}

// Null both without a frame and when the frame has no such window; the callers below take either
// case as the warehouse being closed and do nothing.
CWarehouseWindow* Warehouse(const CGameApp& app)
{
    CCityFrame* frame = Frame(app);
    return frame != nullptr ? static_cast<CWarehouseWindow*>(frame->GetBuildingWindow(kWarehouseKind)) : nullptr;
}

CSkillShopWindow* SkillShop(const CGameApp& app)
{
    CCityFrame* frame = Frame(app);
    return frame != nullptr ? static_cast<CSkillShopWindow*>(frame->GetBuildingWindow(kSkillShopKind)) : nullptr;
}

// A borrowed pointer: the ship's smart pointer keeps ownership, so the result must not be deleted
// or kept beyond the ship.
CItemStore* Store(const CGameApp& app)
{
    return app.ship != nullptr ? app.ship->itemStore.get() : nullptr;
}

// The building open in the frame (-1 none).
int OpenKind(const CGameApp& app)
{
    const CCityFrame* frame = Frame(app);
    return frame != nullptr ? frame->OpenBuildingKind() : -1;
}

// The inventory window's amount comes first; the app's held amount stands in while that window
// does not exist. The result is signed, and FillWarehouseBoxFacts clamps it before use.
int64_t InventorySpi(const CGameApp& app)
{
    const CInventoryWindow* inventory = app.InventoryWindow();
    return inventory != nullptr ? int64_t(inventory->spiAmount) : app.heldSpiAmount;
}

// Chooses its source just as InventorySpi does, so the amount and the unique number come from the
// same place. PerformWarehouseCall takes 0 as no SPI item to deposit.
uint64_t InventorySpiUnique(const CGameApp& app)
{
    const CInventoryWindow* inventory = app.InventoryWindow();
    return inventory != nullptr ? inventory->spiUnique : app.heldSpiUnique;
}

const ItemInfo* ItemRecordOf(const CGameApp& app, uint32_t number)
{
    return app.infoCache != nullptr ? app.infoCache->GetItemInfo(number) : nullptr;
}

// Points into the select screen's own array, so the result is good only while that screen lives. A
// negative slot or one equal to kSlotCount gives null, which the hooks turn into 0 or an empty
// name.
const CharacterSummary* Slot(const CGameApp& app, int slot)
{
    const CCharacterSelectScreen* select = app.interfaceRoot != nullptr ? app.interfaceRoot->selectScreen : nullptr;
    if (select == nullptr || slot < 0 || slot >= CCharacterSelectScreen::kSlotCount)
        return nullptr;
    return &select->summaries[slot];
}

// The hooks capture the app by reference and find the ship, store and windows only when called, so
// those may come and go after binding, but the app itself must outlive the window.
void BindWarehouse(CGameApp& app, CWarehouseWindow& window)
{
    auto& h = window.host;
    h.screenWidth = [&app] { return int(app.backBufferDesc.Width); };
    h.screenHeight = [&app] { return int(app.backBufferDesc.Height); };
    h.itemInfo = [&app](uint32_t number) { return ItemRecordOf(app, number); };
    h.rareName = [&app](uint32_t code) {
        const RareItemInfo* rare = app.infoCache != nullptr ? app.infoCache->GetRareItemInfo(code) : nullptr;
        // The length is bounded by the field's size, so a name that fills the whole array without
        // a terminating zero is still read only to its end.
        return rare != nullptr ? std::string(rare->name, strnlen(rare->name, sizeof rare->name)) : std::string();
    };
    h.extendedCapacity = [&app] { return int(app.ExtendedCapacity()); };
    h.warehouseCapacity = [&app] { return int(WarehouseCapacity(app.ExtendedCapacity() != 0)); };
    h.slotCharacter = [&app](int slot) {
        const CharacterSummary* summary = Slot(app, slot);
        return summary != nullptr ? summary->characterUniqueNumber : 0u;
    };
    h.slotName = [&app](int slot) {
        const CharacterSummary* summary = Slot(app, slot);
        return summary != nullptr ? std::string(summary->name, strnlen(summary->name, sizeof summary->name))
                                  : std::string();
    };
    h.selectedSlot = [&app] {
        const CCharacterSelectScreen* select = app.interfaceRoot != nullptr ? app.interfaceRoot->selectScreen : nullptr;
        return select != nullptr ? select->GetSelectedSlot() : 0;
    };
    h.ownAccount = [&app] { return app.ship != nullptr ? app.ship->character.accountUniqueNumber : 0u; };
    h.ownCharacter = [&app] { return app.ship != nullptr ? app.ship->character.characterUniqueNumber : 0u; };
    h.ownBrigade = [&app] { return app.ship != nullptr ? app.ship->character.guildUniqueNumber : 0u; };
    h.inventorySpi = [&app] { return InventorySpi(app); };
    h.writeFieldMessage = [&app](uint16_t type, const void* body, size_t length) {
        return WriteField(app, type, body, length);
    };
    h.setInputReady = [&app](int ready) { SetWindowInputReady(app, ready); };
    h.inputReady = [&app] { return int(app.waitMarkHidden); };
    h.addMessage = [&app](const char* text, uint32_t colour) { PrintLine(app, text, colour); };
    // The fixed 0 goes in the position where AddTimedBox passes its seconds, with p3 and p4 after
    // it. For boxes about an item, those two come back as param3 and param4, the halves of the
    // unique number.
    h.addBox = [&app](const char* text, int kind, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t p4) {
        if (CMessageBoxManager* boxes = Boxes(app))
            boxes->AddBox(text, kind, p1, p2, 0, p3, p4, nullptr);
    };
    h.isBoxOpen = [&app](int kind) {
        const CMessageBoxManager* boxes = Boxes(app);
        return boxes != nullptr ? boxes->IsBoxOpen(kind) : 0;
    };
    h.mirrorPoint = [&app](int* x, int* y) { MirrorWindowPoint(app, x, y); };
    h.cursorPoint = [&app](int* x, int* y) { return WindowCursorPoint(app, x, y); };
    // The kind counts only while an item is being dragged; a kind left behind with a null item
    // reads as 0.
    h.dragKind = [] {
        return g_pMainInterface != nullptr && g_pMainInterface->dragItem != nullptr ? g_pMainInterface->dragKind : 0;
    };
    h.draggedInventoryItem = []() -> CItemInstance* {
        if (g_pMainInterface == nullptr || g_pMainInterface->dragItem == nullptr ||
            g_pMainInterface->dragKind != kInventoryDragKind)
            return nullptr;
        return static_cast<const InventoryCell*>(g_pMainInterface->dragItem)->item;
    };
    h.startDrag = [](const WarehouseDragRecord* record, int offsetX, int offsetY) {
        if (g_pMainInterface == nullptr)
            return;
        // Tagged with the warehouse's own kind because the record is not an InventoryCell, which
        // is what draggedInventoryItem casts the drag to.
        g_pMainInterface->SetDragItem(record, record->iconName, 0, 0, CWarehouseWindow::kDragKind);
        g_pMainInterface->dragOffsetX = offsetX;
        g_pMainInterface->dragOffsetY = offsetY;
    };
    // The inventory's drop mark goes with the drag it belonged to.
    h.endDrag = [&app] {
        if (g_pMainInterface != nullptr)
            g_pMainInterface->SetDragItem(nullptr, nullptr, 0, 0, 0);
        if (CInventoryWindow* inventory = app.InventoryWindow())
            inventory->dropPending = 0;
    };
    h.showItem = [](const CItemInstance* item, int x, int y) {
        if (g_pMainInterface == nullptr)
            return;
        // A null item is the window's way to take the tooltip down, not an error.
        if (item == nullptr)
            g_pMainInterface->HideItemTooltip();
        else
            g_pMainInterface->ShowItemTooltip(0, 0, item->itemNumber, x, y, 0);
    };
    h.textTooltip = [](int x, int y, const char* text) {
        if (g_pMainInterface != nullptr)
            g_pMainInterface->SetTextTooltip(x, y, text);
    };
    h.drawIcon = [](const char* name, int x, int y) {
        if (g_pMainInterface != nullptr)
            g_pMainInterface->DrawItemIcon(name, x, y, 1.0f);
    };
    window.canvas = MainHudCanvas();
    // Runs last, once the hooks are set. A hook added to the window's host has to be bound above
    // and listed here too, or this check does not cover it.
    CheckHooksBound(h.screenWidth, h.screenHeight, h.itemInfo, h.rareName, h.extendedCapacity, h.warehouseCapacity,
                    h.slotCharacter, h.slotName, h.selectedSlot, h.ownAccount, h.ownCharacter, h.ownBrigade,
                    h.inventorySpi, h.writeFieldMessage, h.setInputReady, h.inputReady, h.addMessage, h.addBox,
                    h.isBoxOpen, h.mirrorPoint, h.cursorPoint, h.dragKind, h.draggedInventoryItem, h.startDrag,
                    h.endDrag, h.showItem, h.textTooltip, h.drawIcon);
}

void BindSkillShop(CGameApp& app, CSkillShopWindow& window)
{
    auto& h = window.host;
    h.screenWidth = [&app] { return int(app.backBufferDesc.Width); };
    h.screenHeight = [&app] { return int(app.backBufferDesc.Height); };
    h.itemInfo = [&app](uint32_t number) { return ItemRecordOf(app, number); };
    h.ownUnitKind = [&app] { return app.ship != nullptr ? uint16_t(app.ship->character.unitKind) : uint16_t(0); };
    h.ownLevel = [&app] { return app.ship != nullptr ? int(app.ship->character.level) : 1; };
    // The general army's bit (influence 1) means no nation chosen yet.
    h.nationChosen = [&app] { return app.ship == nullptr || !InfluenceMatches(app.ship->character.influence, 1, 0); };
    h.skillLevel = [&app](uint32_t base) {
        return app.ship != nullptr && app.ship->skills != nullptr ? app.ship->skills->GetSkillLevel(base) : 0;
    };
    h.spiHeld = [&app] { return InventorySpi(app); };
    h.addMessage = [&app](const char* text, uint32_t colour) { PrintLine(app, text, colour); };
    h.writeFieldMessage = [&app](uint16_t type, const void* body, size_t length) {
        return WriteField(app, type, body, length);
    };
    h.setInputReady = [&app](int ready) { SetWindowInputReady(app, ready); };
    h.mirrorPoint = [&app](int* x, int* y) { MirrorWindowPoint(app, x, y); };
    h.cursorPoint = [&app](int* x, int* y) { return WindowCursorPoint(app, x, y); };
    h.showItemTooltip = [](uint32_t number, int x, int y) {
        if (g_pMainInterface != nullptr)
            g_pMainInterface->ShowItemTooltip(0, 0, number, x, y, 0);
    };
    h.drawIcon = [](const char* name, int x, int y) {
        if (g_pMainInterface != nullptr)
            g_pMainInterface->DrawItemIcon(name, x, y, 1.0f);
    };
    window.canvas = MainHudCanvas();
    CheckHooksBound(h.screenWidth, h.screenHeight, h.itemInfo, h.ownUnitKind, h.ownLevel, h.nationChosen, h.skillLevel,
                    h.spiHeld, h.addMessage, h.writeFieldMessage, h.setInputReady, h.mirrorPoint, h.cursorPoint,
                    h.showItemTooltip, h.drawIcon);
}

// The item a warehouse box names by its unique number (param3 low, param4 high): a held
// item for the deposit boxes, a listed one for the withdrawal box.
void FillWarehouseBoxFacts(const CGameApp& app, AnswerFacts& facts)
{
    const int kind = facts.kind;
    // Other box kinds leave at once with their facts untouched, which matters because this filler
    // is chained with others over the same record.
    if (kind != 46 && kind != 48 && kind != 49 && kind != 56 && kind != 57)
        return;
    facts.openBuildingKind = OpenKind(app);
    const CWarehouseWindow* warehouse = Warehouse(app);
    facts.warehouseTab = warehouse != nullptr ? warehouse->tab : 0;
    const int64_t spi = InventorySpi(app);
    // Clamped before narrowing to 32 bits: -5 becomes 0, and 5000000000 becomes 4294967295, where
    // a bare cast would wrap to 705032704.
    facts.ownSpi = uint32_t(spi < 0 ? 0 : (spi > 0xFFFFFFFFll ? 0xFFFFFFFFll : spi));
    // These two kinds need only the building, tab and SPI facts; their item fields stay as they
    // came.
    if (kind == 56 || kind == 57)
        return;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // With param3 = 5 and param4 = 1 the number is 4294967301.
    const uint64_t unique = uint64_t(facts.param3) | (uint64_t(facts.param4) << 32);
    const CItemStore* store = Store(app);
    // Kind 49 searches the warehouse's list, kinds 46 and 48 the craft's item store; an item found
    // on one side only is unknown to the other.
    const CItemInstance* item = kind == 49 ? (warehouse != nullptr ? warehouse->FindItem(unique) : nullptr)
                                           : (store != nullptr ? store->FindByUniqueNumber(unique) : nullptr);
    // Clears the flag even if it was set earlier, so an item that has gone since the box opened is
    // not answered for. The other item fields are not reset and mean nothing while itemKnown is 0.
    if (item == nullptr) {
        facts.itemKnown = 0;
        return;
    }
    facts.itemKnown = 1;
    facts.itemCount = item->count;
    // Only a wear value of exactly 1 counts as worn; other nonzero values give 0.
    facts.itemWorn = item->wear == 1 ? 1 : 0;
    facts.itemKind = item->kind;
    facts.itemUnique = item->uniqueNumber;
}

// The deposit acts on the item the box was opened for (or the held SPI), the SPI
// withdrawal on the store's SPI.
bool PerformWarehouseCall(CGameApp& app, const AnswerCallRecord& call)
{
    // False means the call is not a warehouse one. From here on the result is true even when
    // nothing is sent, since the call has been recognised.
    if (call.call != AnswerCall::WarehouseDeposit && call.call != AnswerCall::WarehouseWithdraw)
        return false;
    CWarehouseWindow* warehouse = Warehouse(app);
    // The range test comes before the int32_t casts below, so they cannot change the amount: 0 and
    // 2147483648 are both dropped, while 2147483647 passes.
    if (warehouse == nullptr || call.a < 1 || call.a > INT32_MAX)
        return true;
    if (call.call == AnswerCall::WarehouseWithdraw) {
        // A spiUnique of 0 means there is no SPI item to draw from, so no request goes out.
        if (warehouse->spiUnique != 0)
            warehouse->SendWithdraw(warehouse->spiUnique, int32_t(call.a));
        return true;
    }
    // call.b equal to 1 picks the held SPI; with other values the window is asked which item its
    // box was opened for.
    const uint64_t unique = call.b == 1 ? InventorySpiUnique(app) : warehouse->AskedUnique();
    if (unique != 0)
        warehouse->SendDeposit(unique, int32_t(call.a));
    return true;
}
}  // namespace

// Call it once, when the interface root exists: a second call would stack the same binders again,
// and without a root only the window binder is installed.
void BindCityFrameStore(CGameApp& app)
{
    // The earlier binder is copied before the global is replaced. Reading the global inside the
    // lambda instead would make it call itself without end.
    auto bindWindow = g_bindBuildingWindow;
    g_bindBuildingWindow = [&app, bindWindow](CUiWindow* window, int kind) {
        if (bindWindow)
            bindWindow(window, kind);
        // The earlier binder has already run for this window, so hooks set here win for kinds 13
        // and 14; other kinds keep what it gave them.
        if (kind == kWarehouseKind)
            BindWarehouse(app, *static_cast<CWarehouseWindow*>(window));
        else if (kind == kSkillShopKind)
            BindSkillShop(app, *static_cast<CSkillShopWindow*>(window));
    };
    if (app.interfaceRoot == nullptr)
        return;
    // Both are chained onto the root rather than assigned, because other windows' boxes are
    // answered through the same root.
    app.interfaceRoot->ChainAnswerFacts([&app](AnswerFacts& f) { FillWarehouseBoxFacts(app, f); });
    app.interfaceRoot->ChainAnswerCall(
        [&app](const AnswerCallRecord& call) { return PerformWarehouseCall(app, call); });
}

// ---- The handler host ----

void CGameAppHandlerHost::WarehouseBeginGuildLog()
{
    // Like the other handler operations here, this does nothing when the window is closed, so an
    // answer that arrives late is dropped.
    if (CWarehouseWindow* warehouse = Warehouse(m_app))
        warehouse->BeginGuildLog();
}

void CGameAppHandlerHost::WarehouseAddGuildLogLine(const uint8_t* bytes)
{
    CWarehouseWindow* warehouse = Warehouse(m_app);
    if (warehouse == nullptr || bytes == nullptr)
        return;
    WarehouseRules::GuildLogRecord log;
    // Copied into a local record because the bytes may not be aligned for it. No length is passed,
    // so the caller must supply at least sizeof log bytes.
    std::memcpy(&log, bytes, sizeof log);
    warehouse->AddGuildLogLine(log);
}

void CGameAppHandlerHost::WarehouseEndGuildLog()
{
    if (CWarehouseWindow* warehouse = Warehouse(m_app))
        warehouse->EndGuildLog();
}

// Asks for kind 14 directly, where AddItemShopItem goes by whichever building is open. The bytes
// must hold a whole ShopItem.
void CGameAppHandlerHost::AddSkillShopItem(const uint8_t* bytes)
{
    CSkillShopWindow* shop = SkillShop(m_app);
    if (shop == nullptr || bytes == nullptr)
        return;
    ShopItem item;
    std::memcpy(&item, bytes, sizeof item);
    // The address is that of a local, valid only during this call.
    shop->AddShopItem(&item);
}

void CGameAppHandlerHost::FinishSkillShopList()
{
    if (CSkillShopWindow* shop = SkillShop(m_app))
        shop->FinishShopList();
}

// Has the window rebuild its skill list without ending a goods list, which is
// FinishSkillShopList's part.
void CGameAppHandlerHost::RefreshSkillShop()
{
    if (CSkillShopWindow* shop = SkillShop(m_app))
        shop->RefreshSkillList();
}
