#include "tests/support/Xdotool.h"

#include <string>

namespace {

// The Unix path of a path on Wine's Z: drive (the Unix root).
std::string UnixPathOf(const std::string& windowsPath)
{
    std::string unix = windowsPath.substr(2);
    for (char& c : unix)
        if (c == '\\')
            c = '/';
    return unix;
}

// Quotes a command for one argument of a Windows command line: Wine splits the line into
// the Unix program's arguments by the Windows rules, where \" is a literal quote.
std::string QuotedArgument(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

bool Xdotool(const std::string& args, DWORD waitMs)
{
    // Wine starts a Unix program without a Windows process: it hands back no handle to
    // wait for, and the handle fields of PROCESS_INFORMATION are left holding whatever lay
    // on its stack. Closing those values closes handles this process still uses (once it
    // was the registry's machine key, after which no Direct3D object could be made and
    // the application's start-up stopped at its error box). So the fields are never
    // closed for such a program, and its end is seen by the status file the shell writes
    // after it.
    char marker[MAX_PATH] = {};
    if (GetTempFileNameA("Z:\\tmp", "xdo", 0, marker) == 0)
        return false;
    const std::string script = "/usr/bin/xdotool " + args + "; echo $? > " + UnixPathOf(marker);
    std::string line = "/bin/sh -c " + QuotedArgument(script);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        DeleteFileA(marker);
        return false;
    }
    if (pi.hProcess != nullptr) {
        // A Windows process after all: its handles are real.
        WaitForSingleObject(pi.hProcess, waitMs);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    } else {
        const DWORD start = GetTickCount();
        WIN32_FILE_ATTRIBUTE_DATA data{};
        while (GetTickCount() - start < waitMs) {
            if (GetFileAttributesExA(marker, GetFileExInfoStandard, &data) && data.nFileSizeLow > 0)
                break;
            Sleep(5);
        }
    }
    DeleteFileA(marker);
    return true;
}
