#pragma once
// The common base of the two missile shots (CPathShot and CTrackingPathShot): the
// attack's indices and serial, the evasion flag the server's answer sets, the reports the
// client sends for its own missiles and the plain hit test they share. Portable: the
// application comes in through CUnitObject::world.
#include "core/services/ParamFactor.h"
#include "world/AttackRecord.h"
#include "world/EffectBearingObject.h"

#include <cstddef>
#include <cstdint>

struct ItemInfo;
class CCinemaTrack;
class CUnitObject;
class CMonsterUnit;
class COtherCharacter;

#pragma pack(push, 1)
// T_FC_BATTLE_ATTACK_FIND and T_FC_BATTLE_ATTACK_EVASION: the same 24-byte body.
struct AttackFindBody {
    uint16_t attackerIndex;     // 0
    uint8_t gap2[2];
    int16_t position[3];        // 4 the hit point, each coordinate truncated
    uint16_t targetIndex;       // 10 0 for a map object or the ground
    uint32_t itemNumber;        // 12 the decoy hit, 0 when none
    uint32_t weaponItemNumber;  // 16
    uint16_t attackSerial;      // 20
    uint8_t secondaryMode;      // 22 the own secondary weapon's mode, else 101
    uint8_t gap23;
};
#pragma pack(pop)
static_assert(sizeof(AttackFindBody) == 24 && offsetof(AttackFindBody, targetIndex) == 10 &&
                  offsetof(AttackFindBody, itemNumber) == 12 && offsetof(AttackFindBody, weaponItemNumber) == 16 &&
                  offsetof(AttackFindBody, attackSerial) == 20 && offsetof(AttackFindBody, secondaryMode) == 22,
              "attack find body");

// The texts of the two resources a missile cannot fly without.
extern const char kDefaultEffectError[];
extern const char kCinemaError[];

class CPathShotBase : public CEffectBearingObject {
public:
    CPathShotBase();
    // Deletes the track and takes the shot out of the own craft's incoming warning.
    ~CPathShotBase() override;

    void SendAttackFind(uint16_t target, uint32_t itemNumber, uint16_t attacker, uint32_t weaponItemNumber);
    void SendAttackEvasion(uint16_t target, uint32_t itemNumber, uint16_t attacker, uint32_t weaponItemNumber);
    // 0 (and the target dropped) while the character, or without one the own craft as
    // this shot's target, is in the first 2.0 s of a roll; else 1.
    int IsTargetStillValid(COtherCharacter* character);

    uint32_t attackerIndex = 0;
    uint32_t unusedWord = 0;
    uint16_t unusedHalf = 0;
    uint16_t attackSerial = 0;
    int32_t evaded = 0;         // set by the server's evasion answer
    uint32_t targetIndex = 0;
    uint32_t targetItemNumber = 0;
    CCinemaTrack* track = nullptr;
    uint32_t warnedIndex = 0;   // the own index while this shot counts in its warning; -1 after

protected:
    const ItemInfo* Weapon() const { return static_cast<const ItemInfo*>(weaponInfo); }
    // Steps 1 and 2 of both constructors: the record's fields and the own craft's answer.
    void TakeRecord(CUnitObject* owner, const ItemInfo* weapon, const AttackRecord& record);
    // The effect set of the weapon (or the default one) with the flight look; false when
    // even the default is missing (the game then ends).
    bool LoadFlightEffects();
    // The track of that name ("99999999" when it is missing); null when both are missing
    // (the game then ends).
    CCinemaTrack* MakeTrack(uint32_t number, int fromArchive);
    // The attacker is the own craft, or a monster weapon aims at the own craft: the own
    // client tests the hits.
    bool IsOwnShot() const;
    bool TargetIsOwnCraft() const;
    // Where the field item aimed at lies, when it is there and still lying (state 0).
    bool AimedItemPosition(Vec3* at) const;
    // The unique number of the unit's decoy dummy, 0 when it has none.
    static uint32_t DecoyOf(CUnitObject* unit);
    // The client index of a character or monster, 0 for any other unit.
    static uint16_t ClientIndexOf(const CUnitObject* unit);
    // A monster's radius for the hit tests: its mesh's when it has one (`meshRadius` is
    // then 0 or more, else -1).
    static float MonsterHitRadius(CMonsterUnit* monster, float* meshRadius);
    // The own craft's parameter factors (cleared without a craft).
    static ParamFactor OwnFactor();
    // The per-axis scatter near an impact: a random 0 to n - 1 on each axis of d.
    static Vec3 Scatter(const Vec3& d, int n);
    // The hit of a plain missile this step (step length s); sends the report and enters
    // state 7.
    void PlainHitTest(float step);
    // Drops a target that cannot be seen (the own craft or another character whose
    // visibility byte is set).
    void DropHiddenTarget();
    // The impact at state 7 on a target: a scatter near it, or 15 units out from its
    // raised shield (along the owner's side, or along the shot's) and the shield's answer.
    void ImpactOnTarget(bool shieldAlongOwner);
    // Whether a map object lies within s along the flight, or the ground is above the
    // shot (`groundAhead`: under the point s ahead, else under the shot); moves the shot
    // to a map object's hit point.
    bool StopsOnScenery(float step, bool groundAhead);
    // The look of the flight from the current key (look mode 2: along the direction).
    void PoseFromKey(int lookMode, const Vec3& extra, float dt, bool skillMatrix);

    // A shot aimed at the own craft counts in its incoming-missile warning until it hits,
    // loses its target or is deleted.
    void RaiseIncomingWarning(uint32_t recordTarget);
    void ReleaseIncomingWarning();
    // A shot without its weapon or its owner cannot start: false, and the shot dead.
    bool CanLaunch();
    // Where the shot leaves its owner: the primary or secondary launcher by the side byte.
    Vec3 LauncherPoint() const;
    // After the flight look: the effects, the object type and the track of that number;
    // false when the effects or the track are missing (the shot is then dead).
    bool LoadEffectsAndTrack(int type, uint32_t trackNumber);
    // Starts the track homing from the current position, with the weapon's speed and turn.
    void StartHoming(const Vec3& heading, const Vec3& extra, float keySpeed);
    // The start of every tick: the frame time (returned), the last position and the
    // track's look mode and extra point.
    float BeginTick(int* lookMode, Vec3* extra);
    // How far the target (or the target point) now lies from the start point.
    void MeasureTargetDistance();
    // Copies the track's current key into the shot; a key that stopped steering looks
    // along the direction (look mode 2). The key's heading is taken as a direction and
    // normalised (the shot's direction stays when it has no length): the step that places
    // a keyed track on its first key leaves that key's heading, a world point, as the
    // current heading, and the hit tests reach their step length along the direction.
    void FollowKey(Vec3* extra);
    void FollowSteeredKey(int steering, int* lookMode, Vec3* extra);
    // Aims at the field item that lies there, else at a hittable target; false, and the
    // shot disarmed, when there is nothing to home on.
    bool AimHoming(bool itemLies, const Vec3& itemAt);
    // Past `reach` the shot is spent: state 7 without a target; true then.
    bool FlownOut(float reach);
    // State 8: true, and the shot dead, once its effects have finished.
    bool EffectsFinished();
    // State 7 of a skill shot: a raised shield answers, the hit look starts; state 8.
    void SkillImpact();
    // The nearest enemy character within `reach` + its radius + `margin` (and closer
    // than `limit`); null when none.
    COtherCharacter* NearestEnemyCharacter(float reach, float margin, float limit) const;

private:
    void SendReport(uint16_t type, uint16_t target, uint32_t itemNumber, uint16_t attacker, uint32_t weapon);
};
