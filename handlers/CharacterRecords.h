#pragma once
// The field server's records of a character: the whole record the own craft keeps and the
// select screen holds per slot, and the short summary a slot is drawn from. Both arrive in
// message bodies and are copied whole. Portable: no Windows header.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

// Date and time as the servers write it: year, month, day, hour, minute, second, spare.
struct WireDateTime
{
    uint16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint8_t spare;
};
static_assert(sizeof(WireDateTime) == 8, "date-time");

// The six stats: attack, defense, fuel, spirit, shield, agility.
struct StatBlock
{
    uint16_t values[6];
};
static_assert(sizeof(StatBlock) == 12, "stat block");

// The 44-byte block of a character's gear (the models a slot preview is built from).
struct GearBlock
{
    uint8_t bytes[44];
};
static_assert(sizeof(GearBlock) == 44, "gear block");

// The 328-byte character record of T_FC_CHARACTER_GET_CHARACTER_OK.
struct CharacterRecord
{
    uint16_t clientIndex;
    uint8_t reserved2[22];
    uint32_t accountUniqueNumber;
    char name[20];
    uint32_t characterUniqueNumber;
    uint8_t summaryByte52;              // copied into the summary's byte 29
    uint8_t avatarKind;                 // copied into the summary's byte 28
    uint8_t reserved54[2];
    uint16_t race;                      // rights and nation word
    uint16_t unitKind;                  // gear mask
    uint8_t influence;
    uint8_t reserved61[3];
    StatBlock baseStats;
    StatBlock totalStats;
    char guildName[32];
    uint32_t guildUniqueNumber;         // 0: no brigade
    uint8_t level;
    uint8_t reserved125[3];
    double experience;
    uint8_t reserved136[16];
    uint32_t bodyCondition[2];          // low and high word
    int32_t fame;                       // propensity
    uint8_t status;
    uint8_t reserved165;
    uint16_t pkWins;
    uint16_t pkLosses;
    uint16_t itemInfoWord;
    uint16_t hpMax;
    uint8_t reserved174[2];
    float hp;
    uint16_t dpMax;
    uint8_t reserved182[2];
    float dp;
    uint16_t spMax;
    int16_t sp;
    uint16_t epMax;
    uint8_t reserved194[2];
    float ep;
    uint8_t reserved200[32];
    uint16_t mapIndex;
    uint16_t channelIndex;
    float position[3];
    uint8_t reserved248[25];
    uint8_t bonusStatPoints;
    uint8_t reserved274[22];
    uint32_t currentTime;
    uint8_t reserved300[4];
    WireDateTime dateTimes[3];
};
#pragma pack(pop)
static_assert(sizeof(CharacterRecord) == 328, "character record");
static_assert(offsetof(CharacterRecord, accountUniqueNumber) == 24, "account at 24");
static_assert(offsetof(CharacterRecord, name) == 28, "name at 28");
static_assert(offsetof(CharacterRecord, characterUniqueNumber) == 48, "character at 48");
static_assert(offsetof(CharacterRecord, race) == 56, "race at 56");
static_assert(offsetof(CharacterRecord, unitKind) == 58, "unit kind at 58");
static_assert(offsetof(CharacterRecord, influence) == 60, "influence at 60");
static_assert(offsetof(CharacterRecord, baseStats) == 64, "stats at 64");
static_assert(offsetof(CharacterRecord, totalStats) == 76, "gear stats at 76");
static_assert(offsetof(CharacterRecord, guildName) == 88, "brigade name at 88");
static_assert(offsetof(CharacterRecord, guildUniqueNumber) == 120, "brigade at 120");
static_assert(offsetof(CharacterRecord, level) == 124, "level at 124");
static_assert(offsetof(CharacterRecord, experience) == 128, "experience at 128");
static_assert(offsetof(CharacterRecord, bodyCondition) == 152, "body condition at 152");
static_assert(offsetof(CharacterRecord, fame) == 160, "propensity at 160");
static_assert(offsetof(CharacterRecord, status) == 164, "status at 164");
static_assert(offsetof(CharacterRecord, hpMax) == 172, "HP maximum at 172");
static_assert(offsetof(CharacterRecord, hp) == 176, "HP at 176");
static_assert(offsetof(CharacterRecord, dpMax) == 180, "DP maximum at 180");
static_assert(offsetof(CharacterRecord, dp) == 184, "DP at 184");
static_assert(offsetof(CharacterRecord, spMax) == 188, "SP maximum at 188");
static_assert(offsetof(CharacterRecord, sp) == 190, "SP at 190");
static_assert(offsetof(CharacterRecord, epMax) == 192, "EP maximum at 192");
static_assert(offsetof(CharacterRecord, ep) == 196, "EP at 196");
static_assert(offsetof(CharacterRecord, mapIndex) == 232, "map at 232");
static_assert(offsetof(CharacterRecord, channelIndex) == 234, "channel at 234");
static_assert(offsetof(CharacterRecord, position) == 236, "position at 236");
static_assert(offsetof(CharacterRecord, bonusStatPoints) == 273, "bonus stat points at 273");
static_assert(offsetof(CharacterRecord, currentTime) == 296, "server time at 296");
static_assert(offsetof(CharacterRecord, dateTimes) == 304, "date-times at 304");

#pragma pack(push, 1)
// The 76-byte summary of one select-screen slot.
struct CharacterSummary
{
    char name[20];
    uint32_t characterUniqueNumber;
    uint16_t race;
    uint16_t unitKind;
    uint8_t avatarKind;                 // record byte 53
    uint8_t summaryByte52;              // record byte 52
    uint8_t reserved30[2];
    GearBlock gear;
};
#pragma pack(pop)
static_assert(sizeof(CharacterSummary) == 76, "character summary");
static_assert(offsetof(CharacterSummary, characterUniqueNumber) == 20, "character at 20");
static_assert(offsetof(CharacterSummary, race) == 24, "race at 24");
static_assert(offsetof(CharacterSummary, unitKind) == 26, "unit kind at 26");
static_assert(offsetof(CharacterSummary, avatarKind) == 28, "byte 28");
static_assert(offsetof(CharacterSummary, gear) == 32, "gear at 32");

// The summary a slot gets from a full record and its gear block (zeroed first, so every
// byte the record does not give stays 0).
CharacterSummary MakeCharacterSummary(const CharacterRecord& record, const GearBlock& gear);
