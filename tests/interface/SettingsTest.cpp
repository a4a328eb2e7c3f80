// The options file, the character settings file and the quick-slot rows as the interface
// root loads, defaults and saves them: the bytes on disk and the bodies handed to the
// field socket.
#include "interface/CharacterEnv.h"
#include "interface/GameOptions.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/SettingsFiles.h"
#include "windows/items/QuickSlotBar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives the same empty vector as a file of no bytes, so the tests ask
// fs::exists when absence itself matters. Binary mode keeps the count and the bytes exactly as
// they are on disk.
std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return bytes;
    uint8_t chunk[256];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);
    return bytes;
}

// It returns void because ASSERT_NE needs that; a failed assertion leaves just this helper, and
// the calling test runs on. An empty vector still creates the file, with no bytes in it.
void PutFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// Builds a file image of little-endian 32-bit words, zero where no word is given. Word 10 set to
// -500 (0xFFFFFE0C) puts 0C FE FF FF at bytes 40 to 43.
std::vector<uint8_t> Words(std::initializer_list<std::pair<int, int32_t>> set, size_t size = 112)
{
    std::vector<uint8_t> bytes(size, 0);
    for (const auto& [word, value] : set) {
        const uint32_t v = uint32_t(value);
        for (int b = 0; b < 4; ++b)
            if (size_t(4 * word + b) < size)
                bytes[4 * word + b] = uint8_t(v >> (8 * b));
    }
    return bytes;
}

struct Sent {
    uint16_t type;
    std::vector<uint8_t> body;
};

// A root working in a folder of its own, with the application's parts as hooks.
struct SettingsFixture : ::testing::Test {
    fs::path folder;
    GameOptions options{};
    CharacterEnv env{};
    CInterfaceRoot root;
    std::vector<Sent> sent;
    uint32_t unique = 0;
    // The hook delivers a uint8_t, so -1 can only mean that it was not called.
    int personView = -1;
    int32_t craftWords[3] = {-1, -1, -1};

    // The globals point at the fixture's own members, and the hooks record what the root passes
    // out. The camera and craft hooks are set after the interface is created, so personView and
    // craftWords are still -1 when a test begins.
    void SetUp() override
    {
        folder = fs::temp_directory_path() /
                 ("yvex-settings-" + std::to_string(std::random_device()()) +
                  "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        g_pGameOptions = &options;
        g_pCharacterEnv = &env;
        root.optionsPath = (folder / "option.sys").string();
        root.characterFolder = folder.string() + "/";
        root.writeFieldMessage = [this](uint16_t type, const void* body, size_t length) {
            const uint8_t* p = static_cast<const uint8_t*>(body);
            // The body is copied, so a test can read it after the sender's buffer is gone.
            sent.push_back({type, std::vector<uint8_t>(p, p + length)});
            return 1;
        };
        // Reads the member at each call, which lets a test change the character after SetUp.
        root.ownCharacterUnique = [this] { return unique; };
        root.CreateInGameInterface();
        root.setPersonView = [this](uint8_t view) { personView = view; };
        root.applyCraftOptions = [this](int32_t a, int32_t b, uint8_t c) {
            craftWords[0] = a;
            craftWords[1] = b;
            craftWords[2] = c;
        };
    }
    // The globals must not outlive the fixture members they point to.
    void TearDown() override
    {
        g_pGameOptions = nullptr;
        g_pCharacterEnv = nullptr;
        fs::remove_all(folder);
    }
    std::string OptionsPath() const { return root.optionsPath; }
};

// Fills each word with 77, a value no default uses, so a word that the reset leaves alone can be
// told from one it writes.
GameOptions DefaultsFor(int level)
{
    GameOptions o{};
    for (int32_t& w : o.words)
        w = 77;
    ResetGameOptions(o, level);
    return o;
}

TEST(GameOptionDefaults, FollowTheMachineLevelAndNeverWriteWordsThreeAnd27)
{
    struct Case { int level; int32_t w1, w2, w4, w5, w7, w8; };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 0},
        {1, 4, 7, 4, 4, 0, 0},
        {2, 9, 9, 9, 9, 0, 0},
        {3, 77, 77, 77, 77, 77, 77},   // an unknown level leaves the detail words
        {-1, 77, 77, 77, 77, 77, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const GameOptions o = DefaultsFor(c.level);
        EXPECT_EQ(c.w1, o.words[1]);
        EXPECT_EQ(c.w2, o.words[2]);
        EXPECT_EQ(c.w4, o.words[4]);
        EXPECT_EQ(c.w5, o.words[5]);
        EXPECT_EQ(c.w7, o.words[7]);
        EXPECT_EQ(c.w8, o.words[8]);
        EXPECT_EQ(77, o.words[3]);
        EXPECT_EQ(77, o.words[27]);
        // Both defaults lie within the limits that loading clamps to: -10000 to 0 for word 10 and
        // 0 to 100 for word 11.
        EXPECT_EQ(-2000, o.words[10]);
        EXPECT_EQ(8, o.words[11]);
        // With the checks above, these two lists cover all 28 words. They hold for the unknown
        // levels too: such a level skips only the detail words, not the whole reset.
        for (int w : {0, 6, 9, 18, 19, 24, 25, 26})
            EXPECT_EQ(0, o.words[w]) << "word " << w;
        for (int w : {12, 13, 14, 15, 16, 17, 20, 21, 22, 23})
            EXPECT_EQ(1, o.words[w]) << "word " << w;
    }
}

