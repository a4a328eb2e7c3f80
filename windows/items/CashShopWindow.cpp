#include "windows/items/CashShopWindow.h"

#include "core/services/TextLayout.h"
#include "interface/HudCanvas.h"
#include "windows/items/ItemDescription.h"
#include "windows/items/ItemPicture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr uint32_t kCsMsgMouseMove = 0x0200;
constexpr uint32_t kCsMsgLeftDown = 0x0201;
constexpr uint32_t kCsMsgLeftUp = 0x0202;
constexpr uint32_t kCsMsgWheel = 0x020A;

constexpr uint16_t kCsBuyCashItem = 0x400E;
constexpr int kCsPurchaseBox = 71;
constexpr int kCsNoticeBox = 39;

constexpr uint32_t kCsWhite = 0xFFFFFF;
constexpr uint32_t kCsPackColour = 0xFFBEB2;
constexpr uint32_t kCsPriceColour = 0x00A8FF;
constexpr uint32_t kCsTextColour = 0xDEDEDE;
constexpr uint32_t kCsRefusalColour = 0xFFF6;

// Right edges of the four tabs, from the tab strip's left end.
constexpr int kCsTabRight[CCashShopWindow::kTabs] = {88, 146, 204, 289};

// Text slots: three per row, then the detail name and summary, the balance and the
// description lines.
constexpr int kCsRowSlots = 0;
constexpr int kCsSlotsPerRow = 5;
constexpr int kCsDetailName = 25;
constexpr int kCsDetailSummary = 26;
constexpr int kCsBalanceSlot = 27;
constexpr int kCsDescriptionSlots = 28;

bool CsInside(int x, int y, int left, int right, int top, int bottom)
{
    return left < x && x < right && top < y && y < bottom;
}

// The premium price (u32 at 108) and the shop tab (u32 at 184) of an item record.
uint32_t CsPremiumPrice(const ItemInfo& info)
{
    uint32_t v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(&info) + 108, sizeof v);
    return v;
}

uint32_t CsCashTab(const ItemInfo& info)
{
    uint32_t v;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(&info) + 184, sizeof v);
    return v;
}

std::string CsGrouped(uint64_t value)
{
    char digits[32];
    std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(value));
    char out[48] = {};
    GroupDigits(out, digits, 3, ',');
    return out;
}

std::string CsNameOf(const ItemInfo& info)
{
    return std::string(info.name, strnlen(info.name, sizeof info.name));
}
}  // namespace

CCashShopWindow::CCashShopWindow(CNodeBase* parent, const BuildingNpcInfo* source)
    : CTracedWindow("CCashShopWindow", parent)
{
    if (source != nullptr)
        record = *source;
    scroll.Configure(0, 0, 297, kRows, 11, 38);
}

CCashShopWindow::~CCashShopWindow() = default;

int32_t CCashShopWindow::RestoreDeviceObjects()
{
    CTracedWindow::RestoreDeviceObjects();
    if (canvas != nullptr)
        for (int slot = 0; slot < kCsDescriptionSlots + kDescriptionLines; ++slot)
            canvas->SetTextFont(textSlotBase + slot, 9, 4, 1, 256, 32);
    return 0;
}

int32_t CCashShopWindow::InvalidateDeviceObjects()
{
    CTracedWindow::InvalidateDeviceObjects();
    // The pictures are made again, restored, on their next use.
    for (auto& [number, picture] : bigPictures)
        if (picture)
            picture->InvalidateDeviceObjects();
    bigPictures.clear();
    return 0;
}

void CCashShopWindow::DrawBigPicture(uint32_t pictureNumber, int x, int y)
{
    auto found = bigPictures.find(pictureNumber);
    if (found == bigPictures.end()) {
        std::unique_ptr<CItemPicture> made = host.loadBigPicture ? host.loadBigPicture(pictureNumber) : nullptr;
        found = bigPictures.emplace(pictureNumber, std::move(made)).first;
    }
    if (found->second) {
        found->second->Move(float(x), float(y));
        found->second->Render();
    }
}

