#pragma once
// Effect definitions: the records of effectInfo.inf and their bounded decoding. Portable
// (no Windows header), so the decoding of archive bytes runs natively under the
// sanitizers and the fuzzer.
//
// An entry is a 12-byte header (two unused words and the kind) followed by the block of
// its kind. Callers ask for the kind they expect; the block is copied only when the entry
// really holds the header and a whole block of that size, so a short entry never reads
// past its data.
#include <cstddef>
#include <cstdint>

class CGameData;
class CGameDataEntry;

enum EffectKind : int32_t
{
    EFFECT_KIND_NONE = -1,
    EFFECT_KIND_MESH = 0,
    EFFECT_KIND_SPRITE = 1,
    EFFECT_KIND_PARTICLES = 2,
    EFFECT_KIND_TRAIL = 3,
};

constexpr int EFFECT_NAME_SIZE = 20;
constexpr int EFFECT_MAX_CHILDREN = 20;
constexpr int EFFECT_MAX_TRAIL_TEXTURES = 20;

#pragma pack(push, 1)

struct EffectDefinitionHeader
{
    int32_t unused0;
    int32_t unused1;
    int32_t kind;
};

struct MeshEffectDefinition
{
    char name[EFFECT_NAME_SIZE];        // empty: never drawn
    char meshName[EFFECT_NAME_SIZE];    // a file of the effect folder
    float scale;
    int32_t animationMode;              // 0 time only, 1 frame stepping only, 2 both
    float frameSeconds;
    float animationSpeed;
    float unused56;
    int32_t depthTest;
    float colour[4];
    float colourRates[4];
    float colourDelay;
    int32_t alphaBlend;
    int32_t sourceBlend;
    int32_t destBlend;
    int32_t colourOp0;
    int32_t secondStage;
    uint8_t unused120[12];
    int32_t colourOp1;
    int32_t framesLoop;
    float animationMin;
    float animationMax;
    int32_t holdAtMax;
    int32_t bounceCount;                // -1 endless
    int32_t noCameraLight;
    int32_t alphaTest;
    int32_t alphaRef;
    int32_t depthWrite;
};

struct SpriteEffectDefinition
{
    uint8_t unused0[20];
    int32_t layout;                     // 0 2x2, 1 4x2, 2 4x4, 3 2x1, 4 1x1
    float size;
    float frameSeconds;
    uint8_t unused32[4];
    int32_t depthTest;
    float colour[4];
    float colourRates[4];
    float colourDelay;
    int32_t alphaBlend1;
    char texture1[EFFECT_NAME_SIZE];
    int32_t sourceBlend1;
    int32_t destBlend1;
    int32_t colourOp1;
    int32_t alphaBlend2;
    char texture2[EFFECT_NAME_SIZE];    // empty: one layer only
    int32_t sourceBlend2;
    int32_t destBlend2;
    int32_t colourOp2;
    int32_t bounceCount;
    int32_t depthWrite;
};

struct ParticleEffectDefinition
{
    uint8_t unused0[20];
    int32_t repeating;
    float repeatInterval;
    float repeatCountdown;
    int32_t destBlend;
    int32_t sourceBlend;
    int32_t perEmission;
    float emissionSeconds;
    float emissionCountdown;            // set when the system starts
    float gravity;
    float emissionPeriod;
    float emissionLeft;                 // set when the system starts
    float life;
    float colour[4];
    float colourRates[4];
    float emitterOffset[3];
    float velocity[3];
    float sizeStep;
    float fixedSize;
    float randomSizeMin;
    float randomSizeMax;
    float updateSeconds;
    int32_t sizeMode;                   // 0 random, 1 growing, else fixed
    float updateCountdown;              // set when the system starts
    float drift[3];
    float emitterAxis[3];
    int32_t shapeFlag;
    float radialSpeed;
    float driftJitter;
    float emitterRadius;
    float spinAngle;
    float childSeconds;
    int32_t shape;                      // 0 point, 1 ring or square, 2 box, 3 two corners
    int32_t childChoice;                // 0 random, 1 in turn, else the first
    int32_t particleKind;               // 0 mesh, 1 billboard, 2 trail
    float ringStep;
    int32_t childCount;
    char childNames[EFFECT_MAX_CHILDREN][EFFECT_NAME_SIZE];
    int32_t afterImages;
    int32_t depthTest;
    float colourDelay;
    int32_t bounceCount;
    int32_t initialFacing;
    uint8_t unused640[4];
    int32_t drawFacing;
    int32_t depthWrite;
};

