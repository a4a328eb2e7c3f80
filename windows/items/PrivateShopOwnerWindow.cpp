/*
 * Keeps the shop owner's list in step with the server. Typing changes a row's count, price and
 * total locally; a request is then sent for the selected row, and the On...Ok handlers apply what
 * the server confirms. Rows own copies of items, so a selling shop lowers the item store's stock
 * when a put is confirmed and returns it when the row is cancelled or the window gives its items
 * back. Replies find their row by number and not by position, since positions shift as rows are
 * removed. Rows must be registered before SendStart lets the shop open, and later trades shrink
 * them until they disappear.
 */
#include "windows/items/PrivateShopOwnerWindow.h"

#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemKind.h"
#include "gamedata/ItemStore.h"
#include "interface/HudCanvas.h"
#include "net/MessageTypes.h"

#include <cstdio>
#include <cstring>

namespace {
// Selling and buying keep one colour each: OnStartOk gives the avatar title the same two values
// that the log uses for a sale and a purchase.
constexpr uint32_t kShopSoldColour = 0x00FF00;
constexpr uint32_t kShopBoughtColour = 0x00A8FF;
constexpr uint32_t kInputLanguageChange = 0x0051;   // WM_INPUTLANGCHANGE
constexpr uint32_t kImeSetContext = 0x0281;         // WM_IME_SETCONTEXT
constexpr const char* kShopSpiNotice = "You have exceeded the maximum amount of SPI.(2 billion SPI)";

#pragma pack(push, 1)
// Sent as raw bytes, so the order and width of the fields are the message layout. The packing
// keeps padding out, and the asserts below stop the build if a change alters the size.
struct SellPutRequest          // T_FC_BAZAAR_SELL_PUT_ITEM
{
    uint64_t uniqueNumber;
    int32_t count;
    int32_t price;
};
// Carries an item number where the selling request has a unique number: a wanted item is a sort of
// item, not one particular piece.
struct BuyPutRequest           // T_FC_BAZAAR_BUY_PUT_ITEM
{
    uint32_t itemNumber;
    int32_t count;
    int32_t price;
};
#pragma pack(pop)
static_assert(sizeof(SellPutRequest) == 16, "sell put request");
static_assert(sizeof(BuyPutRequest) == 12, "buy put request");

// Bytes of a UTF-8 continuation: a cut never ends inside a character.
bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

// Makes both list boxes for either kind of shop, so the device methods can loop over them without
// a null check. Their hooks capture this window, so the lists must not outlive it; the destructor
// deletes them.
CPrivateShopOwnerWindow::CPrivateShopOwnerWindow(const Host& shopHost, int shopKind)
    : CPrivateShopWindow(shopHost, shopKind, kOwnerSide)
{
    if (host.endDrag)
        host.endDrag();
    // Both lists draw on the shop's canvas and see the mouse as the shop does.
    int slot = kListTextSlots;
    // Goes over the addresses of the two members, because the loop sets the pointers themselves.
    for (CListBox** list : {&kindList, &itemList}) {
        *list = new CListBox(nullptr, nullptr);
        (*list)->host.canvas = [this] { return Canvas(); };
        (*list)->host.mirrorPoint = [this](int* x, int* y) {
            if (host.mirrorPoint)
                host.mirrorPoint(x, y);
        };
        (*list)->host.cursorPoint = [this](int* x, int* y) { return host.cursorPoint && host.cursorPoint(x, y); };
        (*list)->SetTextSlots(slot);
        // Gives each list its own run of text slots: the kinds start at 7740 and the items, eight
        // lines further, at 7748.
        slot += kListLines;
    }
}

CPrivateShopOwnerWindow::~CPrivateShopOwnerWindow()
{
    // Items still listed at this point are deleted and not given back; returning them to the
    // inventory is the work of ReturnListedItems, which has to run earlier.
    for (PrivateShopEntry& entry : entries)
        delete entry.item;
    delete kindList;
    delete itemList;
}

int32_t CPrivateShopOwnerWindow::InitDeviceObjects()
{
    textFit_.Clear();
    UpdateButtonStates();
    for (CListBox* list : {kindList, itemList}) {
        list->SetImageNames("Name", "SelName", "Sm-Scroll");
        list->InitDeviceObjects();
    }
    // A buying shop is filled through a blank row, so one must be there from the start.
    // OnBuyPutItemOk adds the next one after each registration.
    if (kind == kBuyingShop)
        AddEmptyEntry();
    return 0;
}

int32_t CPrivateShopOwnerWindow::RestoreDeviceObjects()
{
    textFit_.Clear();   // the fonts are made anew with the device
    if (kind == kBuyingShop)
        for (CListBox* list : {kindList, itemList})
            list->RestoreDeviceObjects();
    return 0;
}

int32_t CPrivateShopOwnerWindow::InvalidateDeviceObjects()
{
    if (kind == kBuyingShop)
        for (CListBox* list : {kindList, itemList})
            list->InvalidateDeviceObjects();
    return 0;
}

int32_t CPrivateShopOwnerWindow::DeleteDeviceObjects()
{
    for (CListBox* list : {kindList, itemList})
        list->DeleteDeviceObjects();
    openList = 0;
    // Has to run while the entries still own their items, as registered goods of a selling shop go
    // back to the inventory here.
    ReturnListedItems();
    SetTooltipItem(nullptr, 0, 0);
    if (host.setAvatarTitle)
        host.setAvatarTitle("", 0);
    return 0;
}

// --- entries --------------------------------------------------------------------------

int CPrivateShopOwnerWindow::FindByUnique(uint64_t uniqueNumber) const
{
    // Rows without an item are passed over, which the blank row of a buying shop needs. The result
    // is the first match, or -1.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].item != nullptr && entries[i].item->uniqueNumber == uniqueNumber)
            return int(i);
    return -1;
}

int CPrivateShopOwnerWindow::FindByWanted(uint32_t wantedNumber) const
{
    // An unregistered row still has wantedNumber 0, so without the registered test a message
    // carrying 0 would match the blank row.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].registered && entries[i].wantedNumber == wantedNumber)
            return int(i);
    return -1;
}

int CPrivateShopOwnerWindow::FindByItemNumber(uint32_t itemNumber, bool onlyUnregistered) const
{
    // The same item may stand in several rows of a buying shop. With onlyUnregistered set, a
    // registered row 0 is skipped and the row still waiting for its confirmation is found.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].item != nullptr && entries[i].item->itemNumber == itemNumber &&
            !(onlyUnregistered && entries[i].registered))
            return int(i);
    return -1;
}

