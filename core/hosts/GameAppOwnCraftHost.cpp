// The own craft's host over the application: what the craft's flight, landing and drawing
// reach of the running client.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppOwnCraftHost.h"

#include "core/services/GameRules.h"
#include "core/services/KeyboardInput.h"
#include "core/services/SoundSystem.h"
#include "gamedata/FormationManager.h"
#include "gamedata/InfoCache.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "interface/GameOptions.h"
#include "interface/MainInterface.h"
#include "windows/community/QuestHelpWindow.h"
#include "interface/SystemMessageSink.h"
#include "net/FieldWinSocket.h"
#include "net/IMWinSocket.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "units/SkillManager.h"
#include "world/EffectContext.h"
#include "world/EffectManager.h"
#include "world/EffectObject.h"
#include "world/GameCamera.h"
#include "world/MapObjectMeshCache.h"
#include "world/MeshObject.h"
#include "world/MonsterMeshCache.h"
#include "world/Object3D.h"
#include "world/Scene.h"
#include "world/TerrainMap.h"
#include "world/UnitMeshCache.h"
#include "world/WorldMaps.h"

#include <cmath>
#include <cstring>

namespace
{
D3DXMATRIX ToD3D(const Mat4& m)
{
    D3DXMATRIX out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r][c] = m.m[r][c];
    return out;
}
}  // namespace

void CGameAppOwnCraftHost::WriteFieldMessage(uint16_t type, const void* body, size_t length)
{
    if (m_app.fieldSocket != nullptr)
        m_app.fieldSocket->WriteMessage(type, body, body != nullptr ? int(length) : 0);
}

void CGameAppOwnCraftHost::WriteFieldPacket(const void* bytes, size_t length)
{
    if (m_app.fieldSocket != nullptr && bytes != nullptr)
        m_app.fieldSocket->Write(static_cast<const uint8_t*>(bytes), int(length));
}

void CGameAppOwnCraftHost::WriteImPacket(const void* bytes, size_t length)
{
    if (m_app.imSocket != nullptr && bytes != nullptr)
        m_app.imSocket->Write(static_cast<const uint8_t*>(bytes), int(length));
}

void CGameAppOwnCraftHost::ChangeBodyCondition(uint32_t low, uint32_t high, bool on)
{
    m_app.ChangeBodyCondition(low, high, on ? 1 : 0);
}

// The craft's sounds play at its position with the flag 0, as the application's other
// sounds at the craft do.
void CGameAppOwnCraftHost::PlaySound(int number, const Vec3* at)
{
    if (m_app.sound == nullptr)
        return;
    const Vec3 where = at != nullptr ? *at : Vec3(0.0f, 0.0f, 0.0f);
    m_app.sound->PlaySound(number, where.x, where.y, where.z, 0);
}

void CGameAppOwnCraftHost::StopSound(int number)
{
    if (m_app.sound != nullptr)
        m_app.sound->StopSound(number);
}

void CGameAppOwnCraftHost::AddSystemMessage(const char* text, uint32_t colour, int lineKind)
{
    if (m_app.messageSink != nullptr)
        m_app.messageSink->AddMessage(text, colour, lineKind, nullptr, 0);
}

bool CGameAppOwnCraftHost::CharacterMode()
{
    return m_app.characterMode != FALSE;
}

bool CGameAppOwnCraftHost::EngineSkillOn()
{
    return m_app.ship != nullptr && m_app.ship->skills != nullptr && m_app.ship->skills->engineSkillOn != 0;
}

void CGameAppOwnCraftHost::RaiseMoveSendCountdown(float seconds)
{
    if (g_moveSendCountdown < seconds)
        g_moveSendCountdown = seconds;
}

float CGameAppOwnCraftHost::FrameSeconds()
{
    return m_app.elapsedTime;
}

// The frame's key state as the keyboard read it at the start of the frame step.
bool CGameAppOwnCraftHost::ReadKeys(uint8_t keys[256])
{
    if (m_app.keyboard == nullptr)
        return false;
    for (int i = 0; i < 256; ++i)
        keys[i] = m_app.keyboard->GetKeyState(i);
    return true;
}

