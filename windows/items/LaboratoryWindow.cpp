/*
 * Holds copies of inventory items in two lists and turns them into enchant or mix requests. A drop
 * on the grid leads through Drop, directly or by way of a count question, to PutInItem, which
 * copies the item into the inputs and takes it from the store. The action button sends the
 * request, stops input and moves the inputs to a hidden result row. InsertItem, InsertHeldCopy and
 * RemoveItem then adjust that row, show it and let input go on. ReturnItems empties both lists
 * into the store and is the common way out for OK, cancel, a refused combination and the
 * destructor.
 */
#include "windows/items/LaboratoryWindow.h"

#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "interface/HudCanvas.h"

#include <cstdio>
#include <cstring>

std::function<void(CLaboratoryWindow*)> g_bindLaboratoryWindow;

namespace
{
// These are the values of WM_MOUSEMOVE, WM_LBUTTONDOWN and WM_LBUTTONUP.
constexpr uint32_t kMsgMouseMove = 0x0200;
constexpr uint32_t kMsgLeftDown = 0x0201;
constexpr uint32_t kMsgLeftUp = 0x0202;

constexpr uint16_t kGetEnchantCost = 0x380C;
constexpr uint16_t kUseEnchant = 0x3913;
constexpr uint16_t kMixItems = 0x3920;

// Drop enters a single piece of this kind as it does for the cards below, but IsCardKind leaves it
// out, so Enchant takes it as the item to be enchanted.
constexpr uint8_t kPlainCard = 20;
constexpr uint8_t kEnchantCard = 21;
constexpr uint8_t kGambleCard = 27;
constexpr uint8_t kPreventionCard = 28;

constexpr uint32_t kNoticeColour = 0xFFF6;
constexpr uint32_t kTextColour = 0xDEDEDE;
constexpr uint32_t kWhite = 0xFFFFFF;

// Both limits are excluded: Between(y, h - 237, h - 221) accepts the 15 rows from h - 236 to h -
// 222.
bool Between(int v, int low, int high) { return low < v && v < high; }

bool IsCardKind(uint8_t kind) { return kind == kEnchantCard || kind == kGambleCard || kind == kPreventionCard; }

// A copy of an item with its enchant block and the given count.
std::unique_ptr<CItemInstance> CopyOf(const CItemInstance& item, int32_t count)
{
    // The result is an independent item owned by the caller, so changing its count or enchants
    // leaves the store's item alone.
    std::unique_ptr<CItemInstance> copy(new CItemInstance(item.ToRecord()));
    copy->SetEnchantParams(item.EnchantBlock(), item.enchantCount);
    copy->count = count;
    return copy;
}

#pragma pack(push, 1)
struct EnchantBody {
    uint64_t card;
    uint64_t target;
    uint64_t prevention;
};
struct MixEntry {
    uint64_t unique;
    uint32_t count;
    uint32_t zero;
};
#pragma pack(pop)
// The structs are copied into the request byte for byte, so their packed sizes must hold: three
// 8-byte numbers make 24, and 8 + 4 + 4 make 16.
static_assert(sizeof(EnchantBody) == 24 && sizeof(MixEntry) == 16, "laboratory requests");
}  // namespace

CLaboratoryWindow::CLaboratoryWindow(CNodeBase* parent, const BuildingNpcInfo* source)
    : CTracedWindow("CLaboratoryWindow", parent)
{
    // Without a source the record stays zero, so Kind() is 0 and the action button starts neither
    // operation.
    if (source != nullptr)
        record = *source;
}

CLaboratoryWindow::~CLaboratoryWindow()
{
    // Nothing stays in the window: what it holds goes back to the inventory.
    if (!inputs.empty() || !results.empty())
        ReturnItems();
}

// These kinds are handled as stacks: part of the count can be entered, the rest stays in the store
// and the icon shows a number. Other kinds move whole.
bool CLaboratoryWindow::IsCountableKind(uint8_t kind)
{
    switch (kind) {
    case 18: case 19: case 20: case 21: case 23: case 24: case 27: case 28: case 33: case 34:
        return true;
    default:
        return false;
    }
}

