// Fuzz entry of the receive side: one input becomes a raw stream, a stream framed as a
// conforming sender frames it (whole or with one byte damaged), or one packet to split.
// What must hold for any bytes is checked on the way: every packet handed on holds 1 to
// 1496 bytes, the state between reads waits for at most one frame and is cleared after a
// failure, the packets and the first failure do not depend on how the reads cut the
// stream, a conforming sender's frames all arrive whole, in order and in sequence, a
// damaged byte spoils no frame before it, and a split hands on messages that follow each
// other inside the packet with their rules' lengths. Built as a libFuzzer target with
// clang, and driven by a bounded mutation test otherwise.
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

// The first rule that broke.
class CRules
{
public:
    void Check(bool holds, const char* rule)
    {
        if (!holds && fault.empty())
            fault = rule;
    }
    std::string fault;
};

// Takes the messages of one split and checks each against its packet and the link's table.
class CSplitChecker : public IMessageSink
{
public:
    CSplitChecker(const CMessageLengthTable& table, const uint8_t* packet, int length, CRules& rules)
        : m_table(table), m_packet(packet), m_length(length), m_rules(rules)
    {
    }

    int OnMessage(const uint8_t* message, int length, bool unknown) override
    {
        const long at = long(message - m_packet);
        m_rules.Check(!m_ended, "an unknown type's message is the packet's last");
        m_rules.Check(at == m_covered, "each message starts where the one before it ended");
        const bool inside = at >= 0 && length >= 2 && at + length <= m_length;
        m_rules.Check(inside, "a message holds its type and lies inside its packet");
        if (!inside)
            return 0;   // nothing of it may be read
        volatile uint8_t last = message[length - 1];   // the sanitizers see a short packet
        (void)last;
        const MessageType type = MessageType(message[0] | (message[1] << 8));
        m_rules.Check(type != 0, "type 0 ends a packet and is never handed on");
        const MessageLengthRule* rule = m_table.Find(type);
        if (unknown) {
            m_rules.Check(rule == nullptr, "only a type without a rule is handed on as unknown");
            m_rules.Check(at + length == m_length, "an unknown type's message runs to the packet's end");
            m_ended = true;
        } else if (rule == nullptr) {
            m_rules.Check(false, "a message handed on as known has a rule");
        } else if (rule->countWidth == 0) {
            m_rules.Check(uint32_t(length) == rule->fixed, "a fixed message has its rule's length");
        } else {
            m_rules.Check(uint32_t(length) >= rule->fixed &&
                              (rule->element == 0 || (uint32_t(length) - rule->fixed) % rule->element == 0),
                          "a counted message is its fixed part and whole elements");
        }
        m_covered = int(at + length);
        return 1;
    }

    int Covered() const { return m_covered; }

private:
    const CMessageLengthTable& m_table;
    const uint8_t* m_packet;
    int m_length;
    CRules& m_rules;
    int m_covered = 0;
    bool m_ended = false;
};

void CheckSplit(CRules& rules, const CMessageLengthTable& table, const uint8_t* packet, int length)
{
    CSplitChecker checker(table, packet, length, rules);
    const int result = SplitPacket(table, packet, length, checker);
    const int covered = checker.Covered();
    const int left = length - covered;
    if (result == 1)
        rules.Check(left == 0 || (left >= 2 && packet[covered] == 0 && packet[covered + 1] == 0),
                    "a split that takes its packet covers it or stops at type 0");
    else
        rules.Check(result == 0 && left > 0, "a refused split leaves bytes no message could take");
}

struct Delivered
{
    std::vector<uint8_t> payload;
    uint8_t sequence;

    bool operator==(const Delivered& other) const
    {
        return payload == other.payload && sequence == other.sequence;
    }
};

// Takes each verified packet, checks its size and splits it by both links' tables.
class CPacketChecker : public IPacketSink
{
public:
    explicit CPacketChecker(CRules& rules) : m_rules(rules) {}

    int OnPacket(const uint8_t* payload, int length, uint8_t sequence) override
    {
        const bool sized = length >= 1 && length <= kMaxFrameBodyLength;
        m_rules.Check(sized, "a packet holds 1 to 1496 bytes");
        if (!sized)
            return 0;
        packets.push_back({std::vector<uint8_t>(payload, payload + length), sequence});
        inSequence.push_back(CheckReceivedSequence(&m_started, &m_expected, sequence) == 1);
        CheckSplit(m_rules, CMessageLengthTable::Field(), payload, length);
        CheckSplit(m_rules, CMessageLengthTable::Im(), payload, length);
        return 1;
    }

    std::vector<Delivered> packets;
    std::vector<bool> inSequence;

private:
    CRules& m_rules;
    int m_started = 0;
    uint8_t m_expected = 0;
};

// Between reads the state waits for the rest of one frame at most: a partial header alone,
// or a body short of its header's length; a failed read leaves it cleared.
void CheckStateBetweenReads(CRules& rules, const CReceiveState& state, FeedResult result)
{
    if (result != kFeedOk) {
        rules.Check(state.expectedLength == 0 && state.receivedLength == 0 && state.missingHeaderBytes == 0,
                    "a failed read leaves the state cleared");
        return;
    }
    if (state.missingHeaderBytes != 0) {
        rules.Check(state.missingHeaderBytes > 0 && state.missingHeaderBytes < kPacketHeaderSize &&
                        state.expectedLength == 0 && state.receivedLength == 0,
                    "a partial header waits alone");
        return;
    }
    rules.Check(state.expectedLength >= 0 && state.expectedLength <= kMaxFrameBodyLength &&
                    state.receivedLength >= 0 &&
                    (state.expectedLength == 0 ? state.receivedLength == 0
                                               : state.receivedLength < state.expectedLength),
                "a partial body waits within its frame");
}

