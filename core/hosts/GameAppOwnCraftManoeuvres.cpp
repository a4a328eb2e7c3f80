// The application's side of the craft's window input, rolls, grid manoeuvres, event
// objects and training sweep: the camera's look-around, the notices, the voice bridge's
// talk key, the scene's event objects, monsters and map-object clocks, the quest
// progress, and the answers that come back to the craft (the roll answer, a refused roll,
// the stop question, an animation's object event).
#include "core/app/GameApp.h"
#include "core/hosts/GameAppHandlerHost.h"
#include "core/hosts/GameAppOwnCraftHost.h"
#include "core/hosts/GameAppUnitWorld.h"
#include "core/services/GameRules.h"
#include "frontend/SystemMenu.h"
#include "frontend/TutorialManager.h"
#include "gamedata/QuestManager.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/NoticeImages.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "world/GameCamera.h"
#include "world/MapObject.h"
#include "world/MapObjectMeshCache.h"
#include "world/Scene.h"
#include "world/TerrainMap.h"

#include <iterator>

namespace {

bool ViewOf(const CMapObject* object, EventObjectView* out)
{
    if (object == nullptr || out == nullptr)
        return false;
    out->handle = object;
    out->position = Vec3(object->position.x, object->position.y, object->position.z);
    out->vector = Vec3(object->forward.x, object->forward.y, object->forward.z);
    out->eventIndex = object->eventIndex;
    out->targetEventIndex = object->targetEventIndex;
    out->objectNumber = object->objectNumber;
    out->eventType = object->eventType;
    return true;
}

// Every map object of the terrain, wherever it is filed.
template <class Visit>
void ForEachMapObject(CTerrainMap* terrain, Visit visit)
{
    if (terrain == nullptr)
        return;
    auto walk = [&](CNodeBase* list) {
        for (CNodeBase* node = list != nullptr ? list->firstChild : nullptr; node != nullptr; node = node->next)
            visit(static_cast<CMapObject*>(node));
    };
    for (int p = 0; p < terrain->blockCountX; ++p)
        for (int q = 0; q < terrain->blockCountZ; ++q)
            walk(terrain->Block(p, q));
    for (CNodeBase* list : {terrain->objectList, terrain->waterPassList, terrain->eventList, terrain->eventCompanionList})
        walk(list);
}

// The event object of an object number (the first found in the event list).
CMapObject* EventObjectOfNumber(CGameApp& app, int objectNumber)
{
    CTerrainMap* terrain = app.scene != nullptr ? app.scene->terrain : nullptr;
    CNodeBase* list = terrain != nullptr ? terrain->eventList : nullptr;
    for (CNodeBase* node = list != nullptr ? list->firstChild : nullptr; node != nullptr; node = node->next) {
        auto* object = static_cast<CMapObject*>(node);
        if (object->objectNumber == objectNumber)
            return object;
    }
    return nullptr;
}

// A cut-scene's end asks for the event of the object whose touch started it. Several event
// objects of a map share an object number (the tutorial map's checkpoints and both sides of
// its exit gate), so the object the craft touched last is asked for when it has that
// number; the first one of the number only when the craft touched none.
void RequestObjectEventOf(CGameApp& app, int objectNumber)
{
    if (app.ship == nullptr)
        return;
    const EventObjectView& touched = app.ship->touchedEvent;
    if (touched.handle != nullptr && touched.objectNumber == objectNumber) {
        app.ship->RequestObjectEvent(touched);
        return;
    }
    EventObjectView view;
    if (ViewOf(EventObjectOfNumber(app, objectNumber), &view))
        app.ship->RequestObjectEvent(view);
}

}  // namespace

// ---- Window input, rolls and grid manoeuvres ----

bool CGameAppOwnCraftHost::MessageBoxOpen()
{
    return m_app.messageBoxOpen != 0;
}

bool CGameAppOwnCraftHost::LeaveCountdownRunning()
{
    return g_pMainInterface != nullptr && g_pMainInterface->systemMenu != nullptr &&
           g_pMainInterface->systemMenu->countdown.active != 0;
}

void CGameAppOwnCraftHost::ShowMapEdgeNotice()
{
    if (g_pMainInterface != nullptr && g_pMainInterface->noticeImages != nullptr)
        g_pMainInterface->noticeImages->Show(3, 0, 0, 0, 0, 1, 8.0f, 2.0f);
}

