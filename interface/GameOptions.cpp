/*
 * Defines the shared options pointer, which stays null until start-up assigns it.
 */
#include "interface/GameOptions.h"

GameOptions* g_pGameOptions = nullptr;
