#pragma once
// What the own craft needs from the rest of the client, kept narrow so that the craft's
// rules build natively: the two sockets, the worn items, the application's body-condition
// bookkeeping, the status bar, system messages and sounds. The application binds it to
// its components; tests and the flight trace tool bind it to recorders. No operation has
// a default, so a host that leaves one out does not compile.
#include "handlers/CharacterRecords.h"
#include "units/VectorMath.h"
#include "world/MapFormat.h"

#include <cstddef>
#include <cstdint>

struct ItemInfo;
class CCinemaTrack;

// A map event object as the craft's paths read it: an opaque handle the host knows the
// object by, its position, the vector stored after the position (a path's up vector), its
// own and linked event indices, its object number and its event type.
struct EventObjectView {
    const void* handle = nullptr;
    Vec3 position;
    Vec3 vector;
    int32_t eventIndex = 0;
    int32_t targetEventIndex = 0;
    int32_t objectNumber = 0;
    uint8_t eventType = 0;
};

// Which solid map objects a ray is tested against.
enum class MapObjectRay {
    Any,            // every collision object
    Building,       // buildings with collision only
    NonBuilding,    // collision objects that are not buildings
    WithMargin,     // the wider pre-test over all collision candidates
};

// No hit: the distance the ray tests return.
constexpr float kNoRayHit = 10000.0f;

// A practice monster's placement (a 60-byte record of the map's monster list).
#pragma pack(push, 1)
struct MonsterPlacementRecord {
    uint8_t reserved0[40];
    uint32_t monsterNumber;             // 40
    int16_t cellX;                      // 44
    int16_t cellZ;                      // 46
    uint16_t height;                    // 48
    uint8_t pattern;                    // 50: the movement pattern, 0-3
    uint8_t reserved51;
    uint16_t wave;                      // 52
    uint8_t reserved54[6];
};
#pragma pack(pop)
static_assert(sizeof(MonsterPlacementRecord) == 60, "MonsterPlacementRecord size");

class CMonsterUnit;

class IOwnCraftHost {
public:
    virtual ~IOwnCraftHost() = default;

    // The field socket's message write: the type, then the body.
    virtual void WriteFieldMessage(uint16_t type, const void* body, size_t length) = 0;
    // Raw packet writes: the bytes already start with the type.
    virtual void WriteFieldPacket(const void* bytes, size_t length) = 0;
    virtual void WriteImPacket(const void* bytes, size_t length) = 0;

    // The worn items of a craft that has no item store of its own (tests that hand the
    // craft its gear directly). The client's craft always reads its own store; before the
    // store exists the craft wears nothing, so "none" is the honest answer, not a gap.
    // The effective record of the item worn at an equipment position (0-8), null when
    // the position is empty or the record is not known yet.
    virtual const ItemInfo* EquippedItem(int position) = 0;
    // The item number at a position, 0 when empty; the armour's colour word.
    virtual uint32_t EquippedItemNumber(int position) = 0;
    virtual uint32_t ArmourColourWord() = 0;

    // Sets or clears application body-condition bits; reports only a real change.
    virtual void ChangeBodyCondition(uint32_t low, uint32_t high, bool on) = 0;
    virtual void SetUnitStatusIcon(int icon, bool on) = 0;
    // Status bits that join the blinking set without becoming the current warning.
    virtual void AddUnitStatusBits(uint32_t bits) = 0;
    // The HUD's weapon gauge takes the icon of the weapon now fitted (1 primary, 2 secondary).
    virtual void ReloadWeaponIcon(int which) = 0;
    virtual void PlaySound(int number, const Vec3* at) = 0;
    virtual void StopSound(int number) = 0;
    virtual void AddSystemMessage(const char* text, uint32_t colour, int lineKind) = 0;

    virtual bool CharacterMode() = 0;
    // The skill manager's engine-skill flag (a reverse-thrust skill runs).
    virtual bool EngineSkillOn() = 0;

