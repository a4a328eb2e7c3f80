// The inventory window's input in both layouts: hover hints and item information, the
// drag and drop of items, equipping and taking off with the stat checks that guard it,
// rearranging the grid, throwing away and, inside a shop, selling by a right click.
#include "windows/items/InventoryWindow.h"

#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemKind.h"
#include "gamedata/ItemStore.h"
#include "core/services/ParamFactorRules.h"
#include "net/MessageTypes.h"
#include "windows/items/InventoryRequests.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// These are the Win32 numbers of WM_MOUSEMOVE to WM_RBUTTONDOWN and of WM_MOUSEWHEEL, repeated
// here so that the file can tell the messages apart without the platform's header.
constexpr uint32_t kInvMouseMove = 0x0200;
constexpr uint32_t kInvLeftDown = 0x0201;
constexpr uint32_t kInvLeftUp = 0x0202;
constexpr uint32_t kInvLeftDoubleClick = 0x0203;
constexpr uint32_t kInvRightDown = 0x0204;
constexpr uint32_t kInvWheel = 0x020A;

// In this kind of building, equipping, taking off and using an item are refused with a notice. The
// right-click sale still works there, because IsSaleBuilding accepts the kind.
constexpr int kColourShopKind = 17;
constexpr int kWarehouseKind = 13;

const char* const kColourShopRefusal = "This item cannot be used in color shop.";
const char* const kPrivateShopChange = "This item cannot be changed in the private shop.";
const char* const kStatRefusal = "You cannot de-equip that item, another item requires the stats it provides.";

// Icon points (cell top-left) of the equipment cells, relative to (X0, T); a cell covers
// 29 x 29 pixels from there, both ends included.
constexpr int kInventoryEquipCell[9][2] = {
    {17, 103}, {266, 103}, {17, 68}, {142, 33}, {266, 68}, {17, 173}, {266, 138}, {17, 138}, {266, 173},
};

// Position 6 has no text and gives null, which makes OnMouseMove go on to the grid test instead of
// consuming the move. Position 8 is the one cell whose text depends on the layout.
const char* EmptyCellHint(int position, bool building)
{
    switch (position) {
    case 0: return "This is the space for fitting radar equipment.";
    case 1: return "This is the space for fitting computers.";
    case 2: return "This is the space for fitting standard weapons.";
    case 3: return "This position is reserved for specific mark items.";
    case 4: return "This is the space for fitting advance weapons.";
    case 5: return "This is the space for fitting armor equipment.";
    case 7: return "This is the space for fitting other adhesive equipment.";
    case 8:
        return building ? "This is the space for fitting other adhesive equipment."
                        : "This position is for an additional attached equipment.";
    default: return nullptr;
    }
}

// The kind -1, which OnRightButtonDown passes when the building kind is unknown, fails this test,
// so no sale is offered then.
bool IsSaleBuilding(int kind)
{
    return (kind >= 0 && kind <= 4) || kind == 9 || kind == kColourShopKind;
}

// Adds (sign 1) or removes (-1) an item's stat options (codes 1 to 6) to six stats,
// truncating each sum to a 16-bit stat.
void ApplyStatOptions(int16_t stats[6], const ItemInfo* record, int sign)
{
    if (record == nullptr)
        return;
    for (const ItemOption& option : record->options) {
        // The code less one is the index into the stats, so this skip also keeps the write inside
        // the array.
        if (option.code < 1 || option.code > 6)
            continue;
        const double value = double(stats[option.code - 1]) + double(sign) * double(option.value);
        // The clamp comes before the cast because converting a double outside the 16-bit range is
        // undefined. Truncation makes the step irreversible: 30 less 5.5 is stored as 24, and
        // adding 5.5 again gives 29, not 30.
        const double clamped = std::isnan(value) ? 0.0 : std::clamp(std::trunc(value), -32768.0, 32767.0);
        stats[option.code - 1] = int16_t(clamped);
    }
}

bool MeetsRequirements(const int16_t stats[6], const ItemInfo* record)
{
    // An item whose record is unknown has no known requirements and blocks nothing. A stat exactly
    // equal to its requirement passes too.
    if (record == nullptr)
        return true;
    for (int i = 0; i < 6; ++i)
        if (stats[i] < record->requiredStats[i])
            return false;
    return true;
}

} // namespace

// ---- Helpers ---------------------------------------------------------------------------

