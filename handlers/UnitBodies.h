/*
 * Packed structs that give a received byte body its field names, so that a handler reads the whole
 * body in one step and then works with plain members. Messages of the same shape share one struct
 * through the aliases near the end, and a change to such a struct reaches each message that uses
 * it. Where records follow a fixed part, the two are separate structs. The static_asserts hold
 * sizes and offsets to the wire layout, so a field that is added, resized or moved stops the build
 * instead of shifting what the handlers read.
 */
#pragma once
// Bodies of the field messages about other units, movement, game-info answers and world
// events, as their handlers read them (offsets after the 16-bit type, little-endian).
// The unit classes build from the same records (units/OtherCharacter.h, MonsterUnit.h).
// Portable: no Windows header.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// Body of T_FC_CHARACTER_GET_OTHER_INFO_OK.
struct OtherCharacterInfo {
    uint16_t clientIndex;       // 0
    uint8_t reserved2[2];
    uint32_t characterNumber;   // 4 unique number
    char name[20];              // 8
    char brigadeName[32];       // 28
    uint8_t reserved60;
    uint8_t avatarKind;         // 61
    uint8_t characterMode;      // 62 1: walking avatar
    uint8_t influence;          // 63
    uint8_t reserved64;
    uint8_t flags;              // 65 bit 0: plain unit
    uint16_t unitKind;          // 66
    // Tenths of a level in a whole number: 255 stands for level 25.5.
    uint16_t level10;           // 68 level x 10
    uint8_t reserved70[18];
    // 0 means no brigade; with another number the handler also asks the world for the brigade's
    // name.
    uint32_t brigadeNumber;     // 88
    uint8_t reserved92[4];
    // Two words that travel as a pair; the unit's OnBodyConditionChanged takes both together.
    uint32_t bodyLow;           // 96
    uint32_t bodyHigh;          // 100
    // Compared, with channelIndex, against the own map and channel: a known character whose values
    // differ is marked as gone.
    uint16_t mapIndex;          // 104
    uint16_t channelIndex;      // 106
    // Three 16-bit components take 6 bytes, so the vectors start at 108, 114 and 120 and end at
    // 126; the two reserved bytes after them bring render to 128.
    int16_t position[3];        // 108
    int16_t forward[3];         // 114
    int16_t up[3];              // 120
    uint8_t reserved126[2];
    // 11 words of 4 bytes fill 128 to 171, and the last four reserved bytes complete the 176. A
    // later render message replaces this block as a whole.
    uint32_t render[11];        // 128 render block
    uint8_t reserved172[4];
};

// Body of T_FC_MOVE_OK.
struct MoveInfo {
    uint16_t clientIndex;       // 0
    uint8_t characterMode;      // 2
    uint8_t reserved3;
    int16_t position[3];        // 4
    int16_t forward[3];         // 10
    int16_t up[3];              // 16
};
// Body of T_FC_MONSTER_CREATED and T_FC_CHARACTER_GET_MONSTER_INFO_OK.
struct MonsterUnitInfo {
    uint16_t clientIndex;       // 0
    uint8_t reserved2[2];
    int32_t hp;                 // 4
    // The information answer is accepted only for numbers from 2000000 to 2999999; the created
    // message, which has the same body, is not filtered that way.
    uint32_t monsterNumber;     // 8
    // This 16-bit field makes position start at 14, which is not a multiple of 4; the six reserved
    // bytes after forward (26 to 31) bring bodyLow to 32.
    int16_t moveType;           // 12
    int16_t position[3];        // 14
    int16_t forward[3];         // 20
    uint8_t reserved26[6];
    uint32_t bodyLow;           // 32
    uint32_t bodyHigh;          // 36
};
// Body of T_FC_MONSTER_MOVE_OK.
struct MonsterMoveInfo {
    // Looked up among the known monsters. The body has no monster number, so a unit cannot be
    // built from a move alone.
    uint16_t clientIndex;       // 0
    uint16_t targetIndex;       // 2
    int16_t position[3];        // 4
    int16_t forward[3];         // 10
};

// T_FC_CHARACTER_GET_OTHER_PARAMFACTOR_OK: the fixed part, then `count` records.
struct MsgFcCharacterGetOtherParamfactorOk {
    uint16_t clientIndex;       // 0
    uint8_t reserved2[6];
    // Number of 8-byte records behind these 12 bytes: a count of 3 makes a body of 12 + 3 x 8 = 36
    // bytes.
    uint32_t count;             // 8
};
// One record of the list; the three reserved bytes keep the float at offset 4.
struct MsgFcCharacterGetOtherParamfactorOkRecord {
    uint8_t code;               // parameter code
    uint8_t reserved1[3];
    float value;                // 4
};

