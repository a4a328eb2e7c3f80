#pragma once
// The player's own craft: the one unit the player steers. It keeps the character record
// the server sent, the equipment options and engine values, and runs its flight from the
// application's frame step. What it needs of the rest of the client comes through
// IOwnCraftHost, so everything here builds natively.
#include "core/services/GameRules.h"
#include "core/services/ParamFactor.h"
#include "handlers/CharacterRecords.h"
#include "handlers/HandlerHost.h"
#include "units/OwnCraftHost.h"
#include "units/VectorMath.h"
#include "units/UnitObject.h"
#include "world/Hook.h"
#include "world/SkillEffectList.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

struct ItemInfo;
class CGameData;
class CItemStore;
class CItemStoreHost;
class CUnitMeshCache;
class CFormationManager;
class CFormationHost;
class CServerTimerList;
class CSkillManager;
class ISkillHost;
class CCinemaTrack;
struct CinemaKey;
class CPlayerWeapon;
class CAttackCountdown;
class CItemInstance;
class CBodyConditionEffectSet;
class COtherCharacter;
class CMonsterUnit;

// The desired-parameter pairs of the item worn at one equipment position, as they were
// added, so that exactly these come off again.
struct EquipOptionSet {
    struct Pair {
        uint8_t code = 0;
        float value = 0.0f;
    };
    Pair pairs[4];
};

// The re-attack state of a weapon while it is not worn.
struct SavedWeaponTimer {
    uint64_t uniqueNumber = 0;
    float overheat = 0.0f;     // seconds
    float heat = 0.0f;
    int32_t overheated = 0;
};

// What is kept of a weapon when it leaves its position (the weapon object comes with the
// weapon work; its item number, heat and overheated flag are what is saved).
struct WeaponTimerSource {
    uint64_t uniqueNumber = 0;
    const ItemInfo* record = nullptr;
    ParamFactor factor = {};
    float heat = 0.0f;
    int32_t overheated = 0;
};

// Equipment positions of the item store.
enum EquipPosition : int {
    kEquipRadar = 0,
    kEquipPrimary = 2,
    kEquipAccessory3 = 3,
    kEquipSecondary = 4,
    kEquipArmour = 5,
    kEquipEngine = 6,
    kEquipAccessory7 = 7,
    kEquipAccessory8 = 8,
};
constexpr int kEquipPositions = 9;


// The craft is a unit like every other: the unit base gives it its model with the model's
// effect set, its equipment mounts and the body-condition effects, sounds and mounts of
// its flight. Its pose (position, forward, up and side vectors, world matrix), its state
// word, its stat modifiers and its skill effects are the unit base's.
class CPlayerShip : public CUnitObject {
public:
    CPlayerShip();
    ~CPlayerShip() override;

    // Creates the name tag when there is none, the item store (once: a device re-creation
    // keeps it) when the application has given its host, and the formation manager (once).
    int32_t InitDeviceObjects() override;
    // The two child lists follow the device; the delete step also ends their nodes (the
    // name tag is made again by the next InitDeviceObjects).
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;

    // The own name tag: white, font size 9 on a 256 x 32 text, made by the application's
    // maker. SetNameText replaces the tag by one of the given name.
    static CHook<CNodeBase*(const char* text)> makeNameTag;
    void SetNameText(const char* name);
    // The name tag, or null.
    CNodeBase* NameTag() const { return nameTagRoot.firstChild; }
    // The 3-D base's two child lists: balloons over the craft, and the name tag.
    CNodeBase balloonRoot;
    CNodeBase nameTagRoot;

    // --- fields the application already reads ---
    uint16_t clientIndex = 0;
    uint16_t mapIndex = 0;      // the current map: the map to load and the field music

    // Read by the frame step's position report and the chat field's whisper recall.
    static constexpr int kWhisperPartners = 10;
    static constexpr int kWhisperNameSize = 20;
    static constexpr int kNoWhisperPartner = 200;
    // The unit base's state word (`moveState`): 0, 2, 4, 6, 7 report the position; 5 landed; 3 dead.
    uint32_t rights = 0;                // bits 0x180: administrator
    uint8_t influence = 0;              // the character's nation (influence) byte
    uint8_t weaponVelocityFlags = 0;    // low four bits: a weapon-velocity report follows
    // The pose is the 3-D base's: `position`, `direction` (forward), `up` (second row of the
    // world matrix) and `side`.
    // Recent whisper partners: 20-byte names, zero-padded, not necessarily terminated.
    char whisperPartners[kWhisperPartners][kWhisperNameSize] = {};
    int32_t whisperIndex = kNoWhisperPartner;
    int32_t whisperWriteIndex = 0;      // the slot the next new partner takes
    // Option words 23 and 24 and the low byte of word 26 as "option.sys" held them at start;
    // the craft keeps them, no flight rule reads them.
    int32_t optionWord23 = 0, optionWord24 = 0;
    uint8_t optionByte26 = 0;

