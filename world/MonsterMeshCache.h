#pragma once
// The monster mesh cache, owned by the scene: the models of the current map's monsters,
// preloaded from the map model list when the map loads.
#include "world/NumberedMeshCache.h"

class CMonsterMeshCache : public CNumberedMeshCache {
public:
    CMonsterMeshCache();

    // Preloads the map's monsters (PreloadMapMonsters).
    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    // For each monster number of the own map's entry in the map model list whose record
    // has arrived with a positive model number, loads that model. E_FAIL when the list or
    // the map's entry is missing or unreadable (the models then load on first use).
    int32_t PreloadMapMonsters();
};
