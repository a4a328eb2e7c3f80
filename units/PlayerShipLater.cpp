// Steps of the craft that belong to later work (path and camera tracks, the return to the
// city). Each keeps
// its final name and does nothing yet, so the callers run in their final order.
#include "units/PlayerShip.h"

// No path track can be attached yet: the caller goes on as without one.
bool CPlayerShip::BeginPathTrack(int, int)
{
    return false;
}

bool CPlayerShip::BeginCameraTrack(int)
{
    return false;
}

void CPlayerShip::OfferReturnToCity() {}

// The warp gate's flight and the steer lock come with the warp work.
void CPlayerShip::EnterWarpGate() {}

void CPlayerShip::SetSteerLock(int) {}
