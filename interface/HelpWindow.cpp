/*
 * Runs the beginner help from the calls of its owner. InitDeviceObjects cuts the help text into
 * lines and makes the scroll bars; Tick then picks the active tip page and prints a random line
 * whenever lineTimer runs out. ShowTip fills a page and restarts pageTimer, and Render draws the
 * active page while that timer is under its limit. ShowHelpTip prints a line and sets the
 * rectangle from which WndProc derives the close area. The host hooks supply level, texts and
 * items, so they have to be bound before InitDeviceObjects reads them.
 */
#include "interface/HelpWindow.h"

#include "core/services/GameRules.h"
#include "core/services/TextLayout.h"
#include "interface/HelpText.h"
#include "interface/HudCanvas.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/UiGeometry.h"
#include "interface/UiPageScroll.h"
#include "windows/items/QuickSlotBar.h"

#include <cstdio>
#include <cstring>

std::function<void(CHelpWindow*)> g_bindHelpWindow;

namespace {

constexpr uint32_t kLeftButtonDown = 0x0201;
constexpr uint32_t kPageTextColour = 0xFFFFFF;
// The page rows' text slots on the main interface's canvas.
constexpr int kPageTextSlot = 9100;

// ShowTip uses this text as a printf format with one int: keep the single %d, and write a literal
// percent sign as %%.
const char kBonusTip[] =
    "Bonus stat has increased %d point(s).  You can add your stats to increase gear ability by stopping your "
    "gear and clicking [gear info] or by pressing the V key, to see gear information.";
const char kMissionTip[] =
    "You received a new mission, you can access your mission log by stopping your gear and click mission or "
    "press the P key to check out the mission.";

}  // namespace

CHelpWindow::CHelpWindow(CMainInterface* newOwner)
    : CTracedWindow("CHelpWindow", newOwner), randomInRange(&RandomInRange), owner(newOwner)
{
    // The pages sit at the lower right of the screen as it is now.
    for (HelpPage& page : pages) {
        page.x = ScreenWidth() - 246;
        page.y = ScreenHeight() - 227;
    }
    // Called last, so the binder finds the pages placed and may replace randomInRange as well as
    // fill the hooks.
    if (g_bindHelpWindow)
        g_bindHelpWindow(this);
}

CHelpWindow::~CHelpWindow()
{
    for (HelpPage& page : pages) {
        delete page.scrollBar;
        page.scrollBar = nullptr;
    }
}

int CHelpWindow::ScreenWidth() const { return owner != nullptr ? owner->ScreenWidth() : 800; }
int CHelpWindow::ScreenHeight() const { return owner != nullptr ? owner->ScreenHeight() : 600; }
int CHelpWindow::GameState() const { return owner != nullptr ? owner->GameState() : 0; }
// An unset hook gives level 0, which lies outside the page levels, so no tip page shows.
int CHelpWindow::Level() const { return host.level ? host.level() : 0; }

int32_t CHelpWindow::InitDeviceObjects()
{
    CTracedWindow::InitDeviceObjects();
    const std::string text = host.helpText ? host.helpText() : std::string();
    lines = SplitHelpLines(text.data(), text.size());
    for (HelpPage& page : pages) {
        // A bar is made once and kept until the destructor; DeleteDeviceObjects leaves the object
        // itself, so a later init reuses it.
        if (page.scrollBar == nullptr && host.makeScrollBar)
            page.scrollBar = host.makeScrollBar(GetArchive(), &page.x, &page.y);
        if (page.scrollBar != nullptr)
            page.scrollBar->InitDeviceObjects();
    }
    // Each visible row has its own slot, 9100 to 9103. WrapPage measures in the first one, so all
    // four need the same font for the wrapped rows to fit.
    if (owner != nullptr && owner->canvas)
        for (int k = 0; k < kPageRows; ++k)
            owner->canvas->SetTextFont(kPageTextSlot + k, 9, 4, 1, 1024, 32);
    return 0;
}

int32_t CHelpWindow::RestoreDeviceObjects()
{
    CTracedWindow::RestoreDeviceObjects();
    for (HelpPage& page : pages)
        if (page.scrollBar != nullptr)
            page.scrollBar->RestoreDeviceObjects();
    return 0;
}

