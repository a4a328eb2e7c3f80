// Benchmark (not a test): throughput of the frame codec and the splitter, reported as a
// ratio to a plain memcpy of the same bytes. Build: the net_frame_bench target (optimised,
// no sanitizers); run: BUILD/net/bench/net_frame_bench [seconds per measurement].
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "net/MessageLengthTable.h"
#include "net/MessageSplitter.h"
#include "net/ReceiveState.h"
#include "net/SendBuffer.h"
#include "tests/net/NetTestSupport.h"

namespace {

// Reads and writes of a volatile must really happen, so a result folded in here keeps the measured
// work from being optimised away.
volatile uint32_t g_sink;

// Runs the body in batches of 256 so that reading the clock costs little beside the work. At least
// one batch runs, even when `seconds` is 0, and the last batch counts in both the rounds and the
// time, so overshooting does not skew the rate.
template <class Body>
double BytesPerSecond(double seconds, size_t bytesPerRound, Body body)
{
    using Clock = std::chrono::steady_clock;
    size_t rounds = 0;
    const auto start = Clock::now();
    double elapsed = 0;
    do {
        for (int i = 0; i < 256; ++i)
            body(rounds++);
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < seconds);
    return double(rounds) * double(bytesPerRound) / elapsed;
}

class CCountingPacketSink : public IPacketSink
{
public:
    // Reads payload[0], so it needs at least one byte; returning 1 accepts the packet, where 0
    // would end the feed as refused.
    int OnPacket(const uint8_t* payload, int length, uint8_t) override
    {
        g_sink = g_sink + payload[0] + uint32_t(length);
        return 1;
    }
};

class CCountingMessageSink : public IMessageSink
{
public:
    int OnMessage(const uint8_t* message, int length, bool) override
    {
        g_sink = g_sink + message[0] + uint32_t(length);
        return 1;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 1.0;
    // Has to come before the first scrambled encode, which is refused while no key table is
    // installed.
    InstallTestKeyTable();
    std::vector<uint8_t> payload(kMaxPacketPayload);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = uint8_t(i * 7 + 3);
    std::vector<uint8_t> target(kMaxFrameSize);

    const double copy = BytesPerSecond(seconds, payload.size(), [&](size_t round) {
        // A new first byte each round and a read at a moving index keep the copy from being
        // hoisted out of the loop.
        payload[0] = uint8_t(round);
        std::memcpy(target.data(), payload.data(), payload.size());
        g_sink = g_sink + target[round % payload.size()];
    });

    CSendBuffer buffer{};
    const double encode = BytesPerSecond(seconds, payload.size(), [&](size_t round) {
        // The round drives both sequence and tick, so the rate averages over 0 to 3 padding bytes
        // and all 30 key offsets.
        buffer.EncodeAt(payload.data(), int(payload.size()), 1, uint8_t(round), uint32_t(round));
        // The frames here are at least 1497 bytes long, so an index below 1000 stays inside them.
        g_sink = g_sink + buffer.frame[round % 1000];
    });

    // Frames with every sequence value, decoded through the whole receive path.
    std::vector<std::vector<uint8_t>> frames;
    for (int s = 0; s < 256; ++s) {
        buffer.EncodeAt(payload.data(), int(payload.size()), 1, uint8_t(s), uint32_t(s));
        frames.emplace_back(buffer.frame, buffer.frame + buffer.totalLength);
    }
    CReceiveState state;
    CCountingPacketSink packetSink;
    const double decode = BytesPerSecond(seconds, payload.size(), [&](size_t round) {
        const std::vector<uint8_t>& frame = frames[round % frames.size()];
        state.Feed(frame.data(), int(frame.size()), packetSink);
    });

    // A packet of 6-byte field messages.
    std::vector<uint8_t> packet;
    // Stops at 248 messages, 1488 bytes, since one more would make 1494 and pass the limit of
    // 1492.
    while (packet.size() + 6 <= kMaxPacketPayload) {
        const uint8_t message[6] = { 0x05, 0x36, 1, 2, 3, 4 };   // T_FC_EVENT_OTHER_WARPED
        packet.insert(packet.end(), message, message + 6);
    }
    CCountingMessageSink messageSink;
    const double split = BytesPerSecond(seconds, packet.size(), [&](size_t) {
        SplitPacket(CMessageLengthTable::Field(), packet.data(), int(packet.size()), messageSink);
    });

    // Every rate counts payload bytes only, so headers, checksum and padding show up as a lower
    // ratio.
    std::printf("memcpy 1492 bytes        %9.1f MB/s  1.00\n", copy / 1e6);
    std::printf("scramble + checksum      %9.1f MB/s  %.2f of memcpy\n", encode / 1e6, encode / copy);
    std::printf("reassemble + unscramble  %9.1f MB/s  %.2f of memcpy\n", decode / 1e6, decode / copy);
    std::printf("split 6-byte messages    %9.1f MB/s  %.2f of memcpy\n", split / 1e6, split / copy);
    return 0;
}
