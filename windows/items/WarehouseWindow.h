#pragma once
// The warehouse of a city building (building kind 13): the items kept in store apart from
// the inventory. The city frame creates it for each visit and shows it on the right half
// of the building layout, beside the inventory on the left. It lists one store at a time:
// the warehouse of one of the account's characters, the brigade warehouse, or the brigade
// warehouse's log. Items move by drag and drop between it and the inventory, SPI through
// two number boxes. It draws through the main interface's canvas and reaches the rest of
// the client through its hooks. Portable.
#include "interface/TracedWindow.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "windows/community/ListScroll.h"
#include "windows/items/WarehouseRules.h"
#include "world/Hook.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CHudCanvas;

// The picture the main interface drags for an item taken out of the warehouse (drag
// kind 4): its icon entry, its name and the listed item.
struct WarehouseDragRecord {
    char iconName[20] = {};
    char itemName[52] = {};
    CItemInstance* item = nullptr;
};

class CWarehouseWindow : public CTracedWindow
{
public:
    static constexpr int kDragKind = 4;
    static constexpr int kInventoryDragKind = 1;

    // One line group of the brigade log: the record's fields the window shows and the
    // line, wrapped to the log's width.
    struct LogEntry {
        char kind = 0;
        std::string date;
        std::string name;
        std::string itemText;
        uint32_t itemNumber = 0;
        int32_t count = 0;
        std::vector<std::string> lines;
    };

    CWarehouseWindow(CNodeBase* parent, const BuildingNpcInfo* record);
    ~CWarehouseWindow() override;

    int32_t RestoreDeviceObjects() override;
    void Render() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // A new visit: the list emptied and the playing character's tab shown; the list is
    // not ready until the server's list has come.
    void ResetForEntry();
    // Empties the list before it is asked for again.
    void ClearList();
    // The brigade warehouse again: list emptied, input blocked, the request sent.
    void RequestItems();
    // One record of a store list (at least the length of its kind at `record`); returns
    // the bytes it took: 48 for a skill record (ignored), else 96. The SPI item only sets
    // the store's SPI; energies, ingots and bullets already listed take the new count.
    size_t AddItem(const uint8_t* record, int addFlag);
    // Takes the instance into the list; a unique number already listed refuses (and
    // deletes) it. Returns whether it was taken.
    bool InsertItem(CItemInstance* item);
    // After a list or a change: input given back, the list ready, scrolled and sorted.
    void RefreshList();
    CItemInstance* FindItem(uint64_t uniqueNumber) const;
    // Deletes the listed item and closes the gap.
    void RemoveItem(uint64_t uniqueNumber);
    void SetItemCount(uint64_t uniqueNumber, int32_t count);
    void AddItemEnchant(uint64_t uniqueNumber, uint32_t enchantItemNumber);

    // The brigade log: a new listing, one record, its end.
    void BeginGuildLog();
    void AddGuildLogLine(const WarehouseRules::GuildLogRecord& record);
    void EndGuildLog();

    // Tabs: a click on tab `index` (see WarehouseRules::ChooseTab).
    void SelectTab(int index);

    // T_FC_STORE_MOVE_ITEM between the inventory and the shown store; input waits for
    // the answer.
    void SendDeposit(uint64_t uniqueNumber, int32_t count);
    void SendWithdraw(uint64_t uniqueNumber, int32_t count);
    // The item the open deposit or withdrawal box asked about (0 when none).
    uint64_t AskedUnique() const { return askedUnique_; }

    // Scrolling: the grid by rows, the log by lines.
    int ScrollRange() const;
    void SetScrollPosition(int position);
    void SetScrollItemCount(int count);

    int X0() const;
    int H() const;

