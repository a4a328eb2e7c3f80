#pragma once
// The own craft's host over the application's real components: the sockets, the keyboard
// and cursor, the current terrain and scene, the camera, the sound system and the system
// messages. Components that do not exist answer as the craft's defaults do.
#include "units/OwnCraftHost.h"

class CGameApp;
class CLoadingScreen;
class CSystemMenu;

// The front end's own-craft hooks: the loading screen's arrival steps and the system
// menu's leave track and flight.
void BindOwnCraftLoadingHooks(CGameApp& app, CLoadingScreen& screen);
void BindOwnCraftMenuHooks(CGameApp& app, CSystemMenu& menu);
// The stop question's answer and the frame animation's object event, bound to the craft.
void BindOwnCraftManoeuvreHooks(CGameApp& app);
// The interface root's leave flight at the server's shutdown: the leave track placed ahead,
// the screen's fade, the flight whose end ends the game, or the game's end at once.
void BindOwnCraftLeaveHooks(CGameApp& app);
// The own name tag's maker for the craft, and the name copied into the own name text.
void BindOwnNameTagMaker();
void SetOwnNameText(CGameApp& app, const char* name);

class CEffectObject;
class CObject3D;

// The object the world takes as the own craft (effects shown on the own character ride on
// it); null while the craft is not flown by the application's host.
CObject3D* OwnCraftObject(CGameApp& app);
struct IDirect3DDevice9;
struct IDirect3DVertexBuffer9;

class CGameAppOwnCraftHost : public IOwnCraftHost
{
public:
    explicit CGameAppOwnCraftHost(CGameApp& app) : m_app(app) {}
    ~CGameAppOwnCraftHost();

    void WriteFieldMessage(uint16_t type, const void* body, size_t length) override;
    void WriteFieldPacket(const void* bytes, size_t length) override;
    void WriteImPacket(const void* bytes, size_t length) override;
    // The client's craft reads its gear from its own item store; before that exists it wears nothing.
    const ItemInfo* EquippedItem(int) override { return nullptr; }
    uint32_t EquippedItemNumber(int) override { return 0; }
    uint32_t ArmourColourWord() override { return 0; }

    void ChangeBodyCondition(uint32_t low, uint32_t high, bool on) override;
    // The main interface's unit status icons (GameAppHudOverlays.cpp).
    void SetUnitStatusIcon(int icon, bool on) override;
    void AddUnitStatusBits(uint32_t bits) override;
    void PlaySound(int number, const Vec3* at) override;
    void StopSound(int number) override;
    void AddSystemMessage(const char* text, uint32_t colour, int lineKind) override;
    bool CharacterMode() override;
    bool EngineSkillOn() override;
    void RaiseMoveSendCountdown(float seconds) override;
    float FrameSeconds() override;

    bool ReadKeys(uint8_t keys[256]) override;
    bool CursorPoint(int* x, int* y) override;
    void MoveCursorTo(int x, int y) override;
    bool CameraMatrices(Mat4* view, Mat4* projection) override;
    void ScreenSize(int* width, int* height) override;
    bool TextEntryActive() override;
    // The application's chat mode: set while a window of the chat's side menu is open.
    bool ChatMode() override;
    bool QuestHelpPageShown() override;
    void ClearChatMode() override;
    int GameState() override;
    int AutoLevelOption() override;
    bool MainWindowActive() override;

    const TerrainData* Terrain() override;
    bool MapHasTerrain() override;
    float WaterLevel() override;
    float SceneHeightLimit() override;
    bool SceneLoaded() override;
    float RayMapObjects(MapObjectRay kind, const Vec3& origin, const Vec3& direction, Vec3* normal) override;
    float RayMapObjectsAroundShip(const Vec3& origin, const Vec3 (&directions)[6], const float (&lengths)[6]) override;
    float RayMonsters(const Vec3& origin, const Vec3 (&directions)[6], const float (&lengths)[6], Vec3* normal,
                      int32_t* clientIndex) override;

