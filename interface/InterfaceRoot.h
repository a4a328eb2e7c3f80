#pragma once
// The root of the two-dimensional interface: the screens of the game states, the screen
// fade and the options record. The screens themselves come with the interface work; the
// operations the application calls exist and report their steps to the lifecycle trace.
#include "interface/ScreenFade.h"
#include "world/LifecycleNode.h"

#include <cstdint>
#include <functional>
#include <string>

class CMainInterface;

class CInterfaceRoot : public CLifecycleNode {
public:
    static constexpr const char* kOptionsFile = "option.sys";

    CInterfaceRoot();
    ~CInterfaceRoot() override;

    // Reads "option.sys" (exactly 112 bytes) into the options record, clamped, hands the
    // camera its person view and the own craft its words, and returns 1. Any other file
    // (none, another size, a read error) gives the defaults, which are saved: 0.
    int LoadOptions();
    // The defaults for the machine level.
    void ResetOptions();
    // Writes the options record; the old file stays unless the new one is complete. 1 on
    // success.
    int SaveOptions();

    // Asks the field server for the quick-slot rows (always), then reads the character's
    // "%u.env" (exactly 4 bytes) into the help-window word: 1. A missing or damaged file
    // resets the character record: 0; character number 0 leaves the record alone: 0.
    int LoadCharacterEnv();
    // Help window on, quick slots empty.
    void ResetCharacterEnv();

    // The in-game group: made on entering the game, deleted on leaving it.
    void CreateInGameInterface();
    void DeleteInGameInterface();
    bool HasMainInterface() const { return mainInterface != nullptr; }

    void CreateSelectScreen();
    void RestoreSelectScreen();
    void RestoreInGameInterface();
    void RestoreCityFrame();
    void RestoreFrameAnimation();
    // While the main interface exists and a character is in play: sends the quick-slot
    // rows, sets the caller's saved flag and writes "%u.env" (safely). 1 when written.
    int SaveCharacterEnv(int32_t* savedFlag);

    // 2 when the interface consumed the message, 1 when it goes on, 0 when it was dropped
    // because a request awaits the server's answer (only mouse moves pass then).
    int WndProc(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
    // The in-game input pass: the windows by their front order, front first.
    int DispatchByFrontOrder(uint32_t message, uintptr_t wParam, intptr_t lParam);

    // The stacking of the 17 in-game window types (order 16 is the front).
    void InitWindowOrder();
    void BringWindowToFront(int type);
    int GetFrontWindow() const;
    int OrderOf(int type) const;

    static constexpr int kWindowTypes = 17;
    enum WindowType {
        kNoticeImagesWindow = 0,
        kMessageBoxWindow = 1,
        kMainInterfaceWindow = 2,
        kPrivateShopWindow = 3,
        kCityFrameWindow = 4,
        kMissionWindow = 5,
        kMiniMapWindow = 6,
        kMusicPlayerWindow = 7,
        kTimedItemWindow = 8,
        kFaqWindow = 10,
        kVoiceChatWindow = 11,
        kDragIconWindow = 12,
        kTargetMenuWindow = 14,
        kChatButtonsWindow = 15,
        kPanelsWindow = 16,
    };
    struct FrontOrderEntry {
        int type;
        int order;
    };
    struct InputEntry {
        int type;
        int depth;    // 17 - order: 1 is the front
    };
    FrontOrderEntry frontOrder[kWindowTypes] = {};
    InputEntry inputOrder[kWindowTypes] = {};
    int windowOrderMade = 0;
    int interfaceShown = 1;     // 0: only the compact HUD

    // Whether the music player window plays the player's own music.
    bool IsOwnMusicPlaying() const { return false; }

    // What the settings need of the application, set by it (tests set their own).
    int machineLevel = 0;                       // the command line's graphics level
    std::string optionsPath = kOptionsFile;
    std::string characterFolder;                // where "%u.env" files live ("" = here)
    std::function<int(uint16_t type, const void* body, size_t length)> writeFieldMessage;
    std::function<uint32_t()> ownCharacterUnique;
    std::function<void(uint8_t personView)> setPersonView;
    // Words 23 and 24 and the low byte of word 26 for the own craft.
    std::function<void(int32_t word23, int32_t word24, uint8_t word26)> applyCraftOptions;

    // What the input pass needs of the application and of windows that have no class of
    // their own yet.
    std::function<int()> gameState;
    std::function<int()> inputAllowed;              // 0 while a request awaits its answer
    std::function<int()> textInputActive;           // a text field has the keyboard
    std::function<int()> screenHeight;
    std::function<void(int* x, int* y)> mirrorPoint;
    std::function<int()> tutorialLesson;            // -1 while no tutorial runs
    // A window type of the front order offered a message (1 = not consumed when unset).
    std::function<int(int type, uint32_t message, uintptr_t wParam, intptr_t lParam)> offerInput;

    CMainInterface* mainInterface = nullptr;
    CScreenFade fade;
    int32_t informationSwitch = 0;
};

extern CInterfaceRoot* g_pInterfaceRoot;
