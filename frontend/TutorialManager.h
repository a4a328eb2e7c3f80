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

    int32_t running = 0;
    int32_t lessonMode = 0;
    int32_t blocking = 0;
    int32_t step = 0;
};

extern CTutorialManager* g_pTutorialManager;
