#include "net/ReceiveState.h"

#include <algorithm>
#include <cstring>

#include "net/PacketKey.h"
#include "net/PacketScramble.h"

void CReceiveState::Clear()
{
    std::memset(body, 0, sizeof body);
    std::memset(&header, 0, sizeof header);
    expectedLength = 0;
    receivedLength = 0;
    missingHeaderBytes = 0;
    sequence = 0;
    keyOffset = 0;
    scrambled = 0;
    valid = 0;
}

void CReceiveState::Decode()
{
    const uint8_t* key = PacketReceiveKey();
    if (!key) {
        valid = 0;
        return;
    }
    // A conforming sender uses offsets 4..120 in steps of 4; any other offset is still
    // read modulo the table.
    const int offset = keyOffset & 127;
    sequence = uint8_t(header.sequence ^ key[(offset + 127) & 127]);
    const int padding = sequence & 3;
    const int n = expectedLength - padding - 1;
    // No room for a payload of at least one byte before the checksum and the padding:
    // no conforming sender makes such a frame, so it fails like a bad checksum.
    if (n <= 0) {
        valid = 0;
        return;
    }
    uint8_t sum = ApplyPacketKeystream(body, body, n, key, offset, true);
    sum ^= sequence;
    if (sum != uint8_t(body[n] ^ key[(offset + n) & 127])) {
        valid = 0;
        return;
    }
    expectedLength = n;
    receivedLength = n;
}

FeedResult CReceiveState::Feed(const uint8_t* bytes, int count, IPacketSink& sink)
{
    int pos = 0;
    while (pos < count) {
        const int left = count - pos;
        uint8_t* headerBytes = reinterpret_cast<uint8_t*>(&header);
        if (missingHeaderBytes > 0) {
            // The rest of a header that an earlier read cut.
            const int take = std::min(missingHeaderBytes, left);
            std::memcpy(headerBytes + (kPacketHeaderSize - missingHeaderBytes), bytes + pos,
                        size_t(take));
            missingHeaderBytes -= take;
            pos += take;
            if (missingHeaderBytes > 0)
                return kFeedOk;
            expectedLength = header.length;
            receivedLength = 0;
        } else if (expectedLength == 0) {
            // A new frame starts here.
            if (left < kPacketHeaderSize) {
                std::memcpy(headerBytes, bytes + pos, size_t(left));
                missingHeaderBytes = kPacketHeaderSize - left;
                return kFeedOk;
            }
            std::memcpy(headerBytes, bytes + pos, kPacketHeaderSize);
            pos += kPacketHeaderSize;
            expectedLength = header.length;
            receivedLength = 0;
        }
        if (expectedLength > kMaxFrameBodyLength) {
            Clear();
            return kFeedBadLength;
        }
        const int take = std::min(expectedLength - receivedLength, count - pos);
        std::memcpy(body + receivedLength, bytes + pos, size_t(take));
        receivedLength += take;
        pos += take;
        if (receivedLength < expectedLength)
            return kFeedOk;   // the body continues in the next read

        if (expectedLength == 0) {
            Clear();          // an empty frame is consumed and ignored
            continue;
        }
        valid = 1;
        scrambled = (header.flags & kPacketFlagScrambled) ? 1 : 0;
        if (scrambled) {
            keyOffset = uint8_t(header.flags & kPacketFlagOffsetMask);
            Decode();
            if (!valid) {
                Clear();
                return kFeedBadChecksum;
            }
        } else {
            sequence = header.sequence;
        }
        if (!sink.OnPacket(body, expectedLength, sequence)) {
            Clear();
            return kFeedRefused;
        }
        Clear();
    }
    return kFeedOk;
}
