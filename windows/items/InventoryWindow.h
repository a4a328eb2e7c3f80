#pragma once
// The inventory window, the left panel of type 1 and the lower left part of the building
// strip: nine equipment cells around the turning craft preview, a grid of three columns
// by six visible rows over the item store, a scroll bar, the trash can, the SPI amount,
// the loadage and the item count. It owns no item: every cell points at an instance of
// the item store, and every change of equipment is a request whose answer changes the
// store, which then asks the window to rebuild its cells.
//
// It draws through the main interface's canvas and reaches everything outside itself
// through its host hooks, so the logic runs natively. Portable.
#include "interface/TracedWindow.h"
#include "world/Hook.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class CHudCanvas;
class CItemInstance;
class CItemStore;
struct ItemInfo;

// One visible cell: the icon entry name ("%08d" of the record's picture number), the
// item name (empty while the record is unknown) and the item it shows.
struct InventoryCell {
    char iconName[20] = {};
    char itemName[52] = {};
    CItemInstance* item = nullptr;
};

class CInventoryWindow : public CTracedWindow
{
public:
    static constexpr int kGridColumns = 3;
    static constexpr int kGridRows = 6;
    static constexpr int kGridCells = kGridColumns * kGridRows;
    static constexpr int kEquipCells = 9;
    static constexpr int kNoFocus = 99;
    static constexpr int kThumbTravel = 152;
    static constexpr uint32_t kMoneyItem = 7000022;
    // Canvas text slots of the window (the SPI amount, "Loadage", the load, the item
    // count, then one per grid row for the stack counts).
    static constexpr int kTextSlotBase = 300;

    explicit CInventoryWindow(CNodeBase* parent = nullptr);
    ~CInventoryWindow() override;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    // Field layout (the left panel).
    void Render() override;
    // Building layout: the bottom-centre strip of a city building or a private shop.
    void RenderInCity();
    void Tick() override;
    // Field layout input; CityWndProc is the building layout's.
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    int CityWndProc(uint32_t message, uintptr_t wParam, intptr_t lParam);

    // ---- The store's and the handlers' operations -------------------------------------
    void RefreshGrid();
    void ResetScroll();
    void ScrollToLastRow();
    void ClampScroll();
    void ClearEnchantPending() { enchantPending[1] = 0; }
    void DrawSpiAmount(int x, int y);

    // ---- Input operations ----------------------------------------------------------
    void StartDrag(InventoryCell* cell);
    void ShowCellTooltip(InventoryCell* cell, int x, int y);
    void EquipDraggedItem(int position);
    bool CanUnequip(CItemInstance* item, int position);
    bool CanExchange(CItemInstance* newItem, CItemInstance* oldItem, int position);
    // Box answers 26 (count 1) and 27 (the typed number).
    void SendThrowAwayItem(int32_t count);
    // The pending throw-away item is forgotten (a cancelled box 26 or 27).
    void ForgetPendingThrowAway() { pendingThrowAway = nullptr; }
    // The answer of box 36 that is not OK.
    void ClearEnchantWaitValues() { enchantPending[0] = enchantPending[1] = 0; }

    // Turns a use of an item into its request, question or notice.
    void UseItem(CItemInstance* item);

    // ---- Scroll arithmetic -----------------------------------------------------------
    int MaxFirstRow() const;
    int ThumbForRow(int row) const;
    int RowForThumb(int thumb) const;

