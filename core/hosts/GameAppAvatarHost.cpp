// The walking avatar's host: CPlayerAvatar's view of the running client.
#include "core/hosts/GameAppAvatarHost.h"

#include "core/app/GameApp.h"
#include "core/hosts/GameAppHandlerHost.h"
#include "core/hosts/GameAppVoice.h"
#include "core/services/GameRules.h"
#include "interface/InterfaceRoot.h"
#include "units/OtherCharacter.h"
#include "units/PlayerAvatar.h"
#include "units/PlayerShip.h"
#include "world/AvatarMeshCache.h"
#include "world/GameCamera.h"
#include "world/MapObject.h"
#include "world/MapObjectMeshCache.h"
#include "world/MeshObject.h"
#include "world/Scene.h"
#include "world/TerrainMap.h"
#include "world/TerrainQueries.h"
#include "world/UnitShadowQuads.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

D3DXMATRIX AvatarMatrix(const Mat4& m)
{
    // The bytes are copied because reading one type through a pointer to the other would break the
    // aliasing rules. The assertion proves only equal size; the order of the elements has to agree
    // as well if either type is changed.
    static_assert(sizeof(D3DXMATRIX) == sizeof(Mat4), "matrix layouts");
    D3DXMATRIX out;
    std::memcpy(static_cast<void*>(&out), &m, sizeof out);
    return out;
}

Vec3 AvatarVec(const D3DXVECTOR3& v) { return {v.x, v.y, v.z}; }

void FillEventObject(const CMapObject& object, AvatarEventObject* out)
{
    // The result points to the scene's object and does not own it, so it must not be used after
    // the object is gone. The other fields are copies taken now.
    out->object = &object;
    out->eventType = object.eventType;
    out->objectNumber = object.objectNumber;
    out->linkedIndex = object.targetEventIndex;
    out->position = AvatarVec(object.position);
}

// The event object found, described; false when none was.
bool FillFound(const CMapObject* object, AvatarEventObject* out)
{
    if (object == nullptr)
        return false;
    FillEventObject(*object, out);
    return true;
}

// The terrain under a ray from the eye: marched in 4-unit steps up to 6000 units, then
// narrowed between the last step above the ground and the first below it.
bool PickTerrainAlongRay(const TerrainData& grid, const Vec3& origin, const Vec3& direction, float* distance, Vec3* normal)
{
    // Tells whether the ray's point at distance t lies on or under the ground. Where the grid
    // gives no ground the point counts as above it, so a ray that starts outside the terrain can
    // still enter it later.
    auto below = [&](float t, float* height, WorldVec3* n) {
        const Vec3 p = origin + direction * t;
        if (GroundOnGrid(grid, p.x, 1.0e6f, p.z, height, n) != GroundHit::Hit)
            return false;
        return p.y <= *height;
    };
    float height = 0.0f;
    WorldVec3 n{0.0f, 1.0f, 0.0f};
    // The last distance known to be above the ground. If 100 is above and 104 is below, the search
    // that follows runs between 100 and 104.
    float previous = 0.0f;
    for (float t = 4.0f; t <= 6000.0f; t += 4.0f) {
        if (!below(t, &height, &n)) {
            previous = t;
            continue;
        }
        float low = previous, high = t;
        // Each turn halves the interval while low stays above the ground and high below it. Twelve
        // turns shrink 4 units to 4/4096, about 0.001.
        for (int i = 0; i < 12; ++i) {
            const float mid = 0.5f * (low + high);
            if (below(mid, &height, &n))
                high = mid;
            else
                low = mid;
        }
        // The last midpoint tested may have been the one above the ground, so height and normal
        // are taken again at high, the distance that is returned. A normal that points down is
        // then turned over, so callers get one with y of at least 0.
        below(high, &height, &n);
        *distance = high;
        *normal = n.y < 0.0f ? Vec3(-n.x, -n.y, -n.z) : Vec3(n.x, n.y, n.z);
        return true;
    }
    return false;
}

}  // namespace

CGameAppAvatarHost::~CGameAppAvatarHost()
{
    // The host owns the quad through a raw pointer. It is null until WriteAvatarShadow first needs
    // it, and deleting null does nothing.
    delete shadow_;
}

