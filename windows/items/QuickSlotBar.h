#pragma once
// The quick-slot bar at the bottom centre of the screen: eight slots for items and skills on
// three pages. The number keys 1 to 8 and a double click use a slot's item (through the
// inventory's item use) or skill (through the character window); Tab and the arrows turn
// the pages; a right click empties a slot while a side panel is open. The slot table is
// the character's: the server sends it after the game entry and the character settings
// read it back. It draws through the main interface's canvas and reaches the rest of the
// client through its hooks. Portable.
#include "interface/CharacterEnv.h"
#include "interface/TracedWindow.h"
#include "world/Hook.h"

#include <cstdint>
#include <string>

class CHudCanvas;
struct ItemInfo;

// A slot's thing as a drag carries it: its item or skill kind (50-53 are skills), the unique
// number of an item and the item or skill number.
struct QuickSlotEntry {
    uint8_t kind = 0;
    uint64_t unique = 0;
    int32_t number = 0;
};

// What a slot drag hands the main interface as its dragged item: the slot's icon entry, its
// name and its entry.
struct QuickSlotDragRecord {
    char iconName[20] = {};
    std::string name;
    QuickSlotEntry entry;
};

class CQuickSlotBar : public CTracedWindow
{
public:
    static constexpr int kPages = 3;
    static constexpr int kSlots = 8;
    static constexpr int kWidth = 254;
    static constexpr int kHeight = 30;
    static constexpr float kUseCoolDown = 0.4f;

    // Sets g_pQuickSlotBar.
    explicit CQuickSlotBar(CNodeBase* parent = nullptr);
    ~CQuickSlotBar() override;

    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    void Render() override;
    void Tick() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // The item or skill number in slot 8p + k, 0 when empty (or out of range).
    int32_t HeldNumber(int index) const;
    // Fills slot 8p + k (number 0 empties it). The kind and name come from the item's
    // record when it is known; one entry per item and page: a unique number already on the
    // page leaves the slot as it was.
    // While a slot of this bar is dragged, the slot it came from first takes what the target
    // slot held (a swap, or a move onto an empty slot).
    void SetSlot(int index, int32_t number, uint64_t unique);
    void ClearSlot(int index);
    // Ends a slot drag before its drop (a panel opens, the page turns): the entry goes back
    // to the slot it came from and the main interface's picture words are cleared.
    void CancelDrag();
    // Takes the slots of the character settings: entries without a known record are
    // skipped; items the store no longer holds are skipped, except countable ones, which
    // take the first held item of the same number (its unique number written back).
    void LoadSlots(const CharacterEnv& env);
    void LoadSlots(CharacterEnv& env);
    // A slot can be used: an item the store holds (kinds below 40) or an owned skill (50-53).
    bool IsUsable(int index) const;
    void UseSlot(int page, int slot);
    int IsPointOnBar(int x, int y) const;
    // The slot under a point, 0..7, or -1.
    int SlotAt(int x, int y) const;
    // The remaining time of a skill as drawn ("%dmin" or "%2dsec"), and its colour.
    static std::string SkillTimeText(float remainingMs, uint32_t* colour);

