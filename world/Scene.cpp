#include "world/Scene.h"

CScene* g_pScene = nullptr;

CScene::CScene() : CLifecycleNode("CScene")
{
    g_pScene = this;
}

CScene::~CScene()
{
    if (g_pScene == this)
        g_pScene = nullptr;
}

void CScene::SetupLights()
{
    Trace("SetupLights");
}

void CScene::RebuildVisibleObjects()
{
    ++visibleRebuilds;
    Trace("RebuildVisibleObjects");
}
