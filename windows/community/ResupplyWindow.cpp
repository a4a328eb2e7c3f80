/*
 * Lets the player refill six supplies with sliders and pays for them with one request per chosen
 * row. ComputeAmounts sets what each row lacks, and RowCost turns that and the slider position
 * into an amount and a taxed price. RenderRow and UpdateCosts both store the chosen amounts and
 * add up the shared total. WndProc maps the pointer and hands it to the three mouse methods, where
 * a press is remembered in pressed and captured and acted on at release. ComputeAmounts has to run
 * before the prices mean anything, since the mouse methods change positions but not missing
 * amounts.
 */
#include "windows/community/ResupplyWindow.h"

#include "core/services/ParamFactorRules.h"
#include "core/services/TextLayout.h"
#include "gamedata/ItemInstance.h"
#include "interface/HudCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// These are the Win32 values of WM_MOUSEMOVE, WM_LBUTTONDOWN and WM_LBUTTONUP, written out so that
// no Windows header is needed.
constexpr uint32_t kMouseMove = 0x0200;
constexpr uint32_t kLeftButtonDown = 0x0201;
constexpr uint32_t kLeftButtonUp = 0x0202;

// One text slot draws every number in turn; the tax line has its own.
constexpr int kNumberSlot = 8130;
constexpr int kTaxSlot = 8131;

// Row indexes, not item codes. They must stay on the rows that have -1 in kGaugeOfRow, because
// ComputeAmounts goes by that table and RowCost by these two numbers.
constexpr int kStandardRounds = 3;
constexpr int kAdvancedRounds = 4;

struct RowSpec
{
    int32_t code;
    uint32_t icon;
};
// The order ties this table to kGaugeOfRow and to the round rows 3 and 4, so a row can only be
// moved in all of them together. The code goes into the cost rule and the repair request, while
// the icon number is only looked up for drawing.
constexpr RowSpec kRowSpecs[CResupplyWindow::kRows] = {
    {13, 7011440}, {89, 7011450}, {14, 7011460}, {77, 7011480}, {78, 7011490}, {15, 7011470}};

// The craft's gauge of a row: HP, shield, SP, -, -, fuel.
constexpr int kGaugeOfRow[CResupplyWindow::kRows] = {0, 1, 2, -1, -1, 3};

// Hot areas of this window include both edges.
bool Within(int v, int low, int high)
{
    return low <= v && v <= high;
}

// Rounds up for a value of zero or more and a unit above zero: 250 in units of 100 gives 349 / 100
// = 3, and 0 gives 0. A unit of 0 would divide by zero, so RowCost replaces it with 1 first.
int64_t CeilDiv(int64_t value, int64_t unit)
{
    return (value + unit - 1) / unit;
}
}  // namespace

CResupplyWindow::CResupplyWindow(CNodeBase* parent, const BuildingNpcInfo* source)
    : CTracedWindow("CResupplyWindow", parent)
{
    // The record is copied, so the source need not outlive the window; a null source leaves it
    // zeroed.
    if (source != nullptr)
        record = *source;
    for (int i = 0; i < kRows; ++i) {
        rows[i].code = kRowSpecs[i].code;
        rows[i].iconItem = kRowSpecs[i].icon;
    }
    ResetLayout();
}

CResupplyWindow::~CResupplyWindow() = default;

int32_t CResupplyWindow::RestoreDeviceObjects()
{
    if (canvas != nullptr) {
        canvas->SetTextFont(kNumberSlot, 9, 0, 1, 128, 32);
        canvas->SetTextFont(kTaxSlot, 9, 0, 1, 128, 32);
    }
    restored = 1;
    return CTracedWindow::RestoreDeviceObjects();
}

int32_t CResupplyWindow::InvalidateDeviceObjects()
{
    restored = 0;
    return CTracedWindow::InvalidateDeviceObjects();
}

int32_t CResupplyWindow::DeleteDeviceObjects()
{
    restored = 0;
    return CTracedWindow::DeleteDeviceObjects();
}

// Puts the sliders, marks and buttons back to their start but keeps each row's code, icon and
// missing amount, so the rows can be used again at once.
void CResupplyWindow::ResetLayout()
{
    for (ResupplyRow& row : rows) {
        row.allState = 0;
        row.position = 0;
        row.allFlag = 0;
        row.dragFlag = 0;
    }
    okState = 0;
    cancelState = 3;
    captured = 0;
    selectAll = 0;
    total = 0;
}

