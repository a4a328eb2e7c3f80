// The character window's skills: the grid of owned skills shared by the skill page and the
// city skill panel, their scrolling, tooltips and drags onto the quick-slot bar, and the use
// of a skill.
#include "windows/items/CharacterInfoWindow.h"

#include "interface/HudCanvas.h"

#include <algorithm>
#include <cstdio>

namespace
{
// These equal Win32's WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK and
// WM_MOUSEWHEEL.
constexpr uint32_t kSkMsgMouseMove = 0x0200;
constexpr uint32_t kSkMsgLeftDown = 0x0201;
constexpr uint32_t kSkMsgLeftUp = 0x0202;
constexpr uint32_t kSkMsgDoubleClick = 0x0203;
constexpr uint32_t kSkMsgWheel = 0x020A;

constexpr uint32_t kSkValueColour = 0xFFFF;
constexpr uint32_t kSkNoticeColour = 0xFF00;
constexpr uint8_t kSkToggleSkill = 3;
// The boxes that own the deletion corner while they are open.
constexpr int kSkDeletionBoxes[2] = {26, 27};
constexpr int kSkCloseShopBox = 92;

// Both edges are excluded: with left 10 and right 13 only x 11 and 12 are inside. Callers
// therefore pass an edge one pixel before the first pixel drawn, such as w - 194 for icons drawn
// from w - 193.
bool SkInside(int x, int y, int left, int right, int top, int bottom)
{
    return left < x && x < right && top < y && y < bottom;
}

int SkWheelDelta(uintptr_t wParam)
{
    // The wheel's turn is the signed high word: 0xFF880000 gives -120, which would read as 65416
    // without the int16_t cast.
    return int(int16_t((wParam >> 16) & 0xFFFF));
}

// The casts keep the sign, so a point left of or above the client area stays negative: a low word
// of 0xFFFF gives -1, not 65535.
void SkPoint(intptr_t lParam, int* x, int* y)
{
    *x = int(int16_t(uint32_t(lParam) & 0xFFFF));
    *y = int(int16_t((uint32_t(lParam) >> 16) & 0xFFFF));
}
}  // namespace

// ---- Skill grid ----

int CCharacterInfoWindow::GetSkillRowCount() const
{
    // Counts from the host's current list and leaves rowCount, firstRow and the slots as they are.
    // Without the hook an empty list is counted.
    std::vector<uint32_t> numbers;
    if (host.ownedSkills)
        for (const OwnedSkill& skill : host.ownedSkills())
            numbers.push_back(skill.number);
    return SkillGrid::RowCount(numbers);
}

// Builds the visible window of the grid anew: count the rows, bring firstRow into range, empty the
// slots, then place each skill whose row is in view. The order matters, since each step uses the
// result of the one before.
void CCharacterInfoWindow::RefreshSkillList()
{
    const std::vector<OwnedSkill> owned = host.ownedSkills ? host.ownedSkills() : std::vector<OwnedSkill>();
    std::vector<uint32_t> numbers;
    for (const OwnedSkill& skill : owned)
        numbers.push_back(skill.number);
    rowCount = SkillGrid::RowCount(numbers);
    cityScroll.SetItemCount(rowCount);
    // The list may have shrunk since the last call, so the old row is pulled back before it
    // selects what is visible.
    firstRow = std::clamp(firstRow, 0, rowCount);
    // Emptying the slots first removes skills that are no longer owned. An empty iconName is the
    // mark that drawing, tooltips, double-clicks and drags test for a free cell.
    for (Slot& slot : slots)
        slot = Slot();
    for (const OwnedSkill& skill : owned) {
        const SkillGrid::Cell cell = SkillGrid::CellOf(skill.number);
        if (cell.column < 0 || cell.row < firstRow || cell.row >= firstRow + SkillGrid::kVisibleRows)
            continue;
        // Slots run down each column. With five visible rows and firstRow 2, a skill at column 1,
        // row 4 goes to slot 1 * 5 + 4 - 2 = 7. If two skills share a cell, the later one in the
        // list stays.
        Slot& slot = slots[cell.column * SkillGrid::kVisibleRows + cell.row - firstRow];
        // The last digit of the picture number is dropped to 0, so 12345 gives the icon name
        // "00012340".
        std::snprintf(slot.iconName, sizeof slot.iconName, "%08u", unsigned(skill.pictureNumber / 10 * 10));
        slot.name = skill.name;
        slot.skill = skill;
    }
}

void CCharacterInfoWindow::SetFirstRow(int row)
{
    // Callers may pass a row past either end, as the wheel and the thumb do; an unchanged row
    // skips the rebuild.
    const int clamped = std::clamp(row, 0, rowCount);
    if (clamped == firstRow)
        return;
    firstRow = clamped;
    // The city panel's bar shows the same rows, so it is moved along, but not past its own range.
    cityScroll.position = std::min(firstRow, cityScroll.scrollRange);
    RefreshSkillList();
}

