// The own craft's requests: a landing is granted at the point the client reported
// (T_FC_MOVE_LANDING_OK), a take-off likewise (T_FC_MOVE_TAKEOFF_OK), the landing's end is
// only logged, and the body condition the client reports is kept per connection (bit 0
// set: the other bits are added, clear: they are cleared). Each set is echoed back
// without bit 0, so a booster request 0x201 comes back as 0x200; a clear is only kept, as
// the announcement names bits that are set. A resupply request
// (T_FC_SHOP_REQUEST_REPAIR) is only logged: a script answers it with the value changes.
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinSession.h"

#include <cstring>
#include <map>

namespace {

// The body of the request after its type and client index: three i16 coordinates.
void AnswerPoint(CStandinSession& session, MessageType answer, const uint8_t* message)
{
    session.SendMessage(answer, message + 4, 6);
}

void OnLanding(CStandinSession& session, const uint8_t* message, int)
{
    AnswerPoint(session, T_FC_MOVE_LANDING_OK, message);
}

void OnTakeOff(CStandinSession& session, const uint8_t* message, int)
{
    AnswerPoint(session, T_FC_MOVE_TAKEOFF_OK, message);
}

std::map<const CStandinSession*, uint64_t>& Conditions()
{
    static std::map<const CStandinSession*, uint64_t> conditions;
    return conditions;
}

void OnBodyCondition(CStandinSession& session, const uint8_t* message, int)
{
    uint64_t bits = 0;
    std::memcpy(&bits, message + 2 + 8, sizeof bits);
    const uint64_t change = bits & ~uint64_t(1);
    uint64_t& kept = Conditions()[&session];
    if (!(bits & 1)) {
        kept &= ~change;
        return;
    }
    kept |= change;
    uint8_t body[16] = {};
    std::memcpy(body, message + 2, 2);   // the client index
    std::memcpy(body + 8, &change, sizeof change);
    session.SendMessage(T_FC_CHARACTER_CHANGE_BODYCONDITION, body, sizeof body);
}

}  // namespace

void RegisterOwnCraftAnswers(CStandinHandlerRegistry& registry)
{
    registry.Add(FixedRequest(kLinkField, T_FC_MOVE_LANDING, 10, OnLanding));
    registry.Add(FixedRequest(kLinkField, T_FC_MOVE_TAKEOFF, 10, OnTakeOff));
    registry.Add(FixedRequest(kLinkField, T_FC_MOVE_LANDING_DONE, 8, nullptr));
    // Taken without an answer: the walking gear's weapon aim after each position report,
    // and the collision damage claims.
    registry.Add(FixedRequest(kLinkField, T_FC_MOVE_WEAPON_VEL, 2 + 12, nullptr));
    registry.Add(FixedRequest(kLinkField, T_FC_CHARACTER_APPLY_COLLISION_DAMAGE, 2 + 6, nullptr));
    registry.Add(FixedRequest(kLinkField, T_FC_CHARACTER_CHANGE_BODYCONDITION, 18, OnBodyCondition));
    registry.Add(FixedRequest(kLinkField, T_FC_SHOP_REQUEST_REPAIR, 2 + 8, nullptr));
}
