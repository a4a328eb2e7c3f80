// The chat window inside the main interface and the root: its passes, the side-menu column
// of window type 15, Escape and the panel closing, the facility question's answer, the
// chat mode of the side menu's windows and the T key through the main interface.
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBoxAnswer.h"
#include "windows/community/ChatWindow.h"
#include "windows/community/WhisperWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the chat window as the root and the main interface wire it up, not on its own.
// CreateInGameInterface builds the main interface, which owns the chat window; the tests then
// enter through root callbacks, hot keys, mouse messages or an answer call and read the chat
// window's fields. The fixture's pointers are only valid until DeleteInGameInterface.
constexpr uint32_t kChatKeyDown = 0x0100;

struct HudChat : ::testing::Test {
    CInterfaceRoot root;
    // Borrowed from the root, which creates and deletes the main interface.
    CMainInterface* hud = nullptr;
    CChatWindow* chat = nullptr;
    // chatMode starts at -1 so that a 0 set by the root differs from never having been set.
    int state = 7, chatMode = -1, typing = 0;
    std::vector<std::pair<uint16_t, std::vector<uint8_t>>> im;

    void SetUp() override
    {
        root.gameState = [this] { return state; };
        root.textInputActive = [this] { return typing; };
        root.setTextInputActive = [this](int active) { typing = active; };
        root.setChatMode = [this](int flag) { chatMode = flag; };
        root.writeImMessage = [this](uint16_t type, const void* body, size_t length) {
            const auto* bytes = static_cast<const uint8_t*>(body);
            im.emplace_back(type, std::vector<uint8_t>(bytes, bytes + length));
            return 1;
        };
        root.CreateInGameInterface();
        hud = root.mainInterface;
        ASSERT_NE(nullptr, hud);
        chat = hud->chatWindow.get();
        ASSERT_NE(nullptr, chat);
    }
    // Members declared after root are destroyed before it, yet its callbacks reach them. Deleting
    // the interface here lets closing windows still call those callbacks while the members exist.
    void TearDown() override { root.DeleteInGameInterface(); }
};

TEST_F(HudChat, TheRootReachesTheChatWindowAndItsTwoPasses)
{
    EXPECT_EQ(chat, root.windows.chatWindow);
    EXPECT_TRUE(root.windows.renderChatSideButtons.Bound());
    EXPECT_TRUE(root.windows.renderWhisperWindows.Bound());
    // The whisper anchor follows the layout at the root's whisper pass.
    root.windows.renderWhisperWindows();
    EXPECT_EQ(660, chat->whisperAnchorX);
    EXPECT_EQ(537, chat->whisperAnchorY);
    // The anchor is worked out anew at each pass, so a change of state alone moves it up by 45,
    // from 537 to 492.
    state = 9;
    root.windows.renderWhisperWindows();
    EXPECT_EQ(492, chat->whisperAnchorY);
}

TEST_F(HudChat, EscapeAndClosingThePanelsHideTheSideMenuColumn)
{
    chat->sideMenuOpen = 1;
    // Escape closes one thing at a time and is consumed (2), so a second press would be needed to
    // get any further.
    EXPECT_EQ(2, hud->OnHotKey(0x1B, 0x10001));
    EXPECT_EQ(0, chat->sideMenuOpen);
    EXPECT_EQ(0, hud->right.type) << "the menu column went first; the system menu stays shut";
    chat->sideMenuOpen = 1;
    hud->CloseAllPanels();
    EXPECT_EQ(0, chat->sideMenuOpen);
}

TEST_F(HudChat, TheTKeyReachesTheChatThroughTheMainInterface)
{
    // Scan code 0x14 with repeat count 1.
    EXPECT_EQ(2, hud->WndProc(kChatKeyDown, 'T', 0x140001));
    EXPECT_EQ(1, chat->framed);
    typing = 1;
    hud->WndProc(kChatKeyDown, 'T', 0x140001);
    EXPECT_EQ(1, chat->framed) << "not while a text field has the keyboard";
}

TEST_F(HudChat, TheSideMenuWindowsSetTheChatModeAndTheFilterGoesToTheImServer)
{
    hud->host.characterMode = [] { return 1; };
    // Press and release at the same point, with y packed in the high 16 bits and x in the low
    // ones.
    auto click = [&](int x, int y) {
        const intptr_t point = intptr_t(uint32_t(x) | uint32_t(y) << 16);
        chat->WndProc(0x0201, 1, point);
        chat->WndProc(0x0202, 0, point);
    };
    click(10, 585);
    ASSERT_EQ(1, chat->sideMenuOpen);
    // Opening the menu also raises its window type, so it is offered input first.
    EXPECT_EQ(CInterfaceRoot::kChatButtonsWindow, root.GetFrontWindow());
    // Rows are 18 high and counted up from the bottom: 600 - 108 - 37 = 455. The map filter, two
    // rows lower, lies at 600 - 72 - 37 = 491.
    click(50, 600 - 18 * 6 - 37);   // FAQ
    EXPECT_EQ(1, hud->faqShown);
    EXPECT_EQ(1, chatMode) << "the own craft flies on by itself while the FAQ is open";
    click(10, 585);
    click(50, 600 - 18 * 6 - 37);
    EXPECT_EQ(0, hud->faqShown);
    EXPECT_EQ(0, chatMode);
    click(10, 585);
    click(50, 600 - 18 * 4 - 37);   // the map filter
    ASSERT_FALSE(im.empty());
    EXPECT_EQ(0x810C, im.back().first);
    EXPECT_EQ(std::vector<uint8_t>{0xFB}, im.back().second);
}

TEST_F(HudChat, TheFacilityQuestionOpensTheShortcutOrLeavesItPending)
{
    chat->host.requestBuildingList = [] {};
    bool exists = false;
    int opened = 0;
    chat->host.openFacility = [&] {
        // Adds 1 only when the facility exists, so failed attempts are not counted.
        opened += exists;
        return exists;
    };
    AnswerCallRecord call{};
    call.call = AnswerCall::ChatFacility;
    root.PerformAnswerCall(call);
    // The failed opening is remembered, and the next Tick tries again.
    EXPECT_EQ(1, chat->facilityPending);
    exists = true;
    chat->Tick();
    EXPECT_EQ(0, chat->facilityPending);
    EXPECT_EQ(1, opened);
}

TEST_F(HudChat, WhisperWindowsComeAndGoWithTheDeviceObjectsOfTheMainInterface)
{
    chat->host.isRejected = [](const char*) { return false; };
    chat->host.takeOpenWhisperFlag = [] { return false; };
    hud->host.ownName = [] { return std::string("Vega"); };
    chat->AddLine(5, "\"[Wingman] hi", 0xDC92DC, "Vega", "Wingman");
    // The partner is the other side, Wingman, because Vega is the own name.
    ASSERT_EQ(1u, chat->whisperWindows.size());
    EXPECT_STREQ("Wingman", chat->whisperWindows[0]->partnerName);
    // This deletes the chat window too, so chat must not be read from here on.
    root.DeleteInGameInterface();
    EXPECT_EQ(nullptr, g_pChatWindow);
    // Built again so that TearDown finds an interface to delete.
    root.CreateInGameInterface();
    hud = root.mainInterface;
}

}  // namespace
