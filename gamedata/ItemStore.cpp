/*
 * Keeps the held items under three indexes that must agree: the unique-number map owns the
 * instances, while the item-number and position maps only point at them. Server records enter
 * through Add; later messages move, enchant or recount the items, and the host is told to refresh
 * windows and mount or unmount equipment. An item has to leave the position map before its
 * windowPosition changes or it is destroyed, because its entry is found through that field. Base
 * and effective records may be unknown, so their readers check for null.
 */
#include "gamedata/ItemStore.h"

#include "core/services/ParamFactorRules.h"
#include "gamedata/InfoCache.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemKind.h"
#include "gamedata/ItemMessageBodies.h"
#include "gamedata/ItemStoreHost.h"
#include "gamedata/QuestManager.h"
#include "net/MessageTypes.h"

#include <cstdio>
#include <cstring>
#include <vector>

CItemStore* g_pItemStore = nullptr;

namespace {

constexpr int kGameStateCityFacility = 8;
constexpr int kSoundWeaponOff = 58;
constexpr int kSoundWeaponOn = 39;

// The mount and option slot of each accessory-like kind.
struct MountSlot {
    uint8_t kind;
    int mount;
    int optionSlot;
};
constexpr MountSlot kMountSlots[] = {{31, 6, 7}, {32, 8, 8}, {36, 9, 3}};

// Returns null for kinds other than 31, 32 and 36; callers take that as nothing to mount or
// remove.
const MountSlot* MountSlotOf(uint8_t kind)
{
    for (const MountSlot& slot : kMountSlots) {
        if (slot.kind == kind)
            return &slot;
    }
    return nullptr;
}

}  // namespace

CItemStore::CItemStore(CItemStoreHost& storeHost) : host(storeHost) { g_pItemStore = this; }

CItemStore::~CItemStore()
{
    // A store constructed later has already taken over the global pointer, so an older one must
    // not clear it when it goes.
    if (g_pItemStore == this)
        g_pItemStore = nullptr;
}

// Takes in one packed record and returns the length it used, 48 or 96 bytes, so that a caller can
// step to the next record in a list. The length is not checked here: the caller must provide a
// whole record. An addFlag of 0 sets a count or the money, another value adds to it.
size_t CItemStore::Add(const uint8_t* bytes, int addFlag)
{
    const uint8_t kind = bytes[0];
    if (IsSkillKind(kind)) {
        uint32_t itemNumber = 0;
        std::memcpy(&itemNumber, bytes + offsetof(ItemRecord, itemNumber), sizeof itemNumber);
        const ItemInfo* info = g_pInfoCache != nullptr ? g_pInfoCache->GetItemInfo(itemNumber) : nullptr;
        host.HandSkillRecord(bytes, info);
        return ItemRecord::kSkillSize;
    }
    ItemRecord record;
    std::memcpy(&record, bytes, sizeof record);
    // Held by unique_ptr so that the paths which do not store it (money, kinds above 37 and
    // merges) free it on return.
    std::unique_ptr<CItemInstance> instance(new CItemInstance(record));

    // The money goes to the host even before the inventory window exists (the store list
    // comes before the game start's answer makes it): the host keeps it for the window.
    if (record.itemNumber == kMoneyItemNumber) {
        if (addFlag == 0)
            host.SetMoney(record.count, record.uniqueNumber);
        else
            host.AddMoney(record.count, record.uniqueNumber);
        return ItemRecord::kSize;
    }
    // Such a record is not stored, but its full length is still returned so that the list walk
    // stays aligned.
    if (kind > ITEMKIND_SKILL_SUPPORT_ITEM)
        return ItemRecord::kSize;

    if (IsMergedItemKind(kind)) {
        auto held = byUnique.find(record.uniqueNumber);
        if (held != byUnique.end()) {
            CItemInstance* item = held->second.get();
            // With 30 held and 5 in the record, flag 0 gives 5 and another flag gives 35. The sum
            // is made unsigned because signed overflow is undefined. Only the count changes; the
            // held item keeps its place and other fields.
            item->count = addFlag == 0 ? record.count : int32_t(uint32_t(item->count) + uint32_t(record.count));
            return ItemRecord::kSize;
        }
        PutItem(instance.release());
        return ItemRecord::kSize;
    }
    CItemInstance* item = instance.release();
    PutItem(item);
    // PutItem has taken ownership, yet the pointer remains valid because the unique-number map now
    // holds the instance. Mounting follows storing, when the item's final position is settled.
    if (item->wear != 0)
        MountEquippedItem(item);
    return ItemRecord::kSize;
}

