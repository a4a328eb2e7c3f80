/*
 * Draws the city occupation menu and turns the master's clicks into input boxes. The constructor
 * lets the client bind the host hooks, and InitDeviceObjects fills the menu and value texts that
 * Render needs. WndProc stores the line under the pointer in hoverLine, which Render reads for
 * highlights and tips. What is shown or clickable depends on IsMaster and IsMember, which compare
 * the viewer's numbers with those held by the window.
 */
#include "windows/community/CityOccupationWindow.h"

#include "interface/HudCanvas.h"

#include <cstdio>
#include <cstring>

std::function<void(CCityOccupationWindow*)> g_bindCityOccupationWindow;

namespace
{
constexpr uint32_t kMouseMove = 0x0200;
constexpr uint32_t kLeftButtonDown = 0x0201;

// Canvas text slots: menu lines, value lines, brigade text, tips.
constexpr int kMenuSlot = 7640;
// Slots are base plus line number, so the ranges must stay apart: the menu uses 7640 to 7646,
// values 7650 to 7655, and tips 7662 to 7677 with kMaxTips at 16.
constexpr int kValueSlot = 7650;
constexpr int kBrigadeSlot = 7660;
constexpr int kGreetingSlot = 7661;
constexpr int kTipSlot = 7662;
constexpr int kMaxTips = 16;
constexpr int kTipPixelsPerCharacter = 7;

const char* const kMenu[CCityOccupationWindow::kLines] = {
    "Management menu",
    "- tax rate setup",
    "- Next defense fight date, time setup",
    "- List of shops that are presently under occupation",
    "- Amount of defense fight won",
    "- Tax information",
    "- Greetings setup",
};
const char* const kInitialValues[CCityOccupationWindow::kLines] = {
    "\\g* if not inputted, initial value will be set*",
    "[Not entered]",
    "[00month00day00hour00minute]",
    "[Occupied shop does not exist]",
    "[Successful XX times]",
    "Present XXXXXXXXXXX SPI",
    "[Initial greeting]",
};

// The boxes the master's clicks open, by menu line.
struct LineBox
{
    int line;
    int kind;
    const char* text;
};
constexpr LineBox kBoxes[] = {
    {1, 66, "Please enter tax for shop setup"},
    {2, 67, "Next brigade fight (year,month,day,hour,minute ex[200502151720])setup"},
    {5, 70, "Do you want to bring your tax?"},
    {6, 69, "Please set the initial greeting that you are going to show on the management menu"},
};
}  // namespace

// Copies the record when one is given, otherwise it stays zero. The binder runs last, so it
// receives a window whose members are ready; it must be installed before the window is created.
CCityOccupationWindow::CCityOccupationWindow(CNodeBase* parent, const BuildingNpcInfo* source)
    : CTracedWindow("CCityOccupationWindow", parent)
{
    if (source != nullptr)
        record = *source;
    if (g_bindCityOccupationWindow)
        g_bindCityOccupationWindow(this);
}

CCityOccupationWindow::~CCityOccupationWindow() = default;

int32_t CCityOccupationWindow::InitDeviceObjects()
{
    CTracedWindow::InitDeviceObjects();
    // Replaces both lists as a whole, so calling this again puts the placeholder texts back over
    // values filled in since.
    menuLines.assign(kMenu, kMenu + kLines);
    valueLines.assign(kInitialValues, kInitialValues + kLines);
    return 0;
}

// Without a canvas (a window no client has bound) nothing is drawn.
CHudCanvas* CCityOccupationWindow::Canvas() const
{
    return host.canvas ? host.canvas() : nullptr;
}

int CCityOccupationWindow::Left() const
{
    const CHudCanvas* canvas = Canvas();
    // Centres a layout 720 wide: a width of 800 gives 40, 1024 gives 152. Without a canvas 800 is
    // assumed.
    return ((canvas != nullptr ? canvas->ScreenWidth() : 800) - 720) / 2;
}

int CCityOccupationWindow::Height() const
{
    const CHudCanvas* canvas = Canvas();
    return canvas != nullptr ? canvas->ScreenHeight() : 600;
}

bool CCityOccupationWindow::IsMaster() const
{
    // Number 0 means no master, so an own number of 0 cannot match by accident. A missing hook
    // also gives false.
    return masterNumber != 0 && host.ownCharacter && host.ownCharacter() == masterNumber;
}

// Brigade number 0 is "no brigade": a viewer without one is nobody's member.
bool CCityOccupationWindow::IsMember() const
{
    return brigadeNumber != 0 && host.ownBrigade && host.ownBrigade() == brigadeNumber;
}

