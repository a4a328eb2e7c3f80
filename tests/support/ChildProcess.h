#pragma once
// A Windows program that a test starts and waits for; ended when the test lets go of it
// while it still runs, so no test leaves a process behind.
#include "core/services/WindowsHeaders.h"

#include <string>

class ChildProcess
{
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Starts the whole command line (program path quoted by the caller) in `folder`, a
    // Windows path; an empty folder keeps the test's own.
    bool Start(const std::string& commandLine, const std::string& folder);
    // The exit code, or STILL_ACTIVE when the process did not end in time.
    DWORD WaitExit(DWORD timeoutMs);
    bool Running();

    bool started = false;
    PROCESS_INFORMATION info{};
};

// How a process ended, in words for a test's failure message: "exit code N", "still
// running" for STILL_ACTIVE, and for an unhandled exception the exception by name, e.g.
// "crashed: access violation (0xC0000005)".
std::string DescribeExit(DWORD code);
