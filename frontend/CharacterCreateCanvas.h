#pragma once
// What the creation window draws with: named pictures of its archive, made once at
// InitDeviceObjects, and its numbered text objects. The Direct3D implementation lives in
// CharacterCreateImageCanvas; tests may record the calls instead. Portable.
#include <cstdint>
#include <functional>
#include <memory>

class CGameData;

class CCharacterCreateCanvas
{
public:
    virtual ~CCharacterCreateCanvas() = default;

    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;

    // Makes the picture of that entry. An optional picture is made only when the entry
    // exists; a missing mandatory one is kept but draws nothing. true when it exists.
    virtual bool CreateImage(const char* name, bool optional) = 0;
    virtual bool HasImage(const char* name) const = 0;
    // The picture at (x, y), stretched horizontally by scaleX. A missing one draws nothing.
    virtual void DrawImage(const char* name, float x, float y, float scaleX = 1.0f) = 0;

    // Text object `slot` of the given font (point size, font flags, outline, texture size).
    virtual void CreateText(int slot, int pointSize, int fontFlags, int outline, int width, int height) = 0;
    // One line in an opaque 0xRRGGBB colour; an empty text draws nothing.
    virtual void DrawTextLine(int slot, int x, int y, const char* text, uint32_t colour) = 0;

    virtual int32_t RestoreDeviceObjects() = 0;
    virtual int32_t InvalidateDeviceObjects() = 0;
    virtual int32_t DeleteDeviceObjects() = 0;
};

// Makes the canvas over the window's archive. The application sets it once; without it
// the window keeps its state but draws nothing.
using CharacterCreateCanvasFactory = std::function<std::unique_ptr<CCharacterCreateCanvas>(CGameData* archive)>;
extern CharacterCreateCanvasFactory g_characterCreateCanvasFactory;
