#pragma once
// The client's bindings of the occupation office, the capital sign boards and the brigade
// war's enemy relations (GameAppHandlerHostOccupation.cpp).
class CGameApp;
class CScene;

// The sign-board manager's and the occupation window's hooks, the terrain's board
// creation and the chat's board listing; once, at start-up.
void BindOccupationHooks(CGameApp& app);
// The scene draws the capital's sign board.
void BindSignBoardDraw(CScene* scene);
