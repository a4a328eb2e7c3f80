/*
 * Shows a centred list of channels with their load and sends the player's pick to the server or to
 * the formation leader's path. A filling runs in order: Reset empties the list and stores the map
 * fields of the choice, AddChannel appends entries, and UpdateScrollRange then gives the scroll
 * helper the new count. That helper owns the scroll position and the selected line, which drawing
 * and selecting both read. Mouse input goes to it first, and only what it leaves reaches the OK
 * button and the double click. Canvas, input and network are reached through host hooks, which are
 * tested before each call.
 */
#include "windows/community/ChannelWindow.h"

#include "interface/HudCanvas.h"

#include <cstdio>

CChannelWindow* g_pChannelWindow = nullptr;
std::function<void(CChannelWindow*)> g_bindChannelWindow;

namespace {

constexpr uint32_t kMouseMove = 0x0200;
constexpr uint32_t kLeftButtonDown = 0x0201;
constexpr uint32_t kLeftButtonUp = 0x0202;
constexpr uint32_t kLeftButtonDoubleClick = 0x0203;
constexpr uint32_t kMouseWheel = 0x020A;

// Row i uses kRowSlot + i and kLoadSlot + i, so the two ranges stay apart only while there are at
// most ten rows.
constexpr int kRowSlot = 7200;
constexpr int kLoadSlot = 7210;

} // namespace

CChannelWindow::CChannelWindow(CNodeBase* parent) : CUiWindow(parent)
{
    // The global pointer and the emptied state are in place before the binder runs, so the binder
    // may use both.
    g_pChannelWindow = this;
    Clear();
    if (g_bindChannelWindow)
        g_bindChannelWindow(this);
}

CChannelWindow::~CChannelWindow()
{
    DeleteDeviceObjects();
    // A newer window may have taken over the pointer already; it is cleared only if it still names
    // this one.
    if (g_pChannelWindow == this)
        g_pChannelWindow = nullptr;
}

void CChannelWindow::Clear()
{
    for (int i = 0; i < kRows; ++i)
        rowTexts[i][0] = loadTexts[i][0] = '\0';
    count = 0;
    okState = kIdle;
    channels.clear();
    choice = ChannelChoice{};
}

void CChannelWindow::Reset(uint16_t mapIndex, uint32_t value)
{
    Clear();
    choice.mapIndex = mapIndex;
    choice.value = value;
}

void CChannelWindow::AddChannel(const ChannelWindowEntry& entry)
{
    channels.push_back(std::make_unique<ChannelWindowEntry>(entry));
}

// Adding entries does not touch the count, so this has to follow the last AddChannel for the
// scroll range to match the list.
void CChannelWindow::UpdateScrollRange()
{
    count = int(channels.size());
    scroll.SetItemCount(count);
}

CHudCanvas* CChannelWindow::Canvas() const
{
    return host.canvas ? host.canvas() : nullptr;
}

// Centres on the current screen width, or on 800 when there is no canvas; Top does the same with
// 600.
int CChannelWindow::Left() const
{
    const CHudCanvas* canvas = Canvas();
    return ((canvas != nullptr ? canvas->ScreenWidth() : 800) - kWidth) / 2;
}

int CChannelWindow::Top() const
{
    const CHudCanvas* canvas = Canvas();
    return ((canvas != nullptr ? canvas->ScreenHeight() : 600) - kHeight) / 2;
}

void CChannelWindow::SetListArea()
{
    // These are absolute screen positions, so they are worked out again on each restore, when the
    // screen size may have changed.
    const int L = Left(), T = Top();
    scroll.Configure(L + 202, T + 69, 85, kRows, 11, 38);
    scroll.SetListArea(L + 31, T + 70, L + 193, T + 155);
}

int32_t CChannelWindow::InitDeviceObjects()
{
    SetListArea();
    return 0;
}

int32_t CChannelWindow::RestoreDeviceObjects()
{
    // Repeated calls do nothing until InvalidateDeviceObjects or DeleteDeviceObjects resets the
    // flag.
    if (restored)
        return 0;
    SetListArea();
    if (CHudCanvas* canvas = Canvas())
        for (int i = 0; i < kRows; ++i) {
            canvas->SetTextFont(kRowSlot + i, 9, 4, 0, 256, 32);
            canvas->SetTextFont(kLoadSlot + i, 9, 4, 0, 256, 32);
        }
    restored = 1;
    return 0;
}

int32_t CChannelWindow::InvalidateDeviceObjects()
{
    restored = 0;
    return 0;
}

int32_t CChannelWindow::DeleteDeviceObjects()
{
    restored = 0;
    return 0;
}

// Below 30 is smooth, 30 to 59 normal, and 60 or more crowded.
const char* CChannelWindow::LoadText(int32_t load)
{
    if (load < 30)
        return "Smooth";
    return load < 60 ? "Normal" : "Crowded";
}

// The index is not checked here, so the caller keeps it inside the list. The battle zone is the
// first entry by list position, whatever its channel number.
void CChannelWindow::RowTexts(int index, char (&channel)[64], char (&load)[64]) const
{
    const ChannelWindowEntry& entry = *channels[size_t(index)];
    if (host.mapHasHomeCity && host.mapHasHomeCity())
        std::snprintf(channel, sizeof channel, "%d(%s)", int(entry.channel), index == 0 ? "Battle zone" : "Safe zone");
    else
        std::snprintf(channel, sizeof channel, "%d", int(entry.channel));
    std::snprintf(load, sizeof load, "%s", LoadText(entry.load));
}