void CItemStore::ErasePositionOf(CItemInstance* instance)
{
    auto it = byPosition.find(instance->windowPosition);
    // The entry is erased only if it points at this item. Another item may hold that place by now,
    // and its entry must survive.
    if (it != byPosition.end() && it->second == instance)
        byPosition.erase(it);
}

// The target place must be free: its entry is overwritten and an occupant would not be moved,
// unlike in PlaceDisplacing.
void CItemStore::MoveInGrid(CItemInstance* item, int32_t position)
{
    if (item == nullptr || byUnique.count(item->uniqueNumber) == 0)
        return;
    ErasePositionOf(item);
    item->windowPosition = position;
    byPosition[position] = item;
}

int32_t CItemStore::SmallestFreeGridPosition() const
{
    int32_t position = kFirstGridPosition;
    // Relies on the map being ordered by position: the first key that differs from the running
    // number marks a gap. With a grid starting at 100 and items at 100, 101 and 103, the result is
    // 102; without a gap it is the place after the last item.
    for (auto it = byPosition.lower_bound(kFirstGridPosition); it != byPosition.end(); ++it) {
        if (it->first != position)
            break;
        ++position;
    }
    return position;
}

// Takes an item out of the three indexes. The two maps of plain pointers are cleaned first,
// because erasing from the unique-number map destroys the instance whose fields they are searched
// by.
void CItemStore::EraseHeld(std::map<uint64_t, std::unique_ptr<CItemInstance>>::iterator held)
{
    CItemInstance* item = held->second.get();
    ErasePositionOf(item);
    auto range = byItemNumber.equal_range(item->itemNumber);
    for (auto it = range.first; it != range.second; ++it) {
        // Several items can share an item number, so the pointer picks out the right entry.
        if (it->second == item) {
            byItemNumber.erase(it);
            break;
        }
    }
    byUnique.erase(held);
}

// Takes ownership of the instance and replaces a held item with the same unique number. The old
// item goes first, so its place already counts as free when the new one is placed.
void CItemStore::PutItem(CItemInstance* instance)
{
    std::unique_ptr<CItemInstance> owned(instance);
    auto held = byUnique.find(instance->uniqueNumber);
    if (held != byUnique.end())
        EraseHeld(held);
    byUnique[instance->uniqueNumber] = std::move(owned);
    byItemNumber.emplace(instance->itemNumber, instance);

    // The marker for any place is turned into a real grid place before the item is indexed;
    // otherwise two such items would compete for the same key.
    if (instance->windowPosition == kPositionAnywhere)
        instance->windowPosition = SmallestFreeGridPosition();
    PlaceDisplacing(instance);
}

// Puts the item at its windowPosition and moves an occupant to the grid. With 100 and 101 taken, a
// newcomer to 100 stays there and the former occupant goes to 102. The item's own old entry must
// be gone beforehand, or the item could be taken for the occupant and moved.
void CItemStore::PlaceDisplacing(CItemInstance* item)
{
    auto placed = byPosition.emplace(item->windowPosition, item);
    if (placed.second)
        return;
    // The newcomer holds the place before a free one is looked for: else the place just
    // given up could itself be found free, and both items would claim it.
    CItemInstance* displaced = placed.first->second;
    placed.first->second = item;
    displaced->windowPosition = SmallestFreeGridPosition();
    byPosition[displaced->windowPosition] = displaced;
}

void CItemStore::RefreshAfterChange()
{
    host.RefreshInventory();
    host.RefreshGrid();
}

void CItemStore::Remove(uint64_t uniqueNumber)
{
    auto held = byUnique.find(uniqueNumber);
    if (held != byUnique.end())
        EraseHeld(held);
    // The windows are refreshed even when the number was not held.
    host.RefreshInventory();
    host.ClampScroll();
    host.RefreshGrid();
    host.CloseItemTooltip();
}