int CCashShopWindow::Width() const
{
    return host.screenWidth ? host.screenWidth() : 800;
}

int CCashShopWindow::Height() const
{
    return host.screenHeight ? host.screenHeight() : 600;
}

int CCashShopWindow::Xc() const
{
    return (Width() - kWidth) / 2 + panelOffsetX;
}

int CCashShopWindow::Yc() const
{
    return int(uint32_t(Height()) / 2) + panelOffsetY;
}

const ItemInfo* CCashShopWindow::Info(uint32_t itemNumber) const
{
    return host.itemInfo ? host.itemInfo(itemNumber) : nullptr;
}

// ---- The goods list ----

void CCashShopWindow::ResetShop()
{
    listComplete = 0;
    ++resets;
    for (auto& list : offers)
        list.clear();
    selectedRow = 0;
    scroll.Reset();
    scroll.SetItemCount(0);
}

void CCashShopWindow::ResetView()
{
    panelOffsetX = panelOffsetY = 0;
    currentTab = 0;
    viewWord = 0;
    selectedRow = 0;
    dragging = 0;
    scroll.Reset();
    scroll.SetItemCount(RowCount(0));
}

int CCashShopWindow::AddShopItem(const ShopItem* item)
{
    const ItemInfo* info = item != nullptr ? Info(item->itemNumber) : nullptr;
    const uint32_t tab = info != nullptr ? CsCashTab(*info) : kTabs;
    if (tab < uint32_t(kTabs) && !std::any_of(offers[tab].begin(), offers[tab].end(), [&](const auto& offer) {
            return offer->itemNumber == item->itemNumber;
        }))
        offers[tab].push_back(std::make_unique<ShopItem>(*item));
    // New offers size the bar to the first tab, whichever tab is shown.
    scroll.SetItemCount(RowCount(0));
    return int(sizeof(ShopItem));
}

void CCashShopWindow::FinishShopList()
{
    listComplete = 1;
    if (host.setInputReady)
        host.setInputReady(1);
}

bool CCashShopWindow::SetBalance(uint32_t first, uint32_t second)
{
    balance[0] = first;
    balance[1] = second;
    if (listComplete && host.setInputReady)
        host.setInputReady(1);
    return listComplete != 0;
}

bool CCashShopWindow::Offered(uint32_t itemNumber) const
{
    for (const auto& list : offers)
        for (const auto& offer : list)
            if (offer->itemNumber == itemNumber)
                return true;
    return false;
}

const ShopItem* CCashShopWindow::SelectedEntry() const
{
    const int index = scroll.position + selectedRow;
    if (index < 0 || index >= RowCount(currentTab))
        return nullptr;
    return offers[currentTab][size_t(index)].get();
}

void CCashShopWindow::SetScrollPosition(int position)
{
    scroll.position = std::clamp(position, 0, std::max(0, scroll.scrollRange));
}

// ---- Purchase ----

void CCashShopWindow::AskPurchase()
{
    const ShopItem* entry = SelectedEntry();
    const ItemInfo* info = entry != nullptr ? Info(entry->itemNumber) : nullptr;
    if (info == nullptr)
        return;
    pendingItem = info->itemNumber;
    pendingCount = info->stackUnit;
    purchaseConfirmed = 0;
    char text[128];
    std::snprintf(text, sizeof text, "Do you want to purchase %s?", CsNameOf(*info).c_str());
    if (host.addBox)
        host.addBox(text, kCsPurchaseBox);
}

void CCashShopWindow::ActOnPurchase()
{
    if (!purchaseConfirmed)
        return;
    purchaseConfirmed = 0;
    const uint32_t item = pendingItem;
    pendingItem = 0;
    // What the question named, as long as the shop still offers it.
    const ItemInfo* info = item != 0 && Offered(item) ? Info(item) : nullptr;
    if (info == nullptr)
        return;
    if (Balance() < CsPremiumPrice(*info)) {
        if (host.addMessage)
            host.addMessage("Insufficient Tolbek.", kCsRefusalColour, 0);
        return;
    }
    // The answer's handler makes input ready again; a request not written leaves it so.
    if (host.setInputReady)
        host.setInputReady(0);
    const uint32_t body[3] = {kBuilding, item, pendingCount};
    const int written = host.writeFieldMessage ? host.writeFieldMessage(kCsBuyCashItem, body, sizeof body) : 0;
    if (!written && host.setInputReady)
        host.setInputReady(1);
}

