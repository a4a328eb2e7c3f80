// The project's stand-in for the voice-chat program: a hidden window that takes the client's
// commands (WM_COPYDATA), logs each one and answers with the statuses a real program would
// report, so the client's voice bridge can be run end to end without any audio.
//
//   QvnVoIP.exe <own window name> <client window name> <address 1> <port 1> <address 2> <port 2>
//
// The arguments are checked (six of them, dotted IPv4 addresses, ports 1..65535); with bad
// arguments it logs why and exits with 2. Otherwise it opens its hidden window under the
// first name and reports kind 2 (ready) to the client's window of the second name.
//
// Log: every line goes to voicestandin.log in the current folder (YVEX_VOICESTANDIN_LOG
// names another file): "start <arguments>", "command <data word> <data in hex>" for each
// command, "status <kind> <channel> <code> <data in hex>" for each status sent, "end". It
// also ends, without a command, when the client's window it reported to has gone.
//
// Answers, by command: 400 -> (1, channel 1, code 0) then (16, channel 1); 401 -> (1, 1,
// 3); 129 -> nothing; 672, 673 -> (32, 2); 674, 675 -> (33, 2) then (34, 2, "Wingman");
// 676, 677 -> (36, 2, {own name, 1 or 0}); 384 ends the program.
//
// Script: voicestandin.txt in the current folder (YVEX_VOICESTANDIN_SCRIPT names another
// file) adds timed statuses, one a line, timed from the ready report:
//   <milliseconds> <kind> <channel> <code> [data in hex]
// Lines starting with '#' are comments.
#include <windows.h>

#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace
{
constexpr UINT kSendPending = WM_APP + 1;
constexpr UINT_PTR kScriptTimer = 1;
constexpr UINT_PTR kClientTimer = 2;   // looks whether the client's window is still there

struct Status
{
    int kind = 0;
    int channel = 0;
    int code = 0;
    std::vector<uint8_t> data;
};

struct ScriptedStatus
{
    DWORD atMs = 0;
    Status status;
};

FILE* g_log = nullptr;
HWND g_window = nullptr;
HWND g_client = nullptr;
std::string g_clientName;
char g_ownName[20] = {};
std::deque<Status> g_pending;
std::vector<ScriptedStatus> g_script;
size_t g_scriptNext = 0;
DWORD g_readyTick = 0;

std::string Hex(const void* data, size_t size)
{
    std::string text;
    char two[3];
    for (size_t i = 0; i < size; ++i) {
        std::snprintf(two, sizeof two, "%02x", static_cast<const uint8_t*>(data)[i]);
        text += two;
    }
    return text;
}

bool ParseHex(const std::string& text, std::vector<uint8_t>& out)
{
    if (text.size() % 2 != 0)
        return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 1])))
            return false;
        out.push_back(uint8_t(std::strtoul(text.substr(i, 2).c_str(), nullptr, 16)));
    }
    return true;
}

void Log(const char* format, ...)
{
    if (g_log == nullptr)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(g_log, format, args);
    va_end(args);
    std::fputc('\n', g_log);
    std::fflush(g_log);
}

bool IsDotted(const char* text)
{
    if (std::strlen(text) > 15)
        return false;
    int parts = 0;
    const char* p = text;
    while (true) {
        int digits = 0, value = 0;
        while (*p >= '0' && *p <= '9' && digits < 4) {
            value = value * 10 + (*p - '0');
            ++p;
            ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255)
            return false;
        ++parts;
        if (*p == '\0')
            return parts == 4;
        if (*p != '.' || parts == 4)
            return false;
        ++p;
    }
}

bool IsPort(const char* text)
{
    if (*text == '\0' || std::strlen(text) > 5)
        return false;
    for (const char* p = text; *p != '\0'; ++p)
        if (*p < '0' || *p > '9')
            return false;
    const long port = std::strtol(text, nullptr, 10);
    return port >= 1 && port <= 65535;
}

// The client's window: found by name when it is first needed.
HWND Client()
{
    if (g_client == nullptr || !IsWindow(g_client))
        g_client = FindWindowA(nullptr, g_clientName.c_str());
    return g_client;
}

void Send(const Status& status)
{
    const uint32_t word = uint32_t(status.kind & 0xFF) | uint32_t(status.channel & 0xFF) << 8 |
                          uint32_t(status.code & 0xFFFF) << 16;
    COPYDATASTRUCT copy{};
    copy.dwData = word;
    copy.cbData = DWORD(status.data.size());
    copy.lpData = status.data.empty() ? nullptr : const_cast<uint8_t*>(status.data.data());
    DWORD_PTR result = 0;
    const HWND client = Client();
    Log("status %d %d %d %s%s", status.kind, status.channel, status.code,
        Hex(status.data.data(), status.data.size()).c_str(), client == nullptr ? " (no client window)" : "");
    if (client != nullptr)
        SendMessageTimeoutA(client, WM_COPYDATA, reinterpret_cast<WPARAM>(g_window),
                            reinterpret_cast<LPARAM>(&copy), SMTO_ABORTIFHUNG, 5000, &result);
}

// Statuses are sent after the command's SendMessage has returned: the client waits for the
// command without taking other sent messages.
void Queue(int kind, int channel, int code, std::vector<uint8_t> data = {})
{
    Status status;
    status.kind = kind;
    status.channel = channel;
    status.code = code;
    status.data = std::move(data);
    g_pending.push_back(std::move(status));
    PostMessageA(g_window, kSendPending, 0, 0);
}

