// The screen fade's device objects and draw (Direct3D side of CScreenFade).
#include "interface/ScreenFade.h"

#include "interface/UiContext.h"

namespace {

void ReleaseFadeObjects(CScreenFade* fade)
{
    if (fade->sprite != nullptr)
        fade->sprite->Release();
    if (fade->texture != nullptr)
        fade->texture->Release();
    fade->sprite = nullptr;
    fade->texture = nullptr;
    // With the hook cleared, the destructor does not release again after DeleteDeviceObjects.
    fade->releaseDeviceObjects = nullptr;
}

} // namespace

int32_t CScreenFade::RestoreDeviceObjects()
{
    IDirect3DDevice9* device = UiDevice();
    if (device == nullptr)
        return E_FAIL;
    // Set before anything is created, so the destructor also releases a half-made pair, such as a
    // sprite without its texture.
    releaseDeviceObjects = ReleaseFadeObjects;
    // The sprite lives from the first restore to DeleteDeviceObjects; a device reset only
    // resets it, so no restore leaves an earlier sprite behind.
    if (sprite != nullptr)
        sprite->OnResetDevice();
    else if (FAILED(D3DXCreateSprite(device, &sprite)))
        sprite = nullptr;
    // A managed texture survives a device reset, so later restores keep the one already made.
    if (texture == nullptr &&
        SUCCEEDED(device->CreateTexture(1, 1, 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &texture, nullptr)))
    {
        D3DLOCKED_RECT locked{};
        if (SUCCEEDED(texture->LockRect(0, &locked, nullptr, 0)))
        {
            *static_cast<uint16_t*>(locked.pBits) = 0xFFFF;   // white, opaque
            texture->UnlockRect(0);
        }
    }
    // Zero is returned even when a creation failed; Render checks both pointers and then draws
    // nothing.
    return 0;
}

int32_t CScreenFade::InvalidateDeviceObjects()
{
    if (sprite != nullptr)
        sprite->OnLostDevice();
    return 0;
}

int32_t CScreenFade::DeleteDeviceObjects()
{
    ReleaseFadeObjects(this);
    return 0;
}

void CScreenFade::Render()
{
    uint32_t cover = 0;
    if (sprite == nullptr || texture == nullptr || !CoverColour(&cover))
        return;
    if (FAILED(sprite->Begin(D3DXSPRITE_ALPHABLEND)))
        return;
    // Scaling the single texel by the screen size makes it cover the whole screen: at 1024 x 768
    // the factors are 1024 and 768. The texel is white, so the cover colour passed to Draw comes
    // through unchanged.
    const D3DXVECTOR2 scale(static_cast<float>(UiScreenWidth()), static_cast<float>(UiScreenHeight()));
    D3DXMATRIX transform;
    D3DXMatrixTransformation2D(&transform, nullptr, 0.0f, &scale, nullptr, 0.0f, nullptr);
    sprite->SetTransform(&transform);
    sprite->Draw(texture, nullptr, nullptr, nullptr, cover);
    sprite->End();
}
