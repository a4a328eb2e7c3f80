/*
 * Lists warp destinations with their fees, lets the player pick one and, on Move, checks money and
 * engine before sending kCheckWarpState. The list is filled by Clear, then AddDestination for each
 * entry, then UpdateScrollRange; the scroll bar holds the first visible line and the selected one.
 * CheckTakeOff stores the chosen map and target, which RequestShopWarp sends later. Drawing and
 * hit tests both measure from Left and Bottom, so their offsets must change together.
 */
#include "windows/community/WarpWindow.h"

#include "interface/HudCanvas.h"

#include <cstdio>
#include <cstring>

CWarpWindow* g_pWarpWindow = nullptr;
std::function<void(CWarpWindow*)> g_bindWarpWindow;

namespace {

constexpr uint32_t kMouseMove = 0x0200;
constexpr uint32_t kLeftButtonDown = 0x0201;
constexpr uint32_t kLeftButtonUp = 0x0202;
constexpr uint32_t kMouseWheel = 0x020A;

// Canvas text slots of the window (above the whisper windows' 4000 to 5999): six names,
// six fees, the tax line.
constexpr int kNameSlot = 7100;
constexpr int kFeeSlot = 7110;
constexpr int kTaxSlot = 7120;

} // namespace

CWarpWindow::CWarpWindow(CNodeBase* parent) : CUiWindow(parent)
{
    // The global is set and the fields are cleared before the binder runs, so the binder finds a
    // window in its empty state.
    g_pWarpWindow = this;
    Clear();
    if (g_bindWarpWindow)
        g_bindWarpWindow(this);
}

CWarpWindow::~CWarpWindow()
{
    DeleteDeviceObjects();
    // If a later window has taken the global over, destroying this one must not clear it.
    if (g_pWarpWindow == this)
        g_pWarpWindow = nullptr;
}

// The scroll bar is not touched here, so its position and selection may point past the emptied
// list; Render and CheckTakeOff therefore test them against the list size.
void CWarpWindow::Clear()
{
    moveState = kIdle;
    cancelState = kIdle;
    for (auto& name : names)
        name[0] = '\0';
    count = 0;
    destinations.clear();
    chosenMapIndex = 0;
    chosenTargetIndex = 0;
}

void CWarpWindow::AddDestination(const WarpWindowDestination& destination)
{
    // Quest 0 means the map has no condition. A map with one is left out unless questCompleted
    // confirms it, so an unbound questCompleted hides it.
    const int quest = host.mapRequiredQuest ? host.mapRequiredQuest(destination.mapIndex) : 0;
    if (quest != 0 && !(host.questCompleted && host.questCompleted(quest)))
        return;
    auto copy = std::make_unique<WarpWindowDestination>(destination);
    // The name is shown as text: it must end inside its 40 bytes.
    copy->mapName[sizeof copy->mapName - 1] = '\0';
    destinations.push_back(std::move(copy));
}

void CWarpWindow::UpdateScrollRange()
{
    // Must follow the last AddDestination, since the scroll bar learns the number of lines here
    // and nowhere else.
    count = int(destinations.size());
    scroll.SetItemCount(count);
}

CHudCanvas* CWarpWindow::Canvas() const
{
    return host.canvas ? host.canvas() : nullptr;
}

int CWarpWindow::Left() const
{
    const CHudCanvas* canvas = Canvas();
    // Centres a layout 720 wide: a screen of 1024 gives 152, and without a canvas the assumed 800
    // gives 40.
    return ((canvas != nullptr ? canvas->ScreenWidth() : 800) - 720) / 2;
}

int CWarpWindow::Bottom() const
{
    const CHudCanvas* canvas = Canvas();
    return canvas != nullptr ? canvas->ScreenHeight() : 600;
}

void CWarpWindow::SetListArea()
{
    const int L = Left(), H = Bottom();
    scroll.Configure(L + 202, H - 351, 103, kRows, 11, 38);
    // The area is 102 pixels high, six rows at the 17-pixel pitch Render draws with; the two must
    // agree or a click would pick a neighbouring row.
    scroll.SetListArea(L + 24, H - 350, L + 193, H - 248);
}

int32_t CWarpWindow::InitDeviceObjects()
{
    SetListArea();
    return 0;
}

int32_t CWarpWindow::RestoreDeviceObjects()
{
    // The flag lets the fonts be set once per restore; InvalidateDeviceObjects and
    // DeleteDeviceObjects clear it so that the next restore sets them again.
    if (restored)
        return 0;
    // The screen may have changed size while the device was away.
    SetListArea();
    if (CHudCanvas* canvas = Canvas()) {
        for (int i = 0; i < kRows; ++i) {
            canvas->SetTextFont(kNameSlot + i, 9, 4, 0, 256, 32);
            canvas->SetTextFont(kFeeSlot + i, 9, 4, 0, 256, 32);
        }
        canvas->SetTextFont(kTaxSlot, 9, 4, 1, 256, 32);
    }
    restored = 1;
    return 0;
}

