/*
 * Wraps one DirectSound 8 object and turns parsed waves into buffer sets that are ready to play.
 * Initialize has to come first: the methods that need the DirectSound object return
 * CO_E_NOTINITIALIZED while none is held. That object is the only state kept between calls; the
 * primary buffer is fetched anew whenever its format or listener is wanted and released again
 * before returning. CreateSound hands the finished set over to the caller, who deletes it.
 */
#include "core/services/SoundDevice.h"

#include "core/services/SoundBufferSet.h"

#include <cstring>

CSoundDevice::CSoundDevice()
    : m_directSound(nullptr)
{
}

CSoundDevice::~CSoundDevice()
{
    if (m_directSound)
        m_directSound->Release();
}

// May be called again: the object of an earlier call is released first. If a step after the
// creation fails, the new object stays held until the next Initialize or the destructor.
HRESULT CSoundDevice::Initialize(HWND window, DWORD cooperativeLevel, DWORD channels,
                                 DWORD samplesPerSec, DWORD bitsPerSample)
{
    if (m_directSound) {
        m_directSound->Release();
        m_directSound = nullptr;
    }
    HRESULT hr = DirectSoundCreate8(nullptr, &m_directSound, nullptr);
    if (FAILED(hr)) {
        m_directSound = nullptr;
        return hr;
    }
    hr = m_directSound->SetCooperativeLevel(window, cooperativeLevel);
    if (FAILED(hr))
        return hr;
    return SetPrimaryFormat(channels, samplesPerSec, bitsPerSample);
}

HRESULT CSoundDevice::SetPrimaryFormat(DWORD channels, DWORD samplesPerSec, DWORD bitsPerSample)
{
    if (!m_directSound)
        return CO_E_NOTINITIALIZED;
    // DirectSound wants a primary buffer described with size 0 and no format, which the zeroed
    // structure provides; the format is set separately below.
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* primary = nullptr;
    HRESULT hr = m_directSound->CreateSoundBuffer(&desc, &primary, nullptr);
    if (FAILED(hr))
        return hr;
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = (WORD)channels;
    format.nSamplesPerSec = samplesPerSec;
    format.wBitsPerSample = (WORD)bitsPerSample;
    // For 16-bit stereo a frame is 16 / 8 * 2 = 4 bytes, and at 22,050 Hz the rate becomes 88,200
    // bytes per second.
    format.nBlockAlign = (WORD)(bitsPerSample / 8 * channels);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    hr = primary->SetFormat(&format);
    primary->Release();
    return hr;
}

HRESULT CSoundDevice::Get3DListener(IDirectSound3DListener** listener)
{
    if (!listener)
        return E_INVALIDARG;
    *listener = nullptr;
    if (!m_directSound)
        return CO_E_NOTINITIALIZED;
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DSBCAPS_CTRL3D | DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* primary = nullptr;
    HRESULT hr = m_directSound->CreateSoundBuffer(&desc, &primary, nullptr);
    if (FAILED(hr))
        return hr;
    // The listener interface holds a reference of its own, so the primary buffer can be released
    // right after the query.
    hr = primary->QueryInterface(IID_IDirectSound3DListener, (void**)listener);
    primary->Release();
    if (FAILED(hr))
        *listener = nullptr;
    return hr;
}

HRESULT CSoundDevice::CreateSound(CSoundBufferSet** set, const WaveImage& wave, DWORD creationFlags,
                                  REFGUID algorithm3D, DWORD count, int is3D)
{
    if (!set)
        return E_INVALIDARG;
    *set = nullptr;
    if (!m_directSound)
        return CO_E_NOTINITIALIZED;
    if (!wave.samples || wave.sampleBytes == 0 || count == 0 || count > CSoundBufferSet::kMaxBuffers)
        return E_INVALIDARG;

    WAVEFORMATEX format;
    memcpy(&format, &wave.format, sizeof(format));
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = creationFlags;
    desc.dwBufferBytes = wave.sampleBytes;
    desc.lpwfxFormat = &format;
    desc.guid3DAlgorithm = algorithm3D;

    // Zeroed so that the clean-up below can tell the buffers that were created from those never
    // reached.
    IDirectSoundBuffer* buffers[CSoundBufferSet::kMaxBuffers] = {};
    HRESULT hr = m_directSound->CreateSoundBuffer(&desc, &buffers[0], nullptr);
    if (FAILED(hr))
        return hr;
    for (DWORD i = 1; i < count && SUCCEEDED(hr); ++i) {
        // Duplicates share the first buffer's samples; a device that cannot duplicate
        // gets buffers of their own, filled the same way.
        hr = m_directSound->DuplicateSoundBuffer(buffers[0], &buffers[i]);
        if (FAILED(hr))
            hr = m_directSound->CreateSoundBuffer(&desc, &buffers[i], nullptr);
    }
    if (FAILED(hr)) {
        for (DWORD i = 0; i < count; ++i) {
            if (buffers[i])
                buffers[i]->Release();
        }
        return hr;
    }

    // From here the buffers and the source belong to the set, so a failed Prepare is undone by
    // deleting the set alone.
    CSoundBufferSet* created = new CSoundBufferSet(buffers, count, wave.sampleBytes,
                                                   new CWaveMemorySource(wave), is3D);
    hr = created->Prepare();
    if (FAILED(hr)) {
        delete created;
        return hr;
    }
    *set = created;
    return S_OK;
}
