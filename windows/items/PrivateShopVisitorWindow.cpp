/*
 * Shows a visitor the offers of another character's shop and turns a chosen row and a typed
 * quantity into a buy or sell request. Offer records are appended to one list, whose entries own
 * their item objects, and drawing, hit testing and trading work on that list through the scroll
 * position and the selected index. A press selects a row, a release on its button asks a question,
 * and the confirmed answer sends the request from a stored copy of what was asked. The reply then
 * lowers or removes the offer and opens input again, which sending had shut.
 */
#include "windows/items/PrivateShopVisitorWindow.h"

#include "core/services/TextLayout.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemKind.h"
#include "gamedata/ItemStore.h"
#include "interface/HudCanvas.h"
#include "net/MessageTypes.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr uintptr_t kShopEscapeKey = 0x1B;
constexpr uint32_t kShopClosedColour = 0xFFF6;

#pragma pack(push, 1)
// Packed so that the fields lie at fixed byte offsets: owner at 0, unique number at 8, quantity at
// 16. OnSellBuyItemOk reads its reply at the same offsets 8 and 16, so the two have to be kept in
// step.
struct BuyFromShopRequest      // T_FC_BAZAAR_SELL_BUY_ITEM
{
    uint16_t ownerClient;
    uint8_t unused2[6];
    uint64_t uniqueNumber;
    int32_t quantity;
    uint8_t unused20[4];
};
// Differs from the buy request in bytes 4 to 7, which carry the wanted number that names the
// shop's entry, while the unique number names the visitor's own item.
struct SellToShopRequest       // T_FC_BAZAAR_BUY_SELL_ITEM
{
    uint16_t ownerClient;
    uint8_t unused2[2];
    uint32_t wantedNumber;
    uint64_t uniqueNumber;
    int32_t quantity;
    uint8_t unused20[4];
};
#pragma pack(pop)
// A field added or resized without adjusting the unused bytes stops the build here instead of
// shifting the message.
static_assert(sizeof(BuyFromShopRequest) == 24, "buy request");
static_assert(sizeof(SellToShopRequest) == 24, "sell request");
}  // namespace

CPrivateShopVisitorWindow::CPrivateShopVisitorWindow(const Host& shopHost, int shopKind, uint16_t ownerClientIndex)
    : CPrivateShopWindow(shopHost, shopKind, kVisitorSide)
{
    ownerClient = ownerClientIndex;
}

CPrivateShopVisitorWindow::~CPrivateShopVisitorWindow()
{
    // The offers hold raw item pointers and this window owns them, so they are deleted here as
    // well as in ClearOffers and RemoveOffer.
    for (PrivateShopOffer& offer : offers)
        delete offer.item;
}

int32_t CPrivateShopVisitorWindow::InitDeviceObjects()
{
    if (CHudCanvas* c = Canvas()) {
        c->SetTextFont(kTotalTextSlot, 9, 4, 1, 128, 32);
        // Four slots for each shown row, not for each offer: row 2 uses kRowTextSlots + 8 to + 11,
        // whichever offer is scrolled into it. RenderRow computes the same numbers.
        for (int r = 0; r < kRows; ++r) {
            c->SetTextFont(kRowTextSlots + 4 * r, 9, 4, 1, 256, 32);
            c->SetTextFont(kRowTextSlots + 4 * r + 1, 8, 4, 1, 64, 32);
            c->SetTextFont(kRowTextSlots + 4 * r + 2, 9, 4, 1, 256, 32);
            c->SetTextFont(kRowTextSlots + 4 * r + 3, 9, 4, 1, 256, 32);
        }
    }
    textFit_.Clear();
    return 0;
}

int32_t CPrivateShopVisitorWindow::RestoreDeviceObjects()
{
    textFit_.Clear();   // the fonts are made anew with the device
    return 0;
}
int32_t CPrivateShopVisitorWindow::InvalidateDeviceObjects() { return 0; }

int32_t CPrivateShopVisitorWindow::DeleteDeviceObjects()
{
    // This also forgets the pending trade, so an answer to a question box that is still on its way
    // sends nothing.
    ClearOffers();
    if (host.closeBox) {
        host.closeBox(95);
        host.closeBox(94);
    }
    return 0;
}

// --- offers -------------------------------------------------------------------------

