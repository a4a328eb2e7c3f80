// The in-game windows whose contents are still to come: every pass reaches them, they
// draw nothing and pass every message on; the target indicator already answers whether
// windows ignore the mouse.
#include "frontend/CharacterSelectScreen.h"
#include "frontend/LoadingScreen.h"
#include "frontend/SystemMenu.h"
#include "interface/BattleCountdown.h"
#include "interface/DamageNumbers.h"
#include "interface/GameOptions.h"
#include "interface/HitDirectionArrows.h"
#include "interface/MiniMap.h"
#include "interface/NewMissionNotice.h"
#include "interface/TargetIndicator.h"
#include "interface/TimedItemBar.h"
#include "interface/UnitStatusIcons.h"
#include "interface/WeaponGauge.h"
#include "windows/community/CommunityWindow.h"
#include "windows/community/MissionWindow.h"
#include "windows/community/MusicPlayerWindow.h"
#include "windows/community/QuestHelpWindow.h"
#include "windows/community/SignBoardManager.h"
#include "windows/community/TargetMenu.h"
#include "windows/community/UserInfoWindow.h"
#include "windows/items/CharacterInfoWindow.h"
#include "windows/community/CityOccupationWindow.h"
#include "windows/community/GoodsAgencyWindow.h"
#include "windows/community/MissionBoardWindow.h"
#include "windows/community/ResupplyWindow.h"
#include "windows/items/CashShopWindow.h"
#include "windows/items/LaboratoryWindow.h"
#include "windows/items/SkillShopWindow.h"
#include "windows/items/WarehouseWindow.h"
#include "windows/items/InventoryWindow.h"
#include "windows/items/ItemInfoWindow.h"
#include "windows/items/PrivateShopOwnerWindow.h"
#include "windows/items/PrivateShopVisitorWindow.h"
#include "windows/items/QuickSlotBar.h"
#include "windows/items/TradeWindow.h"
#include "world/LifecycleTrace.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The trace sink is a plain function without a context of its own, so the lines it receives gather
// in a global.
std::vector<std::string> g_trace;
void Record(const char* component, const char* step)
{
    g_trace.push_back(std::string(component) + "." + step);
}

// Each instance has the same signature whatever the window type, which lets the table below hold
// plain function pointers and one loop run them all.
template <class T>
std::unique_ptr<CTracedWindow> Make()
{
    return std::make_unique<T>();
}

// A building window as the city frame makes it, for a building not known yet.
template <class T>
std::unique_ptr<CTracedWindow> MakeBuilding()
{
    // Both arguments are null, so these windows go through construction, every pass and
    // destruction without anything behind those pointers.
    return std::make_unique<T>(nullptr, nullptr);
}

}  // namespace