    // Read by the game camera, the scene and the terrain (the forward axis is `direction`).
    // The flight keeps `worldMatrix` the craft's world matrix (16 floats, rows as D3DX
    // keeps them), `thrustMode` its throttle mode and `landingManoeuvre` set while it
    // lands or climbs off the ground.
    float secondForward[3] = {0.0f, 0.0f, 1.0f};
    float secondUp[3] = {0.0f, 1.0f, 0.0f};
    float weaponMountMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int32_t thrustMode = 0;             // 2 while the booster runs
    uint16_t unitKind = 0;              // unit-kind bits (0x0F00: A-Gear)
    int32_t airborne = 1;               // an A-Gear off the ground
    int32_t aimCursorHeight = 0;        // pixels
    int32_t rearView = 0;               // the middle mouse button is held
    int32_t landingManoeuvre = 0;       // landing or take-off running
    int32_t firstPersonLock = 0;
    int32_t weaponMode = 0;             // 2: the mounted view
    int32_t cameraHold = 0;             // the craft drives the view itself
    float speed = 0.0f;
    uint64_t bodyCondition = 0;         // body-condition bits (0x800: the lamp)
    uint8_t opacity = 255;
    int32_t lastTileX = 0, lastTileZ = 0;
    void* lockOnTarget = nullptr;
    void* secondTarget = nullptr;
    float cameraDistance = 0.0f;

    // Whether a point is blocked for the craft (1) or not (0): a building straight below
    // the craft, or a water tile under the point (the terrain's and camera's question).
    int IsPositionBlocked(float x, float y, float z);