void CPrivateShopVisitorWindow::AddSellOffer(const uint8_t* record)
{
    // Records for the other kind of shop are dropped, because the two layouts differ. No length is
    // passed, so the caller has to supply a full record of kSellRecordSize bytes.
    if (record == nullptr || kind != kSellingShop)
        return;
    ItemRecord item{};
    item.itemNumber = shopmsg::Read<uint32_t>(record, 0);
    // The unique number is what enchants, the confirmed trade and the reply later use to find this
    // offer again.
    item.uniqueNumber = shopmsg::Read<uint64_t>(record, 16);
    item.count = shopmsg::Read<int32_t>(record, 4);
    item.colourItemNumber = shopmsg::Read<uint32_t>(record, 32);
    // The kind decides in OnKindPress whether a quantity may be typed. It stays zero when the item
    // number has no info.
    if (const ItemInfo* info = Info(item.itemNumber))
        item.kind = info->kind;
    PrivateShopOffer offer;
    offer.item = new CItemInstance(item);
    offer.item->SetRareFix(shopmsg::Read<uint32_t>(record, 24), shopmsg::Read<uint32_t>(record, 28));
    offer.count = item.count;
    offer.price = shopmsg::Read<int32_t>(record, 8);
    // A single item is ready to buy at once with quantity 1. A larger stack starts at 0, so
    // ConfirmTrade refuses it until the visitor has typed a number.
    offer.quantity = offer.count <= 1 ? 1 : 0;
    // Has to follow SetRareFix, since the name is built from the item's rare prefix and suffix.
    FormatOfferName(offer);
    // The list entry gets a copy of the pointer and becomes the item's owner; the local offer must
    // not delete it.
    offers.push_back(offer);
}

// The 16-byte record holds the wanted number at 0, item number at 4, count at 8 and price at 12.
// It has no unique number, because it describes a wish and not an existing item, so these offers
// are looked up by wanted number.
void CPrivateShopVisitorWindow::AddBuyOffer(const uint8_t* record)
{
    if (record == nullptr || kind != kBuyingShop)
        return;
    ItemRecord item{};
    item.itemNumber = shopmsg::Read<uint32_t>(record, 4);
    if (const ItemInfo* info = Info(item.itemNumber))
        item.kind = info->kind;
    PrivateShopOffer offer;
    offer.item = new CItemInstance(item);
    offer.wantedNumber = shopmsg::Read<uint32_t>(record, 0);
    offer.count = shopmsg::Read<int32_t>(record, 8);
    offer.price = shopmsg::Read<int32_t>(record, 12);
    // Taken once, when the offer arrives. It drives the disabled look of the sell button, while
    // ConfirmTrade asks the item store again.
    offer.owned = HeldItem(item.itemNumber) != nullptr ? 1 : 0;
    FormatOfferName(offer);
    offers.push_back(offer);
}

// The offer has to be in the list before its enchants arrive; an enchant for an unknown unique
// number is ignored.
void CPrivateShopVisitorWindow::AddOfferEnchant(uint64_t uniqueNumber, uint32_t enchantItem)
{
    const int index = FindByUnique(uniqueNumber);
    if (index < 0)
        return;
    offers[size_t(index)].item->AddEnchant(enchantItem);
    // The first enchant changes the colour escape around the item name, so the stored name is
    // built again.
    FormatOfferName(offers[size_t(index)]);
}

void CPrivateShopVisitorWindow::ClearOffers()
{
    for (PrivateShopOffer& offer : offers)
        delete offer.item;
    offers.clear();
    // The tooltip may still point at one of the items just deleted, so it is taken down with them.
    SetTooltipItem(nullptr, 0, 0);
    firstRow = 0;
    thumbOffset = 0;
    tradeTotal = 0;
    selectedRow = -1;
    // 16 rows with 5 shown give a scroll range of 11, the same number WndProc passes to
    // ScrollInput. Change them together.
    totalRows = 16;
    visibleRows = 5;
    // With open back at 0, a confirmation that arrives after the list was emptied does nothing.
    pending = PendingTrade{};
}

