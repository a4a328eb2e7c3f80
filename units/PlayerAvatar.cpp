#include "units/PlayerAvatar.h"

#include "core/services/GameRules.h"
#include "gamedata/AttackCountdown.h"
#include "gamedata/FormationManager.h"
#include "gamedata/ServerTimerList.h"
#include "units/PlayerShip.h"
#include "units/SkillManager.h"
#include "world/BodyConditionEffectSet.h"

#include <cstdio>

CPlayerAvatar* g_pPlayerAvatar = nullptr;

namespace {

constexpr int32_t kAvatarMarkerModel = 1100015;
constexpr BodyConditionMask kAvatarMarkerCondition = 4;

}  // namespace

CPlayerAvatar::CPlayerAvatar() : CLifecycleNode("CPlayerAvatar")
{
    g_pPlayerAvatar = this;
}

CPlayerAvatar::~CPlayerAvatar()
{
    delete bodyEffects;
    delete markerEffects;
    delete label;
    if (g_pPlayerAvatar == this)
        g_pPlayerAvatar = nullptr;
}

CPlayerShip* CPlayerAvatar::Craft() const
{
    return ship != nullptr ? ship : g_pPlayerShip;
}

void CPlayerAvatar::SetPos(const Vec3& v)
{
    position[0] = v.x;
    position[1] = v.y;
    position[2] = v.z;
}

void CPlayerAvatar::SetForward(const Vec3& v)
{
    direction[0] = facing[0] = v.x;
    direction[1] = facing[1] = v.y;
    direction[2] = facing[2] = v.z;
}

int32_t CPlayerAvatar::InitDeviceObjects()
{
    return CLifecycleNode::InitDeviceObjects();
}

// The shadow buffer is the host's: it is written through WriteAvatarShadow.
int32_t CPlayerAvatar::RestoreDeviceObjects()
{
    if (label != nullptr)
        label->RestoreDeviceObjects();
    return CLifecycleNode::RestoreDeviceObjects();
}

int32_t CPlayerAvatar::InvalidateDeviceObjects()
{
    if (label != nullptr)
        label->InvalidateDeviceObjects();
    return CLifecycleNode::InvalidateDeviceObjects();
}

int32_t CPlayerAvatar::DeleteDeviceObjects()
{
    delete bodyEffects;
    bodyEffects = nullptr;
    delete markerEffects;
    markerEffects = nullptr;
    ReleaseLabel();
    return CLifecycleNode::DeleteDeviceObjects();
}

// The label is not a child of the avatar: it gives up its device objects and goes here.
void CPlayerAvatar::ReleaseLabel()
{
    if (label == nullptr)
        return;
    label->InvalidateDeviceObjects();
    label->DeleteDeviceObjects();
    delete label;
    label = nullptr;
}

void CPlayerAvatar::Render()
{
    if (!visible || host == nullptr)
        return;
    host->DrawAvatar(static_cast<int32_t>(modelNumber), animationTime, worldMatrix);
}

void CPlayerAvatar::SetPoseCondition(uint32_t high)
{
    const BodyConditionMask pose = MakeMask(0, high);
    if (bodyEffects != nullptr)
        bodyEffects->ChangeBodyCondition(pose);
    if (CPlayerShip* craft = Craft()) {
        craft->SetAccessoryCondition(kMountAccessory6, 0, high);
        craft->SetAccessoryCondition(kMountAccessory8, 0, high);
        craft->SetAccessoryCondition(kMountAccessory9, 0, high);
    }
}

void CPlayerAvatar::StopWalking()
{
    SetPoseCondition(kIdleCondition);
    state = 11;
    running = 0;
}

void CPlayerAvatar::RefreshModel()
{
    CPlayerShip* craft = Craft();
    const uint8_t kind = craft != nullptr ? craft->character.avatarKind : 0;
    const uint32_t number = GetUnitModelNumber(0, 0, kind, 1);
    if (number != modelNumber || bodyEffects == nullptr) {
        modelNumber = number;
        delete bodyEffects;
        bodyEffects = new CBodyConditionEffectSet;
        char name[16];
        std::snprintf(name, sizeof name, "%08u", number);
        if (!bodyEffects->Load(name)) {
            // Without its set the avatar still walks; only the set's work is skipped.
            delete bodyEffects;
            bodyEffects = nullptr;
        } else {
            bodyEffects->SetWorldMatrix(worldMatrix);
            bodyEffects->animationMask = MakeMask(0, 0x70000);
            bodyEffects->ResetBodyCondition(0);
        }
    }
    delete markerEffects;
    markerEffects = new CBodyConditionEffectSet;
    char marker[16];
    std::snprintf(marker, sizeof marker, "%08d", kAvatarMarkerModel);
    if (!markerEffects->Load(marker)) {
        delete markerEffects;
        markerEffects = nullptr;
        return;
    }
    markerEffects->SetWorldMatrix(markerMatrix);
    markerEffects->ResetBodyCondition(kAvatarMarkerCondition);
}

