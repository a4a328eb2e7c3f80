#include "units/PlayerShip.h"

#include <cstring>

CPlayerShip* g_pPlayerShip = nullptr;

CPlayerShip::CPlayerShip() : CLifecycleNode("CPlayerShip")
{
    g_pPlayerShip = this;
    unitType = 1;

    // Start pose: position (150, 30, 150) facing +z.
    position[0] = 150.0f;
    position[1] = 30.0f;
    position[2] = 150.0f;

    std::memset(&character, 0, sizeof character);
    worldUp = Vec3(0, 0, 0);

    boosterHold = -1;
    previousPosition = Vec3(-1, -1, -1);
    objectCollisionOn = 1;
    throttleMode = 0;
    ApplyEngineItem(nullptr, 0);

    boosterRearmed = 1;
    boosterReady = 1;
    boosterCapacity = 1.0f;
    keyRepeatTimer = 0.2f;
    turnSpeed = 0.5f;
    takeoffLock = 2.0f;
    weaponTickOn = 1;
    UpdateDamageLevel();

    previewYaw = -0.65f;
    previewPitch = -0.55f;
}

CPlayerShip::~CPlayerShip()
{
    for (SavedWeaponTimer* record : savedWeaponTimers)
        delete record;
    savedWeaponTimers.clear();
    if (g_pPlayerShip == this)
        g_pPlayerShip = nullptr;
}