void CCashShopWindow::ShowTopUpNotice()
{
    const std::string address = host.topUpAddress ? host.topUpAddress() : std::string();
    const std::string text = "Please visit " + address +
                             " to Fill-Up on Tolbekes. In-game Tolbek Fill-Up will be available in a later update.";
    if (host.addBox)
        host.addBox(text.c_str(), kCsNoticeBox);
}

// ---- Drawing ----

void CCashShopWindow::Text(int slot, int x, int y, const char* text, uint32_t colour)
{
    canvas->DrawTextLine(textSlotBase + slot, float(x), float(y), text, colour);
}

void CCashShopWindow::PlaceScroll()
{
    const int xc = Xc(), yc = Yc();
    scroll.x = xc + 312;
    scroll.y = yc - 137;
    scroll.SetListArea(xc + 14, yc - 158, xc + 314, yc + 140);
}

void CCashShopWindow::Render()
{
    CTracedWindow::Render();
    const float frame = host.frameSeconds ? host.frameSeconds() : 0.0f;
    if (blinkTimer > 0.0f)
        blinkTimer -= frame;
    if (blinkTimer < 0.0f) {
        blinkTimer = 0.5f;
        blink ^= 1;
    }
    PlaceScroll();
    // The selection stays on its screen row while the list scrolls; past the list's end
    // it returns to the top row.
    if (scroll.position + selectedRow >= RowCount(currentTab))
        selectedRow = 0;
    ActOnPurchase();
    if (canvas == nullptr)
        return;

    const int xc = Xc(), yc = Yc();
    canvas->DrawImage("ca_bas", float(xc), float(yc - 199));
    char tabName[16];
    std::snprintf(tabName, sizeof tabName, "ca_ad%d", currentTab);
    canvas->DrawImage(tabName, float(xc + 13), float(yc - 171));
    canvas->DrawImage("casel", float(xc + 22), float(yc - 147 + kRowHeight * selectedRow));
    const int rows = RowCount(currentTab);
    if (rows - scroll.position > kRows - 1) {
        canvas->DrawImage("more_s0", float(xc + 308), float(yc + 161));
        if (blink)
            canvas->DrawImage("more_s3", float(xc + 308), float(yc + 161));
    }
    if (scroll.position > 0) {
        canvas->DrawImage("more_s2", float(xc + 308), float(yc - 149));
        if (blink)
            canvas->DrawImage("more_s1", float(xc + 308), float(yc - 149));
    }
    RenderRows(xc, yc);
    const ShopItem* selected = SelectedEntry();
    const ItemInfo* info = selected != nullptr ? Info(selected->itemNumber) : nullptr;
    if (info != nullptr)
        RenderDetail(xc, yc, *info);
    Text(kCsBalanceSlot, xc + 409, yc + 162, CsGrouped(Balance()).c_str(), kCsPriceColour);
    char button[16];
    std::snprintf(button, sizeof button, "canob%d", buyState);
    canvas->DrawImage(button, float(xc + 416), float(yc + 103));
    std::snprintf(button, sizeof button, "cachb%d", topUpState);
    canvas->DrawImage(button, float(xc + 512), float(yc + 158));
    if (info != nullptr)
        RenderDescription(xc, yc, *info);
    scroll.Render(*canvas);
}

