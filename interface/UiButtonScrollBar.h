#pragma once
// A thumb bar placed relative to a moving owner, with optional track and arrow pictures
// (the help window's pages use it).
#include "interface/UiPageScroll.h"

class CUiImage;

class CUiButtonScrollBar : public CUiPageScroll
{
public:
    enum Part { kUpArrow = 1, kDownArrow = 2, kThumb = 3 };

    CUiButtonScrollBar(CGameData* archive, const int32_t* ownerX, const int32_t* ownerY, int xOffset, int yOffset,
                       int width, int thumbLength, int itemCount, int visibleCount, int trackLength);
    ~CUiButtonScrollBar() override;

    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;
    void Tick() override {}
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    // Each name may be null; the pictures whose entries exist are made.
    virtual void LoadImages(const char* thumbName, const char* trackName, const char* upPrefix,
                            const char* downPrefix);

    void SetItemCount(int itemCount, int visibleCount) override;
    void ScrollToStart() override;
    int ScrollPosition() const override { return position; }
    void ScrollToEnd();
    // Position for a thumb offset; 0 when the thumb cannot travel.
    int PositionForOffset(float offset) const;
    // Thumb offset for a position; 0 without a range.
    int OffsetForPosition(int position) const;
    int HitTest(int x, int y, int part) const;
    int ScrollRange() const;
    int BarLeft() const { return *ownerX_ + xOffset; }
    int BarTop() const { return *ownerY_ + yOffset; }

    CUiImage* thumb = nullptr;
    CUiImage* track = nullptr;
    CUiImage* upArrow[4] = {};
    CUiImage* downArrow[4] = {};
    int32_t xOffset = 0, yOffset = 0;
    int32_t upHeight = 0, downHeight = 0;
    int32_t itemCount = 0, visibleCount = 0;
    int32_t trackLength = 0;
    int32_t travel = 0;
    int32_t width = 0;
    int32_t thumbLength = 0;
    int32_t grabOffset = 0;
    int32_t dragging = 0;
    int32_t thumbOffset = 0;
    int32_t position = 0;
    uint8_t upState = 0, downState = 0;

private:
    const int32_t* ownerX_;
    const int32_t* ownerY_;
};
