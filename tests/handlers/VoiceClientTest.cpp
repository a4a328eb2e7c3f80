// The voice bridge in the running client under Wine, against the native stand-in (its
// voice-call relay) and the project's voice stand-in program copied into the work folder as
// Res-VoIP\QvnVoIP.exe. What is checked is what leaves the client: the stand-in's log of the
// IM messages, the voice program's log of the commands, the chat lines the player reads and
// the question box on screen.
#include "tests/frontend/ClientRoad.h"
#include "tests/support/ClientTestHarness.h"
#include "tests/support/NativeTools.h"
#include "tests/support/Xdotool.h"
#include "tests/support/HexText.h"

#include "core/app/GameApp.h"
#include "frontend/SystemMenu.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"
#include "units/PlayerShip.h"
#include "windows/community/ChatWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The sample pilot who takes voice calls (data/sample/standin/voice.csv).
constexpr uint32_t kWingman = 3104;

// A pilot's name in its 20-byte field.
std::string HexName(const char* name)
{
    return HexField(name, 20);
}

// The lines of a log that contain `needle`.
std::vector<std::string> LinesWith(const std::string& log, const std::string& needle)
{
    std::vector<std::string> found;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        const std::string line = log.substr(start, end - start);
        if (line.find(needle) != std::string::npos)
            found.push_back(line);
        start = end + 1;
    }
    return found;
}

// The stand-in's log lines of a message of `type` the client sent.
std::vector<std::string> Received(const std::string& log, uint16_t type)
{
    char needle[16];
    std::snprintf(needle, sizeof needle, "(0x%04X)", type);
    std::vector<std::string> found;
    for (const std::string& line : LinesWith(log, needle))
        if (line.find(" <- ") != std::string::npos)
            found.push_back(line);
    return found;
}

class VoiceClient : public ClientTestHarness {
public:
    VoiceClient() : ClientTestHarness("voice") {}

    // The sample pilots of the repository (Wingman among them) and, when `withProgram`,
    // the voice stand-in as the client's voice-chat program with its script.
    bool Start(const std::string& name, bool withProgram, const std::string& script, const std::string& voiceScript,
               std::string* why)
    {
        ClientRunSetup setup;
        setup.standin.script = script;
        setup.standin.environment = {
            {"YVEX_STANDIN_UNITS", TestEnv("YVEX_SOURCE_DIR") + "/data/sample/standin/units.csv"}};
        if (withProgram) {
            setup.standin.prepare = [voiceScript](const std::string& work, const std::string& folder,
                                                  std::string* reason) {
                if (!InstallVoiceStandin(folder, reason))
                    return false;
                if (!voiceScript.empty())
                    std::ofstream(work + "/voicestandin.txt") << voiceScript;
                return true;
            };
        }
        return ClientTestHarness::Start(name, setup, why);
    }

    static std::string ProgramPath()
    {
        return TestEnv("YVEX_BINARY_DIR") + "/tools/voicestandin/yvex-voicestandin.exe";
    }

    std::string VoiceLog() const { return ReadTextFile(work + "/voicestandin.log"); }

    // Return, the text, Return: typed into the chat strip as a player would.
    bool Say(const std::string& text)
    {
        if (!Xdotool(kClientFocus + "key Return"))
            return false;
        StepFor(300);
        if (!Xdotool(kClientFocus + "type --delay 30 '" + text + "'"))
            return false;
        StepFor(300);
        if (!Xdotool(kClientFocus + "key Return"))
            return false;
        StepFor(300);
        return true;
    }

    void StepFor(DWORD ms)
    {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < ms) {
            Step();
            Sleep(5);
        }
    }

    // The chat lines printed so far, as the chat window filed them.
    const std::vector<CChatWindow::Line>& Lines() const
    {
        static const std::vector<CChatWindow::Line> none;
        return g_pChatWindow != nullptr ? g_pChatWindow->lines : none;
    }
    bool Printed(const std::string& text) const
    {
        for (const CChatWindow::Line& line : Lines())
            if (line.text == text)
                return true;
        return false;
    }
    const CChatWindow::Line* Find(const std::string& text) const
    {
        for (const CChatWindow::Line& line : Lines())
            if (line.text == text)
                return &line;
        return nullptr;
    }
};