void CCashShopWindow::RenderRows(int xc, int yc)
{
    const int level = host.ownLevel ? host.ownLevel() : 1;
    for (int i = 0; i < kRows; ++i) {
        const int index = scroll.position + i;
        if (index >= RowCount(currentTab))
            break;
        const ItemInfo* info = Info(offers[currentTab][size_t(index)]->itemNumber);
        if (info == nullptr)
            continue;
        const int y = yc - 137 + kRowHeight * i;
        DrawBigPicture(info->modelNumber, xc + 25, yc - 144 + kRowHeight * i);
        const int slot = kCsRowSlots + kCsSlotsPerRow * i;
        Text(slot, xc + 124, y, CsNameOf(*info).c_str(), kCsWhite);
        char line[96];
        std::snprintf(line, sizeof line, "%dpiece/1pack", int(info->stackUnit));
        Text(slot + 1, xc + 124, y + 15, line, kCsPackColour);
        Text(slot + 2, xc + 124, y + 30, CsGrouped(CsPremiumPrice(*info)).c_str(), kCsPriceColour);
        Text(slot + 3, xc + 169, y + 30, "Tolbek", kCsPriceColour);
        const bool fits = info->minLevel <= level && (level <= info->maxLevel || info->maxLevel == 0);
        const char* mark = fits ? "\\q" : "\\r";
        if (info->maxLevel == 0)
            std::snprintf(line, sizeof line, "%s[Level %2.d]", mark, int(info->minLevel));
        else
            std::snprintf(line, sizeof line, "%s[Level %2.d~%2.d]", mark, int(info->minLevel), int(info->maxLevel));
        Text(slot + 4, xc + (info->maxLevel == 0 ? 225 : 207), y + 30, line, kCsPriceColour);
    }
}

void CCashShopWindow::RenderDetail(int xc, int yc, const ItemInfo& info)
{
    DrawBigPicture(info.modelNumber, xc + 416, yc - 150);
    const std::string name = CsNameOf(info);
    Text(kCsDetailName, xc + 458 - canvas->TextWidth(name.c_str()) / 2, yc - 88, name.c_str(), kCsWhite);
    char summary[160];
    const std::string price = CsGrouped(CsPremiumPrice(info));
    if (info.maxLevel == 0)
        std::snprintf(summary, sizeof summary, "%3.dpiece/1pack \\e%s Tolbek \\q[Level %d]", int(info.stackUnit),
                      price.c_str(), int(info.minLevel));
    else
        std::snprintf(summary, sizeof summary, "%3.dpiece/1pack \\e%s Tolbek \\q[Level %d~%d]", int(info.stackUnit),
                      price.c_str(), int(info.minLevel), int(info.maxLevel));
    const int width = canvas->TextWidth(summary) - canvas->TextWidth("    ");
    Text(kCsDetailSummary, xc + 458 - width / 2, yc - 73, summary, kCsPackColour);
}

void CCashShopWindow::RenderDescription(int xc, int yc, const ItemInfo& info)
{
    char text[sizeof(ItemInfo)] = {};
    ItemFields::Description(info, text, sizeof text);
    if (text[0] == '\0')
        return;
    TextList lines;
    WrapTextByWidth(text, 175, lines, [this](const char* line) { return canvas->TextWidth(line); });
    // Ten line texts exist; a longer description shows its first ten lines, the tenth
    // ending in "..." to say that more follows.
    const size_t shown = std::min(lines.size(), size_t(kDescriptionLines));
    for (size_t k = 0; k < shown; ++k) {
        std::string line = lines[k];
        if (k + 1 == shown && lines.size() > shown)
            line += "...";
        Text(kCsDescriptionSlots + int(k), xc + 378, yc - 35 + 15 * int(k), line.c_str(), kCsTextColour);
    }
}

// ---- Input ----

