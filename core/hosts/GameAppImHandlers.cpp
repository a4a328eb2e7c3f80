// CGameApp's server-message handlers: the IM server: chat lines, formations, brigades, friend
// and reject lists, the countdown and the small handlers.
// Each binds the portable handler of the same name to this application.
#include "core/app/GameApp.h"

#include "core/hosts/GameAppHandlerHost.h"
#include "handlers/ServerHandlers.h"

// Passes messages from the IM server on to the portable handlers, one member function per message.
// Control takes a single step: the member fetches the application's handler host and hands it over
// with the unchanged body and length. No member here calls another, keeps state between messages
// or looks at the bytes, so rules about message order and layout have to be kept by the portable
// handlers and the dispatching code.
void CGameApp::OnAdminCallGmBringOk(const uint8_t* body, int length)
{
    Handlers::OnAdminCallGmBringOk(HandlerHost(), body, length);
}

void CGameApp::OnAdminCallGmInfoOk(const uint8_t* body, int length)
{
    // The Handlers:: prefix is required. Inside this member the bare name finds the member itself,
    // which takes two arguments, and hides the portable handler that takes three.
    Handlers::OnAdminCallGmInfoOk(HandlerHost(), body, length);
}

void CGameApp::OnAdminCallGmViewOk(const uint8_t* body, int length)
{
    Handlers::OnAdminCallGmViewOk(HandlerHost(), body, length);
}

void CGameApp::OnChatAll(const uint8_t* body, int length)
{
    // The body pointer carries no size of its own, so the length has to travel with it. Nothing at
    // this step adds a terminator to the bytes.
    Handlers::OnChatAll(HandlerHost(), body, length);
}

void CGameApp::OnChatFriendListDeleteOk(const uint8_t* body, int length)
{
    Handlers::OnChatFriendListDeleteOk(HandlerHost(), body, length);
}

void CGameApp::OnChatFriendListInsertOk(const uint8_t* body, int length)
{
    Handlers::OnChatFriendListInsertOk(HandlerHost(), body, length);
}

void CGameApp::OnChatFriendListLoadingOk(const uint8_t* body, int length)
{
    // Loading, refreshing, inserting and deleting are separate entries with no shared progress
    // flag here; a rule such as loading before refreshing cannot be enforced at this step.
    Handlers::OnChatFriendListLoadingOk(HandlerHost(), body, length);
}

void CGameApp::OnChatFriendListRefreshOk(const uint8_t* body, int length)
{
    Handlers::OnChatFriendListRefreshOk(HandlerHost(), body, length);
}

void CGameApp::OnChatGetGuildOk(const uint8_t* body, int length)
{
    Handlers::OnChatGetGuildOk(HandlerHost(), body, length);
}

void CGameApp::OnChatGuild(const uint8_t* body, int length)
{
    Handlers::OnChatGuild(HandlerHost(), body, length);
}

void CGameApp::OnChatInfluenceAll(const uint8_t* body, int length)
{
    // The chat variants stay apart down to the portable layer, so a change to one channel's
    // handling does not reach the others through this code.
    Handlers::OnChatInfluenceAll(HandlerHost(), body, length);
}

void CGameApp::OnChatParty(const uint8_t* body, int length)
{
    Handlers::OnChatParty(HandlerHost(), body, length);
}

void CGameApp::OnChatPtop(const uint8_t* body, int length)
{
    Handlers::OnChatPtop(HandlerHost(), body, length);
}

void CGameApp::OnChatRejectListDeleteOk(const uint8_t* body, int length)
{
    // The reject list has handlers of its own, next to those of the friend list, and this layer
    // moves nothing from one list to the other.
    Handlers::OnChatRejectListDeleteOk(HandlerHost(), body, length);
}

void CGameApp::OnChatRejectListInsertOk(const uint8_t* body, int length)
{
    Handlers::OnChatRejectListInsertOk(HandlerHost(), body, length);
}

void CGameApp::OnChatRejectListLoadingOk(const uint8_t* body, int length)
{
    Handlers::OnChatRejectListLoadingOk(HandlerHost(), body, length);
}

void CGameApp::OnChatSellAll(const uint8_t* body, int length)
{
    Handlers::OnChatSellAll(HandlerHost(), body, length);
}

void CGameApp::OnCountdownStart(const uint8_t* body, int length)
{
    // HandlerHost() is an argument, so it is evaluated before the portable handler starts. The
    // result serves this one call and is not stored here.
    Handlers::OnCountdownStart(HandlerHost(), body, length);
}

void CGameApp::OnGuildAcceptInviteOk(const uint8_t* body, int length)
{
    Handlers::OnGuildAcceptInviteOk(HandlerHost(), body, length);
}

void CGameApp::OnGuildBanMemberOk(const uint8_t* body, int length)
{
    Handlers::OnGuildBanMemberOk(HandlerHost(), body, length);
}

void CGameApp::OnGuildCancelDismemberOk(const uint8_t* body, int length)
{
    Handlers::OnGuildCancelDismemberOk(HandlerHost(), body, length);
}

