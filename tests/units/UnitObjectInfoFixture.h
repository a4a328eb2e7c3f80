#pragma once
// The other units' tests' object information: every unit model's entry shows an effect
// for each of the 64 body-condition bits, and the scout drone's monster record.
#include "core/services/ArchiveWriter.h"
#include "core/services/GameRules.h"
#include "gamedata/InfoRecords.h"
#include "handlers/UnitBodies.h"
#include "world/ObjectInfoFormat.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace unit_info_fixture {

const uint32_t kMonsterNumber = 2000100;
const uint32_t kMonsterModel = 14000100;

// An entry with one effect for each body-condition bit.
inline std::vector<uint8_t> EveryBitEntry()
{
    CObjectInfoEntryWriter w;
    const float zero[3] = {0, 0, 0};
    for (int i = 0; i < 64; ++i) {
        w.AddCondition(1ull << i, 0.0f, 100.0f, true, true);
        w.AddEffect(0, "01000001.eff", zero, zero);
    }
    return w.Build();
}

// The fuzz targets' entry: for each body-condition bit an effect of one of four kinds
// lasting `seconds`, every second one looping.
inline std::vector<uint8_t> MixedBitEntry(float seconds)
{
    CObjectInfoEntryWriter w;
    const float zero[3] = {0, 0, 0};
    for (int i = 0; i < 64; ++i) {
        w.AddCondition(1ull << i, 0.0f, seconds, true, (i % 2) == 0);
        w.AddEffect(i % 4, "00000001.eff", zero, zero);
    }
    return w.Build();
}

// An object-info archive at `path` with `entry` under each of the model numbers.
inline bool WriteEntryArchive(const std::string& path, const std::vector<uint8_t>& entry,
                              std::initializer_list<uint32_t> models)
{
    CArchiveWriter archive;
    for (uint32_t model : models) {
        char name[16];
        std::snprintf(name, sizeof(name), "%08u", model);
        if (!archive.AddEntry(name, entry.data(), entry.size()))
            return false;
    }
    return archive.WriteFile(path);
}

// The object-info archive at `path`: the every-bit entry under the monster's model and the
// two character models of unit kind 0x0001.
inline bool WriteUnitObjectInfo(const std::string& path)
{
    return WriteEntryArchive(path, EveryBitEntry(),
                             {kMonsterModel, GetUnitModelNumber(0, 0, 0x0001, 0), GetUnitModelNumber(2, 0, 0x0001, 0)});
}

// The scout drone's record: level 15, 100 hit points, radius 10, its model at scale 1.
inline void FillScoutMonster(MonsterInfo* monster)
{
    monster->monsterNumber = kMonsterNumber;
    monster->level = 15;
    monster->maxHp = 100;
    monster->radius = 10;
    monster->scale = 1.0f;
    monster->modelNumber = kMonsterModel;
}

// A pilot of unit kind 0x0001 at (100, 50, 100), facing +z with +y up, body bit 2 set.
inline OtherCharacterInfo PilotInfo(uint16_t index, uint32_t number, const char* name, uint8_t influence)
{
    OtherCharacterInfo info = {};
    info.clientIndex = index;
    info.characterNumber = number;
    std::strncpy(info.name, name, sizeof(info.name) - 1);
    info.influence = influence;
    info.unitKind = 0x0001;
    info.bodyLow = 0x2;
    info.position[0] = 100;
    info.position[1] = 50;
    info.position[2] = 100;
    info.forward[2] = 1000;
    info.up[1] = 1000;
    return info;
}

// A monster of `number` at (200, 80, 200) facing +x, 100 hit points, body bit 2 set.
inline MonsterUnitInfo MonsterUnit(uint16_t index, uint32_t number = kMonsterNumber)
{
    MonsterUnitInfo info = {};
    info.clientIndex = index;
    info.hp = 100;
    info.monsterNumber = number;
    info.position[0] = 200;
    info.position[1] = 80;
    info.position[2] = 200;
    info.forward[0] = 1000;
    info.bodyLow = 0x2;
    return info;
}

}  // namespace unit_info_fixture
