// CGameApp's server-message handlers: warps, city buildings, channels, goods agency, brigade
// wars, war notices, sign boards and the city occupation war.
// Each binds the portable handler of the same name to this application.
#include "core/app/GameApp.h"

#include "core/hosts/GameAppHandlerHost.h"
#include "handlers/ServerHandlers.h"

// The pointer and length go on exactly as the caller gave them, with no null or size check at this
// level. UpdateCityBuilding, by contrast, turns away a null or short body itself before copying
// the record, so a reader of these messages has to do its own bounds checks in the portable
// handler.
void CGameApp::OnAuctionCancelRegisterOk(const uint8_t* body, int length)
{
    // The Handlers:: qualifier is needed: inside this member the bare name finds CGameApp's own
    // two-argument method first, which hides the portable one, and the three-argument call would
    // not compile.
    Handlers::OnAuctionCancelRegisterOk(HandlerHost(), body, length);
}

void CGameApp::OnAuctionInsertItem(const uint8_t* body, int length)
{
    Handlers::OnAuctionInsertItem(HandlerHost(), body, length);
}

void CGameApp::OnAuctionPutEnchant(const uint8_t* body, int length)
{
    Handlers::OnAuctionPutEnchant(HandlerHost(), body, length);
}

void CGameApp::OnAuctionRegisterItemOk(const uint8_t* body, int length)
{
    Handlers::OnAuctionRegisterItemOk(HandlerHost(), body, length);
}

void CGameApp::OnCityGetBuildingListOk(const uint8_t* body, int length)
{
    // HandlerHost() is called anew for each message and its result is not kept here, so these
    // methods hold no host state between messages.
    Handlers::OnCityGetBuildingListOk(HandlerHost(), body, length);
}

void CGameApp::OnCityRequestEnterBuildingOk(const uint8_t* body, int length)
{
    Handlers::OnCityRequestEnterBuildingOk(HandlerHost(), body, length);
}

void CGameApp::OnCityWarBringSumOfTexOk(const uint8_t* body, int length)
{
    Handlers::OnCityWarBringSumOfTexOk(HandlerHost(), body, length);
}

// The definitions run in name order, which is why the end of a war stands before its start. The
// order in the file says nothing about the order in which messages arrive.
void CGameApp::OnCityWarEndWar(const uint8_t* body, int length)
{
    Handlers::OnCityWarEndWar(HandlerHost(), body, length);
}

void CGameApp::OnCityWarGetOccupyInfoOk(const uint8_t* body, int length)
{
    Handlers::OnCityWarGetOccupyInfoOk(HandlerHost(), body, length);
}

void CGameApp::OnCityWarStartWar(const uint8_t* body, int length)
{
    Handlers::OnCityWarStartWar(HandlerHost(), body, length);
}

void CGameApp::OnEventEnterBuilding(const uint8_t* body, int length)
{
    Handlers::OnEventEnterBuilding(HandlerHost(), body, length);
}

void CGameApp::OnEventGetShopWarpTargetMapListOk(const uint8_t* body, int length)
{
    Handlers::OnEventGetShopWarpTargetMapListOk(HandlerHost(), body, length);
}

void CGameApp::OnEventLeaveBuildingOk(const uint8_t* body, int length)
{
    // Nothing comes back from the portable handler, so the caller cannot learn from this method
    // whether the message was accepted or ignored.
    Handlers::OnEventLeaveBuildingOk(HandlerHost(), body, length);
}

void CGameApp::OnEventOtherWarped(const uint8_t* body, int length)
{
    Handlers::OnEventOtherWarped(HandlerHost(), body, length);
}

void CGameApp::OnEventSuggestChannels(const uint8_t* body, int length)
{
    Handlers::OnEventSuggestChannels(HandlerHost(), body, length);
}

// The warp messages share no step at this level. Work added to this method alone would not run for
// the same-map, same-field-server or connect variants, which have their own entry points.
void CGameApp::OnEventWarp(const uint8_t* body, int length)
{
    Handlers::OnEventWarp(HandlerHost(), body, length);
}

