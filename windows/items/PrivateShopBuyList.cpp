// The owner window's buying list: the trailing empty entry that waits for the next wanted
// item, the item-kind and item choices, the wanted item, the buying rows and their input.
#include "windows/items/PrivateShopOwnerWindow.h"

#include "core/TextLayout.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemKind.h"
#include "interface/HudCanvas.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
constexpr int kBuyListTextSlot = 7720;
constexpr int kChoiceLines = 8;
constexpr int kChoiceLineHeight = 15;
constexpr int kChoiceWidth = 224;
constexpr int kChoiceHeight = kChoiceLines * kChoiceLineHeight + 10;

void SortChoices(std::vector<CPrivateShopWindow::Choice>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const CPrivateShopWindow::Choice& a, const CPrivateShopWindow::Choice& b) {
        return ListEntryTextLess(a.text.c_str(), b.text.c_str());
    });
}
}  // namespace

void CPrivateShopOwnerWindow::AddEmptyEntry()
{
    if (int(entries.size()) >= kMaxEntries) {
        Notice("You cannot register anymore.");
        return;
    }
    entries.push_back(PrivateShopEntry{});
    ScrollAfterAdd();
}

void CPrivateShopOwnerWindow::FillItemList(int which)
{
    if (which == 1) {
        if (!kindList.empty())
            return;
        for (const ItemKindRow& row : ITEMKIND)
            if (row.code != 255 && row.purchaseList != 0)
                kindList.push_back(Choice{int32_t(row.code), row.displayText});
        SortChoices(kindList);
        listFirst = 0;
        return;
    }
    if (!entries.empty() && entries.back().item != nullptr && !entries.back().registered) {
        delete entries.back().item;
        entries.back().item = nullptr;
    }
    itemList.clear();
    if (kindClicked >= 0 && kindClicked < int(kindList.size()) && host.wantedItems)
        itemList = host.wantedItems(uint8_t(kindList[size_t(kindClicked)].value));
    SortChoices(itemList);
    listFirst = 0;
}

void CPrivateShopOwnerWindow::SetWantedItem(uint32_t itemNumber, uint8_t itemKind)
{
    if (entries.empty())
        return;
    if (IsCountableItemKind(itemKind) && FindByItemNumber(itemNumber, false) >= 0) {
        Notice("You cannot reregister a stackable item.");
        itemClicked = -1;
        return;
    }
    PrivateShopEntry& last = entries.back();
    if (last.registered)
        return;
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
    auto fitted = [c](const char* text, int width) {
        std::string s = text != nullptr ? text : "";
        while (!s.empty() && c->TextWidthInSlot(kBuyListTextSlot, s.c_str()) > width)
            s.pop_back();
        return s;
    };
    if (int(entries.size()) >= firstRow) {
        for (int r = 0; r < kRows && firstRow + r < int(entries.size()); ++r) {
            const int index = firstRow + r, dy = kRowHeight * r;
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
                c->DrawTextLine(kBuyListTextSlot, float(x0 + 481), float(h + dy - 424),
                                fitted(ItemKindName(entry.item->kind), 75).c_str(), shopmsg::White);
                c->DrawTextLine(kBuyListTextSlot, float(x0 + 481), float(h + dy - 410),
                                fitted(info != nullptr ? info->name : "", 75).c_str(), shopmsg::White);
            }
            char text[48];
            std::snprintf(text, sizeof text, "%d", entry.count);
            if (editFocus == 2 && index == selectedRow)
                DrawEditText(kBuyListTextSlot + 1, x0 + 602, h + dy - 424, shopmsg::White, text);
            else
                c->DrawTextLine(kBuyListTextSlot + 1,
                                float(x0 + 602 + (85 - std::min(85, c->TextWidthInSlot(kBuyListTextSlot + 1, text))) / 2),
                                float(h + dy - 424), text, shopmsg::White);
            shopmsg::Grouped(entry.price, text);
            if (editFocus == 3 && index == selectedRow)
                DrawEditText(kBuyListTextSlot + 2, x0 + 601, h + dy - 410, shopmsg::White, text);
            else
                c->DrawTextLine(kBuyListTextSlot + 2, float(x0 + 686 - std::min(85, c->TextWidthInSlot(kBuyListTextSlot + 2, text))),
                                float(h + dy - 410), text, shopmsg::White);
            char name[32];
            std::snprintf(name, sizeof name, entry.registered ? "canBtn_%u" : "putBtn_%u", unsigned(rowButton[r]));
            c->DrawImage(name, float(x0 + 691), float(h + dy - 417));
        }
    }
    const int last = int(entries.size()) - 1;
    const int r = last - firstRow;
    if (last >= 0 && r >= 0 && r < kRows && entries[size_t(last)].item == nullptr) {
        const int dy = kRowHeight * r;
        const char* kindText = kindClicked >= 0 && kindClicked < int(kindList.size())
                                   ? kindList[size_t(kindClicked)].text.c_str()
                                   : "Item kind";
        c->DrawTextLine(kBuyListTextSlot, float(x0 + 481), float(h + dy - 424), fitted(kindText, 75).c_str(), shopmsg::White);
        c->DrawTextLine(kBuyListTextSlot, float(x0 + 481), float(h + dy - 410), "Item name", shopmsg::White);
    }
    RenderChoiceList();
}

