#pragma once
// The tutorial: lessons, checkpoints and their flags. Holds the flags the application
// reads; the lessons come with the front-end work. Its device steps run only while a
// tutorial is active.
#include "world/LifecycleNode.h"

#include <cstdint>
#include <functional>
#include <vector>

class CTutorialManager : public CLifecycleNode {
public:
    CTutorialManager();
    ~CTutorialManager() override;

    bool IsActive() const { return running != 0; }

    // The frame of a lesson that moves the craft itself (running word 1). The lessons
    // come with the front-end work; until then the frame goes to the manager's own nodes.
    void FrameMove(float elapsed);

    // Starts the tutorial (running 1, lesson state reset) with no checkpoints; the map
    // load of map 8001 calls it before filing the map objects.
    void Start();
    // Ends it (running 0) and forgets the checkpoints; every map load calls it while the
    // tutorial runs.
    void Stop();
    // Appends an active checkpoint at that position.
    void AddCheckpoint(float x, float y, float z);
    // The active flag of the checkpoint at exactly that position; 0 when there is none.
    int IsCheckpointActive(float x, float y, float z) const;

    // The tutorial was skipped: it stops running and the next game start opens the
    // mission window.
    void MarkSkipped();
    // At a game start: when the mission window is asked for and `showMissionWindow` is
    // bound, opens it (1) and clears the request; an unbound window keeps the request for
    // the next game start. true when it opened the window.
    bool OpenMissionWindowOnGameStart(const std::function<void(int on)>& showMissionWindow);

    struct Checkpoint {
        float position[3];
        int32_t active;
    };
    std::vector<Checkpoint> checkpoints;

    // Puts the lessons back to their start: lesson, step, timers, overlay mode, counters and
    // event words 0, the HUD shown and the help window due, the own craft reset for the map
    // with its stop word cleared and its effect objects released. Part of Start.
    void ResetLessonState();

    int32_t running = 0;        // the active word: 1 while a tutorial runs
    // 1 once the tutorial was skipped or finished: the game start opens the mission
    // window then and clears it.
    uint32_t showMissionAfterTutorial = 0;
    // The current lesson's free word: 1 lets the world run (the craft flies, the scene
    // ticks its units, the camera shakes).
    int32_t shipFlies = 0;
    int32_t step = 0;           // -1: the failure page

    uint32_t lesson = 0;        // 0, then 3 to 10
    float stepTimer = 0.0f;     // seconds in the step; 0 marks its first frame
    float countdown = 0.0f;     // seconds left in a timed exercise
    float stopHoldTime = 0.0f;  // lesson 4: how long the stop key has been held
    uint32_t overlayMode = 0;   // 0 none, 1 title, 2 picture with next button, 3 picture
    int32_t killCount = 0;      // training monsters killed
    // Event words the own craft and the weapons set while a lesson watches for them.
    uint32_t targetSeen = 0;
    uint32_t restartDone = 0;
    uint32_t rollLeftDone = 0, rollRightDone = 0;
    uint32_t firstWeaponFired = 0, secondWeaponFired = 0;
    // 1 at the start of every frame, 0 during a lesson's closing flight: the interface is
    // hidden then and the glow is drawn at full strength.
    uint32_t hudVisible = 1;
    // 1 after each reset: the main interface opens the help window once and clears it.
    uint32_t helpPending = 0;
};

extern CTutorialManager* g_pTutorialManager;
