// The own craft's ground shadow: the four corners its terrain probe finds each frame go
// into a four-vertex quad buffer, which the unit mesh cache draws with the last texture of
// the craft's model under the craft.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppOwnCraftHost.h"

#include "units/PlayerShip.h"
#include "world/UnitMeshCache.h"
#include "world/UnitShadowQuads.h"

void CGameAppOwnCraftHost::ReleaseShadowQuad()
{
    if (m_shadowQuad != nullptr)
        m_shadowQuad->Release();
    m_shadowQuad = nullptr;
    m_shadowDevice = nullptr;
}

// The buffer belongs to the device it was made on: a new device gets a new buffer.
void CGameAppOwnCraftHost::WriteShadowQuad(const Vec3 corners[4])
{
    if (g_pD3DDevice == nullptr)
        return;
    if (m_shadowDevice != g_pD3DDevice)
        ReleaseShadowQuad();
    if (m_shadowQuad == nullptr) {
        m_shadowQuad = CreateUnitQuadBuffer(g_pD3DDevice);
        m_shadowDevice = m_shadowQuad != nullptr ? g_pD3DDevice : nullptr;
    }
    const float points[4][3] = {{corners[0].x, corners[0].y, corners[0].z},
                                {corners[1].x, corners[1].y, corners[1].z},
                                {corners[2].x, corners[2].y, corners[2].z},
                                {corners[3].x, corners[3].y, corners[3].z}};
    WriteUnitQuadCorners(m_shadowQuad, points);
}

void CGameAppOwnCraftHost::DrawShadowQuad()
{
    CPlayerShip* ship = m_app.ship;
    if (ship == nullptr || m_app.unitMeshes == nullptr || m_shadowQuad == nullptr || m_shadowDevice != g_pD3DDevice)
        return;
    UnitQuadRecord quad;
    quad.modelNumber = ship->craftModel;
    quad.onGround = ship->shadowOn;
    quad.state = ship->moveState;
    quad.quad = m_shadowQuad;
    m_app.unitMeshes->DrawUnitQuad(quad);
}
