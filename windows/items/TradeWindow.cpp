/*
 * Runs the client side of a direct trade: mouse input and box answers become requests, and the
 * trade handlers apply the confirmed results to the two offer lists, the SPI amounts and the item
 * store. Dropping an item or entering a count changes no offer by itself; the lists move only
 * through ApplyTradeItem. Own offers leave the store as they are applied, so a completed trade
 * merely forgets them, while a cancelled one must put them back before the lists are cleared. Box
 * 28 serves both items and SPI, and pendingUnique tells its answer which of the two was asked.
 */
#include "windows/items/TradeWindow.h"

#include "core/services/TextLayout.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "interface/HudCanvas.h"

#include <cstdio>
#include <cstring>

std::function<void(CTradeWindow*)> g_bindTradeWindow;

namespace
{
constexpr uint32_t kMsgMouseMove = 0x0200;
constexpr uint32_t kMsgLeftDown = 0x0201;
constexpr uint32_t kMsgLeftUp = 0x0202;

// The body differs by type: a request carries a 20-byte name, accept, reject and cancel the other
// character's number, OK the own character number, and an item the 24-byte TransItemBody.
constexpr uint16_t kRequestTrade = 0x4500;
constexpr uint16_t kAcceptTrade = 0x4504;
constexpr uint16_t kRejectTrade = 0x4506;
constexpr uint16_t kTransItem = 0x450A;
constexpr uint16_t kOkTrade = 0x450E;
constexpr uint16_t kCancelTrade = 0x4510;

constexpr uint32_t kTextColour = 0xDEDEDE;
constexpr int kPanelsFrontType = 16;
constexpr int kTradePanel = 2;
constexpr int kInventoryPanel = 1;
// Both tops are relative to the panel top and lie one pixel above the first icon row (170 and 48),
// because OfferAt excludes the top line itself.
constexpr int kDragAreaTopOwn = 169;
constexpr int kDragAreaTopPartner = 47;

#pragma pack(push, 1)
struct TransItemBody {
    uint32_t character;
    uint32_t zero;
    uint64_t unique;
    uint32_t itemNumber;
    uint32_t count;
};
#pragma pack(pop)
static_assert(sizeof(TransItemBody) == 24, "trade item request");

bool Between(int v, int low, int high) { return low < v && v < high; }

// Clears all 20 bytes first, so a name sent as a message body carries no leftover bytes. At most
// 19 are copied, which keeps the terminator; null gives an empty name. The name must not point
// into out, since that is wiped before the copy.
void CopyName(char (&out)[20], const char* name)
{
    std::memset(out, 0, sizeof out);
    if (name != nullptr)
        std::memcpy(out, name, strnlen(name, sizeof out - 1));
}

// "%d" with groups of three digits.
void Grouped(char (&out)[32], int32_t value)
{
    // The longest value, -2147483648, needs 11 characters and the terminator.
    char plain[16];
    std::snprintf(plain, sizeof plain, "%d", int(value));
    GroupDigits(out, plain, 3, ',');
}
}  // namespace

CTradeWindow::CTradeWindow(CNodeBase* parent) : CTracedWindow("CTradeWindow", parent) {}

CTradeWindow::~CTradeWindow() = default;

// Offers of these kinds show a count, can be split through box 28 and only lower the store's
// count. Other kinds move as whole instances.
bool CTradeWindow::IsCountableKind(uint8_t kind)
{
    switch (kind) {
    case 18: case 19: case 20: case 21: case 23: case 24: case 27: case 28: case 33: case 34:
        return true;
    default:
        return false;
    }
}

