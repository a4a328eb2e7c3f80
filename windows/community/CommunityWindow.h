#pragma once
// The community window: brigade, friends, rejects and formation pages.
// So far it takes part in every lifecycle step, tick, drawing and input pass of its holder
// and shows its formation page; its other pages come with their own window work. Portable.
#include "interface/TracedWindow.h"

#include <cstdint>
#include <memory>

class CBrigadeWindow;
class CFormationWindow;

class CCommunityWindow : public CTracedWindow
{
public:
    explicit CCommunityWindow(CNodeBase* parent = nullptr);
    ~CCommunityWindow() override;

    int32_t InitDeviceObjects() override;
    void Render() override;
    void Tick() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // The formation page, made with the window and living as long as it.
    std::unique_ptr<CFormationWindow> formationPage;
    // The brigade page: its record and members live as long as the window.
    std::unique_ptr<CBrigadeWindow> brigadePage;
};
