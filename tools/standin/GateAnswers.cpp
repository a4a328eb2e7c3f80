// The warp gates' body conditions: a gate the client opens (T_FC_OBJECT_CHANGE_BODYCONDITION,
// 24 bytes: the gate's object number, its position, six zero bytes and the condition bits)
// is echoed back as T_FC_OBJECT_CHANGE_BODYCONDITION_OK with the same 24 bytes.
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinSession.h"

namespace {

constexpr uint32_t kGateBody = 24;

void OnGateCondition(CStandinSession& session, const uint8_t* message, int)
{
    session.SendMessage(T_FC_OBJECT_CHANGE_BODYCONDITION_OK, message + 2, kGateBody);
}

}  // namespace

void RegisterGateAnswers(CStandinHandlerRegistry& registry)
{
    registry.Add(FixedRequest(kLinkField, T_FC_OBJECT_CHANGE_BODYCONDITION, 2 + kGateBody, OnGateCondition));
}
