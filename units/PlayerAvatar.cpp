#include "units/PlayerAvatar.h"

CPlayerAvatar* g_pPlayerAvatar = nullptr;

CPlayerAvatar::CPlayerAvatar() : CLifecycleNode("CPlayerAvatar")
{
    g_pPlayerAvatar = this;
}

CPlayerAvatar::~CPlayerAvatar()
{
    if (g_pPlayerAvatar == this)
        g_pPlayerAvatar = nullptr;
}
