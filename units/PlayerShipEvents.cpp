// The event objects of the map the craft touches: object events asked of the server, warp
// gates, the paths into and out of hangars, the tutorial's prologue and checkpoints.
#include "core/services/ParamFactorRules.h"
#include "gamedata/FormationManager.h"
#include "net/MessageTypes.h"
#include "units/PlayerShip.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float kTouchDistance = 500.0f;
constexpr float kQuarterTurn = 1.5707964f;

constexpr int kGatePathState = 1000003;
constexpr int kWarpObjectPathState = 1000002;
constexpr int kHangarInTrack = 1700000;
constexpr int kHangarOutTrack = 1800000;
constexpr int kHangarInCamera = 8700000;
constexpr int kHangarOutCamera = 5020001;
constexpr int kGateEndEffect = 1100011;
// The hangar arrival: the walking avatar appears near one of the map's spawn points.
constexpr int kSpawnEventType = 14;
constexpr int32_t kSpawnSpread = 30;
constexpr float kArrivalFadeSeconds = 3.0f;

#pragma pack(push, 1)
// The body of T_FC_EVENT_REQUEST_OBJECT_EVENT.
struct ObjectEventBody {
    uint32_t objectNumber;
    int16_t position[3];
    uint8_t zero[2];
};
// The same request as a raw packet, the type included.
struct ObjectEventPacket {
    uint16_t type;
    ObjectEventBody body;
};
// T_FC_CHARACTER_CHANGE_CHARACTER_MODE as a raw packet.
struct CharacterModePacket {
    uint16_t type;
    uint8_t characterMode;
    uint8_t pad;
    int16_t position[3];
    int16_t forward[3];
};
#pragma pack(pop)
static_assert(sizeof(ObjectEventBody) == 12, "ObjectEventBody size");
static_assert(sizeof(ObjectEventPacket) == 14, "ObjectEventPacket size");
static_assert(sizeof(CharacterModePacket) == 16, "CharacterModePacket size");

int16_t EventShort(float v)
{
    if (!(v > -32768.0f))
        return -32768;
    if (!(v < 32767.0f))
        return 32767;
    return static_cast<int16_t>(v);
}

ObjectEventBody ObjectEventOf(const EventObjectView& object)
{
    ObjectEventBody body;
    std::memset(&body, 0, sizeof body);
    body.objectNumber = static_cast<uint32_t>(object.objectNumber);
    for (int i = 0; i < 3; ++i)
        body.position[i] = EventShort(object.position[i]);
    return body;
}

// The angle between the craft's heading and a direction, both made unit first; a zero
// direction has no angle (0).
float AngleBetween(const Vec3& forward, const Vec3& towards)
{
    const Vec3 f = Vec3Normalize(forward, Vec3(0, 0, 0));
    const Vec3 t = Vec3Normalize(towards, Vec3(0, 0, 0));
    if (Vec3LengthSq(f) == 0.0f || Vec3LengthSq(t) == 0.0f)
        return 0.0f;
    return ClampedAcos(Vec3Dot(f, t));
}

bool WithinQuarterTurn(float angle)
{
    return angle > 0.0f && angle < kQuarterTurn;
}

// A hangar path of that base runs: its track is the base plus the object's path number. An
// object touched again while its path runs does not start the path afresh (a restart puts
// the track's first key where the craft is, so the craft would hang at the object).
bool RunsHangarPath(int effectState, int base)
{
    return effectState >= base && effectState < base + 100000;
}

// T_FC_CHARACTER_CHANGE_CHARACTER_MODE as the craft writes it: the mode byte, the
// position truncated to whole units and the heading x 1000.
CharacterModePacket CharacterModeOf(uint8_t mode, const Vec3& at, const Vec3& forward)
{
    CharacterModePacket packet;
    std::memset(&packet, 0, sizeof packet);
    packet.type = T_FC_CHARACTER_CHANGE_CHARACTER_MODE;
    packet.characterMode = mode;
    for (int i = 0; i < 3; ++i) {
        packet.position[i] = EventShort(at[i]);
        packet.forward[i] = EventShort(forward[i] * 1000.0f);
    }
    return packet;
}

}  // namespace

