#pragma once
// One DirectSound 8 device on the default audio output, and the factory of the sound
// buffer sets played through it.
#include "core/services/WindowsHeaders.h"
#include <mmsystem.h>
#include <dsound.h>

#include "core/services/WaveReader.h"

class CSoundBufferSet;

static_assert(sizeof(WAVEFORMATEX) == sizeof(WaveFormat), "WaveFormat mirrors WAVEFORMATEX");

class CSoundDevice
{
public:
    CSoundDevice();
    virtual ~CSoundDevice();
    CSoundDevice(const CSoundDevice&) = delete;
    CSoundDevice& operator=(const CSoundDevice&) = delete;

    // Creates the DirectSound object on the default device, sets the cooperative level
    // for the window and the primary buffer's format.
    HRESULT Initialize(HWND window, DWORD cooperativeLevel, DWORD channels, DWORD samplesPerSec,
                       DWORD bitsPerSample);
    // Sets the PCM format of the primary buffer (which the device mixes into).
    HRESULT SetPrimaryFormat(DWORD channels, DWORD samplesPerSec, DWORD bitsPerSample);
    // The listener of the primary buffer; the caller owns the interface.
    HRESULT Get3DListener(IDirectSound3DListener** listener);

    // One buffer of exactly the wave's sample size with the creation flags and 3-D
    // algorithm, duplicated up to `count` (at most four), filled and prepared as a set.
    // CO_E_NOTINITIALIZED without device; E_INVALIDARG for no samples or count 0.
    HRESULT CreateSound(CSoundBufferSet** set, const WaveImage& wave, DWORD creationFlags,
                        REFGUID algorithm3D, DWORD count, int is3D);

    IDirectSound8* GetDirectSound() const { return m_directSound; }

private:
    IDirectSound8* m_directSound;
};
