#pragma once
// The common base of the flying and walking units in the scene: other players' units and
// monsters (and, through them, the rules the own craft shares). Turns server facts into
// visible behaviour: the 64-bit body condition becomes effects and poses on the model's
// effect set and on the equipment mount objects. Portable: the device side (the shadow
// quad) is drawn by the scene's unit renderer.
#include "core/services/ParamFactor.h"
#include "world/BodyConditionEffectSet.h"
#include "world/Object3D.h"

#include <cstdint>
#include <map>
#include <vector>

class CCinemaTrack;
class CEffectObject;
class CFieldItemObject;
class CMonsterUnit;
class COtherCharacter;
struct ItemInfo;
struct MonsterInfo;

// Shot classes the factory makes (the scene's shot list holds them).
enum ShotKind { kShotBullet = 0, kShotPath = 1, kShotTrackingPath = 2, kShotEffect = 3 };

class CUnitObject;

// The application's request lists of client indices, each sent in batches by the frame
// step; an index is in a list at most once.
enum UnitRequestList {
    kRequestOtherInfo = 0, kRequestOtherMove = 1, kRequestOtherRenderInfo = 2, kRequestMoveTarget = 3
};

// What the units need of the running application; the client sets one, tests their own.
// No operation has a default, so a world that leaves one out does not compile.
class IUnitWorld {
public:
    virtual ~IUnitWorld() = default;
    // The holder of effect objects (mounts are added here and deleted by it).
    virtual CNodeBase* EffectRoot() = 0;
    // True while the application shows walking characters instead of gears.
    virtual bool IsCharacterMode() = 0;
    // Ends the effect object of that number owned by the unit, if there is one.
    virtual void EndOwnedEffect(CNodeBase* owner, uint32_t effectNumber) = 0;
    // Gives the scene's effect object of that number the mask, if there is one.
    virtual void SetSceneEffectCondition(uint32_t effectNumber, BodyConditionMask mask) = 0;