void CPrivateShopOwnerWindow::RenderChoiceList()
{
    CHudCanvas* c = Canvas();
    if (c == nullptr || openList == 0)
        return;
    const std::vector<Choice>& list = OpenChoices();
    const int clicked = openList == 1 ? kindClicked : itemClicked;
    c->DrawImage("Name", float(listX), float(listY));
    for (int k = 0; k < kChoiceLines && listFirst + k < int(list.size()); ++k) {
        const int index = listFirst + k;
        if (index == clicked)
            c->DrawImage("SelName", float(listX + 2), float(listY + 5 + kChoiceLineHeight * k));
        c->DrawTextLine(kBuyListTextSlot + 3 + k, float(listX + 5), float(listY + 5 + kChoiceLineHeight * k),
                        list[size_t(index)].text.c_str(), shopmsg::White);
    }
    if (int(list.size()) > kChoiceLines) {
        const int range = int(list.size()) - kChoiceLines;
        c->DrawImage("Sm-Scroll", float(listX + 214), float(listY + 5 + 119 * listFirst / range / 2));
    }
}

// --- input ----------------------------------------------------------------------------

int CPrivateShopOwnerWindow::ChoiceAt(int x, int y) const
{
    if (x <= listX || x >= listX + kChoiceWidth || y <= listY + 5 || y >= listY + kChoiceHeight)
        return -1;
    const int index = listFirst + (y - listY - 5) / kChoiceLineHeight;
    return index < int(const_cast<CPrivateShopOwnerWindow*>(this)->OpenChoices().size()) ? index : -1;
}

int CPrivateShopOwnerWindow::ChoiceListInput(uint32_t message, uintptr_t wParam, int x, int y)
{
    const bool inside = x > listX && x < listX + kChoiceWidth && y > listY && y < listY + kChoiceHeight;
    if (message == shopmsg::LeftDown && inside) {
        const int index = ChoiceAt(x, y);
        if (index >= 0)
            (openList == 1 ? kindClicked : itemClicked) = index;
        return kConsumed;
    }
    if (message == shopmsg::Wheel) {
        int cx = 0, cy = 0;
        if (!host.cursorPoint || !host.cursorPoint(&cx, &cy))
            return kPassed;
        if (host.mirrorPoint)
            host.mirrorPoint(&cx, &cy);
        if (!(cx > listX && cx < listX + kChoiceWidth && cy > listY && cy < listY + kChoiceHeight))
            return kPassed;
        const int range = std::max(0, int(OpenChoices().size()) - kChoiceLines);
        const int delta = int(int16_t(uint16_t((wParam >> 16) & 0xFFFF)));
        listFirst = std::clamp(listFirst + (delta < 0 ? 1 : -1), 0, range);
        return kConsumed;
    }
    return kPassed;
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
        if (openList != 0 && !(x > listX && x < listX + kChoiceWidth && y > listY && y < listY + kChoiceHeight))
            openList = 0;
        const int x0 = X0(), h = H();
        for (int r = 0; r < kRows; ++r) {
            const int index = firstRow + r;
            if (started || index != selectedRow || index >= int(entries.size()) || entries[size_t(index)].registered) {
                continue;
            }
            PrivateShopEntry& entry = entries[size_t(index)];
            if (HitTest(x, y, kKindLine, r)) {
                hoverMarks[r][0] = 2;
                if (openList == 0) {
                    openList = 1;
                    kindClicked = -1;
                    FillItemList(1);
                    listX = x0 + 481;
                    listY = h + kRowHeight * r - 411;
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
                if (openList == 0 && kindClicked >= 0) {
                    openList = 2;
                    itemClicked = -1;
                    listFirst = 0;
                    listX = x0 + 481;
                    listY = h + kRowHeight * r - 397;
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
        const int index = RowAtY(y, int(entries.size()));
        if (index >= 0 && index == selectedRow)
            DoButtonAction(entries[size_t(index)].registered ? 4 : 3);
    }
    if (openList == 1 && kindClicked >= 0) {
        FillItemList(2);
        openList = 0;
    } else if (openList == 2 && itemClicked >= 0 && itemClicked < int(itemList.size()) && kindClicked >= 0 &&
               kindClicked < int(kindList.size())) {
        openList = 0;
        SetWantedItem(uint32_t(itemList[size_t(itemClicked)].value), uint8_t(kindList[size_t(kindClicked)].value));
    }
    return kPassed;
}
