#include "tests/support/NativeTools.h"

#include "tests/support/UnixShell.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

std::string TestEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string NativeBinaryDir()
{
    std::string native = TestEnv("YVEX_NATIVE_BINARY_DIR");
    if (native.empty())
        native = TestEnv("YVEX_BINARY_DIR") + "/../native";
    return native;
}

std::string NativeTool(const std::string& relativePath)
{
    return NativeBinaryDir() + "/" + relativePath;
}

std::string WindowsPathOf(const std::string& unixPath)
{
    if (unixPath.size() > 1 && unixPath[1] == ':')
        return unixPath;
    std::string out = "Z:" + unixPath;
    for (char& c : out)
        if (c == '/')
            c = '\\';
    return out;
}

bool StartStandin(const std::string& standin, const std::string& folder, const std::string& extraArguments)
{
    return StartUnix("cd '" + folder + "' && echo $$ > standin.pid && exec '" + standin +
                     "' --field-port 0 --im-port 0 " + (extraArguments.empty() ? "" : extraArguments + " ") +
                     "--keys '" + TestEnv("YVEX_SOURCE_DIR") + "/data/keys.ini' --log standin.log > ready.txt 2> standin.err");
}

std::string StopStandinCommand(const std::string& folder)
{
    // The stand-in runs in `folder`: the process of that pid must be a stand-in whose
    // working folder is this one. No double quotes: the command goes to sh inside a
    // double-quoted command line. An empty pid names /proc//cwd, which does not exist.
    return "p=$(cat '" + folder + "/standin.pid' 2>/dev/null) && test /proc/$p/cwd -ef '" + folder +
           "' && grep -aq yvex-standin /proc/$p/cmdline 2>/dev/null && kill $p; true";
}

bool WaitForStandinPorts(const std::string& readyFile, DWORD timeoutMs, int* fieldPort, int* imPort)
{
    int field = 0;
    int im = imPort != nullptr ? 0 : 1;
    for (DWORD waited = 0; waited < timeoutMs && (field <= 0 || im <= 0); waited += 50)
    {
        Sleep(50);
        // The line may still be on its way: read it word by word on every look.
        std::ifstream ready(readyFile);
        std::string word;
        while (ready >> word)
        {
            std::sscanf(word.c_str(), "field=%d", &field);
            if (imPort != nullptr)
                std::sscanf(word.c_str(), "im=%d", &im);
        }
    }
    *fieldPort = field;
    if (imPort != nullptr)
        *imPort = im;
    return field > 0 && im > 0;
}
