// The owner window's drawing and input (the buying rows are in PrivateShopBuyList.cpp).
#include "windows/items/PrivateShopOwnerWindow.h"

#include "core/services/TextLayout.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemKind.h"
#include "interface/HudCanvas.h"

#include <cstdio>
#include <cstring>

namespace {
// Draws the owner window and routes its messages, either minimized to a sign or expanded with a
// shop view (view 0) and a trade log (view 1). In the shop view a message is offered to the open
// choice list, then to typing, the scroll bar and the tabs, then to OnCommonInput, and last to the
// handler of the selling or buying rows. The order matters: OnCommonInput sets selectedRow and
// ends the field edit before the row handlers read the one and start the other anew. selectedRow
// is an index into entries, not a screen row.
constexpr int kOwnerTextSlot = 7700;   // the shop name, the shop total (+4) and the sign (+5)
constexpr int kShopDragInventoryItem = 1;
constexpr int kShopDragEntry = 6;

// The cap keeps right-aligned text from starting left of its field: a price 120 wide counts as 85
// and starts at x0 + 686 - 85 = x0 + 601, not at x0 + 566.
int CappedWidth(int width, int cap) { return width > cap ? cap : width; }

// The messages that carry typing: characters, a keyboard layout change and the input
// method's composition.
bool IsTypingMessage(uint32_t message)
{
    switch (message) {
    case 0x0051:   // WM_INPUTLANGCHANGE
    case 0x0102:   // WM_CHAR
    case 0x010D:   // WM_IME_STARTCOMPOSITION
    case 0x010E:   // WM_IME_ENDCOMPOSITION
    case 0x010F:   // WM_IME_COMPOSITION
    case 0x0281:   // WM_IME_SETCONTEXT
        return true;
    default:
        return false;
    }
}
}  // namespace

// --- drawing --------------------------------------------------------------------------

void CPrivateShopOwnerWindow::RenderMinimized()
{
    CHudCanvas* c = Canvas();
    if (c == nullptr)
        return;
    const int w = W(), h = H();
    c->BeginBatch();
    c->DrawImage("selbar", float(w - 210), float(h - 57));
    c->DrawTextLine(kOwnerTextSlot + 5, float(w - 205), float(h - 55), kind == kSellingShop ? "Selling shop" : "Purchasing shop",
                    shopmsg::White);
    char name[16];
    // The state value is the last digit of the picture's name, so a new state needs a picture with
    // that number.
    std::snprintf(name, sizeof name, "c_up0%d", minimizeState);
    c->DrawImage(name, float(w - 15), float(h - 53));
    c->EndBatch();
}

void CPrivateShopOwnerWindow::Render()
{
    if (!expanded) {
        RenderMinimized();
        return;
    }
    // The inventory is drawn before this window opens its batch, and also when there is no canvas
    // here.
    if (host.renderInventory)
        host.renderInventory();
    CHudCanvas* c = Canvas();
    if (c == nullptr)
        return;
    // Everything draws through the canvas in one batch: pictures and icons share sprite
    // passes, and the lines go out together.
    c->BeginBatch();
    // The background goes first because the rest of the window is drawn over it.
    c->DrawImage("sellback", float(X0() + 424), float(H() - 477));
    if (view == 1) {
        RenderLog();
    } else {
        RenderFrame();
        if (kind == kSellingShop)
            RenderSellRows();
        else
            RenderBuyRows();
    }
    c->EndBatch();
}

