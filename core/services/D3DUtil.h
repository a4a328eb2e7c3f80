#pragma once
// Small Direct3D-side helpers shared by the framework and the renderers: the frame timer,
// materials, media-file lookup, textures from media files and the device cursor.
#include "core/services/WindowsHeaders.h"
#include <d3d9.h>

#include "core/app/AppTimer.h"

// The process-wide frame timer (commands in core/app/AppTimer.h). Seconds for the queries,
// 0 for the other commands, -1 for an unknown command.
double AppTimer(int command);

// Clears the material and sets its diffuse and ambient colour to (r, g, b, a).
void InitMaterial(D3DMATERIAL9& material, float r, float g, float b, float a);

// Finds a media file below the client's working folder: first the name as a full path,
// then the bare file name in the working folder. On success `path` holds the path to open
// and 0 is returned; E_INVALIDARG for bad arguments, E_FAIL when the path does not fit,
// HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) with the given name in `path` when absent.
HRESULT FindMediaFile(char* path, int pathLength, const char* name);

// Loads a texture from a media file (sizes and mip levels from the file, managed pool,
// triangle filter with mirroring). Leaves `texture` untouched when the file is absent
// or cannot be loaded.
void CreateTextureFromMediaFile(IDirect3DDevice9* device, const char* name,
                                IDirect3DTexture9** texture, D3DFORMAT format);

// Copies a Windows cursor into the device cursor. With `mark` set a small pattern is
// drawn into its top-left corner so the device cursor can be told from the system one.
HRESULT SetDeviceCursor(IDirect3DDevice9* device, HCURSOR cursor, BOOL mark);

// The pixel step of SetDeviceCursor, on 32-bit rows read top row first: `andMask` and
// `image` hold width x height pixels each. A pixel whose AND-mask bit is set becomes 0
// (transparent), any other its colour with alpha 255; `mark` adds the corner pattern.
void BuildDeviceCursorPixels(const DWORD* andMask, const DWORD* image, UINT width,
                             UINT height, BOOL mark, DWORD* out);