    // --- the craft's own fields ---
    IOwnCraftHost* host = nullptr;      // not owned; null: nothing leaves the craft
    CGameData* selectArchive = nullptr;
    CItemStoreHost* itemStoreHost = nullptr;   // set by the application before InitDeviceObjects
    std::unique_ptr<CItemStore> itemStore;
    uint32_t colour[2] = {};             // armour colour words
    CItemInstance* engineItem = nullptr;
    CUnitMeshCache* unitMeshCache = nullptr;
    Vec3 pathAimPoint, groundTargetPoint, worldUp;
    float yawInput = 0, bankFactor = 0, turnRate = 0, bankAngle = 0;
    float engineCruiseBase = 0, engineMinSpeed = 0, engineBoostBase = 0, groundSpeedMax = 0, engineGroundBase = 0;
    float cruiseSpeed = 0, minSpeed = 0, boostSpeed = 0;
    float keyRepeatTimer = 0;
    CharacterRecord character = {};
    // The values the server-message handlers move (gauges shown, pending rises, shield).
    OwnCraftValues values;
    uint8_t nearMonsterCount = 0;
    Vec3 lastCollidedMonster;           // where the monster the craft last flew into stood
    float expPercent = 0;
    int32_t unitRequestPending = 0;
    float unitRequestTimer = 0;
    int32_t unitRequestIndex = 0;
    int32_t throttleMode = 0;
    int32_t boosterHold = 0;
    int32_t objectCollisionOn = 0;
    Vec3 previousPosition;
    CFormationManager* formation = nullptr;    // the craft's own (ownedFormation)
    uint8_t slopeClass = 0;
    int32_t overBlockedTile = 0;
    int32_t groundTouch = 0;
    Vec3 groundNormal;
    uint8_t skillMode = 0;
    // The own name's colour state (0 plain, 1 and 2 the two marked colours of the name
    // tag) and the flight-mode byte (2 hides the own name tag).
    uint8_t colourState = 0;
    uint8_t flightMode = 0;
    int32_t weaponTickOn = 0;
    int32_t specialMoveActive = 0, cameraTrackActive = 0;
    int32_t steerLockCamera = 0;
    CUnitObject* candidateTarget = nullptr;
    int32_t effectState = 0;
    uint8_t tileKind = 0;
    uint8_t groundContact = 0;
    float cellEventCooldown = 0, takeoffLock = 0;
    int32_t secondaryTrigger = 0, primaryTrigger = 0, middleButtonHeld = 0;
    int32_t keyUpHeld = 0, keyDownHeld = 0, keyLeftHeld = 0, keyRightHeld = 0;
    int32_t stopAllowed = 0;
    int32_t lastMouseX = 0, lastMouseY = 0;
    int32_t boosterRearmed = 0;
    int32_t boosterReady = 0;
    float boosterCapacity = 0;
    float boosterRemaining = 0;
    int32_t cellX = 0, cellZ = 0;
    float gaugeTargets[4] = {};
    float gaugeRates[4] = {};
    int32_t mouseYawHold = 0;
    float collisionDamageCooldown = 0;
    Vec3 aimPoint;
    float turnSpeed = 0;
    int32_t mouseX = 0, mouseY = 0, mouseOffsetX = 0, mouseOffsetY = 0, smoothedOffsetX = 0, smoothedOffsetY = 0;
    std::vector<SavedWeaponTimer*> savedWeaponTimers;
    uint8_t sweepWave = 0;
    int32_t steerLock = 0;
    int32_t landingPending = 0;
    uint8_t landingKind = 0;
    Vec3 landingSpot, landingDirection;
    float landingTimer = 0, landingHeight = 0;
    float climbTimer = 0;
    EquipOptionSet equipOptions[kEquipPositions];
    CSkillManager* skills = nullptr;
    int32_t gridStepActive = 0, firstPersonOn = 0;
    float gridStepKind = 0, gridKeyTimer = 0, gridStepProgress = 0, gridTurnTimer = 0, sinkFactor = 0;
    Vec3 gridStepStart, gridStepTarget;
    int32_t pathMoveActive = 0;
    CCinemaTrack* pathTrack = nullptr;
    CCinemaTrack* cameraTrack = nullptr;
    int32_t pathEndAction = 0;
    int32_t pathEndObject = 0;          // event object whose event a path's end asks for
    float warpPathDistance = 0;
    Vec3 warpPathStart;
    void* touchedEventObject = nullptr;
    void* pathStartObject = nullptr;
    CPlayerWeapon* primaryWeapon = nullptr;
    CPlayerWeapon* secondaryWeapon = nullptr;
    uint32_t* guildWarInfo = nullptr;
    CAttackCountdown* attackCountdown = nullptr;
    int32_t ctrlHeld = 0;
    uint8_t cityWarFlag = 0;
    float gravitySpeed = 0;
    float rollElapsed = 0;
    int32_t rollActive = 0;
    int32_t warpPathStage = 0, warpPathNextIndex = 0, warpPathArmed = 0;
    int32_t warpPathActive = 0;
    int32_t manualStop = 0, stopRelease = 0, mouseSteerOff = 0;
    CItemInstance* radarItem = nullptr;
    int32_t groundReached = 0;
    int32_t pathArrived = 0;
    int32_t previewActive = 0;
    Mat4 previewWorld = MatIdentity();
    // The preview's four attachment matrices (the model's own are the 3-D base's).
    Mat4 previewAttachMatrices[4] = {MatIdentity(), MatIdentity(), MatIdentity(), MatIdentity()};
    Mat4 attachSource[4] = {MatIdentity(), MatIdentity(), MatIdentity(), MatIdentity()};
    float boostTimer = 0;
    int32_t nearWarpGate = 0;
    int32_t leftButtonReleased = 0;
    int32_t previewEnabled = 0;
    float steerYaw = 0, steerPitch = 0;
    int32_t rollLeft = 0, rollRight = 0, rollRequestLeft = 0, rollRequestRight = 0, rollTapLeft = 0, rollTapRight = 0;
    float tapTimerLeft = 0, tapTimerRight = 0, rollRequestTimer = 0, rollAngle = 0, rollSpeed = 0;
    Vec3 rollStart;
    int32_t incomingShotWarning = 0, incomingShotCount = 0;
    int32_t inputBlocked = 0;
    void* invenTexture = nullptr;
    float previewYaw = 0, previewPitch = 0;
    int32_t skillPathFlag = 0;
    float equipWarningTimer = 0;
    int32_t damageLevel = 0;
    float shotDownTimer = 0;
    int32_t craftModel = 0, previewModelShown = 0;
    // The cockpit's effect slots: meshes of mesh effects drawn at the craft's attachment
    // points 1 to 4 (key = point - 1), kept by the effect renderer and drawn with the
    // inventory preview's attachment matrices. A slot holds the mesh itself (null: free);
    // the mesh belongs to the effect manager's cache.
    static constexpr int kEffectSlots = 6;
    struct EffectSlot {
        void* value = nullptr;
        int32_t key = -1;
    };
    EffectSlot effectSlots[kEffectSlots];
    // Keeps (key, mesh) once and gives its slot: the slot already holding exactly that pair,
    // else the first free one; kEffectSlots (nothing stored) when all hold other pairs or
    // there is no mesh.
    int AddEffectSlot(int32_t key, void* value);
    // Frees every slot (null, key -1).
    void ClearEffectSlots();
    // The preview's last step: each used slot's mesh at its attachment matrix.
    void DrawEffectSlots();
    // The cockpit overlay: while the flag is set, mesh effects with a cockpit slot go to
    // the slots (1 to 4) or are drawn at once at the cockpit matrix (5 and above).
    int32_t cockpitOverlay = 0;
    Mat4 cockpitMatrix = MatIdentity();
    uint8_t rollSavedFormation = 0;

    // The unit base's `unitType` (1) and `paramFactor` are what the craft's rules read.
    DesiredParameterFlags paramFlags;
    Vec3 weaponVelocity;

