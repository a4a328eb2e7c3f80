/*
 * Shows a warehouse's items or the brigade's log, and turns clicks and drags into requests to the
 * server. A request locks input through SetInputReady(0); the answer fills the list through
 * AddItem and RefreshList, or the log through BeginGuildLog, AddGuildLogLine and EndGuildLog, and
 * the closing call of each unlocks input again. The shown tab decides which store a deposit or
 * withdrawal names, and the scroll position decides which item a grid cell stands for, in drawing
 * and in hit tests alike. The host's callbacks are optional, so each is tested before use and has
 * a fallback or is skipped.
 */
#include "windows/items/WarehouseWindow.h"

#include "core/services/TextLayout.h"
#include "gamedata/ItemKind.h"
#include "gamedata/ItemRecord.h"
#include "gamedata/ItemStore.h"
#include "interface/HudCanvas.h"
#include "windows/items/ItemShopRules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
using namespace WarehouseRules;

// The Win32 values of WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP and WM_MOUSEWHEEL.
constexpr uint32_t kMsgMouseMove = 0x0200;
constexpr uint32_t kMsgLeftDown = 0x0201;
constexpr uint32_t kMsgLeftUp = 0x0202;
constexpr uint32_t kMsgWheel = 0x020A;

// Message types given to writeFieldMessage; the body each one carries is laid out in SendGetItems,
// SendMove and SendLogRequest.
constexpr uint16_t kGetItem = 0x4200;
constexpr uint16_t kMoveItem = 0x4204;
constexpr uint16_t kLogGuildItem = 0x4215;

constexpr uint32_t kTextColour = 0xDEDEDE;
constexpr uint32_t kDimColour = 0x808080;
constexpr uint32_t kRefusalColour = 0xFFF6;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kCell = 32;
constexpr int kLogWidth = 220;
constexpr int kLogLineHeight = 13;
// The question boxes this window opens: 46 and 48 for depositing an item, 49 for withdrawing one,
// 56 and 57 for SPI. While one is open, WndProc handles no mouse input; a new question box needs
// its kind added here.
constexpr int kBoxKinds[] = {46, 48, 49, 56, 57};

// Text slots of the canvas, from the window's base.
constexpr int kSlotLabels = 0;      // 5
constexpr int kSlotSpi = 5;
constexpr int kSlotCount = 6;
constexpr int kSlotStacks = 7;      // 35
// The slots run without gaps: labels 0 to 4, SPI 5, count 6, stacks 7 to 41, log 42 to 53.
// Changing the grid or the log rows shifts what follows, and RestoreDeviceObjects has to cover the
// same ranges.
constexpr int kSlotLog = 42;        // 12

// Kinds whose listed item takes the count of a record with the same unique number.
bool TakesNewCount(uint8_t kind)
{
    return kind == ITEMKIND_ENERGY || kind == ITEMKIND_INGOT || kind == ITEMKIND_BULLET;
}

std::string NameOf(const ItemInfo* info)
{
    // An item without a record gets an empty name, so the texts built from it still work.
    return info != nullptr ? BoundedText(info->name, sizeof info->name, sizeof info->name - 1) : std::string();
}
}  // namespace

CWarehouseWindow::CWarehouseWindow(CNodeBase* parent, const BuildingNpcInfo* source)
    : CTracedWindow("CWarehouseWindow", parent)
{
    if (source != nullptr)
        record = *source;
}

CWarehouseWindow::~CWarehouseWindow() = default;

int32_t CWarehouseWindow::RestoreDeviceObjects()
{
    if (canvas != nullptr) {
        // Each slot that the drawing code writes to gets its font here. The twelve log slots share
        // one font, which lets AddGuildLogLine measure in the first of them for all.
        for (int slot = 0; slot < 5; ++slot)
            canvas->SetTextFont(textSlotBase + kSlotLabels + slot, 8, 0, 0, 128, 32);
        canvas->SetTextFont(textSlotBase + kSlotSpi, 9, 0, 0, 128, 32);
        canvas->SetTextFont(textSlotBase + kSlotCount, 9, 0, 0, 128, 32);
        for (int slot = 0; slot < kRows * kColumns; ++slot)
            canvas->SetTextFont(textSlotBase + kSlotStacks + slot, 8, 0, 1, 256, 32);
        for (int slot = 0; slot < kLogRows; ++slot)
            canvas->SetTextFont(textSlotBase + kSlotLog + slot, 9, 0, 0, 256, 32);
    }
    return CTracedWindow::RestoreDeviceObjects();
}