    // What the window reads and calls outside itself. The client binds every hook; tests
    // bind what they check.
    struct Host {
        CHook<CItemStore*()> itemStore{"InventoryWindow.itemStore"};
        // The main interface's canvas (null while it has none).
        CHook<CHudCanvas*()> hudCanvas{"InventoryWindow.hudCanvas"};
        CHook<const ItemInfo*(uint32_t itemNumber)> itemInfo{"InventoryWindow.itemInfo"};
        // A request on the field connection (type, body); false when it was not written.
        CHook<bool(uint16_t type, const void* body, size_t length)> send{"InventoryWindow.send"};
        CHook<void(const char* text, uint32_t colour)> printLine{"InventoryWindow.printLine"};
        CHook<void(const char* text, int kind, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t p4)> addBox{
            "InventoryWindow.addBox"};
        CHook<int(int kind)> isBoxOpen{"InventoryWindow.isBoxOpen"};
        CHook<void(int kind)> closeBox{"InventoryWindow.closeBox"};
        CHook<void()> clearChoices{"InventoryWindow.clearChoices"};
        CHook<void(const char* text, int mode)> addChoice{"InventoryWindow.addChoice"};
        // The main interface's services.
        CHook<void(uint64_t unique, uint32_t itemNumber, int x, int y, int mode)> showItemTooltip{
            "InventoryWindow.showItemTooltip"};
        CHook<void()> hideItemTooltip{"InventoryWindow.hideItemTooltip"};
        CHook<void(int x, int y, const char* text)> setTextTooltip{"InventoryWindow.setTextTooltip"};
        // The drag held by the main interface: start (cell and offset) or end (null); the
        // dragged cell while the drag kind is 1, else null; whether anything is dragged
        // with kind 3 (a quick slot), and whether a point is on the quick-slot bar.
        CHook<void(const InventoryCell* cell, int offsetX, int offsetY)> setDrag{"InventoryWindow.setDrag"};
        CHook<const InventoryCell*()> draggedCell{"InventoryWindow.draggedCell"};
        CHook<int()> quickSlotDragKind{"InventoryWindow.quickSlotDragKind"};
        CHook<int(int x, int y)> pointOnQuickSlots{"InventoryWindow.pointOnQuickSlots"};
        CHook<void()> bringPanelsToFront{"InventoryWindow.bringPanelsToFront"};
        CHook<int()> panelTop{"InventoryWindow.panelTop"};
        CHook<void(int top)> setPanelTop{"InventoryWindow.setPanelTop"};
        // The message-box manager's panel-frame flag: the building layout is the left panel's
        // wide form, and the city frame clears the flag at every change of building.
        CHook<void()> setPanelFrameFlag{"InventoryWindow.setPanelFrameFlag"};
        // The message-box manager's frame around the 426 x 275 building-layout area: its
        // corners and edges; the panel background fills the inside.
        CHook<void(int x, int y)> drawBuildingFrame{"InventoryWindow.drawBuildingFrame"};
        // The game around the window.
        CHook<int()> screenWidth{"InventoryWindow.screenWidth"};
        CHook<int()> screenHeight{"InventoryWindow.screenHeight"};
        CHook<float()> frameSeconds{"InventoryWindow.frameSeconds"};
        CHook<void(int* x, int* y)> mirrorPoint{"InventoryWindow.mirrorPoint"};
        CHook<void(int* x, int* y)> cursorPoint{"InventoryWindow.cursorPoint"};
        CHook<int()> tradeInProgress{"InventoryWindow.tradeInProgress"};
        // The kind of the open city building, -1 without one.
        CHook<int()> buildingKind{"InventoryWindow.buildingKind"};
        CHook<int()> privateShopOpen{"InventoryWindow.privateShopOpen"};
        CHook<void()> clearInputReady{"InventoryWindow.clearInputReady"};
        // The own character: client index, character number, the six stats, the carry
        // capacity and the extended-capacity flag.
        CHook<uint16_t()> clientIndex{"InventoryWindow.clientIndex"};
        CHook<uint32_t()> characterNumber{"InventoryWindow.characterNumber"};
        CHook<void(int16_t stats[6])> ownStats{"InventoryWindow.ownStats"};
        CHook<int()> carryCapacity{"InventoryWindow.carryCapacity"};
        CHook<int()> extendedCapacity{"InventoryWindow.extendedCapacity"};
        // The own craft: its weapon objects, its preview angles, its preview drawing, the
        // in-building preview flag and the skill cancels of a weapon kind.
        CHook<int(int secondary)> hasWeapon{"InventoryWindow.hasWeapon"};
        CHook<void(float turn, float tilt)> turnPreview{"InventoryWindow.turnPreview"};
        CHook<void(float turn, float tilt)> setPreviewAngles{"InventoryWindow.setPreviewAngles"};
        CHook<void()> drawCraftPreview{"InventoryWindow.drawCraftPreview"};
        CHook<void()> setInBuildingPreview{"InventoryWindow.setInBuildingPreview"};
        CHook<void(uint8_t kind)> cancelSkillsForWeapon{"InventoryWindow.cancelSkillsForWeapon"};
        // The summon and brigade cards open the community window's page 2 and choose a
        // target.
        CHook<void()> openCommunityPage2{"InventoryWindow.openCommunityPage2"};
        CHook<void()> setTargetChoice{"InventoryWindow.setTargetChoice"};
        // Icons through the item icon cache.
        CHook<void(const char* iconName, int x, int y)> drawIcon{"InventoryWindow.drawIcon"};
    } host;

