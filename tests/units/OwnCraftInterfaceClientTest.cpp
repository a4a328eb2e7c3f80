// The own craft and the interface in the running application against the stand-in under
// Wine: Delete switches the view and writes the options file with it, not while a text
// field has the keyboard; the map reset closes the main interface's panels and stores the
// craft's point as the last reported position.
#include "tests/support/ClientTestHarness.h"
#include "tests/support/Xdotool.h"

#include "core/GameApp.h"
#include "interface/GameOptions.h"
#include "interface/MainInterface.h"
#include "units/PlayerShip.h"
#include "world/GameCamera.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Word `index` of the options file in the run's folder; -1 when the file is not there.
int32_t OptionsWord(const ClientTestHarness& client, int index)
{
    std::ifstream in(client.work + "/option.sys", std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < size_t(index + 1) * 4)
        return -1;
    int32_t word = 0;
    std::memcpy(&word, bytes.data() + size_t(index) * 4, 4);
    return word;
}

// Delete held until the keyboard has seen it (X events reach Wine's input in their own
// time) or `frames` frames have run; then released.
bool HoldDelete(ClientTestHarness& client, bool untilSwitched, int frames)
{
    const uint8_t before = client.app.camera->firstPerson;
    if (!Xdotool("keydown Delete"))
        return false;
    for (int i = 0; i < frames; ++i) {
        client.Step();
        if (untilSwitched && client.app.camera->firstPerson != before)
            break;
    }
    if (!Xdotool("keyup Delete"))
        return false;
    for (int i = 0; i < 4; ++i)
        client.Step();
    return true;
}

}  // namespace

TEST(OwnCraftInterfaceClient, DeleteSavesTheViewAndTheMapResetClosesThePanels)
{
    ClientTestHarness client("units");
    ClientRunSetup setup;
    std::string why;
    ASSERT_TRUE(client.Start("craft-interface", setup, &why)) << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    CPlayerShip& ship = *client.app.ship;
    ASSERT_NE(client.app.camera, nullptr);
    ASSERT_NE(g_pMainInterface, nullptr);
    ASSERT_EQ(ship.airborne, 1);
    ASSERT_TRUE(client.MoveCursor(400, 300));
    ASSERT_EQ(client.app.camera->firstPerson, 0);
    ASSERT_NE(OptionsWord(client, kOptionViewMode), 1) << "third person in the file first";

    // In flight: the first-person view, and the options file holds it at once.
    ASSERT_TRUE(HoldDelete(client, true, 100));
    ASSERT_EQ(client.app.camera->firstPerson, 1);
    EXPECT_EQ(OptionsWord(client, kOptionViewMode), 1);

    // While a text field has the keyboard, Delete neither switches nor saves (held longer
    // than the key's one-second guard).
    for (int i = 0; i < 30; ++i)
        client.Step();
    client.app.textInputActive = TRUE;
    ASSERT_TRUE(HoldDelete(client, false, 40));
    client.app.textInputActive = FALSE;
    EXPECT_EQ(client.app.camera->firstPerson, 1);
    EXPECT_EQ(OptionsWord(client, kOptionViewMode), 1);

    // Back to third person, saved again.
    for (int i = 0; i < 30; ++i)
        client.Step();
    ASSERT_TRUE(HoldDelete(client, true, 100));
    EXPECT_EQ(client.app.camera->firstPerson, 0);
    EXPECT_EQ(OptionsWord(client, kOptionViewMode), 0);

    // The map reset: the open panel closes and the craft's point is the last reported one.
    g_pMainInterface->OpenLeftPanel(1, 3);
    ASSERT_EQ(g_pMainInterface->left.type, 3);
    client.app.lastSentPosition[0] = client.app.lastSentPosition[1] = client.app.lastSentPosition[2] = -1.0f;
    ship.ResetForMap();
    EXPECT_EQ(g_pMainInterface->left.type, 0);
    EXPECT_EQ(g_pMainInterface->right.type, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(client.app.lastSentPosition[i], ship.position[i]) << "axis " << i;
}