// Relies on Render for the canvas test and the open batch. RenderSellRows and RenderLog do the
// same, so none of the three can be called on its own without both.
void CPrivateShopOwnerWindow::RenderFrame()
{
    CHudCanvas* c = Canvas();
    const int x0 = X0(), h = H();
    char name[32];
    std::snprintf(name, sizeof name, "BackTab_%d", kind == kBuyingShop ? 1 : 0);
    c->DrawImage(name, float(x0 + 435), float(h - 447));
    c->DrawImage(kind == kSellingShop ? "BackList_0" : "BackList", float(x0 + 441), float(h - 426));
    std::snprintf(name, sizeof name, "c_down0%d", minimizeState);
    c->DrawImage(name, float(x0 + 740), float(h - 472));
    c->DrawImage("BackTotal", float(x0 + 605), float(h - 455));
    char total[48];
    shopmsg::Grouped(shopTotal, total);
    // The right edge stays at x0 + 737: a total 60 wide starts at x0 + 677. The width is measured
    // in the slot that draws the text.
    c->DrawTextLine(kOwnerTextSlot + 4, float(x0 + 737 - c->TextWidthInSlot(kOwnerTextSlot + 4, total)), float(h - 455), total,
                    shopmsg::White);
    c->DrawImage("BackName", float(x0 + 435), float(h - 234));
    if (editFocus == 1)
        DrawEditText(kOwnerTextSlot, x0 + 475, h - 234, shopmsg::White, shopName);
    else
        c->DrawTextLine(kOwnerTextSlot, float(x0 + 475), float(h - 234), shopName, shopmsg::White);
    std::snprintf(name, sizeof name, "startBtn_%d", startState);
    c->DrawImage(name, float(x0 + 677), float(h - 234));
    std::snprintf(name, sizeof name, "stopBtn_%d", stopState);
    c->DrawImage(name, float(x0 + 716), float(h - 234));
    c->DrawImage("c_scrlb", float(x0 + 736), float(h + thumbOffset - 425));
}

void CPrivateShopOwnerWindow::RenderSellRows()
{
    CHudCanvas* c = Canvas();
    const int x0 = X0(), h = H();
    if (int(entries.size()) < firstRow)
        return;
    // The loop ends at the last screen row or the last entry, whichever comes first: with firstRow
    // 3 and 5 entries, two rows are drawn.
    for (int r = 0; r < kRows && firstRow + r < int(entries.size()); ++r) {
        const int index = firstRow + r, dy = kRowHeight * r;
        const PrivateShopEntry& entry = entries[size_t(index)];
        // Four slots per row as in the buying rows, but in the order name, count, price, total, so
        // what a slot holds depends on the shop's kind.
        const int nameSlot = kRowTextSlots + 4 * r, countSlot = nameSlot + 1, priceSlot = nameSlot + 2,
                  totalSlot = nameSlot + 3;
        char name[32];
        std::snprintf(name, sizeof name, index == selectedRow ? "SelItem_%d" : "BackItem_%d", 0);
        c->DrawImage(name, float(x0 + 441), float(h + dy - 426));
        // An entry without an item still gets its row; info is then null and the name empty.
        const ItemInfo* info = entry.item != nullptr ? entry.item->GetItemInfo() : nullptr;
        char icon[20];
        IconName(info, icon);
        if (host.drawIcon)
            host.drawIcon(icon, x0 + 445, h + dy - 422);
        // The name is cut to what fits 67 pixels.
        char itemName[sizeof ItemInfo::name + 1];
        std::snprintf(itemName, sizeof itemName, "%.*s", int(sizeof ItemInfo::name), info != nullptr ? info->name : "");
        c->DrawTextLine(nameSlot, float(x0 + 503), float(h + dy - 424), textFit_.Fit(*c, nameSlot, itemName, 67),
                        shopmsg::White);
        char text[48];
        std::snprintf(text, sizeof text, "%d", entry.count);
        // A count under edit is drawn from the field's left edge. Otherwise it is centred in 67
        // pixels: a text 27 wide gets (67 - 27) / 2 = 20 and starts at x0 + 523.
        if (editFocus == 2 && index == selectedRow)
            DrawEditText(countSlot, x0 + 503, h + dy - 410, shopmsg::White, text);
        else
            c->DrawTextLine(countSlot, float(x0 + 503 + (67 - CappedWidth(c->TextWidthInSlot(countSlot, text), 67)) / 2),
                            float(h + dy - 410), text, shopmsg::White);
        shopmsg::Grouped(entry.price, text);
        if (editFocus == 3 && index == selectedRow)
            DrawEditText(priceSlot, x0 + 601, h + dy - 424, shopmsg::White, text);
        else
            c->DrawTextLine(priceSlot, float(x0 + 686 - CappedWidth(c->TextWidthInSlot(priceSlot, text), 85)),
                            float(h + dy - 424), text, shopmsg::White);
        // Count, price and total take turns in the same buffer, so one has to be drawn before the
        // next is written.
        shopmsg::Grouped(entry.total, text);
        c->DrawTextLine(totalSlot, float(x0 + 686 - CappedWidth(c->TextWidthInSlot(totalSlot, text), 85)),
                        float(h + dy - 410), text, shopmsg::White);
        std::snprintf(name, sizeof name, entry.registered ? "canBtn_%u" : "putBtn_%u", unsigned(rowButton[r]));
        c->DrawImage(name, float(x0 + 691), float(h + dy - 417));
    }
}

