#pragma once
// The damage a hit did, as a number rising above the unit that was hit and fading out in
// about a second; a miss shows its picture, a critical hit the larger digit strip. The
// damage handler queues each number; the root ticks and draws them through the main
// interface's canvas. Portable.
#include "interface/DamageNumberSteps.h"
#include "interface/TracedWindow.h"
#include "world/Hook.h"

#include <cstdint>
#include <functional>
#include <vector>

class CDamageNumbers : public CTracedWindow
{
public:
    explicit CDamageNumbers(CNodeBase* parent = nullptr);
    ~CDamageNumbers() override;

    void Render() override;
    void Tick() override;

    // Queues a number (kind 0 miss, 1 normal, 2 critical); a negative amount shows its
    // absolute value's digits.
    void AddDamage(uint16_t clientIndex, int32_t amount, int32_t kind);

    struct Host {
        // The screen point of a unit by client index; false when there is no such unit or
        // it is not on screen.
        CHook<bool(uint16_t clientIndex, int* x, int* y)> unitOnScreen{"DamageNumbers.unitOnScreen"};
    } host;

    std::vector<DamageEntry> entries;   // in the order queued
    float stepTimer = DamageNumberSteps::kStepSeconds;

private:
    void DrawEntry(const DamageEntry& entry, int x, int y);
};

// Called by the constructor so that the application (or a test) fills the host hooks.
extern std::function<void(CDamageNumbers*)> g_bindDamageNumbers;
