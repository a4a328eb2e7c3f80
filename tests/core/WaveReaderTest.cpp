// WAVE images as the sound archive stores them: format chunk first, chunks stepped by
// 8 + size, every size checked against the image.
#include "core/services/WaveMemorySource.h"
#include "core/services/WaveReader.h"
#include "core/services/WaveWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds WAVE images byte by byte, parses them and checks the error code, the sample range and the
// format, then reads samples back through CWaveMemorySource. Riff, FormatBytes and PutChunk make
// the pieces that Image joins into a well-formed file, and the tests patch single size words to
// break it. ParseExact puts the image in a block owned by the caller, which has to stay alive
// while the parsed samples pointer is used. Images from MakeToneWave check the writer and the
// reader against each other.
typedef std::vector<uint8_t> Bytes;

void Put(Bytes* b, const void* p, size_t n)
{
    const uint8_t* c = static_cast<const uint8_t*>(p);
    b->insert(b->end(), c, c + n);
}

// The declared size is separate from the body, so a test can make a chunk claim more bytes than it
// has. No padding byte follows an odd body.
void PutChunk(Bytes* b, const char* id, uint32_t size, const Bytes& body)
{
    Put(b, id, 4);
    Put(b, &size, 4);
    Put(b, body.data(), body.size());
}

Bytes Riff()
{
    Bytes b;
    // The length is passed explicitly because the literal holds zero bytes. The size word stays 0
    // even in images that must be accepted, so acceptance may not depend on it.
    Put(&b, "RIFF\0\0\0\0WAVE", 12);
    return b;
}

Bytes FormatBytes(size_t size)
{
    WaveFormat f = MakePcmFormat(22050, 16, 1);
    Bytes body(reinterpret_cast<uint8_t*>(&f), reinterpret_cast<uint8_t*>(&f) + sizeof(f));
    // Cuts the record short or pads it with zeros, so the body always matches the size declared
    // for it.
    body.resize(size, 0);
    return body;
}

Bytes Samples(size_t n)
{
    Bytes s(n);
    // Gives 1, 8, 15 and so on, different values within any 256 bytes, so a read from the wrong
    // offset shows up in a comparison.
    for (size_t i = 0; i < n; ++i)
        s[i] = (uint8_t)(i * 7 + 1);
    return s;
}

// An image with the given chunks after the format chunk.
Bytes Image(uint32_t formatSize, const std::vector<std::pair<std::string, Bytes>>& chunks)
{
    Bytes b = Riff();
    PutChunk(&b, "fmt ", formatSize, FormatBytes(formatSize));
    for (const auto& c : chunks)
        PutChunk(&b, c.first.c_str(), (uint32_t)c.second.size(), c.second);
    return b;
}

// Parses from a heap block of exactly the image's size, so the sanitizer sees any read
// past the end.
WaveError ParseExact(const Bytes& image, WaveImage* out, std::unique_ptr<uint8_t[]>* holder)
{
    // An empty image still gets one byte, so the parser is given a real pointer with length 0 and
    // not null.
    holder->reset(new uint8_t[image.size() ? image.size() : 1]);
    if (!image.empty())
        memcpy(holder->get(), image.data(), image.size());
    return ParseWaveImage(holder->get(), image.size(), out);
}

struct Case
{
    const char* name;
    Bytes image;
    WaveError expected;
    size_t sampleOffset;   // when accepted
    size_t sampleBytes;
};

} // namespace

