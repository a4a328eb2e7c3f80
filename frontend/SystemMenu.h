#pragma once
// The system menu, the right panel of type 2: three pages chosen by tabs ("logout" with
// the log-off and exit buttons, "option" for display settings, "mode" for game settings).
// Every change goes into the options record at once and is saved to "option.sys". The
// window also runs the five-second log-off and exit countdown in message box 81, which
// ends the game (the window item list, then T_FC_CHARACTER_GAMEEND, then game state 11).
// It draws through the main interface's canvas; what it needs of the rest of the client
// comes through the host hooks, filled by the application (and by tests). Portable.
#include "frontend/SystemMenuRules.h"
#include "interface/MessageBoxAnswer.h"
#include "interface/GameOptions.h"
#include "interface/TracedWindow.h"
#include "world/Hook.h"

#include <cstdint>
#include <functional>

class CHudCanvas;
class CSystemMenu;

// Called by the constructor so that the application fills the hooks of every menu it makes.
extern std::function<void(CSystemMenu*)> g_bindSystemMenu;

// The menu's part in the answers of box 81 (`menu` null while none exists): the facts say
// whether the countdown led to a game exit, and the cancel call stops it. The call is
// taken (true) even without a menu: no other binding answers it.
void FillSystemMenuFacts(const CSystemMenu* menu, AnswerFacts& facts);
bool PerformSystemMenuCall(CSystemMenu* menu, const AnswerCallRecord& call);

class CSystemMenu : public CTracedWindow
{
public:
    explicit CSystemMenu(CNodeBase* parent = nullptr);
    ~CSystemMenu() override;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;
    void Tick() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // 0 log off, 1 game exit; other modes do nothing.
    void StartLeaveCountdown(int mode);
    // Leaves the game: the window item list, T_FC_CHARACTER_GAMEEND and game state 11.
    // Nothing when the game state is already 11.
    void SendGameEnd();
    // The answer of box 81 (or the closing of the boxes): the countdown stops. The box's
    // answer prints the cancel line itself.
    void StopLeaveCountdown();
    // A forced log-off: the next Tick ends the countdown at once.
    void ForceLogOff();

    // The page pictures, in the order the window makes them.
    static constexpr const char* kPictures[12] = {"Selover", "Selpush", "Seldis", "enover", "enpush", "endis",
                                                  "logout",  "Op_Log",  "option", "mode",   "s_combo", "CHECK"};
    static constexpr int kTextSlotBase = 200;   // the canvas text slots 200-219