// The names and SPI amounts at 9 points without outline, the counts at 8 with one. The
// fonts are set when the window is restored: its canvas is bound after it was made.
int32_t CTradeWindow::RestoreDeviceObjects()
{
    if (CHudCanvas* canvas = host.canvas ? host.canvas() : nullptr) {
        for (int slot = 0; slot < 4; ++slot)
            canvas->SetTextFont(kTextSlotBase + slot, 9, 4, 0, 256, 32);
        // Two blocks of 12 slots, own offers at 4 to 15 and partner offers at 16 to 27, matching
        // the 12 cells DrawOffers can fill on each side.
        for (int slot = 4; slot < 4 + 2 * 12; ++slot)
            canvas->SetTextFont(kTextSlotBase + slot, 8, 4, 1, 256, 32);
    }
    return CTracedWindow::RestoreDeviceObjects();
}

int CTradeWindow::Top() const
{
    return host.panelTop ? host.panelTop() : 0;
}

// The hook's result is dropped, so callers change their state whether or not the request was
// written.
void CTradeWindow::Send(uint16_t type, const void* body, size_t length)
{
    if (host.send)
        host.send(type, body, length);
}

// ---- Drawing -----------------------------------------------------------------------------

void CTradeWindow::DrawOffers(CHudCanvas& canvas, const std::vector<std::unique_ptr<CItemInstance>>& offers,
                              int top, int slotBase)
{
    // Stops at 12 entries, two rows of six, which also keeps the count slots inside this side's
    // block. Entry 7, for example, lands in column 1 of row 1, at x 474 and top + 32.
    for (size_t k = 0; k < offers.size() && k < size_t(kMaxOwnOffers + 1); ++k) {
        CItemInstance& item = *offers[k];
        const int x = 443 + 31 * int(k % kColumns), y = top + 32 * int(k / kColumns);
        const ItemInfo* info = item.GetItemInfo();
        char icon[20];
        std::snprintf(icon, sizeof icon, "%08u", info != nullptr ? unsigned(info->modelNumber) : 0u);
        if (host.drawIcon)
            host.drawIcon(icon, x, y);
        if (IsCountableKind(item.kind)) {
            char count[16];
            // The empty precision prints no digits for zero, so a count of 0 shows as four blanks;
            // 7 shows as three blanks and the digit.
            std::snprintf(count, sizeof count, "%4.d", int(item.count));
            canvas.DrawTextLine(slotBase + int(k), float(x), float(y), count, kTextColour);
        }
    }
}

void CTradeWindow::Render()
{
    CTracedWindow::Render();
    CHudCanvas* canvas = host.canvas ? host.canvas() : nullptr;
    if (canvas == nullptr)
        return;
    const int top = Top();
    canvas->DrawImage("tra_log", 8.0f, float(top + 5));
    canvas->DrawImage("tra_you", 433.0f, float(top + 23));
    canvas->DrawImage("tra_me", 433.0f, float(top + 144));
    static const char* const kOk[] = {"sok0", "sok1"};
    static const char* const kCancel[] = {"glcan00", "glcan01"};
    // The state doubles as the image index. kNormal is 3 and would read past the two names, so it
    // must be kept out here; a normal button gets no image of its own.
    if (okState == kHover || okState == kPressed)
        canvas->DrawImage(kOk[okState], 556.0f, float(top + 236));
    if (cancelState == kHover || cancelState == kPressed)
        canvas->DrawImage(kCancel[cancelState], 592.0f, float(top + 236));
    DrawOffers(*canvas, partnerOffers, top + 48, kTextSlotBase + 4 + 12);
    DrawOffers(*canvas, ownOffers, top + 170, kTextSlotBase + 4);
    if (partnerName[0] != '\0')
        canvas->DrawTextLine(kTextSlotBase, 440.0f, float(top + 27), partnerName, kTextColour);
    const std::string own = host.ownName ? host.ownName() : std::string();
    canvas->DrawTextLine(kTextSlotBase + 1, 440.0f, float(top + 148), own.c_str(), kTextColour);
    char spi[32];
    Grouped(spi, partnerSpi);
    canvas->DrawTextLine(kTextSlotBase + 2, 443.0f, float(top + 114), spi, kTextColour);
    Grouped(spi, ownSpi);
    canvas->DrawTextLine(kTextSlotBase + 3, 443.0f, float(top + 236), spi, kTextColour);
}

