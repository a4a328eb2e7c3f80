#pragma once
// The brigade page's bindings in the client (GameAppHandlerHostBrigade.cpp).
#include <cstdint>

class CGameApp;

// The page's host for every new page, the box answers that are the page's and the own
// rank in the box facts.
void BindBrigadePage(CGameApp& app);
// The name tags' and private-shop signs' brigade mark: the page's badge and mark, or the
// bare mark while no page exists.
void DrawBrigadeMarkOfTag(int x, int y, uint32_t brigade, uint32_t character);
// The page's brigade-voice flag, or `fallback` while no page exists.
int BrigadeVoiceFlagOfPage(int fallback);
