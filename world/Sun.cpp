/*
 * Keeps the sun at a fixed distance from the eye, drives its effect set and decides whether the
 * lens flare is drawn. Tick places the sun against the scene's first light, projects it to the
 * screen, derives the flare points, brightness and glow size, and then updates the effects.
 * RenderFlare relies on the position and screen point the last Tick left, so Tick must come first
 * in a frame. Scene, camera, app and craft may each be null, and fallback values then apply.
 */
#include "world/Sun.h"

#include "core/app/GameApp.h"
#include "units/PlayerShip.h"
#include "world/BodyConditionEffectSet.h"
#include "world/GameCamera.h"
#include "world/LensFlare.h"
#include "world/MapObject.h"
#include "world/MatrixConvert.h"
#include "world/MeshEffect.h"
#include "world/MeshObject.h"
#include "world/ParticleSystem.h"
#include "world/Scene.h"
#include "world/SpriteEffect.h"
#include "world/TerrainMap.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

D3DXVECTOR3 Normalised(const D3DXVECTOR3& v)
{
    D3DXVECTOR3 out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

}  // namespace

CSun::CSun()
{
    // Read once, so the scene must have its flare before the sun is built. The flare is borrowed;
    // the destructor frees only the effect set.
    lensFlare = g_pScene != nullptr ? g_pScene->lensFlare : nullptr;
    const D3DXVECTOR3 s = SunDirection();
    const D3DXVECTOR3 craft = g_pPlayerShip != nullptr ? D3DXVECTOR3(g_pPlayerShip->position[0],
                                                                      g_pPlayerShip->position[1],
                                                                      g_pPlayerShip->position[2])
                                                       : D3DXVECTOR3(0, 0, 0);
    // The light direction points away from the sun, hence the minus: light falling along (0, -1,
    // 0) puts the sun 300 above the craft. Tick later replaces this position.
    position = craft - s * 300.0f;
    const D3DXVECTOR3 at = position + D3DXVECTOR3(1, 0, 0), up(0, 1, 0);
    D3DXMATRIX look;
    D3DXMatrixLookAtRH(&look, &position, &at, &up);
    // Inverting a view matrix gives the matrix that places an object at that eye point. Tick
    // rewrites only the translation, so the rotation set here stays.
    D3DXMatrixInverse(&worldMatrix, nullptr, &look);
    char name[16];
    std::snprintf(name, sizeof name, "%08u", kEffectNumber);
    LoadEffectSet(name);
    conditionMask = 10;
    if (effectSet != nullptr) {
        effectSet->SetWorldMatrix(ToMat4(worldMatrix));
        effectSet->ChangeBodyCondition(10);
    }
}

CSun::~CSun()
{
    FreeEffectSet(effectSet);
}

void CSun::LoadEffectSet(const char* name)
{
    FreeEffectSet(effectSet);
    CBodyConditionEffectSet* fresh = new CBodyConditionEffectSet;
    if (!fresh->Load(name)) {
        delete fresh;
        return;
    }
    effectSet = fresh;
    effectSet->InitDeviceObjects();
    effectSet->RestoreDeviceObjects();
}

D3DXVECTOR3 CSun::SunDirection() const
{
    // Without a scene the light falls straight down, which puts the sun overhead.
    if (g_pScene == nullptr)
        return D3DXVECTOR3(0, -1, 0);
    const D3DVECTOR& d = g_pScene->lights[0].Direction;
    return D3DXVECTOR3(d.x, d.y, d.z);
}

D3DXVECTOR3 CSun::Eye() const
{
    return g_pGameCamera != nullptr ? g_pGameCamera->view.eye : D3DXVECTOR3(0, 0, 0);
}

int CSun::Width() const { return g_pGameApp != nullptr ? int(g_pGameApp->backBufferDesc.Width) : 0; }
int CSun::Height() const { return g_pGameApp != nullptr ? int(g_pGameApp->backBufferDesc.Height) : 0; }

bool CSun::InFlareRange(int x, int y, int depth, int width, int height)
{
    // The bounds are exclusive: at a width of 800, x may run from -299 to 1099. The margin keeps
    // the flare alive while the sun is just outside the picture.
    return x > -300 && x < width + 300 && y > -300 && y < height + 300 && depth > 0;
}

