/*
 * Builds one complete outgoing frame inside the buffer, ready to be sent as it stands. Encode
 * supplies the current tick count and EncodeAt does the work. Each check that can refuse comes
 * before the first write, so a failed call leaves an earlier frame whole.
 */
#include "net/SendBuffer.h"

#include <chrono>
#include <cstring>

#include "net/PacketKey.h"
#include "net/PacketScramble.h"

uint32_t FrameTickCount()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int CSendBuffer::Encode(const void* data, int length, int scramble, uint8_t sequence)
{
    return EncodeAt(data, length, scramble, sequence, FrameTickCount());
}

int CSendBuffer::EncodeAt(const void* data, int length, int scrambleFlag, uint8_t sequence,
                          uint32_t tickCount)
{
    if (!data || length <= 0 || length > kMaxPacketPayload)
        return 0;
    const uint8_t* payload = static_cast<const uint8_t*>(data);
    PacketHeader header;
    if (scrambleFlag != 1) {
        header.length = uint16_t(length);
        header.flags = 0;
        header.sequence = 0;
        std::memcpy(frame, &header, sizeof header);
        std::memcpy(frame + kPacketHeaderSize, payload, size_t(length));
        totalLength = kPacketHeaderSize + length;
        scramble = scrambleFlag;
        return 1;
    }
    const uint8_t* key = PacketSendKey();
    if (!key)
        return 0;
    // The offset runs from 4 to 120, so it fits the seven flag bits and offset - 1 stays inside
    // the table. Tick 61 gives (1 + 1) * 4 = 8.
    const int offset = int((tickCount % 30u) + 1u) * 4;
    // Sequence 6 gives 2 padding bytes, so a 10-byte payload has header length 13 and totalLength
    // 17.
    const int padding = sequence & 3;
    header.length = uint16_t(length + 1 + padding);
    header.flags = uint8_t(kPacketFlagScrambled | offset);
    header.sequence = uint8_t(sequence ^ key[offset - 1]);
    std::memcpy(frame, &header, sizeof header);

    uint8_t* body = frame + kPacketHeaderSize;
    const uint8_t sum = ApplyPacketKeystream(body, payload, length, key, offset, false);
    body[length] = uint8_t(sum ^ sequence ^ key[(offset + length) & 127]);
    std::memcpy(body + length + 1, key + offset, size_t(padding));
    totalLength = kPacketHeaderSize + length + 1 + padding;
    scramble = scrambleFlag;
    return 1;
}
