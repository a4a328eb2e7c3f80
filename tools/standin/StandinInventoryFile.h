// The stand-in's store lists as the data builder writes them (standin/inventory.tex):
// records of 100 bytes, each the owning character's number and the 96-byte item record
// the field server sends. Skills keep the full 96 bytes here; the list sends 48.
#pragma once

#include "gamedata/ItemRecord.h"

#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 1)
struct StandinInventoryEntry {
    uint32_t characterNumber;
    ItemRecord record;
};
#pragma pack(pop)

static_assert(sizeof(StandinInventoryEntry) == 100, "StandinInventoryEntry size");

// The file the store lists are read from: the one YVEX_STANDIN_INVENTORY names, else
// standin/inventory.tex.
std::string StandinInventoryPath();
// Every entry of that file, read once on the first call; empty when it cannot be read.
const std::vector<StandinInventoryEntry>& StandinInventory();