// Builds the name in steps of prefix, item and suffix, with \g escapes around rare parts and \e
// around an enchanted item name. A plain item with rare prefix A, name B and suffix C becomes
// "\gA\g \gB\g \gC\g". Without a prefix the text starts with a space, since the format still joins
// an empty buffer to the name.
void CPrivateShopVisitorWindow::FormatOfferName(PrivateShopOffer& offer)
{
    char buffer[140] = {};
    char part[140];
    const RareItemInfo* prefix = offer.item->GetRarePrefixInfo();
    const RareItemInfo* suffix = offer.item->GetRareSuffixInfo();
    const ItemInfo* info = offer.item->GetItemInfo();
    const char* itemName = info != nullptr ? info->name : "";
    const bool enchanted = offer.item->enchantCount > 0 || offer.item->EnchantBlock() != nullptr;
    if (prefix != nullptr)
        std::snprintf(buffer, sizeof buffer, "\\g%.57s\\g", prefix->name);
    if (prefix != nullptr || suffix != nullptr) {
        // Written to a second buffer because snprintf must not read from the buffer it writes to.
        std::snprintf(part, sizeof part, enchanted ? "%s \\e%s\\e" : "%s \\g%s\\g", buffer, itemName);
        std::memcpy(buffer, part, sizeof buffer);
        if (suffix != nullptr) {
            // The name is held in the offer's 140 bytes: long rare names on both sides of a
            // long item name outgrow them, and the end of the suffix is cut.
            std::snprintf(part, sizeof part, " \\g%.57s\\g", suffix->name);
            // strncat adds its terminator beyond the given limit, so one byte is held back for it.
            std::strncat(buffer, part, sizeof buffer - 1 - std::strlen(buffer));
        }
    } else {
        std::snprintf(part, sizeof part, enchanted ? "%s \\e%s\\e" : "%s %s", buffer, itemName);
        std::memcpy(buffer, part, sizeof buffer);
    }
    buffer[sizeof buffer - 1] = '\0';
    std::memcpy(offer.name, buffer, sizeof offer.name);
}

// Returns a position in the list, not a shown row. It is valid only until the next removal, which
// shifts the later offers down.
int CPrivateShopVisitorWindow::FindByUnique(uint64_t uniqueNumber) const
{
    for (size_t i = 0; i < offers.size(); ++i)
        if (offers[i].item != nullptr && offers[i].item->uniqueNumber == uniqueNumber)
            return int(i);
    return -1;
}

int CPrivateShopVisitorWindow::FindByWanted(uint32_t wantedNumber) const
{
    for (size_t i = 0; i < offers.size(); ++i)
        if (offers[i].wantedNumber == wantedNumber)
            return int(i);
    return -1;
}

CItemInstance* CPrivateShopVisitorWindow::HeldItem(uint32_t itemNumber) const
{
    // A host without an item store counts as holding nothing.
    CItemStore* store = host.itemStore ? host.itemStore() : nullptr;
    return store != nullptr ? store->FindByItemNumber(itemNumber) : nullptr;
}

// Gives the count of the one item instance that HeldItem finds, not a sum over several instances.
// ConfirmTrade sends that kind of single instance too.
int32_t CPrivateShopVisitorWindow::HeldCount(uint32_t itemNumber) const
{
    const CItemInstance* held = HeldItem(itemNumber);
    return held != nullptr ? held->count : 0;
}

void CPrivateShopVisitorWindow::RemoveOffer(int index)
{
    PrivateShopOffer& offer = offers[size_t(index)];
    // The tooltip is compared and cleared before the delete, so it does not keep a pointer to a
    // destroyed item.
    if (offer.item == tooltipItem)
        SetTooltipItem(nullptr, 0, 0);
    delete offer.item;
    offers.erase(offers.begin() + index);
    // Keeps the selection on the same offer: with row 3 selected, removing row 1 makes it 2, and
    // removing row 3 itself clears it.
    if (selectedRow == index)
        selectedRow = -1;
    else if (selectedRow > index)
        --selectedRow;
}

// The last offer went: the owner's title goes and the window closes at the root's tick.
void CPrivateShopVisitorWindow::SoldOut()
{
    // The name is not wanted here, hence the null pointer; the call serves only as a test that the
    // host knows the owner's character.
    if (host.clearShopTitle && host.characterName && host.characterName(ownerClient, nullptr))
        host.clearShopTitle(ownerClient);
    if (host.addMessage)
        host.addMessage("Private shop has been closed.", kShopClosedColour, 0);
    closeRequest = 1;
}

// --- trades ---------------------------------------------------------------------------