    // ---- What the unit ticks and handlers read ----
    // The frame time of the running frame, in seconds.
    virtual float FrameTime() = 0;
    // The own craft: client index, move state, position, influence, enemy flags, level.
    virtual uint16_t OwnClientIndex() = 0;
    virtual int OwnState() = 0;
    virtual Vec3 OwnPosition() = 0;
    virtual uint8_t OwnInfluence() = 0;
    virtual int OwnLevel() = 0;
    virtual uint32_t OwnEnemyFlags() = 0;
    // The own craft's visibility mode (non-zero while cloaked) and rights bits.
    virtual int OwnVisibilityMode() = 0;
    virtual uint32_t OwnRights() = 0;
    // The own skills of an option code are cancelled (the own cloak ends); `skillNumber`
    // is the skill that ends them (another character's cloak-breaking skill), 0 for none.
    virtual void CancelOwnSkillsByCode(uint32_t, uint32_t /*skillNumber*/) = 0;
    // Whether a character may be attacked by the own craft here.
    virtual bool IsCharacterAttackable(CNodeBase*) = 0;
    // The own craft forgets the unit as its lock-on targets.
    virtual void ForgetLockOn(CNodeBase*) = 0;
    // A unit found itself near the own craft this frame: a monster raises the craft's
    // near-monster count (its object-collision step tests monsters only then), another
    // character its near-unit count.
    virtual void CountNearOwnCraft(bool monster) = 0;
    // The own craft's lock-on target (null: none) and taking a new one.
    virtual CNodeBase* OwnLockOnTarget() = 0;
    virtual void SetOwnLockOnTarget(CNodeBase*) = 0;
    // The own craft starts a roll (the direction byte of the roll answer).
    virtual void StartOwnRoll(uint8_t) = 0;
    // The game-info records; null while the cache lacks them.
    virtual const ItemInfo* FindItem(uint32_t) = 0;
    virtual const MonsterInfo* FindMonster(uint32_t) = 0;
    // Appends the index to one of the request lists unless it is there already.
    virtual void QueueRequest(UnitRequestList, uint16_t) = 0;
    virtual void SendField(uint16_t, const void*, int) = 0;
    // The unit grid of the scene: a new unit, a changed cell, a unit that goes.
    virtual void AddUnitToCell(CNodeBase*) = 0;
    virtual void MoveUnitToCell(CNodeBase*) = 0;
    virtual void ForgetObject(CNodeBase*) = 0;
    // The largest grid cell (width / 3 and height / 3 of the map's tiles); cells are
    // clamped to 0 .. these.
    virtual int GridCellsX() = 0;
    virtual int GridCellsZ() = 0;
    // The ground (terrain or water) height under a point; very low without a map.
    virtual float GroundHeightAt(const Vec3&) = 0;
    // The unit normal of the terrain triangle under a point; false off the grid or on a miss.
    virtual bool TerrainNormalAt(const Vec3&, Vec3*) = 0;
    // Asks for a brigade's name when the game-info cache does not know it.
    virtual void RequestBrigadeName(uint32_t) = 0;
    virtual bool IsTrainingMap() = 0;
    // The camera position and the near-model distance of the options.
    virtual Vec3 CameraPosition() = 0;
    virtual float NearModelDistance() = 0;
    // The view frustum test of a sphere, and the scene's lists of units drawn this frame.
    virtual bool InViewFrustum(const Vec3&, float) = 0;
    virtual void AddVisibleUnit(CNodeBase*) = 0;
    // Adds a system message line.
    virtual void AddMessage(const char*, uint32_t) = 0;
    // Draws the unit's model with its world matrix (the scene's unit pass).
    virtual void DrawUnit(CUnitObject*) = 0;
    // Another character on foot: its walking avatar with the avatar draw's states (no
    // culling, depth test and lighting on, blended, alpha test above 136).
    virtual void DrawCharacterAvatar(COtherCharacter*) = 0;
    // Specular lighting on or off for the units drawn next (a near model's shine).
    virtual void SetUnitSpecular(bool) = 0;
    // Whether the own craft wears an item at equipment position 0 (its radar) and whether
    // the scene is in its dark part of the day; "no" where there is no craft or scene.
    virtual bool OwnRadarWorn() = 0;
    virtual bool IsNight() = 0;
    // The lights of a unit's draw: lighting on, the scene's light 0 on, and the scene's
    // light 1 (the own craft's lamp) on with `lamp`, else off.
    virtual void LightUnit(bool) = 0;

