/*
 * Runs a building's skill shop: offered records are collected, filtered into one list per tab,
 * marked, and bought one per BuySkill call through a field message. AddShopItem fills the offers,
 * FinishShopList builds and sorts the tab lists, and ResetShop empties both before another shop's
 * goods arrive. The lists hold plain pointers into the offers, and the marks run parallel to the
 * lists by index, so rebuilding a list means resetting its marks. Mouse and key handlers change
 * marks, selection, scroll and button states, and Render draws from them. Client hooks are tested
 * before each call.
 */
#include "windows/items/SkillShopWindow.h"

#include "interface/HudCanvas.h"
#include "windows/items/ItemShopRules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr uint32_t kMsgMouseMove = 0x0200;
constexpr uint32_t kMsgLeftDown = 0x0201;
constexpr uint32_t kMsgLeftUp = 0x0202;
constexpr uint32_t kMsgWheel = 0x020A;
constexpr uint32_t kMsgChar = 0x0102;
constexpr uint16_t kBuyItem = 0x4005;

constexpr uint32_t kTextColour = 0xDEDEDE;
constexpr uint32_t kRefusalColour = 0xFFF6;
constexpr uint32_t kLevelMet = 0xFFFF;
constexpr uint32_t kLevelUnmet = 0xFF;
constexpr uint8_t kSellShopSkill = 163;
constexpr uint8_t kBuyShopSkill = 164;

// Text slots from the window's base: names, prices, levels, total, tax.
constexpr int kSlotNames = 0;
// Names, prices and levels get five slots each, indexed by screen row, so a sixth visible row
// would write into the next block.
constexpr int kSlotPrices = 5;
constexpr int kSlotLevels = 10;
constexpr int kSlotTotal = 15;
constexpr int kSlotTax = 16;

bool Inside(int x, int y, int left, int right, int top, int bottom)
{
    return left < x && x < right && top < y && y < bottom;
}

void CopyName(char (&out)[44], const char* name, size_t size)
{
    // The 40-byte name field has no terminator when it is full, so the scan stops at the field's
    // size; the copy then adds its own terminator.
    const size_t n = strnlen(name, std::min(size, sizeof out - 1));
    std::memcpy(out, name, n);
    out[n] = '\0';
}
}  // namespace

CSkillShopWindow::CSkillShopWindow(CNodeBase* parent, const BuildingNpcInfo* source)
    : CTracedWindow("CSkillShopWindow", parent)
{
    // The record is copied, so the window does not depend on the source afterwards; with a null
    // source the record and the building index keep their defaults.
    if (source != nullptr) {
        record = *source;
        buildingIndex = source->buildingIndex;
    }
    SetTaxRate(0.0f);
}

CSkillShopWindow::~CSkillShopWindow() = default;

int32_t CSkillShopWindow::RestoreDeviceObjects()
{
    if (canvas != nullptr)
        for (int slot = 0; slot <= kSlotTax; ++slot)
            canvas->SetTextFont(textSlotBase + slot, 9, 0, 0, slot < kSlotPrices ? 256 : 128, 32);
    return CTracedWindow::RestoreDeviceObjects();
}

// ---- Rules ----

bool CSkillShopWindow::IsNextLevel(uint32_t number, int ownedLevel)
{
    // With level 0 owned only level 1 passes, with level 3 owned only level 4; a negative owned
    // level admits nothing.
    const int level = LevelOf(number);
    return ownedLevel == 0 ? level == 1 : (ownedLevel > 0 && level == ownedLevel + 1);
}

bool CSkillShopWindow::SharesGear(uint16_t unitKind, uint16_t mask)
{
    // One common bit is enough, and the four nibbles cover all 16 bits. Unit kind 0x0010 with mask
    // 0x0110 leaves 0x0010, found in nibble 1; unit kind 0 matches nothing.
    const uint16_t both = uint16_t(unitKind & mask);
    for (int nibble = 0; nibble < 4; ++nibble)
        if ((both >> (4 * nibble)) & 0xF)
            return true;
    return false;
}

