/*
 * Shows one of four item lists, five rows at a time, and turns mouse messages into requests to
 * buy, withdraw and register. WndProc passes the mouse point to the move, press, release or wheel
 * handler; these change the tab, scroll position, selection and button states that Render reads.
 * Choosing another tab empties its list and asks the server for it; the answers are appended
 * through AddItem. Withdrawing and registering end in a question box, while a purchase is sent at
 * once. Drawing and hit tests both measure from Left and Bottom, so their offsets must change
 * together.
 */
#include "windows/community/GoodsAgencyWindow.h"

#include "core/services/TextLayout.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "interface/HudCanvas.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr uint32_t kMouseMove = 0x0200;
constexpr uint32_t kLeftButtonDown = 0x0201;
constexpr uint32_t kLeftButtonUp = 0x0202;
constexpr uint32_t kMouseWheel = 0x020A;

// Canvas text slots: five names, then five prices.
constexpr int kNameSlot = 8100;
constexpr int kPriceSlot = 8110;

// Item kinds counted by pieces: the agency takes none of them.
bool IsCountedKind(int kind)
{
    switch (kind) {
    case 18: case 19: case 20: case 21: case 23: case 24: case 27: case 28: case 33: case 34:
        return true;
    default:
        return false;
    }
}

// The name field need not be terminated, so its length is bounded by the field's size. An item
// without an info record gives an empty name.
std::string ItemName(CItemInstance& item)
{
    const ItemInfo* info = item.GetItemInfo();
    return info != nullptr ? std::string(info->name, strnlen(info->name, sizeof info->name)) : std::string();
}

// Hot areas of this window exclude their edges.
bool Inside(int v, int low, int high)
{
    return low < v && v < high;
}
}  // namespace

// The record is copied, so source need not outlive the window; a null source leaves it zeroed.
CGoodsAgencyWindow::CGoodsAgencyWindow(CNodeBase* parent, const BuildingNpcInfo* source)
    : CTracedWindow("CGoodsAgencyWindow", parent)
{
    if (source != nullptr)
        record = *source;
}

CGoodsAgencyWindow::~CGoodsAgencyWindow() = default;

int32_t CGoodsAgencyWindow::InitDeviceObjects()
{
    return CTracedWindow::InitDeviceObjects();
}

int32_t CGoodsAgencyWindow::RestoreDeviceObjects()
{
    // The canvas has to be assigned before this runs, or the ten row texts get no font here.
    if (canvas != nullptr) {
        for (int i = 0; i < kRows; ++i) {
            canvas->SetTextFont(kNameSlot + i, 9, 0, 1, 256, 32);
            canvas->SetTextFont(kPriceSlot + i, 9, 0, 1, 128, 32);
        }
    }
    restored = 1;
    return CTracedWindow::RestoreDeviceObjects();
}

int32_t CGoodsAgencyWindow::InvalidateDeviceObjects()
{
    restored = 0;
    return CTracedWindow::InvalidateDeviceObjects();
}

int32_t CGoodsAgencyWindow::DeleteDeviceObjects()
{
    restored = 0;
    return CTracedWindow::DeleteDeviceObjects();
}

// Clearing a list destroys its items through their unique_ptr, so an item pointer taken from an
// entry earlier is dead afterwards. The current tab stays, and nothing is requested.
void CGoodsAgencyWindow::ClearLists()
{
    for (int i = 0; i < kTabs; ++i) {
        firstVisible[i] = 0;
        selected[i] = -1;
        lists[i].clear();
    }
}

int CGoodsAgencyWindow::Send(uint16_t type, const void* body, size_t length)
{
    return host.writeFieldMessage ? host.writeFieldMessage(type, body, length) : 0;
}

void CGoodsAgencyWindow::Print(const char* text)
{
    if (host.addMessage)
        host.addMessage(text, kNoticeColour);
}

void CGoodsAgencyWindow::HideTooltip()
{
    if (host.showItem)
        host.showItem(nullptr, 0, 0);
}

// Bytes 0 to 3 hold the own character's number, byte 4 the list kind, and the rest stays zero.
// List 2 is asked for with 00 00 00 00 02 00 00 00.
void CGoodsAgencyWindow::RequestList(int listKind)
{
    uint8_t body[8] = {};
    const uint32_t own = listKind == 0 && host.ownCharacter ? host.ownCharacter() : 0;
    std::memcpy(body, &own, sizeof own);
    body[4] = uint8_t(listKind);
    Send(kGetItemList, body, sizeof body);
}

// The scroll position and the selected row number survive the refresh; until enough answers have
// arrived, SelectedEntry returns null for that row.
void CGoodsAgencyWindow::RefreshCurrentList()
{
    const int tab = ListIndex(currentTab);
    lists[tab].clear();
    RequestList(tab);
}