void CGameAppAvatarHost::InvalidateDeviceObjects()
{
    // The quad object itself stays; WriteAvatarShadow asks for a new buffer once Buffer() is null.
    if (shadow_ != nullptr)
        shadow_->InvalidateDeviceObjects();
}

bool CGameAppAvatarHost::InputAllowed()
{
    return m_app.HandlerHost().InputReady() != 0;
}

void CGameAppAvatarHost::SetInputAllowed(bool allowed)
{
    m_app.HandlerHost().SetInputReady(allowed ? 1 : 0);
}

bool CGameAppAvatarHost::TextInputActive()
{
    return m_app.textInputActive != FALSE;
}

// The interface reads the application's character-mode flag as its own word.
int CGameAppAvatarHost::RootCharacterMode()
{
    return m_app.characterMode ? 1 : 0;
}

void CGameAppAvatarHost::SetRootCharacterMode(int mode)
{
    m_app.characterMode = mode != 0 ? TRUE : FALSE;
}

void CGameAppAvatarHost::SetCharacterMode(int mode)
{
    // This is the same flag SetRootCharacterMode writes, so the two modes cannot differ and the
    // later call wins. A mode of 2 is stored as TRUE and read back as 1.
    m_app.characterMode = mode != 0 ? TRUE : FALSE;
}

// The main interface keeps no panel mode 2 (its side panels have types), so no panel holds back the picks.
int CGameAppAvatarHost::PanelMode()
{
    return 0;
}

// The main interface keeps no in-facility word: it reads the game state itself.
void CGameAppAvatarHost::SetInterfaceInFacility(int) {}

void CGameAppAvatarHost::RememberAvatarPosition(const Vec3& at)
{
    rememberedPosition = at;
}

void CGameAppAvatarHost::MirrorPoint(int* x, int* y)
{
    int32_t mx = *x, my = *y;
    MirrorMousePoint(mx, my, m_app.MouseMirror());
    *x = mx;
    *y = my;
}

int CGameAppAvatarHost::Random()
{
    return std::rand();
}

// No option word of the client is a floor offset, so the shadow keeps its 7.087 floor.
int CGameAppAvatarHost::FloorOffsetOption()
{
    return 0;
}

bool CGameAppAvatarHost::VoiceChatOpen()
{
    // A voice flag counts as open only when it is exactly 1; another nonzero value does not.
    return m_app.voiceTransport != nullptr &&
           (m_app.voiceTransport->FormationVoiceFlag() == 1 || m_app.voiceTransport->BrigadeVoiceFlag() == 1);
}

void CGameAppAvatarHost::SendVoiceCommand(uint32_t command)
{
    m_app.SendVoiceCommand(command, nullptr, 0);
}

void CGameAppAvatarHost::CameraSetDrag(bool on)
{
    if (m_app.camera != nullptr)
        m_app.camera->freeLook = on ? 1 : 0;
}

float CGameAppAvatarHost::CameraDistance()
{
    return m_app.camera != nullptr ? m_app.camera->distance : 30.0f;
}

void CGameAppAvatarHost::SetCameraDistance(float distance)
{
    if (m_app.camera == nullptr)
        return;
    // Current and target distance get the same value, which leaves no difference between them for
    // the camera to close.
    m_app.camera->distance = distance;
    m_app.camera->targetDistance = distance;
}

float CGameAppAvatarHost::CameraObstructedDistance()
{
    return m_app.camera != nullptr ? m_app.camera->obstructedDistance : 0.0f;
}

void CGameAppAvatarHost::CameraTurnInput(float yaw, float pitch)
{
    if (m_app.camera == nullptr)
        return;
    // The turn is assigned and not added, so a later call replaces input that is still pending.
    m_app.camera->pendingYaw = yaw;
    m_app.camera->pendingPitch = pitch;
}

void CGameAppAvatarHost::CameraOrbitAvatar(int busy1, int busy2, int busy3)
{
    if (m_app.camera != nullptr)
        m_app.camera->OrbitAvatar(busy1, busy2, busy3);
}

void CGameAppAvatarHost::CameraLookAt(const Vec3& eye, const Vec3& direction, const Vec3& up)
{
    if (m_app.camera != nullptr)
        m_app.camera->SetLookAt(D3DXVECTOR3(eye.x, eye.y, eye.z), D3DXVECTOR3(direction.x, direction.y, direction.z),
                                D3DXVECTOR3(up.x, up.y, up.z));
}

