#include "tests/handlers/StandinScenario.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/services/KeySettings.h"
#include "net/PacketKey.h"
#include "tests/support/NativeTools.h"
#include "tests/support/UnixShell.h"

bool CStandinScenario::Start(const std::string& name, const std::string& script, std::string* why,
                             bool sampleData)
{
    // The sockets of an in-process client need the packet key table of the repository.
    CKeySettings keys;
    if (!keys.LoadFile(TestEnv("YVEX_SOURCE_DIR") + "/data/keys.ini") || !LoadPacketKeyTable(keys)) {
        *why = "keys.ini of the repository could not be loaded";
        return false;
    }
    StandinSetup setup;
    setup.folder = sampleData ? StandinFolder::SampleSet : StandinFolder::Accounts;
    setup.arguments = "--lifetime-ms 120000";
    setup.script = script;
    if (!launcher_.Start(TestEnv("YVEX_BINARY_DIR") + "/handlers/" + name, setup, why))
        return false;
    work = launcher_.work;
    fieldPort = launcher_.fieldPort;
    imPort = launcher_.imPort;
    return true;
}

void CStandinScenario::Stop() { launcher_.Stop(); }

std::string CStandinScenario::Log() const { return launcher_.Log(); }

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
        // The last ": " is taken, so earlier colons in the line do no harm. Lines without one are
        // skipped.
        const size_t at = line.rfind(": ");
        if (at == std::string::npos)
            continue;
        const std::string hex = line.substr(at + 2);
        std::vector<uint8_t> body;
        // Starts at 4 to pass the type's four digits: "0145AABB" gives AA and BB. An odd last
        // digit is dropped.
        for (size_t i = 4; i + 1 < hex.size(); i += 2) {
            const std::string pair = hex.substr(i, 2);
            // A masked pair "**" becomes the character '*', since strtoul would turn it into 0.
            body.push_back(pair == "**" ? uint8_t('*') : uint8_t(std::strtoul(pair.c_str(), nullptr, 16)));
        }
        bodies.push_back(body);
    }
    return bodies;
}