bool CGameAppOwnCraftHost::CursorPoint(int* x, int* y)
{
    POINT point{};
    if (m_app.mainWindow == nullptr || !GetCursorPos(&point) || !ScreenToClient(m_app.mainWindow, &point))
        return false;
    int32_t mx = point.x, my = point.y;
    MirrorMousePoint(mx, my, m_app.MouseMirror());
    *x = mx;
    *y = my;
    return true;
}

// The point comes as CursorPoint gives it: mirrored back (the mirror is its own inverse)
// before it becomes a screen position.
void CGameAppOwnCraftHost::MoveCursorTo(int x, int y)
{
    if (m_app.mainWindow == nullptr)
        return;
    int32_t mx = x, my = y;
    MirrorMousePoint(mx, my, m_app.MouseMirror());
    POINT point{mx, my};
    if (ClientToScreen(m_app.mainWindow, &point))
        SetCursorPos(point.x, point.y);
}

bool CGameAppOwnCraftHost::CameraMatrices(Mat4* view, Mat4* projection)
{
    if (m_app.camera == nullptr)
        return false;
    static_assert(sizeof(Mat4) == sizeof(D3DXMATRIX), "both are 4 x 4 floats, rows first");
    std::memcpy(view, &m_app.camera->view.view, sizeof *view);
    std::memcpy(projection, &m_app.camera->view.projection, sizeof *projection);
    return true;
}

void CGameAppOwnCraftHost::ScreenSize(int* width, int* height)
{
    *width = m_app.backBufferDesc.Width != 0 ? int(m_app.backBufferDesc.Width) : 800;
    *height = m_app.backBufferDesc.Height != 0 ? int(m_app.backBufferDesc.Height) : 600;
}

bool CGameAppOwnCraftHost::TextEntryActive()
{
    return m_app.textInputActive != FALSE;
}

bool CGameAppOwnCraftHost::ChatMode()
{
    return m_app.chatMode != 0;
}

void CGameAppOwnCraftHost::ClearChatMode()
{
    m_app.chatMode = 0;
}

bool CGameAppOwnCraftHost::QuestHelpPageShown()
{
    const CMainInterface* hud = g_pMainInterface;
    return hud != nullptr && hud->questHelpShown != 0 && hud->questHelpWindow != nullptr &&
           hud->questHelpWindow->PageShown();
}

int CGameAppOwnCraftHost::GameState()
{
    return m_app.gameState;
}

// Word 20 of the options.
int CGameAppOwnCraftHost::AutoLevelOption()
{
    return g_pGameOptions != nullptr ? g_pGameOptions->words[20] : 0;
}

bool CGameAppOwnCraftHost::MainWindowActive()
{
    return m_app.active != FALSE;
}

const TerrainData* CGameAppOwnCraftHost::Terrain()
{
    if (m_app.scene == nullptr || m_app.scene->terrain == nullptr)
        return nullptr;
    return &m_app.scene->terrain->Grid();
}

bool CGameAppOwnCraftHost::MapHasTerrain()
{
    return m_app.ship != nullptr && ::MapHasTerrain(m_app.ship->character.mapIndex, GameMaps()) != 0 &&
           Terrain() != nullptr;
}

float CGameAppOwnCraftHost::WaterLevel()
{
    if (m_app.scene == nullptr || m_app.scene->terrain == nullptr)
        return 0.0f;
    return m_app.scene->terrain->mapRecord.waterLevel;
}

float CGameAppOwnCraftHost::SceneHeightLimit()
{
    return m_app.scene != nullptr ? float(m_app.scene->heightMargin) : 1600.0f;
}

bool CGameAppOwnCraftHost::SceneLoaded()
{
    return m_app.scene != nullptr && m_app.scene->terrain != nullptr;
}

void CGameAppOwnCraftHost::CameraShake()
{
    if (m_app.camera != nullptr)
        m_app.camera->Shake();
}

void CGameAppOwnCraftHost::CameraCollisionJolt()
{
    if (m_app.camera != nullptr)
        m_app.camera->StartCollisionJolt();
}

void CGameAppOwnCraftHost::CameraSetView(const Vec3& eye, const Vec3& direction, float angle, float distance)
{
    if (m_app.camera != nullptr)
        m_app.camera->SetView(D3DXVECTOR3(eye.x, eye.y, eye.z), D3DXVECTOR3(direction.x, direction.y, direction.z),
                              angle, distance);
}