    void CameraShake() override;
    void CameraCollisionJolt() override;
    void CameraSetView(const Vec3& eye, const Vec3& direction, float angle, float distance) override;
    bool CameraFirstPerson() override;
    void CameraTogglePersonView() override;
    void CameraSetPersonView(bool firstPerson) override;
    bool CameraFreeLook() override;
    // The inventory shows in its panel or in a city building (GameAppInventoryWindow.cpp).
    bool InventoryWindowShown() override;
    void* LoadSelectTexture(const char* entry) override;
    void ReleaseTexture(void* texture) override;
    void SetupCamera() override;
    bool CameraEye(Vec3* eye) override;
    bool WorldToScreen(const Vec3& point, int* x, int* y, int* depth) override;
    void AddSpark(const Vec3& at, bool terrainHit) override;
    int MapKindNumber() override;

    // The status bar's gauges, the interface's windows and options, the report position.
    void SetBoosterGauge(float remaining, float capacity) override;
    void SetSpeedGauge(float speed, float minimum, float boostBase) override;
    bool HasStatusBar() override;
    void SetStatusGauge(Gauge gauge, float current, float maximum) override;
    void CloseAllPanels() override;
    void CloseOpenBuilding() override;
    bool InterfaceHoldsKeyboard() override;
    bool TutorialActive() override;
    void SaveOptions() override;
    void SetLastSentPosition(const Vec3& position) override;
    void AddMessageBox(const char* text, int kind, uint32_t param1, uint32_t param2) override;
    int CharacterIndexOf(const void* unit) override;

    bool IsFormationFlight() override;
    int FormationRole() override;
    void LeaveFormationFlight() override;

    void DrawCraftModel(int model, const Mat4& world) override;
    bool DrawPreviewModel(int model, const Mat4& world) override;
    void DrawEffectSlotMesh(void* mesh, const Mat4& world) override;
    bool DrawPreviewMesh(const char* name, const Mat4& world) override;
    const ItemInfo* ShopPreviewArmour() override;
    void WriteShadowQuad(const Vec3 corners[4]) override;
    void SendGameEnd() override;
    void SetSelectSlotSummary(const CharacterSummary& summary) override;
    void AddEffectAt(int number, const Vec3& at) override;
    void StartBoosterEffect() override;
    void EndGroundEffects() override;
    void ChangeGroundEffects(int contact, float height) override;
    // Targeting (GameAppOwnCraftTargeting.cpp).
    int CursorKind() override;
    void SetCursorKind(int kind) override;
    bool InterfaceHoldsCursor() override;

    // The weapons' fire gates, clock, warp-gate safe area and item use
    // (GameAppOwnCraftWeapons.cpp).
    bool AltHeld() override;
    int TutorialLesson() override;
    void SetTutorialWeaponFired(bool secondary) override;
    void ReloadWeaponIcon(int which) override;
    uint32_t MilliTime() override;
    bool IsPkMap() override;
    bool WarpGateWithin(const Vec3& at, float radius) override;
    void UseInventoryItem(uint64_t uniqueNumber) override;