// The index must be valid; it is not checked here. References to this entry or to later ones are
// dead after the call.
void CPrivateShopOwnerWindow::RemoveEntry(int index)
{
    PrivateShopEntry& entry = entries[size_t(index)];
    // The tooltip has to let go of the item before it is deleted.
    if (entry.item == tooltipItem)
        SetTooltipItem(nullptr, 0, 0);
    delete entry.item;
    entries.erase(entries.begin() + index);
    // Keeps the selection on the same entry: with row 5 selected, removing row 2 makes it 4, while
    // removing row 5 itself leaves -1, no selection.
    if (selectedRow == index)
        selectedRow = -1;
    else if (selectedRow > index)
        --selectedRow;
}

// Adds up all rows afresh after a confirmed put or cancel. The trade handlers adjust shopTotal by
// the traded amount instead.
void CPrivateShopOwnerWindow::UpdateShopTotal()
{
    int64_t sum = 0;
    for (const PrivateShopEntry& entry : entries)
        sum += entry.total;
    shopTotal = int32_t(sum);
}

void CPrivateShopOwnerWindow::UpdateButtonStates()
{
    // Once the shop runs, the start and row buttons are locked and only stopping stays possible.
    // The state is read from started, so that must be set before the call.
    const uint32_t state = started ? kDisabled : kNormal;
    startState = int32_t(state);
    for (uint32_t& button : rowButton)
        button = state;
    stopState = kNormal;
}

