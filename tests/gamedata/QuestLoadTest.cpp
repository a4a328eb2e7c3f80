// Under Wine: the quest manager as the client creates it reads .\Res-Tex\quest.tex with
// the key of keys.ini. Once on the data builder's sample archive, once on an archive the
// data builder packs with one broken entry between good ones.
#include "core/services/KeySettings.h"
#include "gamedata/QuestManager.h"
#include "tests/gamedata/QuestTableSupport.h"
#include "tests/support/StandinLauncher.h"
#include "tests/support/NativeTools.h"
#include "tests/support/UnixShell.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// True for a folder as well as a file. A failed query of whatever cause, not just a missing path,
// reads as absent.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Both tests change the working directory, because the manager opens its archive by a relative
// path. The fixture therefore remembers the starting folder and returns to it after each test.
class QuestLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        builder_ = NativeTool("tools/databuilder/yvex-databuilder");
        ASSERT_TRUE(Exists(builder_)) << "the native data builder is not built: " << builder_;
        source_ = TestEnv("YVEX_SOURCE_DIR");
        binary_ = TestEnv("YVEX_BINARY_DIR");
        keys_ = source_ + "/data/keys.ini";
        // The keys go into the global settings before a test constructs its manager, since the
        // one-argument constructor is given neither a path nor a key.
        ASSERT_TRUE(CKeySettings::Global().LoadFile(keys_)) << CKeySettings::Global().error();
        char folder[MAX_PATH] = {};
        GetCurrentDirectoryA(MAX_PATH, folder);
        home_ = folder;
    }
    // The working directory belongs to the whole process; without this step a later test would
    // resolve relative paths inside this test's folder.
    void TearDown() override { SetCurrentDirectoryA(home_.c_str()); }

    std::string builder_, source_, binary_, keys_, home_;
};

TEST_F(QuestLoad, TheClientReadsTheSampleArchive)
{
    const std::string work = binary_ + "/gamedata/quest-sample";
    ASSERT_TRUE(CopySampleSet(work));
    // Has to precede the construction of the manager, which loads the table in its constructor.
    ASSERT_TRUE(SetCurrentDirectoryA(work.c_str()));
    CQuietQuestHost host;
    CQuestManager manager(&host);
    ASSERT_EQ(manager.Quests().size(), 20u);
    // A fatal assertion, because the lines below dereference the result for this quest.
    ASSERT_NE(manager.FindQuest(1000010), nullptr);
    EXPECT_STREQ(manager.FindQuest(1000010)->QUEST_NAME, "First Flight");
    EXPECT_STREQ(manager.FindQuest(1000010)->QUEST_NPC_INFO.SUCCESS_TALK, "Nicely flown. It's yours.");
    EXPECT_EQ(manager.FindQuest(1000020)->C_REQ_MONSTER.size(), 2u);
    EXPECT_EQ(manager.FindQuest(1000030)->itemSources.size(), 2u);
    EXPECT_EQ(manager.FindQuest(1000040)->C_PAY_EXPERIENCE, 2000);
}

TEST_F(QuestLoad, ABrokenEntryLeavesTheOthersInTheTable)
{
    const std::string scripts = binary_ + "/gamedata/quest-broken-src";
    const std::string work = binary_ + "/gamedata/quest-broken";
    const std::string status = work + ".status";
    // Old folders are removed first so that scripts left by an earlier run can't be packed again.
    // The copied head script supplies $portAster and $greeting, which the entries below use
    // without defining them.
    ASSERT_EQ(RunUnix("rm -rf '" + scripts + "' '" + work + "' && mkdir -p '" + scripts + "' '" + work +
                          "/Res-Tex' && cp '" + source_ + "/data/sample/quests/00head.txt' '" + scripts + "/'",
                      status),
              0);
    // The middle entry fails on its division by zero. The good entry after it shows that loading
    // went on, and that the head's constants were still usable after the failure.
    const struct {
        const char* name;
        const char* text;
    } entries[] = {
        {"/10good.txt", "quest (11) { BASIC_INFO { QUEST_INDEX = $portAster; }; };\n"},
        {"/20bad.txt", "quest (21) { BASIC_INFO { QUEST_INDEX = 1 / 0; }; };\n"},
        {"/30good.txt", "quest (31) { BASIC_INFO { QUEST_NAME = $greeting; }; };\n"},
    };
    for (const auto& entry : entries) {
        // Binary mode keeps each line end a single byte. The stream closes at the end of each
        // pass, so the text is on disk before the builder runs.
        std::ofstream out(scripts + entry.name, std::ios::binary);
        out << entry.text;
    }
    ASSERT_EQ(RunUnix("'" + builder_ + "' pack --key QuestPassword --keys '" + keys_ + "' '" + work +
                          "/Res-Tex/quest.tex' '" + scripts + "' > /dev/null",
                      status),
              0);
    ASSERT_TRUE(SetCurrentDirectoryA(work.c_str()));
    CQuietQuestHost host;
    CQuestManager manager(&host);
    ASSERT_EQ(manager.Quests().size(), 2u);
    // The lookup number 11 comes from the quest block, while QUEST_INDEX is the separate value
    // that $portAster resolves to, 1001.
    EXPECT_EQ(manager.FindQuest(11)->QUEST_INDEX, 1001);
    EXPECT_STREQ(manager.FindQuest(31)->QUEST_NAME, "Pilot, a word.");
    EXPECT_EQ(manager.FindQuest(21), nullptr);

    std::string password;
    ASSERT_TRUE(CKeySettings::Global().GetText("QuestPassword", &password));
    bool brokenNamed = false;
    // One matching line is enough to set brokenNamed, but the password check applies to every
    // traced line, so a trace can name the broken entry without giving away the archive key.
    for (const std::string& line : host.traces) {
        brokenNamed = brokenNamed || line.find("20bad.txt") != std::string::npos;
        EXPECT_EQ(line.find(password), std::string::npos) << line;
    }
    EXPECT_TRUE(brokenNamed);
}

}  // namespace
