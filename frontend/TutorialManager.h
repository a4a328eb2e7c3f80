#pragma once
// The tutorial: lessons, checkpoints and their flags. Holds the flags the application
// reads; the lessons come with the front-end work. Its device steps run only while a
// tutorial is active.
#include "world/LifecycleNode.h"

#include <cstdint>

class CTutorialManager : public CLifecycleNode {
public:
    CTutorialManager();
    ~CTutorialManager() override;

    bool IsActive() const { return running != 0; }

    // The frame of a lesson that moves the craft itself (running word 1). The lessons
    // come with the front-end work; until then the frame goes to the manager's own nodes.
    void FrameMove(float elapsed);

    int32_t running = 0;        // the active word: 1 while a tutorial runs
    int32_t lessonMode = 0;     // the current lesson's free word: 1 lets the world run
    int32_t blocking = 0;
    int32_t step = 0;
};

extern CTutorialManager* g_pTutorialManager;
