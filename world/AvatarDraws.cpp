// The walking avatars' draws of the application's avatar cache: the player's own avatar
// and other characters' avatars, each with the model's second texture as its default and
// the states the caller has set.
#include "world/AvatarMeshCache.h"

#include "core/app/GameApp.h"
#include "world/MeshObject.h"

void CAvatarMeshCache::RenderModelAt(int32_t modelNumber, float animationTime, const D3DXMATRIX& world)
{
    if (g_pD3DDevice == nullptr)
        return;
    CMeshObject* mesh = FindMesh(modelNumber);
    if (mesh == nullptr)
        return;
    mesh->SetAnimationTime(animationTime);
    mesh->worldMatrix = world;
    mesh->defaultTextureIndex = 1;
    mesh->RenderModel(0, 0);
}

void CAvatarMeshCache::RenderPlayerAvatar(const UnitDrawRecord& avatar)
{
    RenderModelAt(avatar.modelNumber, avatar.animationTime, avatar.world);
}

void CAvatarMeshCache::RenderCharacterAvatar(const UnitDrawRecord& unit)
{
    if (unit.objectType != 2 && unit.objectType != 0)
        return;
    RenderModelAt(unit.modelNumber, unit.animationTime, unit.world);
}