// The floor under the cursor: the nearer of the terrain along the cursor ray and the map
// objects the screen pick meets.
bool CGameAppAvatarHost::PickFloor(int x, int y, Vec3* point, Vec3* normal)
{
    CScene* scene = m_app.scene;
    CGameCamera* camera = m_app.camera;
    if (scene == nullptr || camera == nullptr)
        return false;
    // A back buffer size of 0 falls back to 800 by 600, because the unprojection divides by the
    // viewport's size. x and y have to be in the same pixels as this viewport.
    const float width = m_app.backBufferDesc.Width != 0 ? float(m_app.backBufferDesc.Width) : 800.0f;
    const float height = m_app.backBufferDesc.Height != 0 ? float(m_app.backBufferDesc.Height) : 600.0f;
    D3DVIEWPORT9 viewport{0, 0, DWORD(width), DWORD(height), 0.0f, 1.0f};
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // The same pixel is taken at depth 0 and depth 1, the near and far ends of the cursor ray. The
    // ray starts on the near plane, and both distances compared below are measured from there.
    const D3DXVECTOR3 nearScreen(float(x), float(y), 0.0f), farScreen(float(x), float(y), 1.0f);
    D3DXVECTOR3 nearWorld, farWorld;
    D3DXVec3Unproject(&nearWorld, &nearScreen, &viewport, &camera->view.projection, &camera->view.view, &identity);
    D3DXVec3Unproject(&farWorld, &farScreen, &viewport, &camera->view.projection, &camera->view.view, &identity);
    const Vec3 origin = AvatarVec(nearWorld);
    // With a direction of length 1, the terrain's t is a distance in world units and can be
    // compared with the length d. A zero direction leaves no ray to follow, so nothing is picked.
    const Vec3 direction = Vec3Normalize(AvatarVec(farWorld) - origin, Vec3());
    if (Vec3LengthSq(direction) == 0.0f)
        return false;

    bool found = false;
    // Larger than the 6000 units the terrain search can return, so without a terrain hit an object
    // hit at ordinary distances is accepted.
    float best = 1.0e9f;
    float t = 0.0f;
    Vec3 n;
    if (scene->terrain != nullptr && PickTerrainAlongRay(scene->terrain->Grid(), origin, direction, &t, &n)) {
        found = true;
        best = t;
        *point = origin + direction * t;
        *normal = n;
    }
    if (scene->mapObjectMeshes != nullptr) {
        const RayHit hit = scene->mapObjectMeshes->PickAtScreen(float(x), float(y));
        const Vec3 at = AvatarVec(hit.point);
        const float d = Vec3Length(at - origin);
        // A negative index means that no object was met. With the terrain at 120, an object at 80
        // replaces point and normal, while one at 150 leaves the terrain's.
        if (hit.index >= 0 && d < best) {
            found = true;
            *point = at;
            *normal = AvatarVec(hit.normal);
        }
    }
    // On false, point and normal have not been written, so the caller must test the result before
    // reading them.
    return found;
}

bool CGameAppAvatarHost::PickObjectAtScreen(int x, int y, AvatarPick* out)
{
    CScene* scene = m_app.scene;
    if (scene == nullptr || scene->mapObjectMeshes == nullptr)
        return false;
    const MapObjectPick pick = scene->mapObjectMeshes->PickObjectAtScreen(float(x), float(y));
    if (pick.object == nullptr)
        return false;
    out->object = pick.object;
    out->eventType = pick.object->eventType;
    out->buildingIndex = pick.object->BuildingIndex();
    out->point = AvatarVec(pick.hit.point);
    return true;
}

// The unnamed distance has no effect; the mesh cache's own pick decides which NPC is near enough.
bool CGameAppAvatarHost::PickNpcNear(int x, int y, float, AvatarPick* out)
{
    CScene* scene = m_app.scene;
    if (scene == nullptr || scene->mapObjectMeshes == nullptr)
        return false;
    CMapObject* object = scene->mapObjectMeshes->PickNpcByScreenDistance(float(x), float(y));
    if (object == nullptr)
        return false;
    out->object = object;
    out->eventType = object->eventType;
    out->buildingIndex = object->BuildingIndex();
    // This is the NPC's own position, where PickObjectAtScreen gives the point that was hit on the
    // object.
    out->point = AvatarVec(object->position);
    return true;
}

