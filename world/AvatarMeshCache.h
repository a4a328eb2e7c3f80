#pragma once
// Cache of the walking avatars' models by number, owned by the application object: models
// load on first use (queued by FindMesh, loaded between frames) and follow the device.
#include "world/NumberedMeshCache.h"
#include "world/UnitShadowQuads.h"

class CAvatarMeshCache : public CNumberedMeshCache {
public:
    CAvatarMeshCache();
    ~CAvatarMeshCache() override;

    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    // The ground quad of a walking avatar (another character's, or the player's own) with
    // the last texture of the avatar model; never queues the model.
    void DrawUnitQuad(const UnitQuadRecord& unit);
    void DrawPlayerAvatarQuad(const UnitQuadRecord& avatar);
};