    virtual void SetBoosterGauge(float remaining, float capacity) = 0;
    virtual void SetSpeedGauge(float speed, float minimum, float boostBase) = 0;
    // The status bar's HP, SP, EP and DP gauges: shown only while the bar exists.
    enum class Gauge { Hp, Sp, Ep, Dp };
    virtual bool HasStatusBar() = 0;
    virtual void SetStatusGauge(Gauge gauge, float current, float maximum) = 0;
    virtual void SetSelectSlotSummary(const CharacterSummary& summary) = 0;
    // The game end of the system menu (the leave flight's end).
    virtual void SendGameEnd() = 0;
    // An effect object of a number at a world point, into the application's effect root.
    virtual void AddEffectAt(int number, const Vec3& at) = 0;
    // The booster's effect (1100012) on the craft, made as the booster starts unless
    // effects are off or one already exists. The unit base fades it (condition 0x4) when
    // the booster ends.
    virtual void StartBoosterEffect() = 0;
    // The craft's ground effects: end its running spray and dust; or end them and start
    // those of a new contact (1: spray at `height`, 2: dust under it, 0: none).
    virtual void EndGroundEffects() = 0;
    virtual void ChangeGroundEffects(int contact, float height) = 0;
    // The object event of an event object by number (a path's end object).
    virtual void RequestObjectEvent(int objectNumber) = 0;
    // The warp a city take-off waits for, sent when its climb ends: 2 the city frame's
    // warp request, 3 the warp gate window's; any other kind sends nothing.
    virtual void RequestDeparture(int kind) = 0;

    // The move-send countdown of the application: raised to at least `seconds`.
    virtual void RaiseMoveSendCountdown(float seconds) = 0;

    // The frame's elapsed seconds (already smoothed by the frame step).
    virtual float FrameSeconds() = 0;

    // ---- Input: the keyboard state (256 bytes, bit 0x80 = held) and the cursor ----
    virtual bool ReadKeys(uint8_t keys[256]) = 0;
    // The cursor in the client area (mirrored as the options say); false when unknown.
    virtual bool CursorPoint(int* x, int* y) = 0;
    virtual void ScreenSize(int* width, int* height) = 0;
    virtual void CenterCursor() = 0;
    // Puts the cursor on a client-area point (given as CursorPoint reports points).
    virtual void MoveCursorTo(int x, int y) = 0;
    // The camera's view and projection matrices; false without a camera.
    virtual bool CameraMatrices(Mat4* view, Mat4* projection) = 0;
    virtual bool TextEntryActive() = 0;
    virtual bool ChatMode() = 0;
    // The quest help window is shown with a page: the craft holds its throttle down.
    virtual bool QuestHelpPageShown() = 0;
    virtual int GameState() = 0;
    // Word 20 of the options: 1 levels the craft by the cursor's distance from the centre.
    virtual int AutoLevelOption() = 0;
    virtual bool MainWindowActive() = 0;

    // ---- The map: terrain from the map reader, water level, altitude limit ----
    virtual const TerrainData* Terrain() = 0;
    virtual bool MapHasTerrain() = 0;
    virtual float WaterLevel() = 0;
    // The scene's height value (1600 unless the map says otherwise).
    virtual float SceneHeightLimit() = 0;
    virtual bool SceneLoaded() = 0;
    // The map-object ray tests: the distance to the first hit (kNoRayHit when none) and
    // the hit surface's normal.
    virtual float RayMapObjects(MapObjectRay kind, const Vec3& origin, const Vec3& direction, Vec3* normal) = 0;
    // The six guard rays of a path step (unit directions from `origin`, each with its
    // length) against the map objects around the craft: the distance of the first hit
    // shorter than its ray, kNoRayHit when none. The client tests all six in one pass over
    // the objects near the craft; a simple host may ask the single-ray test six times.
    virtual float RayMapObjectsAroundShip(const Vec3& origin, const Vec3 (&directions)[6], const float (&lengths)[6]) = 0;
    // The craft's six collision rays (unit directions from `origin`, each with its length)
    // against the models of the scene's monsters around it: the distance of the first hit
    // shorter than its ray, the hit surface's normal and the monster's client index;
    // kNoRayHit when none. The test notes where that monster stood as the craft's last
    // collided one.
    virtual float RayMonsters(const Vec3& origin, const Vec3 (&directions)[6], const float (&lengths)[6],
                              Vec3* normal, int32_t* clientIndex) = 0;

