/*
 * Runs the item shop's goods lists, piece counts, drawing and input. Offered records gather in
 * per-tab lists; finishing a list gives it a parallel array of counts, and until then its tab
 * draws no rows. Mouse and key handlers change counts, selection and scroll, and the total is
 * recomputed from all counts on demand instead of being stored. Buying turns counts into server
 * requests, while selling starts with a question box and is sent by a separate call. Everything
 * outside the window is reached through host hooks, mostly tested before use, with a default where
 * a value is needed.
 */
#include "windows/items/ItemShopWindow.h"

#include "core/services/ParamFactorRules.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemKind.h"
#include "interface/HudCanvas.h"
#include "windows/items/ItemShopRules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace
{
// These are the Win32 WM_ message numbers, written out so that the file builds without the Windows
// headers.
constexpr uint32_t kMsgMouseMove = 0x0200;
constexpr uint32_t kMsgLeftDown = 0x0201;
constexpr uint32_t kMsgLeftUp = 0x0202;
constexpr uint32_t kMsgRightDown = 0x0204;
constexpr uint32_t kMsgWheel = 0x020A;
constexpr uint32_t kMsgChar = 0x0102;

constexpr uint16_t kBuyItem = 0x4005;
constexpr uint16_t kSellItem = 0x4007;
constexpr uint16_t kBuyColorItem = 0x4010;

constexpr uint32_t kTextColour = 0xDEDEDE;
constexpr uint32_t kRefusalColour = 0xFFF6;
constexpr uint32_t kWaitColour = 0xFFB4FF;

constexpr int kArmourPosition = 5;

// Strict on both sides, as every hit test of the window.
bool Inside(int x, int y, int left, int right, int top, int bottom)
{
    return left < x && x < right && top < y && y < bottom;
}

// The record's name, which need not end inside its field.
void CopyName(char (&out)[44], const char* name, size_t size)
{
    // At most 43 characters are read and copied, so the terminator always fits and a field without
    // one is not read past its end.
    const size_t n = strnlen(name, std::min(size, sizeof out - 1));
    std::memcpy(out, name, n);
    out[n] = '\0';
}

// Counts stay in 0 to 2147483647: -5 becomes 0 and 3000000000 becomes 2147483647. Callers compute
// in 64 bits so that the clamp sees the true value.
int32_t ClampCount(int64_t count)
{
    return int32_t(std::clamp<int64_t>(count, 0, std::numeric_limits<int32_t>::max()));
}
}  // namespace

CItemShopWindow::CItemShopWindow(CNodeBase* owner, const Building& building) : CUiWindow(owner), building_(building)
{
    SetTaxRate(0.0f);
}

CItemShopWindow::~CItemShopWindow() = default;

int32_t CItemShopWindow::InitDeviceObjects()
{
    return 0;
}

// The pictures and text lines live in the canvas, which restores them with the device.
int32_t CItemShopWindow::RestoreDeviceObjects()
{
    if (canvas != nullptr) {
        // Seventeen text slots: 0-4 names, 5-9 prices, 10-14 counts, 15 the total, 16 the tax
        // line. Names and the tax line get 256 where the others get 128. Render uses the same
        // offsets from textSlotBase, so both places must change together.
        for (int slot = 0; slot < 3 * kRows + 2; ++slot)
            canvas->SetTextFont(textSlotBase + slot, 9, 4, 1, slot < kRows ? 256 : (slot == 3 * kRows + 1 ? 256 : 128),
                                32);
    }
    return 0;
}

int32_t CItemShopWindow::InvalidateDeviceObjects()
{
    return 0;
}

int32_t CItemShopWindow::DeleteDeviceObjects()
{
    return 0;
}

void CItemShopWindow::Tick() {}

float CItemShopWindow::TaxRate() const
{
    float rate;
    // The float's bits are copied, not its value converted: userWord is an integer store and a
    // cast would lose the fraction and read back wrongly.
    std::memcpy(&rate, &userWord, sizeof rate);
    return rate;
}

void CItemShopWindow::SetTaxRate(float percent)
{
    std::memcpy(&userWord, &percent, sizeof userWord);
}

int CItemShopWindow::X0() const
{
    const int width = host.screenWidth ? host.screenWidth() : 800;
    // Centres a layout 720 wide: a screen of 800 gives 40, one of 1024 gives 152.
    return int(uint32_t(width - 720) >> 1);
}