// ---- Using a skill ----

bool CCharacterInfoWindow::ConfirmCloseOwnShop(const OwnedSkill& skill)
{
    if (skill.shopKind == 0 || !host.ownShopKind)
        return false;
    // Only a skill the character owns closes the shop: the quick-slot bar may hold stale ones.
    bool owned = false;
    // A unique number of 0 matches nothing, so a skill without one cannot raise the question.
    if (host.ownedSkills)
        for (const OwnedSkill& mine : host.ownedSkills())
            owned = owned || (mine.uniqueNumber == skill.uniqueNumber && mine.uniqueNumber != 0);
    const int open = host.ownShopKind();
    if (!owned || open == 0)
        return false;
    char text[64];
    // The wording follows the shop that is open, not skill.shopKind: 2 asks about "Buy", another
    // nonzero kind about "Sell".
    std::snprintf(text, sizeof text, "Do you want to close %s shop?", open == 2 ? "Buy" : "Sell");
    if (host.addBox)
        host.addBox(text, kSkCloseShopBox, skill.number);
    // True makes UseSkill stop here; the skill's number went along with the box as its parameter.
    return true;
}

void CCharacterInfoWindow::UseSkill(const OwnedSkill& skill)
{
    // A nonzero character mode lets only shop skills through.
    if (host.characterMode && host.characterMode() != 0 && skill.shopKind == 0)
        return;
    // This comes before the type test, so a shop skill of type 0 can still raise the question.
    if (ConfirmCloseOwnShop(skill))
        return;
    if (skill.skillType == 0)
        return;
    // A running toggle skill ends here even without a switch-off hook, so it is not started a
    // second time.
    if (skill.skillType == kSkToggleSkill && host.skillInUse && host.skillInUse(skill.number)) {
        if (host.switchOffSkill)
            host.switchOffSkill(skill.number);
        return;
    }
    if (host.useSkill)
        host.useSkill(skill.number);
}

// ---- Drawing ----

void CCharacterInfoWindow::RenderSkillIcons(int left, int top)
{
    // The left edge tells the two callers apart: the skill page passes W() - 193. Each has its own
    // range of text slots, so the values of one do not overwrite those of the other. A changed
    // left edge in RenderSkillPage must be changed here too.
    const int valueBase = left == W() - 193 ? kSkillValueSlots : kCityValueSlots;
    for (int c = 0; c < SkillGrid::kColumns; ++c) {
        for (int r = 0; r < SkillGrid::kVisibleRows; ++r) {
            const Slot& slot = slots[c * SkillGrid::kVisibleRows + r];
            if (slot.iconName[0] == '\0')
                continue;
            // Cells are 43 pixels apart across and 32 down: column 2, row 1 stands at left + 86,
            // top + 32.
            if (host.drawIcon)
                host.drawIcon(slot.iconName, left + 43 * c, top + 32 * r);
            if (slot.skill.value192 > 0) {
                char value[8];
                std::snprintf(value, sizeof value, "%d", int(slot.skill.value192));
                Text(valueBase + c * SkillGrid::kVisibleRows + r, left + 20 + 43 * c, top + 13 + 32 * r, value,
                     kSkValueColour);
            }
        }
    }
}

void CCharacterInfoWindow::RenderSkillPage()
{
    const int w = W(), y0 = Y0();
    canvas->DrawImage("utc", float(w - 207), float(y0 + 48));
    RenderSkillIcons(w - 193, y0 + 92);
    // The thumb moves step pixels for each row: with step 10 and firstRow 3 its top is y0 + 115.
    // SkillPageWndProc computes the same top to find a press on it.
    const int step = SkillGrid::ThumbStep(rowCount);
    canvas->DrawImage("c_scrlb", float(w - 28), float(y0 + 85 + step * firstRow));
}

void CCharacterInfoWindow::RenderCitySkillPanel()
{
    if (canvas == nullptr)
        return;
    // Centres a 720-pixel layout: a width of 1024 gives 152. CitySkillPanelWndProc repeats this
    // sum, so both must agree.
    const int x0 = int(uint32_t(W() - 720) >> 1), h = H();
    canvas->DrawImage("shskill", float(x0 + 26), float(h - 443));
    RenderSkillIcons(x0 + 33, h - 413);
    // The dragged skill's icon follows the cursor through the main interface's drag picture.
    cityScroll.Configure(x0 + 200, h - 435, 181, SkillGrid::kVisibleRows, 11, 38);
    cityScroll.Render(*canvas);
}

// ---- Input ----