    // ---- Labels, shadows and links to the own craft ----
    // A text balloon (name tag or title: text, colour, font size, texture width and
    // height, wrap width, frame, font flags) over `owner`, initialised and restored at
    // once; the caller keeps it. Null where nothing draws text.
    virtual CNodeBase* MakeTextBalloon(CNodeBase*, const char*, uint32_t, int, int, int, int, int, int) = 0;
    // Projects a world point to the back buffer; false when nothing projects.
    virtual bool WorldToScreen(const Vec3&, float*, float*, float*) = 0;
    // The back buffer's size in pixels.
    virtual void BackBufferSize(int* width, int* height) = 0;
    // The walking avatar's eye height above its position.
    virtual float AvatarModelHeight(int32_t) = 0;
    // Whether the terrain marks the point as blocked (water), and the water level.
    virtual bool IsPositionBlocked(const Vec3&) = 0;
    virtual float WaterLevel() = 0;
    // The ground height as the camera sees it (terrain or map objects below the point).
    virtual float CameraGroundHeight(const Vec3& point) = 0;
    // Whether the map has terrain, option word 4 (the shadow distance) and the scene's
    // list of units whose ground shadow is drawn this frame.
    virtual bool MapHasTerrain() = 0;
    virtual int ShadowOption() = 0;
    // The client draws a unit's ground quad in the unit's own draw (its shadowVisible flag
    // decides), so its scene keeps no separate shadow list: doing nothing here is the
    // client's answer, not a missing part.
    virtual void AddShadowUnit(CNodeBase*) = 0;
    // The unit's ground quad: a device-side child node made for `owner` (ready on the
    // running device; null where nothing draws), and its four vertices' positions written
    // in strip order.
    virtual CNodeBase* MakeShadowQuad(CNodeBase*) = 0;
    virtual void WriteShadowQuad(CNodeBase*, const Vec3 (&)[4]) = 0;
    // Whether a map event object lies within `radius` (horizontally) of the point, and
    // the distance straight down from a point to the map objects below it (10000.0: none).
    virtual bool EventObjectNear(const Vec3&, float) = 0;
    virtual float MapObjectDistanceBelow(const Vec3&) = 0;
    // The own craft's candidate target (the training map's marker).
    virtual CNodeBase* OwnCandidateTarget() = 0;
    // The map placeholder object (number, within 10.0 of the point) that stands for a
    // monster: hidden while the monster lives, shown again when it goes.
    virtual void SetMapPlaceholderShown(CNodeBase*, uint32_t, const Vec3&, int) = 0;
    // A monster's skill path of that cinema number ("99999999" when missing); false when
    // there is none (the monster keeps its pose). The client lets the monster take it
    // (CMonsterUnit::TakeSkillPath) from the cinema tracks below.
    virtual bool StartSkillPath(CNodeBase*, uint32_t) = 0;
    // A new cinema track (the caller owns it): with fromArchive the cinema archive's entry
    // of that name (null when missing), else an empty homing track.
    virtual CCinemaTrack* CreateCinemaTrack(const char*, int) = 0;
    // Enemy relations at creation: the formation's fight opponent and the brigade war.
    virtual bool IsFightOpponent(uint32_t) = 0;
    virtual bool IsBrigadeWarOpponent(uint32_t) = 0;
    // The own formation: whether the character of that unique number is the leader the
    // own craft follows in formation flight, whether it flies as a formation member (by
    // its unique number, or by the client index of its unit), and that a member's unit
    // has gone.
    virtual bool IsFormationLeader(uint32_t) = 0;
    virtual bool IsFlyingFormationMember(uint32_t) = 0;
    virtual bool IsFlyingFormationMemberAt(uint16_t) = 0;
    virtual void FormationMemberGone(uint32_t) = 0;
    // A character of the scene whose information arrived and that is a member of the own
    // formation: the member record points to its unit and the formation's id comes back
    // (0: not a member).
    virtual uint64_t LinkFormationMember(uint32_t) = 0;
    // The own craft follows its leader's pose: takes (takeLow, takeHigh) when `take`, sets
    // the throttle mode and sends the condition (sendLow, sendHigh) for itself.
    virtual void FollowLeaderCondition(bool, uint32_t, uint32_t, int, uint32_t, uint32_t) = 0;
    // The own craft leaves formation flight (cancelling its flight position); with
    // `land` it lands after its leader.
    virtual void LeaveFormationFlight(bool) = 0;

    // ---- Field items ----
    // The scene's field item of that unique number; null when there is none.
    virtual CFieldItemObject* FindFieldItem(uint32_t unique) = 0;
    // The decoy dummy (a field item of object type 10) that belongs to the unit; null when
    // the unit has none.
    virtual CFieldItemObject* FindFieldItemOfOwner(CNodeBase* unit) = 0;
    // The own craft's decoy dummy of that index; null when it has none.
    virtual CFieldItemObject* FindOwnDummy(uint32_t) = 0;
    // The own character's unique number: a drop that belongs to it is asked for from any
    // distance.
    virtual uint32_t OwnCharacterNumber() = 0;
    virtual bool TutorialRunning() = 0;
    // A page of the help window's tips shown at a screen point.
    virtual void ShowHelpTip(int, int, int) = 0;
    // The current map's sight distance; 0 while its record is not known.
    virtual int MapSightDistance() = 0;
    // Ends the game with the text (a resource the game cannot run without is missing).
    virtual void FatalClose(const char*) = 0;
    // One whole message ([u16 type][body]) written as it is to the field socket.
    virtual void WriteFieldRaw(const void*, int) = 0;
    // A desired-parameter option added to or taken off the own craft's modifiers.
    virtual void AddOwnDesiredParameter(uint8_t, float) = 0;
    virtual void RemoveOwnDesiredParameter(uint8_t, float) = 0;
    // Draws a text balloon (made by MakeTextBalloon) centred on a screen point.
    virtual void DrawBalloonCentred(CNodeBase*, int, int) = 0;

