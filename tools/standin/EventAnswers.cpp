// The bonus events the stand-in announces: at every game entry it tells the client that a
// happy hour runs from 18 to 22 hours (T_FC_INFO_GET_HAPPY_HOUR_EVENT_INFO_OK, state 2) with
// 50 % more experience, 30 % less death penalty and 20 % more item drops. The server writes
// the hours into the bytes at body offsets 6 and 14, which the client announces.
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinSession.h"

#include <cstddef>
#include <cstdint>

namespace {

#pragma pack(push, 1)
struct HappyHourBody {
    uint8_t state;
    uint8_t reserved1[3];
    uint8_t start[8];
    uint8_t end[8];
    float rates[5];   // experience, SPI drop, death penalty, item drop, rare drop
};
#pragma pack(pop)
static_assert(sizeof(HappyHourBody) == 40 && offsetof(HappyHourBody, rates) == 20, "happy hour");

StandinHandlerFn g_previousGameStart = nullptr;

void OnGameStart(CStandinSession& session, const uint8_t* message, int length)
{
    if (g_previousGameStart != nullptr)
        g_previousGameStart(session, message, length);
    HappyHourBody body = {};
    body.state = 2;
    body.reserved1[0] = 3;
    body.start[2] = 18;   // body offset 6
    body.end[2] = 22;     // body offset 14
    const float rates[5] = {1.5f, 1.0f, 0.3f, 1.2f, 1.0f};
    for (int i = 0; i < 5; ++i)
        body.rates[i] = rates[i];
    session.SendMessage(T_FC_INFO_GET_HAPPY_HOUR_EVENT_INFO_OK, &body, sizeof body);
    session.Log("happy hour announced: 18 to 22 hours");
}

}  // namespace

void RegisterEventAnswers(CStandinHandlerRegistry& registry)
{
    if (const StandinHandler* previous = registry.Find(kLinkField, T_FC_CHARACTER_GAMESTART))
        g_previousGameStart = previous->handle;
    registry.Add(FixedRequest(kLinkField, T_FC_CHARACTER_GAMESTART, 10, OnGameStart));
}
