// The data builder's sample game data: the installed cache file and the stand-in's
// record file, checked through the cache's own reader against the source tables.
#include "core/services/GameData.h"
#include "core/services/GameDataEntry.h"
#include "tests/gamedata/InfoCacheTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

const std::vector<size_t> kRecordSizes = {424, 76, 12, 112, 1080, 0, 140, 56};

// The builder writes the sample once for the program (seconds under the sanitizers); the
// tests only read it.
class SampleGameData : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* builder = std::getenv("YVEX_DATABUILDER");
        if (builder == nullptr)
            return;
        out_ = MakeScratchFolder("sample");
        std::string command = std::string("'") + builder + "' sample '" + out_ + "' > /dev/null";
        status_ = std::system(command.c_str());
    }
    static void TearDownTestSuite() {
        std::error_code e;
        if (!out_.empty())
            std::filesystem::remove_all(out_, e);
        out_.clear();
    }
    void SetUp() override {
        ASSERT_NE(std::getenv("YVEX_DATABUILDER"), nullptr);
        ASSERT_EQ(status_, 0);
    }
    static std::string out_;
    static int status_;
};

std::string SampleGameData::out_;
int SampleGameData::status_ = -1;

TEST_F(SampleGameData, InstalledFileHoldsTheMapsAndTheShippedRecords) {
    std::vector<ParsedBlock> blocks = SplitBlocks(ReadFileBytes(out_ + "Res-Tex/omi.tex"), kRecordSizes);
    ASSERT_EQ(blocks.size(), 8u);
    for (int32_t kind = 0; kind < 8; ++kind) {
        EXPECT_EQ(blocks[kind].kind, kind);
    }
    // Shipped rows of the tables: 10 items (the jammer and mine sense badges and the
    // revival card among them), the 5 field items (drops, dummy, drone, decoy), the 13
    // weapons of the shots and the mine, the 13 skills, the second character's mine weapon,
    // 2 monsters (one the tutorial's training monster), 8 map objects (with the landing
    // pad, the city's square and the tutorial's checkpoint ring) and the warp gate with its
    // 3 event markers, 1 rare, 1 + 13 + 2 + 2 buildings (the city frame's buildings of city
    // 1001, the shop pad's, the two laboratory pads' and the warehouse's and skill
    // school's, the 3 city facilities' pads, the occupation office's pad with the briefing
    // room of its group, and city 1001's mission hall, briefing hall and goods agency); 5
    // maps (with the tutorial's 8001). The item tooltip's two items with a description, the
    // cash shop's 11 goods, the skill school's 19 lessons and the 2 private-shop skills.
    const int32_t counts[] = {10 + 5 + 13 + 1 + 13 + 1 + 2 + 11 + 19 + 2, 2, 8 + 4, 1, 1 + 13 + 2 + 2 + 3 + 2 + 3, 0, 5, 0};
    for (int32_t kind = 0; kind < 8; ++kind) {
        EXPECT_EQ(blocks[kind].count, counts[kind]) << kind;
    }

    CacheFixture f(out_ + "Res-Tex/");
    ASSERT_TRUE(f.cache->Load());
    EXPECT_TRUE(f.cache->LoadWasComplete());
    const MapInfo* map = f.cache->GetMapInfo(3001);
    ASSERT_NE(map, nullptr);
    EXPECT_STREQ(map->name, "Cinder Plains");
    EXPECT_EQ(map->homeCity, 1001);
    EXPECT_EQ(map->requiredQuest, 1000010u);
    EXPECT_EQ(map->fogColor[0], 0xB0A090u);
    EXPECT_EQ(map->pvpPossible, 1);
    const ItemInfo* vulcan = f.cache->GetItemInfo(7000010);
    ASSERT_NE(vulcan, nullptr);
    EXPECT_STREQ(vulcan->name, "Vulcan Mk1");
    EXPECT_EQ(vulcan->price, 1500u);
    EXPECT_FLOAT_EQ(vulcan->maxValue, 18.0f);
    EXPECT_EQ(f.cache->GetItemInfo(7000030), nullptr) << "not shipped";
    ASSERT_NE(f.cache->GetBuildingNpcInfo(1), nullptr);
    EXPECT_STREQ(f.cache->GetBuildingNpcInfo(1)->talkText, "Everything that shoots is on these racks.");
}

