#pragma once
// What the building and item windows' hosts share in the live client: the wait mark that
// gives input back, and the mouse point in the client area (mirrored like the game's).
#include <cstddef>
#include <cstdint>

class CGameApp;
class CMessageBoxManager;

// 1 gives input back and hides the wait mark; 0 shows it while a request is answered.
void SetWindowInputReady(CGameApp& app, int ready);
// A client point turned as the game's mouse mirror turns it.
void MirrorWindowPoint(const CGameApp& app, int* x, int* y);
// The cursor's client point, unmirrored; false without a window or position.
bool WindowCursorPoint(const CGameApp& app, int* x, int* y);
// A field message through the interface root's writer; 0 when none is set.
int WriteField(CGameApp& app, uint16_t type, const void* body, size_t length);
// A chat line of kind 0 through the interface root's printer.
void PrintLine(CGameApp& app, const char* text, uint32_t colour);
// The interface root's message boxes; null before the root exists.
CMessageBoxManager* Boxes(const CGameApp& app);
