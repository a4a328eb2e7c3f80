#include "tests/support/StandinLauncher.h"

#include "tests/support/NativeTools.h"
#include "tests/support/UnixShell.h"
#include "tools/standin/StandinInventoryFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <vector>

namespace {

// The folders that sample sets were copied into. Each holds about 100 MB and a test run
// makes dozens, so a program whose tests all passed removes them as it ends; a program
// with a failure keeps them to be looked at.
class CopiedSampleFolders {
public:
    ~CopiedSampleFolders()
    {
        if (!::testing::UnitTest::GetInstance()->Passed())
            return;
        // The error_code overload does not throw on a file system error, which in a destructor
        // would end the program; a folder that cannot be removed is passed over.
        std::error_code ignored;
        for (const std::string& folder : folders_)
            std::filesystem::remove_all(WindowsPathOf(folder), ignored);
    }
    void Add(const std::string& folder) { folders_.push_back(folder); }

private:
    std::vector<std::string> folders_;
};

CopiedSampleFolders& CopiedFolders()
{
    // Built on first use, during a test and so after GoogleTest's own instance, which can
    // therefore still be asked for the result when this list is destroyed.
    static CopiedSampleFolders folders;
    return folders;
}

// The work folder as the setup asks for it; false when the shell could not make it.
bool MakeFolder(const std::string& work, StandinFolder kind)
{
    switch (kind) {
    case StandinFolder::SampleSet:
        return MakeSampleFolder(work);
    case StandinFolder::Accounts:
        // The old folder goes first, so nothing of an earlier run is left. The status path lies
        // beside the folder, out of reach of the rm.
        return RunUnix("rm -rf '" + work + "' && mkdir -p '" + work + "/standin' && cp '" +
                           TestEnv("YVEX_SOURCE_DIR") + "/data/sample/standin/accounts.csv' '" + work +
                           "/standin/accounts.csv'",
                       work + ".status") == 0;
    case StandinFolder::Kept:
        break;
    }
    // The results are ignored because an existing folder and absent files are normal here. An old
    // ready.txt must go: WaitForStandinPorts could otherwise read the previous run's ports before
    // the new shell empties the file.
    const std::string windows = WindowsPathOf(work);
    CreateDirectoryA(windows.c_str(), nullptr);
    DeleteFileA((windows + "\\standin.log").c_str());
    DeleteFileA((windows + "\\ready.txt").c_str());
    return true;
}

}  // namespace

// Binds to port 0 so that the system picks a free port, then reads back which one. The socket is
// closed before the return, so the port is free but not reserved; 0 means failure.
int FreeLoopbackPort()
{
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return 0;
    int port = 0;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s != INVALID_SOCKET) {
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int size = sizeof address;
        // The port comes back in network byte order: 8080 is stored as bytes 1F 90, which a
        // little-endian read takes for 36895 until ntohs swaps them.
        if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port = ntohs(address.sin_port);
        closesocket(s);
    }
    // Winsock counts its startups, so this balances the one above without ending another user's.
    WSACleanup();
    return port;
}

// Binary mode keeps line ends as they are. A missing file gives an empty string, the same as an
// empty one.
std::string ReadTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool CopySampleSet(const std::string& work)
{
    // The set is written once and copied: see the script.
    const std::string source = TestEnv("YVEX_SOURCE_DIR");
    // Noted before the copy runs, so a copy that fails halfway is covered too.
    CopiedFolders().Add(work);
    return RunUnix("sh '" + source + "/tests/support/copy-sample-set.sh' '" +
                       NativeTool("tools/databuilder/yvex-databuilder") + "' '" + TestEnv("YVEX_BINARY_DIR") +
                       "/sample-sets' '" + source + "/data' '" + work + "'",
                   work + ".status") == 0;
}

bool MakeSampleFolder(const std::string& work)
{
    return CopySampleSet(work) &&
           RunUnix("cp '" + TestEnv("YVEX_SOURCE_DIR") + "/data/keys.ini' '" + work + "/'", work + ".status") == 0;
}

