#include "core/hosts/GameAppUnitWorld.h"
#include "core/hosts/GameAppAvatarHost.h"
#include "core/hosts/GameAppHudStatus.h"

#include "core/app/GameApp.h"
#include "core/hosts/GameAppOwnCraftHost.h"
#include "core/services/ViewFrustum.h"
#include "gamedata/InfoCache.h"
#include "gamedata/ItemStore.h"
#include "interface/GameOptions.h"
#include "interface/SystemMessageSink.h"
#include "interface/TextBalloon.h"
#include "core/services/SoundSystem.h"
#include "core/services/GameRules.h"
#include "gamedata/AttackCountdown.h"
#include "gamedata/FormationManager.h"
#include "world/EffectBearingObject.h"
#include "world/MapObject.h"
#include "world/SceneRules.h"
#include "world/WeatherParticle.h"
#include "world/WorldMaps.h"
#include "net/FieldWinSocket.h"
#include "frontend/TutorialManager.h"
#include "units/FieldItemObject.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/OwnCraftHost.h"
#include "units/PlayerShip.h"
#include "units/PlayerWeapon.h"
#include "world/EffectManager.h"
#include "world/EffectObject.h"
#include "world/GameCamera.h"
#include "world/MeshObject.h"
#include "world/MonsterMeshCache.h"
#include "world/AvatarMeshCache.h"
#include "world/EffectContext.h"
#include "world/UnitMeshCache.h"
#include "world/UnitShadowQuads.h"
#include "world/Scene.h"
#include "world/TerrainMap.h"
#include "world/TerrainQueries.h"

#include <algorithm>
#include <cstring>

namespace {
// Each effect object of the effect list, as the effect object it is.
template <class F>
void ForEachEffectObject(CNodeBase* root, F f)
{
    if (root == nullptr)
        return;
    for (CNodeBase* child = root->firstChild; child != nullptr; child = child->next)
        if (CEffectObject* effect = dynamic_cast<CEffectObject*>(child))
            f(effect);
}
} // namespace

bool CGameAppUnitWorld::HandleMessage(uint16_t type, const uint8_t* body, int length)
{
    if (HandleInfoAnswer(type, body, length) || HandleWorldEvent(type, body, length))
        return true;
    UnitHandlerContext context = Context();
    return UnitHandlers::Dispatch(context, type, body, length);
}

// The game-info answers the units wait for: into the cache (under the application lock,
// which the map-loading thread shares), the item store's copies refreshed, monsters of a
// new record given their model.
bool CGameAppUnitWorld::HandleInfoAnswer(uint16_t type, const uint8_t* body, int length)
{
    CInfoCache* cache = m_app.infoCache;
    const size_t size = body != nullptr && length > 0 ? static_cast<size_t>(length) : 0;
    CItemStore* store = m_app.ship != nullptr ? m_app.ship->itemStore.get() : nullptr;
    switch (type) {
    case T_FC_INFO_GET_ITEM_INFO_OK: {
        if (cache == nullptr)
            return true;
        EnterCriticalSection(&m_app.lock);
        const ItemInfo* stored = cache->StoreItemInfo(body, size);
        LeaveCriticalSection(&m_app.lock);
        if (stored != nullptr && store != nullptr)
            store->InvalidateItemInfo(stored->itemNumber);
        return true;
    }
    case T_FC_INFO_GET_SIMPLE_ITEM_INFO_OK: {
        if (cache == nullptr)
            return true;
        const ItemInfo* stored = cache->StoreSimpleItemInfo(body, size);
        uint32_t number = 0;
        if (size >= sizeof number)
            std::memcpy(&number, body, sizeof number);
        if (store != nullptr && (stored != nullptr || number != 0))
            store->InvalidateItemInfo(number);
        return true;
    }
    case T_FC_INFO_GET_RARE_ITEM_INFO_OK:
        if (cache != nullptr) {
            EnterCriticalSection(&m_app.lock);
            cache->StoreRareItemInfo(body, size);
            LeaveCriticalSection(&m_app.lock);
        }
        return true;
    case T_FC_INFO_GET_MONSTER_INFO_OK: {
        if (cache == nullptr)
            return true;
        // The scene's monsters of that number take the new record from within the store,
        // under the lock (ReloadMonsterModels, the cache host's hook).
        EnterCriticalSection(&m_app.lock);
        cache->StoreMonsterInfo(body, size);
        LeaveCriticalSection(&m_app.lock);
        return true;
    }
    case T_FC_ITEM_RELOAD_ITEM_INFO:
        if (cache != nullptr)
            cache->ForgetAnswers();
        return true;
    case T_FC_INFO_GET_MAPOBJECT_INFO_OK:
        if (cache != nullptr) {
            EnterCriticalSection(&m_app.lock);
            // The objects of the map that waited for this record get it now.
            const MapObjectInfo* stored = cache->StoreMapObjectInfo(body, size);
            if (m_app.scene != nullptr && m_app.scene->terrain != nullptr)
                m_app.scene->terrain->AttachMapObjectInfo(stored);
            LeaveCriticalSection(&m_app.lock);
        }
        return true;
    case T_FC_INFO_GET_BUILDINGNPC_INFO_OK:
        if (cache != nullptr) {
            EnterCriticalSection(&m_app.lock);
            cache->StoreBuildingNpcInfo(body, size);
            LeaveCriticalSection(&m_app.lock);
        }
        return true;
    default:
        return false;
    }
}

void CGameAppUnitWorld::OtherBodyCondition(uint16_t index, uint32_t low, uint32_t high)
{
    UnitHandlerContext context = Context();
    UnitHandlers::OnOtherBodyCondition(context, index, low, high);
}

UnitHandlerContext CGameAppUnitWorld::Context()
{
    UnitHandlerContext context;
    if (m_app.scene != nullptr) {
        context.maps.characters = &m_app.scene->characters;
        context.maps.monsters = &m_app.scene->monsters;
    }
    if (CPlayerShip* ship = m_app.ship) {
        context.hasOwnCraft = true;
        context.maps.throttlePending = &ship->unitRequestPending;
        context.maps.throttleTimer = &ship->unitRequestTimer;
        context.maps.throttleIndex = &ship->unitRequestIndex;
        context.ownMapIndex = ship->character.mapIndex;
        context.ownChannelIndex = ship->character.channelIndex;
        context.ownUnit = OwnCraftObject(m_app);
    }
    context.gameState = m_app.gameState;
    context.effectRoot = m_app.effectRoot;
    return context;
}

