/*
 * Answers rule questions from the arguments, fixed number tables and records fetched through the
 * small source interfaces. The gear functions mostly go through GearOf, which reduces a unit-kind
 * mask to one gear, and ByGear, which picks that gear's number. The map functions each fetch their
 * record anew, keep no pointer to it, and turn a missing one into a neutral result. No state is
 * kept between calls except that of the C library's rand.
 */
#include "core/services/GameRules.h"

#include "gamedata/InfoRecords.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

enum Gear { GEAR_NONE = -1, GEAR_B = 0, GEAR_M = 1, GEAR_A = 2, GEAR_I = 3 };

// The order of the tests settles masks that span several gears: 0x0011 has a B and an M bit and
// counts as B.
Gear GearOf(uint16_t unitKind)
{
    if (unitKind & kUnitKindBGear) return GEAR_B;
    if (unitKind & kUnitKindMGear) return GEAR_M;
    if (unitKind & kUnitKindAGear) return GEAR_A;
    if (unitKind & kUnitKindIGear) return GEAR_I;
    return GEAR_NONE;
}

// One number per gear, in the order B, M, A, I; 0 for a mask without a gear.
uint32_t ByGear(uint16_t unitKind, uint32_t b, uint32_t m, uint32_t a, uint32_t i)
{
    switch (GearOf(unitKind)) {
    case GEAR_B: return b;
    case GEAR_M: return m;
    case GEAR_A: return a;
    case GEAR_I: return i;
    default: return 0;
    }
}

constexpr uint16_t kCityKestrima = 2001;
constexpr uint16_t kCityHalvoren = 1001;

}  // namespace

int CheckLimitRange(const LimitRange& limits, int32_t value)
{
    // A limit of 0 is skipped, so {0, 10} accepts -5 and {5, 0} accepts everything from 5 up; both
    // bounds are inclusive.
    if (limits.minimum != 0 && value < limits.minimum)
        return 0;
    if (limits.maximum != 0 && value > limits.maximum)
        return 0;
    return 1;
}

int CheckUnitKindMask(uint16_t requiredMask, uint16_t unitKind)
{
    return (requiredMask == 0 || (requiredMask & unitKind) != 0) ? 1 : 0;
}

int HasRequiredItemCount(const ItemCountRequirement& requirement, const CItemCountSource& inventory)
{
    const uint32_t held = inventory.CountOfItemNumber(static_cast<uint32_t>(requirement.itemNumber));
    // The unsigned comparison turns a count of -1 into 4294967295, while a count of 0 is met even
    // by an empty inventory.
    return held >= static_cast<uint32_t>(requirement.count) ? 1 : 0;
}

int GetGearIndex(uint16_t unitKind)
{
    const Gear gear = GearOf(unitKind);
    // A mask without a gear gives the same 0 as B, so callers cannot tell the two apart from this
    // index.
    return gear == GEAR_NONE ? 0 : int(gear);
}

int GetGearModelIndex(uint16_t unitKind)
{
    // Compares the whole value, not its bits: 2 or 17 gives 0 here although GearOf finds a gear in
    // both.
    switch (unitKind) {
    case 1: return 1;
    case 16: return 11;
    case 256: return 21;
    case 4096: return 31;
    default: return 0;
    }
}

uint32_t GetGearEffectNumber(uint16_t unitKind)
{
    return ByGear(unitKind, 1100074, 1100076, 1100077, 1100075);
}

uint32_t GetGearEffectFileNumber(uint16_t unitKind)
{
    return ByGear(unitKind, 6351600, 6357000, 6353100, 6350500);
}

uint32_t GetGearMeshFileNumber(uint16_t unitKind)
{
    return ByGear(unitKind, 6332800, 6336000, 6333400, 6332400);
}

uint32_t GetDefaultPreviewWeapon(uint16_t unitKind)
{
    // Tests the A bits directly instead of using GearOf, so a mask with both B and A bits gets the
    // A weapon, and a mask of 0 still gets a weapon.
    return (unitKind & kUnitKindAGear) ? 7000050 : 7001950;
}

uint32_t GetDefaultPreviewPart(uint16_t unitKind)
{
    return ByGear(unitKind, 7001230, 7002580, 7002590, 7002570);
}