    // The aim under the cursor and the weapons' mount points: the unit ray through the
    // cursor (negated while `reverseAim` is set), and the walking gear's aim on the ground.
    Vec3 aimDirection{0.0f, 0.0f, 1.0f};
    int32_t reverseAim = 0;
    void UpdateGroundWeaponAim();
    // The four mount points from the model's mount offsets and their mirror images.
    void PlaceWeaponMountPoints();
    // A walking gear standing on the ground: the primary mount points follow the aim.
    void PlaceGroundMountPoints();

    // --- equipment models and engine values ---
    // The store's engine change: the engine item (null when taken off) and its count.
    void ApplyEngineItem(CItemInstance* engine, int32_t count);
    void ApplyEngineItem(const ItemInfo* engine, int32_t boosterStart);
    void RefreshEquipmentModels();
    void ApplyArmourModel();
    // Mount objects and weapons come with the unit base and the weapon work.
    void RefreshWeaponMount(int which, int flag);
    void RefreshInventory();
    void RecalcParameter(int kind);
    void SaveWeaponTimers(int which);

    // The effective record and the item number worn at an equipment position: from the
    // item store when the craft has one, else from the host.
    const ItemInfo* EquippedRecord(int position);
    uint32_t EquippedNumber(int position);
    uint32_t ArmourColourWord();

    // --- parameters and equipment options ---
    void SetEquipOptions(int position, const ItemInfo* record);
    void ApplyItemOptions(int position, const ItemInfo* record);
    void RemoveItemOptions(int position);
    void ReapplyItemOptions(int position, const ItemInfo* record);
    void AddDesiredParameter(ParamFactor& block, uint8_t code, float value);
    void RemoveDesiredParameter(ParamFactor& block, uint8_t code, float value);
    void RecalcEngineValues();
    void SaveWeaponTimers(const WeaponTimerSource& weapon);
    SavedWeaponTimer* FindSavedWeaponTimers(uint32_t uniqueLow, uint32_t uniqueHigh);
    void AgeSavedWeaponTimers(float seconds);
    void SendWeaponVelocity();
    void OnPrimaryReloaded(const uint8_t* body, size_t length);
    void OnSecondaryReloaded(const uint8_t* body, size_t length);
    void CheckRequiredEquipment(float seconds);
    // The unit status icons of the craft. Warnings: one of 0x100, 0x80 and 0x40 for a load
    // above 0.9, 0.8 and 0.7 of the carry capacity, 0x2 while the booster is not ready,
    // 0x10 within 100 of the map's altitude limit. Without a warning: 0x10000 climbing
    // (state 6), 0x20000 stopped (throttle -1), 0x80000 in formation flight, 0x100000
    // landed (state 5). The steer-lock warning 0x40000 goes when the lock is let go or
    // the craft is stopped by hand.
    void UpdateStatusIcons();
    static uint32_t LoadStatusBits(float loadRatio);
    static constexpr uint32_t kStatusWarningBits[] = {0x100, 0x80, 0x40, 0x2, 0x10};
    static constexpr uint32_t kStatusQuietBits[] = {0x10000, 0x20000, 0x80000, 0x100000};
    static constexpr uint32_t kSteerLockStatusBit = 0x40000;
    struct StatusIconFacts {
        float loadRatio = 0.0f;
        int32_t boosterReady = 1;
        int32_t throttleMode = 0;
        int32_t flightState = 0;
        bool formationFlight = false;
        bool aboveAltitudeLimit = false;
    };
    static uint32_t StatusBitsWanted(const StatusIconFacts& facts);
    uint32_t statusIconBits = 0;
    int32_t steerLockWarningOff = 1;   // the lock was off at the last update
    void UpdateDamageLevel();
    void StoreSelectSlotSummary();

    bool IsAGear() const { return (character.unitKind & kUnitKindAGear) != 0; }

    // --- the pose (the 3-D base) ---
    Vec3 Pos() const { return {position[0], position[1], position[2]}; }
    void SetPos(const Vec3& v);
    Vec3 Dir() const { return {direction[0], direction[1], direction[2]}; }
    void SetDir(const Vec3& v);
    Vec3 UpVec() const { return {up[0], up[1], up[2]}; }
    void SetUp(const Vec3& v);
    Mat4 WorldMatrix() const;
    void SetWorldMatrix(const Mat4& m);
    Vec3 nextPosition;
    Vec3 travelHeading{0, 0, 1};
    Vec3 reportedUp;                    // the up vector the move report carries
    float pitchRate = 0, yawRate = 0;
    int32_t landedSpeedFlag = 0;
    int32_t underWater = 0;
    int32_t deadNoRevival = 0;          // word 4 of the last own death notice
    uint8_t keys[256] = {};
    float frameSeconds = 0;             // the frame time of the running tick

