// Connects the game-info cache to the client: requests go out on the field and IM
// sockets; the scene, the image control and the fatal close are reached through hooks
// that the application sets once those components exist.
#pragma once

#include "gamedata/InfoCacheHost.h"

#include <atomic>
#include <functional>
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

    std::function<void(uint32_t)> reloadMonsterModels;
    std::function<CGuildMarkImage*(const uint8_t*, size_t)> createGuildMarkImage;
    std::function<bool()> isFatalClosing;
    std::function<void(const char*)> fatalClose;

private:
    CWinSocket* fieldSocket_;
    CWinSocket* imSocket_;
    std::atomic<bool> fatal_{false};   // set from any thread
};
