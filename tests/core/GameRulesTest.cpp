/*
 * Checks the game's rule functions against tables of inputs and expected results. Functions that
 * need outside data get small fakes: item counts come from a map, map records are byte arrays
 * filled with Add and Put, and fog settings are collected in a list. A record's bytes are decoded
 * only when a rule asks for that map, so a test must write them before it calls the rule. Each
 * test that needs fakes builds its own, so the tests share none of that data.
 */
#include "core/services/GameRules.h"

#include "gamedata/InfoRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// An item number that was never entered counts as zero, so a test lists only what is held.
class FakeInventory : public CItemCountSource {
public:
    std::map<uint32_t, uint32_t> counts;
    uint32_t CountOfItemNumber(uint32_t itemNumber) const override
    {
        auto it = counts.find(itemNumber);
        return it == counts.end() ? 0 : it->second;
    }
};

// Map records built byte by byte at the record's wire offsets, so the accessors are
// checked against the layout the server and the cache file use.
class FakeMaps : public CMapInfoSource {
public:
    std::map<uint16_t, std::vector<uint8_t>> records;
    // Indexes in the order they were requested, misses included, because the index is logged
    // before the lookup.
    std::vector<uint16_t> asked;

    // Starts a zeroed record with the index in its first two bytes; adding the same index again
    // wipes what was written. The returned reference survives later calls for other maps, since
    // std::map does not move its elements.
    std::vector<uint8_t>& Add(uint16_t index)
    {
        std::vector<uint8_t>& bytes = records[index];
        bytes.assign(sizeof(MapInfo), 0);
        std::memcpy(bytes.data(), &index, 2);
        return bytes;
    }
    // Decodes afresh on every call, so later byte edits are seen. The pointer stays valid as long
    // as the fake lives, but another call for the same map overwrites what it points to. Copying
    // the bytes requires MapInfo to stay trivially copyable.
    const MapInfo* GetMapInfo(uint16_t mapIndex) override
    {
        asked.push_back(mapIndex);
        auto it = records.find(mapIndex);
        if (it == records.end())
            return nullptr;
        std::memcpy(&decoded_[mapIndex], it->second.data(), sizeof(MapInfo));
        return &decoded_[mapIndex];
    }

private:
    std::map<uint16_t, MapInfo> decoded_;
};

// The template argument sets how many bytes are written, so the tests spell it out: Put<uint16_t>
// at 46 touches bytes 46 and 47 only. Offset plus size must stay inside the record.
template <typename T>
void Put(std::vector<uint8_t>& bytes, size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// Keeps every call rather than the last one, so a test can also tell that no call was made.
class FogRecorder : public CFogTarget {
public:
    struct Call { uint32_t colour; float start; float end; };
    std::vector<Call> calls;
    void SetFog(uint32_t colour, float start, float end) override { calls.push_back({colour, start, end}); }
};

}  // namespace

