#pragma once
// Operations on the own character's status that other handlers share: body-condition bits
// told to the server, and the four gauges with the warnings that hang on them.
// Portable: no Windows header.
#include <cstdint>

#include "handlers/HandlerHost.h"

namespace Handlers
{
// Sets (set 1) or clears (set 0) body-condition bits of the own craft; the server is told
// only when something changes.
void ChangeBodyCondition(IHandlerHost& host, uint32_t maskLow, uint32_t maskHigh, int set);
void ApplyCurrentHp(IHandlerHost& host, float hp);
void ApplyCurrentDp(IHandlerHost& host, float dp);
void ApplyCurrentSp(IHandlerHost& host, int16_t sp);
void ApplyCurrentEp(IHandlerHost& host, float ep);
// The effect number shown for a unit kind's gear class, 0 for none.
int GearClassEffect(uint16_t unitKind);
}  // namespace Handlers
