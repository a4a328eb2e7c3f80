#pragma once
// The goods agency of a city building (kind 15): players register their own items at a
// price of their choosing (tab 0) and buy what others registered (tabs 1 to 3). Each tab
// shows one list that the field server sends on request; five rows are visible at a time
// with a scroll thumb, an OK (buy) and a cancel (withdraw) button. It stands where the item
// shops stand, right of the shop marker, so that the inventory's building layout beside it
// stays free: an inventory item dragged onto the list is offered for registration. It draws
// through the main interface's canvas and reaches the rest of the client through its host
// hooks, so it is portable.
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemRecord.h"
#include "interface/TracedWindow.h"
#include "world/Hook.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CHudCanvas;
class CItemInstance;

// T_FC_AUCTION_INSERT_ITEM: one listed item as the field server sends it.
#pragma pack(push, 1)
struct AuctionInsertBody
{
    uint8_t listKind;       // 0 own items, 1 to 3 items for sale (above 3 counts as 3)
    char text[20];          // kept, not shown; need not be terminated
    uint8_t padding21[3];
    ItemRecord item;
    int32_t price;          // SPI
    uint8_t kept[8];
    uint8_t unread[4];
};
// T_FC_AUCTION_PUT_ENCHANT: an enchant of a listed item.
struct AuctionEnchantBody
{
    uint8_t listKind;
    uint8_t padding1[7];
    uint64_t uniqueNumber;
    uint8_t unread[4];
    uint32_t enchantItemNumber;
};
#pragma pack(pop)
static_assert(sizeof(AuctionInsertBody) == 136, "auction insert body");
static_assert(sizeof(AuctionEnchantBody) == 24, "auction enchant body");

// One listed item, kept by its tab's list.
struct AuctionEntry
{
    int32_t listKind = 0;
    std::string text;
    int32_t price = 0;
    uint8_t kept[8] = {};
    std::unique_ptr<CItemInstance> item;
};

class CGoodsAgencyWindow : public CTracedWindow
{
public:
    static constexpr int kTabs = 4;
    static constexpr int kRows = 5;
    static constexpr int kIdle = 3;
    static constexpr int kHovered = 0;
    static constexpr int kPressed = 1;
    static constexpr uint16_t kRegisterItem = 0x4800;
    static constexpr uint16_t kCancelRegister = 0x4802;
    static constexpr uint16_t kBuyItem = 0x4804;
    static constexpr uint16_t kGetItemList = 0x4806;
    static constexpr uint32_t kNoticeColour = 0xFFB4FF;
    static constexpr uint32_t kNameColour = 0xDEDEDE;

    CGoodsAgencyWindow(CNodeBase* parent, const BuildingNpcInfo* record);
    ~CGoodsAgencyWindow() override;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // Every list emptied (its items deleted), scrolled to the top, nothing selected.
    void ClearLists();
    // T_FC_AUCTION_GET_ITEM_LIST for a list (0 names the own character).
    void RequestList(int listKind);
    // Empties the current tab's list and asks for it again.
    void RefreshCurrentList();
    // A T_FC_AUCTION_INSERT_ITEM body (shorter bodies add nothing).
    void AddItem(const uint8_t* body, size_t length);
    void ApplyEnchant(int listKind, uint64_t uniqueNumber, uint32_t enchantItemNumber);
    // The OK and cancel actions.
    void BuyItem();
    void CancelItem();
    // The drop of a dragged inventory item on the list: the checks, then the question.
    void TryRegister(CItemInstance* item);

    // Scrolling: the thumb's pixels per entry and the farthest first visible row.
    int ScrollStep() const;
    int MaxFirstVisible() const;
    // "%d" grouped by commas, padded on the left with spaces to seven characters.
    static std::string PriceText(int32_t price);

    int Left() const;
    int Bottom() const;
    const std::vector<AuctionEntry>& List(int listKind) const { return lists[ListIndex(listKind)]; }
    static int ListIndex(int listKind) { return listKind < 0 ? 0 : (listKind > 3 ? 3 : listKind); }

    struct Host
    {
        CHook<int(uint16_t type, const void* body, size_t length)> writeFieldMessage{
            "GoodsAgencyWindow.writeFieldMessage"};
        CHook<void(const char* text, uint32_t colour)> addMessage{"GoodsAgencyWindow.addMessage"};
        CHook<void(const char* text, int kind, uint32_t param1)> addBox{"GoodsAgencyWindow.addBox"};
        CHook<int(int kind)> isBoxOpen{"GoodsAgencyWindow.isBoxOpen"};
        CHook<uint32_t()> ownCharacter{"GoodsAgencyWindow.ownCharacter"};
        // The inventory item being dragged (null: none).
        CHook<CItemInstance*()> draggedInventoryItem{"GoodsAgencyWindow.draggedInventoryItem"};
        // The item information window at a point; null hides it.
        CHook<void(CItemInstance* item, int x, int y)> showItem{"GoodsAgencyWindow.showItem"};
        CHook<void(const char* name, int x, int y)> drawIcon{"GoodsAgencyWindow.drawIcon"};
        CHook<void(int* x, int* y)> mirrorPoint{"GoodsAgencyWindow.mirrorPoint"};
        CHook<bool(int* x, int* y)> cursorPoint{"GoodsAgencyWindow.cursorPoint"};
    } host;

    // Borrowed: the main interface's canvas (null draws nothing).
    CHudCanvas* canvas = nullptr;
    int restored = 0;
    int currentTab = 1;
    int okState = kIdle;
    int cancelState = kIdle;
    std::vector<AuctionEntry> lists[kTabs];
    int firstVisible[kTabs] = {};
    int selected[kTabs] = {-1, -1, -1, -1};
    // The full unique number of the item last offered for registration: the wire carries
    // only its low 32 bits, the answer removes this item.
    uint64_t registeringUnique = 0;
    BuildingNpcInfo record = {};

private:
    int Send(uint16_t type, const void* body, size_t length);
    void Print(const char* text);
    void HideTooltip();
    AuctionEntry* SelectedEntry();
    int RowAt(int x, int y) const;
    bool OverOk(int x, int y) const;
    bool OverCancel(int x, int y) const;
    bool InWindow(int x, int y) const;
    void MouseMove(int x, int y);
    void ButtonDown(int x, int y);
    void ButtonUp(int x, int y);
    int Wheel(uintptr_t wParam);
    void RenderRows();
};