    // What the bar needs of the rest of the client; unset hooks read as the defaults named
    // and name themselves once in the trace (the client and tests set them).
    struct Host {
        CHook<const ItemInfo*(uint32_t number)> itemInfo{"QuickSlotBar.itemInfo"};   // null: not received
        CHook<bool(uint64_t unique)> storeHolds{"QuickSlotBar.storeHolds"};
        CHook<int(uint64_t unique)> storeCount{"QuickSlotBar.storeCount"};
        // The first held item of an item number (false: none).
        CHook<bool(uint32_t number, uint64_t* unique)> storeFirstOfNumber{"QuickSlotBar.storeFirstOfNumber"};
        CHook<bool(uint32_t number)> skillOwned{"QuickSlotBar.skillOwned"};
        // A skill's remaining time in milliseconds while it runs (false: not running).
        CHook<bool(uint32_t number, float* remainingMs)> skillRemaining{"QuickSlotBar.skillRemaining"};
        CHook<bool(uint32_t number)> skillBlocked{"QuickSlotBar.skillBlocked"};   // cannot be used now
        CHook<void(uint64_t unique, uint32_t number)> useItem{"QuickSlotBar.useItem"};
        CHook<void(uint32_t number)> useSkill{"QuickSlotBar.useSkill"};
        // The number keys (DirectInput scan codes 2..9) held down.
        CHook<bool(int scanCode)> keyHeld{"QuickSlotBar.keyHeld"};
        CHook<float()> frameSeconds{"QuickSlotBar.frameSeconds"};
        // What stops the keys: a building open, no city frame, a trade, the text focus, the
        // craft in a flying state.
        CHook<bool()> buildingOpen{"QuickSlotBar.buildingOpen"};
        CHook<bool()> cityFrameExists{"QuickSlotBar.cityFrameExists"};
        CHook<bool()> tradeInProgress{"QuickSlotBar.tradeInProgress"};
        CHook<bool()> textFocus{"QuickSlotBar.textFocus"};
        CHook<bool()> flyingState{"QuickSlotBar.flyingState"};
        CHook<bool()> privateShopOpen{"QuickSlotBar.privateShopOpen"};
        CHook<bool()> sidePanelOpen{"QuickSlotBar.sidePanelOpen"};
        // The item icon cache's picture at a point; the text tooltip (an empty text clears).
        CHook<void(const char* icon, int x, int y)> drawIcon{"QuickSlotBar.drawIcon"};
        CHook<void(int x, int y, const char* text)> textTooltip{"QuickSlotBar.textTooltip"};
        CHook<void(int* x, int* y)> mirrorPoint{"QuickSlotBar.mirrorPoint"};
        // The main interface's one drag: its kind (0 nothing dragged, 1 an item of the
        // inventory, 3 a quick slot), the dragged thing as a slot entry, starting a slot drag
        // (kind 3, the record lent for the drag's life) and ending whatever is dragged.
        CHook<int()> mainDragKind{"QuickSlotBar.mainDragKind"};
        CHook<bool(QuickSlotEntry* entry)> draggedEntry{"QuickSlotBar.draggedEntry"};
        CHook<void(const QuickSlotDragRecord* record)> startDrag{"QuickSlotBar.startDrag"};
        CHook<void()> endDrag{"QuickSlotBar.endDrag"};
        // The inventory's drag started from an equipment cell: such a drop is not the bar's.
        CHook<bool()> dragFromEquipment{"QuickSlotBar.dragFromEquipment"};
        // The main interface's three words for the dragged slot's picture (window type 12 of
        // the root draws it): shown, and its top-left corner.
        CHook<void(int shown, int x, int y)> dragPicture{"QuickSlotBar.dragPicture"};
        // The cursor in client coordinates, mirrored.
        CHook<void(int* x, int* y)> cursorPoint{"QuickSlotBar.cursorPoint"};
    } host;

    CHudCanvas* canvas = nullptr;   // borrowed: the main interface's

    // The slots, page-major (8p + k): the thing's number (0 empty), unique number, kind
    // and name.
    int32_t number[24] = {};
    uint64_t unique[24] = {};
    uint8_t kind[24] = {};
    std::string name[24];
    int page = 0;
    int upState = 3, downState = 3;
    float coolDown = 0.0f;
    int barX = 0, barY = 0;
    int positioned = 0;   // the bar's place was taken since the last invalidation

    // A slot drag: the slot being dragged off the bar (-1 none), its kind (0 none, 2 a
    // skill, 3 an item; the inventory reads it), a drop pending over the bar, where in the
    // slot the drag started, and the slot it came from with its entry, taken out of the slot
    // while dragging.
    int draggedSlot = -1;
    int dragKind = 0;
    int dropPending = 0;
    int dragOffsetX = 0, dragOffsetY = 0;
    int swapPending = 0, sourcePage = 0, sourceSlot = 0;
    QuickSlotEntry savedEntry;
    std::string savedName;
    QuickSlotDragRecord dragRecord;

private:
    int OnButtonDown(int x, int y, int slot);
    int OnButtonUp(int x, int y, int slot);
    void StartSlotDrag(int x, int y, int slot);
    // Forgets the drag's source and the main interface's drag.
    void EndSlotDrag();
    int MainDragKind() const;
    const ItemInfo* Info(int index) const;
    void Place();
    int TextSlot(int slot) const { return 8000 + slot; }
};

// The bar while the main interface holds one, else null.
extern CQuickSlotBar* g_pQuickSlotBar;