int32_t CLaboratoryWindow::InitDeviceObjects()
{
    // The first slot belongs to the cost text and the next eight to the counts of up to eight
    // inputs, the limit for mixing.
    if (CHudCanvas* canvas = host.canvas ? host.canvas() : nullptr)
        for (int slot = 0; slot < 1 + 8; ++slot)
            canvas->SetTextFont(kTextSlotBase + slot, 9, 4, 1, 128, 32);
    return CTracedWindow::InitDeviceObjects();
}

int CLaboratoryWindow::X0() const
{
    CHudCanvas* canvas = host.canvas ? host.canvas() : nullptr;
    // Centres a layout 720 pixels wide: a screen width of 1024 gives 152, and the fallback of 800
    // gives 40.
    return ((canvas != nullptr ? canvas->ScreenWidth() : 800) - 720) / 2;
}

int CLaboratoryWindow::H() const
{
    CHudCanvas* canvas = host.canvas ? host.canvas() : nullptr;
    return canvas != nullptr ? canvas->ScreenHeight() : 600;
}

CItemStore* CLaboratoryWindow::Store() const
{
    return host.itemStore ? host.itemStore() : nullptr;
}

void CLaboratoryWindow::Print(const char* text)
{
    if (host.printLine)
        host.printLine(text, kNoticeColour);
}

// Undoes the input stop made by Send. The methods that put an answer into the result row call it,
// so a new kind of answer must do so too.
void CLaboratoryWindow::EndWait()
{
    if (host.setInputReady)
        host.setInputReady(1);
}

// ---- Drawing -----------------------------------------------------------------------------

void CLaboratoryWindow::DrawItems(CHudCanvas& canvas)
{
    const int x0 = X0(), h = H();
    const auto icon = [this](CItemInstance& item, int x, int y) {
        const ItemInfo* info = item.GetItemInfo();
        char name[20];
        // The icon name is the model number padded to eight digits, so 1234 becomes 00001234. An
        // item without info asks for 00000000.
        std::snprintf(name, sizeof name, "%08u", info != nullptr ? unsigned(info->modelNumber) : 0u);
        if (host.drawIcon)
            host.drawIcon(name, x, y);
    };
    for (size_t k = 0; k < inputs.size(); ++k) {
        CItemInstance& item = *inputs[k];
        // Inputs fill rows of four, 31 pixels apart across and 32 down. Index 5 lands in column 1
        // of row 1, at x0 + 541 and h - 377. OnMouseMove reverses this layout, so the two must
        // change together.
        const int column = int(k % 4), y = h - 409 + 32 * int(k / 4);
        icon(item, x0 + 510 + 31 * column, y);
        if (IsCountableKind(item.kind)) {
            char count[16];
            std::snprintf(count, sizeof count, "%d", int(item.count));
            // Counts are right-aligned: the text starts its own width to the left of this edge, so
            // longer numbers grow leftwards over the icon.
            const int right = x0 + 535 + 31 * column;
            canvas.DrawTextLine(kTextSlotBase + 1 + int(k), float(right - canvas.TextWidth(count)), float(y), count,
                                kWhite);
        }
    }
    // Until an answer sets resultShown, the row holds the moved inputs and must stay hidden.
    if (resultShown)
        for (size_t k = 0; k < results.size(); ++k)
            icon(*results[k], x0 + 510 + 31 * int(k), h - 293);
}

