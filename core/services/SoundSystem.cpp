/*
 * Plays numbered effects through two DirectSound devices and drives one MP3 player from music
 * codes. An effect is looked up in m_sounds, or else read from the archive, parsed and built into
 * a buffer set, then placed and started. Music takes two steps: SetBackgroundMusic only records
 * the choice, and UpdateMusic acts on it once per frame. Init has to run first; until then the
 * plays find no device and do nothing. The sets in m_sounds are owned here, so taking one out of
 * the list also means deleting it.
 */
#include "core/services/SoundSystem.h"

#include "core/services/GameData.h"
#include "world/LifecycleTrace.h"
#include "core/services/Mp3Player.h"
#include "core/services/SoundBufferSet.h"
#include "core/services/SoundDevice.h"
#include "core/services/SoundHost.h"
#include "core/services/SoundPlacement.h"
#include "core/services/WaveReader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char kSoundArchive[] = ".\\Res-Snd\\sound.dat";
const char kMusicFolder[] = ".\\Res-Snd\\";
const char kErrorCaption[] = "Quorvan Online";
const char kInitError[] = "Sound initialization error. No sound will be heard during the game.";
const char kModuleError[] = "Sound module creation error. No sound will be heard during the game.";
const int kSingleLoopSound = 97;   // the lock-on warning: started once, kept looping
const int kEntryNameDigits = 8;

static_assert(sizeof(DS3DLISTENER) == 64, "listener parameter block is 64 bytes");

// These loop whether played by number or by name and go on until stopped or removed. Unlike 97,
// they are started without a check whether they are already playing.
bool IsLoopingSound(int number)
{
    return number == 91 || number == 361 || number == 362 || number == 364;
}

// Priority level is needed because DirectSound refuses to change the primary buffer's format at
// the normal level.
HRESULT InitDevice(CSoundDevice* device, HWND window)
{
    HRESULT hr = device->Initialize(window, DSSCL_PRIORITY, CSoundSystem::kPrimaryChannels,
                                    CSoundSystem::kPrimarySamplesPerSec, CSoundSystem::kPrimaryBits);
    if (FAILED(hr))
        return hr;
    return device->SetPrimaryFormat(CSoundSystem::kPrimaryChannels, CSoundSystem::kPrimarySamplesPerSec,
                                    CSoundSystem::kPrimaryBits);
}

} // namespace

CSoundSystem::CSoundSystem(CSoundHost* host)
    : m_host(host),
      m_music(),
      m_mp3Player(nullptr),
      m_sounds(),
      m_flatDevice(nullptr),
      m_3dDevice(nullptr),
      m_listener(nullptr),
      m_listenerParams(),
      m_archive(nullptr),
      m_enabled(1)
{
    TraceLifecycle("CSoundSystem", "construct");
}

CSoundSystem::~CSoundSystem()
{
    TraceLifecycle("CSoundSystem", "destroy");
    ReleaseAll();
    delete m_archive;
}

// The message box is the fallback, used when there is no host or the host returns false.
void CSoundSystem::ReportError(HWND window, const char* text)
{
    if (m_host && m_host->ReportSoundError(text))
        return;
    MessageBoxA(window, text, kErrorCaption, MB_OK | MB_ICONERROR);
}

// The 3-D device comes first because it alone decides whether sound is on. An early return leaves
// the flat device and the MP3 player null, and the 3-D device is held until ReleaseAll.
HRESULT CSoundSystem::Init(HWND mainWindow)
{
    OpenArchive(kSoundArchive);

    m_3dDevice = new CSoundDevice;
    if (FAILED(InitDevice(m_3dDevice, mainWindow))) {
        ReportError(mainWindow, kInitError);
        m_enabled = 0;
        return S_OK;
    }
    if (FAILED(m_3dDevice->Get3DListener(&m_listener))) {
        ReportError(mainWindow, kModuleError);
        m_enabled = 0;
        return S_OK;
    }
    // DirectSound checks the size field before it fills the structure, so it has to be set first.
    m_listenerParams.dwSize = sizeof(m_listenerParams);
    m_listener->GetAllParameters(&m_listenerParams);

    // Flat sounds have a device of their own; without it they stay silent, unreported.
    m_flatDevice = new CSoundDevice;
    if (FAILED(InitDevice(m_flatDevice, mainWindow))) {
        delete m_flatDevice;
        m_flatDevice = nullptr;
    }

    m_mp3Player = new CMp3Player;
    return S_OK;
}

