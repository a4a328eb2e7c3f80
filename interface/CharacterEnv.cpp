/*
 * Defines the shared settings pointer, null until a block is assigned.
 */
#include "interface/CharacterEnv.h"

CharacterEnv* g_pCharacterEnv = nullptr;
