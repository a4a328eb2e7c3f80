// The city facilities in the live client: the goods agency's and the supply depot's hooks
// on the windows the city frame makes for building kinds 15 and 9, and the handler host's
// operations of the agency's lists and confirmations.
#include "core/hosts/GameAppFacilities.h"
#include "core/hosts/GameAppHandlerHost.h"

#include "core/app/GameApp.h"
#include "core/hosts/GameAppWindowHost.h"
#include "gamedata/InfoCache.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "gamedata/QuestManager.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBoxManager.h"
#include "units/PlayerShip.h"
#include "windows/community/GoodsAgencyWindow.h"
#include "windows/community/MissionBoardWindow.h"
#include "windows/community/ResupplyWindow.h"
#include "windows/items/CityFrame.h"
#include "windows/items/InventoryWindow.h"

namespace
{
// Gives three kinds of building window their hooks and passes the handler host's calls on to the
// goods agency. BindCityFrameFacilities wraps the global binder; when that binder is called with a
// window, the building kind picks BindAgency, BindResupply or BindMissionBoard, which fill the
// window's host with lambdas over the application. Those lambdas look up the ship, store, boxes
// and frame when they run, so they follow what exists at that moment. The GoodsAgency methods go
// the other way: they find the agency through OpenAgency and do nothing when it is not open.
constexpr int kResupplyKind = 9;
constexpr int kMissionBoardKind = 6;
constexpr int kAgencyKind = 15;
constexpr int kInventoryDragKind = 1;

CCityFrame* Frame(const CGameApp& app)
{
    return app.interfaceRoot != nullptr ? app.interfaceRoot->cityFrame : nullptr;
}

// The agency while it is the open building.
CGoodsAgencyWindow* OpenAgency(const CGameApp& app)
{
    // The selected building decides, not the mere existence of a window: if an agency window is
    // still kept while another building is selected, this gives null and the handler host's calls
    // are dropped.
    CCityFrame* frame = Frame(app);
    if (frame == nullptr || frame->selected == nullptr || frame->selected->info.buildingKind != kAgencyKind)
        return nullptr;
    return static_cast<CGoodsAgencyWindow*>(frame->GetBuildingWindow(kAgencyKind));
}

CItemStore* Store(const CGameApp& app)
{
    return app.ship != nullptr ? app.ship->itemStore.get() : nullptr;
}

int64_t InventorySpi(const CGameApp& app)
{
    // The inventory window's figure wins while that window exists; otherwise the amount kept on
    // the application stands in. With 500 in the window and 300 on the application the result is
    // 500, and without the window it is 300.
    const CInventoryWindow* inventory = app.InventoryWindow();
    return inventory != nullptr ? int64_t(inventory->spiAmount) : app.heldSpiAmount;
}

void DrawIcon(const char* name, int x, int y)
{
    if (g_pMainInterface != nullptr)
        g_pMainInterface->DrawItemIcon(name, x, y, 1.0f);
}

void BindAgency(CGameApp& app, CGoodsAgencyWindow& window)
{
    // Taken by reference so that the assignments below land in the window itself. The lambdas hold
    // the application by reference too, so it has to outlive these hooks.
    auto& h = window.host;
    h.writeFieldMessage = [&app](uint16_t type, const void* body, size_t length) {
        return WriteField(app, type, body, length);
    };
    h.addMessage = [&app](const char* text, uint32_t colour) { PrintLine(app, text, colour); };
    h.addBox = [&app](const char* text, int kind, uint32_t param1) {
        if (CMessageBoxManager* boxes = Boxes(app))
            boxes->AddBox(text, kind, param1, 0, 0, 0, 0, nullptr);
    };
    h.isBoxOpen = [&app](int kind) {
        const CMessageBoxManager* boxes = Boxes(app);
        return boxes != nullptr ? boxes->IsBoxOpen(kind) : 0;
    };
    h.ownCharacter = [&app] { return app.ship != nullptr ? app.ship->character.characterUniqueNumber : 0u; };
    h.draggedInventoryItem = []() -> CItemInstance* {
        // The kind is tested before the cast because dragItem alone does not tell what it points
        // to; a drag of another kind would be misread as an InventoryCell.
        if (g_pMainInterface == nullptr || g_pMainInterface->dragItem == nullptr ||
            g_pMainInterface->dragKind != kInventoryDragKind)
            return nullptr;
        return static_cast<const InventoryCell*>(g_pMainInterface->dragItem)->item;
    };
    h.showItem = [](CItemInstance* item, int x, int y) {
        if (g_pMainInterface == nullptr)
            return;
        if (item == nullptr)
            g_pMainInterface->HideItemTooltip();
        else
            g_pMainInterface->ShowItemTooltip(0, 0, item->itemNumber, x, y, 0);
    };
    h.drawIcon = DrawIcon;
    h.mirrorPoint = [&app](int* x, int* y) { MirrorWindowPoint(app, x, y); };
    h.cursorPoint = [&app](int* x, int* y) { return WindowCursorPoint(app, x, y); };
    window.canvas = MainHudCanvas();
    CheckHooksBound(h.writeFieldMessage, h.addMessage, h.addBox, h.isBoxOpen, h.ownCharacter, h.draggedInventoryItem,
                    h.showItem, h.drawIcon, h.mirrorPoint, h.cursorPoint);
}

void BindResupply(CGameApp& app, CResupplyWindow& window)
{
    auto& h = window.host;
    h.craftValues = [&app](ResupplyCraftValues& v) {
        if (app.ship == nullptr)
            return false;
        const CharacterRecord& c = app.ship->character;
        // Both arrays keep the order hp, dp, sp, ep, and the loop pairs them by index with the
        // craft's displayed values. Reordering one of them alone would set one gauge's current
        // value against another's maximum.
        const float maximum[4] = {float(c.hpMax), float(c.dpMax), float(c.spMax), float(c.epMax)};
        const float current[4] = {float(c.hp), float(c.dp), float(c.sp), float(c.ep)};
        for (int i = 0; i < 4; ++i) {
            v.maximum[i] = maximum[i];
            v.current[i] = current[i];
            v.displayed[i] = app.ship->values.displayed[i];
        }
        return true;
    };
    h.weaponItem = [&app](int advanced) -> CItemInstance* {
        CItemStore* store = Store(app);
        return store != nullptr ? store->ItemAtPosition(advanced ? kPositionSecondaryWeapon : kPositionPrimaryWeapon)
                                : nullptr;
    };
    h.linkedItemInfo = [&app](uint8_t code) -> const ItemInfo* {
        CItemStore* store = Store(app);
        return store != nullptr ? store->FindLinkedItemInfo(code) : nullptr;
    };
    h.itemInfo = [&app](uint32_t number) -> const ItemInfo* {
        return app.infoCache != nullptr ? app.infoCache->GetItemInfo(number) : nullptr;
    };
    h.spiHeld = [&app] { return InventorySpi(app); };
    h.writeFieldMessage = [&app](uint16_t type, const void* body, size_t length) {
        return WriteField(app, type, body, length);
    };
    h.addMessage = [&app](const char* text, uint32_t colour) { PrintLine(app, text, colour); };
    h.drawIcon = DrawIcon;
    h.mirrorPoint = [&app](int* x, int* y) { MirrorWindowPoint(app, x, y); };
    CheckHooksBound(h.craftValues, h.weaponItem, h.linkedItemInfo, h.itemInfo, h.spiHeld, h.writeFieldMessage,
                    h.addMessage, h.drawIcon, h.mirrorPoint);
    window.canvas = MainHudCanvas();
    CheckHooksBound(h.craftValues, h.weaponItem, h.linkedItemInfo, h.itemInfo, h.spiHeld, h.writeFieldMessage,
                    h.addMessage, h.drawIcon, h.mirrorPoint);
}

void BindMissionBoard(CGameApp& app, CMissionBoardWindow& board)
{
    auto& h = board.host;
    h.findQuest = [&app](int32_t quest) -> const CQuestRecord* {
        return app.quests != nullptr ? app.quests->FindQuest(quest) : nullptr;
    };
    h.isInProgress = [&app](int32_t quest) { return app.quests != nullptr && app.quests->IsInProgress(quest); };
    h.isCompleted = [&app](int32_t quest) { return app.quests != nullptr && app.quests->IsCompleted(quest); };
    h.canCompleteAtNpc = [&app](const CQuestRecord& quest, int32_t npc) {
        return app.quests != nullptr && app.quests->CanCompleteAtNpc(quest, npc);
    };
    h.openNpcIndex = [&app] {
        const CCityFrame* frame = Frame(app);
        // The board gets -1 when there is no frame, no selected building, or currentBuilding is
        // -1; a selection left over without a current building therefore does not count as an open
        // NPC.
        if (frame == nullptr || frame->selected == nullptr || frame->currentBuilding == -1)
            return int32_t(-1);
        return int32_t(frame->selected->info.npcIndex);
    };
    h.requestStart = [&app](int32_t quest) {
        if (app.quests != nullptr)
            app.quests->RequestStart(quest, 0, 0, nullptr);
    };
    h.requestSuccess = [&app](int32_t quest) {
        if (app.quests != nullptr)
            app.quests->RequestSuccess(quest, 0);
    };
    h.addBox = [&app](const char* text, int kind, uint32_t param1) {
        if (CMessageBoxManager* boxes = Boxes(app))
            boxes->AddBox(text, kind, param1, 0, 0, 0, 0, nullptr);
    };
    h.itemInfo = [&app](uint32_t number) -> const ItemInfo* {
        return app.infoCache != nullptr ? app.infoCache->GetItemInfo(number) : nullptr;
    };
    h.setNpcText = [&app](const char* text, int flag) {
        if (CCityFrame* frame = Frame(app))
            frame->SetNpcText(text, flag);
    };
    h.mirrorPoint = [&app](int* x, int* y) { MirrorWindowPoint(app, x, y); };
    h.cursorPoint = [&app](int* x, int* y) { return WindowCursorPoint(app, x, y); };
    CheckHooksBound(h.findQuest, h.isInProgress, h.isCompleted, h.canCompleteAtNpc, h.openNpcIndex, h.requestStart,
                    h.requestSuccess, h.addBox, h.itemInfo, h.setNpcText, h.mirrorPoint, h.cursorPoint);
    board.canvas = MainHudCanvas();
    CheckHooksBound(h.findQuest, h.isInProgress, h.isCompleted, h.canCompleteAtNpc, h.openNpcIndex, h.requestStart,
                    h.requestSuccess, h.addBox, h.itemInfo, h.setNpcText, h.mirrorPoint, h.cursorPoint);
}
}  // namespace

