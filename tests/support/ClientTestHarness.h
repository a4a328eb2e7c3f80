#pragma once
// The client tests' shared harness: the application object of this test program runs
// against the native stand-in under Wine, on the test display. Start makes the sample
// folder, starts the stand-in on loopback, makes the folder current, logs the account in
// and creates the application with the client's string resources; Step runs frames;
// Capture saves and returns the back buffer; Log reads what the stand-in logged. The
// window, the resources and the stand-in go with the object.
//
// A test derives its own client when it needs more (a hold on the craft, the road into
// the game of its own screen):
//
//     ClientTestHarness client("units");   // work folders below <binary dir>/units/
//     ClientRunSetup setup;
//     setup.standin.script = "field hold T_FC_CHARACTER_GAMESTART_OK 6000\n";
//     std::string why;
//     ASSERT_TRUE(client.Start("my-run", setup, &why)) << why;
//     ASSERT_TRUE(client.EnterGame(&why)) << why;
//     const std::vector<uint32_t> frame = client.Capture("my-run-field");   // my-run-field.bmp
//     EXPECT_NE(client.Log().find("<- T_FC_MOVE"), std::string::npos);
#include "core/app/GameApp.h"
#include "core/services/KeySettings.h"
#include "tests/support/StandinLauncher.h"
#include "tests/support/UnboundHookCheck.h"

#include "core/services/WindowsHeaders.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The application object created in a sample folder (made the current folder, its keys
// loaded) against servers on 127.0.0.1 at the given ports; nothing logs in. False when the
// folder is missing or the application did not start.
inline bool CreateAppInFolder(CGameApp& app, const std::string& folder, int fieldPort, int imPort)
{
    if (folder.empty() || !SetCurrentDirectoryA(folder.c_str()))
        return false;
    CKeySettings::Global().LoadFile(folder + "\\keys.ini");
    std::strcpy(app.fieldServerAddress, "127.0.0.1");
    app.fieldServerPort = fieldPort;
    std::strcpy(app.imServerAddress, "127.0.0.1");
    app.imServerPort = imPort;
    return SUCCEEDED(app.Create(GetModuleHandleA(nullptr)));
}

// Copies the project's voice stand-in into a client folder as the client's voice-chat
// program (Res-VoIP\QvnVoIP.exe), for a stand-in's `prepare`; false, with the reason, when
// it cannot.
bool InstallVoiceStandin(const std::string& folder, std::string* why);

struct ClientRunSetup {
    StandinSetup standin;
    // The login; the sample accounts' password is "sample".
    std::string account = "pilot";
};

class ClientTestHarness {
public:
    static constexpr int kWidth = 800, kHeight = 600;
    static constexpr float kStep = 0.05f;   // the frame time of Step

    // `group`: the folder below YVEX_BINARY_DIR that holds the runs' work folders and captures.
    explicit ClientTestHarness(std::string group);
    ClientTestHarness(const ClientTestHarness&) = delete;
    ClientTestHarness& operator=(const ClientTestHarness&) = delete;
    virtual ~ClientTestHarness();

    // A Unix path below the group's folder.
    std::string Unix(const std::string& relative) const;

    // The work folder `name` with the stand-in, the folder current, the keys loaded, the
    // application created against the stand-in's ports and given the client's strings.
    bool Start(const std::string& name, const ClientRunSetup& setup, std::string* why);

    static void Pump();

    // The interface's picture folder, read from the client's strings as the client reads
    // it: the tests run beside the run folder, not in it, so the default relative folder
    // finds nothing.
    void UseInterfacePictures();

    // Puts the X pointer on a point of the client area (the window need not sit at the
    // screen's corner) and waits until the program sees it there.
    bool MoveCursor(int x, int y);

    // The same, with more xdotool commands after the move (a click, a button held), the
    // application stepping frames while it waits for the pointer.
    bool MoveCursorStepping(int x, int y, const std::string& then = "");

    // One frame of `dt` seconds: frame move, render, the window's messages.
    void Step(float dt = kStep);

    // Steps until the predicate holds; false on time-out or a fatal close. The bound runs
    // out only once both `timeoutMs` of real time and as much of the client's own frame time
    // (kStep a step) have passed: a loaded machine draws fewer frames in the same time, and
    // a condition of the client's own clock (a turn, an orbit, a fade) still gets its
    // frames, while one that waits for the stand-in still gets its real time.
    template <class Pred>
    bool StepUntil(Pred pred, DWORD timeoutMs)
    {
        const DWORD start = GetTickCount();
        const DWORD frames = DWORD(float(timeoutMs) / (kStep * 1000.0f));
        DWORD stepped = 0;
        while (!pred()) {
            if ((GetTickCount() - start > timeoutMs && stepped >= frames) || app.fatalPending)
                return false;
            Step();
            ++stepped;
            Sleep(5);
        }
        return true;
    }

    // What the select screen's start does with the selected record: the loading screen
    // made afresh, a new map loader, state 6. False when the loader did not start.
    bool StartGameFromSelectScreen();

    // Login, the record, the map load and the game start, as the character screens lead
    // through them (the loading screen logs into the IM server and asks for the game start
    // itself once the map has loaded); then the world at full day in the map's fog and
    // lights, once the open-field entry's camera sweep has ended.
    bool EnterGame(std::string* why);

    struct EntryOptions {
        // The record is made the own character's through the select screen's own hook
        // (its name text too), as a double click on the slot does.
        bool throughSelectHook = false;
        // False: the test starts while the entry's camera sweep still runs.
        bool waitForSweep = true;
        // True: the character enters a city base (game state 9), which plays no sweep.
        bool cityBase = false;
    };
    bool Enter(std::string* why, const EntryOptions& options);

    // The day clock runs from the machine's tick count, so a test at night would see a
    // darker world: the clock stands at full day, with the map's fog.
    void StandAtFullDay();

    std::string Log() const { return standin.Log(); }

    // Writes the file `name` into the stand-in's folder: a script step or play row of the
    // stand-in that waits for it goes on.
    void GoOn(const std::string& name) const;

    // The back buffer, also saved as "<name>.bmp" beside the work folders.
    std::vector<uint32_t> Capture(const char* name);

    // The check of the hooks this client leaves unbound, made before the application
    // object and ending after it: the test fails on a reported hook the list does not
    // hold.
    UnboundHookCheck& HookCheck() { return hookCheck_; }

private:
    UnboundHookCheck hookCheck_{UnboundHookCheck::Source::ThisProcess};

public:
    CGameApp app;
    HMODULE strings = nullptr;
    std::string work;   // the run's work folder (Unix path)
    StandinLauncher standin;

protected:
    // Called at the start of every frame, before the frame move.
    virtual void BeforeFrame() {}
    // Called between the frame move and the draw: what the frame's steps moved can be
    // put back before it is drawn.
    virtual void BeforeDraw() {}

private:
    std::string group_;
};
