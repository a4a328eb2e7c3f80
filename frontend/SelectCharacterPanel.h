#pragma once
// The bar at the bottom of the select screen (game state 3): title, background, the
// selected character's face, level, name, brigade, six stats and three gauges, and five
// buttons (create, exit, start, a fourth without action, delete). Draws through the HUD
// canvas over the select archive. Portable.
#include "frontend/SelectScreenOwner.h"
#include "interface/UiWindow.h"

#include <cstdint>
#include <memory>

class CHudCanvas;

// Width in pixels of a gauge picture 126 wide showing current of maximum: 0 when the
// maximum is not above 0 or the value is not a number, never more than 126 or below 0.
int SelectGaugeWidth(float current, int32_t maximum);

class CSelectCharacterPanel : public CUiWindow
{
public:
    static constexpr int kButtons = 5;
    static constexpr int kLineTexts = 8;
    static constexpr int kGauges = 3;
    static constexpr int kGaugeWidth = 126;
    static constexpr uint32_t kTextColour = 0xDEDEDE;
    enum ButtonState : uint32_t { kHovered = 0, kPressed = 1, kNormal = 2 };

    explicit CSelectCharacterPanel(ISelectScreenOwner* owner);
    ~CSelectCharacterPanel() override;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;
    void Tick() override {}
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // Runs a button's action; returns 2.
    int OnButton(int button);
    // Lays the texts and buttons out for a screen of that size.
    void LayOut(uint32_t width, uint32_t height);
    // Gives the canvas the fonts of the level, name, line and gauge texts.
    static void SetFonts(CHudCanvas& canvas);
    // True when (x, y) lies strictly inside button b.
    bool InsideButton(int b, int32_t x, int32_t y) const;

    struct Point { int32_t x = 0, y = 0; };
    struct PointF { float x = 0.0f, y = 0.0f; };

    ISelectScreenOwner* owner;
    uint32_t restored = 0;
    std::unique_ptr<CHudCanvas> canvas;
    bool buttonPicture[kButtons][2] = {};   // the archive has "selbtn%d%d"
    PointF buttonPositions[kButtons];
    uint32_t buttonStates[kButtons] = {kNormal, kNormal, kNormal, kNormal, kNormal};
    Point levelText, nameText;
    Point lineTexts[kLineTexts];
    Point gaugeTexts[kGauges];

private:
    void DrawRecord(const CharacterRecord& record, uint32_t w, uint32_t h);
};