int CCharacterInfoWindow::SlotAt(int x, int y, int left, int top) const
{
    // Division rounds toward zero, so without this test a point slightly left of or above the grid
    // would count as column or row 0.
    if (x <= left || y <= top)
        return -1;
    const int c = (x - left) / 43;
    const int r = (y - top) / 32;
    // Only the first 30 pixels of a cell are live; the gaps give -1. With left 100 and top 200,
    // the point (150, 240) is column 1, row 1, slot 6, while x 135 falls in the gap after column
    // 0.
    if (c >= SkillGrid::kColumns || r >= SkillGrid::kVisibleRows || x >= left + 30 + 43 * c ||
        y >= top + 30 + 32 * r)
        return -1;
    return c * SkillGrid::kVisibleRows + r;
}

void CCharacterInfoWindow::ShowSkillTooltip(int slot, int x, int y)
{
    if (!host.itemTooltip)
        return;
    if (slot >= 0 && slots[slot].iconName[0] != '\0') {
        host.itemTooltip(slots[slot].skill.uniqueNumber, slots[slot].skill.number, x, y);
        skillTooltipShown = 1;
    } else if (skillTooltipShown) {
        // Only the tooltip this window showed is hidden: the inventory beside it has its own.
        host.itemTooltip(0, 0, 0, 0);
        skillTooltipShown = 0;
    }
}

// The grab offset is kept from the cell's corner so that the icon does not jump under the
// cursor; the record is lent to the main interface for the drag's life.
bool CCharacterInfoWindow::StartSkillDrag(const Slot& slot, int x, int y, int cellLeft, int cellTop)
{
    // An empty cell, a skill of type 0 and a second drag are refused before the lent record is
    // touched.
    if (slot.iconName[0] == '\0' || slot.skill.skillType == 0 || skillDragging)
        return false;
    dragRecord = QuickSlotDragRecord();
    std::snprintf(dragRecord.iconName, sizeof dragRecord.iconName, "%s", slot.iconName);
    dragRecord.name = slot.name;
    dragRecord.entry.unique = slot.skill.uniqueNumber;
    dragRecord.entry.number = int32_t(slot.skill.number);
    grabX = x - cellLeft;
    grabY = y - cellTop;
    // The host may refuse, so the drag flags are set only after it accepts.
    if (!host.startDrag || !host.startDrag(&dragRecord, grabX, grabY))
        return false;
    skillDragging = 1;
    clickMark = 1;
    return true;
}

void CCharacterInfoWindow::EndSkillDrag()
{
    if (!skillDragging)
        return;
    skillDragging = 0;
    clickMark = 0;
    // The shared drag is ended only while it is still the skill kind, so a drag of another kind is
    // left running.
    if (host.endDrag && host.dragKind && host.dragKind() == 2)
        host.endDrag();
}

// A release right after the press (no move between) keeps the skill on the cursor; over the
// quick-slot bar the bar takes the drop and ends the drag itself.
void CCharacterInfoWindow::ReleaseSkillDrag(int x, int y)
{
    if (!skillDragging)
        return;
    if (clickMark) {
        clickMark = 0;
        return;
    }
    // skillDragging stays set here; Tick clears it once the host reports that the skill drag is
    // over.
    if (host.overQuickSlotBar && host.overQuickSlotBar(x, y))
        return;
    EndSkillDrag();
}

void CCharacterInfoWindow::Tick()
{
    CTracedWindow::Tick();
    // The quick-slot bar (or a closing panel) may have ended the drag this window started.
    if (skillDragging && host.dragKind && host.dragKind() != 2) {
        skillDragging = 0;
        clickMark = 0;
    }
    if (currentPage == 3)
        ArrangeScrollBars();
}

