#include "world/EffectManager.h"

CEffectManager* g_pEffectManager = nullptr;

CEffectManager::CEffectManager() : CLifecycleNode("CEffectManager")
{
    g_pEffectManager = this;
}

CEffectManager::~CEffectManager()
{
    if (g_pEffectManager == this)
        g_pEffectManager = nullptr;
}
