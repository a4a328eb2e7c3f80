// The client program against scripted stand-ins: each way a server message ends the
// game closes the window first, then shows the box with its text.
#include <gtest/gtest.h>

#include "core/services/WindowsHeaders.h"

#include <string>

#include "net/ErrorCodes.h"
#include "tests/core/FrameworkTestSupport.h"
#include "tests/core/GameAppTestSupport.h"
#include "tests/handlers/StandinScenario.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/UnboundHookCheck.h"
#include "tests/support/NativeTools.h"
#include "tests/support/ProcessBoxes.h"

namespace
{
// Looks for a box every 100 ms and returns the first one found, or null at the end. `waited` adds
// up the sleeps alone, so 30000 means 300 looks plus the time the looks themselves take.
HWND WaitForBoxOf(DWORD process, DWORD timeoutMs)
{
    for (DWORD waited = 0; waited < timeoutMs; waited += 100) {
        const std::vector<HWND> boxes = VisibleBoxesOf(process);
        if (!boxes.empty())
            return boxes.front();
        Sleep(100);
    }
    return nullptr;
}

// A port on which nothing listens (bound, then closed again).
int ClosedPort()
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    // The port stays 0, so bind picks a free one and getsockname reads back which. Closing the
    // socket then leaves a port that refuses connections unless another program takes it
    // meanwhile.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    int length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    closesocket(s);
    return ntohs(address.sin_port);
}

// Gives the hex body a script's `field send T_ERROR` line needs; members not set here go out as
// zero.
std::string ErrorHex(uint16_t request, uint16_t code, uint32_t close)
{
    ErrorMessageBody error{};
    error.failedType = request;
    error.errorCode = code;
    error.closeConnection = close;
    return HexOf(&error, sizeof error);
}

struct Scenario
{
    const char* name;
    std::string script;
    const char* text;
    bool refuseIm;
};

// Runs the client against the scenario's stand-in and returns the text of its box ("" when
// none came); the window must be gone when the box shows.
std::string RunScenario(const Scenario& scenario)
{
    // Declared before the hook check and the client, so it is destroyed after both and the client
    // never outlives its server here.
    CStandinScenario standin;
    std::string why;
    if (!standin.Start(scenario.name, scenario.script, &why)) {
        ADD_FAILURE() << why;
        // The failure is already recorded; the empty text also fails the caller's comparison,
        // since no row expects an empty box.
        return "";
    }
    const std::string folder = WindowsPathOf(standin.work);
    if (!PrepareClientFolder(folder)) {
        ADD_FAILURE() << "the client folder could not be prepared";
        return "";
    }
    const int imPort = scenario.refuseIm ? ClosedPort() : standin.imPort;
    const std::string line = "\"" + WindowsPathOf(TestEnv("YVEX_CLIENT_EXE")) + "\" 127.0.0.1 " +
                             std::to_string(standin.fieldPort) + " 127.0.0.1 " + std::to_string(imPort) +
                             " pilot sample 0 800 600 1";
    UnboundHookCheck hooks(UnboundHookCheck::Source::ClientTrace);
    ChildProcess client;
    if (!client.Start(line, folder)) {
        ADD_FAILURE() << "the client did not start";
        return "";
    }
    // The 30 s must cover start-up, login and the script's own sleeps, 4.3 s of them in
    // "field-closed".
    const HWND box = WaitForBoxOf(client.info.dwProcessId, 30000);
    if (box == nullptr) {
        ADD_FAILURE() << "no box; stand-in log:\n" << standin.Log();
        return "";
    }
    // Checked while the box is still open: after OK the client ends and its window would be gone
    // in any case. The search covers the whole desktop, so another running client fails it too.
    EXPECT_EQ(nullptr, FindWindowA("Quorvan_R", "Quorvan_R")) << "the window closes before the box";
    char text[512] = "";
    // 0xFFFF is the control id of a standard message box's text.
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    // Presses OK by posting, so the test does not block on the client's handling of it.
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_NE(STILL_ACTIVE, client.WaitExit(15000)) << "the client did not end after its box";
    return text;
}
}  // namespace

TEST(ServerFatalBoxes, EachEndShowsItsText)
{
    // Waiting for the character request means the login answer has been handled before the closing
    // message arrives. The IM rows have no such marker and sleep 500 ms instead.
    const std::string afterLogin = "field wait-for T_FC_CHARACTER_GET_CHARACTER\nfield sleep 300\n";
    // The two T_ERROR rows name the same request: with the close flag 1 the general text shows,
    // while code 0x2412 ends the game even with the flag 0. In "im-close" the body 07000000 is a
    // little-endian 7, which the text shows as [7].
    const Scenario scenarios[] = {
        {"unknown-field", afterLogin + "field send 0x3B02 0102\n",
         "Terminating inexistant message type client TYPE[0x3b02] : FUnknown", false},
        {"unknown-im", "im sleep 500\nim send 0x8999 0102\n",
         "Terminating inexistant message type client TYPE[0x8999] : IUnknown", false},
        {"im-close", "im sleep 500\nim send T_IC_CONNECT_CLOSE 07000000\n",
         "Chatting server closed. Game will be terminated. Terminated at [7] T_IC_CONNECT_CLOSE", false},
        {"close-flag", afterLogin + "field send T_ERROR " + ErrorHex(0x3204, 0x3333, 1) + "\n",
         "Your connection to the server has been lost. The game will now be terminated.", false},
        {"not-logged-in", afterLogin + "field send T_ERROR " + ErrorHex(0x3204, 0x2412, 0) + "\n",
         "Abnormal approach route. Exiting client.", false},
        {"im-refused", "", "Game will be terminated due to failure in IM server connection.", true},
        // The splash runs 2 s; by then the login answer let the selection (state 3) begin.
        {"field-closed", afterLogin + "field sleep 4000\nfield close\n",
         "Connection to the server has been closed. Client will be terminated. (FieldWinSocket WS_CLOSED)", false},
    };
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        // EXPECT rather than ASSERT, so a failing row does not keep the later ones from running.
        EXPECT_EQ(scenario.text, RunScenario(scenario));
    }
}
