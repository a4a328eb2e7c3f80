// The packet frame: scrambling, checksum, padding, sequence values, reassembly across
// reads and the receiver's checks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/services/KeySettings.h"
#include "net/PacketKey.h"
#include "net/PacketSequence.h"
#include "net/ReceiveState.h"
#include "net/SendBuffer.h"
#include "tests/net/NetTestSupport.h"

namespace {

// The i >> 3 term keeps long payloads from repeating every 256 bytes: i * 13 alone returns to its
// start at byte 256, while here that byte is seed + 32.
std::vector<uint8_t> Payload(int n, uint8_t seed = 1)
{
    std::vector<uint8_t> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        out[size_t(i)] = uint8_t(seed + i * 13 + (i >> 3));
    return out;
}

// Builds a scrambled frame, so a key table must be installed first. The tick is passed in to fix
// the key offset, which makes the result repeatable.
std::vector<uint8_t> Encode(const std::vector<uint8_t>& payload, uint8_t sequence, uint32_t tick)
{
    CSendBuffer buffer{};
    EXPECT_EQ(1, buffer.EncodeAt(payload.data(), int(payload.size()), 1, sequence, tick));
    return std::vector<uint8_t>(buffer.frame, buffer.frame + buffer.totalLength);
}

// Feeds a byte stream in the given chunks; returns the first result that is not ok.
FeedResult FeedChunks(CReceiveState& state, const std::vector<uint8_t>& stream,
                      const std::vector<size_t>& cuts, CPacketCollector& sink)
{
    // Cuts are rising positions in the stream, not chunk sizes: { 5 } on a 12-byte stream gives
    // reads of 5 and 7 bytes. The stream's end is added as the last one.
    size_t at = 0;
    std::vector<size_t> ends = cuts;
    ends.push_back(stream.size());
    for (size_t end : ends) {
        const FeedResult result = state.Feed(stream.data() + at, int(end - at), sink);
        if (result != kFeedOk)
            return result;
        at = end;
    }
    return kFeedOk;
}

class PacketFrameTest : public ::testing::Test
{
protected:
    // Runs before each test of the fixture, which matters because the key table is shared by the
    // whole process and some tests here clear or replace it.
    void SetUp() override { InstallTestKeyTable(); }
};

struct EncodeCase
{
    const char* name;
    int length;
    uint8_t sequence;
    uint32_t tick;              // offset = ((tick mod 30) + 1) * 4
    // The header length plus the 4 header bytes.
    int expectedFrameLength;
    // Payload, one checksum byte and as many padding bytes as the low two bits of the sequence
    // say: 1492 bytes with sequence 0x07 give 1492 + 1 + 3 = 1496.
    int expectedHeaderLength;
};

// Ticks 29 and 30 sit on either side of the wrap: 29 gives the highest offset, 120, and 30 starts
// again at 4. Lengths 5, 6 and 7 leave one, two and three bytes after a four-byte word.
const EncodeCase kEncodeCases[] = {
    { "one byte, no padding", 1, 0x00, 0, 6, 2 },
    { "one byte, one pad byte", 1, 0x01, 1, 7, 3 },
    { "one byte, two pad bytes", 1, 0x02, 2, 8, 4 },
    { "one byte, three pad bytes", 1, 0x03, 3, 9, 5 },
    { "largest payload, largest frame", 1492, 0x07, 5, 1500, 1496 },
    { "largest payload, no padding", 1492, 0x04, 17, 1497, 1493 },
    { "tail of one byte", 5, 0x10, 4, 10, 6 },
    { "tail of two bytes", 6, 0x11, 8, 12, 8 },
    { "tail of three bytes", 7, 0x12, 12, 14, 10 },
    { "offset 120 wraps into the table start", 20, 0x13, 29, 28, 24 },
    { "offset 4, long payload wraps many times", 600, 0xFF, 30, 608, 604 },
};

TEST_F(PacketFrameTest, EncodeMatchesTheByteRuleAndRoundTrips)
{
    for (const EncodeCase& c : kEncodeCases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> payload = Payload(c.length);
        const std::vector<uint8_t> frame = Encode(payload, c.sequence, c.tick);
        const int offset = int(c.tick % 30 + 1) * 4;
        EXPECT_EQ(c.expectedFrameLength, int(frame.size()));
        EXPECT_EQ(c.expectedHeaderLength, frame[0] | (frame[1] << 8));
        // The top bit marks the scrambled form and the low seven bits carry the key offset.
        EXPECT_EQ(0x80 | offset, frame[2]);
        // A round trip alone would still pass if encoder and decoder made the same mistake; the
        // frame built by hand shows it.
        EXPECT_EQ(ReferenceFrame(payload, c.sequence, offset), frame);

        CReceiveState state;
        CPacketCollector sink;
        ASSERT_EQ(kFeedOk, state.Feed(frame.data(), int(frame.size()), sink));
        ASSERT_EQ(1u, sink.packets.size());
        EXPECT_EQ(payload, sink.packets[0].payload);
        EXPECT_EQ(c.sequence, sink.packets[0].sequence);
    }
}

TEST_F(PacketFrameTest, OffsetOneHundredTwentyUsesKeyZeroForByteEight)
{
    // XOR with zero leaves the key byte itself in the frame, so each payload position shows which
    // table index it used.
    const std::vector<uint8_t> payload(12, 0x00);
    const std::vector<uint8_t> frame = Encode(payload, 0, 29);
    const uint8_t* key = TestKeyTable();
    // Tick 29 gives offset 120, so payload byte 7 uses key[127], byte 8 wraps to key[0] and byte
    // 11 uses key[3]. The 4 skips the header.
    EXPECT_EQ(key[127], frame[4 + 7]);
    EXPECT_EQ(key[0], frame[4 + 8]);
    EXPECT_EQ(key[3], frame[4 + 11]);
}

TEST_F(PacketFrameTest, PlainFormCarriesThePayloadAsItIs)
{
    const std::vector<uint8_t> payload = Payload(9);
    CSendBuffer buffer{};
    // The sequence 0x5A does not reach the frame: the plain form leaves header bytes 2 and 3 zero.
    // It also has no checksum or padding, hence 4 + 9 = 13 bytes.
    ASSERT_EQ(1, buffer.EncodeAt(payload.data(), 9, 0, 0x5A, 3));
    const uint8_t expectedHeader[4] = { 9, 0, 0, 0 };
    EXPECT_EQ(13, buffer.totalLength);
    EXPECT_EQ(0, std::memcmp(expectedHeader, buffer.frame, 4));
    EXPECT_EQ(0, std::memcmp(payload.data(), buffer.frame + 4, 9));
    EXPECT_EQ(0, buffer.scramble);

    // A plain frame is delivered unchanged, with its header's byte 3 as the sequence.
    std::vector<uint8_t> frame(buffer.frame, buffer.frame + 13);
    // Set by hand because the encoder writes 0 here, which could not be told from a sequence that
    // was never read.
    frame[3] = 0x77;
    CReceiveState state;
    CPacketCollector sink;
    ASSERT_EQ(kFeedOk, state.Feed(frame.data(), 13, sink));
    ASSERT_EQ(1u, sink.packets.size());
    EXPECT_EQ(payload, sink.packets[0].payload);
    EXPECT_EQ(0x77, sink.packets[0].sequence);
}

TEST_F(PacketFrameTest, RefusedPayloadsLeaveTheBufferUntouched)
{
    // Really holds 1493 bytes, one over the limit, so the length alone is the ground for refusal.
    const std::vector<uint8_t> big(1493, 1);
    struct Refused { const char* name; const void* data; int length; };
    const Refused cases[] = {
        { "null data", nullptr, 4 },
        { "zero length", big.data(), 0 },
        { "negative length", big.data(), -1 },
        { "1493 bytes", big.data(), 1493 },
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        for (int scramble : { 0, 1 }) {
            CSendBuffer buffer{};
            EXPECT_EQ(0, buffer.Encode(c.data, c.length, scramble, 1));
            CSendBuffer zero{};
            // Comparing the whole object also catches a half-done encode, such as a length or
            // header written before the payload is refused.
            EXPECT_EQ(0, std::memcmp(&zero, &buffer, sizeof buffer));
        }
    }
}

TEST_F(PacketFrameTest, WithoutAKeyTableNothingIsScrambled)
{
    // Undoes what SetUp installed; the next fixture test gets the table back through its own
    // SetUp.
    SetPacketKeyTable(nullptr);
    const std::vector<uint8_t> payload = Payload(4);
    CSendBuffer buffer{};
    EXPECT_EQ(0, buffer.Encode(payload.data(), 4, 1, 0));
    EXPECT_EQ(0, buffer.totalLength);
    EXPECT_EQ(1, buffer.Encode(payload.data(), 4, 0, 0));   // the plain form needs no key
}

// The checksum is an XOR over the sequence and the plain payload. One flipped bit changes it,
// while the same bit flipped in two payload bytes cancels out, and padding is not part of it at
// all.
TEST_F(PacketFrameTest, ChecksumCatchesSingleFlipsButNotPairs)
{
    const std::vector<uint8_t> payload = Payload(10);
    const uint8_t sequence = 0x02;   // two padding bytes
    const std::vector<uint8_t> good = Encode(payload, sequence, 6);
    // Header 4 plus payload 10 puts the checksum at index 14 and the two padding bytes at 15 and
    // 16.
    const size_t checksumAt = 4 + payload.size();
    struct Damage { const char* name; std::vector<size_t> flips; FeedResult expected; };
    const Damage cases[] = {
        { "first payload byte", { 4 }, kFeedBadChecksum },
        { "last payload byte", { checksumAt - 1 }, kFeedBadChecksum },
        { "checksum byte", { checksumAt }, kFeedBadChecksum },
        { "sequence byte", { 3 }, kFeedBadChecksum },
        { "same bit in two payload bytes", { 5, 9 }, kFeedOk },
        { "padding byte", { checksumAt + 1 }, kFeedOk },
        { "both padding bytes", { checksumAt + 1, checksumAt + 2 }, kFeedOk },
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> frame = good;
        // Flipping 0x10 in the sequence byte leaves its low two bits alone, so the padding count
        // stays 2 and the failure comes from the sum, not from a changed layout.
        for (size_t at : c.flips)
            frame[at] ^= 0x10;
        CReceiveState state;
        CPacketCollector sink;
        EXPECT_EQ(c.expected, state.Feed(frame.data(), int(frame.size()), sink));
        if (c.expected == kFeedOk) {
            ASSERT_EQ(1u, sink.packets.size());
            // Only the size is compared, because the paired flips deliver a payload whose bytes 1
            // and 5 are changed.
            EXPECT_EQ(payload.size(), sink.packets[0].payload.size());
        } else {
            EXPECT_TRUE(sink.packets.empty());
            EXPECT_EQ(0, state.expectedLength);   // cleared for the close
        }
    }
}

TEST_F(PacketFrameTest, DecodeReportsAMismatchThroughValid)
{
    const std::vector<uint8_t> payload = Payload(8);
    std::vector<uint8_t> frame = Encode(payload, 0x01, 9);
    frame[4 + 8] ^= 1;   // the checksum
    CReceiveState state;
    // Fills the state by hand with a complete frame, since Decode is called here without Feed:
    // header, body, both lengths and the key offset from header byte 2.
    std::memcpy(&state.header, frame.data(), 4);
    std::memcpy(state.body, frame.data() + 4, frame.size() - 4);
    state.expectedLength = state.receivedLength = int(frame.size() - 4);
    state.keyOffset = frame[2] & 0x7F;
    // Starts at 1 so that the 0 checked below can only come from Decode.
    state.valid = 1;
    state.Decode();
    EXPECT_EQ(0, state.valid);
    // The sequence is still unscrambled when the checksum fails.
    EXPECT_EQ(0x01, state.sequence);
}

TEST_F(PacketFrameTest, HeaderLengthLimit)
{
    // 1497 closes before any body byte; 1496 is accepted (plain form, 1496 bytes).
    std::vector<uint8_t> tooLong = { 0xD9, 0x05, 0x80 | 4, 0 };
    CReceiveState state;
    CPacketCollector sink;
    // The length is stored low byte first, so 0xD9, 0x05 is 0x05D9 = 1497. Only the header is fed,
    // which shows that the refusal does not wait for a body.
    EXPECT_EQ(kFeedBadLength, state.Feed(tooLong.data(), 4, sink));
    EXPECT_TRUE(sink.packets.empty());

    // 0x05D8 is 1496, the body of the largest scrambled frame (1492 + 1 + 3). The plain form
    // spends nothing on checksum or padding, so all 1496 bytes arrive as payload, more than the
    // 1492 that the encoder takes.
    std::vector<uint8_t> longest = { 0xD8, 0x05, 0, 0x33 };
    longest.resize(4 + 1496, 0x44);
    CReceiveState state2;
    EXPECT_EQ(kFeedOk, state2.Feed(longest.data(), int(longest.size()), sink));
    ASSERT_EQ(1u, sink.packets.size());
    EXPECT_EQ(1496u, sink.packets[0].payload.size());

    // The length check comes first even when the header arrived in chunks.
    CReceiveState state3;
    // Both length bytes are already there, yet the answer is ok: the length is judged only once
    // the fourth header byte completes the header.
    EXPECT_EQ(kFeedOk, state3.Feed(tooLong.data(), 3, sink));
    EXPECT_EQ(kFeedBadLength, state3.Feed(tooLong.data() + 3, 1, sink));
}

TEST_F(PacketFrameTest, EmptyFrameIsConsumedAndIgnored)
{
    // A header with length 0 and no body. The walk must step over exactly these 4 bytes to find
    // the next frame, and the sink must hear nothing of them.
    std::vector<uint8_t> stream = { 0, 0, 0, 0 };
    const std::vector<uint8_t> payload = Payload(3);
    const std::vector<uint8_t> frame = Encode(payload, 0x21, 2);
    stream.insert(stream.end(), frame.begin(), frame.end());
    CReceiveState state;
    CPacketCollector sink;
    EXPECT_EQ(kFeedOk, state.Feed(stream.data(), int(stream.size()), sink));
    ASSERT_EQ(1u, sink.packets.size());
    EXPECT_EQ(payload, sink.packets[0].payload);
}

TEST_F(PacketFrameTest, ShortScrambledFramesFailLikeABadChecksum)
{
    // Header length smaller than checksum + padding, or leaving no payload byte.
    for (uint8_t sequence : { uint8_t(0x00), uint8_t(0x03) }) {
        // Sequence 0x00 has no padding, so only length 1 is tried; 0x03 has three padding bytes,
        // so lengths 1 to 4 are. The largest of each holds the checksum and padding but no
        // payload.
        for (uint16_t length = 1; length <= uint16_t(1 + (sequence & 3)); ++length) {
            SCOPED_TRACE(length);
            // Offset 8 pairs the sequence byte with key[7], so the receiver recovers the intended
            // sequence and with it the padding count.
            std::vector<uint8_t> frame = { uint8_t(length), 0, 0x80 | 8,
                                           uint8_t(sequence ^ TestKeyTable()[7]) };
            // The body is as long as the header says, so the frame is complete and gets judged
            // instead of waiting for more bytes.
            frame.resize(4 + length, 0);
            CReceiveState state;
            CPacketCollector sink;
            EXPECT_EQ(kFeedBadChecksum, state.Feed(frame.data(), int(frame.size()), sink));
        }
    }
}

TEST_F(PacketFrameTest, NonConformingOffsetsStayInsideTheTable)
{
    // Offsets 0, odd ones and 127 are read modulo the table; a frame built by the same
    // rule decodes, offset 0 taking key[127] for the sequence byte.
    const uint8_t* key = TestKeyTable();
    // ReferenceFrame cannot build these: offset 0 would make it read key[-1], and at 127 its
    // second padding byte would be key[128].
    for (int offset : { 0, 1, 2, 3, 5, 121, 126, 127 }) {
        SCOPED_TRACE(offset);
        const std::vector<uint8_t> payload = Payload(30);
        const uint8_t sequence = 0x06;
        std::vector<uint8_t> frame;
        // Sequence 0x06 has low bits 2, so the body is 30 payload bytes, the checksum and two
        // padding bytes.
        PutU16(frame, uint16_t(30 + 1 + 2));
        frame.push_back(uint8_t(0x80 | offset));
        // Adding 127 modulo 128 steps back by one without going negative: offset 5 gives index 4,
        // offset 0 gives 127.
        frame.push_back(uint8_t(sequence ^ key[(offset + 127) % 128]));
        uint8_t sum = sequence;
        for (int j = 0; j < 30; ++j) {
            frame.push_back(uint8_t(payload[size_t(j)] ^ key[(offset + j) % 128]));
            sum ^= payload[size_t(j)];
        }
        frame.push_back(uint8_t(sum ^ key[(offset + 30) % 128]));
        // Not the key bytes a sender would put here; the frame must decode all the same, as the
        // padding's content is ignored.
        frame.push_back(0xEE);
        frame.push_back(0xEE);
        CReceiveState state;
        CPacketCollector sink;
        ASSERT_EQ(kFeedOk, state.Feed(frame.data(), int(frame.size()), sink));
        ASSERT_EQ(1u, sink.packets.size());
        EXPECT_EQ(payload, sink.packets[0].payload);
        EXPECT_EQ(sequence, sink.packets[0].sequence);
    }
}

TEST_F(PacketFrameTest, FramesAreReassembledAcrossEveryCut)
{
    const std::vector<uint8_t> first = Payload(7, 3);
    const std::vector<uint8_t> second = Payload(13, 9);
    // Sequence 0x40 asks for no padding, so the first frame takes 4 + 7 + 1 = 12 bytes: cuts 1 to
    // 3 split its header and cut 12 falls between the frames.
    std::vector<uint8_t> stream = Encode(first, 0x40, 1);
    const std::vector<uint8_t> frame2 = Encode(second, NextSequence(0x40), 2);
    stream.insert(stream.end(), frame2.begin(), frame2.end());

    // One cut anywhere (inside either header or body, or between the frames).
    for (size_t cut = 1; cut < stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        // A fresh state and sink for each cut, so nothing left over from one cut can hide a
        // failure in the next.
        CReceiveState state;
        CPacketCollector sink;
        ASSERT_EQ(kFeedOk, FeedChunks(state, stream, { cut }, sink));
        ASSERT_EQ(2u, sink.packets.size());
        EXPECT_EQ(first, sink.packets[0].payload);
        EXPECT_EQ(second, sink.packets[1].payload);
    }
    // Byte by byte.
    CReceiveState state;
    CPacketCollector sink;
    // Cuts at 1, 2, 3 and so on turn every read into a single byte, so headers and bodies are both
    // gathered over many calls.
    std::vector<size_t> everyByte;
    for (size_t i = 1; i < stream.size(); ++i)
        everyByte.push_back(i);
    ASSERT_EQ(kFeedOk, FeedChunks(state, stream, everyByte, sink));
    EXPECT_EQ(2u, sink.packets.size());
}

TEST_F(PacketFrameTest, RefusedPacketStopsTheWalk)
{
    std::vector<uint8_t> stream = Encode(Payload(4), 1, 1);
    const std::vector<uint8_t> more = Encode(Payload(4), NextSequence(1), 1);
    stream.insert(stream.end(), more.begin(), more.end());
    CReceiveState state;
    CPacketCollector sink;
    // The collector stores a packet before it answers, so the refused one still counts. A count of
    // 1 therefore shows that the second frame, already in the same read, was not handed on.
    sink.accept = 0;
    EXPECT_EQ(kFeedRefused, state.Feed(stream.data(), int(stream.size()), sink));
    EXPECT_EQ(1u, sink.packets.size());
}

TEST(PacketSequence, SuccessorHasFullPeriodAndNoFixedPoint)
{
    std::vector<bool> seen(256, false);
    uint8_t value = 0;
    // 256 steps without a repeat must visit every byte value, and ending at 0 again closes the
    // cycle.
    for (int i = 0; i < 256; ++i) {
        EXPECT_FALSE(seen[value]) << int(value);
        seen[value] = true;
        // A value that was its own successor would let a repeated packet pass as the next one.
        EXPECT_NE(value, NextSequence(value));
        value = NextSequence(value);
    }
    EXPECT_EQ(0, value);
    EXPECT_EQ(59, NextSequence(0));
    // 109 * 200 + 59 is 21859, which the cast reduces modulo 256 to 99.
    EXPECT_EQ(uint8_t(109 * 200 + 59), NextSequence(200));
    EXPECT_EQ(0x34, StartSequence(0x12345634u));
}

TEST(PacketSequence, ReceiverTakesTheFirstAndDemandsSuccessors)
{
    // The caller keeps both values, one pair per connection. While `started` is 0 the first
    // sequence is taken as it comes, and each accepted one sets what is expected next.
    int started = 0;
    uint8_t expected = 0;
    EXPECT_EQ(1, CheckReceivedSequence(&started, &expected, 0xA7));
    EXPECT_EQ(1, CheckReceivedSequence(&started, &expected, NextSequence(0xA7)));
    // After two accepted packets the check expects the successor of the second, so going back to
    // the first value is refused.
    EXPECT_EQ(0, CheckReceivedSequence(&started, &expected, 0xA7));
    started = 0;   // a new connection accepts any first value again
    EXPECT_EQ(1, CheckReceivedSequence(&started, &expected, 0x01));
}

TEST(PacketKey, TableComesFromTheKeysFile)
{
    // The test run must set this variable to the source directory; without it the test fails
    // rather than being skipped.
    const char* root = std::getenv("YVEX_SOURCE_DIR");
    ASSERT_NE(nullptr, root);
    CKeySettings keys;
    ASSERT_TRUE(keys.LoadFile(std::string(root) + "/data/keys.ini")) << keys.error();
    ASSERT_TRUE(LoadPacketKeyTable(keys));
    const uint8_t* table = PacketSendKey();
    ASSERT_NE(nullptr, table);
    // Both directions share one table, so the pointers themselves are equal.
    EXPECT_EQ(table, PacketReceiveKey());
    EXPECT_EQ(0x55, table[0]);
    EXPECT_EQ(0x94, table[1]);
    EXPECT_EQ(0x57, table[127]);

    // A missing or short entry is refused and keeps the table.
    CKeySettings bad;
    // The text loads as settings without error; it is LoadPacketKeyTable that turns down an entry
    // too short to fill the table.
    ASSERT_TRUE(bad.LoadText("PacketKeyTable = 0011\n"));
    EXPECT_FALSE(LoadPacketKeyTable(bad));
    CKeySettings none;
    ASSERT_TRUE(none.LoadText("Other = 00\n"));
    EXPECT_FALSE(LoadPacketKeyTable(none));
    // Still the first byte of the table loaded from the file, so neither refusal cleared or partly
    // overwrote it.
    EXPECT_EQ(0x55, PacketSendKey()[0]);
}

}  // namespace
