/*
 * Keeps several DirectSound buffers holding the same wave, so that one sound can overlap itself.
 * Prepare fills the buffers from the memory source and must succeed before the first Play; Play
 * then picks a buffer, restores and refills it if its memory was lost, and starts it from the
 * beginning. SetPosition only stores a point, which Play hands to the chosen 3D buffer. Stop,
 * Rewind and IsPlaying act on the whole set.
 */
#include "core/services/SoundBufferSet.h"

#include "core/services/SoundPlacement.h"

#include <cstring>

namespace {

const float kMinDistance3D = 200.0f;
const float kMaxDistance3D = 1000.0f;

} // namespace

// Takes over the caller's buffer references and the source; the destructor releases and deletes
// them. Buffers past kMaxBuffers are not stored.
CSoundBufferSet::CSoundBufferSet(IDirectSoundBuffer* const* buffers, DWORD count, DWORD bufferSize,
                                 CWaveMemorySource* source, int is3D)
    : m_bufferSize(bufferSize),
      m_source(source),
      m_bufferCount(count < kMaxBuffers ? count : kMaxBuffers),
      m_slots(),
      m_position(),
      m_soundNumber(0),
      m_nextBuffer(0),
      m_is3D(is3D)
{
    for (DWORD i = 0; i < m_bufferCount; ++i)
        m_slots[i].buffer = buffers[i];
}

CSoundBufferSet::~CSoundBufferSet()
{
    for (DWORD i = 0; i < m_bufferCount; ++i) {
        if (m_slots[i].buffer3D)
            m_slots[i].buffer3D->Release();
        if (m_slots[i].buffer)
            m_slots[i].buffer->Release();
    }
    delete m_source;
}

// Stops at the first failure, leaving earlier buffers prepared. 3D buffers get head-relative mode,
// so positions are offsets from the listener, not world points.
HRESULT CSoundBufferSet::Prepare()
{
    for (DWORD i = 0; i < m_bufferCount; ++i) {
        SoundBufferSlot& slot = m_slots[i];
        HRESULT hr = FillBuffer(slot.buffer);
        if (FAILED(hr))
            return hr;
        slot.buffer->SetCurrentPosition(0);
        if (!m_is3D)
            continue;
        hr = slot.buffer->QueryInterface(IID_IDirectSound3DBuffer, (void**)&slot.buffer3D);
        if (FAILED(hr))
            return hr;
        slot.params.dwSize = sizeof(slot.params);
        slot.buffer3D->GetAllParameters(&slot.params);
        slot.params.flMinDistance = kMinDistance3D;
        slot.params.flMaxDistance = kMaxDistance3D;
        slot.params.dwMode = DS3DMODE_HEADRELATIVE;
        slot.buffer3D->SetAllParameters(&slot.params, DS3D_IMMEDIATE);
    }
    return S_OK;
}

// The source is reset first, so each buffer gets the wave from its start; whatever the data does
// not cover becomes silence, not leftover memory.
HRESULT CSoundBufferSet::FillBuffer(IDirectSoundBuffer* buffer)
{
    if (!buffer || !m_source)
        return CO_E_NOTINITIALIZED;
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD size1 = 0;
    DWORD size2 = 0;
    HRESULT hr = buffer->Lock(0, m_bufferSize, &part1, &size1, &part2, &size2, 0);
    if (FAILED(hr))
        return hr;
    m_source->Reset();
    size_t copied = m_source->Read(part1, size1);
    if (copied < size1)
        memset(static_cast<uint8_t*>(part1) + copied, m_source->SilenceByte(), size1 - copied);
    // A lock from offset 0 normally comes back in one piece; a second piece is silenced.
    if (part2 && size2)
        memset(part2, m_source->SilenceByte(), size2);
    return buffer->Unlock(part1, size1, part2, size2);
}

