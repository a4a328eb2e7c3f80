#pragma once
// The player's way to the inventory panel in flight, for the client tests: the panel opens
// only on a stopped craft, so B asks the stop question, Enter answers it and the craft
// stops on the spot, and F5 slides the panel out at the screen's left edge.
#include "tests/support/ClientTestHarness.h"

#include <string>

// The inventory panel's equipment cells and first grid cell: their top-left corners
// (cells of 29 x 29 pixels) relative to the field panel's left edge and top.
constexpr int kInventoryEquipCellXY[9][2] = {
    {17, 103}, {266, 103}, {17, 68}, {142, 33}, {266, 68}, {17, 173}, {266, 138}, {17, 138}, {266, 173},
};
constexpr int kInventoryGridCellX = 310, kInventoryGridCellY = 31;

// Real keys to the client's window: B, Enter, F5; frames until the panel stands still out.
// The panel's top on the screen goes to `top`. False, with the reason, when a step did not
// come.
bool StopAndOpenInventory(ClientTestHarness& client, int* top, std::string* why);
