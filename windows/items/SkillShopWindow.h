#pragma once
// The skill shop of a city building (building kind 14). The server sends every skill the
// shop teaches, each level its own record; the window keeps them all and shows, in four
// tabs by skill kind, only what the player can learn next: level 1 of a skill not yet
// owned and the next level of an owned one, for the own gear. The player marks one skill
// and presses OK; the window checks the level and nation rules and sends the purchase.
// The city frame creates it for each visit, sets the tax rate (the window base's user
// word, a float in percent) and calls ResetShop before it asks for the goods list. It
// draws through the main interface's canvas and reaches the rest of the client through
// its hooks. Portable.
#include "interface/TracedWindow.h"
#include "gamedata/InfoRecords.h"
#include "windows/items/RowScroll.h"
#include "windows/items/ShopItem.h"
#include "world/Hook.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CHudCanvas;

class CSkillShopWindow : public CTracedWindow
{
public:
    static constexpr int kTabs = 4;
    static constexpr int kRows = 5;
    static constexpr int kRowHeight = 36;
    static constexpr int kTrack = 121;
    enum ButtonState { kHover = 0, kPressed = 1, kNormal = 3 };

    CSkillShopWindow(CNodeBase* parent, const BuildingNpcInfo* record);
    ~CSkillShopWindow() override;

    int32_t RestoreDeviceObjects() override;
    void Render() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // ---- Rules (static so each can be checked alone) ----
    // A skill number's level is its last decimal digit; the rest names the skill.
    static int LevelOf(uint32_t number) { return int(number % 10); }
    static uint32_t BaseOf(uint32_t number) { return number / 10 * 10; }
    // Listed when the player owns none of the skill and this is level 1, or owns level L
    // and this is level L + 1.
    static bool IsNextLevel(uint32_t number, int ownedLevel);
    // The own unit kind and the record's mask share a gear nibble.
    static bool SharesGear(uint16_t unitKind, uint16_t mask);
    // The tab of a skill kind (50..53), or -1.
    static int TabOfKind(uint8_t kind);
    // Scrolling over n entries: the step of the thumb per row (121 / n, n at least 1), the
    // last first row and the thumb's offset for a first row. Past 121 entries the step
    // would be 0: the first row then runs to n - 5 and the thumb follows 121 x row / (n - 5).
    static int ScrollStep(size_t n);
    static int LastFirstRow(size_t n);
    static int ThumbOffset(int firstRow, size_t n);

    // ---- The city frame and the handlers ----
    void ResetShop();
    // One offered record; always 56. A null record or a number already offered adds nothing.
    int AddShopItem(const ShopItem* record);
    // End of the goods list: tab lists rebuilt, marks made and each list sorted by level.
    void FinishShopList();
    // Rebuilds the tab lists in arrival order (after a purchase or a learnt skill); marks
    // and selections are cleared, since the rows they named may have moved.
    void RefreshSkillList();

    // ---- Buying ----
    int64_t GetTotalCost() const;
    void BuySkill();
    void ClearSelection();

    float TaxRate() const;
    void SetTaxRate(float percent);
    int X0() const;
    int H() const;

    // What the window reads and asks of the rest of the client. Unset hooks name
    // themselves once in the trace and read as the defaults named.
    struct Host {
        CHook<int()> screenWidth{"SkillShopWindow.screenWidth"};                         // 800
        CHook<int()> screenHeight{"SkillShopWindow.screenHeight"};                       // 600
        CHook<const ItemInfo*(uint32_t itemNumber)> itemInfo{"SkillShopWindow.itemInfo"};   // null: unknown
        CHook<uint16_t()> ownUnitKind{"SkillShopWindow.ownUnitKind"};                    // 0
        CHook<int()> ownLevel{"SkillShopWindow.ownLevel"};                               // 1
        // Whether the own character has chosen a nation (not the general army).
        CHook<bool()> nationChosen{"SkillShopWindow.nationChosen"};                      // true
        // The level the player owns of a skill (its number / 10 x 10), 0 when none.
        CHook<int(uint32_t base)> skillLevel{"SkillShopWindow.skillLevel"};              // 0
        CHook<int64_t()> spiHeld{"SkillShopWindow.spiHeld"};                             // 0
        CHook<void(const char* text, uint32_t colour)> addMessage{"SkillShopWindow.addMessage"};
        CHook<int(uint16_t type, const void* body, size_t length)> writeFieldMessage{
            "SkillShopWindow.writeFieldMessage"};
        CHook<void(int ready)> setInputReady{"SkillShopWindow.setInputReady"};
        CHook<void(int* x, int* y)> mirrorPoint{"SkillShopWindow.mirrorPoint"};
        CHook<bool(int* x, int* y)> cursorPoint{"SkillShopWindow.cursorPoint"};
        // The item tooltip of a skill number at the mouse (0 hides it).
        CHook<void(uint32_t number, int x, int y)> showItemTooltip{"SkillShopWindow.showItemTooltip"};
        CHook<void(const char* name, int x, int y)> drawIcon{"SkillShopWindow.drawIcon"};
    } host;

    CHudCanvas* canvas = nullptr;   // borrowed: the main interface's
    int textSlotBase = 7300;
    int renders = 0;
    int resets = 0;

    // State (public for the frame and tests).
    int currentTab = 0;
    int okState = kNormal;
    int cancelState = kNormal;
    std::vector<std::unique_ptr<ShopItem>> offered;   // arrival order, one per number
    std::vector<const ShopItem*> lists[kTabs];       // borrowed from `offered`
    CRowScroll scroll[kTabs];                        // each tab's first row
    std::vector<int32_t> marks[kTabs];
    bool hasMarks[kTabs] = {};
    int selected[kTabs] = {-1, -1, -1, -1};
    CRowScroll::ThumbDrag thumbDrag;
    uint32_t buildingIndex = 0;

    BuildingNpcInfo record = {};   // the building it was made for (zero when unknown)

private:
    const ItemInfo* Info(uint32_t number) const;
    int64_t Spi() const;
    void Print(const char* text);
    void ClearMarks();
    void SetFirstRow(int row);
    void TryMark(int tab, int entry);
    int OnLeftDown(int x, int y);
    int OnLeftUp(int x, int y);
    int OnMouseMove(int x, int y);
    int OnWheel(intptr_t delta);
    int OnChar(uint8_t ch);
};
