#pragma once
// The application side of the other units: what their ticks and handlers need of the
// running client (frame time, own craft, scene grid and draw lists, game-info records,
// request lists, field socket), and the unit messages' context over the scene's maps.
#include "handlers/UnitHandlers.h"
#include "units/UnitObject.h"

#include <map>

class CGameApp;
class CMonsterUnit;
class COtherCharacter;
class CScene;
class CEffectManager;
class CMapObject;
class CTerrainMap;

class CGameAppUnitWorld : public IUnitWorld {
public:
    explicit CGameAppUnitWorld(CGameApp& app) : m_app(app) {}

    // Runs the unit handler of a field message type; false for other types.
    bool HandleMessage(uint16_t type, const uint8_t* body, int length);
    // The body condition of another unit routed by the own-status handlers.
    void OtherBodyCondition(uint16_t index, uint32_t low, uint32_t high);
    // The maps and state the unit handlers work on, as they are now.
    UnitHandlerContext Context();

    CNodeBase* EffectRoot() override;
    bool IsCharacterMode() override;
    // A walking avatar model's eye height.
    float AvatarModelHeight(int32_t model) override;
    void EndOwnedEffect(CNodeBase* owner, uint32_t effectNumber) override;
    void SetSceneEffectCondition(uint32_t effectNumber, BodyConditionMask mask) override;
    float FrameTime() override;
    // Help tips of the units (the pick-up tip): the main interface's (GameAppHelpWindow.cpp).
    void ShowHelpTip(int tip, int x, int y) override;
    uint16_t OwnClientIndex() override;
    int OwnState() override;
    Vec3 OwnPosition() override;
    uint8_t OwnInfluence() override;
    int OwnLevel() override;
    void ForgetLockOn(CNodeBase* unit) override;
    bool IsCharacterAttackable(CNodeBase* unit) override;
    CNodeBase* OwnLockOnTarget() override;
    void SetOwnLockOnTarget(CNodeBase* unit) override;
    // The roll answer for the own craft (GameAppOwnCraftManoeuvres.cpp).
    void StartOwnRoll(uint8_t left) override;
    const ItemInfo* FindItem(uint32_t number) override;
    const MonsterInfo* FindMonster(uint32_t number) override;
    void QueueRequest(UnitRequestList list, uint16_t index) override;
    void SendField(uint16_t type, const void* body, int length) override;
    void AddUnitToCell(CNodeBase* unit) override;
    void MoveUnitToCell(CNodeBase* unit) override;
    void ForgetObject(CNodeBase* unit) override;
    int GridCellsX() override;
    int GridCellsZ() override;
    float GroundHeightAt(const Vec3& point) override;
    bool TerrainNormalAt(const Vec3& point, Vec3* normal) override;
    void RequestBrigadeName(uint32_t brigade) override;
    bool IsTrainingMap() override;
    Vec3 CameraPosition() override;
    float NearModelDistance() override;
    bool InViewFrustum(const Vec3& centre, float radius) override;
    void AddVisibleUnit(CNodeBase* unit) override;
    void AddMessage(const char* text, uint32_t colour) override;
    void DrawUnit(CUnitObject* unit) override;
    void DrawCharacterAvatar(COtherCharacter* character) override;
    void SetUnitSpecular(bool on) override;
    bool OwnRadarWorn() override;
    bool IsNight() override;
    void LightUnit(bool lamp) override;
    int EffectReductionOption() override;
    float FrameRate() override;
    uint32_t OwnRights() override;
    CNodeBase* MakeTextBalloon(CNodeBase* owner, const char* text, uint32_t colour, int fontSize, int width,
                               int height, int wrapWidth, int framed, int fontFlags) override;
    bool WorldToScreen(const Vec3& point, float* x, float* y, float* depth) override;
    void BackBufferSize(int* width, int* height) override;
    bool IsPositionBlocked(const Vec3& point) override;
    float WaterLevel() override;
    float CameraGroundHeight(const Vec3& point) override;
    bool MapHasTerrain() override;
    int ShadowOption() override;
    // No scene step reads a shadow list: a unit draws its own ground quad when shadowVisible is set.
    void AddShadowUnit(CNodeBase*) override {}
    CNodeBase* MakeShadowQuad(CNodeBase* owner) override;
    void WriteShadowQuad(CNodeBase* quad, const Vec3 (&strip)[4]) override;
    CNodeBase* OwnCandidateTarget() override;
    bool EventObjectNear(const Vec3& point, float radius) override;
    float MapObjectDistanceBelow(const Vec3& from) override;
    void SetMapPlaceholderShown(CNodeBase* monster, uint32_t objectNumber, const Vec3& at, int shown) override;
    bool StartSkillPath(CNodeBase* unit, uint32_t number) override;
    CCinemaTrack* CreateCinemaTrack(const char* name, int fromArchive) override;
    bool IsFightOpponent(uint32_t number) override;
    uint32_t OwnEnemyFlags() override;
    bool IsBrigadeWarOpponent(uint32_t brigade) override;
    bool IsFormationLeader(uint32_t number) override;
    bool IsFlyingFormationMember(uint32_t number) override;
    bool IsFlyingFormationMemberAt(uint16_t clientIndex) override;
    void CountNearOwnCraft(bool monster) override;
    void FormationMemberGone(uint32_t number) override;
    uint64_t LinkFormationMember(uint32_t number) override;
    void FollowLeaderCondition(bool take, uint32_t takeLow, uint32_t takeHigh, int throttle, uint32_t sendLow,
                               uint32_t sendHigh) override;
    void LeaveFormationFlight(bool land) override;
    // The own skills: the cloak's visibility mode, and the own skills an option code
    // cancels (GameAppSkillHost.cpp).
    int OwnVisibilityMode() override;
    void CancelOwnSkillsByCode(uint32_t code, uint32_t skillNumber) override;
    // The weapon shots (GameAppShotWorld.cpp).
    void CreateShot(ShotKind kind, CUnitObject* owner, const AttackSlot& slot, const ItemInfo* info) override;
    void ReleaseShotsAimedAt(CUnitObject* unit) override;
    void AddShot(CNodeBase* shot) override;
    CUnitObject* FindUnit(int clientIndex) override;
    CUnitObject* OwnCraft() override;
    const std::map<int, COtherCharacter*>* SceneCharacters() override;
    const std::map<int, CMonsterUnit*>* SceneMonsters() override;
    void ChangeIncomingShots(int delta) override;
    bool OwnRolling(float* rollTime) override;
    int OwnFlyingState() override;
    float OwnRadarRange() override;
    uint8_t OwnSecondaryWeaponMode() override;
    // The own secondary weapon forgets a mine that goes.
    void ForgetOwnMine(CNodeBase* mine) override;
    int OwnWeaponMode() override;
    bool IntersectMapObjects(const Vec3& from, const Vec3& direction, float length, const CObject3D* target, Vec3* hit,
                             Vec3* normal) override;
    float MonsterMeshRadius(CMonsterUnit* monster) override;
    bool IntersectMonsterMesh(CMonsterUnit* monster, const Vec3& from, const Vec3& direction, float* distance) override;
    bool CameraEyeFrame(Vec3* up, Vec3* view, Vec3* cross) override;
    void FlashHitArrow(int arrow) override;
    // Field items: the scene's list, the own craft's dummies and bonus, the pick-up request.
    CFieldItemObject* FindFieldItem(uint32_t unique) override;
    CFieldItemObject* FindFieldItemOfOwner(CNodeBase* unit) override;
    CFieldItemObject* FindOwnDummy(uint32_t index) override;
    uint32_t OwnCharacterNumber() override;
    bool TutorialRunning() override;
    int MapSightDistance() override;
    void FatalClose(const char* text) override;
    void WriteFieldRaw(const void* message, int length) override;
    void AddOwnDesiredParameter(uint8_t code, float value) override;
    void RemoveOwnDesiredParameter(uint8_t code, float value) override;
    void DrawBalloonCentred(CNodeBase* balloon, int x, int y) override;

