// The scene's device-free rules: weather drop placements, fog darkening by the glow's
// grey level, the character-mode body and the screen pick of characters.
#include "world/SceneRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>

namespace {

// Hands out a scripted sequence of random numbers.
std::deque<int> g_script;
int Scripted()
{
    if (g_script.empty())
        return 0;
    const int v = g_script.front();
    g_script.pop_front();
    return v;
}

float Length(const float v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

TEST(SceneRules, SpawnCentreLiesAheadAndAboveTheEye)
{
    const float eye[3] = {100.0f, 50.0f, -20.0f};
    const float look[3] = {0.6f, -0.8f, 0.0f};
    float centre[3];
    WeatherSpawnCentre(eye, look, 250.0f, centre);
    EXPECT_FLOAT_EQ(centre[0], 250.0f);
    EXPECT_FLOAT_EQ(centre[1], 50.0f - 200.0f + 200.0f);
    EXPECT_FLOAT_EQ(centre[2], -20.0f);
    WeatherSpawnCentre(eye, look, 350.0f, centre);
    EXPECT_FLOAT_EQ(centre[0], 310.0f);
    EXPECT_FLOAT_EQ(centre[1], 50.0f - 280.0f + 200.0f);
}

TEST(SceneRules, RainSpawnsTenParticlesWithinTheirRanges)
{
    const float centre[3] = {1000.0f, 300.0f, 2000.0f};
    // The extremes of each draw: x, z offsets, speed, drift x, drift z.
    struct Case { int rx, rz, speed, dx, dz; float ex, ez, espeed; } cases[] = {
        {0, 499, 0, 0, 99, 750.0f, 2249.0f, 350.0f},
        {499, 0, 99, 50, 50, 1249.0f, 1750.0f, 449.0f},
        {750, 250, 100, 1050, 1050, 1000.0f, 2000.0f, 350.0f},   // rand mod 500 wraps
    };
    for (const Case& c : cases) {
        g_script.clear();
        for (int n = 0; n < 10; ++n)
            g_script.insert(g_script.end(), {c.rx, c.rz, c.speed, c.dx, c.dz});
        const std::vector<WeatherSpawn> spawns = MakeRainSpawns(centre, Scripted);
        ASSERT_EQ(spawns.size(), 10u);
        for (const WeatherSpawn& s : spawns) {
            EXPECT_FLOAT_EQ(s.position[0], c.ex);
            EXPECT_FLOAT_EQ(s.position[1], 300.0f);
            EXPECT_FLOAT_EQ(s.position[2], c.ez);
            EXPECT_FLOAT_EQ(s.speed, c.espeed);
            EXPECT_NEAR(Length(s.direction), 1.0f, 1e-5f);
            EXPECT_LT(s.direction[1], -0.98f);     // mostly straight down
        }
        EXPECT_TRUE(g_script.empty());
    }
    // Drift of the first case: (-50, -500, 49) normalised.
    g_script = {0, 0, 0, 0, 99};
    const WeatherSpawn s = MakeRainSpawns(centre, Scripted)[0];
    const float n = std::sqrt(50.0f * 50.0f + 500.0f * 500.0f + 49.0f * 49.0f);
    EXPECT_NEAR(s.direction[0], -50.0f / n, 1e-6f);
    EXPECT_NEAR(s.direction[2], 49.0f / n, 1e-6f);
}

TEST(SceneRules, WeatherEffectSpawnRanges)
{
    const float centre[3] = {0.0f, 0.0f, 0.0f};
    struct Case { int rx, rz, speed; float ex, ez, espeed; } cases[] = {
        {0, 399, 0, -200.0f, 199.0f, 20.0f},
        {399, 0, 49, 199.0f, -200.0f, 69.0f},
        {400, 800, 50, -200.0f, -200.0f, 20.0f},
    };
    for (const Case& c : cases) {
        g_script = {c.rx, c.rz, c.speed, 50, 50};
        const WeatherSpawn s = MakeWeatherEffectSpawn(centre, Scripted);
        EXPECT_FLOAT_EQ(s.position[0], c.ex);
        EXPECT_FLOAT_EQ(s.position[2], c.ez);
        EXPECT_FLOAT_EQ(s.speed, c.espeed);
        EXPECT_FLOAT_EQ(s.direction[1], -1.0f);
    }
}

TEST(SceneRules, FogDarkeningTable)
{
    struct Case { uint32_t colour; int d; uint32_t expected; } cases[] = {
        {0xB0A090, 0, 0xB0A090},
        {0xB0A090, 255, 0x8C8073},      // 176 -> 140.8, 160 -> 128, 144 -> 115.2
        {0xFFFFFF, 255, 0xCCCCCC},
        {0x302418, 128, 0x2B2015},      // 48 -> 43.18, 36 -> 32.38, 24 -> 21.59
        {0xFF000000 | 0x102030, 0, 0x102030},   // the top byte is not a colour
        {0x808080, 1000, 0x666666},     // clamped to 255
        {0x808080, -5, 0x808080},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DarkenFogColour(c.colour, c.d), c.expected) << std::hex << c.colour << " d " << std::dec << c.d;
}

TEST(SceneRules, CharacterModeBody)
{
    const uint8_t body[16] = {0x34, 0x12, 1, 0xEE, 0x10, 0x00, 0xF0, 0xFF, 0x00, 0x01, 3, 0, 0, 0, 4, 0};
    CharacterModeBody decoded;
    ASSERT_TRUE(DecodeCharacterModeBody(body, sizeof body, &decoded));
    EXPECT_EQ(decoded.clientIndex, 0x1234);
    EXPECT_EQ(decoded.mode, 1);
    EXPECT_EQ(decoded.position[0], 16);
    EXPECT_EQ(decoded.position[1], -16);
    EXPECT_EQ(decoded.position[2], 256);
    float direction[3];
    CharacterModeDirection(decoded, direction);
    EXPECT_FLOAT_EQ(direction[0], 0.6f);
    EXPECT_FLOAT_EQ(direction[1], 0.0f);
    EXPECT_FLOAT_EQ(direction[2], 0.8f);
    EXPECT_FALSE(DecodeCharacterModeBody(body, 15, &decoded));
    EXPECT_FALSE(DecodeCharacterModeBody(nullptr, 16, &decoded));
    // A zero direction stays zero instead of dividing by zero.
    CharacterModeBody still{};
    CharacterModeDirection(still, direction);
    EXPECT_EQ(direction[0], 0.0f);
    EXPECT_EQ(direction[2], 0.0f);
    EXPECT_FALSE(std::isnan(direction[1]));
}

TEST(SceneRules, VisibilityByKindTable)
{
    // View distance 1000; d is the distance less the radius.
    struct Case { int kind; float d; bool frustum, thinOut; int companion; bool camera, taken; } cases[] = {
        {4, 999, false, false, 0, true, true},     // kind 4: no frustum test from the camera
        {4, 1000, true, false, 0, true, false},
        {4, 10, true, false, 0, false, false},     // ...and never in a rebuild
        {1, 50000, true, false, 0, true, true},    // kind 1 at any distance
        {1, 10, false, false, 0, true, false},     // but not outside the frustum
        {2, 999, true, false, 0, true, true},
        {3, 1000, true, false, 0, true, false},
        {10, 999, true, false, 0, true, true},
        {10, 999, true, true, 0, true, false},     // thinned out by the effect option
        {0, 999, true, false, 0, false, true},
        {11, 1001, true, false, 0, true, false},
        {8, 50000, true, false, 1, true, true},    // companions whatever the distance
        {8, 10, true, false, 0, true, false},
        {8, 10, false, false, 1, true, false},
        {7, 10, true, false, 1, true, false},      // other kinds never
        {9, 10, true, false, 0, true, false},
        {5, 10, true, false, 0, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TakenIntoVisibleSet(c.kind, c.d, 1000.0f, c.frustum, c.thinOut, c.companion, c.camera), c.taken)
            << "kind " << c.kind << " d " << c.d << " frustum " << c.frustum << " camera " << c.camera;
}

TEST(SceneRules, ScreenPickTable)
{
    const std::vector<ScreenCandidate> list = {
        {100, 100, 1},      // 0
        {130, 100, 0},      // 1: not on screen
        {140, 100, 1},      // 2
        {400, 400, 1},      // 3
    };
    struct Case { float x, y; int expected; } cases[] = {
        {125, 100, 2},      // 15 from 2, 25 from 0; 1 is nearest but off screen
        {110, 100, 0},
        {120, 100, 0},      // a tie keeps the first
        {400, 449.9f, 3},
        {400, 450, -1},     // exactly 50 is not nearer than 50
        {1000, 1000, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PickNearestOnScreen(list, c.x, c.y), c.expected) << c.x << "," << c.y;
    EXPECT_EQ(PickNearestOnScreen({}, 0, 0), -1);
}

}  // namespace
