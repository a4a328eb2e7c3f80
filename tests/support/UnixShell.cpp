#include "tests/support/UnixShell.h"

#include <fstream>
#include <vector>

bool StartUnix(const std::string& script)
{
    std::string command = "/bin/sh -c \"" + script + "\"";
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    // Wine starts a Unix program without a Windows process: no process handle comes back,
    // and the thread handle's field holds whatever lay on Wine's stack. Closing that value
    // would close a handle of this process's own (such as the registry's machine key).
    if (process.hProcess != nullptr) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    return true;
}

int RunUnix(const std::string& script, const std::string& statusFile)
{
    DeleteFileA(statusFile.c_str());
    // The status appears whole: it is written beside the file and renamed into place.
    if (!StartUnix("(" + script + "); echo $? > '" + statusFile + ".part' && mv '" + statusFile + ".part' '" +
                   statusFile + "'"))
        return -1;
    for (int i = 0; i < 1200; ++i)
    {
        std::ifstream status(statusFile);
        int code = -1;
        if (status >> code)
            return code;
        Sleep(50);
    }
    return -1;
}
