// The field server's timers of the own character: each message goes whole to the own
// character's timer list, which keeps the timers and reports their expiry. Portable.
#include "gamedata/ServerTimerList.h"
#include "handlers/BodyReader.h"
#include "handlers/FieldTimerStoreBodies.h"
#include "handlers/HandlerHost.h"
#include "handlers/ServerHandlers.h"

namespace
{
// The list takes the body as it came; the reader first makes sure the bytes hold the
// message, so that the list never sees a short body.
template <class Body>
void Forward(IHandlerHost& host, const uint8_t* body, int length,
             void (CServerTimerList::*operation)(const uint8_t*, size_t))
{
    CBodyReader reader(body, length);
    Body message;
    if (!reader.Read(&message))
        return;
    if (CServerTimerList* timers = host.OwnServerTimers())
        (timers->*operation)(reinterpret_cast<const uint8_t*>(&message), sizeof message);
}
}  // namespace

namespace Handlers
{
void OnTimerStartTimer(IHandlerHost& host, const uint8_t* body, int length)   // 0x4400
{
    Forward<MsgFcTimerStartTimer>(host, body, length, &CServerTimerList::StartTimer);
}

void OnTimerStopTimer(IHandlerHost& host, const uint8_t* body, int length)   // 0x4401
{
    Forward<MsgFcTimerStopTimer>(host, body, length, &CServerTimerList::StopTimer);
}

void OnTimerUpdateTimer(IHandlerHost& host, const uint8_t* body, int length)   // 0x4402
{
    Forward<MsgFcTimerUpdateTimer>(host, body, length, &CServerTimerList::UpdateTimer);
}

void OnTimerPauseTimer(IHandlerHost& host, const uint8_t* body, int length)   // 0x4403
{
    Forward<MsgFcTimerPauseTimer>(host, body, length, &CServerTimerList::PauseTimer);
}

void OnTimerContinueTimer(IHandlerHost& host, const uint8_t* body, int length)   // 0x4404
{
    Forward<MsgFcTimerContinueTimer>(host, body, length, &CServerTimerList::ContinueTimer);
}
}  // namespace Handlers
