#pragma once
// Makes RIFF WAVE images of PCM samples, and sine tones to fill them. Used by the data
// builder for the sample sounds and by tests for their fixtures. Portable.
#include "core/services/WaveReader.h"

#include <cstdint>
#include <vector>

struct ToneSpec
{
    uint32_t samplesPerSec;   // for example 22050
    uint16_t bitsPerSample;   // 8 or 16
    uint16_t channels;        // 1 or 2 (both channels carry the tone)
    double frequency;         // Hz
    double seconds;
    double amplitude;         // 0 .. 1 of full scale
};

// The PCM format record of a tone.
WaveFormat MakePcmFormat(uint32_t samplesPerSec, uint16_t bitsPerSample, uint16_t channels);

// The samples of a sine tone (8-bit unsigned or 16-bit signed, interleaved).
std::vector<uint8_t> MakeToneSamples(const ToneSpec& tone);

// A complete image: RIFF header, 16-byte format chunk (18 when format.extraSize is to
// be stored: pass storeExtraSize), then the data chunk.
std::vector<uint8_t> BuildWaveImage(const WaveFormat& format, const std::vector<uint8_t>& samples,
                                    bool storeExtraSize = false);

// BuildWaveImage of MakeToneSamples.
std::vector<uint8_t> MakeToneWave(const ToneSpec& tone);