TEST(WaveReader, AcceptsAndRefusesImagesByTheirChunks)
{
    Bytes s10 = Samples(10);
    // Data is the fifth chunk after the format here and is still found. The next image puts one
    // more chunk before it and must end in NoDataChunk, which pins the search limit at five.
    Bytes fiveJunk = Image(16, {{"LIST", Samples(3)}, {"junk", {}}, {"cue ", Samples(5)}, {"fact", Samples(4)},
                                {"data", s10}});
    Bytes sixJunk = Image(16, {{"LIST", Samples(3)}, {"junk", {}}, {"cue ", Samples(5)}, {"fact", Samples(4)},
                               {"smpl", Samples(1)}, {"data", s10}});
    Bytes dataPastEnd = Image(16, {{"data", s10}});
    uint32_t big = 11;
    // Offset 40 is the data size word: 12 + 8 + 16 + 4. It now claims 11 bytes where 10 remain.
    memcpy(&dataPastEnd[40], &big, 4);
    Bytes hugeChunk = Image(16, {{"LIST", Samples(4)}, {"data", s10}});
    uint32_t huge = 0xFFFFFFF8u;   // would wrap a 32-bit offset back into the image
    // The same offset is the LIST size here. In 32 bits 0xFFFFFFF8 + 8 is 0, so a wrapped step
    // would stay on this chunk at 36.
    memcpy(&hugeChunk[40], &huge, 4);
    Bytes formatTooBig = Image(16, {{"data", s10}});
    uint32_t fmt40 = 40;
    // Offset 16 is the format size word. A 40-byte body would also run past the end (20 + 40 = 60
    // of 54 bytes), so expecting BadFormatSize fixes the order: the size limit is checked before
    // the bounds.
    memcpy(&formatTooBig[16], &fmt40, 4);
    Bytes formatPastEnd = Riff();
    // 18 is an accepted format size, but only 10 bytes follow, so this one has to fail on the
    // bounds.
    PutChunk(&formatPastEnd, "fmt ", 18, Bytes(10, 0));
    Bytes notFormatFirst = Riff();
    // The body is a valid format record, so only the chunk id can cause the refusal.
    PutChunk(&notFormatFirst, "LIST", 16, FormatBytes(16));
    PutChunk(&notFormatFirst, "data", 10, s10);

    // Sample offsets add up the headers: 12 + 8 + 16 + 8 = 44, two more for the 18-byte format,
    // and 44 + 8 + 3 = 55 behind the unpadded LIST. The 19-byte image is one short of the 20 that
    // the RIFF header and the first chunk header take.
    std::vector<Case> cases = {
        {"plain 16-byte format", Image(16, {{"data", s10}}), WaveError::None, 44, 10},
        {"18-byte format with extra size", Image(18, {{"data", s10}}), WaveError::None, 46, 10},
        {"odd chunk before data, no padding", Image(16, {{"LIST", Samples(3)}, {"data", s10}}), WaveError::None, 55, 10},
        {"data as fifth chunk", fiveJunk, WaveError::None, fiveJunk.size() - 10, 10},
        {"empty data chunk", Image(16, {{"data", {}}}), WaveError::None, 44, 0},
        {"data as sixth chunk", sixJunk, WaveError::NoDataChunk, 0, 0},
        {"no data chunk", Image(16, {{"LIST", Samples(8)}}), WaveError::NoDataChunk, 0, 0},
        {"no chunk after format", Image(16, {}), WaveError::NoDataChunk, 0, 0},
        {"data size past the end", dataPastEnd, WaveError::ChunkPastEnd, 0, 0},
        {"chunk size that wraps", hugeChunk, WaveError::ChunkPastEnd, 0, 0},
        {"format chunk larger than the record", formatTooBig, WaveError::BadFormatSize, 0, 0},
        {"format chunk shorter than PCM", Image(14, {{"data", s10}}), WaveError::BadFormatSize, 0, 0},
        {"format past the end", formatPastEnd, WaveError::ChunkPastEnd, 0, 0},
        {"format chunk not first", notFormatFirst, WaveError::NotFormatChunk, 0, 0},
        {"too short for a header", Bytes(19, 0), WaveError::TooShort, 0, 0},
        {"empty", Bytes(), WaveError::TooShort, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaveImage wave;
        std::unique_ptr<uint8_t[]> holder;
        ASSERT_EQ(c.expected, ParseExact(c.image, &wave, &holder));
        if (c.expected != WaveError::None) {
            // A refused image must leave no pointer or length that a caller could go on to use.
            EXPECT_EQ(nullptr, wave.samples);
            EXPECT_EQ(0u, wave.sampleBytes);
            continue;
        }
        // The samples point into the parsed block itself and are not a copy, so holder has to
        // outlive these checks.
        EXPECT_EQ(holder.get() + c.sampleOffset, wave.samples);
        EXPECT_EQ(c.sampleBytes, wave.sampleBytes);
        EXPECT_EQ(1, wave.format.formatTag);
        EXPECT_EQ(22050u, wave.format.samplesPerSec);
        EXPECT_EQ(16, wave.format.bitsPerSample);
        EXPECT_EQ(0, wave.format.extraSize);
    }
    WaveImage none;
    // A null image is refused even when the length given with it is not zero.
    EXPECT_EQ(WaveError::TooShort, ParseWaveImage(nullptr, 100, &none));
}

TEST(WaveReader, EveryTruncationIsRefusedWithoutReadingPastTheEnd)
{
    // Data comes last, so each cut from 0 to 124 of the 125 bytes loses at least one sample byte
    // or more of the structure before it.
    Bytes full = Image(18, {{"LIST", Samples(7)}, {"data", Samples(64)}});
    for (size_t n = 0; n < full.size(); ++n) {
        SCOPED_TRACE(n);
        Bytes cut(full.begin(), full.begin() + n);
        WaveImage wave;
        std::unique_ptr<uint8_t[]> holder;
        EXPECT_NE(WaveError::None, ParseExact(cut, &wave, &holder));
    }
    WaveImage wave;
    std::unique_ptr<uint8_t[]> holder;
    // The uncut image must pass, otherwise the loop could succeed just because the image was bad
    // from the start.
    EXPECT_EQ(WaveError::None, ParseExact(full, &wave, &holder));
    EXPECT_EQ(64u, wave.sampleBytes);
}

TEST(WaveReader, ToneImagesRoundTrip)
{
    struct ToneCase
    {
        ToneSpec tone;
        size_t bytes;
    };
    // Each tone comes to 2205 frames, for example 22050 * 0.1, times the bytes per frame: 2, 1 and
    // 4.
    ToneCase cases[] = {
        {{22050, 16, 1, 1000.0, 0.1, 0.5}, 2205 * 2},
        {{11025, 8, 1, 400.0, 0.2, 0.5}, 2205},
        {{44100, 16, 2, 440.0, 0.05, 0.25}, 2205 * 4},
    };
    for (const ToneCase& c : cases) {
        Bytes image = MakeToneWave(c.tone);
        WaveImage wave;
        ASSERT_EQ(WaveError::None, ParseWaveImage(image.data(), image.size(), &wave));
        EXPECT_EQ(c.bytes, wave.sampleBytes);
        EXPECT_EQ(c.tone.channels, wave.format.channels);
        EXPECT_EQ(c.tone.bitsPerSample / 8 * c.tone.channels, wave.format.blockAlign);
        EXPECT_EQ(c.tone.samplesPerSec * wave.format.blockAlign, wave.format.avgBytesPerSec);
        // The peak sample reaches the amplitude.
        double peak = 0;
        size_t step = c.tone.bitsPerSample / 8;
        // Steps over single samples, not frames, so both channels of the stereo tone count towards
        // the peak.
        for (size_t i = 0; i + step <= wave.sampleBytes; i += step) {
            double v;
            if (step == 1) {
                // 8-bit WAVE samples are unsigned with silence at 128, while 16-bit ones are
                // signed around 0.
                v = (wave.samples[i] - 128) / 127.0;
            } else {
                int16_t s;
                // Copied out because a byte pointer into the image need not be aligned for
                // int16_t.
                memcpy(&s, wave.samples + i, 2);
                v = s / 32767.0;
            }
            peak = std::max(peak, std::fabs(v));
        }
        // The tolerance leaves room for the 8-bit step of 1 / 127, about 0.008, and for crests
        // that fall between two samples.
        EXPECT_NEAR(c.tone.amplitude, peak, 0.01);
    }
}

TEST(WaveMemorySource, KeepsItsOwnCopyAndReadsInPieces)
{
    Bytes image = Image(16, {{"data", Samples(10)}});
    WaveImage wave;
    ASSERT_EQ(WaveError::None, ParseWaveImage(image.data(), image.size(), &wave));
    CWaveMemorySource source(wave);
    // Overwrites the image after the source is built, so a source that only kept the pointer would
    // return 0xEE bytes below.
    std::fill(image.begin(), image.end(), 0xEE);   // the entry is released after loading

    uint8_t out[16] = {};
    EXPECT_EQ(4u, source.Read(out, 4));
    // Only 6 of the 10 bytes are left, so a larger request returns the remainder, and the read
    // after it returns 0 to mark the end.
    EXPECT_EQ(6u, source.Read(out + 4, 16));
    EXPECT_EQ(0u, source.Read(out, 16));
    Bytes expected = Samples(10);
    EXPECT_EQ(0, memcmp(expected.data(), out, 10));
    source.Reset();
    EXPECT_EQ(10u, source.Read(out, 16));
    // The full size, not what is left: the source has just been read to its end.
    EXPECT_EQ(10u, source.GetSize());
    EXPECT_EQ(0, source.SilenceByte());

    Bytes eight = MakeToneWave({11025, 8, 1, 400.0, 0.01, 0.5});
    ASSERT_EQ(WaveError::None, ParseWaveImage(eight.data(), eight.size(), &wave));
    // Silence depends on the sample width: the unsigned 8-bit midpoint is 128, where the 16-bit
    // source above gave 0.
    EXPECT_EQ(128, CWaveMemorySource(wave).SilenceByte());
}
