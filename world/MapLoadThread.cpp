#include "world/MapLoadThread.h"

#include "gamedata/InfoCache.h"
#include "units/PlayerShip.h"

CMapLoadThread::CMapLoadThread() = default;

CMapLoadThread::~CMapLoadThread()
{
    WaitForThread();
}

DWORD CMapLoadThread::Run()
{
    // The load starts from the own map's record. A map the cache file lacks makes the
    // lookup end the game (the text is stored and the window closed; the main thread
    // shows it), so nothing of that map is read.
    if (g_pInfoCache != nullptr && g_pPlayerShip != nullptr)
        g_pInfoCache->GetMapInfo(g_pPlayerShip->mapIndex);
    return CWorkerThread::Run();
}