// Only the reach goes into the search; the position passed in does not influence the result.
bool CGameAppAvatarHost::TouchedEventObject(const Vec3&, float reach, AvatarEventObject* out)
{
    CScene* scene = m_app.scene;
    if (scene == nullptr || scene->mapObjectMeshes == nullptr)
        return false;
    CMapObject* object = scene->mapObjectMeshes->FindEventObjectTouchedByShip(reach);
    if (object == nullptr)
        return false;
    FillEventObject(*object, out);
    return true;
}

bool CGameAppAvatarHost::FindEventObjectInRange(int eventType, const Vec3& at, float range, AvatarEventObject* out)
{
    return FillFound(
        m_app.scene != nullptr ? m_app.scene->FindEventObjectInRange(eventType, at.x, at.y, at.z, range) : nullptr, out);
}

bool CGameAppAvatarHost::FindNearestEventObjectInRange(int eventType, const Vec3& at, float range,
                                                       AvatarEventObject* out)
{
    return FillFound(m_app.scene != nullptr
                         ? m_app.scene->FindNearestEventObjectInRange(eventType, at.x, at.y, at.z, range)
                         : nullptr,
                     out);
}

bool CGameAppAvatarHost::FindEventObjectByIndex(int index, AvatarEventObject* out)
{
    CMapObject* object = m_app.scene != nullptr ? m_app.scene->FindEventObjectByIndex(index) : nullptr;
    if (object == nullptr)
        return false;
    FillEventObject(*object, out);
    return true;
}

int CGameAppAvatarHost::VisitCharacterShop(int x, int y, const Vec3& avatar, float reach, int click)
{
    if (m_app.scene == nullptr || m_app.interfaceRoot == nullptr)
        return 0;
    COtherCharacter* character = m_app.scene->FindCharacterAtScreenPoint(x, y);
    // A character exactly at the reach still counts. One farther away gives 0, the same answer as
    // no character under the point.
    if (character == nullptr || Vec3Length(character->position - avatar) > reach)
        return 0;
    // The shop is remembered only for a character with a bazaar kind other than 0, and before the
    // request goes out. The request itself is made for kind 0 too, and its result is returned
    // unchanged.
    if (g_pPlayerAvatar != nullptr && character->bazaarKind != 0)
        g_pPlayerAvatar->shopCharacter = character;
    return m_app.interfaceRoot->RequestBazaarItemList(character->clientIndex, character->bazaarKind, click);
}

