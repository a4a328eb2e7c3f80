// One concrete item the player (or a window: trade, warehouse, shop) holds: the
// server's per-item record plus its effective record, a private copy of the item's
// ItemInfo with the rare prefix, rare suffix and enchant options applied. Records come
// from the game-info cache (g_pInfoCache); an unknown record is no error, readers accept
// null. Portable: no Windows header.
#pragma once

#include "core/services/DateTime.h"
#include "core/services/ParamFactor.h"
#include "gamedata/ItemRecord.h"

#include <cstdint>
#include <memory>

struct ItemInfo;
struct RareItemInfo;

class CItemInstance {
public:
    explicit CItemInstance(const ItemRecord& record);
    virtual ~CItemInstance();
    CItemInstance(const CItemInstance&) = delete;
    CItemInstance& operator=(const CItemInstance&) = delete;

    // The base record, looked up through the cache while unknown.
    const ItemInfo* GetItemInfo();
    // The rare records; a code the cache learns later is picked up here and its
    // options added to the total block (the effective record follows at its next build).
    const RareItemInfo* GetRarePrefixInfo();
    const RareItemInfo* GetRareSuffixInfo();
    void SetRareFix(uint32_t prefixCode, uint32_t suffixCode);
    void AddEnchant(uint32_t enchantItemNumber);
    void ClearEnchants();
    // A null block changes nothing.
    void SetEnchantParams(const ParamFactor* block, int32_t count);
    // The effective record; null while the base record is unknown.
    const ItemInfo* GetRealInfo();
    void InvalidateRealInfo();

    // The server record of this instance as it stands (for copies and the item list).
    ItemRecord ToRecord() const;

    const ParamFactor* EnchantBlock() const { return enchantBlock.get(); }
    const ParamFactor* TotalBlock() const { return totalBlock.get(); }

    uint8_t kind;
    uint64_t uniqueNumber;
    uint32_t itemNumber;
    const ItemInfo* baseInfo = nullptr;
    uint32_t carried24;
    uint32_t carried28;
    uint8_t wear;
    int32_t count;
    uint32_t carried40;
    uint32_t carried44;
    int32_t windowPosition;
    uint16_t carried52;
    uint32_t rarePrefix;
    uint32_t rareSuffix;
    uint32_t carried64;
    uint32_t colourItemNumber;
    CDateTime firstDate;
    CDateTime secondDate;
    const RareItemInfo* rarePrefixInfo = nullptr;
    const RareItemInfo* rareSuffixInfo = nullptr;
    int32_t enchantCount = 0;
    float secondsUsed;

private:
    void ApplyRareOptions(const RareItemInfo* rare);
    void RemoveRareOptions(const RareItemInfo* rare);
    void AddEnchantOption(uint8_t code, float value);
    ParamFactor& TotalBlockCreated();
    // Makes the effective record anew (in `buffer` when given); none without a base.
    void Rebuild(ItemInfo* buffer);

    std::unique_ptr<ParamFactor> enchantBlock;
    std::unique_ptr<ParamFactor> totalBlock;
    std::unique_ptr<ItemInfo> realInfo;
};
