// The inventory window's cells, scrolling, drawing and tick. Input is in
// InventoryInput.cpp, item use in ItemUse.cpp.
#include "windows/items/InventoryWindow.h"

#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemKind.h"
#include "gamedata/ItemStore.h"
#include "interface/HudCanvas.h"
#include "windows/items/InventoryRequests.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kPanelTextColour = 0xFFBEB2;
constexpr uint32_t kCountColour = 0xFFFFFF;

// Offsets added to kTextSlotBase. The four values before kSlotRows are the panel's single lines,
// and kSlotRows starts a run of one slot per grid cell, so a new single line belongs before it and
// also needs the loop count of 4 in InitDeviceObjects raised.
enum InventoryTextSlot { kSlotSpi, kSlotLoadage, kSlotLoad, kSlotCount, kSlotRows };

// Icon points of the equipment cells, relative to (X0, T).
constexpr int kInventoryEquipIcon[9][2] = {
    {17, 103}, {266, 103}, {17, 68}, {142, 33}, {266, 68}, {17, 173}, {266, 138}, {17, 138}, {266, 173},
};

// Counts characters through the return value of snprintf, so a minus sign counts too: 120 gives 3
// and -5 gives 2. DrawCounts uses the result to shift a number left.
int DecimalDigits(int value)
{
    char text[16];
    return std::snprintf(text, sizeof text, "%d", value);
}

// A stretched picture of the canvas, its top-left at (x, y).
void StretchInventoryPicture(CHudCanvas* canvas, const char* name, float x, float y, float width, float height)
{
    // DrawImage takes scale factors, so the wanted size is divided by the picture's own size: a
    // picture 194 wide stretched to 388 gets a factor of 2. An unknown or empty picture is
    // skipped, which also keeps the division away from zero.
    int w = 0, h = 0;
    if (!canvas->ImageSize(name, &w, &h) || w <= 0 || h <= 0)
        return;
    canvas->DrawImage(name, x, y, 0xFFFFFFFF, nullptr, width / float(w), height / float(h));
}

} // namespace

CInventoryWindow::CInventoryWindow(CNodeBase* parent) : CTracedWindow("CInventoryWindow", parent) {}

CInventoryWindow::~CInventoryWindow()
{
    DeleteCells();
}

// A canvas set on the window itself wins over the one the host supplies. The result may be null,
// so callers test it before drawing.
CHudCanvas* CInventoryWindow::Canvas() const
{
    if (canvas != nullptr)
        return canvas;
    return host.hudCanvas ? host.hudCanvas() : nullptr;
}

CItemStore* CInventoryWindow::Store()
{
    return host.itemStore ? host.itemStore() : nullptr;
}

// Item number 0 means no item and gives null without asking the host.
const ItemInfo* CInventoryWindow::Info(uint32_t itemNumber)
{
    return host.itemInfo && itemNumber != 0 ? host.itemInfo(itemNumber) : nullptr;
}

void CInventoryWindow::Print(const char* text, uint32_t colour)
{
    if (host.printLine)
        host.printLine(text, colour);
}

int32_t CInventoryWindow::InitDeviceObjects()
{
    CTracedWindow::InitDeviceObjects();
    if (CHudCanvas* c = Canvas()) {
        for (int i = 0; i < 4; ++i)
            c->SetTextFont(kTextSlotBase + i, 9, 4, 0, 256, 32);
        // Each grid cell gets its own slot after the single lines, in the same row-by-row order
        // DrawCounts uses.
        for (int i = 0; i < kGridCells; ++i)
            c->SetTextFont(kTextSlotBase + kSlotRows + i, 8, 4, 1, 256, 32);
    }
    return 0;
}

int32_t CInventoryWindow::RestoreDeviceObjects()
{
    CTracedWindow::RestoreDeviceObjects();
    restored_ = true;
    return 0;
}

int32_t CInventoryWindow::InvalidateDeviceObjects()
{
    CTracedWindow::InvalidateDeviceObjects();
    restored_ = false;
    return 0;
}

int32_t CInventoryWindow::DeleteDeviceObjects()
{
    CTracedWindow::DeleteDeviceObjects();
    DeleteCells();
    return 0;
}

