/*
 * XORs archive bytes with a key that starts afresh at each block, so a byte range can be
 * unscrambled from its file offset alone; ApplyKeyStream gives the same bytes as Scramble, using
 * what MakeKeyStream prepared.
 */
#include "core/services/GameDataFormat.h"

namespace GameDataFormat {

void Scramble(uint8_t* bytes, size_t size, size_t offset, const uint8_t* key, size_t keyLength)
{
    if (keyLength == 0)
        return;
    // With a 3-byte key, offset 65541 lies 5 bytes into the second block and starts at key[2].
    size_t k = (offset % kBlockSize) % keyLength;
    size_t inBlock = offset % kBlockSize;
    for (size_t i = 0; i < size; ++i) {
        bytes[i] ^= key[k];
        if (++inBlock == kBlockSize) {
            inBlock = 0;
            // Without this restart a 3-byte key would enter the next block at key[1].
            k = 0;
        } else if (++k == keyLength) {
            k = 0;
        }
    }
}

std::vector<uint8_t> MakeKeyStream(const uint8_t* key, size_t keyLength)
{
    std::vector<uint8_t> stream;
    if (keyLength == 0)
        return stream;
    stream.resize(kBlockSize);
    for (size_t i = 0; i < kBlockSize; ++i)
        stream[i] = key[i % keyLength];
    return stream;
}

void ApplyKeyStream(uint8_t* bytes, size_t size, size_t offset, const std::vector<uint8_t>& stream)
{
    if (stream.size() != kBlockSize)
        return;
    size_t inBlock = offset % kBlockSize;
    while (size > 0) {
        size_t run = kBlockSize - inBlock;
        if (run > size)
            run = size;
        const uint8_t* k = stream.data() + inBlock;
        for (size_t i = 0; i < run; ++i)
            bytes[i] ^= k[i];
        bytes += run;
        size -= run;
        inBlock = 0;
    }
}

int NameLength(const char (&name)[12])
{
    for (int i = 0; i < 12; ++i) {
        if (name[i] == '\0')
            return i;
    }
    return -1;
}

} // namespace GameDataFormat
