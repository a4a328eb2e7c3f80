// The sliding side panels of the main interface: opening, switching and closing, and the
// per-tick state machine that slides the weapon gauge out and grows the panel (and the
// reverse). Left states 0-3 and 8-11, right states 4-7 and 12-15.
#include "interface/MainInterface.h"
#include "interface/UnitStatusIcons.h"

#include "frontend/SystemMenu.h"
#include "interface/HudCanvas.h"
#include "interface/InterfaceRoot.h"
#include "interface/MessageBoxManager.h"
#include "interface/WeaponGauge.h"
#include "windows/community/ChatWindow.h"
#include "windows/community/CommunityWindow.h"
#include "windows/items/CharacterInfoWindow.h"
#include "windows/items/CityFrame.h"
#include "windows/items/InventoryWindow.h"
#include "windows/items/QuickSlotBar.h"
#include "windows/items/TradeWindow.h"

#include <algorithm>
#include <cmath>

namespace {

// At this speed the 204 pixels between the closed and the open height take about 0.07 seconds, and
// the left gauge's 100 pixels about half of that.
constexpr float kSlideSpeed = 3000.0f;   // pixels per second
constexpr float kClosedHeight = 71.0f;
constexpr float kOpenHeight = 275.0f;
constexpr int kSoundOpen = 80;
constexpr int kSoundClose = 88;

} // namespace

// Sets type, state and sliding; the motion itself is left to StepPanel on later ticks. Naming the
// type already shown closes the panel, so callers use the same call as a toggle. The type changes
// at once, while heightF and the gauge position keep their values, so a panel reversed halfway
// carries on from where it stands.
void CMainInterface::OpenPanel(Panel& panel, bool leftSide, int open, int type)
{
    if (panel.type == type) {
        if (type == 0)
            return;
        panel.state = leftSide ? 10 : 14;
        panel.type = 0;
        panel.sliding = 1;
        SetTextTooltip(0, 0, nullptr);
        HideItemTooltip();
        if (host.playSound)
            host.playSound(kSoundClose);
    } else if (panel.type == 0) {
        // From closed, the gauge has to clear the space first; the opening sound waits until
        // StepPanel has moved it out.
        panel.state = leftSide ? 2 : 6;
        panel.type = type;
        panel.sliding = 1;
    } else if (open == 0) {
        // With open at 0, a panel that already shows something swaps its content in place, without
        // any slide.
        panel.type = type;
    } else {
        // Shrinking with a type other than 0 makes StepPanel grow the panel again at the bottom,
        // so one request plays both halves of the switch.
        panel.state = leftSide ? 10 : 14;
        panel.type = type;
        panel.sliding = 1;
        if (host.clearTextInput)
            host.clearTextInput();
        if (host.playSound)
            host.playSound(leftSide ? kSoundOpen : kSoundClose);
    }
    // Reached by every path except the request to close a panel that is already closed, which
    // returned above.
    if (GameState() != 8 && host.setViewOffsets)
        host.setViewOffsets(-0.65f, -0.55f);
}

void CMainInterface::OpenLeftPanel(int open, int type)
{
    // The craft's preview effects are made again for whatever the panel shows.
    if (host.clearEffectSlots)
        host.clearEffectSlots();
    // An open death box (kinds 32, 76, 77) refuses any panel.
    if (messageBoxes && (messageBoxes->IsBoxOpen(32) || messageBoxes->IsBoxOpen(76) || messageBoxes->IsBoxOpen(77)))
        return;
    // A drop still pending in the inventory must not be carried into the newly chosen panel.
    if (inventoryWindow) {
        inventoryWindow->ResetScroll();
        inventoryWindow->dropPending = 0;
    }
    CCityFrame* city = g_pInterfaceRoot != nullptr ? g_pInterfaceRoot->cityFrame : nullptr;
    if (city != nullptr)
        city->CloseMessageBoxes();
    if (quickSlotBar)
        quickSlotBar->CancelDrag();
    // SetDragItem refuses a new item while one is held, so the old drag has to be dropped here.
    SetDragItem(nullptr, nullptr, 0, 0, 0);
    // Another panel while a city building is open leaves the building.
    if (city != nullptr && type != left.type && GameState() == 9 && city->currentBuilding != -1)
        city->BuildingAction(2);
    // The wide form follows the leave: leaving a building clears the flag, and the
    // inventory opened from inside one would otherwise get the narrow frame.
    LeftFrameWide() = (type == 1 || type == 2) ? 1 : 0;
    // This comes last because the building check above compares the requested type with the old
    // left.type, which OpenPanel overwrites.
    OpenPanel(left, true, open, type);
}