void CPrivateShopOwnerWindow::RenderLog()
{
    CHudCanvas* c = Canvas();
    const int x0 = X0(), h = H();
    c->DrawImage(kind == kSellingShop ? "sellLogTab" : "buyLogTab", float(x0 + 435), float(h - 447));
    c->DrawImage("c_scrlb", float(x0 + 736), float(h + thumbOffset - 425));
    for (int k = 0; k < kLogRows && firstRow + k < int(tradeLog.size()); ++k) {
        if (firstRow + k < 0)
            continue;
        const LogLine& line = tradeLog[size_t(firstRow + k)];
        c->DrawTextLine(kLogTextSlots + k, float(x0 + 445), float(h - 426 + 15 * k), line.text.c_str(),
                        line.colour);
    }
}

// --- input ----------------------------------------------------------------------------

int CPrivateShopOwnerWindow::OnMinimizedInput(uint32_t message, int x, int y)
{
    // Messages other than the three mouse ones arrive with the point 0, 0; that does no harm, as
    // the result is used for mouse messages alone.
    const bool over = HitTest(x, y, kMinimizedSign, 0);
    if (message == shopmsg::MouseMove) {
        if (minimizeState != kPressed)
            minimizeState = over ? kHover : kNormal;
    } else if (message == shopmsg::LeftDown && over) {
        minimizeState = kPressed;
    } else if (message == shopmsg::LeftUp && over) {
        minimizeState = kNormal;
        expanded = 1;
    }
    return kPassed;
}

int CPrivateShopOwnerWindow::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    int x = 0, y = 0;
    if (message == shopmsg::MouseMove || message == shopmsg::LeftDown || message == shopmsg::LeftUp)
        MousePoint(lParam, &x, &y);
    if (!expanded && view == 0)
        return OnMinimizedInput(message, x, y);
    // The open list lies over the rows, so it gets the message first; a press it consumes cannot
    // select the row beneath it.
    if (view == 0 && OpenList() != nullptr && OpenList()->WndProc(message, wParam, lParam) == kConsumed)
        return kConsumed;
    // Typing ends in this branch whether a field took it or not, so it does not reach the scroll
    // bar or the mouse handlers.
    if (view == 0 && IsTypingMessage(message)) {
        // The name takes the typing through the text edit; the count and price take the
        // characters themselves.
        if (editFocus == 1)
            return TypeName(message, wParam, lParam);
        if (message == shopmsg::Char)
            EditNumber(uint8_t(wParam & 0xFF));
        // Typing that reaches no field must not pile up in the text edit the chat line
        // opens with.
        if (editFocus == 0 && !ChatInputMode() && host.fieldEditing && !host.fieldEditing() && host.resetChatInput)
            host.resetChatInput();
        return kPassed;
    }
    // Comes before the press handling, so that a press the scroll bar consumes changes neither the
    // selection nor the shop name.
    if (ScrollInput(message, wParam, x, y, 731, GetScrollRange()) == kConsumed)
        return kConsumed;
    if (message == shopmsg::LeftDown) {
        if (HitTest(x, y, kWholeWindow, 0) && host.bringToFront)
            host.bringToFront();
        for (int t = 0; t < 2; ++t)
            if (HitTest(x, y, kTab, t)) {
                // The tab's index is the view's number. Both views share the row counts and
                // firstRow, so the counts are switched before the scroll call; the shop opens at
                // its top and the log at its end.
                view = uint8_t(t);
                if (t == 0) {
                    totalRows = 16;
                    visibleRows = kRows;
                    ScrollToTop();
                } else {
                    visibleRows = kLogRows;
                    totalRows = int32_t(tradeLog.size());
                    ScrollToEnd();
                }
                return kConsumed;
            }
    }
    // The shop's buttons and fields are not drawn in the log view, so they must not answer the
    // mouse there.
    if (view == 1)
        return kPassed;
    // A press on a row is passed on after the selection has moved, which lets the same click start
    // an edit in that row.
    if (OnCommonInput(message, x, y) == kConsumed)
        return kConsumed;
    return kind == kSellingShop ? OnSellInput(message, x, y) : OnBuyShopInput(message, x, y);
}

