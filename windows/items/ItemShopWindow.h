#pragma once
// The window of an NPC item shop inside a city building (building kinds 0 to 4) and of
// the colour shop (kind 17), which sells paint colours for the worn armour. The city
// frame creates it for each visit, runs its device steps, sets the tax rate (the window
// base's user word, a float in percent), calls ResetShop (or BuildColorShopList) and asks
// the server for the goods list, which arrives through AddShopItem and FinishShopList.
//
// The offer is shown in four tabs, one per gear type, five rows at a time; the player
// counts pieces per row and buys them with OK, and sells an item picked up from the
// inventory by dropping or right-clicking it. It draws through the main interface's
// canvas at the bottom centre of the screen; what it reads of the rest of the client
// comes through its host hooks. Portable.
#include "interface/UiWindow.h"
#include "windows/items/RowScroll.h"
#include "windows/items/ShopItem.h"
#include "world/Hook.h"

#include <cstdint>
#include <memory>
#include <vector>

class CHudCanvas;
class CItemInstance;
struct ItemInfo;

class CItemShopWindow : public CUiWindow
{
public:
    static constexpr int kTabs = 4;
    static constexpr int kRows = 5;
    static constexpr int kRowHeight = 36;
    static constexpr int kThumbTravel = 112;
    enum ButtonState { kHover = 0, kPressed = 1, kNormal = 3 };

    // The building record's two fields the window reads.
    struct Building
    {
        uint32_t index = 0;     // building number
        uint8_t kind = 0;       // 0..4 item shop, 17 colour shop
    };

    // `owner` is the main interface (or null in tests).
    CItemShopWindow(CNodeBase* owner, const Building& building);
    ~CItemShopWindow() override;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;
    void Tick() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // Entry: the tab of the own gear type, every list emptied.
    void ResetShop();
    // The colour shop's offer, made here from the worn armour.
    void BuildColorShopList();
    // One offered record of the goods list (null adds nothing); always 56.
    int AddShopItem(const ShopItem* record);
    // End of the goods list: count arrays made, lists sorted.
    void FinishShopList();
    // The sale a sell box's answer accepted.
    void SendSellItem(uint64_t uniqueNumber, int32_t count, uint8_t kind);
    // The current tab's entry of that item number with a known record, else null.
    const ShopItem* FindColorItem(uint32_t itemNumber) const;

    // The tax rate in percent, kept in the base's user word.
    float TaxRate() const;
    void SetTaxRate(float percent);
    const Building& GetBuilding() const { return building_; }
    void SetBuilding(const Building& building) { building_ = building; }
    bool IsColorShop() const { return building_.kind == 17; }

    // Totals and rows.
    uint64_t GetTotalCost() const;
    int ScrollRange() const;

    // Buying on the OK release (every counted entry, else the selected one) and the
    // selected row's preview on the own craft.
    void BuyAll();
    void BuySelected();
    void PreviewSelected();
    void SendBuyColorItem(uint32_t itemNumber);
    // The sell question for the item picked up from the inventory.
    void AskSell(CItemInstance& item);

    // Screen layout: every position is (X0 + dx, H - dy).
    int X0() const;
    int H() const;

