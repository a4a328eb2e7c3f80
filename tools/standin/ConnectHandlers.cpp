// Requests every client link sends regardless of the game: keep-alives and chat lines.
// They are only measured and logged; the stand-in answers none of them.
#include "tools/standin/StandinHandlers.h"

void RegisterConnectHandlers(CStandinHandlerRegistry& registry)
{
    registry.Add(FixedRequest(kLinkField, T_FC_CONNECT_ALIVE, 2, nullptr));
    registry.Add(FixedRequest(kLinkIm, T_IC_CONNECT_ALIVE, 2, nullptr));

    // Chat lines: [type][20-byte sender][n][n bytes]; to one player a 20-byte target
    // name follows the sender.
    const MessageType channels[] = { T_IC_CHAT_ALL, T_IC_CHAT_MAP, T_IC_CHAT_REGION,
                                     T_IC_CHAT_PARTY, T_IC_CHAT_GUILD, T_IC_CHAT_SELL_ALL,
                                     T_IC_CHAT_CASH_ALL, T_IC_CHAT_INFLUENCE_ALL };
    for (MessageType type : channels)
        registry.Add(CountedRequest(kLinkIm, type, 23, 1, 1, 22, nullptr));
    registry.Add(CountedRequest(kLinkIm, T_IC_CHAT_PTOP, 43, 1, 1, 42, nullptr));
}
