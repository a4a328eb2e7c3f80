#pragma once
// Fresh folders of a test below the system's temporary folder.
#include "core/services/WindowsHeaders.h"

#include <string>

// Creates "<temp><prefix>-<pid>-<n>", a name no other folder of this run has, and
// returns its path (without a trailing backslash).
std::string CreateTempFolder(const char* prefix);
