#pragma once
// The laboratory of a city building: kind 10 enchants an item with an enchant or gamble
// card (optionally kept safe by a prevention card), kind 11 mixes several items into a
// new one. Items dragged from the inventory become inputs (copies; the store keeps the
// rest); the action button sends the request and moves the inputs to the result row,
// which the store answers then turn into the outcome; OK or cancel gives everything back
// to the inventory. The city frame creates it for its building; it draws through the main
// interface's canvas and reaches the rest of the client through its host hooks. Portable.
#include "interface/TracedWindow.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemRecord.h"
#include "world/Hook.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CHudCanvas;
class CItemInstance;
class CItemStore;

class CLaboratoryWindow : public CTracedWindow
{
public:
    static constexpr int kEnchantKind = 10;
    static constexpr int kMixKind = 11;
    enum ButtonState { kHover = 0, kPressed = 1, kNormal = 3 };
    static constexpr int kTextSlotBase = 7700;

    CLaboratoryWindow(CNodeBase* parent, const BuildingNpcInfo* record);
    ~CLaboratoryWindow() override;

    int32_t InitDeviceObjects() override;
    void Render() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // ---- Operations of the window, the box answers and the handlers ----
    void PutInItem(CItemInstance* item, int32_t count);
    // Box 44's number for the pending input (0 < count <= its held count).
    void PutInPending(int32_t count);
    void ForgetPending() { pendingUnique = 0; }
    int32_t PendingCount() const;
    // Gives every input and result item back to the inventory.
    void ReturnItems();
    void OnAction(int which);
    void SetEnchantCost(uint32_t cost);
    void InsertItem(const ItemRecord& record);
    // A copy of the held item with that count into the result row (the mix result that
    // raised a held stack).
    void InsertHeldCopy(uint64_t uniqueNumber, int32_t count);
    void RemoveItem(uint64_t uniqueNumber);
    int UpdateRareFix(uint64_t uniqueNumber, uint32_t prefix, uint32_t suffix);
    int AddItemEnchant(uint64_t uniqueNumber, uint32_t enchantItemNumber);
    CItemInstance* FindTargetItem() const;
    void SetItemNumber(uint64_t uniqueNumber, uint32_t itemNumber);

    int Kind() const { return record.buildingKind; }
    int MaxInputs() const { return Kind() == kMixKind ? 8 : 3; }
    static bool IsCountableKind(uint8_t kind);

    struct Host {
        CHook<CHudCanvas*()> canvas{"LaboratoryWindow.canvas"};
        CHook<void(int* x, int* y)> mirrorPoint{"LaboratoryWindow.mirrorPoint"};
        CHook<bool(uint16_t type, const void* body, size_t length)> send{"LaboratoryWindow.send"};
        CHook<void(const char* text, int kind, uint32_t param2)> addBox{"LaboratoryWindow.addBox"};
        CHook<void(const char* text, uint32_t colour)> printLine{"LaboratoryWindow.printLine"};
        CHook<CItemStore*()> itemStore{"LaboratoryWindow.itemStore"};
        CHook<CItemInstance*()> draggedItem{"LaboratoryWindow.draggedItem"};
        CHook<void(CItemInstance* item, int x, int y)> showItem{"LaboratoryWindow.showItem"};
        CHook<void(const char* icon, int x, int y)> drawIcon{"LaboratoryWindow.drawIcon"};
        CHook<int64_t()> spiAmount{"LaboratoryWindow.spiAmount"};
        // The application's input-ready flag (1 also sets the waiting phase to -4).
        CHook<void(int ready)> setInputReady{"LaboratoryWindow.setInputReady"};
        // The own craft's inventory numbering, then the inventory window's last row and grid.
        CHook<void()> refreshInventory{"LaboratoryWindow.refreshInventory"};
    } host;

    int returns = 0;   // ReturnItems calls

    BuildingNpcInfo record = {};   // the building it was made for (zero when unknown)
    std::vector<std::unique_ptr<CItemInstance>> inputs;
    std::vector<std::unique_ptr<CItemInstance>> results;
    int resultShown = 0;
    int actionState = kNormal;
    int cancelState = kNormal;
    char costText[64] = {};
    uint64_t pendingUnique = 0;   // the countable store item whose count box 44 asks

private:
    int X0() const;
    int H() const;
    CItemStore* Store() const;
    void Print(const char* text);
    void EndWait();
    void DrawItems(CHudCanvas& canvas);
    int OnMouseMove(int x, int y);
    int OnLeftDown(int x, int y);
    int OnLeftUp(int x, int y);
    void Drop(CItemInstance* item);
    void Enchant();
    void Mix();
    bool Send(uint16_t type, const void* body, size_t length);
    void MoveInputsToResults();
    CItemInstance* FindIn(const std::vector<std::unique_ptr<CItemInstance>>& list, uint64_t unique) const;
};

// Called for every laboratory window the city frame makes, so that the application binds
// its hooks.
extern std::function<void(CLaboratoryWindow*)> g_bindLaboratoryWindow;
