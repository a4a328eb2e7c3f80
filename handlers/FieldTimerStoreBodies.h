#pragma once
// The field server's timer, item-in-use, laboratory item-number, brigade-warehouse log
// and quick-slot bodies, as their handlers read them; the timer record is the timer
// list's own. Portable: no Windows header.
#include <cstddef>
#include <cstdint>

#include "gamedata/ServerTimerList.h"

#pragma pack(push, 1)
using MsgFcTimerStartTimer = ServerTimerMessage;
using MsgFcTimerUpdateTimer = ServerTimerMessage;
using MsgFcTimerTimeout = ServerTimerMessage;   // the client's own timeout report
struct MsgFcTimerStopTimer { uint32_t timerId; };
struct MsgFcTimerPauseTimer { uint32_t timerId; };
struct MsgFcTimerContinueTimer { uint32_t timerId; };
struct MsgFcStoreUpdateUsingitem
{
    uint64_t uniqueNumber;
    int32_t remainingTime;
    uint8_t reserved12[4];
};
// An item's number changed inside the laboratory.
struct MsgFc4211
{
    uint64_t uniqueNumber;
    uint32_t itemNumber;
    uint8_t reserved12[4];
};
// One line of the brigade warehouse's log, as the warehouse window shows it.
struct MsgFcStoreLogGuildItemOk { uint8_t logRecord[52]; };
// The quick slots the server keeps: three rows of a flag and eight slot numbers.
struct QuickSlotRow
{
    uint32_t flag;                      // not read
    uint32_t slots[8];                  // item or skill numbers, 0 empty
};
struct MsgFc4213 { QuickSlotRow rows[3]; };
#pragma pack(pop)

static_assert(sizeof(MsgFcStoreUpdateUsingitem) == 16 && offsetof(MsgFcStoreUpdateUsingitem, remainingTime) == 8,
              "item in use");
static_assert(sizeof(MsgFc4211) == 16 && offsetof(MsgFc4211, itemNumber) == 8, "item number change");
static_assert(sizeof(MsgFc4213) == 108 && offsetof(MsgFc4213, rows[1].slots) == 40, "quick slots");
