#pragma once
// A drop-down list with its own scroll thumb (the private-shop windows pick one text of a
// longer list with it): a background picture, up to `visibleLines` lines with a highlight
// under the mouse, a thumb on a vertical track, and the entry of the last complete click.
// The owner fills, places, draws and feeds it explicitly.
#include "core/WindowsHeaders.h"

#include "interface/UiWindow.h"

#include <vector>

class CTextTexture;
class CUiImage;

struct ListBoxEntry
{
    int32_t value = 0;
    char text[128] = {};
};

class CListBox : public CUiWindow
{
public:
    CListBox(CNodeBase* parent, CGameData* archive);
    ~CListBox() override;

    // Makes the three pictures and the text object; an earlier set (a re-init after a
    // lost device) is released first.
    int32_t InitDeviceObjects() override;
    // Restores pictures and text, then takes the highlight's and background's sizes.
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    // Draws the list; -1 when only the background was drawn, else 1.
    int RenderList();

    // Each name is cut to 15 characters.
    void SetImageNames(const char* background, const char* highlight, const char* thumb);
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
    CUiImage* background = nullptr;
    CUiImage* highlight = nullptr;
    CUiImage* thumb = nullptr;
    CTextTexture* text = nullptr;
    char backgroundName[16] = {};
    char highlightName[16] = {};
    char thumbName[16] = {};
    std::vector<ListBoxEntry> entries;
    int32_t clicked = -1;

private:
    void ReleasePictures();
    void PlaceTrack();
    // The entry under a point on one of the visible lines (inclusive bounds); -1 on none.
    bool OnVisibleLine(POINT p) const;
    void UpdateHover(POINT p);
};
