#include "core/services/BannedWordFilter.h"
#include "core/services/GameData.h"
#include "core/services/GameDataEntry.h"
#include "core/services/GameRules.h"
#include "world/EffectDefinition.h"
#include "world/ObjectInfoFormat.h"
#include "core/services/KeySettings.h"
#include "interface/FrameAnimationInfo.h"
#include "tools/databuilder/Painter.h"
#include "tests/tools/SampleSetOnce.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Env(const char* name)
{
    const char* v = getenv(name);
    return v ? v : "";
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

class DataBuilderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tool = Env("YVEX_DATABUILDER");
        m_source = Env("YVEX_SOURCE_DIR");
        ASSERT_FALSE(m_tool.empty());
        ASSERT_FALSE(m_source.empty());
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process number keeps test runs of several checkouts apart (one temp folder).
        m_dir = fs::path(::testing::TempDir()) /
                (std::string("databuilder-") + std::to_string(getpid()) + "-" + info->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        ASSERT_TRUE(m_keys.LoadFile(m_source + "/data/keys.ini"));
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Runs the tool with the arguments (each quoted); returns its exit status and
    // keeps its standard output.
    int Run(const std::string& args)
    {
        fs::path out = m_dir / "stdout.txt";
        std::string command = "cd '" + m_dir.string() + "' && '" + m_tool + "' " + args + " > '" +
                              out.string() + "' 2> /dev/null";
        int status = std::system(command.c_str());
        m_output = ReadText(out);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A copy of the sample's sources in the test folder, for a test to spoil.
    fs::path CopySampleSources()
    {
        const fs::path source = m_dir / "source";
        fs::create_directories(source);
        fs::copy(fs::path(m_source) / "data", source / "data", fs::copy_options::recursive);
        return source;
    }

    // Builds the sample from `source` into `out`; returns the exit status and keeps the
    // standard error in m_errors.
    int RunSample(const fs::path& source, const std::string& out)
    {
        const fs::path errors = m_dir / "stderr.txt";
        const std::string command = "cd '" + m_dir.string() + "' && '" + m_tool + "' sample --source '" +
                                    source.string() + "' " + out + " > /dev/null 2> '" + errors.string() + "'";
        const int status = std::system(command.c_str());
        m_errors = ReadText(errors);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The sample set shared by the program's tests (SampleSetOnce.h), in m_sample; fails
    // the test when the builder failed to write it. The tests only read it.
    void UseSample()
    {
        const SampleSet& sample = SharedSampleSet();
        ASSERT_EQ(0, sample.status) << sample.output;
        m_sample = sample.dir;
    }

    std::string Key(const char* name)
    {
        std::string key;
        EXPECT_TRUE(m_keys.GetText(name, &key));
        return key;
    }

    std::string m_tool;
    std::string m_source;
    fs::path m_dir;
    fs::path m_sample;
    CKeySettings m_keys;
    std::string m_output;
    std::string m_errors;
};

TEST_F(DataBuilderTest, PacksFoldersAndFilesAndListsThem)
{
    fs::create_directories(m_dir / "in");
    WriteText(m_dir / "in" / "b.txt", "bravo");
    WriteText(m_dir / "in" / "A.bin", std::string("\x00\x01\x02", 3));
    WriteText(m_dir / "single", "");
    fs::create_directories(m_dir / "in" / "sub");   // folders inside are not taken

    ASSERT_EQ(0, Run("pack out.tex in single"));
    CGameData archive;
    ASSERT_EQ(1, archive.SetFile((m_dir / "out.tex").string().c_str(), 0, nullptr, 0, 1));
    EXPECT_EQ(3, archive.GetEntryCount());
    CGameDataEntry* b = archive.Find("b.txt");
    ASSERT_NE(nullptr, b);
    EXPECT_EQ("bravo", std::string(b->data, b->size));
    CGameDataEntry* a = archive.Find("A.bin");
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(std::string("\x00\x01\x02", 3), std::string(a->data, a->size));
    ASSERT_NE(nullptr, archive.Find("single"));
    EXPECT_EQ(0u, archive.Find("single")->size);

    ASSERT_EQ(0, Run("list out.tex"));
    EXPECT_EQ("A.bin                3\n"
              "b.txt                5\n"
              "single               0\n"
              "3 entries\n",
              m_output);
}

TEST_F(DataBuilderTest, KeyedArchivesUseTheKeysFile)
{
    WriteText(m_dir / "AFList", "darn\r\n");
    std::string keys = "'" + m_source + "/data/keys.ini'";
    ASSERT_EQ(0, Run("pack --key AFListPassword --keys " + keys + " keyed.tex AFList"));

    std::string key = Key("AFListPassword");
    CGameData archive;
    ASSERT_EQ(1, archive.SetFile((m_dir / "keyed.tex").string().c_str(), 1, key.c_str(), (int)key.size(), 1));
    ASSERT_NE(nullptr, archive.Find("AFList"));
    EXPECT_STREQ("darn\r\n", archive.Find("AFList")->data);
    CGameData plain;
    EXPECT_EQ(0, plain.SetFile((m_dir / "keyed.tex").string().c_str(), 0, nullptr, 0, 1));

    EXPECT_EQ(1, Run("list keyed.tex"));
    EXPECT_EQ(0, Run("list keyed.tex --key AFListPassword --keys " + keys));
    EXPECT_NE(std::string::npos, m_output.find("AFList"));
    // A key name that keys.ini does not have.
    EXPECT_EQ(1, Run("pack --key NoSuchKey --keys " + keys + " other.tex AFList"));
    EXPECT_FALSE(fs::exists(m_dir / "other.tex"));
}

TEST_F(DataBuilderTest, RefusesBadInputs)
{
    fs::create_directories(m_dir / "one");
    fs::create_directories(m_dir / "two");
    WriteText(m_dir / "one" / "same", "1");
    WriteText(m_dir / "two" / "same", "2");
    WriteText(m_dir / "twelve_bytes", "x");
    EXPECT_EQ(1, Run("pack dup.tex one two"));          // two entries of one name
    EXPECT_EQ(1, Run("pack long.tex twelve_bytes"));    // name too long for the format
    EXPECT_EQ(1, Run("pack none.tex missing"));
    EXPECT_EQ(2, Run("pack only.tex"));
    EXPECT_EQ(2, Run("list"));
    EXPECT_EQ(2, Run("frobnicate x"));
    EXPECT_EQ(2, Run("pack --bogus a.tex one"));
    EXPECT_EQ(1, Run("list missing.tex"));
}

// The help lines: keyed with HelpTextPassword, the source's lines with CR LF ends, and
// enough of them for the help window's random pick and the level tips.
TEST_F(DataBuilderTest, SampleWritesTheHelpTextWithCrLfLines)
{
    ASSERT_NO_FATAL_FAILURE(UseSample());
    const std::string key = Key("HelpTextPassword");
    const fs::path path = m_sample / "Res-Tex" / "helptext.tex";
    CGameData archive;
    ASSERT_EQ(1, archive.SetFile(path.string().c_str(), 1, key.c_str(), (int)key.size(), 1));
    CGameDataEntry* help = archive.Find("help");
    ASSERT_NE(nullptr, help);
    const std::string text(help->data, help->size);
    const std::string source = ReadText(m_source + "/data/sample/help.txt");
    size_t lines = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++lines;
    EXPECT_GE(lines, 7u);
    EXPECT_EQ(lines, size_t(std::count(source.begin(), source.end(), '\n')));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(text.begin(), text.end(), '\r'))
        << "every line ends in CR LF";
    EXPECT_EQ(0, text.compare(0, 15, source, 0, 15));
}

TEST_F(DataBuilderTest, SampleWritesTheWordList)
{
    ASSERT_NO_FATAL_FAILURE(UseSample());
    std::string key = Key("AFListPassword");
    fs::path path = m_sample / "Res-Tex" / "AFList.tex";
    CGameData archive;
    ASSERT_EQ(1, archive.SetFile(path.string().c_str(), 1, key.c_str(), (int)key.size(), 1));
    CGameDataEntry* list = archive.Find("AFList");
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(ReadText(m_source + "/data/sample/aflist.txt"), std::string(list->data, list->size));

    CBannedWordFilter filter;
    ASSERT_EQ(1, filter.LoadWordArchive(path.string().c_str(), key));
    char text[] = "oh darn it";
    int matches = 0, bytes = 0;
    ASSERT_EQ(1, filter.Filter(text, &matches, &bytes));
    EXPECT_STREQ("oh *****it", text);
    EXPECT_EQ(1, matches);
}

// The effect definitions archive: unkeyed, each entry a 12-byte header with the kind and
// the kind's whole block (172 mesh, 156 sprite, 652 particles, 476 trail bytes).
TEST_F(DataBuilderTest, SampleWritesTheEffectDefinitions)
{
    ASSERT_NO_FATAL_FAILURE(UseSample());
    const fs::path path = m_sample / "Res-Eff" / "effectInfo.inf";
    CGameData archive;
    ASSERT_EQ(1, archive.SetFile(path.string().c_str(), 0, nullptr, 0, 1));
    const struct { const char* name; int32_t kind; uint32_t size; } entries[] = {
        {"06500001", 1, 168}, {"06500002", 0, 184}, {"06500003", 2, 664}, {"06500004", 3, 488},
        {"06500005", 0, 184}, {"06500006", 0, 184}, {"06500007", 1, 168}, {"06500008", 2, 664},
        {"06500009", 1, 168}, {"06500010", 1, 168}, {"06500011", 2, 664}, {"06500012", 2, 664},
        {"06500013", 1, 168},   // the support items' glow
        {"06500014", 1, 168}, {"06500015", 1, 168},   // the booster's streak and its fade
        // The select screen's preview meshes.
        {"06500100", 0, 184}, {"06500101", 0, 184}, {"06500102", 0, 184}, {"06500103", 0, 184},
        {"06500110", 0, 184}, {"06500111", 0, 184}, {"06500112", 0, 184},
        // The field items' boxes, the collected item's flash and the repair drone's spark.
        {"06500300", 0, 184}, {"06500301", 0, 184}, {"06500302", 0, 184}, {"06500303", 1, 168},
        {"06500304", 0, 184}, {"06500305", 1, 168}, {"06500306", 0, 184},
    };
    for (const auto& e : entries) {
        CGameDataEntry* entry = archive.Find(e.name);
        ASSERT_NE(nullptr, entry) << e.name;
        EXPECT_EQ(e.size, entry->size) << e.name;
        int32_t words[3];
        memcpy(words, entry->data, sizeof words);
        EXPECT_EQ(0, words[0]) << e.name;
        EXPECT_EQ(0, words[1]) << e.name;
        EXPECT_EQ(e.kind, words[2]) << e.name;
    }
    // The markers of the units' conditions: mesh definitions without a mesh.
    for (const char* marker : {"00000000", "00000001", "00000002", "00000003", "01000002", "01000004", "01000008",
                               "01000040", "01000080", "01000100", "01000200", "01000400", "01001000"}) {
        CGameDataEntry* entry = archive.Find(marker);
        ASSERT_NE(nullptr, entry) << marker;
        EXPECT_EQ(184u, entry->size) << marker;
    }
    // The shots' sets: a flight sprite, its trail and a burst for each of the 13 sample
    // weapons, then the shield beam's and the muzzle flash's sprites.
    for (int n = 0; n < 41; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "%08d", 6500400 + n);
        CGameDataEntry* entry = archive.Find(name);
        ASSERT_NE(nullptr, entry) << name;
        const bool trail = n < 39 && n % 3 == 1;
        int32_t words[3];
        memcpy(words, entry->data, sizeof words);
        EXPECT_EQ(trail ? 3 : 1, words[2]) << name;
        EXPECT_EQ(trail ? 488u : 168u, entry->size) << name;
    }
    // The skills' sets: an opaque square for each condition (running, prepared, ending) of
    // the 12 sample skills, then the shop purchase flash.
    for (int n = 0; n < 37; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "%08d", 6500500 + n);
        CGameDataEntry* entry = archive.Find(name);
        ASSERT_NE(nullptr, entry) << name;
        int32_t words[3];
        memcpy(words, entry->data, sizeof words);
        EXPECT_EQ(1, words[2]) << name;
        EXPECT_EQ(168u, entry->size) << name;
    }
    // The sample pilot's tracer: its sprite and its trail.
    EXPECT_NE(nullptr, archive.Find("06500450"));
    EXPECT_NE(nullptr, archive.Find("06500451"));
    // The B-Gear's engine mark, a sprite that draws nothing (the inventory's preview draws
    // the gear's flame mesh where a model carries it).
    CGameDataEntry* mark = archive.Find("06351600");
    ASSERT_NE(nullptr, mark);
    EXPECT_EQ(168u, mark->size);
    EXPECT_EQ(22 + 7 + 13 + 41 + 37 + 2 + 1, archive.GetEntryCount());

    // A colour pulse turns only when all four components are full or all four empty: every
    // definition that bounces (count not 0) changes all four at one rate, else it would stop
    // at its first end. The flame's core and the shell pulse for ever.
    auto colourRule = [&](const char* name, int32_t* bounce, std::vector<float>* rates) {
        CGameDataEntry* entry = archive.Find(name);
        int32_t kind = -1;
        std::memcpy(&kind, entry->data + 8, 4);
        const char* block = entry->data + 12;
        size_t at = 0, bounceAt = 0;
        if (kind == 0)
            at = offsetof(MeshEffectDefinition, colourRates), bounceAt = offsetof(MeshEffectDefinition, bounceCount);
        else if (kind == 1)
            at = offsetof(SpriteEffectDefinition, colourRates), bounceAt = offsetof(SpriteEffectDefinition, bounceCount);
        else if (kind == 2)
            at = offsetof(ParticleEffectDefinition, colourRates), bounceAt = offsetof(ParticleEffectDefinition, bounceCount);
        else
            return false;
        rates->resize(4);
        std::memcpy(rates->data(), block + at, 16);
        std::memcpy(bounce, block + bounceAt, 4);
        return true;
    };
    for (const auto& e : entries) {
        int32_t bounce = 0;
        std::vector<float> rates;
        if (!colourRule(e.name, &bounce, &rates) || bounce == 0)
            continue;
        EXPECT_NE(rates[0], 0.0f) << e.name;
        for (int i = 1; i < 4; ++i)
            EXPECT_EQ(rates[i], rates[0]) << e.name << " component " << i;
    }
    for (const char* pulsing : {"06500002", "06500010"}) {
        int32_t bounce = 0;
        std::vector<float> rates;
        ASSERT_TRUE(colourRule(pulsing, &bounce, &rates));
        EXPECT_EQ(-1, bounce) << pulsing;
    }

    // Every sprite texture the definitions name is in spreff.tex; the spark's sheet shows
    // four colours, one per frame.
    CGameData textures;
    ASSERT_EQ(1, textures.SetFile((m_sample / "Res-Tex" / "spreff.tex").string().c_str(), 0, nullptr, 0, 1));
    for (const char* name : {"06700001", "06700003", "06700004", "06700005", "06700007", "06700008", "06700011",
                             "06700012", "06700014"})
        EXPECT_NE(nullptr, textures.Find(name)) << name;
    CGameDataEntry* sheet = textures.Find("06700001");
    ASSERT_NE(nullptr, sheet);
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(ReadDds(reinterpret_cast<const uint8_t*>(sheet->data), sheet->size, &width, &height, &pixels));
    ASSERT_EQ(64, width);
    ASSERT_EQ(64, height);
    const uint32_t frames[4] = {pixels[16 * 64 + 16], pixels[16 * 64 + 48], pixels[48 * 64 + 16], pixels[48 * 64 + 48]};
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            EXPECT_NE(frames[i], frames[j]) << i << " " << j;
}

