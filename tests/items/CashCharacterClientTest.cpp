// The cash shop, the character window and the player card in the running application
// against the stand-in under Wine, in one run of a character standing in city 1001: the
// city's cash shop (building 9999) opens as a panel at (104, 101) with the balance the
// stand-in keeps, follows a drag of its title bar, and buys the first offer after box 71's
// OK; F6 opens the character window, whose bonus button sends the bonus-stat request; the
// chat's "/whoareYou" shows the own player card. Then the city's mission hall, briefing
// hall and goods agency are chosen on the building bar: each keeper's own missions stand on
// the board. Last the chat bar's facility shortcut opens the cash shop from the city base
// (inside the building, game state 8, its panel shown) and Escape brings the pilot back to
// the city base; a purchase and a bonus request whose messages the field link does not take
// leave input ready. Checks read the captured pictures and the bytes the stand-in logged.
#include "tests/interface/UiTestSupport.h"
#include "tests/items/ItemClientPlay.h"
#include "tests/support/ClientTestHarness.h"
#include "tests/support/NativeTools.h"
#include "tests/units/LoggedBodies.h"

#include "core/app/GameApp.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"
#include "net/FieldWinSocket.h"
#include "units/PlayerShip.h"
#include "windows/community/ChatWindow.h"
#include "windows/community/UserInfoWindow.h"
#include "windows/community/MissionBoardWindow.h"
#include "windows/items/CashShopWindow.h"
#include "windows/items/CharacterInfoWindow.h"
#include "windows/items/CityFrame.h"
#include "windows/items/QuickSlotBar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{


// The sample pictures' colours (data/sample/interface/trade-windows.txt), as captured.
constexpr uint32_t kPanelColour = 0x2B3D57;     // ca_bas
constexpr uint32_t kInfoPageColour = 0x24506E;  // info
constexpr uint32_t kDefencePageColour = 0x50246E;   // ammo
constexpr uint32_t kSkillPageColour = 0x246E50;     // utc
constexpr uint32_t kMissionPageColour = 0x6E5024;   // quest
constexpr uint32_t kCardColour = 0x5C3A2A;      // userinfo
constexpr uint32_t kShortcutColour = 0x3BD46F;  // shbtn1003 (city-frame.txt), the shortcut's normal picture
constexpr uint32_t kCashBuilding = 9999;
// The city character's skill in column 1, row 0 of the skill page (standin/inventory.csv).
constexpr int32_t kChargedShot = 7801011;

// The pilot faces: the in-game interface's (frontend/charicon.txt) and the card's
// (frontend/face.txt), by face number; 0 for a number the samples do not have.
uint32_t FaceColour(bool card, int face)
{
    static const int kNumbers[10] = {0, 1, 2, 3, 4, 100, 101, 102, 103, 104};
    static const uint32_t kInterface[10] = {0x904030, 0x309040, 0x304090, 0x909030, 0x903090,
                                            0x309090, 0xD07030, 0x30D070, 0x7030D0, 0xD0D0D0};
    static const uint32_t kCard[10] = {0x802020, 0x208020, 0x202080, 0x808020, 0x802080,
                                       0x208080, 0xC06020, 0x20C060, 0x6020C0, 0xC0C0C0};
    for (int i = 0; i < 10; ++i)
        if (kNumbers[i] == face)
            return card ? kCard[i] : kInterface[i];
    return 0;
}

class CashCharacterClient : public ClientTestHarness
{
public:
    CashCharacterClient() : ClientTestHarness("cash-character") {}

    bool Start(std::string* why)
    {
        const std::string source = TestEnv("YVEX_SOURCE_DIR");
        ClientRunSetup setup;
        setup.account = "citizen";
        setup.standin.environment = {{"YVEX_STANDIN_SHOPS", source + "/data/sample/gamedata/shops.csv"},
                                     {"YVEX_STANDIN_CASH", source + "/data/sample/standin/cash.csv"}};
        if (!ClientTestHarness::Start("cash-character", setup, why))
            return false;
        UseInterfacePictures();
        return true;
    }

    CCashShopWindow* Cash() const
    {
        CCityFrame* frame = app.interfaceRoot != nullptr ? app.interfaceRoot->cityFrame : nullptr;
        return frame != nullptr ? static_cast<CCashShopWindow*>(frame->GetBuildingWindow(100)) : nullptr;
    }

