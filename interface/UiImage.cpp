/*
 * Implements a picture control whose texture exists only between a restore and an invalidate.
 * SetData stores borrowed bytes, RestoreDeviceObjects builds the texture from them and takes a
 * sprite, and Render draws with the current position, scale, rotation and colour.
 * InvalidateDeviceObjects gives up texture and sprite and must run before deletion. The free
 * functions at the end create pictures from a window's archive entries and delete them.
 */
#include "interface/UiImage.h"

#include "core/services/GameData.h"
#include "interface/PicturePassOrder.h"
#include "interface/UiWindow.h"

#include <cmath>
#include <cstring>

namespace {

// 0, 90, 180 or 270 degrees (and their repeats), within a small fraction of a degree.
bool IsQuarterTurn(float angle)
{
    const double quarter = 1.5707963267948966;
    const double turns = angle / quarter;
    // The tolerance absorbs rounding in float angles: 3.14159 is about 1.999998 quarter turns and
    // passes, while 0.785 is about 0.5 and fails.
    return std::fabs(turns - std::round(turns)) < 1e-4;
}

} // namespace

CUiImage::CUiImage() = default;

CUiImage::~CUiImage()
{
    // Owners invalidate their pictures before deleting them: texture and sprite are left.
    delete[] sourceRect_;
}

bool CUiImage::TakeSprite()
{
    sprite = UiSharedSprite();
    if (sprite != nullptr)
        return true;
    IDirect3DDevice9* device = UiDevice();
    if (device == nullptr || FAILED(D3DXCreateSprite(device, &sprite)))
    {
        sprite = nullptr;
        return false;
    }
    // Marks the sprite for release by DropOwnSprite; a shared sprite must never be released here,
    // as other pictures draw with it.
    ownSprite = 1;
    return true;
}

void CUiImage::DropOwnSprite()
{
    if (ownSprite && sprite != nullptr)
        sprite->Release();
    ownSprite = 0;
    // Cleared for a shared sprite too, so Render draws nothing until TakeSprite runs again.
    sprite = nullptr;
}

int32_t CUiImage::RestoreDeviceObjects()
{
    if (data == nullptr || dataSize == 0)
        return E_FAIL;
    if (texture != nullptr)
        return 0;   // already live: a second restore makes no second texture
    // A missing sprite does not fail the restore: the texture is still made, and Render checks for
    // both.
    TakeSprite();
    IDirect3DDevice9* device = UiDevice();
    D3DXIMAGE_INFO info{};
    if (device != nullptr &&
        SUCCEEDED(D3DXCreateTextureFromFileInMemoryEx(device, data, dataSize, D3DX_DEFAULT, D3DX_DEFAULT,
                                                      D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                                      D3DX_FILTER_NONE, D3DX_DEFAULT, 0, &info, nullptr,
                                                      &texture)))
    {
        // This is the picture's size, not the texture's. Default dimensions round up to powers of
        // two, so a 100 x 60 picture can sit unscaled in a 128 x 64 texture with padding around
        // it.
        width = static_cast<int32_t>(info.Width);
        height = static_cast<int32_t>(info.Height);
        FindOpacity();
        return 0;
    }
    texture = nullptr;
    DropOwnSprite();
    return E_FAIL;
}

void CUiImage::FindOpacity()
{
    // Starts from false so that each early return below leaves the picture treated as translucent.
    opaque = false;
    D3DSURFACE_DESC desc{};
    if (texture == nullptr || width <= 0 || height <= 0 || FAILED(texture->GetLevelDesc(0, &desc)) ||
        UINT(width) > desc.Width || UINT(height) > desc.Height)
        return;
    switch (desc.Format) {
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
        opaque = true;
        return;
    case D3DFMT_A8R8G8B8:
        break;
    default:   // other formats are taken as translucent: they are drawn, never left out
        return;
    }
    D3DLOCKED_RECT locked{};
    // Only the picture's own area is examined; transparent padding beyond it would otherwise make
    // a solid picture count as translucent.
    const RECT area{0, 0, width, height};
    if (FAILED(texture->LockRect(0, &locked, &area, D3DLOCK_READONLY)))
        return;
    opaque = PicturePass::AllOpaque32(static_cast<const uint8_t*>(locked.pBits), locked.Pitch, width, height);
    texture->UnlockRect(0);
}

int32_t CUiImage::InvalidateDeviceObjects()
{
    if (texture != nullptr)
        texture->Release();
    texture = nullptr;
    opaque = false;
    DropOwnSprite();
    return 0;
}

int32_t CUiImage::DeleteDeviceObjects()
{
    return 0;
}