int CSkillShopWindow::TabOfKind(uint8_t kind)
{
    return kind >= 50 && kind <= 53 ? int(kind) - 50 : -1;
}

int CSkillShopWindow::ScrollStep(size_t n)
{
    // Pixels of track per row. An empty list counts as one entry to keep the division valid. With
    // more entries than track pixels the result is 0, so callers test for that case before they
    // use or divide by the step.
    return int(kTrack / (n == 0 ? 1 : n));
}

int CSkillShopWindow::LastFirstRow(size_t n)
{
    if (n > size_t(kTrack))
        return int(n) - kRows;
    // The last row is the number of whole steps that fit on the track, so step x row in
    // ThumbOffset cannot run past it. The result can reach or pass the list size, which is why
    // users of EntryAt compare the entry with that size.
    return kTrack / ScrollStep(n);
}

int CSkillShopWindow::ThumbOffset(int row, size_t n)
{
    // Long lists scale the row in 64 bits so the product cannot overflow; the last first row, n -
    // kRows, lands exactly on kTrack.
    if (n > size_t(kTrack))
        return int(int64_t(kTrack) * row / (int64_t(n) - kRows));
    return ScrollStep(n) * row;
}

// ---- Small reads ----

float CSkillShopWindow::TaxRate() const
{
    float rate;
    // userWord holds the bits of a float, not a number: memcpy moves them unchanged, where an
    // assignment would convert the value. Read and write it only through this pair of methods.
    std::memcpy(&rate, &userWord, sizeof rate);
    return rate;
}

void CSkillShopWindow::SetTaxRate(float percent)
{
    std::memcpy(&userWord, &percent, sizeof userWord);
}

int CSkillShopWindow::X0() const
{
    const int width = host.screenWidth ? host.screenWidth() : 800;
    // Left edge of a 720-pixel layout centred on the screen: a width of 800 gives 40. Drawing and
    // hit tests both start from it.
    return int(uint32_t(width - 720) >> 1);
}

int CSkillShopWindow::H() const
{
    return host.screenHeight ? host.screenHeight() : 600;
}

const ItemInfo* CSkillShopWindow::Info(uint32_t number) const
{
    return host.itemInfo ? host.itemInfo(number) : nullptr;
}

int64_t CSkillShopWindow::Spi() const
{
    return host.spiHeld ? host.spiHeld() : 0;
}

void CSkillShopWindow::Print(const char* text)
{
    if (host.addMessage)
        host.addMessage(text, kRefusalColour);
}

// ---- The goods list ----

void CSkillShopWindow::ResetShop()
{
    currentTab = 0;
    for (int tab = 0; tab < kTabs; ++tab) {
        marks[tab].clear();
        hasMarks[tab] = false;
        scroll[tab].Reset();
        selected[tab] = -1;
        // The list pointers go before the records they point to are freed below; neither may
        // outlive the other's clearing.
        lists[tab].clear();
    }
    offered.clear();
    ++resets;
}

int CSkillShopWindow::AddShopItem(const ShopItem* item)
{
    if (item == nullptr)
        return int(sizeof(ShopItem));
    // The first record of an item number wins and a repeat is ignored. The return value is one
    // record's size in each case, null and repeats included, so it does not tell whether anything
    // was added.
    const bool known = std::any_of(offered.begin(), offered.end(), [&](const std::unique_ptr<ShopItem>& entry) {
        return entry->itemNumber == item->itemNumber;
    });
    // Each record has its own allocation, so its address stays valid for the tab lists when the
    // vector grows.
    if (!known)
        offered.push_back(std::make_unique<ShopItem>(*item));
    return int(sizeof(ShopItem));
}