bool CSun::OnScreen() const
{
    return InFlareRange(screenX, screenY, screenDepth, Width(), Height());
}

namespace {
float HalfDiagonal(int width, int height)
{
    // For 800 x 600 this is the root of 400² + 300², which is 500.
    return std::sqrt(float(width) * 0.5f * float(width) * 0.5f + float(height) * 0.5f * float(height) * 0.5f);
}
}  // namespace

float CSun::BrightnessAt(float k, int width, int height)
{
    const float j = HalfDiagonal(width, height);
    if (k == 0.0f || j <= 0.0f)
        return 0.5f;
    // With a half diagonal of 500, k = 250 gives 0.25, and anything from 500 on is held at 0.
    const float b = 0.5f - 0.5f * k / j;
    return b < 0.0f ? 0.0f : (b > 0.5f ? 0.5f : b);
}

float CSun::GlowSizeAt(float c, int width, int height)
{
    const float j = HalfDiagonal(width, height);
    float g = 30.0f;
    // These two cases also keep a zero-size screen away from the division, since c is then either
    // above j or 0.
    if (c > j)
        g = 30.0f;
    else if (c == 0.0f)
        g = 100.0f;
    else
        g = 100.0f - 100.0f * c / j;
    // The lower limit takes hold before the half diagonal: with j = 500, c = 250 gives 50, but c =
    // 350 already gives 30.
    return g < 30.0f ? 30.0f : (g > 100.0f ? 100.0f : g);
}

void CSun::Tick()
{
    const D3DXVECTOR3 s = SunDirection(), e = Eye();
    const int w = Width(), h = Height();
    // Measured from the eye, so moving the camera never brings the sun nearer.
    position = e - s * 8000.0f;
    if (g_pGameApp != nullptr) {
        const float p[3] = {position.x, position.y, position.z};
        g_pGameApp->WorldToScreen(p, w, h, &screenX, &screenY, &screenDepth);
    }
    if (OnScreen()) {
        // The flare line from near the sun through a point ahead of the eye.
        const D3DXVECTOR3 start = e - s * 300.0f;
        const D3DXVECTOR3 d = g_pGameCamera != nullptr ? Normalised(g_pGameCamera->view.direction)
                                                        : D3DXVECTOR3(0, 0, 1);
        const D3DXVECTOR3 ahead = e + d * 200.0f;
        // The line runs on past the point ahead of the eye, so later elements fall on the far side
        // of the view's middle from the sun.
        const D3DXVECTOR3 end = start + (ahead - start) * 1.7f;
        for (int i = 0; i < kElements; ++i) {
            // Element 0 sits in the sun's direction. Element 6 lies at 0.6 x 1.7 = 1.02 of the way
            // to the point ahead, close to the middle of the view.
            const D3DXVECTOR3 point = start + (end - start) * (float(i) * 0.1f);
            // Each point is pulled to 80 units from the eye along its own line of sight, which
            // keeps its place on screen but gives all elements the same distance.
            elementPositions[i] = e + Normalised(point - e) * 80.0f;
        }
        // Brightness by the distance to the own craft on screen.
        int craftX = 0, craftY = 0, craftDepth = 0;
        if (g_pGameApp != nullptr && g_pPlayerShip != nullptr)
            g_pGameApp->WorldToScreen(g_pPlayerShip->position.data(), w, h, &craftX, &craftY, &craftDepth);
        flareBrightness = BrightnessAt(std::hypot(float(screenX - craftX), float(screenY - craftY)), w, h);
        // The glow size by the distance to the screen centre.
        glowSize = GlowSizeAt(std::hypot(float(screenX) - float(w) * 0.5f, float(screenY) - float(h) * 0.5f), w, h);
    } else {
        // Away from the screen or behind the eye: the smallest glow, as beyond half the diagonal.
        glowSize = 30.0f;
    }
    worldMatrix._41 = position.x;
    worldMatrix._42 = position.y;
    worldMatrix._43 = position.z;
    if (effectSet != nullptr) {
        const bool night = g_pScene != nullptr && g_pScene->isNight == 1;
        const uint64_t wanted = night ? 4 : 10;
        // 10 is bits 8 and 2, and shares no bit with 4, so the condition changes only on a switch
        // between day and night and not on every Tick.
        if ((conditionMask & wanted) == 0) {
            conditionMask = wanted;
            effectSet->ChangeBodyCondition(conditionMask);
        }
        effectSet->SetWorldMatrix(ToMat4(worldMatrix));
        D3DXMATRIX condition = worldMatrix;
        // Condition 8 gets a matrix of its own, 100 units nearer the eye than the sun's 8000.
        const D3DXVECTOR3 near8 = e - s * 7900.0f;
        condition._41 = near8.x;
        condition._42 = near8.y;
        condition._43 = near8.z;
        effectSet->SetConditionMatrix(8, ToMat4(condition));
        effectSet->Tick(g_pGameApp != nullptr ? g_pGameApp->elapsedTime : 0.0f);
        // Written again on every Tick, because starting a sprite effect sets its word back to 0.
        HandOutGlowSize(*effectSet, glowSize);
    }
}

