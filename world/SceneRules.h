#pragma once
// The scene's rules that need no device: where the weather drops its particles and
// effects, how the glow's grey level darkens the fog, the character-mode message body and
// the screen pick of characters. Portable, tested natively.
#include <cstddef>
#include <cstdint>
#include <vector>

// One falling object of the weather: where it starts, how fast and which way it falls.
struct WeatherSpawn {
    float position[3];
    float speed;
    float direction[3];     // normalised
};

// The centre the weather drops around: the eye moved `reach` along the look direction in
// x and z, and in y `reach` times the look's y plus 200.
void WeatherSpawnCentre(const float eye[3], const float look[3], float reach, float centre[3]);

// Rain (weather 2): ten particles spread 250 either side of the centre, speed 350..449.
std::vector<WeatherSpawn> MakeRainSpawns(const float centre[3], int (*random)());
// Weather 4: one effect spread 200 either side of the centre, speed 20..69.
WeatherSpawn MakeWeatherEffectSpawn(const float centre[3], int (*random)());

// A 0x00RRGGBB fog colour darkened by the glow's grey level d (0..255): each component c
// becomes trunc(c - c x d / 255 x 0.2).
uint32_t DarkenFogColour(uint32_t colour, int darkening);

#pragma pack(push, 1)
// T_FC_CHARACTER_CHANGE_CHARACTER_MODE_OK, 16 bytes.
struct CharacterModeBody {
    uint16_t clientIndex;
    uint8_t mode;            // 0 off
    uint8_t unused;
    int16_t position[3];
    int16_t direction[3];
};
#pragma pack(pop)
static_assert(sizeof(CharacterModeBody) == 16, "CharacterModeBody size");
static_assert(offsetof(CharacterModeBody, position) == 4 && offsetof(CharacterModeBody, direction) == 10,
              "CharacterModeBody offsets");

// False when the body is shorter than the record.
bool DecodeCharacterModeBody(const uint8_t* body, size_t length, CharacterModeBody* out);
// The normalised direction of the body; (0, 0, 0) stays zero.
void CharacterModeDirection(const CharacterModeBody& body, float direction[3]);

// Whether a near map object of info kind `kind` goes into the visible set. `distance` is
// its distance (from the camera's eye, or from the craft in a rebuild) less its radius;
// `passesFrustum` the view frustum's sphere test; `thinOut` the effect-reduction option;
// `fromCamera` false for the rebuild, which tests every kind against the frustum.
bool TakenIntoVisibleSet(int kind, float distance, float viewDistance, bool passesFrustum, bool thinOut,
                         int isCompanion, bool fromCamera);
// True when the kind skips the frustum test (kind 4 seen from the camera).
inline bool VisibleWithoutFrustum(int kind, bool fromCamera) { return fromCamera && kind == 4; }

// A character as the screen pick sees it: its last drawn screen position.
struct ScreenCandidate {
    float x, y;
    int32_t onScreen;
};
// The index of the on-screen candidate (onScreen above 0) nearest to (x, y) when nearer
// than 50 pixels; -1 otherwise. The first of equally near ones wins.
int PickNearestOnScreen(const std::vector<ScreenCandidate>& candidates, float x, float y);
