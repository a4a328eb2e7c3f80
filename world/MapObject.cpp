#include "world/MapObject.h"

#include "core/app/GameApp.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/InfoCache.h"
#include "interface/TextBalloon.h"
#include "world/BodyConditionEffectSet.h"
#include "world/GameCamera.h"
#include "world/MapObjectMeshCache.h"
#include "world/MatrixConvert.h"
#include "world/Scene.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr int32_t kCompanionBase = 90000000;
constexpr const char* kResourceErrorText = "Resource file error. Please close the program and reinstall.";
constexpr uint32_t kNameColour = 0x0000FF00;

// Map objects carry effects only while the application runs its effect manager.
bool EffectsOn()
{
    return g_pGameApp != nullptr && g_pGameApp->effects != nullptr;
}
}  // namespace

CMapObject::CMapObject(MapObjectRecord record)
{
    // 1. Placement and the scene's mesh cache.
    meshCache = g_pScene != nullptr ? g_pScene->mapObjectMeshes : nullptr;
    position = D3DXVECTOR3(record.position[0], record.position[1], record.position[2]);
    forward = D3DXVECTOR3(record.forward[0], record.forward[1], record.forward[2]);
    up = D3DXVECTOR3(record.up[0], record.up[1], record.up[2]);
    D3DXVec3Normalize(&up, &up);
    recordWord4 = record.word4;
    objectNumber = record.objectNumber;
    const bool companion = objectNumber / kCompanionBase == 1;

    // 2. The info record; a companion without one ends here.
    info = g_pInfoCache != nullptr ? g_pInfoCache->GetMapObjectInfo(uint32_t(objectNumber)) : nullptr;
    if (info == nullptr && companion)
        return;

    // 3. The remaining fields; the shift is 64-bit, and a bit number outside 0..63 gives
    // no bit rather than an undefined shift.
    linkedObjectNumber = record.linkedObjectNumber;
    recordByte48 = record.byte48;
    targetEventIndex = record.targetEventIndex;
    eventFlag = record.eventFlag;
    eventType = record.eventType;
    eventIndex = record.eventIndex;
    recordWord68 = record.word68;
    recordWord70 = record.word70;
    bodyConditionMask = record.bodyConditionBit >= 0 && record.bodyConditionBit < 64
                            ? uint64_t(1) << record.bodyConditionBit : 0;
    std::memset(name, 0, sizeof name);
    std::memcpy(name, record.name, sizeof name - 1);

    // 4. The mesh; an ordinary object without one is a broken installation.
    mesh = meshCache != nullptr ? meshCache->GetMesh(objectNumber) : nullptr;
    if (mesh == nullptr && !companion) {
        if (g_pGameApp != nullptr)
            g_pGameApp->FatalClose(kResourceErrorText);
        return;
    }

    // 5. Anchor, block and world matrix: the inverse of the left-handed look-at.
    anchor = position;
    blockX = int32_t(position.x * 0.0015625f);
    blockZ = int32_t(position.z * 0.0015625f);
    animationTime = 0.0f;
    const D3DXVECTOR3 target = position + forward;
    D3DXMATRIX look;
    D3DXMatrixLookAtLH(&look, &position, &target, &up);
    D3DXMatrixInverse(&worldMatrix, nullptr, &look);

    // 6. The effect set of the object's number.
    if (EffectsOn()) {
        char effectName[16];
        std::snprintf(effectName, sizeof effectName, "%08d", objectNumber);
        LoadEffectSet(effectName);
        if (effectSet != nullptr) {
            effectSet->SetWorldMatrix(ToMat4(worldMatrix));
            effectSet->ResetBodyCondition(bodyConditionMask);
        }
    }

    // 7. Done.
    constructed = 1;
    isCompanion = companion ? 1 : 0;

    // 8. The name balloon.
    if (name[0] != 0) {
        balloon = new CTextBalloon(this, name, kNameColour, 9, 512, 32, 0, 0, 0);
        AddChild(balloon);
    }
}

CMapObject::~CMapObject()
{
    meshCache = nullptr;
    info = nullptr;
    FreeEffectSet(effectSet);
    // The node base deletes the children, the balloon among them.
}

void CMapObject::LoadEffectSet(const char* effectName)
{
    FreeEffectSet(effectSet);
    CBodyConditionEffectSet* fresh = new CBodyConditionEffectSet;
    if (!fresh->Load(effectName)) {
        delete fresh;
        return;
    }
    effectSet = fresh;
    effectSet->InitDeviceObjects();
    effectSet->RestoreDeviceObjects();
}

void CMapObject::AddBodyCondition(uint32_t low, uint32_t high)
{
    if (effectSet == nullptr)
        return;
    const uint64_t added = (uint64_t(high) << 32) | low;
    effectSet->ChangeBodyCondition(added | bodyConditionMask);
    bodyConditionMask |= added;
}

int CMapObject::InfoKind() const
{
    return info != nullptr ? int(info->kind) : -1;
}

void CMapObject::Render()
{
    if (g_pD3DDevice != nullptr)
        g_pD3DDevice->SetRenderState(D3DRS_ZENABLE, TRUE);
    // Objects of info kind 4 are never drawn; objects without info wait for it.
    if (info != nullptr && info->kind != 4 && meshCache != nullptr)
        meshCache->RenderMapObject(this);
}

void CMapObject::Tick()
{
    const float dt = g_pGameApp != nullptr ? g_pGameApp->elapsedTime : 0.0f;
    animationTime += dt * 20.0f;
    if (animationTime >= 10000.0f)
        animationTime = 0.0f;
    if (balloon != nullptr && g_pGameApp != nullptr) {
        const float point[3] = {anchor.x, anchor.y, anchor.z};
        int x = 0, y = 0, depth = 0;
        g_pGameApp->WorldToScreen(point, int(g_pGameApp->backBufferDesc.Width), int(g_pGameApp->backBufferDesc.Height),
                                  &x, &y, &depth);
        screenX = float(x);
        screenY = float(y);
        screenDepth = float(depth);
    }
    if (g_pGameCamera != nullptr) {
        const D3DXVECTOR3 d = g_pGameCamera->view.eye - anchor;
        cameraDistance = D3DXVec3Length(&d);
    }
    if (effectSet != nullptr) {
        effectSet->SetWorldMatrix(ToMat4(worldMatrix));
        effectSet->Tick(dt);
    }
    // The children (the balloon) are not ticked by the object.
}

void CMapObject::RenderName()
{
    if (g_pD3DDevice != nullptr)
        g_pD3DDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
    if (balloon == nullptr || mesh == nullptr || meshCache == nullptr)
        return;
    if (cameraDistance > CMapObjectMeshCache::MinimumNameDistance(mesh) && cameraDistance < meshCache->nameRange &&
        screenDepth > 0.0f)
        balloon->Draw(int(screenX), int(screenY));
}
