#pragma once
// Another player's character in the scene. Holds the fields the scene reads; its look,
// movement and drawing come with the unit work.
#include "world/NodeBase.h"

#include <cstdint>

class COtherCharacter : public CNodeBase {
public:
    COtherCharacter() { objectType = 2; }

    uint16_t clientIndex = 0;
    float position[3] = {};
    float cameraDistance = 0.0f;
    uint8_t opacity = 255;
    int32_t cellX = -1, cellZ = -1;         // the cell it stands in
    int32_t filedX = -1, filedZ = -1;       // the cell it was last filed under
    uint32_t guildNumber = 0;
    int32_t enemyFlags = 0;
    uint8_t cityWar = 0;
    int32_t characterMode = 0;
    float screenX = 0.0f, screenY = 0.0f;
    int32_t onScreen = 0;
};
