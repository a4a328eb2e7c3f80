// Bounded mutation run of the fuzz entry over valid seeds: bit flips, cuts, spliced
// counts and random bytes, the same every run.
#include "tests/gamedata/InfoCacheTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::vector<uint8_t>> Seeds() {
    InfoCacheExtraRecord extra{};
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
    ItemInfo item = MakeItem(1, 0, "A");
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(&item);
    seeds.emplace_back(raw, raw + sizeof(item));
    BuildingNpcInfo building = MakeBuilding(5, 6, 7, 0);
    raw = reinterpret_cast<const uint8_t*>(&building);
    seeds.emplace_back(raw, raw + sizeof(building));
    return seeds;
}

}  // namespace

TEST(InfoCacheFuzz, MutatedFilesAndBodiesAreHandled) {
    std::mt19937 random(12345);
    for (const std::vector<uint8_t>& seed : Seeds()) {
        LLVMFuzzerTestOneInput(seed.data(), seed.size());
        for (int round = 0; round < 600; ++round) {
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
            LLVMFuzzerTestOneInput(input.empty() ? nullptr : input.data(), input.size());
        }
    }
    LLVMFuzzerTestOneInput(nullptr, 0);
}