bool CInventoryWindow::Dragging()
{
    // The drag itself is held by the host, not by this window, so each test asks for the cell
    // again. With the hook unset nothing counts as dragged.
    return host.draggedCell && host.draggedCell() != nullptr;
}

CItemInstance* CInventoryWindow::DraggedItem()
{
    const InventoryCell* cell = host.draggedCell ? host.draggedCell() : nullptr;
    return cell != nullptr ? cell->item : nullptr;
}

// A null cell ends the drag. The offsets are handed over with the cell, so a caller that picks up
// an item by a press sets dragOffsetX and dragOffsetY first.
void CInventoryWindow::StartDrag(InventoryCell* cell)
{
    if (host.setDrag)
        host.setDrag(cell, dragOffsetX, dragOffsetY);
}

void CInventoryWindow::EndDrag()
{
    StartDrag(nullptr);
}

void CInventoryWindow::HideItemInfo()
{
    // Forgetting the shown cell lets ShowCellTooltip bring the tooltip up again when the cursor
    // returns to the same cell.
    shownCell_ = nullptr;
    hoveredCell = nullptr;
    if (host.hideItemTooltip)
        host.hideItemTooltip();
}

void CInventoryWindow::ClearTextTooltip()
{
    if (host.setTextTooltip)
        host.setTextTooltip(0, 0, nullptr);
}

void CInventoryWindow::ShowCellTooltip(InventoryCell* cell, int x, int y)
{
    if (cell == nullptr) {
        HideItemInfo();
        return;
    }
    // Moves within one cell stop here, so the tooltip is requested once per cell, with the point
    // at which the cursor entered it.
    if (cell == shownCell_)
        return;
    shownCell_ = cell;
    hoveredCell = cell;
    if (host.showItemTooltip)
        host.showItemTooltip(cell->item->uniqueNumber, cell->item->itemNumber, x, y, 0);
}

// The point is compared with origin_ and top_, which the two window procedures set before any hit
// test. The cells do not overlap, so the search order has no effect on the result.
int CInventoryWindow::EquipCellAt(int x, int y) const
{
    static const int kOrder[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (int p : kOrder) {
        const int left = origin_ + kInventoryEquipCell[p][0], topEdge = top_ + kInventoryEquipCell[p][1];
        if (x >= left && x <= left + 28 && y >= topEdge && y <= topEdge + 28)
            return p;
    }
    return -1;
}

int CInventoryWindow::GridCellAt(int x, int y) const
{
    const int dx = x - origin_ - 309, dy = y - top_ - 30;
    // Negative distances must go before the division, which rounds toward zero: a dx of -5 would
    // give column 0 and also pass the gap test below.
    if (dx < 0 || dy < 0)
        return -1;
    const int column = dx / 32, row = dy / 32;
    if (column >= kGridColumns || row >= kGridRows)
        return -1;
    // Strictly inside the cell's 30-pixel span: the gaps belong to no cell.
    if (dx % 32 == 0 || dx % 32 >= 30 || dy % 32 == 0 || dy % 32 >= 30)
        return -1;
    // The result counts visible cells and leaves the scroll out; firstRow has to be added for a
    // store position. With dx 36 and dy 5 the column is 1, the row 0 and the remainders 4 and 5,
    // so the index is 1.
    return row * kGridColumns + column;
}

// Unlike GridCellAt this includes the gaps between cells, so a release or a wheel turn on a gap
// still counts as being on the grid.
bool CInventoryWindow::InGridArea(int x, int y) const
{
    return x >= origin_ + 310 && x <= origin_ + 404 && y >= top_ + 31 && y <= top_ + 221;
}

int CInventoryWindow::FirstFreeGridPosition()
{
    CItemStore* store = Store();
    return store != nullptr ? store->FirstFreeGridPosition() : kFirstGridPosition;
}

// This only sends the request; the local store is left as it is. The destination's unique number
// is 0 when no item is being replaced.
void CInventoryWindow::SendChangePosition(CItemInstance* item, uint64_t destinationUnique, int32_t destination)
{
    const ChangeWindowPositionRequest body = MakeChangeWindowPosition(
        host.characterNumber ? host.characterNumber() : 0, item->uniqueNumber, item->windowPosition,
        destinationUnique, destination);
    if (host.send)
        host.send(T_FC_ITEM_CHANGE_WINDOW_POSITION, &body, sizeof body);
}

// ---- Window procedures ----------------------------------------------------------------

int CInventoryWindow::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    CTracedWindow::WndProc(message, wParam, lParam);
    // The field layout stands at the left edge. Origin and top are set before Input runs, since
    // all hit tests measure from them, and again on each message, because both layouts share these
    // fields.
    origin_ = 0;
    top_ = host.panelTop ? host.panelTop() : 0;
    cityLayout = 0;
    return Input(message, wParam, lParam, false);
}