// A gauge row lacks its maximum less the current value, or less the displayed value when rising is
// set, so that a refill still being filled in is not offered twice. Without craft values the gauge
// rows lack nothing.
void CResupplyWindow::ComputeAmounts(int rising)
{
    ResupplyCraftValues values;
    const bool known = host.craftValues && host.craftValues(values);
    for (int i = 0; i < kRows; ++i) {
        const int gauge = kGaugeOfRow[i];
        if (gauge >= 0) {
            rows[i].missing = known ? values.maximum[gauge] - (rising ? values.displayed[gauge] : values.current[gauge])
                                    : 0.0f;
            continue;
        }
        // For a weapon the real item record gives the full load and the item's count what is left:
        // 500 less 420 leaves 80 missing. No weapon, or a count above the full load, gives 0.
        CItemInstance* weapon = host.weaponItem ? host.weaponItem(i == kAdvancedRounds ? 1 : 0) : nullptr;
        const ItemInfo* real = weapon != nullptr ? weapon->GetRealInfo() : nullptr;
        const float lacking = real != nullptr ? float(real->bulletsOrGroundSpeed) - float(weapon->count) : 0.0f;
        rows[i].missing = std::max(0.0f, lacking);
    }
}

float CResupplyWindow::TaxPercent() const
{
    // The four bytes of userWord are read as the bits of a float, not converted as a number:
    // 0x40A00000 is 5 percent. Infinity and NaN count as no tax, which keeps them out of the
    // integer conversion in RowCost.
    float tax = 0.0f;
    std::memcpy(&tax, &userWord, sizeof tax);
    return std::isfinite(tax) ? tax : 0.0f;
}

// Goes from the worn weapon to its real record and through that record's match code to the
// ammunition. The result is null when any link is absent, so callers must test it.
const ItemInfo* CResupplyWindow::AmmunitionFor(int row) const
{
    CItemInstance* weapon = host.weaponItem ? host.weaponItem(row == kAdvancedRounds ? 1 : 0) : nullptr;
    const ItemInfo* real = weapon != nullptr ? weapon->GetRealInfo() : nullptr;
    if (real == nullptr || !host.linkedItemInfo)
        return nullptr;
    return host.linkedItemInfo(real->bulletMatchCode);
}

ResupplyRowCost CResupplyWindow::RowCost(int i) const
{
    const ResupplyRow& row = rows[i];
    ResupplyRowCost out;
    const double missing = double(row.missing);
    // With 670 missing and the slider at 10 of 67, 100 is chosen and 570 remains. Multiplying
    // before dividing makes position 67 yield the whole missing amount; fractions are cut.
    out.chosen = int64_t(missing * double(row.position) / double(kTrack));
    out.remaining = int64_t(missing - double(out.chosen));
    int32_t cost = 0;
    int32_t amount = 0;
    if (i == kStandardRounds || i == kAdvancedRounds) {
        if (const ItemInfo* ammunition = AmmunitionFor(i)) {
            // A purchase unit of 0 counts as 1, as the cost rule counts it.
            const int64_t unit = ammunition->stackUnit == 0 ? 1 : ammunition->stackUnit;
            // The cost rule fills cost and amount by reference. For rounds its amount replaces the
            // slider's below, so the figure shown and sent is the one that was priced.
            if (out.chosen > 0)
                CalcResupplyCost(cost, amount, row.code, int32_t(out.chosen), *ammunition);
            else
                amount = 0;
            // What remains is counted in whole purchase units: 250 missing in units of 100 is 300,
            // and a purchase of 200 leaves 100 shown.
            if (row.missing != 0.0f)
                out.remaining = unit * CeilDiv(int64_t(row.missing), unit) - amount;
            out.chosen = amount;
        }
    } else if (out.chosen > 0) {
        // HP, shield, SP and fuel have no ammunition record, so a zeroed one fills the parameter.
        // The amount handed back is not used here and the slider's stays.
        ItemInfo none = {};
        CalcResupplyCost(cost, amount, row.code, int32_t(out.chosen), none);
    }
    // The tax is cut to a whole number per row: a cost of 99 at 5 percent adds 4, giving 103. The
    // total is therefore the exact sum of the row prices shown.
    out.taxedCost = int64_t(cost) + int64_t(double(cost) * double(TaxPercent()) * 0.01);
    return out;
}

void CResupplyWindow::UpdateCosts()
{
    // Starting from zero lets this run any number of times without the total growing.
    total = 0;
    for (int i = 0; i < kRows; ++i) {
        const ResupplyRowCost cost = RowCost(i);
        rows[i].chosen = float(cost.chosen);
        total += cost.taxedCost;
    }
}

