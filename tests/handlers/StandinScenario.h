#pragma once
// A native stand-in started for one scenario under Wine: its own folder with the sample
// accounts and a script, its log read back line by line, and message bodies taken from
// the logged hex.
#include "core/services/WindowsHeaders.h"

#include "tests/support/HexText.h"
#include "tests/support/StandinLauncher.h"

#include <cstdint>
#include <string>
#include <vector>

class CStandinScenario
{
public:
    // Starts the stand-in in <binary dir>/handlers/<name> with the given script text; the
    // folder holds the sample accounts, or with sampleData the data builder's whole sample
    // set (store lists, Res-Tex). False with a reason when it cannot start (the caller
    // fails the test).
    bool Start(const std::string& name, const std::string& script, std::string* why,
               bool sampleData = false);
    void Stop();

    std::vector<std::string> Lines(const std::string& needle) const;
    // Bodies (after the 16-bit type) of the logged messages whose lines hold `needle`.
    std::vector<std::vector<uint8_t>> Bodies(const std::string& needle) const;
    std::string Log() const;

    int fieldPort = 0;
    int imPort = 0;
    std::string work;        // the folder (Unix form)

private:
    StandinLauncher launcher_;
};

