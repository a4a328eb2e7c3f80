// The buffer set's round robin, refill and bounded restore, against stand-in buffers
// whose status and restore results the test controls.
#include "core/services/SoundBufferSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Drives CSoundBufferSet without a sound device. FakeBuffer is an in-memory DirectSound buffer
// that counts and logs calls and can be made lost or playing by a test; Fixture builds a set over
// four of them and a short run of samples. A test calls Prepare to fill the buffers, changes the
// state of some fakes, calls Play and then reads the fakes to see which buffer was chosen and what
// was done to it. Playback does not end by itself: a fake stays playing until Stop or the test
// clears the flag.
class FakeBuffer : public IDirectSoundBuffer
{
public:
    // The 0xAA fill matches neither the samples 1 to 10 nor the silence values 0 and 128, so a
    // byte the set failed to write stands out.
    explicit FakeBuffer(DWORD size) : memory(size, 0xAA) {}
    virtual ~FakeBuffer() {}

    STDMETHOD_(HRESULT, QueryInterface)(REFIID, void** out) override { *out = nullptr; return E_NOINTERFACE; }
    STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
    // Only counts and does not delete, so the fixture can still read the fake after the set has
    // let go of it.
    STDMETHOD_(ULONG, Release)() override { return --refs; }
    STDMETHOD(GetCaps)(LPDSBCAPS) override { return E_NOTIMPL; }
    STDMETHOD(GetCurrentPosition)(LPDWORD play, LPDWORD write) override
    {
        if (play) *play = position;
        if (write) *write = position;
        return S_OK;
    }
    STDMETHOD(GetFormat)(LPWAVEFORMATEX, DWORD, LPDWORD) override { return E_NOTIMPL; }
    STDMETHOD(GetVolume)(LPLONG v) override { *v = volume; return S_OK; }
    STDMETHOD(GetPan)(LPLONG) override { return E_NOTIMPL; }
    STDMETHOD(GetFrequency)(LPDWORD) override { return E_NOTIMPL; }
    STDMETHOD(GetStatus)(LPDWORD status) override
    {
        *status = (lost ? DSBSTATUS_BUFFERLOST : 0) | (playing ? DSBSTATUS_PLAYING : 0);
        return S_OK;
    }
    STDMETHOD(Initialize)(LPDIRECTSOUND, LPCDSBUFFERDESC) override { return E_NOTIMPL; }
    STDMETHOD(Lock)(DWORD offset, DWORD bytes, LPVOID* p1, LPDWORD n1, LPVOID* p2, LPDWORD n2, DWORD) override
    {
        ++locks;
        // As with a real lost buffer, locking fails until Restore succeeds, so a refill tried too
        // early is caught.
        if (lost)
            return DSERR_BUFFERLOST;
        *p1 = memory.data() + offset;
        *n1 = bytes;
        // The region is handed out in one piece, without wrapping round to a second part.
        if (p2) *p2 = nullptr;
        if (n2) *n2 = 0;
        return S_OK;
    }
    STDMETHOD(Play)(DWORD, DWORD /*priority*/, DWORD flags) override
    {
        ++plays;
        playFlags = flags;
        playing = true;
        // The log keeps the order of calls: P for start, S for stop, 0 for any change of position.
        calls.push_back('P');
        return S_OK;
    }
    STDMETHOD(SetCurrentPosition)(DWORD p) override { position = p; calls.push_back('0'); return S_OK; }
    STDMETHOD(SetFormat)(LPCWAVEFORMATEX) override { return E_NOTIMPL; }
    STDMETHOD(SetVolume)(LONG v) override { volume = v; return S_OK; }
    STDMETHOD(SetPan)(LONG) override { return E_NOTIMPL; }
    STDMETHOD(SetFrequency)(DWORD) override { return E_NOTIMPL; }
    STDMETHOD(Stop)() override { playing = false; calls.push_back('S'); return S_OK; }
    STDMETHOD(Unlock)(LPVOID, DWORD, LPVOID, DWORD) override { return S_OK; }
    STDMETHOD(Restore)() override
    {
        ++restores;
        // With lostRestores at 2 the first two calls report the buffer lost and the third
        // succeeds. Any other failure code skips this switch and is returned on every call.
        if (restoreResult == DSERR_BUFFERLOST && restores > lostRestores)
            restoreResult = S_OK;
        if (SUCCEEDED(restoreResult))
            lost = false;
        return restoreResult;
    }

