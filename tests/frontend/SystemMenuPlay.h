#pragma once
// The system menu in the running application, used as the player uses it: a click on the
// main menu's last button at the bottom right opens it (judged on the captured back
// buffer), and a click on a button of its "logout" page starts the leave countdown. Places
// are those of an 800 x 600 screen, where the menu's window starts at (581, 349).
#include "tests/interface/UiTestSupport.h"
#include "tests/support/ClientTestHarness.h"

#include <cstdint>
#include <string>
#include <vector>

// The menu's "logout" page (the sample picture's colour) over the right panel.
constexpr uint32_t kSystemMenuPageColour = 0x2E4A3A;

// The "logout" page's buttons share the column from W - 146: log-off from 465, exit from
// 493 down.
constexpr int kSystemMenuButtonX = 690, kSystemMenuLogOffY = 474, kSystemMenuExitY = 503;

inline bool SystemMenuShownIn(const std::vector<uint32_t>& frame)
{
    return CountPixelsNear(frame, 604, 379, 784, 599, kSystemMenuPageColour, 0) > 20000;
}

// Clicks the main menu's last button (47 x 18 at (749, 578)) and waits until the menu's
// "logout" page shows. False, with the reason, when it did not.
inline bool OpenSystemMenu(ClientTestHarness& client, std::string* why)
{
    if (!client.MoveCursorStepping(772, 587, " click 1")) {
        *why = "the pointer did not reach the menu button";
        return false;
    }
    if (!client.StepUntil([&] { return SystemMenuShownIn(client.Capture("system-menu")); }, 20000)) {
        *why = "the menu button did not open the system menu";
        return false;
    }
    return true;
}

// Opens the menu and clicks its log-off button (`logOff`) or the exit button.
inline bool LeaveThroughSystemMenu(ClientTestHarness& client, bool logOff, std::string* why)
{
    if (!OpenSystemMenu(client, why))
        return false;
    if (!client.MoveCursorStepping(kSystemMenuButtonX, logOff ? kSystemMenuLogOffY : kSystemMenuExitY, " click 1")) {
        *why = "the pointer did not reach the menu's button";
        return false;
    }
    return true;
}