    // --- shots ---
    // 1 in the movement states 2, 3, 7, 8 and 14; 0 in 0, 1, 4, 5 and 6; -1 in any other.
    int IsFlyingState() const;
    // The raised shield's answer to a hit: a beam from the craft towards the point.
    void CreateShot(const Vec3& point) override;

    // --- frame step ---
    void Tick() override;
    void Tick(float dt);
    // The movement state: the unit base's state word, which the 3-D base's `moveState`
    // mirrors for the shots and the scene.
    void SetState(int32_t value)
    {
        moveState = value;
        CUnitObject::SetState(value);
    }
    void UpdateBoosterGauge(float dt);
    void RefillGauges(float dt);
    void TickKeyTimers(float dt);
    void ResetForMap();

    // --- terrain and map bounds ---
    const TerrainTile* CellAt(float x, float z);
    bool IsPositionBlocked(const Vec3& point);
    // The building ray straight down from the craft, asked again only when the craft or
    // the map changed: every blocked-point question asks it.
    bool BuildingBelow();
    Vec3 buildingProbePosition;
    const void* buildingProbeMap = nullptr;
    int32_t buildingBelow = -1;         // -1: not asked yet
    float GroundHeightAt(const Vec3& point);
    void ClassifySlope(const Vec3& normal, float height, float pointY);
    float TerrainDistanceAlong(const Vec3& origin, const Vec3& dir, int steps);
    void ClampToMapBounds();
    float AltitudeLimit();
    // Spray and dust under a low-flying craft: the contact below it (0 none, 1 water or a
    // building's roof, 2 ground) and the effect height; the effects change with the contact.
    int GroundContactBelow(float* height);
    void UpdateGroundEffects();

    // --- move and state reports ---
    void SendMoveMessage(uint16_t type, int parameterA, int parameterB);
    void SyncAppConditionBits(uint32_t bits);
    // Ends the lock-on: T_FC_MOVE_UNLOCKON for another player outside a war, and the
    // notice "Lock on released"; nothing without a target.
    void ReleaseLockOn();

    // --- flight movement and steering ---
    void UpdateFlightAttitude(float dt, int turn);
    void ApplyBlockedCell(float dt);
    void UpdateMouseAim();
    void SteerWithMouse(float dt);
    void LevelOut(float dt, bool levelPitch);
    void ApplyTurnAndBank(float dt);
    void UpdateOrientationMatrix();
    void ApplyMouseSteering(float dt);

    // --- flight states ---
    void UpdateFlightState(float dt);
    void OnShotDown();
    void SyncThrottleCondition();
    void OnBodyConditionChanged(uint64_t bits);
    void ResetControlState();
    void OnLandingOk(int16_t x, int16_t y, int16_t z);
    void OnTakeOffOk(int16_t x, int16_t y, int16_t z);

    // --- collisions ---
    void CollideWithTerrain(float dt);
    void CollideWithObjects(float dt);
    int SweepObjectCollision(const Vec3& from, const Vec3& to, float dt);

    // --- landing ---
    void RequestLanding();
    int PlaceOnGround(int requireObject);
    int StepLandingApproach(uint8_t kind, float dt);
    void ProbeObjectBelow();
    int TestCollisionRays(float dt);

    // --- walking gear ---
    void IntegrateMovement(float dt);

    // --- the craft's timer list, attack countdown and formation manager ---
    std::unique_ptr<CServerTimerList> serverTimers;      // from the construction on
    std::unique_ptr<CAttackCountdown> ownedCountdown;    // `attackCountdown` points at it
    std::unique_ptr<CFormationHost> formationHost;
    std::unique_ptr<CFormationManager> ownedFormation;   // made by InitDeviceObjects, kept
    void CreateTimers();
    void CreateFormation();
    void DestroyOwnedParts();

    // --- drawing, inventory preview, shadow and the pose refresh ---
    void Render() override;
    // Whether the craft's model is drawn this frame: in third person unless the aiming
    // skill runs, always while a camera track runs and in the city.
    bool ModelShown() const;
    void SetEngineEffects();
    // The preview's draw itself (SetEngineEffects without its window conditions).
    void DrawInventoryPreview();
    // The four attachment matrices the preview places the worn effects by.
    void TakePreviewAttachSources(int gameState);
    // The preview's world matrix: rotation about x by the pitch, about y by the yaw, the
    // translation of the client width's layout, then its scale.
    static Mat4 PreviewWorldMatrix(int width, int gameState, float yaw, float pitch);
    void ProbeTerrainAround();
    void UpdateModelAndCamera(float dt);
    float unitSize = 15.0f;             // the 3-D base's size: the shadow's half width
    int32_t shadowOn = 1;
    Vec3 shadowCorners[4];              // the shadow corners in the quad's vertex order
    int32_t screenX = 0, screenY = 0, screenDepth = 0;
    uint8_t contactCounters[4] = {};    // raised by other units' flight steps each frame
    // The model's body-condition effect set is the 3-D base's `effectSet` (null while the
    // model has none); the pose time the craft keeps of it: the set follows the craft's
    // world matrix and is ticked by the pose refresh; SyncPoseTime copies the running
    // pose's time. The skills' effects are the unit base's `skillEffects`, ticked by the
    // craft's Tick and walked after its body set.
    float poseTime = 0.0f;
    void SyncPoseTime();
    // The own character's body-condition bits set or cleared on the craft and its model set.
    void SetModelBodyBits(uint32_t low, uint32_t high, int set);