TEST_F(SampleGameData, StandinFileHoldsEveryServerRecord) {
    std::vector<ParsedBlock> blocks = SplitBlocks(ReadFileBytes(out_ + "standin/gameinfo.tex"), kRecordSizes);
    ASSERT_EQ(blocks.size(), 5u);
    // 18 items (the jammer and mine sense badges and the revival card among them), the 5
    // field items, the 13 weapons of the shots and the mine, the 13 skills, the second
    // character's mine weapon; the monsters with the tutorial's training monster; map
    // objects with the landing pad, the city's square and the tutorial's checkpoint ring,
    // and the 3 event markers of the warp gate; the item tooltip's 17 items and a skill;
    // the inventory's 23 items of use; the shop's 3 colours and a bundle of rounds; the
    // HUD's timed item; the cash shop's 11 goods; the laboratories' three cards and mix
    // result; the skill school's 19 lessons and the 2 private-shop skills. Buildings: the
    // first three, the city frame's 13, the two laboratory pads' and the warehouse's and
    // skill school's, the 3 city facilities' pads, the occupation office's pad with the
    // briefing room, and city 1001's mission hall, briefing hall and goods agency.
    const int32_t counts[] = {18 + 5 + 13 + 1 + 13 + 1 + 18 + 23 + 4 + 1 + 11 + 4 + 19 + 2, 5, 11 + 3, 3,
                              3 + 13 + 2 + 2 + 3 + 2 + 3};
    for (int32_t kind = 0; kind < 5; ++kind) {
        EXPECT_EQ(blocks[kind].kind, kind);
        EXPECT_EQ(blocks[kind].count, counts[kind]) << kind;
    }
    CacheFixture f;
    std::vector<uint8_t> bytes = ReadFileBytes(out_ + "standin/gameinfo.tex");
    ASSERT_TRUE(f.cache->LoadFromBytes(bytes.data(), bytes.size()));
    const MonsterInfo* sentinel = f.cache->GetMonsterInfo(2001100);
    ASSERT_NE(sentinel, nullptr);
    EXPECT_STREQ(sentinel->name, "Border Sentinel");
    EXPECT_EQ(sentinel->maxHp, 9000);
    EXPECT_EQ(sentinel->classCode, 12);
    EXPECT_FLOAT_EQ(sentinel->scale, 2.0f);
    EXPECT_EQ(sentinel->modelNumber, 14001100u);
    const RareItemInfo* heavy = f.cache->GetRareItemInfo(102);
    ASSERT_NE(heavy, nullptr);
    EXPECT_EQ(heavy->optionCodes[1], 75);
    EXPECT_FLOAT_EQ(heavy->optionValues[1], 0.1f);
    EXPECT_EQ(f.cache->GetMapObjectInfo(3003500)->kind, 1);
    EXPECT_EQ(f.cache->GetItemInfo(7030010)->stackUnit, 100);
}

