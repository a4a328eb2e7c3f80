#pragma once
// The "info" entry of a frame-animation archive: a 44-byte header and one 28-byte record
// per frame, little-endian. Portable: it decodes bytes of an archive.
#include <cstddef>
#include <cstdint>
#include <vector>

#pragma pack(push, 1)
struct FrameAnimationHeader
{
    int32_t frameCount;      // 0 or less: nothing to play
    int32_t maxSeconds;      // maximum playing time in whole seconds
    char firstSound[16];     // WAVE entry played as sound 5001; zero-ended
    char secondSound[16];    // played as sound 5002
    uint32_t unused;
};

struct FrameAnimationFrame
{
    uint32_t unused;
    char picture[16];        // picture entry; zero-ended
    float delay;             // seconds before the fade-in starts
    float display;           // seconds from the frame's start to its fade-out
};
#pragma pack(pop)

static_assert(sizeof(FrameAnimationHeader) == 44, "FrameAnimationHeader size");
static_assert(offsetof(FrameAnimationHeader, firstSound) == 8, "first sound offset");
static_assert(offsetof(FrameAnimationHeader, secondSound) == 24, "second sound offset");
static_assert(sizeof(FrameAnimationFrame) == 28, "FrameAnimationFrame size");
static_assert(offsetof(FrameAnimationFrame, picture) == 4, "picture offset");
static_assert(offsetof(FrameAnimationFrame, delay) == 20, "delay offset");

// Copies the header and min(header count, whole records present) frames; every name is
// cut to 15 characters and zero-ended. False (nothing taken) when the entry is shorter
// than the header. A count of 0 or less gives no frames.
bool DecodeFrameAnimationInfo(const uint8_t* data, size_t size, FrameAnimationHeader* header,
                              std::vector<FrameAnimationFrame>* frames);
