// The frame step of the application: frame time, connection check, keyboard, screenshots,
// the interface and world ticks by game state, the position report and the batched
// requests to the field server; and the background tick while the device is lost.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppEffectCarriers.h"
#include "core/hosts/GameAppOwnCraftHost.h"

#include <cstdio>
#include <cstring>

#include "core/services/D3DUtil.h"
#include "core/app/FrameRequests.h"
#include "core/services/KeyboardInput.h"
#include "core/app/SoakMeter.h"
#include "core/services/SoundSystem.h"
#include "frontend/TutorialManager.h"
#include "handlers/MessageBodies.h"
#include "handlers/ServerHandlers.h"
#include "interface/InterfaceRoot.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"
#include "interface/SplashImage.h"
#include "interface/SystemMessageSink.h"
#include "units/PlayerAvatar.h"
#include "units/PlayerShip.h"
#include "units/SkillManager.h"
#include "world/AvatarMeshCache.h"
#include "world/EffectDeviceD3D.h"
#include "world/EffectObject.h"
#include "interface/GameOptions.h"
#include "world/NodeBase.h"
#include "core/services/ViewFrustum.h"
#include "world/GameCamera.h"
#include "world/LifecycleTrace.h"
#include "world/Scene.h"
#include "world/TerrainMap.h"
#include "world/UnitMeshCache.h"
#include "core/services/Screenshot.h"
#include "core/services/ScreenshotSaver.h"
#include "gamedata/InfoRequestQueues.h"
#include "gamedata/ServerTimerList.h"
#include "net/FieldWinSocket.h"
#include "net/IMWinSocket.h"
#include "net/MessageTypes.h"
#include "windows/community/ChatWindow.h"

float g_moveSendCountdown = 0.0f;
float g_hotkeyGuard = -1.0f;

namespace
{
constexpr int kKeyLeftCtrl = 0x1D;
constexpr int kKeyLeftAlt = 0x38;
constexpr int kKeyC = 0x2E;
constexpr int kKeyF12 = 0x58;
constexpr uint32_t kAdminRights = 0x180;
constexpr uint32_t kMoveReportIntervalMs = 200;

const char kFieldClosedText[] = "Connection to the field server has been closed. Game will be terminated.";
const char kImClosedText[] = "Connection to the IM server has been closed. Game will be terminated.";

bool IsScreenshotState(int state)
{
    return (state >= 3 && state <= 4) || (state >= 6 && state <= 9);
}

struct SupportItemEffect
{
    uint32_t item;
    int sound;
    uint32_t effect;
};

const SupportItemEffect kSupportItemEffects[] = {
    {7004820, 400001, 7800110}, {7004830, 400500, 7810100}, {7004840, 22, 7813010},
    {7004850, 400037, 7812020}, {7004860, 400504, 7831030}, {7004870, 400545, 7813030},
};
}  // namespace

bool CGameApp::HasAdminRights() const
{
    return ship != nullptr && (ship->rights & kAdminRights) != 0;
}

HRESULT CGameApp::FrameMove()
{
    if (soakMeter != nullptr)
        MeasureSoakFrame();
    if (g_hotkeyGuard >= 0.0f)
        g_hotkeyGuard -= elapsedTime;
    elapsedTime = SmoothElapsed(elapsedTime, &previousElapsed);

    if (!CheckConnections())
        return E_FAIL;

    if (sound != nullptr)
        sound->UpdateMusic();
    if (keyboard != nullptr && keyboard->ReadState() != 0)
        return E_FAIL;

    TakeScreenshotOnKey();
    // The other field server's connect answer that came while the map loader was still
    // building the world takes effect once the loader has finished.
    if (handlerHost != nullptr)
    {
        Handlers::ResumeHeldWarpConnect(*handlerHost);
        handlerHost->SyncOwnCraft();
    }
    TickInterface();
    UpdateEffectFrame(camera != nullptr ? &camera->view : nullptr, camera != nullptr ? camera->firstPerson : 0,
                      gameState, elapsedTime, framesPerSecond, graphicsLevel,
                      g_pGameOptions != nullptr ? g_pGameOptions->words[kOptionEffectReduction] : 0,
                      static_cast<int>(backBufferDesc.Width));
    gameapp::BindOwnCraftEffectContext(*this);
    if (FAILED(StepGameState()))
        return E_FAIL;
    LoadPendingModels();
    // Outside the field frame the engine's effect ends here.
    if (ownCraftHost != nullptr)
        ownCraftHost->UpdateEngineEffect();

    TickScreenFade();
    if (waitMarkHidden)
    {
        waitMarkPhase = -4.0f;
        waitMarkSeconds = 0.0f;
    }
    else
    {
        // An answer that never comes must not freeze the interface for good.
        waitMarkSeconds += elapsedTime;
        if (waitMarkSeconds >= kWaitMarkTimeout)
        {
            waitMarkHidden = 1;
            waitMarkSeconds = 0.0f;
            TraceLifecycle("CGameApp", "InputReturnedWithoutAnswer");
        }
        waitMarkPhase += elapsedTime;
        if (waitMarkPhase > 1.0f)
            waitMarkPhase -= 1.0f;
    }
    return S_OK;
}

