#pragma once
// The client's hooks of the cash shop, the character window and the player card.
class CGameApp;
class CCashShopWindow;

// Binds every new main interface's character window and card, the city frame's cash shop
// and the box answers that reach them; called once with the other interface bindings.
void BindCharacterWindows(CGameApp& app);
// The city frame's cash shop window, null when none was made.
CCashShopWindow* CashShopWindowOf(const CGameApp& app);