void CSkillShopWindow::RefreshSkillList()
{
    for (auto& list : lists)
        list.clear();
    // Without the hook the unit kind is 0, which shares gear with no skill, so all tabs come out
    // empty.
    const uint16_t unitKind = host.ownUnitKind ? host.ownUnitKind() : 0;
    for (const auto& entry : offered) {
        const ItemInfo* info = Info(entry->itemNumber);
        // A skill whose record is not known is left out here and can appear only at a later
        // rebuild.
        if (info == nullptr || !SharesGear(unitKind, info->unitKindMask))
            continue;
        const int owned = host.skillLevel ? host.skillLevel(BaseOf(entry->itemNumber)) : 0;
        const int tab = TabOfKind(info->kind);
        if (tab >= 0 && IsNextLevel(entry->itemNumber, owned))
            lists[tab].push_back(entry.get());
    }
    for (int tab = 0; tab < kTabs; ++tab) {
        // Old marks would point at different entries after the rebuild, so they are zeroed at the
        // new size, and the selection is dropped for the same reason. The scroll position is kept
        // but clamped to the new range.
        if (hasMarks[tab])
            marks[tab].assign(lists[tab].size(), 0);
        selected[tab] = -1;
        scroll[tab].SetFirst(scroll[tab].first, LastFirstRow(lists[tab].size()));
    }
}

void CSkillShopWindow::FinishShopList()
{
    RefreshSkillList();
    for (int tab = 0; tab < kTabs; ++tab) {
        marks[tab].clear();
        hasMarks[tab] = false;
        if (lists[tab].empty())
            continue;
        // Marks can be sized before the sort because all are zero; sorting after an entry was
        // marked would move the mark to another skill. A tab left without marks draws no rows and
        // no total.
        marks[tab].assign(lists[tab].size(), 0);
        hasMarks[tab] = true;
        std::sort(lists[tab].begin(), lists[tab].end(), [this](const ShopItem* a, const ShopItem* b) {
            return ShopRules::ShopItemLess(*a, Info(a->itemNumber), *b, Info(b->itemNumber));
        });
    }
}

// ---- Marks and buying ----

int64_t CSkillShopWindow::GetTotalCost() const
{
    int64_t sum = 0;
    // Both sizes bound the loop because a tab can have a list but no marks. The sum is 64-bit, and
    // the tax is computed once on the whole sum, not per entry.
    for (int tab = 0; tab < kTabs; ++tab)
        for (size_t i = 0; i < marks[tab].size() && i < lists[tab].size(); ++i)
            if (marks[tab][i] != 0)
                sum += int64_t(lists[tab][i]->price);
    return sum + ShopRules::PercentOfRate(sum, TaxRate());
}

void CSkillShopWindow::ClearMarks()
{
    for (auto& tabMarks : marks)
        std::fill(tabMarks.begin(), tabMarks.end(), 0);
}

void CSkillShopWindow::ClearSelection()
{
    ClearMarks();
    for (int& selection : selected)
        selection = -1;
}

// A mark that would raise the total above the SPI held is taken back.
void CSkillShopWindow::TryMark(int tab, int entry)
{
    // The mark is set first so that GetTotalCost includes it. With 1000 SPI held and 600 already
    // marked, a price of 500 makes 1100 before tax, and the new mark is removed. Callers must pass
    // an entry within the marks.
    marks[tab][size_t(entry)] = 1;
    if (GetTotalCost() > Spi())
        marks[tab][size_t(entry)] = 0;
}

void CSkillShopWindow::BuySkill()
{
    for (int tab = 0; tab < kTabs; ++tab) {
        for (size_t i = 0; i < marks[tab].size() && i < lists[tab].size(); ++i) {
            // The first marked entry in tab order decides the call: it is either refused or sent,
            // and then the method returns. A refusal leaves marks and selection as they were.
            if (marks[tab][i] == 0)
                continue;
            const ShopItem& entry = *lists[tab][i];
            const ItemInfo* info = Info(entry.itemNumber);
            if (info == nullptr)
                return;
            // An unset hook counts as a chosen nation. Without a nation, only skills carrying one
            // of the two shop options are refused.
            const bool nation = !host.nationChosen || host.nationChosen();
            if (!nation) {
                for (const ItemOption& option : info->options) {
                    if (option.code == kSellShopSkill || option.code == kBuyShopSkill) {
                        Print("You cannot buy this skill until you have chosen a nation. (Level 11)");
                        return;
                    }
                }
            }
            const int level = host.ownLevel ? host.ownLevel() : 1;
            if (level < int(info->minLevel)) {
                Print("You cannot buy that due to low level.");
                return;
            }
            // The body is three 32-bit words: building, item number and a count of 1. Input is
            // marked not ready before the write and set back here only when nothing was written.
            const uint32_t body[3] = {buildingIndex, entry.itemNumber, 1};
            if (host.setInputReady)
                host.setInputReady(0);
            const int written = host.writeFieldMessage ? host.writeFieldMessage(kBuyItem, body, sizeof body) : 0;
            if (!written && host.setInputReady)
                host.setInputReady(1);
            // The mark and the selection go even when the write failed, so another attempt needs a
            // new choice.
            marks[tab][i] = 0;
            selected[currentTab] = -1;
            return;
        }
    }
    selected[currentTab] = -1;
}

