#pragma once
// The map-loading thread: reads the map of the own craft's current map number while the
// loading screen shows. Reads nothing yet: the terrain comes with the world work; its
// `started` flag already is the signal the loading screen and the device reset wait for.
#include "core/WorkerThread.h"

class CMapLoadThread : public CWorkerThread {
public:
    CMapLoadThread();
    ~CMapLoadThread() override;

protected:
    DWORD Run() override;
};
