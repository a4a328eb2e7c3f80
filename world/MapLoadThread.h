#pragma once
// The map-loading thread: reads the map of the own craft's current map number while the
// loading screen shows. So far it takes the map's record from the game-info cache, which
// ends the game when the cache file lacks the map; the terrain and the map list come with
// the world work. Its `started` flag already is the signal the loading screen and the
// device reset wait for.
#include "core/WorkerThread.h"

class CMapLoadThread : public CWorkerThread {
public:
    CMapLoadThread();
    ~CMapLoadThread() override;

protected:
    DWORD Run() override;
};
