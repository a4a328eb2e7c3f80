#pragma once
// Readers of the data payloads that the DirectX file interface hands out when a `.x`
// stream is walked: animation key blocks, frame transform matrices, object names and the
// leading vertex count of a mesh. The payload of a locked data object is bytes from a
// model archive, so every count is checked against the bytes here, in a portable module
// built natively under the sanitizers and the fuzzer. Also the key choice of key-frame
// animation, which needs no device.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Result codes of the readers, the HRESULT values the mesh loader returns.
constexpr int32_t kXDataOk = 0;
constexpr int32_t kXDataInvalidArg = (int32_t)0x80070057;  // E_INVALIDARG
constexpr int32_t kXDataFail = (int32_t)0x80004005;        // E_FAIL

#pragma pack(push, 1)
// The in-memory key records of a mesh frame. Times are the `.x` key times.
struct TranslationKey { uint32_t time; float x, y, z; };
struct RotationKey { uint32_t time; float x, y, z, w; };
struct ScalingKey { uint32_t time; float x, y, z; };
struct TransformKey { uint32_t time; float m[16]; };
#pragma pack(pop)
static_assert(sizeof(TranslationKey) == 16 && sizeof(RotationKey) == 20, "key sizes");
static_assert(sizeof(ScalingKey) == 16 && sizeof(TransformKey) == 68, "key sizes");

// `.x` key types, the first word of an AnimationKey payload.
enum XKeyType : uint32_t {
    kXKeyRotation = 0,
    kXKeyScale = 1,
    kXKeyPosition = 2,
    kXKeyMatrix = 4,
};

// One decoded AnimationKey block: exactly one of the arrays is filled, by `type`.
struct XAnimationKeyBlock {
    uint32_t type = 0;
    std::vector<RotationKey> rotation;
    std::vector<ScalingKey> scaling;
    std::vector<TranslationKey> translation;
    std::vector<TransformKey> transform;
};

// Decodes an AnimationKey payload: key type, key count, then per key its time, a value
// count (not used: the type fixes the number of values) and the values. Rotation values
// are stored in the file as w, x, y, z and kept as x, y, z, w. Returns kXDataOk, or
// kXDataInvalidArg for a key type other than 0, 1, 2 and 4, a payload shorter than its
// header, or a key count the payload does not hold.
int32_t DecodeAnimationKeyBlock(const uint8_t* data, size_t size, XAnimationKeyBlock* out);

// The number of 32-bit values one key of a type holds (0 for an unknown type).
uint32_t XKeyValueCount(uint32_t type);

// Decodes a FrameTransformMatrix payload (16 floats, row order). kXDataInvalidArg when the
// payload is shorter than 64 bytes.
int32_t DecodeFrameMatrix(const uint8_t* data, size_t size, float out[16]);

// A name as the file interface returns it: `size` bytes that should end in a zero. The
// copy stops at the first zero and never reads past `size`, so a name without its zero is
// cut at the buffer's end instead of running on.
std::string DecodeObjectName(const char* buffer, size_t size);

// Copies a name bounded into a fixed field: at most dstSize - 1 characters, stopping at
// the first zero of the source or at srcSize; the field always ends in a zero.
void CopyBoundedName(char* dst, size_t dstSize, const char* src, size_t srcSize);

// True when a Mesh payload holds vertices: its first word, the vertex count, is present
// and not 0. Meshes without vertices are dropped before they reach the mesh loader.
bool MeshPayloadHasVertices(const uint8_t* data, size_t size);

// The key pair of a track at a time in key ticks, as the animation uses it: t is the time
// modulo the last key's time (the time itself when the last key's time is 0, so a track
// whose keys all sit at 0 uses its first key); `next` is the first key whose time is
// greater than t and `previous` the key before it (both the first key when no key is
// greater, or when the first key is already greater); `factor` is where t lies between
// the two (0 when their times are equal).
struct KeyPair {
    size_t previous = 0;
    size_t next = 0;
    float factor = 0.0f;
};
KeyPair ChooseKeyPair(const uint32_t* times, size_t stride, size_t count, float time);

// Key pair over an array of key records (each starts with its time).
template <typename Key>
KeyPair ChooseKeyPair(const std::vector<Key>& keys, float time)
{
    return ChooseKeyPair(keys.empty() ? nullptr : &keys[0].time, sizeof(Key), keys.size(), time);
}