// Tries three sources in turn: the avatar kind, then the bare gear model when no armour is worn,
// then the armour number. The variant plays no part for avatars.
uint32_t GetUnitModelNumber(int variant, uint32_t armourItemNumber, uint16_t unitKind, int avatar)
{
    const int64_t kind = unitKind;
    if (avatar) {
        // Kinds 0-4 and 100-104 have models of their own: 2 gives 20000200 and 104 gives 20010400.
        // Other kinds fall back to the first model of their side of 100.
        if ((kind >= 0 && kind <= 4) || (kind >= 100 && kind <= 104))
            return uint32_t(20000000 + kind * 100);
        return kind < 100 ? 20000000u : 20010000u;
    }
    // Variants 1 and 2 share one model set.
    int64_t v = variant == 1 ? 2 : variant;
    if (armourItemNumber == 0) {
        if (kind == 0)
            return 0;
        // Variant 1 with kind 16 gives 10000000 + 2000000 + 11 * 100 = 12001100. A non-zero kind
        // that is not an exact single-class value adds 0 here.
        return uint32_t(10000000 + v * 1000000 + int64_t(GetGearModelIndex(unitKind)) * 100);
    }
    // Armour numbers well above the base range pick the second variant by default.
    if (int64_t(armourItemNumber) - 8000000 > 100000 && v == 0)
        v = 2;
    // Armour 8000100 with variant 0 gives 10000100; armour 8100001 is past the threshold, so
    // variant 0 becomes 2 and the result is 12100001.
    return uint32_t(v * 1000000 + 2000000 + int64_t(armourItemNumber));
}

const char* GetBrigadeRankName(int rank)
{
    static const char* const kNames[] = {
        "Member",
        "Flight brigade commander",
        "1st battalion commander",
        "1st battalion member",
        "2nd battalion commander",
        "2nd battalion member",
        "3rd battalion commander",
        "3rd battalion member",
        "4th battalion commander",
        "4th battalion member",
        "5th battalion commander",
        "5th battalion member",
    };
    // The bound comes from the table itself, so adding a name extends the accepted ranks.
    if (rank < 0 || rank >= int(sizeof kNames / sizeof kNames[0]))
        return nullptr;
    return kNames[rank];
}

int CopyInfluenceName(char* buffer, size_t size, uint32_t influence)
{
    const char* name = nullptr;
    switch (influence) {
    case 1: name = "Kestrima city general army"; break;
    case 2: name = "Kestrima city regular army"; break;
    case 4: name = "Halvoren city regular army"; break;
    default: return 0;
    }
    if (buffer == nullptr || size == 0)
        return 0;
    // Cuts a long name to leave room for the zero byte: a size of 5 stores "Kest" and still
    // returns 1.
    const size_t length = std::min(std::strlen(name), size - 1);
    std::memcpy(buffer, name, length);
    buffer[length] = '\0';
    return 1;
}

int InfluenceMatches(uint32_t a, uint32_t b, int mode)
{
    const bool share = ((a & b) & 0xFFFF) != 0;
    switch (mode) {
    case 0: return share ? 1 : 0;
    // Influences 1 and 4 share no bit, yet match here because the first has bit 0 set.
    case 1: return (share || (a & 1) || (b & 1)) ? 1 : 0;
    default: return 1;
    }
}

int IsAwayFromHomeCity(uint32_t influence, uint16_t mapIndex, CMapInfoSource& maps)
{
    uint16_t home;
    if (influence == 1 || influence == 2)
        home = kCityKestrima;
    else if (influence == 4)
        home = kCityHalvoren;
    else
        return 0;
    // Reached only for influences with a home city, so others cause no map lookup.
    const MapInfo* map = maps.GetMapInfo(mapIndex);
    if (map == nullptr)
        return 0;
    return map->homeCity != home ? 1 : 0;
}

float RandomInRange(float a, float b)
{
    const float low = std::min(a, b);
    // Taken in double so that two large floats of opposite sign do not overflow to infinity;
    // infinite or NaN input ends up with a count of 0 below.
    const double span = std::fabs(double(a) - double(b));
    // The span is a count of whole units; an absurd range is held to what an int holds.
    const int64_t n = std::isfinite(span) ? int64_t(std::min(span, 2147483647.0)) : 0;
    // Also keeps the modulo below from dividing by zero, so bounds less than 1 apart, such as 2.0
    // and 2.9, give 2.0.
    if (n == 0)
        return low;
    // Bounds 2.0 and 5.5 give n = 3 and 300 steps, hence results from 2.00 to about 4.99. The
    // 64-bit product cannot overflow even at the largest n.
    const int64_t steps = n * 100;
    return low + float(int64_t(std::rand()) % steps) * 0.01f;
}

float GetAvatarModelHeight(uint32_t avatarModelNumber)
{
    // The cases are the avatar numbers GetUnitModelNumber can return; a new avatar kind needs an
    // entry here and in GetAvatarRunSpeed, or both read 0.
    switch (avatarModelNumber) {
    case 20000000: return 15.599999f;
    case 20000100: return 15.0f;
    case 20000200: return 15.150001f;
    case 20000300:
    case 20000400:
    case 20010400: return 16.799999f;
    case 20010000: return 14.700001f;
    case 20010100: return 15.900001f;
    case 20010200: return 17.099998f;
    case 20010300: return 17.25f;
    default: return 0.0f;
    }
}