// What a stream gave up to its first failure.
struct FeedRun
{
    std::vector<Delivered> packets;
    std::vector<bool> inSequence;
    FeedResult failure = kFeedOk;
};

// Feeds a stream in one read, or in reads whose sizes follow from `firstChunk`; after a
// failure the chunked feed goes on with a cleared state (a real socket closes) to cover
// more of the input.
FeedRun Feed(CRules& rules, const std::vector<uint8_t>& stream, size_t firstChunk, bool oneRead)
{
    CReceiveState state;
    CPacketChecker sink(rules);
    FeedRun run;
    bool failed = false;
    size_t at = 0;
    size_t chunk = firstChunk;
    while (at < stream.size()) {
        const size_t take = oneRead ? stream.size() - at : std::min(chunk, stream.size() - at);
        const FeedResult result = state.Feed(stream.data() + at, int(take), sink);
        CheckStateBetweenReads(rules, state, result);
        if (result != kFeedOk && !failed) {
            failed = true;
            run.failure = result;
            run.packets = sink.packets;
            run.inSequence = sink.inSequence;
        }
        at += take;
        chunk = (chunk * 7 + 3) % 1501 + 1;
    }
    if (!failed) {
        run.packets = sink.packets;
        run.inSequence = sink.inSequence;
    }
    return run;
}

// The stream in one read and in chunks: the same packets up to the same first failure.
FeedRun CheckStream(CRules& rules, const std::vector<uint8_t>& stream, size_t firstChunk)
{
    const FeedRun whole = Feed(rules, stream, firstChunk, true);
    const FeedRun chunked = Feed(rules, stream, firstChunk, false);
    rules.Check(whole.packets == chunked.packets && whole.failure == chunked.failure,
                "the packets and the first failure do not depend on how the reads cut the stream");
    return chunked;
}

// Payloads [length byte][bytes] framed as a conforming sender frames them, with what it
// sent and where each frame ends.
struct FramedStream
{
    std::vector<uint8_t> stream;
    std::vector<Delivered> sent;
    std::vector<size_t> frameEnds;
};

FramedStream FrameRecords(const uint8_t* data, size_t size)
{
    FramedStream framed;
    uint8_t sequence = 0x5D;
    size_t at = 0;
    while (at < size) {
        size_t length = data[at++];
        length = std::min(length * 6 + 1, size - at);
        if (length == 0)
            break;
        const int payload = int(std::min<size_t>(length, kMaxPacketPayload));
        CSendBuffer buffer{};
        if (buffer.EncodeAt(data + at, payload, 1, sequence, uint32_t(at))) {
            framed.stream.insert(framed.stream.end(), buffer.frame, buffer.frame + buffer.totalLength);
            framed.sent.push_back({std::vector<uint8_t>(data + at, data + at + payload), sequence});
            framed.frameEnds.push_back(framed.stream.size());
            sequence = NextSequence(sequence);
        }
        at += length;
    }
    return framed;
}

void CheckConformingStream(CRules& rules, const FramedStream& framed, size_t firstChunk)
{
    const FeedRun run = CheckStream(rules, framed.stream, firstChunk);
    rules.Check(run.failure == kFeedOk && run.packets == framed.sent,
                "a conforming sender's frames arrive whole and in order");
    rules.Check(std::all_of(run.inSequence.begin(), run.inSequence.end(), [](bool in) { return in; }),
                "a conforming sender's frames arrive in sequence");
}

void CheckDamagedStream(CRules& rules, FramedStream framed, size_t breakAt, size_t firstChunk)
{
    if (framed.stream.empty())
        return;
    breakAt %= framed.stream.size();
    framed.stream[breakAt] ^= 0x5A;
    const size_t whole = size_t(std::upper_bound(framed.frameEnds.begin(), framed.frameEnds.end(), breakAt) -
                                framed.frameEnds.begin());
    const FeedRun run = CheckStream(rules, framed.stream, firstChunk);
    rules.Check(run.packets.size() >= whole && std::equal(framed.sent.begin(), framed.sent.begin() + long(whole),
                                                          run.packets.begin()),
                "a damaged byte spoils no frame before it");
}

}  // namespace

std::string NetInputFault(const uint8_t* data, size_t size)
{
    InstallTestKeyTable();
    CRules rules;
    if (size < 2)
        return rules.fault;
    const uint8_t mode = data[0] & 3;
    const uint8_t seed = data[1];
    data += 2;
    size -= 2;
    const size_t firstChunk = size_t(seed % 64) + 1;
    switch (mode) {
    case 0:
        CheckStream(rules, std::vector<uint8_t>(data, data + size), firstChunk);
        break;
    case 1:
        CheckConformingStream(rules, FrameRecords(data, size), firstChunk);
        break;
    case 2: {
        const int length = int(std::min<size_t>(size, kMaxFrameBodyLength));
        CheckSplit(rules, CMessageLengthTable::Field(), data, length);
        CheckSplit(rules, CMessageLengthTable::Im(), data, length);
        break;
    }
    default:
        CheckDamagedStream(rules, FrameRecords(data, size), size_t(seed) * 13, firstChunk);
        break;
    }
    return rules.fault;
}