// A restored buffer has lost its samples, so a TRUE in restored tells the caller to fill it again.
// S_OK with FALSE means nothing was lost.
HRESULT CSoundBufferSet::RestoreBuffer(IDirectSoundBuffer* buffer, BOOL* restored)
{
    if (restored)
        *restored = FALSE;
    if (!buffer)
        return CO_E_NOTINITIALIZED;
    DWORD status = 0;
    HRESULT hr = buffer->GetStatus(&status);
    if (FAILED(hr))
        return hr;
    if (!(status & DSBSTATUS_BUFFERLOST))
        return S_OK;
    // Only DSERR_BUFFERLOST is worth another try; any other result, good or bad, ends the loop.
    for (int attempt = 0; attempt < kMaxRestoreAttempts; ++attempt) {
        hr = buffer->Restore();
        if (hr != DSERR_BUFFERLOST)
            break;
        Sleep(kRestoreWaitMs);
    }
    if (FAILED(hr))
        return hr;
    if (restored)
        *restored = TRUE;
    return S_OK;
}

BOOL CSoundBufferSet::IsBufferPlaying(IDirectSoundBuffer* buffer)
{
    DWORD status = 0;
    if (!buffer || FAILED(buffer->GetStatus(&status)))
        return FALSE;
    return (status & DSBSTATUS_PLAYING) ? TRUE : FALSE;
}

// Searches round the set from m_nextBuffer. With four buffers, m_nextBuffer at 2, buffer 2 busy
// and 3 idle, it takes 3 and moves m_nextBuffer to 0. When all are busy it returns the starting
// one, which Play then cuts off.
DWORD CSoundBufferSet::GetFreeBuffer()
{
    if (m_bufferCount == 0)
        return 0;
    DWORD chosen = m_nextBuffer % m_bufferCount;
    for (DWORD k = 0; k < m_bufferCount; ++k) {
        DWORD i = (m_nextBuffer + k) % m_bufferCount;
        if (!IsBufferPlaying(m_slots[i].buffer)) {
            chosen = i;
            break;
        }
    }
    m_nextBuffer = (chosen + 1) % m_bufferCount;
    return chosen;
}

HRESULT CSoundBufferSet::Play(DWORD priority, DWORD flags, LONG volume)
{
    if (m_bufferCount == 0)
        return CO_E_NOTINITIALIZED;
    DWORD index = GetFreeBuffer();
    IDirectSoundBuffer* buffer = m_slots[index].buffer;
    BOOL restored = FALSE;
    HRESULT hr = RestoreBuffer(buffer, &restored);
    if (FAILED(hr))
        return hr;
    if (restored) {
        hr = FillBuffer(buffer);
        if (FAILED(hr))
            return hr;
        Rewind();
    }
    if (volume > DSBVOLUME_MAX)
        volume = DSBVOLUME_MAX;
    if (volume < DSBVOLUME_MIN)
        volume = DSBVOLUME_MIN;
    buffer->SetVolume(volume);
    DWORD status = 0;
    buffer->GetStatus(&status);
    buffer->SetCurrentPosition(0);
    if (status & DSBSTATUS_PLAYING)
        buffer->Stop();
    if (m_is3D && m_slots[index].buffer3D)
        m_slots[index].buffer3D->SetPosition(m_position[0], m_position[1], m_position[2], DS3D_IMMEDIATE);
    return buffer->Play(0, priority, flags);
}

// One failure does not end the loop; the last error is returned.
HRESULT CSoundBufferSet::Stop()
{
    HRESULT result = S_OK;
    for (DWORD i = 0; i < m_bufferCount; ++i) {
        HRESULT hr = m_slots[i].buffer->Stop();
        if (FAILED(hr))
            result = hr;
    }
    return result;
}

HRESULT CSoundBufferSet::Rewind()
{
    HRESULT result = S_OK;
    for (DWORD i = 0; i < m_bufferCount; ++i) {
        HRESULT hr = m_slots[i].buffer->SetCurrentPosition(0);
        if (FAILED(hr))
            result = hr;
    }
    return result;
}

BOOL CSoundBufferSet::IsPlaying()
{
    for (DWORD i = 0; i < m_bufferCount; ++i) {
        if (IsBufferPlaying(m_slots[i].buffer))
            return TRUE;
    }
    return FALSE;
}

// A buffer already sounding keeps its place; the new point counts from the next Play.
void CSoundBufferSet::SetPosition(float x, float y, float z)
{
    float point[3] = {x, y, z};
    ClampNearPosition(point, m_position);
}
