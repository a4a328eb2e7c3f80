/*
 * Combines one server item record with cached game data to give the item's effective record.
 * Options from the rare prefix, the rare suffix and enchants are summed in the total block; the
 * enchant share is also kept apart so that it can be taken out again. Rebuild then copies the base
 * record and applies the total block to the copy. Code that changes the total block has to rebuild
 * afterwards, or readers keep seeing the old effective record.
 */
#include "gamedata/ItemInstance.h"

#include "gamedata/InfoCache.h"
#include "gamedata/InfoRecords.h"

#include <cstring>

namespace {

const ItemInfo* LookUpItem(uint32_t itemNumber)
{
    return g_pInfoCache != nullptr ? g_pInfoCache->GetItemInfo(itemNumber) : nullptr;
}

const RareItemInfo* LookUpRare(uint32_t code)
{
    return g_pInfoCache != nullptr ? g_pInfoCache->GetRareItemInfo(code) : nullptr;
}

std::unique_ptr<ParamFactor> ClearedBlock()
{
    std::unique_ptr<ParamFactor> block(new ParamFactor);
    ParamFactor::Clear(*block);
    return block;
}

}  // namespace

CItemInstance::CItemInstance(const ItemRecord& r)
    : kind(r.kind), uniqueNumber(r.uniqueNumber), itemNumber(r.itemNumber),
      carried24(r.carried24), carried28(r.carried28), wear(r.wear), count(r.count),
      carried40(r.carried40), carried44(r.carried44), windowPosition(r.windowPosition),
      carried52(r.carried52), rarePrefix(r.rarePrefix), rareSuffix(r.rareSuffix),
      carried64(r.carried64), colourItemNumber(r.colourItemNumber), firstDate(r.firstDate),
      secondDate(r.secondDate), secondsUsed(float(r.secondsUsed))
{
    // The rare lookups come before GetRealInfo, so the first effective record already contains
    // their options.
    baseInfo = LookUpItem(itemNumber);
    GetRarePrefixInfo();
    GetRareSuffixInfo();
    GetRealInfo();
}

// Defined here, where ItemInfo is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
CItemInstance::~CItemInstance() = default;

const ItemInfo* CItemInstance::GetItemInfo()
{
    if (baseInfo == nullptr)
        baseInfo = LookUpItem(itemNumber);
    return baseInfo;
}

const RareItemInfo* CItemInstance::GetRarePrefixInfo()
{
    // The stored pointer also marks the options as added: once it is set, later calls skip this
    // block, so the options enter the total only once. While the lookup gives null, the next call
    // tries again.
    if (rarePrefix != 0 && rarePrefixInfo == nullptr) {
        rarePrefixInfo = LookUpRare(rarePrefix);
        ApplyRareOptions(rarePrefixInfo);
    }
    return rarePrefixInfo;
}

const RareItemInfo* CItemInstance::GetRareSuffixInfo()
{
    if (rareSuffix != 0 && rareSuffixInfo == nullptr) {
        rareSuffixInfo = LookUpRare(rareSuffix);
        ApplyRareOptions(rareSuffixInfo);
    }
    return rareSuffixInfo;
}

void CItemInstance::SetRareFix(uint32_t prefixCode, uint32_t suffixCode)
{
    // The old options are subtracted while the old record pointers are still known. Clearing those
    // pointers then lets the two getters look up the new codes and add their options.
    RemoveRareOptions(rarePrefixInfo);
    RemoveRareOptions(rareSuffixInfo);
    rarePrefix = prefixCode;
    rareSuffix = suffixCode;
    rarePrefixInfo = nullptr;
    rareSuffixInfo = nullptr;
    GetRarePrefixInfo();
    GetRareSuffixInfo();
    InvalidateRealInfo();
}

void CItemInstance::AddEnchant(uint32_t enchantItemNumber)
{
    if (const ItemInfo* enchant = LookUpItem(enchantItemNumber)) {
        for (const ItemOption& option : enchant->options) {
            if (option.code != 0)
                AddEnchantOption(option.code, option.value);
        }
    }
    // The count rises even when the card's record is unknown and no option was added.
    ++enchantCount;
}