void CPrivateShopVisitorWindow::ConfirmTrade(int confirmed)
{
    if (confirmed == 0) {
        if (selectedRow < 0 || selectedRow >= int(offers.size()))
            return;
        const PrivateShopOffer& offer = offers[size_t(selectedRow)];
        if (offer.quantity <= 0) {
            Notice("Please input a quantity.");
            return;
        }
        // Asks the store now instead of reading offer.owned, because the item may have left the
        // inventory since the offer was listed.
        if (kind == kBuyingShop && HeldItem(offer.item->itemNumber) == nullptr) {
            Notice("Cannot find the corresponding item.");
            return;
        }
        // What is asked about is kept: the answer acts on it, not on a later selection.
        pending.open = 1;
        pending.uniqueNumber = offer.item->uniqueNumber;
        pending.itemNumber = offer.item->itemNumber;
        pending.wantedNumber = offer.wantedNumber;
        pending.quantity = offer.quantity;
        const ItemInfo* info = offer.item->GetItemInfo();
        char text[160];
        std::snprintf(text, sizeof text,
                      kind == kSellingShop ? "Do you want to purchase %s?" : "Will you sell %s item?",
                      info != nullptr ? info->name : "");
        // Box 94 asks about buying and 95 about selling. DeleteDeviceObjects closes both by these
        // numbers.
        if (host.addBox)
            host.addBox(text, kind == kSellingShop ? 94 : 95);
        return;
    }
    // A confirmation without an open question is ignored.
    if (!pending.open)
        return;
    const PendingTrade asked = pending;
    // Cleared before anything is sent, so a second confirmation of the same question cannot send
    // the trade twice.
    pending = PendingTrade{};
    // An offer gone since the question sends nothing.
    if (kind == kSellingShop) {
        if (FindByUnique(asked.uniqueNumber) < 0)
            return;
        // The braces zero the unused bytes too, so the message carries no leftover stack contents.
        BuyFromShopRequest request{};
        request.ownerClient = ownerClient;
        request.uniqueNumber = asked.uniqueNumber;
        request.quantity = asked.quantity;
        Write(T_FC_BAZAAR_SELL_BUY_ITEM, &request, sizeof request);
        return;
    }
    if (FindByWanted(asked.wantedNumber) < 0)
        return;
    // The item to hand over is looked up at the time of the answer. Its unique number was not
    // known to the offer, and the item may be gone by now.
    const CItemInstance* held = HeldItem(asked.itemNumber);
    if (held == nullptr)
        return;
    SellToShopRequest request{};
    request.ownerClient = ownerClient;
    request.wantedNumber = asked.wantedNumber;
    request.uniqueNumber = held->uniqueNumber;
    request.quantity = asked.quantity;
    Write(T_FC_BAZAAR_BUY_SELL_ITEM, &request, sizeof request);
}

void CPrivateShopVisitorWindow::OnSellBuyItemOk(const uint8_t* body, size_t length)
{
    // The last field read is four bytes at offset 16, hence the minimum of 20.
    if (body != nullptr && length >= 20) {
        const int index = FindByUnique(shopmsg::Read<uint64_t>(body, 8));
        if (index >= 0) {
            PrivateShopOffer& offer = offers[size_t(index)];
            offer.count = shopmsg::CountLeft(offer.count, shopmsg::Read<int32_t>(body, 16));
            offer.item->count = offer.count;
            // Count and unique number are copied because RemoveOffer deletes the item and erases
            // the entry, after which the reference is no longer valid.
            const int32_t left = offer.count;
            const uint64_t unique = offer.item->uniqueNumber;
            if (left <= 0) {
                RemoveOffer(index);
                if (offers.empty())
                    SoldOut();
            }
            if (selectedRow >= 0 && selectedRow < int(offers.size()) && FindByUnique(unique) >= 0 &&
                offers[size_t(selectedRow)].quantity > left)
                offers[size_t(selectedRow)].quantity = left;
        }
    }
    // Stands outside the tests so that input, shut by Write, opens again even when the body is
    // short or the offer is already gone.
    SetInputReady(1);
}

void CPrivateShopVisitorWindow::OnBuySellItemOk(const uint8_t* body, size_t length)
{
    if (body != nullptr && length >= 20) {
        // The wanted number lies at offset 4, as in the request. The unique number of the sold
        // item plays no part in finding the offer.
        const int index = FindByWanted(shopmsg::Read<uint32_t>(body, 4));
        if (index >= 0) {
            PrivateShopOffer& offer = offers[size_t(index)];
            offer.count = shopmsg::CountLeft(offer.count, shopmsg::Read<int32_t>(body, 16));
            offer.item->count = offer.count;
            if (offer.count <= 0) {
                RemoveOffer(index);
                if (offers.empty())
                    SoldOut();
            }
            // The typed quantity is spent, so a further sale needs a new one. The index is tested
            // again because a removal may have cleared or moved the selection.
            if (selectedRow >= 0 && selectedRow < int(offers.size()))
                offers[size_t(selectedRow)].quantity = 0;
        }
    }
    SetInputReady(1);
}