    void Send(UINT message, int x, int y, WPARAM wParam = 0)
    {
        SendMessageA(app.mainWindow, message, wParam, MAKELPARAM(x, y));
    }

    void Click(int x, int y) { itemplay::Click(*this, x, y); }

    bool Logged(const char* name) { return !LoggedBodies(Log(), name).empty(); }

    // The city frame's entry of a building, -1 when it has none.
    int BuildingAt(uint32_t building) const
    {
        const CCityFrame* frame = app.interfaceRoot->cityFrame;
        for (size_t i = 0; i < frame->buildings.size(); ++i)
            if (frame->buildings[i]->info.buildingIndex == building)
                return int(i);
        return -1;
    }

    // A click on the building's button on the city's building bar; false when the bar shows
    // no button for it.
    bool ClickBuildingButton(uint32_t building)
    {
        CCityFrame* frame = app.interfaceRoot->cityFrame;
        const int at = BuildingAt(building);
        if (at < 0 || frame->buttonStates[at] == CCityFrame::kHidden)
            return false;
        Click(frame->BarButtonX(at, int(frame->buttonStates.size())) + 30, kHeight - 67);
        return true;
    }

    // Captures until a point shows a colour (the frame may still fade in); the last capture.
    std::vector<uint32_t> CaptureShowing(const char* name, int x, int y, uint32_t colour)
    {
        std::vector<uint32_t> shot;
        for (int tries = 0; tries < 40; ++tries) {
            shot = Capture(name);
            if (shot.size() == size_t(kWidth * kHeight) && (shot[size_t(y) * kWidth + size_t(x)] & 0xFFFFFF) == colour)
                break;
            for (int i = 0; i < 5; ++i)
                Step();
        }
        return shot;
    }
};


