// The own craft's part in the shots: its flying states and its shield's answer.
#include "units/PlayerShip.h"

#include "units/ProjectileEffect.h"

namespace {
const int32_t kShieldBeamEffect = 1100050;
}

// The shots ask by this name; the split of the movement states is the one the interface
// uses for a helpless craft.
int CPlayerShip::IsFlyingState() const { return IsHelplessState(); }

void CPlayerShip::CreateShot(const Vec3& point)
{
    if (world != nullptr)
        world->AddShot(new CProjectileEffect(this, kShieldBeamEffect, point));
}
