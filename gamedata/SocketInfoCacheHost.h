// Connects the game-info cache to the client: requests go out on the field and IM
// sockets; the scene, the image control and the fatal close are reached through hooks
// that the application sets once those components exist (and checks where it sets them).
#pragma once

#include "gamedata/InfoCacheHost.h"
#include "world/Hook.h"

#include <atomic>
#include <string>

class CWinSocket;

class CSocketInfoCacheHost : public CInfoCacheHost {
public:
    CSocketInfoCacheHost(CWinSocket* fieldSocket, CWinSocket* imSocket);

    void WriteFieldMessage(uint16_t type, const void* body, size_t length) override;
    void WriteImMessage(uint16_t type, const void* body, size_t length) override;
    void ReloadMonsterModels(uint32_t monsterNumber) override;
    CGuildMarkImage* CreateGuildMarkImage(const uint8_t* bytes, size_t size) override;
    bool IsFatalClosing() const override;
    void FatalClose(const char* text) override;

    // Unbound, each reports its name once; the model reload and the guild mark then do
    // nothing, and the fatal close only keeps its own flag.
    CHook<void(uint32_t)> reloadMonsterModels{"InfoCacheHost.reloadMonsterModels"};
    CHook<CGuildMarkImage*(const uint8_t*, size_t)> createGuildMarkImage{"InfoCacheHost.createGuildMarkImage"};
    CHook<bool()> isFatalClosing{"InfoCacheHost.isFatalClosing"};
    CHook<void(const char*)> fatalClose{"InfoCacheHost.fatalClose"};

private:
    CWinSocket* fieldSocket_;
    CWinSocket* imSocket_;
    std::atomic<bool> fatal_{false};   // set from any thread
};
