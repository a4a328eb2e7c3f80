#pragma once
// On-disk layout of resource archives, shared by the reader (CGameData) and the
// project's writer (CArchiveWriter). Portable: no Windows header.
//
// An archive is a 20-byte header followed by its entries back to back, each a 24-byte
// entry header and its data. Integers are little-endian. A keyed archive stores every
// byte XORed with the key; the key position restarts at every 65,536-byte block.
#include <cstddef>
#include <cstdint>
#include <vector>

#pragma pack(push, 1)
struct GameDataHeader
{
    uint32_t word0;     // not interpreted; 1000 in a new header
    uint32_t word1;     // not interpreted; 1000 in a new header
    uint32_t word2;     // not interpreted
    int32_t count;      // entry count; 0 or less means no entries
    uint32_t word4;     // not interpreted
};

struct GameDataEntryHeader
{
    uint32_t word0;     // not interpreted
    uint32_t size;      // data bytes that follow this header
    uint32_t word2;     // not interpreted
    char name[12];      // zero-terminated, at most 11 name bytes
};
#pragma pack(pop)

static_assert(sizeof(GameDataHeader) == 20, "archive header is 20 bytes");
static_assert(offsetof(GameDataHeader, count) == 12, "entry count at offset 12");
static_assert(sizeof(GameDataEntryHeader) == 24, "entry header is 24 bytes");
static_assert(offsetof(GameDataEntryHeader, size) == 4, "data size at offset 4");
static_assert(offsetof(GameDataEntryHeader, name) == 12, "entry name at offset 12");

namespace GameDataFormat {

const size_t kBlockSize = 65536;      // the key position restarts at each block
const size_t kMaxKeyLength = 255;
const size_t kMaxNameLength = 11;     // name bytes before the terminating zero

// XORs size bytes that start at file offset 'offset' with the key (same operation in
// both directions). keyLength 0 leaves the bytes as they are.
void Scramble(uint8_t* bytes, size_t size, size_t offset, const uint8_t* key, size_t keyLength);

// The key laid over one block: byte i of every block is XORed with stream[i]. Built once
// per archive, it turns unscrambling into a plain XOR of two byte runs.
std::vector<uint8_t> MakeKeyStream(const uint8_t* key, size_t keyLength);
// Scramble with a stream made by MakeKeyStream (an empty stream leaves the bytes).
void ApplyKeyStream(uint8_t* bytes, size_t size, size_t offset, const std::vector<uint8_t>& stream);

// Length of a 12-byte name field up to its zero byte, or -1 when the field has no zero.
int NameLength(const char (&name)[12]);

} // namespace GameDataFormat