bool CGameAppOwnCraftHost::CameraFirstPerson()
{
    return m_app.camera != nullptr && m_app.camera->firstPerson != 0;
}

void CGameAppOwnCraftHost::CameraTogglePersonView()
{
    if (m_app.camera != nullptr)
        m_app.camera->TogglePersonView();
}

void CGameAppOwnCraftHost::CameraSetPersonView(bool firstPerson)
{
    if (m_app.camera != nullptr)
        m_app.camera->SetPersonView(firstPerson ? 1 : 0);
}

bool CGameAppOwnCraftHost::CameraFreeLook()
{
    return m_app.camera != nullptr && m_app.camera->freeLook != 0;
}

void CGameAppOwnCraftHost::SetupCamera()
{
    m_app.SetupCamera();
}

bool CGameAppOwnCraftHost::CameraEye(Vec3* eye)
{
    if (m_app.camera == nullptr)
        return false;
    const D3DXVECTOR3& e = m_app.camera->view.eye;
    *eye = Vec3(e.x, e.y, e.z);
    return true;
}

bool CGameAppOwnCraftHost::WorldToScreen(const Vec3& point, int* x, int* y, int* depth)
{
    if (m_app.camera == nullptr)
        return false;
    int width = 0, height = 0;
    ScreenSize(&width, &height);
    const float p[3] = {point.x, point.y, point.z};
    m_app.WorldToScreen(p, width, height, x, y, depth);
    return true;
}

// The spark goes into the effect list only while effects are on (the list exists); a
// terrain hit adds none while an earlier spark is still burning.
void CGameAppOwnCraftHost::AddSpark(const Vec3& at, bool terrainHit)
{
    if (m_app.effectRoot == nullptr)
        return;
    if (terrainHit && m_app.scene != nullptr && m_app.scene->FindEffectObject(kSparkEffect) != nullptr)
        return;
    AddEffectAt(kSparkEffect, at);
}

// The booster's effect rides on the craft (on the object the effects take as the own
// craft) until the unit base fades it at the booster's end. Effects are on while the effect
// list exists; one still there, fading out of an earlier boost, is not doubled.
void CGameAppOwnCraftHost::StartBoosterEffect()
{
    if (m_app.effectRoot == nullptr || m_app.ship == nullptr || m_app.ship->host != this)
        return;
    if (m_app.scene != nullptr && m_app.scene->FindEffectObject(kBoosterEffect) != nullptr)
        return;
    CEffectObject* made = new CEffectObject(EffectOwner(), kBoosterEffect);
    if (made->effectSet == nullptr) {
        delete made;
        return;
    }
    m_app.effectRoot->AddChild(made);
}

// The current map record's kind word (its event number, 8000-8999 on event maps).
int CGameAppOwnCraftHost::MapKindNumber()
{
    if (m_app.ship == nullptr || m_app.infoCache == nullptr)
        return 0;
    const MapInfo* map = m_app.infoCache->GetMapInfo(m_app.ship->mapIndex);
    return map != nullptr ? int(map->homeCity) : 0;
}

void CGameAppOwnCraftHost::DrawCraftModel(int model, const Mat4& world)
{
    if (m_app.unitMeshes == nullptr || g_pD3DDevice == nullptr)
        return;
    CMeshObject* mesh = m_app.unitMeshes->FindMesh(model);
    if (mesh == nullptr)
        return;
    mesh->worldMatrix = ToD3D(world);
    g_pD3DDevice->SetTexture(0, nullptr);   // a stage left by the ground is not the model's
    mesh->RenderModel(0, 0);
}

bool CGameAppOwnCraftHost::DrawPreviewModel(int model, const Mat4& world)
{
    IDirect3DDevice9* device = g_pD3DDevice;
    if (m_app.unitMeshes == nullptr || device == nullptr)
        return false;
    CMeshObject* mesh = m_app.unitMeshes->FindMesh(model);
    if (mesh == nullptr)
        return false;
    D3DXMATRIX view, projection, identity;
    device->GetTransform(D3DTS_VIEW, &view);
    device->GetTransform(D3DTS_PROJECTION, &projection);
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_PROJECTION, &identity);
    mesh->worldMatrix = ToD3D(world);
    device->SetTexture(0, nullptr);
    mesh->RenderModel(1, 0);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    return true;
}

