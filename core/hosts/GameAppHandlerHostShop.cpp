// The shops in the live client: the item shop windows the city frame makes for its shop
// buildings (with their hooks over the own craft, the item store, the message boxes and
// the field socket), and the handler host's shop operations over the city frame, the item
// store and the warehouse window.
#include "core/hosts/GameAppHandlerHost.h"
#include "core/hosts/GameAppShop.h"

#include "core/app/GameApp.h"
#include "core/hosts/GameAppWindowHost.h"
#include "core/services/GameRules.h"
#include "gamedata/InfoCache.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemRecord.h"
#include "gamedata/ItemStore.h"
#include "interface/HudCanvas.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBoxAnswer.h"
#include "interface/MessageBoxManager.h"
#include "net/FieldWinSocket.h"
#include "units/PlayerShip.h"
#include "units/PlayerWeapon.h"
#include "windows/items/CityFrame.h"
#include "windows/items/InventoryWindow.h"
#include "windows/items/ItemShopWindow.h"
#include "windows/items/WarehouseWindow.h"
#include "world/MeshObject.h"
#include "world/UnitMeshCache.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr uint32_t kMoneyItem = 7000022;
constexpr int kWarehouseKind = 13;
constexpr int kColourShopKind = 17;
// The SPI the last shop answer named; the money the shops count against while the store
// holds no SPI item (the inventory window keeps the amount then).
int64_t g_shownSpi = 0;

bool IsItemShopKind(int kind)
{
    return (kind >= 0 && kind <= 4) || kind == kColourShopKind;
}

CCityFrame* Frame(const CGameApp& app)
{
    return app.interfaceRoot != nullptr ? app.interfaceRoot->cityFrame : nullptr;
}

CItemStore* Store(const CGameApp& app)
{
    return app.ship != nullptr ? app.ship->itemStore.get() : nullptr;
}

// The item shop window of that kind while the frame holds one (the frame makes every shop
// kind's window through MakeItemShopWindow).
CItemShopWindow* ItemShop(const CGameApp& app, int kind)
{
    CCityFrame* frame = Frame(app);
    if (frame == nullptr || !IsItemShopKind(kind))
        return nullptr;
    return static_cast<CItemShopWindow*>(frame->GetBuildingWindow(kind));
}

CWarehouseWindow* Warehouse(const CGameApp& app)
{
    CCityFrame* frame = Frame(app);
    return frame != nullptr ? static_cast<CWarehouseWindow*>(frame->GetBuildingWindow(kWarehouseKind)) : nullptr;
}

void CopyName(char (&out)[44], const char* name, size_t size)
{
    const size_t n = strnlen(name, size < sizeof out - 1 ? size : sizeof out - 1);
    std::memcpy(out, name, n);
    out[n] = '\0';
}

CItemShopWindow::Building BuildingOf(int kind, const BuildingNpcInfo* record)
{
    CItemShopWindow::Building building;
    building.kind = uint8_t(kind);
    if (record != nullptr)
        building.index = record->buildingIndex;
    return building;
}

// The item the inventory has picked up, as the main interface's drag holds it: an
// inventory drag (kind 1) carries the grid or equipment cell of the item.
CItemInstance* PickedUpItem()
{
    if (g_pMainInterface == nullptr || g_pMainInterface->dragItem == nullptr || g_pMainInterface->dragKind != 1)
        return nullptr;
    return static_cast<const InventoryCell*>(g_pMainInterface->dragItem)->item;
}

// The colours the own gear's model offers: its texture count less one, as its variant
// drawing counts them (the model is loaded here when it was not drawn yet).
int OwnModelColourCount(const CGameApp& app)
{
    if (app.ship == nullptr || app.unitMeshes == nullptr || app.ship->craftModel == 0)
        return 0;
    const CMeshObject* model = app.unitMeshes->GetMesh(app.ship->craftModel);
    return model != nullptr && model->textureCount > 0 ? int(model->textureCount) - 1 : 0;
}