// T_FC_MOVE_LOCKON_OK and T_FC_MOVE_UNLOCKON_OK: who locked on whom.
struct MsgFcMoveLockonOk {
    uint8_t reserved0[20];
    // The unit that locks on or lets go; secondIndex is the unit it aimed at. The handlers compare
    // secondIndex with the own index to see whether the own character is meant.
    uint16_t firstIndex;        // 20
    uint16_t secondIndex;       // 22
};

// T_FC_MOVE_LANDING_OK (landing point) and T_FC_MOVE_TAKEOFF_OK (climb target).
struct MsgFcMoveLandingOk {
    int16_t point[3];           // x, y, z
};

// T_FC_MOVE_ROLLING_OK: the own craft reads the direction byte; another character takes
// the whole body.
struct MsgFcMoveRollingOk {
    uint16_t clientIndex;       // 0
    uint8_t rollData[18];       // 2, read by the other character
    // The rolling handler takes this byte straight from the raw body as body[20], so the offset
    // here and the index there must change together.
    uint8_t direction;          // 20
    uint8_t reserved21;
};

// A body that is one client index: T_FC_MONSTER_HIDE, T_FC_MONSTER_SHOW,
// T_FC_CHARACTER_DELETE_OTHER_INFO.
struct UnitIndexBody {
    // Other bodies begin with the same 16-bit index, which is why one helper can read it from the
    // raw bytes of several messages.
    uint16_t clientIndex;
};

// The new hit points of one monster, as an absolute value and not a difference; the field is
// signed.
struct MsgFcMonsterChangeHp {
    uint16_t clientIndex;       // 0
    uint8_t reserved2[2];
    int32_t hp;                 // 4
};

// The replacement for the bodyLow and bodyHigh pair that a monster arrived with, here at 8 and 12
// instead of 32 and 36.
struct MsgFcMonsterChangeBodycondition {
    uint16_t clientIndex;       // 0
    uint8_t reserved2[6];
    uint32_t bodyLow;           // 8
    uint32_t bodyHigh;          // 12
};

struct MsgFcMonsterSkillUseSkill {
    uint16_t clientIndex;       // 0 the monster
    // When this equals the own client index, the monster is flagged as targeting the own craft.
    uint16_t targetIndex;       // 2
    uint32_t skillNumber;       // 4
};

// Only the index is used, yet the handler asks for the full 14 bytes before it acts.
struct MsgFcMonsterSkillEndSkill {
    uint16_t clientIndex;       // 0
    uint8_t reserved2[12];
};

// T_FC_CHARACTER_GET_OTHER_RENDER_INFO_OK: the character's new render block.
struct MsgFcCharacterGetOtherRenderInfoOk {
    uint16_t clientIndex;       // 0
    uint8_t reserved2[2];
    uint32_t render[11];        // 4, as OtherCharacterInfo::render
};

struct MsgFcItemUpdateItemPos {
    uint16_t clientIndex;       // 0
    // Codes 0 to 8 are applied to the character; a higher one is dropped by the handler.
    uint8_t position;           // 2 equipment position code
    uint8_t reserved3;
    uint32_t itemNumber;        // 4
    uint32_t value;             // 8
};

struct MsgFcCharacterShowEffectOk {
    uint16_t clientIndex;       // 0
    uint8_t reserved2[2];
    // Unsigned here, but converted to a signed 32-bit number when the effect object is made.
    uint32_t effectNumber;      // 4
};

// Names a map object by a 32-bit number instead of a 16-bit client index. The position ends at 10,
// and six reserved bytes bring the body condition to 16.
struct MsgFcObjectChangeBodyconditionOk {
    uint32_t objectNumber;      // 0 map object number
    int16_t position[3];        // 4
    uint8_t reserved10[6];
    uint32_t bodyLow;           // 16
    uint32_t bodyHigh;          // 20
};

struct MsgFcEventChangeWeather {
    uint8_t weather;            // 0
    uint8_t reserved1;
};

struct MsgFcConnectSyncTime {
    uint32_t serverTime;        // 0
};
#pragma pack(pop)

using MsgFcCharacterGetOtherInfoOk = OtherCharacterInfo;
using MsgFcCharacterGetMonsterInfoOk = MonsterUnitInfo;
using MsgFcMonsterCreated = MonsterUnitInfo;
using MsgFcMoveOk = MoveInfo;
using MsgFcMonsterMoveOk = MonsterMoveInfo;
using MsgFcMoveUnlockonOk = MsgFcMoveLockonOk;
using MsgFcMoveTakeoffOk = MsgFcMoveLandingOk;
using MsgFcMonsterHide = UnitIndexBody;
using MsgFcMonsterShow = UnitIndexBody;
using MsgFcCharacterDeleteOtherInfo = UnitIndexBody;

