#pragma once
// The scripted stand-in sessions whose captures seed the message fuzz target and that the
// capture tests replay. Native only.
#include <string>
#include <vector>

#include "tests/handlers/CaptureSession.h"

struct ScriptedSession
{
    const char* name;
    std::string script;
    std::vector<CaptureRequest> requests;
};

std::vector<ScriptedSession> FuzzSeedSessions();