// ---- Small reads of the host ----

int CWarehouseWindow::X0() const
{
    const int width = host.screenWidth ? host.screenWidth() : 800;
    // Centres a layout 720 pixels wide: a 1024-pixel screen gives (1024 - 720) / 2 = 152, an
    // 800-pixel one gives 40.
    return int(uint32_t(width - 720) >> 1);
}

int CWarehouseWindow::H() const
{
    // Vertical positions are written as this height minus an offset, so the window stays at a
    // fixed distance from the bottom of the screen.
    return host.screenHeight ? host.screenHeight() : 600;
}

const ItemInfo* CWarehouseWindow::Info(uint32_t itemNumber) const
{
    return host.itemInfo ? host.itemInfo(itemNumber) : nullptr;
}

bool CWarehouseWindow::Extended() const
{
    return host.extendedCapacity && host.extendedCapacity() != 0;
}

void CWarehouseWindow::SetInputReady(int ready)
{
    if (host.setInputReady)
        host.setInputReady(ready);
}

void CWarehouseWindow::Print(const char* text, uint32_t colour)
{
    if (host.addMessage)
        host.addMessage(text, colour);
}

// ---- The list ----

void CWarehouseWindow::ResetScroll()
{
    scroll.Reset();
}

// Puts the window back to its first state without asking the server for anything. The selected
// slot is clamped to 0..2, so the window opens on a character tab, never on the brigade's store or
// its log.
void CWarehouseWindow::ResetForEntry()
{
    ResetScroll();
    ClearList();
    tab = host.selectedSlot ? std::clamp(host.selectedSlot(), 0, kCharacterTabs - 1) : 0;
    scrollVisible = kRows;
    dropPending = 0;
    askedUnique_ = 0;
    ++entries;
}

// Destroys the listed items, which the list owns, so pointers from FindItem are invalid
// afterwards. The SPI fields go too, since they came with the same answer.
void CWarehouseWindow::ClearList()
{
    items.clear();
    spiAmount = 0;
    spiUnique = 0;
    listReady = 0;
}

void CWarehouseWindow::RequestItems()
{
    ClearList();
    SendGetItems(host.ownCharacter ? host.ownCharacter() : 0, 2);
}

// Takes one record from a stream and returns the size of that record, so that the next one can be
// found. The new item is neither sorted nor counted for scrolling until RefreshList runs.
size_t CWarehouseWindow::AddItem(const uint8_t* bytes, int)
{
    // Skill records have a size of their own and are stepped over without being listed.
    if (IsSkillKind(bytes[0]))
        return ItemRecord::kSkillSize;
    ItemRecord received;
    // Copied out because the bytes may lie at any alignment in the message.
    std::memcpy(&received, bytes, sizeof received);
    // Money is a record like the others but takes no cell: its amount and unique number are kept
    // aside for the SPI line and for withdrawing.
    if (received.itemNumber == kMoneyItemNumber) {
        spiAmount = received.count;
        spiUnique = received.uniqueNumber;
        return ItemRecord::kSize;
    }
    // For these kinds a repeated unique number updates the count of the listed item. For other
    // kinds InsertItem drops the repeat and the listed item stays as it was.
    if (TakesNewCount(received.kind)) {
        if (CItemInstance* listed = FindItem(received.uniqueNumber)) {
            listed->count = received.count;
            return ItemRecord::kSize;
        }
        items.emplace_back(new CItemInstance(received));
        return ItemRecord::kSize;
    }
    InsertItem(new CItemInstance(received));
    return ItemRecord::kSize;
}

bool CWarehouseWindow::InsertItem(CItemInstance* item)
{
    // Ownership passes in at once, so a rejected item is deleted here. After a false result the
    // caller must not touch the pointer again.
    std::unique_ptr<CItemInstance> owned(item);
    if (owned == nullptr || FindItem(owned->uniqueNumber) != nullptr)
        return false;
    items.push_back(std::move(owned));
    return true;
}

void CWarehouseWindow::SortList()
{
    // Records are looked up anew for each comparison. The sort is not stable, so items that
    // ItemLess ranks as equal may change places between refreshes.
    std::sort(items.begin(), items.end(), [this](const auto& a, const auto& b) {
        return ItemLess(a->kind, a->itemNumber, Info(a->itemNumber), b->kind, b->itemNumber, Info(b->itemNumber));
    });
}