// The soak meter's view of this frame: the open field, both links, the in-game boxes.
void CGameApp::MeasureSoakFrame()
{
    CSoakMeter::FrameFacts facts;
    facts.inField = gameState == GAMESTATE_FIELD;
    facts.connected = fieldSocket != nullptr && fieldSocket->IsConnected() && imSocket != nullptr &&
                      imSocket->IsConnected();
    if (g_pMessageBoxManager != nullptr && !g_pMessageBoxManager->boxes.empty())
    {
        facts.openBoxes = static_cast<int>(g_pMessageBoxManager->boxes.size());
        facts.firstBoxKind = g_pMessageBoxManager->boxes.front()->kind;
    }
    soakMeter->OnFrame(facts);
}

// Every ten seconds both links must still stand; while the map loads (state 6) a closed
// field link is expected (server change) and does not end the game.
bool CGameApp::CheckConnections()
{
    if (connectionCheckTimer >= 0.0f)
        connectionCheckTimer -= elapsedTime;
    if (connectionCheckTimer > 0.0f)
        return true;
    if (gameState != 6 && (fieldSocket == nullptr || !fieldSocket->IsConnected()))
    {
        FatalClose(kFieldClosedText);
        return false;
    }
    if (imSocket == nullptr || !imSocket->IsConnected())
    {
        FatalClose(kImClosedText);
        return false;
    }
    connectionCheckTimer = 10.0f;
    return true;
}

void CGameApp::TakeScreenshotOnKey()
{
    if (keyboard == nullptr || mainWindow == nullptr || GetActiveWindow() != mainWindow)
        return;
    if (!keyboard->GetKeyState(kKeyF12) || g_hotkeyGuard >= 0.0f || !IsScreenshotState(gameState))
        return;
    const int number = FindFreeScreenshotNumber();
    if (number != -1)
    {
        const std::string name = ScreenshotFileName(number);
        // Every present discards the back buffer: the frame as it stands is drawn into it
        // before it is saved.
        Render();
        SaveScreenshot(device, name.c_str(), static_cast<int>(backBufferDesc.Width),
                       static_cast<int>(backBufferDesc.Height));
    }
    g_hotkeyGuard = 0.5f;
}

void CGameApp::TickInterface()
{
    if (interfaceRoot == nullptr)
        return;
    // A running lesson holds the interface still, except the windows it works with.
    if (gameState == 7 && tutorial != nullptr && tutorial->running != 0)
    {
        if (tutorial->running == 1)
            interfaceRoot->TickLessonWindows();
        return;
    }
    interfaceRoot->Tick();
}