TEST(PlaceholderWindows, EveryPassReachesThemAndNothingIsConsumed)
{
    // The name serves twice: it must equal what Name() answers, and it is the prefix by which the
    // window's own trace lines are picked out. A new window needs only a row here, with
    // MakeBuilding if its constructor takes the two pointers.
    const std::vector<std::pair<const char*, std::unique_ptr<CTracedWindow> (*)()>> makers = {
        {"CSystemMenu", Make<CSystemMenu>}, {"CLoadingScreen", Make<CLoadingScreen>},
        {"CCharacterSelectScreen", Make<CCharacterSelectScreen>},
        {"CWeaponGauge", Make<CWeaponGauge>}, {"CCommunityWindow", Make<CCommunityWindow>},
        {"CTradeWindow", Make<CTradeWindow>}, {"CInventoryWindow", Make<CInventoryWindow>},
        {"CCharacterInfoWindow", Make<CCharacterInfoWindow>},
        {"CQuestHelpWindow", Make<CQuestHelpWindow>}, {"CQuickSlotBar", Make<CQuickSlotBar>},
        {"CMiniMap", Make<CMiniMap>}, {"CItemInfoWindow", Make<CItemInfoWindow>},
        {"CUnitStatusIcons", Make<CUnitStatusIcons>},
        {"CHitDirectionArrows", Make<CHitDirectionArrows>},
        {"CNewMissionNotice", Make<CNewMissionNotice>}, {"CTimedItemBar", Make<CTimedItemBar>},
        {"CBattleCountdown", Make<CBattleCountdown>}, {"CDamageNumbers", Make<CDamageNumbers>},
        {"CMusicPlayerWindow", Make<CMusicPlayerWindow>},
        {"CMissionWindow", Make<CMissionWindow>}, {"CUserInfoWindow", Make<CUserInfoWindow>},
        {"CTargetMenu", Make<CTargetMenu>},
        {"CSignBoardManager", Make<CSignBoardManager>},
        // The building windows the city frame makes for kinds still to come.
        {"CMissionBoardWindow", Make<CMissionBoardWindow>},
        {"CResupplyWindow", MakeBuilding<CResupplyWindow>},
        {"CGoodsAgencyWindow", MakeBuilding<CGoodsAgencyWindow>},
        {"CCityOccupationWindow", MakeBuilding<CCityOccupationWindow>},
        {"CLaboratoryWindow", MakeBuilding<CLaboratoryWindow>},
        {"CWarehouseWindow", MakeBuilding<CWarehouseWindow>},
        {"CSkillShopWindow", MakeBuilding<CSkillShopWindow>},
        {"CCashShopWindow", MakeBuilding<CCashShopWindow>},
        {"CTargetIndicator", Make<CTargetIndicator>},
    };
    // Set before the first window is made, since construction is already the first step expected
    // in the trace.
    SetLifecycleTraceSink(Record);
    for (const auto& [name, make] : makers) {
        // Every window starts from an empty trace; otherwise lines of earlier windows would pile
        // up in the global.
        g_trace.clear();
        {
            // The inner block ends the window's life before the trace is compared, so that the
            // destroy line has been written by then.
            std::unique_ptr<CTracedWindow> window = make();
            EXPECT_STREQ(window->Name(), name);
            window->InitDeviceObjects();
            window->RestoreDeviceObjects();
            window->Tick();
            window->Render();
            // Two different messages must both come back as passed on, and the message counter
            // below must still have counted both.
            EXPECT_EQ(window->WndProc(0x0100, 0x1B, 0), CUiWindow::kPassed) << name;
            EXPECT_EQ(window->WndProc(0x0201, 0, 0), CUiWindow::kPassed) << name;
            window->InvalidateDeviceObjects();
            window->DeleteDeviceObjects();
            // Ticks, renders and messages leave no line in the expected trace, so these counters
            // are the proof that the calls reached the window.
            EXPECT_EQ(window->ticks, 1) << name;
            EXPECT_EQ(window->renders, 1) << name;
            EXPECT_EQ(window->messages, 2) << name;
        }
        const std::string n = name;
        // The order matters as well as the content: restore follows init, and invalidate comes
        // before delete, mirroring how the device objects were set up.
        const std::vector<std::string> expected = {
            n + ".construct",           n + ".InitDeviceObjects",
            n + ".RestoreDeviceObjects", n + ".InvalidateDeviceObjects",
            n + ".DeleteDeviceObjects", n + ".destroy"};
        // Parts a window owns outside the node tree (the target indicator's information
        // bar) trace their own lives beside it.
        std::vector<std::string> own;
        // The dot belongs to the comparison. Without it, a part whose name merely begins with the
        // window's name would be counted among the window's own lines.
        for (const std::string& line : g_trace)
            if (line.compare(0, n.size() + 1, n + ".") == 0)
                own.push_back(line);
        EXPECT_EQ(own, expected);
    }
    // The sink is global, so it is taken off again to keep windows made by later tests from
    // writing into this trace.
    SetLifecycleTraceSink(nullptr);
}

// Owner and visitor window share a base with a kind and a side; the visitor window also keeps the
// owner's client number it was given. The owner window must start with no close request, or it
// would seem to ask for closing at once.
TEST(PlaceholderWindows, PrivateShopWindowsKeepWhatTheyWereOpenedWith)
{
    CPrivateShopWindow::Host host;
    CPrivateShopOwnerWindow owner(host, 2);
    EXPECT_EQ(owner.kind, 2);
    EXPECT_EQ(owner.side, CPrivateShopWindow::kOwnerSide);
    EXPECT_EQ(owner.closeRequest, 0);
    CPrivateShopVisitorWindow visitor(host, 1, 0x1234);
    EXPECT_EQ(visitor.kind, 1);
    EXPECT_EQ(visitor.ownerClient, 0x1234);
    EXPECT_EQ(visitor.side, CPrivateShopWindow::kVisitorSide);
}

TEST(TargetIndicator, WindowInputSuspendedOnlyInTheOpenFieldWithNothingGoingOn)
{
    GameOptions options{};
    // The indicator reads the options through this global pointer, so the previous value is kept
    // for the end of the test.
    GameOptions* saved = g_pGameOptions;
    g_pGameOptions = &options;
    struct Case { int state; int word12; int box; int drag; int modal; int suspended; };
    // The first row is the one combination that suspends window input. Each later row changes a
    // single value of it, so a failure names the condition that was missed: the state, option word
    // 12, an open box, a drag or a modal mode.
    const Case cases[] = {
        {7, 0, 0, 0, 0, 1}, {7, 1, 0, 0, 0, 0}, {8, 0, 0, 0, 0, 0}, {9, 0, 0, 0, 0, 0},
        {7, 0, 1, 0, 0, 0}, {7, 0, 0, 1, 0, 0}, {7, 0, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        CTargetIndicator indicator;
        options.words[12] = c.word12;
        // The callbacks refer to the row itself and are asked during the call below, while that
        // row is still alive.
        indicator.gameState = [&] { return c.state; };
        indicator.boxOpen = [&] { return c.box; };
        indicator.dragging = [&] { return c.drag; };
        indicator.modalMode = [&] { return c.modal; };
        EXPECT_EQ(indicator.IsWindowInputSuspended(), c.suspended)
            << c.state << " " << c.word12 << " " << c.box << c.drag << c.modal;
    }
    // The options are a local of this test; left in place, the global pointer would dangle after
    // it returns. The checks above are EXPECTs, which do not leave the test early, so this line is
    // reached even when a row fails.
    g_pGameOptions = saved;
}
