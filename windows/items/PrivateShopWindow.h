#pragma once
// The common base of the two private-shop windows: the owner's (who fills, prices, opens
// and watches the shop) and the visitor's (who buys from or sells to it). It fixes the
// shop event slots the server message handlers and box answers reach the window through,
// the screen geometry and hit areas both sides share, the row scrolling, the tooltip and
// the edit caret. A slot a side does not serve does nothing, so an event that reaches the
// window of the other side changes nothing.
//
// Both windows lie on the 720-pixel strip at the bottom centre: X0 = (W - 720) / 2 and
// every position is (X0 + dx, H - dy), rows 36 pixels apart. What they read and ask of the
// rest of the client comes through one host the interface root hands to each new window.
// Portable.
#include "interface/UiWindow.h"
#include "world/Hook.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CHudCanvas;
class CItemInstance;
class CItemStore;
class CInterfaceRoot;
struct ItemInfo;

// Window messages and helpers the shop windows share.
namespace shopmsg {
constexpr uint32_t KeyDown = 0x0100;
constexpr uint32_t Char = 0x0102;
constexpr uint32_t MouseMove = 0x0200;
constexpr uint32_t LeftDown = 0x0201;
constexpr uint32_t LeftUp = 0x0202;
constexpr uint32_t Wheel = 0x020A;
constexpr uint32_t White = 0xFFFFFF;

// A little-endian field of a message body or record.
template <class T>
T Read(const uint8_t* p, size_t offset)
{
    T v;
    for (size_t i = 0; i < sizeof v; ++i)
        reinterpret_cast<uint8_t*>(&v)[i] = p[offset + i];
    return v;
}

// "%d" with a comma every three digits.
void Grouped(int64_t value, char (&out)[48]);
// What is left of `held` pieces after the server reports `taken` of them gone: never
// below 0, and a negative report takes nothing (the body's count is not trusted).
inline int32_t CountLeft(int32_t held, int32_t taken)
{
    if (taken <= 0)
        return held;
    const int64_t left = int64_t(held) - int64_t(taken);
    return left > 0 ? int32_t(left) : 0;
}
}  // namespace shopmsg

// One offer of a visited shop, kept by the visitor window in the shop's list order.
struct PrivateShopOffer
{
    char name[140] = {};              // display name with rare names and colour escapes
    CItemInstance* item = nullptr;    // owned by the visitor window
    int32_t count = 0;                // pieces offered (selling) or still wanted (buying)
    int32_t price = 0;                // SPI per piece
    int32_t quantity = 0;             // how many the visitor chose
    uint32_t wantedNumber = 0;        // buying shop: the server's wanted-entry number
    int32_t owned = 0;                // buying shop: the visitor holds such an item

    // Clears the name and the item pointer; the window deletes the item itself.
    void Reset();
};

// Byte order of two list texts (unsigned bytes; a prefix comes first; equal is not less).
bool ListEntryTextLess(const char* a, const char* b);

class CPrivateShopWindow : public CUiWindow
{
public:
    enum Kind { kSellingShop = 1, kBuyingShop = 2 };
    enum Side { kOwnerSide = 1, kVisitorSide = 2 };
    enum ButtonState { kHover = 0, kPressed = 1, kDisabled = 2, kNormal = 3 };
    static constexpr int kRows = 5;
    static constexpr int kRowHeight = 36;
    static constexpr int kThumbTravel = 143;
    static constexpr int32_t kSpiLimit = 2000000000;

    // The hit areas; the index argument of HitTest is the screen row, tab or thumb offset.
    enum Area {
        kVisitorBuyQuantity = 1, kRowButton = 3, kExitButton = 4, kIconColumn = 5,
        kVisitorSellQuantity = 6, kKindLine = 7, kNameLine = 8, kBuyCountField = 9,
        kBuyPriceField = 10, kSellPriceField = 11, kSellCountField = 12, kWholeWindow = 13,
        kTab = 14, kThumb = 15, kStartButton = 18, kStopButton = 19, kWholeRow = 20,
        kNameField = 21, kListArea = 22, kMinimizeButton = 23, kMinimizedSign = 24
    };

