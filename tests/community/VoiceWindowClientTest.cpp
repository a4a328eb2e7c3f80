// The voice chat window, the bonus events and the server timers in the running client
// under Wine, against the native stand-in (its happy hour at game entry, its scripted event
// notices and timer) and the project's voice stand-in program as the client's voice-chat
// program. What is checked is what the player sees (the captured chat area and window) and
// what leaves the client (the stand-in's log).
#include "tests/interface/UiTestSupport.h"
#include "tests/support/ClientTestHarness.h"
#include "tests/support/NativeTools.h"
#include "tests/support/Xdotool.h"
#include "tests/support/HexText.h"

#include "core/app/GameApp.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/StatusBar.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "windows/community/ChatWindow.h"
#include "windows/community/VoiceChatWindow.h"
#include "world/Scene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace VoiceWindowClientTest {

constexpr int W = ClientTestHarness::kWidth, H = ClientTestHarness::kHeight;

// Colours as captured (0x00RRGGBB): the event lines' 0xFFB4FF reads the same both ways;
// the one-to-one kind row of data/sample/interface/community.txt; the typed name's 0xFFFF
// (red and green in the text colour word) is yellow.
constexpr uint32_t kEventText = 0xFFB4FF;
constexpr uint32_t kOneToOneRow = 0x3CC8B4;
constexpr uint32_t kNameYellow = 0xFFFF00;

const char* const kEntryLines[] = {
    "Happy hour event is still in progress starting from 18hour to 22hour.",
    "Experience gains increased by 50%", "Penalty for death decreased by 30%",
    "Item drop percentage increased by 20%", "Hope you have a great time playing the game. ^^"};

// The 64-byte timer record the stand-in starts: id 0x77, 300 ms, once.
std::string TimerRecordHex()
{
    uint8_t record[64] = {};
    record[4] = 0x77;
    const int64_t interval = 300;
    std::memcpy(record + 24, &interval, 8);
    record[40] = 0xA5;   // a byte the client carries back untouched
    return HexOf(record, sizeof record);
}

class Client : public ClientTestHarness {
public:
    Client() : ClientTestHarness("voice-window") {}

    bool Start(std::string* why)
    {
        const std::string source = TestEnv("YVEX_SOURCE_DIR");
        ClientRunSetup setup;
        setup.standin.environment = {{"YVEX_STANDIN_UNITS", source + "/data/sample/standin/units.csv"}};
        // Once the test says so: the three event notices and a timer of 300 ms.
        setup.standin.script = "field wait-file events.go\n"
                               "field send 0x3813 " + std::string(32, '0') + "\n"
                               "field send 0x3931 0000000000000000\n"
                               "field send 0x3933 0000000000000000\n"
                               "field send 0x4400 " + TimerRecordHex() + "\n";
        setup.standin.prepare = [](const std::string&, const std::string& folder, std::string* reason) {
            return InstallVoiceStandin(folder, reason);
        };
        return ClientTestHarness::Start("voice-window", setup, why);
    }

    const std::vector<CChatWindow::Line>& Lines() const
    {
        static const std::vector<CChatWindow::Line> none;
        return g_pChatWindow != nullptr ? g_pChatWindow->lines : none;
    }
    const CChatWindow::Line* Find(const std::string& text) const
    {
        for (const CChatWindow::Line& line : Lines())
            if (line.text == text)
                return &line;
        return nullptr;
    }
    bool InSight(const char* name) const
    {
        if (app.scene == nullptr)
            return false;
        for (const auto& entry : app.scene->characters)
            if (entry.second != nullptr && std::strncmp(entry.second->info.name, name, 20) == 0)
                return true;
        return false;
    }
    // The stand-in's log lines of a message of `type` the client sent.
    std::vector<std::string> Received(uint16_t type) const
    {
        char needle[16];
        std::snprintf(needle, sizeof needle, "(0x%04X)", type);
        std::vector<std::string> found;
        const std::string log = Log();
        size_t start = 0;
        while (start < log.size()) {
            size_t end = log.find('\n', start);
            if (end == std::string::npos)
                end = log.size();
            const std::string line = log.substr(start, end - start);
            if (line.find(needle) != std::string::npos && line.find(" <- ") != std::string::npos)
                found.push_back(line);
            start = end + 1;
        }
        return found;
    }
    void Touch(const char* name) const { std::ofstream(work + "/" + name) << "go\n"; }
};