void BindItemShop(CGameApp& app, CItemShopWindow& shop)
{
    auto& h = shop.host;
    h.screenWidth = [&app] { return int(app.backBufferDesc.Width); };
    h.screenHeight = [&app] { return int(app.backBufferDesc.Height); };
    h.itemInfo = [&app](uint32_t number) -> const ItemInfo* {
        return app.infoCache != nullptr ? app.infoCache->GetItemInfo(number) : nullptr;
    };
    h.ownUnitKind = [&app] { return app.ship != nullptr ? uint16_t(app.ship->character.unitKind) : uint16_t(0); };
    h.spiHeld = [&app]() -> uint64_t {
        // The amount the inventory shows; before the inventory exists, the store's SPI item.
        if (const CInventoryWindow* inventory = app.InventoryWindow())
            return inventory->spiAmount > 0 ? uint64_t(inventory->spiAmount) : 0;
        const CItemStore* store = Store(app);
        const int64_t held = store != nullptr ? store->CountOfItemNumber(kMoneyItem) : 0;
        return held > 0 ? uint64_t(held) : uint64_t(g_shownSpi > 0 ? g_shownSpi : 0);
    };
    h.wornArmour = [&app]() -> CItemInstance* {
        const CItemStore* store = Store(app);
        return store != nullptr ? store->ItemAtPosition(kPositionArmour) : nullptr;
    };
    h.colourCount = [&app] { return OwnModelColourCount(app); };
    h.armourColour = [&app] { return app.ship != nullptr ? app.ship->colour[0] : 0u; };
    h.addMessage = [&app](const char* text, uint32_t colour, int lineKind) {
        if (app.interfaceRoot != nullptr && app.interfaceRoot->printLine)
            app.interfaceRoot->printLine(text, colour, lineKind);
    };
    h.addBox = [&app](const char* text, int kind, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t p4) {
        CMessageBoxManager* boxes = app.interfaceRoot != nullptr ? app.interfaceRoot->windows.messageBoxes : nullptr;
        if (boxes != nullptr)
            boxes->AddBox(text, kind, p1, p2, 0, p3, p4, nullptr);
    };
    h.isBoxOpen = [&app](int kind) {
        const CMessageBoxManager* boxes =
            app.interfaceRoot != nullptr ? app.interfaceRoot->windows.messageBoxes : nullptr;
        return boxes != nullptr ? boxes->IsBoxOpen(kind) : 0;
    };
    // Requests go through the root's field write, like every other window's.
    h.writeFieldMessage = [&app](uint16_t type, const void* body, size_t length) {
        return app.interfaceRoot != nullptr && app.interfaceRoot->writeFieldMessage
                   ? app.interfaceRoot->writeFieldMessage(type, body, length)
                   : 0;
    };
    h.writeFieldRaw = [&app](const void* bytes, size_t length) {
        return app.fieldSocket != nullptr ? app.fieldSocket->Write(bytes, int(length)) : 0;
    };
    h.setInputReady = [&app](int ready) { SetWindowInputReady(app, ready); };
    h.chatInputMode = [&app] { return app.chatMode; };
    h.pickedUpItem = [] { return PickedUpItem(); };
    h.showItemTooltip = [](uint32_t itemNumber, int x, int y) {
        if (g_pMainInterface != nullptr)
            g_pMainInterface->ShowItemTooltip(0, 0, itemNumber, x, y, 0);
    };
    h.drawIcon = [](const char* name, int x, int y) {
        if (g_pMainInterface != nullptr)
            g_pMainInterface->DrawItemIcon(name, x, y, 1.0f);
    };
    h.previewItem = [](uint32_t itemNumber, int colour) {
        if (g_pMainInterface != nullptr)
            g_pMainInterface->PreviewItem(itemNumber, colour);
    };
    h.mirrorPoint = [&app](int* x, int* y) { MirrorWindowPoint(app, x, y); };
    h.cursorPoint = [&app](int* x, int* y) { return WindowCursorPoint(app, x, y); };
    shop.canvas = MainHudCanvas();
    CheckHooksBound(h.screenWidth, h.screenHeight, h.itemInfo, h.ownUnitKind, h.spiHeld, h.wornArmour, h.colourCount,
                    h.armourColour, h.addMessage, h.addBox, h.isBoxOpen, h.writeFieldMessage, h.writeFieldRaw,
                    h.setInputReady, h.chatInputMode, h.pickedUpItem, h.previewItem, h.showItemTooltip, h.mirrorPoint,
                    h.drawIcon, h.cursorPoint);
}
}  // namespace

CUiWindow* MakeItemShopWindow(CGameApp& app, CNodeBase* parent, int kind, const BuildingNpcInfo* record)
{
    if (!IsItemShopKind(kind))
        return nullptr;
    auto* shop = new CItemShopWindow(parent, BuildingOf(kind, record));
    BindItemShop(app, *shop);
    shop->InitDeviceObjects();
    shop->RestoreDeviceObjects();
    return shop;
}

void ResetItemShopWindow(CUiWindow* window, int kind, const BuildingNpcInfo* record)
{
    if (window == nullptr || !IsItemShopKind(kind))
        return;
    auto* shop = static_cast<CItemShopWindow*>(window);
    if (record != nullptr)
        shop->SetBuilding(BuildingOf(kind, record));
    if (kind == kColourShopKind)
        shop->BuildColorShopList();
    else
        shop->ResetShop();
}

