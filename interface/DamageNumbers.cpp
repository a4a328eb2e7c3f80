/*
 * Queues damage numbers and draws them over the units they belong to. AddDamage appends an entry,
 * Tick ages the queue with the main interface's frame time, and Render asks the host hook for each
 * unit's screen point before handing the entry to DrawEntry. Ageing does not depend on drawing, so
 * a number can expire unseen.
 */
#include "interface/DamageNumbers.h"

#include "interface/HudCanvas.h"
#include "interface/MainInterface.h"

std::function<void(CDamageNumbers*)> g_bindDamageNumbers;


CDamageNumbers::CDamageNumbers(CNodeBase* parent) : CTracedWindow("CDamageNumbers", parent)
{
    // The binder is consulted during construction, so setting it later does not reach a window
    // that already exists.
    if (g_bindDamageNumbers)
        g_bindDamageNumbers(this);
}

CDamageNumbers::~CDamageNumbers() = default;

void CDamageNumbers::AddDamage(uint16_t clientIndex, int32_t amount, int32_t kind)
{
    entries.push_back(DamageNumberSteps::MakeEntry(clientIndex, amount, kind));
}

void CDamageNumbers::Tick()
{
    CTracedWindow::Tick();
    // Without a main interface the time step is 0 and the queue neither ages nor fades.
    const float dt = g_pMainInterface != nullptr ? g_pMainInterface->ElapsedSeconds() : 0.0f;
    DamageNumberSteps::Tick(entries, stepTimer, dt);
}

void CDamageNumbers::Render()
{
    CTracedWindow::Render();
    CHudCanvas* canvas = MainHudCanvas();
    // Checked before the batch opens, so BeginBatch is not left without its EndBatch.
    if (entries.empty() || canvas == nullptr || !host.unitOnScreen)
        return;
    // Every digit is a cell of one of three strips: one sprite pass for all of them
    // instead of one per digit.
    canvas->BeginBatch();
    for (const DamageEntry& entry : entries) {
        int x = 0, y = 0;
        // An entry of a unit not on screen keeps ageing undrawn.
        if (host.unitOnScreen(entry.clientIndex, &x, &y))
            DrawEntry(entry, x, y);
    }
    canvas->EndBatch();
}

// Relies on Render having found a canvas, and is called inside its batch.
void CDamageNumbers::DrawEntry(const DamageEntry& entry, int x, int y)
{
    using namespace DamageNumberSteps;
    CHudCanvas* canvas = MainHudCanvas();
    // The pictures are sized for a screen 1024 wide: a width of 1280 draws them at 1.25.
    const float scale = float(canvas->ScreenWidth()) / 1024.0f;
    const uint32_t colour = ColourOf(entry.step);
    const float top = TopOf(y, entry.elapsed);
    if (entry.kind == 0) {
        canvas->DrawImage("DgMiss", float(x - kMissLeft), top, colour, nullptr, scale, scale);
        return;
    }
    // Any kind other than 0 and 2 uses the normal strip.
    const bool critical = entry.kind == 2;
    const char* strip = critical ? "DgCriti" : "DgNormal";
    const int cell = critical ? kCriticalCellWidth : kNormalCellWidth;
    const int height = critical ? kCriticalCellHeight : kNormalCellHeight;
    const std::vector<int> offsets = DigitOffsets(entry.digits.size(), scale, cell);
    for (size_t i = 0; i < entry.digits.size(); ++i) {
        const int d = entry.digits[i];
        // The strip holds the digits side by side from 0: a normal 7 is cut from x 126 to 144.
        const HudRect source{cell * d, 0, cell * d + cell, height};
        canvas->DrawImage(strip, float(x + offsets[i]), top, colour, &source, scale, scale);
    }
}