static_assert(sizeof(OtherCharacterInfo) == 176, "character information is 176 bytes");
// The size alone would not reveal two fields of equal width that changed places, so the offsets
// are checked as well.
static_assert(offsetof(OtherCharacterInfo, brigadeName) == 28 && offsetof(OtherCharacterInfo, avatarKind) == 61 &&
                  offsetof(OtherCharacterInfo, flags) == 65 && offsetof(OtherCharacterInfo, unitKind) == 66 &&
                  offsetof(OtherCharacterInfo, brigadeNumber) == 88 && offsetof(OtherCharacterInfo, bodyLow) == 96 &&
                  offsetof(OtherCharacterInfo, mapIndex) == 104 && offsetof(OtherCharacterInfo, position) == 108 &&
                  offsetof(OtherCharacterInfo, forward) == 114 && offsetof(OtherCharacterInfo, up) == 120 &&
                  offsetof(OtherCharacterInfo, render) == 128,
              "character information offsets");
static_assert(sizeof(MoveInfo) == 22 && offsetof(MoveInfo, position) == 4 && offsetof(MoveInfo, forward) == 10 &&
                  offsetof(MoveInfo, up) == 16,
              "move information layout");
static_assert(sizeof(MonsterUnitInfo) == 40 && offsetof(MonsterUnitInfo, monsterNumber) == 8 &&
                  offsetof(MonsterUnitInfo, moveType) == 12 && offsetof(MonsterUnitInfo, position) == 14 &&
                  offsetof(MonsterUnitInfo, forward) == 20 && offsetof(MonsterUnitInfo, bodyLow) == 32,
              "monster information layout");
static_assert(sizeof(MonsterMoveInfo) == 16 && offsetof(MonsterMoveInfo, forward) == 10, "monster move layout");
static_assert(sizeof(MsgFcCharacterGetOtherParamfactorOk) == 12 &&
                  offsetof(MsgFcCharacterGetOtherParamfactorOk, count) == 8 &&
                  sizeof(MsgFcCharacterGetOtherParamfactorOkRecord) == 8 &&
                  offsetof(MsgFcCharacterGetOtherParamfactorOkRecord, value) == 4,
              "parameter factor answer");
static_assert(sizeof(MsgFcMoveLockonOk) == 24 && offsetof(MsgFcMoveLockonOk, firstIndex) == 20, "lock-on body");
static_assert(sizeof(MsgFcMoveLandingOk) == 6, "landing and take-off body");
static_assert(sizeof(MsgFcMoveRollingOk) == 22 && offsetof(MsgFcMoveRollingOk, direction) == 20, "rolling body");
static_assert(sizeof(UnitIndexBody) == 2, "client index body");
static_assert(sizeof(MsgFcMonsterChangeHp) == 8 && offsetof(MsgFcMonsterChangeHp, hp) == 4, "HP body");
static_assert(sizeof(MsgFcMonsterChangeBodycondition) == 16 && offsetof(MsgFcMonsterChangeBodycondition, bodyLow) == 8,
              "monster body-condition body");
static_assert(sizeof(MsgFcMonsterSkillUseSkill) == 8 && sizeof(MsgFcMonsterSkillEndSkill) == 14, "monster skill bodies");
static_assert(sizeof(MsgFcCharacterGetOtherRenderInfoOk) == 48 && offsetof(MsgFcCharacterGetOtherRenderInfoOk, render) == 4,
              "render information body");
// The render handler copies as many bytes as the message's block holds; were that block the larger
// one, the copy would run past the character's.
static_assert(sizeof(MsgFcCharacterGetOtherRenderInfoOk::render) == sizeof(OtherCharacterInfo::render),
              "the render block replaces the character's own");
static_assert(sizeof(MsgFcItemUpdateItemPos) == 12 && offsetof(MsgFcItemUpdateItemPos, itemNumber) == 4 &&
                  offsetof(MsgFcItemUpdateItemPos, value) == 8,
              "item position body");
static_assert(sizeof(MsgFcCharacterShowEffectOk) == 8 && offsetof(MsgFcCharacterShowEffectOk, effectNumber) == 4,
              "effect body");
static_assert(sizeof(MsgFcObjectChangeBodyconditionOk) == 24 && offsetof(MsgFcObjectChangeBodyconditionOk, bodyLow) == 16 &&
                  offsetof(MsgFcObjectChangeBodyconditionOk, reserved10) == 10,
              "map object body-condition body");
static_assert(sizeof(MsgFcEventChangeWeather) == 2 && sizeof(MsgFcConnectSyncTime) == 4, "weather and clock bodies");