void CItemStore::SetCount(uint64_t uniqueNumber, int32_t count)
{
    CItemInstance* item = FindByUniqueNumber(uniqueNumber);
    if (item == nullptr)
        return;
    item->count = count;
    const ItemInfo* base = item->GetItemInfo();
    // An item with an unknown base record stays held at count 0, since its kind cannot be looked
    // up. Remove destroys the item, so the pointer must not be used after it; hence the immediate
    // return.
    if (count == 0 && base != nullptr && IsCountableItemKind(base->kind)) {
        Remove(uniqueNumber);
        return;
    }
    RefreshAfterChange();
    if (ItemAtPosition(kPositionPrimaryWeapon) == item)
        host.RefreshWeaponMount(0, 0);
    else if (ItemAtPosition(kPositionSecondaryWeapon) == item)
        host.RefreshWeaponMount(1, 0);
}

// Applies a move or swap reported by the server. False means only that the message was too short;
// an unknown first item still gives true and a refresh.
bool CItemStore::ChangeWindowPosition(const uint8_t* bytes, size_t length)
{
    if (length < sizeof(ChangeWindowPositionBody))
        return false;
    ChangeWindowPositionBody body;
    std::memcpy(&body, bytes, sizeof body);

    if (CItemInstance* first = FindByUniqueNumber(body.uniqueNumber1)) {
        // Both items leave their old places before either gets a new one. In a swap of places 100
        // and 1, the second item would otherwise find the first still on 100 and push it into the
        // grid.
        ErasePositionOf(first);
        CItemInstance* second = body.uniqueNumber2 != 0 ? FindByUniqueNumber(body.uniqueNumber2) : nullptr;
        if (second != nullptr && second != first) {
            ErasePositionOf(second);
            second->windowPosition = body.position2;
            second->wear = body.wear2;
            // A third item at item 2's new place moves to the smallest free grid place, as
            // PutItem moves one it displaces: an item whose position entry were simply
            // overwritten would stay held but no longer be on any place.
            PlaceDisplacing(second);
        }
        // An occupied target sends the item to the smallest free grid place, as PutItem
        // places a newcomer, so it never lands on (and hides) another item.
        first->windowPosition = byPosition.count(body.position1) == 0 ? body.position1
                                                                     : SmallestFreeGridPosition();
        // UpdateEquippedModels reads wear and the position map, so both must hold the new state
        // before it is called.
        first->wear = body.wear1;
        byPosition[first->windowPosition] = first;
        UpdateEquippedModels(first, 0);
        host.SetEquipmentChanged();
    }
    RefreshAfterChange();
    if (body.position1 > kFirstGridPosition) {
        host.ScrollToLastRow();
        host.RefreshGrid();
    }
    return true;
}

int CItemStore::PutEnchant(const uint8_t* bytes, size_t length)
{
    if (length < sizeof(PutEnchantBody))
        return 0;
    PutEnchantBody body;
    std::memcpy(&body, bytes, sizeof body);
    CItemInstance* item = FindByUniqueNumber(body.uniqueNumber);
    if (item == nullptr)
        return 0;
    item->AddEnchant(body.enchantItemNumber);
    // Enchant options can alter the effective record from which weights are computed, so the
    // stored sum is renewed. The return value is 1 when the item was found and 0 for a short
    // message or an unknown item.
    RecomputeEquippedWeight();
    return 1;
}

int CItemStore::UpdateRareFix(const uint8_t* bytes, size_t length)
{
    if (length < sizeof(UpdateRareFixBody))
        return 0;
    UpdateRareFixBody body;
    std::memcpy(&body, bytes, sizeof body);
    CItemInstance* item = FindByUniqueNumber(body.uniqueNumber);
    if (item == nullptr)
        return 0;
    item->SetRareFix(body.prefixCode, body.suffixCode);
    return 1;
}

// Rebuilds the effective record of each held item with this number, for use when the cache's base
// record arrives or changes. The rebuild also renews the item's base pointer.
void CItemStore::InvalidateItemInfo(uint32_t itemNumber)
{
    auto range = byItemNumber.equal_range(itemNumber);
    for (auto it = range.first; it != range.second; ++it)
        it->second->InvalidateRealInfo();
}

