#include "frontend/TutorialManager.h"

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