int CItemShopWindow::H() const
{
    return host.screenHeight ? host.screenHeight() : 600;
}

const ItemInfo* CItemShopWindow::Info(uint32_t itemNumber) const
{
    // Without the hook every item counts as unknown, which callers must handle just like a record
    // that has not arrived.
    return host.itemInfo ? host.itemInfo(itemNumber) : nullptr;
}

uint64_t CItemShopWindow::Spi() const
{
    // With no hook the SPI held is 0, so any count that costs something is refused.
    return host.spiHeld ? host.spiHeld() : 0;
}

void CItemShopWindow::Print(const char* text, uint32_t colour)
{
    if (host.addMessage)
        host.addMessage(text, colour, 0);
}

void CItemShopWindow::HideTooltip()
{
    if (host.showItemTooltip)
        host.showItemTooltip(0, 0, 0);
}

// ---- The goods list ----

void CItemShopWindow::EmptyLists()
{
    // The lists own their entries, so pointers handed out by FindColorItem end here. Counts,
    // scroll and selection are positions in a list and mean nothing once it is emptied, hence they
    // are reset together.
    for (int tab = 0; tab < kTabs; ++tab) {
        counts[tab].clear();
        hasCounts[tab] = false;
        scroll[tab].Reset();
        selected[tab] = -1;
        lists[tab].clear();
    }
}

void CItemShopWindow::ResetShop()
{
    const uint16_t unitKind = host.ownUnitKind ? host.ownUnitKind() : 0;
    const int tab = ShopRules::TabOfUnitKind(unitKind);
    // A unit kind without any gear bit leaves the tab as it was.
    if (tab >= 0)
        currentTab = tab;
    EmptyLists();
}

// The number from which armour colours are counted: the record's model number, or the item's own
// number when the record is unknown or its model number is 0. Without worn armour it is 0.
uint32_t CItemShopWindow::ArmourBase() const
{
    CItemInstance* armour = host.wornArmour ? host.wornArmour() : nullptr;
    if (armour == nullptr)
        return 0;
    const ItemInfo* info = Info(armour->itemNumber);
    const uint32_t picture = info != nullptr ? info->modelNumber : 0;
    return picture != 0 ? picture : armour->itemNumber;
}

void CItemShopWindow::BuildColorShopList()
{
    EmptyLists();
    CItemInstance* armour = host.wornArmour ? host.wornArmour() : nullptr;
    const ItemInfo* armourInfo = armour != nullptr ? Info(armour->itemNumber) : nullptr;
    if (armourInfo != nullptr) {
        // Rounds the model number down to a hundred; colour k is then the item at base + k. Model
        // 1234 gives base 1200, and three colours look up 1201, 1202 and 1203. Numbers without a
        // record are skipped.
        const uint32_t base = armourInfo->modelNumber / 100 * 100;
        const int colours = host.colourCount ? host.colourCount() : 0;
        for (int k = 1; k <= colours; ++k) {
            const ItemInfo* info = Info(base + uint32_t(k));
            if (info == nullptr)
                continue;
            ShopItem entry{};
            entry.itemNumber = info->itemNumber;
            // The entry starts zeroed and its last name byte is never written, so the copied name
            // is terminated even if the record's name fills its field.
            std::memcpy(entry.name, info->name, std::min(sizeof entry.name - 1, sizeof info->name));
            entry.bundleSize = info->stackUnit;
            entry.price = info->price;
            entry.kind = info->kind;
            for (int tab = 0; tab < kTabs; ++tab) {
                if (ShopRules::TabHasMask(tab, info->unitKindMask)) {
                    // Each matching tab owns its own copy. The window ends up on the last tab that
                    // received an entry, so it does not open on an empty one.
                    lists[tab].push_back(std::make_unique<ShopItem>(entry));
                    currentTab = tab;
                }
            }
        }
    }
    // The counts are made here because this offer does not pass through FinishShopList; the
    // entries stay in colour order, unsorted.
    for (int tab = 0; tab < kTabs; ++tab) {
        if (!lists[tab].empty()) {
            counts[tab].assign(lists[tab].size(), 0);
            hasCounts[tab] = true;
        }
    }
}

