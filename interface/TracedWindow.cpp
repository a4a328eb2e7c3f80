/*
 * Writes construction, destruction and each device step to the lifecycle trace, before handing the
 * device steps to the base window.
 */
#include "interface/TracedWindow.h"

#include "world/LifecycleTrace.h"

// Only the pointer is kept, so the name must outlive the window; the destructor still reads it. A
// null name turns tracing off.
CTracedWindow::CTracedWindow(const char* name, CNodeBase* parent) : CUiWindow(parent), name_(name)
{
    Trace("construct");
}

CTracedWindow::~CTracedWindow()
{
    Trace("destroy");
}

void CTracedWindow::Trace(const char* step) const
{
    if (name_ != nullptr)
        TraceLifecycle(name_, step);
}

int32_t CTracedWindow::InitDeviceObjects()
{
    Trace("InitDeviceObjects");
    return CUiWindow::InitDeviceObjects();
}

int32_t CTracedWindow::RestoreDeviceObjects()
{
    Trace("RestoreDeviceObjects");
    return CUiWindow::RestoreDeviceObjects();
}

int32_t CTracedWindow::InvalidateDeviceObjects()
{
    Trace("InvalidateDeviceObjects");
    return CUiWindow::InvalidateDeviceObjects();
}

int32_t CTracedWindow::DeleteDeviceObjects()
{
    Trace("DeleteDeviceObjects");
    return CUiWindow::DeleteDeviceObjects();
}

void CTracedWindow::Render()
{
    ++renders;
    CUiWindow::Render();
}

void CTracedWindow::Tick()
{
    ++ticks;
    CUiWindow::Tick();
}

// Counts the message without calling the base window's handler.
int CTracedWindow::WndProc(uint32_t, uintptr_t, intptr_t)
{
    ++messages;
    return kPassed;
}