void BindCityFrameFacilities(CGameApp& app)
{
    // The earlier binder is copied into the new lambda and runs first, so hooks set by other
    // binders stay in effect unless the code below assigns the same ones. A second call to this
    // function would wrap the first lambda and bind such a window twice.
    auto bindWindow = g_bindBuildingWindow;
    g_bindBuildingWindow = [&app, bindWindow](CUiWindow* window, int kind) {
        if (bindWindow)
            bindWindow(window, kind);
        // The kind is the only evidence of the window's class here, and each cast depends on it. A
        // kind such as 3 matches no branch and keeps just what the earlier binder gave it.
        if (kind == kAgencyKind)
            BindAgency(app, *static_cast<CGoodsAgencyWindow*>(window));
        else if (kind == kResupplyKind)
            BindResupply(app, *static_cast<CResupplyWindow*>(window));
        else if (kind == kMissionBoardKind)
            BindMissionBoard(app, *static_cast<CMissionBoardWindow*>(window));
    };
}

// ---- The handler host ----

bool CGameAppHandlerHost::GoodsAgencyOpen() const
{
    return OpenAgency(m_app) != nullptr;
}

void CGameAppHandlerHost::GoodsAgencyAddItem(const uint8_t* body, size_t length)
{
    if (CGoodsAgencyWindow* agency = OpenAgency(m_app))
        agency->AddItem(body, length);
}

