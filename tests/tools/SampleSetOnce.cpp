/*
 * Runs the data builder once per process in a temporary folder and hands callers one shared
 * result; a missing tool or failed run shows in its status.
 */
#include "tests/tools/SampleSetOnce.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Writes the shared set at its construction and removes its folder at the program's end.
class SampleSetFolder
{
public:
    SampleSetFolder()
    {
        const char* tool = std::getenv("YVEX_DATABUILDER");
        if (tool == nullptr || *tool == '\0') {
            set.output = "YVEX_DATABUILDER is not set";
            return;
        }
        // The process number keeps test runs of several checkouts apart (one temp folder).
        m_root = fs::path(::testing::TempDir()) / ("sample-set-" + std::to_string(getpid()));
        // Process numbers get reused, so an old folder's files could otherwise mix into this set.
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        set.dir = m_root / "out";
        const fs::path printed = m_root / "stdout.txt";
        // Changing into the root first makes the relative "out" land at set.dir.
        const std::string command = "cd '" + m_root.string() + "' && '" + tool + "' sample out > '" +
                                    printed.string() + "' 2> /dev/null";
        const int status = std::system(command.c_str());
        // Exit code 2 arrives as 2; an abnormal end gives -1.
        set.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(printed, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        set.output = text.str();
    }
    ~SampleSetFolder()
    {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        if (!m_root.empty())
            fs::remove_all(m_root, ignored);
    }
    // A destroyed copy would delete the folder still in use.
    SampleSetFolder(const SampleSetFolder&) = delete;
    SampleSetFolder& operator=(const SampleSetFolder&) = delete;

    SampleSet set;

private:
    fs::path m_root;
};

} // namespace

const SampleSet& SharedSampleSet()
{
    static const SampleSetFolder folder;
    return folder.set;
}
