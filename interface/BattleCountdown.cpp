/*
 * Runs a list of pre-battle countdowns from Add until each one expires. Tick takes the frame time
 * off every entry and flags those whose whole-second count moved; Render then prints the flagged
 * ones and clears the flags. An entry that drops below zero is removed in Tick, which reports it
 * through the hook for its type.
 */
#include "interface/BattleCountdown.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr uint16_t kFieldCountdownDone = 0x4601;
constexpr uint16_t kImCountdownDone = 0x8501;

const char* CountdownName(int type)
{
    switch (type) {
    case 0: return "1v1 battle";
    case 1: return "Formation fight";
    case 2: return "Brigade battle";
    default: return "";
    }
}
}  // namespace

CBattleCountdown::CBattleCountdown(CNodeBase* parent) : CTracedWindow("CBattleCountdown", parent) {}

CBattleCountdown::~CBattleCountdown() = default;

void CBattleCountdown::Add(int type, float seconds, int32_t colour)
{
    CountdownEntry entry;
    entry.type = uint8_t(type);
    entry.colour = colour;
    // Truncated, and left unflagged, so the starting number itself is not printed: a start of 10.0
    // prints 9 first, once a frame leaves 9.98.
    entry.wholeSeconds = int32_t(seconds);
    entry.totalSeconds = seconds;
    entry.remainingSeconds = seconds;
    std::snprintf(entry.name, sizeof entry.name, "%s", CountdownName(type));
    entries.push_back(entry);
}

void CBattleCountdown::PrintChanged()
{
    for (CountdownEntry& entry : entries) {
        if (!entry.changed)
            continue;
        // Cleared even when no print hook is set. If several seconds pass between two renders,
        // just the latest count is printed.
        entry.changed = 0;
        char line[64];
        std::snprintf(line, sizeof line, "%s count : %d", entry.name, int(entry.wholeSeconds));
        if (print)
            print(line, uint32_t(entry.colour), 0);
    }
}

void CBattleCountdown::SendDone(uint8_t type)
{
    if (type == 0 || type == 1) {
        if (sendField)
            sendField(kFieldCountdownDone, &type, 1);
    } else if (type == 2) {
        if (sendIm)
            sendIm(kImCountdownDone, &type, 1);
    }
}

void CBattleCountdown::Tick()
{
    CTracedWindow::Tick();
    if (entries.empty())
        return;
    // Without the hook no time passes and the countdowns stand still.
    const float elapsed = frameSeconds ? frameSeconds() : 0.0f;
    for (size_t i = 0; i < entries.size();) {
        CountdownEntry& entry = entries[i];
        entry.remainingSeconds -= elapsed;
        if (entry.remainingSeconds < 0.0f) {
            // Copied before the erase, which leaves the reference invalid. The next entry moves
            // into index i, hence no increment on this path.
            const uint8_t type = entry.type;
            entries.erase(entries.begin() + std::ptrdiff_t(i));
            SendDone(type);
            continue;
        }
        const int32_t whole = int32_t(entry.remainingSeconds);
        if (whole != entry.wholeSeconds) {
            entry.wholeSeconds = whole;
            entry.changed = 1;
        }
        ++i;
    }
}

void CBattleCountdown::Render()
{
    CTracedWindow::Render();
    PrintChanged();
}
