// Bounded mutation run of the fuzz entry over valid seeds: bit flips, cuts, spliced
// counts and random bytes, the same every run. Every input must keep the rules the entry
// checks (tests/gamedata/InfoCacheFuzzInput.cpp); a broken one names the rule and the input.
#include "tests/gamedata/InfoCacheFuzzInput.h"
#include "tests/gamedata/InfoCacheTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>

namespace {

template <typename Record>
std::vector<uint8_t> BytesOf(const Record& record) {
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(&record);
    return std::vector<uint8_t>(raw, raw + sizeof(record));
}

// A text filled to the end of its field without an ending zero, as a careless server or
// a damaged file may send it.
template <size_t N>
void FillText(char (&text)[N]) {
    std::memset(text, 'N', N);
}

std::vector<std::vector<uint8_t>> Seeds() {
    InfoCacheExtraRecord extra{};
    ItemInfo fullItem = MakeItem(8, 2, "");
    FillText(fullItem.name);
    MonsterInfo fullMonster = MakeMonster(8, "");
    FillText(fullMonster.name);
    RareItemInfo fullRare = MakeRare(8, "");
    FillText(fullRare.name);
    BuildingNpcInfo fullBuilding = MakeBuilding(8, 8, 7, 2);
    FillText(fullBuilding.buildingName);
    FillText(fullBuilding.npcName);
    FillText(fullBuilding.talkText);
    MapInfo fullMap = MakeMap(8, "");
    FillText(fullMap.name);
    OtherGuildInfo fullGuild{};
    FillText(fullGuild.guildName);
    fullGuild.guildId = 8;

    std::vector<std::vector<uint8_t>> seeds;
    seeds.push_back(CFileBuilder()
                        .Block<ItemInfo>(INFO_BLOCK_ITEM, {MakeItem(1, 0, "A"), MakeItem(2, 16, "B")})
                        .Block<MonsterInfo>(INFO_BLOCK_MONSTER, {MakeMonster(3, "M")})
                        .Block<MapObjectInfo>(INFO_BLOCK_MAPOBJECT, {MakeMapObject(4, 9)})
                        .Block<RareItemInfo>(INFO_BLOCK_RARE_ITEM, {MakeRare(1, "R")})
                        .Block<BuildingNpcInfo>(INFO_BLOCK_BUILDINGNPC, {MakeBuilding(5, 6, 7, 0)})
                        .Header(INFO_BLOCK_GUILD_MARK, 1)
                        .GuildMark(1, 2, std::vector<uint8_t>(20, 3))
                        .Block<MapInfo>(INFO_BLOCK_MAP, {MakeMap(1, "Map")})
                        .Block<InfoCacheExtraRecord>(INFO_BLOCK_EXTRA, {extra})
                        .bytes);
    // A file whose records of key 8 fill every text to its end.
    seeds.push_back(CFileBuilder()
                        .Block<ItemInfo>(INFO_BLOCK_ITEM, {fullItem})
                        .Block<MonsterInfo>(INFO_BLOCK_MONSTER, {fullMonster})
                        .Block<RareItemInfo>(INFO_BLOCK_RARE_ITEM, {fullRare})
                        .Block<BuildingNpcInfo>(INFO_BLOCK_BUILDINGNPC, {fullBuilding})
                        .Block<MapInfo>(INFO_BLOCK_MAP, {fullMap})
                        .bytes);
    seeds.push_back(BytesOf(MakeItem(1, 0, "A")));
    seeds.push_back(BytesOf(MakeBuilding(5, 6, 7, 0)));
    // Answers whose texts fill their fields.
    seeds.push_back(BytesOf(fullItem));
    seeds.push_back(BytesOf(fullBuilding));
    seeds.push_back(BytesOf(fullMonster));
    seeds.push_back(BytesOf(fullRare));
    seeds.push_back(BytesOf(fullGuild));
    return seeds;
}

// One mutation of the seed; `round` picks its kind.
std::vector<uint8_t> Mutate(const std::vector<uint8_t>& seed, int round, std::mt19937& random) {
    std::vector<uint8_t> input = seed;
    switch (round % 4) {
    case 0:  // flip a few bits
        for (int k = 0; k < 4; ++k) {
            input[random() % input.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
        }
        break;
    case 1:  // cut anywhere
        input.resize(random() % (input.size() + 1));
        break;
    case 2: {  // a wild 32-bit word (counts, sizes, keys)
        size_t at = random() % (input.size() - 3);
        uint32_t word = static_cast<uint32_t>(random());
        if (round % 8 == 2) {
            word |= 0x80000000u;
        }
        std::memcpy(&input[at], &word, 4);
        break;
    }
    default:  // random bytes
        for (auto& b : input) {
            if (random() % 16 == 0) {
                b = static_cast<uint8_t>(random());
            }
        }
        break;
    }
    return input;
}

// The input's first bytes in hex, to find the case again.
std::string Describe(const std::vector<uint8_t>& input) {
    std::string text = std::to_string(input.size()) + " bytes:";
    char two[4];
    for (size_t i = 0; i < input.size() && i < 48; ++i) {
        std::snprintf(two, sizeof two, " %02x", input[i]);
        text += two;
    }
    return text;
}

std::string FaultOf(const std::vector<uint8_t>& input) {
    return InfoCacheInputFault(input.empty() ? nullptr : input.data(), input.size());
}

}  // namespace

TEST(InfoCacheFuzz, MutatedFilesAndBodiesAreHandled) {
    std::mt19937 random(12345);
    EXPECT_EQ(InfoCacheInputFault(nullptr, 0), "");
    for (const std::vector<uint8_t>& seed : Seeds()) {
        ASSERT_EQ(FaultOf(seed), "") << Describe(seed);
        for (int round = 0; round < 600; ++round) {
            const std::vector<uint8_t> input = Mutate(seed, round, random);
            ASSERT_EQ(FaultOf(input), "") << Describe(input);
        }
    }
}
