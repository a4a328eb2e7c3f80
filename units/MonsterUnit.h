#pragma once
// A monster in the scene. Holds the fields the scene reads; its look, movement and
// drawing come with the unit work.
#include "world/NodeBase.h"

#include <cstdint>

class CMonsterUnit : public CNodeBase {
public:
    CMonsterUnit() { objectType = 3; }

    uint16_t clientIndex = 0;
    float position[3] = {};
    float cameraDistance = 0.0f;
    uint8_t opacity = 255;
    int32_t cellX = -1, cellZ = -1;
    int32_t filedX = -1, filedZ = -1;
};