void CLaboratoryWindow::Render()
{
    CTracedWindow::Render();
    CHudCanvas* canvas = host.canvas ? host.canvas() : nullptr;
    if (canvas == nullptr)
        return;
    const int x0 = X0(), h = H();
    canvas->DrawImage("shlabbk", float(x0 + 479), float(h - 444));
    canvas->DrawImage("shlacost", float(x0 + 481), float(h - 238));
    DrawItems(*canvas);
    char name[16];
    // The button state is the last digit of the picture name: 0 hover, 1 pressed, 3 normal. The
    // mask keeps it to one digit.
    std::snprintf(name, sizeof name, resultShown ? "shlaok0%d" : "shlama0%d", actionState & 3);
    canvas->DrawImage(name, float(x0 + 591), float(h - 237));
    std::snprintf(name, sizeof name, "shmcan0%d", cancelState & 3);
    canvas->DrawImage(name, float(x0 + 628), float(h - 237));
    if (costText[0] != '\0')
        canvas->DrawTextLine(kTextSlotBase, float(x0 + 486), float(h - 237), costText, kTextColour);
}

// ---- Input ---------------------------------------------------------------------------------

int CLaboratoryWindow::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    CTracedWindow::WndProc(message, wParam, lParam);
    // Each half is read as a signed 16-bit number, so a point left of or above the window stays
    // negative: 0xFFFF is -1, not 65535.
    int x = int(int16_t(lParam & 0xFFFF)), y = int(int16_t((lParam >> 16) & 0xFFFF));
    if (host.mirrorPoint)
        host.mirrorPoint(&x, &y);
    switch (message) {
    case kMsgMouseMove: return OnMouseMove(x, y);
    case kMsgLeftDown: return OnLeftDown(x, y);
    case kMsgLeftUp: return OnLeftUp(x, y);
    default: return 1;
    }
}

int CLaboratoryWindow::OnMouseMove(int x, int y)
{
    const int x0 = X0(), h = H();
    // The item display is cleared on every move and set again below if the pointer is over an
    // item; otherwise it would stay after the pointer leaves.
    if (host.showItem)
        host.showItem(nullptr, 0, 0);
    if (Between(x, x0 + 509, x0 + 633)) {
        // The strict limits leave 1 to 123 here, so the division by 31 gives columns 0 to 3.
        const int column = (x - x0 - 509) / 31;
        if (Between(y, h - 410, h - 346)) {
            // At x0 + 545 and h - 370 the column is 36 / 31 = 1 and the row 40 / 32 = 1, which
            // gives index 5. Cells past the last input are ruled out by the size test.
            const size_t index = size_t(column + 4 * ((y - h + 410) / 32));
            if (index < inputs.size() && host.showItem)
                host.showItem(inputs[index].get(), x, y);
        } else if (resultShown && Between(y, h - 294, h - 262) && size_t(column) < results.size() && host.showItem) {
            host.showItem(results[size_t(column)].get(), x, y);
        }
    }
    if (Between(y, h - 237, h - 221)) {
        // Moves within the buttons' rows keep a pressed look; leaving those rows resets both
        // buttons.
        if (actionState != kPressed)
            actionState = Between(x, x0 + 591, x0 + 626) ? kHover : kNormal;
        if (Between(x, x0 + 628, x0 + 663)) {
            if (cancelState != kPressed)
                cancelState = kHover;
            return 1;
        }
        if (cancelState != kPressed)
            cancelState = kNormal;
    } else {
        actionState = kNormal;
        cancelState = kNormal;
    }
    return 1;
}

int CLaboratoryWindow::OnLeftDown(int x, int y)
{
    const int x0 = X0(), h = H();
    if (Between(y, h - 237, h - 221)) {
        // Pressing only changes the look. The operation itself runs on release, in OnLeftUp.
        actionState = Between(x, x0 + 591, x0 + 626) ? kPressed : kNormal;
        cancelState = Between(x, x0 + 628, x0 + 663) ? kPressed : kNormal;
    }
    return 1;
}