// The window owns its cells but not the item records they point to, so only the cells are freed.
// The loops take the pointers by reference to null the arrays themselves, which makes a repeated
// call harmless, as when the destructor follows DeleteDeviceObjects.
void CInventoryWindow::DeleteCells()
{
    for (InventoryCell*& cell : gridCells) {
        delete cell;
        cell = nullptr;
    }
    for (InventoryCell*& cell : equipCells) {
        delete cell;
        cell = nullptr;
    }
    // These two may point at a cell that was just freed, so they are cleared with the arrays.
    hoveredCell = nullptr;
    shownCell_ = nullptr;
}

// ---- Cells ----------------------------------------------------------------------------

void CInventoryWindow::RefreshGrid()
{
    // A drag holds a cell of this window: it keeps pointing at a live record until the
    // drag ends, so the dragged cell is handed over before the old cells go.
    const InventoryCell* dragged = host.draggedCell ? host.draggedCell() : nullptr;
    // A copy by value, because the cell behind the dragged pointer is freed by DeleteCells below.
    // Only its item pointer is needed later, to find the same item among the new cells.
    InventoryCell keptDrag;
    bool dragWasOurs = false;
    // The host's drag may come from elsewhere, so it counts as this window's only when its pointer
    // is found in one of the two arrays. Otherwise the drag is left untouched.
    for (InventoryCell* cell : gridCells)
        dragWasOurs = dragWasOurs || (cell != nullptr && cell == dragged);
    for (InventoryCell* cell : equipCells)
        dragWasOurs = dragWasOurs || (cell != nullptr && cell == dragged);
    if (dragWasOurs)
        keptDrag = *dragged;
    DeleteCells();
    CItemStore* store = Store();
    if (store == nullptr) {
        // Without a store there are no new cells to move the drag to, so it is ended rather than
        // left pointing at a freed cell.
        if (dragWasOurs && host.setDrag)
            host.setDrag(nullptr, 0, 0);
        return;
    }
    // Window position of the top left visible cell. With three columns and firstRow 2, the view
    // starts 6 positions after kFirstGridPosition.
    const int first = firstRow * kGridColumns + kFirstGridPosition;
    char line[96];
    for (const auto& entry : store->Positions()) {
        CItemInstance* item = entry.second;
        if (item == nullptr)
            continue;
        const int32_t position = item->windowPosition;
        int index = -1;
        bool equipment = false;
        // Worn items below kFirstGridPosition use their position directly as the equipment cell
        // index, so it must be range checked first. Everything else is shown only if it falls
        // inside the scrolled view.
        if (item->wear != 0 && position < kFirstGridPosition) {
            if (position < 0 || position >= kEquipCells)
                continue;
            index = position;
            equipment = true;
        } else if (position >= first && position < first + kGridCells) {
            // A countable item with nothing left gets no cell. The error line below is therefore
            // reached only by kinds that are not countable, and those still get their cell.
            if (IsCountableItemKind(item->kind) && item->count <= 0)
                continue;
            index = position - first;
            if (item->count < 0) {
                std::snprintf(line, sizeof line, "DB ERROR : item(%d) count = %d", int(item->itemNumber),
                              int(item->count));
                Print(line, kItemRefusalColour);
            }
        } else {
            continue;
        }
        auto* cell = new InventoryCell;
        cell->item = item;
        if (const ItemInfo* record = item->GetItemInfo()) {
            // Icons are named by the model number padded to eight digits, so 1234 becomes
            // "00001234". An item without a record falls back to "00000000".
            std::snprintf(cell->iconName, sizeof cell->iconName, "%08u", unsigned(record->modelNumber));
            // The precision stops the read at the end of the record's name field, so a name that
            // fills the field without a terminator is still copied correctly.
            std::snprintf(cell->itemName, sizeof cell->itemName, "%.*s", int(sizeof record->name),
                          record->name);
        } else {
            std::snprintf(cell->iconName, sizeof cell->iconName, "%08u", 0u);
        }
        InventoryCell*& slot = equipment ? equipCells[index] : gridCells[index];
        // If two records claim the same position, the later one takes the cell and the earlier
        // cell is freed here instead of leaking.
        delete slot;
        slot = cell;
    }
    if (dragWasOurs && host.setDrag) {
        // The drag follows its item into the new cells, or ends when the item went.
        InventoryCell* again = nullptr;
        // Matched by item pointer, since the old cell addresses are no longer valid. When nothing
        // matches, for instance because the item scrolled out of view, setDrag receives null.
        for (InventoryCell* cell : gridCells)
            if (cell != nullptr && cell->item == keptDrag.item)
                again = cell;
        for (InventoryCell* cell : equipCells)
            if (cell != nullptr && cell->item == keptDrag.item)
                again = cell;
        host.setDrag(again, dragOffsetX, dragOffsetY);
    }
}