    // --- queries ---
    int IsLanded();
    int IsHelplessState() const;
    int32_t GetPartShift() const override;
    uint16_t GetGearUnitKind() const override { return character.unitKind; }

    // --- effect objects: the attached path track, the track placed ahead, the arrival
    //     and leave flights the front end starts ---
    // The track "%08d" of the number placed ahead of the craft (its camera track); 1 when
    // placed, 0 when the track cannot be made (the craft then goes on as without it).
    int PlaceEffectAhead(int number);
    // The track of the number attached as the craft's path, replacing the previous one, and
    // followed (`specialMoveActive` 1); 1 on success, 0 when the track is missing.
    int AttachEffectObject(int number, int useUp);
    // The object placed by PlaceEffectAhead goes (camera track off).
    void DropPlacedEffect();
    // Both tracks end and the effect state with them (EndTracks), except during a fall
    // with its camera running.
    void ClearEffectObjects();
    void EndTracks();
    // The city arrival: the landing path 1000005 attached (1) or not (0); the approach
    // it starts (effect state, sound 68, state 4, landing bit, effect 1100014 at the
    // city's landing point); or, without it, landed at once (state 5, landed bit).
    int AttachLandingEffect();
    void StartLandingApproach();
    void LandAtOnce();
    // The leave flight of the game's end, once the leave track 8000008 is placed ahead:
    // path end action 5 and state 1. Its end ends the game.
    void FollowLeaveTrack();
    // What the end of a path track does, by `pathEndAction` (0 object event, 1 and 4 back
    // to flight, 2 and 3 stay, 5 the game end).
    void RunPathEndAction();

    // --- targeting: the cursor kind, the lock-on and the aids the weapons rely on ---
    // Per frame: the cursor kind into the interface root's word, the candidate under the
    // cursor among the primary weapon's targets, and the lock-on when none exists.
    void UpdateLockOn();
    // The ground marker of the secondary weapon's mode 102 (its reach ahead and half of it
    // down) and mode 103 (the radar's reach along the nose): the nearer of the first map
    // object and the first terrain sample on the line, sampled every 40 units.
    void UpdateGroundTarget();
    void UpdateGroundTargetTilted();
    Vec3 NearestGroundHit(const Vec3& aim);
    // Flag 1 marks every other character an enemy (bit 16) for a forced attack; flag 0
    // takes bit 16 off those that carry enemy bits.
    void SetEnemyFlagForAll(int flag);
    // The other characters forget that they have locked on to the craft.
    void ClearLockOnMarks();
    // A unit leaves the scene: no target pointer of the craft may keep pointing at it.
    void ForgetUnit(const void* unit);
    // The keys the craft's targeting reads: Shift releases the lock (and on player-combat
    // maps the forced enemies), Ctrl forces them and is held until it comes up.
    void HandleTargetingInput(uint32_t message, uintptr_t wParam);

    // --- tracks, manoeuvres, event objects and the training sweep ---
    // The cinema track of the number becomes the craft's path track, started at the
    // craft's pose (its own up vector, or straight up when `useUp` is 0); false when the
    // archive has no such track.
    bool BeginPathTrack(int effectNumber, int useUp = 1);
    // The camera track of the number, started behind and above the craft along its level
    // heading, and the camera follows it; false (camera track off) when it is missing.
    bool BeginCameraTrack(int trackNumber);
    // One frame of the landed grid step: a move to the next cell, or a 45-degree turn.
    void StepGridManoeuvre(float dt);
    // One frame of the running roll: the bank angle of the roll so far (0 once the full
    // turn is done and the roll has ended).
    float StepRoll(float dt);
    // The event object the craft touches: its event is asked for, or it starts a warp
    // gate, warp-object or hangar path.
    void CheckEventObjects();
    // One frame of the training map's quests: the landing approach, the practice
    // monsters' waves and steps, and the quest's end with its grade.
    void RunTrainingSweep();
    // The return-to-city offer of a dead, crashed or lost craft: a notice or a question box
    // chosen by the map's home-city number and the character's influence.
    void OfferReturnToCity();

