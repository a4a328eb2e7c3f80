// The `.x` payload readers: key blocks of every type with their count checks, matrices,
// names cut at their buffers, the empty-mesh test, the animation's key choice, and the
// map model list with its count checks.
#include "world/MapModelList.h"
#include "world/XDataPayload.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Appends the four bytes of v in the machine's own byte order, low byte first on Windows. The old
// size is taken before the resize, because it is the offset the new bytes go to.
void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    const size_t at = b.size();
    b.resize(at + 4);
    std::memcpy(b.data() + at, &v, 4);
}

void PutF(std::vector<uint8_t>& b, float v)
{
    // The bits of the float are copied, not its value converted: 1.0f goes in as 0x3F800000, not
    // as the integer 1.
    uint32_t u;
    std::memcpy(&u, &v, 4);
    Put32(b, u);
}

// A key block with `keys` keys of `values` values each; value j of key k is k * 100 + j.
std::vector<uint8_t> KeyBlock(uint32_t type, uint32_t keys, uint32_t values, uint32_t declaredCount)
{
    std::vector<uint8_t> b;
    Put32(b, type);
    // The declared count is written as given, apart from the number of keys that follow, so a test
    // can make the header disagree with the data.
    Put32(b, declaredCount);
    for (uint32_t k = 0; k < keys; ++k) {
        // Each key is its time, its value count and then its floats; times step by 10, so key 2
        // has time 20.
        Put32(b, 10 * k);
        Put32(b, values);
        for (uint32_t j = 0; j < values; ++j)
            PutF(b, (float)(k * 100 + j));
    }
    return b;
}

TEST(AnimationKeyBlock, DecodesEveryTypeInItsOrder)
{
    XAnimationKeyBlock rot;
    std::vector<uint8_t> b = KeyBlock(0, 2, 4, 2);
    ASSERT_EQ(DecodeAnimationKeyBlock(b.data(), b.size(), &rot), kXDataOk);
    ASSERT_EQ(rot.rotation.size(), 2u);
    // Stored in the file as w, x, y, z; kept as x, y, z, w.
    EXPECT_EQ(rot.rotation[1].time, 10u);
    // Key 1 holds 100, 101, 102, 103 in stored order. The first goes to w and the rest to x, y, z;
    // a decoder that copied straight through would put 100 in x.
    EXPECT_EQ(rot.rotation[1].w, 100.0f);
    EXPECT_EQ(rot.rotation[1].x, 101.0f);
    EXPECT_EQ(rot.rotation[1].z, 103.0f);

    // Scaling and translation keys carry 3 floats, a transform key a whole matrix of 16.
    struct Case { uint32_t type; uint32_t values; } cases[] = {{1, 3}, {2, 3}, {4, 16}};
    for (const Case& c : cases) {
        XAnimationKeyBlock out;
        b = KeyBlock(c.type, 3, c.values, 3);
        ASSERT_EQ(DecodeAnimationKeyBlock(b.data(), b.size(), &out), kXDataOk) << c.type;
        EXPECT_EQ(out.type, c.type);
        if (c.type == 1) {
            ASSERT_EQ(out.scaling.size(), 3u);
            EXPECT_EQ(out.scaling[2].x, 200.0f);
            EXPECT_EQ(out.scaling[2].z, 202.0f);
        } else if (c.type == 2) {
            ASSERT_EQ(out.translation.size(), 3u);
            EXPECT_EQ(out.translation[2].time, 20u);
            EXPECT_EQ(out.translation[1].y, 101.0f);
        } else {
            ASSERT_EQ(out.transform.size(), 3u);
            // The last float of the last key, 2 * 100 + 15 = 215, is right only if every key
            // before it was stepped over by its full size.
            EXPECT_EQ(out.transform[2].m[15], 215.0f);
        }
    }
}