// The avatar's own pass: its ground quad, then its model blended and alpha-tested, both
// sides drawn.
void CGameAppAvatarHost::DrawAvatar(int32_t model, float animationTime, const Mat4& world)
{
    IDirect3DDevice9* device = g_pD3DDevice;
    if (device == nullptr || m_app.avatarMeshes == nullptr)
        return;
    // Until WriteAvatarShadow has made the buffer there is no quad to draw, and the avatar is
    // drawn without it.
    if (shadow_ != nullptr && shadow_->Buffer() != nullptr) {
        UnitQuadRecord quad;
        quad.modelNumber = model;
        quad.onGround = 1;
        quad.quad = shadow_->Buffer();
        m_app.avatarMeshes->DrawPlayerAvatarQuad(quad);
    }
    // Set after the quad, so that whatever its draw left in these states is overwritten before the
    // model is drawn.
    SetAvatarDrawStates(device);
    UnitDrawRecord draw;
    draw.objectType = 1;
    draw.modelNumber = model;
    draw.animationTime = animationTime;
    draw.world = AvatarMatrix(world);
    m_app.avatarMeshes->RenderPlayerAvatar(draw);
    // Culling is the only state put back here. A draw that follows must not count on the earlier
    // blending, alpha test or lighting.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

void CGameAppAvatarHost::WriteAvatarShadow(const Vec3 corners[4])
{
    if (g_pD3DDevice == nullptr)
        return;
    if (shadow_ == nullptr)
        shadow_ = new CUnitShadowQuad(nullptr);
    // The quad is made on the running device when first needed (and again after a reset).
    if (shadow_->Buffer() == nullptr && shadow_->RestoreDeviceObjects() != 0) {
        // A nonzero result of RestoreDeviceObjects is taken as failure. The return is still
        // needed, since the corners below would have no buffer to go to.
        m_app.FatalClose("Failed to create the avatar's shadow buffer.");
        return;
    }
    float c[4][3];
    for (int i = 0; i < 4; ++i) {
        c[i][0] = corners[i].x;
        c[i][1] = corners[i].y;
        c[i][2] = corners[i].z;
    }
    shadow_->WriteCorners(c);
}

namespace {

UnitDrawRecord CharacterAvatarDraw(const COtherCharacter& character)
{
    UnitDrawRecord draw;
    // Type 2 goes with another character's avatar model; the draws of the own avatar use type 1.
    draw.objectType = 2;
    draw.modelNumber = character.avatarModelNumber;
    draw.animationTime = character.animationFrame;
    draw.world = AvatarMatrix(character.worldMatrix);
    return draw;
}

}  // namespace

// Fills three draw hooks of the scene. They belong to that scene, so another scene has to be bound
// as well. The lambdas capture nothing and read the application and avatar globals at each call,
// so a replaced avatar needs no new binding.
void BindAvatarSceneDraws(CScene* scene)
{
    if (scene == nullptr)
        return;
    // Null is the own avatar: its model at its time and matrix; another character on foot
    // draws its avatar model.
    scene->drawHooks.avatar = [](CNodeBase* unit) {
        if (g_pGameApp == nullptr || g_pGameApp->avatarMeshes == nullptr)
            return;
        if (unit == nullptr) {
            const CPlayerAvatar* avatar = g_pPlayerAvatar;
            if (avatar == nullptr || !avatar->visible)
                return;
            UnitDrawRecord draw;
            draw.objectType = 1;
            draw.modelNumber = static_cast<int32_t>(avatar->modelNumber);
            draw.animationTime = avatar->animationTime;
            draw.world = AvatarMatrix(avatar->worldMatrix);
            g_pGameApp->avatarMeshes->RenderPlayerAvatar(draw);
            return;
        }
        // A unit that is not a COtherCharacter becomes null here and draws nothing. Neither does a
        // character that is not alive or has a model number of 0 or less.
        const COtherCharacter* character = dynamic_cast<const COtherCharacter*>(unit);
        if (character != nullptr && character->alive && character->avatarModelNumber > 0)
            g_pGameApp->avatarMeshes->RenderCharacterAvatar(CharacterAvatarDraw(*character));
    };
    scene->drawHooks.showsAvatar = [](COtherCharacter* character) {
        return character != nullptr && character->characterMode != 0 ? 1 : 0;
    };
    scene->drawHooks.avatarSelection = []() -> CNodeBase* {
        const CPlayerAvatar* avatar = g_pPlayerAvatar;
        // Outside character mode no object is reported as selected, even if the avatar still holds
        // a hovered one.
        if (avatar == nullptr || g_pGameApp == nullptr || !g_pGameApp->characterMode)
            return nullptr;
        // hoveredObject has lost its type, so it must have been stored from a CMapObject pointer.
        // The cast goes back to exactly that type, and the return then converts it to CNodeBase
        // with any offset between the two; a direct cast to CNodeBase would skip that adjustment.
        return static_cast<CMapObject*>(const_cast<void*>(avatar->hoveredObject));
    };
}

// Reset comes last, so it runs with the craft and its position already set. Without a craft the
// avatar is still reset, but its position is not set here.
void PlaceAvatarForMap(CGameApp& app)
{
    CPlayerAvatar* avatar = app.avatar;
    if (avatar == nullptr)
        return;
    if (app.ship != nullptr) {
        avatar->ship = app.ship;
        avatar->SetPos(app.ship->Pos());
    }
    avatar->Reset();
}

void SetAvatarDrawStates(IDirect3DDevice9* device)
{
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    // Source and destination are weighted by alpha and its complement: a pixel with alpha 192 of
    // 255 gives about three quarters of the colour and lets a quarter of the background through.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Pixels with alpha 136 or less are dropped and 137 is the first to be drawn. A dropped pixel
    // writes no depth either, so what lies behind the model's cut-out parts can still appear.
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    device->SetRenderState(D3DRS_ALPHAREF, 136);
}