    // What the window reads and asks of the rest of the client. Unset hooks name
    // themselves once in the trace and read as the defaults named.
    struct Host {
        CHook<int()> screenWidth{"WarehouseWindow.screenWidth"};                         // 800
        CHook<int()> screenHeight{"WarehouseWindow.screenHeight"};                       // 600
        CHook<const ItemInfo*(uint32_t itemNumber)> itemInfo{"WarehouseWindow.itemInfo"};   // null: unknown
        // The rare prefix or suffix name of a code (empty when there is none).
        CHook<std::string(uint32_t code)> rareName{"WarehouseWindow.rareName"};
        // The application's extended-capacity flag and the warehouse limit it selects.
        CHook<int()> extendedCapacity{"WarehouseWindow.extendedCapacity"};               // 0
        CHook<int()> warehouseCapacity{"WarehouseWindow.warehouseCapacity"};             // 100
        // The select screen's character slots: number (0 empty) and name, and the playing
        // character's slot.
        CHook<uint32_t(int slot)> slotCharacter{"WarehouseWindow.slotCharacter"};
        CHook<std::string(int slot)> slotName{"WarehouseWindow.slotName"};
        CHook<int()> selectedSlot{"WarehouseWindow.selectedSlot"};                       // 0
        // The own record: account, character and brigade numbers.
        CHook<uint32_t()> ownAccount{"WarehouseWindow.ownAccount"};
        CHook<uint32_t()> ownCharacter{"WarehouseWindow.ownCharacter"};
        CHook<uint32_t()> ownBrigade{"WarehouseWindow.ownBrigade"};
        // The inventory's SPI amount.
        CHook<int64_t()> inventorySpi{"WarehouseWindow.inventorySpi"};
        CHook<int(uint16_t type, const void* body, size_t length)> writeFieldMessage{
            "WarehouseWindow.writeFieldMessage"};
        CHook<void(int ready)> setInputReady{"WarehouseWindow.setInputReady"};
        CHook<int()> inputReady{"WarehouseWindow.inputReady"};                           // 1
        CHook<void(const char* text, uint32_t colour)> addMessage{"WarehouseWindow.addMessage"};
        // A message box; the item boxes name their item by its unique number (low word in
        // param1 and param3, high word in param4) and carry its count in param2.
        CHook<void(const char* text, int kind, uint32_t param1, uint32_t param2, uint32_t param3, uint32_t param4)>
            addBox{"WarehouseWindow.addBox"};
        CHook<int(int kind)> isBoxOpen{"WarehouseWindow.isBoxOpen"};                     // 0
        CHook<void(int* x, int* y)> mirrorPoint{"WarehouseWindow.mirrorPoint"};
        CHook<bool(int* x, int* y)> cursorPoint{"WarehouseWindow.cursorPoint"};
        // The main interface's one drag: its kind (0 none), the inventory item it carries
        // (drag kind 1), starting this window's drag and ending any.
        CHook<int()> dragKind{"WarehouseWindow.dragKind"};
        CHook<CItemInstance*()> draggedInventoryItem{"WarehouseWindow.draggedInventoryItem"};
        CHook<void(const WarehouseDragRecord* record, int offsetX, int offsetY)> startDrag{
            "WarehouseWindow.startDrag"};
        CHook<void()> endDrag{"WarehouseWindow.endDrag"};
        // The item information window at the mouse (null hides it) and the text tooltip.
        CHook<void(const CItemInstance* item, int x, int y)> showItem{"WarehouseWindow.showItem"};
        CHook<void(int x, int y, const char* text)> textTooltip{"WarehouseWindow.textTooltip"};
        CHook<void(const char* name, int x, int y)> drawIcon{"WarehouseWindow.drawIcon"};
    } host;

    // Borrowed: the main interface's canvas (null draws nothing).
    CHudCanvas* canvas = nullptr;
    int textSlotBase = 7100;
    int renders = 0;

    std::vector<std::unique_ptr<CItemInstance>> items;
    int32_t spiAmount = 0;
    uint64_t spiUnique = 0;
    int listReady = 0;     // 1 after RefreshList, 0 while a list is being received
    int tab = 0;
    int dropPending = 0;
    std::vector<LogEntry> logEntries;
    int totalLogLines = 0;
    // The scroll bar: rows of the grid (5 shown) or lines of the log (11 shown); its
    // position is the first row or line shown. Its thumb drags, the wheel turns it over the
    // window.
    CListScroll scroll;
    int scrollVisible = WarehouseRules::kRows;
    int entries = 0;
    int refreshes = 0;
    WarehouseDragRecord dragRecord;

    BuildingNpcInfo record = {};   // the building it was made for (zero when unknown)

private:
    const ItemInfo* Info(uint32_t itemNumber) const;
    bool Extended() const;
    void SetInputReady(int ready);
    void Print(const char* text, uint32_t colour);
    void ResetScroll();
    void PlaceScroll();
    int ScrollInput(uint32_t message, uintptr_t wParam, int x, int y);
    void SendGetItems(uint32_t character, uint8_t store);
    void SendLogRequest();
    void SendMove(uint64_t uniqueNumber, uint8_t from, uint8_t to, int32_t count);
    void SortList();
    void EndOwnDrag();
    int CellAt(int x, int y) const;
    void RenderTabs();
    void RenderStore();
    void RenderLog();
    int OnMouseMove(int x, int y);
    int OnLeftDown(int x, int y);
    int OnLeftUp(int x, int y);
    void AskDeposit(CItemInstance& item);
    void AskWithdraw(CItemInstance& item);

    uint64_t askedUnique_ = 0;
};
