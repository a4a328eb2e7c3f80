#pragma once
// The HUD overlays of the main interface in the live client: the unit status icons, the
// new-mission notice and the timed-item bar read the application and the own craft, and
// the scene draws the bar's ground target with the device.
class CGameApp;
class CScene;

// Binds the overlays of every main interface made from now on.
void BindHudStatusOverlays(CGameApp& app);
// The scene's ground-target draw: placed at the own craft's target point and drawn.
void BindGroundTargetDraw(CScene* scene);