    // --- paths, warp gates, warp-object paths and the warp resets ---
    // Sets the skill-path flag and follows the path track of the number (effect state =
    // the number); 1 on success, 0 (nothing follows) when the track is missing.
    int StartPathTrack(int number);
    // One frame of the path move while `specialMoveActive` is set.
    void StepPathTrack(float dt);
    // The cursor to the middle of the game window's client area.
    void CenterCursor();
    // The camera from the camera track's key: looking at the craft, or along the key's
    // own direction (the scripted state).
    void FollowCameraTrack(float dt, bool lookAtCraft);
    // The scripted state (1): the tracks without the path move, and the path end action.
    void StepScriptedPath(float dt);
    int TickPathTrackPose(float dt, CinemaKey* key);
    int32_t lastCameraTrackEnded = 0;
    // The craft touched a warp gate's event object (`touchedEventObject`): it flies into
    // the gate on path 1000003 while the server warps it.
    void EnterWarpGate();
    // The warp-object path after a same-map warp or at game entry (path 1000002).
    void StartWarpObjectPath(int resetThrottle);
    // Crossing into a warp area of the terrain asks the server for the warp.
    void CheckWarpZone();
    // The next stage of a warp path, when armed; 1 when the stage changed.
    int AdvanceWarpPath();
    // The hangar arrival: the craft and the walking avatar near a spawn point, the server
    // told of character mode, the application in character mode, the avatar placed.
    void SwitchToCharacterMode();
    // Near a warp gate where players fight (`nearWarpGate`), once per frame.
    void UpdateWarpGateProximity();
    // The resets of a warp to another map and of a warp on the same map.
    void OnWarpToMap(uint16_t mapNumber);
    void OnWarpSameMap();
    // Formation flight ends before a warp (only while flying in formation).
    void LeaveFormationFlight();
    // The combat reset of the switch into character mode.
    void ResetCombatState();
    // Flag 1 holds the course while the camera looks around; 0 ends it.
    void SetSteerLock(int flag);
    void ClearIncomingShotWarning();
    // The roll's reset (the roll manoeuvres' own).
    void ResetRoll();
    // The nearest warp gate opens and the server hears of it; the airborne reaction.
    void OpenNearestWarpGate();
    void ReactAsAirborne();

    // --- weapons: the worn weapon objects, their frame step, fire inputs and attack answers ---
    // Ticks the primary, then the secondary weapon with their fire inputs, or with fire
    // forced off while the craft may not fire.
    void TickWeapons(float dt);
    // The fire inputs may be set: state 0, not stopped or rolling, no window holds input.
    bool FireGateOpen();
    // The window messages' fire inputs: the left button (primary), the right button and
    // E (secondary). Releasing a button clears the slot's target words.
    void SetFireInput(int secondary, int held);
    // The own attack answers: a slot number 1-100 drives the primary weapon's slot, 101-200
    // the secondary weapon's, each with that weapon's effective record.
    void StartAttack(AttackSlot* slot, int start, const ItemInfo* info) override;
    // The item store's equip bookkeeping: the weapon object of a slot made for an item
    // (with the saved timers of its unique number when asked) and deleted again.
    void MountWeapon(int secondary, CItemInstance* item, float overheatTime, bool restoreSaved);
    void DeleteWeapon(int secondary);

    // --- skills: the own skill manager (`skills` points at it) and its application host ---
    ISkillHost* skillHost = nullptr;              // set by the application before InitDeviceObjects
    std::unique_ptr<CSkillManager> ownedSkills;   // made once by InitDeviceObjects, kept
    void CreateSkills();
    // A left click in the game view while a skill waits for its target: the skill's target
    // pick takes it (true); otherwise the click is the craft's (false).
    bool PickSkillTargetOnClick();

    // --- window input, rolls and grid manoeuvres (PlayerShipInput.cpp, PlayerShipManoeuvres.cpp) ---
    // The window messages no interface window took, in game states 7, 8 and 9: buttons,
    // mouse moves and keys become the craft's input flags, target picks, rolls by double
    // tap, the stop question, the steer lock, the look-around and the talk key.
    void WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // A tap of a side key: a second tap within 0.24 s is a double tap (a roll).
    void RollTap(int left);
    // B: the stop question, or the release of a stop already made.
    void StopCommand();
    // The OK answer of the stop question: the craft stops.
    void StartManualStop();
    // Every frame from the flight state machine: a double tap becomes a roll request.
    void SendRollRequest(float dt);
    // The roll answer for the own craft (left non-zero: a left roll).
    void StartRolling(uint8_t left);
    // A refused roll request: the roll machinery and the mouse aim start over from the
    // screen's centre.
    void ResetAim();
    void SnapToCellCentre();
    void CheckGridStepBlocked(float dt);
    int IsGridTargetOccupied();
    // At the map's edge the craft is turned back (and the edge notice shown near it).
    void SteerAwayFromMapEdge(float dt);
    // W, S, A and D move a landed craft cell by cell on the landing pad.
    void StepLandedGrid(float dt);
    // The walking gear's forward key: its double-tap state (0 idle, 1 pressed, 2 released,
    // 3 pressed again) and its 0.2-second window.
    void TrackForwardTap(float dt, int held);
    int32_t forwardTapState = 0;
    float forwardTapWindow = 0.2f;
    int32_t stopQuestionOpen = 0;       // the stop question box is up
    // The message-box answer bookkeeping: the stop question's kind.
    static constexpr int kStopQuestionBox = 83;