TEST_F(DataBuilderTest, SampleWritesTheLoadingScreenArchiveWithItsCountAsText)
{
    ASSERT_NO_FATAL_FAILURE(UseSample());
    CGameData load;
    ASSERT_EQ(1, load.SetFile((m_sample / "Res-Tex" / "load.tex").string().c_str(), 0, nullptr, 0, 1));
    // A text line writes its bytes as they stand.
    CGameDataEntry* count = load.Find("loadcount");
    ASSERT_NE(nullptr, count);
    EXPECT_EQ(std::string(count->data, count->size), "3");
    // Flat fields, each in a colour of its own; the bar pictures are one texel wide.
    struct Picture { const char* name; int w, h; };
    const Picture pictures[] = {{"load00", 1024, 768}, {"load01", 1024, 768}, {"load02", 1024, 768},
                                {"LOADingback", 1024, 94}, {"loading", 160, 28}, {"loadbar00", 1, 8},
                                {"loadbar01", 1, 8}, {"copyrigh", 320, 14}, {"quorvanx", 140, 20}};
    std::set<uint32_t> colours;
    for (const Picture& p : pictures) {
        CGameDataEntry* e = load.Find(p.name);
        ASSERT_NE(nullptr, e) << p.name;
        int w = 0, h = 0;
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(ReadDds(reinterpret_cast<const uint8_t*>(e->data), e->size, &w, &h, &pixels)) << p.name;
        EXPECT_EQ(p.w, w) << p.name;
        EXPECT_EQ(p.h, h) << p.name;
        EXPECT_EQ(pixels.front(), pixels.back()) << p.name;
        colours.insert(pixels.front());
    }
    EXPECT_EQ(colours.size(), sizeof pictures / sizeof pictures[0]);
    EXPECT_EQ(10, load.GetEntryCount());
}

