#pragma once
// A drop-down list with its own scroll thumb (the private-shop windows pick one text of a
// longer list with it): a background picture, up to `visibleLines` lines with a highlight
// under the mouse, a thumb on a vertical track, and the entry of the last complete click.
// The owner fills, places, draws and feeds it explicitly.
//
// It draws through the HUD canvas of its owner (pictures of the interface archive by name,
// one text slot per visible line), so the windows that hold one stay portable: the same
// list runs in the client and in native tests. Portable.
#include "interface/UiWindow.h"
#include "world/Hook.h"

#include <cstdint>
#include <vector>

class CHudCanvas;

struct ListBoxEntry
{
    int32_t value = 0;
    char text[128] = {};
};

class CListBox : public CUiWindow
{
public:
    // What the list needs of its owner: the canvas it draws on, the mirroring of a mouse
    // point and the cursor's client point for the wheel.
    struct Host
    {
        CHook<CHudCanvas*()> canvas{"ListBox.canvas"};                      // null: nothing drawn
        CHook<void(int* x, int* y)> mirrorPoint{"ListBox.mirrorPoint"};
        CHook<bool(int* x, int* y)> cursorPoint{"ListBox.cursorPoint"};    // false: unknown
    };

    static constexpr int kFontSize = 9;
    static constexpr int kFontFlags = 4;
    static constexpr int kTextWidth = 202;
    static constexpr int kTextHeight = 32;

    CListBox(CNodeBase* parent, CGameData* archive);
    ~CListBox() override;

    // Gives the line slots the list's font (the canvas makes the pictures by name).
    int32_t InitDeviceObjects() override;
    // Takes the highlight's and background's sizes.
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    // Empties the entries.
    int32_t DeleteDeviceObjects() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    // Draws the list; -1 when only the background was drawn, else 1.
    int RenderList();

    // Each name is cut to 15 characters.
    void SetImageNames(const char* background, const char* highlight, const char* thumb);
    // A line's text slot is `first` + its screen line (the owner keeps `visibleLines` slots
    // free from there): each line keeps its rasterised text while the list stands still.
    void SetTextSlots(int first) { firstSlot = first; }
    void SetScrollBar(int trackXOffset, int trackYOffset, int trackLength, int thumbWidth, int thumbHeight);
    void SetItemCount(int count, int visibleLines, int lineWidth, int lineHeight);
    void Move(int x, int y);
    // The text is cut to 127 bytes.
    void AddEntry(int32_t value, const char* text);
    int GetScrollRange() const;
    int GetScrollOffsetForValue(float thumbOffset) const;
    int GetValueForScrollOffset(int position) const;
    void ScrollToEnd();
    void ScrollToStart();
    int LineAt(int mouseY) const;
    // The point lies strictly inside the list's rectangle (position and background size).
    bool StrictlyInside(int px, int py) const;
    // The entry chosen by the last complete click, null when none.
    const ListBoxEntry* ClickedEntry() const;

    Host host;
    int32_t x = 0, y = 0;
    int32_t backgroundWidth = 0, backgroundHeight = 0;
    int32_t itemCount = 0;
    int32_t visibleLines = 0;
    int32_t scrollRange = 0;
    int32_t lineHeight = 0;
    int32_t lineWidth = 0;
    int32_t highlightWidth = 0, highlightHeight = 0;
    int32_t position = 0;
    int32_t dragging = 0;
    int32_t hover = -1;
    int32_t grabOffset = 0;
    int32_t thumbX = 0;
    int32_t trackTop = 0;
    int32_t trackXOffset = 0, trackYOffset = 0;
    int32_t travel = 0;
    int32_t thumbWidth = 0, thumbHeight = 0;
    int32_t thumbOffset = 0;
    char backgroundName[16] = {};
    char highlightName[16] = {};
    char thumbName[16] = {};
    std::vector<ListBoxEntry> entries;
    int32_t clicked = -1;
    int32_t firstSlot = 0;

private:
    CHudCanvas* Canvas() const;
    void PlaceTrack();
    bool InBackground(int px, int py) const;
    // The point lies on one of the visible lines (inclusive bounds).
    bool OnVisibleLine(int px, int py) const;
    void UpdateHover(int px, int py);
    void MousePoint(intptr_t lParam, int* px, int* py) const;
};
