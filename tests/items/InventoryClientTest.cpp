// The inventory of the running application against the native stand-in under Wine: the
// sample pilot enters the game, a real F5 opens the inventory panel (its background, its
// preview control, the craft's preview with its gear's flame, the grid's icons, the SPI
// amount), pointing at an item shows its
// framed tooltip, dragging the twin laser onto the standard weapon's cell sends the
// position change byte for byte and the stand-in's answer moves it there, the trash can
// asks and throws a card away, and a double click uses a repair kit. A repair pack dragged
// onto the quick-slot bar shows its icon in the first slot, key 1 uses it, and the slot
// carried along the bar shows its picture at the mouse before it drops onto the third.
#include "tests/interface/UiTestSupport.h"
#include "tests/items/ItemClientPlay.h"
#include "tests/support/ClientTestHarness.h"
#include "tests/support/Xdotool.h"

#include "core/app/GameApp.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"
#include "interface/TargetIndicator.h"
#include "interface/UiContext.h"
#include "units/PlayerShip.h"
#include "windows/items/InventoryWindow.h"
#include "windows/items/QuickSlotBar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace InventoryClientTest {

constexpr int W = ClientTestHarness::kWidth, H = ClientTestHarness::kHeight;

// Flat colours of data/sample/interface/item-windows.txt (0x00RRGGBB as captured).
constexpr uint32_t kPanelBackground = 0x22313F;   // w_w11
constexpr uint32_t kPreviewControl = 0x3D5C1E;    // innom
constexpr uint32_t kTooltipEdge = 0x2E5F99;       // w_whi21, the tooltip's bottom edge
constexpr uint32_t kPanelText = 0xB2BEFF;         // the text colour word 0xFFBEB2

constexpr uint64_t kTwinLaser = 1000000008;   // standin/inventory.csv, grid position 102
constexpr uint64_t kVulcan = 1000000001;      // worn at position 2
constexpr uint64_t kRepairKit = 1000000201;   // 5 pieces, grid position 103
constexpr uint64_t kLuckyCard = 1000000215;   // 1 piece, grid position 117
constexpr uint64_t kRepairPack = 1000000202;  // 3 pieces, an energy item
constexpr uint32_t kRepairPackNumber = 7040060;

// The quick-slot bar at the bottom centre of 800 x 600 and the middle of its slot k.
constexpr int kBarX = (800 - 254) / 2, kBarY = 600 - 34;
constexpr int SlotCentreX(int k) { return kBarX + 1 + 32 * k + 14; }
constexpr int kSlotCentreY = kBarY + 15;

// The B-Gear's flame of the preview (Res-Eff/06332800.obj, orange 0xFF7010, as the preview's
// light leaves it: warm, with little blue); the craft under it is blue, the panel dark.
bool IsPreviewFlame(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), b = int(c & 0xFF);
    return r > 170 && r - b > 80;
}

class Client : public ClientTestHarness {
public:
    Client() : ClientTestHarness("items") {}

    void Frame() { Step(); }
    template <class Pred>
    bool FrameUntil(Pred pred, DWORD timeoutMs)
    {
        return StepUntil(pred, timeoutMs);
    }
    // Into the game, the craft stopped where it entered (B and its question's OK).
    bool Enter(std::string* why)
    {
        if (!Start("inventory-client", ClientRunSetup{}, why))
            return false;
        UseInterfacePictures();
        return itemplay::EnterStopped(*this, why);
    }
    bool MoveCursor(int x, int y, const std::string& then = "") { return MoveCursorStepping(x, y, then); }
    bool Logged(const std::string& text) const { return Log().find(text) != std::string::npos; }
};

std::string Hex(const void* bytes, size_t length)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < length; ++i) {
        text += digits[b[i] >> 4];
        text += digits[b[i] & 15];
    }
    return text;
}

template <class T>
void Put(std::vector<uint8_t>& body, size_t at, T value)
{
    std::memcpy(&body[at], &value, sizeof value);
}

