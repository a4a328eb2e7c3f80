/*
 * Turns music codes into a file name, a volume level and a mark that tells whether the player has
 * taken up the change. SetBackgroundMusic clears that mark when the name changes or falls silent;
 * Step, run once per frame, reads it and sets it again, so one change asks for one restart.
 * Warning and boss codes stay in m_specialCode, which codes 7 to 9 consult before they turn to the
 * map's own music.
 */
#include "core/services/MusicCode.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

const int kSilentAttenuation = -10000;

} // namespace

int VolumeToAttenuation(int level)
{
    if (level <= 0)
        return kSilentAttenuation;   // ln(0) has no value to convert
    if (level >= 50)
        return 0;
    // Level 8 gives ln(0.16), about -1.8326, and so -1832 once the cast drops the fraction.
    return (int)(1000.0 * std::log(level * 0.02));
}

CMusicCodeMachine::CMusicCodeMachine()
    : m_musicApplied(1),
      m_warningTimer(0.0f),
      m_musicName(),
      m_volumeLevel(kDefaultVolumeLevel),
      m_specialCode(kNoSpecialCode),
      m_warningState(0)
{
}

bool CMusicCodeMachine::SetMusic(const char* name)
{
    if (strncmp(m_musicName, name, sizeof(m_musicName)) == 0)
        return false;
    snprintf(m_musicName, sizeof(m_musicName), "%s", name);
    m_musicApplied = 0;
    return true;
}

// Marks a change even when the name is already empty, unlike SetMusic, so a repeated silent code
// stops the player again.
void CMusicCodeMachine::Silence()
{
    m_musicName[0] = '\0';
    m_musicApplied = 0;
}

void CMusicCodeMachine::SelectMapMusic(const MusicContext& context)
{
    if (!context.characterInPlay) {
        Silence();
        return;
    }
    char name[kMaxNameLength];
    snprintf(name, sizeof(name), "BGM_%d.mp3", context.mapIndex);
    SetMusic(name);
}

void CMusicCodeMachine::SetBackgroundMusic(int code, const MusicContext& context)
{
    switch (code) {
    case 1:
    case 2:
        Silence();
        m_volumeLevel = kDefaultVolumeLevel;
        break;
    case 3:
    case 4:
        // Already on the selection screens: the music goes on without a restart.
        if (context.gameState != 3 && context.gameState != 4)
            SetMusic("BGM_SELECT.mp3");
        m_volumeLevel = kDefaultVolumeLevel;
        break;
    case 5:
    case 6:
    case 10:
    case 12:
    case 13:
    case 14:
        Silence();
        break;
    case 7:
    case 8:
    case 9:
        // Warning and boss music outlast state changes until their own end.
        if (m_specialCode != kNoSpecialCode)
            SetBackgroundMusic(m_specialCode, context);
        else
            SelectMapMusic(context);
        // Set after the nested call, because codes 18 and 19 leave the level as it was.
        m_volumeLevel = context.musicLevel;
        break;
    case 11:
        if (context.endOfGame)
            SetMusic("BGM_ENDGAME.mp3");
        m_volumeLevel = kDefaultVolumeLevel;
        break;
    case 18:
        if (context.characterInPlay) {
            char name[kMaxNameLength];
            snprintf(name, sizeof(name), "BGM_%d.mp3", kBossMusicNumber);
            if (SetMusic(name))
                m_specialCode = kBossMusicCode;
        }
        break;
    case 19:
        // Sent again while its piece is current, the code lets the timer run on; if another piece
        // came between, the 60 seconds start anew.
        if (context.characterInPlay && SetMusic("BGM_WARNING.mp3")) {
            m_specialCode = kWarningMusicCode;
            m_warningTimer = kWarningSeconds;
            m_warningState = 1;
        }
        break;
    default:   // 15, 16, 17 and unknown codes change nothing
        break;
    }
}

MusicAction CMusicCodeMachine::Step(float elapsedSeconds, const MusicContext& context)
{
    if (m_warningState) {
        m_warningTimer -= elapsedSeconds;
        if (m_warningTimer <= 0.0f) {
            m_warningState = 0;
            // Cleared before the call, or code 7 would find the warning code and choose the
            // warning piece again.
            m_specialCode = kNoSpecialCode;
            SetBackgroundMusic(7, context);
        }
    }
    // Read after the timer, so the return to the map music restarts the player in this same frame.
    MusicAction action = m_musicApplied ? MusicAction::CheckLoop : MusicAction::Restart;
    m_musicApplied = 1;
    return action;
}

int CMusicCodeMachine::GetAttenuation() const
{
    return VolumeToAttenuation(m_volumeLevel);
}