int CCityOccupationWindow::LineAt(int x, int y) const
{
    const int l = Left(), h = Height();
    if (!(x > l + 18 && x < l + 318))
        return kNoHover;
    for (int g = 1; g <= kLines; ++g)
        if (y > h - 430 + 20 * g && y < h - 415 + 20 * g)
            return g;
    return kNoHover;
}

void CCityOccupationWindow::Text(int slot, int x, int y, const std::string& text, uint32_t colour) const
{
    if (CHudCanvas* canvas = Canvas())
        canvas->DrawTextLine(slot, float(x), float(y), text.c_str(), colour);
}

void CCityOccupationWindow::Render()
{
    CTracedWindow::Render();
    // Both lists are empty until InitDeviceObjects has run, and the fixed indexes below need all
    // seven entries.
    if (Canvas() == nullptr || menuLines.size() < size_t(kLines) || valueLines.size() < size_t(kLines))
        return;
    const bool master = IsMaster();
    const bool member = IsMember();
    const int l = Left(), h = Height();
    const uint32_t base = master ? kMasterColour : kViewerColour;
    for (int c = 0; c < kLines; ++c) {
        // The tax information is for members, and the greeting setup for a member who is also the
        // master.
        if ((c == 5 || c == 6) && !member)
            continue;
        if (c == 6 && !master)
            continue;
        const uint32_t colour = c == hoverLine ? kHoverColour : base;
        Text(kMenuSlot + c, l + 18, h - 430 + 20 * c, menuLines[size_t(c)], colour);
    }
    Text(kBrigadeSlot, l + 88, h - 430, brigadeText, base);
    if (master)
        Text(kValueSlot + 0, l + 248, h - 430, valueLines[0], base);
    for (int c : {1, 2, 4})
        Text(kValueSlot + c, l + 248, h - 430 + 20 * c, valueLines[size_t(c)], c == hoverLine ? kHoverColour : base);
    Text(kValueSlot + 3, l + 248, h - 370, valueLines[3], hoverLine == 3 ? kHoverColour : base);
    if (member)
        Text(kValueSlot + 5, l + 248, h - 330, valueLines[5], hoverLine == 5 ? kHoverColour : base);
    if (hoverLine == 3)
        RenderShopTips(l, h);
    // The greeting has no value column and shows up just as a tip. The frame width is estimated at
    // 7 pixels per character, so 18 characters give 126.
    if (master && hoverLine == 6) {
        const std::string& greeting = valueLines[6];
        if (host.drawTooltipFrame)
            host.drawTooltipFrame(l + 98, h - 315, int(greeting.size()) * kTipPixelsPerCharacter);
        Text(kGreetingSlot, l + 98, h - 315, greeting, kFreeTipColour);
    }
}

// Lists occupied maps first, then free ones, in one column. The counter k is shared, so with 10 of
// each, all the occupied ones and the first 6 free ones appear.
void CCityOccupationWindow::RenderShopTips(int l, int h) const
{
    int k = 0;
    auto tip = [&](int32_t map, const char* format, uint32_t colour) {
        if (k >= kMaxTips)
            return;
        const std::string name = host.mapName ? host.mapName(map) : std::string();
        char line[128];
        // Longer text is cut to 127 characters, and the frame width is measured on the cut text.
        std::snprintf(line, sizeof line, format, name.c_str());
        const int y = h - 375 + 20 * k;
        if (host.drawTooltipFrame)
            host.drawTooltipFrame(l + 98, y, int(std::strlen(line)) * kTipPixelsPerCharacter);
        Text(kTipSlot + k, l + 98, y, line, colour);
        ++k;
    };
    for (int32_t map : occupiedMaps)
        tip(map, "Occupying city : %s", kOccupiedTipColour);
    for (int32_t map : freeMaps)
        tip(map, "Unoccupied city : %s", kFreeTipColour);
}

// Moves update hoverLine for everybody, while clicks count for the master alone. Messages are
// reported as passed even when a box opens.
int CCityOccupationWindow::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    CTracedWindow::WndProc(message, wParam, lParam);
    if (message != kMouseMove && message != kLeftButtonDown)
        return kPassed;
    int x = 0, y = 0;
    if (host.mousePoint)
        host.mousePoint(lParam, &x, &y);
    const int line = LineAt(x, y);
    if (message == kMouseMove) {
        hoverLine = line;
        return kPassed;
    }
    if (!IsMaster() || line == kNoHover)
        return kPassed;
    for (const LineBox& box : kBoxes)
        if (box.line == line && host.openBox)
            host.openBox(box.text, box.kind);
    return kPassed;
}
