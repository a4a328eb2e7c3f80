#pragma once
// The root of the two-dimensional interface: the screens of the game states, the screen
// fade and the options record. The screens themselves come with the interface work; the
// operations the application calls exist and report their steps to the lifecycle trace.
#include "interface/ScreenFade.h"
#include "world/LifecycleNode.h"

#include <cstdint>

class CInterfaceRoot : public CLifecycleNode {
public:
    static constexpr const char* kOptionsFile = "option.sys";

    CInterfaceRoot();
    ~CInterfaceRoot() override;

    // Reads "option.sys" into the options record; a missing or short file leaves the
    // record as it is. The effect volume is clamped to -10,000 .. 0 and the music level
    // to 0 .. 100, whatever the file holds.
    bool LoadOptions(const char* path = kOptionsFile);

    void CreateSelectScreen();
    void RestoreSelectScreen();
    void RestoreInGameInterface();
    void RestoreCityFrame();
    void RestoreFrameAnimation();
    // Writes the per-character settings once and sets the caller's saved flag.
    void SaveCharacterEnv(int32_t* savedFlag);

    // 2 when the interface consumed the message, 1 when it goes on.
    int WndProc(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

    // Whether the music player window plays the player's own music.
    bool IsOwnMusicPlaying() const { return false; }

    CScreenFade fade;
    int32_t informationSwitch = 0;
};

extern CInterfaceRoot* g_pInterfaceRoot;