// Closes an item answer: unlocks the input that SendGetItems locked, and brings scrolling and
// order in line with the new contents. RemoveItem uses it too.
void CWarehouseWindow::RefreshList()
{
    SetInputReady(1);
    listReady = 1;
    // The bar counts rows, not items: 40 items give 40 / 7 = 5.
    SetScrollItemCount(GridRowCount(items.size()));
    SortList();
    ++refreshes;
}

// A linear search. The pointer stays good through sorting and growth, because the list moves only
// its owning pointers; it ends with RemoveItem or ClearList.
CItemInstance* CWarehouseWindow::FindItem(uint64_t uniqueNumber) const
{
    for (const auto& item : items)
        if (item->uniqueNumber == uniqueNumber)
            return item.get();
    return nullptr;
}

void CWarehouseWindow::RemoveItem(uint64_t uniqueNumber)
{
    const auto it = std::find_if(items.begin(), items.end(),
                                 [uniqueNumber](const auto& item) { return item->uniqueNumber == uniqueNumber; });
    if (it == items.end())
        return;
    // A drag of the removed item must not keep pointing at it.
    if (dragRecord.item == it->get()) {
        EndOwnDrag();
        dragRecord = WarehouseDragRecord();
    }
    items.erase(it);
    RefreshList();
}

void CWarehouseWindow::SetItemCount(uint64_t uniqueNumber, int32_t count)
{
    // A count of 0 is stored like any other and does not remove the item; an unknown number is
    // ignored.
    if (CItemInstance* item = FindItem(uniqueNumber))
        item->count = count;
}

void CWarehouseWindow::AddItemEnchant(uint64_t uniqueNumber, uint32_t enchantItemNumber)
{
    if (CItemInstance* item = FindItem(uniqueNumber))
        item->AddEnchant(enchantItemNumber);
}

// ---- Scrolling ----

int CWarehouseWindow::ScrollRange() const
{
    return scroll.scrollRange;
}

// Range = count + 1 - the lines shown (the grid's rows or the log's lines), never below 0.
void CWarehouseWindow::SetScrollItemCount(int count)
{
    // The range depends on both values, so the lines shown are set before the count. Callers that
    // switch between grid and log change scrollVisible before calling here.
    scroll.visibleLines = scrollVisible;
    scroll.SetItemCount(std::max(0, count));
}

void CWarehouseWindow::SetScrollPosition(int position)
{
    scroll.position = std::clamp(position, 0, ScrollRange());
}

// The bar at the current screen size: its 159-pixel track right of the grid, the wheel
// over the whole store.
void CWarehouseWindow::PlaceScroll()
{
    // Repeated before each input and each drawing, so that hit tests and picture use the same
    // place even after the screen size changes.
    const int x0 = X0(), h = H();
    scroll.Configure(x0 + 688, h - 419, 159, scrollVisible, 11, 38);
    scroll.SetListArea(x0 + 444, h - 449, x0 + 704, h - 259);
}

// The bar sees every message first: the press on its thumb and the drag that follows, and
// the wheel over the window, are its own.
int CWarehouseWindow::ScrollInput(uint32_t message, uintptr_t wParam, int x, int y)
{
    PlaceScroll();
    switch (message) {
    case kMsgMouseMove: return scroll.MouseMove(x, y);
    case kMsgLeftDown: return scroll.ButtonDown(x, y);
    case kMsgLeftUp: return scroll.ButtonUp();
    case kMsgWheel: {
        // A Win32 wheel message carries screen coordinates, unlike the other mouse messages, so
        // the x and y worked out in WndProc are not used and the cursor is asked for instead.
        int cx = 0, cy = 0;
        if (!host.cursorPoint || !host.cursorPoint(&cx, &cy))
            return kPassed;
        if (host.mirrorPoint)
            host.mirrorPoint(&cx, &cy);
        // The wheel step is the signed high word of wParam: 0xFF88 becomes -120.
        return scroll.Wheel(int(int16_t(uint16_t((wParam >> 16) & 0xFFFF))), cx, cy);
    }
    default: return kPassed;
    }
}

// ---- The brigade log ----

void CWarehouseWindow::BeginGuildLog()
{
    // Runs before the first AddGuildLogLine of an answer. The total is the sum of the lines of all
    // entries, so the two are cleared together.
    totalLogLines = 0;
    logEntries.clear();
}

