#pragma once
// The test program's debug-trace window: a hidden top-level window of the class and
// title the client's debug trace looks for ("Client DebugOut Window", "Client DebugOutput
// 20020805"), on a thread of its own that takes the WM_COPYDATA lines, so that a client
// the test started can send its trace while the test waits for it. Made on first use and
// kept until the program ends; every line it took is kept, in order.
#include <cstddef>
#include <string>
#include <vector>

class ClientTraceWindow
{
public:
    // The program's window, made (and ready for lines) on the first call; null when it
    // could not be made.
    static ClientTraceWindow* Shared();

    size_t LineCount() const;
    // The lines taken from the `first`th on.
    std::vector<std::string> LinesFrom(size_t first) const;

    ClientTraceWindow(const ClientTraceWindow&) = delete;
    ClientTraceWindow& operator=(const ClientTraceWindow&) = delete;

private:
    ClientTraceWindow() = default;
    bool Open();
};