// ---- Input ---------------------------------------------------------------------------------

int CTradeWindow::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    CTracedWindow::WndProc(message, wParam, lParam);
    if (message != kMsgMouseMove && message != kMsgLeftDown && message != kMsgLeftUp)
        return 1;
    // The casts to 16 bits keep the sign: 0xFFFF becomes -1, not 65535, when the mouse is left of
    // or above the origin.
    int x = int(int16_t(lParam & 0xFFFF)), y = int(int16_t((lParam >> 16) & 0xFFFF));
    if (host.mirrorPoint)
        host.mirrorPoint(&x, &y);
    switch (message) {
    case kMsgMouseMove: return OnMouseMove(x, y);
    case kMsgLeftDown: return OnLeftDown(x, y);
    default: return OnLeftUp(x, y);
    }
}

// The offer under a point of one side's cell area (its rows start below areaTop), -1 over
// the area without a cell, -2 outside it.
int CTradeWindow::OfferAt(int x, int y, int areaTop) const
{
    if (x <= 442)
        return -2;
    // Cells repeat every 31 pixels with a one-pixel gap. x 480 gives (480 - 442) / 31 = 1 and lies
    // below 503, so it is column 1; x 472 falls in the gap after column 0 and gives -2.
    const int column = (x - 442) / 31;
    if (column >= kColumns || x >= 472 + 31 * column || y <= areaTop)
        return -2;
    // Rows repeat every 32 pixels and the last two of them are a gap: 29 below areaTop is row 0,
    // 30 and 31 are outside, 32 starts row 1.
    const int row = (y - areaTop) / 32;
    if (row >= 2 || y >= areaTop + 30 + 32 * row)
        return -2;
    return column + kColumns * row;
}

int CTradeWindow::OnMouseMove(int x, int y)
{
    const int top = Top();
    int result = 1;
    const int own = OfferAt(x, y, top + kDragAreaTopOwn);
    const int partner = OfferAt(x, y, top + kDragAreaTopPartner);
    // Cells are numbered like the list, so an index past its end is an empty cell, which hides the
    // item window. Only a filled cell raises the result to 2.
    const auto show = [&](const std::vector<std::unique_ptr<CItemInstance>>& offers, int index) {
        if (index >= 0 && size_t(index) < offers.size()) {
            if (host.showItem)
                host.showItem(offers[size_t(index)].get(), x, y);
            result = 2;
        } else {
            HideItem();
        }
    };
    if (own != -2)
        show(ownOffers, own);
    else if (partner != -2)
        show(partnerOffers, partner);
    // Within the button band a pressed button stays pressed even when the mouse slides sideways
    // off it. Leaving the band resets both, so a later release confirms nothing.
    if (y >= top + 236 && y <= top + 252) {
        if (okState != kPressed)
            okState = (x >= 556 && x < 590) ? kHover : kNormal;
        if (cancelState != kPressed)
            cancelState = (x > 592 && x <= 626) ? kHover : kNormal;
    } else {
        okState = kNormal;
        cancelState = kNormal;
    }
    return result;
}

int CTradeWindow::OnLeftDown(int x, int y)
{
    const int top = Top();
    if (x >= 2 && x <= 675 && y >= top && y <= top + 275 && host.bringToFront)
        host.bringToFront(kPanelsFrontType);
    if (y >= top + 236 && y <= top + 252) {
        okState = (x >= 556 && x < 590) ? kPressed : kNormal;
        cancelState = (x > 592 && x <= 626) ? kPressed : kNormal;
    }
    // The SPI field. Between excludes both ends, so x runs from 294 to 409.
    if (Between(x, 293, 410) && Between(y, top + 232, top + 250)) {
        const bool boxOpen = host.isBoxOpen && host.isBoxOpen(28) != 0;
        const int64_t spi = host.spiAmount ? host.spiAmount() : 0;
        if (!boxOpen && spi > 0) {
            // Zero marks the coming answer of box 28 as SPI. This is set only while no such box is
            // open, otherwise an item already being asked for would be taken for SPI.
            pendingUnique = 0;
            if (host.addBox)
                host.addBox("How much do you want to put up?", 28, uint32_t(spi), "");
            if (host.bringToFront)
                host.bringToFront(kPanelsFrontType);
            return 2;
        }
    }
    if (y >= top && y <= top + 275 && x >= 425 && x <= 653)
        return 2;
    return 1;
}

