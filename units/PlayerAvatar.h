#pragma once
// The walking avatar the player uses in towns. Movement and drawing come with the unit work.
#include "world/LifecycleNode.h"

class CPlayerAvatar : public CLifecycleNode {
public:
    CPlayerAvatar();
    ~CPlayerAvatar() override;

    // The avatar's pose: the listener of positional sounds while the player walks.
    float position[3] = {};
    float direction[3] = {0.0f, 0.0f, 1.0f};
    float up[3] = {0.0f, 1.0f, 0.0f};
};

extern CPlayerAvatar* g_pPlayerAvatar;
