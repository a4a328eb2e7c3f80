// Starting a Unix program from a test (the stand-in, the data builder, a shell command,
// xdotool's real input):
// Wine starts it without a Windows process and hands back no process handle, and the
// thread handle's field holds whatever lay on its stack. A start must close none of this
// process's own handles through those leftovers (once that closed the registry's machine
// key, and no Direct3D object could be made in the process after it).
#include "tests/support/UnixShell.h"
#include "tests/support/Xdotool.h"

#include <gtest/gtest.h>

#include "core/services/WindowsHeaders.h"

#include <vector>

namespace {

// Leaves the handle's value all over the stack below the caller, where the start's own
// calls keep their locals: a start that closed stack leftovers would close this handle.
__attribute__((noinline)) void SpreadOverStack(HANDLE handle)
{
    volatile HANDLE spread[4096];
    for (volatile HANDLE& slot : spread)
        slot = handle;
    (void)spread[0];
}

} // namespace

TEST(UnixStart, StartingUnixProgramsClosesNoHandleOfThisProcess)
{
    std::vector<HANDLE> events;
    for (int i = 0; i < 32; ++i) {
        HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        ASSERT_NE(nullptr, event);
        events.push_back(event);
    }
    for (size_t i = 0; i < events.size(); ++i) {
        SpreadOverStack(events[i]);
        // Every fourth start runs xdotool (asking where the pointer is moves nothing).
        if (i % 4 == 3)
            ASSERT_TRUE(Xdotool("getmouselocation"));
        else
            ASSERT_TRUE(StartUnix("true"));
    }
    int closed = 0;
    for (HANDLE event : events)
        if (WaitForSingleObject(event, 0) == WAIT_FAILED)
            ++closed;
    EXPECT_EQ(0, closed) << "handles of this process closed by the starts";
    HKEY software = nullptr;
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ, &software));
    if (software != nullptr)
        RegCloseKey(software);
    for (HANDLE event : events)
        CloseHandle(event);
}
