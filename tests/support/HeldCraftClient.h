#pragma once
// A client test's application that holds the own craft in place: once held, the craft is
// put back at its hold point, level and facing +z, before every frame, so the camera
// behind it looks at the same stretch of the world and no collision or steering moves it.
// Also what these tests share around it: where a world point lands on the screen, the
// stand-in's settled log, waiting on messages without a frame and the stand-in's play files
// in the run's group folder.
#include "tests/support/ClientTestHarness.h"

#include "units/VectorMath.h"

#include <string>
#include <utility>

class HeldCraftClient : public ClientTestHarness {
public:
    explicit HeldCraftClient(std::string group) : ClientTestHarness(std::move(group)) {}

    // Login, the record, the map load and the game start; then the hold point is where the
    // craft entered, raised to `aboveGround` over the ground there (the record's point may
    // lie below it), and with `hold` the craft is held from now on.
    bool EnterAndHold(std::string* why, float aboveGround, bool hold = true);

    // Holds the craft level at a point heading along +z before every frame from now on.
    void Hold(float x, float y, float z);

    // Where a world point lands on the screen; false when it is behind the camera or off
    // the screen.
    bool Project(const Vec3& p, int* x, int* y);

    // The stand-in's log once it has taken what was sent up to now.
    std::string SettledLog();

    // Handles the window's messages (real input, what the stand-in sent) without running a
    // frame, until the predicate holds; false after `timeoutMs` or on a fatal close.
    template <class Pred>
    bool PumpUntil(Pred pred, DWORD timeoutMs)
    {
        const DWORD start = GetTickCount();
        while (!pred()) {
            if (GetTickCount() - start > timeoutMs || app.fatalPending)
                return false;
            Pump();
            Sleep(5);
        }
        return true;
    }

    // Writes `text` as the file `name` in the group's folder (a play file the stand-in is
    // given); its Unix path.
    std::string WritePlayFile(const std::string& name, const std::string& text) const;

    bool held = false;
    float holdAt[3] = {};

protected:
    void BeforeFrame() override;
};
