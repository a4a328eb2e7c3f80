// The brigade warehouse's log: a header, one message per record and a closing message,
// the answer to the warehouse's log tab. The lines go to the open warehouse window; a
// record that arrives while no warehouse is open is dropped. The closing message ends the
// wait for the request whether or not the warehouse is still open, so that a warehouse
// closed while the log was on its way does not leave the interface waiting.
#include "handlers/BodyReader.h"
#include "handlers/FieldTimerStoreBodies.h"
#include "handlers/HandlerHost.h"
#include "handlers/ServerHandlers.h"

namespace Handlers
{
// 0x4217.
void OnStoreLogGuildItemOkHeader(IHandlerHost& host, const uint8_t*, int)
{
    if (host.WarehouseWindowOpen())
        host.WarehouseBeginGuildLog();
}

// 0x4216.
void OnStoreLogGuildItemOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgFcStoreLogGuildItemOk message;
    if (!CBodyReader(body, length).Read(&message) || !host.WarehouseWindowOpen())
        return;
    host.WarehouseAddGuildLogLine(message.logRecord);
}

// 0x4218.
void OnStoreLogGuildItemOkDone(IHandlerHost& host, const uint8_t*, int)
{
    host.SetInputReady(1);
    host.SetWaitPhase(-4.0f);
    if (host.WarehouseWindowOpen())
        host.WarehouseEndGuildLog();
}
}  // namespace Handlers
