#pragma once
// The private-shop window of the shop's owner, opened by the owner's shop skill: a selling
// shop lists inventory items with a count and a price per piece, a buying shop lists items
// wanted, chosen by kind and record. Each row is registered with the server one by one;
// the owner names the shop and starts it, after which purchases and sales arrive as events
// and go to the trade log. The window shrinks to a sign at the lower right and gives the
// listed items back to the inventory when it closes. Portable.
#include "core/services/TextLayout.h"
#include "windows/items/ListBox.h"
#include "windows/items/PrivateShopWindow.h"
#include "windows/items/TextFitCache.h"

#include <string>
#include <vector>

// One row of the owner's list.
struct PrivateShopEntry
{
    CItemInstance* item = nullptr;  // owned; buying shop: null while no item is chosen
    int32_t count = 1;
    int32_t price = 0;
    int32_t total = 0;
    uint32_t wantedNumber = 0;      // buying shop: the server's number for the entry
    int32_t registered = 0;
};

class CPrivateShopOwnerWindow : public CPrivateShopWindow
{
public:
    static constexpr int kMaxEntries = 16;
    static constexpr int kLogLines = 200;
    static constexpr int kLogRows = 12;
    // The widest a log line may be: the log view's width up to its scroll bar.
    static constexpr int kLogWidth = 282;
    static constexpr int kTypingSound = 41;   // the shop name's key click
    // The lines each list box shows and the first text slot of the two lists.
    static constexpr int kListLines = 8;
    static constexpr int kListTextSlots = 7740;
    // One text slot per visible log row: a slot re-renders its text whenever it changes, so
    // rows sharing slots would render every line again at every frame.
    static constexpr int kLogTextSlots = kListTextSlots + 2 * kListLines + 4;
    // Likewise four slots per shown entry row: name, count, price, total (a buying shop:
    // kind, name, count, price).
    static constexpr int kRowTextSlots = kLogTextSlots + kLogRows;

    CPrivateShopOwnerWindow(const Host& host, int kind);
    ~CPrivateShopOwnerWindow() override;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;
    void RenderMinimized() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    void OnStartOk() override;
    void OnSellPutItemOk(const uint8_t* body, size_t length) override;
    void OnSellCancelItemOk(const uint8_t* body, size_t length) override;
    void OnSellBuyItemOk(const uint8_t* body, size_t length) override;
    void OnBuySellItemOk(const uint8_t* body, size_t length) override;
    void OnBuyPutItemOk(const uint8_t* body, size_t length) override;
    void OnBuyCancelItemOk(const uint8_t* body, size_t length) override;
    void OnCustomerInfoOk(const uint8_t* body, size_t length) override;
    void ReturnListedItems() override;
    int32_t GetListedCount(uint64_t uniqueNumber) const override;
    CItemInstance* GetListedItem(uint64_t uniqueNumber) const override;

    // Listing and editing.
    void AddInventoryItem(CItemInstance* item);
    void EditNumber(uint8_t ch);
    // The shop name, cut to 31 bytes on a character boundary.
    void SetShopName(const char* text);
    // A typing message while the name has the focus: the application's text edit takes it
    // and its text becomes the name. 2 for characters and the composition, which are the
    // name's alone.
    int TypeName(uint32_t message, uintptr_t wParam, intptr_t lParam);
    void DoButtonAction(int action);
    void SendPutItem();
    void SendCancelItem();
    void SendStart();
    void UpdateButtonStates();
    void UpdateShopTotal();
    void AddLogLine(const char* text, uint32_t colour);
    int FindByUnique(uint64_t uniqueNumber) const;
    int FindByWanted(uint32_t wantedNumber) const;
    int FindByItemNumber(uint32_t itemNumber, bool onlyUnregistered) const;
    void RemoveEntry(int index);

    // The buying list.
    void AddEmptyEntry();
    void FillItemList(int which);
    void SetWantedItem(uint32_t itemNumber, uint8_t itemKind);
    void RenderBuyRows();
    int OnBuyShopInput(uint32_t message, int x, int y);
    // The list box that is open, null when none.
    CListBox* OpenList() const;

    int32_t startState = kNormal;
    int32_t stopState = kNormal;
    int32_t minimizeState = kNormal;
    std::vector<PrivateShopEntry> entries;
    uint8_t view = 0;                 // 0 item list, 1 trade log
    int32_t shopTotal = 0;
    char shopName[32] = {};
    int32_t hoverMarks[kRows][2] = {};
    int32_t openList = 0;             // 0 none, 1 kinds, 2 items
    uint8_t editFocus = 0;            // 0 none, 1 name, 2 count, 3 price
    int32_t dragPending = 0;
    CItemInstance* draggedEntry = nullptr;
    // The buying shop's item-kind and item lists, owned; made with the window so that
    // every path may read them.
    CListBox* kindList = nullptr;
    CListBox* itemList = nullptr;
    struct LogLine
    {
        std::string text;
        uint32_t colour;
    };
    std::vector<LogLine> tradeLog;

private:
    std::string NameOf(uint16_t clientIndex, bool* known) const;
    std::string Stamp() const;
    void RestoreToInventory(CItemInstance* copy);
    void RenderFrame();
    void RenderSellRows();
    void RenderLog();
    void ScrollAfterAdd();
    // One line of the log cut into pieces no wider than the view.
    TextList FitLogWidth(const std::string& line) const;
    int OnCommonInput(uint32_t message, int x, int y);
    int OnSellInput(uint32_t message, int x, int y);
    int OnMinimizedInput(uint32_t message, int x, int y);
    void SetUpList(CListBox& list, const std::vector<Choice>& choices);

    // Widths and cut names of the rows, measured when they change.
    CTextFitCache textFit_;
};