    // The client's bindings of the portable world objects: the effect owners' answers,
    // the body-condition sets' sounds and the own craft's answer to attacks on it.
    static void BindClient();
    // Every monster of the scene with that number reloads its model from the record the
    // info cache now holds; the cache calls it while it holds its lock.
    static void ReloadMonsterModels(CScene* scene, uint32_t monsterNumber);
    // The monsters' name tags at their projected label points, over the world.
    static void DrawMonsterNameTags();

    // The scene's draw hooks for the units: the monsters' and other characters' extra
    // passes and the own craft's, through the mesh caches.
    static void BindSceneDraws(CScene* scene);
    static void DrawMonsterModel(CMonsterUnit* monster);
    static void DrawCharacterUnit(COtherCharacter* character);
    static void DrawOwnCraft();
    // The effect passes' walk over the other characters and the monsters: their
    // body-condition sets, with the unit's alpha; in the late walk a character's
    // occlusion word stands in the manager's occlusion test while its set is drawn.
    static void WalkUnitEffects(CEffectManager* manager, int lateWalk);

private:
    bool HandleInfoAnswer(uint16_t type, const uint8_t* body, int length);
    bool HandleWorldEvent(uint16_t type, const uint8_t* body, int length);

    CGameApp& m_app;
    // The map placeholders hidden while their monster lives, out of the terrain's list,
    // with the terrain they came from.
    struct HiddenPlaceholder {
        CMapObject* object;
        CTerrainMap* terrain;
    };
    std::map<CNodeBase*, HiddenPlaceholder> m_hiddenPlaceholders;
};
