/*
 * Gives a fake world in which nothing exists and nothing happens: lookups find no object,
 * yes-or-no questions are mostly denied, and notifications are dropped without a record. Methods
 * hold no state and, with one exception, do not call each other, so overriding one leaves the
 * other answers as they are; the camera's ground height follows the terrain height. A few answers
 * are deliberately not zero, because zero would be a plausible height, distance or state. A shot
 * handed over is destroyed at once, since no list here could own it.
 */
#pragma once
// Plain answers for every operation of the unit world (IUnitWorld), for the
// tests' fakes. The interface itself has no defaults, so that the client's host must
// implement each operation; a fake derives from this base and overrides what its test
// watches.
#include "units/UnitObject.h"

class CUnitWorldDefaults : public IUnitWorld {
public:
    bool IsCharacterMode() override { return false; }
    void EndOwnedEffect(CNodeBase*, uint32_t) override {}
    void SetSceneEffectCondition(uint32_t, BodyConditionMask) override {}
    // No time passes between frames, so anything scaled by this stands still. A fake that returns
    // 0.1f lets a speed of 50 move a unit by 5.
    float FrameTime() override { return 0.0f; }
    // Zero is an ordinary number too: a test unit given index 0 compares equal to the own craft's
    // index, so use another index or override this.
    uint16_t OwnClientIndex() override { return 0; }
    int OwnState() override { return 0; }
    Vec3 OwnPosition() override { return Vec3(); }
    uint8_t OwnInfluence() override { return 0; }
    int OwnLevel() override { return 0; }
    uint32_t OwnEnemyFlags() override { return 0; }
    int OwnVisibilityMode() override { return 0; }
    uint32_t OwnRights() override { return 0; }
    void CancelOwnSkillsByCode(uint32_t, uint32_t /*skillNumber*/) override {}
    bool IsCharacterAttackable(CNodeBase*) override { return false; }
    void ForgetLockOn(CNodeBase*) override {}
    void CountNearOwnCraft(bool monster) override { (void)monster; }
    CNodeBase* OwnLockOnTarget() override { return nullptr; }
    void SetOwnLockOnTarget(CNodeBase*) override {}
    void StartOwnRoll(uint8_t) override {}
    const ItemInfo* FindItem(uint32_t) override { return nullptr; }
    const MonsterInfo* FindMonster(uint32_t) override { return nullptr; }
    void QueueRequest(UnitRequestList, uint16_t) override {}
    void SendField(uint16_t, const void*, int) override {}
    void AddUnitToCell(CNodeBase*) override {}
    void MoveUnitToCell(CNodeBase*) override {}
    void ForgetObject(CNodeBase*) override {}
    int GridCellsX() override { return 0; }
    int GridCellsZ() override { return 0; }
    // A finite height far below ordinary coordinates: a point at y = 50 is about 1.0e9 above it,
    // so a test for touching the ground fails without a special case.
    float GroundHeightAt(const Vec3&) override { return -1.0e9f; }
    // False leaves the output vector as the caller had it; read it only after a true answer.
    bool TerrainNormalAt(const Vec3&, Vec3*) override { return false; }
    void RequestBrigadeName(uint32_t) override {}
    bool IsTrainingMap() override { return false; }
    Vec3 CameraPosition() override { return Vec3(); }
    float NearModelDistance() override { return 0.0f; }
    // The one yes-or-no answer that is true here, so code that skips units outside the view still
    // goes on with them.
    bool InViewFrustum(const Vec3&, float) override { return true; }
    void AddVisibleUnit(CNodeBase*) override {}
    void AddMessage(const char*, uint32_t) override {}
    void DrawUnit(CUnitObject*) override {}
    void DrawCharacterAvatar(COtherCharacter*) override {}
    void SetUnitSpecular(bool) override {}
    bool OwnRadarWorn() override { return false; }
    bool IsNight() override { return false; }
    void LightUnit(bool) override {}
    CNodeBase* MakeTextBalloon(CNodeBase*, const char*, uint32_t, int, int, int, int, int, int) override { return nullptr; }
    bool WorldToScreen(const Vec3&, float*, float*, float*) override { return false; }
    // There is no result to tell of a failure, so both values are written, and both pointers must
    // be valid. Code that divides by the size needs an override.
    void BackBufferSize(int* width, int* height) override
    {
        *width = 0;
        *height = 0;
    }
    float AvatarModelHeight(int32_t) override { return 0.0f; }
    bool IsPositionBlocked(const Vec3&) override { return false; }
    // As low as the missing ground, so a point at y = 0 counts as above water.
    float WaterLevel() override { return -1.0e9f; }
    // Goes through the virtual call, so a fake that overrides only GroundHeightAt to return 12
    // gets 12 here as well.
    float CameraGroundHeight(const Vec3& point) override { return GroundHeightAt(point); }
    bool MapHasTerrain() override { return false; }
    int ShadowOption() override { return 0; }
    void AddShadowUnit(CNodeBase*) override {}
    CNodeBase* MakeShadowQuad(CNodeBase*) override { return nullptr; }
    void WriteShadowQuad(CNodeBase*, const Vec3 (&)[4]) override {}
    bool EventObjectNear(const Vec3&, float) override { return false; }
    // Large and positive: a check such as distance < 5 finds no object close below.
    float MapObjectDistanceBelow(const Vec3&) override { return 10000.0f; }
    CNodeBase* OwnCandidateTarget() override { return nullptr; }
    void SetMapPlaceholderShown(CNodeBase*, uint32_t, const Vec3&, int) override {}
    bool StartSkillPath(CNodeBase*, uint32_t) override { return false; }
    CCinemaTrack* CreateCinemaTrack(const char*, int) override { return nullptr; }
    bool IsFightOpponent(uint32_t) override { return false; }
    bool IsBrigadeWarOpponent(uint32_t) override { return false; }
    bool IsFormationLeader(uint32_t) override { return false; }
    bool IsFlyingFormationMember(uint32_t) override { return false; }
    bool IsFlyingFormationMemberAt(uint16_t) override { return false; }
    void FormationMemberGone(uint32_t) override {}
    uint64_t LinkFormationMember(uint32_t) override { return 0; }
    void FollowLeaderCondition(bool, uint32_t, uint32_t, int, uint32_t, uint32_t) override {}
    void LeaveFormationFlight(bool) override {}
    CFieldItemObject* FindFieldItem(uint32_t unique) override
    {
        (void)unique;
        return nullptr;
    }
    CFieldItemObject* FindFieldItemOfOwner(CNodeBase* unit) override
    {
        (void)unit;
        return nullptr;
    }
    CFieldItemObject* FindOwnDummy(uint32_t) override { return nullptr; }
    uint32_t OwnCharacterNumber() override { return 0; }
    bool TutorialRunning() override { return false; }
    void ShowHelpTip(int, int, int) override {}
    int MapSightDistance() override { return 0; }
    void FatalClose(const char*) override {}
    void WriteFieldRaw(const void*, int) override {}
    void AddOwnDesiredParameter(uint8_t, float) override {}
    void RemoveOwnDesiredParameter(uint8_t, float) override {}
    void DrawBalloonCentred(CNodeBase*, int, int) override {}
    void CreateShot(ShotKind, CUnitObject*, const AttackSlot&, const ItemInfo*) override {}
    void ReleaseShotsAimedAt(CUnitObject*) override {}
    int EffectReductionOption() override { return 0; }
    // Fixed on its own and not derived from FrameTime, which stays 0; a fake that sets one should
    // set the other to match.
    float FrameRate() override { return 60.0f; }
    // Takes ownership: the shot must come from new, and the caller may not use the pointer
    // afterwards. An override that keeps the shot must also see to its deletion.
    void AddShot(CNodeBase* shot) override { delete shot; }
    CUnitObject* FindUnit(int) override { return nullptr; }
    CUnitObject* OwnCraft() override { return nullptr; }
    // Null, not an empty map, so callers must test the pointer before they iterate.
    const std::map<int, COtherCharacter*>* SceneCharacters() override { return nullptr; }
    const std::map<int, CMonsterUnit*>* SceneMonsters() override { return nullptr; }
    void ChangeIncomingShots(int) override {}
    bool OwnRolling(float*) override { return false; }
    // Differs from the 0 of the other own-craft states, so it matches no state numbered from zero.
    int OwnFlyingState() override { return -1; }
    float OwnRadarRange() override { return 0.0f; }
    uint8_t OwnSecondaryWeaponMode() override { return 0; }
    int OwnWeaponMode() override { return 0; }
    // Neither output vector is written on this miss.
    bool IntersectMapObjects(const Vec3&, const Vec3&, float, const CObject3D*, Vec3*, Vec3*) override { return false; }
    // Negative, so it cannot be taken for a real radius, not even that of a mesh shrunk to a
    // point.
    float MonsterMeshRadius(CMonsterUnit*) override { return -1.0f; }
    bool IntersectMonsterMesh(CMonsterUnit*, const Vec3&, const Vec3&, float*) override { return false; }
    bool CameraEyeFrame(Vec3*, Vec3*, Vec3*) override { return false; }
    void FlashHitArrow(int) override {}
    void ForgetOwnMine(CNodeBase*) override {}
};
