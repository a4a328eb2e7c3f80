#pragma once
// The own skills' host over the running application: the game-info cache, the main
// interface's timed-item bar, the effect list, the scene's characters as the last frame
// drew them, the chat mode and the private-shop window.
class CGameApp;

// Gives the application's craft its skill host (made once per application) and the skill
// manager the host when the manager already exists.
void AttachOwnSkillHost(CGameApp& app);