int32_t CWarpWindow::InvalidateDeviceObjects()
{
    restored = 0;
    return 0;
}

int32_t CWarpWindow::DeleteDeviceObjects()
{
    restored = 0;
    return 0;
}

int64_t CWarpWindow::ShownFee(int32_t fee) const
{
    // Characters with race bit 0x10 see a fee of 0, whatever the row holds.
    if (host.ownRace && (host.ownRace() & 0x10) != 0)
        return 0;
    // The tax is cut to whole units before it is added: 1050 at 5 percent gives 52.5, so 52, and a
    // total of 1102. The 64-bit sum cannot overflow when a large fee is taxed.
    return int64_t(fee) + int64_t(double(fee) * double(taxPercent) * 0.01);
}

// Differs from ShownFee just for race bit 0x10, where the untaxed fee is returned instead of 0.
// The taxed sum must stay the same in both, or the check would not match the price on the row.
int64_t CWarpWindow::RequiredFee(int32_t fee) const
{
    if (host.ownRace && (host.ownRace() & 0x10) != 0)
        return fee;
    return int64_t(fee) + int64_t(double(fee) * double(taxPercent) * 0.01);
}

void CWarpWindow::Render()
{
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr)
        return;
    const int L = Left(), H = Bottom();
    canvas->BeginBatch();
    canvas->DrawImage("wpbk", float(L + 12), float(H - 376));
    canvas->DrawImage("wptitle", float(L + 9), float(H - 397));
    char name[16];
    if (moveState != kIdle) {
        std::snprintf(name, sizeof name, "wpmove0%d", moveState);
        canvas->DrawImage(name, float(L + 132), float(H - 242));
    }
    if (cancelState != kIdle) {
        std::snprintf(name, sizeof name, "shmcan0%d", cancelState);
        canvas->DrawImage(name, float(L + 172), float(H - 242));
    }
    const int top = scroll.position;
    const int selected = scroll.selectedLine;
    // The selection may be scrolled out of view, and then no highlight is drawn. With position 3
    // and selection 5 it lies 34 pixels below the first row's.
    if (selected - top >= 0 && selected - top < kRows)
        canvas->DrawImage("wphlgt", float(L + 25), float(H - 349 + 17 * (selected - top)));
    for (int i = 0; i < kRows && top + i >= 0 && top + i < int(destinations.size()); ++i) {
        const WarpWindowDestination& row = *destinations[size_t(top + i)];
        const uint32_t colour = top + i == selected ? kSelectedColour : kRowColour;
        std::snprintf(names[i], sizeof names[i], "%s", row.mapName);
        canvas->DrawTextLine(kNameSlot + i, float(L + 25), float(H - 351 + 17 * i), names[i], colour);
        char fee[24];
        std::snprintf(fee, sizeof fee, "%lld", static_cast<long long>(ShownFee(row.fee)));
        // Right-aligns the fee by counting 7 pixels a character: "1102" starts at L + 161 and ends
        // at L + 189.
        const int feeX = L + 189 - 7 * int(std::strlen(fee));
        canvas->DrawTextLine(kFeeSlot + i, float(feeX), float(H - 351 + 17 * i), fee, colour);
    }
    canvas->Flush();
    scroll.Render(*canvas);
    char tax[32];
    // Rounded for display, while the fees use the exact percentage.
    std::snprintf(tax, sizeof tax, "Tax: %.0f%%", double(taxPercent));
    canvas->DrawTextLine(kTaxSlot, float(L + 163), float(H - 398), tax, kRowColour);
    canvas->EndBatch();
}

void CWarpWindow::Point(intptr_t lParam, int* x, int* y) const
{
    if (host.mousePoint) {
        host.mousePoint(lParam, x, y);
        return;
    }
    *x = int(int16_t(lParam & 0xFFFF));
    *y = int(int16_t((lParam >> 16) & 0xFFFF));
}

bool CWarpWindow::InBand(int y) const
{
    const int H = Bottom();
    // Both ends are excluded, here and in the two button tests. Move covers L + 133 to L + 169 and
    // Cancel L + 173 to L + 209, so no point lies over both.
    return H - 242 < y && y < H - 225;
}

bool CWarpWindow::OverMove(int x) const
{
    const int L = Left();
    return L + 132 < x && x < L + 170;
}

bool CWarpWindow::OverCancel(int x) const
{
    const int L = Left();
    return L + 172 < x && x < L + 210;
}