HRESULT CGameApp::StepGameState()
{
    switch (gameState)
    {
    case 2:
        if (splash != nullptr)
        {
            splash->Tick(elapsedTime);
            // The selection follows once the picture has run out and the login answer
            // arrived (it sets the splash's application word).
            if (!splash->running && splash->finished && splash->applicationWord != 0)
            {
                ReleaseSplash();
                SetGameState(3);
                if (interfaceRoot != nullptr)
                    interfaceRoot->RestoreSelectScreen();
            }
        }
        break;
    case 3:
    case 4:
    case 5:
        if (camera != nullptr)
            camera->UpdateViewPlane();
        if (effectRoot != nullptr)
            effectRoot->Tick();
        if (unitMeshes != nullptr)
            unitMeshes->Tick();
        UpdateEffectCaches();
        break;
    case 7:
    case 8:
        StepWorld();
        break;
    case 9:
        StepCity();
        if (effectRoot != nullptr)
            effectRoot->Tick();
        UpdateEffectCaches();
        if (unitMeshes != nullptr)
            unitMeshes->Tick();
        if (messageSink != nullptr)
            messageSink->Tick();
        break;
    case 11:
        if (quitRequested && splash != nullptr)
        {
            splash->Tick(elapsedTime);
            if (splash->finished)
            {
                ReleaseSplash();
                SetGameState(15);
            }
        }
        break;
    case 12:
        // Ending the game here answers it as the server's game-end answer would while the
        // player quits: the world goes, the voice program is shut down, and the next frame
        // finds no craft and ends the program.
        if (ship == nullptr)
            return E_FAIL;
        quitRequested = 1;
        {
            const MsgFcCharacterGameEndOk end = {ship->character.clientIndex};
            OnCharacterGameEndOk(reinterpret_cast<const uint8_t*>(&end), static_cast<int>(sizeof end));
        }
        break;
    case 15:
        return E_FAIL;
    default:
        break;
    }
    return S_OK;
}

// Models the draws asked for during the last frame load here, between frames, once per
// frame and cache, in whatever state drew them: the city and the screens draw the craft
// through the same cache as the field.
void CGameApp::LoadPendingModels()
{
    if (unitMeshes != nullptr)
        unitMeshes->LoadPendingMeshes();
    if (avatarMeshes != nullptr)
        avatarMeshes->LoadPendingMeshes();
}

// The effect meshes asked for since the last frame load here, and the unused ones are swept
// out now and then: only in the states whose frame draws effects (the screens, the field
// and the city), and in the field only while the world runs.
void CGameApp::UpdateEffectCaches()
{
    if (effects != nullptr)
        effects->UpdateCaches(elapsedTime);
}

void CGameApp::ReleaseSplash()
{
    splash->InvalidateDeviceObjects();
    splash->DeleteDeviceObjects();
    delete splash;
    splash = nullptr;
}

void CGameApp::StepWorld()
{
    const bool lessonRunning = tutorial != nullptr && tutorial->running != 0;
    if (HasAdminRights())
    {
        adminStatTimer -= elapsedTime;
        if (adminStatTimer <= 0.0f)
        {
            if (fieldSocket != nullptr)
                fieldSocket->WriteType(T_FC_ADMIN_GET_SERVER_STAT);
            if (imSocket != nullptr)
                imSocket->WriteType(T_IC_ADMIN_GET_SERVER_STAT);
            adminStatTimer = 15.0f;
        }
        if (keyboard != nullptr && keyboard->GetKeyState(kKeyLeftCtrl) && keyboard->GetKeyState(kKeyLeftAlt) &&
            keyboard->GetKeyState(kKeyC) && g_hotkeyGuard < 0.0f)
        {
            if (camera != nullptr)
                camera->Shake();
            g_hotkeyGuard = 1.0f;
        }
    }

    // The tutorial's active word 1 hands the frame to the lesson, which moves the craft
    // itself; the lesson's free word only decides whether the rest of the world runs.
    if (tutorial != nullptr && tutorial->running == 1)
        tutorial->FrameMove(elapsedTime);
    else if (characterMode && avatar != nullptr)
        // The avatar walks and keeps the craft's flight-free work (the skills among it) running.
        avatar->Update(elapsedTime);
    else if (!characterMode && ship != nullptr)
        ship->Tick();
    // The engine's effect rides on this frame's pose when the effects tick below.
    if (ownCraftHost != nullptr)
        ownCraftHost->UpdateEngineEffect();
    // The effects tick below with the craft's weapon mode of this frame.
    gameapp::BindOwnCraftEffectContext(*this);

    if (camera != nullptr)
    {
        if (!characterMode && (ship == nullptr || ship->cameraHold == 0))
            camera->Tick();
        else if (characterMode)
            camera->ApplyPendingTurn();
        camera->UpdateViewPlane();
        BuildViewFrustum();
    }
    if (scene != nullptr)
    {
        scene->Tick();
        scene->UpdateVisibleObjects(1);
    }
    TickChatBalloons();
    if (unitMeshes != nullptr)
        unitMeshes->Tick();
    if (avatarMeshes != nullptr)
        avatarMeshes->Tick();

    const bool worldRuns = !lessonRunning || tutorial->shipFlies == 1;
    if (worldRuns && effectRoot != nullptr)
        effectRoot->Tick();
    if (messageSink != nullptr)
        messageSink->Tick();
    // A lesson that holds the world keeps its own effect caches in its steps.
    if (worldRuns)
        UpdateEffectCaches();

    ReportPositionFromFrame();
}

