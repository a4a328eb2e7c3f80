// What the item store drives outside itself: the own craft's equipment (options,
// weapons, engine, model and mounts), the inventory and main-interface windows, the
// skill manager, the system-message sink and the field socket. The client implements
// it over its live objects (the own craft's operations keep their names there); tests
// record the calls. No operation has a default, so a host that leaves one out does not
// compile. Portable: no Windows header.
#pragma once


#include <cstddef>
#include <cstdint>

struct ItemInfo;
struct ItemRecord;
class CItemInstance;

// Weapon slots of the own craft.
enum class WeaponSlot : int { Primary = 0, Secondary = 1 };

class CItemStoreHost {
public:
    virtual ~CItemStoreHost() = default;

    // ---- The own craft -------------------------------------------------------------
    virtual void ApplyItemOptions(int slot, const ItemInfo* record) = 0;
    virtual void ReapplyItemOptions(int slot, const ItemInfo* record) = 0;
    virtual void RemoveItemOptions(int slot) = 0;
    virtual void ApplyEngineItem(CItemInstance* engine, int32_t count) = 0;
    virtual void RecalcEngineValues() = 0;
    virtual void RefreshWeaponMount(int which, int flag) = 0;
    virtual void RefreshInventory() = 0;
    virtual bool HasWeapon(WeaponSlot slot) = 0;
    virtual void SaveWeaponTimers(WeaponSlot slot) = 0;
    // Makes the craft's weapon of the slot for the item (the weapon object, its
    // attack slot cleared, its multi-shot count set); `restoreSaved` passes the
    // craft's saved timers of this unique number to it when it has any.
    virtual void MountWeapon(WeaponSlot slot, CItemInstance* item, float overheatTime,
                             bool restoreSaved) = 0;
    virtual void DeleteWeapon(WeaponSlot slot) = 0;
    virtual void ClearOwnShotTargets() = 0;
    virtual void SetSkillWeaponKind(uint8_t kind) = 0;
    virtual void SetColour(uint32_t colour, bool bothWords) = 0;
    virtual void ChangeModel(uint32_t modelNumber) = 0;
    virtual void CreateMountEffects(int mount, uint32_t modelNumber) = 0;
    virtual void RemoveMountEffects(int mount) = 0;
    virtual void SetRadar(CItemInstance* radar) = 0;
    // The craft's option block (weapons read it for their timings).
    virtual const struct ParamFactor& CraftParamFactor() = 0;

    // ---- The application -------------------------------------------------------------
    virtual void SendParamFactorInRange(int slot) = 0;
    virtual void PlayCraftSound(int sound) = 0;
    virtual void SetEquipmentChanged() = 0;
    virtual int GameState() = 0;
    virtual bool TutorialRunning() = 0;
    virtual void AddSystemMessage(const char* text, uint32_t colour, int lineKind) = 0;
    virtual void WriteFieldRaw(const uint8_t* bytes, size_t length) = 0;
    // The skill manager takes a 48-byte skill record with the skill's ItemInfo (null
    // when unknown). The record's 4-byte word at 20 cannot hold a 64-bit pointer, so the
    // record goes as received and the pointer beside it.
    virtual void HandSkillRecord(const uint8_t* record, const ItemInfo* skillInfo) = 0;

    // The application's quest-completion check: the quest it confirms, or 0.
    virtual int32_t CheckQuestCompletion() = 0;
    // Notice image 0 (a solo quest is complete), shown with fade timings 8.0 and 2.0.
    virtual void ShowQuestCompleteNotice() = 0;

    // ---- The main interface and its inventory window -------------------------------
    virtual bool HasMainInterface() = 0;
    virtual bool HasInventoryWindow() = 0;
    virtual void SetMoney(int64_t amount, uint64_t uniqueNumber) = 0;
    virtual void AddMoney(int64_t amount, uint64_t uniqueNumber) = 0;
    virtual void RefreshGrid() = 0;
    virtual void ClampScroll() = 0;
    virtual void ScrollToLastRow() = 0;
    virtual void CloseItemTooltip() = 0;
    virtual void ClearPreviewItem(int position) = 0;
    virtual void CaptureEquipmentPreview() = 0;
};
