// The store-list handlers of the application and the item store's host over the live
// client: the own craft's equipment operations and character record, the sound
// system, the field socket, the system-message sink, the server wait, the tutorial and
// the notice images and the craft's weapon objects, and the windows the store's lists
// refresh: the inventory, the city frame's warehouse, the character window's skill list,
// the quick-slot bar and the craft's skill manager. A refresh whose window is not there
// (no main interface yet, no warehouse open) is skipped, as the handlers skip theirs.
#include "core/app/GameApp.h"

#include "core/hosts/AppQuestCompletionHost.h"
#include "core/hosts/GameAppSkillHost.h"

#include "core/services/ParamFactorRules.h"
#include "core/services/SoundSystem.h"
#include "frontend/TutorialManager.h"
#include "gamedata/ItemStore.h"
#include "gamedata/ItemStoreHost.h"
#include "gamedata/StoreListReceiver.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/NoticeImages.h"
#include "interface/SystemMessageSink.h"
#include "net/FieldWinSocket.h"
#include "interface/CharacterEnv.h"
#include "units/PlayerShip.h"
#include "windows/items/QuickSlotBar.h"
#include "units/SkillManager.h"
#include "units/PlayerWeapon.h"
#include "world/Scene.h"
#include "windows/items/CharacterInfoWindow.h"
#include "windows/items/CityFrame.h"
#include "windows/items/InventoryWindow.h"
#include "windows/items/WarehouseWindow.h"
#include "world/UnboundHook.h"

#include <memory>

namespace
{

class CAppItemStoreHost : public CItemStoreHost, public CStoreListHost
{
public:
    explicit CAppItemStoreHost(CGameApp& app) : app_(app) { ParamFactor::Clear(craftBlock_); }

    // The own craft.
    void ApplyItemOptions(int slot, const ItemInfo* record) override
    {
        if (CPlayerShip* ship = app_.ship)
            ship->ApplyItemOptions(slot, record);
    }
    void ReapplyItemOptions(int slot, const ItemInfo* record) override
    {
        if (CPlayerShip* ship = app_.ship)
            ship->ReapplyItemOptions(slot, record);
    }
    void RemoveItemOptions(int slot) override
    {
        if (CPlayerShip* ship = app_.ship)
            ship->RemoveItemOptions(slot);
    }
    void ApplyEngineItem(CItemInstance* engine, int32_t count) override
    {
        if (CPlayerShip* ship = app_.ship)
            ship->ApplyEngineItem(engine, count);
    }
    void RecalcEngineValues() override
    {
        if (CPlayerShip* ship = app_.ship)
            ship->RecalcEngineValues();
    }
    void RefreshWeaponMount(int which, int flag) override
    {
        if (CPlayerShip* ship = app_.ship)
            ship->RefreshWeaponMount(which, flag);
    }
    void RefreshInventory() override
    {
        if (CPlayerShip* ship = app_.ship)
            ship->RefreshInventory();
    }
    void SaveWeaponTimers(WeaponSlot slot) override
    {
        if (CPlayerShip* ship = app_.ship)
            ship->SaveWeaponTimers(int(slot));
    }
    // The craft's weapon objects.
    bool HasWeapon(WeaponSlot slot) override
    {
        CPlayerShip* ship = app_.ship;
        if (ship == nullptr)
            return false;
        return (slot == WeaponSlot::Secondary ? ship->secondaryWeapon : ship->primaryWeapon) != nullptr;
    }
    void MountWeapon(WeaponSlot slot, CItemInstance* item, float overheatTime, bool restoreSaved) override
    {
        if (CPlayerShip* ship = app_.ship)
            ship->MountWeapon(slot == WeaponSlot::Secondary ? 1 : 0, item, overheatTime, restoreSaved);
    }
    void DeleteWeapon(WeaponSlot slot) override
    {
        if (CPlayerShip* ship = app_.ship)
            ship->DeleteWeapon(slot == WeaponSlot::Secondary ? 1 : 0);
    }
    // The own missiles in flight lose their targets with the weapon they came from.
    void ClearOwnShotTargets() override
    {
        if (app_.ship != nullptr && app_.scene != nullptr)
            ::ClearOwnShotTargets(app_.scene->shotRoot, app_.ship->clientIndex);
    }
    // A weapon worn or taken off: the passive skills of that weapon kind work.
    void SetSkillWeaponKind(uint8_t kind) override
    {
        if (CPlayerShip* ship = app_.ship; ship != nullptr && ship->skills != nullptr)
            ship->skills->UsePassiveSkills(kind);
    }
    void SetColour(uint32_t colour, bool bothWords) override
    {
        if (CPlayerShip* ship = app_.ship)
        {
            ship->colour[0] = colour;
            if (bothWords)
                ship->colour[1] = colour;
        }
    }
    // The craft's model from the armour's model number, with its current body condition.
    void ChangeModel(uint32_t modelNumber) override
    {
        if (CPlayerShip* ship = app_.ship)
        {
            ship->ChangeModel(modelNumber, ship->character.unitKind, static_cast<uint32_t>(ship->bodyCondition),
                              static_cast<uint32_t>(ship->bodyCondition >> 32), 0);
            ship->craftModel = ship->modelNumber;
        }
    }
    // The craft's mounts through its unit base: the radar (4) and the accessories (6, 8,
    // 9, with the application's character-mode flag). A mount already in the slot ends
    // first: the store makes the radar's without removing the old one, and a mount left
    // behind would outlive its slot.
    void CreateMountEffects(int mount, uint32_t modelNumber) override
    {
        if (CPlayerShip* ship = app_.ship)
        {
            ship->RemoveMount(mount);
            ship->CreateMountEffects(mount, static_cast<int32_t>(modelNumber), app_.characterMode ? 1 : 0);
        }
    }
    void RemoveMountEffects(int mount) override
    {
        if (CPlayerShip* ship = app_.ship)
            ship->RemoveMount(mount);
    }
    void SetRadar(CItemInstance* radar) override
    {
        if (CPlayerShip* ship = app_.ship)
            ship->radarItem = radar;
    }
    const ParamFactor& CraftParamFactor() override { return craftBlock_; }