bool CGameAppOwnCraftHost::CharacterNear(const Vec3& at, float radius)
{
    if (m_app.scene == nullptr)
        return false;
    for (const auto& entry : m_app.scene->characters) {
        const COtherCharacter* character = entry.second;
        if (character == nullptr)
            continue;
        const Vec3 offset(character->position[0] - at.x, character->position[1] - at.y,
                          character->position[2] - at.z);
        if (Vec3Length(offset) <= radius)
            return true;
    }
    return false;
}

int CGameAppOwnCraftHost::TutorialMode()
{
    return m_app.tutorial != nullptr ? m_app.tutorial->running : 0;
}

int CGameAppOwnCraftHost::TutorialStep()
{
    return m_app.tutorial != nullptr ? m_app.tutorial->step : 0;
}

void CGameAppOwnCraftHost::MarkTutorialRoll(bool left)
{
    if (m_app.tutorial == nullptr)
        return;
    if (left)
        m_app.tutorial->rollLeftDone = 1;
    else
        m_app.tutorial->rollRightDone = 1;
}

void CGameAppOwnCraftHost::MarkTutorialRestartDone()
{
    // The stop lesson waits for this value: the release ran up to cruise speed.
    if (m_app.tutorial != nullptr)
        m_app.tutorial->restartDone = 2;
}

void CGameAppOwnCraftHost::SetCameraLookAround(bool on)
{
    if (m_app.camera != nullptr)
        m_app.camera->freeLook = on ? 1 : 0;
}

void CGameAppOwnCraftHost::CameraAddPitch(int delta)
{
    if (m_app.camera != nullptr)
        m_app.camera->AddPitch(delta);
}

void CGameAppOwnCraftHost::CameraSetYawOffset(int delta)
{
    if (m_app.camera != nullptr)
        m_app.camera->SetYawOffset(delta);
}

void CGameAppOwnCraftHost::MirrorPoint(int* x, int* y)
{
    int32_t px = *x, py = *y;
    MirrorMousePoint(px, py, m_app.MouseMirror());
    *x = px;
    *y = py;
}

void CGameAppOwnCraftHost::TalkKey(bool down, uint32_t lParam)
{
    m_app.OnTalkKey(down ? WM_KEYDOWN : WM_KEYUP, static_cast<LPARAM>(lParam));
}

void CGameAppUnitWorld::StartOwnRoll(uint8_t left)
{
    if (m_app.ship != nullptr)
        m_app.ship->StartRolling(left);
}

void CGameAppHandlerHost::ResetAim()
{
    if (m_app.ship != nullptr)
        CraftStep([this] { m_app.ship->ResetAim(); });
}

// ---- Event objects ----

bool CGameAppOwnCraftHost::HasMapObjectMeshes()
{
    return m_app.scene != nullptr && m_app.scene->mapObjectMeshes != nullptr;
}

bool CGameAppOwnCraftHost::TouchedEventObject(float distance, EventObjectView* out)
{
    CMapObjectMeshCache* cache = m_app.scene != nullptr ? m_app.scene->mapObjectMeshes : nullptr;
    return cache != nullptr && ViewOf(cache->FindEventObjectTouchedByShip(distance), out);
}

uint16_t CGameAppOwnCraftHost::EventObjectPathNumber(const void* handle)
{
    return handle != nullptr ? static_cast<const CMapObject*>(handle)->PathNumber() : 0;
}

bool CGameAppOwnCraftHost::EventObjectByIndex(int eventIndex, EventObjectView* out)
{
    return m_app.scene != nullptr && ViewOf(m_app.scene->FindEventObjectByIndex(eventIndex), out);
}

void CGameAppOwnCraftHost::AttachCraftEffect(int number)
{
    if (m_app.ship != nullptr)
        AddEffectAt(number, m_app.ship->Pos());
}

void CGameAppOwnCraftHost::PlayPrologue(int objectNumber)
{
    if (m_app.tutorial != nullptr) {
        m_app.tutorial->Stop();
        // The tutorial is over: the next game start opens the mission window.
        m_app.tutorial->showMissionAfterTutorial = 1;
    }
    // End action 2: the gate object's event, the game-end flight of the tutorial.
    const int32_t target[2] = {objectNumber, -1};
    if (m_app.interfaceRoot != nullptr)
        m_app.interfaceRoot->PlayFrameAnimation(0, "Prolog.tex", target, 2, 1);
}