void CPrivateShopOwnerWindow::ScrollAfterAdd()
{
    // Scrolls by one row when the new entry lies below the visible ones; otherwise the view stays
    // put. Up to index 11 the thumb is placed from the index, beyond that the list jumps to its
    // end.
    if (int(entries.size()) > firstRow + kRows) {
        ++firstRow;
        if (firstRow > 11)
            ScrollToEnd();
        else
            thumbOffset = ThumbForScrollIndex(firstRow);
    }
}

// The order of the checks decides which notice the player gets. The item passed in stays where it
// is: the row gets a copy of its own, and the stock changes only in OnSellPutItemOk.
void CPrivateShopOwnerWindow::AddInventoryItem(CItemInstance* item)
{
    if (item == nullptr)
        return;
    const ItemInfo* info = item->GetItemInfo();
    if (item->wear == 1) {
        Notice("Equipped items cannot be sold.");
        return;
    }
    if (FindByUnique(item->uniqueNumber) >= 0) {
        Notice("Already registered to the list.");
        return;
    }
    if (int(entries.size()) >= kMaxEntries) {
        Notice("You cannot register anymore.");
        return;
    }
    // Refuses an item that has no record as well as one whose record lacks the 0x2000 bit; the
    // null test must come first.
    if (info == nullptr || (info->shortAnswerValue200 & 0x2000) == 0) {
        Notice("This is an item that cannot be registered.");
        return;
    }
    // Rows are appended at the end and refused while the last one is open, so testing the last row
    // is enough to keep a single unfinished row.
    if (!entries.empty() && !entries.back().registered) {
        Notice("You must complete item registration.");
        return;
    }
    // The rare prefix and suffix and the enchant block are set on the copy in separate calls after
    // it is built from the record. Its count of 1 is replaced by the row's count once the server
    // confirms.
    auto* copy = new CItemInstance(item->ToRecord());
    copy->SetRareFix(item->rarePrefix, item->rareSuffix);
    copy->SetEnchantParams(item->EnchantBlock(), item->enchantCount);
    copy->count = 1;
    PrivateShopEntry entry;
    entry.item = copy;
    entries.push_back(entry);
    ScrollAfterAdd();
}

// --- editing --------------------------------------------------------------------------

void CPrivateShopOwnerWindow::EditNumber(uint8_t ch)
{
    // Keys count for a row only while chat is not taking them and a valid row is selected. The
    // name, focus 1, is edited through TypeName instead.
    if (ChatInputMode() || selectedRow < 0 || selectedRow >= int(entries.size()))
        return;
    if (editFocus != 2 && editFocus != 3)
        return;
    PrivateShopEntry& entry = entries[size_t(selectedRow)];
    if (ch >= '0' && ch <= '9') {
        const int digit = ch - '0';
        if (editFocus == 3) {
            // Appends the digit in 64 bits, so that a result past the limit can be compared before
            // it is narrowed: price 12 and key 5 give 125. A price past the limit is set to the
            // limit; if only count times price passes it, the old price stays.
            const int64_t v = int64_t(entry.price) * 10 + digit;
            if (v > kSpiLimit) {
                Notice(kShopSpiNotice);
                entry.price = kSpiLimit;
            } else if (int64_t(entry.count) * v > kSpiLimit) {
                Notice(kShopSpiNotice);
            } else {
                entry.price = int32_t(v);
            }
        } else {
            const int64_t v = int64_t(entry.count) * 10 + digit;
            // Stays false when the digit was refused, so the stock check below runs only for a new
            // count.
            bool changed = false;
            if (v > kSpiLimit) {
                Notice("Exceeded item's maximum valid number.(Maximum valid number 2 billion)");
                entry.count = kSpiLimit;
                changed = true;
            } else if (v * entry.price > kSpiLimit) {
                Notice(kShopSpiNotice);
            } else {
                entry.count = int32_t(v);
                changed = true;
            }
            // A selling shop cannot offer more than is held: typing 50 with 20 in the store leaves
            // 20. If the store or the item is not found, the typed count stands.
            if (changed && kind == kSellingShop && entry.item != nullptr) {
                CItemStore* store = host.itemStore ? host.itemStore() : nullptr;
                const CItemInstance* held = store != nullptr ? store->FindByUniqueNumber(entry.item->uniqueNumber) : nullptr;
                if (held != nullptr && held->count < entry.count)
                    entry.count = held->count;
            }
        }
    } else if (ch == 8) {
        // Backspace drops the last digit by whole division: 125 becomes 12, and 7 becomes 0, which
        // SendPutItem refuses.
        if (editFocus == 3)
            entry.price /= 10;
        else
            entry.count /= 10;
    } else {
        return;
    }
    // Reached after digits and backspace alike, so the row's total follows whichever of the two
    // numbers was edited.
    entry.total = int32_t(int64_t(entry.count) * entry.price);
}

