#pragma once
// Plain answers for every operation of the game-info cache's host (CInfoCacheHost), for the
// tests' fakes. The interface itself has no defaults, so that the client's host must
// implement each operation; a fake derives from this base and overrides what its test
// watches.
#include "gamedata/InfoCacheHost.h"
#include "gamedata/InfoLock.h"

class CInfoCacheHostDefaults : public CInfoCacheHost {
public:
    void ReloadMonsterModels(uint32_t /*monsterNumber*/) override {}
    CGuildMarkImage* CreateGuildMarkImage(const uint8_t* /*bytes*/, size_t /*size*/) override { return nullptr; }
};

// The lock of a cache that one thread alone uses.
class CNoInfoLock : public CInfoLock {
public:
    void Enter() override {}
    void Leave() override {}
};

// The host of a cache that the test fills itself: it sends nothing and never closes.
class CQuietInfoCacheHost : public CInfoCacheHostDefaults {
public:
    void WriteFieldMessage(uint16_t, const void*, size_t) override {}
    void WriteImMessage(uint16_t, const void*, size_t) override {}
    bool IsFatalClosing() const override { return false; }
    void FatalClose(const char*) override {}
};