// The frame's makers of the shop windows, bound with the rest of each new frame's hooks;
// a maker bound before (the other building windows') keeps every other kind.
void BindCityFrameShops(CGameApp& app)
{
    auto bindFrame = g_bindCityFrame;
    g_bindCityFrame = [&app, bindFrame](CCityFrame* frame) {
        if (bindFrame)
            bindFrame(frame);
        // The maker bound before (the warp window's) keeps every other kind; a frame bound
        // without it reports the missing maker when another kind is entered.
        const CHook<CUiWindow*(int, const BuildingNpcInfo*)> other = frame->host.makeWindow;
        frame->host.makeWindow = [&app, frame, other](int kind, const BuildingNpcInfo* record) -> CUiWindow* {
            if (IsItemShopKind(kind))
                return MakeItemShopWindow(app, frame, kind, record);
            return other ? other(kind, record) : nullptr;
        };
        frame->host.resetItemShop = [](CUiWindow* window, int kind, const BuildingNpcInfo* record) {
            ResetItemShopWindow(window, kind, record);
        };
    };
}

void SellFromShop(CGameApp& app, uint64_t uniqueNumber, int32_t count)
{
    CCityFrame* frame = Frame(app);
    const CItemStore* store = Store(app);
    if (frame == nullptr || frame->selected == nullptr || store == nullptr)
        return;
    CItemShopWindow* shop = ItemShop(app, frame->selected->info.buildingKind);
    const CItemInstance* item = store->FindByUniqueNumber(uniqueNumber);
    if (shop != nullptr && item != nullptr)
        shop->SendSellItem(uniqueNumber, count, item->kind);
}

void FillSellBoxFacts(CGameApp& app, AnswerFacts& facts)
{
    if (facts.kind != 22 && facts.kind != 23)
        return;
    if (facts.openBuildingKind < 0) {
        const CCityFrame* frame = Frame(app);
        facts.openBuildingKind = frame != nullptr ? frame->OpenBuildingKind() : -1;
    }
    if (facts.itemKnown)
        return;
    const uint64_t unique = uint64_t(facts.param3) | (uint64_t(facts.param4) << 32);
    const CItemStore* store = Store(app);
    const CItemInstance* item = store != nullptr ? store->FindByUniqueNumber(unique) : nullptr;
    if (item == nullptr)
        return;
    facts.itemKnown = 1;
    facts.itemCount = item->count;
    facts.itemWorn = item->wear == 1 ? 1 : 0;
    facts.itemKind = item->kind;
    facts.itemUnique = item->uniqueNumber;
}

// ---- The handler host's shop operations ----

int CGameAppHandlerHost::OpenShopKind() const
{
    const CCityFrame* frame = Frame(m_app);
    return frame != nullptr ? frame->OpenBuildingKind() : -1;
}

void CGameAppHandlerHost::AddItemShopItem(const uint8_t* record)
{
    if (CItemShopWindow* shop = ItemShop(m_app, OpenShopKind())) {
        ShopItem item;
        std::memcpy(&item, record, sizeof item);
        shop->AddShopItem(&item);
    }
}

void CGameAppHandlerHost::FinishItemShopList()
{
    if (CItemShopWindow* shop = ItemShop(m_app, OpenShopKind()))
        shop->FinishShopList();
}

// The money is the count of the store's SPI item, which the inventory shows.
void CGameAppHandlerHost::SetInventorySpi(uint32_t spi)
{
    g_shownSpi = spi;
    SetInventorySpiAmount(int64_t(spi));
    const CItemStore* store = Store(m_app);
    if (CItemInstance* money = store != nullptr ? store->FindByItemNumber(kMoneyItem) : nullptr)
        money->count = int32_t(spi > 0x7FFFFFFFu ? 0x7FFFFFFFu : spi);
}

void CGameAppHandlerHost::SetStoreItemCount(uint64_t uniqueNumber, int32_t count)
{
    if (CItemStore* store = Store(m_app))
        store->SetCount(uniqueNumber, count);
}

bool CGameAppHandlerHost::SetStoreItemColour(uint64_t uniqueNumber, uint32_t colourItemNumber)
{
    const CItemStore* store = Store(m_app);
    CItemInstance* item = store != nullptr ? store->FindByUniqueNumber(uniqueNumber) : nullptr;
    if (item == nullptr)
        return false;
    item->colourItemNumber = colourItemNumber;
    return true;
}

void CGameAppHandlerHost::SetOwnArmourColour(uint32_t colour)
{
    if (m_app.ship != nullptr)
        m_app.ship->colour[0] = colour;
}

bool CGameAppHandlerHost::ColourShopItemName(uint32_t itemNumber, char (&out)[44]) const
{
    const CItemShopWindow* shop = ItemShop(m_app, kColourShopKind);
    const ShopItem* entry = shop != nullptr ? shop->FindColorItem(itemNumber) : nullptr;
    if (entry == nullptr)
        return false;
    CopyName(out, entry->name, sizeof entry->name);
    return true;
}