void CItemShopWindow::AppendToTabs(const ShopItem& record, uint16_t mask, bool known)
{
    for (int tab = 0; tab < kTabs; ++tab) {
        // A known item goes into each tab whose gear bits it shares; an unknown one has no usable
        // mask and goes into tab 0 alone.
        if (known ? !ShopRules::TabHasMask(tab, mask) : tab != 0)
            continue;
        auto& list = lists[tab];
        // An item number appears once per tab: the first record to arrive is kept and later ones
        // are dropped, even if their price differs.
        const bool listed = std::any_of(list.begin(), list.end(), [&](const std::unique_ptr<ShopItem>& item) {
            return item->itemNumber == record.itemNumber;
        });
        if (!listed)
            list.push_back(std::make_unique<ShopItem>(record));
    }
}

int CItemShopWindow::AddShopItem(const ShopItem* record)
{
    if (record == nullptr)
        return int(sizeof(ShopItem));
    const ItemInfo* info = Info(record->itemNumber);
    AppendToTabs(*record, info != nullptr ? info->unitKindMask : 0, info != nullptr);
    return int(sizeof(ShopItem));
}

void CItemShopWindow::FinishShopList()
{
    // Call after the last AddShopItem. Counts match entries by position, so an entry added later
    // would have no count, and sorting is harmless here only because all the counts have just been
    // set to 0.
    for (int tab = 0; tab < kTabs; ++tab) {
        counts[tab].clear();
        hasCounts[tab] = false;
        if (lists[tab].empty())
            continue;
        counts[tab].assign(lists[tab].size(), 0);
        hasCounts[tab] = true;
        ShopRules::SortShopList(lists[tab], [this](uint32_t number) { return Info(number); });
    }
}

const ShopItem* CItemShopWindow::FindColorItem(uint32_t itemNumber) const
{
    // Searches the current tab only. The pointer stays owned by the list and is valid until the
    // lists are emptied; sorting moves the owners, not the entries.
    for (const auto& item : lists[currentTab]) {
        if (item->itemNumber == itemNumber && Info(itemNumber) != nullptr)
            return item.get();
    }
    return nullptr;
}

// ---- Totals and counts ----

uint64_t CItemShopWindow::GetTotalCost() const
{
    // Sums every tab, not just the visible one. At 10 % tax, 25 pieces priced 100 per bundle of 10
    // cost 250 plus 25, which is 275.
    const float rate = TaxRate();
    uint64_t total = 0;
    for (int tab = 0; tab < kTabs; ++tab) {
        if (!hasCounts[tab])
            continue;
        for (size_t i = 0; i < counts[tab].size() && i < lists[tab].size(); ++i) {
            if (counts[tab][i] <= 0)
                continue;
            const ShopItem& entry = *lists[tab][i];
            const int64_t cost = ShopRules::EntryCost(entry.price, counts[tab][i], entry.bundleSize, rate);
            // The test comes before the addition so that the sum stops at the maximum. A wrapped
            // sum would look small and pass the comparison with the SPI held.
            if (cost > 0)
                total = total > UINT64_MAX - uint64_t(cost) ? UINT64_MAX : total + uint64_t(cost);
        }
    }
    return total;
}

void CItemShopWindow::ClearAllCounts()
{
    // Only the values go to 0; the arrays keep their size, and selection and scroll stay.
    for (int tab = 0; tab < kTabs; ++tab)
        std::fill(counts[tab].begin(), counts[tab].end(), 0);
}

// A count change that would raise the total above the SPI held is undone.
void CItemShopWindow::TryCount(int tab, int entry, int64_t newCount)
{
    // The new count is written first because GetTotalCost reads it from the array. With 1000 SPI,
    // a price of 300, bundle 1 and no tax, 3 pieces cost 900 and stay, while 4 cost 1200 and fall
    // back to 3. The caller must pass an entry that has a count.
    int32_t& count = counts[tab][size_t(entry)];
    const int32_t old = count;
    count = ClampCount(newCount);
    if (GetTotalCost() > Spi())
        count = old;
}

int CItemShopWindow::ScrollRange() const
{
    return ShopRules::ScrollRange(lists[currentTab].size());
}

void CItemShopWindow::SetFirstRow(int row)
{
    // Row may lie outside the list, since the arrows and the wheel add their step unchecked; the
    // thumb line below treats such values as the nearest end.
    const int range = ScrollRange();
    CRowScroll& list = scroll[currentTab];
    list.SetFirst(row, range);
    // The thumb sits at either end of its track at either end of the list.
    list.thumb = row <= 0 ? 0 : row >= range ? kThumbTravel : ShopRules::ThumbOffsetForRow(row, range);
}