// Entries are appended in order of arrival, which is also the row order. ListIndex clamps the kind
// before it is used as an index, so kind 7 lands in list 3.
void CGoodsAgencyWindow::AddItem(const uint8_t* body, size_t length)
{
    if (body == nullptr || length < sizeof(AuctionInsertBody))
        return;
    AuctionInsertBody message;
    std::memcpy(&message, body, sizeof message);
    AuctionEntry entry;
    entry.listKind = ListIndex(message.listKind);
    entry.text.assign(message.text, strnlen(message.text, sizeof message.text));
    entry.price = message.price;
    std::memcpy(entry.kept, message.kept, sizeof entry.kept);
    entry.item = std::make_unique<CItemInstance>(message.item);
    lists[entry.listKind].push_back(std::move(entry));
}

// Compares all 64 bits and stops at the first match. An enchant for an item not yet listed is
// dropped, so its AddItem has to come first.
void CGoodsAgencyWindow::ApplyEnchant(int listKind, uint64_t uniqueNumber, uint32_t enchantItemNumber)
{
    for (AuctionEntry& entry : lists[ListIndex(listKind)]) {
        if (entry.item && entry.item->uniqueNumber == uniqueNumber) {
            entry.item->AddEnchant(enchantItemNumber);
            return;
        }
    }
}

// Null covers no selection (-1), a selected empty row and an entry without an item, so callers use
// the item unchecked. The pointer leads into the vector and holds until that list changes.
AuctionEntry* CGoodsAgencyWindow::SelectedEntry()
{
    const int tab = ListIndex(currentTab);
    const int index = selected[tab];
    if (index < 0 || index >= int(lists[tab].size()) || !lists[tab][size_t(index)].item)
        return nullptr;
    return &lists[tab][size_t(index)];
}

// The selection is checked before the tab, so on the own list the notice needs a selected item.
void CGoodsAgencyWindow::BuyItem()
{
    AuctionEntry* entry = SelectedEntry();
    if (entry == nullptr)
        return;
    if (currentTab == 0) {
        Print("Purchases cannot be made at your present location.");
        return;
    }
    // Only the low half of the unique number is sent: 0x100000002 goes out as 2.
    const uint32_t number = uint32_t(entry->item->uniqueNumber);
    Send(kBuyItem, &number, sizeof number);
}

// Here the tab is checked first, so the notice appears even without a selection. The entry stays
// in the list while the question is open.
void CGoodsAgencyWindow::CancelItem()
{
    if (currentTab != 0) {
        Print("Auction items cannot be deleted at your present location.");
        return;
    }
    AuctionEntry* entry = SelectedEntry();
    if (entry == nullptr || !host.addBox)
        return;
    char text[160];
    std::snprintf(text, sizeof text, "Would you like to cancel %s from registration?", ItemName(*entry->item).c_str());
    host.addBox(text, 25, uint32_t(entry->item->uniqueNumber));
}

// The first failing check gives its message and ends the attempt, so a worn item is reported as
// worn on any tab. The info record is checked last because the question needs the item's name.
void CGoodsAgencyWindow::TryRegister(CItemInstance* item)
{
    if (item == nullptr)
        return;
    if (item->wear == 1) {
        if (host.addBox)
            host.addBox("Equipped items cannot be sold.", 39, 0);
        return;
    }
    if (IsCountedKind(item->kind)) {
        Print("This present item cannot be agencied.");
        return;
    }
    if (currentTab != 0) {
        Print("You must be at the register in order to register your item.");
        return;
    }
    if (item->GetItemInfo() == nullptr) {
        Print("Receiving information from server...Please try again.");
        return;
    }
    char text[160];
    std::snprintf(text, sizeof text, "Would you like to enter this to %s goods agency shop??", ItemName(*item).c_str());
    // Stored before the box opens, since the box parameter holds just the low 32 bits. A later
    // offer overwrites it.
    registeringUnique = item->uniqueNumber;
    if (host.addBox)
        host.addBox(text, 24, uint32_t(item->uniqueNumber));
}

// Ten entries give a step of 12, so at the farthest first row, 5, the thumb is 60 pixels below its
// top position. An empty list counts as one entry to avoid dividing by zero.
int CGoodsAgencyWindow::ScrollStep() const
{
    const int n = std::max<int>(1, int(lists[ListIndex(currentTab)].size()));
    // More than 121 entries would make the step 0; the thumb then stays at the top.
    return std::max(1, 121 / n);
}

// Seven entries give 2, so the last page shows indices 2 to 6; five or fewer give 0.
int CGoodsAgencyWindow::MaxFirstVisible() const
{
    return std::max(0, int(lists[ListIndex(currentTab)].size()) - kRows);
}

