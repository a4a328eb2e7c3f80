#pragma once
// A status report of the voice-chat program (a WM_COPYDATA message to the main window),
// decoded from its data word and its data without trusting either. Portable.
#include <cstddef>
#include <cstdint>

struct VoiceStatus
{
    int kind = 0;           // data word byte 0
    int channel = 0;        // data word byte 1: 1 one-to-one, other values a group call
    int code = 0;           // data word bytes 2-3; signed for kinds 0 and 1
    char name[21] = {};     // kinds 34-36: the name at the start of the data, at most 20 bytes
    uint32_t talking = 0;   // kind 36: the u32 after the name (0 when the data is shorter)
};

// Reads at most `size` bytes of `data` (which may be null when size is 0).
VoiceStatus DecodeVoiceStatus(uint32_t dataWord, const void* data, size_t size);