int CPrivateShopOwnerWindow::OnCommonInput(uint32_t message, int x, int y)
{
    const bool dragging = host.dragKind && host.dragKind() != 0;
    if (message == shopmsg::MouseMove) {
        // A disabled start button stops the hover of the stop button too. Pressed buttons keep
        // their picture while the mouse moves.
        if (startState != kDisabled) {
            if (startState != kPressed)
                startState = HitTest(x, y, kStartButton, 0) ? kHover : kNormal;
            if (stopState != kPressed)
                stopState = HitTest(x, y, kStopButton, 0) ? kHover : kNormal;
        }
        if (minimizeState != kPressed)
            minimizeState = HitTest(x, y, kMinimizeButton, 0) ? kHover : kNormal;
        for (int r = 0; r < kRows; ++r)
            if (rowButton[r] != kDisabled && rowButton[r] != kPressed)
                rowButton[r] = HitTest(x, y, kRowButton, r) ? kHover : kNormal;
        // The tooltip is left alone during a drag. Off the icon column, or where RowAtY finds no
        // entry, the item stays null and the tooltip is cleared.
        if (!dragging) {
            CItemInstance* item = nullptr;
            if (HitTest(x, y, kIconColumn, 0)) {
                const int index = RowAtY(y, int(entries.size()));
                if (index >= 0)
                    item = entries[size_t(index)].item;
            }
            SetTooltipItem(item, x, y);
        }
        return kPassed;
    }
    if (message == shopmsg::LeftDown) {
        // A press first ends the current edit; the field under the mouse, if there is one, starts
        // its own further on.
        editFocus = 0;
        SetFieldEdit(0);
        if (startState != kDisabled && HitTest(x, y, kStartButton, 0))
            startState = kPressed;
        else if (stopState != kDisabled && HitTest(x, y, kStopButton, 0))
            stopState = kPressed;
        else if (stopState != kDisabled && HitTest(x, y, kMinimizeButton, 0))
            minimizeState = kPressed;
        // The selection takes the entry's index: screen row 2 with firstRow 4 selects entry 6. A
        // press off the rows, or one made during a drag, leaves -1.
        bool selected = false;
        for (int r = 0; r < kRows; ++r) {
            if (rowButton[r] != kDisabled && HitTest(x, y, kRowButton, r))
                rowButton[r] = kPressed;
            if (!dragging && HitTest(x, y, kWholeRow, r)) {
                const int index = RowAtY(y, int(entries.size()));
                if (index >= 0) {
                    selectedRow = index;
                    selected = true;
                }
            }
        }
        if (!selected)
            selectedRow = -1;
        if (!started) {
            if (HitTest(x, y, kNameField, 0)) {
                editFocus = 1;
                SetFieldEdit(1);
                // The text edit is shared with the chat line: typing goes on from the name.
                if (host.setEditText)
                    host.setEditText(shopName);
                // Consumed, because OnSellInput would otherwise set editFocus back to 0 with the
                // same press.
                return kConsumed;
            }
            // Before the shop starts, a press elsewhere empties the name. The start button is left
            // out, so the typed name is still there when the release runs DoButtonAction(1).
            if (!HitTest(x, y, kStartButton, 0)) {
                std::memset(shopName, 0, sizeof shopName);
                if (host.resetChatInput)
                    host.resetChatInput();
            }
        }
        return kPassed;
    }
    if (message == shopmsg::LeftUp) {
        if (startState != kDisabled && HitTest(x, y, kStartButton, 0)) {
            // The state goes back to normal before the action runs, so that a state set by the
            // action is not overwritten.
            startState = kNormal;
            DoButtonAction(1);
        }
        if (stopState != kDisabled && HitTest(x, y, kStopButton, 0)) {
            stopState = kNormal;
            DoButtonAction(2);
        }
        if (stopState != kDisabled && HitTest(x, y, kMinimizeButton, 0)) {
            minimizeState = kNormal;
            expanded = 0;
            // Consumed, so the release that minimizes the window does not also act on a row.
            return kConsumed;
        }
    }
    return kPassed;
}

