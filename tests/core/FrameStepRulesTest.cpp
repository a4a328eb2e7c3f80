// The frame step's wire output and arithmetic: the T_FC_MOVE body, the packing of
// batched requests into raw writes, and the smoothing of the frame time.
#include "core/app/FrameRequests.h"
#include "gamedata/InfoRequestQueues.h"
#include "net/MessageTypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace {

struct Capture
{
    // Each call of the writer adds one entry, so the tests can check where one write ends and the
    // next begins as well as the bytes.
    std::vector<std::vector<uint8_t>> writes;
    RequestBatchWriter Writer()
    {
        // The lambda holds `this`, so the Capture must stay alive and in place while the writer is
        // in use. The bytes are copied, so they outlast the caller's buffer.
        return [this](const uint8_t* bytes, size_t length) { writes.emplace_back(bytes, bytes + length); };
    }
};

// Reads low byte first, so D2 04 gives 0x04D2 = 1234. There is no bounds check: `at + 1` must lie
// inside the vector, and for U32 `at + 3`.
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }
uint32_t U32(const std::vector<uint8_t>& b, size_t at) { return U16(b, at) | (uint32_t(U16(b, at + 2)) << 16); }

TEST(MoveRequestTest, BodyBytesFollowTheWireLayout)
{
    const float position[3] = {1234.9f, -56.7f, 30000.2f};
    // The value -0.0999 tells truncation from rounding: scaled by 1000 it is -99.9, which must go
    // out as -99 (9D FF), not -100.
    const float forward[3] = {0.6f, -0.0999f, 0.8f};
    const float up[3] = {0.0f, 1.0f, -0.001f};
    const MoveRequest request = BuildMoveRequest(77, 213, position, forward, up);
    uint8_t bytes[24];
    std::memcpy(bytes, &request, sizeof bytes);
    const uint8_t expected[24] = {
        77, 0, 213, 0, 0, 0,                            // index, interval, zero
        0xD2, 0x04, 0xC8, 0xFF, 0x30, 0x75,             // 1234, -56, 30000
        0x58, 0x02, 0x9D, 0xFF, 0x20, 0x03,             // 600, -99, 800
        0x00, 0x00, 0xE8, 0x03, 0xFF, 0xFF,             // 0, 1000, -1
    };
    EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof expected));
}

TEST(MoveRequestTest, OutOfRangeValuesDoNotMisbehave)
{
    // 70000 is 0x11170, so its low 16 bits are 4464. 3e10 does not fit a 32-bit int either, and
    // for it, as for NaN, the expected result is 0.
    struct Case { float in; int16_t out; } cases[] = {
        {70000.0f, int16_t(70000 & 0xFFFF)},   // keeps the low 16 bits of the truncation
        {-1.9f, -1},
        {3e10f, 0},
        {-3e10f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TruncateToWire16(c.in), c.out) << c.in;
}

TEST(BatchedRequestsTest, SixteenBitRecordsPackIntoFullWrites)
{
    std::vector<uint16_t> list;
    // Consecutive values make a lost, repeated or reordered record show up as a mismatch at its
    // position.
    for (int i = 0; i < 400; ++i)
        list.push_back(uint16_t(50 + i));
    Capture capture;
    PackBatchedRequests16(T_FC_CHARACTER_GET_OTHER_INFO, list, capture.Writer());
    // ASSERT stops the test here, because indexing `writes[1]` below would be out of range with
    // fewer writes.
    ASSERT_EQ(capture.writes.size(), 2u);
    EXPECT_EQ(capture.writes[0].size(), 1492u);   // 373 records of 4 bytes
    EXPECT_EQ(capture.writes[1].size(), (400u - 373u) * 4u);
    EXPECT_TRUE(list.empty());
    // `record` is not reset between writes, so the sequence must continue across the boundary: the
    // second write starts with 50 + 373 = 423.
    size_t record = 0;
    for (const auto& write : capture.writes)
        for (size_t at = 0; at < write.size(); at += 4, ++record)
        {
            EXPECT_EQ(U16(write, at), T_FC_CHARACTER_GET_OTHER_INFO);
            EXPECT_EQ(U16(write, at + 2), 50 + record);
        }
    EXPECT_EQ(record, 400u);
}

TEST(BatchedRequestsTest, EmptyListWritesNothing)
{
    std::vector<uint16_t> list;
    Capture capture;
    PackBatchedRequests16(T_FC_MOVE_TARGET, list, capture.Writer());
    EXPECT_TRUE(capture.writes.empty());
}

// What the frame step's flush does with each 32-bit list (CGameApp::SendBatchedRequests32):
// 400 monster numbers go out as two writes, 248 records and then 152.
TEST(BatchedRequestsTest, FourHundredMonsterNumbersGoOutAsTwoWrites)
{
    std::vector<uint32_t> monsters;
    for (uint32_t i = 0; i < 400; ++i)
        monsters.push_back(2000000 + i);
    Capture capture;
    PackBatchedRequests32(T_FC_INFO_GET_MONSTER_INFO, monsters, capture.Writer());
    ASSERT_EQ(capture.writes.size(), 2u);
    // 248 * 6 is 1488 bytes; one more record would make 1494, above the 1492 of a full write in
    // the 16-bit test.
    EXPECT_EQ(capture.writes[0].size(), 248u * 6u);
    EXPECT_EQ(U16(capture.writes[0], 0), T_FC_INFO_GET_MONSTER_INFO);
    EXPECT_EQ(U32(capture.writes[0], 2), 2000000u);
    // Record 247 is the last of the first write; the 2 skips its message type.
    EXPECT_EQ(U32(capture.writes[0], 247 * 6 + 2), 2000247u);
    EXPECT_EQ(capture.writes[1].size(), 152u * 6u);
    EXPECT_EQ(U16(capture.writes[1], 0), T_FC_INFO_GET_MONSTER_INFO);
    EXPECT_EQ(U32(capture.writes[1], 2), 2000248u);
    EXPECT_EQ(U32(capture.writes[1], 151 * 6 + 2), 2000399u);
    EXPECT_TRUE(monsters.empty());
}

TEST(FrameTimeTest, LongFrameIsClampedAndAveraged)
{
    float previous = 0.0f;
    // The rows depend on their order, since `previous` carries over from one to the next. It keeps
    // the clamped raw time, not the smoothed one: after the second row it is 0.1, not 0.15, so the
    // third gives (0.1 + 0.1) / 2.
    struct Step { float raw, smoothed, previousAfter; } steps[] = {
        {0.5f, 0.1f, 0.2f},     // clamped to 0.2, averaged with 0
        {0.1f, 0.15f, 0.1f},    // (0.2 + 0.1) / 2
        {0.1f, 0.1f, 0.1f},
        {0.0f, 0.05f, 0.0f},
    };
    for (const Step& s : steps)
    {
        EXPECT_FLOAT_EQ(SmoothElapsed(s.raw, &previous), s.smoothed) << s.raw;
        EXPECT_FLOAT_EQ(previous, s.previousAfter);
    }
}

TEST(FrameTimeTest, MoveStatesThatReport)
{
    // Indexed by move state: 0, 2, 4, 6 and 7 report. The loop bound must match the array's
    // length.
    const bool expected[] = {true, false, true, false, true, false, true, true, false, false};
    for (int state = 0; state < 10; ++state)
        EXPECT_EQ(MoveStateReportsPosition(state), expected[state]) << state;
}

}  // namespace
