/*
 * Connects a scene, its weather drops, the marker lines and the sign boards to the running
 * application through plain function pointers. BindSceneWorldHooks sets three pointers on the
 * scene it is given and six static ones on the world classes. The functions that need the
 * application, camera, scene or interface read the globals at the time of the call, and a missing
 * one gives null, zero, false or no action. Effects made here become children of the application's
 * effect root, while a plain drop goes to the parent its caller names.
 */
#include "core/hosts/GameAppSceneHooks.h"

#include "core/app/GameApp.h"
#include "core/services/GameData.h"
#include "core/services/GameDataEntry.h"
#include "core/services/ShaderEffects.h"
#include "interface/MainInterface.h"
#include "world/EffectObject.h"
#include "world/GameCamera.h"
#include "world/MarkerLines.h"
#include "world/Scene.h"
#include "world/SceneRules.h"
#include "world/SignBoard.h"
#include "world/TerrainMap.h"
#include "world/WeatherParticle.h"

namespace {

CNodeBase* EffectRoot()
{
    return g_pGameApp != nullptr ? g_pGameApp->effectRoot : nullptr;
}

// An effect object joins the root only when its effect set loaded.
void AddToEffectRoot(CEffectObject* made)
{
    CNodeBase* root = EffectRoot();
    // The object is owned here from the call on. Without a root to take it, or without its effect
    // set, it is deleted, so a caller must not use the pointer afterwards.
    if (root == nullptr || made->effectSet == nullptr) {
        delete made;
        return;
    }
    root->AddChild(made);
}

void MakeWeatherParticle(CNodeBase* root, const WeatherSpawn& spawn)
{
    if (root == nullptr)
        return;
    root->AddChild(new CWeatherParticle(spawn.position[0], spawn.position[1], spawn.position[2], spawn.speed,
                                        spawn.direction[0], spawn.direction[1], spawn.direction[2]));
}

void MakeWeatherEffect(int32_t effectNumber, const WeatherSpawn& spawn)
{
    // Tested before the object is made, which spares building one that AddToEffectRoot would
    // delete at once.
    if (EffectRoot() == nullptr)
        return;
    AddToEffectRoot(new CEffectObject(effectNumber, spawn.position[0], spawn.position[1], spawn.position[2],
                                      spawn.speed, spawn.direction[0], spawn.direction[1], spawn.direction[2]));
}

int Darkening()
{
    return g_pGameApp != nullptr && g_pGameApp->shaders != nullptr ? int(g_pGameApp->shaders->greyLevel) : 0;
}

float FrameTime()
{
    return g_pGameApp != nullptr ? g_pGameApp->elapsedTime : 0.0f;
}

void CameraOfDrops(Vec3* eye, Vec3* up)
{
    // Without a camera both vectors keep what the caller put in them, so they need a usable value
    // before the call.
    if (g_pGameCamera == nullptr)
        return;
    const CViewCamera& view = g_pGameCamera->view;
    *eye = Vec3(view.eye.x, view.eye.y, view.eye.z);
    *up = Vec3(view.up.x, view.up.y, view.up.z);
}

const TerrainData* TerrainOfDrops()
{
    return g_pScene != nullptr && g_pScene->terrain != nullptr ? &g_pScene->terrain->Grid() : nullptr;
}

void SplashEffect(int32_t effectNumber, const Vec3& at)
{
    if (EffectRoot() == nullptr)
        return;
    AddToEffectRoot(new CEffectObject(effectNumber, at.x, at.y, at.z));
}

// The streak of a weather drop stands on the drop's own pose (its matrix keeps the sixteen
// floats row by row, as D3DX does).
const D3DXMATRIX* StreakMatrix(CNodeBase* child)
{
    // The cast below reads the drop's Mat4 in place as a D3DXMATRIX. The assert stops the build
    // when the sizes differ, but says nothing about the order of the floats.
    static_assert(sizeof(Mat4) == sizeof(D3DXMATRIX), "both matrices are sixteen floats");
    // A child of another class gives null. The result points into the drop itself and is good only
    // while the drop lives.
    auto* drop = dynamic_cast<CWeatherParticle*>(child);
    return drop != nullptr ? reinterpret_cast<const D3DXMATRIX*>(&drop->worldMatrix) : nullptr;
}

// A sign board's background: the entry of that exact name in the main interface's image
// archive; none without the interface, its archive or the entry (the board stays untextured).
bool SignBoardImage(const char* name, const void** data, uint32_t* size)
{
    if (g_pMainInterface == nullptr || g_pMainInterface->archive == nullptr || name == nullptr)
        return false;
    CGameDataEntry* entry = g_pMainInterface->archive->Find(name);
    // Data and size are written only on success, and they refer to the archive's own entry, not to
    // a copy the caller would have to free.
    if (entry == nullptr || entry->data == nullptr)
        return false;
    *data = entry->data;
    *size = entry->size;
    return true;
}

}  // namespace

namespace gameapp {

void BindSceneWorldHooks(CScene* scene)
{
    if (scene == nullptr)
        return;
    // These three belong to the one scene, so each new scene needs its own call.
    scene->makeWeatherParticle = &MakeWeatherParticle;
    scene->makeWeatherEffect = &MakeWeatherEffect;
    scene->darkeningSource = &Darkening;
    // From here on the pointers are static: a further call for another scene sets them to the same
    // functions again.
    CWeatherParticle::world.frameTime = &FrameTime;
    CWeatherParticle::world.camera = &CameraOfDrops;
    CWeatherParticle::world.terrain = &TerrainOfDrops;
    CWeatherParticle::world.addEffect = &SplashEffect;
    CMarkerLines::worldMatrixOf = &StreakMatrix;
    CSignBoard::findImage = &SignBoardImage;
    const WeatherParticleWorld& drops = CWeatherParticle::world;
    // A hook added above belongs in this list as well.
    CheckHooksBound(scene->makeWeatherParticle, scene->makeWeatherEffect, scene->darkeningSource, drops.frameTime,
                    drops.camera, drops.terrain, drops.addEffect, CMarkerLines::worldMatrixOf, CSignBoard::findImage);
}

}  // namespace gameapp