int32_t CHelpWindow::InvalidateDeviceObjects()
{
    CTracedWindow::InvalidateDeviceObjects();
    for (HelpPage& page : pages)
        if (page.scrollBar != nullptr)
            page.scrollBar->InvalidateDeviceObjects();
    return 0;
}

int32_t CHelpWindow::DeleteDeviceObjects()
{
    CTracedWindow::DeleteDeviceObjects();
    for (HelpPage& page : pages)
        if (page.scrollBar != nullptr)
            page.scrollBar->DeleteDeviceObjects();
    return 0;
}

void CHelpWindow::PrintHelpLine(const char* text)
{
    // The prefix takes 7 bytes and the terminator 1, so a full help line of 1023 bytes fits;
    // snprintf cuts a longer text passed in by a caller.
    char line[kHelpLineLimit + 16];
    std::snprintf(line, sizeof line, "[Help] %s", text);
    if (g_pInterfaceRoot != nullptr && g_pInterfaceRoot->printLine)
        g_pInterfaceRoot->printLine(line, kHelpLineColour, kHelpLineKind);
}

void CHelpWindow::WrapPage(HelpPage& page)
{
    page.wrapped.clear();
    CHudCanvas* canvas = owner != nullptr ? owner->canvas.get() : nullptr;
    // Without a canvas each byte counts as 6 pixels: 33 bytes measure 198, within the wrap width
    // of 203, and 34 measure 204.
    const TextWidthMeasure measure = [canvas](const char* text) {
        return canvas != nullptr ? canvas->TextWidthInSlot(kPageTextSlot, text) : 6 * int(std::strlen(text));
    };
    // The second function runs only when the first reports 0 rows.
    if (WrapTextByWidth(page.text, kPageWrapWidth, page.wrapped, measure) == 0)
        SplitTextByWidth(page.text, kPageWrapWidth, page.wrapped, measure);
}

// Fills the page but does not activate it: Tick does that from the owner's highlight flags. The
// value is used by kind 0 alone, and other kinds change nothing.
void CHelpWindow::ShowTip(int kind, int value)
{
    if (kind == 0)
        std::snprintf(pages[0].text, sizeof pages[0].text, kBonusTip, value);
    else if (kind == 1)
        std::snprintf(pages[1].text, sizeof pages[1].text, "%s", kMissionTip);
    else
        return;
    HelpPage& page = pages[kind];
    // Both pages share this timer, so a new tip of either kind restarts the display time.
    pageTimer = 0.0f;
    WrapPage(page);
    if (page.scrollBar != nullptr) {
        // The bar needs the new row count before it goes back to the start, since the previous
        // text may have had another length.
        page.scrollBar->SetItemCount(int(page.wrapped.size()), kPageRows);
        page.scrollBar->ScrollToStart();
    }
}

void CHelpWindow::ShowHelpTip(int x, int y, int width, int lineIndex, int flag, float duration, const char* text)
{
    tipX = x;
    tipY = y;
    tipWidth = width;
    if (text == nullptr) {
        // Without a help text only an existing line is shown.
        if (lineIndex < 0 || lineIndex >= int(lines.size()))
            return;
        // Changes only when the text comes from the stored lines; a caller's own text leaves it as
        // it was.
        currentLine = lineIndex;
        text = lines[size_t(lineIndex)].c_str();
    }
    tipFlag = flag;
    tipDuration = duration;
    tipShown = 1;
    PrintHelpLine(text);
}

void CHelpWindow::StartNewbieHelp()
{
    const int level = Level();
    const int state = GameState();
    if (level == 1 && state == 9) {
        CQuickSlotBar* bar = owner != nullptr ? owner->quickSlotBar.get() : nullptr;
        for (int slot = 0; slot < 3 && bar != nullptr; ++slot) {
            // A slot already in use is left alone, so the starter items never replace what the
            // player has placed there.
            if (bar->number[slot] != 0 || !host.ownItemUnique)
                continue;
            const uint64_t unique = host.ownItemUnique(kNewbieItems[slot]);
            if (unique != 0)
                bar->SetSlot(slot, int32_t(kNewbieItems[slot]), unique);
        }
        const int w = ScreenWidth(), h = ScreenHeight();
        // On a 1024 x 768 screen this puts the tip at (212, 512) with a width of 512.
        ShowHelpTip(w / 2 - 300, 2 * h / 3, w / 2, 0, 1, 5.0f, nullptr);
    } else if ((level == 1 || level == 2) && state == 7 && host.missionInProgress &&
               host.missionInProgress(kNewbieMission)) {
        // Only marks the line as current; nothing is printed and no tip opens.
        currentLine = kNewbieMissionLine;
    }
}

