/*
 * Holds what the shop windows share: screen layout and hit areas, scrolling, the tooltip, text
 * helpers and guarded calls to the host. Positions are measured from a centred strip 720 wide and
 * from the bottom of the screen, and hit testing, scrolling and row lookup depend on the same
 * offsets. The first shown row and the thumb's pixel offset describe one scroll position in two
 * units, so the scroll methods set them together. Host callbacks are optional and are tested
 * before each use.
 */
#include "windows/items/PrivateShopWindow.h"

#include "gamedata/InfoRecords.h"
#include "core/services/TextLayout.h"
#include "interface/HudCanvas.h"

#include <cstdio>
#include <cstring>

namespace {

// Inclusive and strict range tests of the area table.
bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }
bool InsideRange(int v, int lo, int hi) { return v > lo && v < hi; }
}  // namespace

// Clears the name and lets go of the item without deleting it, so an owner has to delete the item
// first. The other fields keep their values.
void PrivateShopOffer::Reset()
{
    std::memset(name, 0, sizeof name);
    item = nullptr;
}

// Orders by unsigned byte value, so bytes from 0x80 up sort after the ASCII letters, and a null
// pointer counts as an empty text. "Ab" comes before "Abc" because its end byte 0 is less than
// 'c'. Equal texts give false, as a sort's comparison must.
bool ListEntryTextLess(const char* a, const char* b)
{
    const auto* x = reinterpret_cast<const unsigned char*>(a != nullptr ? a : "");
    const auto* y = reinterpret_cast<const unsigned char*>(b != nullptr ? b : "");
    for (;; ++x, ++y) {
        if (*x != *y)
            return *x < *y;
        if (*x == 0)
            return false;
    }
}

CPrivateShopWindow::CPrivateShopWindow(const Host& shopHost, int shopKind, int shopSide)
    : host(shopHost), kind(uint8_t(shopKind)), side(uint8_t(shopSide))
{
    // The shop window comes to the front as soon as it exists.
    if (host.bringToFront)
        host.bringToFront();
}

CPrivateShopWindow::~CPrivateShopWindow() = default;

CHudCanvas* CPrivateShopWindow::Canvas() const { return host.canvas ? host.canvas() : nullptr; }

// Takes the canvas size first, then the host's, and 800 when neither is there. H does the same
// with 600.
int CPrivateShopWindow::W() const
{
    if (CHudCanvas* c = Canvas())
        return c->ScreenWidth();
    return host.screenWidth ? host.screenWidth() : 800;
}

int CPrivateShopWindow::H() const
{
    if (CHudCanvas* c = Canvas())
        return c->ScreenHeight();
    return host.screenHeight ? host.screenHeight() : 600;
}

// Unsigned subtraction halved: a screen narrower than the strip wraps, as the layout has it.
int CPrivateShopWindow::X0() const { return int((uint32_t(W()) - 720u) >> 1); }

