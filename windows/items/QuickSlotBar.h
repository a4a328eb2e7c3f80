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
    void SetSlot(int index, int32_t number, uint64_t unique);
    void ClearSlot(int index);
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

private:
    const ItemInfo* Info(int index) const;
    void Place();
    int TextSlot(int slot) const { return 8000 + slot; }
};

// The bar while the main interface holds one, else null.
extern CQuickSlotBar* g_pQuickSlotBar;
