// Duels with the stand-in's pilots. A pilot the unit play flies takes every duel it is
// asked for, after the moment a player would need to read the question; the rest of a
// duel (its requests from the pilots, the surrender, the end) comes from the tests'
// scripts. Bodies count from the byte after the 16-bit type.
//
//   field 0x310D {u16 index}            -> the pilot of that index, 300 ms later:
//                                          0x3110 {index}; an index no pilot has: logged
//   field 0x310F / 0x3111 / 0x3115 / 0x3116 {u16 index}   -> logged
//   field 0x3F02 / 0x3F04 (24 bytes: the group battle's answers) -> logged
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinServer.h"
#include "tools/standin/StandinSession.h"

#include <cstring>
#include <vector>

namespace
{
constexpr uint64_t kAnswerDelayMs = 300;

// An acceptance waiting for its time, for the field connection of that id.
struct PendingAccept
{
    int session;
    uint64_t dueMs;
    uint16_t index;
};
std::vector<PendingAccept> g_accepts;

void OnDuelRequest(CStandinSession& session, const uint8_t* message, int)
{
    uint16_t index = 0;
    std::memcpy(&index, message + 2, sizeof index);
    double position[3];
    const uint64_t now = session.server().NowMs();
    if (!StandinUnitPosition(session, index, now, position)) {
        session.Log("duel: no pilot of index %u", unsigned(index));
        return;
    }
    g_accepts.push_back({session.id(), now + kAnswerDelayMs, index});
}

int SendDueAccepts(CStandinSession& session, uint64_t nowMs)
{
    int wait = -1;
    for (size_t i = 0; i < g_accepts.size();) {
        const PendingAccept& accept = g_accepts[i];
        if (accept.session != session.id() || session.link() != kLinkField) {
            ++i;
            continue;
        }
        if (accept.dueMs > nowMs) {
            const int left = int(accept.dueMs - nowMs);
            wait = wait < 0 || left < wait ? left : wait;
            ++i;
            continue;
        }
        const uint16_t index = accept.index;
        g_accepts.erase(g_accepts.begin() + std::ptrdiff_t(i));
        session.SendMessage(T_FC_BATTLE_ACCEPT_REQUEST_P2P_PK_OK, &index, sizeof index);
    }
    return wait;
}
}  // namespace

void RegisterDuelAnswers(CStandinHandlerRegistry& registry)
{
    registry.Add(FixedRequest(kLinkField, T_FC_BATTLE_REQUEST_P2P_PK, 2 + 2, OnDuelRequest));
    for (MessageType type : {T_FC_BATTLE_ACCEPT_REQUEST_P2P_PK, T_FC_BATTLE_REJECT_REQUEST_P2P_PK,
                             T_FC_BATTLE_ACCEPT_SURRENDER_P2P_PK, T_FC_BATTLE_REJECT_SURRENDER_P2P_PK})
        registry.Add(FixedRequest(kLinkField, type, 2 + 2, nullptr));
    for (MessageType type : {T_FC_REQUEST_ACCEPT_REQUEST, T_FC_REQUEST_REJECT_REQUEST})
        registry.Add(FixedRequest(kLinkField, type, 2 + 24, nullptr));
    registry.AddTicker(SendDueAccepts);
}