int CTradeWindow::OnLeftUp(int x, int y)
{
    const int top = Top();
    if (y >= top + 236 && y <= top + 252) {
        const bool overOk = x >= 556 && x < 590, overCancel = x > 592 && x <= 626;
        // A button counts only when the press and the release are both over it; the states are
        // read here before they are reset to hover or normal below.
        if (overOk && okState == kPressed)
            ConfirmTrade(0);
        else if (overCancel && cancelState == kPressed)
            ConfirmTrade(1);
        okState = overOk ? kHover : kNormal;
        cancelState = overCancel ? kHover : kNormal;
    }
    // Looked at on every release. The drop is taken only over the own cell area and while fewer
    // than 11 offers are listed.
    CItemInstance* dragged = host.draggedItem ? host.draggedItem() : nullptr;
    if (dragged != nullptr && ownOffers.size() < size_t(kMaxOwnOffers) && x >= 442 && x <= 629 &&
        y >= top + 169 && y <= top + 231)
        DropItem(dragged);
    HideItem();
    return 1;
}

// A stack of more than one asks for the count first, anything else is requested at once. An open
// box 28 refuses the drop, so its pending item is not replaced.
void CTradeWindow::DropItem(CItemInstance* item)
{
    if (IsCountableKind(item->kind) && item->count > 1) {
        if (host.isBoxOpen && host.isBoxOpen(28) != 0)
            return;
        // The number is kept instead of the pointer, since the item may be gone from the store
        // when the answer comes.
        pendingUnique = item->uniqueNumber;
        if (host.addBox)
            host.addBox("How many do you want to put up?", 28, uint32_t(item->count), "");
        return;
    }
    SendItem(item->uniqueNumber, item->itemNumber, item->count);
}

void CTradeWindow::HideItem()
{
    if (host.showItem)
        host.showItem(nullptr, 0, 0);
}

// ---- Requests --------------------------------------------------------------------------------

void CTradeWindow::SendRequest(const char* name)
{
    char body[20];
    CopyName(body, name);
    Send(kRequestTrade, body, sizeof body);
}

// During a trade the newcomer is refused by its own number and the current partner's data stays
// untouched. Otherwise the partner is stored before the question, because SendAccept and
// SendReject read partnerNumber; the trade flag waits for the acceptance.
void CTradeWindow::OnTradeRequest(const char* name, uint32_t number)
{
    if (tradeInProgress) {
        const uint32_t requester = number;
        Send(kRejectTrade, &requester, sizeof requester);
        return;
    }
    CopyName(partnerName, name);
    partnerNumber = number;
    char text[64];
    std::snprintf(text, sizeof text, "Do you want to trade with %s?", partnerName);
    if (host.addBox)
        host.addBox(text, 18, 0, partnerName);
}

void CTradeWindow::SendAccept()
{
    if (host.showInterface)
        host.showInterface();
    tradeInProgress = 1;
    Send(kAcceptTrade, &partnerNumber, sizeof partnerNumber);
}

// The message must go out before the reset, as its body is read from partnerNumber.
void CTradeWindow::SendReject()
{
    Send(kRejectTrade, &partnerNumber, sizeof partnerNumber);
    tradeInProgress = 0;
    partnerName[0] = '\0';
    partnerNumber = 0;
}

void CTradeWindow::SetPartner(const char* name, uint32_t number)
{
    tradeInProgress = 1;
    CopyName(partnerName, name);
    partnerNumber = number;
}