    // ---- Camera and effects ----
    virtual void CameraShake() = 0;
    virtual void CameraCollisionJolt() = 0;
    virtual void CameraSetView(const Vec3& eye, const Vec3& direction, float angle, float distance) = 0;
    // The application's camera set-up for the craft (view behind it, projection).
    virtual void SetupCamera() = 0;
    virtual bool CameraFirstPerson() = 0;
    virtual void CameraTogglePersonView() = 0;
    virtual void CameraSetPersonView(bool firstPerson) = 0;
    virtual bool CameraFreeLook() = 0;
    // The camera's eye; false without a camera.
    virtual bool CameraEye(Vec3* eye) = 0;
    // A world point on the screen: pixels and the projected depth (w), each truncated; a
    // point at or behind the eye gives a depth of 0 or less. False without a camera.
    virtual bool WorldToScreen(const Vec3& point, int* x, int* y, int* depth) = 0;
    // The spark of a collision at a point. A terrain hit places none while an earlier
    // spark still burns; object and walking-gear contacts always place one.
    virtual void AddSpark(const Vec3& at, bool terrainHit) = 0;
    virtual void CloseAllPanels() = 0;
    // The building window the player is in, closed (nothing when none is open).
    virtual void CloseOpenBuilding() = 0;
    // A main-interface window has the keyboard (text entry, an open message box).
    virtual bool InterfaceHoldsKeyboard() = 0;
    virtual bool TutorialActive() = 0;
    // The options record written to its file (the person view is one of its words).
    virtual void SaveOptions() = 0;
    // The application's last reported position (the periodic move report compares with it).
    virtual void SetLastSentPosition(const Vec3& position) = 0;
    virtual void ClearChatMode() = 0;
    // The client index of another player's craft the craft points at (its lock-on target);
    // -1 for a monster or anything else.
    virtual int CharacterIndexOf(const void* unit) = 0;
    // The message boxes (kind 77: the revival question, 84: warped to the city).
    virtual void AddMessageBox(const char* text, int kind, uint32_t param1, uint32_t param2) = 0;
    // The kind number of the current map's record (8000-8999: event maps).
    virtual int MapKindNumber() = 0;

    // ---- Drawing: the unit mesh cache's models ----
    // Draws the model of a number with the world matrix; a model not loaded yet is asked
    // for and skipped this frame.
    virtual void DrawCraftModel(int model, const Mat4& world) = 0;
    // Draws the model straight into clip space (view and projection identity for the
    // draw, restored afterwards, lighting on again); false when the model is not loaded
    // yet (it is asked for).
    virtual bool DrawPreviewModel(int model, const Mat4& world) = 0;
    // Draws an effect slot's mesh straight into clip space at the world matrix, as the
    // preview model; a mesh the effect cache no longer holds is not drawn.
    virtual void DrawEffectSlotMesh(void* mesh, const Mat4& world) = 0;
    // Draws the effect cache's mesh of that name (the gear's flame, "06332800.obj") into
    // clip space at the world matrix as the preview's slot meshes, in its own colours;
    // false when it is not loaded yet (it is asked for).
    virtual bool DrawPreviewMesh(const char* name, const Mat4& world) = 0;
    // Inside a shop (game state 8): the armour the shop puts on the craft for a look (the
    // main interface's preview item at the armour's position); null when it shows none.
    virtual const ItemInfo* ShopPreviewArmour() = 0;
    // The four shadow corners in the quad's vertex order, into the craft's quad buffer.
    virtual void WriteShadowQuad(const Vec3 corners[4]) = 0;
    // The main interface's inventory window is shown.
    virtual bool InventoryWindowShown() = 0;
    // Inventory: a picture of "select.tex" as a device texture (null: none) and its release.
    virtual void* LoadSelectTexture(const char*) = 0;
    virtual void ReleaseTexture(void*) = 0;

