#include "units/PlayerShip.h"

CPlayerShip* g_pPlayerShip = nullptr;

CPlayerShip::CPlayerShip() : CLifecycleNode("CPlayerShip")
{
    g_pPlayerShip = this;
}

CPlayerShip::~CPlayerShip()
{
    if (g_pPlayerShip == this)
        g_pPlayerShip = nullptr;
}