    // The application.
    // Tells the server to pass the range values of the slot's option group on to the
    // other units: a body of exactly the one selector byte.
    void SendParamFactorInRange(int slot) override
    {
        const uint8_t selector = uint8_t(slot);
        if (app_.fieldSocket != nullptr)
            app_.fieldSocket->WriteMessage(T_FC_CHARACTER_SEND_PARAMFACTOR_IN_RANGE, &selector, 1);
    }
    // At the craft's position, not positional.
    void PlayCraftSound(int sound) override
    {
        if (app_.sound == nullptr || app_.ship == nullptr)
            return;
        app_.sound->PlaySound(sound, app_.ship->position[0], app_.ship->position[1], app_.ship->position[2], 0);
    }
    void SetEquipmentChanged() override { app_.equipmentChanged = 1; }
    int GameState() override { return app_.gameState; }
    bool TutorialRunning() override { return app_.tutorial != nullptr && app_.tutorial->IsActive(); }
    void AddSystemMessage(const char* text, uint32_t colour, int lineKind) override
    {
        if (app_.messageSink != nullptr)
            app_.messageSink->AddMessage(text, colour, lineKind, nullptr, 0);
    }
    void WriteFieldRaw(const uint8_t* bytes, size_t length) override
    {
        if (app_.fieldSocket != nullptr)
            app_.fieldSocket->Write(bytes, static_cast<int>(length));
    }
    // A learned skill of the store list goes to the craft's skill manager.
    void HandSkillRecord(const uint8_t* record, const ItemInfo* skillInfo) override
    {
        if (CPlayerShip* ship = app_.ship; ship != nullptr && ship->skills != nullptr)
            ship->skills->AddSkill(record, skillInfo);
    }
    int32_t CheckQuestCompletion() override
    {
        CAppQuestCompletionHost host(app_.quests, app_.ship);
        return ::CheckQuestCompletion(host, 0);
    }
    // Notice image 0; when it has faded, it asks for the completion of the quest the
    // check then finds.
    void ShowQuestCompleteNotice() override
    {
        if (g_pNoticeImages != nullptr)
            g_pNoticeImages->Show(0, 1, 0, 0, 0, 1, 8.0f, 2.0f);
    }

    // The main interface and its windows.
    bool HasMainInterface() override
    {
        return app_.interfaceRoot != nullptr && app_.interfaceRoot->HasMainInterface();
    }
    bool HasInventoryWindow() override { return app_.InventoryWindow() != nullptr; }
    // The SPI amount and the SPI item's unique number live in the inventory window.
    void SetMoney(int64_t amount, uint64_t uniqueNumber) override
    {
        app_.heldSpiAmount = amount;
        app_.heldSpiUnique = uniqueNumber;
        if (CInventoryWindow* window = app_.InventoryWindow()) {
            window->spiAmount = amount;
            window->spiUnique = uniqueNumber;
        }
    }
    void AddMoney(int64_t amount, uint64_t uniqueNumber) override
    {
        CInventoryWindow* window = app_.InventoryWindow();
        app_.heldSpiAmount = (window != nullptr ? int64_t(window->spiAmount) : app_.heldSpiAmount) + amount;
        app_.heldSpiUnique = uniqueNumber;
        if (window != nullptr) {
            window->spiAmount = app_.heldSpiAmount;
            window->spiUnique = uniqueNumber;
        }
    }
    void RefreshGrid() override
    {
        if (CInventoryWindow* window = app_.InventoryWindow())
            window->RefreshGrid();
    }
    void ClampScroll() override
    {
        if (CInventoryWindow* window = app_.InventoryWindow())
            window->ClampScroll();
    }
    void ScrollToLastRow() override
    {
        if (CInventoryWindow* window = app_.InventoryWindow())
            window->ScrollToLastRow();
    }
    void CloseItemTooltip() override
    {
        if (g_pMainInterface != nullptr)
            g_pMainInterface->HideItemTooltip();
    }
    // The shops' equipment preview lives in the main interface.
    void ClearPreviewItem(int position) override
    {
        if (g_pMainInterface != nullptr)
            g_pMainInterface->ClearPreviewItem(position);
    }
    void CaptureEquipmentPreview() override
    {
        if (g_pMainInterface != nullptr)
            g_pMainInterface->CapturePreviewEquipment();
    }

