#pragma once
// The one warning about the own craft at the top centre of the screen: the picture of the
// most important pending condition ("us%02d") with, for beginners, its explaining text
// picture ("us_str%02d") at the same place. Conditions are raised and cleared by bit; a
// raised condition is the current warning for five seconds and then joins the blinking
// set. Draws through the main interface's canvas. Portable.
#include "interface/TracedWindow.h"
#include "world/Hook.h"

#include <cstdint>
#include <functional>

class CUnitStatusIcons : public CTracedWindow
{
public:
    explicit CUnitStatusIcons(CNodeBase* parent = nullptr);
    ~CUnitStatusIcons() override;

    static constexpr int kIcons = 14;
    static constexpr float kCurrentSeconds = 5.0f;
    static constexpr int kTop = 53;
    // Text pictures show up to this character level.
    static constexpr int kBeginnerLevel = 11;

    void Render() override;
    void Tick() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // The bits become the current warning (a current one joins the blinking set first).
    void SetStatus(uint32_t bits);
    // The bits join the blinking set; the blink restarts.
    void AddStatusBits(uint32_t bits);
    // The bits leave the blinking set and the current warning.
    void ClearStatus(uint32_t bits);
    // The picture index of the current warning (which = 1) or of the blinking set (0) by
    // priority; -1 for none.
    int PriorityIndex(int which) const;
    static int IndexOfBits(uint32_t bits);
    // The picture drawn now (-1 none), by the steady and blinking rules.
    int ShownIndex() const;
    // The steer-lock warning (0x40000) goes whenever the main interface draws, closes its
    // panels or takes Escape, unless the craft is in free look (for the draw).
    static constexpr uint32_t kSteerLockBit = 0x40000;
    // Advances the timers by dt seconds (Tick reads the frame time).
    void Step(float dt);

    float currentTimeLeft = 0.0f;
    float blinkStart = 0.0f, blinkPeriod = 2.0f, blinkVisible = 1.4f;
    float blinkPhase = 0.0f;
    uint32_t blinkingSet = 0;
    uint32_t current = 0;

    // What the window reads of the application: the warp flag and the own character's
    // level; the tutorial's state comes from the main interface.
    struct Host {
        CHook<int()> warping{"UnitStatusIcons.warping"};
        CHook<int()> level{"UnitStatusIcons.level"};
        // The own craft's free look (mouse steering off): the steer-lock warning stays.
        CHook<int()> freeLook{"UnitStatusIcons.freeLook"};
    } host;
};

// Called by the constructor so that the application (or a test) binds the host.
extern std::function<void(CUnitStatusIcons*)> g_bindUnitStatusIcons;
