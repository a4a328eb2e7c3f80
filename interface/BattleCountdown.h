#pragma once
// The countdowns before a duel, a formation fight or a brigade battle: each prints its
// remaining whole seconds into the chat when they change, and when it has run out tells
// the server that announced it (the field server for duels and formation fights, the IM
// server for brigade battles). The main interface ticks it and renders it (printing
// happens at render). Portable.
#include "interface/TracedWindow.h"
#include "world/Hook.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct CountdownEntry
{
    uint8_t type = 0;        // 0 duel, 1 formation fight, 2 brigade battle
    int32_t colour = 0;      // of its chat lines
    int32_t changed = 0;     // the whole seconds changed and are not printed yet
    int32_t wholeSeconds = 0;
    float totalSeconds = 0.0f;
    float remainingSeconds = 0.0f;
    char name[32] = {};
};

class CBattleCountdown : public CTracedWindow
{
public:
    explicit CBattleCountdown(CNodeBase* parent = nullptr);
    ~CBattleCountdown() override;

    // A new countdown of `type` from `seconds`; the start handler passes colour 0xFF.
    void Add(int type, float seconds, int32_t colour);
    // "NAME count : N" for every countdown whose whole seconds changed.
    void PrintChanged();
    // Advances every countdown by the frame time; one that went below zero sends its done
    // message and is removed.
    void Tick() override;
    // Prints the changed counts.
    void Render() override;

    std::vector<CountdownEntry> entries;   // in arrival order

    CHook<float()> frameSeconds{"BattleCountdown.frameSeconds"};
    CHook<int(uint16_t type, const void* body, size_t length)> sendField{"BattleCountdown.sendField"};
    CHook<int(uint16_t type, const void* body, size_t length)> sendIm{"BattleCountdown.sendIm"};
    CHook<void(const char* text, uint32_t colour, int lineKind)> print{"BattleCountdown.print"};

private:
    void SendDone(uint8_t type);
};
