// The field server's small messages that have their work: the support item's answer.
#include "handlers/BodyReader.h"
#include "handlers/FieldMiscBodies.h"
#include "handlers/HandlerHost.h"
#include "handlers/ServerHandlers.h"

namespace Handlers
{

// T_FC_ITEM_USE_SKILL_SUPPORT_ITEM_OK: the used support item's sound and effect on the
// own craft (the host knows which items have one).
void OnItemUseSkillSupportItemOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcItemUseSkillSupportItemOk answer;
    if (!CBodyReader(body, length).Read(&answer))
        return;
    host.ShowSupportItemEffect(answer.itemNumber);
}

}  // namespace Handlers
