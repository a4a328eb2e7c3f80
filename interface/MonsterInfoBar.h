#pragma once
// The small panel at the top centre that names the current target and, for a monster,
// shows its remaining hit points as a bar. The target indicator chooses what it shows
// (mode 1: a name only; mode 2: a monster name with its bar), sets the texts and the
// ratio and draws it. Draws through the main interface's canvas. Portable.
#include "interface/TracedWindow.h"

#include <cstdint>

class CHudCanvas;

class CMonsterInfoBar : public CTracedWindow
{
public:
    explicit CMonsterInfoBar(CNodeBase* parent = nullptr);
    ~CMonsterInfoBar() override;

    static constexpr int kTextSize = 64;
    static constexpr int kBarWidth = 125, kBarHeight = 9;
    static constexpr int kFrameHalfWidth = 77;
    static constexpr int kFrameTop = 22, kBarTop = 25, kTextTop = 21;
    static constexpr uint32_t kTextColour = 0xDEDEDE;
    // Canvas text slots of the monster text and the name text.
    static constexpr int kMonsterSlot = 9610, kNameSlot = 9611;

    int32_t RestoreDeviceObjects() override;
    void Render() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    void SetMode(int value) { mode = value; }
    bool IsShown() const { return mode > 0; }
    // A ratio outside 0..1 (or not a number) is clamped.
    void SetHpRatio(float ratio);
    // Ratio of current to maximum hit points: 0 when the maximum is 0 or less.
    static float RatioOf(float current, float maximum);
    // The name is kept (at most 63 bytes, never half a double-byte character); the
    // brigade name is not shown.
    void SetNameText(const char* brigadeName, const char* name);
    void SetMonsterText(const char* text);
    void DrawText();

    // The bar's drawn width in pixels for the ratio.
    int BarPixels() const;
    // The x of a text's first character, centred at six pixels a character.
    static int TextX(int screenWidth, const char* text);

    char nameText[kTextSize] = {};
    char monsterText[kTextSize] = {};
    float hpRatio = 0.0f;
    int mode = 0;
    int fontsSet = 0;

private:
    void SetFonts(CHudCanvas& canvas);
};
