// Positional sounds of the running application: its own sound host places them around
// the object the player controls, checked on what Wine's mixer wrote to the test's
// ALSA output files (SoundTestSupport.h).
#include "core/app/GameApp.h"

#include "core/services/SoundBufferSet.h"
#include "core/services/SoundSystem.h"
#include "units/PlayerAvatar.h"
#include "units/PlayerShip.h"

#include "FrameworkTestSupport.h"
#include "GameAppTestSupport.h"
#include "tests/core/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

#include <cstring>

namespace {

void DrainMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

void Set(float out[3], float x, float y, float z)
{
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

class AppSound : public ::testing::Test {
protected:
    void SetUp() override
    {
        CSoundCapture::Clear();
        const std::string folder = PrepareSoundWorkFolder("app_sound-work");
        ASSERT_TRUE(PrepareClientFolder(folder));
        // Full effect volume (word 10 = 0): placement is judged by level, and the
        // defaults a missing options file gives play effects 20 dB down.
        {
            std::ofstream options(folder + "\\option.sys", std::ios::binary | std::ios::trunc);
            const std::string words(112, '\0');
            options.write(words.data(), std::streamsize(words.size()));
            ASSERT_TRUE(options.good());
        }
        std::strcpy(app_.fieldServerAddress, "127.0.0.1");
        app_.fieldServerPort = field_.port;
        std::strcpy(app_.imServerAddress, "127.0.0.1");
        app_.imServerPort = im_.port;
        ASSERT_EQ(S_OK, app_.Create(GetModuleHandleA(nullptr)));
        ASSERT_NE(nullptr, app_.sound);
        ASSERT_TRUE(app_.sound->IsEnabled());
        ASSERT_NE(nullptr, app_.ship);
        ASSERT_NE(nullptr, app_.avatar);
    }
    void TearDown() override
    {
        if (app_.mainWindow != nullptr)
            SendMessageA(app_.mainWindow, WM_CLOSE, 0, 0);
        DrainMessages();
        CSoundCapture::Clear();
    }

    // Plays sound 60 (a 0.3-s mono tone) positionally through the application's sound
    // system and returns what the mixer wrote once all of it has come (the capture's
    // generous bound: a loaded machine makes the mixer late, not silent).
    SoundStats PlayHeard(float x, float y, float z)
    {
        capture_.Mark();
        app_.sound->PlaySound(60, x, y, z, 1);
        const double frames = FindTestTone(60)->seconds * kCaptureRate;
        capture_.WaitFor([&](const SoundStats& s) { return s.activeFrames >= frames * 0.97; });
        Sleep(150);
        return capture_.Loudest();
    }
    // A play that must not sound: whether a buffer of the sound plays right after the call,
    // and what came within half a second (a slow mixer can only make that less).
    SoundStats PlayUnheard(float x, float y, float z, bool* playing)
    {
        capture_.Mark();
        app_.sound->PlaySound(60, x, y, z, 1);
        CSoundBufferSet* set = app_.sound->FindSound(60);
        *playing = set != nullptr && set->IsPlaying();
        Sleep(500);
        return capture_.Loudest();
    }

    MessageBoxWatcher boxes_;
    LoopbackListener field_, im_;
    CGameApp app_;
    CSoundCapture capture_;
};

TEST_F(AppSound, TheCraftHearsNearSoundsAroundItAndNotThoseFarAway)
{
    // The craft at (1000, 50, -300) facing +x: its right-hand side is -z.
    Set(app_.ship->position.data(), 1000, 50, -300);
    Set(app_.ship->direction.data(), 1, 0, 0);
    Set(app_.ship->up.data(), 0, 1, 0);

    bool playing = true;
    const SoundStats distant = PlayUnheard(1000, 50, -300 - 2000, &playing);
    EXPECT_FALSE(playing) << "2,000 units away is not played";
    EXPECT_EQ(0u, distant.activeFrames) << "2,000 units away is not played";
    CSoundBufferSet* set = app_.sound->FindSound(60);
    ASSERT_NE(nullptr, set) << "loaded for later plays all the same";
    EXPECT_FALSE(set->IsPlaying());

    const SoundStats right = PlayHeard(1000, 50, -300 - 400);
    EXPECT_NEAR(800.0, right.frequency, 25.0);
    EXPECT_GT(right.peakRight, right.peakLeft * 1.5f) << right.peakLeft << " " << right.peakRight;

    const SoundStats left = PlayHeard(1000, 50, -300 + 400);
    EXPECT_GT(left.peakLeft, left.peakRight * 1.5f) << left.peakLeft << " " << left.peakRight;

    // Ahead of the craft is heard on both sides alike.
    const SoundStats ahead = PlayHeard(1000 + 400, 50, -300);
    EXPECT_GT(ahead.Peak(), 0.05f);
    EXPECT_NEAR(ahead.peakLeft, ahead.peakRight, 0.25f * ahead.Peak());
}

TEST_F(AppSound, WhileWalkingTheAvatarIsTheListener)
{
    // The craft stays parked far away; the avatar stands at the origin facing +z, so its
    // right-hand side is +x.
    Set(app_.ship->position.data(), 5000, 0, 5000);
    Set(app_.avatar->position, 0, 0, 0);
    Set(app_.avatar->direction, 0, 0, 1);
    Set(app_.avatar->up, 0, 1, 0);
    app_.characterMode = TRUE;

    const SoundStats right = PlayHeard(400, 0, 0);
    EXPECT_GT(right.peakRight, right.peakLeft * 1.5f) << right.peakLeft << " " << right.peakRight;

    // Beside the parked craft, but 2,000 units from the avatar: not played.
    bool playing = true;
    const SoundStats nearCraft = PlayUnheard(5000, 0, 5000, &playing);
    EXPECT_FALSE(playing);
    EXPECT_EQ(0u, nearCraft.activeFrames);

    // Back in the craft, the same point is right where the listener is.
    app_.characterMode = FALSE;
    const SoundStats atCraft = PlayHeard(5000, 0, 5000);
    EXPECT_GT(atCraft.Peak(), 0.3f);
    EXPECT_NEAR(atCraft.peakLeft, atCraft.peakRight, 0.02f);
}

}  // namespace