void CItemShopWindow::SetThumbOffset(int offset)
{
    // The counterpart of SetFirstRow: here the thumb leads and the row follows. The ends are set
    // directly, so offset 0 shows the first row and offset 112 the last range position, whatever
    // the rounding between them.
    const int range = ScrollRange();
    CRowScroll& list = scroll[currentTab];
    list.thumb = std::clamp(offset, 0, int(kThumbTravel));
    list.first = offset <= 0 ? 0 : offset >= kThumbTravel ? range : ShopRules::RowForThumbOffset(offset, range);
}

// ---- Requests ----

void CItemShopWindow::SendBuy(const ShopItem& entry, int32_t count)
{
    // The colour shop has its own message, which carries no count and leaves input readiness
    // alone.
    if (IsColorShop()) {
        SendBuyColorItem(entry.itemNumber);
        return;
    }
    uint8_t body[12];
    // Three 32-bit fields in the order the message needs: building, item, pieces. The count is in
    // pieces, not bundles.
    const uint32_t fields[3] = {building_.index, entry.itemNumber, uint32_t(count)};
    std::memcpy(body, fields, sizeof body);
    // The answer's handler makes input ready again; a request not written leaves it so.
    if (host.setInputReady)
        host.setInputReady(0);
    const int written = host.writeFieldMessage ? host.writeFieldMessage(kBuyItem, body, sizeof body) : 0;
    if (!written && host.setInputReady)
        host.setInputReady(1);
}

void CItemShopWindow::SendBuyColorItem(uint32_t itemNumber)
{
    CItemInstance* armour = host.wornArmour ? host.wornArmour() : nullptr;
    if (armour != nullptr) {
        const uint32_t base = ArmourBase();
        const uint32_t current = host.armourColour ? host.armourColour() : 0;
        // The difference is the colour index: with base 1200, item 1203 is colour 3. If the craft
        // already wears it, a message is printed and nothing is sent. Without worn armour there is
        // nothing to compare and the request goes out.
        if (itemNumber - base == current) {
            Print("You're currently using this color.", kRefusalColour);
            return;
        }
    }
    uint8_t body[8];
    const uint32_t fields[2] = {building_.index, itemNumber};
    std::memcpy(body, fields, sizeof body);
    if (host.writeFieldMessage)
        host.writeFieldMessage(kBuyColorItem, body, sizeof body);
}

void CItemShopWindow::SendSellItem(uint64_t uniqueNumber, int32_t count, uint8_t kind)
{
    // Type and body go out in one raw write of 26 bytes.
    uint8_t message[26] = {};
    // Fields sit at fixed offsets: type 0, building 2, unique number 10, kind 18, count 22.
    // Several are unaligned, so they are copied byte by byte; the gaps stay 0 from the
    // initialiser.
    std::memcpy(message, &kSellItem, 2);
    std::memcpy(message + 2, &building_.index, 4);
    std::memcpy(message + 10, &uniqueNumber, 8);
    message[18] = kind;
    std::memcpy(message + 22, &count, 4);
    // Input is blocked before the write and freed at once if nothing was written, because no
    // answer would then come to free it.
    if (host.setInputReady)
        host.setInputReady(0);
    const int written = host.writeFieldRaw ? host.writeFieldRaw(message, sizeof message) : 0;
    if (!written && host.setInputReady)
        host.setInputReady(1);
}

void CItemShopWindow::BuyAll()
{
    // Sends one request per counted entry over all tabs. The counts stay as they are, whereas
    // BuySelected sets its own back to 0.
    for (int tab = 0; tab < kTabs; ++tab) {
        for (size_t i = 0; i < counts[tab].size() && i < lists[tab].size(); ++i) {
            if (counts[tab][i] > 0)
                SendBuy(*lists[tab][i], counts[tab][i]);
        }
    }
}

