#include "tests/support/StandinLauncher.h"

#include "tests/core/FrameworkTestSupport.h"
#include "tests/support/NativeTools.h"
#include "tests/support/UnixShell.h"

#include <fstream>
#include <sstream>

std::string ReadTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool MakeSampleFolder(const std::string& work)
{
    const std::string builder = NativeTool("tools/databuilder/yvex-databuilder");
    return RunUnix("rm -rf '" + work + "' && mkdir -p '" + work + "' && '" + builder + "' sample '" + work +
                       "' > /dev/null && cp '" + TestEnv("YVEX_SOURCE_DIR") + "/data/keys.ini' '" + work + "/'",
                   work + ".status") == 0;
}

StandinLauncher::~StandinLauncher()
{
    if (!work.empty())
        RunUnix("kill $(cat '" + work + "/standin.pid') 2>/dev/null; true", work + ".kill");
}

bool StandinLauncher::Start(const std::string& workFolder, const StandinSetup& setup, std::string* why)
{
    work = workFolder;
    if (!MakeSampleFolder(work)) {
        *why = "the data builder could not write the sample set";
        return false;
    }
    folder = WindowsPathOf(work);
    if (setup.prepare && !setup.prepare(work, folder, why))
        return false;
    if (!setup.script.empty())
        std::ofstream(work + "/script.txt") << setup.script;
    for (const auto& variable : setup.environment)
        SetEnvironmentVariableA(variable.first.c_str(), variable.second.c_str());
    std::string arguments = setup.arguments;
    if (!setup.script.empty())
        arguments += (arguments.empty() ? "" : " ") + std::string("--script script.txt");
    const bool started = StartStandin(NativeTool("tools/standin/yvex-standin"), work, arguments);
    for (const auto& variable : setup.environment)
        SetEnvironmentVariableA(variable.first.c_str(), nullptr);
    if (!started) {
        *why = "the stand-in could not start";
        return false;
    }
    if (!WaitForStandinPorts(work + "/ready.txt", setup.readyTimeoutMs, &fieldPort, &imPort)) {
        *why = "the stand-in did not report its ports";
        return false;
    }
    return true;
}

std::string StandinLauncher::Log() const { return ReadTextFile(work + "/standin.log"); }