void CItemStore::CompactGridPositions()
{
    // The items are copied out first because their map entries are erased before renumbering.
    // Order is kept: with a grid starting at 100, places 100, 103 and 107 become 100, 101 and 102.
    std::vector<CItemInstance*> grid;
    for (auto it = byPosition.lower_bound(kFirstGridPosition); it != byPosition.end(); ++it)
        grid.push_back(it->second);
    byPosition.erase(byPosition.lower_bound(kFirstGridPosition), byPosition.end());
    int32_t position = kFirstGridPosition;
    for (CItemInstance* item : grid) {
        item->windowPosition = position++;
        byPosition[item->windowPosition] = item;
    }
    RecomputeEquippedWeight();
}

namespace {

constexpr uint32_t kCountLineColour = 0xFF00;

// The held count of the first item of that number, in unique-number order.
int64_t FirstHeldCount(const CItemStore& store, uint32_t itemNumber)
{
    const CItemInstance* item = store.FindByItemNumber(itemNumber);
    return item != nullptr ? item->count : 0;
}

}  // namespace

// Writes the chat line for a changed count and, on a gain, checks quest needs. It changes no
// stored count; the caller supplies the values before and after. A decrease that leaves some
// pieces gives no line, except for money.
void CItemStore::ReportCountChange(uint32_t itemNumber, int32_t oldCount, int32_t newCount)
{
    if (host.TutorialRunning())
        return;
    char line[192];
    if (itemNumber == kMoneyItemNumber) {
        // The difference is taken in 64 bits, so that two distant 32-bit counts cannot overflow
        // the subtraction. Going from 500 to 350 reports 150 deducted.
        if (newCount > oldCount)
            std::snprintf(line, sizeof line, "You gained %d SPI.", int32_t(int64_t(newCount) - oldCount));
        else if (newCount < oldCount)
            std::snprintf(line, sizeof line, "%d SPI has been deducted.", int32_t(int64_t(oldCount) - newCount));
        else
            return;
        host.AddSystemMessage(line, kCountLineColour, 0);
        return;
    }
    const ItemInfo* record = g_pInfoCache != nullptr ? g_pInfoCache->GetItemInfo(itemNumber) : nullptr;
    if (record == nullptr)
        return;
    // The name is a fixed-size array that may be filled without a terminator, so its length is
    // bounded by the array.
    const std::string name(record->name, strnlen(record->name, sizeof record->name));
    if (newCount == 0) {
        std::snprintf(line, sizeof line, "Item %s has been deleted.", name.c_str());
        host.AddSystemMessage(line, kCountLineColour, 0);
        return;
    }
    if (newCount <= oldCount)
        return;
    if (g_pQuestManager != nullptr)
        CheckQuestItemNeeds(itemNumber, newCount, name);
    std::snprintf(line, sizeof line, "Item %s, %d pieces have been added.", name.c_str(),
                  int32_t(int64_t(newCount) - oldCount));
    host.AddSystemMessage(line, kCountLineColour, 0);
}

// Prints progress for the quests in progress that need this item, then acts on the first quest
// whose item needs are all met. The quest manager must exist; the caller has checked it.
void CItemStore::CheckQuestItemNeeds(uint32_t itemNumber, int32_t newCount, const std::string& name)
{
    const CQuestRecord* firstComplete = nullptr;
    for (const auto& entry : g_pQuestManager->Quests()) {
        if (!g_pQuestManager->IsInProgress(entry.first))
            continue;
        const CQuestRecord& quest = *entry.second;
        // The item needs: those without a source and those with one.
        std::vector<QuestItemCount> needs = quest.C_REQ_ITEM;
        for (const QuestItemSource& source : quest.itemSources)
            needs.push_back({source.item, source.count});
        bool complete = true;
        for (const QuestItemCount& need : needs) {
            if (uint32_t(need.number) == itemNumber && need.count > 0) {
                char line[192];
                std::snprintf(line, sizeof line, "Item %s, (%d/%d) pieces have been added.", name.c_str(),
                              newCount, need.count);
                host.AddSystemMessage(line, kCountLineColour, 0);
            }
            // For the changed item the reported new count is used, for other items the count of
            // the first held instance, not a sum over stacks. If 5 of this item and 3 of another
            // are needed, counts of 5 and 2 leave the quest incomplete.
            const int64_t held = uint32_t(need.number) == itemNumber ? newCount : FirstHeldCount(*this, uint32_t(need.number));
            if (held < need.count)
                complete = false;
        }
        // The loop goes on after the first complete quest so that later quests still print their
        // progress lines.
        if (complete && firstComplete == nullptr)
            firstComplete = &quest;
    }
    // The host's completion check is asked only when a quest's item needs are met, and its 0 stops
    // both the request and the notice.
    if (firstComplete == nullptr || host.CheckQuestCompletion() == 0)
        return;
    if (CQuestRecord::IsPartyQuest(*firstComplete))
        g_pQuestManager->RequestSuccessCheck(firstComplete->QUEST_INDEX, 0);
    else
        host.ShowQuestCompleteNotice();
}

