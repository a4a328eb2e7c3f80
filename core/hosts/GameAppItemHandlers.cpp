// CGameApp's server-message handlers: items in the world, inventory and shop lists, shop
// answers, store and trade item changes, trades, the laboratory, timers, quick slots and the
// brigade store log.
// Each binds the portable handler of the same name to this application.
#include "core/app/GameApp.h"

#include "core/hosts/GameAppHandlerHost.h"
#include "handlers/ServerHandlers.h"

// The body pointer and length pass on unchanged: nothing is read, copied or checked here, so a
// null body or a zero length reaches the portable handler just as the caller gave it. The same
// holds for the other handlers below except OnStoreLogGuildItemOkDone and
// OnStoreLogGuildItemOkHeader, which ignore their arguments.
void CGameApp::OnInfoGetEnchantCostOk(const uint8_t* body, int length)
{
    // The Handlers:: qualifier is needed. Inside a member function the bare name finds CGameApp's
    // own method with two parameters first, and a call with three arguments would not compile.
    Handlers::OnInfoGetEnchantCostOk(HandlerHost(), body, length);
}

void CGameApp::OnItemChangeWindowPositionOk(const uint8_t* body, int length)
{
    // The host is asked for anew on each message; this layer keeps no reference to it between
    // calls.
    Handlers::OnItemChangeWindowPositionOk(HandlerHost(), body, length);
}

void CGameApp::OnItemEnchantsCleared(const uint8_t* body, int length)
{
    Handlers::OnItemEnchantsCleared(HandlerHost(), body, length);
}

// Failure and success of getting an item have separate entry points, and nothing is remembered
// here between them.
void CGameApp::OnItemGetItemFail(const uint8_t* body, int length)
{
    Handlers::OnItemGetItemFail(HandlerHost(), body, length);
}

void CGameApp::OnItemGetItemOk(const uint8_t* body, int length)
{
    Handlers::OnItemGetItemOk(HandlerHost(), body, length);
}

void CGameApp::OnItemHideItem(const uint8_t* body, int length)
{
    Handlers::OnItemHideItem(HandlerHost(), body, length);
}

void CGameApp::OnItemMixItemsResult(const uint8_t* body, int length)
{
    Handlers::OnItemMixItemsResult(HandlerHost(), body, length);
}

void CGameApp::OnItemPutEnchant(const uint8_t* body, int length)
{
    Handlers::OnItemPutEnchant(HandlerHost(), body, length);
}

void CGameApp::OnItemShowItem(const uint8_t* body, int length)
{
    Handlers::OnItemShowItem(HandlerHost(), body, length);
}

void CGameApp::OnItemThrowAwayItemOk(const uint8_t* body, int length)
{
    Handlers::OnItemThrowAwayItemOk(HandlerHost(), body, length);
}

void CGameApp::OnItemUseCardItemRestoreNotify(const uint8_t* body, int length)
{
    Handlers::OnItemUseCardItemRestoreNotify(HandlerHost(), body, length);
}

void CGameApp::OnItemUseEnchantOk(const uint8_t* body, int length)
{
    Handlers::OnItemUseEnchantOk(HandlerHost(), body, length);
}

void CGameApp::OnItemUseEnergyOk(const uint8_t* body, int length)
{
    Handlers::OnItemUseEnergyOk(HandlerHost(), body, length);
}

void CGameApp::OnQuickSlotList(const uint8_t* body, int length)
{
    Handlers::OnQuickSlotList(HandlerHost(), body, length);
}

void CGameApp::OnShopBuyColorItemOk(const uint8_t* body, int length)
{
    Handlers::OnShopBuyColorItemOk(HandlerHost(), body, length);
}

void CGameApp::OnShopBuyItemOk(const uint8_t* body, int length)
{
    Handlers::OnShopBuyItemOk(HandlerHost(), body, length);
}

void CGameApp::OnShopPutItem(const uint8_t* body, int length)
{
    Handlers::OnShopPutItem(HandlerHost(), body, length);
}

// Unlike OnStoreLogGuildItemOkDone, this Done message does hand on its body and length, so the one
// is no pattern for the other.
void CGameApp::OnShopPutItemDone(const uint8_t* body, int length)
{
    Handlers::OnShopPutItemDone(HandlerHost(), body, length);
}

void CGameApp::OnShopRequestRepairOk(const uint8_t* body, int length)
{
    Handlers::OnShopRequestRepairOk(HandlerHost(), body, length);
}

void CGameApp::OnShopSellItemOk(const uint8_t* body, int length)
{
    Handlers::OnShopSellItemOk(HandlerHost(), body, length);
}

void CGameApp::OnStoreDeleteItem(const uint8_t* body, int length)
{
    Handlers::OnStoreDeleteItem(HandlerHost(), body, length);
}

// The delete and insert handlers come in pairs whose names differ by the word Using. The
// signatures are identical, so a forward to the wrong one of a pair still compiles; the names on
// both sides must match.
void CGameApp::OnStoreDeleteUsingItem(const uint8_t* body, int length)
{
    Handlers::OnStoreDeleteUsingItem(HandlerHost(), body, length);
}

void CGameApp::OnStoreInsertItem(const uint8_t* body, int length)
{
    Handlers::OnStoreInsertItem(HandlerHost(), body, length);
}

