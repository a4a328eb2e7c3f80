#pragma once
// The scene: terrain, map objects, units, shots and their visibility. Holds only its
// lifecycle and the two operations the application's start-up and state changes call;
// the world itself comes with the scene work.
#include "world/LifecycleNode.h"

#include <cstdint>

class CScene : public CLifecycleNode {
public:
    CScene();
    ~CScene() override;

    // Sets the device lights of the current map.
    void SetupLights();
    // Rebuilds the near and visible object lists around the own craft.
    void RebuildVisibleObjects();

    int visibleRebuilds = 0;

    int32_t mapKind = 0;        // 0 while no map is loaded: no position reports
    uint32_t clearColor = 0;    // colour the frame is cleared to (0x00RRGGBB)
};

extern CScene* g_pScene;
