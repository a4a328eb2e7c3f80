#pragma once
// Saves the device's back buffer as a BMP file and appends the screenshot trailer
// records (a header line with the time taken, then the chat lines on screen).
#include "core/services/WindowsHeaders.h"
#include <d3d9.h>

#include <cstdint>
#include <string>
#include <vector>

enum class ScreenshotResult
{
    NotSaved,       // no back buffer, or the BMP could not be written
    SavedBare,      // the image without trailer (no chat window, no pad, or no reopen)
    SavedWithTrailer,
};

// `chatLines` null: no chat window exists, so no trailer is written. The pad must be the
// 100-byte screenshot pad; with any other length the image is saved bare.
ScreenshotResult SaveScreenshotFile(IDirect3DDevice9* device, const char* fileName,
                                    const std::vector<std::string>* chatLines, const std::vector<uint8_t>& pad);

// The 100-byte pad of the keys settings; empty when the setting is missing or malformed.
std::vector<uint8_t> LoadScreenshotPad();