// The position goes out at most once per 200 ms of frame time, never catching up on
// intervals that passed without a report; the batched requests ride the same beat.
void CGameApp::ReportPositionFromFrame()
{
    moveSendMs += static_cast<uint32_t>(elapsedTime * 1000.0f);
    if (moveSendMs > kMoveReportIntervalMs)
        FlushInfoRequests();
    if (ship == nullptr || !active || moveSendMs <= kMoveReportIntervalMs || scene == nullptr || scene->mapKind == 0)
        return;
    if (!characterMode && !MoveStateReportsPosition(ship->moveState) && !(g_moveSendCountdown > 0.0f))
        return;
    SendMovePosition(1);
    moveSendMs -= kMoveReportIntervalMs;
    if (moveSendMs > kMoveReportIntervalMs)
        moveSendMs = 0;
}

void CGameApp::SendMovePosition(int fromFrame)
{
    if (ship == nullptr)
        return;
    g_moveSendCountdown -= 0.2f;
    uint16_t interval = static_cast<uint16_t>(moveSendMs & 0xFFFF);
    if (!fromFrame)
    {
        interval = static_cast<uint16_t>(kMoveReportIntervalMs);
        moveSendMs = 0;
    }
    // The up vector the report carries is the craft's reported one (set by path and warp
    // moves and by a destruction), not its current attitude.
    const float reportedUp[3] = {ship->reportedUp.x, ship->reportedUp.y, ship->reportedUp.z};
    const MoveRequest request = BuildMoveRequest(ship->clientIndex, interval, ship->position.data(), ship->direction.data(), reportedUp);
    if (fieldSocket != nullptr)
        fieldSocket->WriteMessage(T_FC_MOVE, &request, static_cast<int>(sizeof request));
    std::memcpy(lastSentPosition, ship->position.data(), sizeof lastSentPosition);
    // The walking gear's weapon aim follows each position report.
    if ((ship->weaponVelocityFlags & 0x0F) != 0)
        ship->SendWeaponVelocity();
}

void CGameApp::FlushInfoRequests()
{
    SendBatchedRequests16(T_FC_CHARACTER_GET_OTHER_INFO, otherInfoRequests);
    SendBatchedRequests16(T_FC_CHARACTER_GET_OTHER_MOVE, otherMoveRequests);
    SendBatchedRequests16(T_FC_CHARACTER_GET_OTHER_RENDER_INFO, otherRenderInfoRequests);
    SendBatchedRequests16(T_FC_MOVE_TARGET, moveTargetRequests);
    // The info cache appends to its lists under the application lock.
    EnterCriticalSection(&lock);
    SendBatchedRequests32(T_FC_INFO_GET_MAPOBJECT_INFO, mapObjectInfoRequests);
    SendBatchedRequests32(T_FC_INFO_GET_MONSTER_INFO, monsterInfoRequests);
    SendBatchedRequests32(T_FC_INFO_GET_SIMPLE_ITEM_INFO, simpleItemInfoRequests);
    SendBatchedRequests32(T_FC_INFO_GET_ITEM_INFO, itemInfoRequests);
    LeaveCriticalSection(&lock);
}

void CGameApp::SendBatchedRequests16(MessageType type, std::vector<uint16_t>& list)
{
    PackBatchedRequests16(type, list, [this](const uint8_t* bytes, size_t length) {
        if (fieldSocket != nullptr)
            fieldSocket->Write(bytes, static_cast<int>(length));
    });
}

void CGameApp::SendBatchedRequests32(MessageType type, std::vector<uint32_t>& list)
{
    PackBatchedRequests32(type, list, [this](const uint8_t* bytes, size_t length) {
        if (fieldSocket != nullptr)
            fieldSocket->Write(bytes, static_cast<int>(length));
    });
}