TEST(VoiceWindowClient, HappyHourTimersAndTheVoiceWindowCall)
{
    Client client;
    CGameApp& app = client.app;
    std::string why;
    ASSERT_TRUE(client.Start(&why)) << why;
    client.UseInterfacePictures();
    ASSERT_TRUE(client.EnterGame(&why)) << why;

    // The stand-in's happy hour at game entry: its lines in the chat, in order and in the
    // event colour, and pink text in the chat area of the screen.
    ASSERT_TRUE(client.StepUntil([&] { return client.Find(kEntryLines[4]) != nullptr; }, 15000)) << client.Log();
    size_t previous = 0;
    for (const char* text : kEntryLines) {
        const CChatWindow::Line* line = client.Find(text);
        ASSERT_NE(line, nullptr) << text;
        EXPECT_EQ(line->colour, kEventText) << text;
        const size_t at = size_t(line - client.Lines().data());
        EXPECT_GE(at, previous) << text;
        previous = at;
    }
    client.Step();
    const std::vector<uint32_t> entry = client.Capture("voice-window-entry");
    EXPECT_GT(CountPixelsNear(entry, 0, H - 160, 353, H - 27, kEventText, 24), 60) << "the event lines in the chat";
    CStatusBar* bar = app.interfaceRoot->mainInterface->statusBar.get();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->happyHourShown & 0x01, 1);
    EXPECT_EQ(bar->happyHourLines.size(), 3u);

    // The scripted notices and the timer: the timer's expiry goes back with its record.
    client.Touch("events.go");
    ASSERT_TRUE(client.StepUntil([&] { return !client.Received(0x4405).empty(); }, 15000)) << client.Log();
    EXPECT_NE(client.Received(0x4405)[0].find("0544" + TimerRecordHex()), std::string::npos) << client.Log();
    for (const char* text : {"Just a test code during event",
                             "Leader has used <Buff item>.  Attack power has increased.",
                             "<Nation Event> Item has been activated.  The event will proceed for 2 hours starting now."})
        EXPECT_NE(client.Find(text), nullptr) << text;

    // The voice program reports ready and Wingman flies in sight.
    ASSERT_TRUE(client.StepUntil([&] { return app.voiceChat.state == 0 && client.InSight("Wingman"); }, 20000))
        << "voice state " << app.voiceChat.state;

    // On the stopped craft the chat strip's side button opens the side menu, whose voice
    // row opens the window at (W / 2 - 152, H / 2 - 90).
    app.ship->manualStop = 1;
    CMainInterface& hud = *app.interfaceRoot->mainInterface;
    CVoiceChatWindow& window = *hud.voiceChatWindow;
    const int X = W / 2 - 152, Y = H / 2 - 90;
    const std::vector<uint32_t> before = client.Capture("voice-window-before");
    ASSERT_TRUE(client.MoveCursorStepping(14, H - 16, " click 1"));
    ASSERT_TRUE(client.StepUntil([&] { return hud.chatWindow->sideMenuOpen != 0; }, 5000));
    ASSERT_TRUE(client.MoveCursorStepping(60, H - 18 * 5 - 37, " click 1"));
    ASSERT_TRUE(client.StepUntil([&] { return hud.voiceChatShown != 0; }, 5000));
    ASSERT_TRUE(client.MoveCursor(W / 2, H - 60));
    client.Step();
    const std::vector<uint32_t> open = client.Capture("voice-window-open");
    EXPECT_EQ(window.X(), X);
    EXPECT_EQ(window.Y(), Y);
    // The one-to-one row spans X + 14 .. X + 253 and Y + 28 .. Y + 41, not a pixel more.
    for (const auto& corner : {std::make_pair(X + 14, Y + 28), std::make_pair(X + 253, Y + 41),
                               std::make_pair(X + 130, Y + 34)})
        EXPECT_LE(ChannelDistance(PixelAt(open, corner.first, corner.second), kOneToOneRow), 8)
            << corner.first << "," << corner.second;
    EXPECT_GT(ChannelDistance(PixelAt(open, X + 13, Y + 34), kOneToOneRow), 8);
    EXPECT_GT(ChannelDistance(PixelAt(open, X + 254, Y + 34), kOneToOneRow), 8);
    EXPECT_GT(ChannelDistance(PixelAt(before, X + 130, Y + 34), kOneToOneRow), 8) << "not there before";

    // "Wingman" typed shows in the name field in yellow.
    ASSERT_TRUE(Xdotool(kClientFocus + "type --delay 40 'Wingman'"));
    ASSERT_TRUE(client.StepUntil([&] { return std::string(window.partnerName) == "Wingman"; }, 8000))
        << "name field: \"" << window.partnerName << "\", front " << app.interfaceRoot->GetFrontWindow()
        << ", shown " << hud.voiceChatShown << ", messages " << window.messages << ", editor \"" << app.chatEdit.text
        << "\"";
    client.Step();
    const std::vector<uint32_t> typed = client.Capture("voice-window-typed");
    EXPECT_GT(CountPixelsNear(typed, X + 42, Y + 90, X + 200, Y + 110, kNameYellow, 40), 20) << "the typed name";

    // OK: the call request {"Wingman"} goes to the IM server and the window closes.
    ASSERT_TRUE(client.MoveCursorStepping(X + 229, Y + 156, " click 1"));
    ASSERT_TRUE(client.StepUntil([&] { return !client.Received(0xD000).empty(); }, 8000)) << client.Log();
    char name[20] = "Wingman";
    EXPECT_NE(client.Received(0xD000)[0].find("00d0" + HexOf(name, sizeof name)), std::string::npos) << client.Log();
    EXPECT_EQ(hud.voiceChatShown, 0);
}

}  // namespace VoiceWindowClientTest
