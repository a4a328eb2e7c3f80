#include "tests/support/HeldCraftClient.h"
#include "tests/support/NativeTools.h"

#include "units/PlayerShip.h"

#include <cstring>
#include <fstream>

bool HeldCraftClient::EnterAndHold(std::string* why, float aboveGround, bool hold)
{
    if (!EnterGame(why))
        return false;
    std::memcpy(holdAt, app.ship->position.data(), sizeof holdAt);
    const Vec3 below(holdAt[0], holdAt[1], holdAt[2]);
    holdAt[1] = app.ship->GroundHeightAt(below) + aboveGround;
    held = hold;
    // The camera was placed behind the craft facing the record's way and would ease round
    // behind the held craft over some seconds of frame time; the stand-in's units come at
    // set times of the clock, so on a slow machine the view would still be turning when
    // they come. The camera is put behind the held craft at once, as the entry places it.
    if (hold) {
        BeforeFrame();
        app.SetupCamera();
    }
    return true;
}

void HeldCraftClient::Hold(float x, float y, float z)
{
    holdAt[0] = x, holdAt[1] = y, holdAt[2] = z;
    held = true;
}

bool HeldCraftClient::Project(const Vec3& p, int* x, int* y)
{
    const float point[3] = {p.x, p.y, p.z};
    int depth = 0;
    app.WorldToScreen(point, kWidth, kHeight, x, y, &depth);
    return depth > 0 && *x >= 0 && *x < kWidth && *y >= 0 && *y < kHeight;
}

std::string HeldCraftClient::SettledLog()
{
    Sleep(600);
    Pump();
    return Log();
}

std::string HeldCraftClient::WritePlayFile(const std::string& name, const std::string& text) const
{
    const std::string path = Unix(name);
    std::ofstream(path) << text;
    return path;
}

void HeldCraftClient::BeforeFrame()
{
    if (!held)
        return;
    CPlayerShip& ship = *app.ship;
    std::memcpy(ship.position.data(), holdAt, sizeof holdAt);
    ship.direction[0] = 0.0f, ship.direction[1] = 0.0f, ship.direction[2] = 1.0f;
    ship.up[0] = 0.0f, ship.up[1] = 1.0f, ship.up[2] = 0.0f;
    // Level means unbanked too: the mouse steers whenever the cursor is off the centre, and
    // the bank it builds up over the frames would roll the craft's model across the view.
    ship.bankAngle = 0.0f;
}