void CPrivateShopOwnerWindow::SetShopName(const char* text)
{
    // A null text counts as an empty name.
    size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length > sizeof shopName - 1) {
        length = sizeof shopName - 1;
        // The byte at text[length] is the first one cut away. While it continues a character, the
        // cut moves back to that character's start: with a three-byte character on bytes 30 to 32,
        // length goes from 31 to 30.
        while (length > 0 && Continuation(static_cast<unsigned char>(text[length])))
            --length;
    }
    // Clearing the whole buffer keeps the end zero in place and leaves no rest of a longer name,
    // which matters because SendStart copies all 32 bytes.
    std::memset(shopName, 0, sizeof shopName);
    if (length > 0)
        std::memcpy(shopName, text, length);
}

int CPrivateShopOwnerWindow::TypeName(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (editFocus != 1 || ChatInputMode())
        return kPassed;
    // The edit handles the message first and hands back its whole text, so the name is replaced
    // and not appended to.
    const std::string typed = host.editMessage ? host.editMessage(message, wParam, lParam) : std::string();
    SetShopName(typed.c_str());
    // A name past its 31 bytes was cut on a character boundary: the edit gets the cut name
    // back, so the two never differ and no key press has to be faked to shorten it.
    if (typed.size() != std::strlen(shopName) && host.setEditText)
        host.setEditText(shopName);
    if (host.playSound)
        host.playSound(kTypingSound);
    // A layout change and the input context's activation also concern the rest of the
    // client: the edit has seen them, the others may too.
    return message == kInputLanguageChange || message == kImeSetContext ? kPassed : kConsumed;
}

// --- requests -------------------------------------------------------------------------

void CPrivateShopOwnerWindow::DoButtonAction(int action)
{
    switch (action) {
    case 1: SendStart(); break;
    // Stopping only raises a flag here; no message is sent from this window's action.
    case 2: closeRequest = 1; break;
    case 3: SendPutItem(); break;
    case 4: SendCancelItem(); break;
    default: break;
    }
}

// Checks the selected row and asks the server to register it. The row stays unregistered until the
// matching put reply arrives, so a refused request leaves nothing to undo.
void CPrivateShopOwnerWindow::SendPutItem()
{
    if (selectedRow < 0 || selectedRow >= int(entries.size()))
        return;
    const PrivateShopEntry& entry = entries[size_t(selectedRow)];
    if (entry.price <= 0) {
        Notice("Please input a price.");
        return;
    }
    if (entry.count <= 0) {
        Notice("Please input a quantity.");
        return;
    }
    const int64_t spi = host.spiHeld ? host.spiHeld() : 0;
    if (kind == kSellingShop) {
        // What the owner holds and what the shop total would bring in must together stay within
        // the SPI limit. The sum is taken in 64 bits so that it cannot wrap.
        if (spi + shopTotal > kSpiLimit) {
            Notice(kShopSpiNotice);
            return;
        }
        SellPutRequest request{entry.item->uniqueNumber, entry.count, entry.price};
        Write(T_FC_BAZAAR_SELL_PUT_ITEM, &request, sizeof request);
        return;
    }
    if (entry.item == nullptr) {
        Notice("Choose an item.");
        return;
    }
    // The row must be affordable on top of the shop total: with 500 SPI held and a total of 300,
    // three pieces at 100 need 600 and are refused.
    if (int64_t(entry.price) * entry.count + shopTotal > spi) {
        Notice("The buyer has insufficient SPI.");
        return;
    }
    BuyPutRequest request{entry.item->itemNumber, entry.count, entry.price};
    Write(T_FC_BAZAAR_BUY_PUT_ITEM, &request, sizeof request);
}

