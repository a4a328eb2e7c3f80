#pragma once
// Binds every character select screen the interface root makes to the application: the
// game state, the input-ready flag, the field socket, the info cache, the own character,
// the loading screen, the map loader, the prologue animation and the screen's boxes.
class CGameApp;

void BindSelectScreen(CGameApp& app);