// For most row areas index is the shown row, for kTab the tab number and for kThumb the thumb's
// pixel offset. On an 800 by 600 screen x0 is 40, so the button of row 0 covers x 731 to 767 and y
// 183 to 202, edges included.
int CPrivateShopWindow::HitTest(int x, int y, int area, int index) const
{
    const int x0 = X0(), h = H(), r = index * kRowHeight;
    switch (area) {
    case kVisitorBuyQuantity: return InsideRange(x, x0 + 623, x0 + 687) && InsideRange(y, h + r - 409, h + r - 396);
    case kRowButton: return InRange(x, x0 + 691, x0 + 727) && InRange(y, h + r - 417, h + r - 398);
    case kExitButton: return InRange(x, x0 + 703, x0 + 751) && InRange(y, h - 234, h - 215);
    case kIconColumn: return InRange(x, x0 + 445, x0 + 473) && InRange(y, h - 426, h - 246);
    case kVisitorSellQuantity: return InsideRange(x, x0 + 642, x0 + 687) && InsideRange(y, h + r - 409, h + r - 396);
    case kKindLine: return InsideRange(x, x0 + 481, x0 + 581) && InsideRange(y, h + r - 424, h + r - 411);
    case kNameLine: return InsideRange(x, x0 + 481, x0 + 581) && InsideRange(y, h + r - 410, h + r - 397);
    case kBuyCountField: return InsideRange(x, x0 + 602, x0 + 677) && InsideRange(y, h + r - 424, h + r - 411);
    case kBuyPriceField: return InsideRange(x, x0 + 601, x0 + 676) && InsideRange(y, h + r - 410, h + r - 397);
    case kSellPriceField: return InsideRange(x, x0 + 601, x0 + 668) && InsideRange(y, h + r - 424, h + r - 411);
    case kSellCountField: return InsideRange(x, x0 + 503, x0 + 570) && InsideRange(y, h + r - 410, h + r - 397);
    case kWholeWindow: return InRange(x, x0 + 424, x0 + 763) && InRange(y, h - 477, h - 202);
    case kTab: return InRange(x, x0 + 46 * index + 435, x0 + 46 * index + 481) && InRange(y, h - 447, h - 433);
    case kThumb: return InRange(x, x0 + 736, x0 + 747) && InRange(y, h + index - 425, h + index - 387);
    case kStartButton: return InRange(x, x0 + 677, x0 + 713) && InRange(y, h - 234, h - 215);
    case kStopButton: return InRange(x, x0 + 716, x0 + 752) && InRange(y, h - 234, h - 215);
    case kWholeRow: return InRange(x, x0 + 441, x0 + 731) && InRange(y, h + r - 426, h + r - 390);
    case kNameField: return InRange(x, x0 + 473, x0 + 666) && InRange(y, h - 234, h - 216);
    case kListArea: return InsideRange(x, x0 + 441, x0 + 731) && InsideRange(y, h - 426, h - 246);
    case kMinimizeButton: return InsideRange(x, x0 + 740, x0 + 750) && InsideRange(y, h - 472, h - 460);
    // Measured from the right edge of the screen, unlike the other areas, which follow the centred
    // strip.
    case kMinimizedSign: return InsideRange(x, W() - 210, W()) && InsideRange(y, h - 57, h - 39);
    default: return 0;
    }
}

// The highest allowed first row, or 0 when all rows fit.
int CPrivateShopWindow::GetScrollRange() const
{
    const int range = totalRows - visibleRows;
    return range < 0 ? 0 : range;
}

int CPrivateShopWindow::ScrollIndexForThumb(float offset) const
{
    // The factor is 1/143, the thumb's travel in pixels. With a range of 11, an offset of 71 gives
    // 5.46, which is cut to row 5.
    return int(float(GetScrollRange()) * offset * 0.006993007f);
}

int CPrivateShopWindow::ThumbForScrollIndex(int row) const
{
    const int range = GetScrollRange();
    // Multiplies before dividing, since row / range in integers would be 0 until the last row. A
    // range of 0 is caught to avoid dividing by it.
    return range == 0 ? 0 : row * kThumbTravel / range;
}

void CPrivateShopWindow::ScrollToEnd()
{
    firstRow = GetScrollRange();
    // When there is nothing to scroll, the end is also the top and the thumb stays there.
    thumbOffset = firstRow != 0 ? kThumbTravel : 0;
}

void CPrivateShopWindow::ScrollToTop()
{
    thumbOffset = 0;
    firstRow = 0;
}

// Counts row heights down from the list's top at H() - 426 and adds firstRow: with firstRow 2, a
// point one row height below the top gives 3. The height is not checked against the list's edges,
// so callers do a hit test first.
int CPrivateShopWindow::RowAtY(int y, int entries) const
{
    if (entries < firstRow)
        return -1;
    const int row = firstRow + (y - H() + 426) / kRowHeight;
    return row < entries ? row : -1;
}

// The caret is an underscore added to the text, so it moves along as characters are typed.
void CPrivateShopWindow::DrawEditText(int slot, int x, int y, uint32_t colour, const char* text)
{
    char caret[256];
    std::snprintf(caret, sizeof caret, "%s_", text != nullptr ? text : "");
    if (CHudCanvas* c = Canvas())
        c->DrawTextLine(slot, float(x), float(y), caret, colour);
}

void CPrivateShopWindow::SetTooltipItem(CItemInstance* item, int x, int y)
{
    // Called at each mouse move, so an unchanged item returns early. The tooltip therefore keeps
    // the position where the item was first reached.
    if (item == tooltipItem)
        return;
    if (host.showTooltip)
        host.showTooltip(item, item != nullptr ? x : 0, item != nullptr ? y : 0);
    tooltipItem = item;
}

// Each half of lParam is read as a signed 16-bit number, so a point left of or above the window
// comes out negative: 0xFFFF is -1, not 65535.
void CPrivateShopWindow::MousePoint(intptr_t lParam, int* x, int* y) const
{
    *x = int(int16_t(uint16_t(lParam & 0xFFFF)));
    *y = int(int16_t(uint16_t((lParam >> 16) & 0xFFFF)));
    if (host.mirrorPoint)
        host.mirrorPoint(x, y);
}