void CItemShopWindow::BuySelected()
{
    const int tab = currentTab;
    const int index = selected[tab];
    if (index < 0 || size_t(index) >= lists[tab].size() || size_t(index) >= counts[tab].size())
        return;
    int32_t& count = counts[tab][size_t(index)];
    // An uncounted row buys one bundle: a bundle size of 10 makes the count 10. It is stored in
    // the array for a moment so that GetTotalCost can price it, then withdrawn with a message if
    // the SPI held does not cover it.
    if (count == 0) {
        count = int32_t(std::min<uint32_t>(ShopRules::Bundle(lists[tab][size_t(index)]->bundleSize), INT32_MAX));
        if (GetTotalCost() > Spi()) {
            count = 0;
            Print("Insufficient SPI for item purchase.", kRefusalColour);
        }
    }
    if (count > 0)
        SendBuy(*lists[tab][size_t(index)], count);
    // The count served this one request only; left in place, it would make the next OK take the
    // BuyAll path.
    count = 0;
}

void CItemShopWindow::PreviewSelected()
{
    const int tab = currentTab;
    const int index = selected[tab];
    if (index < 0 || size_t(index) >= lists[tab].size())
        return;
    // A row that already has a count is being bought, so clicking it again does not restart the
    // preview.
    if (size_t(index) < counts[tab].size() && counts[tab][size_t(index)] != 0)
        return;
    const ShopItem& entry = *lists[tab][size_t(index)];
    if (Info(entry.itemNumber) == nullptr || !host.previewItem)
        return;
    if (!IsColorShop()) {
        host.previewItem(entry.itemNumber, -1);
        return;
    }
    // The colour passed is the item's distance from the armour's base, so this preview needs worn
    // armour; the item shop passes -1 instead.
    if (host.wornArmour && host.wornArmour() != nullptr)
        host.previewItem(entry.itemNumber, int(entry.itemNumber - ArmourBase()));
}

void CItemShopWindow::AskSell(CItemInstance& item)
{
    // Only asks; the sale itself goes out through SendSellItem. Worn items are refused first, and
    // without a record neither name nor price can be shown, so the player is told to try again.
    if (item.wear == 1) {
        if (host.addBox)
            host.addBox("Equipped items cannot be sold.", 39, 0, 0, 0, 0);
        return;
    }
    const ItemInfo* info = Info(item.itemNumber);
    if (info == nullptr) {
        Print("Receiving information from the server... Please try again.", kWaitColour);
        return;
    }
    char name[44];
    CopyName(name, info->name, sizeof info->name);
    char price[32];
    ShopRules::FormatGrouped(price, CalcSellPrice(*info));
    char text[256];
    // The box takes 32-bit parameters, so the unique number is split: 0x0000000200000005 becomes
    // low 5 and high 2.
    const uint32_t low = uint32_t(item.uniqueNumber);
    const uint32_t high = uint32_t(item.uniqueNumber >> 32);
    // Countable kinds open box 22, which asks how many and carries the stack's count; others open
    // box 23, a plain yes or no. WndProc tests for these same two kinds.
    if (IsCountableItemKind(info->kind)) {
        std::snprintf(text, sizeof text, "How many %s do you want to sell?[Price: per %d piece %s(SPI)]", name,
                      int(info->stackUnit), price);
        if (host.addBox)
            host.addBox(text, 22, low, uint32_t(item.count), low, high);
    } else {
        std::snprintf(text, sizeof text, "Do you want to sell %s?[Price:%s(SPI)]", name, price);
        if (host.addBox)
            host.addBox(text, 23, low, 0, low, high);
    }
}

// ---- Drawing ----