TEST_F(DataBuilderTest, SampleWritesTheCinemaArchiveUnkeyed)
{
    ASSERT_NO_FATAL_FAILURE(UseSample());
    CGameData cinema;
    ASSERT_EQ(1, cinema.SetFile((m_sample / "Res-Tex" / "cinema.tex").string().c_str(), 0, nullptr, 0, 1));
    // Each entry: key count, look mode, 120 zero bytes, then 56 bytes per key.
    struct Track { const char* name; int32_t lookMode; };
    for (const Track& t : {Track{"00000001", 1}, Track{"00000002", 2}, Track{"02000001", 0}, Track{"01000001", 0},
                           Track{"99999999", 0}, Track{"07860110", 2}, Track{"00000212", 0}}) {
        CGameDataEntry* e = cinema.Find(t.name);
        ASSERT_NE(nullptr, e) << t.name;
        ASSERT_GE(e->size, 128u) << t.name;
        int32_t words[2];
        std::memcpy(words, e->data, sizeof words);
        EXPECT_GE(words[0], 2) << t.name;
        EXPECT_EQ(words[1], t.lookMode) << t.name;
        EXPECT_EQ(e->size, 128u + 56u * uint32_t(words[0])) << t.name;
        for (int i = 8; i < 128; ++i)
            ASSERT_EQ(e->data[i], 0) << t.name << " byte " << i;
    }
}

