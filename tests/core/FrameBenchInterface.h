#pragma once
// The frame benchmark's interface scenarios, each on the bench's device against the floor
// (empty presents) measured before: the in-game HUD (with both panels and four boxes for
// `panels`), the inventory panel, the chat, the select screen, the mission window and the community window.
#include "core/services/WindowsHeaders.h"
#include "tests/core/FrameBenchMeasure.h"

#include <d3d9.h>

namespace framebench {

int RunHud(int frames, IDirect3DDevice9* device, HWND window, const Measure& floor, const char* folder, bool panels);
// Every HUD overlay busy against the HUD shell of RunHud.
int RunHudOverlays(int frames, IDirect3DDevice9* device, HWND window, const Measure& floor, const char* folder);
int RunInventory(int frames, IDirect3DDevice9* device, HWND window, const Measure& floor, const char* folder);
int RunChat(int frames, IDirect3DDevice9* device, HWND window, const Measure& floor, const char* folder);
int RunSelect(int frames, IDirect3DDevice9* device, HWND window, const Measure& floor, const char* folder);
int RunMissions(int frames, IDirect3DDevice9* device, HWND window, const Measure& floor, const char* folder);
// The brigade page (60 members) and a six-member HUD formation list over the HUD shell.
int RunCommunity(int frames, IDirect3DDevice9* device, HWND window, const Measure& floor, const char* folder);
// The private-shop owner window (16 entries, trade log of 200 lines) beside the inventory
// against the city base without a building window.
int RunOwnerShop(int frames, IDirect3DDevice9* device, HWND window, const Measure& floor, const char* folder);

}  // namespace framebench
