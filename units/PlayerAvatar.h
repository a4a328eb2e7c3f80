#pragma once
// The walking avatar the player uses in towns (character mode). It walks to the floor point
// the player clicks, turns the camera around itself with the right button and the wheel,
// rides lifts between event objects, enters buildings and visits private shops by a click,
// and forwards the voice program's talk key. While it walks it drags the own craft along
// and keeps the craft's flight-free work running (gauges, countdowns, timers, skills).
// Portable: the craft's host and the avatar host reach the rest of the client.
#include "units/AvatarHost.h"
#include "units/VectorMath.h"
#include "world/LifecycleNode.h"

#include <cstdint>

class CBodyConditionEffectSet;
class CPlayerShip;

class CPlayerAvatar : public CLifecycleNode {
public:
    CPlayerAvatar();
    ~CPlayerAvatar() override;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;

    // Placement as character mode begins.
    void Reset();
    // The frame step in character mode.
    void Update(float dt);
    // The input of character mode; always 1 (the message goes on).
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // Unless inside a facility: to the event object linked from the type-12 object within
    // 5000, and the craft takes off from there.
    void MoveToLinkedEventObject();
    void ReleaseLabel();
    // The model of the character's unit kind (and the click marker), loaded when changed.
    void RefreshModel();
    // 1 when a click was used (a building entered, a shop visited), else 0.
    int PickEntrance(int x, int y, float radius, int click);

    // Not owned; the application sets them (the craft defaults to the global one).
    IAvatarHost* host = nullptr;
    CPlayerShip* ship = nullptr;

    // The pose. `direction` is the forward vector; `facing` mirrors it for the camera's
    // orbit, which swings behind the way the avatar faces.
    float position[3] = {};
    float direction[3] = {0.0f, 0.0f, 1.0f};
    float up[3] = {0.0f, 1.0f, 0.0f};
    float right[3] = {1.0f, 0.0f, 0.0f};
    float facing[3] = {0.0f, 0.0f, 1.0f};
    Vec3 nextPoint;
    Vec3 rideVelocity;
    CBodyConditionEffectSet* bodyEffects = nullptr;   // owned
    int32_t screenX = 0, screenY = 0;

    uint32_t modelNumber = 20000000;
    CBodyConditionEffectSet* markerEffects = nullptr;  // owned: the click marker 1100015
    float animationTime = 0.0f;
    Mat4 worldMatrix = MatIdentity();
    int32_t rideStage = 0;            // 0 none, 21/22 riding towards the other end, -1 arrived
    int32_t shopKind = 0;             // the visited private shop: 1 sell, 2 buy
    uint16_t shopOwnerIndex = 0;
    void* shopCharacter = nullptr;
    // The own private shop's title balloon over the avatar while the shop is open (owned;
    // the shop window sets it, ReleaseLabel deletes it), or null.
    CNodeBase* label = nullptr;
    float speed = 0.0f;
    int32_t state = -1;               // -1 created, 10 placed, 11 standing, 13 running, 1 riding
    Vec3 shadowCorners[4];
    int32_t visible = 1;
    int32_t rightButtonHeld = 0;
    int32_t mouseMoved = 0;
    int32_t wheelUsed = 0;
    int32_t lastCursor[2] = {};
    Mat4 markerMatrix = MatIdentity();
    Vec3 target;
    Vec3 walkDirection;               // horizontal way to the target at click time
    int32_t running = 0;
    const void* hoveredObject = nullptr;
    int32_t inFacility = 0;
    float bestDistance = 0.0f;
    int32_t noFloorSnap = 0;
    int32_t onShopSpot = 0;
    float rideTimer = 0.0f;

    // The avatar's measures.
    static constexpr float kHeadHeight = 7.087f;
    static constexpr float kLiftSpeed = 35.7f;
    static constexpr float kSinkSpeed = 42.522f;
    static constexpr uint32_t kIdleCondition = 0x10000;
    static constexpr uint32_t kRunCondition = 0x40000;

    Vec3 Pos() const { return {position[0], position[1], position[2]}; }
    void SetPos(const Vec3& v);
    Vec3 Forward() const { return {direction[0], direction[1], direction[2]}; }
    void SetForward(const Vec3& v);
    Vec3 Up() const { return {up[0], up[1], up[2]}; }
    Vec3 Right() const { return {right[0], right[1], right[2]}; }

    // The pieces of the frame step, public for the tests.
    void StepLifts(float dt);
    void StepMovement(float dt);
    void StepCameraTrack(float dt);
    void UpdateShadow();
    void UpdateCamera();
    void PlaceClickMarker(const Vec3& at);
    void StartRide(const Vec3& towards);
    void StopWalking();

private:
    // Sets a body condition (idle or running) on the avatar's set and the craft's mounts.
    void SetPoseCondition(uint32_t high);
    void TurnTowards(const Vec3& way);
    void SendObjectEvent(const AvatarEventObject& object);
    void FollowWithCraft();
    CPlayerShip* Craft() const;
};

extern CPlayerAvatar* g_pPlayerAvatar;

// The body of T_FC_EVENT_REQUEST_OBJECT_EVENT: the object's event number and its position
// truncated to 16-bit words.
#pragma pack(push, 1)
struct AvatarObjectEventBody {
    uint32_t objectNumber;
    int16_t x, y, z;
    uint16_t zero;
};
// T_FC_EVENT_CHARACTERMODE_ENTER_BUILDING: the building index.
struct AvatarEnterBuildingBody {
    uint32_t buildingIndex;
};
#pragma pack(pop)
static_assert(sizeof(AvatarObjectEventBody) == 12, "object event request size");
static_assert(sizeof(AvatarEnterBuildingBody) == 4, "enter building body size");