void CWarehouseWindow::AddGuildLogLine(const GuildLogRecord& log)
{
    LogEntry entry;
    entry.kind = char(log.kind);
    char date[32];
    log.when.FormatTo(date, 26, 0);
    entry.date = date;
    entry.name = BoundedText(log.name, sizeof log.name, sizeof log.name - 1);
    entry.itemNumber = log.itemNumber;
    entry.count = log.count;
    // Money uses the SPI wording, which leaves out the item text.
    const bool isSpi = log.itemNumber == kMoneyItemNumber;
    const std::string prefix = log.rarePrefix != 0 && host.rareName ? host.rareName(log.rarePrefix) : "";
    const std::string suffix = log.rareSuffix != 0 && host.rareName ? host.rareName(log.rareSuffix) : "";
    entry.itemText = ItemText(prefix, NameOf(Info(log.itemNumber)), suffix);
    const std::string line = LogLineText(log, entry.date, entry.itemText, isSpi);
    // Empty only for a kind that is neither deposit nor withdrawal; such a record adds neither an
    // entry nor lines.
    if (line.empty())
        return;
    TextList wrapped;
    if (canvas != nullptr) {
        CHudCanvas* measure = canvas;
        const int slot = textSlotBase + kSlotLog;
        SplitTextByWidth(line.c_str(), kLogWidth, wrapped,
                         [measure, slot](const char* text) { return measure->TextWidthInSlot(slot, text); });
    }
    // Without a canvas there is nothing to measure with, so the line is kept whole and still
    // counts as one.
    if (wrapped.empty())
        wrapped.push_back(line);
    entry.lines = std::move(wrapped);
    totalLogLines += int(entry.lines.size());
    logEntries.push_back(std::move(entry));
}

void CWarehouseWindow::EndGuildLog()
{
    SetInputReady(1);
    // Set before the count is passed on: 30 lines then give a range of 30 + 1 - 11 = 20.
    scrollVisible = kLogVisibleLines;
    SetScrollItemCount(totalLogLines);
}

// ---- Requests ----

void CWarehouseWindow::SendGetItems(uint32_t character, uint8_t store)
{
    // Body: account at 0, character at 4, store at 8, the number 1 at 12. Bytes 9 to 11 stay zero.
    uint8_t body[16] = {};
    const uint32_t account = host.ownAccount ? host.ownAccount() : 0;
    const uint32_t one = 1;
    std::memcpy(body, &account, 4);
    std::memcpy(body + 4, &character, 4);
    body[8] = store;
    std::memcpy(body + 12, &one, 4);
    // Locked before writing and left locked on success; RefreshList unlocks it when the answer is
    // complete.
    SetInputReady(0);
    const int written = host.writeFieldMessage ? host.writeFieldMessage(kGetItem, body, sizeof body) : 0;
    // A request that never left would leave the interface waiting for good.
    if (!written)
        SetInputReady(1);
}

void CWarehouseWindow::SendLogRequest()
{
    uint8_t body[8] = {};
    const uint32_t account = host.ownAccount ? host.ownAccount() : 0;
    const uint32_t character = host.ownCharacter ? host.ownCharacter() : 0;
    std::memcpy(body, &account, 4);
    std::memcpy(body + 4, &character, 4);
    // The same lock as for items, but here EndGuildLog is what lifts it.
    SetInputReady(0);
    const int written = host.writeFieldMessage ? host.writeFieldMessage(kLogGuildItem, body, sizeof body) : 0;
    if (!written)
        SetInputReady(1);
}

void CWarehouseWindow::SendMove(uint64_t uniqueNumber, uint8_t from, uint8_t to, int32_t count)
{
    // Body: unique number at 0, source store at 8, target store at 9, count at 12. Bytes 10 and 11
    // stay zero. Store 0 is the player's side of the move; 1 and 2 come from StoreOfTab.
    uint8_t body[16] = {};
    std::memcpy(body, &uniqueNumber, 8);
    body[8] = from;
    body[9] = to;
    std::memcpy(body + 12, &count, 4);
    SetInputReady(0);
    const int written = host.writeFieldMessage ? host.writeFieldMessage(kMoveItem, body, sizeof body) : 0;
    if (!written)
        SetInputReady(1);
}

void CWarehouseWindow::SendDeposit(uint64_t uniqueNumber, int32_t count)
{
    // The question has been answered, so its item is forgotten. The target store follows the tab
    // shown at this moment, not the one shown when the question was asked.
    askedUnique_ = 0;
    SendMove(uniqueNumber, 0, StoreOfTab(tab), count);
}

