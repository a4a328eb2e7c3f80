#pragma once
// The walking avatar the player uses in towns. Movement and drawing come with the unit work.
#include "world/LifecycleNode.h"

#include <cstdint>

class CPlayerAvatar : public CLifecycleNode {
public:
    CPlayerAvatar();
    ~CPlayerAvatar() override;

    // Read by the camera's avatar orbit and, as the listener of positional sounds while
    // the player walks, by the sound host (movement comes with the unit work).
    float position[3] = {};
    float direction[3] = {0.0f, 0.0f, 1.0f};
    float up[3] = {0.0f, 1.0f, 0.0f};
    float facing[3] = {0.0f, 0.0f, 1.0f};
    uint32_t modelNumber = 20000000;
};

extern CPlayerAvatar* g_pPlayerAvatar;