TEST(CashCharacterClient, CashShopCharacterWindowAndPlayerCard)
{
    CashCharacterClient client;
    std::string why;
    ASSERT_TRUE(client.Start(&why)) << why;
    ClientTestHarness::EntryOptions entry;
    entry.cityBase = true;
    ASSERT_TRUE(client.Enter(&why, entry)) << why;
    CGameApp& app = client.app;
    ASSERT_NE(app.ship, nullptr);
    CMainInterface* hud = app.interfaceRoot->mainInterface;
    ASSERT_NE(hud, nullptr);

    // F6 opens the character window on its information page.
    ASSERT_TRUE(client.StepUntil([&] { return app.ship->character.bonusStatPoints == 3; }, 5000))
        << "the stand-in's bonus points";
    // The keys reach the panels once the craft stands landed in the city.
    for (int press = 0; press < 10 && hud->right.type != 1; ++press) {
        SendMessageA(app.mainWindow, WM_KEYDOWN, VK_F6, 0x00400001);
        SendMessageA(app.mainWindow, WM_KEYUP, VK_F6, LPARAM(0xC0400001));
        client.StepUntil([&] { return hud->right.type == 1; }, 1500);
    }
    ASSERT_TRUE(client.StepUntil([&] { return hud->right.type == 1 && hud->right.sliding == 0; }, 10000))
        << "state " << app.gameState << ", input " << app.waitMarkHidden;
    for (int i = 0; i < 20; ++i)
        client.Step();
    const int y0 = hud->right.y;
    const std::vector<uint32_t> info = client.CaptureShowing("character-info", 800 - 190, y0 + 60, kInfoPageColour);
    EXPECT_GT(CountPixelsNear(info, 800 - 200, y0 + 55, 800 - 180, y0 + 65, kInfoPageColour, 0), 100)
        << "the information page at (593, " << y0 + 48 << ")";

    // The first bonus button raises attack: 0x3228 {own index, kind 0, 0} in one write.
    client.Click(800 - 132, y0 + 193);
    ASSERT_TRUE(client.StepUntil([&] { return client.Logged("T_FC_CHARACTER_USE_BONUSSTAT"); }, 10000))
        << client.Log();
    const auto used = LoggedBodies(client.Log(), "T_FC_CHARACTER_USE_BONUSSTAT");
    const uint16_t own = app.ship->character.clientIndex;
    const std::vector<uint8_t> expected = {0x28, 0x32, uint8_t(own & 0xFF), uint8_t(own >> 8), 0, 0};
    EXPECT_EQ(HexOf(used.back()), HexOf(expected));
    ASSERT_TRUE(client.StepUntil([&] { return app.ship->character.bonusStatPoints == 2; }, 10000)) << client.Log();
    EXPECT_EQ(app.waitMarkHidden, 1);

    // The information page shows the pilot face of the interface's face cache.
    const int face = app.ship->character.avatarKind;
    const uint32_t faceColour = FaceColour(false, face);
    ASSERT_NE(faceColour, 0u) << "face " << face;
    const std::vector<uint32_t> faced = client.CaptureShowing("character-face", 800 - 202 + 20, y0 + 69 + 20, faceColour);
    EXPECT_GT(CountPixelsNear(faced, 800 - 200, y0 + 71, 800 - 160, y0 + 111, faceColour, 0), 1200) << "the face at (598, "
                                                                                            << y0 + 69 << ")";

    // The second tab: the defence page with its lines over the picture.
    CCharacterInfoWindow* character = hud->characterInfoWindow.get();
    client.Click(800 - 140, y0 + 55);
    ASSERT_EQ(character->currentPage, 1);
    const std::vector<uint32_t> defence = client.CaptureShowing("character-defence", 800 - 204, y0 + 60, kDefencePageColour);
    EXPECT_GT(CountPixelsNear(defence, 800 - 207, y0 + 50, 800 - 201, y0 + 250, kDefencePageColour, 0), 1000);
    const int loadRow = 30 * 12 - CountPixelsNear(defence, 800 - 199, y0 + 140, 800 - 169, y0 + 152, kDefencePageColour, 0);
    EXPECT_GT(loadRow, 20) << "the load line's letters";

    // The third tab: the skill page with the character's skills in their cells.
    client.Click(800 - 100, y0 + 55);
    ASSERT_EQ(character->currentPage, 2);
    ASSERT_EQ(character->slots[1 * 5 + 0].skill.number, uint32_t(kChargedShot));
    const std::vector<uint32_t> skillPage = client.CaptureShowing("character-skills", 800 - 204, y0 + 60, kSkillPageColour);
    EXPECT_LT(CountPixelsNear(skillPage, 800 - 148, y0 + 94, 800 - 126, y0 + 116, kSkillPageColour, 0), 100)
        << "the skill's icon covers its cell at (" << 800 - 150 << ", " << y0 + 92 << ")";

    // Dragged from its cell onto the quick-slot bar's first slot.
    CQuickSlotBar* bar = hud->quickSlotBar.get();
    ASSERT_NE(bar, nullptr);
    const int slotX = bar->barX + 12, slotY = bar->barY + 15;
    const int barIndex = bar->page * CQuickSlotBar::kSlots;
    const std::vector<uint32_t> barBefore = client.Capture("bar-before");
    client.Send(WM_MOUSEMOVE, 800 - 141, y0 + 101);
    client.Send(WM_LBUTTONDOWN, 800 - 141, y0 + 101, MK_LBUTTON);
    ASSERT_EQ(hud->dragKind, CMainInterface::kSkillDragKind);
    client.Send(WM_MOUSEMOVE, 500, 300, MK_LBUTTON);
    client.Send(WM_MOUSEMOVE, slotX, slotY, MK_LBUTTON);
    client.Send(WM_LBUTTONUP, slotX, slotY);
    client.Step();
    EXPECT_EQ(bar->HeldNumber(barIndex), kChargedShot);
    EXPECT_EQ(hud->dragItem, nullptr);
    const std::vector<uint32_t> barAfter = client.Capture("bar-after");
    int changed = 0;
    for (int y = bar->barY + 2; y < bar->barY + 28; ++y)
        for (int x = bar->barX + 2; x < bar->barX + 30; ++x)
            changed += barBefore[size_t(y) * 800 + size_t(x)] != barAfter[size_t(y) * 800 + size_t(x)];
    EXPECT_GT(changed, 200) << "the skill's icon in the first slot";

    // Escape closes the panel again.
    SendMessageA(app.mainWindow, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    SendMessageA(app.mainWindow, WM_KEYUP, VK_ESCAPE, LPARAM(0xC0010001));
    ASSERT_TRUE(client.StepUntil([&] { return hud->right.type == 0; }, 10000));

    // The character window on its mission page. (The main menu's mission button toggles
    // the mission window on its press, and its release does nothing more: no input of the
    // player's reaches this page, so the menu's operation is called.)
    hud->OnMainMenuButton(3);
    ASSERT_TRUE(client.StepUntil([&] { return hud->right.type == 1 && hud->right.sliding == 0; }, 10000));
    EXPECT_EQ(character->currentPage, 3);
    const std::vector<uint32_t> missions = client.CaptureShowing("character-missions", 800 - 204, y0 + 60, kMissionPageColour);
    EXPECT_GT(CountPixelsNear(missions, 800 - 207, y0 + 50, 800 - 201, y0 + 250, kMissionPageColour, 0), 1000);
    SendMessageA(app.mainWindow, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    SendMessageA(app.mainWindow, WM_KEYUP, VK_ESCAPE, LPARAM(0xC0010001));
    ASSERT_TRUE(client.StepUntil([&] { return hud->right.type == 0; }, 10000));

    // The chat's "/whoareYou" with the own name: the card at (532, 377) in the city.
    itemplay::Say(client, "/whoareYou Mira");
    ASSERT_EQ(hud->userInfoShown, 1);
    for (int i = 0; i < 3; ++i)
        client.Step();
    const std::vector<uint32_t> card = client.CaptureShowing("player-card", 537, 382, kCardColour);
    EXPECT_GT(CountPixelsNear(card, 532, 377, 542, 387, kCardColour, 0), 60) << "the card's corner";
    // The card's pilot face from its own face cache (face.tex), at (540, 401).
    const uint32_t cardFace = FaceColour(true, face);
    EXPECT_GT(CountPixelsNear(card, 542, 403, 582, 443, cardFace, 0), 1200) << "the card's face";
    EXPECT_EQ(hud->userInfoWindow->gearName, "B-Gear");

    // The city's building list names the cash shop; its button selects it, which enters it.
    CCityFrame* frame = nullptr;
    ASSERT_TRUE(client.StepUntil(
        [&] {
            frame = app.interfaceRoot->cityFrame;
            return frame != nullptr && frame->FindBuildingEntry(kCashBuilding) != nullptr;
        },
        20000))
        << client.Log();
    ASSERT_TRUE(client.ClickBuildingButton(kCashBuilding));
    CCashShopWindow* cash = nullptr;
    ASSERT_TRUE(client.StepUntil(
        [&] {
            cash = client.Cash();
            return cash != nullptr && cash->listComplete && cash->Balance() == 25500u;
        },
        20000))
        << client.Log();
    EXPECT_TRUE(client.Logged("T_FC_CHARACTER_GET_CASH_MONEY_COUNT"));
    EXPECT_EQ(cash->RowCount(0), 7);
    EXPECT_EQ(cash->RowCount(1), 2);

    // The panel at (104, 101), 591 x 397.
    for (int i = 0; i < 3; ++i)
        client.Step();
    const std::vector<uint32_t> opened = client.CaptureShowing("cash-open", 110, 105, kPanelColour);
    ASSERT_EQ(opened.size(), size_t(800 * 600));
    EXPECT_GT(CountPixelsNear(opened, 104, 101, 114, 111, kPanelColour, 0), 80) << "the panel's top-left corner";
    EXPECT_EQ(CountPixelsNear(opened, 94, 91, 103, 100, kPanelColour, 0), 0) << "nothing above or left of it";

    // A drag of the title bar by (40, 30) moves the panel.
    client.Send(WM_MOUSEMOVE, 300, 110);
    client.Send(WM_LBUTTONDOWN, 300, 110, MK_LBUTTON);
    client.Send(WM_MOUSEMOVE, 340, 140, MK_LBUTTON);
    client.Send(WM_LBUTTONUP, 340, 140);
    for (int i = 0; i < 3; ++i)
        client.Step();
    EXPECT_EQ(cash->Xc(), 144);
    EXPECT_EQ(cash->Yc(), 330);
    const std::vector<uint32_t> dragged = client.CaptureShowing("cash-dragged", 150, 135, kPanelColour);
    EXPECT_GT(CountPixelsNear(dragged, 144, 131, 154, 141, kPanelColour, 0), 80) << "the moved corner at (144, 131)";
    EXPECT_EQ(CountPixelsNear(dragged, 104, 101, 114, 111, kPanelColour, 0), 0) << "the old corner is left";

    // The first row and the buy button at their moved places, then box 71's OK.
    client.Click(144 + 100, 330 - 145 + 20);
    EXPECT_EQ(cash->selectedRow, 0);
    client.Click(144 + 450, 330 + 115);
    CMessageBoxManager* boxes = app.interfaceRoot->windows.messageBoxes;
    ASSERT_NE(boxes, nullptr);
    ASSERT_TRUE(boxes->IsBoxOpen(71));
    ASSERT_TRUE(itemplay::ClickBoxOk(client, 71));
    EXPECT_FALSE(boxes->IsBoxOpen(71)) << "its OK button takes the box away";
    ASSERT_TRUE(client.StepUntil([&] { return client.Logged("T_FC_SHOP_BUY_CASH_ITEM"); }, 10000)) << client.Log();
    const auto bought = LoggedBodies(client.Log(), "T_FC_SHOP_BUY_CASH_ITEM");
    // 0x400E {9999, the booster pack 7400010, its bundle of 5}.
    EXPECT_EQ(HexOf(bought.back()), "0e400f2700004aea700005000000");
    // The stand-in's new balance arrives: 1500 less, from the bonus Tolbek first.
    ASSERT_TRUE(client.StepUntil([&] { return cash->Balance() == 24000u; }, 10000)) << client.Log();
    EXPECT_EQ(app.waitMarkHidden, 1);

    // The mission hall (building 22, Commander Vey), the briefing hall (23, Major Tarn) and
    // the goods agency (24, Broker Nell) of data/sample/gamedata/buildings.csv: choosing one
    // fills the board with its keeper's missions (data/sample/quests/30missions.txt) that
    // Mira, level 4, may start; the hall's second mission waits for level 5. The mission
    // hall's button on the building bar is clicked; the briefing hall and the goods agency
    // (kinds 12 and 15) have no button below level 10, so nothing the player does chooses
    // them here and the frame's choice is called for them.
    struct Hall {
        uint32_t building;
        bool onBar;
        std::vector<int32_t> offered;
    } halls[] = {{22, true, {5140}}, {23, false, {5142}}, {24, false, {5143}}};
    ASSERT_NE(frame->missionBoard, nullptr);
    for (const Hall& hall : halls) {
        if (hall.onBar) {
            ASSERT_TRUE(client.ClickBuildingButton(hall.building)) << "building " << hall.building;
        } else {
            const int at = client.BuildingAt(hall.building);
            ASSERT_GE(at, 0) << "building " << hall.building;
            ASSERT_EQ(frame->buttonStates[at], CCityFrame::kHidden) << "building " << hall.building;
            frame->SelectBuilding(at);
        }
        std::vector<int32_t> offered;
        client.StepUntil(
            [&] {
                offered.clear();
                for (const auto& row : frame->missionBoard->missions)
                    offered.push_back(row.second);
                return offered == hall.offered;
            },
            5000);
        EXPECT_EQ(offered, hall.offered) << "building " << hall.building;
    }

    // ---- The chat bar's facility shortcut, from the city base ----
    // Out of the cash shop the stand-in still has the pilot in, with the community window
    // open as the left panel (F7); the cash shop's entry has lost its record, which the
    // shortcut takes from the info cache again. The talk panel's close button (at (680,
    // 475)) takes the goods agency's talk away.
    client.Click(700, 484);
    ASSERT_TRUE(client.StepUntil([&] { return frame->currentBuilding == -1; }, 10000)) << client.Log();
    ASSERT_EQ(app.gameState, 9);
    // Escape puts the player card away: it lies over the shortcut's place.
    for (int press = 0; press < 4 && hud->userInfoShown; ++press) {
        SendMessageA(app.mainWindow, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
        SendMessageA(app.mainWindow, WM_KEYUP, VK_ESCAPE, LPARAM(0xC0010001));
        client.Step();
    }
    ASSERT_EQ(hud->userInfoShown, 0);
    ASSERT_EQ(hud->right.type, 0) << "Escape opened the system menu";
    for (int press = 0; press < 10 && hud->left.type == 0; ++press) {
        SendMessageA(app.mainWindow, WM_KEYDOWN, VK_F7, 0x00410001);
        SendMessageA(app.mainWindow, WM_KEYUP, VK_F7, LPARAM(0xC0410001));
        client.StepUntil([&] { return hud->left.type != 0; }, 1500);
    }
    ASSERT_TRUE(client.StepUntil([&] { return hud->left.type != 0 && hud->left.sliding == 0; }, 10000));
    BuildingEntry* cashEntry = frame->FindBuildingEntry(kCashBuilding);
    ASSERT_NE(cashEntry, nullptr);
    std::memset(cashEntry->info.buildingName, 0, sizeof cashEntry->info.buildingName);
    std::memset(cashEntry->info.npcName, 0, sizeof cashEntry->info.npcName);
    const size_t entersBefore = LoggedBodies(client.Log(), "T_FC_CITY_REQUEST_ENTER_BUILDING").size();
    // The shortcut as the city base draws it, at (W - 68, H - 45 - 61) in its normal
    // picture: a press and a release over what is seen there.
    const int shortcutX = 800 - 40, shortcutY = 600 - 45 - 61 + 9;
    client.Send(WM_MOUSEMOVE, 400, 300);
    for (int i = 0; i < 3; ++i)
        client.Step();
    const std::vector<uint32_t> city = client.CaptureShowing("shortcut-seen", 800 - 68 + 5, 600 - 45 - 61 + 4, kShortcutColour);
    EXPECT_GT(CountPixelsNear(city, 800 - 68, 600 - 45 - 61, 800 - 3, 600 - 45 - 42, kShortcutColour, 0), 500)
        << "the facility shortcut at (732, 494)";
    client.Send(WM_MOUSEMOVE, shortcutX, shortcutY);
    client.Send(WM_LBUTTONDOWN, shortcutX, shortcutY, MK_LBUTTON);
    EXPECT_EQ(hud->chatWindow->shortcutPressed, 1) << "the shortcut pressed at (" << shortcutX << ", " << shortcutY << ")";
    client.Send(WM_LBUTTONUP, shortcutX, shortcutY);
    // At once: inside the building (game state 8), the record back from the cache, the
    // cash shop selected and opened, input waiting for its answers.
    EXPECT_EQ(app.gameState, 8);
    EXPECT_EQ(frame->selected, cashEntry);
    EXPECT_STREQ(cashEntry->info.buildingName, "Cash Shop");
    EXPECT_EQ(frame->panelMode, CCityFrame::kCashShop);
    EXPECT_EQ(app.waitMarkHidden, 0);
    // The enter request (0x3404 {9999}) and its answer, taken in game state 8: the frame is
    // inside 9999, and the balance gives input back.
    ASSERT_TRUE(client.StepUntil([&] { return frame->currentBuilding == int32_t(kCashBuilding) && app.waitMarkHidden == 1; },
                                 10000))
        << client.Log();
    const auto enters = LoggedBodies(client.Log(), "T_FC_CITY_REQUEST_ENTER_BUILDING");
    ASSERT_EQ(enters.size(), entersBefore + 1);
    EXPECT_EQ(HexOf(enters.back()), "04340f270000");
    EXPECT_TRUE(client.StepUntil([&] { return hud->left.type == 0 && hud->left.sliding == 0; }, 10000))
        << "the panels closed";
    EXPECT_EQ(app.gameState, 8);
    // What the player sees: the cash shop's panel where it was left, and no building bar.
    for (int i = 0; i < 3; ++i)
        client.Step();
    const int panelLeft = cash->Xc(), panelTop = cash->Yc() - 199;
    const std::vector<uint32_t> shortcut =
        client.CaptureShowing("cash-shortcut", panelLeft + 6, panelTop + 4, kPanelColour);
    EXPECT_GT(CountPixelsNear(shortcut, panelLeft, panelTop, panelLeft + 10, panelTop + 10, kPanelColour, 0), 80)
        << "the cash shop's corner at (" << panelLeft << ", " << panelTop << ")";
    EXPECT_EQ(frame->buildingOpen, 1);

    // A purchase asked and confirmed while the field link takes no message waits for no
    // answer: input stays ready.
    client.Click(panelLeft + 100, cash->Yc() - 145 + 20);
    ASSERT_EQ(cash->selectedRow, 0);
    client.Click(panelLeft + 450, cash->Yc() + 115);
    // The question's OK pressed and released (no frame yet: the shop acts on the answer in
    // its next frame, run below without the link).
    const CMessageBox* question = itemplay::OpenBox(app, 71);
    ASSERT_NE(question, nullptr);
    const int okX = question->x + question->width / 2 - 23, okY = question->y + question->height - 27;
    itemplay::Mouse(app, WM_MOUSEMOVE, okX, okY);
    itemplay::Mouse(app, WM_LBUTTONDOWN, okX, okY);
    itemplay::Mouse(app, WM_LBUTTONUP, okX, okY);
    ASSERT_FALSE(boxes->IsBoxOpen(71));
    const size_t purchases = LoggedBodies(client.Log(), "T_FC_SHOP_BUY_CASH_ITEM").size();
    CFieldWinSocket* link = app.fieldSocket;
    app.fieldSocket = nullptr;
    cash->ActOnPurchase();   // what the shop's next frame does with the confirmed question
    app.fieldSocket = link;
    EXPECT_EQ(app.waitMarkHidden, 1) << "input is not left waiting";
    client.Step();
    EXPECT_EQ(LoggedBodies(client.Log(), "T_FC_SHOP_BUY_CASH_ITEM").size(), purchases);

    // Escape leaves it: 0x360A {9999}, and its answer takes the pilot back to the city base.
    const size_t leavesBefore = LoggedBodies(client.Log(), "T_FC_EVENT_LEAVE_BUILDING").size();
    for (int press = 0; press < 4 && LoggedBodies(client.Log(), "T_FC_EVENT_LEAVE_BUILDING").size() == leavesBefore;
         ++press) {
        SendMessageA(app.mainWindow, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
        SendMessageA(app.mainWindow, WM_KEYUP, VK_ESCAPE, LPARAM(0xC0010001));
        client.StepUntil([&] { return LoggedBodies(client.Log(), "T_FC_EVENT_LEAVE_BUILDING").size() != leavesBefore; },
                         1500);
    }
    EXPECT_EQ(HexOf(LoggedBodies(client.Log(), "T_FC_EVENT_LEAVE_BUILDING").back()), "0a360f270000");
    ASSERT_TRUE(client.StepUntil([&] { return frame->currentBuilding == -1; }, 10000)) << client.Log();
    EXPECT_EQ(app.gameState, 9) << "back in the city base, not in the open field";
    EXPECT_EQ(frame->buildingOpen, 0);

    // A bonus button pressed while the field link takes no message leaves input ready.
    for (int press = 0; press < 10 && hud->right.type != 1; ++press) {
        SendMessageA(app.mainWindow, WM_KEYDOWN, VK_F6, 0x00400001);
        SendMessageA(app.mainWindow, WM_KEYUP, VK_F6, LPARAM(0xC0400001));
        client.StepUntil([&] { return hud->right.type == 1; }, 1500);
    }
    ASSERT_TRUE(client.StepUntil([&] { return hud->right.type == 1 && hud->right.sliding == 0; }, 10000));
    client.Click(800 - 190, hud->right.y + 55);   // the information page's tab
    ASSERT_EQ(character->currentPage, 0);
    ASSERT_EQ(app.waitMarkHidden, 1);
    const size_t bonusRequests = LoggedBodies(client.Log(), "T_FC_CHARACTER_USE_BONUSSTAT").size();
    const uint8_t pointsLeft = app.ship->character.bonusStatPoints;
    ASSERT_GT(pointsLeft, 0);
    app.fieldSocket = nullptr;
    client.Send(WM_MOUSEMOVE, 800 - 132, hud->right.y + 193);
    client.Send(WM_LBUTTONDOWN, 800 - 132, hud->right.y + 193, MK_LBUTTON);
    client.Send(WM_LBUTTONUP, 800 - 132, hud->right.y + 193);
    app.fieldSocket = link;
    EXPECT_EQ(app.waitMarkHidden, 1) << "input is not left waiting";
    client.Step();
    EXPECT_EQ(LoggedBodies(client.Log(), "T_FC_CHARACTER_USE_BONUSSTAT").size(), bonusRequests);
    EXPECT_EQ(app.ship->character.bonusStatPoints, pointsLeft);
}

}  // namespace