    // What the window reads and asks of the rest of the client. Unset hooks name
    // themselves once in the trace and read as the defaults named.
    struct Host
    {
        CHook<int()> screenWidth{"ItemShopWindow.screenWidth"};                      // 800
        CHook<int()> screenHeight{"ItemShopWindow.screenHeight"};                    // 600
        CHook<const ItemInfo*(uint32_t itemNumber)> itemInfo{"ItemShopWindow.itemInfo"};   // null: unknown
        CHook<uint16_t()> ownUnitKind{"ItemShopWindow.ownUnitKind"};                 // 0
        CHook<uint64_t()> spiHeld{"ItemShopWindow.spiHeld"};                         // 0
        // The armour worn at position 5 (null: none), the number of colours the own
        // gear's model offers and the own craft's current armour colour.
        CHook<CItemInstance*()> wornArmour{"ItemShopWindow.wornArmour"};
        CHook<int()> colourCount{"ItemShopWindow.colourCount"};                      // 0
        CHook<uint32_t()> armourColour{"ItemShopWindow.armourColour"};               // 0
        CHook<void(const char* text, uint32_t colour, int lineKind)> addMessage{"ItemShopWindow.addMessage"};
        // A message box; the sell boxes name their item by its unique number (low word in
        // param1 and param3, high word in param4) and carry its count in param2.
        CHook<void(const char* text, int kind, uint32_t param1, uint32_t param2, uint32_t param3, uint32_t param4)>
            addBox{"ItemShopWindow.addBox"};
        CHook<int(int kind)> isBoxOpen{"ItemShopWindow.isBoxOpen"};                  // 0
        // Requests: a message through the field socket (0: not written) and one raw write.
        CHook<int(uint16_t type, const void* body, size_t length)> writeFieldMessage{
            "ItemShopWindow.writeFieldMessage"};
        CHook<int(const void* bytes, size_t length)> writeFieldRaw{"ItemShopWindow.writeFieldRaw"};
        CHook<void(int ready)> setInputReady{"ItemShopWindow.setInputReady"};
        CHook<int()> chatInputMode{"ItemShopWindow.chatInputMode"};                  // 0
        // The main interface: the item picked up from the inventory (null: none), the
        // craft preview and the item tooltip (item number 0 hides it).
        CHook<CItemInstance*()> pickedUpItem{"ItemShopWindow.pickedUpItem"};
        CHook<void(uint32_t itemNumber, int colour)> previewItem{"ItemShopWindow.previewItem"};
        CHook<void(uint32_t itemNumber, int x, int y)> showItemTooltip{"ItemShopWindow.showItemTooltip"};
        CHook<void(int* x, int* y)> mirrorPoint{"ItemShopWindow.mirrorPoint"};
        // A row's item icon ("%08d" of the record's picture number) through the icon cache.
        CHook<void(const char* name, int x, int y)> drawIcon{"ItemShopWindow.drawIcon"};
        CHook<bool(int* x, int* y)> cursorPoint{"ItemShopWindow.cursorPoint"};       // client point of the cursor
    } host;

    // Borrowed: the main interface's canvas (null draws nothing).
    CHudCanvas* canvas = nullptr;
    int textSlotBase = 7000;
    int renders = 0;            // drawing passes that reached the window

    // State (public for the frame and tests).
    int currentTab = 0;
    int okState = kNormal;
    int cancelState = kNormal;
    std::vector<std::unique_ptr<ShopItem>> lists[kTabs];
    // Each tab's first row and thumb, and the one thumb drag.
    CRowScroll scroll[kTabs];
    CRowScroll::ThumbDrag thumbDrag;
    // One count (in pieces) per list entry; absent until the list is finished.
    std::vector<int32_t> counts[kTabs];
    bool hasCounts[kTabs] = {};
    int selected[kTabs] = {-1, -1, -1, -1};

private:
    void EmptyLists();
    void ClearAllCounts();
    void AppendToTabs(const ShopItem& record, uint16_t mask, bool known);
    void SendBuy(const ShopItem& entry, int32_t count);
    void SetFirstRow(int row);
    void SetThumbOffset(int offset);
    const ItemInfo* Info(uint32_t itemNumber) const;
    uint64_t Spi() const;
    int OnLeftDown(int x, int y);
    int OnLeftUp(int x, int y);
    int OnMouseMove(int x, int y);
    int OnWheel(intptr_t delta);
    int OnChar(uint8_t ch);
    void TryCount(int tab, int entry, int64_t newCount);
    void HideTooltip();
    void Print(const char* text, uint32_t colour);
    uint32_t ArmourBase() const;

    Building building_;
};
