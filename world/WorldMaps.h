#pragma once
// Small shared helpers of the world code: the game-info cache's map records as a map-record
// source, whole-file reads, float render-state words and the unit fields the scene sorts by.
#include "core/services/GameRules.h"

#include <cstdint>
#include <vector>

class CNodeBase;

// The map records of the application's game-info cache (no record while it is absent).
CMapInfoSource& GameMaps();

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const char* path, std::vector<uint8_t>* bytes);

// A float as the 32-bit word render states take.
uint32_t FloatBits(float value);

// The camera distance and the opacity of a unit of any kind (own craft, character, monster).
float UnitCameraDistance(const CNodeBase* unit);
int UnitOpacity(const CNodeBase* unit);
// The unit's position, or null for objects that are not units.
const float* UnitPosition(const CNodeBase* unit);
