#pragma once
// Unix programs started from a test that runs under Wine. Wine hands back no process
// handle to wait on for such a program, so its completion is seen through files.
#include "core/services/WindowsHeaders.h"

#include <string>

// Starts a shell command line (without double quotes) through /bin/sh; true when the
// shell was started.
bool StartUnix(const std::string& script);

// Runs the script to its end (at most a minute) and returns its exit status, -1 when
// it did not finish. The status is written to `statusFile`.
int RunUnix(const std::string& script, const std::string& statusFile);