void CGameApp::OnGuildChangeGuildNameOk(const uint8_t* body, int length)
{
    Handlers::OnGuildChangeGuildNameOk(HandlerHost(), body, length);
}

void CGameApp::OnGuildChangeGuildState(const uint8_t* body, int length)
{
    // The body is passed on without a test of the current guild, so the portable handler must cope
    // with a message that arrives when none is loaded.
    Handlers::OnGuildChangeGuildState(HandlerHost(), body, length);
}

void CGameApp::OnGuildChangeMemberCapacity(const uint8_t* body, int length)
{
    Handlers::OnGuildChangeMemberCapacity(HandlerHost(), body, length);
}

void CGameApp::OnGuildCreateOk(const uint8_t* body, int length)
{
    Handlers::OnGuildCreateOk(HandlerHost(), body, length);
}

void CGameApp::OnGuildDismemberOk(const uint8_t* body, int length)
{
    Handlers::OnGuildDismemberOk(HandlerHost(), body, length);
}

void CGameApp::OnGuildEndWar(const uint8_t* body, int length)
{
    Handlers::OnGuildEndWar(HandlerHost(), body, length);
}

void CGameApp::OnGuildEndWarAdminNotify(const uint8_t* body, int length)
{
    // This does not lead into OnGuildEndWar; a step that both messages need must be placed in both
    // portable handlers or in a function they share.
    Handlers::OnGuildEndWarAdminNotify(HandlerHost(), body, length);
}

void CGameApp::OnGuildGetDismemberDateOk(const uint8_t* body, int length)
{
    Handlers::OnGuildGetDismemberDateOk(HandlerHost(), body, length);
}

void CGameApp::OnGuildGetGuildInfoOk(const uint8_t* body, int length)
{
    Handlers::OnGuildGetGuildInfoOk(HandlerHost(), body, length);
}

void CGameApp::OnGuildGetGuildMarkOk(const uint8_t* body, int length)
{
    Handlers::OnGuildGetGuildMarkOk(HandlerHost(), body, length);
}

void CGameApp::OnGuildGetGuildMemberListOk(const uint8_t* body, int length)
{
    // One message makes one call. A loop over several members, if the body holds them, has to be
    // in the portable handler.
    Handlers::OnGuildGetGuildMemberListOk(HandlerHost(), body, length);
}

void CGameApp::OnGuildGetOtherGuildInfoOk(const uint8_t* body, int length)
{
    Handlers::OnGuildGetOtherGuildInfoOk(HandlerHost(), body, length);
}

void CGameApp::OnGuildLeaveOk(const uint8_t* body, int length)
{
    Handlers::OnGuildLeaveOk(HandlerHost(), body, length);
}

void CGameApp::OnGuildLoadingGuildDone(const uint8_t* body, int length)
{
    // Nothing here records that the loading is done, so other members in this group cannot ask for
    // it.
    Handlers::OnGuildLoadingGuildDone(HandlerHost(), body, length);
}

void CGameApp::OnGuildRejectInviteOk(const uint8_t* body, int length)
{
    Handlers::OnGuildRejectInviteOk(HandlerHost(), body, length);
}

void CGameApp::OnGuildRequestInviteQuestion(const uint8_t* body, int length)
{
    Handlers::OnGuildRequestInviteQuestion(HandlerHost(), body, length);
}

void CGameApp::OnGuildSetGuildMarkOk(const uint8_t* body, int length)
{
    // The body is const all the way through; a handler that wants to change the bytes has to work
    // on a copy.
    Handlers::OnGuildSetGuildMarkOk(HandlerHost(), body, length);
}

void CGameApp::OnGuildSetMemberState(const uint8_t* body, int length)
{
    Handlers::OnGuildSetMemberState(HandlerHost(), body, length);
}

void CGameApp::OnGuildSetRankOk(const uint8_t* body, int length)
{
    Handlers::OnGuildSetRankOk(HandlerHost(), body, length);
}

void CGameApp::OnGuildStartWar(const uint8_t* body, int length)
{
    Handlers::OnGuildStartWar(HandlerHost(), body, length);
}

void CGameApp::OnImAdminGetServerStatOk(const uint8_t* body, int length)
{
    Handlers::OnImAdminGetServerStatOk(HandlerHost(), body, length);
}

void CGameApp::OnImChatCashAll(const uint8_t* body, int length)
{
    Handlers::OnImChatCashAll(HandlerHost(), body, length);
}

void CGameApp::OnImConnectClose(const uint8_t* body, int length)
{
    // Nothing of the application is touched after the portable handler returns. Code added below
    // this call must expect that the handler has already changed the application's state.
    Handlers::OnImConnectClose(HandlerHost(), body, length);
}

void CGameApp::OnImConnectLoginOk(const uint8_t* body, int length)
{
    Handlers::OnImConnectLoginOk(HandlerHost(), body, length);
}

void CGameApp::OnImPartyPutMember(const uint8_t* body, int length)
{
    // Joins by a different message than OnPartyPutAllMember and reaches a different portable
    // handler, so a change to how a member is added may have to be made in both.
    Handlers::OnImPartyPutMember(HandlerHost(), body, length);
}

