#pragma once
// What the tutorial's lessons run against: the words they read and write (held by the
// tutorial manager, which derives from `TutorialLessonWords`) and the ship, scene, key and
// screen operations behind `ITutorialLessonHost`. Portable: the lessons build natively and
// their tests run them with a fake host.
#include <cstdint>
#include <vector>

struct TutorialVec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// The manager's words that the lessons use. Names are the manager's own; the client reads
// several of them directly (shipFlies, hudVisible, targetMarkersOn...).
struct TutorialLessonWords {
    uint32_t lesson = 0;        // 0, then 3 to 10
    int32_t step = 0;           // -1: the failure page
    float stepTimer = 0.0f;     // seconds in the step; 0 marks its first frame
    float countdown = 0.0f;     // seconds left in a timed exercise
    float stopHoldTime = 0.0f;  // lesson 4: how long the stop key has been held
    uint32_t overlayMode = 0;   // 0 none, 1 title, 2 picture with next button, 3 picture
    uint32_t shipFlies = 0;     // 1: the own ship runs its full update
    uint32_t hudVisible = 1;    // 0 during a lesson's closing flight
    int32_t killCount = 0;      // training monsters killed
    uint32_t targetSeen = 0;
    uint32_t restartDone = 0;
    uint32_t rollLeftDone = 0, rollRightDone = 0;
    uint32_t firstWeaponFired = 0, secondWeaponFired = 0;
    uint32_t highlightOn = 0, highlightIndex = 0;
    uint32_t targetMarkersOn = 0;
    uint32_t mouseHintOn = 0, spaceHintOn = 0;
    uint32_t leftHeld = 0, rightHeld = 0;
    uint32_t targetPointStale = 0;
    // The instruction picture of overlay modes 2 and 3, by its name in the picture archive
    // (a literal; nullptr before the first page).
    const char* currentPicture = nullptr;
    // Lesson 0, step 1: 0 before the climb starts, 1 while the ship climbs.
    uint32_t openingPhase = 0;
};

// Keys the lessons look at (virtual-key codes, so the client passes them straight on).
enum TutorialKey : int {
    kTutorialKeyEnter = 0x0D,
    kTutorialKeyEscape = 0x1B,
    kTutorialKeySpace = 0x20,
    kTutorialKeyS = 0x53,
};

class ITutorialLessonHost {
public:
    virtual ~ITutorialLessonHost() = default;

    // --- the own ship ---
    virtual TutorialVec3 ShipPosition() = 0;
    // The ship's unit heading and its side vector (heading x up), as the ship holds them.
    virtual TutorialVec3 ShipHeading() = 0;
    virtual TutorialVec3 ShipSide() = 0;
    // Places the ship with that heading (also its reference heading) and up vector.
    virtual void PlaceShip(const TutorialVec3& position, const TutorialVec3& heading, const TutorialVec3& up) = 0;
    // Lesson 0's start: camera first-person flag 0; the A-Gear family on the ground (not
    // airborne, body condition 4, flight state 0), other crafts landed (flight state 5).
    virtual void LandShipForOpening() = 0;
    // The climb of lesson 0: climb time 2.0, flight state 6, sound 34 at the ship.
    virtual void StartOpeningClimb() = 0;
    virtual int ShipFlightState() = 0;
    // The ship's full per-frame update, the effect root's Tick and the effect caches.
    virtual void RunShipFullUpdate(float t) = 0;
    // The manager's support operations (their steering, model, camera and effect steps).
    virtual void StepShip(float t) = 0;
    virtual void ResetShipToCourse(float t) = 0;
    // Control word -1 and hold word 1.
    virtual void HoldShipSteady() = 0;
    // Current speed = the engine's first (or, for `second`, second) speed value.
    virtual void SetBaseSpeed(bool second) = 0;
    // Body condition 0x100 when the model lacks it.
    virtual void EnsureCruiseBody() = 0;
    // Clears the ship's manual-stop word.
    virtual void ClearShipStopWord() = 0;
    virtual void UpdateFlightAttitude(float t) = 0;
    // Track flag 1, effect state and effect object of the cinema track.
    virtual void FollowTrack(uint32_t track) = 0;
    // 1 while the ship still follows its track.
    virtual bool ShipFollowsTrack() = 0;
    virtual void PlaceEffectAhead(uint32_t effect) = 0;
    virtual void ClearEffectObjects() = 0;
    virtual bool ShipHasTarget() = 0;
    virtual void ClearShipTarget() = 0;

    // --- the scene ---
    virtual void UpdateVisibleObjects() = 0;
    virtual void ReactivateCheckpoints() = 0;
    virtual int ActiveCheckpointCount() = 0;
    // Client indices of the scene's monsters, in scene order.
    virtual std::vector<uint16_t> SceneMonsterIndices() = 0;
    // Positions of the scene's units (the list `FindMonsterAhead` searches).
    virtual std::vector<TutorialVec3> SceneUnitPositions() = 0;
    virtual void TargetFirstIdleMonster() = 0;
    virtual void TickTrainingMonsters() = 0;
    // Stores the screen point of that world position as the target point.
    virtual void PointAtWorldPosition(const TutorialVec3& at) = 0;

    // --- the application ---
    virtual uint16_t OwnClientIndex() = 0;
    virtual void SendFieldMessage(uint16_t type, const void* body, int length) = 0;
    virtual bool KeyDown(int virtualKey) = 0;
    // Fade from black over 3 s.
    virtual void FadeFromBlack() = 0;
    virtual void PlaySoundAtShip(int sound) = 0;
    virtual void StopSound(int sound) = 0;
};

// Runs one frame of the current lesson (lessons 0 and 3 to 10; others do nothing).
void RunTutorialLesson(TutorialLessonWords& w, ITutorialLessonHost& host, float t);

// Support operations the manager shares with the lessons (Escape deletes the monsters).
// Sends 0x3A0B {u16 index} for every monster of the scene, then zeroes the kill count.
void DeleteTrainingMonsters(TutorialLessonWords& w, ITutorialLessonHost& host);
// Asks the server for a training monster at that position (0x3A09).
void SummonTrainingMonster(ITutorialLessonHost& host, const TutorialVec3& at);
// 1 when a closing flight may be cut short: after 3 s, with a mouse button held or Space,
// Escape or Enter down.
bool WantsToSkipFlight(const TutorialLessonWords& w, ITutorialLessonHost& host);
