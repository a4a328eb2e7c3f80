#pragma once
// What the windows read of the application: the device, the shared sprite, the screen
// size, the main window, the interface font face, the frame time, the mouse-mirror
// settings, the texture folder and the sound and message services. The application binds
// it to its own members once (CGameApp's constructor); test programs fill it themselves.
#include "core/services/WindowsHeaders.h"
#include <d3d9.h>
#include <d3dx9.h>

#include "core/services/GameRules.h"

#include <cstdint>
#include <string>

class CSoundSystem;
class CSystemMessageSink;

struct UiContext
{
    IDirect3DDevice9* const* device = nullptr;       // the application's device slot
    ID3DXSprite* const* sharedSprite = nullptr;      // null between Invalidate and Restore
    const D3DSURFACE_DESC* backBuffer = nullptr;     // screen width and height
    const HWND* mainWindow = nullptr;
    const char* fontFace = nullptr;
    const float* frameTime = nullptr;                // seconds of the current frame
    MouseMirrorContext (*mouseMirror)() = nullptr;   // null: points are never mirrored
    CSoundSystem* const* sound = nullptr;
    CSystemMessageSink* const* messageSink = nullptr;
    std::string textureFolder = ".\\Res-Tex\\";      // resource-folder string 4
};

extern UiContext g_uiContext;

IDirect3DDevice9* UiDevice();
ID3DXSprite* UiSharedSprite();
uint32_t UiScreenWidth();
uint32_t UiScreenHeight();
HWND UiMainWindow();
const char* UiFontFace();
float UiFrameTime();
CSoundSystem* UiSound();
CSystemMessageSink* UiMessageSink();
// The texture folder followed by the file name.
std::string UiTexturePath(const char* fileName);

// The point of a mouse message, passed through the mouse-mirror rule.
POINT UiMousePoint(LPARAM lParam);
// The cursor in client pixels of the main window, mirrored likewise (the wheel's point).
POINT UiCursorPoint();
