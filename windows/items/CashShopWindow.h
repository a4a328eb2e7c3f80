#pragma once
// The premium-currency shop (building kind 100 of a city, also opened from the chat's
// facility shortcut): a movable panel of four tabs of five rows, each row an offered item
// with its big picture, pack size, price in Tolbek and level band; the selected row's
// details and description beside the list, the player's balance below. The buy button
// asks box 71; its OK sends the purchase of the item the question named.
//
// The city frame creates it, resets its list on entry while the list is not complete and
// asks for the goods and the balance; the goods arrive through AddShopItem and
// FinishShopList, the balance through SetBalance. It draws through the main interface's
// canvas and reaches the rest of the client through its host hooks. Portable.
#include "gamedata/InfoRecords.h"
#include "interface/TracedWindow.h"
#include "windows/community/ListScroll.h"
#include "windows/items/ItemPicture.h"
#include "windows/items/ShopItem.h"
#include "world/Hook.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CHudCanvas;


class CCashShopWindow : public CTracedWindow
{
public:
    static constexpr int kTabs = 4;
    static constexpr int kRows = 5;
    static constexpr int kRowHeight = 64;
    static constexpr int kWidth = 591;
    static constexpr int kDescriptionLines = 10;
    static constexpr uint32_t kBuilding = 9999;
    // Button states: the index of the picture drawn.
    enum ButtonState { kNormal = 0, kHover = 1, kPressed = 2 };

    CCashShopWindow(CNodeBase* parent, const BuildingNpcInfo* record);
    ~CCashShopWindow() override;

    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    void Render() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // Entry while the list is not complete: every list emptied.
    void ResetShop();
    // A new visit starts at the first tab with the panel in place.
    void ResetView();
    // One goods record (null adds nothing); always 56, the size consumed.
    int AddShopItem(const ShopItem* record);
    void FinishShopList();
    // The two amounts of the balance answer; true when the list is complete (input back).
    bool SetBalance(uint32_t first, uint32_t second);
    uint64_t Balance() const { return uint64_t(balance[0]) + balance[1]; }

    // The purchase question for the selected entry: remembers what it names.
    void AskPurchase();
    // Box 71's OK: the next frame buys what the question named.
    void ConfirmPurchase() { purchaseConfirmed = 1; }
    // Carries a confirmed purchase out: sends it when the item is still offered and the
    // balance covers its price, else prints why not; the confirmation is used up.
    void ActOnPurchase();
    void ShowTopUpNotice();

    // Layout: the panel's left edge and vertical centre, with the drag offsets.
    int Xc() const;
    int Yc() const;
    int ScrollPosition() const { return scroll.position; }
    void SetScrollPosition(int position);
    // The entry at the view's selected row of the current tab, null when past the list.
    const ShopItem* SelectedEntry() const;
    int RowCount(int tab) const { return int(offers[tab].size()); }

    struct Host
    {
        CHook<int()> screenWidth{"CashShopWindow.screenWidth"};                       // 800
        CHook<int()> screenHeight{"CashShopWindow.screenHeight"};                     // 600
        CHook<const ItemInfo*(uint32_t itemNumber)> itemInfo{"CashShopWindow.itemInfo"};   // null: unknown
        CHook<int()> ownLevel{"CashShopWindow.ownLevel"};                             // 1
        CHook<float()> frameSeconds{"CashShopWindow.frameSeconds"};                   // 0
        // A new, restored big picture of the item's picture number (null: the archive has
        // none); the window keeps it until the device is reset.
        CHook<std::unique_ptr<CItemPicture>(uint32_t pictureNumber)> loadBigPicture{"CashShopWindow.loadBigPicture"};
        CHook<int(uint16_t type, const void* body, size_t length)> writeFieldMessage{
            "CashShopWindow.writeFieldMessage"};
        CHook<void(int ready)> setInputReady{"CashShopWindow.setInputReady"};
        CHook<void(const char* text, uint32_t colour, int lineKind)> addMessage{"CashShopWindow.addMessage"};
        CHook<void(const char* text, int kind)> addBox{"CashShopWindow.addBox"};
        CHook<int(int kind)> isBoxOpen{"CashShopWindow.isBoxOpen"};                   // 0
        CHook<void(int* x, int* y)> mirrorPoint{"CashShopWindow.mirrorPoint"};
        CHook<bool(int* x, int* y)> cursorPoint{"CashShopWindow.cursorPoint"};        // client point of the cursor
        // The city frame's building action 2: leave the building.
        CHook<void()> closeBuilding{"CashShopWindow.closeBuilding"};
        // The address of the top-up web site (a client setting).
        CHook<std::string()> topUpAddress{"CashShopWindow.topUpAddress"};
    } host;

    CHudCanvas* canvas = nullptr;   // borrowed: the main interface's
    int textSlotBase = 7400;

    // State (public for the frame and tests).
    int listComplete = 0;
    int resets = 0;
    int panelOffsetX = 0, panelOffsetY = 0;
    int currentTab = 0;
    int viewWord = 0;
    int selectedRow = 0;
    int dragging = 0;
    int anchorX = 0, anchorY = 0;
    int dragStartX = 0, dragStartY = 0;
    int buyState = kNormal, buyPressed = 0;
    int topUpState = kNormal, topUpPressed = 0;
    float blinkTimer = 0.5f;
    int blink = 1;
    uint32_t balance[2] = {};
    int purchaseConfirmed = 0;
    // What the open purchase question names (item number 0: none).
    uint32_t pendingItem = 0;
    uint32_t pendingCount = 0;
    std::vector<std::unique_ptr<ShopItem>> offers[kTabs];
    CListScroll scroll;
    // Big pictures by picture number (null: none in the archive), made on first use.
    std::map<uint32_t, std::unique_ptr<CItemPicture>> bigPictures;
    BuildingNpcInfo record = {};    // the building it was made for (zero when unknown)

private:
    int Width() const;
    int Height() const;
    const ItemInfo* Info(uint32_t itemNumber) const;
    void PlaceScroll();
    void DrawBigPicture(uint32_t pictureNumber, int x, int y);
    void RenderRows(int xc, int yc);
    void RenderDetail(int xc, int yc, const ItemInfo& info);
    void RenderDescription(int xc, int yc, const ItemInfo& info);
    void Text(int slot, int x, int y, const char* text, uint32_t colour);
    int OnMouseMove(int x, int y);
    int OnLeftDown(int x, int y);
    int OnLeftUp(int x, int y);
    bool Offered(uint32_t itemNumber) const;
};