    // ---- Attacks ----
    // A shot of the factory into the scene's shot list, fired by `owner` from `slot`.
    virtual void CreateShot(ShotKind, CUnitObject*, const AttackSlot&, const ItemInfo*) = 0;
    // The shots in the scene aimed at the unit forget it.
    virtual void ReleaseShotsAimedAt(CUnitObject*) = 0;
    // Option word 6 (fewer effects) and the frame rate decide whether third parties'
    // secondary attacks are shown.
    virtual int EffectReductionOption() = 0;
    virtual float FrameRate() = 0;
    // The scene's shot list takes the shot (a shield answer, an area weapon's hit
    // effect); with no list the shot is deleted.
    virtual void AddShot(CNodeBase* shot) = 0;
    // The unit of that client index: the own craft, another character or a monster.
    virtual CUnitObject* FindUnit(int) = 0;
    // The own craft as a unit; null before there is one.
    virtual CUnitObject* OwnCraft() = 0;
    // The scene's maps of other characters and monsters, in index order; null without a
    // scene.
    virtual const std::map<int, COtherCharacter*>* SceneCharacters() = 0;
    virtual const std::map<int, CMonsterUnit*>* SceneMonsters() = 0;
    // The own craft's incoming-missile warning: +1 raises it and counts the missile, -1
    // counts one off and clears flag and count once none is left.
    virtual void ChangeIncomingShots(int) = 0;
    // Whether the own craft is rolling, with the seconds the roll has run.
    virtual bool OwnRolling(float*) = 0;
    // The own craft's flying-state answer: 1 flying, 0 not, -1 unknown state.
    virtual int OwnFlyingState() = 0;
    // The reach of the own craft's radar with its parameter factors; 0 without a radar.
    virtual float OwnRadarRange() = 0;
    // The own secondary weapon's mode byte (101, 102 or 103); 0 without one.
    virtual uint8_t OwnSecondaryWeaponMode() = 0;
    // The own craft's weapon-mode byte (2: the mounted view).
    virtual int OwnWeaponMode() = 0;
    // The nearest hit of the segment (from, along the unit vector dir, length) on the solid
    // map objects of the scene's near set, else (only without such a hit) on the monsters'
    // map placeholders, with the hit triangle's unit normal ((0, 1, 0) when it has none). A
    // placeholder standing for the target monster (by its monster or model number) is no
    // obstacle to a shot at that monster; it stops shots at anything else.
    virtual bool IntersectMapObjects(const Vec3&, const Vec3&, float, const CObject3D*, Vec3*, Vec3*) = 0;
    // A monster's mesh radius (negative: no mesh) and the distance at which a ray meets
    // its mesh in its current pose.
    virtual float MonsterMeshRadius(CMonsterUnit*) = 0;
    virtual bool IntersectMonsterMesh(CMonsterUnit*, const Vec3&, const Vec3&, float*) = 0;
    // The game camera's eye frame: up, view direction and cross vector; false without one.
    virtual bool CameraEyeFrame(Vec3*, Vec3*, Vec3*) = 0;
    // Lights the interface's hit-direction arrow 0 to 7.
    virtual void FlashHitArrow(int) = 0;

    // ---- The own weapons ----
    // An own mine goes: the own secondary weapon no longer lists it.
    virtual void ForgetOwnMine(CNodeBase*) = 0;
};

// Seconds between the shots of a burst by the weapon's flight type.
float BurstShotInterval(uint8_t flightType);
// True for the flight types that fire in timed bursts.
bool IsBurstFlightType(uint8_t flightType);
// Shots per attack and per interval of a weapon with the unit's modifiers, clamped to
// the byte they are kept in (0-255), never wrapped.
uint8_t ShotCountOf(const ItemInfo& item, const ParamFactor& block);
uint8_t MultiShotCountOf(const ItemInfo& item, const ParamFactor& block);