void CPlayerAvatar::Reset()
{
    CPlayerShip* craft = Craft();
    IOwnCraftHost* craftHost = craft != nullptr ? craft->host : nullptr;
    // 1. Upright, facing the map centre with a little scatter.
    const Vec3 worldUp(0.0f, 1.0f, 0.0f);
    up[0] = 0.0f;
    up[1] = 1.0f;
    up[2] = 0.0f;
    const TerrainData* terrain = craftHost != nullptr ? craftHost->Terrain() : nullptr;
    const int tilesX = terrain != nullptr ? terrain->tileCountX : 0;
    const int tilesZ = terrain != nullptr ? terrain->tileCountZ : 0;
    const int randomX = host != nullptr ? host->Random() : 0;
    const int randomZ = host != nullptr ? host->Random() : 0;
    const Vec3 centre(tilesX * 20.0f + float(randomX % 100), position[1], tilesZ * 20.0f + float(randomZ % 100));
    const Vec3 forward = Vec3Normalize(centre - Pos(), Forward());
    SetForward(forward);
    const Vec3 side = Vec3Cross(forward, worldUp);
    right[0] = side.x;
    right[1] = side.y;
    right[2] = side.z;

    // 2. Placed, standing, with its model and the idle condition.
    state = 10;
    running = 0;
    visible = 1;
    onShopSpot = 0;
    if (craft != nullptr) {
        craft->SetState(5);
    }
    RefreshModel();
    if (craft != nullptr)
        craft->RefreshEquipmentModels();
    if (craftHost != nullptr)
        craftHost->StopSound(91);
    SetPoseCondition(kIdleCondition);

    // 3. The third-person view; the craft remembers to come back to the first.
    nextPoint = Pos();
    if (craftHost != nullptr && craftHost->CameraFirstPerson()) {
        craftHost->CameraSetPersonView(false);
        if (craft != nullptr)
            craft->firstPersonOn = 1;
    }

    // 4. The craft stands where the avatar stands; the player's panels close.
    if (craft != nullptr) {
        craft->SetPos(Pos());
        craft->SetDir(forward);
    }
    if (craft != nullptr)
        craft->ResetCombatState();
    if (craftHost != nullptr)
        craftHost->CloseAllPanels();
    if (host != nullptr) {
        host->SetRootCharacterMode(1);
        host->RememberAvatarPosition(Pos());
    }

    // 5. Running speed of the kind; no ride, no shop visit.
    speed = GetAvatarRunSpeed(craft != nullptr ? craft->character.avatarKind : 0);
    rideStage = 0;
    shopKind = 0;
    shopOwnerIndex = 0;
    rideTimer = 0.0f;
}

void CPlayerAvatar::Update(float dt)
{
    // Not placed yet (character mode set before any placement): nothing walks, and the
    // craft is not dragged to where the unplaced avatar happens to stand.
    if (state == -1)
        return;
    CPlayerShip* craft = Craft();
    IOwnCraftHost* craftHost = craft != nullptr ? craft->host : nullptr;
    // 1. The craft's work that needs no flight.
    if (craft != nullptr) {
        if (craft->formation != nullptr)
            craft->formation->TickWindowTimer(dt);
        if (craft->attackCountdown != nullptr)
            craft->attackCountdown->Tick(dt);
        craft->RefillGauges(dt);
        craft->AgeSavedWeaponTimers(dt);
        if (craft->serverTimers)
            craft->serverTimers->Tick(dt);
        craft->UpdateBoosterGauge(dt);
        if (craft->skills != nullptr)
            craft->skills->Tick(dt);
    }

    // 2. Inside a facility the avatar stands.
    inFacility = 0;
    if (craftHost != nullptr && craftHost->GameState() == 8 && state != 10) {
        running = 0;
        inFacility = 1;
        StopWalking();
    }
    if (host != nullptr)
        host->SetInterfaceInFacility(inFacility);

    // 3. Lifts, the camera track, movement, the shadow, the effect sets.
    StepLifts(dt);
    StepCameraTrack(dt);
    StepMovement(dt);
    UpdateShadow();
    if (bodyEffects != nullptr) {
        bodyEffects->Tick(dt);
        bodyEffects->SetWorldMatrix(worldMatrix);
        animationTime =
            bodyEffects->animationCondition != nullptr ? bodyEffects->animationCondition->animationTime : 0.0f;
    }
    if (markerEffects != nullptr)
        markerEffects->Tick(dt);

    // 4. The plain cursor.
    if (craftHost != nullptr)
        craftHost->SetCursorKind(0);

    // 5. The camera follows unless a camera track has it.
    if (craft == nullptr || craft->cameraTrackActive != 1)
        UpdateCamera();

    // 6. The head point on the screen, for the skills' target pick.
    if (craft != nullptr && craftHost != nullptr) {
        const Vec3 head = Pos() + Vec3(0.0f, GetAvatarModelHeight(modelNumber) + 1.0f, 0.0f);
        int x = 0, y = 0, depth = 0;
        if (craftHost->WorldToScreen(head, &x, &y, &depth)) {
            craft->screenX = x;
            craft->screenY = y;
            craft->screenDepth = depth;
        }
        if (CNodeBase* child = craft->firstChild)
            child->Tick();
    }
}

void CPlayerAvatar::MoveToLinkedEventObject()
{
    if (inFacility == 1 || host == nullptr)
        return;
    AvatarEventObject start, linked;
    // The launch object nearest to the pilot on foot, not merely the first in reach.
    if (!host->FindNearestEventObjectInRange(12, Pos(), 5000.0f, &start))
        return;
    if (!host->FindEventObjectByIndex(static_cast<int16_t>(start.linkedIndex), &linked))
        return;
    SetPos(linked.position);
    host->SetCharacterMode(0);
    CPlayerShip* craft = Craft();
    if (craft == nullptr)
        return;
    craft->SetPos(linked.position);
    craft->ResetForMap();
    Vec3 p = craft->Pos();
    p.y = position[1];
    craft->SetPos(p);
    craft->warpPathArmed = 1;
}
