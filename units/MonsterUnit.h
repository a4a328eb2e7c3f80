#pragma once
// A server-controlled enemy in the field: built from the server's monster information,
// shaped by its monster record, moved by move reports (smoothed between them), killed,
// faded out and removed through its body condition. Portable: the application reaches it
// through CUnitObject::world; the monster mesh cache draws it.
#include "units/MonsterMotion.h"
#include "units/UnitObject.h"

#include <cstddef>
#include <cstdint>

class CCinemaTrack;
struct MonsterInfo;

#include "handlers/UnitBodies.h"   // MonsterUnitInfo, MonsterMoveInfo

class CMonsterUnit : public CUnitObject {
public:
    // An empty monster (the scene's tests and placeholders).
    CMonsterUnit();
    explicit CMonsterUnit(const MonsterUnitInfo& info);
    ~CMonsterUnit() override;

    void Tick() override;
    // The model through the application's mesh caches, then the attached children.
    void Render() override;

    void LoadModel();
    void ApplyMove(const Vec3& reported, const Vec3& reportedForward);
    void OnMonsterMoveOk(const MonsterMoveInfo& move);
    void OnBodyConditionChanged(uint32_t low, uint32_t high);
    void ApplyBodyCondition(uint32_t low, uint32_t high);
    void SetHp(int32_t hp);
    void UpdateAnimation(float dt);
    // Starts the skill path of that number (the death path 1000001 on a fall): any
    // previous path goes, and the world hands the new one over (TakeSkillPath).
    void AttachSkillEffect(uint32_t number);
    // Opens the cinema track of that number through the world (the default track when it
    // is missing) and starts it at the monster's world pose; false, and no path, when
    // neither exists.
    bool TakeSkillPath(uint32_t number);
    // One step of the running skill path (while moveMode is not 2): the pose follows the
    // path, kept 30 units above the ground; at its end T_FC_MONSTER_SKILL_END_SKILL is
    // sent and the monster holds the last pose (moveMode 3) until the server ends the skill.
    void TickSkillPath(float dt);
    // The ground shadow's corners dropped onto the terrain (none without terrain).
    void UpdateGroundShadow();
    // The terrain normal under a point; (0, 1, 0) on water tiles, off the grid or on a miss.
    Vec3 TerrainNormalAt(const Vec3& point) const;

    // ---- Scene-facing fields ----
    uint16_t clientIndex = 0;
    float cameraDistance = 0.0f;
    uint8_t opacity = 255;
    int32_t cellX = -1, cellZ = -1;
    int32_t filedX = -1, filedZ = -1;

    // ---- Kept server data and record ----
    MonsterUnitInfo info = {};
    const MonsterInfo* record = nullptr;
    float maxHp = 0.0f;
    uint8_t recordByte54 = 0;
    uint32_t nameColour = 0xFFFFFF;
    Mat4 scaleMatrix = MatIdentity();

    // ---- Movement and life ----
    MonsterMotion motion;
    int32_t moveMode = 2;             // 2 normal, 1 skill path running, 3 path ended
    int32_t groundCheck = 1;
    float fallTime = -1.0f;
    float fadeValue = 2.0f;
    float material[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint8_t levelOfDetail = 0;
    int32_t nearOwnCraft = 0;
    int32_t hitFlash = 0;
    float hitFlashClock = 1.0f;
    Vec3 hitDirection;
    float animationFrame = 0.0f;
    int32_t shown = 1;                // T_FC_MONSTER_HIDE / SHOW
    int32_t skillState = 0;           // 1 using a skill, 2 skill ended
    int32_t targetsOwnCraft = 0;
    CNodeBase* deathTargetEffect = nullptr;
    CNodeBase* nameTag = nullptr;        // a child node; null where nothing draws text
    uint32_t skillPathNumber = 0;        // the running skill path, 0 for none
    CCinemaTrack* skillPath = nullptr;   // owned; null without a path
    Vec3 restPosition;                   // the pose held once the path has ended
    Vec3 restForward{0.0f, 0.0f, 1.0f};
    Vec3 restUp{0.0f, 1.0f, 0.0f};
    int32_t underWater = 0;
    int32_t shadowVisible = 0;
    Vec3 shadowCorners[4];
    float screenX = 0.0f, screenY = 0.0f, screenDepth = 0.0f;

    // ---- A practice monster of the training map (moved by the own craft) ----
    uint8_t trainingPattern = 0;         // 0 still, 1 bob, 2 lengthwise run, 3 both
    int32_t verticalSign = 1;            // +1 rising, -1 sinking
    int32_t lengthwiseSign = 1;          // +1 towards larger z
    uint8_t placementRecord[60] = {};    // the map's placement record it was made from

private:
    // Advances the path one step and puts the monster on its current key; true once the
    // path has ended.
    bool FollowSkillPath(float dt, Vec3* pos, Vec3* forward, Vec3* upVector);
    void DeleteSkillPath();
    void SendSkillPathEnd();
    void EndDeathTarget();
    void MakeNameTag();
    void UpdateWorldMatrix();
    void UpdateCell();
    void Fade(float rate, float dt);
    float ContactRadius() const;
};
