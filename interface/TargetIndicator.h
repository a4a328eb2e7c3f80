#pragma once
// The target indicator: the marks over units and aim points in the open field and inside
// buildings. It draws the mouse cursor picture of the current cursor kind, the centre aim
// mark, the converging corners over the units of the secondary weapon's lock list, the
// marks of the lock-on target and of the unit under the aim (distance, HP box, brackets,
// off-screen arrow) and the marks of units that fight the own character or others. It
// draws through the main interface's canvas, scaled by W / 1024, and answers whether
// windows ignore the mouse. Portable.
#include "interface/MonsterInfoBar.h"
#include "interface/TargetIndicatorSteps.h"
#include "interface/TracedWindow.h"
#include "world/Hook.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CHudCanvas;

class CTargetIndicator : public CTracedWindow
{
public:
    explicit CTargetIndicator(CNodeBase* parent = nullptr);
    ~CTargetIndicator() override;

    void Render() override;
    void Tick() override;

    // 1 in game state 7 when option word 12 (windows take the mouse in the field) is 0, no
    // message box is open, nothing is dragged and no modal mode is on; else 0.
    int IsWindowInputSuspended() const;

    // The cursor picture of `kind` at the client point (x, y).
    void DrawCursor(int x, int y, int kind);
    // The lock-on target and the unit under the aim.
    void DrawTargetMarkers();
    // The unit-mark passes of the root: monsters and characters that target the own
    // character, and monsters that fight other players.
    void DrawMonsterThreatMarks();
    void DrawCharacterThreatMarks();
    void DrawMonsterMarks();

    // What it reads of the application and the main interface (unset reads 0 and names
    // itself once in the trace).
    CHook<int()> gameState{"TargetIndicator.gameState"};
    CHook<int()> boxOpen{"TargetIndicator.boxOpen"};       // a message box is open
    CHook<int()> dragging{"TargetIndicator.dragging"};     // an item or slot is being dragged
    CHook<int()> modalMode{"TargetIndicator.modalMode"};   // a modal mode of the main interface is on

    // A unit as the marks see it this frame.
    struct Unit {
        int clientIndex = 0;
        int kind = 0;                  // 2 character, 3 monster
        int screenX = 0, screenY = 0;
        float depth = 0.0f;            // in front when above 0
        float position[3] = {};
        float hp = 0.0f, maxHp = 0.0f;
        std::string name;
        int hasLabel = 1;              // its name label exists
        int cloaked = 0;
        int targetIndex = 0;           // whom a monster fights (0 nobody)
        uint32_t nameColour = 0xDEDEDE;
        int hpAndName = 0;             // the monster marks show its HP box and name
        uint32_t monsterNumber = 0;    // a monster's number, shown to administrators
        std::string brigadeName;       // a character's brigade name, when known
        uint32_t brigadeNumber = 0;    // a character's brigade (0 none)
        uint32_t characterNumber = 0;  // a character's number (its rank badge in the own brigade)
    };