void CGameAppOwnCraftHost::MarkTutorialGateLessonDone()
{
    if (m_app.tutorial != nullptr)
        m_app.tutorial->gateLessonDone = 1;
}

void CGameAppOwnCraftHost::ReachTutorialCheckpoint(const Vec3& at)
{
    if (m_app.tutorial != nullptr)
        m_app.tutorial->ReachCheckpoint(at.x, at.y, at.z);
}

void CGameAppOwnCraftHost::RequestObjectEvent(int objectNumber)
{
    RequestObjectEventOf(m_app, objectNumber);
}

// The same two requests as the take-off permission's answer sends when no climb starts.
void CGameAppOwnCraftHost::RequestDeparture(int kind)
{
    if (kind == 2)
        m_app.HandlerHost().RequestCityWarp();
    else if (kind == 3)
        m_app.HandlerHost().RequestShopWarp();
}

// ---- The training sweep ----

bool CGameAppOwnCraftHost::QuestAt(int i, uint32_t* number, uint8_t* state)
{
    if (g_pQuestManager == nullptr || i < 0)
        return false;
    const auto& progress = g_pQuestManager->Progress();
    if (static_cast<size_t>(i) >= progress.size())
        return false;
    auto it = std::next(progress.begin(), i);
    *number = it->second->questNumber;
    *state = it->second->state;
    return true;
}

void CGameAppOwnCraftHost::SetQuestState(uint32_t number, uint8_t state)
{
    if (g_pQuestManager != nullptr)
        g_pQuestManager->SetProgressState(static_cast<int32_t>(number), state);
}

void CGameAppOwnCraftHost::ClampMapObjectClocks(float ceiling)
{
    ForEachMapObject(m_app.scene != nullptr ? m_app.scene->terrain : nullptr, [ceiling](CMapObject* object) {
        if (ceiling < 0.0f)
            object->animationTime = 0.0f;
        else if (object->animationTime > ceiling)
            object->animationTime = ceiling;
    });
}

const MonsterPlacementRecord* CGameAppOwnCraftHost::MonsterPlacements(size_t* count)
{
    static_assert(sizeof(MonsterPlacementRecord) == sizeof(MapZoneRecord), "placement records are zone records");
    CTerrainMap* terrain = m_app.scene != nullptr ? m_app.scene->terrain : nullptr;
    if (terrain == nullptr || terrain->zoneRecords.empty()) {
        *count = 0;
        return nullptr;
    }
    *count = terrain->zoneRecords.size();
    return reinterpret_cast<const MonsterPlacementRecord*>(terrain->zoneRecords.data());
}

size_t CGameAppOwnCraftHost::MonsterCount()
{
    return m_app.scene != nullptr ? m_app.scene->monsters.size() : 0;
}

CMonsterUnit* CGameAppOwnCraftHost::MonsterAt(size_t i)
{
    if (m_app.scene == nullptr || i >= m_app.scene->monsters.size())
        return nullptr;
    return std::next(m_app.scene->monsters.begin(), static_cast<std::ptrdiff_t>(i))->second;
}

bool CGameAppOwnCraftHost::AddTrainingMonster(CMonsterUnit* monster)
{
    if (m_app.scene == nullptr || monster == nullptr || m_app.scene->monsters.count(monster->clientIndex) != 0)
        return false;
    m_app.scene->AddUnitToCell(monster);
    m_app.scene->monsters[monster->clientIndex] = monster;
    return true;
}

// ---- Answers that come back to the craft ----

void BindOwnCraftManoeuvreHooks(CGameApp& app)
{
    CInterfaceRoot* root = app.interfaceRoot;
    if (root == nullptr)
        return;
    // The stop question's OK stops the craft; the hangar exit's OK sets the departure the
    // take-off waits for.
    root->ChainAnswerCall([&app](const AnswerCallRecord& call) {
        if (call.call == AnswerCall::ToggleStop) {
            if (app.ship != nullptr)
                app.ship->StartManualStop();
            return true;
        }
        if (call.call == AnswerCall::SetWarpState) {
            if (app.ship != nullptr)
                app.ship->pendingDeparture = int32_t(call.a);
            return true;
        }
        return false;
    });
    // A frame animation that ends on an object event asks for it through the craft.
    root->animation.requestObjectEvent = [&app](int32_t objectNumber) { RequestObjectEventOf(app, objectNumber); };
}
