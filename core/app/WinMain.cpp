// Entry routine of YvexClient: one client at a time, the launcher's command line, the
// application object, the main loop, and the fatal message after the window has gone.
#include "core/services/WindowsHeaders.h"

#include <cstdlib>
#include <cstring>

#include "core/app/ClientCommandLine.h"
#include "core/services/DebugTrace.h"
#include "core/app/GameApp.h"
#include "core/services/ImmLoader.h"
#include "core/services/KeySettings.h"
#include "world/UnboundHook.h"

// Held for the whole run; its existence tells a second start that a client runs.
HANDLE g_hSingleInstanceMutex = nullptr;

namespace
{
const char kMutexName[] = "Quorvan_R";

// A host hook the client left unbound names itself once in the debug trace.
void TraceUnboundHook(const char* line)
{
    DbgOut("%s", line);
}

template <size_t N>
void CopyField(char (&to)[N], const char* from)
{
    const size_t length = strnlen(from, N - 1);
    std::memcpy(to, from, length);
    to[length] = '\0';
}

// Reads the launcher's fields over the application's defaults. False when a field does
// not fit its buffer: such a command line is refused as a whole.
bool ReadCommandLine(CGameApp& app, const char* text)
{
    ClientCommandLine fields{};
    CopyField(fields.fieldServerAddress, app.fieldServerAddress);
    fields.fieldServerPort = app.fieldServerPort;
    CopyField(fields.imServerAddress, app.imServerAddress);
    fields.imServerPort = app.imServerPort;
    CopyField(fields.accountName, app.loginTexts[0]);
    CopyField(fields.secondLoginText, app.loginTexts[1]);
    fields.launcherValue = app.launcherValue;
    fields.preferredWidth = app.preferredWidth;
    fields.preferredHeight = app.preferredHeight;
    fields.graphicsLevel = app.graphicsLevel;

    if (ParseClientCommandLine(text, &fields) == kClientCommandLineRefused)
        return false;

    CopyField(app.fieldServerAddress, fields.fieldServerAddress);
    app.fieldServerPort = fields.fieldServerPort;
    CopyField(app.imServerAddress, fields.imServerAddress);
    app.imServerPort = fields.imServerPort;
    CopyField(app.loginTexts[0], fields.accountName);
    CopyField(app.loginTexts[1], fields.secondLoginText);
    app.launcherValue = fields.launcherValue;
    app.preferredWidth = fields.preferredWidth;
    app.preferredHeight = fields.preferredHeight;
    app.graphicsLevel = fields.graphicsLevel;
    SecureZeroMemory(fields.secondLoginText, sizeof fields.secondLoginText);
    return true;
}

int RunClient(HINSTANCE instance, const char* commandLine, ClientArgCountAction action)
{
    CGameApp app;
    if (action == ClientArgCountAction::EndAfterConstruct)
        return 0;
    if (!ReadCommandLine(app, commandLine != nullptr ? commandLine : ""))
        return 0;
    if (FAILED(app.Create(instance)))
        return 0;
    g_immLoader.Load();

    int exitCode = 0;
    try
    {
        exitCode = app.Run();
    }
    catch (...)
    {
        // Whatever escaped the loop ends it; the shutdown below still runs.
        exitCode = 1;
    }

    CloseHandle(g_hSingleInstanceMutex);
    g_hSingleInstanceMutex = nullptr;

    // The window is gone by now, so the box has no owner.
    app.ShowFatalText();
    return exitCode;
}
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
    if (g_hSingleInstanceMutex != nullptr)
        return 0;
    g_hSingleInstanceMutex = CreateMutexA(nullptr, TRUE, kMutexName);
    if (g_hSingleInstanceMutex == nullptr || GetLastError() == ERROR_ALREADY_EXISTS)
        return 0;

    // The argument count as the C runtime counts it, program name included.
    const ClientArgCountAction action = ClassifyClientArgCount(__argc);
    if (action == ClientArgCountAction::Refuse)
        return 0;

    SetUnboundHookSink(TraceUnboundHook);
    CKeySettings& keys = CKeySettings::Global();
    if (!keys.LoadFile(CKeySettings::kFileName))
        DbgOut("keys.ini not loaded: %s", keys.error().c_str());

    return RunClient(instance, commandLine, action);
}
