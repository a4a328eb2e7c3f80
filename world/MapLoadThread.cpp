#include "world/MapLoadThread.h"

CMapLoadThread::CMapLoadThread() = default;

CMapLoadThread::~CMapLoadThread()
{
    WaitForThread();
}

DWORD CMapLoadThread::Run()
{
    return CWorkerThread::Run();
}
