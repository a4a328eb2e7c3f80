#pragma once
// The community window: brigade, friends, rejects and formation pages.
// So far it takes part in every lifecycle step, tick, drawing and input pass of its holder
// and draws nothing; its contents come with its own window work. Portable.
#include "interface/TracedWindow.h"

#include <cstdint>
#include <memory>

class CBrigadeWindow;

class CCommunityWindow : public CTracedWindow
{
public:
    explicit CCommunityWindow(CNodeBase* parent = nullptr);
    ~CCommunityWindow() override;

    // The brigade page: its record and members live as long as the window.
    std::unique_ptr<CBrigadeWindow> brigadePage;
};