    // The store list.
    // A warehouse list goes to the city frame's warehouse window (building kind 13).
    size_t AddWarehouseItem(const uint8_t* record) override
    {
        CWarehouseWindow* warehouse = Warehouse();
        return warehouse != nullptr ? warehouse->AddItem(record, 0) : 0;
    }
    bool WarehouseOpen() override { return Warehouse() != nullptr; }
    void RefreshWarehouseList() override
    {
        if (CWarehouseWindow* warehouse = Warehouse())
            warehouse->RefreshList();
    }
    void EndServerWait() override
    {
        app_.waitMarkHidden = 1;
        app_.waitMarkPhase = -4.0f;
    }
    void RecalcParameter(int kind) override
    {
        if (CPlayerShip* ship = app_.ship)
            ship->RecalcParameter(kind);
    }
    void RefreshInventoryGrid() override
    {
        if (CInventoryWindow* window = app_.InventoryWindow())
            window->RefreshGrid();
    }
    void RefreshSkillList() override
    {
        if (g_pMainInterface != nullptr && g_pMainInterface->characterInfoWindow)
            g_pMainInterface->characterInfoWindow->RefreshSkillList();
    }
    // The bar takes the slots of the character settings once the item list is complete.
    void LoadQuickSlots() override
    {
        if (g_pQuickSlotBar != nullptr && g_pCharacterEnv != nullptr)
            g_pQuickSlotBar->LoadSlots(*g_pCharacterEnv);
    }
    // The own character record's stat parts with the gear's share.
    CharacterStatParts OwnStats() override
    {
        if (app_.ship == nullptr)
            return CharacterStatParts{0, 0, 0, 0, 0, 0};
        const StatBlock& parts = app_.ship->character.totalStats;
        return CharacterStatParts{int16_t(parts.values[0]), int16_t(parts.values[1]), int16_t(parts.values[2]),
                                  int16_t(parts.values[3]), int16_t(parts.values[4]), int16_t(parts.values[5])};
    }

private:
    CWarehouseWindow* Warehouse() const
    {
        CCityFrame* frame = app_.interfaceRoot != nullptr ? app_.interfaceRoot->cityFrame : nullptr;
        return frame != nullptr ? static_cast<CWarehouseWindow*>(frame->GetBuildingWindow(13)) : nullptr;
    }

    CGameApp& app_;
    ParamFactor craftBlock_;
};

// One host for the one application object (a later application object gets its own).
std::unique_ptr<CAppItemStoreHost> g_storeHost;
const CGameApp* g_storeHostApp = nullptr;

CItemStore* OwnItemStore(CGameApp& app)
{
    return app.ship != nullptr ? app.ship->itemStore.get() : nullptr;
}

}  // namespace

void CGameApp::AttachItemStoreHost()
{
    if (!g_storeHost || g_storeHostApp != this)
    {
        g_storeHost.reset(new CAppItemStoreHost(*this));
        g_storeHostApp = this;
    }
    if (ship != nullptr)
        ship->itemStoreHost = g_storeHost.get();
    AttachOwnSkillHost(*this);
}

void CGameApp::OnStorePutItemHeader(const uint8_t* body, int length)
{
    ::OnStorePutItemHeader(storeListTarget, body, length > 0 ? size_t(length) : 0);
}

void CGameApp::OnStorePutItem(const uint8_t* body, int length)
{
    AttachItemStoreHost();
    ::OnStorePutItem(storeListTarget, body, length > 0 ? size_t(length) : 0, OwnItemStore(*this),
                     *g_storeHost);
}

void CGameApp::OnStorePutItemDone(const uint8_t* body, int length)
{
    AttachItemStoreHost();
    ::OnStorePutItemDone(storeListTarget, body, length > 0 ? size_t(length) : 0, OwnItemStore(*this),
                         *g_storeHost);
}
