// An item store host that answers the store's lookups and does nothing else, for tests
// and benchmarks that need the store but no craft, interface or link behind it.
#pragma once

#include "gamedata/ItemStoreHost.h"
#include "tests/support/ItemStoreHostDefaults.h"

#include <cstddef>
#include <cstdint>

// Holds no record of the calls it receives: its answers depend only on the constructor argument
// and stay the same for the object's lifetime. A test that wants to observe a call derives from it
// and overrides that method.
class CQuietStoreHost : public CItemStoreHostDefaults {
public:
    // `withInterface`: whether the main interface and the inventory window count as open.
    explicit CQuietStoreHost(bool withInterface = false) : m_withInterface(withInterface)
    {
        // Cleared here so that CraftParamFactor hands out a cleared block from its first call on.
        ParamFactor::Clear(m_block);
    }
    void ApplyItemOptions(int, const ItemInfo*) override {}
    void ReapplyItemOptions(int, const ItemInfo*) override {}
    void RemoveItemOptions(int) override {}
    void ApplyEngineItem(CItemInstance*, int32_t) override {}
    void RecalcEngineValues() override {}
    void RefreshWeaponMount(int, int) override {}
    void RefreshInventory() override {}
    // Stays false even after MountWeapon, which keeps nothing, so a caller that asks again still
    // finds no weapon in the slot.
    bool HasWeapon(WeaponSlot) override { return false; }
    void SaveWeaponTimers(WeaponSlot) override {}
    void MountWeapon(WeaponSlot, CItemInstance*, float, bool) override {}
    void DeleteWeapon(WeaponSlot) override {}
    void ClearOwnShotTargets() override {}
    void SetSkillWeaponKind(uint8_t) override {}
    void SetColour(uint32_t, bool) override {}
    void ChangeModel(uint32_t) override {}
    void CreateMountEffects(int, uint32_t) override {}
    void RemoveMountEffects(int) override {}
    void SetRadar(CItemInstance*) override {}
    // Returns a reference to the member, so the result must not outlive this host.
    const ParamFactor& CraftParamFactor() override { return m_block; }
    void SendParamFactorInRange(int) override {}
    void PlayCraftSound(int) override {}
    void SetEquipmentChanged() override {}
    int GameState() override { return 7; }
    bool TutorialRunning() override { return false; }
    void AddSystemMessage(const char*, uint32_t, int) override {}
    void WriteFieldRaw(const uint8_t*, size_t) override {}
    void HandSkillRecord(const uint8_t*, const ItemInfo*) override {}
    // One flag answers both questions, so a main interface without its inventory window needs a
    // derived host.
    bool HasMainInterface() override { return m_withInterface; }
    bool HasInventoryWindow() override { return m_withInterface; }
    // Amounts are discarded here and in AddMoney; a test of money has to override both.
    void SetMoney(int64_t, uint64_t) override {}
    void AddMoney(int64_t, uint64_t) override {}
    void RefreshGrid() override {}
    void ClampScroll() override {}
    void ScrollToLastRow() override {}
    void CloseItemTooltip() override {}
    void ClearPreviewItem(int) override {}
    void CaptureEquipmentPreview() override {}

private:
    bool m_withInterface;
    ParamFactor m_block;
};