CNodeBase* CGameAppUnitWorld::EffectRoot() { return m_app.effectRoot; }

bool CGameAppUnitWorld::IsCharacterMode() { return m_app.characterMode != FALSE; }

float CGameAppUnitWorld::AvatarModelHeight(int32_t model) { return GetAvatarModelHeight(uint32_t(model)); }

void CGameAppUnitWorld::EndOwnedEffect(CNodeBase* owner, uint32_t effectNumber)
{
    ForEachEffectObject(m_app.effectRoot, [&](CEffectObject* effect) {
        if (effect->parent == owner && static_cast<uint32_t>(effect->effectNumber) == effectNumber)
            effect->alive = 0;
    });
}

void CGameAppUnitWorld::SetSceneEffectCondition(uint32_t effectNumber, BodyConditionMask mask)
{
    ForEachEffectObject(m_app.effectRoot, [&](CEffectObject* effect) {
        if (static_cast<uint32_t>(effect->effectNumber) == effectNumber)
            effect->SetBodyCondition(mask);
    });
}

float CGameAppUnitWorld::FrameTime() { return m_app.elapsedTime; }

uint16_t CGameAppUnitWorld::OwnClientIndex() { return m_app.ship != nullptr ? m_app.ship->clientIndex : 0; }

int CGameAppUnitWorld::OwnState() { return m_app.ship != nullptr ? m_app.ship->moveState : 0; }

Vec3 CGameAppUnitWorld::OwnPosition()
{
    return m_app.ship != nullptr ? m_app.ship->Pos() : Vec3();
}

uint8_t CGameAppUnitWorld::OwnInfluence() { return m_app.ship != nullptr ? m_app.ship->influence : 0; }

int CGameAppUnitWorld::OwnLevel() { return m_app.ship != nullptr ? m_app.ship->character.level : 0; }

void CGameAppUnitWorld::ForgetLockOn(CNodeBase* unit)
{
    if (m_app.ship == nullptr)
        return;
    if (m_app.ship->lockOnTarget == unit)
        m_app.ship->lockOnTarget = nullptr;
    if (m_app.ship->secondTarget == unit)
        m_app.ship->secondTarget = nullptr;
}

// The scene's answer for the character's client index; anything but another character is
// never attackable this way.
bool CGameAppUnitWorld::IsCharacterAttackable(CNodeBase* unit)
{
    if (m_app.scene == nullptr || unit == nullptr || unit->objectType != 2)
        return false;
    return m_app.scene->IsCharacterAttackable(static_cast<COtherCharacter*>(unit)->clientIndex) != 0;
}

CNodeBase* CGameAppUnitWorld::OwnLockOnTarget()
{
    return m_app.ship != nullptr ? static_cast<CNodeBase*>(m_app.ship->lockOnTarget) : nullptr;
}

void CGameAppUnitWorld::SetOwnLockOnTarget(CNodeBase* unit)
{
    if (m_app.ship != nullptr)
        m_app.ship->lockOnTarget = unit;
}

const ItemInfo* CGameAppUnitWorld::FindItem(uint32_t number)
{
    return m_app.infoCache != nullptr ? m_app.infoCache->GetItemInfo(number) : nullptr;
}

const MonsterInfo* CGameAppUnitWorld::FindMonster(uint32_t number)
{
    return m_app.infoCache != nullptr ? m_app.infoCache->GetMonsterInfo(number) : nullptr;
}

void CGameAppUnitWorld::QueueRequest(UnitRequestList list, uint16_t index)
{
    std::vector<uint16_t>* target = nullptr;
    switch (list) {
    case kRequestOtherInfo: target = &m_app.otherInfoRequests; break;
    case kRequestOtherMove: target = &m_app.otherMoveRequests; break;
    case kRequestOtherRenderInfo: target = &m_app.otherRenderInfoRequests; break;
    case kRequestMoveTarget: target = &m_app.moveTargetRequests; break;
    }
    if (target != nullptr && std::find(target->begin(), target->end(), index) == target->end())
        target->push_back(index);
}

void CGameAppUnitWorld::SendField(uint16_t type, const void* body, int length)
{
    if (m_app.fieldSocket != nullptr)
        m_app.fieldSocket->WriteMessage(type, body, length);
}

void CGameAppUnitWorld::AddUnitToCell(CNodeBase* unit)
{
    if (m_app.scene != nullptr)
        m_app.scene->AddUnitToCell(unit);
}

void CGameAppUnitWorld::MoveUnitToCell(CNodeBase* unit)
{
    if (m_app.scene != nullptr)
        m_app.scene->MoveUnitToCell(unit);
}

// A unit released between frames may still be in this frame's lists (picking reads them
// before the next tick refills them): it leaves them with the grid.
void CGameAppUnitWorld::ForgetObject(CNodeBase* unit)
{
    CScene* scene = m_app.scene;
    if (scene == nullptr)
        return;
    auto drop = [unit](auto& list) {
        list.erase(std::remove(list.begin(), list.end(), unit), list.end());
    };
    drop(scene->unitDrawList);
    drop(scene->lateDrawList);
    if (unit->objectType == 2) {
        drop(scene->characterListA);
        drop(scene->characterListB);
    } else if (unit->objectType == 3) {
        drop(scene->monsterListA);
        drop(scene->monsterListB);
    }
    scene->ForgetObject(unit);
}

int CGameAppUnitWorld::GridCellsX() { return m_app.scene != nullptr ? std::max(0, m_app.scene->gridCellsX - 1) : 0; }

int CGameAppUnitWorld::GridCellsZ() { return m_app.scene != nullptr ? std::max(0, m_app.scene->gridCellsZ - 1) : 0; }