// ---- Drawing ----

void CSkillShopWindow::Render()
{
    CTracedWindow::Render();
    ++renders;
    if (canvas == nullptr)
        return;
    const int x0 = X0(), h = H();
    const int tab = currentTab;
    const size_t n = lists[tab].size();
    char text[48];
    std::snprintf(text, sizeof text, "sktab%d", tab);
    canvas->DrawImage(text, float(x0 + 249), float(h - 444));
    if (hasMarks[tab]) {
        const float rate = TaxRate();
        const int level = host.ownLevel ? host.ownLevel() : 1;
        for (int r = 0; r < kRows; ++r) {
            const int e = scroll[tab].EntryAt(r);
            const int rowY = h - 426 + kRowHeight * r;
            // The slot picture is drawn before the range check, so rows below the last entry still
            // show an empty frame.
            canvas->DrawImage(e == selected[tab] ? "ssslot" : "akslot", float(x0 + 255), float(rowY));
            if (e < 0 || size_t(e) >= n)
                continue;
            const ShopItem& entry = *lists[tab][size_t(e)];
            const ItemInfo* info = Info(entry.itemNumber);
            if (info != nullptr && host.drawIcon) {
                char icon[16];
                // The icon name is the model number with its last digit set to 0, padded to eight
                // digits: 1234567 becomes 01234560.
                std::snprintf(icon, sizeof icon, "%08u", unsigned(info->modelNumber / 10 * 10));
                host.drawIcon(icon, x0 + 258, h - 423 + kRowHeight * r);
            }
            char name[44];
            CopyName(name, entry.name, sizeof entry.name);
            canvas->DrawTextLine(textSlotBase + kSlotNames + r, float(x0 + 288), float(rowY), name, kTextColour);
            char price[32];
            ShopRules::FormatGrouped(price, ShopRules::ShownPrice(entry.price, rate));
            std::snprintf(text, sizeof text, "%7s", price);
            canvas->DrawTextLine(textSlotBase + kSlotPrices + r, float(x0 + 288), float(h - 409 + kRowHeight * r),
                                 text, kTextColour);
            if (info != nullptr) {
                std::snprintf(text, sizeof text, "Level:%d", LevelOf(entry.itemNumber));
                canvas->DrawTextLine(textSlotBase + kSlotLevels + r, float(x0 + 366), float(h - 408 + kRowHeight * r),
                                     text, level >= int(info->minLevel) ? kLevelMet : kLevelUnmet);
            }
        }
        canvas->DrawImage("scash", float(x0 + 252), float(h - 236));
        char total[32];
        ShopRules::FormatGrouped(total, GetTotalCost());
        canvas->DrawTextLine(textSlotBase + kSlotTotal, float(x0 + 253), float(h - 235), total, kTextColour);
    }
    // Clamping keeps the state to a single digit from 0 to 3, so the name stays within that set of
    // pictures.
    std::snprintf(text, sizeof text, "sauok%d", std::clamp(okState, 0, 3));
    canvas->DrawImage(text, float(x0 + 361), float(h - 237));
    std::snprintf(text, sizeof text, "shmcan0%d", std::clamp(cancelState, 0, 3));
    canvas->DrawImage(text, float(x0 + 398), float(h - 237));
    canvas->DrawImage("c_scrlbt", float(x0 + 416), float(h - 426));
    canvas->DrawImage("c_scrlbt", float(x0 + 416), float(h - 260));
    canvas->DrawImage("c_scrlb", float(x0 + 416), float(h - 412 + ThumbOffset(scroll[tab].first, n)));
    std::snprintf(text, sizeof text, "Tax: %.0f%%", double(TaxRate()));
    canvas->DrawTextLine(textSlotBase + kSlotTax, float(x0 + 375), float(h - 474), text, kTextColour);
}

