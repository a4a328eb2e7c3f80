/*
 * Turns raw payload bytes into key records, matrices and names, and picks the two keys to blend at
 * a given time. Each reader checks pointer and size before touching the data. Multi-byte values
 * are copied out with memcpy, so payloads need no alignment, and they are taken in the machine's
 * own byte order.
 */
#include "world/XDataPayload.h"

#include <cmath>
#include <cstring>

namespace {

uint32_t ReadU32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

float ReadF32(const uint8_t* p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace

uint32_t XKeyValueCount(uint32_t type)
{
    switch (type) {
    case kXKeyRotation: return 4;
    case kXKeyScale: return 3;
    case kXKeyPosition: return 3;
    case kXKeyMatrix: return 16;
    default: return 0;
    }
}

int32_t DecodeAnimationKeyBlock(const uint8_t* data, size_t size, XAnimationKeyBlock* out)
{
    if (!data || size < 8)
        return kXDataInvalidArg;
    const uint32_t type = ReadU32(data);
    const uint32_t count = ReadU32(data + 4);
    const uint32_t values = XKeyValueCount(type);
    if (values == 0)
        return kXDataInvalidArg;
    // Each key has 8 bytes of time and value count before its values: 24 bytes for a rotation, 72
    // for a matrix.
    const size_t keyBytes = 8 + 4 * (size_t)values;
    // Dividing avoids the overflow that count * keyBytes could hit. With 56 bytes of rotation
    // data, 48 / 24 allows two keys; leftover bytes are accepted.
    if (count > (size - 8) / keyBytes)
        return kXDataInvalidArg;
    // Nothing is written to out before the checks pass. Keys are appended, so a block that already
    // holds keys retains them.
    out->type = type;
    const uint8_t* p = data + 8;
    for (uint32_t k = 0; k < count; ++k, p += keyBytes) {
        const uint32_t time = ReadU32(p);
        const uint8_t* v = p + 8;  // past the time and the value count
        switch (type) {
        case kXKeyRotation:
            out->rotation.push_back({time, ReadF32(v + 4), ReadF32(v + 8), ReadF32(v + 12), ReadF32(v)});
            break;
        case kXKeyScale:
            out->scaling.push_back({time, ReadF32(v), ReadF32(v + 4), ReadF32(v + 8)});
            break;
        case kXKeyPosition:
            out->translation.push_back({time, ReadF32(v), ReadF32(v + 4), ReadF32(v + 8)});
            break;
        // Only the matrix type gets here, since unknown types have no value count and were
        // rejected above.
        default: {
            TransformKey key;
            key.time = time;
            std::memcpy(key.m, v, 64);
            out->transform.push_back(key);
        }
        }
    }
    return kXDataOk;
}

int32_t DecodeFrameMatrix(const uint8_t* data, size_t size, float out[16])
{
    if (!data || size < 64)
        return kXDataInvalidArg;
    std::memcpy(out, data, 64);
    return kXDataOk;
}

std::string DecodeObjectName(const char* buffer, size_t size)
{
    if (!buffer)
        return std::string();
    size_t n = 0;
    while (n < size && buffer[n] != '\0')
        ++n;
    return std::string(buffer, n);
}

void CopyBoundedName(char* dst, size_t dstSize, const char* src, size_t srcSize)
{
    if (!dst || dstSize == 0)
        return;
    size_t n = 0;
    if (src) {
        // n + 1 reserves room for the closing zero: a 4-byte field receives "abc" from "abcdef".
        while (n + 1 < dstSize && n < srcSize && src[n] != '\0') {
            dst[n] = src[n];
            ++n;
        }
    }
    dst[n] = '\0';
}

bool MeshPayloadHasVertices(const uint8_t* data, size_t size)
{
    return data && size >= 4 && ReadU32(data) != 0;
}

KeyPair ChooseKeyPair(const uint32_t* times, size_t stride, size_t count, float time)
{
    KeyPair pair;
    if (!times || count == 0)
        return pair;
    auto timeAt = [&](size_t i) {
        // The stride is in bytes because each time sits at the start of a larger key record.
        uint32_t t;
        std::memcpy(&t, reinterpret_cast<const uint8_t*>(times) + i * stride, 4);
        return t;
    };
    const uint32_t last = timeAt(count - 1);
    // With keys at 0, 10 and 20, time 25 wraps to 5, giving previous 0, next 1 and factor 0.5.
    // Time 20 wraps to 0.
    const float t = last != 0 ? std::fmod(time, (float)last) : time;
    size_t next = 0;
    while (next < count && !((float)timeAt(next) > t))
        ++next;
    if (next == count)
        return pair;  // no key later than t: both are the first key
    pair.next = next;
    pair.previous = next > 0 ? next - 1 : 0;
    const float t0 = (float)timeAt(pair.previous);
    const float t1 = (float)timeAt(pair.next);
    // When the first key is already later than t, both indices are 0 and this test prevents a
    // division by zero.
    pair.factor = t1 != t0 ? (t - t0) / (t1 - t0) : 0.0f;
    return pair;
}
