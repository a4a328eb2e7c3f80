#pragma once
// The hosts of the target indicator and the mini-map in the client: the own craft, the
// scene's units, the camera, the terrain map's overview images, the sounds and the mouse.
class CGameApp;

void BindHudOverlayHooks(CGameApp& app);
