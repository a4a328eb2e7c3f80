// The formation messages of both servers. The formation lives in the own craft's
// formation manager, which reads the bodies itself (bounded by their lengths); these
// handlers only decide whether the message reaches it: a field message whenever the own
// craft exists, an IM message only in the game states that have a formation (the map
// load, the field, the city and the warps) and with the own craft there.
#include "gamedata/FormationManager.h"
#include "handlers/ServerHandlers.h"
#include "net/MessageTypes.h"

namespace
{
using Forward = void (CFormationManager::*)(const uint8_t*, size_t);

// The own craft's manager, or null (on the select screen).
CFormationManager* Field(IHandlerHost& host)
{
    // No game state is asked for here, which is the whole difference from the IM lookup below.
    return host.OwnFormation();
}

// Gives null both for a state without a formation and for a missing own craft, so callers need one
// test only.
CFormationManager* Im(IHandlerHost& host)
{
    const int state = host.GameState();
    // States 6, 7, 8, 9 and 17 pass; 5 or 10, for example, gives null and the message is dropped,
    // not kept for later.
    if (!((state >= 6 && state <= 9) || state == 17))
        return nullptr;
    return host.OwnFormation();
}

// Turns a negative length into 0. A plain cast of -1 would give the largest size_t, and the
// manager's bounds checks against the length would then let reads run past the body.
size_t Length(int length)
{
    return length > 0 ? size_t(length) : 0;
}

// Calls the given manager method on the own craft's formation. All such methods share one
// signature, so the compiler won't notice when a handler names the wrong one.
void ToField(IHandlerHost& host, Forward operation, const uint8_t* body, int length)
{
    // The manager is looked up anew for each message and never stored, so a craft that has gone
    // leaves no stale pointer here.
    if (CFormationManager* formation = Field(host))
        (formation->*operation)(body, Length(length));
}

// The same forwarding with the game-state test in front; an IM handler that went through ToField
// would skip that test.
void ToIm(IHandlerHost& host, Forward operation, const uint8_t* body, int length)
{
    if (CFormationManager* formation = Im(host))
        (formation->*operation)(body, Length(length));
}

// The member's status values; the manager tells the messages apart by type.
void Status(IHandlerHost& host, uint16_t type, const uint8_t* body, int length)
{
    // One manager method serves all the status messages and needs the type as an extra argument,
    // so it doesn't fit Forward and has its own helper.
    if (CFormationManager* formation = Field(host))
        formation->OnMemberStatus(type, body, Length(length));
}
}  // namespace

