#pragma once
// The one way the Windows tests start the native stand-in: a work folder made for it (by
// default afresh with the data builder's sample set and the repository's keys file), an
// optional script, the stand-in started there on free loopback ports, its ports read from
// its ready line. The stand-in is stopped by Stop or when the object goes.
#include "core/services/WindowsHeaders.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct StandinInventoryEntry;

// What the work folder holds before the stand-in starts.
enum class StandinFolder {
    SampleSet,   // made afresh: the data builder's sample set and the keys file
    Accounts,    // made afresh: only the sample accounts (standin/accounts.csv)
    Kept,        // kept as it is (made when missing); only the old log and ready line go
};

struct StandinSetup {
    StandinFolder folder = StandinFolder::SampleSet;
    // The stand-in's own arguments (its ports, keys and log are the launcher's).
    std::string arguments = "--lifetime-ms 150000";
    // When not empty: written to "script.txt" in the work folder, which the stand-in
    // then plays ("--script script.txt" follows the arguments).
    std::string script;
    // Variables the stand-in is started with (set for its start only).
    std::vector<std::pair<std::string, std::string>> environment;
    // Changes to the folder before the stand-in reads it: gets the Unix work folder and
    // its Windows path, says why on failure.
    std::function<bool(const std::string& work, const std::string& folder, std::string* why)> prepare;
    DWORD readyTimeoutMs = 10000;
};

// A loopback TCP port that was free a moment ago, for a stand-in listener whose number a
// test must write into its script before the stand-in starts (the ports the stand-in picks
// itself come back in its ready line). 0 when none could be had.
int FreeLoopbackPort();

class StandinLauncher {
public:
    StandinLauncher() = default;
    StandinLauncher(const StandinLauncher&) = delete;
    StandinLauncher& operator=(const StandinLauncher&) = delete;
    ~StandinLauncher() { Stop(); }

    // Makes `workFolder` (a Unix path) as the setup says and starts the stand-in there;
    // false with the reason when any step fails (the caller fails its test).
    bool Start(const std::string& workFolder, const StandinSetup& setup, std::string* why);
    // Stops the stand-in if this object started it.
    void Stop();

    // Everything the stand-in logged so far ("standin.log").
    std::string Log() const;

    std::string work;     // the work folder, Unix path
    std::string folder;   // the same as a Windows path
    int fieldPort = 0, imPort = 0;

private:
    bool started_ = false;
};

// Makes the Unix folder afresh as a copy of the data builder's sample set (written once
// per build of the builder and its data, shared by the test programs). False when that
// failed.
bool CopySampleSet(const std::string& work);

// Makes the Unix folder afresh with the data builder's sample set and the repository's
// keys file (for tests that need the set without a stand-in). False when that failed.
bool MakeSampleFolder(const std::string& work);

// A whole file as bytes; empty when it cannot be read.
std::string ReadTextFile(const std::string& path);

// Lets `edit` change every entry of the stand-in's inventory file (work folder's
// standin/inventory.tex) in place. False when the file is missing or not whole records.
bool EditStandinStoreLists(const std::string& work, const std::function<void(StandinInventoryEntry&)>& edit);

// Lets `edit` change the one entry of the stand-in's inventory file (work folder's
// standin/inventory.tex) whose item has that unique number. False when the file is missing,
// not whole records, or holds no such item.
bool EditStandinStoreItem(const std::string& work, uint64_t uniqueNumber,
                          const std::function<void(StandinInventoryEntry&)>& edit);

// Gives every entry of the stand-in's inventory file (work folder's standin/inventory.tex)
// the character that `owner` names for its present one. False when the file is missing or
// not whole records.
bool RenumberStandinStoreLists(const std::string& work, const std::function<uint32_t(uint32_t)>& owner);

// Hands the store list of one character in the stand-in's inventory file (work folder's
// standin/inventory.tex) to another, so a test can play a character whose sample list is
// empty. False when the file is missing or not whole records.
bool MoveStandinStoreList(const std::string& work, uint32_t from, uint32_t to);

// Lets `edit` change the rows of the stand-in's accounts file (work folder's
// standin/accounts.csv) whose character number is `character`: it gets the row's fields
// and says whether it changed them. False when it changed no row or the file could not be
// written.
bool EditStandinCharacterRows(const std::string& work, const std::string& character,
                              const std::function<bool(std::vector<std::string>& fields)>& edit);
