#pragma once
// The formation page's hooks, the main interface's member list and the formation boxes'
// answers in the live client (GameAppHandlerHostFormation.cpp).
class CGameApp;

void BindFormationWindow(CGameApp& app);