int CPrivateShopOwnerWindow::OnSellInput(uint32_t message, int x, int y)
{
    const int dragKind = host.dragKind ? host.dragKind() : 0;
    const int x0 = X0(), h = H();
    if (message == shopmsg::MouseMove) {
        // Marks that the entry drag has gone on after its first press. A press and release without
        // a move leaves this 0, so the release ends the drag and keeps the entry.
        if (dragKind == kShopDragEntry)
            dragPending = 1;
        return kPassed;
    }
    if (message == shopmsg::LeftDown) {
        editFocus = 0;
        if (dragKind == kShopDragEntry)
            dragPending = 1;
        for (int r = 0; r < kRows; ++r) {
            const int index = firstRow + r;
            // Only the selected, unregistered entry of a shop that has not started can be edited.
            if (started || index != selectedRow || index >= int(entries.size()) || entries[size_t(index)].registered)
                continue;
            if (HitTest(x, y, kSellPriceField, r)) {
                editFocus = 3;
                SetFieldEdit(1);
                return kConsumed;
            }
            if (HitTest(x, y, kSellCountField, r)) {
                PrivateShopEntry& entry = entries[size_t(index)];
                if (entry.item != nullptr && IsCountableItemKind(entry.item->kind)) {
                    editFocus = 2;
                    SetFieldEdit(1);
                    // Typing starts from zero, and the total is cleared with the count it belongs
                    // to. An item that is not countable keeps its count, though the press is still
                    // consumed.
                    entry.count = 0;
                    entry.total = 0;
                }
                return kConsumed;
            }
        }
        // A drag starts from the icon column with no other drag running. RowAtY gives an entry
        // index, so firstRow is taken off to get the screen row, whose icon area ends 36 pixels
        // below the row's top.
        if (dragKind == 0 && !dragPending && x >= x0 + 445 && x <= x0 + 473 && y >= h - 426) {
            const int index = RowAtY(y, int(entries.size()));
            const int r = index - firstRow;
            if (index >= 0 && y <= h + kRowHeight * r - 390 && !entries[size_t(index)].registered) {
                CItemInstance* item = entries[size_t(index)].item;
                char icon[20];
                IconName(item->GetItemInfo(), icon);
                draggedEntry = item;
                // The last two values are the grab point within the icon, counted from one pixel
                // outside its corner: a press at x0 + 450 gives 6, with the icon drawn from x0 +
                // 445.
                if (host.setDragEntry)
                    host.setDragEntry(icon, item, x - x0 - 444, y - kRowHeight * r - h + 423);
                SetTooltipItem(nullptr, 0, 0);
            }
        }
        return kPassed;
    }
    if (message != shopmsg::LeftUp)
        return kPassed;
    // An inventory item dropped on the list becomes an entry, but only until the shop starts.
    if (!started && HitTest(x, y, kListArea, 0) && dragKind == kShopDragInventoryItem && host.draggedItem)
        AddInventoryItem(host.draggedItem());
    for (int r = 0; r < kRows; ++r) {
        if (rowButton[r] == kDisabled || !HitTest(x, y, kRowButton, r))
            continue;
        rowButton[r] = kNormal;
        const int index = RowAtY(y, int(entries.size()));
        if (index >= 0 && index == selectedRow) {
            DoButtonAction(entries[size_t(index)].registered ? 4 : 3);
            return kConsumed;
        }
    }
    // The drop area is the 424 pixels left of this window's background, starting at the same top
    // edge; an entry released there leaves the shop.
    if (dragPending && dragKind == kShopDragEntry && x >= x0 && x <= x0 + 424 && y >= h - 477 && y <= h - 202 &&
        draggedEntry != nullptr) {
        // The entry is looked up by the item's unique number, as no index was stored when the drag
        // began; a negative result removes nothing.
        const int index = FindByUnique(draggedEntry->uniqueNumber);
        if (index >= 0) {
            RemoveEntry(index);
            UpdateShopTotal();
        }
    }
    // The drag ends wherever the entry was dropped. The pointer is cleared as well, since its item
    // may have just left the list.
    if (dragPending || draggedEntry != nullptr) {
        draggedEntry = nullptr;
        if (host.endDrag)
            host.endDrag();
    }
    dragPending = 0;
    return kPassed;
}