void CGameApp::OnStoreInsertUsingItem(const uint8_t* body, int length)
{
    Handlers::OnStoreInsertUsingItem(HandlerHost(), body, length);
}

void CGameApp::OnStoreItemNumberChanged(const uint8_t* body, int length)
{
    Handlers::OnStoreItemNumberChanged(HandlerHost(), body, length);
}

// Of the three OnStoreLogGuildItemOk handlers this is the one that passes its bytes on; its Header
// and Done companions call with a null body.
void CGameApp::OnStoreLogGuildItemOk(const uint8_t* body, int length)
{
    Handlers::OnStoreLogGuildItemOk(HandlerHost(), body, length);
}

// The parameters are unnamed because the method does not use them, but they must stay so that the
// definition matches its declaration in the class.
void CGameApp::OnStoreLogGuildItemOkDone(const uint8_t*, int)
{
    // The portable handler gets nullptr and 0 whatever arrived: a message with 12 bytes still
    // shows it length 0. It must therefore do its work from the host alone and never read the
    // body.
    Handlers::OnStoreLogGuildItemOkDone(HandlerHost(), nullptr, 0);
}

void CGameApp::OnStoreLogGuildItemOkHeader(const uint8_t*, int)
{
    // As with the Done message, the arguments are dropped, so data added to this message would not
    // reach the portable handler until body and length are forwarded.
    Handlers::OnStoreLogGuildItemOkHeader(HandlerHost(), nullptr, 0);
}

void CGameApp::OnStoreUpdateItemCount(const uint8_t* body, int length)
{
    Handlers::OnStoreUpdateItemCount(HandlerHost(), body, length);
}

void CGameApp::OnStoreUpdatePossess(const uint8_t* body, int length)
{
    Handlers::OnStoreUpdatePossess(HandlerHost(), body, length);
}

void CGameApp::OnStoreUpdateRareFix(const uint8_t* body, int length)
{
    Handlers::OnStoreUpdateRareFix(HandlerHost(), body, length);
}

void CGameApp::OnStoreUpdateUsingItem(const uint8_t* body, int length)
{
    Handlers::OnStoreUpdateUsingItem(HandlerHost(), body, length);
}

void CGameApp::OnStoreWarehouseTransfer(const uint8_t* body, int length)
{
    Handlers::OnStoreWarehouseTransfer(HandlerHost(), body, length);
}

// No timer state is kept in this layer. Start, pause, continue, stop and update each go straight
// through, whether or not a start came before.
void CGameApp::OnTimerContinueTimer(const uint8_t* body, int length)
{
    Handlers::OnTimerContinueTimer(HandlerHost(), body, length);
}

void CGameApp::OnTimerPauseTimer(const uint8_t* body, int length)
{
    Handlers::OnTimerPauseTimer(HandlerHost(), body, length);
}

void CGameApp::OnTimerStartTimer(const uint8_t* body, int length)
{
    Handlers::OnTimerStartTimer(HandlerHost(), body, length);
}

void CGameApp::OnTimerStopTimer(const uint8_t* body, int length)
{
    Handlers::OnTimerStopTimer(HandlerHost(), body, length);
}

void CGameApp::OnTimerUpdateTimer(const uint8_t* body, int length)
{
    Handlers::OnTimerUpdateTimer(HandlerHost(), body, length);
}

void CGameApp::OnTradeAcceptTradeOk(const uint8_t* body, int length)
{
    Handlers::OnTradeAcceptTradeOk(HandlerHost(), body, length);
}

void CGameApp::OnTradeCancelTradeOk(const uint8_t* body, int length)
{
    Handlers::OnTradeCancelTradeOk(HandlerHost(), body, length);
}

void CGameApp::OnTradeOkTradeOk(const uint8_t* body, int length)
{
    Handlers::OnTradeOkTradeOk(HandlerHost(), body, length);
}

void CGameApp::OnTradeRejectTradeOk(const uint8_t* body, int length)
{
    Handlers::OnTradeRejectTradeOk(HandlerHost(), body, length);
}

// Easily confused with OnTradeRejectTradeOk above: both take the same arguments, so the compiler
// does not notice if the two forwards are exchanged.
void CGameApp::OnTradeRejectTrading(const uint8_t* body, int length)
{
    Handlers::OnTradeRejectTrading(HandlerHost(), body, length);
}

void CGameApp::OnTradeRequestTradeOk(const uint8_t* body, int length)
{
    Handlers::OnTradeRequestTradeOk(HandlerHost(), body, length);
}

void CGameApp::OnTradeSeeItemOk(const uint8_t* body, int length)
{
    Handlers::OnTradeSeeItemOk(HandlerHost(), body, length);
}

void CGameApp::OnTradeShowTradeWindow(const uint8_t* body, int length)
{
    Handlers::OnTradeShowTradeWindow(HandlerHost(), body, length);
}

void CGameApp::OnTradeTransItemOk(const uint8_t* body, int length)
{
    // The call is direct and nothing is queued here: the portable handler has returned before this
    // method does, and this layer holds no pointer to the body afterwards.
    Handlers::OnTradeTransItemOk(HandlerHost(), body, length);
}
