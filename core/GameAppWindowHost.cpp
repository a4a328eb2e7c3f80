/*
 * Small helpers that work on the CGameApp passed in; a point from WindowCursorPoint can go on to
 * MirrorWindowPoint, which turns it in place.
 */
#include "core/GameAppWindowHost.h"

#include "core/GameApp.h"

#include <cstdint>

void SetWindowInputReady(CGameApp& app, int ready)
{
    app.waitMarkHidden = ready;
    if (ready)
        app.waitMarkPhase = -4.0f;
}

void MirrorWindowPoint(const CGameApp& app, int* x, int* y)
{
    int32_t mx = *x, my = *y;
    MirrorMousePoint(mx, my, app.MouseMirror());
    *x = mx;
    *y = my;
}

bool WindowCursorPoint(const CGameApp& app, int* x, int* y)
{
    POINT point;
    // The outputs stay untouched unless the window exists and both system calls succeed.
    if (app.mainWindow == nullptr || !GetCursorPos(&point) || !ScreenToClient(app.mainWindow, &point))
        return false;
    *x = point.x;
    *y = point.y;
    return true;
}
