// The craft's side of its changes of place: flying into a warp gate, the warp-object path
// after a same-map warp with its stages, the return-to-city offer of a lost craft, and the
// resets that warps and the switch into character mode apply.
#include "units/PlayerShip.h"

#include "gamedata/FormationManager.h"

#include "net/MessageTypes.h"
#include "units/PlayerWeapon.h"
#include "units/SkillManager.h"

#include <cstring>

namespace {

constexpr int kWarpObjectPath = 1000002;
constexpr int kWarpGatePath = 1000003;
constexpr int kWarpObjectCamera = 8000003;
constexpr int kWarpGateCamera = 8000004;
constexpr int kWarpObjectEffect = 1100011;
constexpr int kGateSound = 82;
constexpr uint32_t kGateOpenCondition = 8;
constexpr float kGateSearchRadius = 1000.0f;
constexpr float kWarpObjectRadius = 10.0f;
constexpr uint32_t kFormationColour = 0xFFB4FF;

// A gate coordinate as the message carries it: truncated, saturated to 16 bits.
int16_t GateWord(float v)
{
    if (!(v > -32768.0f))
        return v != v ? 0 : -32768;
    if (!(v < 32767.0f))
        return 32767;
    return static_cast<int16_t>(v);
}

}  // namespace

// T_FC_OBJECT_CHANGE_BODYCONDITION: the gate's object id, its position, six zero bytes and
// the 64-bit condition bits.
void BuildGateConditionBody(uint8_t (&body)[24], int32_t objectId, const Vec3& at, uint64_t bits)
{
    std::memset(body, 0, sizeof body);
    std::memcpy(body, &objectId, 4);
    const int16_t words[3] = {GateWord(at.x), GateWord(at.y), GateWord(at.z)};
    std::memcpy(body + 4, words, sizeof words);
    std::memcpy(body + 16, &bits, 8);
}

// The nearest gate within 1000 units opens (sound 82, condition 8) and the server hears
// of it; without a gate nothing is sent.
void CPlayerShip::OpenNearestWarpGate()
{
    if (host == nullptr)
        return;
    EventObjectView gate;
    if (!host->FindNearestWarpGate(Pos(), kGateSearchRadius, &gate))
        return;
    host->PlaySound(kGateSound, &gate.position);
    host->AddMapObjectBodyCondition(gate.handle, kGateOpenCondition, 0);
    uint8_t body[24];
    BuildGateConditionBody(body, gate.objectNumber, gate.position, kGateOpenCondition);
    host->WriteFieldMessage(T_FC_OBJECT_CHANGE_BODYCONDITION, body, sizeof body);
}

// The airborne reaction the gate and the path share: as to a booster condition set.
void CPlayerShip::ReactAsAirborne()
{
    if (!(bodyCondition & 0x200))
        OnBodyConditionChanged(0x200);
}

void CPlayerShip::EnterWarpGate()
{
    EventObjectView touched, target;
    if (host != nullptr && host->DescribeEventObject(touchedEventObject, &touched) &&
        host->FindNearestEventObject(touched.position, touched.targetEventIndex, &target)) {
        // Aim the craft at the linked object: the third row from the target towards the
        // craft, the up row kept (nudged when the two coincide).
        Mat4 m = WorldMatrix();
        const Vec3 third = Pos() - target.position;
        Vec3 upRow(m.m[1][0], m.m[1][1], m.m[1][2]);
        if (upRow.x == third.x && upRow.y == third.y && upRow.z == third.z)
            upRow = upRow + Vec3(0.001f, -0.001f, 0.002f);
        m.m[2][0] = third.x;
        m.m[2][1] = third.y;
        m.m[2][2] = third.z;
        m.m[1][0] = upRow.x;
        m.m[1][1] = upRow.y;
        m.m[1][2] = upRow.z;
        SetWorldMatrix(m);
        if (BeginPathTrack(kWarpGatePath, 1)) {
            OpenNearestWarpGate();
            specialMoveActive = 1;
            effectState = kWarpGatePath;
            BeginCameraTrack(kWarpGateCamera);
        }
    }
    speed = engineBoostBase;
    ReactAsAirborne();
    throttleMode = 1;
}

