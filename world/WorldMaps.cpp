/*
 * Gives world code one place to ask for map records, file bytes, float bits and per-unit scene
 * values. The three unit getters share a scheme: objectType picks the cast, then a pointer
 * comparison recognises the player's ship, and anything else gets a fallback. They read through
 * the unit first, so it must not be null.
 */
#include "world/WorldMaps.h"

#include "gamedata/InfoCache.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"

#include <cstdio>
#include <cstring>

namespace {

class CInfoCacheMaps : public CMapInfoSource {
public:
    const MapInfo* GetMapInfo(uint16_t mapIndex) override
    {
        // The global is tested on every call, so the source may be obtained before the cache
        // exists.
        return g_pInfoCache != nullptr ? g_pInfoCache->GetMapInfo(mapIndex) : nullptr;
    }
};

}  // namespace

CMapInfoSource& GameMaps()
{
    static CInfoCacheMaps maps;
    return maps;
}

bool ReadWholeFile(const char* path, std::vector<uint8_t>* bytes)
{
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    // A failed open leaves the caller's old bytes untouched; a failed read leaves the part already
    // read.
    bytes->clear();
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes->insert(bytes->end(), buffer, buffer + n);
    // fread returns 0 at both end of file and error, so ferror must decide before the file is
    // closed.
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

uint32_t FloatBits(float value)
{
    // Copies the bits without converting the value: 1.0f gives 0x3F800000, not 1.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float UnitCameraDistance(const CNodeBase* unit)
{
    switch (unit->objectType) {
    case 2: return static_cast<const COtherCharacter*>(unit)->cameraDistance;
    case 3: return static_cast<const CMonsterUnit*>(unit)->cameraDistance;
    default: break;
    }
    if (unit == g_pPlayerShip)
        return g_pPlayerShip->cameraDistance;
    return 0.0f;
}

int UnitOpacity(const CNodeBase* unit)
{
    switch (unit->objectType) {
    case 2: return static_cast<const COtherCharacter*>(unit)->opacity;
    case 3: return static_cast<const CMonsterUnit*>(unit)->opacity;
    default: break;
    }
    if (unit == g_pPlayerShip)
        return g_pPlayerShip->opacity;
    return 255;
}

const float* UnitPosition(const CNodeBase* unit)
{
    switch (unit->objectType) {
    case 2: return &static_cast<const COtherCharacter*>(unit)->position.x;
    case 3: return &static_cast<const CMonsterUnit*>(unit)->position.x;
    default: break;
    }
    if (unit == g_pPlayerShip)
        return g_pPlayerShip->position.data();
    // Callers must test for null; any other result points into the unit and lives no longer than
    // it does.
    return nullptr;
}