std::string CResupplyWindow::Grouped(int64_t value)
{
    char number[32];
    std::snprintf(number, sizeof number, "%lld", static_cast<long long>(value));
    char grouped[48];
    GroupDigits(grouped, number, 3, ',');
    return grouped;
}

void CResupplyWindow::Buy()
{
    // Prices are worked out afresh from the present slider positions, so the check against the SPI
    // held does not depend on the last frame drawn.
    UpdateCosts();
    const int64_t held = host.spiHeld ? host.spiHeld() : 0;
    bool any = false;
    for (const ResupplyRow& row : rows)
        any = any || row.chosen > 0.0f;
    // Nothing chosen buys nothing and needs no SPI; a total the SPI held covers exactly
    // is paid.
    if (!any)
        return;
    // The whole total is checked before the first request goes out, so a refusal sends nothing
    // rather than part of the order.
    if (total > held) {
        if (host.addMessage)
            host.addMessage("Insufficient SPI for resupply.", kRefusalColour);
        return;
    }
#pragma pack(push, 1)
    // The body is sent as raw bytes, so the packing and the size check hold its layout at eight
    // bytes: the code, then the amount.
    struct Body
    {
        uint32_t code;
        int32_t amount;
    };
#pragma pack(pop)
    static_assert(sizeof(Body) == 8, "repair request");
    for (const ResupplyRow& row : rows) {
        if (row.chosen <= 0.0f)
            continue;
        const Body body{uint32_t(row.code), int32_t(row.chosen)};
        if (host.writeFieldMessage)
            host.writeFieldMessage(kRequestRepair, &body, sizeof body);
    }
}

int CResupplyWindow::Left() const
{
    // A screen 1024 wide gives 152. Without a canvas 800 by 600 is assumed, so hit tests and costs
    // still work.
    return ((canvas != nullptr ? canvas->ScreenWidth() : 800) - 720) / 2;
}

int CResupplyWindow::Bottom() const
{
    return canvas != nullptr ? canvas->ScreenHeight() : 600;
}

void CResupplyWindow::Render()
{
    CTracedWindow::Render();
    // RenderRow adds each row's price to the total, so it must be zeroed every frame. Without a
    // canvas UpdateCosts does the same sums and nothing is drawn.
    total = 0;
    if (canvas == nullptr) {
        UpdateCosts();
        return;
    }
    const int L = Left(), H = Bottom();
    canvas->DrawImage("FS_bk", float(L + 9), float(H - 513));
    canvas->DrawImage("FS_ttl", float(L + 10), float(H - 532));
    // The rows must come before the total is written further down, because drawing them is what
    // sums it.
    for (int i = 0; i < kRows; ++i)
        RenderRow(i);
    if (selectAll)
        canvas->DrawImage("radio_17a", float(L + 385), float(H - 516));
    const int64_t held = host.spiHeld ? host.spiHeld() : 0;
    canvas->DrawTextLine(kNumberSlot, float(L + 47), float(H - 262), Grouped(held).c_str(), kTextColour);
    canvas->DrawTextLine(kNumberSlot, float(L + 296), float(H - 262), Grouped(total).c_str(), kTextColour);
    char name[16];
    // The button states are also the image numbers: a hovered OK, state 2, draws Fb_2, and a
    // resting cancel, state 3, draws shmcan03.
    std::snprintf(name, sizeof name, "Fb_%d", okState);
    canvas->DrawImage(name, float(L + 335), float(H - 237));
    std::snprintf(name, sizeof name, "shmcan0%d", cancelState);
    canvas->DrawImage(name, float(L + 375), float(H - 237));
    char tax[32];
    std::snprintf(tax, sizeof tax, "Tax: %.0f%%", double(TaxPercent()));
    canvas->DrawTextLine(kTaxSlot, float(L + 353), float(H - 535), tax, kTextColour);
}