// Sends the place and wear of the items in the position map, equipment included. A message is a
// 2-byte type, a 4-byte count and 16-byte entries; the count is filled in at flush, when it is
// known.
void CItemStore::RequestWindowItemList()
{
    std::vector<uint8_t> message;
    uint32_t count = 0;
    auto begin = [&]() {
        message.assign(6, 0);
        const uint16_t type = T_FC_ITEM_UPDATE_WINDOW_ITEM_LIST;
        std::memcpy(message.data(), &type, sizeof type);
        count = 0;
    };
    auto flush = [&]() {
        std::memcpy(message.data() + 2, &count, sizeof count);
        host.WriteFieldRaw(message.data(), message.size());
    };
    begin();
    for (const auto& entry : byPosition) {
        // The left side is the size after one more entry: 6 bytes of head, 16 per entry so far and
        // 16 for the next. A message thus ends at 92 entries, or 1478 bytes, because a 93rd would
        // make 1494.
        if (16 * count + 22 > kMaxRawWriteBytes) {
            flush();
            begin();
        }
        WindowItemListEntry item{};
        item.uniqueNumber = entry.second->uniqueNumber;
        item.kind = entry.second->kind;
        item.wear = entry.second->wear;
        item.windowPosition = entry.second->windowPosition;
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&item);
        message.insert(message.end(), bytes, bytes + sizeof item);
        ++count;
    }
    // This also runs for an empty store, which sends one message with count 0.
    flush();
}

CItemInstance* CItemStore::ItemAtPosition(int32_t position) const
{
    auto it = byPosition.find(position);
    return it == byPosition.end() ? nullptr : it->second;
}

CItemInstance* CItemStore::FindByUniqueNumber(uint64_t uniqueNumber) const
{
    auto it = byUnique.find(uniqueNumber);
    return it == byUnique.end() ? nullptr : it->second.get();
}

// Walks the owning map rather than the item-number index, so among several stacks the one with the
// lowest unique number is returned.
CItemInstance* CItemStore::FindByItemNumber(uint32_t itemNumber) const
{
    for (const auto& entry : byUnique) {
        if (entry.second->itemNumber == itemNumber)
            return entry.second.get();
    }
    return nullptr;
}

int64_t CItemStore::CountOfItemNumber(uint32_t itemNumber) const
{
    // Summed in 64 bits because several 32-bit counts together can exceed 32 bits.
    int64_t total = 0;
    for (const auto& entry : byUnique) {
        if (entry.second->itemNumber == itemNumber)
            total += entry.second->count;
    }
    return total;
}

int32_t CItemStore::GridItemCount() const
{
    int32_t grid = 0;
    for (auto it = byPosition.lower_bound(kFirstGridPosition); it != byPosition.end(); ++it)
        ++grid;
    // The result is the first grid position plus the number of grid items, not the bare number.
    // With a grid starting at 100, three items give 103, which is the next free place only if the
    // grid has no gaps.
    return kFirstGridPosition + grid;
}

// Sums the items on places 0 to 8 only, so the grid adds nothing. Items without an effective
// record are left out, and without the main interface the result is 0.
int32_t CItemStore::TotalWeight()
{
    if (!host.HasMainInterface())
        return 0;
    int32_t total = 0;
    for (auto it = byPosition.lower_bound(0); it != byPosition.end() && it->first <= 8; ++it) {
        if (const ItemInfo* real = it->second->GetRealInfo())
            total += ItemWeight(*real, it->second->count, 0.0f);
    }
    return total;
}