TEST_F(SettingsFixture, AnOptionsFileOfExactly112BytesLoadsClampedAndReachesCameraAndCraft)
{
    // Each value is clamped on its own: 500 falls to 0 and 250 to 100, -20000 rises to -10000 and
    // -5 to 0, while -3000 and 40 pass unchanged.
    struct Case { int32_t volume, music, wantVolume, wantMusic; };
    const Case cases[] = {
        {500, 250, 0, 100},
        {-20000, -5, -10000, 0},
        {-3000, 40, -3000, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        // The camera hook and the last craft argument take a uint8_t, so 0x101 arrives as 1 and
        // 0x1FF as 255. Word 27 has no clamp here and keeps its -9.
        PutFile(OptionsPath(), Words({{0, 3}, {9, 0x101}, {10, c.volume}, {11, c.music},
                                      {23, 5}, {24, 6}, {26, 0x1FF}, {27, -9}}));
        EXPECT_EQ(1, root.LoadOptions());
        EXPECT_EQ(3, options.words[0]);
        EXPECT_EQ(c.wantVolume, options.words[10]);
        EXPECT_EQ(c.wantMusic, options.words[11]);
        EXPECT_EQ(-9, options.words[27]);
        EXPECT_EQ(1, personView);                // the low byte of word 9
        EXPECT_EQ(5, craftWords[0]);
        EXPECT_EQ(6, craftWords[1]);
        EXPECT_EQ(0xFF, craftWords[2]);          // the low byte of word 26
        EXPECT_EQ(112u, FileBytes(OptionsPath()).size()) << "a good file is not rewritten";
    }
}

TEST_F(SettingsFixture, AnyOtherOptionsFileGivesTheDefaultsRewrittenAs112Bytes)
{
    // Level 1 gives words 1 and 2 the values 4 and 7, which neither the zero-filled file nor
    // another level would give.
    root.machineLevel = 1;
    struct Case { const char* name; int size; };   // -1: no file
    const Case cases[] = {{"111 bytes", 111}, {"113 bytes", 113}, {"empty", 0}, {"none", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before left a good file of 112 bytes here, which would otherwise be loaded in
        // the "none" case.
        fs::remove(OptionsPath());
        if (c.size >= 0)
            PutFile(OptionsPath(), Words({{10, -100}, {11, 50}}, size_t(c.size)));
        // The reload that ends each case does reach the camera, so the mark has to be set again.
        personView = -1;
        EXPECT_EQ(0, root.LoadOptions());
        EXPECT_EQ(-1, personView) << "the defaults are not pushed to the camera";
        EXPECT_EQ(-2000, options.words[10]);
        EXPECT_EQ(4, options.words[1]);
        EXPECT_EQ(7, options.words[2]);
        uint8_t expected[112];
        // The expected bytes come from the options in memory because the reset does not write
        // words 3 and 27, so the defaults alone do not fix the whole file.
        EncodeGameOptions(options, expected);
        EXPECT_EQ(std::vector<uint8_t>(expected, expected + 112), FileBytes(OptionsPath()));
        EXPECT_EQ(1, root.LoadOptions()) << "the rewritten file loads";
    }
}

TEST_F(SettingsFixture, AFailedSaveKeepsTheOldFileAndReportsZero)
{
    const std::vector<uint8_t> old = Words({{0, 2}, {10, -500}});
    PutFile(OptionsPath(), old);
    ASSERT_EQ(1, root.LoadOptions());
    // Changed in memory only; the file still holds 2 in word 0 until a save succeeds.
    options.words[0] = 9;
    // The temporary file beside it cannot be made: a folder of that name stands there.
    fs::create_directories(OptionsPath() + ".new");
    // The save goes through the ".new" file, so when that cannot be opened the old options file
    // has not been touched yet.
    EXPECT_EQ(0, root.SaveOptions());
    EXPECT_EQ(old, FileBytes(OptionsPath()));
    fs::remove(OptionsPath() + ".new");
    EXPECT_EQ(1, root.SaveOptions());
    EXPECT_EQ(9, int(FileBytes(OptionsPath())[0]));
    EXPECT_FALSE(fs::exists(OptionsPath() + ".new"));

    // No folder at all: nothing written, 0.
    root.optionsPath = (folder / "missing" / "option.sys").string();
    EXPECT_EQ(0, root.SaveOptions());
}

TEST_F(SettingsFixture, CharacterSettingsLoadAlwaysAsksForTheRowsFirst)
{
    const std::string envPath = (folder / "4711.env").string();
    // size is the length of the settings file, with -1 for none; loaded is the expected return
    // value and help the expected help word.
    struct Case { const char* name; uint32_t unique; int size; int loaded; int32_t help; };
    const Case cases[] = {
        {"character 0", 0, 4, 0, 55},        // record untouched
        {"4 bytes", 4711, 4, 1, 0},
        {"0 bytes", 4711, 0, 0, 1},          // reset: help on, slots empty
        {"5 bytes", 4711, 5, 0, 1},
        {"no file", 4711, -1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Marks that differ from both outcomes: a load gives help word 0 and a reset gives 1, so
        // 55 shows that the record was not touched.
        env.helpWindow = 55;
        env.slotNumber[3] = 8;
        env.slotUnique[3] = 99;
        sent.clear();
        unique = c.unique;
        fs::remove(envPath);
        // In the "character 0" case a valid file for 4711 is present, yet it has no effect because
        // the current character is 0.
        if (c.size >= 0)
            PutFile(envPath, std::vector<uint8_t>(size_t(c.size), 0));
        EXPECT_EQ(c.loaded, root.LoadCharacterEnv());
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(0x4212, sent[0].type);
        EXPECT_TRUE(sent[0].body.empty());
        EXPECT_EQ(c.help, env.helpWindow);
        // Slots are cleared only when there is a character but no file of exactly 4 bytes. A good
        // file carries just the help word, so loading it leaves the slots at 8 and 99.
        const bool reset = c.unique != 0 && c.loaded == 0;
        EXPECT_EQ(reset ? 0 : 8, env.slotNumber[3]);
        EXPECT_EQ(reset ? 0u : 99u, env.slotUnique[3]);
    }
}

TEST_F(SettingsFixture, SavingSendsTheRowsAsTheBarHoldsThemAndWritesTheHelpWord)
{
    unique = 31;
    // Four different bytes make the byte order visible in the file: 4, 3, 2, 1.
    env.helpWindow = 0x01020304;
    // Row 0: all stored, all gone now. Row 1: empty and stays empty. Row 2: slot 0 kept
    // (and changed to what the bar holds), slot 1 removed, slot 5 newly filled.
    for (int k = 0; k < 8; ++k)
        env.slotNumber[k] = 100 + k;
    env.slotNumber[16] = 500;
    env.slotNumber[17] = 501;
    CQuickSlotBar& bar = *root.mainInterface->quickSlotBar;
    // Slots are numbered through all rows, eight to a row: 16 is row 2 slot 0, and 21 is row 2
    // slot 5.
    bar.SetSlot(16, 600, 1);
    bar.SetSlot(21, 700, 2);

    int32_t saved = 0;
    EXPECT_EQ(1, root.SaveCharacterEnv(&saved));
    EXPECT_EQ(1, saved);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(0x4214, sent[0].type);
    ASSERT_EQ(108u, sent[0].body.size());
    // The body is three rows of 36 bytes, each a leading word and eight slot words. word(2, 6)
    // reads at 72 + 24 = 96, which is slot 5 of row 2.
    auto word = [&](int row, int i) {
        uint32_t v;
        std::memcpy(&v, sent[0].body.data() + 36 * row + 4 * i, 4);
        return v;
    };
    // The leading word is 1 only for a row that had stored slots and now has none. Row 1 never had
    // one, and row 2 still holds two, so both send 0.
    EXPECT_EQ(1u, word(0, 0));
    EXPECT_EQ(0u, word(1, 0));
    EXPECT_EQ(0u, word(2, 0));
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(0u, word(0, 1 + k));
        EXPECT_EQ(0u, word(1, 1 + k));
    }
    const uint32_t row2[8] = {600, 0, 0, 0, 0, 700, 0, 0};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(row2[k], word(2, 1 + k)) << k;
        // The record takes over what was sent: slot 17 drops from 501 to 0 and slot 21 becomes
        // 700.
        EXPECT_EQ(int32_t(row2[k]), env.slotNumber[16 + k]) << "stored back";
    }
    EXPECT_EQ((std::vector<uint8_t>{4, 3, 2, 1}), FileBytes((folder / "31.env").string()));
}

TEST_F(SettingsFixture, NothingIsSavedWithoutMainInterfaceOrCharacter)
{
    struct Case { bool mainInterface; uint32_t unique; };
    // The order matters: the first case deletes the interface under a valid character, and the
    // second creates it again so that only the character is lacking. sent is not cleared between
    // them, so it must stay empty throughout.
    for (const Case& c : {Case{false, 31}, Case{true, 0}}) {
        if (!c.mainInterface)
            root.DeleteInGameInterface();
        else
            root.CreateInGameInterface();
        unique = c.unique;
        int32_t saved = 0;
        EXPECT_EQ(0, root.SaveCharacterEnv(&saved));
        EXPECT_EQ(0, saved);
        EXPECT_TRUE(sent.empty());
        EXPECT_FALSE(fs::exists(folder / "31.env"));
    }
}

TEST(SettingsFileReaders, TakeOnlyTheirExactSize)
{
    // The buffer is longer than each size tried, so only the size passed in decides. Bytes of 0xFF
    // decode to -1, and a refused size must leave the old 42 and 7 in place.
    const std::vector<uint8_t> bytes(200, 0xFF);
    for (size_t size : {size_t(0), size_t(4), size_t(111), size_t(112), size_t(113)}) {
        GameOptions o{};
        o.words[5] = 42;
        EXPECT_EQ(size == 112, DecodeGameOptions(bytes.data(), size, o)) << size;
        EXPECT_EQ(size == 112 ? -1 : 42, o.words[5]);
        int32_t help = 7;
        EXPECT_EQ(size == 4, DecodeCharacterEnvFile(bytes.data(), size, &help)) << size;
        EXPECT_EQ(size == 4 ? -1 : 7, help);
    }
    // The largest 32-bit number is printed unsigned, not as -1.
    EXPECT_EQ("4294967295.env", CharacterEnvFileName(0xFFFFFFFFu));
}

}  // namespace