    // One line of the owner's item-kind or item choice.
    struct Choice
    {
        int32_t value = 0;
        std::string text;
    };

    // What the windows read and ask of the rest of the client. Unset hooks name themselves
    // once in the trace and read as the defaults named.
    struct Host
    {
        CHook<CHudCanvas*()> canvas{"PrivateShop.canvas"};                              // null: nothing drawn
        CHook<int()> screenWidth{"PrivateShop.screenWidth"};                            // 800
        CHook<int()> screenHeight{"PrivateShop.screenHeight"};                          // 600
        CHook<const ItemInfo*(uint32_t itemNumber)> itemInfo{"PrivateShop.itemInfo"};   // null: unknown
        CHook<CItemStore*()> itemStore{"PrivateShop.itemStore"};                        // null: none
        CHook<int64_t()> spiHeld{"PrivateShop.spiHeld"};                                // 0
        // The inventory changed under the shop: refresh, recalculate and redraw its grid.
        CHook<void()> refreshInventory{"PrivateShop.refreshInventory"};
        // A notice or question box; the questions carry nothing in their parameters.
        CHook<void(const char* text, int kind)> addBox{"PrivateShop.addBox"};
        CHook<void(int kind)> closeBox{"PrivateShop.closeBox"};
        CHook<void(const char* text, uint32_t colour, int lineKind)> addMessage{"PrivateShop.addMessage"};
        CHook<int(uint16_t type, const void* body, size_t length)> writeFieldMessage{
            "PrivateShop.writeFieldMessage"};
        CHook<void(int ready)> setInputReady{"PrivateShop.setInputReady"};
        CHook<int()> chatInputMode{"PrivateShop.chatInputMode"};                        // 0
        CHook<void(int editing)> setFieldEdit{"PrivateShop.setFieldEdit"};
        CHook<void()> resetChatInput{"PrivateShop.resetChatInput"};
        // The application's field-edit flag: a text field has the keyboard.
        CHook<int()> fieldEditing{"PrivateShop.fieldEditing"};                          // 0
        // The application's text edit (input method included): passes a typing message on
        // and returns the edit's text; and sets that text.
        CHook<std::string(uint32_t message, uintptr_t wParam, intptr_t lParam)> editMessage{
            "PrivateShop.editMessage"};
        CHook<void(const std::string& text)> setEditText{"PrivateShop.setEditText"};
        // The scene's character map: the name of that client index (false: not known).
        CHook<bool(uint16_t clientIndex, std::string* name)> characterName{"PrivateShop.characterName"};
        CHook<void(uint16_t clientIndex)> clearShopTitle{"PrivateShop.clearShopTitle"};
        CHook<std::string()> ownName{"PrivateShop.ownName"};
        // The walking avatar's title over the own character (empty text releases it).
        CHook<void(const char* text, uint32_t colour)> setAvatarTitle{"PrivateShop.setAvatarTitle"};
        // The local time now as the trade log stamps it.
        CHook<std::string()> timeStamp{"PrivateShop.timeStamp"};
        CHook<void(const char* text)> trace{"PrivateShop.trace"};
        // The main interface: the item tooltip (null hides it), the drag and the inventory.
        CHook<void(CItemInstance* item, int x, int y)> showTooltip{"PrivateShop.showTooltip"};
        CHook<int()> dragKind{"PrivateShop.dragKind"};                                  // 0: none
        CHook<CItemInstance*()> draggedItem{"PrivateShop.draggedItem"};                // null
        CHook<void(const char* icon, CItemInstance* item, int x, int y)> setDragEntry{"PrivateShop.setDragEntry"};
        CHook<void()> endDrag{"PrivateShop.endDrag"};
        CHook<void()> renderInventory{"PrivateShop.renderInventory"};
        CHook<void(const char* icon, int x, int y)> drawIcon{"PrivateShop.drawIcon"};
        CHook<void(int* x, int* y)> mirrorPoint{"PrivateShop.mirrorPoint"};
        CHook<bool(int* x, int* y)> cursorPoint{"PrivateShop.cursorPoint"};            // false: unknown
        CHook<void()> bringToFront{"PrivateShop.bringToFront"};
        // A sound at the own craft, not positional.
        CHook<void(int sound)> playSound{"PrivateShop.playSound"};
        // The records of one item kind a buying shop may ask for (item number, name).
        CHook<std::vector<Choice>(uint8_t kind)> wantedItems{"PrivateShop.wantedItems"};
    };