// ---- Scrolling --------------------------------------------------------------------------

int CInventoryWindow::MaxFirstRow() const
{
    CItemStore* store = const_cast<CInventoryWindow*>(this)->Store();
    if (store == nullptr)
        return 0;
    // Worn items are counted from the equipment cells, so the result is right only after
    // RefreshGrid has filled them for the current store.
    int equipped = 0;
    for (const InventoryCell* cell : equipCells)
        equipped += cell != nullptr ? 1 : 0;
    const int n = int(store->ItemCount()) - equipped;
    // Rounds up to whole rows: with three columns, 19 unworn items need (19 + 2) / 3 = 7 rows. The
    // last first row is that number less the visible rows, and never below 0.
    const int rows = (n + kGridColumns - 1) / kGridColumns;
    return std::max(0, rows - kGridRows);
}

int CInventoryWindow::ThumbForRow(int row) const
{
    const int maximum = MaxFirstRow();
    // Multiplies before dividing so the integer division keeps its precision: row 1 of 4 lands at
    // a quarter of the travel. The zero test covers a list that needs no scrolling.
    return maximum == 0 ? 0 : row * kThumbTravel / maximum;
}

int CInventoryWindow::RowForThumb(int thumbOffset) const
{
    // The factor is 1/152, and the cast drops the fraction: with a maximum of 10, an offset of 80
    // gives 5.26 and so row 5. The result is not clamped here.
    return int(float(MaxFirstRow()) * float(thumbOffset) * 0.0065789474f);
}

void CInventoryWindow::ResetScroll()
{
    // The row must be reset before RefreshGrid, which reads it to choose the visible items.
    firstRow = 0;
    thumb = 0;
    RefreshGrid();
}

void CInventoryWindow::ScrollToLastRow()
{
    firstRow = MaxFirstRow();
    thumb = kThumbTravel;
}

// Pulls the view back when the list has become shorter. Only the scroll values change here, so the
// cells show the old rows until RefreshGrid runs.
void CInventoryWindow::ClampScroll()
{
    const int maximum = MaxFirstRow();
    if (firstRow > maximum) {
        firstRow = maximum;
        thumb = ThumbForRow(maximum);
    }
}

// ---- Drawing --------------------------------------------------------------------------

int CInventoryWindow::OriginX() const
{
    // The origin and top are those of the last Render or RenderInCity call, which set them before
    // anything is drawn.
    return origin_;
}

int CInventoryWindow::Top()
{
    return top_;
}

void CInventoryWindow::DrawSpiAmount(int x, int y)
{
    CHudCanvas* c = Canvas();
    if (c == nullptr)
        return;
    char amount[40];
    FormatWithCommas(spiAmount, amount, sizeof amount);
    c->DrawImage("spi", float(x), float(y));
    // Shares its text slot with the amount line in DrawTexts.
    c->DrawTextLine(kTextSlotBase + kSlotSpi, float(x + 70), float(y + 3), amount, 0xDEDEDE);
}

void CInventoryWindow::Render()
{
    CTracedWindow::Render();
    cityLayout = 0;
    origin_ = 0;
    top_ = host.panelTop ? host.panelTop() : 0;
    RenderPanel(false);
}

