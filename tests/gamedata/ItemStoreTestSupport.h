// Shared helpers of the item store tests: a host that records every call the store and
// the store-list handlers make, and record builders over a real game-info cache.
#pragma once

#include "gamedata/ItemRecord.h"
#include "gamedata/ItemStore.h"
#include "gamedata/ItemStoreHost.h"
#include "gamedata/StoreListReceiver.h"
#include "tests/gamedata/InfoCacheTestSupport.h"
#include "tests/support/ItemStoreHostDefaults.h"

#include <cstdint>
#include <string>
#include <vector>

// Both interfaces sit on one object, so the store and the store-list handlers can share a host and
// a test can check them against the same public fields. The inline queries answer straight from
// those fields and add nothing to calls, so a test steers them by assigning a field before the
// code under test asks.
class CRecordingStoreHost : public CItemStoreHostDefaults, public CStoreListHost {
public:
    CRecordingStoreHost();

    std::vector<std::string> calls;
    // Each element owns its bytes, so a test can still compare them after the buffer passed to the
    // host is gone.
    std::vector<std::vector<uint8_t>> rawWrites;
    std::vector<std::string> messages;
    // Starts at -1 rather than 0, so a balance that was really set to zero differs from the
    // initial value.
    int64_t money = -1;
    uint64_t moneyUnique = 0;
    // Answers both HasMainInterface and HasInventoryWindow, so a test can't have one present
    // without the other.
    bool mainInterface = true;
    bool weapons[2] = {false, false};
    int gameState = 7;
    bool warehouseOpen = false;
    int warehouseRecords = 0;
    CharacterStatParts stats = {0, 0, 5, 0, 0, 0};  // carry capacity 600
    ParamFactor craftBlock;

    // CItemStoreHost
    void ApplyItemOptions(int slot, const ItemInfo* record) override;
    void ReapplyItemOptions(int slot, const ItemInfo* record) override;
    void RemoveItemOptions(int slot) override;
    void ApplyEngineItem(CItemInstance* engine, int32_t count) override;
    void RecalcEngineValues() override;
    void RefreshWeaponMount(int which, int flag) override;
    void RefreshInventory() override;
    bool HasWeapon(WeaponSlot slot) override;
    void SaveWeaponTimers(WeaponSlot slot) override;
    void MountWeapon(WeaponSlot slot, CItemInstance* item, float overheatTime, bool restoreSaved) override;
    void DeleteWeapon(WeaponSlot slot) override;
    void ClearOwnShotTargets() override;
    void SetSkillWeaponKind(uint8_t kind) override;
    void SetColour(uint32_t colour, bool bothWords) override;
    void ChangeModel(uint32_t modelNumber) override;
    void CreateMountEffects(int mount, uint32_t modelNumber) override;
    void RemoveMountEffects(int mount) override;
    void SetRadar(CItemInstance* radar) override;
    // Hands out a reference to the member: a later change to craftBlock shows through a reference
    // the caller kept, and that reference is valid only while the host lives.
    const ParamFactor& CraftParamFactor() override { return craftBlock; }
    void SendParamFactorInRange(int slot) override;
    void PlayCraftSound(int sound) override;
    void SetEquipmentChanged() override;
    int GameState() override { return gameState; }
    bool TutorialRunning() override { return tutorial; }
    void AddSystemMessage(const char* text, uint32_t colour, int lineKind) override;
    void WriteFieldRaw(const uint8_t* bytes, size_t length) override;
    void HandSkillRecord(const uint8_t* record, const ItemInfo* skillInfo) override;
    bool HasMainInterface() override { return mainInterface; }
    bool HasInventoryWindow() override { return mainInterface; }
    void SetMoney(int64_t amount, uint64_t uniqueNumber) override;
    void AddMoney(int64_t amount, uint64_t uniqueNumber) override;
    void RefreshGrid() override;
    void ClampScroll() override;
    void ScrollToLastRow() override;
    void CloseItemTooltip() override;
    void ClearPreviewItem(int position) override;
    void CaptureEquipmentPreview() override;
    // Gives the same answer on repeated calls until the test assigns questCheck; the default is 0.
    int32_t CheckQuestCompletion() override { return questCheck; }
    // Goes into calls like any other entry, so its position relative to the entries around it can
    // be checked.
    void ShowQuestCompleteNotice() override { calls.push_back("ShowQuestCompleteNotice"); }
    // This field and tutorial are declared below the inline bodies that read them, which is legal
    // because member function bodies are compiled against the complete class.
    int32_t questCheck = 0;
    bool tutorial = false;

    // CStoreListHost
    size_t AddWarehouseItem(const uint8_t* record) override;
    bool WarehouseOpen() override { return warehouseOpen; }
    void RefreshWarehouseList() override;
    void EndServerWait() override;
    void RecalcParameter(int kind) override;
    void RefreshInventoryGrid() override;
    void RefreshSkillList() override;
    void LoadQuickSlots() override;
    // Returns a copy, so a change to stats reaches the caller only at its next call.
    CharacterStatParts OwnStats() override { return stats; }
};

// With the defaults a test names only the identity, kind and position of the record and gets a
// count of 1 and no wear.
ItemRecord MakeItemRecord(uint64_t unique, uint32_t itemNumber, uint8_t kind, int32_t position,
                          int32_t count = 1, uint8_t wear = 0);
std::vector<uint8_t> Bytes(const ItemRecord& record);
// A 48-byte skill record.
std::vector<uint8_t> SkillBytes(uint64_t unique, uint32_t itemNumber, uint8_t kind);
// Stores an item record in the cache as the server's answer would.
const ItemInfo* StoreItem(CInfoCache& cache, const ItemInfo& item);
const RareItemInfo* StoreRare(CInfoCache& cache, const RareItemInfo& rare);
