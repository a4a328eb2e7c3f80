#pragma once
// What the HUD draws with: the pictures of one archive by entry name and text lines in
// numbered text slots (a slot keeps its rasterised line while the text stays the same).
// The Direct3D implementation lives with the window framework; tests may record the
// calls instead. Portable.
#include <cstdint>
#include <functional>
#include <memory>

class CGameData;

struct HudRect {
    int left, top, right, bottom;
};

class CHudCanvas {
public:
    virtual ~CHudCanvas() = default;

    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    // The picture's size; false when the archive has no such entry.
    virtual bool ImageSize(const char* name, int* width, int* height) = 0;
    // The picture at (x, y), modulated by `colour` (ARGB), optionally cut to `source` and
    // scaled. A missing picture draws nothing.
    virtual void DrawImage(const char* name, float x, float y, uint32_t colour = 0xFFFFFFFF,
                           const HudRect* source = nullptr, float scaleX = 1.0f, float scaleY = 1.0f) = 0;
    // The picture turned by `angle` radians about (centreX, centreY), a point in screen
    // pixels from its top-left corner (after scaling), optionally cut to `source`, scaled and
    // tinted. A canvas that cannot turn pictures draws it unturned.
    virtual void DrawImageTurned(const char* name, float x, float y, float centreX, float centreY, float angle,
                                 float scale = 1.0f, const HudRect* source = nullptr, uint32_t colour = 0xFFFFFFFF)
    {
        (void)centreX, (void)centreY, (void)angle;
        DrawImage(name, x, y, colour, source, scale, scale);
    }
    // A picture the window paints itself, kept under `name` (a name no archive entry
    // has): width x height ARGB words, row by row. Painting again replaces the texels;
    // DrawImage and DrawImageTurned then draw it like an archive picture.
    virtual void PaintImage(const char* name, int width, int height, const uint32_t* argb)
    {
        (void)name, (void)width, (void)height, (void)argb;
    }
    // One text line in a slot of the owner, in an opaque colour laid out as a GDI colour
    // word (0x00BBGGRR: 0x0000FF is red, 0x00FFFF yellow).
    virtual void DrawTextLine(int slot, float x, float y, const char* text, uint32_t colour) = 0;
    // Width in pixels of a text line as a slot would draw it.
    virtual int TextWidth(const char* text) = 0;
    // Width of a text line in the font of one slot (a bold title measures wider).
    virtual int TextWidthInSlot(int slot, const char* text)
    {
        (void)slot;
        return TextWidth(text);
    }
    // The font of a text slot: point size, font flags, outline (0 none, 1 a dark rim) and
    // the texture the line is drawn into. A slot left unset gets the interface font at 9
    // points, flags 4, no outline, 512 x 32. Setting the same font again keeps the slot;
    // the Direct3D canvas makes the slot's text object at once.
    virtual void SetTextFont(int slot, int pointSize, int fontFlags, int outline, int width, int height)
    {
        (void)slot, (void)pointSize, (void)fontFlags, (void)outline, (void)width, (void)height;
    }

    // A window drawing several pictures and lines may bracket its Render with BeginBatch
    // and EndBatch: its pictures then share sprite passes and its text lines are queued
    // and go out together after the pass's pictures; a picture over a queued line ends
    // the pass and the queue first, so what shows is as if each had been drawn in the
    // order given. Flush draws what is held, before something else draws (with the sprite
    // or the device) where it could matter. Outside a batch every picture and line is
    // drawn at once.
    virtual void BeginBatch() {}
    virtual void Flush() {}
    virtual void EndBatch() {}

    virtual int32_t RestoreDeviceObjects() { return 0; }
    virtual int32_t InvalidateDeviceObjects() { return 0; }
    virtual int32_t DeleteDeviceObjects() { return 0; }
};

// Makes the canvas over an archive (the interface archive of the main interface). The
// application sets it once; without it the HUD keeps its state but draws nothing.
using HudCanvasFactory = std::function<std::unique_ptr<CHudCanvas>(CGameData* archive)>;
extern HudCanvasFactory g_hudCanvasFactory;