void CHelpWindow::TickTip(float dt)
{
    if (!tipShown)
        return;
    tipDuration -= dt;
    // The test is strict: a tip whose time is exactly 0 stays up until a later tick takes it
    // below.
    if (tipDuration < 0.0f) {
        tipDuration = 5.0f;
        tipShown = 0;
    }
}

int CHelpWindow::ActivePage() const
{
    for (int i = 0; i < 2; ++i)
        if (pages[i].active)
            return i;
    return -1;
}

void CHelpWindow::Tick()
{
    ++ticks;
    const int bonusTip = owner != nullptr ? owner->characterHighlight : 0;
    const int missionTip = owner != nullptr ? owner->missionHighlight : 0;
    int pending[2] = {};
    const int active = ChooseHelpPage(Level(), bonusTip, missionTip, pending);
    for (int i = 0; i < 2; ++i) {
        pages[i].pending = pending[i];
        pages[i].active = i == active ? 1 : 0;
    }
    // The timer starts at a full period, so the first random line comes about 20 seconds after the
    // window is made.
    lineTimer -= owner != nullptr ? owner->ElapsedSeconds() : 0.0f;
    if (lineTimer > 0.0f)
        return;
    // Restarted before the checks below, so with too few lines the next try waits a whole period
    // instead of coming on each tick.
    lineTimer = kLinePeriod;
    const int count = int(lines.size());
    if (count < 2 || !randomInRange)
        return;
    const int index = HelpLineFromDraw(count, randomInRange(float(count), 1.0f));
    ShowHelpTip(ScreenWidth() / 2 - 220, 130, 400, index, 1, 10.0f, nullptr);
}

void CHelpWindow::Render()
{
    ++renders;
    if (!HelpPagesShownAtLevel(Level()))
        return;
    // Runs even while no page is active, so a page activated without a new ShowTip gets only what
    // is left of the 60 seconds.
    pageTimer += owner != nullptr ? owner->ElapsedSeconds() : 0.0f;
    CHudCanvas* canvas = owner != nullptr ? owner->canvas.get() : nullptr;
    const int index = ActivePage();
    if (!(pageTimer < kPageSeconds) || index < 0 || canvas == nullptr)
        return;
    HelpPage& page = pages[index];
    canvas->DrawImage("stathelp", float(page.x), float(page.y));
    // The scroll bar draws itself, not through the canvas: a background still held in a batch
    // would come out later and cover it.
    canvas->Flush();
    if (page.scrollBar != nullptr)
        page.scrollBar->Render();
    const int first = page.scrollBar != nullptr ? page.scrollBar->ScrollPosition() : 0;
    const int w = ScreenWidth(), h = ScreenHeight();
    for (int k = 0; k < kPageRows; ++k) {
        const size_t row = size_t(first + k);
        // Rows past the end become empty text: with 5 wrapped rows and position 3, rows 3 and 4
        // show and the last two are blank.
        const char* text = first + k >= 0 && row < page.wrapped.size() ? page.wrapped[row].c_str() : "";
        // On the screen size the constructor saw, the text starts 10 pixels right of and 25 below
        // the page's corner.
        canvas->DrawTextLine(kPageTextSlot + k, float(w - 236), float(h - 202 + 15 * k), text, kPageTextColour);
    }
}

int CHelpWindow::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    ++messages;
    const int index = ActivePage();
    // The active page's scroll bar gets each message first; one it consumes never reaches the
    // close-area test.
    if (index >= 0 && pages[index].scrollBar != nullptr &&
        pages[index].scrollBar->WndProc(message, wParam, lParam) == kConsumed)
        return kConsumed;
    if (message != kLeftButtonDown)
        return kPassed;
    int x = 0, y = 0;
    CMainInterface::MousePoint(lParam, &x, &y);
    if (!InHelpCloseArea(tipX, tipY, tipWidth, x, y))
        return kPassed;
    tipShown = 0;
    // A new tip does not reset the count, so five closes over the window's whole life raise the
    // request.
    if (++closeClicks >= kCloseClicks)
        closeRequested = 1;
    return kConsumed;
}
