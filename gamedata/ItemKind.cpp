/*
 * Holds the table of item kinds and answers questions about a kind from its number alone, without
 * any state. The table serves display names through a walk that ends at code 255, while group
 * matching and the stacking rules are fixed number ranges and lists. A new kind therefore needs a
 * look at the table and at each of these functions, since none of them derives its answer from
 * another.
 */
#include "gamedata/ItemKind.h"

// A row's index equals its code only up to 37. After that the codes have gaps, so index 38 holds
// code 43, and a lookup has to compare codes instead of indexing. The row with code 255 must stay
// last, because ItemKindName has no other bound.
const ItemKindRow ITEMKIND[67] = {
    {0, "ITEMKIND_AUTOMATIC", "Automatic type", 1},
    {1, "ITEMKIND_VULCAN", "Valkan type", 1},
    {2, "ITEMKIND_DUALIST", "Dualist type", 1},
    {3, "ITEMKIND_CANNON", "Cannon type", 1},
    {4, "ITEMKIND_RIFLE", "Rifle type", 1},
    {5, "ITEMKIND_GATLING", "Gatling type", 1},
    {6, "ITEMKIND_LAUNCHER", "Launcher type", 0},
    {7, "ITEMKIND_MASSDRIVE", "Mass drive type", 1},
    {8, "ITEMKIND_ROCKET", "Rocket type", 0},
    {9, "ITEMKIND_MISSILE", "Missile type", 1},
    {10, "ITEMKIND_BUNDLE", "Bundle type", 1},
    {11, "ITEMKIND_MINE", "Mine type", 0},
    {12, "ITEMKIND_SHIELD", "Shield type", 0},
    {13, "ITEMKIND_DUMMY", "Dummy type", 0},
    {14, "ITEMKIND_FIXER", "Fixer type", 0},
    {15, "ITEMKIND_DECOY", "Decoy type", 0},
    {16, "ITEMKIND_DEFENSE", "Defense equipment type", 1},
    {17, "ITEMKIND_SUPPORT", "Support equipment type", 1},
    {18, "ITEMKIND_ENERGY", "Energy type", 1},
    {19, "ITEMKIND_INGOT", "Mineral type", 1},
    {20, "ITEMKIND_CARD", "Standard Card type", 1},
    {21, "ITEMKIND_ENCHANT", "Enchant Card type", 1},
    {22, "ITEMKIND_TANK", "Tank type", 0},
    {23, "ITEMKIND_BULLET", "Bullet type", 0},
    {24, "ITEMKIND_QUEST", "Quest item type", 0},
    {25, "ITEMKIND_RADAR", "Radar type", 1},
    {26, "ITEMKIND_COMPUTER", "Computer type", 1},
    {27, "ITEMKIND_GAMBLE", "Gamble card type", 1},
    {28, "ITEMKIND_PREVENTION_DELETE_ITEM", "Enchant Delete Prevention Card type", 0},
    {29, "ITEMKIND_BLASTER", "Blaster type", 0},
    {30, "ITEMKIND_RAILGUN", "Rail gun type", 0},
    {31, "ITEMKIND_ACCESSORY_UNLIMITED", "Unlimited Accessory", 1},
    {32, "ITEMKIND_ACCESSORY_TIMELIMIT", "Time limit Accessory", 1},
    {33, "ITEMKIND_INFLUENCE_BUFF", "Influence Buff", 0},
    {34, "ITEMKIND_INFLUENCE_GAMEEVENT", "Influence Event", 0},
    {35, "ITEMKIND_RANDOMBOX", "Chance Item", 1},
    {36, "ITEMKIND_MARK", "Mark", 1},
    {37, "ITEMKIND_SKILL_SUPPORT_ITEM", "Support Skill Item", 0},
    {43, "ITEMKIND_ALL_WEAPON", "All weapons", 0},
    {44, "ITEMKIND_PRIMARY_WEAPON_ALL", "Standard Weapon", 0},
    {45, "ITEMKIND_PRIMARY_WEAPON_1", "Bullet type Standard Weapon", 0},
    {46, "ITEMKIND_PRIMARY_WEAPON_2", "Fuel type Standard Weapon", 0},
    {47, "ITEMKIND_SECONDARY_WEAPON_ALL", "Advanced Weapon", 0},
    {48, "ITEMKIND_SECONDARY_WEAPON_1", "Bullet type Advanced Weapon", 0},
    {49, "ITEMKIND_SECONDARY_WEAPON_2", "Shield type Advanced Weapon", 0},
    {50, "ITEMKIND_SKILL_ATTACK", "Attack skill", 0},
    {51, "ITEMKIND_SKILL_DEFENSE", "Defense skill", 0},
    {52, "ITEMKIND_SKILL_SUPPORT", "Support skill", 0},
    {53, "ITEMKIND_SKILL_ATTRIBUTE", "Attribute skill", 0},
    {60, "ITEMKIND_COLOR_ITEM", "Color Item", 0},
    {100, "ITEMKIND_FOR_MON_PRIMARY", "Item for 1 type monster", 0},
    {101, "ITEMKIND_FOR_MON_GUN", "Monster machine gun type(1-1type)", 0},
    {102, "ITEMKIND_FOR_MON_BEAM", "Monster beam type(1-2type)", 0},
    {103, "ITEMKIND_FOR_MON_ALLATTACK", "Attack all monster", 0},
    {150, "ITEMKIND_FOR_MON_SECONDARY", "Item for 2 type monster", 0},
    {151, "ITEMKIND_FOR_MON_ROCKET", "Monster rocket(2-1type)", 0},
    {152, "ITEMKIND_FOR_MON_MISSILE", "Monster Missile type(2-1type)", 0},
    {153, "ITEMKIND_FOR_MON_BUNDLE", "Monster Bundle type(2-1type)", 0},
    {154, "ITEMKIND_FOR_MON_MINE", "Monster Mine type(2-1type)", 0},
    {155, "ITEMKIND_FOR_MON_SHIELD", "Monster shield type(2-2type)", 0},
    {156, "ITEMKIND_FOR_MON_DUMMY", "Monster dummy type(2-2type)", 0},
    {157, "ITEMKIND_FOR_MON_FIXER", "Monster Fixer type(2-2type)", 0},
    {158, "ITEMKIND_FOR_MON_DECOY", "Monster Decoy type(2-2type)", 0},
    {159, "ITEMKIND_FOR_MON_FIRE", "Monster Fire type", 0},
    {160, "ITEMKIND_FOR_MON_OBJBEAM", "Monster crash possible beam type", 0},
    {161, "ITEMKIND_FOR_MON_STRAIGHTBOOM", "Monster straight bomb type", 0},
    {255, "ITEMKIND_UNKNOWN", "Unknown item", 0},
};

