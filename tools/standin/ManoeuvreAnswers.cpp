// The own craft's manoeuvre requests: a roll request (T_FC_MOVE_ROLLING, written raw, 22
// bytes with its type) is granted at once with T_FC_MOVE_ROLLING_OK (22 bytes: the own
// client index, the request's position, forward and up vectors, then at +20 the roll
// byte echoed). The own client index is the one the craft's position reports carry. The
// craft's other scripted requests are taken and logged: the character-mode change
// (16 bytes with the type), the quest-map move, a training quest's success (22 bytes
// with the type) and the end of a same-map warp (no body).
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinSession.h"

#include <cstring>
#include <map>

namespace {

StandinHandlerFn s_previousMove = nullptr;

std::map<const CStandinSession*, uint16_t>& OwnIndices()
{
    static std::map<const CStandinSession*, uint16_t> indices;
    return indices;
}

// T_FC_MOVE: the earlier plays first; then the client index the report carries is kept.
void OnOwnMove(CStandinSession& session, const uint8_t* message, int length)
{
    if (s_previousMove != nullptr)
        s_previousMove(session, message, length);
    if (length >= 4)
        OwnIndices()[&session] = static_cast<uint16_t>(message[2] | (message[3] << 8));
}

void OnRolling(CStandinSession& session, const uint8_t* message, int)
{
    const auto known = OwnIndices().find(&session);
    const uint16_t own = known != OwnIndices().end() ? known->second : 0;
    uint8_t body[22] = {};
    std::memcpy(body, &own, sizeof own);
    std::memcpy(body + 2, message + 2, 18);   // position, forward and up as asked
    body[20] = message[2 + 18];               // 1 left, 0 right
    session.Log("manoeuvre: roll %s for client %u", body[20] != 0 ? "left" : "right", unsigned(own));
    session.SendMessage(T_FC_MOVE_ROLLING_OK, body, sizeof body);
}

void OnQuestSuccess(CStandinSession& session, const uint8_t* message, int)
{
    uint32_t quest = 0, grade = 0;
    std::memcpy(&quest, message + 2, 4);
    std::memcpy(&grade, message + 6, 4);
    session.Log("manoeuvre: quest %u succeeded with grade %u", unsigned(quest), unsigned(grade));
}

void OnCharacterMode(CStandinSession& session, const uint8_t* message, int)
{
    session.Log("manoeuvre: character mode %u", unsigned(message[2]));
}

StandinHandlerFn Previous(CStandinHandlerRegistry& registry, MessageType type)
{
    const StandinHandler* earlier = registry.Find(kLinkField, type);
    return earlier != nullptr ? earlier->handle : nullptr;
}

}  // namespace

void RegisterManoeuvreAnswers(CStandinHandlerRegistry& registry)
{
    s_previousMove = Previous(registry, T_FC_MOVE);
    registry.Add(FixedRequest(kLinkField, T_FC_MOVE, 2 + 24, OnOwnMove));
    registry.Add(FixedRequest(kLinkField, T_FC_MOVE_ROLLING, 22, OnRolling));
    registry.Add(FixedRequest(kLinkField, T_FC_CHARACTER_CHANGE_CHARACTER_MODE, 16, OnCharacterMode));
    registry.Add(FixedRequest(kLinkField, T_FC_QUEST_MOVE_QUEST_MAP, 2 + 4, nullptr));
    registry.Add(FixedRequest(kLinkField, T_FC_QUEST_REQUEST_SUCCESS, 2 + 20, OnQuestSuccess));
    registry.Add(FixedRequest(kLinkField, T_FC_EVENT_WARP_SAME_MAP_DONE, 2, nullptr));
}
