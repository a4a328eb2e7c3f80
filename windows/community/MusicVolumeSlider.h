#pragma once
// The music player's volume slider: a horizontal thumb dragged along a track, stepped by
// the mouse wheel over an area the owner names, drawn through a canvas. It behaves as the
// window framework's scroll bar laid horizontally without a track does.
#include <cstdint>

class CHudCanvas;

class CMusicVolumeSlider
{
public:
    static constexpr int kConsumed = 2;
    static constexpr int kPassed = 1;

    void Configure(int x, int y, int trackLength, int thumbWidth, int thumbHeight, const char* thumbName);
    void SetWheelArea(int left, int top, int right, int bottom);
    // Range = count (one visible line); the position is not clamped.
    void SetItemCount(int count);

    int MouseMove(int px, int py);
    int ButtonDown(int px, int py);
    int ButtonUp();
    int Wheel(int delta, int cursorX, int cursorY);
    void Render(CHudCanvas& canvas) const;

    int ThumbX() const;
    int ThumbY() const { return y - 4; }

    int x = 0, y = 0;
    int trackLength = 0;
    int thumbWidth = 0, thumbHeight = 0;
    int wheelLeft = 0, wheelTop = 0, wheelRight = 0, wheelBottom = 0;
    int scrollRange = 0;
    int position = 0;
    int dragging = 0;
    int anchorX = 0;
    const char* thumbName = "";

private:
    float Step() const;
};
