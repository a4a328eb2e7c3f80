/*
 * Keeps the texts, ratio and mode that the setters store, and draws from them through the main
 * canvas on each call. Render draws the frame and, in mode 2, the bar; the text comes only from
 * DrawText, a separate call that picks its string by the same mode. RatioOf stores nothing, so its
 * result has to go through SetHpRatio to reach the bar. Without a canvas both drawing calls do
 * nothing.
 */
#include "interface/MonsterInfoBar.h"

#include "interface/HudCanvas.h"
#include "interface/MainInterface.h"

#include <cstring>

namespace {

// Copies at most size - 1 bytes and stops before a double-byte character that would not
// fit whole; the field always ends in a zero.
void CopyMonsterBarText(char* field, size_t size, const char* text)
{
    std::memset(field, 0, size);
    if (text == nullptr)
        return;
    size_t used = 0;
    while (text[used] != '\0') {
        // A high byte just before the terminator counts as a single byte, so the scan can't step
        // over the zero.
        const bool doubleByte = static_cast<unsigned char>(text[used]) >= 0x80 && text[used + 1] != '\0';
        const size_t width = doubleByte ? 2 : 1;
        // With a 64-byte field and 62 bytes used, a double-byte character would need 64 > 63 and
        // is dropped, while a single byte still fits.
        if (used + width > size - 1)
            break;
        std::memcpy(field + used, text + used, width);
        used += width;
    }
}

}  // namespace

CMonsterInfoBar::CMonsterInfoBar(CNodeBase* parent) : CTracedWindow("CMonsterInfoBar", parent) {}

CMonsterInfoBar::~CMonsterInfoBar() = default;

int32_t CMonsterInfoBar::RestoreDeviceObjects()
{
    if (CHudCanvas* canvas = MainHudCanvas())
        SetFonts(*canvas);
    return CTracedWindow::RestoreDeviceObjects();
}

float CMonsterInfoBar::RatioOf(float current, float maximum)
{
    // Written as a negation so that a NaN maximum also gives 0.
    if (!(maximum > 0.0f))
        return 0.0f;
    const float ratio = current / maximum;
    return ratio > 1.0f ? 1.0f : (ratio > 0.0f ? ratio : 0.0f);
}

void CMonsterInfoBar::SetHpRatio(float ratio)
{
    hpRatio = ratio > 1.0f ? 1.0f : (ratio > 0.0f ? ratio : 0.0f);
}

void CMonsterInfoBar::SetNameText(const char*, const char* name)
{
    CopyMonsterBarText(nameText, sizeof nameText, name);
}

void CMonsterInfoBar::SetMonsterText(const char* text)
{
    CopyMonsterBarText(monsterText, sizeof monsterText, text);
}

// Both texts are outlined at 9 points into 128 x 32 textures.
void CMonsterInfoBar::SetFonts(CHudCanvas& canvas)
{
    canvas.SetTextFont(kMonsterSlot, 9, 4, 1, 128, 32);
    canvas.SetTextFont(kNameSlot, 9, 4, 1, 128, 32);
    fontsSet = 1;
}

int CMonsterInfoBar::BarPixels() const
{
    // Truncates: 0.5 gives 62 of 125 pixels, and a ratio below 0.008 gives 0, for which Render
    // draws no bar.
    return int(hpRatio * float(kBarWidth));
}

int CMonsterInfoBar::TextX(int screenWidth, const char* text)
{
    // Counts bytes, so a double-byte character takes twelve pixels; ten bytes at width 1024 start
    // at 512 - 30 = 482.
    return screenWidth / 2 - 3 * int(std::strlen(text));
}

void CMonsterInfoBar::Render()
{
    CTracedWindow::Render();
    CHudCanvas* canvas = MainHudCanvas();
    if (canvas == nullptr || mode <= 0)
        return;
    const unsigned w = unsigned(canvas->ScreenWidth());
    canvas->DrawImage("Minfba", float(int(w / 2) - kFrameHalfWidth), float(kFrameTop));
    if (mode == 2) {
        const HudRect source = {0, 0, BarPixels(), kBarHeight};
        if (source.right > 0)
            canvas->DrawImage("Monbar", float((w - unsigned(kBarWidth)) / 2u), float(kBarTop), 0xFFFFFFFF, &source);
    }
}

void CMonsterInfoBar::DrawText()
{
    CHudCanvas* canvas = MainHudCanvas();
    if (canvas == nullptr)
        return;
    // Covers a RestoreDeviceObjects that ran before there was a canvas, or not at all.
    if (!fontsSet)
        SetFonts(*canvas);
    const int w = canvas->ScreenWidth();
    if (mode == 2)
        canvas->DrawTextLine(kMonsterSlot, float(TextX(w, monsterText)), float(kTextTop), monsterText, kTextColour);
    else if (mode == 1)
        canvas->DrawTextLine(kNameSlot, float(TextX(w, nameText)), float(kTextTop), nameText, kTextColour);
}

int CMonsterInfoBar::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    CTracedWindow::WndProc(message, wParam, lParam);
    // The base's result is dropped, so the panel never claims a message.
    return kPassed;
}