void CPlayerShip::RequestObjectEvent(const EventObjectView& object)
{
    if (formation != nullptr && formation->role == 1) {
        formation->RequestPartyObjectEvent(static_cast<uint32_t>(object.objectNumber),
                                           FormationVector{object.position.x, object.position.y, object.position.z});
        return;
    }
    if (host == nullptr || host->IsFormationFlight())
        return;
    const ObjectEventBody body = ObjectEventOf(object);
    host->WriteFieldMessage(T_FC_EVENT_REQUEST_OBJECT_EVENT, &body, sizeof body);
}

namespace {

// The path's look vector: the third row of the world matrix points from the linked object
// to the craft, the second keeps the craft's up vector, nudged when the two coincide.
void AimPathFrom(CPlayerShip& ship, const Vec3& linked)
{
    const Vec3 look = ship.Pos() - linked;
    Vec3 upRow = ship.UpVec();
    if (upRow.x == look.x && upRow.y == look.y && upRow.z == look.z)
        upRow = upRow + Vec3(0.001f, -0.001f, 0.002f);
    for (int i = 0; i < 3; ++i) {
        ship.worldMatrix.m[2][i] = look[i];
        ship.worldMatrix.m[1][i] = upRow[i];
    }
}

}  // namespace

void CPlayerShip::CheckEventObjects()
{
    if (host == nullptr || HasEnemyFlag(1) || HasEnemyFlag(2) || !host->HasMapObjectMeshes())
        return;
    EventObjectView object;
    if (!host->TouchedEventObject(kTouchDistance, &object) || object.handle == nullptr)
        return;
    touchedEvent = object;
    touchedEventObject = const_cast<void*>(object.handle);
    if (skillPathFlag)
        EndTracks();
    auto sendQuestMapMove = [this] {
        uint32_t questIndex = 0;
        if (host->PendingQuestMapMove(&questIndex))
            host->WriteFieldMessage(T_FC_QUEST_MOVE_QUEST_MAP, &questIndex, sizeof questIndex);
    };
    auto startPath = [this](int base, uint16_t number, int camera) {
        int track = base + number;
        if (!BeginPathTrack(track, 1)) {
            track = base;
            if (!BeginPathTrack(track, 1))
                return;
        }
        specialMoveActive = 1;
        effectState = track;
        BeginCameraTrack(camera);
        warpPathActive = 1;
    };
    switch (object.eventType) {
    case 1:
        if (effectState != kGatePathState)
            break;
        EndTracks();
        pathEndAction = 0;
        SetState(1);
        host->AttachCraftEffect(kGateEndEffect);
        if (host->TutorialLesson() == 10)
            host->PlayPrologue(object.objectNumber);
        else
            RequestObjectEvent(object);
        break;
    case 3:
        // Asked again on every frame the object is touched.
        if (host->GameState() != 8) {
            ObjectEventPacket packet;
            packet.type = T_FC_EVENT_REQUEST_OBJECT_EVENT;
            packet.body = ObjectEventOf(object);
            host->WriteFieldPacket(&packet, sizeof packet);
        }
        break;
    case 8: {
        if (warpPathStage == 3 && warpPathArmed == 1) {
            warpPathStage = 4;
            EndTracks();
            SetState(0);
            warpPathArmed = warpPathActive = 0;
            sendQuestMapMove();
        }
        if (effectState == kWarpObjectPathState) {
            EndTracks();
        } else if (effectState == 0) {
            const int lesson = host->TutorialLesson();
            if (lesson != -1 && lesson != 10)
                break;
            if (lesson == 10)
                host->MarkTutorialGateLessonDone();
            EventObjectView linked;
            if (!host->FindNearestEventObject(object.position, object.targetEventIndex, &linked))
                break;
            if (WithinQuarterTurn(AngleBetween(Dir(), linked.position - object.position)) &&
                !host->IsFormationFlight())
                EnterWarpGate();
        }
        break;
    }
    case 10: {
        EventObjectView linked;
        if (RunsHangarPath(effectState, kHangarInTrack) || !host->EventObjectByIndex(object.targetEventIndex, &linked))
            break;
        pathStartObject = touchedEventObject;
        if (!WithinQuarterTurn(AngleBetween(Dir(), linked.position - Pos())))
            break;
        warpPathArmed = 1;
        warpPathStage = 1;
        speed = 150.0f;
        host->CloseAllPanels();
        throttleMode = 1;
        SyncThrottleCondition();
        AimPathFrom(*this, linked.position);
        startPath(kHangarInTrack, host->EventObjectPathNumber(object.handle), kHangarInCamera);
        break;
    }
    case 11:
        if (warpPathArmed != 1)
            break;
        warpPathStage = 2;
        EndTracks();
        SetState(4);
        warpPathNextIndex = object.targetEventIndex;
        warpPathArmed = 0;
        inputBlocked = 1;
        break;
    case 12: {
        EventObjectView linked;
        if (warpPathArmed != 1 || RunsHangarPath(effectState, kHangarOutTrack) ||
            !host->EventObjectByIndex(object.targetEventIndex, &linked))
            break;
        warpPathStage = 3;
        speed = engineBoostBase;
        const CharacterModePacket packet = CharacterModeOf(0, Pos(), Dir());
        host->WriteFieldPacket(&packet, sizeof packet);
        SendChangeBodyCondition(host, clientIndex, 3, 0);
        SendChangeBodyCondition(host, clientIndex, 0x81, 0);
        SyncAppConditionBits(character.bodyCondition[0]);
        throttleMode = 1;
        ChangeBodyCondition(0x80, 0);
        AimPathFrom(*this, linked.position);
        startPath(kHangarOutTrack, host->EventObjectPathNumber(object.handle), kHangarOutCamera);
        break;
    }
    case 13:
        if (warpPathArmed != 1 || warpPathStage == 1)
            break;
        warpPathStage = 4;
        EndTracks();
        SetState(0);
        warpPathArmed = warpPathActive = 0;
        sendQuestMapMove();
        break;
    case 15: {
        const ObjectEventBody body = ObjectEventOf(object);
        host->WriteFieldMessage(T_FC_EVENT_REQUEST_OBJECT_EVENT, &body, sizeof body);
        break;
    }
    case 100:
        if (host->TutorialLesson() == 3)
            host->ReachTutorialCheckpoint(object.position);
        break;
    default:
        break;
    }
}

// The hangar arrival: the path into the hangar has ended, and the player walks on from one
// of the map's spawn points (a map without one keeps the craft where it is).
void CPlayerShip::SwitchToCharacterMode()
{
    warpPathNextIndex = 0;
    warpPathActive = 0;
    pathArrived = 0;
    EventObjectView spawn;
    if (host == nullptr || !host->PickEventObjectOfType(kSpawnEventType, true, &spawn))
        return;
    host->StartScreenFade(1, kArrivalFadeSeconds, 0);
    SpreadPoint near;
    RandomSpreadPosition(near, SpreadPoint{spawn.position.x, spawn.position.y, spawn.position.z}, kSpawnSpread);
    const Vec3 at(near.x, near.y, near.z);
    SetPos(at);
    host->PlaceAvatar(at);
    const CharacterModePacket packet = CharacterModeOf(1, Pos(), Dir());
    host->WriteFieldPacket(&packet, sizeof packet);
    LeaveFormationFlight();
    SendChangeBodyCondition(host, clientIndex, 1, 0);
    host->SetCharacterMode(true);
    inputBlocked = 0;
    candidateTarget = nullptr;
    lockOnTarget = nullptr;
    host->ResetAvatar();
}
