// The owner window's buying list: the trailing empty entry that waits for the next wanted
// item, the item-kind and item choices, the wanted item, the buying rows and their input.
#include "windows/items/PrivateShopOwnerWindow.h"

#include "core/services/TextLayout.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemKind.h"
#include "interface/HudCanvas.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
// The lists' track and line layout.
constexpr int kTrackX = 214, kTrackY = 5, kTrackLength = 119, kThumbWidth = 9, kThumbHeight = 30;
// Runs the buying side of the owner window, where the trailing unregistered entry is built up by
// choosing an item kind and then an item of that kind. A left press on the selected row opens one
// of two lists. A completed click in the kind list fills the item list, and one in the item list
// puts the wanted item into the last entry. openList tells drawing and input which list is open (0
// none, 1 kinds, 2 items). The kind has to come first, because the items are asked for by
// kindList's clicked entry.
constexpr int kLineWidth = 204, kLineHeight = 15;
}  // namespace

// At kMaxEntries the player gets a notice and nothing is added. Otherwise the new entry has a null
// item, which RenderBuyRows takes as the sign to show the two choice prompts.
void CPrivateShopOwnerWindow::AddEmptyEntry()
{
    if (int(entries.size()) >= kMaxEntries) {
        Notice("You cannot register anymore.");
        return;
    }
    entries.push_back(PrivateShopEntry{});
    ScrollAfterAdd();
}

void CPrivateShopOwnerWindow::SetUpList(CListBox& list, const std::vector<Choice>& choices)
{
    // The caller's choices are const, so a copy is sorted; the stable sort keeps choices with
    // equal text in the order they came.
    std::vector<Choice> sorted = choices;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Choice& a, const Choice& b) { return ListEntryTextLess(a.text.c_str(), b.text.c_str()); });
    // The entries of the kind chosen before go first, so that the count below covers the new
    // choices alone.
    list.entries.clear();
    for (const Choice& choice : sorted)
        list.AddEntry(choice.value, choice.text.c_str());
    list.SetScrollBar(kTrackX, kTrackY, kTrackLength, kThumbWidth, kThumbHeight);
    list.SetItemCount(int(list.entries.size()), kListLines, kLineWidth, kLineHeight);
}

void CPrivateShopOwnerWindow::FillItemList(int which)
{
    if (which == 1) {
        // The kind list is built on its first opening and kept as long as it holds entries.
        if (!kindList->entries.empty())
            return;
        std::vector<Choice> kinds;
        // A kind is offered only if its purchaseList is set and its code is not 255. The code
        // becomes the entry's value, which selects the items later.
        for (const ItemKindRow& row : ITEMKIND)
            if (row.code != 255 && row.purchaseList != 0)
                kinds.push_back(Choice{int32_t(row.code), row.displayText});
        SetUpList(*kindList, kinds);
        return;
    }
    // A new kind makes the item chosen before out of date, so an unregistered last entry loses it.
    // The tooltip lets go first, as it would otherwise point at a deleted item, and the null
    // brings the prompts back.
    if (!entries.empty() && entries.back().item != nullptr && !entries.back().registered) {
        if (entries.back().item == tooltipItem)
            SetTooltipItem(nullptr, 0, 0);
        delete entries.back().item;
        entries.back().item = nullptr;
    }
    // With no clicked kind or no wantedItems hook, the item list is set up empty.
    const ListBoxEntry* kindEntry = kindList->ClickedEntry();
    std::vector<Choice> items;
    if (kindEntry != nullptr && host.wantedItems)
        items = host.wantedItems(uint8_t(kindEntry->value));
    SetUpList(*itemList, items);
}

void CPrivateShopOwnerWindow::SetWantedItem(uint32_t itemNumber, uint8_t itemKind)
{
    if (entries.empty())
        return;
    // A countable item that already has an entry is refused and its click forgotten; items of
    // other kinds may be repeated.
    if (IsCountableItemKind(itemKind) && FindByItemNumber(itemNumber, false) >= 0) {
        Notice("You cannot reregister a stackable item.");
        itemList->clicked = -1;
        return;
    }
    PrivateShopEntry& last = entries.back();
    if (last.registered)
        return;
    // The entry owns its item, so the old one is deleted before it is replaced, after the tooltip
    // has dropped it. Deleting null does nothing, which lets a fresh entry take the same path.
    if (last.item == tooltipItem)
        SetTooltipItem(nullptr, 0, 0);
    delete last.item;
    ItemRecord record{};
    record.kind = itemKind;
    record.itemNumber = itemNumber;
    last.item = new CItemInstance(record);
}