// The own craft's path and camera tracks: each starts at the start pose (its first key at
// the origin, upright) and runs 1 to 3 seconds at its keys' speeds.
TEST_F(DataBuilderTest, SampleWritesTheCraftsShortPathAndCameraTracks)
{
    ASSERT_NO_FATAL_FAILURE(UseSample());
    CGameData cinema;
    ASSERT_EQ(1, cinema.SetFile((m_sample / "Res-Tex" / "cinema.tex").string().c_str(), 0, nullptr, 0, 1));
    for (const char* name : {"01000002", "01000003", "01000004", "01000005", "01700000", "01700001", "01800000",
                             "01800001", "05020001", "08000003", "08000004", "08000007", "08000008", "08000009",
                             "08700000", "05010002", "05010003", "05010005", "05020002"}) {
        CGameDataEntry* e = cinema.Find(name);
        ASSERT_NE(nullptr, e) << name;
        int32_t count = 0;
        std::memcpy(&count, e->data, sizeof count);
        ASSERT_GE(count, 2) << name;
        ASSERT_EQ(e->size, 128u + 56u * uint32_t(count)) << name;
        std::vector<float> words(size_t(count) * 14);
        std::memcpy(words.data(), e->data + 128, words.size() * sizeof(float));
        EXPECT_EQ(words[0], 0.0f) << name;
        EXPECT_EQ(words[1], 0.0f) << name;
        EXPECT_EQ(words[2], 0.0f) << name;
        float seconds = 0.0f;
        for (int k = 0; k < count; ++k) {
            EXPECT_EQ(words[size_t(k) * 14 + 7], 1.0f) << name << " key " << k << ": the up vector is a direction";
            if (k + 1 < count) {
                const float* a = &words[size_t(k) * 14];
                const float* b = &words[size_t(k + 1) * 14];
                const float d = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                                          (b[2] - a[2]) * (b[2] - a[2]));
                seconds += d / b[12];
            }
        }
        EXPECT_GE(seconds, 1.0f) << name;
        EXPECT_LE(seconds, 3.0f) << name;
    }
}

