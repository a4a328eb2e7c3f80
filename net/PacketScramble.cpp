#include "net/PacketScramble.h"

#include <cstring>

namespace {

// 16 bytes at a time, two blocks per step: the same result as the byte rule, as the
// keystream repeats every 128 bytes and 32 divides 128.
typedef uint8_t Bytes16 __attribute__((vector_size(16)));

template <bool Unscramble>
uint8_t Apply(uint8_t* out, const uint8_t* in, int n, const uint8_t* stream)
{
    Bytes16 sumA = {}, sumB = {};
    int j = 0;
    for (; j + 32 <= n; j += 32) {
        Bytes16 a, b, maskA, maskB;
        std::memcpy(&a, in + j, 16);
        std::memcpy(&b, in + j + 16, 16);
        std::memcpy(&maskA, stream + (j & 127), 16);
        std::memcpy(&maskB, stream + (j & 127) + 16, 16);
        const Bytes16 resultA = a ^ maskA;
        const Bytes16 resultB = b ^ maskB;
        std::memcpy(out + j, &resultA, 16);
        std::memcpy(out + j + 16, &resultB, 16);
        sumA ^= Unscramble ? resultA : a;
        sumB ^= Unscramble ? resultB : b;
    }
    sumA ^= sumB;
    uint8_t sum = 0;
    for (int k = 0; k < 16; ++k)
        sum ^= sumA[k];
    for (; j < n; ++j) {
        const uint8_t result = uint8_t(in[j] ^ stream[j & 127]);
        sum ^= Unscramble ? result : in[j];
        out[j] = result;
    }
    return sum;
}

}  // namespace

uint8_t ApplyPacketKeystream(uint8_t* out, const uint8_t* in, int n, const uint8_t* key,
                             int offset, bool unscramble)
{
    // key[offset .. offset + 127] of the doubled table is this offset's keystream.
    const uint8_t* stream = key + (offset & 127);
    return unscramble ? Apply<true>(out, in, n, stream) : Apply<false>(out, in, n, stream);
}
