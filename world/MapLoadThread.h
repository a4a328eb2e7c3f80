#pragma once
// The map-loading thread: finds the own craft's map in the map list, sizes the unit grid
// and replaces the scene's terrain map while the loading screen shows. Its `started` flag
// going to 0 is the signal the loading screen and the device reset wait for.
#include "core/services/WorkerThread.h"

class CMapLoadThread : public CWorkerThread {
public:
    CMapLoadThread();
    ~CMapLoadThread() override;

protected:
    DWORD Run() override;
};