void CItemInstance::AddEnchantOption(uint8_t code, float value)
{
    if (!enchantBlock)
        enchantBlock = ClearedBlock();
    AddDesiredParameter(*enchantBlock, code, value);
    AddDesiredParameter(TotalBlockCreated(), code, value);
    InvalidateRealInfo();
}

void CItemInstance::ClearEnchants()
{
    enchantCount = 0;
    if (!enchantBlock)
        return;
    // Only the enchant share is subtracted, so the rare options stay in the total.
    if (totalBlock)
        ParamFactor::Subtract(*totalBlock, *enchantBlock);
    else
        totalBlock = ClearedBlock();
    enchantBlock.reset();
    InvalidateRealInfo();
}

void CItemInstance::SetEnchantParams(const ParamFactor* block, int32_t newCount)
{
    if (block == nullptr)
        return;
    enchantCount = newCount;
    // No clearing is needed here, because the copy below overwrites the whole block.
    if (!enchantBlock)
        enchantBlock.reset(new ParamFactor);
    std::memcpy(enchantBlock.get(), block, sizeof(ParamFactor));
    AddParamFactorBlock(TotalBlockCreated(), *block);
    InvalidateRealInfo();
}

const ItemInfo* CItemInstance::GetRealInfo()
{
    if (realInfo)
        return realInfo.get();
    Rebuild(nullptr);
    return realInfo.get();
}

void CItemInstance::InvalidateRealInfo()
{
    // The old record's buffer takes the new copy; without a base record it goes.
    Rebuild(realInfo.release());
}

void CItemInstance::Rebuild(ItemInfo* buffer)
{
    std::unique_ptr<ItemInfo> held(buffer);
    // The copy starts from the base record at every build, so options already in the old effective
    // record are not applied twice. With an unknown base, the early return frees the passed buffer
    // and leaves no effective record.
    const ItemInfo* base = LookUpItem(itemNumber);
    if (base == nullptr)
        return;
    baseInfo = base;
    if (!held)
        held.reset(new ItemInfo);
    std::memcpy(held.get(), base, sizeof(ItemInfo));
    if (totalBlock)
        ApplyParamFactorToItemInfo(*held, *totalBlock);
    realInfo = std::move(held);
}

ItemRecord CItemInstance::ToRecord() const
{
    ItemRecord r;
    // Zeroing first gives padding, reserved bytes and skillInfo a defined value. Enchants have no
    // field here and are not carried over, and secondsUsed loses its fraction: 12.9 becomes 12.
    std::memset(&r, 0, sizeof r);
    r.kind = kind;
    r.uniqueNumber = uniqueNumber;
    r.itemNumber = itemNumber;
    r.carried24 = carried24;
    r.carried28 = carried28;
    r.wear = wear;
    r.count = count;
    r.carried40 = carried40;
    r.carried44 = carried44;
    r.windowPosition = windowPosition;
    r.carried52 = carried52;
    r.rarePrefix = rarePrefix;
    r.rareSuffix = rareSuffix;
    r.carried64 = carried64;
    r.colourItemNumber = colourItemNumber;
    r.secondsUsed = int32_t(secondsUsed);
    r.firstDate = firstDate;
    r.secondDate = secondDate;
    return r;
}

void CItemInstance::ApplyRareOptions(const RareItemInfo* rare)
{
    if (rare == nullptr)
        return;
    for (int i = 0; i < 9; ++i) {
        if (rare->optionCodes[i] != 0)
            AddDesiredParameter(TotalBlockCreated(), rare->optionCodes[i], rare->optionValues[i]);
    }
}

void CItemInstance::RemoveRareOptions(const RareItemInfo* rare)
{
    if (rare == nullptr)
        return;
    for (int i = 0; i < 9; ++i) {
        if (rare->optionCodes[i] != 0)
            RemoveDesiredParameter(TotalBlockCreated(), rare->optionCodes[i], rare->optionValues[i]);
    }
}

ParamFactor& CItemInstance::TotalBlockCreated()
{
    if (!totalBlock)
        totalBlock = ClearedBlock();
    return *totalBlock;
}