float GetAvatarRunSpeed(int avatarKind)
{
    switch (avatarKind) {
    case 0: case 104: return 50.0f;
    case 1: return 36.0f;
    case 2: return 44.0f;
    case 3: return 48.0f;
    case 4: return 38.0f;
    case 100: case 101: return 40.0f;
    case 102: case 103: return 43.0f;
    default: return 0.0f;
    }
}

int GetLayoutOffsetX(int backBufferWidth, int backBufferHeight)
{
    // Only width 1280 looks at the height: 1280 x 960 gives 423, any other height 468. An unlisted
    // width gets no offset.
    switch (backBufferWidth) {
    case 792: return 144;
    case 800: return 173;
    case 1024: return 311;
    case 1280: return backBufferHeight == 960 ? 423 : 468;
    case 1600: return 563;
    default: return 0;
    }
}

void MirrorMousePoint(int32_t& x, int32_t& y, const MouseMirrorContext& context)
{
    if (context.gameState != kGameStateOpenField)
        return;
    // The permission counts only while the indicator exists; without one, mirroring goes ahead.
    if (context.targetIndicatorExists && context.targetIndicatorPermission == 0)
        return;
    // Only the value 1 mirrors, and each axis is decided on its own: x = 100 on an 800-wide screen
    // becomes 700.
    if (context.mirrorX == 1)
        x = context.screenWidth - x;
    if (context.mirrorY == 1)
        y = context.screenHeight - y;
}

const char* GetMapSurfaceTexture(uint16_t mapIndex, CMapInfoSource& maps)
{
    const MapInfo* map = maps.GetMapInfo(mapIndex);
    if (map == nullptr)
        return nullptr;
    // An unlisted surface kind gives null, just as a missing map does.
    switch (map->surfaceKind) {
    case 1: return "water.tex";
    case 2: return "black.tex";
    default: return nullptr;
    }
}

int IsPkMap(uint16_t mapIndex, CMapInfoSource& maps)
{
    const MapInfo* map = maps.GetMapInfo(mapIndex);
    // The record's value is passed on as stored, as in the accessors that follow, so test for
    // non-zero rather than for 1.
    return map ? map->pvpPossible : 0;
}

int MapHasTerrain(uint16_t mapIndex, CMapInfoSource& maps)
{
    const MapInfo* map = maps.GetMapInfo(mapIndex);
    return map ? map->hasTerrain : 0;
}

int MapHasSky(uint16_t mapIndex, CMapInfoSource& maps)
{
    const MapInfo* map = maps.GetMapInfo(mapIndex);
    return map ? map->skyFlag : 0;
}

int MapHasSun(uint16_t mapIndex, CMapInfoSource& maps)
{
    const MapInfo* map = maps.GetMapInfo(mapIndex);
    return map ? map->showSun : 0;
}

int MapFogEnabled(uint16_t mapIndex, CMapInfoSource& maps)
{
    const MapInfo* map = maps.GetMapInfo(mapIndex);
    return map ? map->fogEnable : 0;
}

uint32_t GetMapRequiredQuest(uint16_t mapIndex, CMapInfoSource& maps)
{
    const MapInfo* map = maps.GetMapInfo(mapIndex);
    return map ? map->requiredQuest : 0;
}

int GetMapRecordWord72(uint16_t mapIndex, CMapInfoSource& maps)
{
    const MapInfo* map = maps.GetMapInfo(mapIndex);
    return map ? map->sightDistance : 0;
}

void ApplyMapFog(uint16_t mapIndex, int setFlag, CMapInfoSource& maps, CFogTarget& scene)
{
    const MapInfo* map = maps.GetMapInfo(mapIndex);
    if (map == nullptr)
        return;
    // Index 0 of the colours belongs to day and index 1 to night; a missing map leaves the scene's
    // fog as it was.
    if (setFlag)
        scene.SetFog(map->fogColor[0], float(map->fogStartDay), float(map->fogEndDay));
    else
        scene.SetFog(map->fogColor[1], float(map->fogStartNight), float(map->fogEndNight));
}

int GetMapLightDirection(LightDirection& out, uint16_t mapIndex, int setFlag, CMapInfoSource& maps)
{
    const MapInfo* map = maps.GetMapInfo(mapIndex);
    if (map == nullptr)
        return 0;
    // Copied out: the record is packed, so its words may sit unaligned.
    int16_t d[3];
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(map);
    // The night triple lies directly behind the day triple, so night skips sizeof d, 6 bytes.
    // Reordering these words in the record would break this.
    std::memcpy(d, bytes + offsetof(MapInfo, lightDirection) + (setFlag ? 0 : sizeof d), sizeof d);
    out.x = float(d[0]);
    out.y = float(d[1]);
    out.z = float(d[2]);
    return 1;
}