void CPlayerShip::StartWarpObjectPath(int resetThrottle)
{
    if (host == nullptr)
        return;
    EventObjectView first, linked;
    if (!host->FindEventObjectInRange(1, Pos(), kWarpObjectRadius, &first) &&
        !host->FindEventObjectInRange(2, Pos(), kWarpObjectRadius, &first))
        return;
    if (host->FindNearestEventObject(first.position, first.targetEventIndex, &linked)) {
        host->AddEffectOnObject(kWarpObjectEffect, first.handle);
        warpPathDistance = Vec3Length(Pos() - linked.position);
        warpPathStart = first.position;
        const Vec3 dir = Vec3Normalize(Pos() - linked.position, Dir());
        Vec3 upVector = first.vector;
        if (upVector.x == dir.x && upVector.y == dir.y && upVector.z == dir.z)
            upVector = Vec3Normalize(upVector + Vec3(0.001f, -0.002f, 0.001f), Vec3(0, 1, 0));
        Mat4 m = WorldMatrix();
        m.m[3][0] = position[0];
        m.m[3][1] = position[1];
        m.m[3][2] = position[2];
        m.m[2][0] = dir.x;
        m.m[2][1] = dir.y;
        m.m[2][2] = dir.z;
        m.m[1][0] = upVector.x;
        m.m[1][1] = upVector.y;
        m.m[1][2] = upVector.z;
        SetWorldMatrix(m);
        host->CameraSetView(Pos() - dir * 10.0f, dir, 0.24153846f, 60.0f);
        if (BeginPathTrack(kWarpObjectPath, 1)) {
            OpenNearestWarpGate();
            specialMoveActive = 1;
            effectState = kWarpObjectPath;
            BeginCameraTrack(kWarpObjectCamera);
        }
    }
    if (resetThrottle != 0) {
        throttleMode = 2;
        ChangeBodyCondition(0x100, 0);
        ReactAsAirborne();
        throttleMode = 1;
    }
    speed = engineBoostBase;
}

// The area byte of the cells (1: a warp area) and the landing word (the help tip of a
// young character over a landing area).
void CPlayerShip::CheckWarpZone()
{
    if (host == nullptr || (enemyFlags & 3) != 0)
        return;
    const TerrainTile* current = CellAt(position[0], position[2]);
    const TerrainTile* previous = CellAt(cellX * 40.0f + 20.0f, cellZ * 40.0f + 20.0f);
    if (current == nullptr || previous == nullptr)
        return;
    if (character.level < 6 && previous->word16 == 0 && current->word16 != 0 && landingHeight < 180.0f) {
        int width = 800, height = 600;
        host->ScreenSize(&width, &height);
        host->ShowHelpTip(15, width / 2 - 220, 130);
    }
    // The terrain's top is the map's ceiling over its water.
    if (current->byte20 == previous->byte20 || current->byte20 != 1 || !(position[1] < AltitudeLimit() - 20.0f))
        return;
    host->SendMoveReportNow();
    if (host->FormationRole() == 1) {
        if (formation != nullptr)
            formation->RequestPartyWarp();
    } else if (!host->IsFormationFlight()) {
        const uint8_t body[2] = {static_cast<uint8_t>(clientIndex & 0xFF), static_cast<uint8_t>(clientIndex >> 8)};
        host->WriteFieldMessage(T_FC_EVENT_REQUEST_WARP, body, sizeof body);
    }
}

int CPlayerShip::AdvanceWarpPath()
{
    if (warpPathArmed != 1 || warpPathStage < 1 || warpPathStage > 4)
        return 0;
    if (warpPathStage <= 2) {
        warpPathStage = 2;
        EndTracks();
        SetState(4);
        touchedEventObject = pathStartObject;
        // Two hops: the start object's link names an object whose own link ends the path.
        EventObjectView start, next;
        warpPathNextIndex = 0;
        if (host != nullptr && host->DescribeEventObject(pathStartObject, &start) &&
            host->FindNearestEventObject(start.position, start.targetEventIndex, &next))
            warpPathNextIndex = next.targetEventIndex;
        warpPathArmed = 0;
        inputBlocked = 1;
        pathArrived = 1;
        return 1;
    }
    warpPathStage = 4;
    EndTracks();
    SetState(0);
    warpPathArmed = 0;
    warpPathActive = 0;
    if (host != nullptr) {
        uint32_t quest = 0;
        if (host->PendingQuestMapMove(&quest)) {
            uint8_t packet[6];
            packet[0] = static_cast<uint8_t>(T_FC_QUEST_MOVE_QUEST_MAP & 0xFF);
            packet[1] = static_cast<uint8_t>(T_FC_QUEST_MOVE_QUEST_MAP >> 8);
            std::memcpy(packet + 2, &quest, 4);
            host->WriteFieldPacket(packet, sizeof packet);
        }
        EventObjectView last;
        if (host->LastEventObjectOfType1(&last))
            host->RequestObjectEvent(last.objectNumber);
    }
    return 1;
}

