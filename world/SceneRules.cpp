/*
 * Computes the scene's weather, fog, message and selection rules from plain values, without
 * reading scene or device state. For weather, the scene first asks for a centre ahead of the eye
 * and passes it to one of the spawn makers, which draw their numbers from the caller's random
 * function. A character message has to be decoded before its direction can be taken. The
 * visible-set and screen-pick rules only decide; the caller gathers the distances and positions
 * and acts on the answer.
 */
#include "world/SceneRules.h"

#include <cmath>
#include <cstring>

namespace {

void Normalise(float v[3])
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // Written as a negation so that a NaN length is refused as well as zero; the vector then stays
    // as it was.
    if (!(length > 0.0f))
        return;
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
}

// A downward direction with a little random sideways drift.
void FallDirection(int (*random)(), float direction[3])
{
    // Sideways parts run from -50 to 49 against 500 down, so the fall leans less than about six
    // degrees along either axis. The fixed downward part also means the length is never zero.
    direction[0] = float(random() % 100 - 50);
    direction[1] = -500.0f;
    direction[2] = float(random() % 100 - 50);
    Normalise(direction);
}

}  // namespace

void WeatherSpawnCentre(const float eye[3], const float look[3], float reach, float centre[3])
{
    centre[0] = eye[0] + look[0] * reach;
    centre[1] = eye[1] + look[1] * reach + 200.0f;
    centre[2] = eye[2] + look[2] * reach;
}

std::vector<WeatherSpawn> MakeRainSpawns(const float centre[3], int (*random)())
{
    std::vector<WeatherSpawn> spawns(10);
    // Each particle draws x, z, speed and then two drift values. Changing that order changes the
    // result for a given random sequence.
    for (WeatherSpawn& s : spawns) {
        s.position[0] = centre[0] + float(random() % 500 - 250);
        s.position[1] = centre[1];
        s.position[2] = centre[2] + float(random() % 500 - 250);
        s.speed = float(random() % 100 + 350);
        FallDirection(random, s.direction);
    }
    return spawns;
}

WeatherSpawn MakeWeatherEffectSpawn(const float centre[3], int (*random)())
{
    WeatherSpawn s;
    s.position[0] = centre[0] + float(random() % 400 - 200);
    s.position[1] = centre[1];
    s.position[2] = centre[2] + float(random() % 400 - 200);
    s.speed = float(random() % 50 + 20);
    FallDirection(random, s.direction);
    return s;
}

uint32_t DarkenFogColour(uint32_t colour, int darkening)
{
    const float d = float(darkening < 0 ? 0 : (darkening > 255 ? 255 : darkening));
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const float c = float((colour >> shift) & 0xFF);
        // Even full darkening takes only a fifth: c = 200 with d = 255 gives 160. With d clamped,
        // the result cannot go below zero.
        const uint32_t darker = uint32_t(c - c * d / 255.0f * 0.2f);
        out |= (darker & 0xFF) << shift;
    }
    return out;
}

bool DecodeCharacterModeBody(const uint8_t* body, size_t length, CharacterModeBody* out)
{
    // A longer body is accepted and its tail ignored; on failure `out` is left untouched. Copying
    // also avoids reading a body that may be unaligned.
    if (body == nullptr || length < sizeof(CharacterModeBody))
        return false;
    std::memcpy(out, body, sizeof *out);
    return true;
}

void CharacterModeDirection(const CharacterModeBody& body, float direction[3])
{
    for (int i = 0; i < 3; ++i)
        direction[i] = float(body.direction[i]);
    Normalise(direction);
}

// Decides by kind once the frustum test has passed. Kind 1 ignores distance, and kind 8 needs only
// the companion mark. Kinds 0, 2, 3 and 11 need range, and kind 10 is also dropped when thinning
// out. Kind 4 is taken by distance alone from the camera and refused in a rebuild.
bool TakenIntoVisibleSet(int kind, float distance, float viewDistance, bool passesFrustum, bool thinOut,
                         int isCompanion, bool fromCamera)
{
    const bool inRange = distance < viewDistance;
    if (VisibleWithoutFrustum(kind, fromCamera))
        return inRange;
    if (!passesFrustum)
        return false;
    switch (kind) {
    case 1: return true;
    case 2: case 3: return inRange;
    case 10: return inRange && !thinOut;
    case 0: case 11: return inRange;
    case 8: return isCompanion == 1;
    default: return false;
    }
}

int PickNearestOnScreen(const std::vector<ScreenCandidate>& candidates, float x, float y)
{
    int best = -1;
    float bestDistance = 50.0f;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const ScreenCandidate& c = candidates[i];
        if (c.onScreen <= 0)
            continue;
        const float d = std::hypot(c.x - x, c.y - y);
        if (d < bestDistance) {
            bestDistance = d;
            best = int(i);
        }
    }
    return best;
}
