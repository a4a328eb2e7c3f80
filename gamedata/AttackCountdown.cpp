/*
 * Holds back attacks until a countdown ends, announcing the seconds through the sink. Tick does
 * nothing until `running` is set from outside, and war mode pauses it.
 */
#include "gamedata/AttackCountdown.h"

#include <cstdio>

namespace {
constexpr uint32_t kCountdownColour = 0xFF;
}

CAttackCountdown::CAttackCountdown(MessageSink sink) : show(std::move(sink)) {}

CAttackCountdown::~CAttackCountdown() = default;

void CAttackCountdown::Tick(float seconds)
{
    if (running == 0 || war != 0)
        return;
    remaining -= seconds;
    if (remaining > 0.0f) {
        // One line per Tick at most: at 9.8 left "10second" is shown, then 9 is awaited.
        if (remaining <= float(nextAnnounced)) {
            char text[32];
            std::snprintf(text, sizeof text, "%dsecond", nextAnnounced);
            if (show)
                show(text, kCountdownColour, 0);
            --nextAnnounced;
        }
        return;
    }
    if (show)
        show("Attack available for 0 second.", kCountdownColour, 0);
    remaining = 0.0f;
    running = 0;
}

// The exact comparison works because Tick and Stop assign 0 outright.
bool CAttackCountdown::IsAttackAllowed() const { return remaining == 0.0f || war == 1; }

void CAttackCountdown::Stop()
{
    remaining = 0.0f;
    running = 0;
}

void CAttackCountdown::SetWarMode() { war = 1; }
void CAttackCountdown::ClearWarMode() { war = 0; }