// A slot keeps its mesh across frames, while the effect cache may have swept it since: only
// a mesh the cache still holds is drawn.
void CGameAppOwnCraftHost::DrawEffectSlotMesh(void* mesh, const Mat4& world)
{
    IDirect3DDevice9* device = g_pD3DDevice;
    if (device == nullptr || m_app.effects == nullptr || !m_app.effects->HoldsMeshObject(mesh))
        return;
    CMeshObject* object = static_cast<CMeshObject*>(mesh);
    D3DXMATRIX view, projection, identity;
    device->GetTransform(D3DTS_VIEW, &view);
    device->GetTransform(D3DTS_PROJECTION, &projection);
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_PROJECTION, &identity);
    object->worldMatrix = ToD3D(world);
    object->RenderModel(0, 0);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
}

// A mesh of the effect cache drawn on its own, not by an effect (which gives it the
// effect's colour): with the materials of its own file.
bool CGameAppOwnCraftHost::DrawPreviewMesh(const char* name, const Mat4& world)
{
    if (m_app.effects == nullptr || name == nullptr)
        return false;
    EffectMesh* mesh = m_app.effects->GetMesh(name);
    if (mesh == nullptr || mesh->object == nullptr)
        return false;
    CMeshObject* object = static_cast<CMeshObject*>(mesh->object);
    const uint8_t kind = object->kind;
    object->kind = 0;
    if (g_pD3DDevice != nullptr)
        g_pD3DDevice->SetTexture(0, nullptr);   // a texture the model left is not the mesh's
    DrawEffectSlotMesh(object, world);
    object->kind = kind;
    return true;
}

const ItemInfo* CGameAppOwnCraftHost::ShopPreviewArmour()
{
    const CMainInterface* hud = g_pMainInterface;
    if (m_app.gameState != 8 || hud == nullptr)
        return nullptr;
    const std::shared_ptr<CItemInstance>& armour = hud->previewItems[kEquipArmour];
    return armour ? armour->GetRealInfo() : nullptr;
}

// The craft's own formation manager answers for the formation.
bool CGameAppOwnCraftHost::IsFormationFlight()
{
    return m_app.ship != nullptr && m_app.ship->formation != nullptr && m_app.ship->formation->IsFormationFlight() != 0;
}

int CGameAppOwnCraftHost::FormationRole()
{
    return m_app.ship != nullptr && m_app.ship->formation != nullptr ? m_app.ship->formation->role : 0;
}

void CGameAppOwnCraftHost::LeaveFormationFlight()
{
    if (m_app.ship != nullptr && m_app.ship->formation != nullptr)
        m_app.ship->formation->LeaveFormationFlight();
}

namespace {

bool IsChildOf(const CNodeBase* root, const CNodeBase* node)
{
    for (const CNodeBase* child = root != nullptr ? root->firstChild : nullptr; child != nullptr; child = child->next)
        if (child == node)
            return true;
    return false;
}

}  // namespace

// The engine effect reads the pose kept here: it ends with the host.
CGameAppOwnCraftHost::~CGameAppOwnCraftHost()
{
    if (m_engineEffect != nullptr && IsChildOf(m_app.effectRoot, m_engineEffect)) {
        m_engineEffect->poseMatrix = nullptr;
        m_engineEffect->alive = 0;
    }
    ReleaseShadowQuad();
    // The spray and dust must not reach their owner once it is gone.
    if (m_groundOwner != nullptr && m_app.effectRoot != nullptr)
        for (CNodeBase* node = m_app.effectRoot->firstChild; node != nullptr; node = node->next)
            if (node->parent == m_groundOwner) {
                node->parent = nullptr;
                node->alive = 0;
            }
    if (m_groundOwner != nullptr && g_effectContext.ownCraft == m_groundOwner)
        g_effectContext.ownCraft = nullptr;
    if (m_groundOwner != nullptr && m_app.ship != nullptr && m_app.ship->skillEffects->owner == m_groundOwner)
        m_app.ship->skillEffects->owner = nullptr;
    delete m_groundOwner;
}

