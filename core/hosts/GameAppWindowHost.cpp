/*
 * Gives window code short paths to the application's wait mark, mouse point, field messages, chat
 * lines and message boxes. The last three go through the interface root and do nothing, or answer
 * 0 or null, while it is absent.
 */
#include "core/hosts/GameAppWindowHost.h"

#include "core/app/GameApp.h"
#include "interface/InterfaceRoot.h"

#include <cstdint>

void SetWindowInputReady(CGameApp& app, int ready)
{
    app.waitMarkHidden = ready;
    // The phase is reset only when input returns; a call with 0 leaves it as it was.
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
    // The tests run in this order because the conversion needs a fetched position; on failure the
    // outputs stay unwritten.
    POINT point;
    if (app.mainWindow == nullptr || !GetCursorPos(&point) || !ScreenToClient(app.mainWindow, &point))
        return false;
    *x = point.x;
    *y = point.y;
    return true;
}

int WriteField(CGameApp& app, uint16_t type, const void* body, size_t length)
{
    return app.interfaceRoot != nullptr && app.interfaceRoot->writeFieldMessage
               ? app.interfaceRoot->writeFieldMessage(type, body, length)
               : 0;
}

void PrintLine(CGameApp& app, const char* text, uint32_t colour)
{
    if (app.interfaceRoot != nullptr && app.interfaceRoot->printLine)
        app.interfaceRoot->printLine(text, colour, 0);
}

CMessageBoxManager* Boxes(const CGameApp& app)
{
    return app.interfaceRoot != nullptr ? app.interfaceRoot->windows.messageBoxes : nullptr;
}