    std::vector<uint8_t> memory;
    // The one reference a new buffer starts with belongs to the set, which has to release it.
    ULONG refs = 1;
    bool lost = false;
    bool playing = false;
    int lostRestores = 0;                  // restores that still report the buffer lost
    HRESULT restoreResult = DSERR_BUFFERLOST;
    int restores = 0;
    int locks = 0;
    int plays = 0;
    DWORD playFlags = 0;
    // Starts away from 0 so that a missing rewind is noticed.
    DWORD position = 77;
    // Starts at a value the set should not pass on, as 0 is the loudest allowed, so an untouched
    // volume is noticed.
    LONG volume = 1;
    std::string calls;
};

struct Fixture
{
    // Four stand-in buffers of `bufferSize` bytes over 10 bytes of samples.
    explicit Fixture(uint16_t bits = 16, DWORD bufferSize = 16)
    {
        samples.resize(10);
        // Values 1 to 10 are all different and not zero, so misplaced samples and zero padding can
        // be told apart.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = (uint8_t)(i + 1);
        WaveImage wave = {};
        wave.format.formatTag = 1;
        wave.format.channels = 1;
        wave.format.bitsPerSample = bits;
        // The wave only points at the vector's data, so samples must outlive the set and not be
        // resized.
        wave.samples = samples.data();
        wave.sampleBytes = (uint32_t)samples.size();
        // This array ends with the constructor, so the set has to keep the four pointers, not the
        // array's address.
        IDirectSoundBuffer* raw[4];
        for (int i = 0; i < 4; ++i) {
            fakes.push_back(new FakeBuffer(bufferSize));
            raw[i] = fakes.back();
        }
        set = new CSoundBufferSet(raw, 4, bufferSize, new CWaveMemorySource(wave), 0);
    }
    ~Fixture()
    {
        // The set goes first: its destructor drops the references, and only then can the counts be
        // checked and the fakes freed.
        delete set;
        for (FakeBuffer* f : fakes) {
            EXPECT_EQ(0u, f->refs);   // the set released every buffer
            delete f;
        }
    }
    std::vector<uint8_t> samples;
    std::vector<FakeBuffer*> fakes;
    CSoundBufferSet* set;
};

} // namespace

TEST(SoundBufferSet, PrepareFillsEveryBufferAndPadsWithSilence)
{
    // Silence is the middle of the sample range: 0 for signed 16-bit samples, 128 for unsigned
    // 8-bit ones.
    struct { uint16_t bits; uint8_t silence; } cases[] = {{16, 0}, {8, 128}};
    for (const auto& c : cases) {
        Fixture f(c.bits, 16);
        ASSERT_EQ(S_OK, f.set->Prepare());
        for (FakeBuffer* b : f.fakes) {
            EXPECT_EQ(0, memcmp(f.samples.data(), b->memory.data(), 10));
            for (size_t i = 10; i < 16; ++i)
                EXPECT_EQ(c.silence, b->memory[i]) << i;
            EXPECT_EQ(0u, b->position);
        }
    }
}

TEST(SoundBufferSet, PlaysTakeFreeBuffersRoundRobin)
{
    Fixture f;
    ASSERT_EQ(S_OK, f.set->Prepare());
    // Idle buffers are taken in turn.
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(S_OK, f.set->Play(0, 0, 0));
        EXPECT_EQ(1, f.fakes[i]->plays);
    }
    // After buffers 0 to 3 the index wraps round to 0.
    EXPECT_EQ(0u, f.set->GetNextBuffer());
    // All four play: the fifth restarts the one at the index (stopped, rewound, started).
    f.fakes[0]->calls.clear();
    f.fakes[0]->position = 500;
    ASSERT_EQ(S_OK, f.set->Play(0, 0, 0));
    EXPECT_EQ(2, f.fakes[0]->plays);
    // The position is set back first, then the buffer is stopped and started.
    EXPECT_EQ("0SP", f.fakes[0]->calls);
    EXPECT_EQ(0u, f.fakes[0]->position);
    EXPECT_EQ(1u, f.set->GetNextBuffer());
    // A free buffer after the index is preferred to a playing one at it.
    f.fakes[2]->playing = false;
    // The index is at 1, which is playing, and buffer 2 is free, so 2 is taken and the index moves
    // on to 3.
    ASSERT_EQ(S_OK, f.set->Play(0, DSBPLAY_LOOPING, 0));
    EXPECT_EQ(2, f.fakes[2]->plays);
    EXPECT_EQ((DWORD)DSBPLAY_LOOPING, f.fakes[2]->playFlags);
    EXPECT_EQ(3u, f.set->GetNextBuffer());
    EXPECT_TRUE(f.set->IsPlaying());
    f.set->Stop();
    EXPECT_FALSE(f.set->IsPlaying());
}

