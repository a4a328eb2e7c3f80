// The craft's drawing duties: its model in the world, the rotatable preview of the
// inventory window, the ground shadow's four corners, and the pose refresh of every frame
// (screen position, camera distance, shadow).
#include "units/PlayerShip.h"
#include "core/services/GameRules.h"
#include "gamedata/InfoRecords.h"
#include "world/BodyConditionEffectSet.h"
#include "world/TerrainQueries.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr float kPreviewDepth = 33.35f;
constexpr uint64_t kAttachPoints = 0x20;   // the condition that places the four points

// Where the preview sits in clip space for a client width; inside a city facility the
// base moves and the three wide layouts shift once more.
struct PreviewPlace {
    float a, b, scale;
};

PreviewPlace PreviewPlaceFor(int width, int gameState)
{
    const bool facility = gameState == 8;
    const float baseA = facility ? 5.17f : 0.0f, baseB = facility ? 12.37f : 0.0f;
    switch (width) {
    case 1024:
        return {baseA - 45.1496f + (facility ? 14.0f : 0.0f), baseB - 11.05f - (facility ? 8.0f : 0.0f), 0.0154f};
    case 1280:
        return {baseA - 66.4496f + (facility ? 33.0f : 0.0f), baseB - 13.35f - (facility ? 24.0f : 0.0f), 0.0114f};
    case 1600:
        return {baseA - 66.7996f + (facility ? 40.5f : 0.0f), baseB - 12.85f - (facility ? 35.0f : 0.0f), 0.0119f};
    default:
        return {baseA - 32.6498f, baseB - 2.19998f, 0.0189f};
    }
}

float Distance(const Vec3& a, const Vec3& b)
{
    return Vec3Length(a - b);
}

}  // namespace

Mat4 CPlayerShip::PreviewWorldMatrix(int width, int gameState, float yaw, float pitch)
{
    const PreviewPlace place = PreviewPlaceFor(width, gameState);
    Mat4 scale = MatIdentity();
    scale.m[0][0] = place.scale;
    scale.m[1][1] = place.scale;
    scale.m[2][2] = place.scale + 0.002f;
    Mat4 w = MatMultiply(MatRotationAxis(Vec3(1, 0, 0), pitch), MatRotationY(yaw));
    w = MatMultiply(w, MatTranslation(place.a, place.b, kPreviewDepth));
    return MatMultiply(w, scale);
}

// The model is drawn in third person unless the aiming skill runs; a camera track or the
// city always shows it.
bool CPlayerShip::ModelShown() const
{
    if (host == nullptr)
        return false;
    const bool thirdPerson = !host->CameraFirstPerson();
    return (thirdPerson && skillMode != 2) || cameraTrackActive == 1 || host->GameState() == 9;
}

void CPlayerShip::Render()
{
    if (ModelShown())
        host->DrawCraftModel(craftModel, WorldMatrix());
    CNodeBase::Render();   // the child nodes (balloons, name tag)
}

// Called by the inventory window while it draws: the preview only while that window shows
// and the preview is enabled.
void CPlayerShip::SetEngineEffects()
{
    if (host == nullptr || !host->InventoryWindowShown() || previewEnabled != 1)
        return;
    DrawInventoryPreview();
}

void CPlayerShip::DrawInventoryPreview()
{
    if (host == nullptr)
        return;
    previewActive = 1;
    const int state = host->GameState();
    TakePreviewAttachSources(state);
    // The engine's flame: the gear's flame mesh, where the model's engine condition (4)
    // carries the gear's flame effect.
    char flame[16] = {};
    const CBodyCondition* engine = effectSet != nullptr ? effectSet->FindCondition(0x4) : nullptr;
    if (engine != nullptr) {
        char effectName[16];
        std::snprintf(effectName, sizeof effectName, "0%u.eff", GetGearEffectFileNumber(character.unitKind));
        if (engine->FindEffect(effectName) != nullptr)
            std::snprintf(flame, sizeof flame, "0%u.obj", GetGearMeshFileNumber(character.unitKind));
    }
    int width = 800, height = 600;
    host->ScreenSize(&width, &height);
    const Mat4 w = PreviewWorldMatrix(width, state, previewYaw, previewPitch);
    for (int k = 0; k < 4; ++k)
        previewAttachMatrices[k] = MatMultiply(attachSource[k], w);
    if (state != 8)
        previewModelShown = craftModel;
    previewWorld = w;
    if (!host->DrawPreviewModel(craftModel, w))
        return;   // the model is not loaded yet: nothing of the preview this frame
    if (flame[0] != '\0')
        host->DrawPreviewMesh(flame, w);
    DrawEffectSlots();
}

