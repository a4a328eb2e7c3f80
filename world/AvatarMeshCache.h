#pragma once
// Cache of the walking avatars' models by number, owned by the application object: models
// load on first use (queued by FindMesh, loaded between frames) and follow the device.
#include "world/NumberedMeshCache.h"
#include "world/UnitMeshCache.h"
#include "world/UnitShadowQuads.h"

#include "core/services/WindowsHeaders.h"
#include <d3dx9.h>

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

    // The player's walking avatar: its model number, animation time and world matrix
    // (the record's object type is not looked at).
    void RenderPlayerAvatar(const UnitDrawRecord& avatar);
    // Another character's avatar: only for object types 2 (another character) and 0; the
    // record carries the unit's avatar model number, animation time and world matrix.
    void RenderCharacterAvatar(const UnitDrawRecord& unit);

private:
    // The shared draw: a model not loaded yet is queued and drawn from the next frame on.
    void RenderModelAt(int32_t modelNumber, float animationTime, const D3DXMATRIX& world);
};
