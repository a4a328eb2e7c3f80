#pragma once
// The loading screen; it also carries the map-name banner that the interface root
// advances and draws while the game runs.
// So far it takes part in every lifecycle step, tick, drawing and input pass of its holder
// and draws nothing; its contents come with its own window work. Portable.
#include "interface/TracedWindow.h"

#include <cstdint>

class CLoadingScreen : public CTracedWindow
{
public:
    explicit CLoadingScreen(CNodeBase* parent = nullptr);
    ~CLoadingScreen() override;

    // Map-name banner: 1 while shown, seconds since it appeared, its colour (ARGB).
    int bannerShown = 0;
    float bannerTime = 0.0f;
    uint32_t bannerColor = 0;
};