std::vector<uint8_t> NameRecord(const char* name, uint32_t flag, bool withFlag)
{
    std::vector<uint8_t> data(withFlag ? 24 : 20, 0);
    std::memcpy(data.data(), name, strnlen(name, 19));
    if (withFlag)
        std::memcpy(data.data() + 20, &flag, 4);
    return data;
}

// The own name of the commands that carry it (400, 672-675), for the talking reports.
void KeepOwnName(uint32_t command, const uint8_t* data, size_t size)
{
    size_t offset = 0;
    switch (command) {
    case 400:
    case 674:
    case 675: offset = 4; break;
    case 672:
    case 673: offset = 8; break;
    default: return;
    }
    if (size < offset + 20)
        return;
    std::memcpy(g_ownName, data + offset, 20);
    g_ownName[19] = '\0';
}

bool OnCommand(const COPYDATASTRUCT& copy)
{
    const uint32_t command = uint32_t(copy.dwData);
    const auto* data = static_cast<const uint8_t*>(copy.lpData);
    const size_t size = data != nullptr ? copy.cbData : 0;
    Log("command %u %s", command, Hex(data, size).c_str());
    KeepOwnName(command, data, size);
    switch (command) {
    case 400:
        Queue(1, 1, 0);
        Queue(16, 1, 0);
        break;
    case 401: Queue(1, 1, 3); break;
    case 672:
    case 673: Queue(32, 2, 0); break;
    case 674:
    case 675:
        Queue(33, 2, 0);
        Queue(34, 2, 0, NameRecord("Wingman", 0, false));
        break;
    case 676:
    case 677: Queue(36, 2, 0, NameRecord(g_ownName, command == 676 ? 1 : 0, true)); break;
    case 384:
        Log("end");
        PostQuitMessage(0);
        break;
    default: break;
    }
    return true;
}

void LoadScript()
{
    const char* name = std::getenv("YVEX_VOICESTANDIN_SCRIPT");
    FILE* file = std::fopen(name != nullptr ? name : "voicestandin.txt", "r");
    if (file == nullptr)
        return;
    char line[512];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        if (line[0] == '#' || line[0] == '\n' || line[0] == '\r')
            continue;
        unsigned ms = 0;
        int kind = 0, channel = 0, code = 0;
        char hex[400] = {};
        const int fields = std::sscanf(line, "%u %d %d %d %399s", &ms, &kind, &channel, &code, hex);
        if (fields < 4) {
            Log("script: bad line %s", line);
            continue;
        }
        ScriptedStatus entry;
        entry.atMs = ms;
        entry.status.kind = kind;
        entry.status.channel = channel;
        entry.status.code = code;
        if (fields == 5 && !ParseHex(hex, entry.status.data)) {
            Log("script: bad data %s", hex);
            continue;
        }
        g_script.push_back(std::move(entry));
    }
    std::fclose(file);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COPYDATA:
        if (lParam != 0)
            return OnCommand(*reinterpret_cast<const COPYDATASTRUCT*>(lParam)) ? TRUE : FALSE;
        return FALSE;
    case kSendPending:
        while (!g_pending.empty()) {
            const Status status = g_pending.front();
            g_pending.pop_front();
            Send(status);
        }
        return 0;
    case WM_TIMER:
        if (wParam == kClientTimer) {
            // A client that ended without the shut-down command takes its program along.
            if (g_client != nullptr && !IsWindow(g_client)) {
                Log("end: the client's window is gone");
                PostQuitMessage(0);
            }
            return 0;
        }
        if (wParam == kScriptTimer) {
            const DWORD elapsed = GetTickCount() - g_readyTick;
            while (g_scriptNext < g_script.size() && g_script[g_scriptNext].atMs <= elapsed)
                Send(g_script[g_scriptNext++].status);
            if (g_scriptNext >= g_script.size())
                KillTimer(window, kScriptTimer);
        }
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    const char* logName = std::getenv("YVEX_VOICESTANDIN_LOG");
    g_log = std::fopen(logName != nullptr ? logName : "voicestandin.log", "ab");
    std::string line;
    for (int i = 1; i < __argc; ++i)
        line += std::string(i > 1 ? " " : "") + __argv[i];
    Log("start %s", line.c_str());
    if (__argc != 7 || std::strlen(__argv[1]) == 0 || std::strlen(__argv[2]) == 0 || !IsDotted(__argv[3]) ||
        !IsPort(__argv[4]) || !IsDotted(__argv[5]) || !IsPort(__argv[6])) {
        Log("bad arguments");
        return 2;
    }
    g_clientName = __argv[2];

    WNDCLASSA type{};
    type.lpfnWndProc = WindowProc;
    type.hInstance = instance;
    type.lpszClassName = __argv[1];
    RegisterClassA(&type);
    // Hidden: the window only carries messages.
    g_window = CreateWindowA(__argv[1], __argv[1], WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, instance, nullptr);
    if (g_window == nullptr) {
        Log("no window");
        return 3;
    }
    LoadScript();
    Queue(2, 0, 0);
    g_readyTick = GetTickCount();
    if (!g_script.empty())
        SetTimer(g_window, kScriptTimer, 50, nullptr);
    SetTimer(g_window, kClientTimer, 500, nullptr);

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    DestroyWindow(g_window);
    if (g_log != nullptr)
        std::fclose(g_log);
    return 0;
}