int CLaboratoryWindow::OnLeftUp(int x, int y)
{
    const int x0 = X0(), h = H();
    if (Between(y, h - 237, h - 221)) {
        if (Between(x, x0 + 591, x0 + 626)) {
            // The same button is OK once results are shown, so it then gives the items back
            // instead of starting another request.
            OnAction(resultShown ? 2 : 0);
            actionState = kHover;
        } else {
            actionState = kNormal;
        }
        if (Between(x, x0 + 628, x0 + 663)) {
            OnAction(1);
            cancelState = kHover;
        } else {
            cancelState = kNormal;
        }
    }
    // A release over the grid is also how a dragged inventory item arrives; a full window ignores
    // it.
    if (Between(x, x0 + 509, x0 + 633) && Between(y, h - 410, h - 346)) {
        CItemInstance* dragged = host.draggedItem ? host.draggedItem() : nullptr;
        if (dragged != nullptr && int(inputs.size()) < MaxInputs())
            Drop(dragged);
    }
    return 1;
}

void CLaboratoryWindow::Drop(CItemInstance* item)
{
    if (IsCountableKind(item->kind)) {
        // pendingUnique has room for one question, so further countable drops are ignored until
        // the count is answered or forgotten.
        if (pendingUnique != 0)
            return;
        const bool card = item->kind == kPlainCard || IsCardKind(item->kind);
        // In an enchant window a card goes in as one piece without a question. A second piece from
        // the same stack is ignored, because its unique number is already among the inputs.
        if (Kind() == kEnchantKind && card) {
            if (FindIn(inputs, item->uniqueNumber) == nullptr)
                PutInItem(item, 1);
            return;
        }
        // Only the number is kept, not the pointer, and the item is looked up again when the
        // answer comes. It may have left the store by then.
        pendingUnique = item->uniqueNumber;
        if (host.addBox)
            host.addBox("How many items do you want to input?", 44, uint32_t(item->count));
        return;
    }
    if (item->wear != 0) {
        if (host.addBox)
            host.addBox("Equipped items cannot be entered.", 39, 0);
        return;
    }
    PutInItem(item, 1);
}

int32_t CLaboratoryWindow::PendingCount() const
{
    CItemStore* store = Store();
    const CItemInstance* item = store != nullptr && pendingUnique != 0 ? store->FindByUniqueNumber(pendingUnique)
                                                                       : nullptr;
    return item != nullptr ? item->count : 0;
}

void CLaboratoryWindow::PutInPending(int32_t count)
{
    CItemStore* store = Store();
    CItemInstance* item = store != nullptr && pendingUnique != 0 ? store->FindByUniqueNumber(pendingUnique) : nullptr;
    // Cleared before the checks, so a refused count also ends the question. Left set, it would
    // block every later countable drop.
    pendingUnique = 0;
    // The stack and the free places may have changed while the box was open, so both are tested
    // again.
    if (item != nullptr && count > 0 && count <= item->count && int(inputs.size()) < MaxInputs())
        PutInItem(item, count);
}

// ---- Operations ------------------------------------------------------------------------------

void CLaboratoryWindow::PutInItem(CItemInstance* item, int32_t count)
{
    // Countable items leave count pieces here and the rest in the store; any other item moves
    // whole and count plays no further part. MaxInputs is not tested, so callers must do that
    // first.
    if (item == nullptr || count <= 0)
        return;
    // These two kinds carry the cost of enchanting, so entering one asks for it by item number.
    // SetEnchantCost later shows the amount.
    if (item->kind == kEnchantCard || item->kind == kGambleCard) {
        const uint32_t number = item->itemNumber;
        if (host.send)
            host.send(kGetEnchantCost, &number, sizeof number);
    }
    CItemStore* store = Store();
    const uint64_t unique = item->uniqueNumber;
    if (IsCountableKind(item->kind)) {
        // Pieces of the same stack join one input. From a stack of 30, entering 10 and then 5
        // leaves one input of 15 and 15 in the store.
        if (CItemInstance* input = FindIn(inputs, unique))
            input->count += count;
        else
            inputs.push_back(CopyOf(*item, count));
        const int32_t rest = item->count - count;
        if (store != nullptr) {
            if (rest > 0)
                store->SetCount(unique, rest);
            else
                store->Remove(unique);
        }
        return;
    }
    // The copy must be made before Remove, since the store may let go of the item there.
    inputs.push_back(CopyOf(*item, item->count));
    if (store != nullptr)
        store->Remove(unique);
}