void CMainInterface::OpenRightPanel(int open, int type)
{
    OpenPanel(right, false, open, type);
    // Game state 8 overrides what OpenPanel chose. The left type becomes 4, for which PanelWindow
    // has no window, and the right panel starts by shrinking. Even a first opening therefore runs
    // 14, then 13, and skips the gauge's slide out.
    if (GameState() == 8) {
        left.type = 4;
        right.state = 14;
        right.sliding = 1;
        SetTextTooltip(0, 0, nullptr);
        HideItemTooltip();
        LeftFrameWide() = 0;
    }
}

void CMainInterface::CloseAllPanels()
{
    // Passing each panel its own type takes the closing branch of OpenPanel, and type 0 returns
    // there unchanged. OpenLeftPanel's other effects still happen, such as dropping the dragged
    // item, and an open death box keeps the left panel as it is.
    OpenLeftPanel(0, left.type);
    OpenRightPanel(0, right.type);
    // The overlay call is a toggle, so without this test it would switch a hidden overlay on.
    if (helpOverlay)
        ToggleHelpOverlay();
    newMissionNoticeShown = 0;
    userInfoShown = 0;
    if (chatWindow)
        chatWindow->sideMenuOpen = 0;
    targetMenuShown = 0;
    HideItemTooltip();
    if (host.clearFreeLook)
        host.clearFreeLook();
    if (unitStatusIcons)
        unitStatusIcons->ClearStatus(CUnitStatusIcons::kSteerLockBit);
    // An unbound tutorialRunning hook counts as no tutorial, and the mission window is then
    // hidden.
    const bool tutorialHolds = host.tutorialRunning && host.tutorialRunning();
    if (!tutorialHolds && host.showMissionWindow)
        host.showMissionWindow(0);
}

// Performs one state per call and returns 1 while there is more to do; UpdatePanels stores the
// result in sliding, which stops the calls at rest. For example, with dt 0.02 the step is 60
// pixels: the height goes 71, 131, 191, 251, then 311 is cut to 275. State 8 follows on the next
// tick and ends in 11 with a return of 0.
int CMainInterface::StepPanel(Panel& panel, bool leftSide, float dt)
{
    int& frameShown = leftSide ? LeftFrameShown() : RightFrameShown();
    const float step = kSlideSpeed * dt;
    const int w = ScreenWidth();
    // Taking 4 off maps right states 4-7 and 12-15 onto the left numbers, so one switch serves
    // both sides. Assignments to panel.state inside the cases must still use the side's real
    // number.
    switch (leftSide ? panel.state : panel.state - 4) {
    case 0:   // settle closed
        if (leftSide)
            gaugeLeftOffset = 0.0f;
        else
            gaugeRightX = float(w - 101);
        panel.heightF = kClosedHeight;
        frameShown = 0;
        panel.state = leftSide ? 3 : 7;
        break;
    case 1:   // the weapon gauge slides back in
        if (leftSide) {
            gaugeLeftOffset += step;
            if (gaugeLeftOffset > 0.0f) {
                gaugeLeftOffset = 0.0f;
                panel.state = 0;
            }
        } else {
            gaugeRightX -= step;
            if (gaugeRightX < float(w - 25)) {
                gaugeRightX = float(w - 25);
                panel.state = 4;
            }
        }
        break;
    case 2:   // the weapon gauge slides out
        if (leftSide) {
            gaugeLeftOffset -= step;
            if (gaugeLeftOffset < -100.0f) {
                gaugeLeftOffset = -100.0f;
                // The frame appears only once the gauge is fully out, so the two do not overlap.
                frameShown = 1;
                panel.state = 9;
                if (host.playSound)
                    host.playSound(kSoundOpen);
            }
        } else {
            gaugeRightX += step;
            if (gaugeRightX > float(w)) {
                gaugeRightX = float(w);
                frameShown = 1;
                panel.state = 13;
                if (host.playSound)
                    host.playSound(kSoundOpen);
            }
        }
        break;
    case 8:   // settle open
        panel.heightF = kOpenHeight;
        panel.state = leftSide ? 11 : 15;
        break;
    case 9:   // growing
        // Set again because a panel can arrive here from shrinking without passing the gauge's
        // slide out, as the right one does in game state 8.
        frameShown = 1;
        panel.heightF += step;
        if (panel.heightF > kOpenHeight) {
            panel.heightF = kOpenHeight;
            panel.state = leftSide ? 8 : 12;
        }
        break;
    case 10:   // shrinking
        panel.heightF -= step;
        if (panel.heightF < kClosedHeight) {
            panel.heightF = kClosedHeight;
            // The type decides what follows the shrink: 0 hides the frame and brings the gauge
            // back, anything else grows the panel again.
            if (panel.type == 0) {
                frameShown = 0;
                panel.state = leftSide ? 1 : 5;
            } else {
                panel.state = leftSide ? 9 : 13;   // a new type: the gauge stays out
            }
        }
        break;
    default:   // closed or open at rest
        panel.height = int(panel.heightF);
        return 0;
    }
    // The whole-pixel height is taken from heightF after each step; keeping the fraction in
    // heightF stops small steps from being lost to truncation.
    panel.height = int(panel.heightF);
    const int s = leftSide ? panel.state : panel.state - 4;
    return (s == 3 || s == 11) ? 0 : 1;
}