    // ---- Targeting: the interface root's mouse-cursor word ----
    // The cursor kind the lock-on step chose (0 plain, 1 steering, 3 to 5 aiming, 11 a
    // skill waits for its target), and its writing.
    virtual int CursorKind() = 0;
    virtual void SetCursorKind(int kind) = 0;
    // The main interface's menu bar or hot-key overlay has the cursor: no aiming then.
    virtual bool InterfaceHoldsCursor() = 0;

    // ---- Formation: the formation manager's flight side ----
    virtual bool IsFormationFlight() = 0;
    virtual int FormationRole() = 0;
    virtual void LeaveFormationFlight() = 0;

    // ---- Weapons: the fire gates, the clock, the warp gates' safe area, item use ----
    // The main interface reports the Alt key held (the weapons hold their fire).
    virtual bool AltHeld() = 0;
    // The running tutorial's lesson; -1 while no tutorial runs.
    virtual int TutorialLesson() = 0;
    // The tutorial's event word for a fired primary (or secondary) weapon.
    virtual void SetTutorialWeaponFired(bool secondary) = 0;
    // The system's millisecond tick count.
    virtual uint32_t MilliTime() = 0;
    // Players may fight each other on the current map.
    virtual bool IsPkMap() = 0;
    // A warp gate of the scene lies within `radius` of the point.
    virtual bool WarpGateWithin(const Vec3& at, float radius) = 0;
    // An inventory item used as the inventory window uses it (a bullet item: the reload
    // request).
    virtual void UseInventoryItem(uint64_t uniqueNumber) = 0;

    // ---- Window input, rolls and grid manoeuvres ----
    // A message box is open (the application's flag).
    virtual bool MessageBoxOpen() = 0;
    // The system menu's log-off or game-exit countdown runs.
    virtual bool LeaveCountdownRunning() = 0;
    // The map-edge notice (notice 3).
    virtual void ShowMapEdgeNotice() = 0;
    // Another character of the scene stands within `radius` of the point.
    virtual bool CharacterNear(const Vec3& at, float radius) = 0;
    // The training sequence: its mode word (0 off), its step, and its roll flags.
    virtual int TutorialMode() = 0;
    virtual int TutorialStep() = 0;
    virtual void MarkTutorialRoll(bool left) = 0;
    // A stop release ran to its end: the tutorial's restart exercise is done.
    virtual void MarkTutorialRestartDone() = 0;
    // The camera's look-around flag and its mouse turns.
    virtual void SetCameraLookAround(bool on) = 0;
    virtual void CameraAddPitch(int delta) = 0;
    virtual void CameraSetYawOffset(int delta) = 0;
    // A mouse point from a message, mirrored as the options say.
    virtual void MirrorPoint(int* x, int* y) = 0;
    // The talk key (Z) down or up, with the key message's lParam: the voice bridge sends
    // its commands while a voice group is open.
    virtual void TalkKey(bool down, uint32_t lParam) = 0;

