// CGameApp's server-message handlers: skills, weapon speed, warp state and the smaller field
// messages (cash, character mode, bonus stats, private shops).
// Each binds the portable handler of the same name to this application.
#include "core/app/GameApp.h"

#include "core/hosts/GameAppHandlerHost.h"
#include "handlers/ServerHandlers.h"

#include <cstring>

// The handlers in this group pass body and length on unread, so a null or short body reaches the
// portable handler as it came, and any test of size or content has to be made there.
void CGameApp::OnBazaarBuyCancelItemOk(const uint8_t* body, int length)
{
    // The namespace has to be written out: inside this method the bare name finds the member
    // itself, which takes two arguments, and the call would not compile.
    Handlers::OnBazaarBuyCancelItemOk(HandlerHost(), body, length);
}

void CGameApp::OnBazaarBuyPutItemOk(const uint8_t* body, int length)
{
    Handlers::OnBazaarBuyPutItemOk(HandlerHost(), body, length);
}

void CGameApp::OnBazaarBuyRequestItemListOk(const uint8_t* body, int length)
{
    Handlers::OnBazaarBuyRequestItemListOk(HandlerHost(), body, length);
}

void CGameApp::OnBazaarBuySellItemOk(const uint8_t* body, int length)
{
    Handlers::OnBazaarBuySellItemOk(HandlerHost(), body, length);
}

void CGameApp::OnBazaarCustomerInfoOk(const uint8_t* body, int length)
{
    Handlers::OnBazaarCustomerInfoOk(HandlerHost(), body, length);
}

void CGameApp::OnBazaarInfoOk(const uint8_t* body, int length)
{
    Handlers::OnBazaarInfoOk(HandlerHost(), body, length);
}

// This name and OnBazaarBuySellItemOk differ only in the order of two words, and both portable
// handlers are called with the same arguments. Crossing the two would still compile, so the names
// on both sides have to be compared by eye.
void CGameApp::OnBazaarSellBuyItemOk(const uint8_t* body, int length)
{
    Handlers::OnBazaarSellBuyItemOk(HandlerHost(), body, length);
}

void CGameApp::OnBazaarSellCancelItemOk(const uint8_t* body, int length)
{
    Handlers::OnBazaarSellCancelItemOk(HandlerHost(), body, length);
}

void CGameApp::OnBazaarSellItemEnchantListOk(const uint8_t* body, int length)
{
    Handlers::OnBazaarSellItemEnchantListOk(HandlerHost(), body, length);
}

void CGameApp::OnBazaarSellPutItemOk(const uint8_t* body, int length)
{
    Handlers::OnBazaarSellPutItemOk(HandlerHost(), body, length);
}

void CGameApp::OnBazaarSellRequestItemListOk(const uint8_t* body, int length)
{
    Handlers::OnBazaarSellRequestItemListOk(HandlerHost(), body, length);
}

// The message's body and length are dropped. The portable handler gets null and 0 and so must not
// read a body.
void CGameApp::OnBazaarSellStartOk(const uint8_t*, int)
{
    Handlers::OnBazaarSellStartOk(HandlerHost(), nullptr, 0);
}

void CGameApp::OnCharacterChangeCharacterModeOk(const uint8_t* body, int length)
{
    Handlers::OnCharacterChangeCharacterModeOk(HandlerHost(), body, length);
}

void CGameApp::OnCharacterGetCashMoneyCountOk(const uint8_t* body, int length)
{
    Handlers::OnCharacterGetCashMoneyCountOk(HandlerHost(), body, length);
}

void CGameApp::OnCharacterUseBonusStatOk(const uint8_t* body, int length)
{
    Handlers::OnCharacterUseBonusStatOk(HandlerHost(), body, length);
}

void CGameApp::OnCityCheckWarpStateOk(const uint8_t* body, int length)
{
    Handlers::OnCityCheckWarpStateOk(HandlerHost(), body, length);
}

// As with OnBazaarSellStartOk, the arrival of the message is all that is passed on; its bytes
// never reach the handler.
void CGameApp::OnConnectNotifyServerShutdown(const uint8_t*, int)
{
    Handlers::OnConnectNotifyServerShutdown(HandlerHost(), nullptr, 0);
}

void CGameApp::OnEventCallWarpEventRequest(const uint8_t* body, int length)
{
    Handlers::OnEventCallWarpEventRequest(HandlerHost(), body, length);
}

void CGameApp::OnInfoGetServerDateTimeOk(const uint8_t* body, int length)
{
    Handlers::OnInfoGetServerDateTimeOk(HandlerHost(), body, length);
}

void CGameApp::OnItemUseRandomBoxOk(const uint8_t* body, int length)
{
    Handlers::OnItemUseRandomBoxOk(HandlerHost(), body, length);
}

void CGameApp::OnItemUseSkillSupportItemOk(const uint8_t* body, int length)
{
    Handlers::OnItemUseSkillSupportItemOk(HandlerHost(), body, length);
}

void CGameApp::OnMoveWeaponVelOk(const uint8_t* body, int length)
{
    Handlers::OnMoveWeaponVelOk(HandlerHost(), body, length);
}

void CGameApp::OnQuestRequestPartyWarp(const uint8_t* body, int length)
{
    Handlers::OnQuestRequestPartyWarp(HandlerHost(), body, length);
}

void CGameApp::OnSkillCancelPrepareOk(const uint8_t* body, int length)
{
    Handlers::OnSkillCancelPrepareOk(HandlerHost(), body, length);
}

void CGameApp::OnSkillCancelSkillOk(const uint8_t* body, int length)
{
    Handlers::OnSkillCancelSkillOk(HandlerHost(), body, length);
}

void CGameApp::OnSkillConfirmUse(const uint8_t* body, int length)
{
    Handlers::OnSkillConfirmUse(HandlerHost(), body, length);
}

// Only the ending sets this apart from OnSkillConfirmUse; each must keep to the portable handler
// of its own full name.
void CGameApp::OnSkillConfirmUseAck(const uint8_t* body, int length)
{
    Handlers::OnSkillConfirmUseAck(HandlerHost(), body, length);
}

void CGameApp::OnSkillInvalidateSkill(const uint8_t* body, int length)
{
    Handlers::OnSkillInvalidateSkill(HandlerHost(), body, length);
}

void CGameApp::OnSkillPrepareUseOk(const uint8_t* body, int length)
{
    Handlers::OnSkillPrepareUseOk(HandlerHost(), body, length);
}

void CGameApp::OnSkillSetupSkillOk(const uint8_t* body, int length)
{
    Handlers::OnSkillSetupSkillOk(HandlerHost(), body, length);
}

void CGameApp::OnSkillUseSkillOk(const uint8_t* body, int length)
{
    Handlers::OnSkillUseSkillOk(HandlerHost(), body, length);
}

// This goes the other way, from the handler host back into the application. The application's
// method of the same name takes message bytes, so the number is packed as if it had arrived in a
// message body.
void CGameAppHandlerHost::ShowSupportItemEffect(uint32_t itemNumber)
{
    uint8_t body[sizeof itemNumber];
    // The bytes are copied in the machine's own order: on a little-endian processor 0x01020304 is
    // stored as 04 03 02 01. A reader that copies them back into a uint32_t gets the same number.
    std::memcpy(body, &itemNumber, sizeof itemNumber);
    // The length passed is 4, the size of a uint32_t. The body is a local array, so its address
    // must not be kept beyond this call.
    m_app.ShowSupportItemEffect(body, static_cast<int>(sizeof body));
}