void CGameApp::OnEventWarpConnectOk(const uint8_t* body, int length)
{
    Handlers::OnEventWarpConnectOk(HandlerHost(), body, length);
}

void CGameApp::OnEventWarpSameFieldServer(const uint8_t* body, int length)
{
    Handlers::OnEventWarpSameFieldServer(HandlerHost(), body, length);
}

void CGameApp::OnEventWarpSameMap(const uint8_t* body, int length)
{
    Handlers::OnEventWarpSameMap(HandlerHost(), body, length);
}

void CGameApp::OnGuildGetWarInfoOk(const uint8_t* body, int length)
{
    Handlers::OnGuildGetWarInfoOk(HandlerHost(), body, length);
}

void CGameApp::OnGuildSummonMember(const uint8_t* body, int length)
{
    Handlers::OnGuildSummonMember(HandlerHost(), body, length);
}

void CGameApp::OnPartyBattleEnd(const uint8_t* body, int length)
{
    Handlers::OnPartyBattleEnd(HandlerHost(), body, length);
}

void CGameApp::OnPartyBattleStart(const uint8_t* body, int length)
{
    Handlers::OnPartyBattleStart(HandlerHost(), body, length);
}

void CGameApp::OnWarBossMonsterSummonData(const uint8_t* body, int length)
{
    Handlers::OnWarBossMonsterSummonData(HandlerHost(), body, length);
}

void CGameApp::OnWarInfluenceData(const uint8_t* body, int length)
{
    Handlers::OnWarInfluenceData(HandlerHost(), body, length);
}

void CGameApp::OnWarJacoMonsterSummon(const uint8_t* body, int length)
{
    Handlers::OnWarJacoMonsterSummon(HandlerHost(), body, length);
}

void CGameApp::OnWarMonsterAutoDestroyed(const uint8_t* body, int length)
{
    Handlers::OnWarMonsterAutoDestroyed(HandlerHost(), body, length);
}

void CGameApp::OnWarMonsterCreated(const uint8_t* body, int length)
{
    Handlers::OnWarMonsterCreated(HandlerHost(), body, length);
}

// The monster messages have near-identical names and their handlers take the same three arguments.
// Forwarding to the wrong one would still compile, so the name here and the name in the call must
// be kept matched by hand.
void CGameApp::OnWarMonsterDead(const uint8_t* body, int length)
{
    Handlers::OnWarMonsterDead(HandlerHost(), body, length);
}

void CGameApp::OnWarNotifyInfluenceMonsterDead(const uint8_t* body, int length)
{
    Handlers::OnWarNotifyInfluenceMonsterDead(HandlerHost(), body, length);
}

void CGameApp::OnWarNotifyInfluenceMonsterInvasion(const uint8_t* body, int length)
{
    Handlers::OnWarNotifyInfluenceMonsterInvasion(HandlerHost(), body, length);
}

void CGameApp::OnWarNotifyInvasion(const uint8_t* body, int length)
{
    Handlers::OnWarNotifyInvasion(HandlerHost(), body, length);
}

void CGameApp::OnWarReqSignBoardStringListOk(const uint8_t* body, int length)
{
    Handlers::OnWarReqSignBoardStringListOk(HandlerHost(), body, length);
}

void CGameApp::OnWarSignBoardDeleteString(const uint8_t* body, int length)
{
    Handlers::OnWarSignBoardDeleteString(HandlerHost(), body, length);
}

// The body is passed on as raw bytes and no terminator is added. Where a message carries text,
// length is the only bound this method supplies for reading it.
void CGameApp::OnWarSignBoardInsertString(const uint8_t* body, int length)
{
    Handlers::OnWarSignBoardInsertString(HandlerHost(), body, length);
}

void CGameApp::OnWarUpdateContributionPointOk(const uint8_t* body, int length)
{
    // The portable handler reads the caller's own buffer, not a copy made here. Anything needed
    // after the call returns has to be copied out during it, unless the caller is known to keep
    // the buffer alive.
    Handlers::OnWarUpdateContributionPointOk(HandlerHost(), body, length);
}
