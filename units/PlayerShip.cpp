#include "units/PlayerShip.h"

#include "world/TerrainBlocking.h"

CPlayerShip* g_pPlayerShip = nullptr;

CPlayerShip::CPlayerShip() : CLifecycleNode("CPlayerShip")
{
    objectType = 1;
    g_pPlayerShip = this;
}

CPlayerShip::~CPlayerShip()
{
    if (g_pPlayerShip == this)
        g_pPlayerShip = nullptr;
}

int CPlayerShip::IsPositionBlocked(float x, float y, float z) const
{
    (void)y;
    return IsWaterUnderPoint(x, z) ? 1 : 0;
}