float CGameAppUnitWorld::GroundHeightAt(const Vec3& point)
{
    return m_app.ship != nullptr ? m_app.ship->GroundHeightAt(point) : -1.0e9f;
}

bool CGameAppUnitWorld::IsTrainingMap() { return m_app.ship != nullptr && m_app.ship->mapIndex == 100; }

Vec3 CGameAppUnitWorld::CameraPosition()
{
    if (m_app.camera == nullptr)
        return OwnPosition();
    return Vec3(m_app.camera->eye.x, m_app.camera->eye.y, m_app.camera->eye.z);
}

float CGameAppUnitWorld::NearModelDistance()
{
    const int word = g_pGameOptions != nullptr ? g_pGameOptions->words[5] : 0;
    return static_cast<float>(word) * 1000.0f * 0.11111111f;
}

// Without a view (no camera has built the frustum yet) nothing is in view.
bool CGameAppUnitWorld::InViewFrustum(const Vec3& centre, float radius)
{
    if (m_app.scene == nullptr || m_app.scene->viewFrustum == nullptr)
        return false;
    return m_app.scene->viewFrustum->CheckSphere(centre.x, centre.y, centre.z, radius) != 0;
}

void CGameAppUnitWorld::AddVisibleUnit(CNodeBase* unit)
{
    CScene* scene = m_app.scene;
    if (scene == nullptr)
        return;
    scene->unitDrawList.push_back(unit);
    if (unit->objectType == 2) {
        scene->characterListA.push_back(static_cast<COtherCharacter*>(unit));
        scene->characterListB.push_back(static_cast<COtherCharacter*>(unit));
    } else if (unit->objectType == 3) {
        scene->monsterListA.push_back(static_cast<CMonsterUnit*>(unit));
        scene->monsterListB.push_back(static_cast<CMonsterUnit*>(unit));
    }
}

void CGameAppUnitWorld::AddMessage(const char* text, uint32_t colour)
{
    if (m_app.messageSink != nullptr)
        m_app.messageSink->AddMessage(text, colour, 0, nullptr, 0);
}

namespace {

D3DXMATRIX ToD3D(const Mat4& m)
{
    static_assert(sizeof(D3DXMATRIX) == sizeof(Mat4), "matrix layouts");
    D3DXMATRIX out;
    std::memcpy(static_cast<void*>(&out), &m, sizeof out);
    return out;
}

MonsterDrawRecord MonsterDraw(const CMonsterUnit& monster)
{
    MonsterDrawRecord draw;
    if (monster.record != nullptr) {
        draw.modelNumber = static_cast<int32_t>(monster.record->modelNumber);
        draw.textureNumber = monster.record->textureNumber;
    }
    draw.kindWord = monster.info.moveType;
    draw.state = monster.state;
    draw.highlight = monster.hitFlash;
    draw.translucent = monster.opacity < 255 ? 1 : 0;
    draw.animationTime = monster.GetAnimationTime();
    draw.world = ToD3D(monster.worldMatrix);
    draw.position = D3DXVECTOR3(monster.position.x, monster.position.y, monster.position.z);
    // A hit flashes from the side the shot came from.
    const Vec3 along = monster.hitFlash ? monster.hitDirection : monster.direction;
    draw.direction = D3DXVECTOR3(along.x, along.y, along.z);
    draw.size = monster.radius;
    return draw;
}

UnitDrawRecord UnitDraw(const CUnitObject& unit, int32_t objectType, uint8_t opacity)
{
    UnitDrawRecord draw;
    draw.objectType = objectType;
    draw.modelNumber = unit.modelNumber;
    draw.animationTime = unit.GetAnimationTime();
    draw.world = ToD3D(unit.worldMatrix);
    draw.fading = opacity < 255 ? 1 : 0;
    draw.alpha = opacity;
    return draw;
}

}  // namespace

namespace {

// The unit's quad buffer on the running device, or null.
IDirect3DVertexBuffer9* QuadBufferOf(const CUnitObject& unit)
{
    return unit.shadowQuad != nullptr ? static_cast<CUnitShadowQuad*>(unit.shadowQuad)->Buffer() : nullptr;
}

// The record of a unit's ground quad: shown while its probe put the corners on the ground.
UnitQuadRecord QuadRecordOf(const CUnitObject& unit, int32_t shadowVisible, int32_t modelNumber)
{
    UnitQuadRecord quad;
    quad.modelNumber = modelNumber;
    quad.onGround = shadowVisible;
    quad.state = unit.state;
    quad.quad = QuadBufferOf(unit);
    return quad;
}

// The unit's ground quad, drawn once per frame in the units' pass just before its model
// (not in the detail passes that draw some models a second time): a monster's textured
// from its own mesh, a gear's from the unit cache, a walking character's from the avatar
// cache; a character hidden by its cloak casts none.
void DrawUnitShadow(CUnitObject* unit, CGameApp& app)
{
    if (unit->objectType == 3) {
        CMonsterUnit* monster = static_cast<CMonsterUnit*>(unit);
        if (monster->shadowVisible && monster->record != nullptr && g_pScene != nullptr &&
            g_pScene->monsterMeshes != nullptr)
            g_pScene->monsterMeshes->DrawMonsterQuad(
                QuadRecordOf(*monster, monster->shadowVisible, static_cast<int32_t>(monster->record->modelNumber)));
        return;
    }
    if (unit->objectType != 2)   // other characters; their unit type may read 0 (info flag bit 0)
        return;
    COtherCharacter* character = static_cast<COtherCharacter*>(unit);
    if (!character->shadowVisible || character->opacity == 0)
        return;
    if (character->characterMode != 0) {
        if (app.avatarMeshes != nullptr)
            app.avatarMeshes->DrawUnitQuad(
                QuadRecordOf(*character, character->shadowVisible, character->avatarModelNumber));
    } else if (app.unitMeshes != nullptr) {
        app.unitMeshes->DrawUnitQuad(QuadRecordOf(*character, character->shadowVisible, character->modelNumber));
    }
}

}  // namespace

