#pragma once
// What the own craft needs from the rest of the client, kept narrow so that the craft's
// rules build natively: the two sockets, the worn items, the application's body-condition
// bookkeeping, the status bar, system messages and sounds. The application binds it to
// its components; tests and the flight trace tool bind it to recorders. Every operation
// has a do-nothing default, so a host may bind only what it has; a default that runs
// names itself once in the trace ("unbound hook: OwnCraftHost.NAME").
#include "handlers/CharacterRecords.h"
#include "units/VectorMath.h"
#include "world/MapFormat.h"
#include "world/UnboundHook.h"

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
    virtual void WriteFieldMessage(uint16_t type, const void* body, size_t length)
    {
        ReportUnboundHook("OwnCraftHost.WriteFieldMessage");
    }
    // Raw packet writes: the bytes already start with the type.
    virtual void WriteFieldPacket(const void* bytes, size_t length)
    {
        ReportUnboundHook("OwnCraftHost.WriteFieldPacket");
    }
    virtual void WriteImPacket(const void* bytes, size_t length) { ReportUnboundHook("OwnCraftHost.WriteImPacket"); }

    // The worn items of a craft that has no item store of its own (tests that hand the
    // craft its gear directly). The client's craft always reads its own store; before the
    // store exists the craft wears nothing, so "none" is the honest answer, not a gap.
    // The effective record of the item worn at an equipment position (0-8), null when
    // the position is empty or the record is not known yet.
    virtual const ItemInfo* EquippedItem(int position) { return nullptr; }
    // The item number at a position, 0 when empty; the armour's colour word.
    virtual uint32_t EquippedItemNumber(int position) { return 0; }
    virtual uint32_t ArmourColourWord() { return 0; }

    // Sets or clears application body-condition bits; reports only a real change.
    virtual void ChangeBodyCondition(uint32_t low, uint32_t high, bool on)
    {
        ReportUnboundHook("OwnCraftHost.ChangeBodyCondition");
    }
    virtual void SetUnitStatusIcon(int icon, bool on) { ReportUnboundHook("OwnCraftHost.SetUnitStatusIcon"); }
    // Status bits that join the blinking set without becoming the current warning.
    virtual void AddUnitStatusBits(uint32_t bits) { (void)bits; ReportUnboundHook("OwnCraftHost.AddUnitStatusBits"); }
    // The HUD's weapon gauge takes the icon of the weapon now fitted (1 primary, 2 secondary).
    virtual void ReloadWeaponIcon(int which) { (void)which; ReportUnboundHook("OwnCraftHost.ReloadWeaponIcon"); }
    virtual void PlaySound(int number, const Vec3* at) { ReportUnboundHook("OwnCraftHost.PlaySound"); }
    virtual void StopSound(int number) { ReportUnboundHook("OwnCraftHost.StopSound"); }
    virtual void AddSystemMessage(const char* text, uint32_t colour, int lineKind)
    {
        ReportUnboundHook("OwnCraftHost.AddSystemMessage");
    }

    virtual bool CharacterMode() { ReportUnboundHook("OwnCraftHost.CharacterMode"); return false; }
    // The skill manager's engine-skill flag (a reverse-thrust skill runs).
    virtual bool EngineSkillOn() { ReportUnboundHook("OwnCraftHost.EngineSkillOn"); return false; }

    virtual void SetBoosterGauge(float remaining, float capacity) { ReportUnboundHook("OwnCraftHost.SetBoosterGauge"); }
    virtual void SetSpeedGauge(float speed, float minimum, float boostBase)
    {
        ReportUnboundHook("OwnCraftHost.SetSpeedGauge");
    }
    // The status bar's HP, SP, EP and DP gauges: shown only while the bar exists.
    enum class Gauge { Hp, Sp, Ep, Dp };
    virtual bool HasStatusBar() { ReportUnboundHook("OwnCraftHost.HasStatusBar"); return false; }
    virtual void SetStatusGauge(Gauge gauge, float current, float maximum)
    {
        ReportUnboundHook("OwnCraftHost.SetStatusGauge");
    }
    virtual void SetSelectSlotSummary(const CharacterSummary& summary)
    {
        ReportUnboundHook("OwnCraftHost.SetSelectSlotSummary");
    }
    // The game end of the system menu (the leave flight's end).
    virtual void SendGameEnd() { ReportUnboundHook("OwnCraftHost.SendGameEnd"); }
    // An effect object of a number at a world point, into the application's effect root.
    virtual void AddEffectAt(int number, const Vec3& at) { ReportUnboundHook("OwnCraftHost.AddEffectAt"); }
    // The booster's effect (1100012) on the craft, made as the booster starts unless
    // effects are off or one already exists. The unit base fades it (condition 0x4) when
    // the booster ends.
    virtual void StartBoosterEffect() { ReportUnboundHook("OwnCraftHost.StartBoosterEffect"); }
    // The craft's ground effects: end its running spray and dust; or end them and start
    // those of a new contact (1: spray at `height`, 2: dust under it, 0: none).
    virtual void EndGroundEffects() { ReportUnboundHook("OwnCraftHost.EndGroundEffects"); }
    virtual void ChangeGroundEffects(int contact, float height)
    {
        ReportUnboundHook("OwnCraftHost.ChangeGroundEffects");
    }
    // The object event of an event object by number (a path's end object).
    virtual void RequestObjectEvent(int objectNumber) { ReportUnboundHook("OwnCraftHost.RequestObjectEvent"); }

    // The move-send countdown of the application: raised to at least `seconds`.
    virtual void RaiseMoveSendCountdown(float seconds) { ReportUnboundHook("OwnCraftHost.RaiseMoveSendCountdown"); }

    // The frame's elapsed seconds (already smoothed by the frame step).
    virtual float FrameSeconds() { ReportUnboundHook("OwnCraftHost.FrameSeconds"); return 0.0f; }

    // ---- Input: the keyboard state (256 bytes, bit 0x80 = held) and the cursor ----
    virtual bool ReadKeys(uint8_t keys[256]) { ReportUnboundHook("OwnCraftHost.ReadKeys"); return false; }
    // The cursor in the client area (mirrored as the options say); false when unknown.
    virtual bool CursorPoint(int* x, int* y) { ReportUnboundHook("OwnCraftHost.CursorPoint"); return false; }
    virtual void ScreenSize(int* width, int* height)
    {
        ReportUnboundHook("OwnCraftHost.ScreenSize");
        *width = 800;
        *height = 600;
    }
    virtual void CenterCursor() { ReportUnboundHook("OwnCraftHost.CenterCursor"); }
    // Puts the cursor on a client-area point (given as CursorPoint reports points).
    virtual void MoveCursorTo(int x, int y)
    {
        (void)x;
        (void)y;
        ReportUnboundHook("OwnCraftHost.MoveCursorTo");
    }
    // The camera's view and projection matrices; false without a camera.
    virtual bool CameraMatrices(Mat4* view, Mat4* projection)
    {
        (void)view;
        (void)projection;
        ReportUnboundHook("OwnCraftHost.CameraMatrices");
        return false;
    }
    virtual bool TextEntryActive() { ReportUnboundHook("OwnCraftHost.TextEntryActive"); return false; }
    virtual bool ChatMode() { ReportUnboundHook("OwnCraftHost.ChatMode"); return false; }
    virtual int GameState() { ReportUnboundHook("OwnCraftHost.GameState"); return 7; }
    // Word 20 of the options: 1 levels the craft by the cursor's distance from the centre.
    virtual int AutoLevelOption() { ReportUnboundHook("OwnCraftHost.AutoLevelOption"); return 0; }
    virtual bool MainWindowActive() { ReportUnboundHook("OwnCraftHost.MainWindowActive"); return true; }

    // ---- The map: terrain from the map reader, water level, altitude limit ----
    virtual const TerrainData* Terrain() { ReportUnboundHook("OwnCraftHost.Terrain"); return nullptr; }
    virtual bool MapHasTerrain() { return Terrain() != nullptr; }
    virtual float WaterLevel() { ReportUnboundHook("OwnCraftHost.WaterLevel"); return 0.0f; }
    // The scene's height value (1600 unless the map says otherwise).
    virtual float SceneHeightLimit() { ReportUnboundHook("OwnCraftHost.SceneHeightLimit"); return 1600.0f; }
    virtual bool SceneLoaded() { ReportUnboundHook("OwnCraftHost.SceneLoaded"); return true; }
    // The map-object ray tests: the distance to the first hit (kNoRayHit when none) and
    // the hit surface's normal.
    virtual float RayMapObjects(MapObjectRay kind, const Vec3& origin, const Vec3& direction, Vec3* normal)
    {
        ReportUnboundHook("OwnCraftHost.RayMapObjects");
        return kNoRayHit;
    }
    // The six guard rays of a path step (unit directions from `origin`, each with its
    // length) against the map objects around the craft: the distance of the first hit
    // shorter than its ray, kNoRayHit when none. The client tests all six in one pass over
    // the objects near the craft; this default asks the single-ray test six times.
    virtual float RayMapObjectsAroundShip(const Vec3& origin, const Vec3 (&directions)[6], const float (&lengths)[6])
    {
        float best = kNoRayHit;
        for (int i = 0; i < 6; ++i) {
            const float hit = RayMapObjects(MapObjectRay::Any, origin, directions[i], nullptr);
            if (hit < lengths[i] && hit < best)
                best = hit;
        }
        return best;
    }
    // The craft's six collision rays (unit directions from `origin`, each with its length)
    // against the models of the scene's monsters around it: the distance of the first hit
    // shorter than its ray, the hit surface's normal and the monster's client index;
    // kNoRayHit when none. The test notes where that monster stood as the craft's last
    // collided one.
    virtual float RayMonsters(const Vec3& origin, const Vec3 (&directions)[6], const float (&lengths)[6],
                              Vec3* normal, int32_t* clientIndex)
    {
        ReportUnboundHook("OwnCraftHost.RayMonsters");
        return kNoRayHit;
    }

    // ---- Camera and effects ----
    virtual void CameraShake() { ReportUnboundHook("OwnCraftHost.CameraShake"); }
    virtual void CameraCollisionJolt() { ReportUnboundHook("OwnCraftHost.CameraCollisionJolt"); }
    virtual void CameraSetView(const Vec3& eye, const Vec3& direction, float angle, float distance)
    {
        ReportUnboundHook("OwnCraftHost.CameraSetView");
    }
    // The application's camera set-up for the craft (view behind it, projection).
    virtual void SetupCamera() { ReportUnboundHook("OwnCraftHost.SetupCamera"); }
    virtual bool CameraFirstPerson() { ReportUnboundHook("OwnCraftHost.CameraFirstPerson"); return false; }
    virtual void CameraTogglePersonView() { ReportUnboundHook("OwnCraftHost.CameraTogglePersonView"); }
    virtual void CameraSetPersonView(bool firstPerson) { ReportUnboundHook("OwnCraftHost.CameraSetPersonView"); }
    virtual bool CameraFreeLook() { ReportUnboundHook("OwnCraftHost.CameraFreeLook"); return false; }
    // The camera's eye; false without a camera.
    virtual bool CameraEye(Vec3* eye) { ReportUnboundHook("OwnCraftHost.CameraEye"); return false; }
    // A world point on the screen: pixels and the projected depth (w), each truncated; a
    // point at or behind the eye gives a depth of 0 or less. False without a camera.
    virtual bool WorldToScreen(const Vec3& point, int* x, int* y, int* depth)
    {
        ReportUnboundHook("OwnCraftHost.WorldToScreen");
        return false;
    }
    // The spark of a collision at a point. A terrain hit places none while an earlier
    // spark still burns; object and walking-gear contacts always place one.
    virtual void AddSpark(const Vec3& at, bool terrainHit) { ReportUnboundHook("OwnCraftHost.AddSpark"); }
    virtual void CloseAllPanels() { ReportUnboundHook("OwnCraftHost.CloseAllPanels"); }
    // The building window the player is in, closed (nothing when none is open).
    virtual void CloseOpenBuilding() { ReportUnboundHook("OwnCraftHost.CloseOpenBuilding"); }
    // A main-interface window has the keyboard (text entry, an open message box).
    virtual bool InterfaceHoldsKeyboard() { ReportUnboundHook("OwnCraftHost.InterfaceHoldsKeyboard"); return false; }
    virtual bool TutorialActive() { ReportUnboundHook("OwnCraftHost.TutorialActive"); return false; }
    // The options record written to its file (the person view is one of its words).
    virtual void SaveOptions() { ReportUnboundHook("OwnCraftHost.SaveOptions"); }
    // The application's last reported position (the periodic move report compares with it).
    virtual void SetLastSentPosition(const Vec3& position) { ReportUnboundHook("OwnCraftHost.SetLastSentPosition"); }
    virtual void ClearChatMode() { ReportUnboundHook("OwnCraftHost.ClearChatMode"); }
    // The client index of another player's craft the craft points at (its lock-on target);
    // -1 for a monster or anything else.
    virtual int CharacterIndexOf(const void* unit) { ReportUnboundHook("OwnCraftHost.CharacterIndexOf"); return -1; }
    // The message boxes (kind 77: the revival question, 84: warped to the city).
    virtual void AddMessageBox(const char* text, int kind, uint32_t param1, uint32_t param2)
    {
        ReportUnboundHook("OwnCraftHost.AddMessageBox");
    }
    // The kind number of the current map's record (8000-8999: event maps).
    virtual int MapKindNumber() { ReportUnboundHook("OwnCraftHost.MapKindNumber"); return 0; }

    // ---- Drawing: the unit mesh cache's models ----
    // Draws the model of a number with the world matrix; a model not loaded yet is asked
    // for and skipped this frame.
    virtual void DrawCraftModel(int model, const Mat4& world) { ReportUnboundHook("OwnCraftHost.DrawCraftModel"); }
    // Draws the model straight into clip space (view and projection identity for the
    // draw, restored afterwards, lighting on again); false when the model is not loaded
    // yet (it is asked for).
    virtual bool DrawPreviewModel(int model, const Mat4& world)
    {
        ReportUnboundHook("OwnCraftHost.DrawPreviewModel");
        return false;
    }
    // Draws an effect slot's mesh straight into clip space at the world matrix, as the
    // preview model; a mesh the effect cache no longer holds is not drawn.
    virtual void DrawEffectSlotMesh(void* mesh, const Mat4& world)
    {
        ReportUnboundHook("OwnCraftHost.DrawEffectSlotMesh");
    }
    // The four shadow corners in the quad's vertex order, into the craft's quad buffer.
    virtual void WriteShadowQuad(const Vec3 corners[4]) { ReportUnboundHook("OwnCraftHost.WriteShadowQuad"); }
    // The main interface's inventory window is shown.
    virtual bool InventoryWindowShown() { ReportUnboundHook("OwnCraftHost.InventoryWindowShown"); return false; }
    // Inventory: a picture of "select.tex" as a device texture (null: none) and its release.
    virtual void* LoadSelectTexture(const char*) { ReportUnboundHook("OwnCraftHost.LoadSelectTexture"); return nullptr; }
    virtual void ReleaseTexture(void*) {}

    // ---- Targeting: the interface root's mouse-cursor word ----
    // The cursor kind the lock-on step chose (0 plain, 1 steering, 3 to 5 aiming, 11 a
    // skill waits for its target), and its writing.
    virtual int CursorKind() { ReportUnboundHook("OwnCraftHost.CursorKind"); return 0; }
    virtual void SetCursorKind(int kind) { (void)kind; ReportUnboundHook("OwnCraftHost.SetCursorKind"); }
    // The main interface's menu bar or hot-key overlay has the cursor: no aiming then.
    virtual bool InterfaceHoldsCursor() { ReportUnboundHook("OwnCraftHost.InterfaceHoldsCursor"); return false; }

    // ---- Formation: the formation manager's flight side ----
    virtual bool IsFormationFlight() { ReportUnboundHook("OwnCraftHost.IsFormationFlight"); return false; }
    virtual int FormationRole() { ReportUnboundHook("OwnCraftHost.FormationRole"); return 0; }
    virtual void LeaveFormationFlight() { ReportUnboundHook("OwnCraftHost.LeaveFormationFlight"); }

    // ---- Weapons: the fire gates, the clock, the warp gates' safe area, item use ----
    // The main interface reports the Alt key held (the weapons hold their fire).
    virtual bool AltHeld() { ReportUnboundHook("OwnCraftHost.AltHeld"); return false; }
    // The running tutorial's lesson; -1 while no tutorial runs.
    virtual int TutorialLesson() { ReportUnboundHook("OwnCraftHost.TutorialLesson"); return -1; }
    // The tutorial's event word for a fired primary (or secondary) weapon.
    virtual void SetTutorialWeaponFired(bool secondary)
    {
        (void)secondary;
        ReportUnboundHook("OwnCraftHost.SetTutorialWeaponFired");
    }
    // The system's millisecond tick count.
    virtual uint32_t MilliTime() { ReportUnboundHook("OwnCraftHost.MilliTime"); return 0; }
    // Players may fight each other on the current map.
    virtual bool IsPkMap() { ReportUnboundHook("OwnCraftHost.IsPkMap"); return false; }
    // A warp gate of the scene lies within `radius` of the point.
    virtual bool WarpGateWithin(const Vec3& at, float radius)
    {
        (void)at;
        (void)radius;
        ReportUnboundHook("OwnCraftHost.WarpGateWithin");
        return false;
    }
    // An inventory item used as the inventory window uses it (a bullet item: the reload
    // request).
    virtual void UseInventoryItem(uint64_t uniqueNumber)
    {
        (void)uniqueNumber;
        ReportUnboundHook("OwnCraftHost.UseInventoryItem");
    }

    // ---- Window input, rolls and grid manoeuvres ----
    // A message box is open (the application's flag).
    virtual bool MessageBoxOpen() { ReportUnboundHook("OwnCraftHost.MessageBoxOpen"); return false; }
    // The system menu's log-off or game-exit countdown runs.
    virtual bool LeaveCountdownRunning() { ReportUnboundHook("OwnCraftHost.LeaveCountdownRunning"); return false; }
    // The map-edge notice (notice 3).
    virtual void ShowMapEdgeNotice() { ReportUnboundHook("OwnCraftHost.ShowMapEdgeNotice"); }
    // Another character of the scene stands within `radius` of the point.
    virtual bool CharacterNear(const Vec3& at, float radius)
    {
        (void)at;
        (void)radius;
        ReportUnboundHook("OwnCraftHost.CharacterNear");
        return false;
    }
    // The training sequence: its mode word (0 off), its step, and its roll flags.
    virtual int TutorialMode() { ReportUnboundHook("OwnCraftHost.TutorialMode"); return 0; }
    virtual int TutorialStep() { ReportUnboundHook("OwnCraftHost.TutorialStep"); return 0; }
    virtual void MarkTutorialRoll(bool left) { (void)left; ReportUnboundHook("OwnCraftHost.MarkTutorialRoll"); }
    // A stop release ran to its end: the tutorial's restart exercise is done.
    virtual void MarkTutorialRestartDone() { ReportUnboundHook("OwnCraftHost.MarkTutorialRestartDone"); }
    // The camera's look-around flag and its mouse turns.
    virtual void SetCameraLookAround(bool on) { (void)on; ReportUnboundHook("OwnCraftHost.SetCameraLookAround"); }
    virtual void CameraAddPitch(int delta) { (void)delta; ReportUnboundHook("OwnCraftHost.CameraAddPitch"); }
    virtual void CameraSetYawOffset(int delta) { (void)delta; ReportUnboundHook("OwnCraftHost.CameraSetYawOffset"); }
    // A mouse point from a message, mirrored as the options say.
    virtual void MirrorPoint(int* x, int* y)
    {
        (void)x;
        (void)y;
        ReportUnboundHook("OwnCraftHost.MirrorPoint");
    }
    // The talk key (Z) down or up, with the key message's lParam: the voice bridge sends
    // its commands while a voice group is open.
    virtual void TalkKey(bool down, uint32_t lParam)
    {
        (void)down;
        (void)lParam;
        ReportUnboundHook("OwnCraftHost.TalkKey");
    }

    // ---- Event objects and the training sweep ----
    virtual bool HasMapObjectMeshes() { ReportUnboundHook("OwnCraftHost.HasMapObjectMeshes"); return false; }
    // The first event object within `distance` whose mesh the craft's probe rays hit.
    virtual bool TouchedEventObject(float distance, EventObjectView* out)
    {
        (void)distance;
        (void)out;
        ReportUnboundHook("OwnCraftHost.TouchedEventObject");
        return false;
    }
    // The path number of an event object (word 68 of its record), added to the path-track
    // base numbers of the hangar paths.
    virtual uint16_t EventObjectPathNumber(const void* handle)
    {
        (void)handle;
        ReportUnboundHook("OwnCraftHost.EventObjectPathNumber");
        return 0;
    }
    // The event object of that event index (the first the scene finds).
    virtual bool EventObjectByIndex(int eventIndex, EventObjectView* out)
    {
        (void)eventIndex;
        (void)out;
        ReportUnboundHook("OwnCraftHost.EventObjectByIndex");
        return false;
    }
    // An effect of that number attached to the craft (when the effect list exists).
    virtual void AttachCraftEffect(int number) { (void)number; ReportUnboundHook("OwnCraftHost.AttachCraftEffect"); }
    // The tutorial's prologue at the exit gate (its stop, then the frame animation
    // "Prolog.tex", whose end asks for the gate object's event).
    virtual void PlayPrologue(int objectNumber)
    {
        (void)objectNumber;
        ReportUnboundHook("OwnCraftHost.PlayPrologue");
    }
    virtual void MarkTutorialGateLessonDone() { ReportUnboundHook("OwnCraftHost.MarkTutorialGateLessonDone"); }
    virtual void ReachTutorialCheckpoint(const Vec3& at)
    {
        (void)at;
        ReportUnboundHook("OwnCraftHost.ReachTutorialCheckpoint");
    }
    // The quest manager's quests in order: false past the last.
    virtual bool QuestAt(int i, uint32_t* number, uint8_t* state)
    {
        (void)i;
        (void)number;
        (void)state;
        ReportUnboundHook("OwnCraftHost.QuestAt");
        return false;
    }
    virtual void SetQuestState(uint32_t number, uint8_t state)
    {
        (void)number;
        (void)state;
        ReportUnboundHook("OwnCraftHost.SetQuestState");
    }
    // Every map object's animation clock: set to 0 (ceiling < 0) or held at the ceiling.
    virtual void ClampMapObjectClocks(float ceiling) { (void)ceiling; ReportUnboundHook("OwnCraftHost.ClampMapObjectClocks"); }
    // The map's monster placements (null and 0 without any).
    virtual const MonsterPlacementRecord* MonsterPlacements(size_t* count)
    {
        *count = 0;
        ReportUnboundHook("OwnCraftHost.MonsterPlacements");
        return nullptr;
    }
    // The scene's monsters in map order.
    virtual size_t MonsterCount() { ReportUnboundHook("OwnCraftHost.MonsterCount"); return 0; }
    virtual CMonsterUnit* MonsterAt(size_t i) { (void)i; ReportUnboundHook("OwnCraftHost.MonsterAt"); return nullptr; }
    // A practice monster enters the unit grid and the scene's monster map, which owns it
    // from then on (false: not taken, the caller deletes it).
    virtual bool AddTrainingMonster(CMonsterUnit* monster)
    {
        (void)monster;
        ReportUnboundHook("OwnCraftHost.AddTrainingMonster");
        return false;
    }
    // ---- Paths and warps: cinema tracks, the free camera view, map event objects ----
    // A new cinema track from the archive entry of that name (the caller owns it); null
    // when the entry is missing.
    virtual CCinemaTrack* CreateCinemaTrack(const char* name)
    {
        (void)name;
        ReportUnboundHook("OwnCraftHost.CreateCinemaTrack");
        return nullptr;
    }
    // The camera's free view from the eye along the direction with the up vector.
    virtual void CameraSetLookAt(const Vec3& eye, const Vec3& direction, const Vec3& up)
    {
        (void)eye;
        (void)direction;
        (void)up;
        ReportUnboundHook("OwnCraftHost.CameraSetLookAt");
    }
    // The event object a handle stands for; false when the handle is unknown.
    virtual bool DescribeEventObject(const void* handle, EventObjectView* out)
    {
        (void)handle;
        (void)out;
        ReportUnboundHook("OwnCraftHost.DescribeEventObject");
        return false;
    }
    // The event object of that event index nearest to the point; false when none.
    virtual bool FindNearestEventObject(const Vec3& at, int eventIndex, EventObjectView* out)
    {
        (void)at;
        (void)eventIndex;
        (void)out;
        ReportUnboundHook("OwnCraftHost.FindNearestEventObject");
        return false;
    }
    // An event object of the type within `radius` of the point; false when none.
    virtual bool FindEventObjectInRange(int eventType, const Vec3& at, float radius, EventObjectView* out)
    {
        (void)eventType;
        (void)at;
        (void)radius;
        (void)out;
        ReportUnboundHook("OwnCraftHost.FindEventObjectInRange");
        return false;
    }
    // The nearest warp gate within `radius` of the point; false when none.
    virtual bool FindNearestWarpGate(const Vec3& at, float radius, EventObjectView* out)
    {
        (void)at;
        (void)radius;
        (void)out;
        ReportUnboundHook("OwnCraftHost.FindNearestWarpGate");
        return false;
    }
    // The scene's last event object of type 1; false when the map has none.
    virtual bool LastEventObjectOfType1(EventObjectView* out)
    {
        (void)out;
        ReportUnboundHook("OwnCraftHost.LastEventObjectOfType1");
        return false;
    }
    // ORs body-condition bits into a map object (its effects show them).
    virtual void AddMapObjectBodyCondition(const void* handle, uint32_t low, uint32_t high)
    {
        (void)handle;
        (void)low;
        (void)high;
        ReportUnboundHook("OwnCraftHost.AddMapObjectBodyCondition");
    }
    // An effect object of a number attached to a map object (nothing without effects).
    virtual void AddEffectOnObject(int number, const void* handle)
    {
        (void)number;
        (void)handle;
        ReportUnboundHook("OwnCraftHost.AddEffectOnObject");
    }
    // The mission window waits for a quest-map move: its current mission's quest index.
    virtual bool PendingQuestMapMove(uint32_t* questIndex)
    {
        (void)questIndex;
        ReportUnboundHook("OwnCraftHost.PendingQuestMapMove");
        return false;
    }
    // 1 when the map's home city is not the influence's own.
    virtual int AwayFromHomeCity(uint8_t influence, uint16_t mapIndex)
    {
        (void)influence;
        (void)mapIndex;
        ReportUnboundHook("OwnCraftHost.AwayFromHomeCity");
        return 0;
    }
    // The application forgets the last death notice's no-revival word.
    virtual void ClearDeadNotify() { ReportUnboundHook("OwnCraftHost.ClearDeadNotify"); }
    // The position report sent at once (T_FC_MOVE with the accumulated report time), the
    // position kept as the last reported one and the report time restarted.
    virtual void SendMoveReportNow() { ReportUnboundHook("OwnCraftHost.SendMoveReportNow"); }
    // A page of the help window's tips at a screen point.
    virtual void ShowHelpTip(int page, int x, int y)
    {
        (void)page;
        (void)x;
        (void)y;
        ReportUnboundHook("OwnCraftHost.ShowHelpTip");
    }
};
