#pragma once
// One outgoing frame; also the element of a socket's send queue.
// Portable: no Windows header.
#include <cstdint>

#include "net/PacketHeader.h"

class CSendBuffer
{
public:
    uint8_t frame[kMaxFrameSize];   // header, then the frame body
    int32_t totalLength;           // valid bytes in frame, 0 when it carries nothing
    int32_t scramble;              // the form asked of Encode (1 scrambled)

    // Builds the frame for a payload of 1 to 1492 bytes. scramble == 1 gives the
    // scrambled form with a key offset taken from the tick count, anything else the
    // plain form. Returns 1 when built; 0 (buffer untouched) for a null or refused
    // payload, or for the scrambled form when no packet key table is available.
    int Encode(const void* data, int length, int scramble, uint8_t sequence);
    // Encode with an explicit tick count, which chooses the key offset
    // ((tick mod 30) + 1) * 4. Used by Encode, by tests and by the stand-in server.
    int EncodeAt(const void* data, int length, int scramble, uint8_t sequence,
                 uint32_t tickCount);
};

// Millisecond tick count of the frame code (monotonic; only its low bits matter).
uint32_t FrameTickCount();