int32_t CUiImage::SetData(const void* bytes, uint32_t size)
{
    data = bytes;
    // The bytes are read again at each restore, so they must outlive this control or be replaced
    // first. A live texture is not rebuilt until it has been invalidated and restored.
    dataSize = bytes != nullptr ? size : 0;
    x = y = 0.0f;
    return 0;
}

int32_t CUiImage::Reset()
{
    data = nullptr;
    dataSize = 0;
    x = y = 0.0f;
    return 0;
}

int32_t CUiImage::CreateEmpty(int newWidth, int newHeight)
{
    TakeSprite();
    IDirect3DDevice9* device = UiDevice();
    // A blank texture has no bytes behind it, so after an invalidate RestoreDeviceObjects cannot
    // bring it back; the window must create and paint it again. FindOpacity is not called here,
    // since the painting is still to come.
    if (texture == nullptr && device != nullptr && newWidth > 0 && newHeight > 0 &&
        SUCCEEDED(D3DXCreateTexture(device, newWidth, newHeight, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture)))
    {
        width = newWidth;
        height = newHeight;
        return 0;
    }
    if (texture != nullptr)
        return E_FAIL;   // an existing texture is not replaced
    DropOwnSprite();
    return E_FAIL;
}

void CUiImage::Move(float newX, float newY)
{
    x = newX;
    y = newY;
}

void CUiImage::SetScale(float newX, float newY)
{
    scaleX = newX;
    scaleY = newY;
}

void CUiImage::SetRotation(float newCentreX, float newCentreY, float newAngle)
{
    centreX = newCentreX;
    centreY = newCentreY;
    angle = newAngle;
}

void CUiImage::SetSourceRect(int left, int top, int right, int bottom)
{
    // Frees the array that GetSourceRect handed out, so that pointer must not be kept across this
    // call. Once set, a rectangle can be replaced but not removed.
    delete[] sourceRect_;
    sourceRect_ = new int32_t[4]{left, top, right, bottom};
}

void CUiImage::Render()
{
    if (sprite != nullptr && texture != nullptr)
        DrawTexture();
}

void CUiImage::DrawTexture()
{
    // The sprite draws nothing outside Begin and End, so every draw is bracketed. Begin
    // sets linear filtering; an unrotated picture (or one turned by whole quarter turns)
    // is sampled by point instead, so a texel lands on its pixel exactly (or on a whole
    // block when scaled) and a stretched piece never blends into the texture's padding.
    if (FAILED(sprite->Begin(D3DXSPRITE_ALPHABLEND)))
        return;
    IDirect3DDevice9* device = UiDevice();
    if (IsQuarterTurn(angle) && device != nullptr)
    {
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    }
    const D3DXVECTOR2 scale(scaleX, scaleY);
    const D3DXVECTOR2 centre(centreX, centreY);
    const D3DXVECTOR2 position(x, y);
    D3DXMATRIX transform;
    // Scaling comes first, then rotation about centre, then the move to position. The centre is
    // therefore in scaled pixels: a 20 x 10 picture at scale 2 turns about its middle with centre
    // (20, 10).
    D3DXMatrixTransformation2D(&transform, nullptr, 0.0f, &scale, &centre, angle, &position);
    sprite->SetTransform(&transform);
    RECT source{};
    const RECT* part = nullptr;
    if (sourceRect_ != nullptr)
    {
        source = {sourceRect_[0], sourceRect_[1], sourceRect_[2], sourceRect_[3]};
        part = &source;
    }
    // Centre and position are null because the transform already holds both.
    sprite->Draw(texture, part, nullptr, nullptr, colour);
    sprite->End();
}

CUiImage* CreateWindowImage(const CUiWindow* window, const char* name)
{
    CUiImage* image = new CUiImage;
    CGameDataEntry* entry = window != nullptr ? window->FindImage(name) : nullptr;
    if (entry != nullptr)
        image->SetData(entry->data, entry->size);
    return image;
}

CUiImage* CreateOptionalImage(const CUiWindow* window, const char* name)
{
    CGameDataEntry* entry = window != nullptr ? window->FindImage(name) : nullptr;
    if (entry == nullptr)
        return nullptr;
    CUiImage* image = new CUiImage;
    image->SetData(entry->data, entry->size);
    return image;
}

void DeleteWindowImage(CUiImage*& image)
{
    if (image == nullptr)
        return;
    // Called through the virtual method so that a derived picture can free its own objects.
    // CUiImage's version releases nothing, so the texture must already have been invalidated.
    image->DeleteDeviceObjects();
    delete image;
    image = nullptr;
}