// Sounds already loaded are not touched: their numbers keep playing the samples of the earlier
// archive until they are removed.
void CSoundSystem::OpenArchive(const char* fileName)
{
    delete m_archive;
    m_archive = new CGameData;
    m_archive->SetFile(fileName, 0, nullptr, 0, 0);
}

CSoundBufferSet* CSoundSystem::FindSound(int number)
{
    for (CSoundBufferSet* set : m_sounds) {
        if (set->GetSoundNumber() == number)
            return set;
    }
    return nullptr;
}

// Removes the first match only. A pointer obtained earlier from FindSound for this number is
// dangling afterwards.
void CSoundSystem::RemoveSound(int number)
{
    for (size_t i = 0; i < m_sounds.size(); ++i) {
        if (m_sounds[i]->GetSoundNumber() == number) {
            delete m_sounds[i];
            m_sounds.erase(m_sounds.begin() + i);
            return;
        }
    }
}

CSoundBufferSet* CSoundSystem::CreateSound(const WaveImage& wave, int number, int positional)
{
    // Only mono sounds can be placed; a positional play of anything else plays flat.
    bool placed = positional && wave.format.channels == 1;
    CSoundDevice* device = placed ? m_3dDevice : m_flatDevice;
    if (!device)
        return nullptr;
    DWORD flags = placed ? (DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME) : DSBCAPS_CTRLVOLUME;
    CSoundBufferSet* set = nullptr;
    // DirectSound accepts a 3-D algorithm other than the default only for buffers created with 3-D
    // control.
    HRESULT hr = device->CreateSound(&set, wave, flags, placed ? DS3DALG_NO_VIRTUALIZATION : DS3DALG_DEFAULT,
                                     kBuffersPerSound, placed ? 1 : 0);
    if (FAILED(hr))
        return nullptr;
    set->SetSoundNumber(number);
    m_sounds.push_back(set);
    return set;
}

// A failure is not remembered, so the next play of the number tries the archive again.
CSoundBufferSet* CSoundSystem::LoadSound(const char* entryName, int number, int positional)
{
    if (!m_archive)
        return nullptr;
    CGameDataEntry* entry = m_archive->ReadEntry(entryName);
    if (!entry)
        return nullptr;
    CSoundBufferSet* set = nullptr;
    WaveImage wave;
    if (entry->data && ParseWaveImage(entry->data, entry->size, &wave) == WaveError::None)
        set = CreateSound(wave, number, positional);
    delete entry;   // the set keeps its own copy of the samples
    return set;
}

// Without a host or an own craft the distance limit does not apply: the result is true and the
// sound is placed at the listener.
bool CSoundSystem::PlaceSound(const float point[3], bool limitDistance, float placed[3])
{
    float listener[3];
    float world[16];
    if (!m_host || !m_host->GetListener(listener, world)) {
        placed[0] = placed[1] = placed[2] = 0.0f;
        return true;
    }
    return PlaceForListener(listener, world, point, limitDistance, placed);
}

// Shared path of PlaySound and PlaySoundByName. The sound is loaded before the distance is tested,
// so even a play that is too far away leaves it ready in the list.
void CSoundSystem::LoadAndPlay(int number, const char* entryName, const float position[3], int positional,
                              bool singleLoop97)
{
    CSoundBufferSet* set = FindSound(number);
    if (!set)
        set = LoadSound(entryName, number, positional);
    if (!set)
        return;
    float placed[3] = {0.0f, 0.0f, 0.0f};
    if (positional && !PlaceSound(position, true, placed))
        return;   // out of earshot: the sound stays loaded for later plays
    // Has to come before Play, which starts the buffer at the stored position. Flat sounds store
    // the origin.
    set->SetPosition(placed[0], placed[1], placed[2]);
    LONG volume = m_host ? m_host->GetEffectVolume() : 0;
    DWORD flags = 0;
    if (IsLoopingSound(number)) {
        flags = DSBPLAY_LOOPING;
    } else if (singleLoop97 && number == kSingleLoopSound) {
        // A second loop would overlap the first, so a request during playback is dropped.
        // PlaySoundByName passes false for singleLoop97, so 97 started by name plays once without
        // looping.
        if (set->IsPlaying())
            return;
        flags = DSBPLAY_LOOPING;
    }
    set->Play(0, flags, volume);
}

void CSoundSystem::PlaySound(int number, float x, float y, float z, int positional)
{
    if (!m_enabled)
        return;
    char name[16];
    // Zero-padded to eight digits: 361 becomes "00000361". The buffer has room for any int, sign
    // included.
    snprintf(name, sizeof(name), "%08d", number);
    float position[3] = {x, y, z};
    LoadAndPlay(number, name, position, positional, true);
}