void CWarehouseWindow::SendWithdraw(uint64_t uniqueNumber, int32_t count)
{
    askedUnique_ = 0;
    SendMove(uniqueNumber, StoreOfTab(tab), 0, count);
}

// ---- Tabs ----

void CWarehouseWindow::SelectTab(int index)
{
    uint32_t slots[3] = {};
    for (int slot = 0; slot < kCharacterTabs; ++slot)
        slots[slot] = host.slotCharacter ? host.slotCharacter(slot) : 0;
    const uint32_t brigade = host.ownBrigade ? host.ownBrigade() : 0;
    const TabAction action = ChooseTab(Extended(), tab, index, slots, brigade);
    // Returns early without extended capacity or for the current tab. A click on another tab that
    // leads nowhere, such as an empty slot, goes on to end the drag and reset the drop state, but
    // keeps the tab.
    if (action == TabAction::Nothing && !(Extended() && index != tab))
        return;
    // Done before the cases below, because ClearList frees the item that a drag may point to.
    EndOwnDrag();
    scrollVisible = kRows;
    dropPending = 0;
    switch (action) {
    // The tab changes before the request is sent, so the window already shows the new, still empty
    // store while input is locked.
    case TabAction::CharacterStore:
        tab = index;
        ResetScroll();
        ClearList();
        SendGetItems(slots[index], 1);
        break;
    case TabAction::BrigadeStore:
        tab = index;
        ResetScroll();
        ClearList();
        // The brigade's store is asked for with the player's own character; store 2 is what tells
        // it from a character's warehouse.
        SendGetItems(host.ownCharacter ? host.ownCharacter() : 0, 2);
        break;
    // The item list is kept here, since the log has storage of its own; choosing a store tab later
    // clears it.
    case TabAction::BrigadeLog:
        tab = index;
        ResetScroll();
        SendLogRequest();
        break;
    case TabAction::NotInBrigade:
        Print("You are not in a brigade.", kRefusalColour);
        break;
    case TabAction::Nothing:
        break;
    }
}

// ---- Drawing ----

void CWarehouseWindow::RenderTabs()
{
    const int x0 = X0(), h = H();
    // The clamp keeps the image name within store00 to store04.
    const int current = std::clamp(tab, 0, kLogTab);
    char name[32];
    if (Extended()) {
        std::snprintf(name, sizeof name, "store0%d", current);
        canvas->DrawImage(name, float(x0 + 444), float(h - 449));
        // Offsets for the three character labels above the grid and the two brigade labels below
        // it. OnLeftDown tests clicks against the same positions, so both must change together.
        const int labelX[5] = {445, 512, 579, 453, 516};
        const int labelY[5] = {449, 449, 449, 249, 249};
        for (int i = 0; i < 5; ++i) {
            std::string label;
            if (i < kCharacterTabs)
                label = ShortSlotName(host.slotName ? host.slotName(i) : std::string());
            else
                label = i == kBrigadeTab ? "Brigade" : "Brigade Log";
            canvas->DrawTextLine(textSlotBase + kSlotLabels + i, float(x0 + labelX[i]), float(h - labelY[i]),
                                 label.c_str(), i == current ? kTextColour : kDimColour);
        }
        return;
    }
    canvas->DrawImage("store_n", float(x0 + 444), float(h - 449));
    // Without extended capacity a single label is drawn, naming the current character slot.
    const std::string label =
        ShortSlotName(host.slotName && current < kCharacterTabs ? host.slotName(current) : std::string());
    canvas->DrawTextLine(textSlotBase + kSlotLabels, float(x0 + 445), float(h - 449), label.c_str(), kTextColour);
}

