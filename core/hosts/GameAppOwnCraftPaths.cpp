// The own craft's host for its paths and warps: the scene's cinema tracks, the camera's
// free view, the cursor centred, the map's event objects and warp gates, the answers of
// the return-to-city offer, and the hangar arrival's switch to the walking avatar.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppOwnCraftHost.h"
#include "core/hosts/GameAppHandlerHost.h"

#include "core/services/GameRules.h"
#include "gamedata/QuestManager.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "units/PlayerAvatar.h"
#include "units/PlayerShip.h"
#include "windows/community/MissionWindow.h"
#include "world/EffectObject.h"
#include "world/GameCamera.h"
#include "world/MapObject.h"
#include "world/Scene.h"
#include "world/TerrainMap.h"
#include "world/WorldMaps.h"

namespace {

Vec3 ToVec3(const D3DXVECTOR3& v) { return Vec3(v.x, v.y, v.z); }

// The view of a map object; the vector after its position is its up vector.
bool Describe(const CMapObject* object, EventObjectView* out)
{
    if (object == nullptr)
        return false;
    out->handle = object;
    out->position = ToVec3(object->position);
    out->vector = ToVec3(object->up);
    out->eventIndex = object->eventIndex;
    out->targetEventIndex = object->targetEventIndex;
    out->objectNumber = object->objectNumber;
    out->eventType = object->eventType;
    return true;
}

// A handle is answered only while the current map still holds that object: a handle kept
// across a map change names nothing.
CMapObject* LiveObject(CScene* scene, const void* handle)
{
    if (scene == nullptr || scene->terrain == nullptr || handle == nullptr)
        return nullptr;
    for (CNodeBase* list : {scene->terrain->eventList, scene->terrain->objectList}) {
        if (list == nullptr)
            continue;
        for (CNodeBase* node = list->firstChild; node != nullptr; node = node->next)
            if (node == handle)
                return static_cast<CMapObject*>(node);
    }
    return nullptr;
}

}  // namespace

CCinemaTrack* CGameAppOwnCraftHost::CreateCinemaTrack(const char* name)
{
    return m_app.scene != nullptr ? m_app.scene->CreateCinemaTrack(name, 1) : nullptr;
}

void CGameAppOwnCraftHost::CameraSetLookAt(const Vec3& eye, const Vec3& direction, const Vec3& up)
{
    if (m_app.camera != nullptr)
        m_app.camera->SetLookAt(D3DXVECTOR3(eye.x, eye.y, eye.z), D3DXVECTOR3(direction.x, direction.y, direction.z),
                                D3DXVECTOR3(up.x, up.y, up.z));
}

// The middle of the client area, converted to screen coordinates.
void CGameAppOwnCraftHost::CenterCursor()
{
    if (m_app.mainWindow == nullptr)
        return;
    int width = 800, height = 600;
    ScreenSize(&width, &height);
    POINT point{width / 2, height / 2};
    if (ClientToScreen(m_app.mainWindow, &point))
        SetCursorPos(point.x, point.y);
}

bool CGameAppOwnCraftHost::DescribeEventObject(const void* handle, EventObjectView* out)
{
    return Describe(LiveObject(m_app.scene, handle), out);
}

bool CGameAppOwnCraftHost::FindNearestEventObject(const Vec3& at, int eventIndex, EventObjectView* out)
{
    return m_app.scene != nullptr && Describe(m_app.scene->FindNearestEventObject(at.x, at.y, at.z, eventIndex), out);
}

bool CGameAppOwnCraftHost::FindEventObjectInRange(int eventType, const Vec3& at, float radius, EventObjectView* out)
{
    return m_app.scene != nullptr &&
           Describe(m_app.scene->FindEventObjectInRange(eventType, at.x, at.y, at.z, radius), out);
}

bool CGameAppOwnCraftHost::FindNearestWarpGate(const Vec3& at, float radius, EventObjectView* out)
{
    return m_app.scene != nullptr && Describe(m_app.scene->FindNearestWarpGate(at.x, at.y, at.z, radius), out);
}

