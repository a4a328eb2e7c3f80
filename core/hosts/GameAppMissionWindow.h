#pragma once
// Binds the mission window of each new main interface and the interface root's mission
// hooks to the running client.
class CGameApp;

void BindMissionWindow(CGameApp& app);
