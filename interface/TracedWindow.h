#pragma once
// A window that reports its device-lifecycle steps to the lifecycle trace under its class
// name and counts the frames and messages it was given. The in-game windows whose own
// contents are still to come stand on it: they take part in every pass, draw nothing and
// pass every message on. Portable.
#include "interface/UiWindow.h"

class CTracedWindow : public CUiWindow
{
public:
    CTracedWindow(const char* name, CNodeBase* parent);
    ~CTracedWindow() override;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    void Render() override;
    void Tick() override;
    int WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    const char* Name() const { return name_; }

    // How often each pass reached the window.
    int ticks = 0;
    int renders = 0;
    int messages = 0;

protected:
    void Trace(const char* step) const;

private:
    const char* name_;
};
