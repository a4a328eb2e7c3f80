// Steps of the craft that belong to later work (grid manoeuvres, rolls, event objects,
// the training sweep). Each keeps its final name and does nothing yet, so the callers run
// in their final order.
#include "units/PlayerShip.h"

void CPlayerShip::StepGridManoeuvre(float) {}

void CPlayerShip::SendRollRequest() {}

float CPlayerShip::StepRoll(float)
{
    return bankAngle;
}

void CPlayerShip::CheckEventObjects() {}

void CPlayerShip::RunTrainingSweep() {}

// The roll comes with the roll manoeuvres; until then a reset has nothing to reset.
void CPlayerShip::ResetRoll() {}