TEST_F(SampleGameData, SkillRecordsCarryTheSkillFieldsInTheirOwnColumns) {
    CacheFixture f(out_ + "Res-Tex/");
    ASSERT_TRUE(f.cache->Load());
    // The timed skill: kind 2, own target, 5 skill points, any weapon, level 1, its reuse and
    // active times and its effect; none of a weapon's firing fields.
    const ItemInfo* timed = f.cache->GetItemInfo(7812021);
    ASSERT_NE(timed, nullptr);
    EXPECT_STREQ(timed->name, "Overdrive");
    EXPECT_EQ(timed->kind, 52);
    EXPECT_EQ(timed->skillKind, 2);
    EXPECT_EQ(timed->skillTargetType, 0);
    EXPECT_EQ(timed->skillPoints, 5);
    EXPECT_EQ(timed->targetKind, 40);
    EXPECT_EQ(timed->reserved183[192 - 183], 1) << "the level shown";
    EXPECT_EQ(timed->reattackTime, 60000u);
    EXPECT_EQ(timed->overheatTime, 30000u);
    EXPECT_EQ(timed->modelNumber, 7860030u);
    EXPECT_EQ(timed->continuousFireCount, 0);
    EXPECT_EQ(timed->multiShotCount, 0);
    EXPECT_EQ(timed->concurrentTargets, 0);
    // The charge skill (group 2, kind 1) with its camera track, the prepared attack with its
    // preparation time, the target skills, the summon with its option 149.
    const ItemInfo* charge = f.cache->GetItemInfo(7832011);
    ASSERT_NE(charge, nullptr);
    EXPECT_EQ(charge->skillKind, 1);
    EXPECT_EQ(charge->cameraTrackNumber, 212u);
    EXPECT_EQ(charge->modelNumber, 7860110u);
    EXPECT_EQ(f.cache->GetItemInfo(7801011)->activityTime, 1500);
    EXPECT_EQ(f.cache->GetItemInfo(7801011)->skillKind, 4);
    EXPECT_EQ(f.cache->GetItemInfo(7840011)->skillTargetType, 11);
    EXPECT_EQ(f.cache->GetItemInfo(7841011)->skillTargetType, 24);
    EXPECT_EQ(f.cache->GetItemInfo(7831021)->skillTargetType, 2);
    EXPECT_EQ(f.cache->GetItemInfo(7830011)->skillTargetType, 1);
    EXPECT_EQ(f.cache->GetItemInfo(7850011)->options[0].code, 149);
    EXPECT_EQ(f.cache->GetItemInfo(7810011)->skillKind, 0);
    EXPECT_EQ(f.cache->GetItemInfo(7820051)->skillKind, 3);
    EXPECT_EQ(f.cache->GetItemInfo(7820060), nullptr) << "not shipped";
}

// The item tooltip's sample: descriptions and attribute bits in the cache file's records, and
// large pictures for about half the items.
TEST_F(SampleGameData, TooltipItemsCarryDescriptionsAttributesAndPictures) {
    CacheFixture f(out_ + "Res-Tex/");
    ASSERT_TRUE(f.cache->Load());
    const ItemInfo* cell = f.cache->GetItemInfo(7610003);
    ASSERT_NE(cell, nullptr);
    const char* description = reinterpret_cast<const char*>(cell) + 220;
    EXPECT_EQ(strnlen(description, sizeof(ItemInfo) - 220), 200u);
    EXPECT_NE(std::string(description).find('$'), std::string::npos);
    EXPECT_EQ(cell->shortAnswerValue200, 0x10000u) << "attribute bits";
    const ItemInfo* rifle = f.cache->GetItemInfo(7610001);
    ASSERT_NE(rifle, nullptr);
    EXPECT_EQ(strnlen(reinterpret_cast<const char*>(rifle) + 220, sizeof(ItemInfo) - 220), 86u);

    CGameData pictures;
    ASSERT_TRUE(pictures.SetFile((out_ + "Res-Tex/bigitem.tex").c_str(), 0, nullptr, 0, 1));
    int count = 0;
    for (CGameDataEntry* e = pictures.GetFirstEntry(); e != nullptr; e = pictures.GetNextEntry())
        ++count;
    EXPECT_GT(count, 20);
    // The run command's rounds in the first grid cell have a picture.
    EXPECT_NE(pictures.Find("07030010"), nullptr);
}

// The city frame's NPC portraits: one per NPC of the sample buildings, named by its index.
TEST_F(SampleGameData, EveryBuildingNpcHasAPortrait) {
    CGameData portraits;
    ASSERT_TRUE(portraits.SetFile((out_ + "Res-Tex/shopnpc.tex").c_str(), 0, nullptr, 0, 1));
    for (const char* npc : {"0101", "0111", "0118", "0122", "0130", "0201"})
        EXPECT_NE(portraits.Find(npc), nullptr) << npc;
    EXPECT_EQ(portraits.Find("0999"), nullptr);
}

}  // namespace
