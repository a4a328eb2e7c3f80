#pragma once
// The target menu's hooks over the application: the own craft, the scene, the field link
// and the voice chat (set through g_bindTargetMenu when the main interface makes the menu).
class CGameApp;

void BindTargetMenuHooks(CGameApp& app);