// Starts a voice program the client did not start, in `folder` (made here) with the
// status script `script` when one is given; its process, or null when it would not start.
HANDLE StartForeignVoiceProgram(const std::string& folder, const std::string& script = "")
{
    CreateDirectoryA(WindowsPathOf(folder).c_str(), nullptr);
    if (!script.empty())
        std::ofstream(folder + "/voicestandin.txt") << script;
    std::string line = "\"" + WindowsPathOf(VoiceClient::ProgramPath()) +
                       "\" QuorvanVoIPClient_R Quorvan_R 127.0.0.1 6010 127.0.0.1 6011";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION foreign{};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, WindowsPathOf(folder).c_str(),
                        &startup, &foreign))
        return nullptr;
    CloseHandle(foreign.hThread);
    return foreign.hProcess;
}

}  // namespace

// Without the voice program the state stays "not reported": "/call" prints why and nothing
// goes to the server. Then the game is ended locally (state 12): the world goes and the
// client ends.
TEST(VoiceClient, WithoutTheProgramACallIsRefused)
{
    VoiceClient client;
    std::string why;
    ASSERT_TRUE(client.Start("no-program", false, "", "", &why)) << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    CGameApp& app = client.app;
    client.StepFor(1500);
    EXPECT_EQ(app.voiceChat.state, 6);
    EXPECT_EQ(app.voiceChat.programWindow, 0u);

    ASSERT_TRUE(client.Say("/call Wingman"));
    ASSERT_TRUE(client.StepUntil([&] { return client.Printed("Not in a proper state to voice chat."); }, 5000));
    const CChatWindow::Line* line = client.Find("Not in a proper state to voice chat.");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->colour, 0x0000FFu);
    EXPECT_EQ(line->kind, 6);
    client.StepFor(1000);
    EXPECT_TRUE(Received(client.Log(), 0xD000).empty()) << client.Log();
    EXPECT_EQ(app.voiceChat.state, 6);

    // The local end of the game (box 41's OK: state 12) answers it as the server's game-end
    // answer does while the player quits: the world and the in-game interface go at the
    // next frame, and the frame after it finds no craft and ends the client.
    CMessageBoxManager* boxes = app.interfaceRoot->windows.messageBoxes;
    ASSERT_NE(boxes, nullptr);
    // Nothing of this client opens box 41 (no key, button or server message leads to it), so
    // the test opens it; the player's click on its one button answers it, with no frame
    // between.
    boxes->AddBox("", 41, 0, 0, 0, 0, 0, "");
    ASSERT_EQ(boxes->IsBoxOpen(41), 1);
    const CMessageBox& box = *boxes->boxes.back();
    ASSERT_TRUE(client.MoveCursor(box.x + box.width / 2, box.y + box.height - 27));
    ASSERT_TRUE(Xdotool("click 1"));
    const DWORD clicked = GetTickCount();
    while (app.gameState != 12 && GetTickCount() - clicked < 5000) {
        ClientTestHarness::Pump();
        Sleep(5);
    }
    ASSERT_EQ(app.gameState, 12) << "the click answered the box";
    EXPECT_EQ(boxes->IsBoxOpen(41), 0);
    app.elapsedTime = app.previousElapsed = ClientTestHarness::kStep;
    EXPECT_EQ(app.FrameMove(), S_OK);
    EXPECT_EQ(app.quitRequested, 1);
    EXPECT_EQ(app.ship, nullptr) << "the craft went with the world";
    EXPECT_EQ(app.interfaceRoot->mainInterface, nullptr) << "the in-game interface went";
    app.elapsedTime = app.previousElapsed = ClientTestHarness::kStep;
    EXPECT_EQ(app.FrameMove(), E_FAIL) << "no craft: the client ends";
}

