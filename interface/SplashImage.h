#pragma once
// A full-screen picture of ".\Res-Tex\steff.tex" (entry "%08d" of its number) that fades
// in, holds and fades out: the start-up splash and the leaving picture. The application
// keeps the current one, ticks, draws and offers it every message.
#include "interface/SplashTimeline.h"
#include "world/LifecycleNode.h"

#include <cstdint>
#include <vector>

class CUiImage;

class CSplashImage : public CLifecycleNode {
public:
    CSplashImage(int imageNumber, float holdSeconds, int skippable);
    ~CSplashImage() override;

    // Reads the picture's entry (E_FAIL when the archive or entry is missing: the splash
    // never runs and counts as finished).
    int32_t InitDeviceObjects() override;
    // Restores the picture scaled to the screen (a 1024 x 768 picture fills it).
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;

    using CLifecycleNode::Tick;
    // One frame of elapsed seconds.
    void Tick(float elapsed);
    // A skippable splash starts fading out at a key or a left click; always 1 (the
    // message goes on to the other handlers).
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam);

    static constexpr const char* kArchive = ".\\Res-Tex\\steff.tex";

    int imageNumber;
    int skippable;
    CSplashTimeline timeline;
    int running = 0;        // 1 from a successful InitDeviceObjects to the fade-out's end
    int finished = 0;       // the splash has nothing more to show
    int restored = 0;
    // The application's own word: it drives its start-up sequence with it (the login
    // answer sets it); the splash never touches it.
    int applicationWord = 0;

private:
    CUiImage* picture_ = nullptr;
    std::vector<uint8_t> data_;
};
