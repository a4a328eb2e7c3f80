/*
 * Loads the map on a worker thread; a LoadMap result of 0 is reported as fatal, and destruction
 * waits for the thread.
 */
#include "world/MapLoadThread.h"

#include "core/app/GameApp.h"
#include "world/Scene.h"

CMapLoadThread::CMapLoadThread() = default;

CMapLoadThread::~CMapLoadThread()
{
    WaitForThread();
}

DWORD CMapLoadThread::Run()
{
    CGameApp* app = g_pGameApp;
    if (app != nullptr && app->scene != nullptr && app->scene->LoadMap() == 0)
        app->FatalResourceError(0);
    return CWorkerThread::Run();
}