int CWarpWindow::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    int x = 0, y = 0;
    // 1. The scroll bar first.
    if (message == kMouseWheel) {
        // Windows sends wheel messages with screen coordinates in lParam, so the point comes from
        // the cursor hook instead.
        if (host.cursorPoint)
            host.cursorPoint(&x, &y);
        if (scroll.Wheel(int(int16_t((wParam >> 16) & 0xFFFF)), x, y) == kConsumed)
            return kConsumed;
        return kPassed;
    }
    if (message != kMouseMove && message != kLeftButtonDown && message != kLeftButtonUp)
        return kPassed;
    Point(lParam, &x, &y);
    int bar = kPassed;
    if (message == kMouseMove)
        bar = scroll.MouseMove(x, y);
    else if (message == kLeftButtonDown)
        bar = scroll.ButtonDown(x, y);
    else
        bar = scroll.ButtonUp();
    // What the scroll bar consumes does not reach the buttons and leaves their states as they
    // were.
    if (bar == kConsumed)
        return kConsumed;

    // 2.-5. The two buttons share one band.
    const bool band = InBand(y);
    if (message == kMouseMove) {
        // Leaving the band drops a pressed button to idle, so dragging off it cancels the click.
        if (!band) {
            moveState = cancelState = kIdle;
            return kPassed;
        }
        // Moving within a pressed button keeps it pressed; without this the release would find it
        // hovered and do nothing.
        moveState = OverMove(x) ? (moveState == kPressed ? kPressed : kHovered) : kIdle;
        cancelState = OverCancel(x) ? (cancelState == kPressed ? kPressed : kHovered) : kIdle;
        return kPassed;
    }
    if (!band)
        return kPassed;
    if (message == kLeftButtonDown) {
        moveState = OverMove(x) ? kPressed : kIdle;
        cancelState = OverCancel(x) ? kPressed : kIdle;
        return kPassed;
    }
    if (OverMove(x)) {
        // Acts when the press began on this button and the pointer has not left it since.
        if (moveState == kPressed)
            CheckTakeOff(0);
        moveState = kHovered;
    } else {
        moveState = kIdle;
    }
    if (OverCancel(x)) {
        // The cancel button only looks pressed: the player leaves with the city frame's
        // own controls.
        if (cancelState == kPressed)
            CheckTakeOff(1);
        cancelState = kHovered;
    } else {
        cancelState = kIdle;
    }
    // Button clicks are passed on even when they acted; the scroll bar is what consumes messages
    // here.
    return kPassed;
}

void CWarpWindow::CheckTakeOff(int cancel)
{
    if (cancel != 0)
        return;
    const int selected = scroll.selectedLine;
    // Covers both no selection and one left over from a longer list.
    if (selected < 0 || selected >= int(destinations.size()) || !destinations[size_t(selected)])
        return;
    const WarpWindowDestination& row = *destinations[size_t(selected)];
    // The check asks for the fee the row shows, tax included, so that a warp the player
    // cannot pay is refused here; characters who pay no fee are checked on the bare fee.
    const int64_t spi = host.heldSpi ? host.heldSpi() : 0;
    // Holding exactly the fee is enough. An unbound heldSpi counts as 0, which refuses any fee
    // above that.
    if (RequiredFee(row.fee) > spi) {
        if (host.print)
            host.print("Insufficient SPI for wrap.", kRefusalColour, 0);
        return;
    }
    // An unbound hook counts as no engine, so departure is refused.
    if (!(host.hasEngine && host.hasEngine())) {
        if (host.print)
            host.print("Engines must be equipped prior to taking off.", kRefusalColour, 0);
        return;
    }
    if (host.leaveBuilding)
        host.leaveBuilding();
    // row refers into destinations, which Clear empties, so the list must stay intact until both
    // indexes are copied. They are stored before the send, ready for RequestShopWarp.
    chosenMapIndex = row.mapIndex;
    chosenTargetIndex = row.targetIndex;
    if (host.setPendingDeparture)
        host.setPendingDeparture(3);
    if (host.send)
        host.send(kCheckWarpState, nullptr, 0);
}

// Call it after CheckTakeOff has accepted a row; before that, or after Clear, the stored pair is 0
// and 0.
void CWarpWindow::RequestShopWarp()
{
#pragma pack(push, 1)
    // Sent as raw bytes, so the order and widths are the message layout: two bytes of map, two
    // zero bytes, four of target.
    struct Body
    {
        uint16_t mapIndex;
        uint16_t padding;
        uint32_t targetIndex;
    };
#pragma pack(pop)
    static_assert(sizeof(Body) == 8, "shop warp request");
    const Body body{uint16_t(chosenMapIndex), 0, chosenTargetIndex};
    if (host.send)
        host.send(kRequestShopWarp, &body, int(sizeof body));
}