void CPrivateShopOwnerWindow::SendCancelItem()
{
    if (selectedRow < 0 || selectedRow >= int(entries.size()))
        return;
    const PrivateShopEntry& entry = entries[size_t(selectedRow)];
    // A selling row is named by its item's unique number, a buying row by the number the server
    // gave it in the put reply. The row itself is removed when the cancel is confirmed.
    if (kind == kSellingShop) {
        if (entry.item == nullptr)
            return;
        const uint64_t unique = entry.item->uniqueNumber;
        Write(T_FC_BAZAAR_SELL_CANCEL_ITEM, &unique, sizeof unique);
    } else {
        const uint32_t wanted = entry.wantedNumber;
        Write(T_FC_BAZAAR_BUY_CANCEL_ITEM, &wanted, sizeof wanted);
    }
}

void CPrivateShopOwnerWindow::SendStart()
{
    if (std::strlen(shopName) < 2) {
        Notice("Shop names must be at least 2 character long.");
        return;
    }
    // Leans on the numeric value of kind: the list needs at least that many rows, so a kind of 2
    // is refused with a single row.
    if (int(entries.size()) <= kind - 1) {
        Notice("Cannot find the corresponding item.");
        return;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].registered)
            continue;
        // An open row blocks the start in a selling shop, and in a buying shop when an item has
        // already been chosen for it.
        if (kind == kSellingShop || entries[i].item != nullptr) {
            Notice("You must complete item registration.");
            return;
        }
        // The trailing empty entry of a buying shop is not part of the shop.
        RemoveEntry(int(i));
        // The removal has shifted the rows under the loop index, so the loop must not go on.
        break;
    }
    // The body has a fixed size of 32 bytes whatever the length of the name; the unused rest is
    // zero.
    char body[32] = {};
    std::memcpy(body, shopName, sizeof shopName);
    Write(kind == kSellingShop ? T_FC_BAZAAR_SELL_START : T_FC_BAZAAR_BUY_START, body, sizeof body);
}

// --- events ---------------------------------------------------------------------------

std::string CPrivateShopOwnerWindow::Stamp() const { return host.timeStamp ? host.timeStamp() : std::string(); }

std::string CPrivateShopOwnerWindow::NameOf(uint16_t clientIndex, bool* known) const
{
    // Callers get a printable name either way. The known flag only tells them whether to leave a
    // trace about the missing character.
    std::string name;
    *known = host.characterName && host.characterName(clientIndex, &name);
    if (!*known) {
        // A customer the scene does not (yet) know is named by the client index.
        char text[32];
        std::snprintf(text, sizeof text, "client %u", unsigned(clientIndex));
        name = text;
    }
    return name;
}

void CPrivateShopOwnerWindow::OnStartOk()
{
    // Set before UpdateButtonStates, which reads it to lock the buttons.
    started = 1;
    UpdateButtonStates();
    char title[64];
    // The prefix takes 6 bytes and the name at most 31, so the title fits its 64 bytes uncut.
    std::snprintf(title, sizeof title, kind == kSellingShop ? "[WTS] %s" : "[WTB] %s", shopName);
    if (host.setAvatarTitle)
        host.setAvatarTitle(title, kind == kSellingShop ? 0x00FF00u : 0x00A8FFu);
    const std::string own = host.ownName ? host.ownName() : std::string();
    char line[160];
    std::snprintf(line, sizeof line, "%s has started a private shop.(%s)", own.c_str(), Stamp().c_str());
    AddLogLine(line, shopmsg::White);
    SetInputReady(1);
}

