#pragma once
// The overlay that writes names over units and owns the nine pictures of the balloon frame
// that every framed text balloon draws. Of it, this build has the frame pictures, the
// overlay text and DrawBalloonFrame; the name tags, brigade marks and chat balloons over
// units come with the HUD work.
#include "interface/UiWindow.h"

class CTextTexture;
class CUiImage;

class CNameTagOverlay : public CUiWindow
{
public:
    static constexpr int kPieces = 9;
    static constexpr int kCornerWidth = 8;
    static constexpr int kCornerHeight = 6;

    explicit CNameTagOverlay(CNodeBase* parent);
    ~CNameTagOverlay() override;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override {}
    void Tick() override {}

    // The nine pieces "c_bal0" .. "c_bal8" around (x, y, w, h): corners unscaled, edges
    // and middle stretched by the picture scale.
    void DrawBalloonFrame(int x, int y, int w, int h);

    CUiImage* pieces[kPieces] = {};
    CTextTexture* text = nullptr;
    int32_t ownTagX = 0, ownTagY = 0;
};

// The overlay while it exists (framed balloons draw through it), else null.
extern CNameTagOverlay* g_pNameTagOverlay;