TEST(GameRules, LimitsAndUnitKindMasks)
{
    // A zero bound means no limit on that side: {0, 20} accepts -100 and {10, 0} accepts 1000000.
    // Bounds that are set are inclusive, so 10 passes {10, 0} and 20 passes {5, 20}, while 21
    // fails {0, 20}.
    const struct { LimitRange limits; int32_t value; int expected; } cases[] = {
        {{0, 0}, -5, 1},       {{0, 0}, 2147483647, 1}, {{10, 0}, 9, 0},
        {{10, 0}, 10, 1},      {{10, 0}, 1000000, 1},   {{0, 20}, 21, 0},
        {{0, 20}, -100, 1},    {{5, 20}, 20, 1},        {{5, 20}, 4, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckLimitRange(c.limits, c.value), c.expected)
            << c.limits.minimum << ".." << c.limits.maximum << " " << c.value;

    // A zero mask accepts any kind, even 0. Otherwise mask and kind must share a bit: 0x00F0 and
    // 0x0010 do, 0x00F0 and 0x0100 do not.
    EXPECT_EQ(CheckUnitKindMask(0, 0), 1);
    EXPECT_EQ(CheckUnitKindMask(0, 0x1000), 1);
    EXPECT_EQ(CheckUnitKindMask(0x00F0, 0x0010), 1);
    EXPECT_EQ(CheckUnitKindMask(0x00F0, 0x0100), 0);
    EXPECT_EQ(CheckUnitKindMask(0x8000, 0x8000), 1);
}

TEST(GameRules, RequiredItemCountIsComparedUnsigned)
{
    FakeInventory inventory;
    inventory.counts[7000010] = 5;
    EXPECT_EQ(HasRequiredItemCount({7000010, 5}, inventory), 1);
    EXPECT_EQ(HasRequiredItemCount({7000010, 6}, inventory), 0);
    EXPECT_EQ(HasRequiredItemCount({7000010, 0}, inventory), 1);
    EXPECT_EQ(HasRequiredItemCount({7000020, 1}, inventory), 0);
    // A negative count is a huge unsigned one: never held.
    EXPECT_EQ(HasRequiredItemCount({7000010, -1}, inventory), 0);
    // Read as signed, this held count would be -1 and fail against 2147483647, so the case passes
    // only with an unsigned comparison.
    inventory.counts[7000030] = 0xFFFFFFFFu;
    EXPECT_EQ(HasRequiredItemCount({7000030, 2147483647}, inventory), 1);
}

TEST(GameRules, GearNumbers)
{
    struct Case {
        uint16_t kind;
        int index, modelIndex;
        uint32_t effect, effectFile, meshFile, previewWeapon, previewPart;
    };
    // The index follows the group of four bits that is set: 1 and 3 give 0, 16 and 0x0080 give 1,
    // 256 and 0x0800 give 2, 4096 gives 3. The model index is narrower: 16 gives 11, but 0x0080
    // gives 0. Kind 0 shares index 0 with kind 1 yet has no effect, mesh or part number, so the
    // index alone cannot tell them apart.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 7001950, 0},
        {1, 0, 1, 1100074, 6351600, 6332800, 7001950, 7001230},
        {3, 0, 0, 1100074, 6351600, 6332800, 7001950, 7001230},
        {16, 1, 11, 1100076, 6357000, 6336000, 7001950, 7002580},
        {0x0080, 1, 0, 1100076, 6357000, 6336000, 7001950, 7002580},
        {256, 2, 21, 1100077, 6353100, 6333400, 7000050, 7002590},
        {0x0800, 2, 0, 1100077, 6353100, 6333400, 7000050, 7002590},
        {4096, 3, 31, 1100075, 6350500, 6332400, 7001950, 7002570},
        // B decides before A, but any A bit picks the A preview weapon.
        {0x0101, 0, 0, 1100074, 6351600, 6332800, 7000050, 7001230},
        {0x1010, 1, 0, 1100076, 6357000, 6336000, 7001950, 7002580},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(GetGearIndex(c.kind), c.index);
        EXPECT_EQ(GetGearModelIndex(c.kind), c.modelIndex);
        EXPECT_EQ(GetGearEffectNumber(c.kind), c.effect);
        EXPECT_EQ(GetGearEffectFileNumber(c.kind), c.effectFile);
        EXPECT_EQ(GetGearMeshFileNumber(c.kind), c.meshFile);
        EXPECT_EQ(GetDefaultPreviewWeapon(c.kind), c.previewWeapon);
        EXPECT_EQ(GetDefaultPreviewPart(c.kind), c.previewPart);
    }
}