// 1500 becomes "1,500" with two spaces in front. Longer results are not cut: 1234567 gives the
// nine characters "1,234,567".
std::string CGoodsAgencyWindow::PriceText(int32_t price)
{
    char number[24];
    std::snprintf(number, sizeof number, "%d", price);
    char grouped[40];
    GroupDigits(grouped, number, 3, ',');
    char padded[48];
    std::snprintf(padded, sizeof padded, "%7s", grouped);
    return padded;
}

// Centres a layout 720 pixels wide: a width of 1024 gives 152, and the 800 assumed without a
// canvas gives 40.
int CGoodsAgencyWindow::Left() const
{
    return ((canvas != nullptr ? canvas->ScreenWidth() : 800) - 720) / 2;
}

int CGoodsAgencyWindow::Bottom() const
{
    return canvas != nullptr ? canvas->ScreenHeight() : 600;
}

// The picture names end in the state numbers, so an idle OK button (3) draws "sauok3" and a
// pressed one "sauok1".
void CGoodsAgencyWindow::Render()
{
    CTracedWindow::Render();
    if (canvas == nullptr)
        return;
    const int L = Left(), H = Bottom();
    char name[24];
    std::snprintf(name, sizeof name, "staau%d", ListIndex(currentTab));
    canvas->DrawImage(name, float(L + 479), float(H - 453));
    RenderRows();
    std::snprintf(name, sizeof name, "sauok%d", okState);
    canvas->DrawImage(name, float(L + 591), float(H - 246));
    std::snprintf(name, sizeof name, "shmcan0%d", cancelState);
    canvas->DrawImage(name, float(L + 628), float(H - 246));
    canvas->DrawImage("c_scrlbt", float(L + 646), float(H - 435));
    canvas->DrawImage("c_scrlbt", float(L + 646), float(H - 269));
    const int tab = ListIndex(currentTab);
    canvas->DrawImage("c_scrlb", float(L + 646), float(H - 421 + firstVisible[tab] * ScrollStep()));
}

// The slot picture is drawn before the entry is checked, so empty rows keep their frame. Text
// slots follow the visible row, not the list index, so five of each kind serve any scroll
// position.
void CGoodsAgencyWindow::RenderRows()
{
    const int L = Left(), H = Bottom();
    const int tab = ListIndex(currentTab);
    std::vector<AuctionEntry>& list = lists[tab];
    for (int r = 0; r < kRows; ++r) {
        const int index = firstVisible[tab] + r;
        const int y = H - 435 + 36 * r;
        canvas->DrawImage(index == selected[tab] ? "slosel" : "auslot", float(L + 485), float(y));
        if (index < 0 || index >= int(list.size()) || !list[size_t(index)].item)
            continue;
        AuctionEntry& entry = list[size_t(index)];
        if (const ItemInfo* info = entry.item->GetItemInfo()) {
            char icon[16];
            std::snprintf(icon, sizeof icon, "%08u", unsigned(info->modelNumber));
            if (host.drawIcon)
                host.drawIcon(icon, L + 488, y + 3);
        }
        canvas->DrawTextLine(kNameSlot + r, float(L + 518), float(y), ItemName(*entry.item).c_str(), kNameColour);
        canvas->DrawTextLine(kPriceSlot + r, float(L + 518), float(y + 17), PriceText(entry.price).c_str(),
                             kNameColour);
    }
}

// Gives the visible row; the caller adds firstVisible. Rows adjoin every 36 pixels and edges are
// excluded, so y = H - 399, between rows 0 and 1, gives -1.
int CGoodsAgencyWindow::RowAt(int x, int y) const
{
    const int L = Left(), H = Bottom();
    if (!Inside(x, L + 485, L + 642))
        return -1;
    for (int r = 0; r < kRows; ++r)
        if (Inside(y, H - 435 + 36 * r, H - 399 + 36 * r))
            return r;
    return -1;
}

bool CGoodsAgencyWindow::OverOk(int x, int y) const
{
    const int L = Left(), H = Bottom();
    return Inside(x, L + 591, L + 626) && Inside(y, H - 246, H - 230);
}

bool CGoodsAgencyWindow::OverCancel(int x, int y) const
{
    const int L = Left(), H = Bottom();
    return Inside(x, L + 628, L + 663) && Inside(y, H - 246, H - 230);
}

bool CGoodsAgencyWindow::InWindow(int x, int y) const
{
    const int L = Left(), H = Bottom();
    return Inside(x, L + 230, L + 647) && Inside(y, H - 486, H - 211);
}

