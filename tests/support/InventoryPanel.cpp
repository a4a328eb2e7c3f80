/*
 * Plays the keys one at a time and steps frames after each until the client's own state shows its
 * effect, so a key goes out only once the one before it has worked. A step that fails ends the
 * sequence with its reason in `why`.
 */
#include "tests/support/InventoryPanel.h"
#include "tests/support/Xdotool.h"

#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBoxManager.h"
#include "units/PlayerShip.h"

namespace {

constexpr int kStopQuestionBox = 83;
// The field's inventory panel at its full height.
constexpr int kPanelHeight = 275;

}  // namespace

bool StopAndOpenInventory(ClientTestHarness& client, int* top, std::string* why)
{
    CGameApp& app = client.app;
    // The manager is tested for null first, since the predicate may run before it exists.
    if (!client.MoveCursor(ClientTestHarness::kWidth / 2, ClientTestHarness::kHeight / 2) ||
        !Xdotool(kClientFocus + "key b") ||
        !client.StepUntil(
            [] { return g_pMessageBoxManager != nullptr && g_pMessageBoxManager->IsBoxOpen(kStopQuestionBox); },
            5000)) {
        *why = "B asked no stop question";
        return false;
    }
    if (!Xdotool(kClientFocus + "key Return") || !client.StepUntil([&] { return app.ship->manualStop != 0; }, 5000)) {
        *why = "Enter did not stop the craft";
        return false;
    }
    CMainInterface& hud = *app.interfaceRoot->mainInterface;
    // Full height and no sliding are both required, because `top` is read right after this wait.
    if (!Xdotool(kClientFocus + "key F5") ||
        !client.StepUntil(
            [&] { return hud.left.type == 1 && hud.left.sliding == 0 && hud.left.height == kPanelHeight; }, 8000)) {
        *why = "F5 did not open the inventory";
        return false;
    }
    *top = hud.left.y;
    return true;
}