// The last column before the result switches to a second numbering. There kind 4 gives 20000000 +
// 4 * 100 and kind 104 gives 20010000 + 4 * 100. Kinds outside the known ones fall back to the
// start of their group: 50 to 20000000, 105 and 4096 to 20010000.
TEST(GameRules, UnitModelNumbers)
{
    // Armour counts as its distance from 8000000: 8050000 gives 10000000 + 50000. With variant 0,
    // a distance above 100000 moves the base to 12000000, so 8200000 gives 12200000. Without
    // armour the gear model index times 100 is added instead: kind 256 has index 21 and gives
    // 10002100.
    const struct { int variant; uint32_t armour; uint16_t kind; int avatar; uint32_t expected; } cases[] = {
        {1, 0, 16, 0, 12001100},
        {0, 8200000, 1, 0, 12200000},
        {0, 8050000, 1, 0, 10050000},
        {0, 8100000, 1, 0, 10100000},  // exactly 100000 above does not count
        {0, 8100001, 1, 0, 12100001},
        {3, 8200000, 1, 0, 13200000},
        {1, 8050000, 1, 0, 12050000},
        {0, 7000000, 1, 0, 9000000},   // below the armour base: no default variant
        {0, 0, 0, 0, 0},
        {0, 0, 256, 0, 10002100},
        {2, 0, 3, 0, 12000000},        // two classes: no gear model
        {0, 0, 0, 1, 20000000},
        {0, 0, 4, 1, 20000400},
        {0, 0, 100, 1, 20010000},
        {0, 0, 104, 1, 20010400},
        {0, 0, 50, 1, 20000000},
        {0, 0, 105, 1, 20010000},
        {0, 0, 4096, 1, 20010000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetUnitModelNumber(c.variant, c.armour, c.kind, c.avatar), c.expected)
            << c.variant << " " << c.armour << " " << c.kind << " " << c.avatar;
}

TEST(GameRules, NamesAndInfluence)
{
    // Valid ranks run from 0 to 11; the values just outside on both sides must give null.
    EXPECT_STREQ(GetBrigadeRankName(0), "Member");
    EXPECT_STREQ(GetBrigadeRankName(1), "Flight brigade commander");
    EXPECT_STREQ(GetBrigadeRankName(6), "3rd battalion commander");
    EXPECT_STREQ(GetBrigadeRankName(11), "5th battalion member");
    EXPECT_EQ(GetBrigadeRankName(12), nullptr);
    EXPECT_EQ(GetBrigadeRankName(-1), nullptr);

    char buffer[64];
    // The filler shows whether a failed copy touched the buffer, and the terminator lets it be
    // read as a string. Influence 3 has no name, so the call returns 0 and writes nothing.
    std::memset(buffer, 'x', sizeof buffer);
    buffer[63] = '\0';
    EXPECT_EQ(CopyInfluenceName(buffer, sizeof buffer, 3), 0);
    EXPECT_EQ(std::string(buffer), std::string(63, 'x'));  // unchanged
    EXPECT_EQ(CopyInfluenceName(buffer, sizeof buffer, 1), 1);
    EXPECT_STREQ(buffer, "Kestrima city general army");
    EXPECT_EQ(CopyInfluenceName(buffer, sizeof buffer, 2), 1);
    EXPECT_STREQ(buffer, "Kestrima city regular army");
    EXPECT_EQ(CopyInfluenceName(buffer, sizeof buffer, 4), 1);
    EXPECT_STREQ(buffer, "Halvoren city regular army");
    // A short buffer gets a cut, terminated copy and nothing past its end.
    char small[9];
    // The array is one byte longer than the size passed, and that last byte is the guard. A size
    // of 8 leaves room for seven characters and the terminator.
    std::memset(small, '#', sizeof small);
    EXPECT_EQ(CopyInfluenceName(small, 8, 4), 1);
    EXPECT_STREQ(small, "Halvore");
    EXPECT_EQ(small[8], '#');

    // In mode 1 an influence of 1 on either side matches 4, but 2 does not. Modes 7 and -1 accept
    // even 2 against 4. In mode 0 only the low 16 bits count: 0x10002 and 0x20002 match through
    // their 2, while 0x10000 does not even match itself.
    const struct { uint32_t a, b; int mode, expected; } matches[] = {
        {2, 4, 1, 0}, {1, 4, 1, 1}, {4, 1, 1, 1}, {2, 4, 7, 1}, {2, 4, -1, 1},
        {2, 2, 0, 1}, {1, 4, 0, 0}, {0x10002, 0x20002, 0, 1}, {0x10000, 0x10000, 0, 0},
    };
    for (const auto& m : matches)
        EXPECT_EQ(InfluenceMatches(m.a, m.b, m.mode), m.expected) << m.a << " " << m.b << " " << m.mode;
}

TEST(GameRules, AwayFromHomeCity)
{
    FakeMaps maps;
    // The 16-bit value at offset 46 decides the result. Influences 1 and 2 are at home with 2001,
    // 4 is at home with 1001, and with 0 both 1 and 4 are away. Influences 8, 3 and 0 are not away
    // even on map 30, so 3 is not treated as 1 and 2 combined.
    Put<uint16_t>(maps.Add(10), 46, 2001);
    Put<uint16_t>(maps.Add(20), 46, 1001);
    Put<uint16_t>(maps.Add(30), 46, 0);
    const struct { uint32_t influence; uint16_t map; int expected; } cases[] = {
        {1, 10, 0}, {2, 10, 0}, {4, 10, 1}, {1, 20, 1}, {4, 20, 0},
        {1, 30, 1}, {4, 30, 1}, {8, 30, 0}, {3, 30, 0}, {0, 30, 0},
        {1, 99, 0},  // a map the cache lacks
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsAwayFromHomeCity(c.influence, c.map, maps), c.expected)
            << c.influence << " on " << c.map;
}

TEST(GameRules, RandomInRange)
{
    // The width is cut to a whole number, so 5.0 to 5.5 leaves only 5.0. Bounds may come in either
    // order: -3.0 and -3.9 give the lower one, -3.9.
    EXPECT_EQ(RandomInRange(5.0f, 5.0f), 5.0f);
    EXPECT_EQ(RandomInRange(5.0f, 5.5f), 5.0f);
    EXPECT_EQ(RandomInRange(-3.0f, -3.9f), -3.9f);
    std::srand(1234);
    bool sawLow = false;
    bool sawHigh = false;
    // Results step by hundredths from 1.00 to 2.99, never reaching 3.0. The thresholds sit half a
    // step off, so float rounding cannot blur them: only 1.00 is below 1.005 and only 2.99 above
    // 2.985.
    for (int i = 0; i < 20000; ++i) {
        const float v = RandomInRange(3.0f, 1.0f);
        ASSERT_GE(v, 1.0f);
        ASSERT_LE(v, 2.995f);
        const float hundredths = (v - 1.0f) * 100.0f;
        ASSERT_NEAR(hundredths, std::round(hundredths), 1e-3) << v;
        sawLow |= v < 1.005f;
        sawHigh |= v > 2.985f;
    }
    EXPECT_TRUE(sawLow);
    EXPECT_TRUE(sawHigh);
    // The fractional part of the range is ignored: 2.7 yields at most low + 1.99.
    for (int i = 0; i < 5000; ++i)
        ASSERT_LE(RandomInRange(0.0f, 2.7f), 1.995f);
    // Absurd ranges stay defined.
    EXPECT_TRUE(std::isfinite(RandomInRange(-3.0e38f, 3.0e38f)));
    // The range before this has a width of 6e38, beyond what a float holds; here the width is NaN,
    // and the usable bound comes back unchanged.
    EXPECT_EQ(RandomInRange(1.0f, std::nanf("")), 1.0f);
}

TEST(GameRules, AvatarSizesAndLayout)
{
    // Heights are compared exactly, so these literals must keep their digits. The keys have the
    // form GetUnitModelNumber gives for avatars, and a number without an entry yields 0.
    const struct { uint32_t model; float height; } heights[] = {
        {20000000, 15.599999f}, {20000100, 15.0f},      {20000200, 15.150001f},
        {20000300, 16.799999f}, {20000400, 16.799999f}, {20010400, 16.799999f},
        {20010000, 14.700001f}, {20010100, 15.900001f}, {20010200, 17.099998f},
        {20010300, 17.25f},     {20000500, 0.0f},       {0, 0.0f},
    };
    for (const auto& h : heights)
        EXPECT_EQ(GetAvatarModelHeight(h.model), h.height) << h.model;

    // Kinds 0 and 104 share a speed, and unknown kinds, negative ones included, yield 0.
    const struct { int kind; float speed; } speeds[] = {
        {0, 50}, {104, 50}, {1, 36}, {2, 44}, {3, 48}, {4, 38},
        {100, 40}, {101, 40}, {102, 43}, {103, 43}, {5, 0}, {99, 0}, {-1, 0},
    };
    for (const auto& s : speeds)
        EXPECT_EQ(GetAvatarRunSpeed(s.kind), s.speed) << s.kind;

    // At a width of 1280 the height matters too: 960 gives 423, while 1024 and 720 give 468.
    // 1920x1080 gets offset 0.
    const struct { int w, h, x; } layouts[] = {
        {792, 600, 144}, {800, 600, 173}, {1024, 768, 311}, {1280, 960, 423},
        {1280, 1024, 468}, {1280, 720, 468}, {1600, 1200, 563}, {1920, 1080, 0},
    };
    for (const auto& l : layouts)
        EXPECT_EQ(GetLayoutOffsetX(l.w, l.h), l.x) << l.w << "x" << l.h;
}

TEST(GameRules, MirrorMousePoint)
{
    struct Case {
        MouseMirrorContext context;
        int32_t x, y, expectedX, expectedY;
    };
    // Mirroring subtracts from the full screen size: x 100 on 800 becomes 700, y 50 on 600 becomes
    // 550. Nothing is clamped, so 0, 0 on 1024x768 becomes 1024, 768. In the last row the third
    // value, 1, lifts the block that the true flag sets in the row before.
    const Case cases[] = {
        {{7, false, 0, 1, 0, 800, 600}, 100, 50, 700, 50},
        {{7, false, 0, 0, 1, 800, 600}, 100, 50, 100, 550},
        {{7, false, 0, 1, 1, 1024, 768}, 0, 0, 1024, 768},
        {{7, false, 0, 2, 2, 800, 600}, 100, 50, 100, 50},   // only the value 1 mirrors
        {{6, false, 0, 1, 1, 800, 600}, 100, 50, 100, 50},   // not in the open field
        {{9, false, 0, 1, 1, 800, 600}, 100, 50, 100, 50},
        {{7, true, 0, 1, 1, 800, 600}, 100, 50, 100, 50},    // indicator holds the mouse
        {{7, true, 1, 1, 1, 800, 600}, 100, 50, 700, 550},
    };
    for (const Case& c : cases) {
        int32_t x = c.x;
        int32_t y = c.y;
        MirrorMousePoint(x, y, c.context);
        EXPECT_EQ(x, c.expectedX);
        EXPECT_EQ(y, c.expectedY);
    }
    // Under Windows long is a separate type from int32_t, so such members cannot bind to int32_t
    // references and need the form that takes a whole point.
    struct LongPoint { long x; long y; } p = {10, 20};
    MirrorMousePoint(p, MouseMirrorContext{7, false, 0, 1, 1, 800, 600});
    EXPECT_EQ(p.x, 790);
    EXPECT_EQ(p.y, 580);
}

TEST(GameRules, MapRecordAccessors)
{
    FakeMaps maps;
    std::vector<uint8_t>& water = maps.Add(1);
    // Byte 124 selects the surface, and 125 to 129 are the pk, terrain, sky, sun and fog flags.
    // Maps 1 and 2 hold opposite alternating patterns, so an accessor reading a neighbouring byte
    // fails.
    water[124] = 1;
    water[125] = 1;
    water[126] = 0;
    water[127] = 1;
    water[128] = 0;
    water[129] = 1;
    Put<uint32_t>(water, 76, 112);
    // A negative value proves that the word is read as signed.
    Put<int16_t>(water, 72, -7);
    std::vector<uint8_t>& black = maps.Add(2);
    black[124] = 2;
    black[126] = 1;
    black[128] = 1;
    Put<int16_t>(black, 72, 3000);
    // This map has a record but a surface value without a texture, so it gives null just as the
    // absent map 4 does.
    maps.Add(3)[124] = 3;

    EXPECT_STREQ(GetMapSurfaceTexture(1, maps), "water.tex");
    EXPECT_STREQ(GetMapSurfaceTexture(2, maps), "black.tex");
    EXPECT_EQ(GetMapSurfaceTexture(3, maps), nullptr);
    EXPECT_EQ(GetMapSurfaceTexture(4, maps), nullptr);

    const struct { uint16_t map; int pk, terrain, sky, sun, fog; } flags[] = {
        {1, 1, 0, 1, 0, 1}, {2, 0, 1, 0, 1, 0}, {3, 0, 0, 0, 0, 0}, {4, 0, 0, 0, 0, 0},
    };
    for (const auto& f : flags) {
        SCOPED_TRACE(f.map);
        EXPECT_EQ(IsPkMap(f.map, maps), f.pk);
        EXPECT_EQ(MapHasTerrain(f.map, maps), f.terrain);
        EXPECT_EQ(MapHasSky(f.map, maps), f.sky);
        EXPECT_EQ(MapHasSun(f.map, maps), f.sun);
        EXPECT_EQ(MapFogEnabled(f.map, maps), f.fog);
    }
    EXPECT_EQ(GetMapRequiredQuest(1, maps), 112u);
    EXPECT_EQ(GetMapRequiredQuest(4, maps), 0u);
    EXPECT_EQ(GetMapRecordWord72(1, maps), -7);
    EXPECT_EQ(GetMapRecordWord72(2, maps), 3000);
    EXPECT_EQ(GetMapRecordWord72(4, maps), 0);
    // Even a map without a record is looked up in the source that was passed in.
    EXPECT_EQ(maps.asked.back(), 4);
}

TEST(GameRules, MapFogAndLight)
{
    FakeMaps maps;
    std::vector<uint8_t>& map = maps.Add(7);
    // A non-zero flag selects the colour at 96 with the distances at 104 and 106; zero selects the
    // colour at 100 with 108 and 110. All eight values differ, so mixed-up fields show.
    Put<uint32_t>(map, 96, 0x00A0B0C0);
    Put<uint32_t>(map, 100, 0x00102030);
    Put<int16_t>(map, 104, 900);
    Put<int16_t>(map, 106, 2500);
    Put<int16_t>(map, 108, -10);
    Put<int16_t>(map, 110, 1200);
    // The light triples follow at 112 and 118 as signed 16-bit values; -32768 is the lowest one
    // possible.
    const int16_t day[3] = {1, -2, 3};
    const int16_t night[3] = {-400, 500, -32768};
    for (int i = 0; i < 3; ++i) {
        Put<int16_t>(map, 112 + 2 * i, day[i]);
        Put<int16_t>(map, 118 + 2 * i, night[i]);
    }

    FogRecorder scene;
    ApplyMapFog(7, 1, maps, scene);
    ApplyMapFog(7, 0, maps, scene);
    ApplyMapFog(8, 1, maps, scene);  // missing map: the scene keeps its fog
    // Fatal on failure, because the lines below index both calls.
    ASSERT_EQ(scene.calls.size(), 2u);
    EXPECT_EQ(scene.calls[0].colour, 0x00A0B0C0u);
    EXPECT_EQ(scene.calls[0].start, 900.0f);
    EXPECT_EQ(scene.calls[0].end, 2500.0f);
    EXPECT_EQ(scene.calls[1].colour, 0x00102030u);
    EXPECT_EQ(scene.calls[1].start, -10.0f);
    EXPECT_EQ(scene.calls[1].end, 1200.0f);

    LightDirection light = {9, 9, 9};
    // Any non-zero flag selects the first triple, not just 1.
    EXPECT_EQ(GetMapLightDirection(light, 7, 5, maps), 1);
    EXPECT_EQ(light.x, 1.0f);
    EXPECT_EQ(light.y, -2.0f);
    EXPECT_EQ(light.z, 3.0f);
    EXPECT_EQ(GetMapLightDirection(light, 7, 0, maps), 1);
    EXPECT_EQ(light.x, -400.0f);
    EXPECT_EQ(light.y, 500.0f);
    EXPECT_EQ(light.z, -32768.0f);
    // For a missing map the function returns 0 and leaves the caller's direction as it was.
    LightDirection untouched = {9, 9, 9};
    EXPECT_EQ(GetMapLightDirection(untouched, 8, 1, maps), 0);
    EXPECT_EQ(untouched.x, 9.0f);
}