bool StandinLauncher::Start(const std::string& workFolder, const StandinSetup& setup, std::string* why)
{
    work = workFolder;
    folder = WindowsPathOf(work);
    const std::string standin = NativeTool("tools/standin/yvex-standin");
    // Checked before the folder is made, which spares a large copy when there is no program to
    // run.
    if (GetFileAttributesA(standin.c_str()) == INVALID_FILE_ATTRIBUTES) {
        *why = "the native stand-in is not built: " + standin;
        return false;
    }
    if (!MakeFolder(work, setup.folder)) {
        *why = setup.folder == StandinFolder::SampleSet ? "the data builder could not write the sample set"
                                                        : "the stand-in's folder could not be made";
        return false;
    }
    if (setup.prepare && !setup.prepare(work, folder, why))
        return false;
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the server starts.
    if (!setup.script.empty())
        std::ofstream(work + "/script.txt", std::ios::binary) << setup.script;
    std::string arguments = setup.arguments;
    // The bare file name works because StartStandin changes into the work folder first. Arguments
    // "-a" become "-a --script script.txt"; empty ones get no leading space.
    if (!setup.script.empty())
        arguments += (arguments.empty() ? "" : " ") + std::string("--script script.txt");
    // Set on this process so that the child inherits them, and deleted right after the launch so
    // that later children do not. A value the variable had before is not restored.
    for (const auto& variable : setup.environment)
        SetEnvironmentVariableA(variable.first.c_str(), variable.second.c_str());
    started_ = StartStandin(standin, work, arguments);
    for (const auto& variable : setup.environment)
        SetEnvironmentVariableA(variable.first.c_str(), nullptr);
    if (!started_) {
        *why = "the stand-in could not start";
        return false;
    }
    // On a timeout `started_` stays true, so Stop still ends the server.
    if (!WaitForStandinPorts(work + "/ready.txt", setup.readyTimeoutMs, &fieldPort, &imPort)) {
        *why = "the stand-in did not report its ports: " + Log();
        return false;
    }
    return true;
}

void StandinLauncher::Stop()
{
    if (started_)
        RunUnix(StopStandinCommand(work), work + ".kill");
    // Makes a second Stop do nothing.
    started_ = false;
}

std::string StandinLauncher::Log() const { return ReadTextFile(work + "/standin.log"); }

// Treats the file as an array of fixed-size entries and passes each to `edit`, which can change
// entries but not add or drop them. An empty file, or one whose size is not a whole number of
// entries, is refused before anything is written.
bool EditStandinStoreLists(const std::string& work, const std::function<void(StandinInventoryEntry&)>& edit)
{
    const std::string path = work + "/standin/inventory.tex";
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    if (bytes.empty() || bytes.size() % sizeof(StandinInventoryEntry) != 0)
        return false;
    for (size_t at = 0; at < bytes.size(); at += sizeof(StandinInventoryEntry)) {
        // Edited as a copy, since the byte buffer promises no alignment for the entry type.
        StandinInventoryEntry entry;
        std::memcpy(&entry, bytes.data() + at, sizeof entry);
        edit(entry);
        std::memcpy(bytes.data() + at, &entry, sizeof entry);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

// Edits every entry with that unique number; false also when there is none.
bool EditStandinStoreItem(const std::string& work, uint64_t uniqueNumber,
                          const std::function<void(StandinInventoryEntry&)>& edit)
{
    bool found = false;
    const bool edited = EditStandinStoreLists(work, [&](StandinInventoryEntry& entry) {
        if (entry.record.uniqueNumber != uniqueNumber)
            return;
        edit(entry);
        found = true;
    });
    return edited && found;
}

// `owner` is asked for each entry and must return the number it was given where nothing should
// change.
bool RenumberStandinStoreLists(const std::string& work, const std::function<uint32_t(uint32_t)>& owner)
{
    return EditStandinStoreLists(work, [&](StandinInventoryEntry& entry) {
        entry.characterNumber = owner(entry.characterNumber);
    });
}

// Entries already under `to` stay, so the lists merge: moving 7 to 9 turns owners 7, 8, 9 into 9,
// 8, 9.
bool MoveStandinStoreList(const std::string& work, uint32_t from, uint32_t to)
{
    return RenumberStandinStoreLists(work, [&](uint32_t character) { return character == from ? to : character; });
}

// `edit` returns whether it changed the row. On false the row keeps its original text, even if the
// fields were touched, and the file is rewritten only if some row was changed.
bool EditStandinCharacterRows(const std::string& work, const std::string& character,
                              const std::function<bool(std::vector<std::string>& fields)>& edit)
{
    const std::string path = work + "/standin/accounts.csv";
    std::istringstream lines(ReadTextFile(path));
    std::string line, text;
    bool edited = false;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::stringstream row(line);
        for (std::string field; std::getline(row, field, ',');)
            fields.push_back(field);
        // The character number is the row's fifth field.
        if (fields.size() > 4 && fields[4] == character && edit(fields)) {
            edited = true;
            line.clear();
            for (size_t i = 0; i < fields.size(); ++i)
                line += (i > 0 ? "," : "") + fields[i];
        }
        text += line + "\n";
    }
    if (!edited)
        return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out);
}
