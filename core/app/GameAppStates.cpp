// Game states: the one place where the game-state word changes, with the entry work of
// the new state and its background music.
#include "core/app/GameApp.h"

#include "core/services/SoundSystem.h"
#include "interface/InterfaceRoot.h"
#include "interface/SplashImage.h"
#include "units/PlayerShip.h"
#include "units/PlayerWeapon.h"
#include "units/SkillManager.h"
#include "world/Scene.h"

namespace
{
bool IsWorldState(int state)
{
    return state == GAMESTATE_FIELD || state == GAMESTATE_FACILITY || state == GAMESTATE_CITY;
}

// States whose music replaces even the player's own music from the music player.
bool OverridesOwnMusic(int state)
{
    return state == 10 || state == 11 || state == 12 || state == 13 || state == 15 || state == 16;
}

constexpr float kFadeSeconds = 1.0f;
constexpr int kFadeFromBlack = 1;
constexpr float kEndingSplashSeconds = 247.0f;
constexpr int kEndingSplashImage = 3;
}  // namespace

void CGameApp::SetGameState(int newState)
{
    const int oldState = gameState;

    if (!IsWorldState(oldState) && IsWorldState(newState) && scene != nullptr)
        scene->RebuildVisibleObjects();

    if (sound != nullptr)
    {
        const bool ownMusic = interfaceRoot != nullptr && interfaceRoot->IsOwnMusicPlaying();
        if (!ownMusic || OverridesOwnMusic(newState))
        {
            // The music is the new state's: its character in play, while "already on the
            // selection screens" is still judged on the state being left.
            enteringState = newState;
            sound->SetBackgroundMusic(newState);
            enteringState = 0;
        }
    }

    switch (newState)
    {
    case GAMESTATE_SELECT:
        StartScreenFade(kFadeFromBlack, kFadeSeconds, 0);
        break;
    case GAMESTATE_FIELD:
        // Coming back from a building or an animation the world was already on screen.
        if (oldState != GAMESTATE_FIELD && oldState != GAMESTATE_FACILITY &&
            oldState != GAMESTATE_ANIMATION)
        {
            StartScreenFade(kFadeFromBlack, kFadeSeconds, 0);
        }
        break;
    case GAMESTATE_CITY:
        // In the city base the own craft's switched weapon (shield or decoy) goes off and
        // its running skills end.
        if (ship != nullptr)
        {
            if (ship->secondaryWeapon != nullptr)
                ship->secondaryWeapon->SendToggle();
            if (ship->skills != nullptr)
                ship->skills->CancelToggleSkills();
        }
        StartScreenFade(kFadeFromBlack, kFadeSeconds, 0);
        break;
    case GAMESTATE_LEAVING:
        EndScreenFade();
        if (quitRequested)
            ShowSplashImage(kEndingSplashImage, kEndingSplashSeconds, 1);
        break;
    default:
        EndScreenFade();
        break;
    }

    gameState = newState;
}