void CItemShopWindow::Render()
{
    // Counted before the canvas test, so it also rises when nothing can be drawn.
    ++renders;
    if (canvas == nullptr)
        return;
    const int x0 = X0(), h = H();
    const int tab = currentTab;
    char name[32];
    std::snprintf(name, sizeof name, "stab%d", tab);
    canvas->DrawImage(name, float(x0 + 479), float(h - 453));
    if (hasCounts[tab]) {
        const float rate = TaxRate();
        for (int r = 0; r < kRows; ++r) {
            const int e = scroll[tab].EntryAt(r);
            const int rowY = h - 435 + kRowHeight * r;
            // The slot picture comes before the range check so that rows past the end of a short
            // list still show an empty slot.
            canvas->DrawImage(e == selected[tab] ? "slosel" : "auslot", float(x0 + 485), float(rowY));
            if (e < 0 || size_t(e) >= lists[tab].size())
                continue;
            const ShopItem& entry = *lists[tab][size_t(e)];
            // Only the icon needs the item record. Name and price come from the shop entry, so an
            // unknown item is still listed, just without a picture.
            if (const ItemInfo* info = Info(entry.itemNumber)) {
                char icon[16];
                // Icon names are eight digits: model 1234 gives "00001234".
                std::snprintf(icon, sizeof icon, "%08u", unsigned(info->modelNumber));
                if (host.drawIcon)
                    host.drawIcon(icon, x0 + 488, h - 432 + kRowHeight * r);
            }
            char itemName[44];
            CopyName(itemName, entry.name, sizeof entry.name);
            canvas->DrawTextLine(textSlotBase + r, float(x0 + 518), float(rowY), itemName, kTextColour);
            char price[32];
            ShopRules::FormatGrouped(price, ShopRules::ShownPrice(entry.price, rate));
            canvas->DrawTextLine(textSlotBase + kRows + r, float(x0 + 518), float(h - 418 + kRowHeight * r), price,
                                 kTextColour);
            char count[16];
            const int32_t value = size_t(e) < counts[tab].size() ? counts[tab][size_t(e)] : 0;
            std::snprintf(count, sizeof count, "%3d", int(value));
            canvas->DrawTextLine(textSlotBase + 2 * kRows + r, float(x0 + 586), float(h - 419 + kRowHeight * r), count,
                                 kTextColour);
        }
        canvas->DrawImage("scash", float(x0 + 481), float(h - 247));
        char total[32];
        const uint64_t cost = GetTotalCost();
        // The formatter takes a signed value; a total saturated at the unsigned maximum would
        // otherwise turn into -1.
        ShopRules::FormatGrouped(total, int64_t(std::min<uint64_t>(cost, uint64_t(INT64_MAX))));
        canvas->DrawTextLine(textSlotBase + 3 * kRows, float(x0 + 483), float(h - 246), total, kTextColour);
    }
    // The button state is part of the picture name: 0 hover, 1 pressed, 3 normal.
    std::snprintf(name, sizeof name, "sauok%d", std::clamp(okState, 0, 3));
    canvas->DrawImage(name, float(x0 + 591), float(h - 246));
    std::snprintf(name, sizeof name, "shmcan0%d", std::clamp(cancelState, 0, 3));
    canvas->DrawImage(name, float(x0 + 628), float(h - 246));
    canvas->DrawImage("c_scrlbt", float(x0 + 646), float(h - 435));
    canvas->DrawImage("c_scrlbt", float(x0 + 646), float(h - 269));
    // The thumb's top moves from h - 421 down by at most 112. It is 38 high in the hit test, so at
    // full travel it ends at h - 271, the lower limit used while dragging.
    canvas->DrawImage("c_scrlb", float(x0 + 646), float(h - 421 + scroll[tab].thumb));
    char tax[32];
    // Rounded for display only: 7.6 shows as 8%, while the costs use the exact rate.
    std::snprintf(tax, sizeof tax, "Tax: %.0f%%", double(TaxRate()));
    canvas->DrawTextLine(textSlotBase + 3 * kRows + 1, float(x0 + 650), float(h - 474), tax, kTextColour);
}

// ---- Input ----

int CItemShopWindow::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // While a sell question is open the window reacts to nothing, so the picked-up item and the
    // counts cannot change under it.
    if (host.isBoxOpen && (host.isBoxOpen(22) || host.isBoxOpen(23)))
        return kPassed;
    // The coordinates are signed 16-bit halves: 0xFFFE must read as -2, not 65534, as can happen
    // left of or above the client area.
    int x = int(int16_t(uint16_t(uintptr_t(lParam) & 0xFFFF)));
    int y = int(int16_t(uint16_t((uintptr_t(lParam) >> 16) & 0xFFFF)));
    if (host.mirrorPoint)
        host.mirrorPoint(&x, &y);
    switch (message) {
    case kMsgLeftDown: return OnLeftDown(x, y);
    case kMsgLeftUp: return OnLeftUp(x, y);
    case kMsgRightDown: {
        CItemInstance* item = host.pickedUpItem ? host.pickedUpItem() : nullptr;
        if (item != nullptr)
            AskSell(*item);
        return kPassed;
    }
    case kMsgMouseMove: return OnMouseMove(x, y);
    // The wheel delta is the signed high word of wParam: 0xFF88 is -120. The point decoded above
    // is not used for it.
    case kMsgWheel: return OnWheel(intptr_t(int16_t(uint16_t((wParam >> 16) & 0xFFFF))));
    case kMsgChar: return OnChar(uint8_t(wParam & 0xFF));
    default: return kPassed;
    }
}