// Returns kConsumed for a press on the thumb and for the wheel over the list. Moves and releases
// return 0 even during a drag, so the caller goes on handling them.
int CPrivateShopWindow::ScrollInput(uint32_t message, uintptr_t wParam, int x, int y, int trackLeft, int listRange)
{
    const int h = H();
    switch (message) {
    case shopmsg::LeftDown:
        if (HitTest(x, y, kThumb, thumbOffset)) {
            dragging = 1;
            // Keeps the distance from the thumb's top to the pointer, so the thumb does not jump
            // when grabbed. With h 600 and the thumb at 0, a press at y 185 stores 10.
            grabOffset = y - h - thumbOffset + 425;
            return kConsumed;
        }
        return 0;
    case shopmsg::LeftUp:
        dragging = 0;
        return 0;
    case shopmsg::MouseMove:
        // The drag follows the pointer only within this narrow strip. Outside it the thumb stands
        // still, but the drag goes on until the button is released.
        if (dragging && x >= X0() + trackLeft && x <= X0() + trackLeft + 21) {
            const int d = y - grabOffset;
            if (d < h - 425) {
                ScrollToTop();
            } else if (d <= h - 282) {
                // Continuing with h 600 and a grab offset of 10, a move to y 235 gives d 225 and a
                // thumb offset of 50. With a range of 11 that is 3.84, so row 3 comes first.
                thumbOffset = d - h + 425;
                firstRow = ScrollIndexForThumb(float(thumbOffset));
            } else {
                ScrollToEnd();
            }
        }
        return 0;
    case shopmsg::Wheel: {
        int cx = 0, cy = 0;
        // The wheel takes its point from the host's cursor and not from the x and y arguments,
        // which WndProc of the visitor window leaves at 0 for this message.
        if (!host.cursorPoint || !host.cursorPoint(&cx, &cy))
            return 0;
        if (host.mirrorPoint)
            host.mirrorPoint(&cx, &cy);
        if (!HitTest(cx, cy, kListArea, 0))
            return 0;
        const int delta = int(int16_t(uint16_t((wParam >> 16) & 0xFFFF)));
        if (delta < 0) {
            // The step is taken before the test, so an overshoot is corrected by ScrollToEnd,
            // which sets the row from GetScrollRange. The caller's listRange should therefore
            // match that range.
            if (++firstRow > listRange)
                ScrollToEnd();
            else
                thumbOffset = ThumbForScrollIndex(firstRow);
        } else {
            if (--firstRow < 0)
                ScrollToTop();
            else
                thumbOffset = ThumbForScrollIndex(firstRow);
        }
        return kConsumed;
    }
    default:
        return 0;
    }
}

void CPrivateShopWindow::Notice(const char* text)
{
    if (host.addBox)
        host.addBox(text, 39);
}

// Shuts input after handing over the message, so no second request starts before the reply. The
// handler of the reply has to call SetInputReady(1).
void CPrivateShopWindow::Write(uint16_t type, const void* body, size_t length)
{
    if (host.writeFieldMessage)
        host.writeFieldMessage(type, body, length);
    SetInputReady(0);
}

void CPrivateShopWindow::SetInputReady(int ready)
{
    if (host.setInputReady)
        host.setInputReady(ready);
}

bool CPrivateShopWindow::ChatInputMode() const { return host.chatInputMode && host.chatInputMode() != 0; }

void CPrivateShopWindow::SetFieldEdit(int editing)
{
    if (host.setFieldEdit)
        host.setFieldEdit(editing);
}

const ItemInfo* CPrivateShopWindow::Info(uint32_t itemNumber) const
{
    return host.itemInfo ? host.itemInfo(itemNumber) : nullptr;
}

void CPrivateShopWindow::IconName(const ItemInfo* info, char (&out)[20]) const
{
    // Dividing and multiplying by 10 sets the last digit to 0: model 12345 gives "00012340". A
    // missing info gives eight zeros.
    std::snprintf(out, sizeof out, "%08u", info != nullptr ? unsigned(info->modelNumber / 10 * 10) : 0u);
}

void shopmsg::Grouped(int64_t value, char (&out)[48])
{
    char plain[32];
    // 32 bytes hold the longest 64-bit number, 20 characters with its sign, and the terminator.
    std::snprintf(plain, sizeof plain, "%lld", static_cast<long long>(value));
    GroupDigits(out, plain, 3, ',');
}