// The craft's targets are the scene's units.
int CGameAppOwnCraftHost::CharacterIndexOf(const void* unit)
{
    const COtherCharacter* character =
        dynamic_cast<const COtherCharacter*>(static_cast<const CNodeBase*>(unit));
    return character != nullptr ? int(character->clientIndex) : -1;
}

CObject3D* OwnCraftObject(CGameApp& app)
{
    CGameAppOwnCraftHost* host = app.ownCraftHost;
    if (host == nullptr || app.ship == nullptr || app.ship->host != host)
        return nullptr;
    return host->EffectOwner();
}

CObject3D* CGameAppOwnCraftHost::GroundEffectOwner()
{
    if (m_groundOwner == nullptr)
        m_groundOwner = new CObject3D();
    FollowCraft();
    return m_groundOwner;
}

void CGameAppOwnCraftHost::FollowCraft()
{
    const CPlayerShip* ship = m_app.ship;
    if (m_groundOwner == nullptr || ship == nullptr)
        return;
    m_groundOwner->position = ship->Pos();
    m_groundOwner->direction = ship->Dir();
    m_groundOwner->side = ship->side;
    m_groundOwner->up = Vec3(ship->up[0], ship->up[1], ship->up[2]);
    m_groundOwner->worldMatrix = ship->WorldMatrix();
    // Shots that hit the craft ask this object whether its shield holds.
    m_groundOwner->shieldUp = ship->values.shieldUp;
}

void CGameAppOwnCraftHost::EndGroundEffects()
{
    if (m_groundOwner == nullptr)
        return;
    EndOwnerEffectObjects(m_app.effectRoot, m_groundOwner, kWaterSprayEffect);
    EndOwnerEffectObjects(m_app.effectRoot, m_groundOwner, kGroundDustEffect);
}

void CGameAppOwnCraftHost::ChangeGroundEffects(int contact, float height)
{
    if (m_app.effectRoot == nullptr)
        return;
    ChangeGroundContactEffects(m_app.effectRoot, GroundEffectOwner(), contact, height);
}

// The craft's ray questions against the scene's map objects; the wider pre-test takes
// every candidate within the no-hit distance.
float CGameAppOwnCraftHost::RayMapObjects(MapObjectRay kind, const Vec3& origin, const Vec3& direction, Vec3* normal)
{
    CMapObjectMeshCache* cache = m_app.scene != nullptr ? m_app.scene->mapObjectMeshes : nullptr;
    const float lengthSquared = Vec3Dot(direction, direction);
    if (cache == nullptr || !(lengthSquared > 0.0f) || !std::isfinite(lengthSquared))
        return kNoRayHit;
    const D3DXVECTOR3 start(origin.x, origin.y, origin.z);
    const D3DXMATRIX ray = CMapObjectMeshCache::RayMatrix(start, D3DXVECTOR3(direction.x, direction.y, direction.z));
    RayHit hit;
    switch (kind) {
    case MapObjectRay::Any: hit = cache->IntersectRay(ray, start); break;
    case MapObjectRay::Building: hit = cache->IntersectRayBuilding(ray, start); break;
    case MapObjectRay::NonBuilding: hit = cache->IntersectRayNonBuilding(ray, start); break;
    case MapObjectRay::WithMargin: hit = cache->IntersectRayWithMargin(ray, start, kNoRayHit); break;
    }
    if (hit.index < 0 || !(hit.distance < kNoRayHit))
        return kNoRayHit;
    if (normal != nullptr)
        *normal = Vec3(hit.normal.x, hit.normal.y, hit.normal.z);
    return hit.distance;
}

// The pick matrices of the craft's six rays from one point.
static void ShipRayMatrices(const Vec3& origin, const Vec3 (&directions)[6], D3DXMATRIX (&picks)[6])
{
    const D3DXVECTOR3 start(origin.x, origin.y, origin.z);
    for (int i = 0; i < 6; ++i)
        picks[i] = CMapObjectMeshCache::RayMatrix(start, D3DXVECTOR3(directions[i].x, directions[i].y, directions[i].z));
}

