#include "tests/handlers/StandinScenario.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/KeySettings.h"
#include "net/PacketKey.h"
#include "tests/support/NativeTools.h"
#include "tests/support/UnixShell.h"

namespace
{
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
}  // namespace

std::string HexOf(const void* bytes, size_t length)
{
    std::string out;
    char digits[4];
    for (size_t i = 0; i < length; ++i) {
        std::snprintf(digits, sizeof digits, "%02x", static_cast<const uint8_t*>(bytes)[i]);
        out += digits;
    }
    return out;
}

CStandinScenario::~CStandinScenario()
{
    Stop();
}

bool CStandinScenario::Start(const std::string& name, const std::string& script, std::string* why,
                             bool sampleData)
{
    const std::string standin = NativeTool("tools/standin/yvex-standin");
    if (!Exists(standin)) {
        *why = "the native stand-in is not built: " + standin;
        return false;
    }
    // The sockets of an in-process client need the packet key table of the repository.
    CKeySettings keys;
    if (!keys.LoadFile(TestEnv("YVEX_SOURCE_DIR") + "/data/keys.ini") || !LoadPacketKeyTable(keys)) {
        *why = "keys.ini of the repository could not be loaded";
        return false;
    }
    work = TestEnv("YVEX_BINARY_DIR") + "/handlers/" + name;
    // The folder is made afresh (the shell finishes before the script is written).
    const std::string builder = NativeTool("tools/databuilder/yvex-databuilder");
    const std::string fill = sampleData
        ? "'" + builder + "' sample '" + work + "' > /dev/null"
        : "mkdir -p '" + work + "/standin' && cp '" + TestEnv("YVEX_SOURCE_DIR") +
              "/data/sample/standin/accounts.csv' '" + work + "/standin/accounts.csv'";
    if (RunUnix("rm -rf '" + work + "' && " + fill, work + ".status") != 0) {
        *why = "the scenario folder could not be made";
        return false;
    }
    {
        std::ofstream out(work + "/script.txt", std::ios::binary);
        out << script;
    }
    started_ = StartStandin(standin, work, "--script " + work + "/script.txt --lifetime-ms 120000");
    if (!started_) {
        *why = "the stand-in could not be started";
        return false;
    }
    if (!WaitForStandinPorts(work + "/ready.txt", 10000, &fieldPort, &imPort)) {
        *why = "the stand-in did not report its ports: " + Log();
        return false;
    }
    return true;
}

void CStandinScenario::Stop()
{
    if (started_)
        StartUnix("kill $(cat '" + work + "/standin.pid') 2>/dev/null");
    started_ = false;
}

std::string CStandinScenario::Log() const
{
    return ReadFile(work + "/standin.log");
}

std::vector<std::string> CStandinScenario::Lines(const std::string& needle) const
{
    std::vector<std::string> lines;
    std::stringstream log(Log());
    std::string line;
    while (std::getline(log, line))
        if (line.find(needle) != std::string::npos)
            lines.push_back(line);
    return lines;
}

std::vector<std::vector<uint8_t>> CStandinScenario::Bodies(const std::string& needle) const
{
    std::vector<std::vector<uint8_t>> bodies;
    for (const std::string& line : Lines(needle)) {
        const size_t at = line.rfind(": ");
        if (at == std::string::npos)
            continue;
        const std::string hex = line.substr(at + 2);
        std::vector<uint8_t> body;
        for (size_t i = 4; i + 1 < hex.size(); i += 2) {
            const std::string pair = hex.substr(i, 2);
            body.push_back(pair == "**" ? uint8_t('*') : uint8_t(std::strtoul(pair.c_str(), nullptr, 16)));
        }
        bodies.push_back(body);
    }
    return bodies;
}
