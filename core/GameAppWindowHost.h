#pragma once
// What the building and item windows' hosts share in the live client: the wait mark that
// gives input back, and the mouse point in the client area (mirrored like the game's).
class CGameApp;

// 1 gives input back and hides the wait mark; 0 shows it while a request is answered.
void SetWindowInputReady(CGameApp& app, int ready);
// A client point turned as the game's mouse mirror turns it.
void MirrorWindowPoint(const CGameApp& app, int* x, int* y);
// The cursor's client point, unmirrored; false without a window or position.
bool WindowCursorPoint(const CGameApp& app, int* x, int* y);