// --- drawing --------------------------------------------------------------------------

void CPrivateShopOwnerWindow::RenderBuyRows()
{
    CHudCanvas* c = Canvas();
    if (c == nullptr)
        return;
    const int x0 = X0(), h = H();
    // Each row's lines in slots of their own (kind, name, count, price), so an unchanged
    // line keeps its rendered text; kind and name are cut to 75 pixels.
    auto slotOf = [](int row, int line) { return kRowTextSlots + 4 * row + line; };
    if (int(entries.size()) >= firstRow) {
        for (int r = 0; r < kRows && firstRow + r < int(entries.size()); ++r) {
            const int index = firstRow + r, dy = kRowHeight * r;
            // Row 2, for example, uses the slots kRowTextSlots + 8 to + 11.
            const int kindSlot = slotOf(r, 0), nameSlot = slotOf(r, 1), countSlot = slotOf(r, 2), priceSlot = slotOf(r, 3);
            const PrivateShopEntry& entry = entries[size_t(index)];
            c->DrawImage(index == selectedRow ? "SelItem_1" : "BackItem_1", float(x0 + 441), float(h + dy - 426));
            for (int line = 0; line < 2; ++line)
                if (hoverMarks[r][line] == 1 || hoverMarks[r][line] == 2)
                    c->DrawImage(hoverMarks[r][line] == 1 ? "mnQdn00" : "mnQdn01", float(x0 + 559),
                                 float(h + dy - (line == 0 ? 419 : 405)));
            if (entry.item != nullptr) {
                const ItemInfo* info = entry.item->GetItemInfo();
                char icon[20];
                IconName(info, icon);
                if (host.drawIcon)
                    host.drawIcon(icon, x0 + 445, h + dy - 422);
                char itemName[sizeof ItemInfo::name + 1];
                // The precision stops the read at the field's size, so a name that fills the field
                // without a terminating zero is still copied correctly.
                std::snprintf(itemName, sizeof itemName, "%.*s", int(sizeof ItemInfo::name),
                              info != nullptr ? info->name : "");
                c->DrawTextLine(kindSlot, float(x0 + 481), float(h + dy - 424),
                                textFit_.Fit(*c, kindSlot, ItemKindName(entry.item->kind), 75), shopmsg::White);
                c->DrawTextLine(nameSlot, float(x0 + 481), float(h + dy - 410), textFit_.Fit(*c, nameSlot, itemName, 75),
                                shopmsg::White);
            }
            char text[48];
            std::snprintf(text, sizeof text, "%d", entry.count);
            // Outside an edit the count is centred in 85 pixels: a text 25 wide gets (85 - 25) / 2
            // = 30 and starts at x0 + 632. The cap keeps that offset from going below zero.
            if (editFocus == 2 && index == selectedRow)
                DrawEditText(countSlot, x0 + 602, h + dy - 424, shopmsg::White, text);
            else
                c->DrawTextLine(countSlot, float(x0 + 602 + (85 - std::min(85, c->TextWidthInSlot(countSlot, text))) / 2),
                                float(h + dy - 424), text, shopmsg::White);
            shopmsg::Grouped(entry.price, text);
            if (editFocus == 3 && index == selectedRow)
                DrawEditText(priceSlot, x0 + 601, h + dy - 410, shopmsg::White, text);
            else
                c->DrawTextLine(priceSlot, float(x0 + 686 - std::min(85, c->TextWidthInSlot(priceSlot, text))),
                                float(h + dy - 410), text, shopmsg::White);
            char name[32];
            std::snprintf(name, sizeof name, entry.registered ? "canBtn_%u" : "putBtn_%u", unsigned(rowButton[r]));
            c->DrawImage(name, float(x0 + 691), float(h + dy - 417));
        }
    }
    // The prompts use the kind and name slots that the loop above skips for an entry without an
    // item. The entry may be scrolled out of view, hence the range test: with 7 entries and
    // firstRow 4, r is 2.
    const int last = int(entries.size()) - 1;
    const int r = last - firstRow;
    if (last >= 0 && r >= 0 && r < kRows && entries[size_t(last)].item == nullptr) {
        const int dy = kRowHeight * r;
        const ListBoxEntry* kindEntry = kindList->ClickedEntry();
        const char* kindText = kindEntry != nullptr ? kindEntry->text : "Item kind";
        c->DrawTextLine(slotOf(r, 0), float(x0 + 481), float(h + dy - 424), textFit_.Fit(*c, slotOf(r, 0), kindText, 75),
                        shopmsg::White);
        c->DrawTextLine(slotOf(r, 1), float(x0 + 481), float(h + dy - 410), "Item name", shopmsg::White);
    }
    // Drawn last, so that the open list covers the rows beneath it.
    if (CListBox* list = OpenList())
        list->RenderList();
}