void CGameApp::OnImString128(const uint8_t* body, int length)
{
    Handlers::OnImString128(HandlerHost(), body, length);
}

void CGameApp::OnPartyAcceptInviteOk(const uint8_t* body, int length)
{
    Handlers::OnPartyAcceptInviteOk(HandlerHost(), body, length);
}

void CGameApp::OnPartyAllFlightPosition(const uint8_t* body, int length)
{
    // The length goes on as a signed number and without a test, so zero reaches the portable
    // handler as it is.
    Handlers::OnPartyAllFlightPosition(HandlerHost(), body, length);
}

void CGameApp::OnPartyBanMemberOk(const uint8_t* body, int length)
{
    Handlers::OnPartyBanMemberOk(HandlerHost(), body, length);
}

void CGameApp::OnPartyCancelFlightPosition(const uint8_t* body, int length)
{
    Handlers::OnPartyCancelFlightPosition(HandlerHost(), body, length);
}

void CGameApp::OnPartyChangeFlightFormationOk(const uint8_t* body, int length)
{
    Handlers::OnPartyChangeFlightFormationOk(HandlerHost(), body, length);
}

void CGameApp::OnPartyChangeFlightPosition(const uint8_t* body, int length)
{
    Handlers::OnPartyChangeFlightPosition(HandlerHost(), body, length);
}

void CGameApp::OnPartyDismemberOk(const uint8_t* body, int length)
{
    Handlers::OnPartyDismemberOk(HandlerHost(), body, length);
}

void CGameApp::OnPartyGetFlightPosition(const uint8_t* body, int length)
{
    // Even when the message has to do with the own craft, no test for a ship is made before the
    // call; app.ship may still be null at this time.
    Handlers::OnPartyGetFlightPosition(HandlerHost(), body, length);
}

void CGameApp::OnPartyLeaveOk(const uint8_t* body, int length)
{
    Handlers::OnPartyLeaveOk(HandlerHost(), body, length);
}

void CGameApp::OnPartyMemberRejoined(const uint8_t* body, int length)
{
    Handlers::OnPartyMemberRejoined(HandlerHost(), body, length);
}

void CGameApp::OnPartyPutAllMember(const uint8_t* body, int length)
{
    Handlers::OnPartyPutAllMember(HandlerHost(), body, length);
}

void CGameApp::OnPartyPutLastPartyInfo(const uint8_t* body, int length)
{
    // The pointer is only lent for the call. Data that must last longer than the message needs a
    // copy made by the handler.
    Handlers::OnPartyPutLastPartyInfo(HandlerHost(), body, length);
}

void CGameApp::OnPartyTransferMasterOk(const uint8_t* body, int length)
{
    Handlers::OnPartyTransferMasterOk(HandlerHost(), body, length);
}

void CGameApp::OnPartyUpdateItemPos(const uint8_t* body, int length)
{
    Handlers::OnPartyUpdateItemPos(HandlerHost(), body, length);
}

void CGameApp::OnPartyUpdateMemberInfoMapName(const uint8_t* body, int length)
{
    Handlers::OnPartyUpdateMemberInfoMapName(HandlerHost(), body, length);
}

void CGameApp::OnVoiceCallConnected(const uint8_t* body, int length)
{
    // The voice messages take the same path as chat and formations, and no call state is held here
    // to tie connecting, ringing and ending together.
    Handlers::OnVoiceCallConnected(HandlerHost(), body, length);
}

void CGameApp::OnVoiceCallEnded(const uint8_t* body, int length)
{
    Handlers::OnVoiceCallEnded(HandlerHost(), body, length);
}

void CGameApp::OnVoiceCallIncoming(const uint8_t* body, int length)
{
    Handlers::OnVoiceCallIncoming(HandlerHost(), body, length);
}

void CGameApp::OnVoiceCallRequestOk(const uint8_t* body, int length)
{
    Handlers::OnVoiceCallRequestOk(HandlerHost(), body, length);
}

void CGameApp::OnVoiceError(const uint8_t* body, int length)
{
    // These members return nothing, so a failure cannot be handed back to the dispatching code; it
    // has to be dealt with inside the portable handler.
    Handlers::OnVoiceError(HandlerHost(), body, length);
}

void CGameApp::OnVoiceGroupCallClosed(const uint8_t* body, int length)
{
    Handlers::OnVoiceGroupCallClosed(HandlerHost(), body, length);
}

void CGameApp::OnVoiceGroupCallInvite(const uint8_t* body, int length)
{
    Handlers::OnVoiceGroupCallInvite(HandlerHost(), body, length);
}

void CGameApp::OnVoiceGroupCallStart(const uint8_t* body, int length)
{
    // A further message needs the same three parts: a declaration in the application class, a
    // forwarding member like this one, and a portable handler that takes the host, the body and
    // the length.
    Handlers::OnVoiceGroupCallStart(HandlerHost(), body, length);
}
