#pragma once
// The client's sound effects and background music. Effects are numbered: sound N is the
// entry "%08d" of N in .\Res-Snd\sound.dat, a WAVE image read the first time it is
// played and kept for the rest of the run. Effects play flat or placed in 3-D around the
// own craft, each up to four times at once. Music is one MP3 of .\Res-Snd\ at a time,
// chosen by a music code and switched at the next frame step.
//
// With no sound device the game runs on silently: Init reports it once and every later
// call returns at once.
#include "core/services/WindowsHeaders.h"
#include <mmsystem.h>
#include <dsound.h>

#include "core/services/MusicCode.h"

#include <vector>

class CGameData;
class CMp3Player;
class CSoundBufferSet;
class CSoundDevice;
class CSoundHost;
struct WaveImage;

class CSoundSystem
{
public:
    static constexpr DWORD kBuffersPerSound = 4;
    static constexpr LONG kWaveVolume = -1000;
    // Primary buffer format of both devices.
    static constexpr DWORD kPrimaryChannels = 2;
    static constexpr DWORD kPrimarySamplesPerSec = 22050;
    static constexpr DWORD kPrimaryBits = 16;

    // The host supplies the listener, the options and the music context.
    explicit CSoundSystem(CSoundHost* host);
    virtual ~CSoundSystem();
    CSoundSystem(const CSoundSystem&) = delete;
    CSoundSystem& operator=(const CSoundSystem&) = delete;

    // Opens the archive, creates both devices and the MP3 player. Always 0: a failure
    // only turns sound off (and is reported through the host or a message box).
    HRESULT Init(HWND mainWindow);

    // Plays sound `number`; positional plays are placed around the own craft and not
    // started 1,500 units or more away from it. Nothing when the sound cannot be had.
    void PlaySound(int number, float x, float y, float z, int positional);
    // As PlaySound for the entry named by the first eight bytes of `name`; the sound's
    // number is their decimal value.
    void PlaySoundByName(const char* name, float x, float y, float z, int positional);
    // Builds a sound under `number` from a caller's WAVE image (copied), replacing any
    // loaded sound of that number, and plays it once at volume -1000.
    void PlayWave(int number, const void* image, DWORD size, float x, float y, float z, int positional);
    // Stops every buffer of the loaded sound of that number.
    void StopSound(int number);
    // Stops it and drops it, so a later play loads it again.
    void StopAndRemoveSound(int number);

    // Selects the background music for a music code 1 .. 19.
    void SetBackgroundMusic(int code);
    // The per-frame music step: applies a changed selection or lets the piece loop.
    void UpdateMusic();
    void SetMusicLoop(int loop);

    // Stops and releases every sound, the listener, both devices and the MP3 player.
    void Release();
    // Replaces the sound archive by one for that file (no key, nothing read yet).
    void OpenArchive(const char* fileName);

    CSoundBufferSet* FindSound(int number);
    void RemoveSound(int number);

    int IsEnabled() const { return m_enabled; }
    size_t GetLoadedCount() const { return m_sounds.size(); }
    // The one MP3 player (null when sound is off); the music-player window plays the
    // player's own songs through it and marks them applied.
    CMp3Player* GetMp3Player() const { return m_mp3Player; }
    const CMusicCodeMachine& GetMusic() const { return m_music; }
    void SetMusicApplied(int applied) { m_music.SetMusicApplied(applied); }
    CSoundDevice* GetFlatDevice() const { return m_flatDevice; }
    CSoundDevice* Get3DDevice() const { return m_3dDevice; }

private:
    CSoundBufferSet* LoadSound(const char* entryName, int number, int positional);
    CSoundBufferSet* CreateSound(const WaveImage& wave, int number, int positional);
    // Plays the sound of `number`, loading it from the entry `entryName` when not yet held.
    void LoadAndPlay(int number, const char* entryName, const float position[3], int positional,
                    bool singleLoop97);
    // False when the point is out of earshot of the own craft.
    bool PlaceSound(const float point[3], bool limitDistance, float placed[3]);
    void ReportError(HWND window, const char* text);
    void ReleaseAll();
    MusicContext GetMusicContext();

    CSoundHost* m_host;
    CMusicCodeMachine m_music;            // music name, applied flag, level, warning state
    CMp3Player* m_mp3Player;
    std::vector<CSoundBufferSet*> m_sounds;
    CSoundDevice* m_flatDevice;
    CSoundDevice* m_3dDevice;
    IDirectSound3DListener* m_listener;
    DS3DLISTENER m_listenerParams;
    CGameData* m_archive;
    int m_enabled;
};