void CResupplyWindow::RenderRow(int i)
{
    const int L = Left(), H = Bottom();
    const int dy = 36 * i;
    ResupplyRow& row = rows[i];
    if (const ItemInfo* info = host.itemInfo ? host.itemInfo(row.iconItem) : nullptr) {
        char icon[16];
        // The icon is named by the model number padded to eight digits, so 1234 becomes 00001234.
        std::snprintf(icon, sizeof icon, "%08u", unsigned(info->modelNumber));
        if (host.drawIcon)
            host.drawIcon(icon, L + 19, H - 487 + dy);
    }
    canvas->DrawImage("scrl_b", float(L + 140 + row.position), float(H - 478 + dy));
    static const char* const kAllImages[3] = {"all_nor", "all_over", "all_push"};
    canvas->DrawImage(kAllImages[std::clamp(row.allState, 0, 2)], float(L + 274), float(H - 480 + dy));
    if (row.allFlag)
        canvas->DrawImage("radio_17a", float(L + 385), float(H - 484 + dy));
    const ResupplyRowCost cost = RowCost(i);
    // Drawing also updates state: the chosen amount and the running total are stored here, as
    // UpdateCosts does.
    row.chosen = float(cost.chosen);
    total += cost.taxedCost;
    canvas->DrawTextLine(kNumberSlot, float(L + 219), float(H - 480 + dy), Grouped(cost.remaining).c_str(),
                         kTextColour);
    canvas->DrawTextLine(kNumberSlot, float(L + 314), float(H - 480 + dy), Grouped(cost.taxedCost).c_str(),
                         kTextColour);
}

bool CResupplyWindow::OverOk(int x, int y) const
{
    const int L = Left(), H = Bottom();
    return Within(x, L + 335, L + 373) && Within(y, H - 237, H - 220);
}

bool CResupplyWindow::OverCancel(int x, int y) const
{
    const int L = Left(), H = Bottom();
    return Within(x, L + 375, L + 413) && Within(y, H - 237, H - 220);
}

bool CResupplyWindow::OverClose(int x, int y) const
{
    const int L = Left(), H = Bottom();
    return Within(x, L + 399, L + 409) && Within(y, H - 532, H - 523);
}

bool CResupplyWindow::OverSelectAll(int x, int y) const
{
    const int L = Left(), H = Bottom();
    return Within(x, L + 318, L + 406) && Within(y, H - 517, H - 502);
}

bool CResupplyWindow::OverAll(int row, int x, int y) const
{
    const int L = Left(), H = Bottom();
    return Within(x, L + 274, L + 312) && Within(y, H - 480 + 36 * row, H - 463 + 36 * row);
}

// The hot area travels with the slider: at position 10 it covers L + 150 to L + 156.
bool CResupplyWindow::OverThumb(int row, int x, int y) const
{
    const int L = Left(), H = Bottom();
    const int p = rows[row].position;
    return Within(x, L + 140 + p, L + 146 + p) && Within(y, H - 478 + 36 * row, H - 467 + 36 * row);
}

bool CResupplyWindow::OverTrack(int row, int x, int y) const
{
    const int L = Left(), H = Bottom();
    // Both edges count, so the 68 columns from L + 140 to L + 207 match positions 0 to 67.
    return Within(x, L + 140, L + 207) && Within(y, H - 478 + 36 * row, H - 467 + 36 * row);
}

bool CResupplyWindow::InWindow(int x, int y) const
{
    const int L = Left(), H = Bottom();
    return Within(x, L, L + 423) && Within(y, H - 538, H - 202);
}

// Button hovers are settled first and return early, so a thumb being dragged moves only while the
// pointer is over none of the buttons tested before it.
int CResupplyWindow::MouseMove(int x, int y)
{
    okState = 0;
    cancelState = 3;
    if (OverOk(x, y)) {
        okState = 2;
        return kConsumed;
    }
    if (OverCancel(x, y)) {
        cancelState = 0;
        return kConsumed;
    }
    for (int i = 0; i < kRows; ++i) {
        // State 2 marks a pushed All button and has to survive pointer moves; only the hover look
        // is cleared.
        if (rows[i].allState == 2)
            continue;
        rows[i].allState = 0;
    }
    for (int i = 0; i < kRows; ++i) {
        if (rows[i].allState != 2 && OverAll(i, x, y)) {
            rows[i].allState = 1;
            return kConsumed;
        }
    }
    const int L = Left(), H = Bottom();
    for (int i = 0; i < kRows; ++i) {
        ResupplyRow& row = rows[i];
        // A drag follows the pointer only within its row's band of 20 pixels. Outside it the flag
        // stays set, and the drag goes on when the pointer returns.
        if (!row.dragFlag || !Within(y, H - 482 + 36 * i, H - 463 + 36 * i))
            continue;
        // Past either end the anchor is put on that end, so coming back moves the thumb from
        // there: returning from the right to L + 200 gives 67 - 7 = 60.
        if (x <= L + 140) {
            row.position = 0;
            dragX = L + 140;
        } else if (x >= L + 207) {
            row.position = kTrack;
            dragX = L + 207;
        } else {
            row.position = std::clamp(row.position + x - dragX, 0, kTrack);
            dragX = x;
        }
        // A slider moved by hand no longer stands for the full amount, so the row's mark and the
        // select-all mark are both dropped.
        if (row.allFlag) {
            row.allFlag = 0;
            row.allState = 1;
            selectAll = 0;
        }
        return kConsumed;
    }
    return kPassed;
}

