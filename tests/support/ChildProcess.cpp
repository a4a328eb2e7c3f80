/*
 * Runs a Windows program for a test, waits for it within a limit and puts its exit code into
 * words. Start fills `info` with the process and thread handles, which stay open until the
 * destructor, so WaitExit and Running can still ask about a process that has ended. Each of them
 * checks `started` first, so an object whose Start failed or never ran touches no handle.
 */
#include "tests/support/ChildProcess.h"

#include <cstdio>

ChildProcess::~ChildProcess()
{
    if (!started)
        return;
    // A zero timeout only polls: a process that has ended keeps its own exit code, one still
    // running gets 99.
    if (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT)
        TerminateProcess(info.hProcess, 99);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
}

bool ChildProcess::Start(const std::string& commandLine, const std::string& folder)
{
    // CreateProcessA takes a writable buffer, so the caller's const text is copied.
    std::string line = commandLine;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    started = CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                             folder.empty() ? nullptr : folder.c_str(), &startup, &info) != 0;
    return started;
}

DWORD ChildProcess::WaitExit(DWORD timeoutMs)
{
    if (!started || WaitForSingleObject(info.hProcess, timeoutMs) != WAIT_OBJECT_0)
        return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(info.hProcess, &code);
    return code;
}

bool ChildProcess::Running()
{
    return started && WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT;
}

std::string DescribeExit(DWORD code)
{
    if (code == STILL_ACTIVE)
        return "still running";
    // A process ended by an unhandled exception exits with the exception's code.
    struct Named { DWORD code; const char* name; };
    static const Named kCrashes[] = {
        {0xC0000005, "access violation"},
        {0xC0000374, "heap corruption"},
        {0xC00000FD, "stack overflow"},
        {0xC0000409, "stack buffer overrun or fail-fast"},
        {0xC000001D, "illegal instruction"},
        {0xC0000096, "privileged instruction"},
        {0xC0000094, "integer division by zero"},
        {0xC0000008, "invalid handle"},
        {0xC0000025, "non-continuable exception"},
        {0x80000003, "breakpoint"},
        {0x40000015, "fatal application exit"},
        {0xE06D7363, "unhandled C++ exception"},
    };
    char text[96];
    for (const Named& crash : kCrashes)
    {
        if (crash.code == code)
        {
            std::snprintf(text, sizeof text, "crashed: %s (0x%08lX)", crash.name, static_cast<unsigned long>(code));
            return text;
        }
    }
    // Both top bits set mark an error status: 0xC0001234 is a crash, 3 is not. 0x80000003 and
    // 0x40000015 fail this test, so only the table names them.
    if ((code & 0xC0000000u) == 0xC0000000u)
        std::snprintf(text, sizeof text, "crashed: exception 0x%08lX", static_cast<unsigned long>(code));
    else
        std::snprintf(text, sizeof text, "exit code %lu", static_cast<unsigned long>(code));
    return text;
}
