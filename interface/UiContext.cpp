/*
 * Gives the windows access to the application's services through g_uiContext, which mostly holds
 * addresses of the application's own variables. The accessors read through those addresses at
 * every call, so a replaced device or sprite is seen at once. An unbound slot yields null, zero or
 * a default.
 */
#include "interface/UiContext.h"

#include "interface/UiGeometry.h"

UiContext g_uiContext;

IDirect3DDevice9* UiDevice()
{
    return g_uiContext.device != nullptr ? *g_uiContext.device : nullptr;
}

ID3DXSprite* UiSharedSprite()
{
    return g_uiContext.sharedSprite != nullptr ? *g_uiContext.sharedSprite : nullptr;
}

uint32_t UiScreenWidth()
{
    return g_uiContext.backBuffer != nullptr ? g_uiContext.backBuffer->Width : 0;
}

uint32_t UiScreenHeight()
{
    return g_uiContext.backBuffer != nullptr ? g_uiContext.backBuffer->Height : 0;
}

HWND UiMainWindow()
{
    return g_uiContext.mainWindow != nullptr ? *g_uiContext.mainWindow : nullptr;
}

const char* UiFontFace()
{
    // An empty face name falls back just as a null one does.
    return g_uiContext.fontFace != nullptr && g_uiContext.fontFace[0] != '\0' ? g_uiContext.fontFace : "Tahoma";
}

float UiFrameTime()
{
    return g_uiContext.frameTime != nullptr ? *g_uiContext.frameTime : 0.0f;
}

CSoundSystem* UiSound()
{
    return g_uiContext.sound != nullptr ? *g_uiContext.sound : nullptr;
}

CSystemMessageSink* UiMessageSink()
{
    return g_uiContext.messageSink != nullptr ? *g_uiContext.messageSink : nullptr;
}

std::string UiTexturePath(const char* fileName)
{
    return g_uiContext.textureFolder + (fileName != nullptr ? fileName : "");
}

namespace {

void Mirror(POINT& point)
{
    if (g_uiContext.mouseMirror != nullptr)
        MirrorMousePoint(point, g_uiContext.mouseMirror());
}

} // namespace

POINT UiMousePoint(LPARAM lParam)
{
    int32_t x = 0, y = 0;
    DecodeMousePoint(lParam, &x, &y);
    POINT point = {x, y};
    Mirror(point);
    return point;
}

POINT UiCursorPoint()
{
    POINT point = {0, 0};
    GetCursorPos(&point);
    // GetCursorPos reports screen pixels, so the conversion to client pixels must precede Mirror,
    // which DecodeMousePoint's callers also apply to client points.
    ScreenToClient(UiMainWindow(), &point);
    Mirror(point);
    return point;
}
