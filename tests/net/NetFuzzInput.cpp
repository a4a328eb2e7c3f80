#include "tests/net/NetFuzzInput.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "net/MessageLengthTable.h"
#include "net/MessageSplitter.h"
#include "net/PacketSequence.h"
#include "net/ReceiveState.h"
#include "net/SendBuffer.h"
#include "tests/net/NetTestSupport.h"

namespace {

#define FUZZ_CHECK(condition) do { if (!(condition)) __builtin_trap(); } while (0)

class CCheckingSink : public IMessageSink
{
public:
    explicit CCheckingSink(int packetLength) : m_left(packetLength) {}
    int OnMessage(const uint8_t* message, int length, bool) override
    {
        FUZZ_CHECK(length >= 1 && length <= m_left);
        m_left -= length;
        volatile uint8_t touch = message[0] ^ message[length - 1];   // must be readable
        (void)touch;
        return 1;
    }

private:
    int m_left;
};

class CSplittingSink : public IPacketSink
{
public:
    int OnPacket(const uint8_t* payload, int length, uint8_t sequence) override
    {
        FUZZ_CHECK(length >= 1 && length <= kMaxFrameBodyLength);
        CheckReceivedSequence(&m_started, &m_expected, sequence);
        CCheckingSink field(length);
        SplitPacket(CMessageLengthTable::Field(), payload, length, field);
        CCheckingSink im(length);
        SplitPacket(CMessageLengthTable::Im(), payload, length, im);
        return 1;
    }

private:
    int m_started = 0;
    uint8_t m_expected = 0;
};

// Feeds a stream in chunks whose sizes come from the input.
void FeedInChunks(const std::vector<uint8_t>& stream, uint8_t chunkSeed)
{
    CReceiveState state;
    CSplittingSink sink;
    size_t at = 0;
    size_t chunk = size_t(chunkSeed % 64) + 1;
    while (at < stream.size()) {
        const size_t take = std::min(chunk, stream.size() - at);
        if (state.Feed(stream.data() + at, int(take), sink) != kFeedOk)
            state.Clear();   // a real socket closes; keep going to cover more
        at += take;
        chunk = (chunk * 7 + 3) % 1501 + 1;
    }
}

// Payloads [length byte][bytes] framed as a conforming sender would.
std::vector<uint8_t> FrameRecords(const uint8_t* data, size_t size, int breakAt)
{
    std::vector<uint8_t> stream;
    uint8_t sequence = 0x5D;
    size_t at = 0;
    while (at < size) {
        size_t length = data[at++];
        length = std::min(length * 6 + 1, size - at);
        if (length == 0)
            break;
        CSendBuffer buffer{};
        if (buffer.EncodeAt(data + at, int(std::min<size_t>(length, kMaxPacketPayload)), 1,
                            sequence, uint32_t(at))) {
            stream.insert(stream.end(), buffer.frame, buffer.frame + buffer.totalLength);
        }
        sequence = NextSequence(sequence);
        at += length;
    }
    if (breakAt >= 0 && !stream.empty())
        stream[size_t(breakAt) % stream.size()] ^= 0x5A;
    return stream;
}

}  // namespace

void FuzzNetInput(const uint8_t* data, size_t size)
{
    InstallTestKeyTable();
    if (size < 2)
        return;
    const uint8_t mode = data[0] & 3;
    const uint8_t seed = data[1];
    data += 2;
    size -= 2;
    switch (mode) {
    case 0:
        FeedInChunks(std::vector<uint8_t>(data, data + size), seed);
        break;
    case 1:
        FeedInChunks(FrameRecords(data, size, -1), seed);
        break;
    case 2: {
        const int length = int(std::min<size_t>(size, kMaxFrameBodyLength));
        CCheckingSink field(length);
        SplitPacket(CMessageLengthTable::Field(), data, length, field);
        CCheckingSink im(length);
        SplitPacket(CMessageLengthTable::Im(), data, length, im);
        break;
    }
    default:
        FeedInChunks(FrameRecords(data, size, seed * 13), seed);
        break;
    }
}