// With the program: game entry starts it, "/call Wingman" runs to "Voice chat has started.",
// "/endcall" ends it, the scripted incoming call opens box 30 whose OK accepts it, a status
// from a process the client did not start changes nothing, a participant name of five
// unterminated bytes prints those five, and leaving the game shuts the program down.
TEST(VoiceClient, CallsRunThroughTheProgramAndTheServer)
{
    // The stand-in calls the client (0xD010 {Wingman's number, 0, "Wingman"}) once the test
    // writes "call-me", and ends the call from its side once it writes "end-it".
    const std::string script = "im wait-file call-me\n"
                               "im send 0xD010 " + HexU32(kWingman) + "00000000" + HexName("Wingman") + "\n"
                               "im wait-file end-it\n"
                               "im send 0xD012 00000000\n";
    // The program reports a participant of five unterminated bytes 4 s after it is ready.
    const std::string voiceScript = "4000 34 2 0 57696e676d\n";
    VoiceClient client;
    std::string why;
    ASSERT_TRUE(client.Start("with-program", true, script, voiceScript, &why)) << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    CGameApp& app = client.app;
    // The stand-in's happy hour is announced at every entry: its lines are in the chat
    // before the steps below count the chat's lines.
    ASSERT_TRUE(client.StepUntil([&] { return client.Printed("Hope you have a great time playing the game. ^^"); },
                                 15000));

    // Game entry started the program, with the login answer's voice servers; it reported
    // ready from its window.
    ASSERT_TRUE(client.StepUntil([&] { return app.voiceChat.state == 0 && app.voiceChat.programWindow != 0; }, 15000))
        << client.VoiceLog();
    const std::string started = client.VoiceLog();
    EXPECT_EQ(LinesWith(started, "start ").size(), 1u) << started;
    EXPECT_NE(started.find("start QuorvanVoIPClient_R Quorvan_R 127.0.0.1 6010 127.0.0.1 6011"), std::string::npos)
        << started;
    const uintptr_t program = app.voiceChat.programWindow;
    const uint32_t own = app.ship->character.characterUniqueNumber;
    const std::string ownName(app.ship->character.name, strnlen(app.ship->character.name, 20));

    // A kind-34 status whose name has five bytes and no zero prints exactly those five.
    ASSERT_TRUE(client.StepUntil([&] { return client.Printed("Wingm is now participating in brigade voice chat"); },
                                 10000))
        << client.VoiceLog();

    // "/call Wingman": 0xD000 {name}, 0xD001 -> 400 {own number, own name}, the program's
    // Ready and set-up -> 0xD010 {own number, call word, own name}, 0xD011 -> 401 {0x1234}.
    const size_t beforeCall = client.Lines().size();
    ASSERT_TRUE(client.Say("/call Wingman"));
    ASSERT_TRUE(client.StepUntil([&] { return client.Printed("Voice chat has started."); }, 15000))
        << client.Log() << client.VoiceLog();
    EXPECT_EQ(app.voiceChat.state, 5);
    std::string log = client.Log();
    ASSERT_EQ(Received(log, 0xD000).size(), 1u) << log;
    EXPECT_NE(Received(log, 0xD000)[0].find(HexName("Wingman")), std::string::npos) << log;
    ASSERT_EQ(Received(log, 0xD010).size(), 1u) << log;
    EXPECT_NE(Received(log, 0xD010)[0].find(HexU32(own) + HexU32(kWingman) + HexName(ownName.c_str())),
              std::string::npos)
        << log;
    std::string voice = client.VoiceLog();
    EXPECT_EQ(LinesWith(voice, "command 400 "),
              std::vector<std::string>{"command 400 " + HexU32(own) + HexName(ownName.c_str())})
        << voice;
    EXPECT_EQ(LinesWith(voice, "command 401 "), std::vector<std::string>{"command 401 34120000"}) << voice;
    // The lines of the call, in order, red, as voice lines.
    std::vector<std::string> voiceLines;
    for (size_t i = beforeCall; i < client.Lines().size(); ++i) {
        const CChatWindow::Line& line = client.Lines()[i];
        if (line.kind == 6 && line.colour == 0x0000FF)
            voiceLines.push_back(line.text);
    }
    EXPECT_EQ(voiceLines, (std::vector<std::string>{"Voice communication service [ Ready ]", "Voice chat has started."}));

    // "/endcall": 0xD012 {call word} and command 129.
    ASSERT_TRUE(client.Say("/endcall"));
    ASSERT_TRUE(client.StepUntil([&] { return !LinesWith(client.VoiceLog(), "command 129").empty(); }, 8000))
        << client.VoiceLog();
    ASSERT_TRUE(client.StepUntil([&] { return !Received(client.Log(), 0xD012).empty(); }, 8000)) << client.Log();
    EXPECT_NE(Received(client.Log(), 0xD012)[0].find(HexU32(kWingman)), std::string::npos);
    EXPECT_EQ(app.voiceChat.state, 0);

    // A program the client did not start reports ready and "started": nothing changes.
    const std::string foreignFolder = client.work + "/foreign";
    const size_t linesBefore = client.Lines().size();
    const HANDLE foreign = StartForeignVoiceProgram(foreignFolder, "200 1 1 3\n300 0 1 4\n");
    ASSERT_NE(foreign, nullptr);
    ASSERT_TRUE(client.StepUntil(
        [&] { return !LinesWith(ReadTextFile(foreignFolder + "/voicestandin.log"), "status 0 1 4").empty(); }, 10000))
        << ReadTextFile(foreignFolder + "/voicestandin.log");
    client.StepFor(500);
    EXPECT_EQ(app.voiceChat.programWindow, program);
    EXPECT_EQ(app.voiceChat.state, 0);
    // Other lines may still come in from the call just ended or the server; none may be the
    // foreign program's ready or started report.
    for (size_t i = linesBefore; i < client.Lines().size(); ++i) {
        const std::string& text = client.Lines()[i].text;
        EXPECT_TRUE(text != "Voice communication service [ Ready ]" && text != "Voice chat has started.")
            << "the foreign program's report reached the chat: " << text;
    }
    TerminateProcess(foreign, 0);
    CloseHandle(foreign);

    // The stand-in calls: the program sets up and box 30 asks; OK (a click on it) sends
    // 0xD011 {own number, call word}.
    std::ofstream(client.work + "/call-me") << "1";
    CMessageBoxManager* boxes = app.interfaceRoot->windows.messageBoxes;
    ASSERT_NE(boxes, nullptr);
    ASSERT_TRUE(client.StepUntil([&] { return boxes->IsBoxOpen(30) != 0; }, 15000))
        << client.Log() << client.VoiceLog();
    EXPECT_STREQ(app.voiceChat.partnerName, "Wingman");
    EXPECT_EQ(app.voiceChat.state, 2);
    const CMessageBox* box = boxes->boxes.back();
    ASSERT_EQ(box->kind, 30);
    client.StepFor(300);
    ASSERT_TRUE(client.MoveCursor(box->x + box->width / 2 - 20, box->y + box->height - 27));
    ASSERT_TRUE(Xdotool("click 1"));
    ASSERT_TRUE(client.StepUntil([&] { return !Received(client.Log(), 0xD011).empty(); }, 8000)) << client.Log();
    EXPECT_NE(Received(client.Log(), 0xD011)[0].find(HexU32(own) + HexU32(kWingman)), std::string::npos)
        << client.Log();
    EXPECT_TRUE(client.StepUntil([&] { return boxes->IsBoxOpen(30) == 0; }, 3000));
    // The peer ends the call: command 129.
    const size_t hangUps = LinesWith(client.VoiceLog(), "command 129").size();
    std::ofstream(client.work + "/end-it") << "1";
    ASSERT_TRUE(client.StepUntil([&] { return LinesWith(client.VoiceLog(), "command 129").size() > hangUps; }, 8000))
        << client.VoiceLog();
    EXPECT_EQ(app.voiceChat.state, 0);

    // Leaving the game shuts the program down.
    ASSERT_NE(app.interfaceRoot->mainInterface->systemMenu, nullptr);
    app.interfaceRoot->mainInterface->systemMenu->ForceLogOff();
    ASSERT_TRUE(client.StepUntil([&] { return app.gameState == 3; }, 15000)) << client.Log();
    ASSERT_TRUE(client.StepUntil([&] { return !LinesWith(client.VoiceLog(), "command 384").empty(); }, 5000))
        << client.VoiceLog();
    // The program ended: its last line.
    ASSERT_TRUE(client.StepUntil([&] { return client.VoiceLog().find("\nend\n") != std::string::npos; }, 5000))
        << client.VoiceLog();
}