int CInventoryWindow::CityWndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    CTracedWindow::WndProc(message, wParam, lParam);
    const int width = host.screenWidth ? host.screenWidth() : 800;
    const int height = host.screenHeight ? host.screenHeight() : 600;
    // The 720-pixel-wide layout is centred and its top lies 477 pixels above the screen's bottom:
    // a 1024 x 768 screen gives origin 152 and top 291, the fallback 800 x 600 gives 40 and 123.
    origin_ = int(unsigned(width - 720) >> 1);
    top_ = height - 477;
    cityLayout = 1;
    return Input(message, wParam, lParam, true);
}

int CInventoryWindow::Input(uint32_t message, uintptr_t wParam, intptr_t lParam, bool building)
{
    if (message == kInvMouseMove || message == kInvLeftDown || message == kInvLeftUp)
        PreviewButtonHitTest(message);
    // Each half of lParam is a signed 16-bit coordinate, so 0xFFFB has to become -5 and not 65531.
    int x = int(int16_t(uint16_t(uintptr_t(lParam) & 0xFFFF)));
    int y = int(int16_t(uint16_t((uintptr_t(lParam) >> 16) & 0xFFFF)));
    // A wheel message carries screen coordinates instead of client ones, so its point is not used;
    // OnWheel asks for the cursor's position itself.
    if (message != kInvWheel && host.mirrorPoint)
        host.mirrorPoint(&x, &y);
    switch (message) {
    case kInvMouseMove: return OnMouseMove(x, y, building);
    case kInvLeftDown: return OnButtonDown(x, y, building);
    case kInvLeftUp: return OnButtonUp(x, y, building);
    case kInvLeftDoubleClick: return OnDoubleClick(x, y, building);
    case kInvRightDown: return building ? OnRightButtonDown(x, y, building) : kPassed;
    case kInvWheel: return OnWheel(wParam);
    default: return kPassed;
    }
}

// The preview control's buttons run on the cursor position whatever the message's
// point; they never end the message's handling.
void CInventoryWindow::PreviewButtonHitTest(uint32_t message)
{
    int x = 0, y = 0;
    if (host.cursorPoint) {
        host.cursorPoint(&x, &y);
        if (host.mirrorPoint)
            host.mirrorPoint(&x, &y);
    }
    // held is rebuilt on each message, while pressed lasts from the press to the release. A button
    // therefore counts as held only while it is pressed and the cursor is over it.
    for (int& h : held)
        h = 0;
    previewButton = -1;
    buttonState = -1;
    // The release clears all pressed marks wherever the cursor is, so a button let go outside its
    // box does not stay pressed.
    if (message == kInvLeftUp)
        for (int& p : pressed)
            p = 0;
    const int e = origin_ + 16, t = top_;
    struct Box { int left, right, top, bottom; };
    const Box boxes[5] = {
        {e + 1, e + 11, t + 216, t + 236}, {e + 35, e + 45, t + 216, t + 236}, {e + 14, e + 32, t + 208, t + 216},
        {e + 14, e + 32, t + 234, t + 244}, {e + 14, e + 32, t + 221, t + 231},
    };
    for (int b = 0; b < 5; ++b) {
        const Box& box = boxes[b];
        if (x < box.left || x > box.right || y < box.top || y > box.bottom)
            continue;
        previewButton = b;
        if (message == kInvMouseMove) {
            buttonState = 0;
            // Moving back onto a button that was pressed earlier makes it held again without a new
            // press.
            if (b < 4 && pressed[b]) {
                buttonState = 1;
                held[b] = 1;
            }
        } else if (message == kInvLeftDown) {
            buttonState = 1;
            if (b < 4) {
                held[b] = 1;
                pressed[b] = 1;
            } else if (host.setPreviewAngles) {
                // The fifth box is no hold button: the press itself sets both angles to fixed
                // values, and neither held nor pressed has a place for it.
                host.setPreviewAngles(-0.55f, -0.65f);
            }
        } else {
            buttonState = -1;
        }
        return;
    }
}