// Only asks. The offers stay listed until OnTradeCancelled gives them back.
void CTradeWindow::SendCancel()
{
    Send(kCancelTrade, &partnerNumber, sizeof partnerNumber);
}

void CTradeWindow::SendOk()
{
    const uint32_t own = host.ownCharacterNumber ? host.ownCharacterNumber() : 0;
    Send(kOkTrade, &own, sizeof own);
}

void CTradeWindow::SendItem(uint64_t unique, uint32_t itemNumber, int32_t count)
{
    TransItemBody body{};
    body.character = host.ownCharacterNumber ? host.ownCharacterNumber() : 0;
    body.unique = unique;
    body.itemNumber = itemNumber;
    body.count = uint32_t(count);
    Send(kTransItem, &body, sizeof body);
}

void CTradeWindow::SendTransItem(int32_t count)
{
    // Taken and cleared before any check, so that a refused or zero count cannot leave an old item
    // for the next answer.
    const uint64_t pending = pendingUnique;
    pendingUnique = 0;
    if (count <= 0)
        return;
    if (pending != 0) {
        // The asked item is looked up again: it may have left the store meanwhile.
        CItemStore* store = host.itemStore ? host.itemStore() : nullptr;
        const CItemInstance* item = store != nullptr ? store->FindByUniqueNumber(pending) : nullptr;
        if (item != nullptr && item->count >= count)
            SendItem(item->uniqueNumber, item->itemNumber, count);
        // Leaves even when the item is gone or too few remain; falling through would offer the
        // same count in SPI.
        return;
    }
    const int64_t spi = host.spiAmount ? host.spiAmount() : 0;
    if (spi < count)
        return;
    SendItem(host.spiUnique ? host.spiUnique() : 0, kSpiItem, count);
}

// Boxes 19 and 20 exclude each other: asking one question closes the other, and a question already
// open is not added twice.
void CTradeWindow::ConfirmTrade(int which)
{
    const auto open = [this](int kind) { return host.isBoxOpen && host.isBoxOpen(kind) != 0; };
    const auto close = [this](int kind) {
        if (host.closeBox)
            host.closeBox(kind);
    };
    if (which == 0) {
        if (open(20))
            close(20);
        if (!open(19) && host.addBox)
            host.addBox("Are you sure you want to complete the trade?", 19, 0, "");
    } else {
        if (open(19))
            close(19);
        if (!open(20) && host.addBox)
            host.addBox("Do you want to cancel the trade?", 20, 0, "");
    }
}

// ---- The handlers' operations ------------------------------------------------------------------

void CTradeWindow::ApplyTradeItem(std::unique_ptr<CItemInstance> item, int own)
{
    if (!item)
        return;
    if (own)
        ApplyOwnItem(std::move(item));
    else
        ApplyPartnerItem(std::move(item));
}

void CTradeWindow::ApplyOwnItem(std::unique_ptr<CItemInstance> item)
{
    if (item->kind == kSpiKind && item->itemNumber == kSpiItem) {
        const int64_t held = host.spiAmount ? host.spiAmount() : 0;
        // The message carries the new total, not an increase, so the earlier offer is added back
        // first. With 900 held, 100 offered and a new total of 250, 900 + 100 - 250 leaves 750;
        // the same message again changes nothing.
        if (host.setSpiAmount)
            host.setSpiAmount(held + ownSpi - item->count);
        ownSpi = item->count;
        return;
    }
    CItemStore* store = host.itemStore ? host.itemStore() : nullptr;
    if (IsCountableKind(item->kind)) {
        // Both counts are needed before the offer is overwritten. An offer raised from 5 to 8 with
        // 20 in the store leaves 20 + 5 - 8 = 17.
        CItemInstance* offered = FindOwnItem(item->uniqueNumber);
        // The store step is skipped when the store no longer holds the item.
        CItemInstance* held = store != nullptr ? store->FindByUniqueNumber(item->uniqueNumber) : nullptr;
        if (offered != nullptr) {
            if (held != nullptr)
                store->SetCount(held->uniqueNumber, held->count + offered->count - item->count);
            offered->count = item->count;
            return;
        }
        if (held != nullptr)
            store->SetCount(held->uniqueNumber, held->count - item->count);
        ownOffers.push_back(std::move(item));
        return;
    }
    if (store != nullptr)
        store->Remove(item->uniqueNumber);
    ownOffers.push_back(std::move(item));
}