void CPrivateShopOwnerWindow::OnSellPutItemOk(const uint8_t* body, size_t length)
{
    // The body is the 8-byte unique number. A short body, the wrong kind of shop or an unknown
    // item changes nothing, yet SetInputReady is still called, so that a bad reply does not hold
    // up the input.
    if (body != nullptr && length >= 8 && kind == kSellingShop) {
        const uint64_t unique = shopmsg::Read<uint64_t>(body, 0);
        const int index = FindByUnique(unique);
        if (index >= 0) {
            PrivateShopEntry& entry = entries[size_t(index)];
            entry.registered = 1;
            entry.item->count = entry.count;
            CItemStore* store = host.itemStore ? host.itemStore() : nullptr;
            if (store != nullptr) {
                const CItemInstance* held = store->FindByUniqueNumber(unique);
                // A countable item leaves its rest in the inventory: of 20 held with 5 listed, 15
                // stay. Other kinds leave the store whole.
                if (IsCountableItemKind(entry.item->kind) && held != nullptr)
                    store->SetCount(unique, held->count - entry.count);
                else
                    store->Remove(unique);
            }
            UpdateShopTotal();
        }
    }
    SetInputReady(1);
}

// Takes over the copy, which is deleted, merged or handed to the store. The caller must drop its
// own pointer first and not use it afterwards.
void CPrivateShopOwnerWindow::RestoreToInventory(CItemInstance* copy)
{
    CItemStore* store = host.itemStore ? host.itemStore() : nullptr;
    if (store == nullptr) {
        delete copy;
        return;
    }
    // Countable items are matched by item number, so the copy joins a stack of the same item
    // whatever its unique number: 15 held and 5 returned make 20.
    CItemInstance* held = IsCountableItemKind(copy->kind) ? store->FindByItemNumber(copy->itemNumber) : nullptr;
    if (held != nullptr) {
        store->SetCount(held->uniqueNumber, held->count + copy->count);
        delete copy;
    } else {
        store->PutItem(copy);
    }
}

void CPrivateShopOwnerWindow::OnSellCancelItemOk(const uint8_t* body, size_t length)
{
    if (body != nullptr && length >= 8 && kind == kSellingShop) {
        const int index = FindByUnique(shopmsg::Read<uint64_t>(body, 0));
        if (index >= 0) {
            CItemInstance* copy = entries[size_t(index)].item;
            if (copy == tooltipItem)
                SetTooltipItem(nullptr, 0, 0);
            // The row lets go of the copy before RestoreToInventory, which may delete it or pass
            // it to the store; otherwise RemoveEntry would delete it a second time.
            entries[size_t(index)].item = nullptr;
            RestoreToInventory(copy);
            if (host.refreshInventory)
                host.refreshInventory();
            RemoveEntry(index);
            UpdateShopTotal();
        }
    }
    SetInputReady(1);
}

void CPrivateShopOwnerWindow::OnBuyPutItemOk(const uint8_t* body, size_t length)
{
    if (body != nullptr && length >= 8 && kind == kBuyingShop) {
        // The reply carries the item number at offset 0 and the server's number for the row at
        // offset 4. The search is by item number because the row has no server number yet.
        const int index = FindByItemNumber(shopmsg::Read<uint32_t>(body, 0), true);
        if (index >= 0) {
            entries[size_t(index)].registered = 1;
            entries[size_t(index)].wantedNumber = shopmsg::Read<uint32_t>(body, 4);
            UpdateShopTotal();
            // The next blank row comes once the previous one is confirmed. The last kind chosen is
            // cleared with it, so the new row starts without a choice.
            AddEmptyEntry();
            kindList->clicked = -1;
        }
    }
    SetInputReady(1);
}

void CPrivateShopOwnerWindow::OnBuyCancelItemOk(const uint8_t* body, size_t length)
{
    if (body != nullptr && length >= 4 && kind == kBuyingShop) {
        const int index = FindByWanted(shopmsg::Read<uint32_t>(body, 0));
        if (index >= 0) {
            // The item of a buying row only describes what is wanted, so it is deleted with the
            // row and nothing goes to the inventory.
            RemoveEntry(index);
            UpdateShopTotal();
        }
    }
    SetInputReady(1);
}