bool CInventoryWindow::ThumbDrag(int x, int y)
{
    const int maximum = MaxFirstRow();
    // The accepted band, 390 to 430, is wider than the thumb, 407 to 416, so a slightly slanted
    // drag keeps scrolling. Outside the band the scroll pauses but grabbing stays set, and the
    // drag resumes on return.
    if (!grabbing || maximum <= 0 || x < origin_ + 390 || x > origin_ + 430)
        return false;
    if (y < top_ + 30) {
        firstRow = 0;
        thumb = 0;
    } else if (y > top_ + 220) {
        firstRow = maximum;
        thumb = kThumbTravel;
    } else {
        // The thumb follows the cursor by the distance since the last move and keeps its pixel
        // position; the row is derived from it. If the thumb has passed an end, the clamps below
        // replace both values.
        thumb += y - lastY;
        firstRow = RowForThumb(thumb);
        if (thumb < 0) {
            firstRow = 0;
            thumb = 0;
        } else if (thumb > kThumbTravel) {
            firstRow = maximum;
            thumb = kThumbTravel;
        }
        if (y != lastY) {
            lastX = x;
            lastY = y;
        }
    }
    RefreshGrid();
    return true;
}

int CInventoryWindow::OnMouseMove(int x, int y, bool building)
{
    ClearTextTooltip();
    if (Dragging())
        dropPending = 1;
    ThumbDrag(x, y);
    if (dropPending) {
        HideItemInfo();
        return kPassed;
    }
    const int position = EquipCellAt(x, y);
    if (position >= 0) {
        InventoryCell* cell = equipCells[position];
        if (cell != nullptr) {
            ShowCellTooltip(cell, x, y);
            return kConsumed;
        }
        HideItemInfo();
        if (const char* hint = EmptyCellHint(position, building)) {
            if (host.setTextTooltip)
                host.setTextTooltip(x, y, hint);
            return kConsumed;
        }
        // The empty engine cell has no hint: the point counts as elsewhere.
    }
    const int index = GridCellAt(x, y);
    if (index >= 0 && gridCells[index] != nullptr) {
        InventoryCell* cell = gridCells[index];
        const ItemInfo* record = cell->item->GetItemInfo();
        const int wanted = record != nullptr ? EquipPositionOfKind(record->kind) : kNoFocus;
        // The timer restarts only when the highlighted position changes, so moving between two
        // items for the same cell does not start it over.
        if (wanted != focusPosition)
            focusTimer = focusStart;
        focusPosition = wanted;
        ShowCellTooltip(cell, x, y);
        return building ? kPassed : kConsumed;
    }
    // The empty engine cell, the gaps and the empty grid cells all end up here. A move over
    // another equipment cell returns earlier and leaves focusPosition as it was.
    HideItemInfo();
    focusPosition = kNoFocus;
    return kPassed;
}

int CInventoryWindow::OnButtonDown(int x, int y, bool building)
{
    buttonDown = 1;
    CItemStore* store = Store();
    const bool scrollShown = store != nullptr && store->ItemCount() > 3;
    // The thumb is 37 pixels high and starts 31 pixels below the top, so at a thumb offset of 20
    // it is grabbed from top + 51 to top + 87.
    if (scrollShown && x >= origin_ + 407 && x <= origin_ + 416 && y >= top_ + 31 + thumb &&
        y <= top_ + 67 + thumb) {
        grabbing = 1;
        lastX = x;
        lastY = y;
    } else {
        grabbing = 0;
    }
    // This runs before a new drag can start, so it is true only for an item already carried. That
    // gives two ways to move an item: press, move and release, or click once to pick it up and
    // click again to drop it.
    if (Dragging())
        dropPending = 1;
    const int position = EquipCellAt(x, y);
    if (position >= 0 && equipCells[position] != nullptr) {
        if (!building && host.tradeInProgress && host.tradeInProgress()) {
            if (host.addBox)
                host.addBox("Equipped items cannot be traded.", 39, 0, 0, 0, 0);
            return kConsumed;
        }
        if (building && host.buildingKind && host.buildingKind() == kColourShopKind) {
            Print(kColourShopRefusal, kItemRefusalColour);
            return kPassed;
        }
        // The extra pixel makes the offset run from 1 to 29 inside the cell, the same range the
        // grid's remainders give below.
        dragOffsetX = x - (origin_ + kInventoryEquipCell[position][0] - 1);
        dragOffsetY = y - (top_ + kInventoryEquipCell[position][1] - 1);
        StartDrag(equipCells[position]);
        dragFromEquipment = 1;
    } else {
        const int index = GridCellAt(x, y);
        if (index >= 0 && gridCells[index] != nullptr) {
            dragOffsetX = (x - origin_ - 309) % 32;
            dragOffsetY = (y - top_ - 30) % 32;
            dragFromEquipment = 0;
            // An item already carried must not be replaced by the one under the cursor, or the
            // second click of a carry could never drop it on a filled cell.
            if (!Dragging())
                StartDrag(gridCells[index]);
        }
    }
    if (!building) {
        // The origin is 0 in this layout, so 426 is the panel's right edge on the screen. Presses
        // on the panel are consumed even where nothing is hit.
        if (x < 426 && y > top_ && y < top_ + 275) {
            if (host.bringPanelsToFront)
                host.bringPanelsToFront();
            return kConsumed;
        }
        HideItemInfo();
        return dropPending ? kConsumed : kPassed;
    }
    HideItemInfo();
    return dropPending ? kConsumed : kPassed;
}