TEST_F(DataBuilderTest, SampleWritesTheInterfaceItemAndPrologueArchives)
{
    ASSERT_NO_FATAL_FAILURE(UseSample());
    const fs::path tex = m_sample / "Res-Tex";

    // Every framework picture is a one-level A8R8G8B8 DDS of the listed size.
    CGameData ui;
    ASSERT_EQ(1, ui.SetFile((tex / "interface.tex").string().c_str(), 0, nullptr, 0, 1));
    struct Picture { const char* name; int w, h; };
    const Picture pictures[] = {{"scrline0", 11, 3}, {"scrline1", 11, 1}, {"scrline2", 11, 3},
                                {"c_scrlb", 11, 38}, {"combobak", 1, 1},  {"combosel", 1, 1},
                                {"Name", 226, 130},  {"SelName", 204, 15}, {"Sm-Scroll", 9, 30},
                                {"c_bal0", 8, 6},    {"c_bal1", 1, 6},    {"c_bal4", 1, 1},
                                {"c_bal5", 8, 1},    {"c_bal8", 8, 6}};
    for (const Picture& p : pictures) {
        CGameDataEntry* e = ui.Find(p.name);
        ASSERT_NE(nullptr, e) << p.name;
        int w = 0, h = 0;
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(ReadDds(reinterpret_cast<const uint8_t*>(e->data), e->size, &w, &h, &pixels)) << p.name;
        EXPECT_EQ(p.w, w) << p.name;
        EXPECT_EQ(p.h, h) << p.name;
    }

    // One icon per picture number of the sample items, and the fallback.
    CGameData items;
    ASSERT_EQ(1, items.SetFile((tex / "item.tex").string().c_str(), 0, nullptr, 0, 1));
    std::istringstream csv(ReadText(m_source + "/data/sample/gamedata/items.csv"));
    std::string line;
    int icons = 0;
    while (std::getline(csv, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::istringstream row(line);
        std::string field;
        while (std::getline(row, field, ','))
            fields.push_back(field);
        ASSERT_GE(fields.size(), 21u);
        char name[16];
        std::snprintf(name, sizeof name, "%08ld", std::atol(fields[20].c_str()));
        EXPECT_NE(nullptr, items.Find(name)) << name;
        ++icons;
    }
    EXPECT_GT(icons, 0);
    CGameDataEntry* fallback = items.Find("07900270");
    ASSERT_NE(nullptr, fallback);
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(ReadDds(reinterpret_cast<const uint8_t*>(fallback->data), fallback->size, &w, &h, &pixels));
    EXPECT_EQ(28, w);
    EXPECT_EQ(0xFFFF00FFu, pixels[5 * 28 + 3]);   // magenta

    // The prologue: "info" names two pictures and two tones that the archive holds.
    CGameData prolog;
    ASSERT_EQ(1, prolog.SetFile((tex / "Prolog.tex").string().c_str(), 0, nullptr, 0, 1));
    CGameDataEntry* info = prolog.Find("info");
    ASSERT_NE(nullptr, info);
    FrameAnimationHeader header;
    std::vector<FrameAnimationFrame> frames;
    ASSERT_TRUE(DecodeFrameAnimationInfo(reinterpret_cast<const uint8_t*>(info->data), info->size, &header, &frames));
    EXPECT_EQ(44u + 2 * 28, info->size);
    ASSERT_EQ(2u, frames.size());
    EXPECT_EQ(10, header.maxSeconds);
    EXPECT_FLOAT_EQ(0.5f, frames[0].delay);
    EXPECT_FLOAT_EQ(3.0f, frames[0].display);
    for (const FrameAnimationFrame& f : frames) {
        CGameDataEntry* picture = prolog.Find(f.picture);
        ASSERT_NE(nullptr, picture) << f.picture;
        ASSERT_TRUE(ReadDds(reinterpret_cast<const uint8_t*>(picture->data), picture->size, &w, &h, &pixels));
        EXPECT_EQ(1024, w);
        EXPECT_EQ(768, h);
    }
    for (const char* sound : {header.firstSound, header.secondSound}) {
        CGameDataEntry* wave = prolog.Find(sound);
        ASSERT_NE(nullptr, wave) << sound;
        EXPECT_EQ(0, std::memcmp(wave->data, "RIFF", 4));
    }
}

TEST_F(DataBuilderTest, SampleWritesABodyConditionListForEveryUnitModel)
{
    ASSERT_NO_FATAL_FAILURE(UseSample());
    CGameData info;
    ASSERT_EQ(1, info.SetFile((m_sample / "Res-Eff" / "objectInfo.inf").string().c_str(), 0, nullptr, 0, 1));
    // The near, bare B-Gear in both variants, an armoured gear, and a monster model.
    const uint32_t models[] = {GetUnitModelNumber(0, 0, 1, 0), GetUnitModelNumber(2, 0, 1, 0),
                               GetUnitModelNumber(2, 7010020, 16, 0), 14000200};
    for (uint32_t model : models) {
        char name[16];
        std::snprintf(name, sizeof(name), "%08u", model);
        CGameDataEntry* e = info.Find(name);
        ASSERT_NE(nullptr, e) << name;
        ObjectInfoEntry entry;
        ASSERT_TRUE(ReadObjectInfoEntry(e->data, e->size, &entry)) << name;
        std::set<uint64_t> keys;
        for (const ObjectInfoCondition& c : entry.conditions)
            keys.insert((uint64_t(c.record.keyHigh) << 32) | c.record.keyLow);
        for (uint64_t key : {0x2ull, 0x4ull, 0x8ull, 0x20ull, 0x40ull, 0x80ull, 0x100ull, 0x200ull,
                             0x400ull, 0x1000ull, 0x200000ull})
            EXPECT_EQ(1u, keys.count(key)) << name << " key " << key;
        for (const ObjectInfoCondition& c : entry.conditions) {
            if (c.record.keyLow == 0x8) {
                EXPECT_LT(c.record.animationStart, c.record.animationEnd) << name;
            }
        }
    }

    // Added effects: a monster bursts under 0x8 and its death condition 0x1000; the
    // engines hold only their flames and exhaust ribbons, the larger flame under 0x200.
    auto effectsOf = [&](const char* name, uint64_t key) {
        std::vector<std::string> names;
        CGameDataEntry* e = info.Find(name);
        ObjectInfoEntry entry;
        if (e == nullptr || !ReadObjectInfoEntry(e->data, e->size, &entry))
            return names;
        for (const ObjectInfoCondition& c : entry.conditions)
            if (((uint64_t(c.record.keyHigh) << 32) | c.record.keyLow) == key)
                for (const auto& effect : c.effects)
                    names.push_back(std::string(effect.name) + ":" + std::to_string(effect.kind));
        return names;
    };
    for (uint64_t key : {0x8ull, 0x1000ull}) {
        const auto burst = effectsOf("14000100", key);
        EXPECT_NE(std::find(burst.begin(), burst.end(), "06500003.eff:2"), burst.end()) << key;
        EXPECT_NE(std::find(burst.begin(), burst.end(), "06500002.eff:0"), burst.end()) << key;
    }
    for (const char* engine : {"07020010", "07020020"}) {
        for (uint64_t key : {0x80ull, 0x100ull, 0x400ull})
            EXPECT_EQ(effectsOf(engine, key),
                      (std::vector<std::string>{"06500007.eff:1", "06500010.eff:1", "06500004.eff:3"}))
                << engine;
        EXPECT_EQ(effectsOf(engine, 0x200),
                  (std::vector<std::string>{"06500009.eff:1", "06500010.eff:1", "06500004.eff:3"}))
            << engine;
        EXPECT_TRUE(effectsOf(engine, 0x2).empty()) << engine;
    }

    // The free effect objects show under 0x2: the spark, the spray (its drops follow the
    // craft), the dust, and the stage's motes and shell.
    EXPECT_EQ(effectsOf("01100001", 0x2), (std::vector<std::string>{"06500001.eff:1"}));
    EXPECT_EQ(effectsOf("01100002", 0x2), (std::vector<std::string>{"06500011.eff:2"}));
    EXPECT_EQ(effectsOf("01100003", 0x2), (std::vector<std::string>{"06500012.eff:2"}));
    const auto stage = effectsOf("01100013", 0x2);
    for (const char* shown : {"06500112.eff:0", "06500008.eff:2", "06500002.eff:0"})
        EXPECT_NE(std::find(stage.begin(), stage.end(), shown), stage.end()) << shown;
    {
        CGameDataEntry* e = info.Find("01100002");
        ObjectInfoEntry entry;
        ASSERT_TRUE(e != nullptr && ReadObjectInfoEntry(e->data, e->size, &entry));
        ASSERT_EQ(1u, entry.conditions.size());
        ASSERT_EQ(1u, entry.conditions[0].effects.size());
        EXPECT_EQ(1, entry.conditions[0].effects[0].follow);
        e = info.Find("01100003");
        ASSERT_TRUE(e != nullptr && ReadObjectInfoEntry(e->data, e->size, &entry));
        EXPECT_EQ(0, entry.conditions[0].effects[0].follow);
    }
    // The sample weapons as mounted: model + 100000 (primary) or - 700000 (secondary), and
    // the next number, each show the barrel under the four mount keys.
    for (const char* mount : {"07100010", "07100011", "07100020", "07100021", "07100030", "07100031", "06300110",
                              "06300111", "06300120", "06300121"})
        for (uint64_t key : {0x2ull, 0x800ull, 0x200000ull, 0x80000000ull})
            EXPECT_EQ(effectsOf(mount, key), (std::vector<std::string>{"06500005.eff:0"})) << mount << " " << key;
}

// The effect meshes: one-entry-stream archives; the shell carries its three frame images.
TEST_F(DataBuilderTest, SampleWritesTheEffectMeshes)
{
    ASSERT_NO_FATAL_FAILURE(UseSample());
    const struct { const char* file; int images; } meshes[] = {
        {"06600002.obj", 3}, {"06600005.obj", 0}, {"06600006.obj", 0}};
    for (const auto& m : meshes) {
        CGameData archive;
        ASSERT_EQ(1, archive.SetFile((m_sample / "Res-Eff" / m.file).string().c_str(), 0, nullptr, 0, 1)) << m.file;
        EXPECT_EQ(1 + m.images, archive.GetEntryCount()) << m.file;
        CGameDataEntry* stream = archive.GetFirstEntry();
        ASSERT_NE(nullptr, stream);
        ASSERT_GT(stream->size, 16u);
        EXPECT_EQ(0, std::memcmp(stream->data, "xof 0303txt 0032", 16)) << m.file;
    }
    // The shell's three images differ.
    CGameData shell;
    ASSERT_EQ(1, shell.SetFile((m_sample / "Res-Eff" / "06600002.obj").string().c_str(), 0, nullptr, 0, 1));
    std::set<std::string> images;
    for (const char* name : {"1.bmp", "2.bmp", "3.bmp"}) {
        CGameDataEntry* e = shell.Find(name);
        ASSERT_NE(nullptr, e) << name;
        images.insert(std::string(e->data, e->size));
    }
    EXPECT_EQ(3u, images.size());
}

TEST_F(DataBuilderTest, SampleWritesTheSelectStageAndItsPreviewObjects)
{
    ASSERT_NO_FATAL_FAILURE(UseSample());
    // The four stage pieces: one-entry archives of a text .x mesh.
    for (const char* file : {"select_t.obj", "select_m.obj", "select_l.obj", "select_b.obj"}) {
        CGameData stage;
        ASSERT_EQ(1, stage.SetFile((m_sample / "Res-Obj" / file).string().c_str(), 0, nullptr, 0, 1)) << file;
        EXPECT_EQ(1, stage.GetEntryCount()) << file;
        CGameDataEntry* e = stage.GetFirstEntry();
        ASSERT_NE(nullptr, e);
        ASSERT_GT(e->size, 16u);
        EXPECT_EQ(0, std::memcmp(e->data, "xof 0303txt 0032", 16)) << file;
    }
    // The creation bodies, a default weapon, a default part and the backdrop each show
    // their mesh effect under every preview animation mask.
    CGameData info;
    ASSERT_EQ(1, info.SetFile((m_sample / "Res-Eff" / "objectInfo.inf").string().c_str(), 0, nullptr, 0, 1));
    const struct { uint32_t model; const char* mesh; bool unit; } previews[] = {
        {12000100, "06500100.eff", true}, {12001100, "06500101.eff", true}, {12002100, "06500102.eff", true},
        {12003100, "06500103.eff", true}, {7101950, "06500110.eff", false}, {7002570, "06500111.eff", false},
        {1100013, "06500112.eff", false},
    };
    for (const auto& p : previews) {
        char name[16];
        std::snprintf(name, sizeof(name), "%08u", p.model);
        CGameDataEntry* e = info.Find(name);
        ASSERT_NE(nullptr, e) << name;
        ObjectInfoEntry entry;
        ASSERT_TRUE(ReadObjectInfoEntry(e->data, e->size, &entry)) << name;
        std::set<uint64_t> withMesh, keys;
        for (const ObjectInfoCondition& c : entry.conditions) {
            const uint64_t key = (uint64_t(c.record.keyHigh) << 32) | c.record.keyLow;
            keys.insert(key);
            for (const BodyConditionEffectRecord& r : c.effects)
                if (std::strcmp(r.name, p.mesh) == 0)
                    withMesh.insert(key);
        }
        for (uint64_t key : {0x2ull, 0x800ull, 0x200000ull, 0x80000000ull})
            EXPECT_EQ(1u, withMesh.count(key)) << name << " key " << key;
        EXPECT_EQ(p.unit, keys.count(0x20) == 1) << name;   // units keep their mounts
    }
}

TEST_F(DataBuilderTest, SampleWritesTheSplashPictures)
{
    ASSERT_NO_FATAL_FAILURE(UseSample());
    CGameData steff;
    ASSERT_EQ(1, steff.SetFile((m_sample / "Res-Tex" / "steff.tex").string().c_str(), 0, nullptr, 0, 1));
    struct Picture { const char* name; uint32_t colour; };
    const Picture pictures[] = {{"00000000", 0xFF2050A0}, {"00000002", 0xFFC08040}, {"00000003", 0xFF40A060}};
    for (const Picture& p : pictures) {
        CGameDataEntry* e = steff.Find(p.name);
        ASSERT_NE(nullptr, e) << p.name;
        int w = 0, h = 0;
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(ReadDds(reinterpret_cast<const uint8_t*>(e->data), e->size, &w, &h, &pixels)) << p.name;
        EXPECT_EQ(1024, w);
        EXPECT_EQ(768, h);
        EXPECT_EQ(p.colour, pixels[10 * w + 10]) << p.name;
    }
    EXPECT_EQ(3, steff.GetEntryCount());
}

// The rows of a sample CSV (comments and blank lines skipped), split at commas.
std::vector<std::vector<std::string>> CsvRows(const std::string& path)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(ReadText(path));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> row;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, ','))
            row.push_back(cell);
        rows.push_back(row);
    }
    return rows;
}

