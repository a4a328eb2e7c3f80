// The shops' preview items worn through the own craft's item store.
#pragma once

#include <functional>

class CItemStore;
class CMainInterface;

// Binds the main interface's preview hooks to the item store `store` returns (null: no
// craft, nothing is mounted). A preview is mounted quietly as a worn temporary item; when
// it is cleared with nothing worn at its position, it is taken off (its weapon, armour model
// and options removed) before it is deleted; a worn item there has already replaced it.
void BindPreviewItemStore(CMainInterface& hud, std::function<CItemStore*()> store);