int CInventoryWindow::OnButtonUp(int x, int y, bool building)
{
    buttonDown = 0;
    grabbing = 0;
    if (!building && host.quickSlotDragKind) {
        const int kind = host.quickSlotDragKind();
        // Drags of these two kinds are not dropped here: the method leaves before it touches the
        // drag or dropPending.
        if (kind == 2 || kind == 3)
            return kPassed;
    }
    CItemInstance* item = DraggedItem();
    if (item == nullptr)
        return kPassed;
    if (!building && host.pointOnQuickSlots && host.pointOnQuickSlots(x, y))
        return kPassed;
    const int position = EquipCellAt(x, y);
    if (position >= 0) {
        EquipDraggedItem(position);
    } else if (InGridArea(x, y)) {
        // The division is repeated here because GridCellAt gives -1 on a gap. With the grid
        // scrolled down 2 rows, a release in row 0, column 1 means the place 2 * kGridColumns + 1
        // after the first grid position.
        const int column = (x - origin_ - 309) / 32, row = (y - top_ - 30) / 32;
        const int target = kFirstGridPosition + kGridColumns * (firstRow + row) + column;
        if (item->windowPosition >= kFirstGridPosition) {
            // A move within the grid needs a release inside a cell, and on its own cell nothing
            // happens. Taking off accepts a gap as well, since it picks its own destination.
            if (GridCellAt(x, y) >= 0 && target != item->windowPosition) {
                MoveWithinGrid(item, target);
                item = nullptr;   // the drag ended with the move
            }
        } else {
            TakeOff(item, building);
        }
    } else if (x >= origin_ + 272 && x <= origin_ + 294 && y >= top_ + 222 && y <= top_ + 244) {
        DropOnTrash(item);
    }
    // Without dropPending this was a plain click that has just picked the item up, so the drag
    // keeps running until the next release.
    if (dropPending) {
        EndDrag();
        dropPending = 0;
        dragFromEquipment = 0;
    } else {
        ClearTextTooltip();
        HideItemInfo();
    }
    return kPassed;
}

void CInventoryWindow::TakeOff(CItemInstance* item, bool building)
{
    if (building && host.buildingKind && host.buildingKind() == kColourShopKind) {
        Print(kColourShopRefusal, kItemRefusalColour);
        return;
    }
    if (building && host.privateShopOpen && host.privateShopOpen()) {
        Print(kPrivateShopChange, kItemRefusalColour);
        return;
    }
    if (!CanUnequip(item, item->windowPosition)) {
        Print(kStatRefusal, kItemRefusalColour);
        return;
    }
    // Skills tied to the item are cancelled only after the checks have passed, so a refused
    // take-off leaves them running.
    if (host.cancelSkillsForWeapon)
        host.cancelSkillsForWeapon(item->kind);
    // The item goes to the first free grid place: the count of held items + 100 can name
    // a place another item holds.
    SendChangePosition(item, 0, FirstFreeGridPosition());
}