TEST(AnimationKeyBlock, RefusesUnknownTypesAndCountsTheBytesDoNotHold)
{
    // The blocks of types 3 and 5 have matching counts, so only the type can cause their refusal.
    // The cut header ends one byte into the count field.
    struct Case { const char* what; std::vector<uint8_t> bytes; } cases[] = {
        {"type 3", KeyBlock(3, 1, 3, 1)},
        {"type 5", KeyBlock(5, 1, 3, 1)},
        {"count above the keys", KeyBlock(2, 2, 3, 3)},
        {"huge count", KeyBlock(4, 1, 16, 0xFFFFFFFFu)},
        {"header cut", std::vector<uint8_t>{0, 0, 0, 0, 1}},
        {"empty", std::vector<uint8_t>{}},
    };
    for (const Case& c : cases) {
        XAnimationKeyBlock out;
        EXPECT_EQ(DecodeAnimationKeyBlock(c.bytes.data(), c.bytes.size(), &out), kXDataInvalidArg) << c.what;
    }
    // A last key cut by one byte is refused as well.
    std::vector<uint8_t> cut = KeyBlock(1, 2, 3, 2);
    // Two scaling keys take 8 + 2 * (8 + 12) = 48 bytes; 47 remain while the header still declares
    // two.
    cut.pop_back();
    XAnimationKeyBlock out;
    EXPECT_EQ(DecodeAnimationKeyBlock(cut.data(), cut.size(), &out), kXDataInvalidArg);
    // Zero keys is a valid, empty block.
    std::vector<uint8_t> none = KeyBlock(2, 0, 3, 0);
    EXPECT_EQ(DecodeAnimationKeyBlock(none.data(), none.size(), &out), kXDataOk);
    EXPECT_TRUE(out.translation.empty());
}

TEST(FramePayloads, MatrixNamesAndEmptyMeshes)
{
    std::vector<uint8_t> m;
    for (int i = 0; i < 16; ++i)
        PutF(m, (float)i);
    float out[16] = {};
    EXPECT_EQ(DecodeFrameMatrix(m.data(), m.size(), out), kXDataOk);
    EXPECT_EQ(out[12], 12.0f);
    // Sixteen floats need 64 bytes, so 63 is the longest size that must be refused.
    EXPECT_EQ(DecodeFrameMatrix(m.data(), 63, out), kXDataInvalidArg);

    const char named[] = {'B', 'o', 'n', 'e', 0, 'x'};
    EXPECT_EQ(DecodeObjectName(named, sizeof(named)), "Bone");
    const char unterminated[] = {'A', 'B', 'C'};
    // With no zero byte inside the given size, the size ends the name: two of the three characters
    // are taken.
    EXPECT_EQ(DecodeObjectName(unterminated, 2), "AB");
    EXPECT_EQ(DecodeObjectName(nullptr, 5), "");

    char field[5];
    // Filling the field with a non-zero byte makes sure that the terminator found below was
    // written by the copy. Five bytes hold four characters and the zero.
    std::memset(field, 'z', sizeof(field));
    CopyBoundedName(field, sizeof(field), "Relay Tower", 11);
    EXPECT_STREQ(field, "Rela");
    // The field still holds "Rela" here, so a copy that left out the terminator would read back as
    // "ABCa".
    CopyBoundedName(field, sizeof(field), unterminated, 3);
    EXPECT_STREQ(field, "ABC");
    CopyBoundedName(field, sizeof(field), nullptr, 0);
    EXPECT_STREQ(field, "");

    std::vector<uint8_t> mesh;
    Put32(mesh, 0);
    EXPECT_FALSE(MeshPayloadHasVertices(mesh.data(), mesh.size()));
    EXPECT_FALSE(MeshPayloadHasVertices(mesh.data(), 3));
    // The leading count becomes 8 with no vertex data behind it, and the answer is still true: the
    // count alone decides.
    mesh[0] = 8;
    EXPECT_TRUE(MeshPayloadHasVertices(mesh.data(), mesh.size()));
}