// The real YvexClient.exe with the voice stand-in in its folder: game entry starts the
// program, a program the test starts (not the client) reports ready and is ignored, and
// "/call Wingman" typed into the chat runs to "Voice chat has started.", red in the chat.
TEST(VoiceClient, TheRealClientCallsWingman)
{
    Road road;
    std::string why;
    ASSERT_TRUE(road.hooks.Ready()) << "the debug-trace window could not be made";
    StandinSetup setup;
    setup.environment = {{"YVEX_STANDIN_UNITS", TestEnv("YVEX_SOURCE_DIR") + "/data/sample/standin/units.csv"}};
    setup.prepare = [](const std::string&, const std::string& folder, std::string* reason) {
        CreateDirectoryA((folder + "\\Res-VoIP").c_str(), nullptr);
        if (CopyFileA(WindowsPathOf(VoiceClient::ProgramPath()).c_str(), (folder + "\\Res-VoIP\\QvnVoIP.exe").c_str(),
                      FALSE))
            return true;
        *reason = "the voice stand-in could not be copied";
        return false;
    };
    ASSERT_TRUE(road.Start("voice-real", "pilot", &why, setup)) << why;
    ASSERT_TRUE(road.WaitForSelectScreen()) << "no select screen\n" << road.Log();
    Sleep(1500);
    Press("mousemove 400 300");
    Sleep(200);
    Press("click --repeat 2 --delay 100 1");
    const std::string voiceLog = road.work + "/voicestandin.log";
    auto waitVoice = [&](const std::string& needle, DWORD timeoutMs) {
        const DWORD start = GetTickCount();
        while (ReadTextFile(voiceLog).find(needle) == std::string::npos) {
            if (GetTickCount() - start > timeoutMs || !road.client.Running())
                return false;
            Sleep(100);
        }
        return true;
    };
    ASSERT_TRUE(waitVoice("status 2 0 0", 120000)) << ReadTextFile(voiceLog) << road.Log();
    EXPECT_NE(ReadTextFile(voiceLog).find("start QuorvanVoIPClient_R Quorvan_R 127.0.0.1 6010 127.0.0.1 6011"),
              std::string::npos);

    // A program the client did not start: its ready report is ignored, so the call's
    // commands still go to the client's own program.
    const std::string foreignFolder = road.work + "/foreign";
    const HANDLE foreign = StartForeignVoiceProgram(foreignFolder);
    ASSERT_NE(foreign, nullptr);
    const DWORD start = GetTickCount();
    while (ReadTextFile(foreignFolder + "/voicestandin.log").find("status 2 0 0") == std::string::npos &&
           GetTickCount() - start < 10000)
        Sleep(100);
    Sleep(500);

    Press("mousemove 400 200");
    Sleep(500);
    Press(kClientFocus + "key Return");
    Sleep(300);
    Press(kClientFocus + "type --delay 60 '/call Wingman'");
    Sleep(300);
    Press(kClientFocus + "key Return");
    ASSERT_TRUE(waitVoice("command 401 34120000", 30000)) << ReadTextFile(voiceLog) << road.Log();
    EXPECT_TRUE(road.WaitFor("<- NO SUCH MESSAGE TYPE (0xD010)", 1, 5000)) << road.Log();
    EXPECT_EQ(ReadTextFile(foreignFolder + "/voicestandin.log").find("command"), std::string::npos)
        << ReadTextFile(foreignFolder + "/voicestandin.log");
    TerminateProcess(foreign, 0);
    CloseHandle(foreign);
    // "Voice chat has started." shows red (0x0000FF, red in the low byte) among the chat's
    // lines above the typing strip.
    const Shot shot = road.ScreenshotUntil([](const Shot& s) { return s.CountNear(5, 440, 420, 562, 0xFF0000, 0) > 25; });
    EXPECT_GT(shot.CountNear(5, 440, 420, 562, 0xFF0000, 0), 25) << "the red voice lines";
}