// Appends a digit or, for backspace (8), drops the last one: 45 becomes 4. The result is limited
// to the offer's count and, in a buying shop, to what the visitor holds. With a count of 30 and 4
// already typed, a 5 gives 45 and is stored as 30, or as 12 if only 12 are held.
void CPrivateShopVisitorWindow::TypeQuantity(uint8_t ch)
{
    if (ChatInputMode() || editFocus != 2 || selectedRow < 0 || selectedRow >= int(offers.size()))
        return;
    PrivateShopOffer& offer = offers[size_t(selectedRow)];
    if (ch >= '0' && ch <= '9') {
        // Computed in 64 bits, since ten times a large 32-bit quantity would overflow before the
        // limits apply.
        int64_t v = int64_t(offer.quantity) * 10 + (ch - '0');
        if (v > kSpiLimit) {
            Notice("You have exceeded the maximum amount of SPI.(2 billion SPI)");
            v = kSpiLimit;
        }
        if (v > offer.count)
            v = offer.count;
        if (kind == kBuyingShop) {
            const int32_t held = HeldCount(offer.item->itemNumber);
            if (v > held)
                v = held;
        }
        offer.quantity = int32_t(v < 0 ? 0 : v);
    } else if (ch == 8) {
        offer.quantity /= 10;
    } else {
        return;
    }
    tradeTotal = int32_t(int64_t(offer.quantity) * offer.price);
}

// --- input ----------------------------------------------------------------------------

int CPrivateShopVisitorWindow::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // A buying shop's sell button is disabled on a row whose item the visitor lacks.
    for (int r = 0; r < kRows && kind == kBuyingShop; ++r) {
        // Button states belong to shown rows, not to offers. Scrolling puts another offer under
        // the same button, so the disabled state is worked out again before each message is
        // handled.
        const int index = firstRow + r;
        const bool disabled = index < int(offers.size()) && !offers[size_t(index)].owned;
        if (disabled)
            rowButton[r] = kDisabled;
        else if (rowButton[r] == kDisabled)
            rowButton[r] = kNormal;
    }
    if (message == shopmsg::KeyDown && wParam == kShopEscapeKey) {
        closeRequest = 1;
        exitState = kNormal;
        return kPassed;
    }
    if (message == shopmsg::Char) {
        TypeQuantity(uint8_t(wParam & 0xFF));
        return kPassed;
    }
    int x = 0, y = 0;
    if (message == shopmsg::MouseMove || message == shopmsg::LeftDown || message == shopmsg::LeftUp)
        MousePoint(lParam, &x, &y);
    // Runs before the press handling, so grabbing the scroll thumb does not reach OnPress and
    // clear the selection.
    if (ScrollInput(message, wParam, x, y, 730, 11) == kConsumed)
        return kConsumed;
    switch (message) {
    case shopmsg::MouseMove: return OnMove(x, y);
    case shopmsg::LeftDown: {
        // The order matters: OnPress ends any field editing and sets selectedRow, and OnKindPress
        // then uses that row to decide whether the quantity field was hit.
        const int common = OnPress(x, y);
        const int own = OnKindPress(x, y);
        return common == kConsumed ? common : own;
    }
    case shopmsg::LeftUp:
        if (OnRelease(x, y) == kConsumed)
            return kConsumed;
        return OnKindRelease(x, y);
    default: return kPassed;
    }
}

int CPrivateShopVisitorWindow::OnMove(int x, int y)
{
    for (int r = 0; r < kRows; ++r) {
        // Disabled and pressed buttons keep their state; only the others switch between hover and
        // normal.
        if (rowButton[r] != kDisabled && rowButton[r] != kPressed)
            rowButton[r] = HitTest(x, y, kRowButton, r) ? kHover : kNormal;
    }
    if (exitState != kPressed)
        exitState = HitTest(x, y, kExitButton, 0) ? kHover : kNormal;
    // While the host reports a drag, the tooltip is left as it is.
    if (!host.dragKind || host.dragKind() == 0) {
        CItemInstance* item = nullptr;
        if (HitTest(x, y, kIconColumn, 0)) {
            const int index = RowAtY(y, int(offers.size()));
            if (index >= 0)
                item = offers[size_t(index)].item;
        }
        SetTooltipItem(item, x, y);
    }
    return kPassed;
}

