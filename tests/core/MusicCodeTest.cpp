// The background-music selection: music codes, the warning timer and music levels.
#include "core/services/MusicCode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Fields not named here stay zero, endOfGame among them, so a test of the end flag has to set it
// itself.
MusicContext InGame(int mapIndex = 7, int musicLevel = 25)
{
    MusicContext c = {};
    c.gameState = 9;
    c.characterInPlay = 1;
    c.mapIndex = mapIndex;
    c.musicLevel = musicLevel;
    return c;
}

// characterInPlay stays 0 here. Level 40 differs from the start level 8 and from the 25 and 30
// used in play, so an expected 40 can only have come from this context.
MusicContext NoCharacter(int gameState)
{
    MusicContext c = {};
    c.gameState = gameState;
    c.musicLevel = 40;
    return c;
}

std::string Name(const CMusicCodeMachine& m)
{
    return m.GetMusicName();
}

} // namespace

TEST(VolumeToAttenuation, FollowsTheLogCurveAndStaysInTheDevicesRange)
{
    // The expected numbers fit 1000 * ln(level / 50) cut toward zero: level 8 gives ln 0.16 =
    // -1.83258, hence -1832, and level 25 gives -693.
    struct { int level; int attenuation; } cases[] = {
        {50, 0}, {25, -693}, {8, -1832}, {1, -3912}, {49, -20},
        {0, -10000}, {-5, -10000},          // silence, and no logarithm of zero
        {51, 0}, {100, 0},                  // above 50: full volume, not a refused value
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.attenuation, VolumeToAttenuation(c.level)) << "level " << c.level;
}

TEST(MusicCode, StartsSilentAtLevelEight)
{
    CMusicCodeMachine m;
    EXPECT_EQ("", Name(m));
    EXPECT_EQ(1, m.GetMusicApplied());
    EXPECT_EQ(8, m.GetVolumeLevel());
    EXPECT_EQ(-1, m.GetSpecialCode());
    EXPECT_EQ(0, m.GetWarningState());
}