TEST_F(DataBuilderTest, SampleGivesEveryUnitModelAMeshAndEverySelectedEffectADefinition)
{
    ASSERT_NO_FATAL_FAILURE(UseSample());
    const fs::path out = m_sample;
    // The gear models of every gear kind in both variants, bare and with each sample armour,
    // and the monsters' models, which share no number with a gear.
    std::vector<uint32_t> armours = {0};
    for (const auto& item : CsvRows(m_source + "/data/sample/gamedata/items.csv"))
        if (item.size() > 1 && std::atoi(item[1].c_str()) == 16)
            armours.push_back(uint32_t(std::strtoul(item[0].c_str(), nullptr, 10)));
    ASSERT_GE(armours.size(), 3u) << "the sample has armours";
    std::set<uint32_t> gears;
    for (uint16_t kind : {uint16_t(1), uint16_t(16), uint16_t(256), uint16_t(4096)})
        for (int variant : {0, 2})
            for (uint32_t armour : armours)
                gears.insert(GetUnitModelNumber(variant, armour, kind, 0));
    std::set<uint32_t> monsters;
    for (const auto& monster : CsvRows(m_source + "/data/sample/gamedata/monsters.csv"))
        monsters.insert(uint32_t(std::strtoul(monster.at(8).c_str(), nullptr, 10)));
    ASSERT_FALSE(monsters.empty());
    for (uint32_t model : monsters)
        EXPECT_EQ(0u, gears.count(model)) << model << " is both a monster's and a gear's model";
    std::set<uint32_t> models = gears;
    models.insert(monsters.begin(), monsters.end());
    for (uint32_t model : models) {
        char name[32];
        std::snprintf(name, sizeof(name), "%08u.obj", model);
        CGameData mesh;
        ASSERT_EQ(1, mesh.SetFile((out / "Res-Obj" / name).string().c_str(), 0, nullptr, 0, 1)) << name;
        CGameDataEntry* x = mesh.GetFirstEntry();
        ASSERT_NE(nullptr, x) << name;
        ASSERT_GT(x->size, 16u) << name;
        EXPECT_EQ(0, std::memcmp(x->data, "xof ", 4)) << name;
    }

    // Every effect name that any set selects has its definition (by its first eight
    // characters, the definition's entry name).
    CGameData info, definitions;
    ASSERT_EQ(1, info.SetFile((out / "Res-Eff" / "objectInfo.inf").string().c_str(), 0, nullptr, 0, 1));
    ASSERT_EQ(1, definitions.SetFile((out / "Res-Eff" / "effectInfo.inf").string().c_str(), 0, nullptr, 0, 1));
    int selected = 0;
    for (CGameDataEntry* e = info.GetFirstEntry(); e != nullptr; e = info.GetNextEntry()) {
        ObjectInfoEntry entry;
        ASSERT_TRUE(ReadObjectInfoEntry(e->data, e->size, &entry)) << e->name;
        for (const ObjectInfoCondition& c : entry.conditions)
            for (const BodyConditionEffectRecord& r : c.effects) {
                const std::string effect(r.name, strnlen(r.name, sizeof r.name));
                EXPECT_NE(nullptr, definitions.Find(effect.substr(0, 8).c_str()))
                    << "set " << e->name << " selects " << effect;
                ++selected;
            }
    }
    EXPECT_GT(selected, 0);
    // The armoured set the client draws a sample pilot with selects its condition markers.
    char armoured[16];
    std::snprintf(armoured, sizeof(armoured), "%08u", GetUnitModelNumber(0, 7010010, 1, 0));
    EXPECT_NE(nullptr, info.Find(armoured));
    EXPECT_NE(nullptr, definitions.Find("01000002"));
}