void CInventoryWindow::DropOnTrash(CItemInstance* item)
{
    const bool boxOpen = host.isBoxOpen && (host.isBoxOpen(26) || host.isBoxOpen(27));
    // A single pending item is remembered, so a second question may not open while either
    // throw-away box is still up.
    if (boxOpen)
        return;
    const ItemInfo* record = item->GetItemInfo();
    if (record == nullptr)
        return;
    if (item->windowPosition < kFirstGridPosition) {
        if (host.addBox)
            host.addBox("Equipped items cannot be thrown away.", 39, 0, 0, 0, 0);
        return;
    }
    char text[160];
    // The precision stops the copy at the size of the name field, since a name that fills it may
    // have no terminating zero.
    std::snprintf(text, sizeof text, "How many pieces of %.*s do you want to throw away?", int(sizeof record->name),
                  record->name);
    // The box takes 32-bit values, so the unique number travels in two halves: 0x0000000500000007
    // becomes low 7 and high 5.
    const uint32_t low = uint32_t(item->uniqueNumber), high = uint32_t(item->uniqueNumber >> 32);
    // Box 27 asks for a number of pieces, box 26 for a plain yes or no. A countable item with a
    // single piece left has nothing to choose and gets box 26.
    if (IsCountableItemKind(item->kind) && item->count > 1) {
        if (host.addBox)
            host.addBox(text, 27, low, uint32_t(item->count), low, high);
    } else if (host.addBox) {
        host.addBox(text, 26, 0, 0, low, high);
    }
    // Nothing is sent yet; SendThrowAwayItem finishes the job with the count. Until it clears the
    // pointer, OnDoubleClick ignores double clicks too.
    pendingThrowAway = item;
    pendingThrowAwayUnique = item->uniqueNumber;
}

// The items between the old and the new place each shift by one toward the gap the moved item
// leaves. With A, B, C in places 0 to 2, moving A to 2 puts B in 0, C in 1 and A in 2. No request
// is sent from here.
void CInventoryWindow::MoveWithinGrid(CItemInstance* moved, int target)
{
    CItemStore* store = Store();
    if (store == nullptr)
        return;
    const int from = moved->windowPosition;
    int landing = target;
    if (from < target) {
        for (int j = from + 1; j <= target; ++j) {
            CItemInstance* next = store->ItemAtPosition(j);
            // The shift stops at the first empty place, and the moved item lands just before it,
            // so no hole opens: with A, B, C in 0 to 2 and target 5, B and C shift and A lands in
            // 2.
            if (next == nullptr) {
                landing = j - 1;
                break;
            }
            store->MoveInGrid(next, j - 1);
        }
    } else {
        // Moving toward the front is the mirror image. The walk starts beside the old place in
        // both directions, so each neighbour steps into a place just vacated, and the moved item
        // itself is set last.
        for (int j = from - 1; j >= target; --j) {
            CItemInstance* next = store->ItemAtPosition(j);
            if (next == nullptr) {
                landing = j + 1;
                break;
            }
            store->MoveInGrid(next, j + 1);
        }
    }
    store->MoveInGrid(moved, landing);
    RefreshGrid();
    EndDrag();
    // With the flag cleared, OnButtonUp takes its other branch and just clears the hints instead
    // of ending the drag a second time.
    dropPending = 0;
}

int CInventoryWindow::OnDoubleClick(int x, int y, bool building)
{
    const int index = GridCellAt(x, y);
    const bool trade = host.tradeInProgress && host.tradeInProgress();
    if (index < 0 || gridCells[index] == nullptr || trade || pendingThrowAway != nullptr)
        return kPassed;
    InventoryCell* cell = gridCells[index];
    const ItemInfo* record = Info(cell->item->itemNumber);
    if (record == nullptr)
        return kPassed;
    // EquipDraggedItem makes the same two checks, but the path through UseItem does not pass it,
    // so they are needed here for both.
    if (building) {
        if (host.buildingKind && host.buildingKind() == kColourShopKind) {
            Print(kColourShopRefusal, kItemRefusalColour);
            return kPassed;
        }
        if (host.privateShopOpen && host.privateShopOpen()) {
            Print("This item cannot be used in the private shop.", kItemRefusalColour);
            return kPassed;
        }
    }
    const int position = EquipPositionOfKind(record->kind);
    if (position >= 0 && position < kEquipCells) {
        // EquipDraggedItem takes its item from the current drag, so the double click starts a
        // short one, and the EndDrag below ends it whatever came of the attempt.
        StartDrag(cell);
        EquipDraggedItem(position);
    } else if (position == kNoFocus) {
        UseItem(cell->item);
    } else {
        char text[64];
        std::snprintf(text, sizeof text, "[ %08d ] is a non equipable item.", int(cell->item->itemNumber));
        Print(text, kItemRefusalColour);
    }
    EndDrag();
    ClearTextTooltip();
    return kPassed;
}