TEST(MusicCode, EachCodeSelectsItsMusic)
{
    struct Case
    {
        int code;
        MusicContext context;
        const char* name;       // expected name after the code, from "BGM_7.mp3" at level 30
        int level;
        int applied;
    };
    // Read by group: 1 to 4 put the level back to 8, the other silent codes keep 30 although their
    // context says 25, and 7, 8 and 9 take the context's level. Codes 3 and 4 reset the level even
    // where the name stays. Without a character in play, 18 and 19 change nothing.
    Case cases[] = {
        {1, InGame(), "", 8, 0},
        {2, InGame(), "", 8, 0},
        {3, NoCharacter(2), "BGM_SELECT.mp3", 8, 0},
        {4, NoCharacter(5), "BGM_SELECT.mp3", 8, 0},
        {3, NoCharacter(3), "BGM_7.mp3", 8, 1},     // already selecting: no change
        {4, NoCharacter(4), "BGM_7.mp3", 8, 1},
        {5, InGame(), "", 30, 0},
        {6, InGame(), "", 30, 0},
        {10, InGame(), "", 30, 0},
        {12, InGame(), "", 30, 0},
        {13, InGame(), "", 30, 0},
        {14, InGame(), "", 30, 0},
        {7, InGame(12, 44), "BGM_12.mp3", 44, 0},
        {8, InGame(7, 44), "BGM_7.mp3", 44, 1},      // same name: no restart
        {9, NoCharacter(9), "", 40, 0},
        {15, InGame(), "BGM_7.mp3", 30, 1},
        {16, InGame(), "BGM_7.mp3", 30, 1},
        {17, InGame(), "BGM_7.mp3", 30, 1},
        {0, InGame(), "BGM_7.mp3", 30, 1},
        {20, InGame(), "BGM_7.mp3", 30, 1},
        {-3, InGame(), "BGM_7.mp3", 30, 1},
        {18, NoCharacter(9), "BGM_7.mp3", 30, 1},
        {19, NoCharacter(9), "BGM_7.mp3", 30, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        CMusicCodeMachine m;
        m.SetBackgroundMusic(7, InGame(7, 30));
        // The step uses up the restart that code 7 asked for, leaving applied at 1. A 0 after the
        // code under test is therefore that code's own doing.
        m.Step(0.0f, InGame(7, 30));
        ASSERT_EQ("BGM_7.mp3", Name(m));
        m.SetBackgroundMusic(c.code, c.context);
        EXPECT_EQ(c.name, Name(m));
        EXPECT_EQ(c.level, m.GetVolumeLevel());
        EXPECT_EQ(c.applied, m.GetMusicApplied());
    }
}

TEST(MusicCode, EndGameMusicOnlyWithTheEndFlag)
{
    CMusicCodeMachine m;
    MusicContext c = InGame();
    m.SetBackgroundMusic(11, c);
    EXPECT_EQ("", Name(m));
    EXPECT_EQ(8, m.GetVolumeLevel());
    c.endOfGame = 1;
    // Same machine and same code as before, so the flag alone accounts for the change of name.
    m.SetBackgroundMusic(11, c);
    EXPECT_EQ("BGM_ENDGAME.mp3", Name(m));
}

TEST(MusicCode, BossMusicBecomesTheSpecialCodeAndOutlastsStateChanges)
{
    CMusicCodeMachine m;
    m.SetBackgroundMusic(18, InGame(7, 20));
    EXPECT_EQ("BGM_3002.mp3", Name(m));
    EXPECT_EQ(18, m.GetSpecialCode());
    EXPECT_EQ(0, m.GetWarningState());
    // Takes the pending restart, so the applied value of 1 checked below shows that code 7 asked
    // for no new one.
    m.Step(0.016f, InGame());
    m.SetBackgroundMusic(7, InGame(7, 20));
    EXPECT_EQ("BGM_3002.mp3", Name(m));
    EXPECT_EQ(1, m.GetMusicApplied());
    EXPECT_EQ(20, m.GetVolumeLevel());
}

TEST(MusicCode, WarningMusicRunsSixtySecondsThenTheMapMusicReturns)
{
    CMusicCodeMachine m;
    MusicContext c = InGame(7, 25);
    m.SetBackgroundMusic(7, c);
    EXPECT_EQ(MusicAction::Restart, m.Step(0.016f, c));
    EXPECT_EQ(MusicAction::CheckLoop, m.Step(0.016f, c));

    m.SetBackgroundMusic(19, c);
    EXPECT_EQ("BGM_WARNING.mp3", Name(m));
    EXPECT_EQ(19, m.GetSpecialCode());
    EXPECT_EQ(1, m.GetWarningState());
    EXPECT_FLOAT_EQ(60.0f, m.GetWarningTimer());
    // One call both reports the restart and counts its time down: 60 - 10 = 50.
    EXPECT_EQ(MusicAction::Restart, m.Step(10.0f, c));
    EXPECT_FLOAT_EQ(50.0f, m.GetWarningTimer());

    // A state change during the warning keeps it, without resetting its timer.
    m.SetBackgroundMusic(7, c);
    EXPECT_EQ("BGM_WARNING.mp3", Name(m));
    EXPECT_FLOAT_EQ(50.0f, m.GetWarningTimer());
    // 50 - 49 leaves one second, so the warning still plays.
    EXPECT_EQ(MusicAction::CheckLoop, m.Step(49.0f, c));
    EXPECT_EQ("BGM_WARNING.mp3", Name(m));

    // The last second runs out: back to the map the craft is on now.
    c.mapIndex = 9;
    // The timer reaches exactly 0 here, which already ends the warning within this step. The map
    // comes from the context passed to Step, so the name is BGM_9, not the map that was current
    // when code 19 arrived.
    EXPECT_EQ(MusicAction::Restart, m.Step(1.0f, c));
    EXPECT_EQ("BGM_9.mp3", Name(m));
    EXPECT_EQ(-1, m.GetSpecialCode());
    EXPECT_EQ(0, m.GetWarningState());
    EXPECT_EQ(MusicAction::CheckLoop, m.Step(1.0f, c));
}

TEST(MusicCode, SettingTheSameMusicAgainDoesNotRestartIt)
{
    CMusicCodeMachine m;
    MusicContext c = NoCharacter(2);
    m.SetBackgroundMusic(3, c);
    EXPECT_EQ(MusicAction::Restart, m.Step(0.0f, c));
    m.SetBackgroundMusic(3, c);
    EXPECT_EQ(MusicAction::CheckLoop, m.Step(0.0f, c));
    // Silence always restarts, so a player that still plays is stopped.
    m.SetBackgroundMusic(1, c);
    EXPECT_EQ(MusicAction::Restart, m.Step(0.0f, c));
}

TEST(MusicCode, AttenuationFollowsTheLevel)
{
    CMusicCodeMachine m;
    EXPECT_EQ(-1832, m.GetAttenuation());
    m.SetBackgroundMusic(7, InGame(7, 0));
    EXPECT_EQ(-10000, m.GetAttenuation());
    // The map, and so the name, is the same as in the call before. The level is taken over all the
    // same, and 100 counts as full volume.
    m.SetBackgroundMusic(7, InGame(7, 100));
    EXPECT_EQ(0, m.GetAttenuation());
}

TEST(MusicCode, TheMusicPlayerWindowMarksItsSongApplied)
{
    CMusicCodeMachine m;
    m.SetBackgroundMusic(7, InGame());
    // Cancels the restart that code 7 left pending. Without this call the step would return
    // Restart, as the first step of the warning test does.
    m.SetMusicApplied(1);
    EXPECT_EQ(MusicAction::CheckLoop, m.Step(0.0f, InGame()));
}
