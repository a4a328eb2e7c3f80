#pragma once
// The field server's game-info answers: the info cache's own records where the answer is
// one (monster, map object, rare item, building NPC); the item answer is the first 224
// bytes of the item record and the simple item answer its 112-byte wire form, both taken
// whole by the cache. Portable: no Windows header.
#include <cstddef>
#include <cstdint>

#include "gamedata/InfoRecords.h"

#pragma pack(push, 1)
using MsgFcInfoGetMonsterInfoOk = MonsterInfo;
using MsgFcInfoGetMapobjectInfoOk = MapObjectInfo;
using MsgFcInfoGetRareItemInfoOk = RareItemInfo;
using MsgFcInfoGetBuildingnpcInfoOk = BuildingNpcInfo;
struct MsgFcInfoGetItemInfoOk { uint32_t itemNumber; uint8_t record[220]; };      // the item record's head
struct MsgFcInfoGetSimpleItemInfoOk { uint32_t itemNumber; uint8_t record[108]; };
#pragma pack(pop)

static_assert(sizeof(MsgFcInfoGetItemInfoOk) == 224 && sizeof(MsgFcInfoGetSimpleItemInfoOk) == 112,
              "item answers");
