// Support of the application's wire tests under Wine: the native stand-in servers
// started next to Wine and their log, and an application object whose sockets talk to
// them through a window of the test's own.
#pragma once

#include "core/app/GameApp.h"
#include "tests/support/StandinLauncher.h"
#include "tests/support/UnixShell.h"

#include <string>
#include <vector>

// The stand-in servers of the sibling native build, one run per test program, in
// <binary dir>/core/<name>; the repository's packet keys loaded for the client's sockets.
class StandinRun
{
public:
    // False (with a reason) when the native tools are missing or the server did not come up.
    bool Start(const std::string& name, std::string* why);
    void Stop();

    // Log lines written since the mark, optionally only those containing `needle`.
    std::vector<std::string> LinesSince(size_t mark, const std::string& needle = "") const;
    size_t Mark() const;   // the log's current size

    int fieldPort = 0;
    int imPort = 0;
    std::string work;

private:
    std::string log_;
    StandinLauncher launcher_;
};

// Pumps the thread's messages for the given time.
void PumpFor(DWORD milliseconds);
// Pumps until the predicate holds or the time runs out; the predicate's last value.
template <typename Pred>
bool PumpUntil(Pred pred, DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    while (!pred())
    {
        if (GetTickCount() - start > milliseconds)
            return pred();
        PumpFor(10);
    }
    return true;
}

// An application object without device whose sockets are bound to a window of the test
// that hands every message to CGameApp::MsgProc, as the main window does.
class AppHarness
{
public:
    AppHarness();
    ~AppHarness();

    // Creates the sockets and connects those asked for; true when all asked are up.
    bool Connect(const StandinRun& standin, bool field, bool im);

    CGameApp app;
    HWND window = nullptr;
};

// The body bytes of logged messages of one type name: the hex after ": " decoded.
std::vector<std::vector<uint8_t>> LoggedBodies(const std::vector<std::string>& lines);