void CPrivateShopOwnerWindow::OnCustomerInfoOk(const uint8_t* body, size_t length)
{
    if (body == nullptr || length < 2)
        return;
    std::string name;
    // A visitor the scene does not know is left out of the log, unlike buyers and sellers, who are
    // then named by their client index.
    if (!host.characterName || !host.characterName(shopmsg::Read<uint16_t>(body, 0), &name))
        return;
    char line[160];
    std::snprintf(line, sizeof line, "%s is browsing the shop.(%s)", name.c_str(), Stamp().c_str());
    AddLogLine(line, shopmsg::White);
}

void CPrivateShopOwnerWindow::OnSellBuyItemOk(const uint8_t* body, size_t length)
{
    // The fields read are the buyer's index at offset 0, the item's unique number at 8 and the
    // count at 16, which makes 20 bytes the least that can be read.
    if (body == nullptr || length < 20 || kind != kSellingShop)
        return;
    const uint16_t buyer = shopmsg::Read<uint16_t>(body, 0);
    const int index = FindByUnique(shopmsg::Read<uint64_t>(body, 8));
    const int32_t bought = shopmsg::Read<int32_t>(body, 16);
    bool known = false;
    const std::string name = NameOf(buyer, &known);
    if (!known && host.trace) {
        char text[80];
        std::snprintf(text, sizeof text, "private shop: buyer %u is not in the character map", unsigned(buyer));
        host.trace(text);
    }
    if (index < 0)
        return;
    // The sale happened on the server whether or not the scene knows the buyer yet, so
    // the entry and the totals follow it either way.
    PrivateShopEntry& entry = entries[size_t(index)];
    const ItemInfo* info = entry.item->GetItemInfo();
    char line[320];
    std::snprintf(line, sizeof line, "%s has bought %s %d. \nSelling cost of %d SPI has been received.(%s)",
                  name.c_str(), info != nullptr ? info->name : "", bought, int(int64_t(bought) * entry.price),
                  Stamp().c_str());
    // Logged before the row changes, since the text needs the item's record and the row may be
    // gone at the end of the method.
    AddLogLine(line, kShopSoldColour);
    // The row's count, the copy's count and the row's total have to move together, as
    // GetListedCount and GetListedItem hand out the first two separately.
    entry.count = shopmsg::CountLeft(entry.count, bought);
    entry.item->count = entry.count;
    entry.total = int32_t(int64_t(entry.count) * entry.price);
    // Takes off only what was traded: 3 pieces at 100 lower the shop total by 300.
    shopTotal = int32_t(int64_t(shopTotal) - int64_t(entry.price) * bought);
    // A sold-out row goes last, because the removal ends the life of entry and its item.
    if (entry.count <= 0)
        RemoveEntry(index);
}

// Mirrors OnSellBuyItemOk for a buying shop, but finds the row by the server's number at offset 4.
// The goods bought are not put into the inventory here; only the row, the total and the log
// change.
void CPrivateShopOwnerWindow::OnBuySellItemOk(const uint8_t* body, size_t length)
{
    if (body == nullptr || length < 20 || kind != kBuyingShop)
        return;
    const uint16_t seller = shopmsg::Read<uint16_t>(body, 0);
    const int index = FindByWanted(shopmsg::Read<uint32_t>(body, 4));
    const int32_t sold = shopmsg::Read<int32_t>(body, 16);
    bool known = false;
    const std::string name = NameOf(seller, &known);
    if (!known && host.trace) {
        char text[80];
        std::snprintf(text, sizeof text, "private shop: seller %u is not in the character map", unsigned(seller));
        host.trace(text);
    }
    if (index < 0)
        return;
    PrivateShopEntry& entry = entries[size_t(index)];
    const ItemInfo* info = entry.item != nullptr ? entry.item->GetItemInfo() : nullptr;
    char line[320];
    std::snprintf(line, sizeof line, "%s has sold %s %d to you. \n You have paid %d SPI for purchasing fee.(%s)",
                  name.c_str(), info != nullptr ? info->name : "", sold, int(int64_t(sold) * entry.price),
                  Stamp().c_str());
    AddLogLine(line, kShopBoughtColour);
    entry.count = shopmsg::CountLeft(entry.count, sold);
    entry.total = int32_t(int64_t(entry.count) * entry.price);
    shopTotal = int32_t(int64_t(shopTotal) - int64_t(entry.price) * sold);
    if (entry.count < 1)
        RemoveEntry(index);
}