// The unit-grid cell of a coordinate: floor(c / 120), clamped to 0 .. limit.
int32_t UnitGridCell(float coordinate, int limit);

// Mount kinds: the equipment mount types (kind 5 does not exist).
enum MountKind {
    kMountPrimary = 0, kMountPrimaryExtra = 1, kMountSecondary = 2, kMountSecondaryExtra = 3,
    kMountRadar = 4, kMountAccessory6 = 6, kMountEngine = 7, kMountAccessory8 = 8, kMountAccessory9 = 9
};

// The controlled groups of the body condition and the damage bits.
constexpr uint32_t kControlledLow = 0x17DE;
constexpr uint32_t kControlledHigh = 0x73C00;
constexpr uint32_t kDamageLowBits = 0x800 | 0x2000 | 0x4000 | 0x8000;

inline BodyConditionMask MakeMask(uint32_t low, uint32_t high)
{
    return (static_cast<uint64_t>(high) << 32) | low;
}
inline uint32_t MaskLow(BodyConditionMask m) { return static_cast<uint32_t>(m); }
inline uint32_t MaskHigh(BodyConditionMask m) { return static_cast<uint32_t>(m >> 32); }

class CUnitObject : public CObject3D {
public:
    static IUnitWorld* world;

    CUnitObject();
    ~CUnitObject() override;

    // The device steps reach the child nodes (the ground quad, the name tag) and then the
    // running skills' effect sets.
    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;

    virtual int32_t GetPartShift() const { return 0; }
    // The unit-kind word whose gear effect ends when the unit stops flying; 0 for units
    // without one.
    virtual uint16_t GetGearUnitKind() const { return 0; }

    int32_t SetState(int32_t value) { return state = value; }

    BodyConditionMask GetBodyCondition() const;
    void SetBodyCondition(uint32_t low, uint32_t high);
    void ChangeBodyCondition(uint32_t low, uint32_t high);
    void SetDamageBits(uint32_t low, uint32_t high);
    void SetModelBodyBits(uint32_t low, uint32_t high, int set);
    void RestartControlledBodyCondition(uint32_t low, uint32_t high);
    void ReplaceControlledBodyCondition(uint32_t low, uint32_t high);

    uint32_t ModelNumberFor(uint32_t armourEffect, uint16_t unitKind, int variant, int avatarFlag) const;
    void ChangeModel(uint32_t armourEffect, uint16_t unitKind, uint32_t low, uint32_t high, int avatarFlag);

    // The weapon mounts from an item record (null ends them); the kinds outside the
    // weapon's range do nothing.
    void MountPrimaryWeapon(const ItemInfo* item);
    void MountSecondaryWeapon(const ItemInfo* item);
    void CreateMountEffects(int kind, int32_t effectNumber, int accessoryFlag);
    CEffectObject* RemoveMount(int kind);
    void RemoveAllMounts();
    CEffectObject* Mount(int kind, int which = 0) const;
    void SetAccessoryCondition(int kind, uint32_t low, uint32_t high);
    void SetMountCondition(uint32_t low, uint32_t high, int first);
    void FlashPrimaryMounts(uint32_t low, uint32_t high);
    void FlashPrimaryMount(uint32_t low, uint32_t high, int side);

    // ---- Attacks ----
    // T_FC_BATTLE_ATTACK_OK for this unit: the 40-byte body goes into the weapon's slot
    // and the burst starts.
    void OnBattleAttack(const uint8_t* body, int length);
    // Starts (start 1) or continues a burst and fires the shots that are due.
    virtual void StartAttack(AttackSlot* slot, int start, const ItemInfo* info);
    // The shot factory: the shots of the weapon's flight type and the mount flashes.
    void FireShot(AttackSlot* slot, const ItemInfo* info);
    // Runs the slots' timers down and releases pending burst shots (monsters time only
    // their primary weapon).
    void TickAttacks(float dt, bool primaryOnly = false);
    void SetWeaponVelocity(float x, float y, float z) { weaponAim = Vec3(x, y, z); }
    void ReleaseShotsAimedAtSelf();
    // The answer of the unit's raised shield to a hit: a beam from the unit towards the
    // point (the attacker). The base has no shield beam.
    virtual void CreateShot(const Vec3& point) { (void)point; }
    // The running time and the length of the model's current body pose; 0 without one.
    float GetAnimationTime() const;
    float GetAnimationLength() const;