// Where the worn effects sit on the preview: the model's own four attachment points; on
// foot the armour's gear model lends its points (inside a shop the armour it shows).
void CPlayerShip::TakePreviewAttachSources(int state)
{
    if (!host->CharacterMode()) {
        for (int k = 0; k < 4; ++k)
            attachSource[k] = attachMatrices[k];
        return;
    }
    const ItemInfo* armour = state == 8 ? host->ShopPreviewArmour() : nullptr;
    if (armour == nullptr)
        armour = EquippedRecord(kEquipArmour);
    const uint32_t model = ModelNumberFor(armour != nullptr ? armour->modelNumber : 0, character.unitKind, 2, 0);
    char name[16];
    std::snprintf(name, sizeof name, "%08u", model);
    CBodyConditionEffectSet lent;
    if (lent.Load(name) == 0)
        return;   // no such model: the points stay as they were
    static const char* const kPoints[4] = {"00000000.eff", "00000001.eff", "00000002.eff", "00000003.eff"};
    for (int k = 0; k < 4; ++k)
        attachSource[k] = lent.GetEffectMatrix(kAttachPoints, kPoints[k]);
}

void CPlayerShip::ProbeTerrainAround()
{
    const TerrainData* terrain = host != nullptr ? host->Terrain() : nullptr;
    const bool hasTerrain = host != nullptr && host->MapHasTerrain() && terrain != nullptr;
    if (!hasTerrain && !objectCollisionOn) {
        shadowOn = 0;
        return;
    }
    shadowOn = 1;
    const Vec3 p = Pos(), f = Dir();
    const Vec3 s = up[1] < 0.0f ? side * -1.0f : side;
    const float r = unitSize;
    const Vec3 flat[4] = {p + (f - s) * r, p + (f + s) * r, p - (f - s) * r, p - (f + s) * r};
    Vec3 c[4] = {flat[0], flat[1], flat[2], flat[3]};
    const bool overBlocked = IsPositionBlocked(p);
    const float water = host != nullptr ? host->WaterLevel() : 0.0f;
    for (Vec3& corner : c) {
        if (hasTerrain) {
            float height = 0.0f;
            if (GroundOnGrid(*terrain, corner.x, corner.y, corner.z, &height, nullptr) == GroundHit::Hit)
                corner.y = height;
        }
        if (overBlocked && corner.y < water)
            corner.y = water;
        if (objectCollisionOn && host != nullptr) {
            const float hit = host->RayMapObjects(MapObjectRay::WithMargin, corner + Vec3(0, p.y - corner.y, 0),
                                                  Vec3(0, -1, 0), nullptr);
            const float top = p.y - hit;
            if (hit < kNoRayHit && top > corner.y)
                corner.y = top;
            else if (!hasTerrain)
                shadowOn = 0;
        }
    }
    // A shadow torn across an object's edge is drawn flat instead.
    if (objectCollisionOn && (Distance(c[3], c[1]) > 6.0f * r || Distance(c[0], c[2]) > 6.0f * r))
        for (int k = 0; k < 4; ++k)
            c[k] = flat[k];
    shadowCorners[0] = c[3];
    shadowCorners[1] = c[0];
    shadowCorners[2] = c[2];
    shadowCorners[3] = c[1];
    if (host != nullptr)
        host->WriteShadowQuad(shadowCorners);
}

void CPlayerShip::PlaceGroundMountPoints()
{
    auto offset = [](const float (&f)[3]) { return Vec3(f[0], f[1], f[2]); };
    weaponVelocity = Vec3Normalize(weaponVelocity, Vec3Normalize(Dir(), Vec3(0, 0, 1)));
    const Vec3 first = offset(primaryAttack.muzzle);
    const Vec3 second = offset(primaryAttack.secondMuzzle);
    // The barrels reach out along the aim by the distance between the two offsets.
    const Vec3 reach = weaponVelocity * Vec3Length(second - first);
    primaryMuzzle = Vec3TransformCoord(first, worldMatrix) + reach;
    primaryLauncher = Vec3TransformCoord(Vec3(-second.x, second.y, second.z), worldMatrix) + reach;
}

void CPlayerShip::UpdateModelAndCamera(float dt)
{
    if (IsAGear() && airborne == 0)
        PlaceGroundMountPoints();
    if (host != nullptr) {
        const Vec3 p = Pos();
        if (!host->WorldToScreen(p, &screenX, &screenY, &screenDepth))
            screenX = screenY = screenDepth = 0;
        Vec3 eye;
        if (host->CameraEye(&eye))
            cameraDistance = Vec3Length(p - eye);
    }
    ProbeTerrainAround();
    for (uint8_t& counter : contactCounters)
        counter = 0;
    if (effectSet != nullptr) {
        effectSet->SetWorldMatrix(WorldMatrix());
        effectSet->Tick(dt);
    }
}

void CPlayerShip::SyncPoseTime()
{
    const CBodyCondition* pose = effectSet != nullptr ? effectSet->animationCondition : nullptr;
    poseTime = pose != nullptr ? pose->animationTime : 0.0f;
}

void CPlayerShip::SetModelBodyBits(uint32_t low, uint32_t high, int set)
{
    const uint64_t bits = uint64_t(low) | (uint64_t(high) << 32);
    // Only bits that neither the craft nor its model holds start a condition: a held one
    // runs on, and one that has ended by itself is not played again.
    const uint64_t held = bodyCondition;
    bodyCondition = set ? (bodyCondition | bits) : (bodyCondition & ~bits);
    if (effectSet == nullptr)
        return;
    const BodyConditionMask shown = effectSet->mask;
    effectSet->ChangeBodyCondition(set ? shown | (bits & ~held) : shown & ~bits);
}
