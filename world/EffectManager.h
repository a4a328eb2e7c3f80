#pragma once
// The effect definitions and their shared device objects. Loads no definition yet.
#include "world/LifecycleNode.h"

class CEffectManager : public CLifecycleNode {
public:
    CEffectManager();
    ~CEffectManager() override;
};

extern CEffectManager* g_pEffectManager;
