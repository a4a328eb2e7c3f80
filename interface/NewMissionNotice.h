#pragma once
// The box in the lower right corner telling the player that a new mission has become
// available: an NPC portrait, three lines of text and a small close button. The main
// interface draws it while its notice flag is set; the quest manager asks it to show the
// next entry of its new-mission list whenever it rebuilds that list. Draws through the
// main interface's canvas; the portrait comes from the NPC archive. Portable.
#include "interface/TracedWindow.h"
#include "world/Hook.h"

#include <cstdint>
#include <functional>
#include <memory>

class CGameData;
class CHudCanvas;

class CNewMissionNotice : public CTracedWindow
{
public:
    explicit CNewMissionNotice(CNodeBase* parent = nullptr);
    ~CNewMissionNotice() override;

    static constexpr int kRightOffset = 354, kBottomOffset = 180, kCityLift = 45;
    static constexpr int kPortraitNumber = 5;
    // Canvas text slots of the three lines.
    static constexpr int kFirstSlot = 9620;

    int32_t InitDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // Shows the next new mission: 0 (and the notice hidden) when the list has no entry at
    // the list index; otherwise, unless the right panel shows the character information,
    // the portrait is loaded and the notice shown; 1.
    int ShowNext();
    // The portrait "%04d" of the number from the NPC archive; false when it is missing.
    bool LoadPortrait(int number);
    // The box's top-left corner for the screen and the game state.
    static void Corner(int screenWidth, int screenHeight, int gameState, int* x, int* y);

    int x = 0, y = 0;
    int scrollPosition = 0, scrollDivisor = 1;
    int listIndex = 0;

    // The length of the quest manager's new-mission list.
    struct Host {
        CHook<int()> newMissionCount{"NewMissionNotice.newMissionCount"};
    } host;

private:
    std::unique_ptr<CGameData> portraitArchive_;
    std::unique_ptr<CHudCanvas> portraitCanvas_;
    char portraitName_[8] = {};
    int fontsSet_ = 0;
};

// Called by the constructor so that the application (or a test) binds the host.
extern std::function<void(CNewMissionNotice*)> g_bindNewMissionNotice;