void CPlayerShip::OfferReturnToCity()
{
    if (host == nullptr)
        return;
    const int home = host->MapKindNumber();
    if (!host->AwayFromHomeCity(influence, character.mapIndex)) {
        host->AddMessageBox("Returning to city.", 90, 0, 0);
    } else if (moveState == 14) {
        host->AddMessageBox("Moving to hangar.", 89, 0, 0);
    } else if (home >= 8000 && home <= 8999) {
        host->AddMessageBox("Returning to city.", 90, 0, 0);
    } else if (((influence & 3) && home >= 2000 && home <= 2999) || ((influence & 4) && home >= 1000 && home <= 1999)) {
        host->AddMessageBox("Would you like to return to your home city? (Accept: City, Cancel: Previous Map)", 32, 0,
                            0);
    } else {
        host->AddMessageBox("Would you like to return to your home city? (Accept: City, Cancel: Present map)", 32, 0,
                            0);
        deadNoRevival = 0;
        host->ClearDeadNotify();
    }
}

void CPlayerShip::OnWarpToMap(uint16_t mapNumber)
{
    if (skills != nullptr && (mapNumber / 1000 == 1 || mapNumber == 2001 || mapNumber == 2002))
        skills->CancelKind3Skills();
    OnWarpSameMap();
}

void CPlayerShip::OnWarpSameMap()
{
    if (skills != nullptr)
        skills->CancelOnTakeoff();
    RemoveAllMounts();
    specialMoveActive = 0;
    ClearIncomingShotWarning();
    SetSteerLock(0);
    ResetRoll();
}

void CPlayerShip::LeaveFormationFlight()
{
    if (host == nullptr || !host->IsFormationFlight())
        return;
    SendMoveMessage(T_IC_PARTY_CANCEL_FLIGHT_POSITION, 0, 0);
    host->LeaveFormationFlight();
    host->AddSystemMessage("Out of formation flight.", kFormationColour, 0);
    steerYaw = 0.0f;
    steerPitch = 0.0f;
}

void CPlayerShip::ClearIncomingShotWarning()
{
    incomingShotWarning = 0;
    incomingShotCount = 0;
    if (host != nullptr)
        host->StopSound(97);
}

// The player leaves the craft: the target goes without a word to its pilot, the weapons
// forget their targets, and the server hears the character-mode conditions.
void CPlayerShip::ResetCombatState()
{
    lockOnTarget = nullptr;
    candidateTarget = nullptr;
    if (primaryWeapon != nullptr)
        primaryWeapon->targets.clear();
    if (secondaryWeapon != nullptr)
        secondaryWeapon->targets.clear();
    incomingShotCount = 0;
    incomingShotWarning = 0;
    throttleMode = 0;
    SendChangeBodyCondition(host, clientIndex, 4, 0);
    SendChangeBodyCondition(host, clientIndex, 1, 0x400);
    SyncAppConditionBits(character.bodyCondition[0]);
    SetModelBodyBits(0x400, 0, 0);
}

void CPlayerShip::SetSteerLock(int flag)
{
    if ((host != nullptr && host->TutorialActive()) || skillMode == 2)
        return;
    if (flag == 1) {
        bankAngle = 0.0f;
        steerLockCamera = 1;
        steerLock = 1;
    } else if (flag == 0) {
        steerLockCamera = 0;
        steerLock = 0;
        bankAngle = 0.0f;
    }
}