void CChannelWindow::Render()
{
    CHudCanvas* canvas = Canvas();
    if (canvas == nullptr)
        return;
    const int L = Left(), T = Top();
    if (host.drawBoxFrame)
        host.drawBoxFrame(L, T, kWidth, kHeight);
    canvas->BeginBatch();
    canvas->DrawImage("chbk", float(L + 12), float(T + 27));
    canvas->DrawImage("chtitle", float(L + 9), float(T + 6));
    if (okState != kIdle) {
        // The state's number is part of the image name, so changing the state constants changes
        // which picture is loaded.
        char name[16];
        std::snprintf(name, sizeof name, "shlaok0%d", okState);
        canvas->DrawImage(name, float(L + 172), float(T + 161));
    }
    const int first = scroll.position;
    const int selected = scroll.selectedLine;
    if (selected - first >= 0 && selected - first < kRows)
        canvas->DrawImage("chhlgt", float(L + 32), float(T + 71 + 17 * (selected - first)));
    for (int i = 0; i < kRows && first + i >= 0 && first + i < int(channels.size()); ++i) {
        RowTexts(first + i, rowTexts[i], loadTexts[i]);
        const uint32_t colour = first + i == selected ? kSelectedColour : kRowColour;
        canvas->DrawTextLine(kRowSlot + i, float(L + 32), float(T + 70 + 17 * i), rowTexts[i], colour);
        canvas->DrawTextLine(kLoadSlot + i, float(L + 142), float(T + 70 + 17 * i), loadTexts[i], colour);
    }
    canvas->Flush();
    scroll.Render(*canvas);
    canvas->EndBatch();
}

void CChannelWindow::Point(intptr_t lParam, int* x, int* y) const
{
    // Without the hook, each 16-bit half is read as signed, so 0xFFFF becomes -1 and not 65535.
    if (host.mousePoint) {
        host.mousePoint(lParam, x, y);
        return;
    }
    *x = int(int16_t(lParam & 0xFFFF));
    *y = int(int16_t((lParam >> 16) & 0xFFFF));
}

bool CChannelWindow::OverOk(int x, int y) const
{
    const int L = Left(), T = Top();
    return L + 172 < x && x < L + 210 && T + 161 < y && y < T + 178;
}

bool CChannelWindow::InList(int x, int y) const
{
    const int L = Left(), T = Top();
    return L + 31 < x && x < L + 193 && T + 70 < y && y < T + 155;
}

int CChannelWindow::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    int x = 0, y = 0;
    // A wheel message carries screen coordinates in lParam, so the point comes from the cursor
    // hook. The high word of wParam is the signed turn, for example 0xFF88 for -120.
    if (message == kMouseWheel) {
        if (host.cursorPoint)
            host.cursorPoint(&x, &y);
        return scroll.Wheel(int(int16_t((wParam >> 16) & 0xFFFF)), x, y) == kConsumed ? kConsumed : kPassed;
    }
    if (message != kMouseMove && message != kLeftButtonDown && message != kLeftButtonUp &&
        message != kLeftButtonDoubleClick)
        return kPassed;
    Point(lParam, &x, &y);
    int bar = kPassed;
    if (message == kMouseMove)
        bar = scroll.MouseMove(x, y);
    else if (message == kLeftButtonDown)
        bar = scroll.ButtonDown(x, y);
    else if (message == kLeftButtonUp)
        bar = scroll.ButtonUp();
    if (bar == kConsumed)
        return kConsumed;

    const bool overOk = OverOk(x, y);
    switch (message) {
    case kMouseMove:
        // Moving off the button drops the press, so coming back with the mouse button still held
        // gives only the hover state and the release selects nothing.
        okState = overOk ? (okState == kPressed ? kPressed : kHovered) : kIdle;
        break;
    case kLeftButtonDown:
        okState = overOk ? kPressed : kIdle;
        break;
    case kLeftButtonUp:
        if (overOk) {
            if (okState == kPressed)
                SelectChannel();
            okState = kHovered;
        } else {
            okState = kIdle;
        }
        break;
    default:
        // The double click's first click already chose the row through the scroll bar.
        if (InList(x, y))
            SelectChannel();
        break;
    }
    return kPassed;
}

// Reached from the OK button and from a double click in the list; with no valid line selected it
// does nothing.
void CChannelWindow::SelectChannel()
{
    const int selected = scroll.selectedLine;
    if (selected < 0 || selected >= int(channels.size()))
        return;
    choice.clientIndex = host.ownClientIndex ? host.ownClientIndex() : 0;
    choice.channel = channels[size_t(selected)]->channel;
    // A formation leader's choice goes to the party hook instead, and the direct request is not
    // sent as well.
    if (host.leadsFormation && host.leadsFormation()) {
        if (host.selectWithParty)
            host.selectWithParty(choice);
        return;
    }
    // The structure goes out as raw bytes, with the map fields from Reset still in it, so its
    // layout is the message layout.
    if (host.send)
        host.send(kSelectChannel, &choice, int(sizeof choice));
}