// Makes the same sum as TotalWeight, but without asking for the main interface, and stores it. The
// stored value does not follow later changes until this runs again.
void CItemStore::RecomputeEquippedWeight()
{
    float total = 0.0f;
    for (auto it = byPosition.lower_bound(0); it != byPosition.end() && it->first <= 8; ++it) {
        if (const ItemInfo* real = it->second->GetRealInfo())
            total += float(ItemWeight(*real, it->second->count, 0.0f));
    }
    equippedWeight = total;
}

bool CItemStore::HasEquippedOfKind(uint8_t code)
{
    for (auto it = byPosition.lower_bound(0); it != byPosition.end() && it->first <= 8; ++it) {
        // The kind comes from the effective record, so an equipped item whose record is unknown
        // does not count as a match.
        const ItemInfo* real = it->second->GetRealInfo();
        if (real != nullptr && ItemKindMatches(code, real->kind))
            return true;
    }
    return false;
}

const ItemInfo* CItemStore::ResolveItemInfo(CItemInstance* instance)
{
    return instance != nullptr ? instance->GetItemInfo() : nullptr;
}

CItemInstance* CItemStore::FindBullet(uint8_t code) const
{
    for (const auto& entry : byUnique) {
        CItemInstance* item = entry.second.get();
        const ItemInfo* base = item->GetItemInfo();
        // The kind is taken from the server's record and the match code from the base record, so a
        // bullet with an unknown base is passed over.
        if (item->kind == ITEMKIND_BULLET && base != nullptr && base->bulletMatchCode == code)
            return item;
    }
    return nullptr;
}

const ItemInfo* CItemStore::FindLinkedItemInfo(uint8_t code) const
{
    for (const auto& entry : byUnique) {
        const ItemInfo* base = entry.second->GetItemInfo();
        // The first item with a matching code decides the answer, even if the record it links to
        // is unknown and the result is null.
        if (base != nullptr && base->bulletMatchCode == code)
            return g_pInfoCache != nullptr ? g_pInfoCache->GetItemInfo(base->linkedItemNumber) : nullptr;
    }
    return nullptr;
}

CItemInstance* CItemStore::FindBestOptionItem()
{
    CItemInstance* best = nullptr;
    float bestValue = 0.0f;
    for (const auto& entry : byUnique) {
        const ItemInfo* real = entry.second->GetRealInfo();
        if (real == nullptr)
            continue;
        const ItemOption& first = real->options[0];
        // Only the first option slot is looked at. The comparison is strict, so a value must be
        // above 0, and of equal values the lower unique number wins: 5, 8, 8 picks the second
        // item.
        if ((first.code == 112 || first.code == 113) && first.value > bestValue) {
            best = entry.second.get();
            bestValue = first.value;
        }
    }
    return best;
}

void CItemStore::MountWeapon(CItemInstance* item, const ItemInfo* real, bool secondary, bool reapply)
{
    const int optionSlot = secondary ? kPositionSecondaryWeapon : kPositionPrimaryWeapon;
    const WeaponSlot slot = secondary ? WeaponSlot::Secondary : WeaponSlot::Primary;
    // The overheat time is taken from the craft's factors before this weapon's options are applied
    // below; a changed order could change the result.
    const float overheat = CalcOverheatTime(*real, host.CraftParamFactor());
    if (reapply)
        host.ReapplyItemOptions(optionSlot, real);
    else
        host.ApplyItemOptions(optionSlot, real);
    host.SetSkillWeaponKind(real->kind);
    host.MountWeapon(slot, item, overheat, reapply);
    host.RefreshWeaponMount(secondary ? 1 : 0, 1);
}

