#pragma once
// The common scroll bar: a vertical track of three line pictures with a draggable thumb,
// wheel scrolling over an area the owner names, and a click in that area turned into a
// list line. Laid horizontally without a track it is a slider.
#include "core/services/WindowsHeaders.h"

#include "interface/UiWindow.h"

class CUiImage;

class CUiScrollBar : public CUiWindow
{
public:
    static constexpr const char* kDefaultThumb = "c_scrlb";

    CUiScrollBar(CNodeBase* parent, int x, int y, int trackLength, int visibleLines, int thumbWidth,
                 int thumbLength, const char* thumbName, int horizontal);
    ~CUiScrollBar() override;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;
    void Tick() override {}
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    void SetWheelArea(int left, int top, int right, int bottom);
    // Range = count + 1 - visible lines, never below 0; the position is not clamped.
    void SetItemCount(int count);
    void Reset();
    void UpdateThumb(int horizontalFlag);

    CUiImage* thumb = nullptr;
    CUiImage* lines[3] = {};
    int32_t wheelLeft = 0, wheelTop = 0, wheelRight = 0, wheelBottom = 0;
    int32_t anchorX = 0, anchorY = 0;
    int32_t dragging = 0;
    int32_t visibleLines = 0;
    int32_t scrollRange = 0;
    int32_t position = 0;
    int32_t x = 0, y = 0;
    int32_t trackLength = 0;
    int32_t selectedLine = -1;
    int32_t thumbWidth = 0, thumbLength = 0;
    int32_t horizontal = 0;
    char thumbName[64] = {};
    int32_t thumbX = 0, thumbY = 0;

private:
    // Pixels the thumb moves per line; 0 without a range.
    float Step() const;
    bool InWheelArea(POINT p) const;
};
