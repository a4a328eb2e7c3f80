#pragma once
// The image control: one picture, made from the bytes of an image file (normally an
// archive entry) at every device restore, drawn with a sprite at a position, scale,
// rotation, source rectangle and colour that the owner may change between draws.
#include "interface/UiContext.h"
#include "world/NodeBase.h"

#include <cstdint>

class CUiImage : public CNodeBase
{
public:
    CUiImage();
    ~CUiImage() override;

    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;
    // Keeps the bytes (borrowed) and size; the position returns to (0, 0).
    virtual int32_t SetData(const void* data, uint32_t size);
    // Forgets the bytes; the position returns to (0, 0); the texture stays.
    virtual int32_t Reset();
    // A blank A8R8G8B8 texture of that size for windows that paint their own picture.
    virtual int32_t CreateEmpty(int width, int height);

    void Move(float x, float y);
    void SetScale(float x, float y);
    void SetRotation(float centreX, float centreY, float angle);
    void SetSourceRect(int left, int top, int right, int bottom);
    const int32_t* GetSourceRect() const { return sourceRect_; }

    IDirect3DTexture9* texture = nullptr;
    ID3DXSprite* sprite = nullptr;
    float scaleX = 1.0f, scaleY = 1.0f;
    float centreX = 0.0f, centreY = 0.0f;
    float x = 0.0f, y = 0.0f;
    int32_t ownSprite = 0;
    float angle = 0.0f;
    const void* data = nullptr;
    uint32_t dataSize = 0;
    D3DCOLOR colour = 0xFFFFFFFF;
    int32_t width = 0, height = 0;
    // Every texel of the picture (width x height) has full alpha: drawn at full colour
    // alpha it replaces what lies under it. Found when the texture is made or painted.
    bool opaque = false;
    // Reads `opaque` off the texture's texels.
    void FindOpacity();

protected:
    // The shared sprite when the application has one, else a sprite of the image's own.
    bool TakeSprite();
    void DropOwnSprite();
    void DrawTexture();

private:
    int32_t* sourceRect_ = nullptr;   // left, top, right, bottom; null = whole texture
};

class CUiWindow;

// A picture of the window's archive for step 2 of the window pattern. A mandatory picture
// is made even when its entry is missing (it then has no data: its restore fails and it
// draws nothing); an optional one is made only when the entry exists (null otherwise).
CUiImage* CreateWindowImage(const CUiWindow* window, const char* name);
CUiImage* CreateOptionalImage(const CUiWindow* window, const char* name);
// Step 6: DeleteDeviceObjects, deletion, member cleared. Null is allowed.
void DeleteWindowImage(CUiImage*& image);
