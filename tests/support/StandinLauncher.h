#pragma once
// The stand-in side of a client test: a fresh work folder with the data builder's sample
// set and the repository's keys file, and the native stand-in started in it on free
// loopback ports. The stand-in is stopped when the object goes.
#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct StandinSetup {
    // The stand-in's own arguments (its ports, keys and log are the run's).
    std::string arguments = "--lifetime-ms 150000";
    // When not empty: written to "script.txt" in the work folder, which the stand-in
    // then plays ("--script script.txt" follows the arguments).
    std::string script;
    // Variables the stand-in is started with (set for its start only).
    std::vector<std::pair<std::string, std::string>> environment;
    // Changes to the sample set before the stand-in reads it: gets the Unix work folder and
    // its Windows path, says why on failure.
    std::function<bool(const std::string& work, const std::string& folder, std::string* why)> prepare;
    DWORD readyTimeoutMs = 10000;
};

class StandinLauncher {
public:
    StandinLauncher() = default;
    StandinLauncher(const StandinLauncher&) = delete;
    StandinLauncher& operator=(const StandinLauncher&) = delete;
    ~StandinLauncher();

    // Makes `workFolder` (a Unix path) afresh with the sample set, applies the setup and
    // starts the stand-in there; false with the reason when any step fails.
    bool Start(const std::string& workFolder, const StandinSetup& setup, std::string* why);

    // Everything the stand-in logged so far ("standin.log").
    std::string Log() const;

    std::string work;     // the work folder, Unix path
    std::string folder;   // the same as a Windows path
    int fieldPort = 0, imPort = 0;
};

// Makes the Unix folder afresh with the data builder's sample set and the repository's
// keys file (for tests that need the set without a stand-in). False when that failed.
bool MakeSampleFolder(const std::string& work);

// A whole file as bytes; empty when it cannot be read.
std::string ReadTextFile(const std::string& path);
