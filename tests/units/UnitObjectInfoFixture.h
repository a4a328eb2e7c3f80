#pragma once
// The other units' tests' object information: every unit model's entry shows an effect
// for each of the 64 body-condition bits, and the scout drone's monster record.
#include "core/ArchiveWriter.h"
#include "core/GameRules.h"
#include "gamedata/InfoRecords.h"
#include "world/ObjectInfoFormat.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace unit_info_fixture {

const uint32_t kMonsterNumber = 2000100;
const uint32_t kMonsterModel = 12000100;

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

// The object-info archive at `path`: the every-bit entry under the monster's model and the
// two character models of unit kind 0x0001.
inline bool WriteUnitObjectInfo(const std::string& path)
{
    const std::vector<uint8_t> entry = EveryBitEntry();
    CArchiveWriter archive;
    for (uint32_t model : {kMonsterModel, GetUnitModelNumber(0, 0, 0x0001, 0), GetUnitModelNumber(2, 0, 0x0001, 0)}) {
        char name[16];
        std::snprintf(name, sizeof(name), "%08u", model);
        if (!archive.AddEntry(name, entry.data(), entry.size()))
            return false;
    }
    return archive.WriteFile(path);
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

}  // namespace unit_info_fixture
