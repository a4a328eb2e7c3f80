#pragma once
// A full-screen slide show from an archive of its own: each picture of the "info" list
// faded in, held and faded out, with up to two sounds started at the beginning. The
// interface root creates it, loads and starts it, advances and draws it every frame in
// game state 10, passes it the keys, and releases it at the end.
#include "interface/FrameAnimationTimeline.h"

#include <cstdint>

class CGameData;
class CUiImage;

class CFrameAnimation
{
public:
    static constexpr int kFirstSound = 5001;
    static constexpr int kSecondSound = 5002;

    CFrameAnimation();
    virtual ~CFrameAnimation();
    CFrameAnimation(const CFrameAnimation&) = delete;
    CFrameAnimation& operator=(const CFrameAnimation&) = delete;

    // E_FAIL without frames; else the first frame and the sounds; 0.
    virtual int32_t Start();
    // Restores the picture, scaled for a screen 1024 pixels wide.
    virtual int32_t RestoreDeviceObjects();
    // Deletes the picture and stops and drops both sounds.
    virtual void Release();
    virtual int32_t InvalidateDeviceObjects();
    virtual void Render();

    void SetEndAction(uint8_t endAction, int escapeSkips) { timeline.SetEndAction(endAction, escapeSkips); }
    // Opens the texture folder's archive (no key, loaded whole) and reads "info";
    // E_FAIL when it has none.
    int32_t Load(const char* archiveName);
    int Advance(float dt) { return timeline.Advance(dt); }
    int OnKey(uint32_t message, uintptr_t wParam, intptr_t lParam) { return timeline.OnKey(message, wParam, lParam); }

    CFrameAnimationTimeline timeline;
    CGameData* archive = nullptr;
    CUiImage* picture = nullptr;
    int32_t returnState = 0;

private:
    void ShowPicture(const FrameAnimationFrame& frame);
    void DropPicture();
    void PlaySoundEntry(const char* name, int number);
};
