// The main interface on a real device at 800 x 600 over the sample interface.tex, as the
// screen tests of the HUD and of the windows it holds start it, with the test window's
// messages optionally routed through a procedure of the test's own first.
#pragma once

#include "core/services/GameData.h"
#include "core/services/WindowsHeaders.h"
#include "interface/MainInterface.h"
#include "tests/interface/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

class HudScreenFixture : public ::testing::Test {
public:
    // The test window's own procedure, for the procedures put in front of it.
    static LRESULT CallPreviousProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    void SetUp() override;
    void TearDown() override;
    // Host bindings a test needs before the interface loads its device objects.
    virtual void BindHost(CMainInterface::Host&) {}

    // Puts `proc` in front of the test window's procedure until TearDown; false when the
    // window would not take it.
    bool RouteWindowMessages(WNDPROC proc);

    static void Pump();
    // Pumps until the predicate holds or the time runs out; the predicate's last value.
    template <class Pred>
    static bool PumpUntil(Pred pred, DWORD timeoutMs = 4000)
    {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < timeoutMs) {
            Pump();
            if (pred())
                return true;
            Sleep(10);
        }
        return false;
    }

    // An entry's pixels from the sample interface.tex.
    std::vector<uint32_t> Entry(const char* name, int* w, int* h);
    // The texel (tx, ty) of an entry.
    uint32_t Texel(const char* name, int tx, int ty);
    // Pixels of the frame within a rectangle that are near a colour.
    static int CountNear(const std::vector<uint32_t>& frame, int x0, int y0, int x1, int y1, uint32_t colour,
                         int tolerance = 40);

    UiTestDevice device;
    CGameData archive;
    std::unique_ptr<CMainInterface> hud;
    char previous[MAX_PATH] = {};
};