int CPrivateShopVisitorWindow::OnPress(int x, int y)
{
    SetFieldEdit(0);
    if (HitTest(x, y, kExitButton, 0))
        exitState = kPressed;
    // This is the host's item drag. The local name hides the base class's flag for dragging the
    // scroll thumb.
    const bool dragging = host.dragKind && host.dragKind() != 0;
    bool matched = false;
    for (int r = 0; r < kRows; ++r) {
        if (rowButton[r] != kDisabled && HitTest(x, y, kRowButton, r))
            rowButton[r] = kPressed;
        if (!dragging && HitTest(x, y, kWholeRow, r)) {
            // The hit test finds the shown row, and RowAtY turns the height into a list index with
            // the scroll position added. It gives -1 for a row below the last offer.
            const int index = RowAtY(y, int(offers.size()));
            if (index >= 0) {
                selectedRow = index;
                const PrivateShopOffer& offer = offers[size_t(index)];
                tradeTotal = int32_t(int64_t(offer.quantity) * offer.price);
                matched = true;
            }
        }
    }
    // A press outside the filled rows, or one made during an item drag, drops the selection.
    if (!matched)
        selectedRow = -1;
    return kPassed;
}

int CPrivateShopVisitorWindow::OnRelease(int x, int y)
{
    if (HitTest(x, y, kExitButton, 0)) {
        closeRequest = 1;
        exitState = kNormal;
    }
    return kPassed;
}

int CPrivateShopVisitorWindow::OnKindPress(int x, int y)
{
    editFocus = 0;
    if (kind == kSellingShop) {
        // The selection is a list index, so subtracting firstRow gives the shown row. It falls
        // outside 0 to kRows - 1 when the selected offer is scrolled out of view.
        const int r = selectedRow - firstRow;
        if (selectedRow < 0 || r < 0 || r >= kRows || selectedRow >= int(offers.size()))
            return kPassed;
        const CItemInstance* item = offers[size_t(selectedRow)].item;
        // Items that are not countable have no editable quantity and keep the one set when the
        // offer was added.
        if (IsCountableItemKind(item->kind) && HitTest(x, y, kVisitorSellQuantity, r)) {
            editFocus = 2;
            SetFieldEdit(1);
            return kConsumed;
        }
        if (rowButton[r] != kDisabled && HitTest(x, y, kRowButton, r))
            rowButton[r] = kPressed;
        return kPassed;
    }
    for (int r = 0; r < kRows; ++r) {
        if (firstRow + r == selectedRow && HitTest(x, y, kVisitorBuyQuantity, r)) {
            // The value 2 is what TypeQuantity and RenderRow test; other values leave the quantity
            // field closed to typing.
            editFocus = 2;
            SetFieldEdit(1);
            return kConsumed;
        }
        if (rowButton[r] != kDisabled && HitTest(x, y, kRowButton, r)) {
            rowButton[r] = kPressed;
            return kConsumed;
        }
    }
    return kPassed;
}

int CPrivateShopVisitorWindow::OnKindRelease(int x, int y)
{
    for (int r = 0; r < kRows; ++r) {
        if (rowButton[r] == kDisabled || !HitTest(x, y, kRowButton, r))
            continue;
        rowButton[r] = kNormal;
        const int index = RowAtY(y, int(offers.size()));
        // The press selected its row, so a release over another row's button finds a different
        // index and asks nothing.
        if (index >= 0 && index == selectedRow) {
            ConfirmTrade(0);
            return kConsumed;
        }
    }
    return kPassed;
}

// --- drawing --------------------------------------------------------------------------