// The path step's six guard rays in one pass of the map-object mesh cache over the objects
// near the craft, each ray only as long as its guard.
float CGameAppOwnCraftHost::RayMapObjectsAroundShip(const Vec3& origin, const Vec3 (&directions)[6],
                                                    const float (&lengths)[6])
{
    CMapObjectMeshCache* cache = m_app.scene != nullptr ? m_app.scene->mapObjectMeshes : nullptr;
    if (cache == nullptr)
        return kNoRayHit;
    D3DXMATRIX picks[6];
    ShipRayMatrices(origin, directions, picks);
    const RayHit hit = cache->IntersectShipRays(picks, lengths);
    return hit.index >= 0 && hit.distance < kNoRayHit ? hit.distance : kNoRayHit;
}

// The scene's monster mesh cache answers with the first ray that hits a monster's model
// within its length; it notes that monster's position on the own craft.
float CGameAppOwnCraftHost::RayMonsters(const Vec3& origin, const Vec3 (&directions)[6], const float (&lengths)[6],
                                        Vec3* normal, int32_t* clientIndex)
{
    CMonsterMeshCache* cache = m_app.scene != nullptr ? m_app.scene->monsterMeshes : nullptr;
    if (cache == nullptr)
        return kNoRayHit;
    D3DXMATRIX picks[6];
    ShipRayMatrices(origin, directions, picks);
    float radius = 0.0f;
    int32_t index = 0;
    const RayHit hit = cache->IntersectMonstersAroundShip(picks, lengths, &radius, &index);
    if (hit.index < 0 || !(hit.distance < kNoRayHit))
        return kNoRayHit;
    if (normal != nullptr)
        *normal = Vec3(hit.normal.x, hit.normal.y, hit.normal.z);
    if (clientIndex != nullptr)
        *clientIndex = index;
    return hit.distance;
}

void CGameAppOwnCraftHost::UpdateEngineEffect()
{
    // The ground effects' owner takes this frame's pose with the engine's.
    FollowCraft();
    CPlayerShip* ship = m_app.ship;
    CNodeBase* root = m_app.effectRoot;
    // The root deletes an object whose effects have all ended: only a child still in it
    // is the one made here.
    if (m_engineEffect != nullptr && (!IsChildOf(root, m_engineEffect) || !m_engineEffect->alive))
        m_engineEffect = nullptr;
    const ItemInfo* engine = ship != nullptr && ship->engineItem != nullptr && ship->itemStore
                                 ? ship->itemStore->ResolveItemInfo(ship->engineItem)
                                 : nullptr;
    const int32_t number = engine != nullptr ? static_cast<int32_t>(engine->modelNumber) : 0;
    const uint64_t bits = ship != nullptr ? ship->bodyCondition & (0x80 | 0x100 | 0x200 | 0x400) : 0;
    // A craft with its engine mount shows the flame there, with the throttle bits it shows
    // now (also while its model has no set to pass them on): this object stands in only for
    // a craft without one.
    CEffectObject* mount = ship != nullptr ? ship->Mount(kMountEngine) : nullptr;
    const bool mounted = mount != nullptr;
    if (mounted && bits != 0 && mount->mask != bits)
        mount->SetBodyCondition(bits);
    const bool wanted = root != nullptr && ship != nullptr && ship->host == this && number != 0 && bits != 0 &&
                        !mounted && m_app.gameState == GAMESTATE_FIELD && !m_app.characterMode;
    if (m_engineEffect != nullptr && (!wanted || number != m_engineNumber)) {
        m_engineEffect->alive = 0;
        m_engineEffect = nullptr;
    }
    if (!wanted)
        return;
    // The effect object faces along the pose's third row turned round: the craft's own
    // pose with that row reversed faces it the craft's way.
    m_enginePose = ship->WorldMatrix();
    for (int c = 0; c < 3; ++c)
        m_enginePose.m[2][c] = -m_enginePose.m[2][c];
    if (m_engineEffect == nullptr) {
        CEffectObject* made = new CEffectObject(&m_enginePose, number);
        if (made->effectSet == nullptr) {
            delete made;
            return;
        }
        made->objectType = kEffectObjectType;
        root->AddChild(made);
        m_engineEffect = made;
        m_engineNumber = number;
    }
    m_engineEffect->SetBodyCondition(bits);
}