    void SetVisibility(uint8_t mode, int32_t alphaValue)
    {
        visibilityMode = mode;
        alpha = alphaValue;
    }
    // The ground shadow's corners (position +- (forward +- side) x radius, in the order
    // front-right, front-left, back-left, back-right) into the unit's quad, as the strip
    // back-right, front-right, back-left, front-left that covers the whole square.
    void WriteShadowQuad(const Vec3 (&corners)[4]);

    // ---- Decoy dummies (owned by the unit) ----
    // T_FC_BATTLE_DROP_DUMMY_OK: a dummy of the body's index (u32 at +4) joins the row
    // beside this unit, unless one of that index is already there. Short bodies are ignored.
    void AddDummy(const uint8_t* body, int length);
    CFieldItemObject* FindDummy(uint32_t index) const;
    // Deletes the first dummy of that index.
    void RemoveDummy(uint32_t index);
    // Ticks every dummy; the ones that ended are deleted.
    void TickDummies();
    int DummyCount() const { return static_cast<int>(dummies.size()); }
    void DeleteDummies();

    void SetEnemyFlag(uint32_t bits, int set) { enemyFlags = set ? (enemyFlags | bits) : (enemyFlags & ~bits); }
    int HasEnemyFlag(uint32_t bits) const { return (enemyFlags & bits) != 0 ? 1 : 0; }
    uint32_t EnemyRelationBits() const override { return enemyFlags; }

    ParamFactor paramFactor = {};   // the unit's stat modifiers
    int32_t unitType = 0;      // 0 bare object, 1 own craft, 2 other player, 3 monster
    int32_t state = 0;
    int32_t variant = 0;       // model variant (2 near, 0 far)
    int32_t alpha = 255;
    uint8_t visibilityMode = 0;
    int32_t modelNumber = 0;
    int32_t avatarModelNumber = 0;
    uint32_t enemyFlags = 0;
    Vec3 weaponAim;
    CNodeBase* shadowQuad = nullptr;   // the ground quad, a child node; null where nothing draws
    std::vector<CFieldItemObject*> dummies;   // the decoy dummies in row order, owned

protected:
    // What a body-condition change does for the own craft beyond every unit: the engine's
    // turn rate again when the booster ends, and the cruise and booster sounds of the new
    // mask (`flying`: one of the throttle bits 0x80, 0x100, 0x200, 0x400 is set). Other
    // units have neither.
    virtual void RecalcBoosterTurnRate() {}
    // The own craft's side of the shot factory: its single shot from a twin-barrel weapon
    // ends the primary weapon's burst, and its secondary weapon's last round shows on the
    // launchers. Other units have no weapons of their own.
    virtual void EndOwnPrimaryBurst() {}
    virtual bool OwnSecondaryRoundsOut() const { return false; }
    // The mask a newly mounted shield, dummy, fixer or decoy (item kinds 12-15) rests in:
    // other characters show 0x2, monsters nothing; the own craft decides by its weapon.
    virtual uint32_t SecondaryRestingMask(uint8_t kind) const
    {
        (void)kind;
        return unitType == 2 ? 0x2u : 0u;
    }
    virtual void OwnFlightSounds(uint32_t low, bool flying)
    {
        (void)low;
        (void)flying;
    }

private:
    BodyConditionMask Shifted(BodyConditionMask m) const;
    CEffectObject* MakeMount(int32_t effectNumber, BodyConditionMask startMask);
    static int SlotOf(int kind, int which);
    void ApplyControlled(uint32_t low, uint32_t high, bool restart);
};