void CPrivateShopVisitorWindow::Render()
{
    CHudCanvas* c = Canvas();
    // Drawn first and even without a canvas, so the inventory does not depend on this window's own
    // drawing.
    if (host.renderInventory)
        host.renderInventory();
    if (c == nullptr)
        return;
    const int x0 = X0(), h = H();
    const int k = kind == kBuyingShop ? 1 : 0;
    char name[32];
    // One batch: pictures and icons share sprite passes, and the lines go out together.
    c->BeginBatch();
    c->DrawImage("sellback", float(x0 + 424), float(h - 477));
    std::snprintf(name, sizeof name, "BackTabV_%d", k);
    c->DrawImage(name, float(x0 + 435), float(h - 447));
    c->DrawImage("BackList", float(x0 + 441), float(h - 426));
    c->DrawImage("BackSum", float(x0 + 435), float(h - 234));
    char total[48];
    shopmsg::Grouped(tradeTotal, total);
    // Subtracting the measured width puts the right edge of the total at x0 + 665 whatever its
    // length.
    c->DrawTextLine(kTotalTextSlot, float(x0 + 665 - c->TextWidthInSlot(kTotalTextSlot, total)), float(h - 234),
                    total, shopmsg::White);
    std::snprintf(name, sizeof name, "exitBtn_%d", exitState);
    c->DrawImage(name, float(x0 + 703), float(h - 234));
    // The same h + thumbOffset - 425 is the top of the thumb's hit area, so picture and grab area
    // move together.
    c->DrawImage("c_scrlb", float(x0 + 735), float(h + thumbOffset - 425));
    // Removed offers can leave firstRow beyond the end of a shortened list; no rows are drawn
    // then.
    if (int(offers.size()) >= firstRow)
        for (int r = 0; r < kRows && firstRow + r < int(offers.size()); ++r)
            RenderRow(firstRow + r, r);
    c->EndBatch();
}

// Takes both the list index, which picks the offer, and the shown row, which picks the height, the
// text slots and the button state.
void CPrivateShopVisitorWindow::RenderRow(int index, int r)
{
    CHudCanvas* c = Canvas();
    const int x0 = X0(), h = H(), dy = kRowHeight * r;
    const int k = kind == kBuyingShop ? 1 : 0;
    PrivateShopOffer& offer = offers[size_t(index)];
    char name[32];
    std::snprintf(name, sizeof name, index == selectedRow ? "SelItemV_%d" : "BackItemV_%d", k);
    c->DrawImage(name, float(x0 + 441), float(h + dy - 426));
    char icon[20];
    IconName(offer.item->GetItemInfo(), icon);
    if (host.drawIcon)
        host.drawIcon(icon, x0 + 445, h + dy - 422);
    const int nameSlot = kRowTextSlots + 4 * r, countSlot = nameSlot + 1, priceSlot = nameSlot + 2,
              quantitySlot = nameSlot + 3;
    char text[48];
    // A count of one or less is not written over the icon.
    if (offer.count > 1) {
        std::snprintf(text, sizeof text, "%d", offer.count);
        c->DrawTextLine(countSlot, float(x0 + 470 - c->TextWidthInSlot(countSlot, text)), float(h + dy - 422), text,
                        shopmsg::White);
    }
    c->DrawTextLine(nameSlot, float(x0 + 479), float(h + dy - 424), offer.name, shopmsg::White);
    shopmsg::Grouped(offer.price, text);
    const int priceRight = kind == kSellingShop ? 592 : 582;
    c->DrawTextLine(priceSlot, float(x0 + priceRight - c->TextWidthInSlot(priceSlot, text)), float(h + dy - 409), text,
                    shopmsg::White);
    std::snprintf(text, sizeof text, "%d", offer.quantity);
    const int fieldLeft = kind == kSellingShop ? 642 : 623;
    const int fieldWidth = kind == kSellingShop ? 45 : 64;
    // The field being edited is drawn from its left edge with a caret, otherwise the number is
    // centred. In a selling shop, a text 15 wide in the 45 wide field starts 15 further right, at
    // x0 + 657.
    if (editFocus == 2 && index == selectedRow)
        DrawEditText(quantitySlot, x0 + fieldLeft, h + dy - 409, shopmsg::White, text);
    else
        c->DrawTextLine(quantitySlot, float(x0 + fieldLeft + (fieldWidth - c->TextWidthInSlot(quantitySlot, text)) / 2),
                        float(h + dy - 409), text, shopmsg::White);
    // A buying shop's sell button stays disabled while the visitor holds no such item.
    const uint32_t state = kind == kBuyingShop && !offer.owned ? uint32_t(kDisabled) : rowButton[r];
    // The visitor does the opposite of the shop, so a selling shop shows buy buttons.
    std::snprintf(name, sizeof name, kind == kSellingShop ? "buyBtn_%u" : "sellBtn_%u", unsigned(state));
    c->DrawImage(name, float(x0 + 691), float(h + dy - 417));
}