void CSoundSystem::PlaySoundByName(const char* entryName, float x, float y, float z, int positional)
{
    if (!m_enabled || !entryName)
        return;
    // The ninth byte stays zero and ends the string, so "00000097.wav" is cut to "00000097" and
    // gives number 97. Base 10 is stated because automatic detection would read the leading zeros
    // as octal.
    char name[kEntryNameDigits + 1] = {};
    memcpy(name, entryName, strnlen(entryName, kEntryNameDigits));
    int number = (int)strtol(name, nullptr, 10);
    float position[3] = {x, y, z};
    LoadAndPlay(number, name, position, positional, false);
}

void CSoundSystem::PlayWave(int number, const void* image, DWORD size, float x, float y, float z, int positional)
{
    if (!m_enabled)
        return;
    WaveImage wave;
    // Parsed before anything is removed, so an invalid image leaves the earlier sound of this
    // number loaded and playing.
    if (ParseWaveImage(image, size, &wave) != WaveError::None)
        return;
    // One number names one sound: an earlier wave under this number would otherwise
    // stay first in the list, and stopping the number would miss the one now playing.
    while (CSoundBufferSet* old = FindSound(number)) {
        old->Stop();
        RemoveSound(number);
    }
    CSoundBufferSet* set = CreateSound(wave, number, positional);
    if (!set)
        return;
    float point[3] = {x, y, z};
    float placed[3] = {0.0f, 0.0f, 0.0f};
    // Without the distance limit the result is always true, so it is not looked at.
    if (positional)
        PlaceSound(point, false, placed);
    set->SetPosition(placed[0], placed[1], placed[2]);
    set->Play(0, 0, kWaveVolume);
}

void CSoundSystem::StopSound(int number)
{
    if (CSoundBufferSet* set = FindSound(number))
        set->Stop();
}

void CSoundSystem::StopAndRemoveSound(int number)
{
    if (CSoundBufferSet* set = FindSound(number)) {
        set->Stop();
        RemoveSound(number);
    }
}

// Without a host the music code machine gets a context with every field zero.
MusicContext CSoundSystem::GetMusicContext()
{
    if (m_host)
        return m_host->GetMusicContext();
    MusicContext none = {};
    return none;
}

// Touches no player. The trace entry is written even when sound is off.
void CSoundSystem::SetBackgroundMusic(int code)
{
    char step[40];
    std::snprintf(step, sizeof step, "SetBackgroundMusic %d", code);
    TraceLifecycle("CSoundSystem", step);
    if (!m_enabled)
        return;
    m_music.SetBackgroundMusic(code, GetMusicContext());
}

void CSoundSystem::UpdateMusic()
{
    if (!m_enabled || !m_mp3Player)
        return;
    float elapsed = m_host ? m_host->GetElapsedTime() : 0.0f;
    MusicAction action = m_music.Step(elapsed, GetMusicContext());
    // No new piece is due, so the running one only gets its loop check. Any other action falls
    // through and replaces the piece.
    if (action == MusicAction::CheckLoop) {
        m_mp3Player->UpdateLoop(0);
        return;
    }
    m_mp3Player->Stop();
    const char* name = m_music.GetMusicName();
    // An empty name means no music: the old piece has been stopped and nothing follows it.
    if (!*name)
        return;
    char path[MAX_PATH];
    snprintf(path, sizeof(path), "%s%s", kMusicFolder, name);
    if (SUCCEEDED(m_mp3Player->Open(path)))
        m_mp3Player->Play(m_music.GetAttenuation());
}

void CSoundSystem::SetMusicLoop(int loop)
{
    if (m_mp3Player)
        m_mp3Player->SetLoop(loop);
}

void CSoundSystem::Release()
{
    TraceLifecycle("CSoundSystem", "Release");
    ReleaseAll();
}

// Sets and listener go before the devices, because their DirectSound interfaces come from the
// device objects. The list is emptied and the pointers are nulled, so the destructor can run this
// again after Release. The archive is kept; only the destructor or OpenArchive deletes it.
void CSoundSystem::ReleaseAll()
{
    for (CSoundBufferSet* set : m_sounds) {
        set->Stop();
        delete set;
    }
    m_sounds.clear();
    if (m_listener) {
        m_listener->Release();
        m_listener = nullptr;
    }
    delete m_3dDevice;
    m_3dDevice = nullptr;
    delete m_flatDevice;
    m_flatDevice = nullptr;
    delete m_mp3Player;
    m_mp3Player = nullptr;
}
