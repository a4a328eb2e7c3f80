// libFuzzer target of the private-shop windows: random message bodies and list records
// into both sides of both shop kinds, mixed with random window messages (the number and
// name editing's keys among them), with the lists, the selection and the texts checked to
// stay within their bounds.
#include "gamedata/ItemStore.h"
#include "tests/gamedata/QuietStoreHost.h"
#include "windows/items/PrivateShopOwnerWindow.h"
#include "windows/items/PrivateShopVisitorWindow.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct Input {
    const uint8_t* data;
    size_t size;
    uint8_t Byte()
    {
        if (size == 0)
            return 0;
        --size;
        return *data++;
    }
    // Up to `max` bytes into `out` (the rest zero); returns how many were taken.
    size_t Bytes(uint8_t* out, size_t max)
    {
        std::memset(out, 0, max);
        const size_t n = size < max ? size : max;
        std::memcpy(out, data, n);
        data += n;
        size -= n;
        return n;
    }
};

void Check(const CPrivateShopOwnerWindow& w)
{
    if (w.entries.size() > size_t(CPrivateShopOwnerWindow::kMaxEntries) ||
        std::memchr(w.shopName, 0, sizeof w.shopName) == nullptr || w.selectedRow < -1 ||
        w.selectedRow > 19 || w.tradeLog.size() > size_t(CPrivateShopOwnerWindow::kLogLines))
        std::abort();
}

void Check(const CPrivateShopVisitorWindow& w)
{
    for (const PrivateShopOffer& offer : w.offers)
        if (std::memchr(offer.name, 0, sizeof offer.name) == nullptr || offer.item == nullptr)
            std::abort();
    if (w.selectedRow < -1 || w.selectedRow > 19)
        std::abort();
}

void Step(CPrivateShopWindow& w, Input& in)
{
    uint8_t body[48];
    const uint8_t op = in.Byte();
    const size_t length = in.Bytes(body, in.Byte() % sizeof body);
    switch (op % 18) {
    case 0: w.OnStartOk(); break;
    case 1: w.OnSellPutItemOk(body, length); break;
    case 2: w.OnSellCancelItemOk(body, length); break;
    case 3: w.OnSellBuyItemOk(body, length); break;
    case 4: w.OnBuySellItemOk(body, length); break;
    case 5: w.OnBuyPutItemOk(body, length); break;
    case 6: w.OnBuyCancelItemOk(body, length); break;
    case 7: w.OnCustomerInfoOk(body, length); break;
    case 8: w.AddSellOffer(body); break;
    case 9: w.AddBuyOffer(body); break;
    case 10: {
        uint64_t unique = 0;
        std::memcpy(&unique, body, 8);
        w.AddOfferEnchant(unique, uint32_t(body[8]) | uint32_t(body[9]) << 8);
        break;
    }
    case 11: w.ConfirmTrade(body[0] & 1); break;
    case 12: w.ClearOffers(); break;
    default: {
        // Keys, the mouse, and the input method's composition.
        static const uint32_t kMessages[] = {0x0100, 0x0102, 0x0200, 0x0201, 0x0202, 0x020A, 0x010F};
        uint32_t wParam = 0, lParam = 0;
        std::memcpy(&wParam, body, 4);
        std::memcpy(&lParam, body + 4, 4);
        // Keys from the editing's alphabet more often than not.
        static const char kKeys[] = "0123456789\b\x1B" "ab";
        if (body[8] & 1)
            wParam = uint8_t(kKeys[body[9] % (sizeof kKeys - 1)]);
        w.WndProc(kMessages[body[10] % 7], wParam, intptr_t(lParam));
        break;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input in{data, size};
    CQuietStoreHost storeHost;
    CItemStore store(storeHost);
    CPrivateShopWindow::Host host;
    host.itemStore = [&store] { return &store; };
    host.spiHeld = [] { return int64_t(1000000); };
    host.characterName = [](uint16_t index, std::string* name) {
        if (index % 2 != 0)
            return false;
        if (name != nullptr)
            *name = "Pilot";
        return true;
    };
    // The application's text edit: characters grow and shrink it, a composition may hand
    // it any bytes (up to its 100) that the name then has to cut.
    std::string edit;
    host.editMessage = [&edit, &in](uint32_t message, uintptr_t wParam, intptr_t) {
        if (message == 0x0102 && wParam == 8 && !edit.empty())
            edit.pop_back();
        else if (message == 0x0102)
            edit.push_back(char(wParam));
        else {
            uint8_t composed[100];
            edit.assign(reinterpret_cast<const char*>(composed), in.Bytes(composed, in.Byte() % sizeof composed));
        }
        if (edit.size() > 99)
            edit.resize(99);
        return edit;
    };
    host.setEditText = [&edit](const std::string& text) { edit = text; };
    // The list boxes see the cursor where the input says.
    host.cursorPoint = [&in](int* x, int* y) {
        *x = 481 + in.Byte();
        *y = 189 + in.Byte();
        return true;
    };
    const uint8_t choice = in.Byte();
    const int kind = (choice & 1) + 1;
    if (choice & 2) {
        CPrivateShopOwnerWindow owner(host, kind);
        owner.InitDeviceObjects();
        owner.RestoreDeviceObjects();
        // No canvas measures the lists' background here: the sample interface's size.
        for (CListBox* list : {owner.kindList, owner.itemList}) {
            list->backgroundWidth = 226;
            list->backgroundHeight = 130;
        }
        for (int i = 0; i < 64 && in.size > 0; ++i) {
            if (in.Byte() % 5 == 0)
                owner.editFocus = uint8_t(in.Byte() % 4);
            if (in.Byte() % 7 == 0)
                owner.selectedRow = int(in.Byte() % 20) - 1;
            Step(owner, in);
            Check(owner);
        }
        owner.DeleteDeviceObjects();
    } else {
        CPrivateShopVisitorWindow visitor(host, kind, 7);
        for (int i = 0; i < 64 && in.size > 0; ++i) {
            if (in.Byte() % 5 == 0)
                visitor.editFocus = 2;
            if (in.Byte() % 7 == 0)
                visitor.selectedRow = int(in.Byte() % 20) - 1;
            Step(visitor, in);
            Check(visitor);
        }
        visitor.DeleteDeviceObjects();
    }
    return 0;
}
