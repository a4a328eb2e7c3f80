/*
 * Passes the cache's requests on to two sockets and four hooks, each tested before use, so a call
 * made without its socket or hook is dropped or gets a fallback result. The sockets are held as
 * plain pointers and are not deleted here.
 */
#include "gamedata/SocketInfoCacheHost.h"

#include "net/WinSocket.h"

CSocketInfoCacheHost::CSocketInfoCacheHost(CWinSocket* fieldSocket, CWinSocket* imSocket)
    : fieldSocket_(fieldSocket), imSocket_(imSocket) {}

void CSocketInfoCacheHost::WriteFieldMessage(uint16_t type, const void* body, size_t length) {
    if (fieldSocket_ != nullptr) {
        fieldSocket_->WriteMessage(type, body, static_cast<int>(length));
    }
}

void CSocketInfoCacheHost::WriteImMessage(uint16_t type, const void* body, size_t length) {
    if (imSocket_ != nullptr) {
        imSocket_->WriteMessage(type, body, static_cast<int>(length));
    }
}

void CSocketInfoCacheHost::ReloadMonsterModels(uint32_t monsterNumber) {
    if (reloadMonsterModels) {
        reloadMonsterModels(monsterNumber);
    }
}

CGuildMarkImage* CSocketInfoCacheHost::CreateGuildMarkImage(const uint8_t* bytes, size_t size) {
    return createGuildMarkImage ? createGuildMarkImage(bytes, size) : nullptr;
}

bool CSocketInfoCacheHost::IsFatalClosing() const {
    // A bound hook decides alone; the flag set by FatalClose counts only while none is bound.
    return isFatalClosing ? isFatalClosing() : fatal_.load();
}

void CSocketInfoCacheHost::FatalClose(const char* text) {
    // Set before the hook runs, so the state is already visible to other threads during the call.
    fatal_ = true;
    if (fatalClose) {
        fatalClose(text);
    }
}