// --- input ----------------------------------------------------------------------------

CListBox* CPrivateShopOwnerWindow::OpenList() const
{
    return openList == 1 ? kindList : openList == 2 ? itemList : nullptr;
}

int CPrivateShopOwnerWindow::OnBuyShopInput(uint32_t message, int x, int y)
{
    if (message == shopmsg::MouseMove) {
        std::memset(hoverMarks, 0, sizeof hoverMarks);
        for (int r = 0; r < kRows; ++r) {
            if (HitTest(x, y, kKindLine, r))
                hoverMarks[r][0] = 1;
            else if (HitTest(x, y, kNameLine, r))
                hoverMarks[r][1] = 1;
        }
        return kPassed;
    }
    if (message == shopmsg::LeftDown) {
        std::memset(hoverMarks, 0, sizeof hoverMarks);
        // Closing comes before the row tests, because those open a list only when openList is 0;
        // one press can thus close one list and open the other.
        if (OpenList() != nullptr && !OpenList()->StrictlyInside(x, y))
            openList = 0;
        const int x0 = X0(), h = H();
        for (int r = 0; r < kRows; ++r) {
            const int index = firstRow + r;
            // OnCommonInput has already moved the selection to the pressed row, so a single press
            // both selects a row and reaches its fields.
            if (started || index != selectedRow || index >= int(entries.size()) || entries[size_t(index)].registered) {
                continue;
            }
            PrivateShopEntry& entry = entries[size_t(index)];
            if (HitTest(x, y, kKindLine, r)) {
                hoverMarks[r][0] = 2;
                if (openList == 0) {
                    openList = 1;
                    // A choice left from before would be taken for a new one at the next release
                    // and close the list at once.
                    kindList->clicked = -1;
                    FillItemList(1);
                    kindList->Move(x0 + 481, h + kRowHeight * r - 411);
                }
                return kConsumed;
            }
            if (HitTest(x, y, kBuyCountField, r)) {
                if (entry.item != nullptr && IsCountableItemKind(entry.item->kind)) {
                    editFocus = 2;
                    SetFieldEdit(1);
                    entry.count = 0;
                    entry.total = 0;
                }
                return kConsumed;
            }
            if (HitTest(x, y, kNameLine, r)) {
                hoverMarks[r][1] = 2;
                // FillItemList(2) filled the item list when the kind was chosen, so here it only
                // loses its old click and moves under the name line.
                if (openList == 0 && kindList->ClickedEntry() != nullptr) {
                    openList = 2;
                    itemList->clicked = -1;
                    itemList->Move(x0 + 481, h + kRowHeight * r - 397);
                }
                return kConsumed;
            }
            if (HitTest(x, y, kBuyPriceField, r)) {
                editFocus = 3;
                SetFieldEdit(1);
                return kConsumed;
            }
            editFocus = 0;
        }
        return kPassed;
    }
    if (message != shopmsg::LeftUp)
        return kPassed;
    for (int r = 0; r < kRows; ++r) {
        if (rowButton[r] == kDisabled || !HitTest(x, y, kRowButton, r))
            continue;
        rowButton[r] = kNormal;
        // The action needs the release to be on the selected row, so a press on one row and a
        // release over another row's button triggers none.
        const int index = RowAtY(y, int(entries.size()));
        if (index >= 0 && index == selectedRow)
            DoButtonAction(entries[size_t(index)].registered ? 4 : 3);
    }
    // Choosing a kind closes its list but does not open the item list; that takes a press on the
    // name line.
    if (openList == 1 && kindList->ClickedEntry() != nullptr) {
        FillItemList(2);
        openList = 0;
    } else if (openList == 2 && itemList->ClickedEntry() != nullptr) {
        openList = 0;
        // The clicked item is of the clicked kind: the item list was filled from it.
        const ListBoxEntry* kindEntry = kindList->ClickedEntry();
        if (kindEntry != nullptr)
            SetWantedItem(uint32_t(itemList->ClickedEntry()->value), uint8_t(kindEntry->value));
    }
    return kPassed;
}