int CInventoryWindow::OnRightButtonDown(int x, int y, bool)
{
    // The drag serves as the selection. If no grid item is under the point, an item already being
    // carried is the one offered for sale.
    const int index = GridCellAt(x, y);
    if (index >= 0 && gridCells[index] != nullptr)
        StartDrag(gridCells[index]);
    CItemInstance* item = DraggedItem();
    const bool shop = host.privateShopOpen && host.privateShopOpen();
    const int kind = host.buildingKind ? host.buildingKind() : -1;
    if (item != nullptr && !shop && kind != kWarehouseKind && IsSaleBuilding(kind))
        OfferSale(item);
    // The drag can end at once, because OfferSale has already copied the unique number and the
    // count into its box.
    EndDrag();
    HideItemInfo();
    return kPassed;
}

void CInventoryWindow::OfferSale(CItemInstance* item)
{
    // A worn item can get here when it is being carried from its equipment cell during the right
    // click.
    if (item->wear != 0 && item->windowPosition < kFirstGridPosition) {
        if (host.addBox)
            host.addBox("Equipped items cannot be sold.", 39, 0, 0, 0, 0);
        return;
    }
    const ItemInfo* record = Info(item->itemNumber);
    if (record == nullptr) {
        Print("Receiving information from the server... Please try again.", kItemServerColour);
        return;
    }
    char price[32];
    FormatWithCommas(CalcSellPrice(*record), price, sizeof price);
    char text[200];
    const int nameLength = int(strnlen(record->name, sizeof record->name));
    const uint32_t low = uint32_t(item->uniqueNumber), high = uint32_t(item->uniqueNumber >> 32);
    // An earlier sale question is closed first, so the box on screen refers to the item clicked
    // last.
    if (host.isBoxOpen && host.closeBox) {
        if (host.isBoxOpen(23))
            host.closeBox(23);
        else if (host.isBoxOpen(22))
            host.closeBox(22);
    }
    // Box 22 asks how many pieces and is used even when one piece is left, unlike the throw-away
    // question. Other items get box 23 with a fixed count of 1.
    if (IsCountableItemKind(item->kind)) {
        std::snprintf(text, sizeof text, "How many %.*s do you want to sell?[Price: per %d piece %s(SPI)]", nameLength,
                      record->name, int(record->stackUnit), price);
        if (host.addBox)
            host.addBox(text, 22, low, uint32_t(item->count), low, high);
    } else {
        std::snprintf(text, sizeof text, "Do you want to sell %.*s?[Price:%s(SPI)]", nameLength, record->name, price);
        if (host.addBox)
            host.addBox(text, 23, low, 1, low, high);
    }
}

int CInventoryWindow::OnWheel(uintptr_t wParam)
{
    int x = 0, y = 0;
    if (host.cursorPoint)
        host.cursorPoint(&x, &y);
    if (!InGridArea(x, y))
        return kPassed;
    const int maximum = MaxFirstRow();
    if (maximum >= 1) {
        // The high word is the signed wheel distance: 0xFF88 is -120, a turn toward the user, and
        // scrolls down. Each message moves one row however large the distance is.
        if (int16_t(uint16_t((wParam >> 16) & 0xFFFF)) < 0) {
            ++firstRow;
            if (firstRow >= maximum) {
                // At either end the thumb is set to its exact limit instead of being computed from
                // the row, so rounding cannot leave it short of the end.
                firstRow = maximum;
                thumb = kThumbTravel;
            } else {
                thumb = ThumbForRow(firstRow);
            }
        } else {
            --firstRow;
            if (firstRow <= 0) {
                firstRow = 0;
                thumb = 0;
            } else {
                thumb = ThumbForRow(firstRow);
            }
        }
        RefreshGrid();
        HideItemInfo();
    }
    // The wheel is consumed over the grid even when all rows fit and there is nothing to scroll.
    return kConsumed;
}

// ---- Equipment changes ---------------------------------------------------------------

