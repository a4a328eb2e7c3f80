#pragma once
// A full-screen fade: one colour over the whole screen whose opacity follows `progress`,
// which runs from 1.0 down to 0 over the duration. Mode 0 fades to the colour and keeps
// covering the screen; any other mode fades the colour away and then draws nothing.
//
// The arithmetic is portable (ScreenFade.cpp); the device objects and the draw live in
// ScreenFadeDevice.cpp, built with the interface's Direct3D library.
#include <cstdint>

struct ID3DXSprite;
struct IDirect3DTexture9;

class CScreenFade {
public:
    CScreenFade();
    ~CScreenFade();
    CScreenFade(const CScreenFade&) = delete;
    CScreenFade& operator=(const CScreenFade&) = delete;

    int32_t InitDeviceObjects() { return 0; }
    // Makes the sprite and a 1 x 1 white texel (once; after a reset the sprite is reset).
    int32_t RestoreDeviceObjects();
    // Lets the sprite drop what a device reset needs released.
    int32_t InvalidateDeviceObjects();
    int32_t DeleteDeviceObjects();
    void Render();

    void Start(int mode, float seconds, uint32_t colour);
    // Ends the fade so that nothing is drawn afterwards, whatever its mode.
    void End();
    // Advances the progress by dt / duration; frames of 0.3 s or longer do not count.
    void Tick(float elapsed);
    // The ARGB colour of this frame's cover; false when nothing is to be drawn.
    bool CoverColour(uint32_t* argb) const;

    ID3DXSprite* sprite = nullptr;
    IDirect3DTexture9* texture = nullptr;
    float progress = 0.0f;
    int32_t mode = 1;
    float duration = 0.0f;     // seconds
    uint32_t colour = 0;       // RGB, alpha byte 0
    int32_t fading = 0;        // the last Tick advanced the fade

    // Set by the device side when it made device objects: releases them.
    void (*releaseDeviceObjects)(CScreenFade*) = nullptr;
};