TEST(KeyChoice, PairsAndFactorsAtTimes)
{
    std::vector<TransformKey> keys(3);
    keys[0].time = 0;
    keys[1].time = 100;
    keys[2].time = 200;
    // Times wrap at the last key's time, 200. For 140 the factor is (140 - 100) / 100 = 0.4; 450
    // wraps to 50, halfway between keys 0 and 1.
    struct Case { float time; size_t previous, next; float factor; } cases[] = {
        {140.0f, 1, 2, 0.4f},
        {160.0f, 1, 2, 0.6f},
        {0.0f, 0, 1, 0.0f},
        {200.0f, 0, 1, 0.0f},  // fmod(200, 200) = 0
        {450.0f, 0, 1, 0.5f},
    };
    for (const Case& c : cases) {
        const KeyPair p = ChooseKeyPair(keys, c.time);
        EXPECT_EQ(p.previous, c.previous) << c.time;
        EXPECT_EQ(p.next, c.next) << c.time;
        EXPECT_NEAR(p.factor, c.factor, 1e-5f) << c.time;
    }
    // Keys at 0 and 160 at one second (160 ticks): the key at 0.
    std::vector<RotationKey> two(2);
    two[1].time = 160;
    KeyPair p = ChooseKeyPair(two, 160.0f);
    EXPECT_EQ(p.previous, 0u);
    EXPECT_EQ(p.factor, 0.0f);
    // A track whose last key time is 0 uses its first key, at any time.
    std::vector<ScalingKey> flat(2);
    // A last key time of 0 leaves no length to wrap by, so previous and next must both be key 0
    // although the track has two keys.
    for (float t : {0.0f, 5.0f, 1000.0f}) {
        p = ChooseKeyPair(flat, t);
        EXPECT_EQ(p.previous, 0u);
        EXPECT_EQ(p.next, 0u);
        EXPECT_EQ(p.factor, 0.0f);
    }
    // No keys at all.
    EXPECT_EQ(ChooseKeyPair(std::vector<ScalingKey>(), 3.0f).next, 0u);
}

TEST(MapModelListEntry, RoundTripsAndRefusesBadCounts)
{
    MapModelList list;
    list.mapObjects = {3001100, 3001200, 77};
    list.monsters = {2001};
    const std::vector<uint8_t> bytes = EncodeMapModelList(list);
    // A lead of 20 bytes, N1, three ids, N2, one id: 44 bytes. This puts N1 at offset 20 and N2 at
    // 20 + 4 + 12 = 36, the offsets damaged below.
    ASSERT_EQ(bytes.size(), 20u + 4 + 12 + 4 + 4);
    MapModelList back;
    ASSERT_TRUE(DecodeMapModelList(bytes.data(), bytes.size(), &back));
    EXPECT_EQ(back.mapObjects, list.mapObjects);
    EXPECT_EQ(back.monsters, list.monsters);

    const std::vector<uint8_t> empty = EncodeMapModelList(MapModelList());
    // The same output object is used again while it holds the first list, so decoding an empty
    // list has to clear it.
    ASSERT_TRUE(DecodeMapModelList(empty.data(), empty.size(), &back));
    EXPECT_TRUE(back.mapObjects.empty() && back.monsters.empty());

    // Works on a copy, so each case differs from the valid bytes in one count only.
    auto withCount = [&](size_t offset, int32_t count) {
        std::vector<uint8_t> b = bytes;
        std::memcpy(b.data() + offset, &count, 4);
        return b;
    };
    // N1 = 9 asks for 36 bytes where 20 are left, N2 = 2 for 8 where 4 are left. 0x7FFFFFFF * 4
    // wraps to -4 in 32 bits, so a size check done in that width could let it through.
    struct Case { const char* what; std::vector<uint8_t> b; } cases[] = {
        {"negative N1", withCount(20, -1)},
        {"N1 past the end", withCount(20, 9)},
        {"negative N2", withCount(36, -5)},
        {"N2 past the end", withCount(36, 2)},
        {"huge N1", withCount(20, 0x7FFFFFFF)},
        {"cut before N2", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 36)},
        {"cut in the lead", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 10)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(DecodeMapModelList(c.b.data(), c.b.size(), &back)) << c.what;
        // In the N2 cases the map object ids are readable before the failure, so this also checks
        // that a refused list leaves no partial result.
        EXPECT_TRUE(back.mapObjects.empty() && back.monsters.empty()) << c.what;
    }
}

}  // namespace
