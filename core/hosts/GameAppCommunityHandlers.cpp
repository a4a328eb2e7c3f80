// CGameApp's server-message handlers: formations, duels and battle requests, happy hours and
// events, field chat and server texts, quests.
// Each binds the portable handler of the same name to this application.
#include "core/app/GameApp.h"

#include "core/hosts/GameAppHandlerHost.h"
#include "handlers/ServerHandlers.h"

// Carries server messages about battles, party members, chat, events and quests from CGameApp to
// free functions in Handlers, which receive this application only through its handler host.
// HandlerHost() creates that host when the pointer is still null and otherwise returns the
// existing one, so whichever message comes first builds it and the later ones share it. Body and
// length travel on unread, except in the one function that drops them, so the meaning of a short
// or empty body is settled in the handler. Nothing is returned, so a caller cannot tell from here
// whether a body was accepted.
void CGameApp::OnAdminGetServerStatOk(const uint8_t* body, int length)
{
    // HandlerHost() returns a reference and allocates on demand, which is why none of these calls
    // tests for a missing host.
    Handlers::OnAdminGetServerStatOk(HandlerHost(), body, length);
}

void CGameApp::OnBattleAcceptRequestP2pPkOk(const uint8_t* body, int length)
{
    Handlers::OnBattleAcceptRequestP2pPkOk(HandlerHost(), body, length);
}

void CGameApp::OnBattleCancelPk(const uint8_t*, int)
{
    // The handler gets an empty body whatever arrived: a message of 4 bytes still reaches it as
    // nullptr with length 0. If it ever has to read a field, the two parameters above must be
    // named and passed on here first.
    Handlers::OnBattleCancelPk(HandlerHost(), nullptr, 0);
}

void CGameApp::OnBattleEndP2pPk(const uint8_t* body, int length)
{
    Handlers::OnBattleEndP2pPk(HandlerHost(), body, length);
}

void CGameApp::OnBattleRejectRequestP2pPkOk(const uint8_t* body, int length)
{
    Handlers::OnBattleRejectRequestP2pPkOk(HandlerHost(), body, length);
}

void CGameApp::OnBattleRejectSurrenderP2pPkOk(const uint8_t* body, int length)
{
    Handlers::OnBattleRejectSurrenderP2pPkOk(HandlerHost(), body, length);
}

void CGameApp::OnBattleRequestP2pPkOk(const uint8_t* body, int length)
{
    Handlers::OnBattleRequestP2pPkOk(HandlerHost(), body, length);
}

void CGameApp::OnBattleSurrenderP2pPkOk(const uint8_t* body, int length)
{
    Handlers::OnBattleSurrenderP2pPkOk(HandlerHost(), body, length);
}

void CGameApp::OnCharacterChangeCharacterMent(const uint8_t* body, int length)
{
    Handlers::OnCharacterChangeCharacterMent(HandlerHost(), body, length);
}

// Stops at the handler, whereas ApplyCurrentHp and EnterGame call SyncOwnCraft() after theirs.
// This function therefore does not itself copy the character record's unit kind, map, rights and
// influence into the craft's older fields.
void CGameApp::OnCharacterChangePkPoint(const uint8_t* body, int length)
{
    Handlers::OnCharacterChangePkPoint(HandlerHost(), body, length);
}

void CGameApp::OnChatCashAll(const uint8_t* body, int length)
{
    // The handler works on the caller's buffer, not on a copy, so the buffer has to stay valid
    // until this call returns; text needed for longer must be copied by then.
    Handlers::OnChatCashAll(HandlerHost(), body, length);
}

void CGameApp::OnChatMap(const uint8_t* body, int length)
{
    Handlers::OnChatMap(HandlerHost(), body, length);
}

void CGameApp::OnChatRegion(const uint8_t* body, int length)
{
    Handlers::OnChatRegion(HandlerHost(), body, length);
}

void CGameApp::OnConnectClose(const uint8_t* body, int length)
{
    // A close that arrives before any other message still finds a host, because the call creates
    // one when none exists yet.
    Handlers::OnConnectClose(HandlerHost(), body, length);
}

void CGameApp::OnInfoGetGameEventInfoOk(const uint8_t* body, int length)
{
    Handlers::OnInfoGetGameEventInfoOk(HandlerHost(), body, length);
}

void CGameApp::OnInfoGetHappyHourEventInfoOk(const uint8_t* body, int length)
{
    Handlers::OnInfoGetHappyHourEventInfoOk(HandlerHost(), body, length);
}

void CGameApp::OnItemUseCardItemChangeCharacterNameNotify(const uint8_t* body, int length)
{
    Handlers::OnItemUseCardItemChangeCharacterNameNotify(HandlerHost(), body, length);
}

void CGameApp::OnItemUseInfluenceBuffOk(const uint8_t* body, int length)
{
    Handlers::OnItemUseInfluenceBuffOk(HandlerHost(), body, length);
}

void CGameApp::OnItemUseInfluenceGameEventOk(const uint8_t* body, int length)
{
    Handlers::OnItemUseInfluenceGameEventOk(HandlerHost(), body, length);
}

void CGameApp::OnPartyCreateOk(const uint8_t* body, int length)
{
    Handlers::OnPartyCreateOk(HandlerHost(), body, length);
}

void CGameApp::OnPartyPutItemOther(const uint8_t* body, int length)
{
    Handlers::OnPartyPutItemOther(HandlerHost(), body, length);
}