bool CGameAppOwnCraftHost::LastEventObjectOfType1(EventObjectView* out)
{
    return m_app.scene != nullptr && Describe(m_app.scene->FindEventObjectOfType1(), out);
}

bool CGameAppOwnCraftHost::PickEventObjectOfType(int eventType, bool random, EventObjectView* out)
{
    return m_app.scene != nullptr && Describe(m_app.scene->PickEventObjectOfType(eventType, random ? 1 : 0), out);
}

void CGameAppOwnCraftHost::StartScreenFade(int mode, float seconds, uint32_t colour)
{
    m_app.StartScreenFade(mode, seconds, colour);
}

void CGameAppOwnCraftHost::PlaceAvatar(const Vec3& at)
{
    if (m_app.avatar != nullptr)
        m_app.avatar->SetPos(at);
}

void CGameAppOwnCraftHost::SetCharacterMode(bool on)
{
    m_app.characterMode = on ? TRUE : FALSE;
}

void CGameAppOwnCraftHost::ResetAvatar()
{
    if (m_app.avatar != nullptr)
        m_app.avatar->Reset();
}

void CGameAppOwnCraftHost::AddMapObjectBodyCondition(const void* handle, uint32_t low, uint32_t high)
{
    if (CMapObject* object = LiveObject(m_app.scene, handle))
        object->AddBodyCondition(low, high);
}

// Map objects are no effect owners: the effect stands at the object's position.
void CGameAppOwnCraftHost::AddEffectOnObject(int number, const void* handle)
{
    if (CMapObject* object = LiveObject(m_app.scene, handle))
        AddEffectAt(number, ToVec3(object->position));
}

// A go or mission-map button of the mission window left a quest map to fly to: the move
// names the mission in progress, once.
bool CGameAppOwnCraftHost::PendingQuestMapMove(uint32_t* questIndex)
{
    CMissionWindow* window = g_pMainInterface != nullptr ? g_pMainInterface->missionWindow.get() : nullptr;
    if (window == nullptr || window->questMapToFly == 0 || g_pQuestManager == nullptr)
        return false;
    const int32_t current = g_pQuestManager->CurrentQuestNumber();
    window->questMapToFly = 0;
    if (current <= 0)
        return false;
    *questIndex = uint32_t(current);
    return true;
}

int CGameAppOwnCraftHost::AwayFromHomeCity(uint8_t influence, uint16_t mapIndex)
{
    return IsAwayFromHomeCity(influence, mapIndex, GameMaps());
}

void CGameAppOwnCraftHost::SendMoveReportNow()
{
    m_app.SendMovePosition(1);
    m_app.moveSendMs = 0;
}

void CGameAppOwnCraftHost::ShowHelpTip(int page, int x, int y)
{
    if (g_pMainInterface != nullptr)
        g_pMainInterface->ShowHelpTip(page, x, y);
}

void CGameAppOwnCraftHost::ClearDeadNotify()
{
    m_app.HandlerHost().App().ownDeathFlag = 0;
}

void CGameAppHandlerHost::ClearCraftEffects()
{
    if (CPlayerShip* ship = m_app.ship)
        CraftStep([&] { ship->ClearEffectObjects(); });
}

void CGameAppHandlerHost::OfferReturnToCity()
{
    if (CPlayerShip* ship = m_app.ship)
        CraftStep([&] { ship->OfferReturnToCity(); });
}

void BindOwnCraftLeaveHooks(CGameApp& app)
{
    CInterfaceRoot* root = app.interfaceRoot;
    if (root == nullptr)
        return;
    CGameApp* a = &app;
    root->beginLeaveTrack = [a] { return a->ship != nullptr ? a->ship->PlaceEffectAhead(8000008) : 0; };
    root->startLeaveFade = [a] { a->StartScreenFade(0, 1.0f, 0); };
    root->endGameAfterLeave = [a] {
        if (a->ship != nullptr)
            a->ship->FollowLeaveTrack();
    };
    // Without the leave track the flight's end comes at once.
    root->endGameNow = [a] {
        if (a->ship == nullptr)
            return;
        a->ship->pathEndAction = 5;
        a->ship->RunPathEndAction();
    };
}
