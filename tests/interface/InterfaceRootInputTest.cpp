// The interface root's input pass: the drop while a request awaits its answer, routing by
// game state, the front order of the in-game window types and the keys the root takes.
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "windows/community/ChatWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t kKeyDown = 0x0100;
constexpr uint32_t kChar = 0x0102;
constexpr uint32_t kMouseMove = 0x0200;
constexpr uint32_t kLeftDown = 0x0201;
constexpr uint32_t kTimer = 0x0113;

intptr_t Point(int x, int y) { return intptr_t(uint32_t(x) | uint32_t(y) << 16); }

struct RootInput : ::testing::Test {
    CInterfaceRoot root;
    int state = 7;
    int allowed = 1;
    int typing = 0;
    int lesson = -1;
    int consumeType = -1;       // the window type that consumes what it is offered
    std::vector<int> offered;   // window types in the order they were offered the message

    void SetUp() override
    {
        root.gameState = [this] { return state; };
        root.inputAllowed = [this] { return allowed; };
        root.textInputActive = [this] { return typing; };
        root.screenHeight = [] { return 600; };
        root.tutorialLesson = [this] { return lesson; };
        root.offerInput = [this](int type, uint32_t, uintptr_t, intptr_t) {
            offered.push_back(type);
            return type == consumeType ? 2 : 1;
        };
        root.CreateInGameInterface();
    }
    int Send(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0)
    {
        offered.clear();
        return root.WndProc(nullptr, message, wParam, lParam);
    }
};

TEST_F(RootInput, MessagesByStateAndPendingRequest)
{
    struct Case { int state; int allowed; uint32_t message; int result; bool offered; };
    const Case cases[] = {
        {7, 0, kKeyDown, 0, false}, {7, 0, kLeftDown, 0, false}, {7, 0, kChar, 0, false},
        {7, 0, kTimer, 0, false},   {7, 0, kMouseMove, 1, true},  {9, 0, kKeyDown, 0, false},
        {3, 0, kLeftDown, 0, false}, {3, 0, kMouseMove, 1, false},
        {7, 1, kKeyDown, 1, true},  {8, 1, kLeftDown, 1, true},   {3, 1, kKeyDown, 1, false},
        {6, 1, kLeftDown, 1, false}, {10, 1, kKeyDown, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " allowed " << c.allowed
                                        << " message " << c.message);
        state = c.state;
        allowed = c.allowed;
        EXPECT_EQ(c.result, Send(c.message, 'A', 0));
        EXPECT_EQ(c.offered, !offered.empty());
    }
}

TEST_F(RootInput, WindowsAreOfferedFrontFirstAndTheNoticeImagesNever)
{
    EXPECT_EQ(16, root.GetFrontWindow());
    EXPECT_EQ(1, Send(kLeftDown, 0, Point(400, 300)));
    const std::vector<int> frontFirst = {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    EXPECT_EQ(frontFirst, offered) << "type 0 sits at order 0 and takes no input";

    consumeType = 2;
    EXPECT_EQ(2, Send(kLeftDown, 0, Point(400, 300)));
    EXPECT_EQ(2, offered.back()) << "the pass stops at the first window that consumes";
    EXPECT_EQ(15u, offered.size());

    lesson = 3;   // a tutorial lesson other than 4: no window receives input
    EXPECT_EQ(1, Send(kLeftDown, 0, Point(400, 300)));
    EXPECT_TRUE(offered.empty());
    lesson = 4;
    EXPECT_EQ(2, Send(kLeftDown, 0, Point(400, 300)));
}

TEST_F(RootInput, RaisingAWindowKeepsTheOrdersAPermutation)
{
    CInterfaceRoot lone;   // no main interface: raising does nothing
    lone.BringWindowToFront(5);
    EXPECT_EQ(5, lone.OrderOf(5));

    for (int type : {1, 3, 14, 6, 16, 10, 11, 3, 7, 15, 5, 1}) {
        SCOPED_TRACE(type);
        std::vector<int> before(17);
        for (int t = 0; t < 17; ++t)
            before[t] = root.OrderOf(t);
        root.BringWindowToFront(type);
        EXPECT_EQ(type, root.GetFrontWindow());
        std::vector<bool> seen(17, false);
        for (int t = 0; t < 17; ++t) {
            const int now = root.OrderOf(t);
            ASSERT_GE(now, 0);
            EXPECT_FALSE(seen[now]) << "orders stay a permutation";
            seen[now] = true;
            if (t != type) {
                EXPECT_EQ(before[t] > before[type] ? before[t] - 1 : before[t], now) << t;
            }
        }
        EXPECT_EQ(0, root.OrderOf(0)) << "the notice images stay at the back";
    }
    // Raising the front type changes nothing; the input pass follows the new order.
    root.BringWindowToFront(1);
    EXPECT_EQ(16, root.OrderOf(1));
    EXPECT_EQ(1, Send(kKeyDown, 'A', 0));
    ASSERT_EQ(16u, offered.size());
    EXPECT_EQ(1, offered[0]);
    EXPECT_EQ(5, offered[1]);
}

TEST_F(RootInput, TheInterfaceKeyAndEscape)
{
    // Scan code 0x21 alone toggles the interface and is consumed.
    EXPECT_EQ(2, Send(kKeyDown, 'F', 0x210001));
    EXPECT_EQ(0, root.interfaceShown);
    EXPECT_TRUE(offered.empty());
    // Hidden: Escape shows it again and is consumed; a second Escape reaches the windows.
    EXPECT_EQ(2, Send(kKeyDown, 0x1B, 0x10001));
    EXPECT_EQ(1, root.interfaceShown);
    EXPECT_EQ(1, Send(kKeyDown, 0x1B, 0x10001));
    EXPECT_FALSE(offered.empty());
    // Typing into a text field, or the same key with other bits, toggles nothing.
    typing = 1;
    EXPECT_EQ(1, Send(kKeyDown, 'F', 0x210001));
    typing = 0;
    EXPECT_EQ(1, Send(kKeyDown, 'F', 0x40210001));
    EXPECT_EQ(1, root.interfaceShown);
    // In state 8 (private shop) the root takes no key for itself.
    state = 8;
    EXPECT_EQ(1, Send(kKeyDown, 'F', 0x210001));
    EXPECT_EQ(1, root.interfaceShown);
}

TEST_F(RootInput, AClickOutsideTheChatStripEndsChatInput)
{
    struct Case { int x, y; int keeps; };
    const Case cases[] = {
        {26, 573, 1}, {244, 593, 1}, {25, 580, 0}, {245, 580, 0}, {100, 572, 0}, {100, 594, 0},
    };
    CChatWindow& chat = *root.mainInterface->chatWindow;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        chat.inputActive = 1;
        Send(kLeftDown, 0, Point(c.x, c.y));
        EXPECT_EQ(c.keeps, chat.inputActive);
    }
    // The point is mirrored before the test.
    root.mirrorPoint = [](int* x, int*) { *x = 800 - *x; };
    chat.inputActive = 1;
    Send(kLeftDown, 0, Point(800 - 30, 580));
    EXPECT_EQ(1, chat.inputActive);
}

}  // namespace