void CInventoryWindow::RenderInCity()
{
    CTracedWindow::Render();
    cityLayout = 1;
    const int width = host.screenWidth ? host.screenWidth() : 800;
    const int height = host.screenHeight ? host.screenHeight() : 600;
    // Centres a width of 720: a screen 800 wide gives an origin of 40. With a height of 600 the
    // top is 123.
    origin_ = int(unsigned(width - 720) >> 1);
    top_ = height - 477;
    if (host.setPanelTop)
        host.setPanelTop(top_);
    if (host.setPanelFrameFlag)
        host.setPanelFrameFlag();
    // The frame's corners and edges join the panel's first sprite pass.
    if (CHudCanvas* c = Canvas())
        c->BeginBatch();
    if (host.drawBuildingFrame)
        host.drawBuildingFrame(origin_, top_);
    if (host.setInBuildingPreview)
        host.setInBuildingPreview();
    RenderPanel(true);
}

void CInventoryWindow::RenderPanel(bool building)
{
    CHudCanvas* c = Canvas();
    const int x0 = origin_;
    const int top = top_;
    if (c != nullptr) {
        c->BeginBatch();
        StretchInventoryPicture(c, "w_w11", float(x0 + 19), float(top + 19), 388.0f, 237.0f);
        // Submits the background now, so that the craft preview is drawn over it and not under it.
        c->Flush();
    }
    // The craft draws its preview over the background, before the panel's pictures.
    if (host.drawCraftPreview)
        host.drawCraftPreview();
    // Tested only here so that the craft preview is still drawn when there is no canvas.
    if (c == nullptr)
        return;
    CItemStore* store = Store();
    // This local item count hides the member of the same name that Tick reads.
    const size_t held = store != nullptr ? store->ItemCount() : 0;
    c->DrawImage("cinven", float(x0 + 9), float(top + 30));
    // Sized for two integers at their longest, signs and terminator included.
    char name[sizeof "inven-2147483648-2147483648"];
    if (previewButton >= 0 && buttonState >= 0) {
        // The state comes before the button: state 1 on button 2 names "inven12".
        std::snprintf(name, sizeof name, "inven%d%d", buttonState, previewButton);
        c->DrawImage(name, float(x0 + 16), float(top + 207));
    } else {
        c->DrawImage("innom", float(x0 + 16), float(top + 207));
    }
    if (held > 3) {
        c->DrawImage("scrline", float(x0 + 410), float(top + 30));
        c->DrawImage("c_scrlb", float(x0 + 406), float(top + 30 + thumb));
    }
    if (building)
        for (int r = 0; r < kGridRows; ++r)
            for (int col = 0; col < kGridColumns; ++col)
                c->DrawImage("itemsl", float(x0 + 309 + 32 * col), float(top + 30 + 32 * r));
    // The icons come through the canvas too (from the icon atlas), in the same pass.
    for (int i = 0; i < kGridCells; ++i)
        if (gridCells[i] != nullptr && host.drawIcon)
            host.drawIcon(gridCells[i]->iconName, x0 + 310 + 32 * (i % 3), top + 31 + 32 * (i / 3));
    for (int p = 0; p < kEquipCells; ++p)
        if (equipCells[p] != nullptr && host.drawIcon)
            host.drawIcon(equipCells[p]->iconName, x0 + kInventoryEquipIcon[p][0], top + kInventoryEquipIcon[p][1]);
    // The highlight fades from opaque at time 0 to clear at focusMiddle, then stays hidden until
    // Tick restarts the timer. With focusMiddle at 0.5 and the timer at 0.25, the alpha is 127.
    if (focusPosition >= 0 && focusPosition < kEquipCells && focusTimer <= focusMiddle) {
        const float fade = std::clamp((focusMiddle - focusTimer) / focusMiddle, 0.0f, 1.0f);
        const uint32_t alpha = uint32_t(255.0f * fade);
        c->DrawImage("iFocus", float(x0 + kInventoryEquipIcon[focusPosition][0]), float(top + kInventoryEquipIcon[focusPosition][1]),
                     (alpha << 24) | 0xFFFFFF);
    }
    // The icons go out before the texts, so the counts end up on top of them.
    c->Flush();
    DrawCounts(x0, top);
    DrawTexts(x0, top);
    c->EndBatch();
}