// ---- Input ----

void CSkillShopWindow::SetFirstRow(int row)
{
    scroll[currentTab].SetFirst(row, LastFirstRow(lists[currentTab].size()));
}

int CSkillShopWindow::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    CTracedWindow::WndProc(message, wParam, lParam);
    // The coordinates are signed 16-bit halves: a point left of or above the client area must come
    // out negative, not near 65535.
    int x = int(int16_t(uint16_t(uintptr_t(lParam) & 0xFFFF)));
    int y = int(int16_t(uint16_t((uintptr_t(lParam) >> 16) & 0xFFFF)));
    // A character message carries no point in lParam, so there is nothing to mirror.
    if (message != kMsgChar && host.mirrorPoint)
        host.mirrorPoint(&x, &y);
    switch (message) {
    case kMsgLeftDown: return OnLeftDown(x, y);
    case kMsgLeftUp: return OnLeftUp(x, y);
    case kMsgMouseMove: return OnMouseMove(x, y);
    case kMsgWheel: return OnWheel(intptr_t(int16_t(uint16_t((wParam >> 16) & 0xFFFF))));
    case kMsgChar: return OnChar(uint8_t(wParam & 0xFF));
    default: return kPassed;
    }
}

int CSkillShopWindow::OnLeftDown(int x, int y)
{
    const int x0 = X0(), h = H();
    const int tab = currentTab;
    const size_t n = lists[tab].size();
    // A press only records the button's state; the action follows in OnLeftUp.
    if (Inside(x, y, x0 + 361, x0 + 396, h - 237, h - 221))
        okState = kPressed;
    if (Inside(x, y, x0 + 398, x0 + 433, h - 237, h - 221))
        cancelState = kPressed;
    for (int i = 0; i < kTabs; ++i) {
        // Tabs stand 47 pixels apart: tab 2 spans x0 + 343 to x0 + 390, borders excluded. The
        // return matters, because the tab and list size read above belong to the tab just left.
        if (Inside(x, y, x0 + 249 + 47 * i, x0 + 296 + 47 * i, h - 444, h - 430)) {
            ClearMarks();
            currentTab = i;
            return kPassed;
        }
    }
    if (x0 + 416 < x && x < x0 + 427) {
        // The thumb is tested where Render draws it, from the same offset; change both together.
        const int thumb = h - 412 + ThumbOffset(scroll[tab].first, n);
        if (h - 426 < y && y < h - 414)
            SetFirstRow(scroll[tab].first - 1);
        else if (h - 260 < y && y < h - 248)
            SetFirstRow(scroll[tab].first + 1);
        else if (thumb < y && y < thumb + 30)
            thumbDrag.Begin(y);
    }
    if (hasMarks[tab] && x0 + 398 < x && x < x0 + 406) {
        for (int r = 0; r < kRows; ++r) {
            const int e = scroll[tab].EntryAt(r);
            if (e < 0 || size_t(e) >= n || size_t(e) >= marks[tab].size())
                continue;
            if (h - 419 + kRowHeight * r < y && y < h - 412 + kRowHeight * r)
                TryMark(tab, e);
            else if (h - 406 + kRowHeight * r < y && y < h - 399 + kRowHeight * r)
                marks[tab][size_t(e)] = 0;
        }
    }
    // A point on the line between two rows gives -1 and leaves the selection alone.
    const int screenRow = CRowScroll::ScreenRowAt(y, h - 426, kRowHeight, kRows);
    if (x0 + 255 < x && x < x0 + 412 && screenRow >= 0) {
        const int e = scroll[tab].EntryAt(screenRow);
        selected[tab] = e;
        ClearMarks();
        if (e >= 0 && size_t(e) < n && size_t(e) < marks[tab].size())
            marks[tab][size_t(e)] = 1;
    }
    return kPassed;
}