void CMainInterface::UpdatePanels()
{
    const float dt = ElapsedSeconds();
    // A tutorial that was just reset asks for the help window once.
    if (host.takeTutorialHelpRequest && host.takeTutorialHelpRequest() != 0)
        ShowHelpWindow(1);
    const int h = ScreenHeight();
    // Centres the panel at about 58 percent of the screen height, but no higher than 36. On a
    // 768-pixel screen an open panel of 275 starts at 310 and a closed one of 71 at 412.
    int y = std::max(36, int(float(h) * 0.5833333f - float(left.height) / 2.0f));
    // While the left frame is shown, a bound hook replaces y outright, so neither the floor of 36
    // nor the lower limit applies to its value.
    if (LeftFrameShown() && host.layoutOffsetX)
        y = host.layoutOffsetX();
    else if (!LeftFrameShown())
        y = std::min(y, h - 223);
    left.y = y;
    y = std::max(36, int(float(h) * 0.5833333f - float(right.height) / 2.0f));
    right.y = std::min(y, RightFrameShown() ? h - 311 : h - 107);
    // The positions above used the heights from before this step, so they follow a moving panel
    // one tick behind.
    if (left.sliding)
        left.sliding = StepPanel(left, true, dt);
    if (right.sliding)
        right.sliding = StepPanel(right, false, dt);
}

// Returns a borrowed pointer, which is null for type 0, for a type without a window and for a
// window not created; callers must test it.
CTracedWindow* CMainInterface::PanelWindow(bool leftSide, int type) const
{
    if (leftSide) {
        switch (type) {
        case 1: return inventoryWindow.get();
        case 2: return tradeWindow.get();
        case 3: return communityWindow.get();
        default: return nullptr;
        }
    }
    switch (type) {
    case 1: return characterInfoWindow.get();
    case 2: return systemMenu.get();
    default: return nullptr;
    }
}

// Returns 2 as soon as one window answers 2, which keeps the message from the windows after it,
// and 1 otherwise. The left side is asked before the right, and a sliding side receives nothing.
int CMainInterface::DispatchToPanels(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (!left.sliding) {
        if (CTracedWindow* w = PanelWindow(true, left.type))
            if (w->WndProc(message, wParam, lParam) == 2)
                return 2;
        // Type 2 shows the trade window and the inventory together, so the inventory gets whatever
        // the trade window did not take.
        if (left.type == 2 && inventoryWindow && inventoryWindow->WndProc(message, wParam, lParam) == 2)
            return 2;
    }
    if (!right.sliding)
        if (CTracedWindow* w = PanelWindow(false, right.type))
            if (w->WndProc(message, wParam, lParam) == 2)
                return 2;
    return 1;
}

void CMainInterface::RenderPanelWindow(CTracedWindow* window)
{
    if (window == nullptr)
        return;
    // The index here is the bit number in panelRestored (the trade window is index 1, so bit value
    // 2). Changing the order changes which window each bit stands for.
    const CTracedWindow* const panels[] = {inventoryWindow.get(), tradeWindow.get(), communityWindow.get(),
                                           characterInfoWindow.get(), systemMenu.get()};
    for (int i = 0; i < 5; ++i)
        if (panels[i] == window && (panelRestored & (1 << i)) == 0) {
            window->RestoreDeviceObjects();   // panel windows restore on their first use
            panelRestored |= 1 << i;
        }
    window->Render();
}

void CMainInterface::RenderPanels()
{
    // The weapon gauge stands where a side has no panel (one window holds both parts).
    if (weaponGauge && left.type == 0)
        weaponGauge->DrawPrimary();
    if (weaponGauge && right.type == 0)
        weaponGauge->DrawSecondary();
    RenderOpenPanels();
}

void CMainInterface::RenderOpenPanels()
{
    // Window contents are drawn only at rest, matching DispatchToPanels, so a window never takes
    // input while it is not drawn.
    if (!left.sliding) {
        RenderPanelWindow(PanelWindow(true, left.type));
        if (left.type == 2)
            RenderPanelWindow(inventoryWindow.get());
    }
    if (!right.sliding)
        RenderPanelWindow(PanelWindow(false, right.type));
}
