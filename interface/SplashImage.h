#pragma once
// A full-screen splash image shown for a number of seconds; a skippable one ends at a
// key or a click. Drawing the image comes with the interface work.
#include "world/LifecycleNode.h"

#include <cstdint>

class CSplashImage : public CLifecycleNode {
public:
    CSplashImage(int imageNumber, float seconds, int skippable);

    using CLifecycleNode::Tick;
    // Counts the shown time down; the splash finishes when it has run out.
    void Tick(float elapsed);
    // 2 when a key or a click skipped the splash, 1 otherwise.
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam);

    int imageNumber;
    float remaining;
    int skippable;
    int running = 1;
    int finished = 0;
    int applicationWord = 0;   // the application's go-on word: the login answer sets it

private:
    void Finish();
};