int CSkillShopWindow::OnLeftUp(int x, int y)
{
    const int x0 = X0(), h = H();
    if (Inside(x, y, x0 + 361, x0 + 396, h - 237, h - 221)) {
        // The selection only decides whether to print the hint; what is bought comes from the
        // marks.
        if (selected[currentTab] < 0)
            Print("Select the skill that you want to purchase.");
        else if (okState == kPressed)
            BuySkill();
        okState = kNormal;
    }
    if (Inside(x, y, x0 + 398, x0 + 433, h - 237, h - 221)) {
        if (cancelState == kPressed)
            ClearSelection();
        cancelState = kNormal;
    }
    // The drag ends wherever the button is released, on the track or not.
    thumbDrag.End();
    if (host.showItemTooltip)
        host.showItemTooltip(0, 0, 0);
    return kPassed;
}

int CSkillShopWindow::OnMouseMove(int x, int y)
{
    const int x0 = X0(), h = H();
    const int tab = currentTab;
    const size_t n = lists[tab].size();
    bool shown = false;
    if (Inside(x, y, x0, x0 + 417, h - 477, h - 202)) {
        const bool overOk = Inside(x, y, x0 + 361, x0 + 396, h - 237, h - 221);
        // A pressed button keeps its pressed picture while the mouse moves; only the other states
        // follow the cursor.
        if (okState != kPressed)
            okState = overOk ? kHover : kNormal;
        const bool overCancel = Inside(x, y, x0 + 398, x0 + 433, h - 237, h - 221);
        if (cancelState != kPressed)
            cancelState = overCancel ? kHover : kNormal;
        for (int r = 0; r < kRows; ++r) {
            const int e = scroll[tab].EntryAt(r);
            if (e < 0 || size_t(e) >= n)
                continue;
            if (Inside(x, y, x0 + 258, x0 + 288, h - 424 + kRowHeight * r, h - 394 + kRowHeight * r)) {
                if (host.showItemTooltip)
                    host.showItemTooltip(lists[tab][size_t(e)]->itemNumber, x, y);
                shown = true;
                break;
            }
        }
    }
    // Outside every icon the tooltip call with item number 0 replaces the one shown before.
    if (!shown && host.showItemTooltip)
        host.showItemTooltip(0, 0, 0);
    if (thumbDrag.held) {
        // With more entries than track pixels the quotient can reach 0, and TakeRows would then
        // take no rows at all; the lower limit of 1 keeps the thumb movable.
        const int step = n > size_t(kTrack) ? std::max(1, kTrack / std::max(1, int(n) - kRows)) : ScrollStep(n);
        if (const int rows = thumbDrag.TakeRows(y, step))
            SetFirstRow(scroll[tab].first + rows);
    }
    return kPassed;
}

int CSkillShopWindow::OnWheel(intptr_t delta)
{
    const int x0 = X0(), h = H();
    // The cursor comes from the hook because a wheel message gives its point in screen
    // coordinates, while these bounds are client ones. Without the hook the message is passed on.
    if (!CRowScroll::CursorInside(host, x0 + 255, x0 + 412, h - 426, h - 246))
        return kPassed;
    if (const int rows = CRowScroll::WheelRows(delta))
        SetFirstRow(scroll[currentTab].first + rows);
    return kConsumed;
}

int CSkillShopWindow::OnChar(uint8_t ch)
{
    const int tab = currentTab;
    const int e = selected[tab];
    if (ch == 27) {
        ClearSelection();
        return kPassed;
    }
    // A click can select an empty row below the last entry, so the index is checked against the
    // marks before it is used.
    if (!hasMarks[tab] || e < 0 || size_t(e) >= marks[tab].size())
        return kPassed;
    if (ch == '0')
        marks[tab][size_t(e)] = 0;
    else if (ch == '1')
        TryMark(tab, e);
    return kPassed;
}
