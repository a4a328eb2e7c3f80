/*
 * Stands in for the game around the item store: most host calls become a line of text in a log
 * that tests compare as a whole, with numbers in decimal and null pointers as 0. A few calls keep
 * state instead, such as which weapons are mounted, the money balance and the number of warehouse
 * records, because the store or a test reads it back. The functions at the end build zeroed
 * records, turn them into the bytes the store parses, and put definitions into the cache.
 */
#include "tests/gamedata/ItemStoreTestSupport.h"

#include "gamedata/ItemInstance.h"

#include <cstring>

namespace {

// Widening to int64_t keeps large unsigned values, such as 32-bit colours, positive in the log.
std::string Num(int64_t value) { return std::to_string(value); }

}  // namespace

// Starts with no craft bonuses, so a test that sets one factor sees the effect of that factor
// alone.
CRecordingStoreHost::CRecordingStoreHost() { ParamFactor::Clear(craftBlock); }

void CRecordingStoreHost::ApplyItemOptions(int slot, const ItemInfo* record)
{
    calls.push_back("ApplyItemOptions " + Num(slot) + " " + Num(record ? record->itemNumber : 0));
}
// Logged under its own name so that a test can tell an item worn through a move from one that
// arrived already worn.
void CRecordingStoreHost::ReapplyItemOptions(int slot, const ItemInfo* record)
{
    calls.push_back("ReapplyItemOptions " + Num(slot) + " " + Num(record ? record->itemNumber : 0));
}
void CRecordingStoreHost::RemoveItemOptions(int slot) { calls.push_back("RemoveItemOptions " + Num(slot)); }
// Expects an engine: unlike the radar call, this one reads the item without checking for null.
void CRecordingStoreHost::ApplyEngineItem(CItemInstance* engine, int32_t count)
{
    calls.push_back("ApplyEngineItem " + Num(engine->itemNumber) + " " + Num(count));
}
void CRecordingStoreHost::RecalcEngineValues() { calls.push_back("RecalcEngineValues"); }
void CRecordingStoreHost::RefreshWeaponMount(int which, int flag)
{
    calls.push_back("RefreshWeaponMount " + Num(which) + " " + Num(flag));
}
void CRecordingStoreHost::RefreshInventory() { calls.push_back("RefreshInventory"); }
// Answers from the flags that MountWeapon sets and DeleteWeapon clears, so the store sees the
// result of its own earlier calls.
bool CRecordingStoreHost::HasWeapon(WeaponSlot slot) { return weapons[int(slot)]; }
void CRecordingStoreHost::SaveWeaponTimers(WeaponSlot slot) { calls.push_back("SaveWeaponTimers " + Num(int(slot))); }
// The time arrives in seconds and is logged in whole milliseconds. Adding 0.5 before the cast
// rounds to the nearest one, so a float slightly below 2.0 still reads 2000 and not 1999.
void CRecordingStoreHost::MountWeapon(WeaponSlot slot, CItemInstance* item, float overheatTime, bool restoreSaved)
{
    weapons[int(slot)] = true;
    calls.push_back("MountWeapon " + Num(int(slot)) + " " + Num(item->itemNumber) + " " +
                    Num(int64_t(overheatTime * 1000.0f + 0.5f)) + (restoreSaved ? " saved" : ""));
}
void CRecordingStoreHost::DeleteWeapon(WeaponSlot slot)
{
    weapons[int(slot)] = false;
    calls.push_back("DeleteWeapon " + Num(int(slot)));
}
void CRecordingStoreHost::ClearOwnShotTargets() { calls.push_back("ClearOwnShotTargets"); }
void CRecordingStoreHost::SetSkillWeaponKind(uint8_t kind) { calls.push_back("SetSkillWeaponKind " + Num(kind)); }
void CRecordingStoreHost::SetColour(uint32_t colour, bool both)
{
    calls.push_back("SetColour " + Num(colour) + (both ? " both" : " first"));
}
void CRecordingStoreHost::ChangeModel(uint32_t model) { calls.push_back("ChangeModel " + Num(model)); }
void CRecordingStoreHost::CreateMountEffects(int mount, uint32_t model)
{
    calls.push_back("CreateMountEffects " + Num(mount) + " " + Num(model));
}
void CRecordingStoreHost::RemoveMountEffects(int mount) { calls.push_back("RemoveMountEffects " + Num(mount)); }
// A null radar means that it was taken off, and is logged as 0.
void CRecordingStoreHost::SetRadar(CItemInstance* radar)
{
    calls.push_back("SetRadar " + Num(radar ? radar->itemNumber : 0));
}
void CRecordingStoreHost::SendParamFactorInRange(int slot) { calls.push_back("SendParamFactorInRange " + Num(slot)); }
void CRecordingStoreHost::PlayCraftSound(int sound) { calls.push_back("PlayCraftSound " + Num(sound)); }
void CRecordingStoreHost::SetEquipmentChanged() { calls.push_back("SetEquipmentChanged"); }
// Joins text, colour and line kind into one string, such as "... #65280/0", so that one comparison
// covers all three.
void CRecordingStoreHost::AddSystemMessage(const char* text, uint32_t colour, int lineKind)
{
    messages.push_back(std::string(text) + " #" + Num(colour) + "/" + Num(lineKind));
}
// Copies the bytes, so the log stays valid after the caller's buffer is gone or reused.
void CRecordingStoreHost::WriteFieldRaw(const uint8_t* bytes, size_t length)
{
    rawWrites.emplace_back(bytes, bytes + length);
}
// Reads the item number straight from offset 16, since a skill record is shorter than an
// ItemRecord. The copy avoids an aligned read from a byte pointer.
void CRecordingStoreHost::HandSkillRecord(const uint8_t* record, const ItemInfo* info)
{
    uint32_t number = 0;
    std::memcpy(&number, record + 16, 4);
    calls.push_back("HandSkillRecord " + Num(number) + (info ? " known" : " unknown"));
}
// Money is kept as a balance and not logged, so tests read the fields, and the call log stays free
// of it. This call replaces the balance, while AddMoney adds to it.
void CRecordingStoreHost::SetMoney(int64_t amount, uint64_t unique)
{
    money = amount;
    moneyUnique = unique;
}
void CRecordingStoreHost::AddMoney(int64_t amount, uint64_t unique)
{
    money += amount;
    moneyUnique = unique;
}
void CRecordingStoreHost::RefreshGrid() { calls.push_back("RefreshGrid"); }
void CRecordingStoreHost::ClampScroll() { calls.push_back("ClampScroll"); }
void CRecordingStoreHost::ScrollToLastRow() { calls.push_back("ScrollToLastRow"); }
void CRecordingStoreHost::CloseItemTooltip() { calls.push_back("CloseItemTooltip"); }
void CRecordingStoreHost::ClearPreviewItem(int position) { calls.push_back("ClearPreviewItem " + Num(position)); }
void CRecordingStoreHost::CaptureEquipmentPreview() { calls.push_back("CaptureEquipmentPreview"); }
// Counts the record without keeping it. The length, chosen by the kind in the first byte, is what
// the list reader needs to find the next record.
size_t CRecordingStoreHost::AddWarehouseItem(const uint8_t* record)
{
    ++warehouseRecords;
    return ItemRecordLengthOfKind(record[0]);
}
void CRecordingStoreHost::RefreshWarehouseList() { calls.push_back("RefreshWarehouseList"); }
void CRecordingStoreHost::EndServerWait() { calls.push_back("EndServerWait"); }
void CRecordingStoreHost::RecalcParameter(int kind) { calls.push_back("RecalcParameter " + Num(kind)); }
void CRecordingStoreHost::RefreshInventoryGrid() { calls.push_back("RefreshInventoryGrid"); }
void CRecordingStoreHost::RefreshSkillList() { calls.push_back("RefreshSkillList"); }
void CRecordingStoreHost::LoadQuickSlots() { calls.push_back("LoadQuickSlots"); }