    // Tests may draw on a canvas of their own; else the main interface's.
    CHudCanvas* canvas = nullptr;

    // ---- State (read by the city frame, the warehouse and tests) ------------------
    int64_t spiAmount = 0;
    uint64_t spiUnique = 0;
    InventoryCell* gridCells[kGridCells] = {};
    InventoryCell* equipCells[kEquipCells] = {};
    int firstRow = 0;
    int thumb = 0;
    int grabbing = 0, lastX = 0, lastY = 0;
    int focusPosition = kNoFocus;
    float focusStart = 0.0f, focusEnd = 1.5f, focusMiddle = 0.75f, focusTimer = 0.0f;
    int previewButton = -1, buttonState = -1;
    // Set while box 26 or 27 asks; the item is found again by its unique number.
    CItemInstance* pendingThrowAway = nullptr;
    uint64_t pendingThrowAwayUnique = 0;
    int32_t enchantPending[2] = {};
    int dragOffsetX = 0, dragOffsetY = 0;
    InventoryCell* hoveredCell = nullptr;
    int dropPending = 0, dragFromEquipment = 0, buttonDown = 0;
    int held[4] = {}, pressed[4] = {};
    // The layout the last input or drawing used: 0 field, 1 building.
    int cityLayout = 0;

private:
    CHudCanvas* Canvas() const;
    CItemStore* Store();
    const ItemInfo* Info(uint32_t itemNumber);
    void Print(const char* text, uint32_t colour);
    void DeleteCells();
    int OriginX() const;
    int Top();
    void RenderPanel(bool building);
    void DrawCounts(int x0, int top);
    void DrawTexts(int x0, int top);

    // Input shared by both layouts.
    int Input(uint32_t message, uintptr_t wParam, intptr_t lParam, bool building);
    void PreviewButtonHitTest(uint32_t message);
    bool ThumbDrag(int x, int y);
    int OnMouseMove(int x, int y, bool building);
    int OnButtonDown(int x, int y, bool building);
    int OnButtonUp(int x, int y, bool building);
    int OnDoubleClick(int x, int y, bool building);
    int OnRightButtonDown(int x, int y, bool building);
    int OnWheel(uintptr_t wParam);
    int EquipCellAt(int x, int y) const;
    int GridCellAt(int x, int y) const;
    bool InGridArea(int x, int y) const;
    void MoveWithinGrid(CItemInstance* moved, int target);
    void TakeOff(CItemInstance* item, bool building);
    void DropOnTrash(CItemInstance* item);
    void OfferSale(CItemInstance* item);
    void SendChangePosition(CItemInstance* item, uint64_t destinationUnique, int32_t destination);
    bool Dragging();
    CItemInstance* DraggedItem();
    void EndDrag();
    void HideItemInfo();
    void ClearTextTooltip();
    int FirstFreeGridPosition();

    // Item use, by kind.
    void UseEnergy(CItemInstance* item, const ItemInfo& record);
    void UseCard(CItemInstance* item, const ItemInfo& record);
    void UseBullet(CItemInstance* item, const ItemInfo& record);
    void SendUse(uint16_t type, CItemInstance* item, size_t bodyLength, bool withIndex);

    int origin_ = 0;       // X0 of the layout in use
    int top_ = 0;          // T of the layout in use
    const InventoryCell* shownCell_ = nullptr;
    bool restored_ = false;
};