void CGameAppHandlerHost::GoodsAgencyApplyEnchant(int listKind, uint64_t unique, uint32_t enchant)
{
    if (CGoodsAgencyWindow* agency = OpenAgency(m_app))
        agency->ApplyEnchant(listKind, unique, enchant);
}

void CGameAppHandlerHost::GoodsAgencyRefreshList()
{
    if (CGoodsAgencyWindow* agency = OpenAgency(m_app))
        agency->RefreshCurrentList();
}

// The wire names the item by the low 32 bits of its number only: the item offered last,
// kept with its whole number, is the one removed; another item is left alone.
void CGameAppHandlerHost::GoodsAgencyRemoveRegistered(uint32_t low)
{
    CGoodsAgencyWindow* agency = OpenAgency(m_app);
    CItemStore* store = Store(m_app);
    // Zero in registeringUnique means no offer is pending; it is tested apart from the low half
    // because low could itself be 0. A pending 0x100000002 narrows to 2, so a low of 2 goes on,
    // while a low of 3 returns with the offer still pending.
    if (agency == nullptr || store == nullptr || agency->registeringUnique == 0 ||
        uint32_t(agency->registeringUnique) != low)
        return;
    // Lookup and removal use the whole 64-bit number, since different items could share a low
    // half. If the item has already left the store, the removal is skipped but the offer is still
    // cleared.
    if (store->FindByUniqueNumber(agency->registeringUnique) != nullptr)
        store->Remove(agency->registeringUnique);
    // Cleared last because the removal needs the number; a repeat of the same message then stops
    // at the zero test above.
    agency->registeringUnique = 0;
}