    CPrivateShopWindow(const Host& host, int kind, int side);
    ~CPrivateShopWindow() override;

    // Shop events: the server message handlers and box answers call these on whichever
    // window the root holds; a side that does not serve one ignores it.
    virtual void RenderMinimized() {}
    virtual void OnStartOk() {}
    virtual void ConfirmTrade(int /*confirmed*/) {}
    virtual void OnSellPutItemOk(const uint8_t* /*body*/, size_t /*length*/) {}
    virtual void OnSellCancelItemOk(const uint8_t* /*body*/, size_t /*length*/) {}
    virtual void AddSellOffer(const uint8_t* /*record*/) {}
    virtual void AddOfferEnchant(uint64_t /*uniqueNumber*/, uint32_t /*enchantItem*/) {}
    virtual void OnSellBuyItemOk(const uint8_t* /*body*/, size_t /*length*/) {}
    virtual void OnBuySellItemOk(const uint8_t* /*body*/, size_t /*length*/) {}
    virtual void OnBuyPutItemOk(const uint8_t* /*body*/, size_t /*length*/) {}
    virtual void OnBuyCancelItemOk(const uint8_t* /*body*/, size_t /*length*/) {}
    virtual void AddBuyOffer(const uint8_t* /*record*/) {}
    virtual void OnCustomerInfoOk(const uint8_t* /*body*/, size_t /*length*/) {}
    virtual void ReturnListedItems() {}
    virtual void ClearOffers() {}
    virtual int32_t GetListedCount(uint64_t /*uniqueNumber*/) const { return 0; }
    virtual CItemInstance* GetListedItem(uint64_t /*uniqueNumber*/) const { return nullptr; }

    // Geometry.
    int X0() const;
    int W() const;
    int H() const;
    int HitTest(int x, int y, int area, int index) const;
    int GetScrollRange() const;
    int ScrollIndexForThumb(float offset) const;
    int ThumbForScrollIndex(int row) const;
    void ScrollToEnd();
    void ScrollToTop();
    // The list index at a mouse y over `entries` entries, -1 when none.
    int RowAtY(int y, int entries) const;
    void DrawEditText(int slot, int x, int y, uint32_t colour, const char* text);
    void SetTooltipItem(CItemInstance* item, int x, int y);

    Host host;
    uint8_t kind;
    uint8_t side;
    uint32_t rowButton[kRows] = {kNormal, kNormal, kNormal, kNormal, kNormal};
    CItemInstance* tooltipItem = nullptr;
    int32_t grabOffset = 0;
    int32_t thumbOffset = 0;
    int32_t firstRow = 0;
    int32_t selectedRow = -1;
    int32_t dragging = 0;
    int32_t totalRows = 16;
    int32_t visibleRows = 5;
    int32_t started = 0;
    int32_t closeRequest = 0;       // the root closes the shop on its next tick while set
    int32_t expanded = 1;           // 0: the minimized sign
    uint16_t ownerClient = 0;
    int32_t inventoryShown = 1;     // the inventory beside the shop takes part in its input

protected:
    CHudCanvas* Canvas() const;
    // Mirrored client point of a mouse message.
    void MousePoint(intptr_t lParam, int* x, int* y) const;
    // The thumb's press, drag and release and the wheel; 2 when consumed, 0 otherwise.
    int ScrollInput(uint32_t message, uintptr_t wParam, int x, int y, int trackLeft, int listRange);
    void Notice(const char* text);
    void Write(uint16_t type, const void* body, size_t length);
    void SetInputReady(int ready);
    bool ChatInputMode() const;
    void SetFieldEdit(int editing);
    const ItemInfo* Info(uint32_t itemNumber) const;
    // "%08d" of the item's icon number.
    void IconName(const ItemInfo* info, char (&out)[20]) const;
};