TEST_F(DataBuilderTest, SampleRefusesASetWhoseNamesSelectNothing)
{
    // A copy of the sample's sources whose body conditions name an effect nobody defines.
    const fs::path source = CopySampleSources();
    {
        std::ofstream rows(source / "data" / "sample" / "objinfo.csv", std::ios::app);
        rows << "10000,0,0,0,0,1,,01999999.eff\n";
    }
    EXPECT_EQ(1, RunSample(source, "out"));
    EXPECT_NE(std::string::npos, m_errors.find("selects \"01999999.eff\", which effectInfo.txt does not define"))
        << m_errors;
    EXPECT_NE(std::string::npos, m_errors.find("objectInfo.inf: set ")) << "the error names the set: " << m_errors;
    EXPECT_FALSE(fs::exists(m_dir / "out" / "Res-Eff" / "effectInfo.inf")) << "nothing after the refused set";

    // The same copy with the name defined builds.
    {
        std::ofstream definitions(source / "data" / "sample" / "effects" / "effectInfo.txt", std::ios::app);
        definitions << "\n[01999999]\nkind = mesh\nname = extra\n";
    }
    EXPECT_EQ(0, RunSample(source, "out2"));
}

// A map's height value sets the ceiling a craft is pressed down to (over the water level):
// one below the map's ground would hold every craft there under the terrain.
TEST_F(DataBuilderTest, SampleRefusesAMapWhoseCeilingLiesBelowItsGround)
{
    // Every sample map keeps its ceiling above its ground: the sample set was written.
    ASSERT_NO_FATAL_FAILURE(UseSample());

    const fs::path source = CopySampleSources();
    const fs::path maps = source / "data" / "sample" / "gamedata" / "maps.csv";
    std::string text = ReadText(maps);
    const size_t row = text.find("\n2001,");
    ASSERT_NE(std::string::npos, row);
    // The seventh column (the height value) of map 2001 set to 0.
    size_t column = row + 1;
    for (int i = 0; i < 6; ++i)
        column = text.find(',', column) + 1;
    text.replace(column, text.find(',', column) - column, "0");
    WriteText(maps, text);
    EXPECT_EQ(1, RunSample(source, "spoiled"));
    EXPECT_NE(std::string::npos, m_errors.find("maps.csv: map 2001 has height value 0")) << m_errors;
    EXPECT_NE(std::string::npos, m_errors.find("lies below its highest ground")) << m_errors;
}

