#pragma once
// Real input for the tests that own the display: xdotool moves the X pointer, clicks and
// presses keys on the test's X display, so the windows under test get the messages a
// player's hands would make.
#include "core/services/WindowsHeaders.h"

#include <string>

// Runs xdotool with the arguments (a Unix program: Wine starts it through /bin/sh from its
// Unix path) and waits up to `waitMs` until it has ended. False when it could not be
// started. Its exit status is not reported (some commands, such as a focus wait, may fail
// harmlessly), so the callers check the effect (pumping until the keys arrived where that
// matters).
bool Xdotool(const std::string& args, DWORD waitMs = 10000);

// The steps that give the running client's window (found by its title) the X focus: put
// before a key or typing command, they send the keys to the client.
inline const std::string kClientFocus = "search --name Quorvan_R windowfocus --sync ";
