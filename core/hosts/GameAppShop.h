#pragma once
// The item shop windows of the city frame in the live client: made and bound for the shop
// building kinds (0 to 4 and the colour shop, 17), reset at each entry, and the sale a
// sell box's answer accepts.
#include <cstdint>

class CGameApp;
class CNodeBase;
class CUiWindow;
struct AnswerFacts;
struct BuildingNpcInfo;

// A bound item shop window for a shop kind (null for any other kind), device objects made.
CUiWindow* MakeItemShopWindow(CGameApp& app, CNodeBase* parent, int kind, const BuildingNpcInfo* record);
// Entry into the building: the shop's lists emptied (the colour shop's made anew).
void ResetItemShopWindow(CUiWindow* window, int kind, const BuildingNpcInfo* record);
// The window makers for the shop kinds, bound on every city frame made from now on.
void BindCityFrameShops(CGameApp& app);
// The open shop sells that held item (the answer of a sell box).
void SellFromShop(CGameApp& app, uint64_t uniqueNumber, int32_t count);
// The item and the open building a sell box's answer reads (kinds 22 and 23).
void FillSellBoxFacts(CGameApp& app, AnswerFacts& facts);
