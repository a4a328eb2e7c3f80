// The system menu inside the interface root's in-game group: the countdown opens box 81 in
// the main interface's box manager, and the box's answer stops the countdown and prints the
// cancel line of what it was leading to.
#include "frontend/SystemMenu.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBoxManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(SystemMenuRoot, TheBoxAnswerStopsTheCountdownAndNamesWhatItCancelled)
{
    CInterfaceRoot root;
    std::vector<std::string> lines;
    root.gameState = [] { return 7; };
    root.printLine = [&](const char* text, uint32_t, int) { lines.push_back(text); };
    auto menuOf = [&root] { return root.mainInterface != nullptr ? root.mainInterface->systemMenu.get() : nullptr; };
    root.ChainAnswerFacts([menuOf](AnswerFacts& facts) { FillSystemMenuFacts(menuOf(), facts); });
    root.ChainAnswerCall([menuOf](const AnswerCallRecord& call) { return PerformSystemMenuCall(menuOf(), call); });
    root.CreateInGameInterface();
    ASSERT_NE(root.mainInterface, nullptr);
    CSystemMenu* menu = root.mainInterface->systemMenu.get();
    CMessageBoxManager* boxes = root.mainInterface->messageBoxes.get();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(boxes, nullptr);
    uint32_t now = 1000;
    menu->host.timeMs = [&] { return now; };
    menu->host.addBox = [&](const char* text, int kind) { boxes->AddBox(text, kind, 0, 0, 0, 0, 0, ""); };
    menu->host.setBoxText = [&](const char* text, int kind) { boxes->SetBoxText(text, kind); };

    const struct {
        int mode;
        const char* cancelled;
    } cases[] = {{0, "Log off has been cancelled."}, {1, "Game exit has been cancelled."}};
    for (const auto& c : cases) {
        lines.clear();
        menu->StartLeaveCountdown(c.mode);
        ASSERT_TRUE(menu->countdown.active);
        ASSERT_EQ(boxes->IsBoxOpen(81), 1);
        now += 1;
        menu->Tick();
        // Escape answers the box with its cancel.
        boxes->WndProc(0x0100, 0x1B, 0);
        EXPECT_EQ(boxes->IsBoxOpen(81), 0) << c.mode;
        EXPECT_FALSE(menu->countdown.active) << c.mode;
        EXPECT_EQ(menu->countdown.isLogOff, 0);
        EXPECT_EQ(lines, std::vector<std::string>{c.cancelled});
        // Nothing ends after the five seconds.
        now += 6000;
        menu->Tick();
        EXPECT_EQ(lines.size(), 1u);
    }
    root.DeleteInGameInterface();
}