void CWarehouseWindow::RenderStore()
{
    const int x0 = X0(), h = H();
    canvas->DrawImage("stespi", float(x0 + 566), float(h - 229));
    canvas->DrawImage("scash", float(x0 + 597), float(h - 233));
    char spi[32];
    ShopRules::FormatGrouped(spi, spiAmount);
    canvas->DrawTextLine(textSlotBase + kSlotSpi, float(x0 + 600), float(h - 232), spi, kTextColour);
    char text[40];
    // With no capacity from the host, 100 is assumed and a character tab shows 100 - 1 = 99:
    // twelve items read "[ 12/99]".
    const int capacity = CapacityOfTab(tab, host.warehouseCapacity ? host.warehouseCapacity() : 100);
    std::snprintf(text, sizeof text, "[%3d/%d]", int(items.size()), capacity);
    canvas->DrawTextLine(textSlotBase + kSlotCount, float(x0 + 652), float(h - 452), text, kTextColour);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            // The position counts rows: at position 2, row 1 and column 3 show item 2 * 7 + 7 + 3
            // = 24.
            const size_t index = size_t(scroll.position) * kColumns + size_t(kColumns * row + column);
            if (index >= items.size())
                continue;
            const CItemInstance& item = *items[index];
            const ItemInfo* info = Info(item.itemNumber);
            const int x = x0 + 457 + kCell * column, y = h - 418 + kCell * row;
            if (info != nullptr && host.drawIcon) {
                char icon[16];
                // Icons are named by the model number padded to eight digits: 1234 becomes
                // 00001234.
                std::snprintf(icon, sizeof icon, "%08u", unsigned(info->modelNumber));
                host.drawIcon(icon, x, y);
            }
            if (IsCountableItemKind(item.kind) && item.count >= 2) {
                std::snprintf(text, sizeof text, "%d", int(item.count));
                const int digits = int(std::strlen(text));
                // Aligned to the right by allowing 6 pixels a digit: "125" starts 18 pixels left
                // of the cell's right-hand anchor.
                canvas->DrawTextLine(textSlotBase + kSlotStacks + row * kColumns + column,
                                     float(x0 + 483 + kCell * column - 6 * digits), float(h - 420 + kCell * row),
                                     text, kWhite);
            }
        }
    }
}

void CWarehouseWindow::RenderLog()
{
    const int x0 = X0(), h = H();
    // Lines are numbered across all entries, so scrolling can start in the middle of a wrapped
    // entry. Drawing stops once the twelve text slots are used.
    int line = 0, shown = 0;
    for (const LogEntry& entry : logEntries) {
        for (const std::string& text : entry.lines) {
            if (line++ < scroll.position)
                continue;
            if (shown >= kLogRows)
                return;
            canvas->DrawTextLine(textSlotBase + kSlotLog + shown, float(x0 + 459),
                                 float(h - 419 + kLogLineHeight * shown), text.c_str(), kTextColour);
            ++shown;
        }
    }
}

void CWarehouseWindow::Render()
{
    CTracedWindow::Render();
    ++renders;
    if (canvas == nullptr)
        return;
    RenderTabs();
    // Placed before it is drawn, as the bar keeps the coordinates of its last placing.
    PlaceScroll();
    scroll.Render(*canvas);
    if (tab == kLogTab)
        RenderLog();
    else
        RenderStore();
}

// ---- Input ----

int CWarehouseWindow::CellAt(int x, int y) const
{
    const int x0 = X0(), h = H();
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            // The first cell covers x0 + 457 to x0 + 486; 487 and 488 are the gap, and the next
            // cell starts at 489. RenderStore draws its icons from the same origin.
            const int left = x0 + 457 + kCell * column, top = h - 418 + kCell * row;
            // 30-pixel cells with 2-pixel gaps; a gap belongs to no cell.
            if (left <= x && x < left + 30 && top <= y && y < top + 30)
                return row * kColumns + column;
        }
    return -1;
}

// Ends a drag only if it began in this window; one from the inventory goes on.
void CWarehouseWindow::EndOwnDrag()
{
    if (host.dragKind && host.dragKind() == kDragKind && host.endDrag)
        host.endDrag();
}

int CWarehouseWindow::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    CTracedWindow::WndProc(message, wParam, lParam);
    // While an answer is awaited, messages are swallowed here, so no second request can start from
    // a click.
    if (host.inputReady && host.inputReady() == 0)
        return kConsumed;
    for (int kind : kBoxKinds)
        if (host.isBoxOpen && host.isBoxOpen(kind))
            return kPassed;
    // The coordinates are signed 16-bit halves of lParam: 0xFFFF is -1, not 65535.
    int x = int(int16_t(uint16_t(uintptr_t(lParam) & 0xFFFF)));
    int y = int(int16_t(uint16_t((uintptr_t(lParam) >> 16) & 0xFFFF)));
    if (host.mirrorPoint)
        host.mirrorPoint(&x, &y);
    if (ScrollInput(message, wParam, x, y) == kConsumed)
        return kConsumed;
    switch (message) {
    case kMsgMouseMove: return OnMouseMove(x, y);
    case kMsgLeftDown: return OnLeftDown(x, y);
    case kMsgLeftUp: return OnLeftUp(x, y);
    default: return kPassed;
    }
}