void CSun::HandOutGlowSize(CBodyConditionEffectSet& set, float glow)
{
    // The fraction is cut off, so 64.9 is handed out as 64.
    const int32_t value = int32_t(glow);
    for (auto& entry : set.conditions)
        for (CBodyConditionEffect* effect : entry.second->effects) {
            if (effect == nullptr || effect->instance == nullptr)
                continue;
            // The casts trust the kind, so it must match the real type of the instance. Other
            // kinds receive nothing.
            switch (effect->file.kind) {
            case EFFECT_KIND_MESH: static_cast<CMeshEffect*>(effect->instance)->word = value; break;
            case EFFECT_KIND_SPRITE: static_cast<CSpriteEffect*>(effect->instance)->word = value; break;
            case EFFECT_KIND_PARTICLES: static_cast<CParticleSystem*>(effect->instance)->word = value; break;
            default: break;
            }
        }
}

bool CSun::Hidden() const
{
    const D3DXVECTOR3 e = Eye();
    const D3DXVECTOR3 u = Normalised(position - e);
    if (g_pScene != nullptr) {
        const D3DXVECTOR3 at = e + u, up(0, 1, 0);
        D3DXVECTOR3 upVector = up;
        // An up vector parallel to the line of sight would leave the look-at matrix without a
        // usable side axis, so z takes over when the sun is almost straight above or below.
        if (std::fabs(u.y) > 0.999f)
            upVector = D3DXVECTOR3(0, 0, 1);
        D3DXMATRIX pick;
        D3DXMatrixLookAtLH(&pick, &e, &at, &upVector);
        float nearest = 10000.0f;
        for (CMapObject* object : g_pScene->visibleObjects) {
            if (object == nullptr || object->info == nullptr || object->mesh == nullptr)
                continue;
            // The ray test works on the mesh's own pose and matrix, so this object's values must
            // be put in first.
            object->mesh->SetAnimationTime(object->animationTime);
            object->mesh->worldMatrix = object->worldMatrix;
            const RayHit hit = object->mesh->IntersectRay(pick, e.x, e.y, e.z, 10000.0f, 1, 0);
            if (hit.distance < nearest)
                nearest = hit.distance;
        }
        // The search starts at the ray's full range, so any hit closer than 10000 hides the sun,
        // and the terrain need not be sampled.
        if (nearest < 10000.0f)
            return true;
        CTerrainMap* terrain = g_pScene->terrain;
        if (terrain != nullptr && terrain->grid.tileCountX > 0 && terrain->grid.tileCountZ > 0) {
            const float width = float(terrain->grid.tileCountX) * 40.0f;
            const float depth = float(terrain->grid.tileCountZ) * 40.0f;
            // The ray is sampled every 40 units, one tile's width, which makes up to 200 height
            // tests over the 8000 to the sun.
            for (float t = 0.0f; t < 8000.0f; t += 40.0f) {
                const D3DXVECTOR3 p = e + u * t;
                // Points off the grid are skipped instead of ending the walk, since a ray from
                // outside may still cross the map further on.
                if (p.x < 0.0f || p.x > width || p.z < 0.0f || p.z > depth)
                    continue;
                if (p.y < terrain->GetGroundHeight(p.x, p.y, p.z))
                    return true;
            }
        }
    }
    return false;
}

void CSun::RenderFlare()
{
    // Hidden comes last because it tests the visible objects and walks the terrain; the cheap
    // checks spare that work when no flare could show.
    if (lensFlare == nullptr || !OnScreen() || Hidden())
        return;
    lensFlare->RenderElements(this);
}