int CCashShopWindow::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    CTracedWindow::WndProc(message, wParam, lParam);
    PlaceScroll();
    int x = int(int16_t(uint32_t(lParam) & 0xFFFF));
    int y = int(int16_t((uint32_t(lParam) >> 16) & 0xFFFF));
    if (message == kCsMsgMouseMove || message == kCsMsgLeftDown || message == kCsMsgLeftUp) {
        if (host.mirrorPoint)
            host.mirrorPoint(&x, &y);
    }
    int bar = kPassed;
    switch (message) {
    case kCsMsgMouseMove: bar = scroll.MouseMove(x, y); break;
    case kCsMsgLeftDown: bar = scroll.ButtonDown(x, y); break;
    case kCsMsgLeftUp: bar = scroll.ButtonUp(); break;
    case kCsMsgWheel: {
        int cx = 0, cy = 0;
        if (host.cursorPoint && host.cursorPoint(&cx, &cy))
            bar = scroll.Wheel(int(int16_t((wParam >> 16) & 0xFFFF)), cx, cy);
        break;
    }
    default: break;
    }
    if (bar == kConsumed)
        return kConsumed;
    switch (message) {
    case kCsMsgMouseMove: return OnMouseMove(x, y);
    case kCsMsgLeftDown: return OnLeftDown(x, y);
    case kCsMsgLeftUp: return OnLeftUp(x, y);
    default: return kPassed;
    }
}

int CCashShopWindow::OnMouseMove(int x, int y)
{
    const int xc = Xc(), yc = Yc();
    auto hover = [&](bool inside, int pressed, int& state) {
        if (!inside)
            state = kNormal;
        else
            state = pressed ? kPressed : kHover;
    };
    hover(CsInside(x, y, xc + 512, xc + 580, yc + 158, yc + 182), topUpPressed, topUpState);
    hover(CsInside(x, y, xc + 416, xc + 506, yc + 103, yc + 132), buyPressed, buyState);
    if (dragging) {
        panelOffsetX = dragStartX + (x - anchorX);
        panelOffsetY = dragStartY + (y - anchorY);
    }
    return kPassed;
}

int CCashShopWindow::OnLeftDown(int x, int y)
{
    if (host.isBoxOpen && host.isBoxOpen(kCsPurchaseBox))
        return kPassed;
    const int xc = Xc(), yc = Yc();
    if (CsInside(x, y, xc + 512, xc + 580, yc + 158, yc + 182)) {
        topUpPressed = 1;
        topUpState = kPressed;
        return kConsumed;
    }
    topUpState = kNormal;
    if (CsInside(x, y, xc + 416, xc + 506, yc + 103, yc + 132)) {
        buyPressed = 1;
        buyState = kPressed;
        return kConsumed;
    }
    buyState = kNormal;
    if (xc + 23 < x && x < xc + 303 && yc - 145 < y) {
        for (int i = 0; i < kRows; ++i) {
            if (y < yc - 81 + kRowHeight * i) {
                if (scroll.position + i < RowCount(currentTab))
                    selectedRow = i;
                return kConsumed;
            }
        }
    }
    if (yc - 171 < y && y < yc - 157) {
        for (int j = 0; j < kTabs; ++j) {
            if (xc + 13 < x && x < xc + 13 + kCsTabRight[j]) {
                selectedRow = 0;
                currentTab = j;
                scroll.Reset();
                scroll.SetItemCount(RowCount(j));
                return kConsumed;
            }
        }
    }
    if (CsInside(x, y, xc + 571, xc + 587, yc - 196, yc - 180)) {
        if (host.closeBuilding)
            host.closeBuilding();
        return kConsumed;
    }
    if (CsInside(x, y, xc, xc + kWidth, yc - 199, yc - 180)) {
        anchorX = x;
        anchorY = y;
        dragStartX = panelOffsetX;
        dragStartY = panelOffsetY;
        dragging = 1;
    }
    if (xc <= x && x <= xc + kWidth && yc - 199 <= y && y <= yc + 198)
        return kConsumed;
    return kPassed;
}

int CCashShopWindow::OnLeftUp(int x, int y)
{
    const int xc = Xc(), yc = Yc();
    if (topUpPressed && CsInside(x, y, xc + 512, xc + 580, yc + 158, yc + 182))
        ShowTopUpNotice();
    else if (buyPressed && CsInside(x, y, xc + 416, xc + 506, yc + 103, yc + 132) && SelectedEntry() != nullptr)
        AskPurchase();
    dragging = 0;
    buyPressed = topUpPressed = 0;
    buyState = topUpState = kNormal;
    return kPassed;
}
