#pragma once
// The field server's battle-object bodies (dummies, fixers, field items hit, shield and
// decoy switches, reloads), as their handlers read them. Portable: no Windows header.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct MsgFcBattleDropDummyOk { uint16_t clientIndex; uint8_t unitData[10]; };   // the unit reads the rest
struct MsgFcBattleDummy
{
    uint16_t clientIndex;
    uint8_t reserved2[2];
    uint32_t dummyIndex;
};
using MsgFcBattleDeleteDummyOk = MsgFcBattleDummy;
using MsgFcBattleExplodeDummyOk = MsgFcBattleDummy;
struct MsgFcBattleDropFixerOk
{
    uint16_t firstIndex;
    uint16_t secondIndex;
    uint32_t uniqueNumber;              // the fixer field item
    uint32_t sceneValue;                // handed to the scene
};
// A field item hit (hidden or exploded); the kind only in the W_KIND forms.
struct MsgFcBattleFieldItem
{
    uint16_t clientIndex;
    uint8_t itemKind;
    uint8_t reserved3;
    uint32_t uniqueNumber;
};
using MsgFcBattleAttackHideItem = MsgFcBattleFieldItem;
using MsgFcBattleAttackHideItemWKind = MsgFcBattleFieldItem;
using MsgFcBattleAttackExplodeItem = MsgFcBattleFieldItem;
using MsgFcBattleAttackExplodeItemWKind = MsgFcBattleFieldItem;
struct MsgFcBattleToggleShieldResult { uint16_t clientIndex; uint8_t on; uint8_t reserved3[5]; };
struct MsgFcBattleToggleDecoyOk
{
    uint16_t clientIndex;
    uint8_t on;
    uint8_t reserved3;
    uint32_t decoyItemNumber;
};
// Handed whole to the own craft.
struct MsgFcBattlePriBulletReloaded { uint8_t craftData[2]; };
struct MsgFcBattleSecBulletReloaded { uint8_t craftData[2]; };
#pragma pack(pop)

static_assert(sizeof(MsgFcBattleDropDummyOk) == 12 && sizeof(MsgFcBattleDummy) == 8 &&
                  sizeof(MsgFcBattleDropFixerOk) == 12 && sizeof(MsgFcBattleFieldItem) == 8 &&
                  sizeof(MsgFcBattleToggleShieldResult) == 8 && sizeof(MsgFcBattleToggleDecoyOk) == 8,
              "battle objects");
static_assert(offsetof(MsgFcBattleFieldItem, uniqueNumber) == 4 && offsetof(MsgFcBattleToggleDecoyOk, decoyItemNumber) == 4,
              "battle object offsets");