TEST(InventoryClient, TheInventoryPanelShowsMovesThrowsAwayAndUsesItems)
{
    Client client;
    CGameApp& app = client.app;
    std::string why;
    ASSERT_TRUE(client.Enter(&why)) << why;
    CItemStore* store = app.ship->itemStore.get();
    ASSERT_NE(nullptr, store);
    ASSERT_TRUE(client.FrameUntil([&] { return store->FindByUniqueNumber(kLuckyCard) != nullptr; }, 10000))
        << "the store list";
    CMainInterface& hud = *app.interfaceRoot->mainInterface;
    CInventoryWindow& inventory = *hud.inventoryWindow;
    EXPECT_EQ(25000, inventory.spiAmount);

    // F5 on the stopped craft slides the inventory panel out.
    ASSERT_TRUE(client.MoveCursor(W / 2, H / 3));
    ASSERT_TRUE(Xdotool(kClientFocus + "key F5"));
    ASSERT_TRUE(client.FrameUntil([&] { return hud.left.type == 1 && hud.left.sliding == 0 && hud.left.height == 275; },
                                  8000));
    // Item records may still come from the stand-in: the cells follow them.
    ASSERT_TRUE(client.FrameUntil(
        [&] {
            for (const InventoryCell* cell : inventory.gridCells)
                if (cell == nullptr || cell->itemName[0] == '\0')
                    return false;
            return true;
        },
        15000))
        << "the records of the first page";
    client.Frame();
    const int T = hud.left.y;
    const std::vector<uint32_t> panel = client.Capture("inventory-field");
    EXPECT_LE(ChannelDistance(PixelAt(panel, 19 + 3, T + 19 + 3), kPanelBackground), 8) << "panel background";
    EXPECT_LE(ChannelDistance(PixelAt(panel, 16 + 20, T + 207 + 20), kPreviewControl), 8) << "preview control";
    // Every filled grid cell shows an icon over the background; the empty trash-can corner
    // does not change.
    for (int c = 0; c < 3; ++c)
        EXPECT_GT(ChannelDistance(PixelAt(panel, 310 + 32 * c + 14, T + 31 + 14), kPanelBackground), 8) << c;
    EXPECT_GT(CountPixelsNear(panel, 310, T + 233, 380, T + 248, kPanelText, 40), 10) << "SPI amount";
    EXPECT_GT(CountPixelsNear(panel, 68, T + 236, 120, T + 250, kPanelText, 40), 10) << "Loadage";
    // The turning craft of the preview (around (155, 310) on 800 x 600) carries its gear's
    // flame: the orange block of Res-Eff/06332800.obj.
    int flame = 0;
    for (int y = 250; y < 330; ++y)
        for (int x = 150; x < 250; ++x)
            flame += IsPreviewFlame(PixelAt(panel, x, y)) ? 1 : 0;
    EXPECT_GT(flame, 40) << "engine flame in the preview";

    // Pointing at the twin laser (cell (2, 0)) shows its framed tooltip.
    ASSERT_TRUE(client.MoveCursor(310 + 64 + 14, T + 31 + 14));
    client.Frame();
    client.Frame();
    const std::vector<uint32_t> tooltip = client.Capture("inventory-tooltip");
    EXPECT_GT(CountPixelsNear(tooltip, 0, 0, W, H, kTooltipEdge, 6), 20) << "tooltip frame";

    // Drag it onto the standard weapon's cell: the request names it, its place, the worn
    // gun and position 2.
    ASSERT_TRUE(client.MoveCursor(310 + 64 + 14, T + 31 + 14, " mousedown 1"));
    for (int i = 0; i < 3; ++i)
        client.Frame();
    ASSERT_TRUE(client.MoveCursor(17 + 10, T + 68 + 10));
    ASSERT_TRUE(client.MoveCursor(17 + 14, T + 68 + 14, " mouseup 1"));
    std::vector<uint8_t> move(2 + 40, 0);
    Put<uint16_t>(move, 0, 0x3908);
    Put<uint32_t>(move, 2, app.ship->character.characterUniqueNumber);
    Put<uint64_t>(move, 2 + 8, kTwinLaser);
    Put<int32_t>(move, 2 + 16, 102);
    Put<uint64_t>(move, 2 + 24, kVulcan);
    Put<int32_t>(move, 2 + 32, 2);
    ASSERT_TRUE(client.FrameUntil([&] { return client.Logged(Hex(move.data(), move.size())); }, 8000)) << client.Log();
    ASSERT_TRUE(client.FrameUntil([&] { return store->ItemAtPosition(2) == store->FindByUniqueNumber(kTwinLaser); },
                                  8000))
        << "the answer moved the laser";
    EXPECT_EQ(102, store->FindByUniqueNumber(kVulcan)->windowPosition);

    // A single card onto the trash can: the yes/no box, then its OK throws it away.
    CItemInstance* card = store->FindByUniqueNumber(kLuckyCard);
    ASSERT_NE(nullptr, card);
    const int cardCell = card->windowPosition - 100;
    ASSERT_LT(cardCell, 18) << "the card is on the first page";
    const int cx = 310 + 32 * (cardCell % 3) + 14, cy = T + 31 + 32 * (cardCell / 3) + 14;
    ASSERT_TRUE(client.MoveCursor(cx, cy, " mousedown 1"));
    client.Frame();
    ASSERT_TRUE(client.MoveCursor(280, T + 230));
    ASSERT_TRUE(client.MoveCursor(283, T + 233, " mouseup 1"));
    ASSERT_TRUE(client.FrameUntil([&] { return hud.messageBoxes->IsBoxOpen(26) != 0; }, 5000));
    const CMessageBox* box = hud.messageBoxes->boxes.back();
    const int bx = box->x + box->width / 2, row = box->y + box->height - 35;
    ASSERT_TRUE(client.MoveCursor(bx - 41 + 18, row + 8, " click 1"));
    std::vector<uint8_t> thrown(2 + 24, 0);
    Put<uint16_t>(thrown, 0, 0x390B);
    Put<uint16_t>(thrown, 2, app.ship->character.clientIndex);
    Put<uint64_t>(thrown, 2 + 8, kLuckyCard);
    Put<int32_t>(thrown, 2 + 16, 1);
    ASSERT_TRUE(client.FrameUntil([&] { return client.Logged(Hex(thrown.data(), thrown.size())); }, 8000))
        << client.Log();
    ASSERT_TRUE(client.FrameUntil([&] { return store->FindByUniqueNumber(kLuckyCard) == nullptr; }, 8000))
        << "the answer took the card";

    // A double click uses a repair kit: the energy request, and the count answer leaves 4.
    CItemInstance* kit = store->FindByUniqueNumber(kRepairKit);
    ASSERT_NE(nullptr, kit);
    const int kitCell = kit->windowPosition - 100;
    ASSERT_TRUE(client.MoveCursor(310 + 32 * (kitCell % 3) + 14, T + 31 + 32 * (kitCell / 3) + 14,
                                  " click --repeat 2 --delay 60 1"));
    std::vector<uint8_t> use(2 + 24, 0);
    Put<uint16_t>(use, 0, 0x390D);
    Put<uint16_t>(use, 2, app.ship->character.clientIndex);
    Put<uint64_t>(use, 2 + 8, kRepairKit);
    ASSERT_TRUE(client.FrameUntil([&] { return client.Logged(Hex(use.data(), use.size())); }, 8000)) << client.Log();
    ASSERT_TRUE(client.FrameUntil([&] { return store->FindByUniqueNumber(kRepairKit)->count == 4; }, 8000));
    client.Capture("inventory-used");

    // The repair pack dragged from its grid cell onto the first quick slot: the slot holds
    // it and shows its icon over the bar.
    CQuickSlotBar& bar = *hud.quickSlotBar;
    ASSERT_TRUE(client.MoveCursor(W / 2, H / 3));
    client.Frame();
    const std::vector<uint32_t> emptyBar = client.Capture("quick-slots-empty");
    CItemInstance* pack = store->FindByUniqueNumber(kRepairPack);
    ASSERT_NE(nullptr, pack);
    const int packCell = pack->windowPosition - 100;
    ASSERT_LT(packCell, 18) << "the pack is on the first page";
    ASSERT_TRUE(client.MoveCursor(310 + 32 * (packCell % 3) + 14, T + 31 + 32 * (packCell / 3) + 14, " mousedown 1"));
    for (int i = 0; i < 3; ++i)
        client.Frame();
    ASSERT_TRUE(client.MoveCursor(SlotCentreX(0) - 6, kSlotCentreY - 4));
    ASSERT_TRUE(client.MoveCursor(SlotCentreX(0), kSlotCentreY, " mouseup 1"));
    ASSERT_TRUE(client.FrameUntil([&] { return bar.HeldNumber(0) == int32_t(kRepairPackNumber); }, 5000))
        << "the drop filled the first slot";
    EXPECT_EQ(kRepairPack, bar.unique[0]);
    EXPECT_EQ(nullptr, hud.dragItem) << "the drop ended the drag";
    ASSERT_TRUE(client.MoveCursor(W / 2, H / 3));
    client.Frame();
    const std::vector<uint32_t> filled = client.Capture("quick-slot-filled");
    const int iconX = kBarX + 1 + 6, iconY = kBarY + 1 + 6;
    EXPECT_GT(ChannelDistance(PixelAt(filled, iconX, iconY), PixelAt(emptyBar, iconX, iconY)), 24)
        << "the pack's icon in slot 1";
    EXPECT_LE(ChannelDistance(PixelAt(filled, iconX + 64, iconY), PixelAt(emptyBar, iconX + 64, iconY)), 8)
        << "slot 3 stays empty";

    // Key 1 uses the first slot: the energy request for the pack, and the answer leaves 2.
    // The key goes up as soon as the bar has used it (a held key uses it again after the
    // bar's cool-down).
    ASSERT_TRUE(itemplay::UseQuickSlot(client, "1")) << "key 1 used the slot";
    std::vector<uint8_t> slotUse(2 + 24, 0);
    Put<uint16_t>(slotUse, 0, 0x390D);
    Put<uint16_t>(slotUse, 2, app.ship->character.clientIndex);
    Put<uint64_t>(slotUse, 2 + 8, kRepairPack);
    ASSERT_TRUE(client.FrameUntil([&] { return client.Logged(Hex(slotUse.data(), slotUse.size())); }, 8000))
        << client.Log();
    ASSERT_TRUE(client.FrameUntil([&] {
        const CItemInstance* left = store->FindByUniqueNumber(kRepairPack);
        return left != nullptr && left->count == 2;
    }, 8000));

    // The slot carried off its place (the inventory panel is open) shows its picture at
    // the mouse, here over the empty sixth slot, then drops onto the third slot.
    ASSERT_TRUE(client.MoveCursor(SlotCentreX(0), kSlotCentreY, " mousedown 1"));
    ASSERT_TRUE(client.FrameUntil([&] { return bar.draggedSlot == 0; }, 3000))
        << "the slot drag started; window input suspended "
        << app.interfaceRoot->targetIndicator->IsWindowInputSuspended() << ", drag kind " << hud.dragKind
        << ", slot " << bar.HeldNumber(0) << ", left panel " << hud.left.type;
    ASSERT_TRUE(client.MoveCursor(SlotCentreX(5) - 4, kSlotCentreY));
    ASSERT_TRUE(client.MoveCursor(SlotCentreX(5), kSlotCentreY));
    client.Frame();
    const std::vector<uint32_t> carried = client.Capture("quick-slot-carried");
    const int carriedX = SlotCentreX(5) - 8, carriedY = kSlotCentreY - 8;
    EXPECT_GT(ChannelDistance(PixelAt(carried, carriedX, carriedY), PixelAt(emptyBar, carriedX, carriedY)), 24)
        << "the carried slot's picture at the mouse";
    EXPECT_EQ(0, bar.HeldNumber(5));
    ASSERT_TRUE(client.MoveCursor(SlotCentreX(2) - 5, kSlotCentreY));
    ASSERT_TRUE(client.MoveCursor(SlotCentreX(2), kSlotCentreY, " mouseup 1"));
    ASSERT_TRUE(client.FrameUntil([&] { return bar.HeldNumber(2) == int32_t(kRepairPackNumber); }, 5000))
        << "the slot moved to the third";
    EXPECT_EQ(0, bar.HeldNumber(0));
    ASSERT_TRUE(client.MoveCursor(W / 2, H / 3));
    client.Frame();
    const std::vector<uint32_t> moved = client.Capture("quick-slot-moved");
    EXPECT_GT(ChannelDistance(PixelAt(moved, iconX + 64, iconY), PixelAt(emptyBar, iconX + 64, iconY)), 24)
        << "the pack's icon in slot 3";
    EXPECT_LE(ChannelDistance(PixelAt(moved, iconX, iconY), PixelAt(emptyBar, iconX, iconY)), 8) << "slot 1 empty";
}

} // namespace InventoryClientTest
