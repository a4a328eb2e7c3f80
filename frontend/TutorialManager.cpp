#include "frontend/TutorialManager.h"

#include "units/PlayerShip.h"

CTutorialManager* g_pTutorialManager = nullptr;

CTutorialManager::CTutorialManager() : CLifecycleNode("CTutorialManager")
{
    g_pTutorialManager = this;
}

CTutorialManager::~CTutorialManager()
{
    if (g_pTutorialManager == this)
        g_pTutorialManager = nullptr;
}

void CTutorialManager::FrameMove(float)
{
    Tick();
}

void CTutorialManager::ResetLessonState()
{
    lesson = 0;
    step = 0;
    shipFlies = 0;
    stepTimer = countdown = stopHoldTime = 0.0f;
    overlayMode = 0;
    killCount = 0;
    targetSeen = restartDone = rollLeftDone = rollRightDone = firstWeaponFired = secondWeaponFired = 0;
    hudVisible = 1;
    helpPending = 1;
    if (g_pPlayerShip != nullptr) {
        g_pPlayerShip->ResetForMap();
        // The craft starts the lessons free of a held stop and of any effect it followed.
        g_pPlayerShip->manualStop = 0;
        g_pPlayerShip->ClearEffectObjects();
    }
}

void CTutorialManager::Start()
{
    running = 1;
    ResetLessonState();
    InitDeviceObjects();
    RestoreDeviceObjects();
    checkpoints.clear();
}

void CTutorialManager::Stop()
{
    running = 0;
    InvalidateDeviceObjects();
    DeleteDeviceObjects();
    checkpoints.clear();
}

void CTutorialManager::AddCheckpoint(float x, float y, float z)
{
    checkpoints.push_back(Checkpoint{{x, y, z}, 1});
}

int CTutorialManager::IsCheckpointActive(float x, float y, float z) const
{
    // Exact positions: the checkpoints are the map objects' own stored coordinates.
    for (const Checkpoint& c : checkpoints)
        if (c.position[0] == x && c.position[1] == y && c.position[2] == z)
            return c.active;
    return 0;
}

void CTutorialManager::MarkSkipped()
{
    running = 0;
    showMissionAfterTutorial = 1;
}

bool CTutorialManager::OpenMissionWindowOnGameStart(const std::function<void(int on)>& showMissionWindow)
{
    if (showMissionAfterTutorial == 0 || !showMissionWindow)
        return false;
    showMissionWindow(1);
    showMissionAfterTutorial = 0;
    return true;
}
