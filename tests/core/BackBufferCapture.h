#pragma once
// The client tests' look at a frame: the device's back buffer saved as a BMP beside the
// test log and read back as pixels.
#include "core/services/WindowsHeaders.h"
#include <d3d9.h>

#include <cstdint>
#include <string>
#include <vector>

// Saves the back buffer to `bmpPath` (a Windows path) and returns its pixels as 0xRRGGBB,
// row by row, width x height; empty when the buffer cannot be read.
std::vector<uint32_t> CaptureBackBuffer(IDirect3DDevice9* device, const std::string& bmpPath, int width, int height);
