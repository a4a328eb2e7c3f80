#pragma once
// Plain answers for every operation of the game-info cache's host (CInfoCacheHost), for the
// tests' fakes. The interface itself has no defaults, so that the client's host must
// implement each operation; a fake derives from this base and overrides what its test
// watches.
#include "gamedata/InfoCacheHost.h"

class CInfoCacheHostDefaults : public CInfoCacheHost {
public:
    void ReloadMonsterModels(uint32_t /*monsterNumber*/) override {}
    CGuildMarkImage* CreateGuildMarkImage(const uint8_t* /*bytes*/, size_t /*size*/) override { return nullptr; }
};
