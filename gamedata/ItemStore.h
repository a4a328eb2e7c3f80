// The player's inventory: every item instance the own character holds, equipped or
// not, indexed by window position and by unique number. It drives the own craft's
// equipment whenever an item is worn or taken off, through CItemStoreHost. Money (SPI,
// item 7000022) is never kept: its amount lives in the inventory window. Portable.
#pragma once

#include "gamedata/ItemInstance.h"
#include "gamedata/ItemRecord.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

class CItemStoreHost;

constexpr uint32_t kMoneyItemNumber = 7000022;

// Window positions.
constexpr int32_t kPositionPrimaryWeapon = 2;
constexpr int32_t kPositionSecondaryWeapon = 4;
constexpr int32_t kPositionArmour = 5;
constexpr int32_t kPositionAnywhere = 99;
constexpr int32_t kFirstGridPosition = 100;

class CItemStore {
public:
    explicit CItemStore(CItemStoreHost& host);
    virtual ~CItemStore();
    CItemStore(const CItemStore&) = delete;
    CItemStore& operator=(const CItemStore&) = delete;

    // One record of a server list (at least ItemRecordLengthOfKind bytes at `record`);
    // returns the length it took: 48 for a skill record, else 96.
    size_t Add(const uint8_t* record, int addFlag);
    void PutItem(CItemInstance* instance);
    void Remove(uint64_t uniqueNumber);
    void SetCount(uint64_t uniqueNumber, int32_t count);
    // T_FC_ITEM_CHANGE_WINDOW_POSITION_OK (32-byte body); false when too short.
    bool ChangeWindowPosition(const uint8_t* body, size_t length);
    // T_FC_ITEM_PUT_ENCHANT; 0 when no item matched or the body is too short.
    int PutEnchant(const uint8_t* body, size_t length);
    // T_FC_STORE_UPDATE_RARE_FIX; 0 when no item matched or the body is too short.
    int UpdateRareFix(const uint8_t* body, size_t length);
    void InvalidateItemInfo(uint32_t itemNumber);
    void CompactGridPositions();
    // The system-message line of a count change of an item number; a rise also checks the
    // item needs of the quests in progress (g_pQuestManager).
    void ReportCountChange(uint32_t itemNumber, int32_t oldCount, int32_t newCount);
    // T_FC_ITEM_UPDATE_WINDOW_ITEM_LIST for every item in position order, as raw writes
    // of at most 92 records each.
    void RequestWindowItemList();

    // The inventory's own rearranging of the grid (no request goes out): the item takes
    // the position, whose index entry now names it; the entry it left is dropped when it
    // still named the item.
    void MoveInGrid(CItemInstance* item, int32_t position);
    // The first grid position no item holds.
    int32_t FirstFreeGridPosition() const { return SmallestFreeGridPosition(); }

    CItemInstance* ItemAtPosition(int32_t position) const;
    CItemInstance* FindByUniqueNumber(uint64_t uniqueNumber) const;
    CItemInstance* FindByItemNumber(uint32_t itemNumber) const;
    int64_t CountOfItemNumber(uint32_t itemNumber) const;
    int32_t GridItemCount() const;
    int32_t TotalWeight();
    bool HasEquippedOfKind(uint8_t code);
    const ItemInfo* ResolveItemInfo(CItemInstance* instance);
    CItemInstance* FindBullet(uint8_t code) const;
    const ItemInfo* FindLinkedItemInfo(uint8_t code) const;
    CItemInstance* FindBestOptionItem();

    void MountEquippedItem(CItemInstance* instance);
    void UpdateEquippedModels(CItemInstance* instance, int quiet);

    float EquippedWeight() const { return equippedWeight; }
    size_t ItemCount() const { return byUnique.size(); }
    const std::map<int32_t, CItemInstance*>& Positions() const { return byPosition; }
    const std::map<uint64_t, std::unique_ptr<CItemInstance>>& Items() const { return byUnique; }

private:
    int32_t SmallestFreeGridPosition() const;
    void RecomputeEquippedWeight();
    void ErasePositionOf(CItemInstance* instance);
    // Puts the item on its window position; an item already there moves to the smallest
    // free grid place.
    void PlaceDisplacing(CItemInstance* item);
    void MountWeapon(CItemInstance* item, const ItemInfo* real, bool secondary, bool reapply);
    void MountOther(CItemInstance* item, const ItemInfo* real, bool reapply, bool quiet);
    void RefreshAfterChange();
    void CheckQuestItemNeeds(uint32_t itemNumber, int32_t newCount, const std::string& name);
    void EraseHeld(std::map<uint64_t, std::unique_ptr<CItemInstance>>::iterator held);

    CItemStoreHost& host;
    std::map<int32_t, CItemInstance*> byPosition;
    std::map<uint64_t, std::unique_ptr<CItemInstance>> byUnique;
    // The held items of each item number, for the refresh after new item information.
    std::unordered_multimap<uint32_t, CItemInstance*> byItemNumber;
    float equippedWeight = 0.0f;
};

extern CItemStore* g_pItemStore;