// The music player's sample folder: four MP3 songs of their own tones, and a sub-folder
// named like a song that the player must leave out.
TEST_F(DataBuilderTest, SampleWritesTheMusicPlayersFolder)
{
    ASSERT_NO_FATAL_FAILURE(UseSample());
    const fs::path music = m_sample / "Music";
    EXPECT_TRUE(fs::is_directory(music / "Folder.mp3"));
    std::set<std::string> songs;
    for (const fs::directory_entry& entry : fs::directory_iterator(music)) {
        if (!entry.is_regular_file())
            continue;
        songs.insert(entry.path().filename().string());
        // An MP3 frame header or an ID3 tag at the start, never a left-over wave file.
        std::ifstream in(entry.path(), std::ios::binary);
        unsigned char head[3] = {};
        in.read(reinterpret_cast<char*>(head), 3);
        EXPECT_TRUE((head[0] == 0xFF && (head[1] & 0xE0) == 0xE0) || std::memcmp(head, "ID3", 3) == 0)
            << entry.path();
    }
    const std::set<std::string> expected = {"Tone 300.mp3", "Tone 500.mp3", "Tone 700.mp3",
                                            "Tone 900 with a name too long for its playlist row.mp3"};
    EXPECT_EQ(expected, songs);
}

}  // namespace
