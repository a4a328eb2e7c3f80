#pragma once
// The system menu on the real client, opened as the player opens it with the last button
// of the main menu at the bottom right and judged on the client's own screenshot.
#include "tests/frontend/ClientRoad.h"

// The menu's "logout" page (the sample picture's colour) fills the right panel.
inline bool SystemMenuShown(const Shot& shot)
{
    return shot.CountNear(604, 379, 784, 599, 0x2E4A3A, 0) > 20000;
}

// Clicks the main menu's last button (47 x 18 at (749, 578)) and waits for the menu.
inline bool OpenSystemMenuByButton(Road& road)
{
    road.Click(772, 587);
    Press("mousemove 400 200");
    return SystemMenuShown(road.ScreenshotUntil(SystemMenuShown));
}