namespace Handlers
{

// ---- The field server ----

void OnPartyCreateOk(IHandlerHost& host, const uint8_t* body, int length)
{
    ToField(host, &CFormationManager::OnCreateOk, body, length);
}

void OnPartyRequestInviteQuestion(IHandlerHost& host, const uint8_t* body, int length)
{
    ToField(host, &CFormationManager::OnRequestInviteQuestion, body, length);
}

void OnPartyRejectInviteOk(IHandlerHost& host, const uint8_t* body, int length)
{
    ToField(host, &CFormationManager::OnRejectInviteOk, body, length);
}

void OnPartyPutItemOther(IHandlerHost& host, const uint8_t* body, int length)
{
    ToField(host, &CFormationManager::OnPutItemOther, body, length);
}

void OnPartyPutMember(IHandlerHost& host, const uint8_t* body, int length)
{
    // Joins the status path because its body carries the same hp, dp, sp and ep values as the
    // updates below.
    Status(host, T_FC_PARTY_PUT_MEMBER, body, length);
}

void OnPartyUpdateMemberInfoAll(IHandlerHost& host, const uint8_t* body, int length)
{
    Status(host, T_FC_PARTY_UPDATE_MEMBER_INFO_ALL, body, length);
}

void OnPartyUpdateMemberInfoLevel(IHandlerHost& host, const uint8_t* body, int length)
{
    Status(host, T_FC_PARTY_UPDATE_MEMBER_INFO_LEVEL, body, length);
}

void OnPartyUpdateMemberInfoHp(IHandlerHost& host, const uint8_t* body, int length)
{
    // The constant has to match the handler: the HP, DP and EP bodies are all 12 bytes with the
    // same layout, so a wrong type would pass a length check and change the wrong value.
    Status(host, T_FC_PARTY_UPDATE_MEMBER_INFO_HP, body, length);
}

void OnPartyUpdateMemberInfoCurrentHp(IHandlerHost& host, const uint8_t* body, int length)
{
    // The same holds for the current HP, DP and EP bodies, each a character number and a float in
    // 8 bytes.
    Status(host, T_FC_PARTY_UPDATE_MEMBER_INFO_CURRENT_HP, body, length);
}

void OnPartyUpdateMemberInfoDp(IHandlerHost& host, const uint8_t* body, int length)
{
    Status(host, T_FC_PARTY_UPDATE_MEMBER_INFO_DP, body, length);
}

void OnPartyUpdateMemberInfoCurrentDp(IHandlerHost& host, const uint8_t* body, int length)
{
    Status(host, T_FC_PARTY_UPDATE_MEMBER_INFO_CURRENT_DP, body, length);
}

void OnPartyUpdateMemberInfoSp(IHandlerHost& host, const uint8_t* body, int length)
{
    Status(host, T_FC_PARTY_UPDATE_MEMBER_INFO_SP, body, length);
}

void OnPartyUpdateMemberInfoCurrentSp(IHandlerHost& host, const uint8_t* body, int length)
{
    Status(host, T_FC_PARTY_UPDATE_MEMBER_INFO_CURRENT_SP, body, length);
}

void OnPartyUpdateMemberInfoEp(IHandlerHost& host, const uint8_t* body, int length)
{
    Status(host, T_FC_PARTY_UPDATE_MEMBER_INFO_EP, body, length);
}

void OnPartyUpdateMemberInfoCurrentEp(IHandlerHost& host, const uint8_t* body, int length)
{
    Status(host, T_FC_PARTY_UPDATE_MEMBER_INFO_CURRENT_EP, body, length);
}

void OnPartyUpdateMemberInfoBodyCondition(IHandlerHost& host, const uint8_t* body, int length)
{
    // Forwarded like the rest, although the body's struct names only the character number and
    // keeps the other 12 bytes reserved.
    Status(host, T_FC_PARTY_UPDATE_MEMBER_INFO_BODYCONDITION, body, length);
}

// ---- The IM server ----

void OnPartyAcceptInviteOk(IHandlerHost& host, const uint8_t* body, int length)
{
    ToIm(host, &CFormationManager::OnAcceptInviteOk, body, length);
}

// Named apart from OnPartyPutMember because both servers send a put-member message: this one
// carries a whole member record, the field server's carries status values.
void OnImPartyPutMember(IHandlerHost& host, const uint8_t* body, int length)
{
    ToIm(host, &CFormationManager::OnPutMemberIm, body, length);
}

void OnPartyPutAllMember(IHandlerHost& host, const uint8_t* body, int length)
{
    // The body length must go along here, since the number of member records varies and only the
    // length shows how many really arrived.
    ToIm(host, &CFormationManager::OnPutAllMember, body, length);
}

void OnPartyBanMemberOk(IHandlerHost& host, const uint8_t* body, int length)
{
    // Ban and leave bodies have the same fields, so the manager learns which one happened only
    // from the method chosen here.
    ToIm(host, &CFormationManager::OnBanMemberOk, body, length);
}

void OnPartyLeaveOk(IHandlerHost& host, const uint8_t* body, int length)
{
    ToIm(host, &CFormationManager::OnLeaveOk, body, length);
}

void OnPartyTransferMasterOk(IHandlerHost& host, const uint8_t* body, int length)
{
    ToIm(host, &CFormationManager::OnTransferMasterOk, body, length);
}

void OnPartyDismemberOk(IHandlerHost& host, const uint8_t* body, int length)
{
    ToIm(host, &CFormationManager::OnDismemberOk, body, length);
}

void OnPartyChangeFlightFormationOk(IHandlerHost& host, const uint8_t* body, int length)
{
    ToIm(host, &CFormationManager::OnChangeFlightFormationOk, body, length);
}

void OnPartyGetFlightPosition(IHandlerHost& host, const uint8_t* body, int length)
{
    ToIm(host, &CFormationManager::OnGetFlightPosition, body, length);
}

void OnPartyCancelFlightPosition(IHandlerHost& host, const uint8_t* body, int length)
{
    ToIm(host, &CFormationManager::OnCancelFlightPosition, body, length);
}

void OnPartyPutLastPartyInfo(IHandlerHost& host, const uint8_t* body, int length)
{
    ToIm(host, &CFormationManager::OnPutLastPartyInfo, body, length);
}

void OnPartyUpdateMemberInfoMapName(IHandlerHost& host, const uint8_t* body, int length)
{
    // This body and the rejoin body below share one layout; swapping the two methods would compile
    // and read cleanly but report the wrong event.
    ToIm(host, &CFormationManager::OnUpdateMemberInfoMapName, body, length);
}

void OnPartyMemberRejoined(IHandlerHost& host, const uint8_t* body, int length)
{
    ToIm(host, &CFormationManager::OnMemberRejoined, body, length);
}

void OnPartyUpdateItemPos(IHandlerHost& host, const uint8_t* body, int length)
{
    ToIm(host, &CFormationManager::OnUpdateItemPos, body, length);
}

void OnPartyAllFlightPosition(IHandlerHost& host, const uint8_t* body, int length)
{
    // The body is a fixed array of five character numbers with no count.
    ToIm(host, &CFormationManager::OnAllFlightPosition, body, length);
}

}  // namespace Handlers
