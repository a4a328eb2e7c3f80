// The city's answers: the building list, entering and leaving buildings, and the quick-slot
// rows the server keeps for the character. They reach the city frame and the quick-slot bar
// through the handler host.
#include "handlers/BodyReader.h"
#include "handlers/CharacterRecords.h"
#include "handlers/CityChannelBodies.h"
#include "handlers/FieldTimerStoreBodies.h"
#include "handlers/HandlerHost.h"
#include "handlers/ServerHandlers.h"
#include "handlers/WarpBodies.h"

#include <cstring>

namespace
{
constexpr int kCityBase = 9;
constexpr int kOpenField = 7;
constexpr int kInsideBuilding = 8;
constexpr uint8_t kCashShopKind = 100;
constexpr uint32_t kCashShopBuilding = 9999;
constexpr int kLanded = 5;
}  // namespace

namespace Handlers
{

// 0x3401: u32 count, then count records {u32 building, u8 kind, 3 bytes}.
void OnCityGetBuildingListOk(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcCityGetBuildingListOk header;
    if (!reader.Read(&header))
        return;
    const int records = reader.RecordCount(sizeof header, sizeof(BuildingRecord), int64_t(header.count));
    for (int i = 0; i < records; ++i) {
        BuildingRecord record;
        if (!reader.ReadRecord(sizeof header, i, &record))
            break;
        const uint8_t kind = uint8_t(record.kindWord & 0xFF);
        if (kind == kCashShopKind && host.CashShopDisabled())
            continue;
        host.CityAddBuilding(record.buildingNumber, kind);
    }
    if (host.HasCityFrame()) {
        const CharacterRecord* own = host.OwnRecord();
        host.MarkBuildingsForLevel(own != nullptr ? int(own->level) : 1);
    }
}

// 0x3405: {u32 building, f32 tax}: the server lets us into a building we asked for.
void OnCityRequestEnterBuildingOk(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcCityRequestEnterBuildingOk answer;
    if (!reader.Read(&answer))
        return;
    if (host.GameState() != kCityBase && answer.buildingNumber != kCashShopBuilding)
        return;
    float tax = 0.0f;
    static_assert(sizeof tax == sizeof answer.value, "the tax rate is a 32-bit float");
    std::memcpy(&tax, &answer.value, sizeof tax);
    host.CityEnterBuildingOk(answer.buildingNumber, tax);
}

// 0x3608: the server moves the craft into a building (a 1080-byte building record, the
// tax rate at 1080).
void OnEventEnterBuilding(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFcEventEnterBuilding enter;
    if (!reader.Read(&enter))
        return;
    const int kind = enter.buildingKind;
    if (kind <= 15 || kind == 17)
        host.CapturePreviewEquipment();
    if (host.GameState() == kCityBase)
        return;
    const int tutorialFlag = host.TutorialMissionFlag();
    if (tutorialFlag != 0) {
        if (tutorialFlag == 1)
            host.ClearTutorialMissionFlag();
        return;
    }
    OwnCraftValues* craft = host.OwnCraft();
    const CharacterRecord* own = host.OwnRecord();
    const bool landing = craft != nullptr && (craft->flightState == 4 || craft->flightState == 5);
    const bool groundGear = own != nullptr && ((own->unitKind >> 8) & 0x0F) != 0;
    if (landing || groundGear) {
        if (craft != nullptr)
            craft->state = kLanded;
        if (!host.MissionNationChoiceMode()) {
            host.SetGameState(kInsideBuilding);
            host.CityEnterBuilding(body, sizeof enter);
        }
        return;
    }
    host.CityChangeBuilding(int32_t(enter.buildingNumber), -1);
}

// 0x360B: the leave is confirmed; a pending building is entered next. Out of a building
// the game goes back to the open field, or to the city base on a city's map: the facility
// shortcut opens its building from the city base too, and leaving it must not leave the
// player in the open field's state in the middle of the city.
void OnEventLeaveBuildingOk(IHandlerHost& host, const uint8_t*, int)
{
    const int state = host.GameState();
    if (state == kOpenField)
        return;
    host.CityLeaveBuildingOk();
    if (state != kCityBase)
        host.SetGameState(host.MapIsCity() ? kCityBase : kOpenField);
}

// 0x4213: three rows of a flag and eight slot numbers. Each number goes to the character
// settings; its key becomes the unique number of an inventory item of that number, else
// of an owned skill, else stays as it was. Then the bar rebuilds itself.
void OnQuickSlotList(IHandlerHost& host, const uint8_t* body, int length)
{
    CBodyReader reader(body, length);
    MsgFc4213 list;
    if (!reader.Read(&list))
        return;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 8; ++column) {
            const int slot = row * 8 + column;
            const uint32_t number = list.rows[row].slots[column];
            host.SetQuickSlotNumber(slot, int32_t(number));
            uint64_t unique = 0;
            if (number != 0 &&
                (host.InventoryUniqueOfNumber(number, &unique) || host.SkillUniqueOfNumber(number, &unique)))
                host.SetQuickSlotUnique(slot, unique);
        }
    host.LoadQuickSlotBar();
}

}  // namespace Handlers
