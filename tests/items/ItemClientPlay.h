#pragma once
// What the item windows' client tests do with the player's hand: mouse messages to the
// client's main window (a click, a right click, a drag), keys and typed characters, the
// buttons of an open message box, the inventory's grid cells, scrolled into view with the
// wheel as a player scrolls them, and the craft stopped and landed on a pad the stand-in
// has warped it over.
#include "tests/support/ClientTestHarness.h"
#include "tests/support/HexText.h"
#include "tests/support/Xdotool.h"
#include "tests/units/LoggedBodies.h"

#include "core/app/GameApp.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"
#include "units/PlayerShip.h"
#include "windows/items/InventoryWindow.h"
#include "windows/items/PrivateShopOwnerWindow.h"
#include "windows/items/PrivateShopVisitorWindow.h"
#include "windows/items/QuickSlotBar.h"

#include "core/services/WindowsHeaders.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace itemplay
{

// A play file of the stand-in (its rows for one run) written beside the runs' work
// folders; its path, for the stand-in's variable that names it.
inline std::string PlayFile(const ClientTestHarness& client, const std::string& name, const std::string& rows)
{
    const std::string path = client.Unix(name);
    std::ofstream(path) << rows;
    return path;
}

// One mouse message at a client point; a press and a move with the left button held
// carry the button's flag.
inline void Mouse(CGameApp& app, UINT message, int x, int y, bool leftHeld = false)
{
    WPARAM keys = 0;
    if (message == WM_LBUTTONDOWN || leftHeld)
        keys = MK_LBUTTON;
    else if (message == WM_RBUTTONDOWN)
        keys = MK_RBUTTON;
    SendMessageA(app.mainWindow, message, keys, MAKELPARAM(x, y));
}

// The pointer moved to a point, the left button pressed and released there, then a frame.
inline void Click(ClientTestHarness& client, int x, int y)
{
    Mouse(client.app, WM_MOUSEMOVE, x, y);
    Mouse(client.app, WM_LBUTTONDOWN, x, y);
    Mouse(client.app, WM_LBUTTONUP, x, y);
    client.Step();
}

// The same with the right button.
inline void RightClick(ClientTestHarness& client, int x, int y)
{
    Mouse(client.app, WM_MOUSEMOVE, x, y);
    Mouse(client.app, WM_RBUTTONDOWN, x, y);
    Mouse(client.app, WM_RBUTTONUP, x, y);
    client.Step();
}

// A press at one point, the pointer carried to another in a few moves with the button
// held, a frame drawn on the way, and the release there. The X pointer is put on the
// starting point first and a frame takes its moves: a move of the real pointer coming late
// (from a scroll by the wheel, say) would otherwise arrive in the middle of the drag,
// without the button, and drop the item.
inline void Drag(ClientTestHarness& client, int fromX, int fromY, int toX, int toY)
{
    client.MoveCursor(fromX, fromY);
    client.Step();
    Mouse(client.app, WM_MOUSEMOVE, fromX, fromY);
    Mouse(client.app, WM_LBUTTONDOWN, fromX, fromY);
    constexpr int kMoves = 4;
    for (int i = 1; i <= kMoves; ++i)
        Mouse(client.app, WM_MOUSEMOVE, fromX + (toX - fromX) * i / kMoves, fromY + (toY - fromY) * i / kMoves, true);
    client.Step();
    Mouse(client.app, WM_LBUTTONUP, toX, toY);
    client.Step();
}

// A key pressed and released on the client's main window, with its scan code in the
// messages as the keyboard brings it, then a frame.
inline void Key(ClientTestHarness& client, UINT key)
{
    const LPARAM scan = LPARAM(MapVirtualKeyA(key, MAPVK_VK_TO_VSC)) << 16;
    SendMessageA(client.app.mainWindow, WM_KEYDOWN, key, scan | 1);
    SendMessageA(client.app.mainWindow, WM_KEYUP, key, scan | LPARAM(0xC0000001));
    client.Step();
}

// Characters typed, each as the keyboard's character message brings it, a frame apiece.
inline void Type(ClientTestHarness& client, const std::string& text)
{
    for (char c : text) {
        SendMessageA(client.app.mainWindow, WM_CHAR, WPARAM(uint8_t(c)), 1);
        client.Step();
    }
}

// A chat line: Return opens the chat's typing, the line is typed and Return sends it.
inline void Say(ClientTestHarness& client, const std::string& line)
{
    Key(client, VK_RETURN);
    Type(client, line);
    Key(client, VK_RETURN);
}

// A quick-slot key held until the bar has used its slot, then let go (a held key uses the
// slot again after the bar's cool-down). The key is a real one: the bar reads the
// keyboard's state. False when the bar does not use the slot.
inline bool UseQuickSlot(ClientTestHarness& client, const std::string& key)
{
    const CQuickSlotBar& bar = *client.app.interfaceRoot->mainInterface->quickSlotBar;
    if (!Xdotool(kClientFocus + "keydown " + key))
        return false;
    const bool used = client.StepUntil([&] { return bar.coolDown > 0.0f; }, 8000);
    return Xdotool(kClientFocus + "keyup " + key) && used;
}

// Escape pressed until the leave of the open building goes out (an open message box
// takes Escape first and closes): false when it never does.
template <class Left>
bool EscapeUntilLeft(ClientTestHarness& client, Left left)
{
    for (int press = 0; press < 4 && !left(); ++press) {
        SendMessageA(client.app.mainWindow, WM_KEYDOWN, VK_ESCAPE, 0x10001);
        SendMessageA(client.app.mainWindow, WM_KEYUP, VK_ESCAPE, LPARAM(0xC0010001));
        client.StepUntil(left, 1500);
    }
    return client.StepUntil(left, 10000);
}

inline CMessageBoxManager* Boxes(CGameApp& app)
{
    return app.interfaceRoot != nullptr ? app.interfaceRoot->windows.messageBoxes : nullptr;
}

// The open box of a kind, null when none is open.
inline CMessageBox* OpenBox(CGameApp& app, int kind)
{
    CMessageBoxManager* boxes = Boxes(app);
    if (boxes == nullptr)
        return nullptr;
    for (CMessageBox* box : boxes->boxes)
        if (box->kind == kind)
            return box;
    return nullptr;
}

// A click on a point of the box of that kind, given from its left edge and its middle:
// false when no such box opens.
template <class Point>
bool ClickInBox(ClientTestHarness& client, int kind, Point point)
{
    if (!client.StepUntil([&] { return OpenBox(client.app, kind) != nullptr; }, 10000))
        return false;
    int x = 0, y = 0;
    point(*OpenBox(client.app, kind), &x, &y);
    Click(client, x, y);
    return true;
}

// The box's OK button: left of the middle under the text, or in the middle when it is
// the box's only button.
inline bool ClickBoxOk(ClientTestHarness& client, int kind)
{
    return ClickInBox(client, kind, [](const CMessageBox& box, int* x, int* y) {
        const int middle = box.x + box.width / 2;
        *x = CMessageBox::GroupOf(box.kind) == CMessageBox::kSingleOk ? middle : middle - 23;
        *y = box.y + box.height - 27;
    });
}

// The box's cancel button: right of the middle, or in the middle when it is the box's
// only button.
inline bool ClickBoxCancel(ClientTestHarness& client, int kind)
{
    return ClickInBox(client, kind, [](const CMessageBox& box, int* x, int* y) {
        const int middle = box.x + box.width / 2;
        *x = CMessageBox::GroupOf(box.kind) == CMessageBox::kSingleCancel ? middle : middle + 23;
        *y = box.y + box.height - 27;
    });
}

// B asks whether to stop the flying craft and the question's OK stops it on the spot: a
// stopped craft counts as landed for the panels and the trade key. False when it does not
// stop.
inline bool StopCraft(ClientTestHarness& client)
{
    Key(client, 'B');
    return ClickBoxOk(client, 83) && client.StepUntil([&] { return client.app.ship->IsLanded() != 0; }, 5000);
}

// Into the game, the craft stopped where it entered, once the entry's fade has ended;
// false with the reason when a step fails.
inline bool EnterStopped(ClientTestHarness& client, std::string* why)
{
    if (!client.EnterGame(why))
        return false;
    if (!StopCraft(client)) {
        *why = "the craft did not stop";
        return false;
    }
    uint32_t cover = 0;
    if (!client.StepUntil([&] { return !client.app.interfaceRoot->fade.CoverColour(&cover); }, 20000)) {
        *why = "the entry fade did not end";
        return false;
    }
    return true;
}

// The stand-in's script step that, once the file `goFile` appears in its folder, warps the
// player on its map to a point, in the craft or on foot (T_FC_EVENT_WARP_SAME_MAP {x, y, z,
// character mode}).
inline std::string WarpStep(const std::string& goFile, int16_t x, int16_t y, int16_t z, bool onFoot = false)
{
    const int16_t point[3] = {x, y, z};
    return "field wait-file " + goFile + "\nfield send T_FC_EVENT_WARP_SAME_MAP " + HexOf(point, sizeof point) +
           (onFoot ? "0100" : "0000") + "\n";
}

// C held until the landing's end goes to the stand-in, the craft stopped first when it
// flies, as a pilot lands where the craft is. C is pressed once the lock after a start or a
// warp has run out: a press before it only sets the craft going again. False when the
// craft does not land.
inline bool LandHere(ClientTestHarness& client)
{
    const size_t landings = LoggedBodies(client.Log(), "T_FC_MOVE_LANDING_DONE").size();
    const CPlayerShip& ship = *client.app.ship;
    if ((client.app.ship->IsLanded() == 0 && !StopCraft(client)) ||
        !client.StepUntil([&] { return ship.takeoffLock <= 0.0f; }, 5000) ||
        !client.MoveCursor(ClientTestHarness::kWidth / 2, ClientTestHarness::kHeight / 2) || !Xdotool("keydown c"))
        return false;
    const bool landed = client.StepUntil(
        [&] { return LoggedBodies(client.Log(), "T_FC_MOVE_LANDING_DONE").size() > landings; }, 20000);
    return Xdotool("keyup c") && landed;
}

// The warp of the stand-in's step waiting for `goFile` is let go, and the craft lands
// where it puts it, within reach of the pad at (x, z). False when the warp never comes or
// the craft does not land.
inline bool LandAfterWarp(ClientTestHarness& client, const std::string& goFile, float x, float z)
{
    client.GoOn(goFile);
    const CPlayerShip& ship = *client.app.ship;
    return client.StepUntil([&] { return std::hypot(ship.position[0] - x, ship.position[2] - z) < 40.0f; }, 20000) &&
           LandHere(client);
}

// The up arrow beside a number box's field: one more.
inline bool ClickBoxNumberUp(ClientTestHarness& client, int kind)
{
    return ClickInBox(client, kind, [](const CMessageBox& box, int* x, int* y) {
        *x = box.x + box.width / 2 + 21;
        *y = box.y + 47;
    });
}

// Whether the inventory shows in its building layout: inside a building, or beside a
// private shop's window.
inline bool InventoryInBuildingLayout(CGameApp& app)
{
    const CInterfaceRoot& root = *app.interfaceRoot;
    return app.gameState == 8 || (root.ownShop != nullptr && root.ownShop->inventoryShown) ||
           (root.visitedShop != nullptr && root.visitedShop->inventoryShown);
}

// The inventory's layout origin as it is drawn: the building layout's at the bottom centre
// of the screen, the field layout's at the left panel's top.
inline void InventoryOrigin(CGameApp& app, int* x0, int* top)
{
    if (InventoryInBuildingLayout(app)) {
        *x0 = (ClientTestHarness::kWidth - 720) / 2;
        *top = ClientTestHarness::kHeight - 477;
    } else {
        *x0 = 0;
        *top = app.interfaceRoot->mainInterface->left.y;
    }
}

// The middle of the inventory's grid cell that shows an item, the grid turned with the
// wheel over it (the pointer moved there) until the item is in view; false when it never
// shows.
inline bool InventoryCellPoint(ClientTestHarness& client, uint64_t unique, int* x, int* y)
{
    CGameApp& app = client.app;
    CMainInterface* hud = app.interfaceRoot != nullptr ? app.interfaceRoot->mainInterface : nullptr;
    if (hud == nullptr || !hud->inventoryWindow || app.ship == nullptr || app.ship->itemStore == nullptr)
        return false;
    CInventoryWindow& inventory = *hud->inventoryWindow;
    for (int turn = 0; turn < 40; ++turn) {
        int x0 = 0, top = 0;
        InventoryOrigin(app, &x0, &top);
        for (int i = 0; i < CInventoryWindow::kGridCells; ++i) {
            const InventoryCell* cell = inventory.gridCells[i];
            if (cell != nullptr && cell->item != nullptr && cell->item->uniqueNumber == unique) {
                *x = x0 + 310 + 32 * (i % CInventoryWindow::kGridColumns) + 14;
                *y = top + 31 + 32 * (i / CInventoryWindow::kGridColumns) + 14;
                return true;
            }
        }
        const CItemInstance* item = app.ship->itemStore->FindByUniqueNumber(unique);
        if (item == nullptr || item->windowPosition < 100)
            return false;
        const int row = (item->windowPosition - 100) / CInventoryWindow::kGridColumns;
        const int delta = row < inventory.firstRow ? 120 : -120;
        const int gridX = x0 + 350, gridY = top + 120;
        if (!client.MoveCursor(gridX, gridY))
            return false;
        SendMessageA(app.mainWindow, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(int16_t(delta))), MAKELPARAM(gridX, gridY));
        client.Step();
    }
    return false;
}

}  // namespace itemplay