int CCharacterInfoWindow::SkillPageWndProc(uint32_t message, uintptr_t wParam, int x, int y)
{
    const int w = W(), y0 = Y0();
    const int step = SkillGrid::ThumbStep(rowCount);
    const bool inGrid = SkInside(x, y, w - 194, w - 22, y0 + 91, y0 + 251);
    switch (message) {
    case kSkMsgWheel:
        if (inGrid) {
            // One row for each wheel message, whatever the size of the turn.
            SetFirstRow(firstRow + (SkWheelDelta(wParam) > 0 ? -1 : 1));
            return kConsumed;
        }
        return kPassed;
    case kSkMsgMouseMove:
        // A move after the press makes the next release a drop instead of a click.
        clickMark = 0;
        // Rows are counted from where the thumb was gripped: with step 12, anchor row 2 and a pull
        // of 30 pixels, the new row is 2 + 30 / 12 = 4. The step test also prevents a division by
        // zero.
        if (thumbDragging && step > 0)
            SetFirstRow(thumbAnchorRow + (y - thumbAnchorY) / step);
        ShowSkillTooltip(inGrid ? SlotAt(x, y, w - 194, y0 + 91) : -1, x, y);
        return kPassed;
    // The first click of the pair has usually started a drag and left it on the cursor. The
    // release that follows this message finds clickMark at 0 and drops it.
    case kSkMsgDoubleClick: {
        const int slot = SlotAt(x, y, w - 194, y0 + 91);
        if (slot >= 0 && slots[slot].iconName[0] != '\0')
            UseSkill(slots[slot].skill);
        return InPanel(x, y) ? kConsumed : kPassed;
    }
    case kSkMsgLeftDown: {
        const int slot = inGrid ? SlotAt(x, y, w - 194, y0 + 91) : -1;
        if (slot >= 0) {
            // Undoes SlotAt's numbering to find the cell's drawn corner: slot 7 is column 1, row
            // 2.
            const int c = slot / SkillGrid::kVisibleRows, r = slot % SkillGrid::kVisibleRows;
            if (StartSkillDrag(slots[slot], x, y, w - 193 + 43 * c, y0 + 92 + 32 * r))
                return kConsumed;
        }
        const int thumbTop = y0 + 85 + step * firstRow;
        if (w - 28 < x && x < w - 17 && thumbTop < y && y < thumbTop + 30) {
            thumbDragging = 1;
            thumbAnchorY = y;
            thumbAnchorRow = firstRow;
        }
        // While a skill hangs on the cursor, a press is consumed even outside the panel.
        return InPanel(x, y) || skillDragging ? kConsumed : kPassed;
    }
    case kSkMsgLeftUp:
        ReleaseSkillDrag(x, y);
        ShowSkillTooltip(-1, 0, 0);
        thumbDragging = 0;
        return kPassed;
    default:
        return kPassed;
    }
}

int CCharacterInfoWindow::CitySkillPanelWndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    int x = 0, y = 0;
    SkPoint(lParam, &x, &y);
    if (host.mirrorPoint)
        host.mirrorPoint(&x, &y);
    const int x0 = int(uint32_t(W() - 720) >> 1), h = H();
    // The bar is laid out again for each message, with the numbers RenderCitySkillPanel uses,
    // before it tests the point.
    cityScroll.Configure(x0 + 200, h - 435, 181, SkillGrid::kVisibleRows, 11, 38);
    cityScroll.SetListArea(x0 + 26, h - 443, x0 + 192, h - 262);
    cityScroll.SetItemCount(rowCount);
    const int before = cityScroll.position;
    int answer = kPassed;
    switch (message) {
    case kSkMsgMouseMove: answer = cityScroll.MouseMove(x, y); break;
    case kSkMsgLeftDown: answer = cityScroll.ButtonDown(x, y); break;
    case kSkMsgLeftUp: answer = cityScroll.ButtonUp(); break;
    case kSkMsgWheel: answer = cityScroll.Wheel(SkWheelDelta(wParam), x, y); break;
    default: break;
    }
    // Comparing positions catches a scroll from whichever bar call ran. The bar already holds the
    // new position, so firstRow is copied from it without going through SetFirstRow.
    if (cityScroll.position != before) {
        firstRow = cityScroll.position;
        RefreshSkillList();
    }
    if (answer == kConsumed)
        return kConsumed;
    const bool inCells = SkInside(x, y, x0 + 32, x0 + 198, h - 414, h - 233);
    const int slot = inCells ? SlotAt(x, y, x0 + 32, h - 414) : -1;
    switch (message) {
    case kSkMsgMouseMove:
        clickMark = 0;
        ShowSkillTooltip(slot, x, y);
        return kPassed;
    case kSkMsgLeftDown:
        if (slot >= 0) {
            const int c = slot / SkillGrid::kVisibleRows, r = slot % SkillGrid::kVisibleRows;
            if (StartSkillDrag(slots[slot], x, y, x0 + 33 + 43 * c, h - 413 + 32 * r))
                return kConsumed;
        }
        return kPassed;
    case kSkMsgLeftUp: {
        // The deletion corner: skills cannot be given up yet, which the player is told.
        bool boxOpen = false;
        for (int kind : kSkDeletionBoxes)
            boxOpen = boxOpen || (host.isBoxOpen && host.isBoxOpen(kind) != 0);
        if (skillDragging && SkInside(x, y, x0 + 27, x0 + 49, h - 238, h - 216) && !boxOpen && host.print)
            host.print("Skill deletion is not yet supported.", kSkNoticeColour);
        // Cleared before the release is handled, so a plain click here does not leave the skill on
        // the cursor as it does on the skill page.
        clickMark = 0;
        ReleaseSkillDrag(x, y);
        ShowSkillTooltip(-1, 0, 0);
        return kPassed;
    }
    default:
        return kPassed;
    }
}
