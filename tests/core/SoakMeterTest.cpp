// The soak meter inside a process: its private-byte and handle counts follow what the
// process commits and opens, and its figures file carries the run's lines.
#include "core/app/SoakMeter.h"

#include <gtest/gtest.h>

#include "core/services/WindowsHeaders.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The "name=value" fields of the file's line that starts with `label`.
std::map<std::string, std::string> FieldsOf(const std::string& text, const std::string& label)
{
    std::map<std::string, std::string> fields;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word != label)
            continue;
        while (words >> word)
        {
            const size_t equals = word.find('=');
            if (equals != std::string::npos)
                fields[word.substr(0, equals)] = word.substr(equals + 1);
        }
    }
    return fields;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

TEST(SoakMeter, PrivateBytesFollowCommittedMemory)
{
    const uint64_t before = CSoakMeter::CountPrivateBytes();
    EXPECT_GT(before, 0u);
    const SIZE_T size = 64u << 20;
    // Reserved only: not committed, not counted.
    void* reserved = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_READWRITE);
    ASSERT_NE(nullptr, reserved);
    const uint64_t withReserve = CSoakMeter::CountPrivateBytes();
    EXPECT_LT(withReserve, before + size / 2);
    // Committed: counted, whether touched or not.
    ASSERT_NE(nullptr, VirtualAlloc(reserved, size, MEM_COMMIT, PAGE_READWRITE));
    const uint64_t committed = CSoakMeter::CountPrivateBytes();
    EXPECT_GE(committed, withReserve + size);
    EXPECT_LT(committed, withReserve + size + (8u << 20));
    ASSERT_TRUE(VirtualFree(reserved, 0, MEM_RELEASE));
    EXPECT_LT(CSoakMeter::CountPrivateBytes(), before + size / 2);
}

TEST(SoakMeter, HandlesFollowOpenedHandles)
{
    const uint32_t before = CSoakMeter::CountHandles();
    EXPECT_GT(before, 0u);
    std::vector<HANDLE> events;
    for (int i = 0; i < 300; ++i)
    {
        HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        ASSERT_NE(nullptr, event);
        events.push_back(event);
    }
    const uint32_t opened = CSoakMeter::CountHandles();
    EXPECT_GE(opened, before + 300);
    EXPECT_LE(opened, before + 310);
    // Closing every other one leaves holes in the values; the count still finds the rest.
    for (size_t i = 0; i < events.size(); i += 2)
        CloseHandle(events[i]);
    EXPECT_GE(CSoakMeter::CountHandles(), before + 150);
    EXPECT_LE(CSoakMeter::CountHandles(), before + 160);
    for (size_t i = 1; i < events.size(); i += 2)
        CloseHandle(events[i]);
    EXPECT_LE(CSoakMeter::CountHandles(), before + 10);
}

// A run of one second: nothing until the first frame in the field, the first figures at
// half the run, the end's figures after it, and nothing more after that.
TEST(SoakMeter, FiguresFileOfAShortRun)
{
    char folder[MAX_PATH] = {};
    GetTempPathA(sizeof folder, folder);
    const std::string path = std::string(folder) + "yvex-soak-meter-test.txt";
    std::remove(path.c_str());

    CSoakMeter meter(path, 1.0);
    CSoakMeter::FrameFacts facts;
    facts.connected = true;
    for (int i = 0; i < 5; ++i)
        meter.OnFrame(facts);   // still on the select screen
    EXPECT_TRUE(ReadAll(path).empty());

    facts.inField = true;
    int frames = 0;
    const DWORD start = GetTickCount();
    while (!meter.Finished() && GetTickCount() - start < 20000)
    {
        // A box stands open for ten frames of the run.
        facts.openBoxes = frames >= 5 && frames < 15 ? 1 : 0;
        facts.firstBoxKind = facts.openBoxes > 0 ? 42 : -1;
        meter.OnFrame(facts);
        ++frames;
        Sleep(12);
    }
    ASSERT_TRUE(meter.Finished());
    meter.OnFrame(facts);

    const std::string text = ReadAll(path);
    auto begun = FieldsOf(text, "start");
    EXPECT_EQ("1.0", begun["run_seconds"]) << text;
    EXPECT_EQ("0.5", begun["first_sample_seconds"]) << text;
    auto first = FieldsOf(text, "first");
    ASSERT_FALSE(first.empty()) << text;
    EXPECT_GE(std::atof(first["seconds"].c_str()), 0.5);
    EXPECT_GT(std::strtoull(first["private_bytes"].c_str(), nullptr, 10), 0u);
    EXPECT_GT(std::atoi(first["handles"].c_str()), 0);
    auto end = FieldsOf(text, "end");
    ASSERT_FALSE(end.empty()) << text;
    EXPECT_GE(std::atof(end["seconds"].c_str()), 1.0);
    // Every frame after the first in the field is timed; each slept 12 ms at least.
    EXPECT_EQ(std::to_string(frames - 1), end["frames"]) << text;
    const double median = std::atof(end["median_ms"].c_str());
    EXPECT_GE(median, 10.0) << text;
    EXPECT_GE(std::atof(end["p99_ms"].c_str()), median) << text;
    EXPECT_EQ("1", end["connected"]);
    EXPECT_EQ("10", end["box_frames"]);
    EXPECT_EQ("42", end["first_box_kind"]);
    EXPECT_EQ("0", end["open_boxes"]);
    EXPECT_EQ("0", end["frames_out_of_field"]);
    // Three lines, and none after the end.
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    EXPECT_EQ(3u, lines) << text;
    std::remove(path.c_str());
}