TEST(SoundBufferSet, VolumeIsKeptInTheDevicesRange)
{
    // DirectSound volumes run from -10000, silent, to 0, unchanged, so 500 becomes 0 and -20000
    // becomes -10000.
    struct { LONG asked; LONG set; } cases[] = {{-600, -600}, {0, 0}, {500, 0}, {-20000, -10000}};
    for (const auto& c : cases) {
        Fixture f;
        ASSERT_EQ(S_OK, f.set->Prepare());
        f.set->Play(0, 0, c.asked);
        EXPECT_EQ(c.set, f.fakes[0]->volume);
    }
}

TEST(SoundBufferSet, ALostBufferIsRestoredRefilledAndPlayed)
{
    Fixture f;
    ASSERT_EQ(S_OK, f.set->Prepare());
    FakeBuffer* b = f.fakes[0];
    b->lost = true;
    b->lostRestores = 2;
    // Overwrites the samples, so the comparison below passes only if the restored buffer was
    // filled again.
    std::fill(b->memory.begin(), b->memory.end(), 0x55);   // what a lost buffer holds
    for (FakeBuffer* other : f.fakes)
        other->position = 900;
    ASSERT_EQ(S_OK, f.set->Play(0, 0, 0));
    // Two restores that still report the loss, then the one that works.
    EXPECT_EQ(3, b->restores);
    EXPECT_EQ(1, b->plays);
    EXPECT_EQ(0, memcmp(f.samples.data(), b->memory.data(), 10));
    // Byte 12 lies in the padding after the ten samples, so the refill has to write the silence
    // again too.
    EXPECT_EQ(0, b->memory[12]);
    for (FakeBuffer* other : f.fakes)
        EXPECT_EQ(0u, other->position);   // every buffer rewound after the refill
}

TEST(SoundBufferSet, RestoringGivesUpAfterABoundedNumberOfAttempts)
{
    Fixture f;
    ASSERT_EQ(S_OK, f.set->Prepare());
    FakeBuffer* b = f.fakes[0];
    b->lost = true;
    b->lostRestores = 1000000;   // another program keeps the device
    EXPECT_EQ(DSERR_BUFFERLOST, f.set->Play(0, 0, 0));
    // Without a limit this call would keep retrying for as long as the device is held elsewhere.
    EXPECT_EQ(CSoundBufferSet::kMaxRestoreAttempts, b->restores);
    EXPECT_EQ(0, b->plays);
    // The next play of that buffer tries again, just as bounded.
    for (int i = 0; i < 3; ++i)
        f.set->Play(0, 0, 0);
    // The failed play still moved the index on, so the next three plays took buffers 1, 2 and 3
    // once each and the one after comes back to buffer 0.
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(1, f.fakes[i]->plays);
    EXPECT_EQ(DSERR_BUFFERLOST, f.set->Play(0, 0, 0));
    EXPECT_EQ(2 * CSoundBufferSet::kMaxRestoreAttempts, b->restores);
}

TEST(SoundBufferSet, AnyOtherRestoreFailureEndsThePlay)
{
    Fixture f;
    ASSERT_EQ(S_OK, f.set->Prepare());
    FakeBuffer* b = f.fakes[0];
    b->lost = true;
    b->restoreResult = E_OUTOFMEMORY;
    EXPECT_EQ(E_OUTOFMEMORY, f.set->Play(0, 0, 0));
    // Only a buffer reported as still lost is worth another attempt; a different error is passed
    // straight to the caller.
    EXPECT_EQ(1, b->restores);
    EXPECT_EQ(0, b->plays);
}

TEST(SoundBufferSet, PositionsCloserThanTenUnitsAreTheListener)
{
    Fixture f;
    // (3, 4, 0) is 5 units from the origin, so it is stored as the origin itself.
    f.set->SetPosition(3, 4, 0);
    EXPECT_EQ(0.0f, f.set->GetPosition()[0]);
    // The y of 4 is kept this time, so the rule looks at the position as a whole and not at each
    // axis. The negative x shows that size counts, not sign.
    f.set->SetPosition(-30, 4, 0);
    EXPECT_EQ(-30.0f, f.set->GetPosition()[0]);
    EXPECT_EQ(4.0f, f.set->GetPosition()[1]);
}