// Mounts equipment other than weapons. Add arrives here with reapply false and
// UpdateEquippedModels with reapply true, which selects how the host applies the options. The
// record must not be null.
void CItemStore::MountOther(CItemInstance* item, const ItemInfo* real, bool reapply, bool quiet)
{
    auto apply = [&](int slot) {
        if (reapply)
            host.ReapplyItemOptions(slot, real);
        else
            host.ApplyItemOptions(slot, real);
    };
    switch (item->kind) {
    case ITEMKIND_DEFENSE: {
        const uint32_t source = item->colourItemNumber != 0 ? item->colourItemNumber : item->itemNumber;
        // The colour is the last two digits of the number, with 0 turned into 1: 1205 gives 5 and
        // 1200 gives 1. The item's own number is used when no colour item is set.
        const uint32_t colour = source % 100 == 0 ? 1 : source % 100;
        host.SetColour(colour, !reapply);
        apply(kPositionArmour);
        host.ChangeModel(real->modelNumber);
        if (reapply && !quiet)
            host.ClearPreviewItem(kPositionArmour);
        break;
    }
    case ITEMKIND_SUPPORT:
        apply(6);
        host.ApplyEngineItem(item, item->count);
        host.RecalcEngineValues();
        break;
    case ITEMKIND_RADAR:
        host.CreateMountEffects(4, real->modelNumber + 500000);
        host.SetRadar(item);
        break;
    default:
        if (const MountSlot* mount = MountSlotOf(item->kind)) {
            // Old effects on this mount are removed before the new ones are created, so they do
            // not pile up when an item is mounted again.
            host.RemoveMountEffects(mount->mount);
            host.CreateMountEffects(mount->mount, real->modelNumber);
            apply(mount->optionSlot);
        }
        break;
    }
}

void CItemStore::MountEquippedItem(CItemInstance* item)
{
    // Without a known record there is nothing to mount yet; the store mounts the item
    // when its position or record changes.
    const ItemInfo* real = item->GetRealInfo();
    if (real == nullptr)
        return;
    if (IsPrimaryWeaponKind(item->kind) || IsSecondaryWeaponKind(item->kind))
        MountWeapon(item, real, IsSecondaryWeaponKind(item->kind), false);
    else
        MountOther(item, real, false, true);
}

// Brings the mounted equipment in line with the position map after a move, so the map and the
// item's wear must already be updated. First it clears places that became empty, then it mounts or
// unmounts the moved item. A nonzero quiet leaves out the parameter messages, the mounting sound
// and the preview capture.
void CItemStore::UpdateEquippedModels(CItemInstance* item, int quiet)
{
    const struct {
        int32_t position;
        WeaponSlot slot;
        int which;
    } weapons[] = {{kPositionPrimaryWeapon, WeaponSlot::Primary, 0},
                   {kPositionSecondaryWeapon, WeaponSlot::Secondary, 1}};
    for (const auto& weapon : weapons) {
        // An empty place while the host still has the weapon means that it was just taken off. The
        // timers are saved before the weapon is deleted, as they belong to it.
        if (ItemAtPosition(weapon.position) != nullptr || !host.HasWeapon(weapon.slot))
            continue;
        host.SaveWeaponTimers(weapon.slot);
        host.RemoveItemOptions(weapon.position);
        host.DeleteWeapon(weapon.slot);
        host.RefreshWeaponMount(weapon.which, 1);
        if (!quiet)
            host.SendParamFactorInRange(weapon.position);
        host.PlayCraftSound(kSoundWeaponOff);
    }
    if (ItemAtPosition(kPositionArmour) == nullptr) {
        host.RemoveItemOptions(kPositionArmour);
        host.ChangeModel(0);
    }

    const ItemInfo* real = item->GetRealInfo();
    // A worn item with an unknown record is not mounted, and the branch for wear 0 does not take
    // it either, so nothing is removed on its account.
    if (item->wear == 1 && real != nullptr) {
        const bool secondary = IsSecondaryWeaponKind(item->kind);
        if (IsPrimaryWeaponKind(item->kind) || secondary) {
            MountWeapon(item, real, secondary, true);
            if (secondary)
                host.ClearOwnShotTargets();
            if (!quiet) {
                host.SendParamFactorInRange(secondary ? kPositionSecondaryWeapon : kPositionPrimaryWeapon);
                host.PlayCraftSound(kSoundWeaponOn);
            }
        } else {
            MountOther(item, real, true, quiet != 0);
        }
    } else if (item->wear == 0) {
        // Only radar and the mount-slot kinds are handled for an item taken off; weapons and
        // armour were already dealt with above through their empty places.
        if (item->kind == ITEMKIND_RADAR) {
            host.RemoveMountEffects(4);
            host.SetRadar(nullptr);
        } else if (const MountSlot* mount = MountSlotOf(item->kind)) {
            host.RemoveMountEffects(mount->mount);
            host.RemoveItemOptions(mount->optionSlot);
        }
    }
    if (!quiet && host.GameState() == kGameStateCityFacility)
        host.CaptureEquipmentPreview();
}