void CLaboratoryWindow::ReturnItems()
{
    ++returns;
    CItemStore* store = Store();
    for (auto* list : {&inputs, &results})
        for (auto& item : *list) {
            if (store == nullptr)
                continue;
            // The old place may have been filled meanwhile, so the item no longer claims it.
            item->windowPosition = kPositionAnywhere;
            const ItemRecord bytes = item->ToRecord();
            store->Add(reinterpret_cast<const uint8_t*>(&bytes), 1);
            // Add receives only the record bytes, so the enchant block is put on the store's own
            // instance, found again by unique number.
            if (CItemInstance* held = store->FindByUniqueNumber(item->uniqueNumber))
                if (held != item.get())
                    held->SetEnchantParams(item->EnchantBlock(), item->enchantCount);
        }
    inputs.clear();
    results.clear();
    pendingUnique = 0;
    // Must follow the loop, so that the inventory is numbered and laid out with all returned items
    // in it.
    if (host.refreshInventory)
        host.refreshInventory();
    costText[0] = '\0';
    resultShown = 0;
}

void CLaboratoryWindow::MoveInputsToResults()
{
    // Ownership moves with the pointers and no item is copied. The row stays hidden until an
    // answer arrives, while cancel can still return the items from it.
    results = std::move(inputs);
    inputs.clear();
    resultShown = 0;
}

void CLaboratoryWindow::Mix()
{
    if (inputs.empty())
        return;
    // The body is a 4-byte number of entries followed by 16 bytes for each: three inputs make 52
    // bytes. Entries start at offset 4, where their 8-byte field is not aligned, so they are
    // written with memcpy.
    std::vector<uint8_t> body(4 + sizeof(MixEntry) * inputs.size());
    const uint32_t n = uint32_t(inputs.size());
    std::memcpy(body.data(), &n, 4);
    for (size_t k = 0; k < inputs.size(); ++k) {
        const MixEntry entry{inputs[k]->uniqueNumber, uint32_t(inputs[k]->count), 0};
        std::memcpy(body.data() + 4 + k * sizeof entry, &entry, sizeof entry);
    }
    // Input waits for the answer; a request not written leaves it ready and the items
    // where they are.
    if (!Send(kMixItems, body.data(), body.size()))
        return;
    MoveInputsToResults();
}

// Sorts the inputs by kind into card, prevention and target. A refused combination goes straight
// back to the inventory; a request that could not be sent leaves the inputs in place for another
// try.
void CLaboratoryWindow::Enchant()
{
    const CItemInstance* card = nullptr;
    const CItemInstance* prevention = nullptr;
    const CItemInstance* target = nullptr;
    bool invalid = false;
    for (const auto& item : inputs) {
        if (item->kind == kEnchantCard || item->kind == kGambleCard) {
            if (card != nullptr)
                invalid = true;
            card = item.get();
        } else if (item->kind == kPreventionCard) {
            prevention = item.get();
        } else {
            target = item.get();
        }
    }
    // A prevention card goes only with an enchant card, never with a gamble card.
    if (card != nullptr && card->kind == kGambleCard && prevention != nullptr)
        invalid = true;
    if (invalid || card == nullptr || target == nullptr) {
        Print("Invalid item combination.");
        ReturnItems();
        return;
    }
    // A unique number of 0 tells that no prevention card was entered.
    const EnchantBody body{card->uniqueNumber, target->uniqueNumber,
                           prevention != nullptr ? prevention->uniqueNumber : 0};
    if (!Send(kUseEnchant, &body, sizeof body))
        return;
    MoveInputsToResults();
}

// A request the answer of which gives input back: input waits once it is written, and
// stays ready when it is not (nothing would ever answer it).
bool CLaboratoryWindow::Send(uint16_t type, const void* body, size_t length)
{
    if (!host.send || !host.send(type, body, length))
        return false;
    if (host.setInputReady)
        host.setInputReady(0);
    return true;
}

