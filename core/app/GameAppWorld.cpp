// The application's world helpers: the camera set-up, the projection of a world point to
// the screen, and the own character's body-condition bits.
#include "core/app/GameApp.h"

#include "core/services/GameRules.h"
#include "units/PlayerAvatar.h"
#include "units/PlayerShip.h"
#include "world/GameCamera.h"

#include <cmath>

namespace
{
// The largest screen coordinate handed out: far beyond any screen, well inside an int.
constexpr float kScreenLimit = 1.0e6f;

int ClampToInt(float value)
{
    if (!(value == value))
        return 0;
    if (value > kScreenLimit)
        return int(kScreenLimit);
    if (value < -kScreenLimit)
        return -int(kScreenLimit);
    return int(value);
}
}  // namespace

void CGameApp::WorldToScreen(const float point[3], int width, int height, int* x, int* y, int* depth)
{
    *x = *y = *depth = 0;
    if (camera == nullptr)
        return;
    D3DXMATRIX viewport;
    D3DXMatrixIdentity(&viewport);
    viewport._11 = float(width) * 0.5f;
    viewport._22 = -float(height) * 0.5f;
    viewport._41 = float(width) * 0.5f;
    viewport._42 = float(height) * 0.5f;
    D3DXMATRIX m = camera->view.view * camera->view.projection * viewport;
    const D3DXVECTOR4 p(point[0], point[1], point[2], 1.0f);
    D3DXVECTOR4 out;
    D3DXVec4Transform(&out, &p, &m);
    // Behind the eye, or no number at all: no screen point, depth 0.
    if (!(out.w > 0.0f) || !std::isfinite(out.w) || !std::isfinite(out.x) || !std::isfinite(out.y))
        return;
    *x = ClampToInt(out.x / out.w);
    *y = ClampToInt(out.y / out.w);
    *depth = ClampToInt(out.w);
}

void CGameApp::SetupCamera()
{
    if (camera == nullptr)
        return;
    const float aspect = backBufferDesc.Height != 0 ? float(backBufferDesc.Width) / float(backBufferDesc.Height) : 4.0f / 3.0f;
    if (characterMode && avatar != nullptr)
    {
        D3DXVECTOR3 position(avatar->position[0], avatar->position[1], avatar->position[2]);
        position.y += GetAvatarModelHeight(avatar->modelNumber);
        camera->SetFollowView(position, D3DXVECTOR3(avatar->direction[0], avatar->direction[1], avatar->direction[2]));
    }
    else if (ship != nullptr)
    {
        camera->SetView(D3DXVECTOR3(ship->position[0], ship->position[1], ship->position[2]),
                        D3DXVECTOR3(ship->direction[0], ship->direction[1], ship->direction[2]), 0.24153846f, 30.0f);
    }
    camera->view.SetProjParams(D3DX_PI / 3.0f, aspect, 1.0f, 100000.0f);
}