void CGameApp::OnPartyPutMember(const uint8_t* body, int length)
{
    Handlers::OnPartyPutMember(HandlerHost(), body, length);
}

void CGameApp::OnPartyRejectInviteOk(const uint8_t* body, int length)
{
    Handlers::OnPartyRejectInviteOk(HandlerHost(), body, length);
}

void CGameApp::OnPartyRequestInviteQuestion(const uint8_t* body, int length)
{
    Handlers::OnPartyRequestInviteQuestion(HandlerHost(), body, length);
}

void CGameApp::OnPartyUpdateMemberInfoAll(const uint8_t* body, int length)
{
    Handlers::OnPartyUpdateMemberInfoAll(HandlerHost(), body, length);
}

void CGameApp::OnPartyUpdateMemberInfoBodyCondition(const uint8_t* body, int length)
{
    Handlers::OnPartyUpdateMemberInfoBodyCondition(HandlerHost(), body, length);
}

void CGameApp::OnPartyUpdateMemberInfoCurrentDp(const uint8_t* body, int length)
{
    Handlers::OnPartyUpdateMemberInfoCurrentDp(HandlerHost(), body, length);
}

void CGameApp::OnPartyUpdateMemberInfoCurrentEp(const uint8_t* body, int length)
{
    Handlers::OnPartyUpdateMemberInfoCurrentEp(HandlerHost(), body, length);
}

// Takes the raw message, unlike ApplyCurrentHp, which takes a ready float and ends with
// SyncOwnCraft(). The two are separate entries, so a step added to one does not reach the other.
void CGameApp::OnPartyUpdateMemberInfoCurrentHp(const uint8_t* body, int length)
{
    Handlers::OnPartyUpdateMemberInfoCurrentHp(HandlerHost(), body, length);
}

void CGameApp::OnPartyUpdateMemberInfoCurrentSp(const uint8_t* body, int length)
{
    Handlers::OnPartyUpdateMemberInfoCurrentSp(HandlerHost(), body, length);
}

void CGameApp::OnPartyUpdateMemberInfoDp(const uint8_t* body, int length)
{
    Handlers::OnPartyUpdateMemberInfoDp(HandlerHost(), body, length);
}

void CGameApp::OnPartyUpdateMemberInfoEp(const uint8_t* body, int length)
{
    Handlers::OnPartyUpdateMemberInfoEp(HandlerHost(), body, length);
}

void CGameApp::OnPartyUpdateMemberInfoHp(const uint8_t* body, int length)
{
    Handlers::OnPartyUpdateMemberInfoHp(HandlerHost(), body, length);
}

void CGameApp::OnPartyUpdateMemberInfoLevel(const uint8_t* body, int length)
{
    Handlers::OnPartyUpdateMemberInfoLevel(HandlerHost(), body, length);
}

void CGameApp::OnPartyUpdateMemberInfoSp(const uint8_t* body, int length)
{
    Handlers::OnPartyUpdateMemberInfoSp(HandlerHost(), body, length);
}

void CGameApp::OnQuestDiscardQuestOk(const uint8_t* body, int length)
{
    Handlers::OnQuestDiscardQuestOk(HandlerHost(), body, length);
}

void CGameApp::OnQuestPutAllQuest(const uint8_t* body, int length)
{
    // State that a handler keeps through the host outlasts the message. The premium card works
    // this way: StorePremiumCardInfo writes it through the host, and ExtendedCapacity later reads
    // it there, giving 1 for a nonzero membership and 0 otherwise.
    Handlers::OnQuestPutAllQuest(HandlerHost(), body, length);
}

void CGameApp::OnQuestPutAllQuestMonsterCount(const uint8_t* body, int length)
{
    Handlers::OnQuestPutAllQuestMonsterCount(HandlerHost(), body, length);
}

void CGameApp::OnQuestRequestStartResult(const uint8_t* body, int length)
{
    Handlers::OnQuestRequestStartResult(HandlerHost(), body, length);
}

void CGameApp::OnQuestRequestSuccessCheckResult(const uint8_t* body, int length)
{
    Handlers::OnQuestRequestSuccessCheckResult(HandlerHost(), body, length);
}

void CGameApp::OnQuestRequestSuccessResult(const uint8_t* body, int length)
{
    Handlers::OnQuestRequestSuccessResult(HandlerHost(), body, length);
}

void CGameApp::OnQuestUpdateMonsterCount(const uint8_t* body, int length)
{
    Handlers::OnQuestUpdateMonsterCount(HandlerHost(), body, length);
}

void CGameApp::OnRequestAcceptRequestOk(const uint8_t* body, int length)
{
    Handlers::OnRequestAcceptRequestOk(HandlerHost(), body, length);
}

void CGameApp::OnRequestCancelRequest(const uint8_t* body, int length)
{
    Handlers::OnRequestCancelRequest(HandlerHost(), body, length);
}

void CGameApp::OnRequestRejectRequestOk(const uint8_t* body, int length)
{
    Handlers::OnRequestRejectRequestOk(HandlerHost(), body, length);
}

void CGameApp::OnRequestRequestOk(const uint8_t* body, int length)
{
    Handlers::OnRequestRequestOk(HandlerHost(), body, length);
}

void CGameApp::OnString128(const uint8_t* body, int length)
{
    // The text goes on as raw bytes with their count. No terminator is looked for or added on the
    // way, so finding the end of the string within length is left to the handler.
    Handlers::OnString128(HandlerHost(), body, length);
}