void CGameApp::BackgroundTick()
{
    // Reading the timer also keeps the lost-device time out of the next frame's elapsed.
    appTime = static_cast<float>(AppTimer(TIMER_GETAPPTIME));
    elapsedTime = static_cast<float>(AppTimer(TIMER_GETELAPSEDTIME));
    if (elapsedTime == 0.0f && frameMoving)
        return;
    // In the field the craft's server-driven timers keep running in the background.
    if ((gameState == 7 || gameState == 8) && ship != nullptr && ship->serverTimers)
        ship->serverTimers->Tick(elapsedTime);
}

int CGameApp::FindFreeScreenshotNumber()
{
    return screenshotNumbers.FindFree([](const std::string& name) {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA(name.c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return false;
        FindClose(search);
        return true;
    });
}

void CGameApp::SaveScreenshot(IDirect3DDevice9* target, const char* name, int, int)
{
    std::vector<std::string> chatLines;
    const bool haveChat = CollectChatLinesForScreenshot(&chatLines);
    const ScreenshotResult result =
        SaveScreenshotFile(target, name, haveChat ? &chatLines : nullptr, LoadScreenshotPad());
    if (result == ScreenshotResult::NotSaved)
        return;
    char notice[128];
    std::snprintf(notice, sizeof notice, "Screenshot has been saved as %s.", name);
    if (messageSink != nullptr)
        messageSink->AddMessage(notice, 0xFFB4FF, 0, nullptr, 0);
}

// The chat window lives in the in-game interface; until that exists there are no chat
// lines to record and the screenshot goes without trailer.
bool CGameApp::CollectChatLinesForScreenshot(std::vector<std::string>* lines)
{
    if (g_pChatWindow == nullptr)
        return false;
    *lines = SelectChatLinesForTrailer(g_pChatWindow->ShownLines(), g_pChatWindow->chatAreaHeight);
    return true;
}

void CGameApp::StartScreenFade(int mode, float seconds, uint32_t colour)
{
    if (interfaceRoot != nullptr)
        interfaceRoot->fade.Start(mode, seconds, colour);
}

void CGameApp::EndScreenFade()
{
    if (interfaceRoot != nullptr)
        interfaceRoot->fade.End();
}

void CGameApp::TickScreenFade()
{
    if (interfaceRoot != nullptr)
        interfaceRoot->fade.Tick(elapsedTime);
}

float CGameApp::GetScreenFadeProgress() const
{
    return interfaceRoot != nullptr ? interfaceRoot->fade.progress : 0.0f;
}

void CGameApp::ShowSupportItemEffect(const uint8_t* body, int length)
{
    if (body == nullptr || length < static_cast<int>(sizeof(uint32_t)))
        return;
    uint32_t item = 0;
    std::memcpy(&item, body, sizeof item);
    for (const SupportItemEffect& entry : kSupportItemEffects)
    {
        if (entry.item != item)
            continue;
        if (sound != nullptr && ship != nullptr)
            sound->PlaySound(entry.sound, ship->position[0], ship->position[1], ship->position[2], 0);
        // The effect rides on the craft (through the object that carries the craft's
        // effects) until its set has run out.
        if (effectRoot != nullptr && ownCraftHost != nullptr && ship != nullptr)
            effectRoot->AddChild(new CEffectObject(ownCraftHost->EffectOwner(), static_cast<int32_t>(entry.effect)));
        if (fieldSocket != nullptr)
            fieldSocket->WriteMessage(T_FC_CHARACTER_SHOW_EFFECT, &entry.effect, static_cast<int>(sizeof entry.effect));
        return;
    }
}

// The frustum of this frame's camera: the device takes the camera's transforms first, so
// the planes never lag a frame behind the view.
void CGameApp::BuildViewFrustum()
{
    if (device == nullptr || camera == nullptr || g_pViewFrustum == nullptr)
        return;
    SetCameraTransforms();
    g_pViewFrustum->Build(device);
}

// The city base: view plane and frustum, the craft, the visible objects and the water.
void CGameApp::StepCity()
{
    if (camera != nullptr)
    {
        camera->UpdateViewPlane();
        BuildViewFrustum();
    }
    if (ship != nullptr)
        ship->Tick();
    if (scene != nullptr)
    {
        scene->UpdateVisibleObjects(1);
        if (scene->terrain != nullptr)
            scene->terrain->AnimateWater(elapsedTime);
    }
}