void CInventoryWindow::EquipDraggedItem(int position)
{
    if (host.buildingKind && host.buildingKind() == kColourShopKind) {
        Print(kColourShopRefusal, kItemRefusalColour);
        return;
    }
    if (host.privateShopOpen && host.privateShopOpen()) {
        Print(kPrivateShopChange, kItemRefusalColour);
        return;
    }
    CItemInstance* item = DraggedItem();
    // Releasing an equipped item over its own cell ends here. This is also what happens on the
    // first click of a carry.
    if (item == nullptr || item->windowPosition == position)
        return;
    CItemStore* store = Store();
    CItemInstance* current = nullptr;
    // Stats are checked here only when an item has to come off; equipping into an empty cell is
    // sent without that check. A cell that shows an item the store no longer holds is refused.
    if (position >= 0 && position < kEquipCells && equipCells[position] != nullptr) {
        current = store != nullptr ? store->ItemAtPosition(position) : nullptr;
        if (current == nullptr || !CanExchange(item, current, position)) {
            Print(kStatRefusal, kItemRefusalColour);
            return;
        }
        if (host.cancelSkillsForWeapon)
            host.cancelSkillsForWeapon(current->kind);
    }
    SendChangePosition(item, current != nullptr ? current->uniqueNumber : 0, position);
}

// The own stats, less what the item adds, must still meet the engine's requirements; no other
// equipment is judged. With a stat of 50, an item giving 10 and an engine needing 45, the
// remaining 40 is too low.
bool CInventoryWindow::CanUnequip(CItemInstance* item, int position)
{
    // Position 6 is the engine, the very item whose requirements are checked, so nothing is left
    // to fail once it comes off.
    if (position == 6)
        return true;
    int16_t stats[6] = {};
    if (host.ownStats)
        host.ownStats(stats);
    ApplyStatOptions(stats, item != nullptr ? item->GetRealInfo() : nullptr, -1);
    CItemStore* store = Store();
    CItemInstance* engine = store != nullptr ? store->ItemAtPosition(6) : nullptr;
    if (engine == nullptr)
        return true;
    return MeetsRequirements(stats, engine->GetRealInfo());
}

bool CInventoryWindow::CanExchange(CItemInstance* newItem, CItemInstance* oldItem, int position)
{
    int16_t stats[6] = {};
    if (host.ownStats)
        host.ownStats(stats);
    // The exchange is judged by its final result. With a stat of 50, an old item giving 10, a new
    // one giving 6 and an engine needing 46, the sum is 46 and passes, although taking the old
    // item off alone would leave 40.
    ApplyStatOptions(stats, newItem != nullptr ? newItem->GetRealInfo() : nullptr, 1);
    ApplyStatOptions(stats, oldItem != nullptr ? oldItem->GetRealInfo() : nullptr, -1);
    CItemInstance* judged = nullptr;
    // In an exchange of engines the new one must be carried by the stats as they will be, with its
    // own bonus counted and the old engine's removed.
    if (position == 6) {
        judged = newItem;
    } else {
        CItemStore* store = Store();
        judged = store != nullptr ? store->ItemAtPosition(6) : nullptr;
        if (judged == nullptr)
            return true;
    }
    return MeetsRequirements(stats, judged != nullptr ? judged->GetRealInfo() : nullptr);
}

void CInventoryWindow::SendThrowAwayItem(int32_t count)
{
    const bool pending = pendingThrowAway != nullptr;
    // The pointer serves only as a flag and is not followed, since its item may be gone. It is
    // cleared before the count is tested, so an answer below 1 also ends the pending state.
    pendingThrowAway = nullptr;
    if (!pending || count < 1)
        return;
    // The box stayed open while the server may have changed the store: the item is found
    // again by its unique number, and one no longer held is not thrown away.
    CItemStore* store = Store();
    CItemInstance* item = store != nullptr ? store->FindByUniqueNumber(pendingThrowAwayUnique) : nullptr;
    if (item == nullptr)
        return;
    // A count above what is held now is dropped, not reduced: asking for 6 of 5 sends nothing.
    if (IsCountableItemKind(item->kind) && count > item->count)
        return;
    const ThrowAwayItemRequest body =
        MakeThrowAwayItem(host.clientIndex ? host.clientIndex() : 0, item->uniqueNumber, count);
    if (host.send)
        host.send(T_FC_ITEM_THROW_AWAY_ITEM, &body, sizeof body);
}