void CPrivateShopOwnerWindow::ReturnListedItems()
{
    const bool selling = kind == kSellingShop;
    // Noted before the list is emptied, so the inventory is refreshed once at the end and only if
    // there were rows.
    const bool any = !entries.empty();
    for (PrivateShopEntry& entry : entries) {
        CItemInstance* copy = entry.item;
        entry.item = nullptr;
        if (copy == nullptr)
            continue;
        if (copy == tooltipItem)
            SetTooltipItem(nullptr, 0, 0);
        // Only registered rows of a selling shop had their stock taken out by OnSellPutItemOk.
        // Returning an unregistered copy would double an item the inventory still has, so it is
        // just deleted.
        if (selling && entry.registered)
            RestoreToInventory(copy);
        else
            delete copy;
    }
    if (selling && any && host.refreshInventory)
        host.refreshInventory();
    entries.clear();
    selectedRow = -1;
}

int32_t CPrivateShopOwnerWindow::GetListedCount(uint64_t uniqueNumber) const
{
    const int index = FindByUnique(uniqueNumber);
    // An item that is not listed counts as 0.
    return index >= 0 ? entries[size_t(index)].count : 0;
}

CItemInstance* CPrivateShopOwnerWindow::GetListedItem(uint64_t uniqueNumber) const
{
    const int index = FindByUnique(uniqueNumber);
    // The entry keeps ownership: the pointer is good only until the row is removed or its item is
    // returned, and the caller must not delete it.
    return index >= 0 ? entries[size_t(index)].item : nullptr;
}

// One text may become several log lines, all in the same colour. The text must not be null; a
// break at its very end adds an empty line.
void CPrivateShopOwnerWindow::AddLogLine(const char* text, uint32_t colour)
{
    // Lines end at the breaks the texts carry and wherever they would grow wider than the
    // view, so that no line runs past the scroll bar.
    const char* start = text;
    for (const char* p = text;; ++p) {
        if (*p == '\n' || *p == '\0') {
            for (std::string& piece : FitLogWidth(std::string(start, size_t(p - start)))) {
                tradeLog.push_back(LogLine{std::move(piece), colour});
                // Checked after each line added, so the log is never more than one over its 200
                // lines and dropping the single oldest is enough.
                if (tradeLog.size() > size_t(kLogLines))
                    tradeLog.erase(tradeLog.begin());
            }
            if (*p == '\0')
                break;
            start = p + 1;
        }
    }
    // The row count and scroll position are shared with the item list, so they follow the log only
    // while it is the view shown.
    if (view == 1) {
        totalRows = int32_t(tradeLog.size());
        ScrollToEnd();
    }
}

TextList CPrivateShopOwnerWindow::FitLogWidth(const std::string& line) const
{
    TextList pieces;
    if (CHudCanvas* c = Canvas()) {
        // Measured in the font the log rows are drawn with.
        const auto measure = [c](const char* piece) { return c->TextWidthInSlot(kLogTextSlots, piece); };
        // Pieces left by a split that failed are thrown away, so the line is not shown in part. An
        // empty line skips the splitter and still yields one piece, which keeps its row in the
        // log.
        if (!line.empty() && !SplitTextByWidth(line.c_str(), kLogWidth, pieces, measure))
            pieces.clear();
    }
    // Without a canvas (or past the splitter's line limit) the line is kept whole.
    if (pieces.empty())
        pieces.push_back(line);
    return pieces;
}
