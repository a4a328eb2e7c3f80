// The own character's small field answers: the premium balance the cash shop shows,
// another character entering or leaving the walking mode, and the unspent bonus stat
// points after a bonus-stat request.
#include "handlers/BodyReader.h"
#include "handlers/CharacterRecords.h"
#include "handlers/FieldMiscBodies.h"
#include "handlers/HandlerHost.h"
#include "handlers/ServerHandlers.h"

namespace Handlers
{

// T_FC_CHARACTER_GET_CASH_MONEY_COUNT_OK: the open cash shop takes both amounts (the host
// gives input back when the shop's list is complete).
void OnCharacterGetCashMoneyCountOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcCharacterGetCashMoneyCountOk answer;
    if (!CBodyReader(body, length).Read(&answer))
        return;
    host.SetCashBalance(answer.amounts[0], answer.amounts[1]);
}

// T_FC_CHARACTER_CHANGE_CHARACTER_MODE_OK: another character's mode change goes to the
// scene; the own one was applied when it was asked for.
void OnCharacterChangeCharacterModeOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcCharacterChangeCharacterModeOk answer;
    if (!CBodyReader(body, length).Read(&answer))
        return;
    const CharacterRecord* own = host.OwnRecord();
    if (own != nullptr && own->clientIndex == answer.clientIndex)
        return;
    host.ChangeOtherCharacterMode(body, sizeof answer);
}

// T_FC_CHARACTER_USE_BONUSSTAT_OK: the request's wait ends and the own record keeps the
// points left.
void OnCharacterUseBonusStatOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcCharacterUseBonusstatOk answer;
    if (!CBodyReader(body, length).Read(&answer))
        return;
    host.SetInputReady(1);
    if (CharacterRecord* own = host.OwnRecord())
        own->bonusStatPoints = answer.bonusStatPoints;
}

}  // namespace Handlers
