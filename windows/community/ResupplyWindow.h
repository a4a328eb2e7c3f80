#pragma once
// The supply depot of a city building (kind 9): six rows refill HP, shield, SP, the rounds
// of the standard and of the advanced weapon, and fuel, each by a slider from nothing to
// the whole missing amount, at fixed unit prices plus the building's tax. OK sends one
// T_FC_SHOP_REQUEST_REPAIR per chosen row. It draws through the main interface's canvas
// and reaches the rest of the client through its host hooks, so it is portable.
#include "gamedata/InfoRecords.h"
#include "interface/TracedWindow.h"
#include "world/Hook.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CHudCanvas;
class CItemInstance;

// The own craft's values the missing amounts come from, in the order HP, shield (DP), SP,
// fuel (EP).
struct ResupplyCraftValues
{
    float maximum[4] = {};
    float current[4] = {};
    float displayed[4] = {};   // the value a rise being filled in is heading for
};

struct ResupplyRow
{
    int32_t code = 0;
    uint32_t iconItem = 0;
    int allState = 0;          // 0 normal, 1 hovered, 2 pushed
    int position = 0;          // 0 to 67 pixels
    float missing = 0.0f;
    float chosen = 0.0f;
    int allFlag = 0;
    int dragFlag = 0;
};

// What one row costs at its slider position.
struct ResupplyRowCost
{
    int64_t chosen = 0;
    int64_t remaining = 0;
    int64_t taxedCost = 0;
};

class CResupplyWindow : public CTracedWindow
{
public:
    static constexpr int kRows = 6;
    static constexpr int kTrack = 67;
    static constexpr uint16_t kRequestRepair = 0x400C;
    static constexpr uint32_t kTextColour = 0xDEDEDE;
    static constexpr uint32_t kRefusalColour = 0xFFF6;

    CResupplyWindow(CNodeBase* parent, const BuildingNpcInfo* record);
    ~CResupplyWindow() override;

    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    void ResetLayout();
    // The six missing amounts from the craft (rising 1: a rise being filled in counts).
    void ComputeAmounts(int rising);
    void Buy();
    // One row's chosen amount, remaining amount and taxed cost at its slider position.
    ResupplyRowCost RowCost(int row) const;
    // Every row's cost, the chosen amounts stored and the total summed, as Render does.
    void UpdateCosts();
    static std::string Grouped(int64_t value);
    float TaxPercent() const;

    int Left() const;
    int Bottom() const;

    struct Host
    {
        CHook<bool(ResupplyCraftValues& values)> craftValues{"ResupplyWindow.craftValues"};
        // The item worn as standard (0) or advanced (1) weapon; null: none.
        CHook<CItemInstance*(int advanced)> weaponItem{"ResupplyWindow.weaponItem"};
        // The ammunition record a held item links to by a match code (null: none).
        CHook<const ItemInfo*(uint8_t code)> linkedItemInfo{"ResupplyWindow.linkedItemInfo"};
        CHook<const ItemInfo*(uint32_t itemNumber)> itemInfo{"ResupplyWindow.itemInfo"};
        CHook<int64_t()> spiHeld{"ResupplyWindow.spiHeld"};
        CHook<int(uint16_t type, const void* body, size_t length)> writeFieldMessage{
            "ResupplyWindow.writeFieldMessage"};
        CHook<void(const char* text, uint32_t colour)> addMessage{"ResupplyWindow.addMessage"};
        CHook<void(const char* name, int x, int y)> drawIcon{"ResupplyWindow.drawIcon"};
        CHook<void(int* x, int* y)> mirrorPoint{"ResupplyWindow.mirrorPoint"};
    } host;

    CHudCanvas* canvas = nullptr;   // borrowed: the main interface's
    ResupplyRow rows[kRows];
    int okState = 0;                // 0 normal, 2 hovered, 3 pressed
    int cancelState = 3;            // 3 normal, 0 hovered, 1 pressed
    int pressed = -1;
    int dragX = 0, dragY = 0;
    int captured = 0;
    int selectAll = 0;
    int64_t total = 0;
    int restored = 0;
    BuildingNpcInfo record = {};

private:
    const ItemInfo* AmmunitionFor(int row) const;
    bool OverOk(int x, int y) const;
    bool OverCancel(int x, int y) const;
    bool OverClose(int x, int y) const;
    bool OverSelectAll(int x, int y) const;
    bool OverAll(int row, int x, int y) const;
    bool OverThumb(int row, int x, int y) const;
    bool OverTrack(int row, int x, int y) const;
    bool InWindow(int x, int y) const;
    int MouseMove(int x, int y);
    int ButtonDown(int x, int y);
    int ButtonUp(int x, int y);
    void RenderRow(int row);
};
