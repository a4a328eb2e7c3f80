#pragma once
// For tests that enter the game without the select screen's own start: the record the
// login answer's character request brought becomes the own character's, as the select
// screen's game start makes it.
#include "core/app/GameApp.h"
#include "frontend/CharacterSelectScreen.h"
#include "units/PlayerShip.h"

// True once the first slot's record arrived; it is then the own craft's record.
inline bool TakeFirstSlotRecord(CGameApp& app)
{
    const CCharacterSelectScreen* screen = g_pCharacterSelectScreen;
    if (screen == nullptr || app.ship == nullptr || !CCharacterSelectScreen::IsLoaded(screen->records[0]))
        return false;
    app.ship->character = screen->records[0];
    return true;
}