    // What the marks read of the own craft, the scene, the camera and the tutorial.
    struct Host {
        CHook<float()> frameTime{"TargetIndicator.frameTime"};
        CHook<void(int* x, int* y)> cursorPoint{"TargetIndicator.cursorPoint"};   // client point, mirrored
        // The root's mouse-cursor word that the craft's aiming and the chat windows write.
        CHook<int()> cursorKindWord{"TargetIndicator.cursorKindWord"};
        CHook<int()> altHeld{"TargetIndicator.altHeld"};
        CHook<int()> tutorialOverlay{"TargetIndicator.tutorialOverlay"};   // the tutorial's overlay mode
        CHook<int()> tutorialMarkersOff{"TargetIndicator.tutorialMarkersOff"};   // running without markers
        // The target arrow's screen point, for the tutorial's outline around the target.
        CHook<void(int x, int y)> tutorialTargetPoint{"TargetIndicator.tutorialTargetPoint"};
        CHook<int()> ownLanded{"TargetIndicator.ownLanded"};
        CHook<int()> ownGroundUnitDown{"TargetIndicator.ownGroundUnitDown"};   // a ground gear not airborne
        CHook<int()> ownClientIndex{"TargetIndicator.ownClientIndex"};
        CHook<void(float position[3])> ownPosition{"TargetIndicator.ownPosition"};
        // The secondary weapon's lock list; false without a secondary weapon.
        CHook<bool(std::vector<int>* indexes)> lockList{"TargetIndicator.lockList"};
        CHook<bool(int clientIndex, Unit* unit)> findUnit{"TargetIndicator.findUnit"};
        CHook<bool(Unit* unit)> lockOnTarget{"TargetIndicator.lockOnTarget"};
        CHook<bool(Unit* unit)> aimedUnit{"TargetIndicator.aimedUnit"};
        // A character's brigade mark (and, in the own brigade, its rank badge) for the point
        // of its marker.
        CHook<void(int x, int y, uint32_t brigade, uint32_t character)> drawBrigadeMark{
            "TargetIndicator.drawBrigadeMark"};
        CHook<int()> lockMode{"TargetIndicator.lockMode"};
        // The primary weapon's range; below 0 without a primary weapon.
        CHook<float()> primaryRange{"TargetIndicator.primaryRange"};
        // The camera's eye, unit view direction, up and cross vectors.
        CHook<void(float eye[3], float view[3], float up[3], float cross[3])> camera{"TargetIndicator.camera"};
        CHook<void(const float point[3], float* x, float* y, float* depth)> worldToScreen{
            "TargetIndicator.worldToScreen"};
        // The monsters and other characters of the scene for the unit-mark passes.
        CHook<void(std::vector<Unit>* units)> threatMonsters{"TargetIndicator.threatMonsters"};
        CHook<void(std::vector<Unit>* units)> threatCharacters{"TargetIndicator.threatCharacters"};
        CHook<void(std::vector<Unit>* units)> nearMonsters{"TargetIndicator.nearMonsters"};
        // The own character has the administrator bit: the top bar adds monster numbers.
        CHook<int()> ownAdministrator{"TargetIndicator.ownAdministrator"};
    } host;

    struct LockCornerEntry {
        int clientIndex = 0;
        int size = target::kCornerStart;
        int seen = 1;
    };

    float rotationAngle = 0.0f;
    int cursorKind = 0;          // written by the craft's aiming and the chat windows
    int windowCursor = 0;        // a window shows a window cursor (kinds 6 to 10)
    target::Swing swing;
    int lockKind = 3;
    std::vector<LockCornerEntry> lockEntries;
    float markedPosition[3] = {};
    int inRange = 0;
    int targetScreenX = 0, targetScreenY = 0;
    float pointerAngle = 0.0f;
    float arrowAngle = 0.0f;
    // The name (and a monster's HP bar) of the unit shown at the top of the screen; drawn
    // only in the frames the indicator shows a target.
    std::unique_ptr<CMonsterInfoBar> infoBar;

    // The top bar in monster mode with the HP fraction, or in character mode.
    void ShowMonsterInfo(const Unit& monster, float fraction);
    void ShowCharacterInfo(const Unit& character);
    // The HP box ("t_hpbox" with "t_hp" filled to the fraction) over (x, y); the name tags
    // draw it over formation members.
    void DrawHpBox(int x, int y, float fraction);

private:
    CHudCanvas* Canvas() const;
    float Scale() const;
    int Get(const CHook<int()>& hook) const { return hook ? hook() : 0; }
    float FrameTime() const { return host.frameTime ? host.frameTime() : 0.0f; }
    void RenderLockCorners();
    void RenderCentreMark();
    void DrawLockCorners(int x, int y, int size);
    void DrawSpinning(const char* picture, int x, int y, float rate);
    void DrawUnitMarker(int showDistance, int showHp, const Unit& unit);
    void DrawArrow(const Unit& unit, const char* picture, bool withName);
    void DrawName(const Unit& unit, int x, int y);
};

// Called by the constructor so that the application (or a test) fills the host hooks.
extern std::function<void(CTargetIndicator*)> g_bindTargetIndicator;
