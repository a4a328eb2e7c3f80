// The main interface's share of the inventory window: its canvas, the left panel's top,
// the one drag it holds, the item and text tooltips, the message boxes and the panel
// order. The application binds the rest (the store, the craft, the link) through
// g_bindInventoryWindow.
#include "interface/MainInterface.h"

#include "interface/HudCanvas.h"
#include "interface/InterfaceRoot.h"
#include "interface/MessageBoxManager.h"
#include "windows/items/CityFrame.h"
#include "windows/items/InventoryWindow.h"
#include "windows/items/QuickSlotBar.h"

std::function<void(CInventoryWindow*)> g_bindInventoryWindow;

namespace {

constexpr int kInventoryDragKind = 1;
constexpr int kPanelsWindowType = 16;
constexpr int kQuickSlotWidth = 254;
constexpr int kQuickSlotHeight = 30;

} // namespace

void CMainInterface::BindInventoryWindow()
{
    if (!inventoryWindow)
        return;
    CInventoryWindow::Host& h = inventoryWindow->host;
    h.hudCanvas = [this] { return canvas.get(); };
    h.panelTop = [this] { return left.y; };
    h.setPanelTop = [this](int top) { left.y = top; };
    h.setPanelFrameFlag = [this] { LeftFrameWide() = 1; };
    h.screenWidth = [this] { return ScreenWidth(); };
    h.screenHeight = [this] { return ScreenHeight(); };
    h.frameSeconds = [this] { return ElapsedSeconds(); };
    h.mirrorPoint = [](int* x, int* y) {
        if (g_pInterfaceRoot != nullptr && g_pInterfaceRoot->mirrorPoint)
            g_pInterfaceRoot->mirrorPoint(x, y);
    };
    h.setDrag = [this](const InventoryCell* cell, int offsetX, int offsetY) {
        if (cell == nullptr) {
            SetDragItem(nullptr, nullptr, 0, 0, 0);
            return;
        }
        if (SetDragItem(cell, cell->iconName, 0, 0, kInventoryDragKind) == 0 && dragKind == kInventoryDragKind) {
            // The window hands its drag over to a rebuilt cell of the same item.
            dragItem = cell;
            dragIcon = cell->iconName;
        }
        dragOffsetX = offsetX;
        dragOffsetY = offsetY;
    };
    h.draggedCell = [this]() -> const InventoryCell* {
        return dragKind == kInventoryDragKind ? static_cast<const InventoryCell*>(dragItem) : nullptr;
    };
    // A skill (2) or an item slot (3) dragged out of the quick-slot bar.
    h.quickSlotDragKind = [this] { return quickSlotBar ? quickSlotBar->dragKind : 0; };
    h.pointOnQuickSlots = [this](int x, int y) {
        if (quickSlotBar)
            return quickSlotBar->IsPointOnBar(x, y);
        const int barX = (ScreenWidth() - kQuickSlotWidth) / 2, barY = ScreenHeight() - 34;
        return x > barX && x < barX + kQuickSlotWidth && y > barY && y < barY + kQuickSlotHeight ? 1 : 0;
    };
    // The cells show their items through this interface's item tooltip.
    h.showItemTooltip = [this](uint64_t unique, uint32_t itemNumber, int x, int y, int mode) {
        ShowItemTooltip(uint32_t(unique), uint32_t(unique >> 32), itemNumber, x, y, mode);
    };
    h.hideItemTooltip = [this] { HideItemTooltip(); };
    h.setTextTooltip = [this](int x, int y, const char* text) { SetTextTooltip(x, y, text); };
    h.bringPanelsToFront = [] {
        if (g_pInterfaceRoot != nullptr)
            g_pInterfaceRoot->BringWindowToFront(kPanelsWindowType);
    };
    h.addBox = [this](const char* text, int kind, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t p4) {
        if (messageBoxes)
            messageBoxes->AddBox(text, kind, p1, p2, 0, p3, p4, "");
    };
    h.isBoxOpen = [this](int kind) { return messageBoxes ? messageBoxes->IsBoxOpen(kind) : 0; };
    h.closeBox = [this](int kind) {
        if (messageBoxes)
            messageBoxes->CloseBox(kind);
    };
    h.clearChoices = [this] {
        if (messageBoxes)
            messageBoxes->choices.clear();
    };
    h.addChoice = [this](const char* text, int mode) {
        if (messageBoxes)
            messageBoxes->AddChoice(text, mode);
    };
    h.drawBuildingFrame = [this](int x, int y) {
        if (messageBoxes)
            messageBoxes->DrawFrameBorder(x, y, 426, 275);
    };
    h.tradeInProgress = [this] { return host.tradeInProgress ? host.tradeInProgress() : 0; };
    h.openCommunityPage2 = [this] { OpenLeftPanel(1, 3); };
    h.setTargetChoice = [this] { targetEntryMode = 1; };
    h.drawIcon = [this](const char* iconName, int x, int y) { DrawItemIcon(iconName, x, y, 1.0f); };
    // The building open in the city frame, in the field's buildings (game state 8) and in
    // the city base's (9) alike.
    h.buildingKind = [] {
        const CCityFrame* frame = g_pInterfaceRoot != nullptr ? g_pInterfaceRoot->cityFrame : nullptr;
        return frame != nullptr ? frame->OpenBuildingKind() : -1;
    };
    if (g_bindInventoryWindow)
        g_bindInventoryWindow(inventoryWindow.get());
}
