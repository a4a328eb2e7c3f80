/*
 * Turns condition bits into at most one status picture per frame. The bits live in two sets, a
 * current warning with a countdown and a blinking set. Tick feeds the frame time to Step, which
 * moves an expired current warning into the blinking set; Render then draws what ShownIndex picks
 * from both sets and the blink phase.
 */
#include "interface/UnitStatusIcons.h"

#include "interface/HudCanvas.h"
#include "interface/MainInterface.h"

#include <cstdio>

std::function<void(CUnitStatusIcons*)> g_bindUnitStatusIcons;

namespace {

// Priority order: the first bit found names the picture.
struct StatusBitIndex {
    uint32_t bit;
    int index;
};
// The order is not numeric: bits 0x101 give index 8, not 0, because 0x100 stands first.
constexpr StatusBitIndex kStatusPriority[] = {
    {0x100, 8},    {0x80, 7},     {0x40, 6},     {0x01, 0},     {0x02, 1},
    {0x04, 2},     {0x08, 3},     {0x10, 4},     {0x20, 5},     {0x10000, 9},
    {0x20000, 10}, {0x40000, 11}, {0x80000, 12}, {0x100000, 13},
};
// Indices from here on show steadily; the lower ones blink.
constexpr int kFirstSteadyStatus = 9;

}  // namespace

CUnitStatusIcons::CUnitStatusIcons(CNodeBase* parent) : CTracedWindow("CUnitStatusIcons", parent)
{
    if (g_bindUnitStatusIcons)
        g_bindUnitStatusIcons(this);
}

CUnitStatusIcons::~CUnitStatusIcons() = default;

int CUnitStatusIcons::IndexOfBits(uint32_t bits)
{
    for (const StatusBitIndex& entry : kStatusPriority)
        if ((bits & entry.bit) != 0)
            return entry.index;
    return -1;
}

int CUnitStatusIcons::PriorityIndex(int which) const
{
    return IndexOfBits(which == 1 ? current : blinkingSet);
}

void CUnitStatusIcons::SetStatus(uint32_t bits)
{
    // Even a repeat of the same bits goes into the blinking set here, so its picture can show
    // before the new countdown ends.
    if (current != 0)
        AddStatusBits(current);
    current = bits;
    currentTimeLeft = kCurrentSeconds;
}

void CUnitStatusIcons::AddStatusBits(uint32_t bits)
{
    blinkingSet |= bits;
    blinkPhase = blinkStart;
}

void CUnitStatusIcons::ClearStatus(uint32_t bits)
{
    blinkingSet &= ~bits;
    current &= ~bits;
}

void CUnitStatusIcons::Step(float dt)
{
    if (!(blinkPhase > blinkPeriod))
        blinkPhase += dt;
    if (!(currentTimeLeft < 0.0f))
        currentTimeLeft -= dt;
    // The overshoot is dropped: with the default period, 1.9 plus 0.2 restarts at 0, not at 0.1.
    if (blinkPhase > blinkPeriod)
        blinkPhase = blinkStart;
    // After ClearStatus has emptied the current warning, the countdown runs out without effect.
    if (current != 0 && currentTimeLeft <= 0.0f) {
        AddStatusBits(current);
        current = 0;
    }
}

int CUnitStatusIcons::ShownIndex() const
{
    // A new warning of the lower indices waits out its five seconds before it blinks.
    int index = PriorityIndex(1);
    if (index >= kFirstSteadyStatus)
        return index;
    index = PriorityIndex(0);
    if (index >= kFirstSteadyStatus || index < 0)
        return index;
    // With the defaults the picture shows up to phase 1.4 and is hidden until the restart past
    // 2.0.
    return blinkPhase > blinkVisible ? -1 : index;
}

void CUnitStatusIcons::Tick()
{
    CTracedWindow::Tick();
    Step(g_pMainInterface != nullptr ? g_pMainInterface->ElapsedSeconds() : 0.0f);
}

void CUnitStatusIcons::Render()
{
    CTracedWindow::Render();
    CHudCanvas* canvas = MainHudCanvas();
    if (canvas == nullptr)
        return;
    const auto& hud = g_pMainInterface->host;
    if ((hud.tutorialRunning && hud.tutorialRunning()) || (host.warping && host.warping()))
        return;
    const int index = ShownIndex();
    if (index < 0)
        return;
    // Whole-pixel halving: a 1024-pixel screen gives 356.
    const float x = float((unsigned(canvas->ScreenWidth()) - 311u) / 2u);
    char name[24];
    std::snprintf(name, sizeof name, "us%02d", index);
    canvas->DrawImage(name, x, float(kTop));
    if (host.level && host.level() <= kBeginnerLevel) {
        std::snprintf(name, sizeof name, "us_str%02d", index);
        canvas->DrawImage(name, x, float(kTop));
    }
}

int CUnitStatusIcons::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    CTracedWindow::WndProc(message, wParam, lParam);
    return kPassed;
}