void CInventoryWindow::DrawCounts(int x0, int top)
{
    CHudCanvas* c = Canvas();
    CItemStore* store = Store();
    if (c == nullptr || store == nullptr)
        return;
    // One text slot per cell, so an unchanged count keeps its rasterised line.
    for (int r = 0; r < kGridRows; ++r) {
        for (int col = 0; col < kGridColumns; ++col) {
            const InventoryCell* cell = gridCells[r * kGridColumns + col];
            if (cell == nullptr || !IsCountableItemKind(cell->item->kind))
                continue;
            // The count comes from the store's current record, and an item the store no longer
            // knows gets no number. The cell's own item pointer is still read to get there, so
            // RefreshGrid must run before drawing once a record has been freed.
            const CItemInstance* live = store->FindByUniqueNumber(cell->item->uniqueNumber);
            if (live == nullptr || live->count <= 1)
                continue;
            char text[16];
            std::snprintf(text, sizeof text, "%d", int(live->count));
            // Moves the start left by six pixels per digit so that numbers line up on the right:
            // 120 in the first column starts at x0 + 318.
            c->DrawTextLine(kTextSlotBase + kSlotRows + r * kGridColumns + col,
                            float(x0 + 336 + 32 * col - 6 * DecimalDigits(live->count)), float(top + 29 + 32 * r),
                            text, kCountColour);
        }
    }
}

void CInventoryWindow::DrawTexts(int x0, int top)
{
    CHudCanvas* c = Canvas();
    CItemStore* store = Store();
    if (c == nullptr)
        return;
    char text[48];
    FormatWithCommas(spiAmount, text, sizeof text);
    c->DrawTextLine(kTextSlotBase + kSlotSpi, float(x0 + 310), float(top + 233), text, kPanelTextColour);
    c->DrawTextLine(kTextSlotBase + kSlotLoadage, float(x0 + 68), float(top + 236), "Loadage", kPanelTextColour);
    // Only the low 16 bits of the capacity count. A capacity of 0 shows a load of 0% instead of
    // dividing by zero.
    const int capacity = host.carryCapacity ? (host.carryCapacity() & 0xFFFF) : 0;
    const float weight = store != nullptr ? float(store->TotalWeight()) : 0.0f;
    const double ratio = capacity > 0 ? double(weight) / double(capacity) * 100.0 : 0.0;
    // Clamped before the cast, because converting a double outside the int range is undefined.
    // Loads above 100 are shown as they are: a weight of 300 against a capacity of 200 prints
    // "(150%)".
    const int load = int(std::clamp(ratio, -2147483648.0, 2147483647.0));
    std::snprintf(text, sizeof text, "(%3d%%)", load);
    c->DrawTextLine(kTextSlotBase + kSlotLoad, float(x0 + 156), float(top + 236), text, kPanelTextColour);
    const int extended = host.extendedCapacity ? host.extendedCapacity() : 0;
    // Shows the items held against a limit of 80 with the extended capacity, or 60 without it.
    std::snprintf(text, sizeof text, "%d/%d", store != nullptr ? int(store->ItemCount()) : 0,
                  (extended != 0 ? 81 : 61) - 1);
    c->DrawTextLine(kTextSlotBase + kSlotCount, float(x0 + 123), float(top + 236), text, kPanelTextColour);
}

// ---- Tick --------------------------------------------------------------------------

void CInventoryWindow::Tick()
{
    CTracedWindow::Tick();
    if (focusPosition != kNoFocus) {
        // The second test catches the step that has just passed focusEnd, so the timer returns to
        // focusStart in the same tick and the overshoot is dropped. Without a frame time from the
        // host the timer stands still.
        if (!(focusTimer > focusEnd))
            focusTimer += host.frameSeconds ? host.frameSeconds() : 0.0f;
        if (focusTimer > focusEnd)
            focusTimer = focusStart;
    }
    // The step is fixed per tick, so the turning speed follows the tick rate. Opposite directions
    // held together cancel out, yet the preview is still called, with zero for that axis.
    float turn = 0.0f, tilt = 0.0f;
    if (held[0]) turn += 0.05f;
    if (held[1]) turn -= 0.05f;
    if (held[2]) tilt += 0.05f;
    if (held[3]) tilt -= 0.05f;
    if ((held[0] || held[1] || held[2] || held[3]) && host.turnPreview)
        host.turnPreview(turn, tilt);
}