// Walks the rows until the code matches. Kind 255 stops at the end row before any comparison, and
// a code without a row, such as 40, gets there too; both receive the fallback text.
const char* ItemKindName(uint8_t kind)
{
    for (const ItemKindRow* row = ITEMKIND; row->code != ITEMKIND_UNKNOWN; ++row) {
        if (uint8_t(row->code) == kind)
            return row->displayText;
    }
    return "Unknown item";
}

// The test runs one way: the requirement may be a group, the item's kind may not. Code 44 accepts
// kind 3, but code 3 does not accept kind 44.
bool ItemKindMatches(uint8_t code, uint8_t kind)
{
    if (code == kind || code == kItemKindAnyCode)
        return true;
    switch (code) {
    case ITEMKIND_ALL_WEAPON: return kind <= 15;
    case ITEMKIND_PRIMARY_WEAPON_ALL:
    case ITEMKIND_PRIMARY_WEAPON_1: return kind <= 7;
    // Code 47 covers kinds 8 to 15, which codes 48 and 49 split at 12. Kind 12 thus satisfies 47
    // and 49 but not 48.
    case ITEMKIND_SECONDARY_WEAPON_ALL: return kind >= 8 && kind <= 15;
    case ITEMKIND_SECONDARY_WEAPON_1: return kind >= 8 && kind <= 11;
    case ITEMKIND_SECONDARY_WEAPON_2: return kind >= 12 && kind <= 15;
    default: return false;
    }
}

// CItemStore::SetCount relies on this list to remove an item at count 0; an item of another kind
// stays held with a count of 0.
bool IsCountableItemKind(uint8_t kind)
{
    switch (kind) {
    case 18: case 19: case 20: case 21: case 23: case 24: case 27: case 28: case 33: case 34:
        return true;
    default:
        return false;
    }
}

// This list differs from the countable one: 24, 33 and 34 are countable but not merged, and 37 is
// merged but not countable. In CItemStore::Add, a repeated record of kind 24 therefore replaces
// the held item instead of changing its count.
bool IsMergedItemKind(uint8_t kind)
{
    switch (kind) {
    case 18: case 19: case 20: case 21: case 23: case 27: case 28: case 37:
        return true;
    default:
        return false;
    }
}