int CResupplyWindow::ButtonDown(int x, int y)
{
    // Holds what was pressed until release: 0 OK, 1 cancel, 2 a row's All, 3 select all, 4 a
    // thumb, 5 a track, -1 nothing.
    pressed = -1;
    if (OverOk(x, y)) {
        okState = 3;
        captured = 1;
        pressed = 0;
        return kConsumed;
    }
    if (OverCancel(x, y)) {
        cancelState = 1;
        captured = 1;
        pressed = 1;
        return kConsumed;
    }
    if (OverSelectAll(x, y)) {
        captured = 1;
        pressed = 3;
    }
    if (OverClose(x, y))
        return kConsumed;
    for (int i = 0; i < kRows; ++i) {
        if (OverAll(i, x, y)) {
            rows[i].allState = 2;
            captured = 1;
            pressed = 2;
            return kConsumed;
        }
    }
    for (int i = 0; i < kRows; ++i) {
        // The thumb lies on the track, so it is tested first; otherwise grabbing it would count as
        // a click on the track.
        if (OverThumb(i, x, y)) {
            dragX = x;
            dragY = y;
            captured = 1;
            rows[i].dragFlag = 1;
            pressed = 4;
            return kConsumed;
        }
        if (OverTrack(i, x, y)) {
            captured = 1;
            pressed = 5;
        }
    }
    return InWindow(x, y) ? kConsumed : kPassed;
}

int CResupplyWindow::ButtonUp(int x, int y)
{
    if (!captured) {
        pressed = -1;
        return kPassed;
    }
    captured = 0;
    // A button acts only when press and release are both on it. Buy must come before ResetLayout,
    // which zeroes the positions the amounts are worked out from.
    if (OverOk(x, y) && pressed == 0) {
        Buy();
        ResetLayout();
        return kConsumed;
    }
    if (OverCancel(x, y) && pressed == 1)
        return kConsumed;
    if (OverClose(x, y))
        return kConsumed;
    if (OverSelectAll(x, y) && pressed == 3) {
        selectAll = !selectAll;
        // Every row follows the new mark: on sets the slider to 67 with the button pushed, off
        // sets it to 0.
        for (ResupplyRow& row : rows) {
            row.allState = selectAll ? 2 : 0;
            row.position = selectAll ? kTrack : 0;
            row.allFlag = selectAll;
        }
        return kConsumed;
    }
    for (int i = 0; i < kRows; ++i) {
        if (pressed != 2 || !OverAll(i, x, y))
            continue;
        ResupplyRow& row = rows[i];
        // A second click takes the row's mark off, empties its slider and also drops select all,
        // which no longer holds for every row.
        if (row.allFlag) {
            row.allFlag = 0;
            row.allState = 1;
            row.position = 0;
            selectAll = 0;
        } else {
            row.allFlag = 1;
            row.position = kTrack;
        }
        return kConsumed;
    }
    // A drag has already set its position during the moves, so clearing the flags is all that is
    // left to do on release.
    for (ResupplyRow& row : rows)
        row.dragFlag = 0;
    if (pressed == 5) {
        const int L = Left();
        for (int i = 0; i < kRows; ++i) {
            if (OverTrack(i, x, y)) {
                // A click on the track makes the slider jump to the pointer: a release at L + 170
                // gives position 30.
                rows[i].position = std::clamp(x - (L + 140), 0, kTrack);
                return kConsumed;
            }
        }
    }
    pressed = -1;
    return kPassed;
}

int CResupplyWindow::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    CTracedWindow::WndProc(message, wParam, lParam);
    if (message != kMouseMove && message != kLeftButtonDown && message != kLeftButtonUp)
        return kPassed;
    // Each half of lParam is read as a signed 16-bit number, so a point left of or above the
    // origin stays negative: 0xFFFF is -1, not 65535.
    int x = int(int16_t(lParam & 0xFFFF));
    int y = int(int16_t((lParam >> 16) & 0xFFFF));
    // The point is changed in place before any hit test, so all three handlers work in the same
    // coordinates.
    if (host.mirrorPoint)
        host.mirrorPoint(&x, &y);
    if (message == kMouseMove)
        return MouseMove(x, y);
    if (message == kLeftButtonDown)
        return ButtonDown(x, y);
    return ButtonUp(x, y);
}
