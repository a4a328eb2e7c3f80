// The own craft's part in the shots: its flying states and its shield's answer.
#include "units/PlayerShip.h"

#include "units/ProjectileEffect.h"

namespace {
const int32_t kShieldBeamEffect = 1100050;
}

int CPlayerShip::IsFlyingState() const
{
    switch (moveState) {
    case 2: case 3: case 7: case 8: case 14:
        return 1;
    case 0: case 1: case 4: case 5: case 6:
        return 0;
    default:
        return -1;
    }
}

void CPlayerShip::CreateShot(const Vec3& point)
{
    if (world != nullptr)
        world->AddShot(new CProjectileEffect(this, kShieldBeamEffect, point));
}