void CGoodsAgencyWindow::MouseMove(int x, int y)
{
    if (!InWindow(x, y)) {
        HideTooltip();
        return;
    }
    const bool ok = OverOk(x, y), cancel = OverCancel(x, y);
    // Pressed lasts while the pointer moves on the button. A move off it inside the window makes
    // it idle, and coming back makes it hovered, so that release starts no action.
    okState = ok ? (okState == kPressed ? kPressed : kHovered) : kIdle;
    cancelState = cancel ? (cancelState == kPressed ? kPressed : kHovered) : kIdle;
    const int L = Left(), H = Bottom();
    const int tab = ListIndex(currentTab);
    for (int r = 0; r < kRows; ++r) {
        if (!Inside(x, L + 488, L + 518) || !Inside(y, H - 433 + 36 * r, H - 403 + 36 * r))
            continue;
        const int index = firstVisible[tab] + r;
        if (index >= 0 && index < int(lists[tab].size()) && lists[tab][size_t(index)].item && host.showItem)
            host.showItem(lists[tab][size_t(index)].item.get(), x, y);
    }
    // The gaps between the icon squares are not listed here, so the tooltip stays up while the
    // pointer crosses from one icon to the next.
    if (x > L + 518 || (x > L + 430 && x < L + 488) || y < H - 438 || y > H - 253)
        HideTooltip();
}

void CGoodsAgencyWindow::ButtonDown(int x, int y)
{
    if (OverOk(x, y))
        okState = kPressed;
    if (OverCancel(x, y))
        cancelState = kPressed;
    const int L = Left(), H = Bottom();
    for (int i = 0; i < kTabs; ++i) {
        if (!Inside(x, L + 479 + 47 * i, L + 526 + 47 * i) || !Inside(y, H - 453, H - 439))
            continue;
        // From the left the tabs are lists 1, 2, 3 and 0, so the own list comes last.
        const int tab = (i + 1) % kTabs;
        // Clicking the current tab requests nothing. For another tab the old entries must go
        // first, or the answers would be appended to them.
        if (tab != currentTab) {
            currentTab = tab;
            lists[tab].clear();
            RequestList(tab);
        }
    }
    const int row = RowAt(x, y);
    if (row >= 0) {
        const int tab = ListIndex(currentTab);
        // The row may lie below the last entry; it is then drawn as selected, but SelectedEntry
        // returns null for it.
        selected[tab] = firstVisible[tab] + row;
    }
}

void CGoodsAgencyWindow::ButtonUp(int x, int y)
{
    if (OverOk(x, y)) {
        if (okState == kPressed)
            BuyItem();
        okState = kHovered;
    }
    if (OverCancel(x, y)) {
        if (cancelState == kPressed)
            CancelItem();
        cancelState = kHovered;
    }
    const int L = Left(), H = Bottom();
    // A plain click released over the list comes here too; with no item being dragged the hook
    // gives null and TryRegister returns.
    if (Inside(x, L + 485, L + 641) && Inside(y, H - 435, H - 258) && host.draggedInventoryItem)
        TryRegister(host.draggedInventoryItem());
    HideTooltip();
}

// On Windows a wheel message carries screen coordinates, so the point comes from cursorPoint.
// Without that hook it stays at -1, outside the list, and the message passes on.
int CGoodsAgencyWindow::Wheel(uintptr_t wParam)
{
    int x = -1, y = -1;
    if (host.cursorPoint)
        host.cursorPoint(&x, &y);
    const int L = Left(), H = Bottom();
    if (!Inside(x, L + 485, L + 642) || !Inside(y, H - 435, H - 255))
        return kPassed;
    HideTooltip();
    const int tab = ListIndex(currentTab);
    // The high word is signed: 0xFF88 is -120, a turn down. One message moves one row, however
    // large the delta.
    const int delta = int(int16_t((wParam >> 16) & 0xFFFF));
    if (delta > 0)
        firstVisible[tab] = std::max(0, firstVisible[tab] - 1);
    else if (delta < 0)
        firstVisible[tab] = std::min(MaxFirstVisible(), firstVisible[tab] + 1);
    return kConsumed;
}

int CGoodsAgencyWindow::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    CTracedWindow::WndProc(message, wParam, lParam);
    // The registration and purchase questions take every message while open.
    if (host.isBoxOpen && (host.isBoxOpen(24) || host.isBoxOpen(22)))
        return kPassed;
    if (message == kMouseWheel)
        return Wheel(wParam);
    if (message != kMouseMove && message != kLeftButtonDown && message != kLeftButtonUp)
        return kPassed;
    // The cast keeps points left of or above the client area negative: 0xFFFF becomes -1, not
    // 65535.
    int x = int(int16_t(lParam & 0xFFFF));
    int y = int(int16_t((lParam >> 16) & 0xFFFF));
    if (host.mirrorPoint)
        host.mirrorPoint(&x, &y);
    if (message == kMouseMove)
        MouseMove(x, y);
    else if (message == kLeftButtonDown)
        ButtonDown(x, y);
    else
        ButtonUp(x, y);
    return kPassed;
}