    // ---- Event objects and the training sweep ----
    virtual bool HasMapObjectMeshes() = 0;
    // The first event object within `distance` whose mesh the craft's probe rays hit.
    virtual bool TouchedEventObject(float distance, EventObjectView* out) = 0;
    // The path number of an event object (word 68 of its record), added to the path-track
    // base numbers of the hangar paths.
    virtual uint16_t EventObjectPathNumber(const void* handle) = 0;
    // The event object of that event index (the first the scene finds).
    virtual bool EventObjectByIndex(int eventIndex, EventObjectView* out) = 0;
    // An effect of that number attached to the craft (when the effect list exists).
    virtual void AttachCraftEffect(int number) = 0;
    // The tutorial's prologue at the exit gate (its stop, then the frame animation
    // "Prolog.tex", whose end asks for the gate object's event).
    virtual void PlayPrologue(int objectNumber) = 0;
    virtual void MarkTutorialGateLessonDone() = 0;
    virtual void ReachTutorialCheckpoint(const Vec3& at) = 0;
    // The quest manager's quests in order: false past the last.
    virtual bool QuestAt(int i, uint32_t* number, uint8_t* state) = 0;
    virtual void SetQuestState(uint32_t number, uint8_t state) = 0;
    // Every map object's animation clock: set to 0 (ceiling < 0) or held at the ceiling.
    virtual void ClampMapObjectClocks(float ceiling) = 0;
    // The map's monster placements (null and 0 without any).
    virtual const MonsterPlacementRecord* MonsterPlacements(size_t* count) = 0;
    // The scene's monsters in map order.
    virtual size_t MonsterCount() = 0;
    virtual CMonsterUnit* MonsterAt(size_t i) = 0;
    // A practice monster enters the unit grid and the scene's monster map, which owns it
    // from then on (false: not taken, the caller deletes it).
    virtual bool AddTrainingMonster(CMonsterUnit* monster) = 0;
    // ---- Paths and warps: cinema tracks, the free camera view, map event objects ----
    // A new cinema track from the archive entry of that name (the caller owns it); null
    // when the entry is missing.
    virtual CCinemaTrack* CreateCinemaTrack(const char* name) = 0;
    // The camera's free view from the eye along the direction with the up vector.
    virtual void CameraSetLookAt(const Vec3& eye, const Vec3& direction, const Vec3& up) = 0;
    // The event object a handle stands for; false when the handle is unknown.
    virtual bool DescribeEventObject(const void* handle, EventObjectView* out) = 0;
    // The event object of that event index nearest to the point; false when none.
    virtual bool FindNearestEventObject(const Vec3& at, int eventIndex, EventObjectView* out) = 0;
    // An event object of the type within `radius` of the point; false when none.
    virtual bool FindEventObjectInRange(int eventType, const Vec3& at, float radius, EventObjectView* out) = 0;
    // The nearest warp gate within `radius` of the point; false when none.
    virtual bool FindNearestWarpGate(const Vec3& at, float radius, EventObjectView* out) = 0;
    // The scene's last event object of type 1; false when the map has none.
    virtual bool LastEventObjectOfType1(EventObjectView* out) = 0;
    // ORs body-condition bits into a map object (its effects show them).
    virtual void AddMapObjectBodyCondition(const void* handle, uint32_t low, uint32_t high) = 0;
    // An effect object of a number attached to a map object (nothing without effects).
    virtual void AddEffectOnObject(int number, const void* handle) = 0;
    // ---- The hangar arrival: the player leaves the craft and walks ----
    // An event object of the type: the scene's first one, or with `random` one of them
    // picked at random; false when the map has none.
    virtual bool PickEventObjectOfType(int eventType, bool random, EventObjectView* out) = 0;
    // The application's full-screen fade (mode 0 fades to the colour, any other from it).
    virtual void StartScreenFade(int mode, float seconds, uint32_t colour) = 0;
    // The walking avatar stands at the point (its placement follows with ResetAvatar).
    virtual void PlaceAvatar(const Vec3& at) = 0;
    // The application's character-mode flag: the avatar walks instead of the craft flying.
    virtual void SetCharacterMode(bool on) = 0;
    // The walking avatar's placement as character mode begins.
    virtual void ResetAvatar() = 0;
    // The mission window waits for a quest-map move: its current mission's quest index.
    virtual bool PendingQuestMapMove(uint32_t* questIndex) = 0;
    // 1 when the map's home city is not the influence's own.
    virtual int AwayFromHomeCity(uint8_t influence, uint16_t mapIndex) = 0;
    // The application forgets the last death notice's no-revival word.
    virtual void ClearDeadNotify() = 0;
    // The position report sent at once (T_FC_MOVE with the accumulated report time), the
    // position kept as the last reported one and the report time restarted.
    virtual void SendMoveReportNow() = 0;
    // A page of the help window's tips at a screen point.
    virtual void ShowHelpTip(int page, int x, int y) = 0;
};
