#pragma once
// The real client played from outside: YvexClient at 800 x 600 on the test display against
// the native stand-in, driven by xdotool (mouse moves, clicks, typing, keys) and looked at
// through its own F12 screenshots. What the client sent is read from the stand-in's log.
#include "tests/support/ChildProcess.h"
#include "tests/support/StandinLauncher.h"
#include "tests/support/UnboundHookCheck.h"

#include "core/services/WindowsHeaders.h"

#include <cstdint>
#include <string>
#include <vector>

// The colour (0xRRGGBB) of a flat sample picture, read from the recipe list that makes it
// (entry name and number column as written there).
uint32_t SampleColour(const char* list, const char* entry, const char* number = "-");

// Runs xdotool on the test display and waits for it; a failure to start it fails the test.
void Press(const std::string& args);

// A screenshot: 0xRRGGBB pixels, top row first.
struct Shot {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height ? pixels[size_t(y) * width + x] : 0xFF000000u;
    }
    // Pixels of a rectangle within `tolerance` of a colour in every channel.
    int CountNear(int x0, int y0, int x1, int y1, uint32_t colour, int tolerance = 12) const;
};

bool ReadBmp(const std::string& path, Shot* shot);

// The bodies (after the 2-byte type) of the messages the stand-in logged under a name,
// oldest first. Bytes the stand-in masks show as '*'.
std::vector<std::vector<uint8_t>> Bodies(const std::string& log, const std::string& name);

uint32_t U32(const std::vector<uint8_t>& b, size_t at);
std::string Text(const std::vector<uint8_t>& b, size_t at, size_t size);

// The client of one account with its stand-in, in a fresh sample folder below
// <binary dir>/frontend/.
class Road {
public:
    // `setup` may bring a script, a folder change or a longer life of the stand-in; its
    // arguments default to a life of 240 s.
    bool Start(const std::string& name, const char* account, std::string* why, const std::string& script = "");
    bool Start(const std::string& name, const char* account, std::string* why, StandinSetup setup);

    std::string Log() const { return standin.Log(); }

    // Waits until the log holds at least `count` lines with the needle.
    bool WaitFor(const std::string& needle, size_t count = 1, DWORD timeoutMs = 30000);
    size_t Count(const std::string& needle) const;

    // Holds F12 until the next screenshot file is complete and reads it.
    Shot Screenshot();

    // Screenshots until one shows what `shows` looks for, or the time is up; the last one.
    // A loaded machine may take seconds to bring up what a click opened.
    template <class Pred>
    Shot ScreenshotUntil(Pred shows, DWORD timeoutMs = 20000)
    {
        const DWORD start = GetTickCount();
        for (;;) {
            Shot shot = Screenshot();
            if ((shot.width > 0 && shows(shot)) || GetTickCount() - start > timeoutMs || !client.Running())
                return shot;
            Sleep(200);
        }
    }

    // The splash gives way to the select screen once its picture has run and the login
    // answer came; screenshots exist only from then on. Then the screen fades in.
    bool WaitForSelectScreen();

    void Click(int x, int y);

    // Whether a shot shows the loading screen's background.
    static bool LoadingShown(const Shot& shot);
    // Double-clicks the centre of the select screen until the game is entered: the loading
    // screen shows, or the client has asked for its `starts`-th game start. A loaded machine
    // may still be fading the screen in or taking the record when a double click comes, and
    // the select screen then passes it over; the next one is taken.
    bool EnterSelected(size_t starts, DWORD timeoutMs = 120000);

    std::string work, folder;
    // Before the client, so that it checks the trace after the client has gone.
    UnboundHookCheck hooks{UnboundHookCheck::Source::ClientTrace};
    ChildProcess client;
    StandinLauncher standin;   // stopped first, as the client's servers go before the client
    int shots = 0;
};
