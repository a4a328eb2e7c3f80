#pragma once
// The beginner help of the in-game interface: a help line from the help-text archive in the
// chat every 20 seconds and on request, two tip pages at the lower right for young
// characters (bonus stats to distribute, a new mission), and the quick slots of a brand-new
// character. The main interface makes it on demand (ShowHelpWindow), draws, ticks and
// offers it input while the help is on, and deletes it after the fifth click on a tip's
// close area, once the message that asked for it has been dispatched. Drawing goes through
// the main interface's canvas; the page scroll bar is made by the application. Portable.
#include "interface/TracedWindow.h"
#include "world/Hook.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CMainInterface;
class CUiPageScroll;
class CGameData;

class CHelpWindow : public CTracedWindow
{
public:
    static constexpr float kLinePeriod = 20.0f;
    static constexpr float kPageSeconds = 60.0f;
    static constexpr int kPageRows = 4;
    static constexpr int kPageWrapWidth = 203;
    static constexpr int kCloseClicks = 5;
    static constexpr uint32_t kHelpLineColour = 0xFFA8;
    static constexpr int kHelpLineKind = 10;
    // The page scroll bar, relative to the page's corner.
    static constexpr int kScrollX = 226, kScrollY = 19, kScrollWidth = 11, kScrollThumb = 38, kScrollTrack = 72;
    static constexpr const char* kScrollThumbName = "c_scrlb";
    // The first-entry quick slots of page 0, slots 0 to 2.
    static constexpr uint32_t kNewbieItems[3] = {7002600, 7002830, 7000790};
    static constexpr int kNewbieMission = 1002;
    static constexpr int kNewbieMissionLine = 6;

    struct HelpPage {
        CUiPageScroll* scrollBar = nullptr;   // owned
        char text[1024] = {};
        int32_t pending = 0;
        int32_t active = 0;
        int32_t x = 0, y = 0;
        std::vector<std::string> wrapped;
    };

    // `owner` is the main interface (its canvas, screen, state and tip flags); null in
    // tests of the bare window.
    explicit CHelpWindow(CMainInterface* owner = nullptr);
    ~CHelpWindow() override;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;
    void Tick() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // Kind 0: the bonus-stat page with the points gained; kind 1: the new-mission page.
    void ShowTip(int kind, int value);
    // The tip at the rectangle: the given text, or help line `lineIndex` (then the current
    // line) when none is given, printed as "[Help] " and the text.
    void ShowHelpTip(int x, int y, int width, int lineIndex, int flag, float duration, const char* text);
    // The first entry's quick slots and help line 0 (level 1 in the city base), or the
    // mission-1002 mark (level 1 or 2 in the open field).
    void StartNewbieHelp();
    // The tip's own timer, run by the main interface's Tick: at 0 the tip ends.
    void TickTip(float dt);
    // The pages' pending flags, read by the main interface for its menu pointers.
    bool PagePending(int page) const { return page >= 0 && page < 2 && pages[page].pending != 0; }

    // What the window reads of the application (unset reads as named and names itself
    // once in the trace).
    struct Host {
        CHook<int()> level{"HelpWindow.level"};                       // the own level (0)
        // The "help" entry of the keyed help-text archive (empty: no lines).
        CHook<std::string()> helpText{"HelpWindow.helpText"};
        // The page scroll bar over the interface archive, placed at the page's corner.
        CHook<CUiPageScroll*(CGameData* archive, const int32_t* x, const int32_t* y)> makeScrollBar{
            "HelpWindow.makeScrollBar"};
        // The unique number of an owned item of that number (0: none).
        CHook<uint64_t(uint32_t itemNumber)> ownItemUnique{"HelpWindow.ownItemUnique"};
        // The own progress of a mission is "in progress" (state 1).
        CHook<int(int quest)> missionInProgress{"HelpWindow.missionInProgress"};
    } host;
    // The random draw in a range (the application's RandomInRange; tests replace it).
    std::function<float(float a, float b)> randomInRange;

    CMainInterface* owner = nullptr;
    float lineTimer = kLinePeriod;
    int32_t currentLine = 0;
    int32_t tipX = 0, tipY = 0, tipWidth = 0;
    int32_t tipShown = 0;
    int32_t tipFlag = 0;
    float tipDuration = 0.0f;
    HelpPage pages[2];
    float pageTimer = 0.0f;
    int32_t closeClicks = 0;
    // Set by the fifth close click; the main interface deletes the window after the
    // message's dispatch, never inside this WndProc.
    int32_t closeRequested = 0;
    std::vector<std::string> lines;
    int32_t imagesMade = 0;

private:
    int ScreenWidth() const;
    int ScreenHeight() const;
    int GameState() const;
    int Level() const;
    void PrintHelpLine(const char* text);
    void WrapPage(HelpPage& page);
    int ActivePage() const;
};

// Called by the constructor so that the application (or a test) fills the host hooks.
extern std::function<void(CHelpWindow*)> g_bindHelpWindow;
