#pragma once
// Which background music plays: the music codes that game states and war notices send,
// the warning music's timer and the music volume level. The sound system applies the
// result to its MP3 player once per frame. Portable: no Windows header.

// What the music choice depends on, read from the application when a code arrives.
struct MusicContext
{
    int gameState;          // the application's current game state
    int characterInPlay;    // 1 while the player's character is in the game
    int mapIndex;           // the own craft's current map index
    int musicLevel;         // the options' music level (0 .. 100)
    int endOfGame;          // the application's end-of-game flag
};

// What the per-frame step asks of the MP3 player.
enum class MusicAction
{
    Restart,     // stop the player; when a name is set, open and play it
    CheckLoop,   // the music is unchanged: let the player rewind at its end
};

// Attenuation in hundredths of a decibel for a music level: trunc(1000 x ln(level x
// 0.02)), so 50 is full volume, 25 is -693 and 1 is -3912. Levels of 0 or less are
// silence (-10,000); levels above 50 play at full volume, since the player refuses an
// attenuation above 0.
int VolumeToAttenuation(int level);

class CMusicCodeMachine
{
public:
    static constexpr int kMaxNameLength = 64;
    static constexpr int kDefaultVolumeLevel = 8;
    static constexpr int kNoSpecialCode = -1;
    static constexpr int kBossMusicCode = 18;
    static constexpr int kWarningMusicCode = 19;
    static constexpr int kBossMusicNumber = 3002;
    static constexpr float kWarningSeconds = 60.0f;

    CMusicCodeMachine();

    // Selects the music for a code 1 .. 19; other codes are ignored.
    void SetBackgroundMusic(int code, const MusicContext& context);

    // The frame step: runs the warning timer down by the frame's elapsed seconds and says
    // what the player must do now. The context serves the switch back to the map music.
    MusicAction Step(float elapsedSeconds, const MusicContext& context);

    // The current music file name (empty: silence).
    const char* GetMusicName() const { return m_musicName; }
    // The attenuation to play the current music at.
    int GetAttenuation() const;

    int GetMusicApplied() const { return m_musicApplied; }
    // The music-player window marks its own song as applied so the step leaves it alone.
    void SetMusicApplied(int applied) { m_musicApplied = applied; }
    int GetVolumeLevel() const { return m_volumeLevel; }
    int GetSpecialCode() const { return m_specialCode; }
    int GetWarningState() const { return m_warningState; }
    float GetWarningTimer() const { return m_warningTimer; }

private:
    // Stores a new name and marks it for the next step; false when it is already current.
    bool SetMusic(const char* name);
    void Silence();
    void SelectMapMusic(const MusicContext& context);

    int m_musicApplied;
    float m_warningTimer;
    char m_musicName[kMaxNameLength];
    int m_volumeLevel;
    int m_specialCode;
    int m_warningState;
};
