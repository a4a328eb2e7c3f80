#include "world/GameCamera.h"

#include "core/LifecycleTrace.h"

CGameCamera* g_pGameCamera = nullptr;

CGameCamera::CGameCamera()
{
    g_pGameCamera = this;
    TraceLifecycle("CGameCamera", "construct");
}

CGameCamera::~CGameCamera()
{
    TraceLifecycle("CGameCamera", "destroy");
    if (g_pGameCamera == this)
        g_pGameCamera = nullptr;
}