    // Window input, manoeuvres, event objects and the training sweep
    // (GameAppOwnCraftManoeuvres.cpp).
    bool MessageBoxOpen() override;
    bool LeaveCountdownRunning() override;
    void ShowMapEdgeNotice() override;
    bool CharacterNear(const Vec3& at, float radius) override;
    int TutorialMode() override;
    int TutorialStep() override;
    void MarkTutorialRoll(bool left) override;
    void MarkTutorialRestartDone() override;
    void SetCameraLookAround(bool on) override;
    void CameraAddPitch(int delta) override;
    void CameraSetYawOffset(int delta) override;
    void MirrorPoint(int* x, int* y) override;
    void TalkKey(bool down, uint32_t lParam) override;
    bool HasMapObjectMeshes() override;
    bool TouchedEventObject(float distance, EventObjectView* out) override;
    uint16_t EventObjectPathNumber(const void* handle) override;
    bool EventObjectByIndex(int eventIndex, EventObjectView* out) override;
    void AttachCraftEffect(int number) override;
    void PlayPrologue(int objectNumber) override;
    void MarkTutorialGateLessonDone() override;
    void ReachTutorialCheckpoint(const Vec3& at) override;
    void RequestObjectEvent(int objectNumber) override;
    void RequestDeparture(int kind) override;
    bool QuestAt(int i, uint32_t* number, uint8_t* state) override;
    void SetQuestState(uint32_t number, uint8_t state) override;
    void ClampMapObjectClocks(float ceiling) override;
    const MonsterPlacementRecord* MonsterPlacements(size_t* count) override;
    size_t MonsterCount() override;
    CMonsterUnit* MonsterAt(size_t i) override;
    bool AddTrainingMonster(CMonsterUnit* monster) override;
    // Paths and warps (GameAppOwnCraftPaths.cpp).
    CCinemaTrack* CreateCinemaTrack(const char* name) override;
    void CameraSetLookAt(const Vec3& eye, const Vec3& direction, const Vec3& up) override;
    void CenterCursor() override;
    bool DescribeEventObject(const void* handle, EventObjectView* out) override;
    bool FindNearestEventObject(const Vec3& at, int eventIndex, EventObjectView* out) override;
    bool FindEventObjectInRange(int eventType, const Vec3& at, float radius, EventObjectView* out) override;
    bool FindNearestWarpGate(const Vec3& at, float radius, EventObjectView* out) override;
    bool LastEventObjectOfType1(EventObjectView* out) override;
    bool PickEventObjectOfType(int eventType, bool random, EventObjectView* out) override;
    void StartScreenFade(int mode, float seconds, uint32_t colour) override;
    void PlaceAvatar(const Vec3& at) override;
    void SetCharacterMode(bool on) override;
    void ResetAvatar() override;
    void AddMapObjectBodyCondition(const void* handle, uint32_t low, uint32_t high) override;
    void AddEffectOnObject(int number, const void* handle) override;
    bool PendingQuestMapMove(uint32_t* questIndex) override;
    int AwayFromHomeCity(uint8_t influence, uint16_t mapIndex) override;
    void ClearDeadNotify() override;
    void SendMoveReportNow() override;
    void ShowHelpTip(int page, int x, int y) override;

    // The craft's ground shadow from its quad buffer through the unit mesh cache (the
    // scene's own-craft step): while the craft's probe found ground.
    void DrawShadowQuad();
    void ReleaseShadowQuad();

    // The engine's flame and exhaust ribbon: an effect object of the worn engine's model
    // number on the craft's pose, whose conditions follow the craft's throttle bits (0x80,
    // 0x100, 0x200 booster, 0x400). Once a frame, after the craft's step.
    void UpdateEngineEffect();
    // The game end killed every effect object: the engine's is no longer this host's.
    void ForgetEngineEffect()
    {
        m_engineEffect = nullptr;
        m_engineNumber = 0;
    }

    // The craft's stand-in object for the effects (the owner of its spray and dust),
    // made on first use and placed on the craft's pose: what the effect objects take as
    // the own craft.
    CObject3D* EffectOwner() { return GroundEffectOwner(); }

    // The effect number of a collision's spark.
    static constexpr int kSparkEffect = 1100001;
    // The effect number of the booster's effect on the craft.
    static constexpr int kBoosterEffect = 1100012;

private:
    // The craft is no effect owner of its own: its spray and dust ride on this object,
    // which follows the craft's pose once a frame after its step.
    CObject3D* GroundEffectOwner();
    void FollowCraft();

    CGameApp& m_app;
    CObject3D* m_groundOwner = nullptr;
    CEffectObject* m_engineEffect = nullptr;   // a child of the effect root while alive
    int32_t m_engineNumber = 0;
    Mat4 m_enginePose = MatIdentity();
    // The shadow's four-vertex buffer, made on the device it was first written on.
    IDirect3DVertexBuffer9* m_shadowQuad = nullptr;
    IDirect3DDevice9* m_shadowDevice = nullptr;
};