struct TrailEffectDefinition
{
    uint8_t unused0[28];
    int32_t segmentCount;
    float segmentSeconds;
    float halfWidth;
    int32_t textureFrames;
    float textureFrameSeconds;
    char textures[EFFECT_MAX_TRAIL_TEXTURES][EFFECT_NAME_SIZE];
    uint8_t unused448[4];
    int32_t alphaBlend;
    int32_t sourceBlend;
    int32_t destBlend;
    int32_t colourOp;
    int32_t depthTest;
    int32_t depthWrite;
};

#pragma pack(pop)

static_assert(sizeof(EffectDefinitionHeader) == 12, "effect definition header");
static_assert(sizeof(MeshEffectDefinition) == 172, "mesh effect block");
static_assert(sizeof(SpriteEffectDefinition) == 156, "sprite effect block");
static_assert(sizeof(ParticleEffectDefinition) == 652, "particle effect block");
static_assert(sizeof(TrailEffectDefinition) == 476, "trail effect block");

static_assert(offsetof(EffectDefinitionHeader, kind) == 8, "");
static_assert(offsetof(MeshEffectDefinition, meshName) == 20, "");
static_assert(offsetof(MeshEffectDefinition, depthTest) == 60, "");
static_assert(offsetof(MeshEffectDefinition, colour) == 64, "");
static_assert(offsetof(MeshEffectDefinition, alphaBlend) == 100, "");
static_assert(offsetof(MeshEffectDefinition, colourOp1) == 132, "");
static_assert(offsetof(MeshEffectDefinition, bounceCount) == 152, "");
static_assert(offsetof(MeshEffectDefinition, depthWrite) == 168, "");
static_assert(offsetof(SpriteEffectDefinition, layout) == 20, "");
static_assert(offsetof(SpriteEffectDefinition, depthTest) == 36, "");
static_assert(offsetof(SpriteEffectDefinition, colourDelay) == 72, "");
static_assert(offsetof(SpriteEffectDefinition, texture1) == 80, "");
static_assert(offsetof(SpriteEffectDefinition, texture2) == 116, "");
static_assert(offsetof(SpriteEffectDefinition, bounceCount) == 148, "");
static_assert(offsetof(ParticleEffectDefinition, repeating) == 20, "");
static_assert(offsetof(ParticleEffectDefinition, colour) == 68, "");
static_assert(offsetof(ParticleEffectDefinition, emitterOffset) == 100, "");
static_assert(offsetof(ParticleEffectDefinition, sizeMode) == 144, "");
static_assert(offsetof(ParticleEffectDefinition, drift) == 152, "");
static_assert(offsetof(ParticleEffectDefinition, emitterAxis) == 164, "");
static_assert(offsetof(ParticleEffectDefinition, shape) == 200, "");
static_assert(offsetof(ParticleEffectDefinition, childCount) == 216, "");
static_assert(offsetof(ParticleEffectDefinition, childNames) == 220, "");
static_assert(offsetof(ParticleEffectDefinition, afterImages) == 620, "");
static_assert(offsetof(ParticleEffectDefinition, initialFacing) == 636, "");
static_assert(offsetof(ParticleEffectDefinition, drawFacing) == 644, "");
static_assert(offsetof(ParticleEffectDefinition, depthWrite) == 648, "");
static_assert(offsetof(TrailEffectDefinition, segmentCount) == 28, "");
static_assert(offsetof(TrailEffectDefinition, textures) == 48, "");
static_assert(offsetof(TrailEffectDefinition, alphaBlend) == 452, "");
static_assert(offsetof(TrailEffectDefinition, depthWrite) == 472, "");

// Bytes of a kind's block, 0 for a kind outside 0..3.
size_t EffectBlockSize(int kind);

// Copies the block of the requested kind from an entry's bytes into destination (which
// must hold EffectBlockSize(requestedKind) bytes) and returns the kind the entry stores.
// A requested kind outside 0..3, or an entry shorter than the header plus that block,
// copies nothing and yields EFFECT_KIND_NONE. Every 20-byte name of the copy is ended
// within its field; a mesh block whose mesh name could leave the effect folder gets an
// empty mesh name, so the mesh counts as missing.
int DecodeEffectDefinition(const void* data, size_t size, int requestedKind, void* destination);

// False for a mesh name holding '\', '/', ':' or "..": effect meshes load only from
// the effect folder.
bool IsEffectMeshNameSafe(const char* name);

// The first entry in name order whose name matches the wanted name's first 8
// characters ("06400125.eff" finds "06400125"); null for no archive, no name or none.
CGameDataEntry* FindEffectArchiveEntry(CGameData* archive, const char* name);

// The lookup and copy of the effect manager: no archive or no entry yields
// EFFECT_KIND_NONE and copies nothing.
int GetEffectDefinitionFrom(CGameData* archive, const char* name, int requestedKind,
                            void* destination);
