#pragma once
// The tutorial on map 8001: its lesson words, the checkpoints of the course, the pictures of
// "tutorial.tex", the three buttons and Escape, and the overlay and highlight drawn over the
// game. The lessons run from FrameMove against the application behind `ITutorialHost`; the
// pictures draw through a HUD canvas over the archive. Its device steps run only while a
// tutorial is active. Portable.
#include "frontend/TutorialButtons.h"
#include "frontend/TutorialHost.h"
#include "frontend/TutorialLayout.h"
#include "frontend/TutorialLessonHost.h"
#include "world/LifecycleNode.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CGameData;
class CHudCanvas;

class CTutorialManager : public CLifecycleNode, public TutorialLessonWords {
public:
    static constexpr int kPictureCount = 96;
    // The pictures in their fixed order (titles, buttons, pages, keys, mouse, digits,
    // outlines); a name may stand twice, as the archive's table lists it.
    static const char* const kPictureNames[kPictureCount];

    CTutorialManager();
    ~CTutorialManager() override;

    bool IsActive() const { return running != 0; }

    // The application and its ship, scene and keys; without it the manager keeps its words
    // but moves, sends and draws nothing.
    void SetHost(ITutorialHost* host) { host_ = host; }
    ITutorialHost* Host() const { return host_; }

    // One frame: the HUD shown, the ship's update (all of it while the lesson lets it fly,
    // else its terrain probe), then the current lesson's step.
    void FrameMove(float elapsed);
    // Field input while the tutorial runs (game states 7 and 8), after the ship's: the
    // buttons, the mouse-held words and Escape. Always 1: the input goes on.
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // Over the game, while the tutorial runs: the blinking outline of a HUD element, then
    // the pages, buttons, countdown and key and mouse hints.
    void RenderHighlight();
    void RenderOverlay();

    // Opens "tutorial.tex" in the host's texture folder and notes which pictures it has; a picture it
    // lacks is traced and never drawn.
    int32_t InitDeviceObjects() override;
    // The layout for the current screen, and the pictures restored.
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    // Tests draw into their own canvas: it replaces the archive's (the pictures it has
    // count as loaded).
    void AdoptCanvas(std::unique_ptr<CHudCanvas> canvas);
    bool HasPicture(const char* name) const;

    // Starts the tutorial (running 1, lesson state reset) with no checkpoints; the map
    // load of map 8001 calls it before filing the map objects.
    void Start();
    // Ends it (running 0) and forgets the checkpoints; every map load calls it while the
    // tutorial runs, and the ship at the exit gate.
    void Stop();
    // Appends an active checkpoint at that position.
    void AddCheckpoint(float x, float y, float z);
    // The active flag of the checkpoint at exactly that position; 0 when there is none.
    int IsCheckpointActive(float x, float y, float z) const;
    // The ship flew through the checkpoint there: an active one is cleared, sounds and
    // leaves the scene.
    void ReachCheckpoint(float x, float y, float z);
    void ReactivateCheckpoints();
    int ActiveCheckpointCount() const;

    // A training monster died (the server's notice).
    void OnTutorialMonsterDead() { ++killCount; }
    // The target indicators' screen point of the current target (lesson 9).
    void SetTargetScreenPos(int x, int y);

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
    // 1 after each reset: the main interface opens the help window once and clears it.
    uint32_t helpPending = 0;
    // Set by the own craft when it reaches the exit gate in lesson 10.
    uint32_t gateLessonDone = 0;

    TutorialLayout layout;
    TutorialButtons buttons;
    int mouseX = 0, mouseY = 0;            // last pointer position, mirrored
    int targetScreenX = 0, targetScreenY = 0;

private:
    void TraceLine(const std::string& line);
    void Draw(const char* name, int x, int y, uint32_t colour);
    void DrawKeyHints(uint32_t colour);
    void DrawCounter(uint32_t colour);
    void Skip();
    void EscapeLesson();
    void NextLessonOrLast();

    ITutorialHost* host_ = nullptr;
    std::unique_ptr<CGameData> archive_;
    std::unique_ptr<CHudCanvas> canvas_;
    std::set<std::string> pictures_;   // the names the archive has
    float lastFrame_ = 0.0f;
};

extern CTutorialManager* g_pTutorialManager;
