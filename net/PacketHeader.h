#pragma once
// The 4-byte header that starts every frame on every link, and the frame limits.
// Portable: no Windows header.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct PacketHeader
{
    uint16_t length;    // bytes after the header (payload, or payload + checksum + padding)
    uint8_t  flags;     // bit 7 scrambled; bits 0-6 the key offset (0 in the plain form)
    uint8_t  sequence;  // scrambled: sequence XOR key[offset - 1]; plain: the sequence itself
};
#pragma pack(pop)
static_assert(sizeof(PacketHeader) == 4, "wire header is 4 bytes");
static_assert(offsetof(PacketHeader, length) == 0, "length first");
static_assert(offsetof(PacketHeader, flags) == 2, "flags at 2");
static_assert(offsetof(PacketHeader, sequence) == 3, "sequence at 3");

constexpr int kPacketHeaderSize = 4;
constexpr int kMaxPacketPayload = 1492;            // one packet of messages
constexpr int kMaxFrameSize = 1500;                // header + payload + checksum + 3 padding
constexpr int kMaxFrameBodyLength = 1496;          // largest header length a receiver accepts
constexpr uint8_t kPacketFlagScrambled = 0x80;
constexpr uint8_t kPacketFlagOffsetMask = 0x7F;