// Action 0 starts the operation for the building's kind; 1 (cancel) and 2 (OK) both end in
// ReturnItems.
void CLaboratoryWindow::OnAction(int which)
{
    if (which == 1 || which == 2) {
        ReturnItems();
        return;
    }
    if (Kind() == kMixKind)
        Mix();
    else if (Kind() == kEnchantKind)
        Enchant();
}

void CLaboratoryWindow::SetEnchantCost(uint32_t cost)
{
    std::snprintf(costText, sizeof costText, "%d", int(cost));
    // A shortage is only announced; the inputs stay and the action button still works. An unbound
    // hook counts as an amount of 0.
    const int64_t spi = host.spiAmount ? host.spiAmount() : 0;
    if (spi < int64_t(cost))
        Print("Not enough SPI.");
}

void CLaboratoryWindow::InsertItem(const ItemRecord& record)
{
    // The row still holds the moved inputs, so an item already there keeps its instance and the
    // new record is not applied. The row is shown and the wait ends in either case.
    if (FindIn(results, record.uniqueNumber) == nullptr)
        results.emplace_back(new CItemInstance(record));
    resultShown = 1;
    EndWait();
}

void CLaboratoryWindow::InsertHeldCopy(uint64_t uniqueNumber, int32_t count)
{
    CItemStore* store = Store();
    const CItemInstance* held = store != nullptr ? store->FindByUniqueNumber(uniqueNumber) : nullptr;
    // An item the store no longer holds cannot be shown, so it is taken out of the row as well.
    if (held == nullptr) {
        RemoveItem(uniqueNumber);
        return;
    }
    if (FindIn(results, uniqueNumber) == nullptr)
        results.push_back(CopyOf(*held, count));
    resultShown = 1;
    EndWait();
}

void CLaboratoryWindow::RemoveItem(uint64_t uniqueNumber)
{
    for (auto it = results.begin(); it != results.end(); ++it)
        if ((*it)->uniqueNumber == uniqueNumber) {
            results.erase(it);
            break;
        }
    // The wait ends only if something is left to show. An emptied row is hidden and the input flag
    // stays as it is.
    resultShown = results.empty() ? 0 : 1;
    if (resultShown)
        EndWait();
}

// Changes the copy in the result row, not the store's item, and returns 0 when the row has no such
// item.
int CLaboratoryWindow::UpdateRareFix(uint64_t uniqueNumber, uint32_t prefix, uint32_t suffix)
{
    CItemInstance* item = FindIn(results, uniqueNumber);
    if (item == nullptr)
        return 0;
    item->SetRareFix(prefix, suffix);
    return 1;
}

int CLaboratoryWindow::AddItemEnchant(uint64_t uniqueNumber, uint32_t enchantItemNumber)
{
    CItemInstance* item = FindIn(results, uniqueNumber);
    if (item == nullptr)
        return 0;
    item->AddEnchant(enchantItemNumber);
    return 1;
}

// Gives the first result that is not an enchant, gamble or prevention card, or null. The window
// keeps ownership, so the pointer lasts only while the item stays in the row.
CItemInstance* CLaboratoryWindow::FindTargetItem() const
{
    for (const auto& item : results)
        if (!IsCardKind(item->kind))
            return item.get();
    return nullptr;
}

void CLaboratoryWindow::SetItemNumber(uint64_t uniqueNumber, uint32_t itemNumber)
{
    CItemInstance* item = FindIn(results, uniqueNumber);
    if (item == nullptr)
        return;
    item->itemNumber = itemNumber;
    // The info cached for the old number must go before GetItemInfo looks up the new one. Values
    // worked out from the old info are invalidated last.
    item->baseInfo = nullptr;
    item->GetItemInfo();
    item->InvalidateRealInfo();
}

CItemInstance* CLaboratoryWindow::FindIn(const std::vector<std::unique_ptr<CItemInstance>>& list,
                                         uint64_t unique) const
{
    for (const auto& item : list)
        if (item->uniqueNumber == unique)
            return item.get();
    return nullptr;
}
