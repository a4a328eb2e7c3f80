// The item tooltip of the running application against the native stand-in under Wine: the
// sample pilot enters the game, a real F5 opens the inventory and a real mouse move over a
// grid cell shows its item's tooltip; the captured back buffer shows the frame of nine
// pieces, the large picture of "bigitem.tex" in its band above the text and the lines;
// Escape hides it again.
#include "tests/interface/UiTestSupport.h"
#include "tests/items/ItemClientPlay.h"
#include "tests/support/ClientTestHarness.h"
#include "tests/support/Xdotool.h"

#include "core/app/GameApp.h"
#include "gamedata/ItemInstance.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/UiContext.h"
#include "units/PlayerShip.h"
#include "windows/items/InventoryWindow.h"
#include "windows/items/ItemInfoWindow.h"
#include "windows/items/ItemPicture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// Names of its own: this file shares a unity build with the other client tests.
namespace {

// The rounds of the run command's character; their large picture is in the sample.
constexpr uint32_t kRounds = 7030010;
// The sample's large pictures and two pieces of the tooltip frame (item-windows.txt).
constexpr uint32_t kPictureColour = 0x3A5F7D;
constexpr uint32_t kTopEdgeColour = 0x8D3B12;     // "w_whi01"
constexpr uint32_t kRightEdgeColour = 0x4F8A2B;   // "w_whi12"

} // namespace

TEST(ItemTooltipClient, AGridCellShowsItsFramedTooltipWithThePicture)
{
    ClientTestHarness client("items");
    std::string why;
    ASSERT_TRUE(client.Start("tooltip", ClientRunSetup{}, &why)) << why;
    client.UseInterfacePictures();
    // Into the game, the craft stopped where it entered (B and its question's OK).
    ASSERT_TRUE(itemplay::EnterStopped(client, &why)) << why << "\n" << client.Log();
    CGameApp& app = client.app;
    CMainInterface& hud = *app.interfaceRoot->mainInterface;
    ASSERT_TRUE(hud.itemInfoWindow);
    CItemInfoWindow& tooltip = *hud.itemInfoWindow;

    // F5 on the stopped craft slides the inventory out.
    ASSERT_TRUE(Xdotool(kClientFocus + "key F5"));
    ASSERT_TRUE(client.StepUntil([&] { return hud.left.type == 1 && hud.left.sliding == 0; }, 8000));
    client.Step();

    // The grid cell of the rounds, in the field layout (cells 32 pixels apart from x 309
    // and 30 below the panel's top).
    int cell = -1;
    for (int i = 0; i < CInventoryWindow::kGridCells; ++i) {
        const InventoryCell* c = hud.inventoryWindow->gridCells[i];
        if (c != nullptr && c->item != nullptr && c->item->itemNumber == kRounds)
            cell = i;
    }
    ASSERT_GE(cell, 0) << "the rounds are in the first grid rows";
    const int px = 309 + 32 * (cell % 3) + 15, py = hud.left.y + 30 + 32 * (cell / 3) + 15;
    ASSERT_TRUE(client.MoveCursor(px, py));
    ASSERT_TRUE(client.StepUntil([&] { return tooltip.shown == 1; }, 5000)) << "no tooltip over the cell";
    ASSERT_NE(tooltip.instance, nullptr);
    EXPECT_EQ(tooltip.instance->itemNumber, kRounds);
    ASSERT_TRUE(tooltip.bigPicture) << "the rounds' picture from bigitem.tex";
    client.Step();
    const std::vector<uint32_t> shown = client.Capture("tooltip-client-shown");

    // The box: its text area at (x, y), the picture band of 70 pixels above it.
    const int x = tooltip.x, y = tooltip.y, w = tooltip.widest + 12;
    const int h = (tooltip.lineCount + tooltip.rowCount) * 14 + 70 + 48;
    const int top = y - 70;
    EXPECT_GT(w, 100);
    EXPECT_LE(x + w, 800);
    EXPECT_LE(top + h, 600);
    // The frame's top edge stretched along the box (the drawn cursor, 12 pixels wide, may
    // stand on it), its right edge down the side.
    EXPECT_GE(CountPixelsNear(shown, x + 4, top, x + w - 4, top + 1, kTopEdgeColour, 4), w - 24) << "top edge";
    EXPECT_GE(CountPixelsNear(shown, x + w - 4, top + 5, x + w - 3, top + h - 4, kRightEdgeColour, 4), h - 14)
        << "right edge";
    // The 84 x 48 picture centred in the band, 15 pixels below the box's top.
    const int picX = x + w / 2 - 42, picY = top + 15;
    EXPECT_GT(CountPixelsNear(shown, picX + 2, picY + 14, picX + 82, picY + 46, kPictureColour, 4), 80 * 28)
        << "the large picture";
    // The title and lines in the interface's text colour under the picture.
    EXPECT_GT(CountPixelsNear(shown, x + 5, y + 8, x + w - 5, y + 24, 0xDEDEDE, 40), 20) << "the title";
    EXPECT_GT(CountPixelsNear(shown, x + 5, y + 32, x + w - 5, y + 34 + 14 * (tooltip.lineCount - 1), 0xDEDEDE, 40), 60)
        << "the lines";
    EXPECT_EQ(std::string(tooltip.lines[1]).rfind("Gear type : ", 0), 0u);
    EXPECT_EQ(std::string(tooltip.lines[2]), "Quantity : 500");

    // Escape hides it; the next frame shows no frame there.
    ASSERT_TRUE(Xdotool(kClientFocus + "key Escape"));
    ASSERT_TRUE(client.StepUntil([&] { return tooltip.shown == 0; }, 5000));
    client.Step();
    const std::vector<uint32_t> hidden = client.Capture("tooltip-client-hidden");
    EXPECT_LT(CountPixelsNear(hidden, picX + 2, picY + 14, picX + 82, picY + 46, kPictureColour, 4), 100);
}
