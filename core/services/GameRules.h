// Small stateless game rules shared across the client: requirement checks, the gear of
// a unit kind and the numbers that follow from it, brigade ranks and influence (nation)
// comparisons, avatar sizes, the screen layout offset, mouse mirroring, and the map
// record accessors that say how a map is drawn and played. Portable: no Windows header;
// what the rules read of live objects comes in through the small interfaces below.
#pragma once

#include <cstddef>
#include <cstdint>

struct MapInfo;

// ---- What the rules read of the rest of the client --------------------------------

// The player's inventory, as far as counting items of one number goes.
class CItemCountSource {
public:
    virtual ~CItemCountSource() = default;
    virtual uint32_t CountOfItemNumber(uint32_t itemNumber) const = 0;
};

// The map records of the game-info cache. A miss returns null; the cache itself ends
// the run for a missing map, so the accessors below only need to stay safe.
class CMapInfoSource {
public:
    virtual ~CMapInfoSource() = default;
    virtual const MapInfo* GetMapInfo(uint16_t mapIndex) = 0;
};

// Receives a map's fog (the scene).
class CFogTarget {
public:
    virtual ~CFogTarget() = default;
    virtual void SetFog(uint32_t colour, float start, float end) = 0;
};

// ---- Requirements and unit kinds ----------------------------------------------------

// A {minimum, maximum} pair; 0 on a side means no limit there.
struct LimitRange {
    int32_t minimum;
    int32_t maximum;
};
static_assert(sizeof(LimitRange) == 8, "LimitRange is two words");

// {item number, count}, laid out like the quest table's item-count entries.
struct ItemCountRequirement {
    int32_t itemNumber;
    int32_t count;
};
static_assert(sizeof(ItemCountRequirement) == 8, "ItemCountRequirement is two words");

// Unit kind: bits 0-3 B-Gear, 4-7 M-Gear, 8-11 A-Gear, 12-15 I-Gear (one bit per class).
constexpr uint16_t kUnitKindBGear = 0x000F;
constexpr uint16_t kUnitKindMGear = 0x00F0;
constexpr uint16_t kUnitKindAGear = 0x0F00;
constexpr uint16_t kUnitKindIGear = 0xF000;

int CheckLimitRange(const LimitRange& limits, int32_t value);
int CheckUnitKindMask(uint16_t requiredMask, uint16_t unitKind);
// 1 when the inventory holds at least the count (compared unsigned).
int HasRequiredItemCount(const ItemCountRequirement& requirement, const CItemCountSource& inventory);

// The gear of a mask is the first group with a bit set, in the order B, M, A, I.
int GetGearIndex(uint16_t unitKind);                 // B 0, M 1, A 2, I 3, none 0
int GetGearModelIndex(uint16_t unitKind);            // exactly 1, 16, 256, 4096 -> 1, 11, 21, 31
uint32_t GetGearEffectNumber(uint16_t unitKind);
uint32_t GetGearEffectFileNumber(uint16_t unitKind);
uint32_t GetGearMeshFileNumber(uint16_t unitKind);
uint32_t GetDefaultPreviewWeapon(uint16_t unitKind);
uint32_t GetDefaultPreviewPart(uint16_t unitKind);
// The model number of a unit: its avatar model, its bare gear model or its armour's.
uint32_t GetUnitModelNumber(int variant, uint32_t armourItemNumber, uint16_t unitKind, int avatar);

// ---- Names and sides ------------------------------------------------------------------

// "Member", "Flight brigade commander", ... for ranks 0-11; null for other codes.
const char* GetBrigadeRankName(int rank);

// Writes the influence's army name into buffer (at most size - 1 bytes and a zero);
// returns 1. For an influence without a name the buffer is left unchanged and 0 returned.
int CopyInfluenceName(char* buffer, size_t size, uint32_t influence);

// Mode 0: the two share a bit in their low 16 bits; mode 1: also when either has bit 0
// (the general army matches everyone); any other mode: always.
int InfluenceMatches(uint32_t a, uint32_t b, int mode);

// 1 when the map's home city is not the influence's own (influence 1 or 2: 2001; 4:
// 1001); 0 for other influences and for a map the cache does not hold.
int IsAwayFromHomeCity(uint32_t influence, uint16_t mapIndex, CMapInfoSource& maps);

// ---- Numbers and layout -----------------------------------------------------------------

// low + (rand() mod (n x 100)) x 0.01 with low = min(a, b) and n = |a - b| truncated:
// steps of 0.01 in [low, low + n); low itself when n is 0.
float RandomInRange(float a, float b);

float GetAvatarModelHeight(uint32_t avatarModelNumber);
float GetAvatarRunSpeed(int avatarKind);
int GetLayoutOffsetX(int backBufferWidth, int backBufferHeight);

// What mouse mirroring depends on.
struct MouseMirrorContext {
    int gameState;                       // mirroring applies only in the open field
    bool targetIndicatorExists;
    uint32_t targetIndicatorPermission;  // must be non-zero while the indicator exists
    uint32_t mirrorX;                    // options word 18
    uint32_t mirrorY;                    // options word 19
    int screenWidth;                     // back buffer
    int screenHeight;
};

constexpr int kGameStateOpenField = 7;

// Mirrors a client-pixel point in place when the player chose mirrored mouse axes.
void MirrorMousePoint(int32_t& x, int32_t& y, const MouseMirrorContext& context);

// The same for any point type with x and y members (POINT among them).
template <typename Point>
void MirrorMousePoint(Point& point, const MouseMirrorContext& context)
{
    int32_t x = static_cast<int32_t>(point.x);
    int32_t y = static_cast<int32_t>(point.y);
    MirrorMousePoint(x, y, context);
    point.x = x;
    point.y = y;
}

// ---- Map records ----------------------------------------------------------------------------
// Each looks the record up by map index; a map the cache does not hold reads as 0 (null
// texture name, no fog change, no light direction).

const char* GetMapSurfaceTexture(uint16_t mapIndex, CMapInfoSource& maps);  // "water.tex", "black.tex"
int IsPkMap(uint16_t mapIndex, CMapInfoSource& maps);
int MapHasTerrain(uint16_t mapIndex, CMapInfoSource& maps);
int MapHasSky(uint16_t mapIndex, CMapInfoSource& maps);
int MapHasSun(uint16_t mapIndex, CMapInfoSource& maps);
int MapFogEnabled(uint16_t mapIndex, CMapInfoSource& maps);
uint32_t GetMapRequiredQuest(uint16_t mapIndex, CMapInfoSource& maps);
int GetMapRecordWord72(uint16_t mapIndex, CMapInfoSource& maps);

// Day fog (set flag non-zero) or night fog (0) of the map into the scene.
void ApplyMapFog(uint16_t mapIndex, int setFlag, CMapInfoSource& maps, CFogTarget& scene);

struct LightDirection {
    float x, y, z;
};
// Day (set flag non-zero) or night (0) light direction; 0 and out unchanged for a miss.
int GetMapLightDirection(LightDirection& out, uint16_t mapIndex, int setFlag, CMapInfoSource& maps);
