#pragma once
// One loaded sound effect: up to four DirectSound buffers over the same samples, so the
// sound can overlap itself (gunfire) without more sample memory. Plays take the buffers
// round robin; a buffer the device lost is restored and refilled from the kept samples.
#include "core/services/WindowsHeaders.h"
#include <mmsystem.h>
#include <dsound.h>

#include "core/services/WaveMemorySource.h"

struct SoundBufferSlot
{
    IDirectSoundBuffer* buffer;
    IDirectSound3DBuffer* buffer3D;   // null unless the buffer has 3-D control
    DS3DBUFFER params;
};

static_assert(sizeof(DS3DBUFFER) == 64, "3-D buffer parameter block is 64 bytes");

class CSoundBufferSet
{
public:
    static constexpr DWORD kMaxBuffers = 4;
    // Restoring a lost buffer is retried this often, 10 ms apart, then the play gives up
    // until the next one: another program may hold the device for a long time.
    static constexpr int kMaxRestoreAttempts = 5;
    static constexpr DWORD kRestoreWaitMs = 10;

    // Takes ownership of `count` buffers (at most kMaxBuffers) and of the source.
    CSoundBufferSet(IDirectSoundBuffer* const* buffers, DWORD count, DWORD bufferSize,
                    CWaveMemorySource* source, int is3D);
    virtual ~CSoundBufferSet();
    CSoundBufferSet(const CSoundBufferSet&) = delete;
    CSoundBufferSet& operator=(const CSoundBufferSet&) = delete;

    // Fills every buffer, rewinds it and, with 3-D control, sets its distances and
    // head-relative mode. Called once by the device that built the set.
    HRESULT Prepare();

    // Starts the next buffer with the play flags (DSBPLAY_LOOPING or 0) at the volume
    // (hundredths of a decibel; above 0 counts as 0).
    HRESULT Play(DWORD priority, DWORD flags, LONG volume);
    HRESULT Stop();
    HRESULT Rewind();
    BOOL IsPlaying();

    // Stores where the next 3-D play sounds; closer than 10 units means at the listener.
    void SetPosition(float x, float y, float z);

    // The slot to play next: from the next-buffer index on, the first that is not
    // playing, else the one at the index. Moves the index past it.
    DWORD GetFreeBuffer();
    // When the buffer is lost, restores it (bounded, see kMaxRestoreAttempts); *restored
    // tells whether it must be filled again.
    HRESULT RestoreBuffer(IDirectSoundBuffer* buffer, BOOL* restored);
    // Copies the samples into the buffer; the rest of a longer buffer becomes silence.
    HRESULT FillBuffer(IDirectSoundBuffer* buffer);

    DWORD GetBufferCount() const { return m_bufferCount; }
    IDirectSoundBuffer* GetBuffer(DWORD i) const { return i < m_bufferCount ? m_slots[i].buffer : nullptr; }
    IDirectSound3DBuffer* Get3DBuffer(DWORD i) const { return i < m_bufferCount ? m_slots[i].buffer3D : nullptr; }
    DWORD GetNextBuffer() const { return m_nextBuffer; }
    const float* GetPosition() const { return m_position; }
    int GetSoundNumber() const { return m_soundNumber; }
    void SetSoundNumber(int number) { m_soundNumber = number; }
    int Is3D() const { return m_is3D; }
    const CWaveMemorySource* GetSource() const { return m_source; }

private:
    BOOL IsBufferPlaying(IDirectSoundBuffer* buffer);

    DWORD m_bufferSize;
    CWaveMemorySource* m_source;
    DWORD m_bufferCount;
    SoundBufferSlot m_slots[kMaxBuffers];
    float m_position[3];
    int m_soundNumber;
    DWORD m_nextBuffer;
    int m_is3D;
};