// Other characters draw the model of their gear from the application's unit mesh cache,
// monsters theirs from the scene's monster cache; a model not loaded yet is queued and
// drawn from the next frame on.
void CGameAppUnitWorld::DrawUnit(CUnitObject* unit)
{
    DrawUnitShadow(unit, m_app);
    if (unit->unitType == 3) {
        DrawMonsterModel(static_cast<CMonsterUnit*>(unit));
        return;
    }
    if (unit->modelNumber == 0 || m_app.unitMeshes == nullptr)
        return;
    // A stage left by the ground is not the model's.
    if (g_pD3DDevice != nullptr)
        g_pD3DDevice->SetTexture(0, nullptr);
    // Other characters wear their armour's colour (a plain one, unit type 0, is drawn
    // with the plain unit's states).
    const int32_t colour = unit->objectType == 2 ? static_cast<COtherCharacter*>(unit)->ArmourColourIndex() : 0;
    const uint8_t opacity = unit->unitType == 2 ? static_cast<COtherCharacter*>(unit)->opacity : uint8_t(255);
    m_app.unitMeshes->RenderUnit(UnitDraw(*unit, unit->unitType == 2 ? 2 : 0, opacity), colour);
}

// Another character on foot: its ground quad, then its walking avatar, double-sided and
// blended with its cut-out edges left out.
void CGameAppUnitWorld::DrawCharacterAvatar(COtherCharacter* character)
{
    IDirect3DDevice9* device = g_pD3DDevice;
    if (character == nullptr || device == nullptr || m_app.avatarMeshes == nullptr)
        return;
    DrawUnitShadow(character, m_app);
    if (character->avatarModelNumber <= 0)
        return;
    SetAvatarDrawStates(device);
    device->SetTexture(0, nullptr);
    UnitDrawRecord draw;
    draw.objectType = 2;
    draw.modelNumber = character->avatarModelNumber;
    draw.animationTime = character->animationFrame;
    draw.world = ToD3D(character->worldMatrix);
    m_app.avatarMeshes->RenderCharacterAvatar(draw);
    // The units drawn after it are culled and opaque again.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
}

void CGameAppUnitWorld::SetUnitSpecular(bool on)
{
    if (g_pD3DDevice != nullptr)
        g_pD3DDevice->SetRenderState(D3DRS_SPECULARENABLE, on ? TRUE : FALSE);
}

bool CGameAppUnitWorld::OwnRadarWorn()
{
    const CPlayerShip* ship = m_app.ship;
    return ship != nullptr && ship->itemStore && ship->itemStore->ItemAtPosition(0) != nullptr;
}

bool CGameAppUnitWorld::IsNight() { return m_app.scene != nullptr && m_app.scene->isNight == 1; }