    // --- event objects and the training sweep (PlayerShipEvents.cpp, PlayerShipTraining.cpp) ---
    // Asks the server for an event object's event (through the formation when leading it).
    void RequestObjectEvent(const EventObjectView& object);
    // One practice monster moved by its pattern and turned towards the craft.
    void MoveTrainingMonster(CMonsterUnit* monster);
    // Spawns the practice monsters of one wave; the number made.
    int SpawnTrainingWave(int wave);
    // Ends a training quest with its grade.
    void EndTrainingQuest(uint32_t quest, uint32_t grade);
    float sweepRunTime = 0;             // seconds of the running sweep
    float sweepStepTimer = 0;           // the 0.2-second monster step
    EventObjectView touchedEvent;       // the event object touched last
    // --- warps: the map before the last warp and the departure a city take-off waits for ---
    uint16_t previousMapIndex = 0;
    // 2 the city frame's warp request, 3 the warp gate window's, 0 none.
    int32_t pendingDeparture = 0;

protected:
    void RecalcBoosterTurnRate() override;
    void OwnFlightSounds(uint32_t low, bool flying) override;
    void EndOwnPrimaryBurst() override;
    bool OwnSecondaryRoundsOut() const override;
    uint32_t SecondaryRestingMask(uint8_t kind) const override;

private:
    void SendParamFactorInRange(uint8_t selector);
    void SendRangeNotice(const EquipOptionSet& set);
    bool KeyHeld(uint8_t code) const { return (keys[code] & 0x80) != 0; }
    bool BoosterAllowed();
    // The running tutorial's lesson; -1 while no tutorial runs.
    int TutorialLessonNow() const;
    // The tutorial is off or has reached `lesson`: its lessons open the controls one by one.
    bool TutorialReached(int lesson) const;
    void TakeOffFromGround();
    void MoveByNext(float dt);
    void StepFlight(float dt);
    void FlyInFormation(float dt);
    // Leaving formation flight from the flight states: the leader is told, the formation
    // flies on without this craft, and the mouse's turn rates stop.
    void QuitFormationFlight();
    void DropLockOnOnGround();
    void StepLanding(float dt);
    void StepLanded(float dt);
    void StepClimb(float dt);
    void StepFalling(float dt);
    void OfferRevival();
    void ShowThrottleBits(uint64_t bits);
    void ShowBoostRunOut();
    void ShowDying();
    // The booster's run-out condition (0x400) has played its animation to the end.
    bool BoostRunOutFinished() const;
    void ObjectResponse(const Vec3& normal, float approach, float dt);
    void MonsterResponse(const Vec3& normal, float distance, int32_t monster, float dt);
    void TurnTowards(const Vec3& target, float dt);
    float RestSurfaceBelow(float* objectDistance);
    void SendBodyConditionReport(uint32_t low, uint32_t high);
    int booleanTurnInput = 0;
    // The path step's orientation by look mode, and its guard against the world.
    void OrientOnPath(int lookMode);
    bool PathTouchesWorld(const Vec3& oldPosition);

public:
    // Inventory: the derived value groups RecalcParameter keeps (1 the worn armour's
    // defense, 2 the base stats, 3 the stat part with the gear, 4 the carry capacity, 5 the
    // load of the item store).
    struct DerivedParameters {
        float armourDefense = 0.0f;
        StatBlock baseStats = {};
        StatBlock statPart = {};
        int32_t carryCapacity = 0;
        float load = 0.0f;
    } derived;
};

// The 24-byte body of T_FC_OBJECT_CHANGE_BODYCONDITION for a map object.
void BuildGateConditionBody(uint8_t (&body)[24], int32_t objectId, const Vec3& at, uint64_t bits);

// Valid for the whole run from the craft's construction on.
extern CPlayerShip* g_pPlayerShip;

// Sends T_FC_CHARACTER_CHANGE_BODYCONDITION: the client index, six zero bytes and the
// 64-bit mask (bit 0 set: set the other bits, clear: clear them).
void SendChangeBodyCondition(IOwnCraftHost* host, uint16_t clientIndex, uint32_t low, uint32_t high);

// Whether the character of that client index may be attacked by the own craft: never once
// it has left the scene; otherwise when its attack countdown allows it, or the own
// countdown is at war.
int CharacterAttackable(const std::map<int, COtherCharacter*>& characters, int clientIndex,
                        const CAttackCountdown* own);

// The damage level of an HP ratio: 3 below 25 %, 2 below 35 %, 1 below 40 %, else 0; a
// maximum of 0 or less is level 0.
int DamageLevelOf(float hp, int32_t hpMax);
