#pragma once
// The root of the two-dimensional interface: the screens of the game states, the screen
// fade and the options record. The screens themselves come with the interface work; the
// operations the application calls exist and report their steps to the lifecycle trace.
#include "interface/ScreenFade.h"
#include "world/LifecycleNode.h"

#include <cstdint>
#include <functional>
#include <string>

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

    void CreateSelectScreen();
    void RestoreSelectScreen();
    void RestoreInGameInterface();
    void RestoreCityFrame();
    void RestoreFrameAnimation();
    // While the main interface exists and a character is in play: sends the quick-slot
    // rows, sets the caller's saved flag and writes "%u.env" (safely). 1 when written.
    int SaveCharacterEnv(int32_t* savedFlag);

    // 2 when the interface consumed the message, 1 when it goes on.
    int WndProc(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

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
    // Whether the in-game main interface exists.
    std::function<bool()> hasMainInterface;

    CScreenFade fade;
    int32_t informationSwitch = 0;
};

extern CInterfaceRoot* g_pInterfaceRoot;
