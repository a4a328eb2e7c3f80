// The community window of the running application against the native stand-in and its
// social module under Wine: the sample pilot enters the game with her friend and reject
// lists, a real F7 opens the community window as the left panel, real clicks switch its
// tabs; the friend page shows Wingman "ON" and Rook "OFF" and asks for fresh states every
// 5 seconds while it is shown; the reject page lists Spammer, whose whisper opens no
// whisper window while Wingman's does.
#include "tests/interface/UiTestSupport.h"
#include "tests/support/ClientTestHarness.h"
#include "tests/support/NativeTools.h"
#include "tests/support/Xdotool.h"

#include "core/app/GameApp.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "units/PlayerShip.h"
#include "windows/community/ChatWindow.h"
#include "windows/community/CommunityWindow.h"
#include "windows/community/WhisperWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace CommunityClientTest {

constexpr int W = ClientTestHarness::kWidth, H = ClientTestHarness::kHeight;

// Flat colours of data/sample/interface/community.txt (0x00RRGGBB as captured).
constexpr uint32_t kLogo = 0x24405A;          // com_logo
constexpr uint32_t kFriendBack = 0x1E3A2C;    // frback
constexpr uint32_t kRejectBack = 0x3A1E2C;    // rjback
// Row texts: names and "ON" in 0xDEDEDE, "OFF" in the text colour word 0x0000DE (red).
constexpr uint32_t kNameText = 0xDEDEDE;
constexpr uint32_t kOffText = 0xDE0000;

std::string Hex(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// A whisper body: sender[20], addressee[20], u8 n, the text with its zero.
std::vector<uint8_t> WhisperBody(const char* from, const char* to, const std::string& text)
{
    std::vector<uint8_t> body(40, 0);
    std::memcpy(body.data(), from, std::strlen(from));
    std::memcpy(body.data() + 20, to, std::strlen(to));
    body.push_back(uint8_t(text.size() + 1));
    body.insert(body.end(), text.begin(), text.end());
    body.push_back(0);
    return body;
}

class Client : public ClientTestHarness {
public:
    Client() : ClientTestHarness("community") {}

    template <class Pred>
    bool FrameUntil(Pred pred, DWORD timeoutMs)
    {
        return StepUntil(pred, timeoutMs);
    }
    bool Logged(const std::string& text, size_t count = 1) const
    {
        const std::string log = Log();
        size_t found = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++found;
        return found >= count;
    }
    void Touch(const char* name) const { std::ofstream(work + "/" + name) << "go\n"; }
};

TEST(CommunityClient, TheCommunityWindowShowsTheFriendAndRejectPages)
{
    Client client;
    CGameApp& app = client.app;
    ClientRunSetup setup;
    const std::string source = TestEnv("YVEX_SOURCE_DIR");
    setup.standin.environment = {{"YVEX_STANDIN_SOCIAL", source + "/data/sample/standin/social.csv"}};
    // Spammer's whisper, then Wingman's, once the test has looked at the pages.
    setup.standin.script = "im wait-file whispers.go\n"
                           "im send T_IC_CHAT_PTOP " + Hex(WhisperBody("Spammer", "Lyra", "cheap gold")) + "\n"
                           "im sleep 300\n"
                           "im send T_IC_CHAT_PTOP " + Hex(WhisperBody("Wingman", "Lyra", "hello")) + "\n";
    std::string why;
    ASSERT_TRUE(client.Start("community-client", setup, &why)) << why;
    client.UseInterfacePictures();
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    ASSERT_TRUE(client.FrameUntil([&] { return client.Logged("-> T_IC_CHAT_REJECTLIST_LOADING_OK (0x811A)"); },
                                  20000))
        << client.Log();

    // F7 on the stopped craft slides the community window out as the left panel.
    app.ship->manualStop = 1;
    CMainInterface& hud = *app.interfaceRoot->mainInterface;
    ASSERT_TRUE(client.MoveCursor(W / 2, H / 3));
    ASSERT_TRUE(Xdotool(kClientFocus + "key F7"));
    ASSERT_TRUE(client.FrameUntil([&] { return hud.left.type == 3 && hud.left.sliding == 0; }, 8000));
    const int T = hud.left.y;

    // The friend tab.
    ASSERT_TRUE(client.MoveCursorStepping(80, T + 37, " click 1"));
    ASSERT_TRUE(client.FrameUntil([&] { return hud.communityWindow->currentPage == 1; }, 5000));
    client.Step();
    const std::vector<uint32_t> friends = client.Capture("community-friends");
    EXPECT_LE(ChannelDistance(PixelAt(friends, 12, T + 8), kLogo), 8) << "tab strip";
    EXPECT_LE(ChannelDistance(PixelAt(friends, 100, T + 220), kFriendBack), 8) << "friend page background";
    EXPECT_GT(CountPixelsNear(friends, 22, T + 55, 110, T + 71, kNameText, 30), 10) << "Wingman";
    EXPECT_GT(CountPixelsNear(friends, 152, T + 55, 190, T + 71, kNameText, 30), 5) << "ON";
    EXPECT_GT(CountPixelsNear(friends, 22, T + 72, 110, T + 88, kNameText, 30), 10) << "Rook";
    EXPECT_GT(CountPixelsNear(friends, 152, T + 72, 190, T + 88, kOffText, 30), 5) << "OFF";
    EXPECT_EQ(CountPixelsNear(friends, 152, T + 55, 190, T + 71, kOffText, 30), 0) << "Wingman is on line";

    // While the page is shown the states are asked for every 5 seconds.
    ASSERT_TRUE(client.FrameUntil([&] { return client.Logged("<- T_IC_CHAT_FRIENDLIST_REFRESH (0x8118)", 2); },
                                  40000))
        << client.Log();
    EXPECT_TRUE(client.Logged("-> T_IC_CHAT_FRIENDLIST_REFRESH_OK (0x8119)"));

    // The reject tab: Spammer's row on the reject background.
    ASSERT_TRUE(client.MoveCursorStepping(170, T + 37, " click 1"));
    ASSERT_TRUE(client.FrameUntil([&] { return hud.communityWindow->currentPage == 3; }, 5000));
    client.Step();
    const std::vector<uint32_t> rejects = client.Capture("community-rejects");
    EXPECT_LE(ChannelDistance(PixelAt(rejects, 200, T + 260), kRejectBack), 8) << "reject page background";
    EXPECT_GT(CountPixelsNear(rejects, 22, T + 55, 110, T + 71, kNameText, 30), 10) << "Spammer";
    EXPECT_EQ(CountPixelsNear(rejects, 152, T + 55, 190, T + 88, kOffText, 30), 0) << "no on-line states";

    // Spammer's whisper opens nothing; Wingman's opens his whisper window.
    CChatWindow& chat = *hud.chatWindow;
    client.Touch("whispers.go");
    ASSERT_TRUE(client.FrameUntil([&] { return !chat.whisperWindows.empty(); }, 20000)) << client.Log();
    for (int i = 0; i < 10; ++i)
        client.Step();
    ASSERT_EQ(chat.whisperWindows.size(), 1u);
    EXPECT_STREQ(chat.whisperWindows[0]->partnerName, "Wingman");
}

}  // namespace CommunityClientTest