bool CGameAppHandlerHost::OwnWeaponItemName(int secondary, char (&out)[44]) const
{
    const CPlayerShip* ship = m_app.ship;
    const CPlayerWeapon* weapon = ship != nullptr ? (secondary ? ship->secondaryWeapon : ship->primaryWeapon) : nullptr;
    const ItemInfo* info = weapon != nullptr && weapon->item != nullptr ? weapon->item->GetRealInfo() : nullptr;
    if (info == nullptr)
        return false;
    CopyName(out, info->name, sizeof info->name);
    return true;
}

// A copy of an item for the other side of a transfer: its server record (placed where
// `position` says) with the same enchant options.
static CItemInstance* CopyForTransfer(const CItemInstance& item, int32_t position)
{
    ::ItemRecord record = item.ToRecord();
    record.windowPosition = position;
    record.wear = 0;
    auto* copy = new CItemInstance(record);
    copy->SetEnchantParams(item.EnchantBlock(), item.enchantCount);
    return copy;
}

// The copy placed in the store goes to the first free grid cell (window position 99).
bool CGameAppHandlerHost::MoveWarehouseItemToStore(uint64_t uniqueNumber)
{
    CWarehouseWindow* warehouse = Warehouse(m_app);
    CItemStore* store = Store(m_app);
    const CItemInstance* item = warehouse != nullptr ? warehouse->FindItem(uniqueNumber) : nullptr;
    if (item == nullptr || store == nullptr)
        return false;
    CItemInstance* copy = CopyForTransfer(*item, kPositionAnywhere);
    warehouse->RemoveItem(uniqueNumber);
    store->PutItem(copy);
    return true;
}

bool CGameAppHandlerHost::MoveStoreItemToWarehouse(uint64_t uniqueNumber)
{
    CWarehouseWindow* warehouse = Warehouse(m_app);
    CItemStore* store = Store(m_app);
    const CItemInstance* item = store != nullptr ? store->FindByUniqueNumber(uniqueNumber) : nullptr;
    if (warehouse == nullptr || item == nullptr)
        return false;
    warehouse->InsertItem(CopyForTransfer(*item, item->windowPosition));
    warehouse->RefreshList();
    store->Remove(uniqueNumber);
    return true;
}

// The brigade warehouse's list again: emptied, input blocked until the list has come.
void CGameAppHandlerHost::WarehouseRequestItems()
{
    CWarehouseWindow* warehouse = Warehouse(m_app);
    if (warehouse == nullptr)
        return;
    warehouse->ClearList();
    SetInputReady(0);
    Frame(m_app)->SendStoreRequest(2);
}

bool CGameAppHandlerHost::WarehouseWindowOpen()
{
    return Warehouse(m_app) != nullptr;
}

void CGameAppHandlerHost::WarehouseAddRecord(const uint8_t* record)
{
    if (CWarehouseWindow* warehouse = Warehouse(m_app))
        warehouse->AddItem(record, 0);
}

void CGameAppHandlerHost::WarehouseRefreshList()
{
    if (CWarehouseWindow* warehouse = Warehouse(m_app))
        warehouse->RefreshList();
}

uint64_t CGameAppHandlerHost::WarehouseSpiUnique()
{
    const CWarehouseWindow* warehouse = Warehouse(m_app);
    return warehouse != nullptr ? warehouse->spiUnique : 0;
}

void CGameAppHandlerHost::SetWarehouseSpiAmount(int64_t amount)
{
    if (CWarehouseWindow* warehouse = Warehouse(m_app))
        warehouse->spiAmount = int32_t(amount);
}

bool CGameAppHandlerHost::WarehouseListsItem(uint64_t uniqueNumber)
{
    const CWarehouseWindow* warehouse = Warehouse(m_app);
    return warehouse != nullptr && warehouse->FindItem(uniqueNumber) != nullptr;
}

void CGameAppHandlerHost::WarehouseRemoveItem(uint64_t uniqueNumber)
{
    if (CWarehouseWindow* warehouse = Warehouse(m_app))
        warehouse->RemoveItem(uniqueNumber);
}

void CGameAppHandlerHost::WarehouseSetItemCount(uint64_t uniqueNumber, int32_t count)
{
    if (CWarehouseWindow* warehouse = Warehouse(m_app))
        warehouse->SetItemCount(uniqueNumber, count);
}

// The copy only: the handler refreshes the list and takes the item out of the store.
void CGameAppHandlerHost::MoveHeldItemToWarehouse(uint64_t uniqueNumber)
{
    CWarehouseWindow* warehouse = Warehouse(m_app);
    CItemStore* store = Store(m_app);
    const CItemInstance* item = store != nullptr ? store->FindByUniqueNumber(uniqueNumber) : nullptr;
    if (warehouse != nullptr && item != nullptr)
        warehouse->InsertItem(CopyForTransfer(*item, item->windowPosition));
}