// Lights 0 and 1 as the scene holds them this frame (light 1 stands on the craft's pose).
void CGameAppUnitWorld::LightUnit(bool lamp)
{
    IDirect3DDevice9* device = g_pD3DDevice;
    if (device == nullptr || m_app.scene == nullptr)
        return;
    device->SetLight(0, &m_app.scene->lights[0]);
    device->LightEnable(0, TRUE);
    if (lamp)
        device->SetLight(1, &m_app.scene->lights[1]);
    device->LightEnable(1, lamp ? TRUE : FALSE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
}

void CGameAppUnitWorld::BindSceneDraws(CScene* scene)
{
    if (scene == nullptr)
        return;
    scene->drawHooks.monsterModel = &CGameAppUnitWorld::DrawMonsterModel;
    scene->drawHooks.characterUnit = &CGameAppUnitWorld::DrawCharacterUnit;
    scene->drawHooks.ownCraft = &CGameAppUnitWorld::DrawOwnCraft;
    // The ground marker is drawn while the own secondary weapon bombs the ground.
    scene->drawHooks.secondWeaponKind = [] {
        const CPlayerShip* ship = g_pPlayerShip;
        return ship != nullptr && ship->secondaryWeapon != nullptr ? static_cast<int>(ship->secondaryWeapon->mode) : 0;
    };
    BindGroundTargetDraw(scene);
}

void CGameAppUnitWorld::DrawMonsterModel(CMonsterUnit* monster)
{
    if (monster == nullptr || !monster->alive || g_pScene == nullptr || g_pScene->monsterMeshes == nullptr)
        return;
    if (g_pD3DDevice != nullptr)
        g_pD3DDevice->SetTexture(0, nullptr);
    g_pScene->monsterMeshes->RenderMonster(MonsterDraw(*monster));
}

void CGameAppUnitWorld::DrawCharacterUnit(COtherCharacter* character)
{
    if (character == nullptr || !character->alive || character->modelNumber == 0 || g_pGameApp == nullptr ||
        g_pGameApp->unitMeshes == nullptr)
        return;
    if (g_pD3DDevice != nullptr)
        g_pD3DDevice->SetTexture(0, nullptr);
    g_pGameApp->unitMeshes->RenderUnit(UnitDraw(*character, 2, character->opacity), character->ArmourColourIndex());
}

// The units in view this frame: characters of list A that fly (on foot they show only
// their worn gear, through the effect root), then monsters of list A, each with its body
// set and its skills' sets. Their weapons, engines and parts are mount objects: the effect
// root's walk draws those, so nothing of them is handed over here.
void CGameAppUnitWorld::WalkUnitEffects(CEffectManager* manager, int lateWalk)
{
    CScene* scene = g_pScene;
    if (manager == nullptr || scene == nullptr)
        return;
    for (COtherCharacter* character : scene->characterListA) {
        if (character == nullptr || !character->alive || character->characterMode)
            continue;
        if (lateWalk)
            manager->occlusionTest = character->occlusionWord;
        manager->VisitUnitSets(character->effectSet, character->skillEffects, character->opacity, lateWalk);
        if (lateWalk)
            manager->occlusionTest = 0;
    }
    for (CMonsterUnit* monster : scene->monsterListA)
        if (monster != nullptr && monster->alive)
            manager->VisitUnitSets(monster->effectSet, monster->skillEffects, monster->opacity, lateWalk);
}

// The own craft's model in its unit draw (the scene's own-craft step).
void CGameAppUnitWorld::DrawOwnCraft()
{
    CPlayerShip* ship = g_pPlayerShip;
    if (g_pGameApp != nullptr && g_pGameApp->ownCraftHost != nullptr)
        g_pGameApp->ownCraftHost->DrawShadowQuad();   // the ground shadow first, also in first person
    // The craft's own rule: hidden in first person and while aiming, shown on a camera track.
    if (ship == nullptr || g_pGameApp == nullptr || g_pGameApp->unitMeshes == nullptr || !ship->ModelShown())
        return;
    UnitDrawRecord draw;
    draw.objectType = 1;
    draw.modelNumber = ship->craftModel;
    draw.world = ToD3D(ship->WorldMatrix());
    draw.fading = ship->opacity < 255 ? 1 : 0;
    draw.alpha = ship->opacity;
    if (g_pD3DDevice != nullptr)
        g_pD3DDevice->SetTexture(0, nullptr);
    g_pGameApp->unitMeshes->RenderUnit(draw, 0);
}

bool CGameAppUnitWorld::TerrainNormalAt(const Vec3& point, Vec3* normal)
{
    if (m_app.scene == nullptr || m_app.scene->terrain == nullptr)
        return false;
    const TerrainData& grid = m_app.scene->terrain->Grid();
    if (IsWaterTileAt(grid, point.x, point.z)) {
        *normal = Vec3(0.0f, 1.0f, 0.0f);
        return true;
    }
    float height = 0.0f;
    WorldVec3 n{0.0f, 1.0f, 0.0f};
    if (GroundOnGrid(grid, point.x, point.y, point.z, &height, &n) != GroundHit::Hit)
        return false;
    *normal = Vec3(n.x, n.y, n.z);
    return true;
}

void CGameAppUnitWorld::RequestBrigadeName(uint32_t brigade)
{
    if (m_app.infoCache != nullptr)
        m_app.infoCache->GetGuildName(brigade);
}

int CGameAppUnitWorld::EffectReductionOption()
{
    return g_pGameOptions != nullptr ? g_pGameOptions->words[kOptionEffectReduction] : 0;
}

// The framework's measured rate; before the first measurement the frames count as fast.
float CGameAppUnitWorld::FrameRate()
{
    return m_app.framesPerSecond > 0.0f ? m_app.framesPerSecond : 60.0f;
}

// ---------------------------------------------------------------------------------------
// World events: a map object's condition, the weather and the server clock.

namespace {
template <class T>
T ReadAt(const uint8_t* body, int offset)
{
    T value;
    std::memcpy(&value, body + offset, sizeof value);
    return value;
}
} // namespace

bool CGameAppUnitWorld::HandleWorldEvent(uint16_t type, const uint8_t* body, int length)
{
    CScene* scene = m_app.scene;
    switch (type) {
    case T_FC_OBJECT_CHANGE_BODYCONDITION_OK: {
        if (body == nullptr || length < 24 || scene == nullptr)
            return true;
        const float x = ReadAt<int16_t>(body, 4), y = ReadAt<int16_t>(body, 6), z = ReadAt<int16_t>(body, 8);
        CMapObject* object = scene->FindMapObject(static_cast<int>(ReadAt<uint32_t>(body, 0)), x, y, z);
        if (object == nullptr)
            return true;
        if (m_app.sound != nullptr)
            m_app.sound->PlaySound(82, x, y, z, 1);
        object->AddBodyCondition(ReadAt<uint32_t>(body, 16), ReadAt<uint32_t>(body, 20));
        return true;
    }
    case T_FC_EVENT_CHANGE_WEATHER:
        if (body == nullptr || length < 1 || scene == nullptr)
            return true;
        // The map's day fog, or its night fog while the scene's night flag (its fog switch)
        // is set, as the warps within the server choose it.
        if (m_app.ship != nullptr)
            ::ApplyMapFog(m_app.ship->character.mapIndex, scene->isNight != 0 ? 0 : 1, GameMaps(), *scene);
        scene->weather = body[0];
        scene->weatherActive = 1;
        return true;
    case T_FC_CONNECT_SYNC_TIME:
        if (body == nullptr || length < 4 || scene == nullptr)
            return true;
        scene->clockBaseTick = GetTickCount();
        scene->clockBaseSeconds = ReadAt<uint32_t>(body, 0);
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------------------
// Labels, shadows and the own craft's links

uint32_t CGameAppUnitWorld::OwnRights() { return m_app.ship != nullptr ? m_app.ship->rights : 0; }

CNodeBase* CGameAppUnitWorld::MakeTextBalloon(CNodeBase* owner, const char* text, uint32_t colour, int fontSize,
                                              int width, int height, int wrapWidth, int framed, int fontFlags)
{
    CTextBalloon* balloon =
        new CTextBalloon(owner, text, colour, fontSize, width, height, wrapWidth, framed, fontFlags);
    balloon->InitDeviceObjects();
    balloon->RestoreDeviceObjects();
    return balloon;
}

bool CGameAppUnitWorld::WorldToScreen(const Vec3& point, float* x, float* y, float* depth)
{
    const float p[3] = {point.x, point.y, point.z};
    int sx = 0, sy = 0, sd = 0;
    m_app.WorldToScreen(p, static_cast<int>(m_app.backBufferDesc.Width), static_cast<int>(m_app.backBufferDesc.Height),
                        &sx, &sy, &sd);
    *x = static_cast<float>(sx);
    *y = static_cast<float>(sy);
    *depth = static_cast<float>(sd);
    return sd > 0;
}

void CGameAppUnitWorld::BackBufferSize(int* width, int* height)
{
    *width = static_cast<int>(m_app.backBufferDesc.Width);
    *height = static_cast<int>(m_app.backBufferDesc.Height);
}

bool CGameAppUnitWorld::IsPositionBlocked(const Vec3& point)
{
    if (m_app.scene == nullptr || m_app.scene->terrain == nullptr)
        return false;
    return IsWaterTileAt(m_app.scene->terrain->Grid(), point.x, point.z);
}

float CGameAppUnitWorld::WaterLevel()
{
    if (m_app.scene == nullptr || m_app.scene->terrain == nullptr)
        return -1.0e9f;
    return m_app.scene->terrain->mapRecord.waterLevel;
}

float CGameAppUnitWorld::CameraGroundHeight(const Vec3& point)
{
    if (m_app.scene == nullptr || m_app.scene->terrain == nullptr)
        return GroundHeightAt(point);
    return GetCameraGroundHeight(D3DXVECTOR3(point.x, point.y, point.z));
}

bool CGameAppUnitWorld::MapHasTerrain()
{
    return m_app.ship != nullptr && m_app.scene != nullptr && m_app.scene->terrain != nullptr &&
           ::MapHasTerrain(m_app.ship->character.mapIndex, GameMaps()) != 0;
}

int CGameAppUnitWorld::ShadowOption() { return g_pGameOptions != nullptr ? g_pGameOptions->words[4] : 0; }

// The quad is made ready on the running device at once (units come and go between the
// device's restores); its own device steps follow the unit's.
CNodeBase* CGameAppUnitWorld::MakeShadowQuad(CNodeBase* owner)
{
    CUnitShadowQuad* quad = new CUnitShadowQuad(owner);
    quad->InitDeviceObjects();
    quad->RestoreDeviceObjects();
    return quad;
}

void CGameAppUnitWorld::WriteShadowQuad(CNodeBase* quad, const Vec3 (&strip)[4])
{
    if (quad == nullptr)
        return;
    const float points[4][3] = {{strip[0].x, strip[0].y, strip[0].z},
                                {strip[1].x, strip[1].y, strip[1].z},
                                {strip[2].x, strip[2].y, strip[2].z},
                                {strip[3].x, strip[3].y, strip[3].z}};
    static_cast<CUnitShadowQuad*>(quad)->WriteCorners(points);
}

CNodeBase* CGameAppUnitWorld::OwnCandidateTarget()
{
    return m_app.ship != nullptr ? m_app.ship->candidateTarget : nullptr;
}

bool CGameAppUnitWorld::EventObjectNear(const Vec3& point, float radius)
{
    CTerrainMap* terrain = m_app.scene != nullptr ? m_app.scene->terrain : nullptr;
    if (terrain == nullptr || terrain->eventList == nullptr)
        return false;
    for (CNodeBase* node = terrain->eventList->firstChild; node != nullptr; node = node->next) {
        const CMapObject* object = static_cast<const CMapObject*>(node);
        const float dx = object->position.x - point.x, dz = object->position.z - point.z;
        if (dx * dx + dz * dz < radius * radius)
            return true;
    }
    return false;
}

float CGameAppUnitWorld::MapObjectDistanceBelow(const Vec3& from)
{
    if (m_app.ship == nullptr || m_app.ship->host == nullptr)
        return 10000.0f;
    const float d = m_app.ship->host->RayMapObjects(MapObjectRay::Any, from, Vec3(0.0f, -1.0f, 0.0f), nullptr);
    return d < kNoRayHit ? d : 10000.0f;
}

// The placeholder leaves the terrain's companion list (so nothing draws or picks it)
// and returns to it when its monster goes; one left by an earlier map is deleted.
void CGameAppUnitWorld::SetMapPlaceholderShown(CNodeBase* monster, uint32_t objectNumber, const Vec3& at, int shown)
{
    CTerrainMap* terrain = m_app.scene != nullptr ? m_app.scene->terrain : nullptr;
    if (!shown) {
        if (terrain == nullptr || terrain->eventCompanionList == nullptr || m_hiddenPlaceholders.count(monster) != 0)
            return;
        CNodeBase* list = terrain->eventCompanionList;
        for (CNodeBase* node = list->firstChild; node != nullptr; node = node->next) {
            CMapObject* object = static_cast<CMapObject*>(node);
            const D3DXVECTOR3 d = object->position - D3DXVECTOR3(at.x, at.y, at.z);
            if (static_cast<uint32_t>(object->objectNumber) != objectNumber || D3DXVec3Length(&d) >= 10.0f)
                continue;
            if (node->prev != nullptr)
                node->prev->next = node->next;
            else
                list->firstChild = node->next;
            if (node->next != nullptr)
                node->next->prev = node->prev;
            node->prev = node->next = nullptr;
            auto drop = [object](std::vector<CMapObject*>& v) { v.erase(std::remove(v.begin(), v.end(), object), v.end()); };
            drop(m_app.scene->nearObjects);
            drop(m_app.scene->visibleObjects);
            drop(m_app.scene->collisionObjects);
            m_hiddenPlaceholders[monster] = HiddenPlaceholder{object, terrain};
            return;
        }
        return;
    }
    auto found = m_hiddenPlaceholders.find(monster);
    if (found == m_hiddenPlaceholders.end())
        return;
    HiddenPlaceholder hidden = found->second;
    m_hiddenPlaceholders.erase(found);
    if (terrain != nullptr && terrain == hidden.terrain && terrain->eventCompanionList != nullptr)
        terrain->eventCompanionList->AddChild(hidden.object);
    else
        delete hidden.object;
}

// The monster takes the track of its skill number (or the default) from the scene's
// cinema archive; without a scene there are no tracks and the monster keeps its pose.
bool CGameAppUnitWorld::StartSkillPath(CNodeBase* unit, uint32_t number)
{
    CMonsterUnit* monster = dynamic_cast<CMonsterUnit*>(unit);
    return monster != nullptr && monster->TakeSkillPath(number);
}

CCinemaTrack* CGameAppUnitWorld::CreateCinemaTrack(const char* name, int fromArchive)
{
    return m_app.scene != nullptr ? m_app.scene->CreateCinemaTrack(name, fromArchive) : nullptr;
}

bool CGameAppUnitWorld::IsFightOpponent(uint32_t number)
{
    return m_app.ship != nullptr && m_app.ship->formation != nullptr && m_app.ship->formation->IsFightOpponent(number);
}

// Bit 2 while the formation fights another, bit 4 while a brigade war is known.
uint32_t CGameAppUnitWorld::OwnEnemyFlags()
{
    if (m_app.ship == nullptr)
        return 0;
    uint32_t flags = 0;
    if (m_app.ship->formation != nullptr && !m_app.ship->formation->Opponents().empty())
        flags |= 2;
    if (m_app.ship->guildWarInfo != nullptr)
        flags |= 4;
    return flags;
}

bool CGameAppUnitWorld::IsBrigadeWarOpponent(uint32_t brigade)
{
    return m_app.ship != nullptr && m_app.ship->guildWarInfo != nullptr && brigade != 0 &&
           m_app.ship->guildWarInfo[1] == brigade;
}

bool CGameAppUnitWorld::IsFormationLeader(uint32_t number)
{
    if (m_app.ship == nullptr || m_app.ship->formation == nullptr)
        return false;
    CFormationManager& formation = *m_app.ship->formation;
    FlightReference reference;
    formation.GetFlightReference(reference);
    return reference.characterNumber == static_cast<uint64_t>(number) && formation.IsFormationFlight() != 0;
}

bool CGameAppUnitWorld::IsFlyingFormationMember(uint32_t number)
{
    return m_app.ship != nullptr && m_app.ship->formation != nullptr &&
           m_app.ship->formation->FindFlyingMember(number) != nullptr;
}

// Monsters raise the craft's near-monster count, other characters the first of its
// contact counters; both are cleared by the craft's own step each frame.
void CGameAppUnitWorld::CountNearOwnCraft(bool monster)
{
    CPlayerShip* ship = m_app.ship;
    if (ship == nullptr)
        return;
    uint8_t& count = monster ? ship->nearMonsterCount : ship->contactCounters[0];
    if (count < 255)
        ++count;
}

bool CGameAppUnitWorld::IsFlyingFormationMemberAt(uint16_t clientIndex)
{
    return m_app.ship != nullptr && m_app.ship->formation != nullptr &&
           m_app.ship->formation->FindFlyingMemberByClientIndex(clientIndex) != nullptr;
}

void CGameAppUnitWorld::FormationMemberGone(uint32_t number)
{
    if (m_app.ship == nullptr || m_app.ship->formation == nullptr)
        return;
    if (FormationMember* member = m_app.ship->formation->FindMember(number)) {
        if (member->state == 1)
            member->state = 3;
        else if (member->state == 2)
            member->state = 4;
        member->unit = nullptr;
    }
}

uint64_t CGameAppUnitWorld::LinkFormationMember(uint32_t number)
{
    if (m_app.ship == nullptr || m_app.ship->formation == nullptr)
        return 0;
    CFormationManager& formation = *m_app.ship->formation;
    FormationMember* member = formation.FindMember(number);
    if (member == nullptr)
        return 0;
    if (member->state == 3)
        member->state = 1;
    else if (member->state == 4)
        member->state = 2;
    // The member record points to the character's unit as the formation keeps it (its
    // client index finds the member of a move report), with the formation's id.
    member->unit = formation.Host().FindUnit(number);
    if (member->unit != nullptr) {
        member->unit->formationId[0] = uint32_t(formation.formationId);
        member->unit->formationId[1] = uint32_t(formation.formationId >> 32);
    }
    SendField(T_FC_PARTY_GET_MEMBER, &number, sizeof number);
    return formation.formationId;
}

void CGameAppUnitWorld::FollowLeaderCondition(bool take, uint32_t takeLow, uint32_t takeHigh, int throttle,
                                              uint32_t sendLow, uint32_t sendHigh)
{
    CPlayerShip* ship = m_app.ship;
    if (ship == nullptr)
        return;
    if (take)
        m_app.ChangeBodyCondition(takeLow, takeHigh, 1);
    ship->throttleMode = throttle;
    SendChangeBodyCondition(ship->host, ship->clientIndex, sendLow, sendHigh);
}

void CGameAppUnitWorld::LeaveFormationFlight(bool land)
{
    CPlayerShip* ship = m_app.ship;
    if (ship == nullptr)
        return;
    ship->SendMoveMessage(T_IC_PARTY_CANCEL_FLIGHT_POSITION, 0, 0);
    if (ship->formation != nullptr)
        ship->formation->LeaveFormationFlight();
    if (!land)
        return;
    m_app.ChangeBodyCondition(0x40, 0, 1);
    if (m_app.camera != nullptr && m_app.camera->firstPerson != 0) {
        m_app.camera->TogglePersonView();
        ship->firstPersonOn = 1;
    }
    ship->gridStepKind = 0;
    ship->takeoffLock = 0;
    ship->RequestLanding();
}

// ---------------------------------------------------------------------------------------
// Client bindings

namespace {

void PlaySetSound(const char* name, float x, float y, float z, int positional)
{
    if (g_pGameApp != nullptr && g_pGameApp->sound != nullptr)
        g_pGameApp->sound->PlaySoundByName(name, x, y, z, positional);
}

const void* OwnCraftAsTarget() { return g_pPlayerShip; }

bool OwnHasLockOn() { return g_pPlayerShip != nullptr && g_pPlayerShip->lockOnTarget != nullptr; }

// The own craft's visibility byte: 1 while it cannot be seen.
int OwnVisibility() { return g_pPlayerShip != nullptr ? g_pPlayerShip->visibilityMode : 0; }

bool OwnMapIsPk()
{
    return g_pPlayerShip != nullptr && IsPkMap(g_pPlayerShip->character.mapIndex, GameMaps()) != 0;
}

void OwnLockOn(CObject3D* attacker)
{
    if (g_pPlayerShip != nullptr)
        g_pPlayerShip->lockOnTarget = attacker;
}

void OwnStopCountdown()
{
    if (g_pPlayerShip != nullptr && g_pPlayerShip->attackCountdown != nullptr)
        g_pPlayerShip->attackCountdown->Stop();
}

void OwnSound(int number, int positional)
{
    if (g_pGameApp == nullptr || g_pGameApp->sound == nullptr || g_pPlayerShip == nullptr)
        return;
    const Vec3 at = g_pPlayerShip->Pos();
    g_pGameApp->sound->PlaySound(number, at.x, at.y, at.z, positional);
}

// A balloon's text is drawn centred over its point, the line's height above it.
void DrawTagAt(CNodeBase* tag, float x, float y, float depth)
{
    CTextBalloon* balloon = static_cast<CTextBalloon*>(tag);
    if (balloon == nullptr || depth <= 0.0f)
        return;
    balloon->Draw(static_cast<int>(x) - balloon->textWidth / 2, static_cast<int>(y) - balloon->lineHeight - 8);
}

} // namespace

namespace {

// The effect walks' questions about an owner that is another character (or the own craft).
bool EffectOwnerInCharacterMode(const CObject3D* unit)
{
    if (unit != nullptr && unit == g_effectContext.ownCraft)
        return g_pGameApp != nullptr && g_pGameApp->characterMode != FALSE;
    const COtherCharacter* character = dynamic_cast<const COtherCharacter*>(unit);
    return character != nullptr && character->characterMode != 0;
}

bool EffectOwnerInfluenceAllows(const CObject3D* unit)
{
    const COtherCharacter* character = dynamic_cast<const COtherCharacter*>(unit);
    if (character == nullptr)
        return true;
    const uint8_t own = g_pGameApp != nullptr && g_pGameApp->ship != nullptr ? g_pGameApp->ship->influence : 0;
    return character->ItemEffectsShownTo(own);
}

}  // namespace

void CGameAppUnitWorld::BindClient()
{
    g_effectContext.hooks.inCharacterMode = &EffectOwnerInCharacterMode;
    g_effectContext.hooks.influenceAllows = &EffectOwnerInfluenceAllows;
    CBodyConditionEffectSet::playSoundByName = &PlaySetSound;
    OwnShipAttackAnswers& own = CEffectBearingObject::ownShip;
    own.ownCraft = &OwnCraftAsTarget;
    own.hasLockOnTarget = &OwnHasLockOn;
    own.visibility = &OwnVisibility;
    own.isPkMap = &OwnMapIsPk;
    own.setLockOnTarget = &OwnLockOn;
    own.stopAttackCountdown = &OwnStopCountdown;
    own.playSound = &OwnSound;
    CheckHooksBound(own.ownCraft, own.hasLockOnTarget, own.visibility, own.isPkMap, own.setLockOnTarget,
                    own.stopAttackCountdown, own.playSound, CBodyConditionEffectSet::playSoundByName);
}

void CGameAppUnitWorld::ReloadMonsterModels(CScene* scene, uint32_t monsterNumber)
{
    if (scene == nullptr)
        return;
    for (auto& entry : scene->monsters) {
        CMonsterUnit* monster = entry.second;
        if (monster == nullptr || monster->info.monsterNumber != monsterNumber)
            continue;
        // The model's reload rebuilds the pose; the monster stays where it is.
        const Vec3 keep = monster->position;
        monster->LoadModel();
        monster->position = monster->motion.position = keep;
    }
}

// The monsters' names over their units. The pilots' names, shop titles and chat balloons
// are the name-tag overlay's (drawn by the interface root); the monsters' names stay here
// until the target indicator's unit marks draw them.
void CGameAppUnitWorld::DrawMonsterNameTags()
{
    CScene* scene = g_pScene;
    if (scene == nullptr || g_pD3DDevice == nullptr)
        return;
    g_pD3DDevice->SetRenderState(D3DRS_ZENABLE, FALSE);
    for (CMonsterUnit* monster : scene->monsterListA)
        if (monster != nullptr && monster->alive && monster->shown)
            DrawTagAt(monster->nameTag, monster->screenX, monster->screenY, monster->screenDepth);
    g_pD3DDevice->SetRenderState(D3DRS_ZENABLE, TRUE);
}

// ---- Field items ----

CFieldItemObject* CGameAppUnitWorld::FindFieldItem(uint32_t unique)
{
    return m_app.scene != nullptr ? m_app.scene->FindFieldItem(unique) : nullptr;
}

CFieldItemObject* CGameAppUnitWorld::FindFieldItemOfOwner(CNodeBase* unit)
{
    return m_app.scene != nullptr ? m_app.scene->FindFieldItemOfOwner(CFieldItemObject::kDecoyDummy, unit) : nullptr;
}

CFieldItemObject* CGameAppUnitWorld::FindOwnDummy(uint32_t index)
{
    return m_app.ship != nullptr ? m_app.ship->FindDummy(index) : nullptr;
}

uint32_t CGameAppUnitWorld::OwnCharacterNumber()
{
    return m_app.ship != nullptr ? m_app.ship->character.characterUniqueNumber : 0;
}

bool CGameAppUnitWorld::TutorialRunning() { return m_app.tutorial != nullptr && m_app.tutorial->IsActive(); }

int CGameAppUnitWorld::MapSightDistance()
{
    if (m_app.ship == nullptr || m_app.infoCache == nullptr)
        return 0;
    const MapInfo* map = m_app.infoCache->GetMapInfo(m_app.ship->mapIndex);
    return map != nullptr ? map->sightDistance : 0;
}

void CGameAppUnitWorld::FatalClose(const char* text) { m_app.FatalClose(text); }

void CGameAppUnitWorld::WriteFieldRaw(const void* message, int length)
{
    if (m_app.fieldSocket != nullptr)
        m_app.fieldSocket->Write(message, length);
}

void CGameAppUnitWorld::AddOwnDesiredParameter(uint8_t code, float value)
{
    if (m_app.ship != nullptr)
        m_app.ship->AddDesiredParameter(m_app.ship->paramFactor, code, value);
}

void CGameAppUnitWorld::RemoveOwnDesiredParameter(uint8_t code, float value)
{
    if (m_app.ship != nullptr)
        m_app.ship->RemoveDesiredParameter(m_app.ship->paramFactor, code, value);
}

// The balloon's one line centred on the point both ways.
void CGameAppUnitWorld::DrawBalloonCentred(CNodeBase* balloon, int x, int y)
{
    CTextBalloon* text = static_cast<CTextBalloon*>(balloon);
    if (text != nullptr)
        text->Draw(x - text->textWidth / 2, y - text->lineHeight / 2);
}