int CItemShopWindow::OnLeftDown(int x, int y)
{
    const int x0 = X0(), h = H();
    const int tab = currentTab;
    // Ends a drag whose release never reached the window, before a new one can begin.
    thumbDrag.End();
    if (Inside(x, y, x0 + 591, x0 + 626, h - 246, h - 230))
        okState = kPressed;
    if (Inside(x, y, x0 + 628, x0 + 663, h - 246, h - 230))
        cancelState = kPressed;
    for (int i = 0; i < kTabs; ++i) {
        // Tabs are 47 wide; tab 2 spans x0 + 573 to x0 + 620. Switching drops all counts, so
        // nothing chosen on a hidden tab is bought later. The return matters, since the local tab
        // still names the old one.
        if (Inside(x, y, x0 + 479 + 47 * i, x0 + 526 + 47 * i, h - 453, h - 439)) {
            ClearAllCounts();
            currentTab = i;
            return kPassed;
        }
    }
    // Nothing here reacts when the list fits its five rows. The thumb's hit area moves with its
    // offset, as it does in Render.
    if (ScrollRange() >= 1 && x0 + 646 < x && x < x0 + 657) {
        if (h - 435 < y && y < h - 423)
            SetFirstRow(scroll[tab].first - 1);
        else if (h - 269 < y && y < h - 257)
            SetFirstRow(scroll[tab].first + 1);
        else if (h - 421 + scroll[tab].thumb < y && y < h - 383 + scroll[tab].thumb)
            thumbDrag.Begin(y);
    }
    if (hasCounts[tab] && x0 + 628 < x && x < x0 + 636) {
        for (int r = 0; r < kRows; ++r) {
            const int e = scroll[tab].EntryAt(r);
            if (e < 0 || size_t(e) >= lists[tab].size() || size_t(e) >= counts[tab].size())
                continue;
            // The small arrows step by one bundle. The upper one goes through TryCount and its SPI
            // limit; in the colour shop it stops at 1. The lower one needs no limit but 0: with
            // bundle 10, 25 goes to 15, 5, then 0.
            const int32_t bundle = int32_t(ShopRules::Bundle(lists[tab][size_t(e)]->bundleSize));
            const int32_t count = counts[tab][size_t(e)];
            if (h - 428 + kRowHeight * r < y && y < h - 421 + kRowHeight * r)
                TryCount(tab, e, IsColorShop() && count >= 1 ? 1 : int64_t(count) + bundle);
            else if (h - 415 + kRowHeight * r < y && y < h - 408 + kRowHeight * r)
                counts[tab][size_t(e)] = std::max<int32_t>(0, int32_t(std::max<int64_t>(0, int64_t(count) - bundle)));
        }
    }
    const int screenRow = CRowScroll::ScreenRowAt(y, h - 435, kRowHeight, kRows);
    if (x0 + 485 < x && x < x0 + 642 && screenRow >= 0) {
        const int row = scroll[tab].EntryAt(screenRow);
        // Choosing another row clears all counts; clicking the same row keeps them. The index is
        // stored unchecked, so those who read it test it against the list first.
        if (selected[tab] != row)
            ClearAllCounts();
        selected[tab] = row;
        PreviewSelected();
    }
    return kPassed;
}

int CItemShopWindow::OnLeftUp(int x, int y)
{
    const int x0 = X0(), h = H();
    thumbDrag.End();
    if (Inside(x, y, x0 + 591, x0 + 626, h - 246, h - 230)) {
        // OK acts only if the press also began on it. Any count in any tab means buying all
        // counted entries; with none, the selected row is bought.
        if (okState == kPressed) {
            bool anyCount = false;
            for (int tab = 0; tab < kTabs && !anyCount; ++tab)
                anyCount = std::any_of(counts[tab].begin(), counts[tab].end(), [](int32_t c) { return c != 0; });
            if (anyCount)
                BuyAll();
            else
                BuySelected();
        }
        okState = kHover;
    }
    if (Inside(x, y, x0 + 628, x0 + 663, h - 246, h - 230)) {
        if (cancelState == kPressed)
            ClearAllCounts();
        cancelState = kHover;
    }
    CItemInstance* item = host.pickedUpItem ? host.pickedUpItem() : nullptr;
    // Letting go of a picked-up inventory item over the goods rows offers it for sale.
    if (item != nullptr && Inside(x, y, x0 + 485, x0 + 641, h - 435, h - 258))
        AskSell(*item);
    HideTooltip();
    return kPassed;
}