// Touches only the partner's lists, never the store. A known unique number just gets the new
// count, so the listed instance keeps the enchants added to it; the arriving one is deleted.
void CTradeWindow::ApplyPartnerItem(std::unique_ptr<CItemInstance> item)
{
    if (item->kind == kSpiKind && item->itemNumber == kSpiItem) {
        partnerSpi = item->count;
        return;
    }
    for (auto& offer : partnerOffers)
        if (offer->uniqueNumber == item->uniqueNumber) {
            offer->count = item->count;
            return;
        }
    partnerOffers.push_back(std::move(item));
}

// The item must have been applied first: a number not among the partner's offers is ignored.
void CTradeWindow::AddItemEnchant(uint64_t uniqueNumber, uint32_t enchantItemNumber)
{
    for (auto& offer : partnerOffers)
        if (offer->uniqueNumber == uniqueNumber) {
            offer->AddEnchant(enchantItemNumber);
            return;
        }
}

// The pointer is borrowed. It survives growth of the list, which moves only the owning pointers,
// but not the removal of the offer.
CItemInstance* CTradeWindow::FindOwnItem(uint64_t uniqueNumber) const
{
    for (const auto& offer : ownOffers)
        if (offer->uniqueNumber == uniqueNumber)
            return offer.get();
    return nullptr;
}

// Deletes whatever the lists still hold and returns nothing to the store or the SPI amount, so a
// cancellation has to do that first. The panel switches to the inventory only if the trade panel
// is still showing.
void CTradeWindow::ClearTrade()
{
    if (host.leftPanelType && host.leftPanelType() == kTradePanel && host.openLeftPanel)
        host.openLeftPanel(1, kInventoryPanel);
    tradeInProgress = 0;
    partnerName[0] = '\0';
    partnerNumber = 0;
    pendingUnique = 0;
    ownOffers.clear();
    partnerOffers.clear();
    ownSpi = 0;
    partnerSpi = 0;
    HideItem();
}

void CTradeWindow::OnTradeDone()
{
    ClearTrade();
}

void CTradeWindow::OnTradeCancelled()
{
    CItemStore* store = host.itemStore ? host.itemStore() : nullptr;
    if (store != nullptr) {
        for (auto& offer : ownOffers) {
            if (IsCountableKind(offer->kind)) {
                // Looked up by item number, not unique number, so the offer joins a stack of the
                // same item: 5 returned to 17 makes 22, and the offered instance is deleted with
                // the list.
                if (CItemInstance* same = store->FindByItemNumber(offer->itemNumber)) {
                    store->SetCount(same->uniqueNumber, same->count + offer->count);
                    continue;
                }
            }
            // After release the list no longer owns the instance and its entry is null, which is
            // why the list is cleared right after the loop.
            store->PutItem(offer.release());
        }
    }
    ownOffers.clear();
    if (ownSpi != 0 && host.setSpiAmount)
        host.setSpiAmount((host.spiAmount ? host.spiAmount() : 0) + ownSpi);
    ownSpi = 0;
    // The refreshes follow the return of items and SPI so that they work from the restored
    // contents.
    if (host.refreshOwnCraft)
        host.refreshOwnCraft();
    if (host.refreshInventoryGrid)
        host.refreshInventoryGrid();
    ClearTrade();
}

// The input is replaced as a whole, and left as it was when no character is found.
int CTradeWindow::PickPartnerFromScreen(std::string& input, int x, int y)
{
    const std::string name = host.characterNameAt ? host.characterNameAt(x, y) : std::string();
    if (name.empty())
        return 0;
    input = name + "_";
    return 1;
}