int CWarehouseWindow::OnMouseMove(int x, int y)
{
    const int x0 = X0(), h = H();
    const int drag = host.dragKind ? host.dragKind() : 0;
    // A release counts as a drop only after a move or press has been seen during the drag;
    // OnLeftUp checks this flag.
    if (drag == kDragKind)
        dropPending = 1;
    if (tab == kLogTab)
        return kPassed;
    if (h - 448 <= y && y <= h - 436) {
        const int lefts[3] = {445, 512, 579};
        // Without extended capacity only the first label exists, and it names the current tab's
        // slot.
        const int tabs = Extended() ? kCharacterTabs : 1;
        for (int i = 0; i < tabs; ++i) {
            if (x0 + lefts[i] <= x && x <= x0 + lefts[i] + 65) {
                const int slot = Extended() ? i : tab;
                const std::string name = host.slotName ? host.slotName(slot) : std::string();
                if (host.textTooltip)
                    host.textTooltip(x, y, name.c_str());
                return kConsumed;
            }
        }
    }
    const int cell = CellAt(x, y);
    const size_t index = size_t(scroll.position) * kColumns + size_t(cell);
    // Off the grid the cell is -1 and the index above is meaningless, so the cell is tested first.
    // Over a gap or an empty cell the host gets a null item.
    if (host.showItem)
        host.showItem(cell >= 0 && index < items.size() ? items[index].get() : nullptr, x, y);
    return kPassed;
}

int CWarehouseWindow::OnLeftDown(int x, int y)
{
    const int x0 = X0(), h = H();
    if (host.dragKind && host.dragKind() == kDragKind)
        dropPending = 1;
    const auto boxOpen = [this](int kind) { return host.isBoxOpen && host.isBoxOpen(kind) != 0; };
    const int64_t held = host.inventorySpi ? host.inventorySpi() : 0;
    // The price is held back from the offer: with 1000 SPI the box allows at most 970. With 30 or
    // less the box does not open. The cap keeps larger sums within a signed 32-bit count.
    if (x0 + 309 <= x && x <= x0 + 411 && h - 246 <= y && y <= h - 230 && !boxOpen(56) && held > kDepositPrice) {
        char text[96];
        std::snprintf(text, sizeof text, "How much do you want to deposit?[price : %d SPI]", kDepositPrice);
        if (host.addBox)
            host.addBox(text, 56, 0, uint32_t(std::min<int64_t>(held - kDepositPrice, INT32_MAX)), 0, 0);
        return kConsumed;
    }
    if (tab != kLogTab && x0 + 598 <= x && x <= x0 + 700 && h - 232 <= y && y <= h - 218 && spiAmount > 0 &&
        !boxOpen(57)) {
        if (host.addBox)
            host.addBox("How much do you want to withdraw?", 57, 0, uint32_t(spiAmount), 0, 0);
        return kConsumed;
    }
    if (h - 448 <= y && y <= h - 436) {
        const int lefts[3] = {445, 512, 579};
        // All three labels take the click whether or not the tab changes; SelectTab decides that.
        for (int i = 0; i < kCharacterTabs; ++i)
            if (x0 + lefts[i] <= x && x <= x0 + lefts[i] + 65) {
                SelectTab(i);
                return kConsumed;
            }
    }
    if (h - 248 <= y && y <= h - 236) {
        if (x0 + 445 <= x && x <= x0 + 510) {
            SelectTab(kBrigadeTab);
            return kConsumed;
        }
        if (x0 + 512 <= x && x <= x0 + 577) {
            SelectTab(kLogTab);
            return kConsumed;
        }
    }
    // Exactly the grid's extent: 7 * 32 - 2 = 222 pixels across and 5 * 32 - 2 = 158 down.
    if (tab != kLogTab && x0 + 457 <= x && x <= x0 + 679 && h - 418 <= y && y <= h - 260) {
        const int cell = CellAt(x, y);
        const size_t index = size_t(scroll.position) * kColumns + size_t(cell);
        if (cell < 0) {
            EndOwnDrag();
            return kConsumed;
        }
        if (index >= items.size())
            return kConsumed;
        CItemInstance* item = items[index].get();
        const ItemInfo* info = Info(item->itemNumber);
        // The record is a member because the host is handed its address and the drop reads it
        // later. Clearing it first leaves nothing of an earlier drag.
        dragRecord = WarehouseDragRecord();
        // An item without a record falls back to its own number for the icon name.
        std::snprintf(dragRecord.iconName, sizeof dragRecord.iconName, "%08u",
                      unsigned(info != nullptr ? info->modelNumber : item->itemNumber));
        const std::string name = NameOf(info);
        std::snprintf(dragRecord.itemName, sizeof dragRecord.itemName, "%s", name.c_str());
        dragRecord.item = item;
        // Cell 16 is column 2 of row 2. The host receives the distance from that cell's corner to
        // the cursor.
        const int column = cell % kColumns, row = cell / kColumns;
        if (host.startDrag)
            host.startDrag(&dragRecord, x - (x0 + 457 + kCell * column), y - (h - 418 + kCell * row));
        return kConsumed;
    }
    return kPassed;
}