ItemRecord MakeItemRecord(uint64_t unique, uint32_t itemNumber, uint8_t kind, int32_t position,
                          int32_t count, uint8_t wear)
{
    ItemRecord r;
    // Clears the padding as well as the fields, so that the raw bytes are the same on each run.
    // Fields without a parameter, such as the rare prefix and the colour item, start at 0 and are
    // set by the tests that need them.
    std::memset(&r, 0, sizeof r);
    r.kind = kind;
    r.uniqueNumber = unique;
    r.itemNumber = itemNumber;
    r.windowPosition = position;
    r.count = count;
    r.wear = wear;
    return r;
}

// Copies the memory image of the record, which is the form in which the store takes it.
std::vector<uint8_t> Bytes(const ItemRecord& record)
{
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&record);
    return std::vector<uint8_t>(b, b + sizeof record);
}

std::vector<uint8_t> SkillBytes(uint64_t unique, uint32_t itemNumber, uint8_t kind)
{
    const ItemRecord r = MakeItemRecord(unique, itemNumber, kind, 0);
    std::vector<uint8_t> bytes = Bytes(r);
    // Keeps the front part of a full record. The kind and the item number lie inside it, so the
    // shortened record can still be recognised.
    bytes.resize(ItemRecord::kSkillSize);
    return bytes;
}

const ItemInfo* StoreItem(CInfoCache& cache, const ItemInfo& item)
{
    // Passes the wire size and not the size of the struct, as if the definition had arrived in a
    // message.
    return cache.StoreItemInfo(&item, ItemInfo::kWireSize);
}

const RareItemInfo* StoreRare(CInfoCache& cache, const RareItemInfo& rare)
{
    return cache.StoreRareItemInfo(&rare, sizeof rare);
}