    // What the menu needs of the application; an unset hook names itself once in the
    // trace when it is asked for or called.
    struct Host {
        CHook<GameOptions*()> options{"SystemMenu.options"};   // the options record
        CHook<CHudCanvas*()> canvas{"SystemMenu.canvas"};      // null: nothing is drawn
        CHook<uint32_t()> timeMs{"SystemMenu.timeMs"};         // the millisecond timer
        CHook<int()> gameState{"SystemMenu.gameState"};
        CHook<int()> screenWidth{"SystemMenu.screenWidth"};     // 800 unset
        CHook<int()> screenHeight{"SystemMenu.screenHeight"};   // 600 unset
        CHook<int()> saveOptions{"SystemMenu.saveOptions"};     // writes "option.sys"
        CHook<void()> applyMapFog{"SystemMenu.applyMapFog"};    // the current map's fog again
        // The device's gamma ramp (768 words: red, green, blue); get returns 1 on success.
        CHook<int(uint16_t ramp[768])> getGammaRamp{"SystemMenu.getGammaRamp"};
        CHook<void(const uint16_t ramp[768])> setGammaRamp{"SystemMenu.setGammaRamp"};
        CHook<int(int which)> shaderCapability{"SystemMenu.shaderCapability"};   // 0 or 1 (the two effects)
        CHook<uint16_t()> unitKind{"SystemMenu.unitKind"};                       // the own character's
        CHook<void(int sound)> playSound{"SystemMenu.playSound"};
        CHook<void(int sound)> stopSound{"SystemMenu.stopSound"};
        CHook<void(const char* text, uint32_t colour, int lineKind)> print{"SystemMenu.print"};
        CHook<void(int type)> bringToFront{"SystemMenu.bringToFront"};
        CHook<void(int open, int type)> openRightPanel{"SystemMenu.openRightPanel"};
        CHook<void(int open, int type)> openLeftPanel{"SystemMenu.openLeftPanel"};
        CHook<int()> rightPanelType{"SystemMenu.rightPanelType"};
        CHook<int()> leftPanelType{"SystemMenu.leftPanelType"};
        // The own craft.
        CHook<int()> effectState{"SystemMenu.effectState"};
        CHook<int()> leaveFlightRunning{"SystemMenu.leaveFlightRunning"};   // follow-up mode 5
        CHook<int()> privateShopOpen{"SystemMenu.privateShopOpen"};
        CHook<int()> placeLeaveTrack{"SystemMenu.placeLeaveTrack"};      // 1 when track 8000008 is placed
        CHook<void()> startLeaveFlight{"SystemMenu.startLeaveFlight"};   // fade out, follow the track
        CHook<void()> saveCharacterEnv{"SystemMenu.saveCharacterEnv"};
        CHook<void()> setQuit{"SystemMenu.setQuit"};   // end instead of returning
        // Camera view.
        CHook<int()> craftGrounded{"SystemMenu.craftGrounded"};   // landed or not airborne
        CHook<void()> markFirstPersonOnTakeOff{"SystemMenu.markFirstPersonOnTakeOff"};
        CHook<int()> firstPersonMarked{"SystemMenu.firstPersonMarked"};
        CHook<void(int firstPerson)> setPersonView{"SystemMenu.setPersonView"};
        CHook<int()> fullScreen{"SystemMenu.fullScreen"};
        CHook<void(int x, int y)> setCursorPos{"SystemMenu.setCursorPos"};
        CHook<void(int* x, int* y)> mirrorPoint{"SystemMenu.mirrorPoint"};   // the mouse mirror
        // Message box 81.
        CHook<void(const char* text, int kind)> addBox{"SystemMenu.addBox"};
        CHook<void(const char* text, int kind)> setBoxText{"SystemMenu.setBoxText"};
        // The game end.
        CHook<void()> requestWindowItemList{"SystemMenu.requestWindowItemList"};
        CHook<uint16_t()> clientIndex{"SystemMenu.clientIndex"};
        CHook<int(uint16_t type, const void* body, size_t length)> writeField{"SystemMenu.writeField"};
        CHook<void(int state)> setGameState{"SystemMenu.setGameState"};
        // The character's help-window switch (kept with the character's settings).
        CHook<int()> helpWindowSetting{"SystemMenu.helpWindowSetting"};
        CHook<void()> toggleHelpWindowSetting{"SystemMenu.toggleHelpWindowSetting"};
        CHook<void(int x, int y, int width)> drawTooltipFrame{"SystemMenu.drawTooltipFrame"};
        // The main interface's copy of word 22.
        CHook<void(int32_t value)> setMusicPlayerShown{"SystemMenu.setMusicPlayerShown"};
        // Hands the camera the "mode" page's row-0 string, into which its first/third
        // person toggle writes "1_ST" or "3_RD"; (null, 0) takes it back.
        CHook<void(char* label, size_t size)> bindViewModeLabel{"SystemMenu.bindViewModeLabel"};
    } host;

    SystemMenuLayout layout;
    int restored = 0, invalidated = 0;
    int gearTooltipShown = 0;
    int currentPage = 0;   // 0 "logout", 1 "option", 2 "mode"
    enum ButtonState { kHover = 0, kPressed = 1, kPlain = 3 };
    int logOffButtonState = kPlain, exitButtonState = kPlain;
    int optionListOpen[9] = {};
    int optionChoice[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    int modeListOpen[6] = {};
    int modeChoice[6] = {};
    char optionValue[9][32] = {};
    char modeValue[6][32] = {};
    LeaveCountdown countdown;
    GameOptions savedOptions = {};

    // Brightness: the ramp of word 0 read, changed and written back.
    void ApplyBrightness();

private:
    int WndProcLogout(uint32_t message, int x, int y);
    int WndProcOption(uint32_t message, int x, int y);
    int WndProcMode(uint32_t message, int x, int y);
    int OptionListClick(int row, int x, int y);
    int ModeListClick(int row, int x, int y);
    void SetOptionEntry(int row, int k);
    void ToggleModeRow(int row, int x, int y);
    void CloseAllLists();
    void Save();
    int32_t* Words() const;
    void RenderLogout(CHudCanvas& canvas);
    void RenderOption(CHudCanvas& canvas);
    void RenderMode(CHudCanvas& canvas);
    void OnCountdownExpired();
    void UpdateLayout();
    int rawX_ = 0, rawY_ = 0;   // the last message's point before the mouse mirror
};
