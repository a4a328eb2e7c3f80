#pragma once
// The walking avatar the player uses in towns. Movement and drawing come with the unit work.
#include "world/LifecycleNode.h"

class CPlayerAvatar : public CLifecycleNode {
public:
    CPlayerAvatar();
    ~CPlayerAvatar() override;
};

extern CPlayerAvatar* g_pPlayerAvatar;
