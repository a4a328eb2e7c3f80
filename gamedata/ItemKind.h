// Item kinds: the one-byte kind of every item record (ItemInfo offset 4). The kind
// decides where an item is worn, how it stacks and weighs and how windows name it.
// Portable: no Windows header.
#pragma once

#include <cstdint>

enum ItemKind : uint8_t {
    ITEMKIND_AUTOMATIC = 0,
    ITEMKIND_VULCAN = 1,
    ITEMKIND_DUALIST = 2,
    ITEMKIND_CANNON = 3,
    ITEMKIND_RIFLE = 4,
    ITEMKIND_GATLING = 5,
    ITEMKIND_LAUNCHER = 6,
    ITEMKIND_MASSDRIVE = 7,
    ITEMKIND_ROCKET = 8,
    ITEMKIND_MISSILE = 9,
    ITEMKIND_BUNDLE = 10,
    ITEMKIND_MINE = 11,
    ITEMKIND_SHIELD = 12,
    ITEMKIND_DUMMY = 13,
    ITEMKIND_FIXER = 14,
    ITEMKIND_DECOY = 15,
    ITEMKIND_DEFENSE = 16,
    ITEMKIND_SUPPORT = 17,
    ITEMKIND_ENERGY = 18,
    ITEMKIND_INGOT = 19,
    ITEMKIND_CARD = 20,
    ITEMKIND_ENCHANT = 21,
    ITEMKIND_TANK = 22,
    ITEMKIND_BULLET = 23,
    ITEMKIND_QUEST = 24,
    ITEMKIND_RADAR = 25,
    ITEMKIND_COMPUTER = 26,
    ITEMKIND_GAMBLE = 27,
    ITEMKIND_PREVENTION_DELETE_ITEM = 28,
    ITEMKIND_BLASTER = 29,
    ITEMKIND_RAILGUN = 30,
    ITEMKIND_ACCESSORY_UNLIMITED = 31,
    ITEMKIND_ACCESSORY_TIMELIMIT = 32,
    ITEMKIND_INFLUENCE_BUFF = 33,
    ITEMKIND_INFLUENCE_GAMEEVENT = 34,
    ITEMKIND_RANDOMBOX = 35,
    ITEMKIND_MARK = 36,
    ITEMKIND_SKILL_SUPPORT_ITEM = 37,
    ITEMKIND_ALL_WEAPON = 43,
    ITEMKIND_PRIMARY_WEAPON_ALL = 44,
    ITEMKIND_PRIMARY_WEAPON_1 = 45,
    ITEMKIND_PRIMARY_WEAPON_2 = 46,
    ITEMKIND_SECONDARY_WEAPON_ALL = 47,
    ITEMKIND_SECONDARY_WEAPON_1 = 48,
    ITEMKIND_SECONDARY_WEAPON_2 = 49,
    ITEMKIND_SKILL_ATTACK = 50,
    ITEMKIND_SKILL_DEFENSE = 51,
    ITEMKIND_SKILL_SUPPORT = 52,
    ITEMKIND_SKILL_ATTRIBUTE = 53,
    ITEMKIND_COLOR_ITEM = 60,
    ITEMKIND_FOR_MON_PRIMARY = 100,
    ITEMKIND_FOR_MON_GUN = 101,
    ITEMKIND_FOR_MON_BEAM = 102,
    ITEMKIND_FOR_MON_ALLATTACK = 103,
    ITEMKIND_FOR_MON_SECONDARY = 150,
    ITEMKIND_FOR_MON_ROCKET = 151,
    ITEMKIND_FOR_MON_MISSILE = 152,
    ITEMKIND_FOR_MON_BUNDLE = 153,
    ITEMKIND_FOR_MON_MINE = 154,
    ITEMKIND_FOR_MON_SHIELD = 155,
    ITEMKIND_FOR_MON_DUMMY = 156,
    ITEMKIND_FOR_MON_FIXER = 157,
    ITEMKIND_FOR_MON_DECOY = 158,
    ITEMKIND_FOR_MON_FIRE = 159,
    ITEMKIND_FOR_MON_OBJBEAM = 160,
    ITEMKIND_FOR_MON_STRAIGHTBOOM = 161,
    ITEMKIND_UNKNOWN = 255,
};

// The code that matches every kind in a requirement.
constexpr uint8_t kItemKindAnyCode = 40;

// One row of the kind table.
struct ItemKindRow {
    uint32_t code;
    const char* name;         // the enumerator's name
    const char* displayText;  // what windows show
    uint32_t purchaseList;    // offered when registering what a private shop buys
};

// The 67 rows in code order; the last has code 255 and ends every walk.
extern const ItemKindRow ITEMKIND[67];

// The display text of a kind; "Unknown item" for a code without a row and for 255.
const char* ItemKindName(uint8_t kind);

// Whether an item of `kind` satisfies a requirement naming a kind or a group code.
bool ItemKindMatches(uint8_t code, uint8_t kind);

// Kinds whose count is a number of pieces; the item goes when its count reaches 0.
bool IsCountableItemKind(uint8_t kind);
// Kinds whose new copy from the server merges into the held item of that unique number.
bool IsMergedItemKind(uint8_t kind);

inline bool IsPrimaryWeaponKind(uint8_t kind) { return kind <= 7; }
inline bool IsSecondaryWeaponKind(uint8_t kind) { return kind >= 8 && kind <= 15; }
inline bool IsSkillKind(uint8_t kind) { return kind >= 50 && kind <= 53; }