int CItemShopWindow::OnMouseMove(int x, int y)
{
    const int x0 = X0(), h = H();
    const int tab = currentTab;
    if (Inside(x, y, x0 + 230, x0 + 647, h - 486, h - 211)) {
        const bool overOk = Inside(x, y, x0 + 591, x0 + 626, h - 246, h - 230);
        // A pressed button stays pressed while the mouse moves, because the release checks for
        // that state.
        if (okState != kPressed)
            okState = overOk ? kHover : kNormal;
        const bool overCancel = Inside(x, y, x0 + 628, x0 + 663, h - 246, h - 230);
        if (cancelState != kPressed)
            cancelState = overCancel ? kHover : kNormal;
        bool shown = false;
        for (int r = 0; r < kRows && hasCounts[tab]; ++r) {
            const int e = scroll[tab].EntryAt(r);
            if (e < 0 || size_t(e) >= lists[tab].size())
                continue;
            // Only the 30 by 30 icon area brings up the tooltip, and the first row hit ends the
            // search. Every other position hides it.
            if (Inside(x, y, x0 + 488, x0 + 518, h - 433 + kRowHeight * r, h - 403 + kRowHeight * r)) {
                if (host.showItemTooltip)
                    host.showItemTooltip(lists[tab][size_t(e)]->itemNumber, x, y);
                shown = true;
                break;
            }
        }
        if (!shown)
            HideTooltip();
    } else {
        HideTooltip();
    }
    // The drag follows in a band slightly wider than the thumb; outside it the thumb rests but
    // stays held. At or past either end of the track the list snaps to its first or last position,
    // so a fast move cannot stop short.
    if (thumbDrag.held && x0 + 642 < x && x < x0 + 662) {
        const int range = ScrollRange();
        if (y <= h - 421) {
            scroll[tab].first = 0;
            scroll[tab].thumb = 0;
        } else if (y >= h - 271) {
            scroll[tab].first = range;
            scroll[tab].thumb = kThumbTravel;
        } else if (range >= 1 && y != thumbDrag.lastY) {
            SetThumbOffset(scroll[tab].thumb + thumbDrag.TakePixels(y));
        }
    }
    return kPassed;
}

int CItemShopWindow::OnWheel(intptr_t delta)
{
    const int x0 = X0(), h = H();
    // Win32 gives the wheel message screen coordinates, so the cursor is asked for through the
    // host instead. Over the rows of a scrollable list the message is consumed, even when it moves
    // no row; elsewhere it passes on.
    if (!CRowScroll::CursorInside(host, x0 + 485, x0 + 642, h - 435, h - 255) || ScrollRange() < 1)
        return kPassed;
    if (const int rows = CRowScroll::WheelRows(delta))
        SetFirstRow(scroll[currentTab].first + rows);
    return kConsumed;
}

int CItemShopWindow::OnChar(uint8_t ch)
{
    const int tab = currentTab;
    // While the player types in the chat, digits belong to the chat line and must not change a
    // count.
    const bool chatting = host.chatInputMode && host.chatInputMode() != 0;
    if (!hasCounts[tab] || chatting || IsColorShop())
        return kPassed;
    const int index = selected[tab];
    const bool valid = index >= 0 && size_t(index) < counts[tab].size();
    // A digit is appended: 12 and then 3 gives 123, undone if the total exceeds the SPI held. The
    // product is 64-bit, as 300000000 x 10 does not fit a count and must reach the clamp intact.
    // Backspace turns 123 into 12, and Escape clears every count, selected row or not.
    if (ch >= '0' && ch <= '9' && valid)
        TryCount(tab, index, int64_t(counts[tab][size_t(index)]) * 10 + (ch - '0'));
    else if (ch == 8 && valid && counts[tab][size_t(index)] > 0)
        counts[tab][size_t(index)] /= 10;
    else if (ch == 27)
        ClearAllCounts();
    return kPassed;
}
