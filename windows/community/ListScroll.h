#pragma once
// The vertical scroll bar of a portable list window, drawn through a canvas: three track
// pictures ("scrline0".."scrline2") and a draggable thumb, wheel scrolling over the list
// area, and a click in that area turned into the selected list line. It behaves as the
// device scroll bar of the window framework does; the owner passes the mouse points in.
#include <cstdint>

class CHudCanvas;

class CListScroll
{
public:
    static constexpr int kConsumed = 2;
    static constexpr int kPassed = 1;

    void Configure(int x, int y, int trackLength, int visibleLines, int thumbWidth, int thumbLength);
    void SetListArea(int left, int top, int right, int bottom);
    // Range = count + 1 - visible lines, never below 0. The position is clamped into it:
    // a list that shrank while scrolled to its end would otherwise draw its thumb below
    // the track and rows of nothing (the device scroll bar leaves that to its owners).
    void SetItemCount(int count);
    // No selection, top of the list.
    void Reset();

    // Mouse messages with the (mirrored) mouse point, the wheel with the cursor point;
    // kConsumed when the bar took the message.
    int MouseMove(int px, int py);
    int ButtonDown(int px, int py);
    int ButtonUp();
    int Wheel(int delta, int cursorX, int cursorY);

    void Render(CHudCanvas& canvas, const char* thumbName = "c_scrlb") const;

    int ThumbX() const { return x - 4; }
    int ThumbY() const;

    int x = 0, y = 0;
    int trackLength = 0;
    int visibleLines = 1;
    int thumbWidth = 11, thumbLength = 38;
    int listLeft = 0, listTop = 0, listRight = 0, listBottom = 0;
    int scrollRange = 0;
    int position = 0;          // the first visible line
    int selectedLine = -1;     // the chosen list line, -1 none
    int dragging = 0;
    int anchorY = 0;

private:
    float Step() const;
    bool InListArea(int px, int py) const;
};