void CWarehouseWindow::AskWithdraw(CItemInstance& item)
{
    // The box takes 32-bit values, so the unique number travels in halves: 0x0000000500000007
    // gives low 7 and high 5.
    const uint32_t low = uint32_t(item.uniqueNumber), high = uint32_t(item.uniqueNumber >> 32);
    const ItemInfo* info = Info(item.itemNumber);
    // Countable items open a box limited to the stack's count, and nothing is sent until it is
    // answered. Others go at once, with a count of 1. The item's own kind serves when its record
    // is unknown.
    if (IsCountableItemKind(info != nullptr ? info->kind : item.kind)) {
        askedUnique_ = item.uniqueNumber;
        char text[160];
        std::snprintf(text, sizeof text, "%s How many items do you want to take?", NameOf(info).c_str());
        if (host.addBox)
            host.addBox(text, 49, low, uint32_t(std::max(0, item.count)), low, high);
        return;
    }
    SendWithdraw(item.uniqueNumber, 1);
}

void CWarehouseWindow::AskDeposit(CItemInstance& item)
{
    const uint32_t low = uint32_t(item.uniqueNumber), high = uint32_t(item.uniqueNumber >> 32);
    // Only a notice: kind 39 is not in kBoxKinds, so this window keeps taking input while it is
    // open.
    if (item.wear == 1) {
        if (host.addBox)
            host.addBox("Equipped item cannot be deposited.", 39, 0, 0, 0, 0);
        return;
    }
    const ItemInfo* info = Info(item.itemNumber);
    if (info == nullptr)
        return;
    // Remembered while the question is open; SendDeposit clears it. Unlike a withdrawal, a deposit
    // asks even for a single item, because it has a price.
    askedUnique_ = item.uniqueNumber;
    char text[192];
    if (IsCountableItemKind(info->kind)) {
        std::snprintf(text, sizeof text, "%s How many do you want to deposit?[price:%d(SPI)]", NameOf(info).c_str(),
                      kDepositPrice);
        if (host.addBox)
            host.addBox(text, 46, low, uint32_t(std::max(0, item.count)), low, high);
    } else {
        std::snprintf(text, sizeof text, "Do you want to deposit %s?[price:%d(SPI)]", NameOf(info).c_str(),
                      kDepositPrice);
        if (host.addBox)
            host.addBox(text, 48, low, 1, low, high);
    }
}

int CWarehouseWindow::OnLeftUp(int x, int y)
{
    if (tab == kLogTab)
        return kPassed;
    const int x0 = X0(), h = H();
    const int drag = host.dragKind ? host.dragKind() : 0;
    if (dropPending && drag == kDragKind) {
        CItemInstance* item = dragRecord.item;
        // A withdrawal is asked for only when the item is still the listed one and the drop lands
        // in the panel left of the grid. A drop elsewhere simply ends the drag.
        if (item != nullptr && FindItem(item->uniqueNumber) == item && x0 + 311 <= x && x <= x0 + 403 &&
            h - 453 <= y && y <= h - 255)
            AskWithdraw(*item);
        EndOwnDrag();
        dropPending = 0;
        return kPassed;
    }
    // An item dragged from the inventory onto the grid is offered for deposit. The drag ends even
    // if the host names no item or AskDeposit refuses it.
    if (drag == kInventoryDragKind && x0 + 445 <= x && x <= x0 + 703 && h - 448 <= y && y <= h - 260) {
        if (CItemInstance* item = host.draggedInventoryItem ? host.draggedInventoryItem() : nullptr)
            AskDeposit(*item);
        if (host.endDrag)
            host.endDrag();
        dropPending = 0;
    }
    return kPassed;
}
