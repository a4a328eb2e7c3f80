// The IM server's messages that belong to no family: connection, administrator
// statistics, server text lines, the battle countdown (also sent by the field server) and
// the types that change nothing.
#include <cstdio>

#include "handlers/BodyReader.h"
#include "handlers/ServerHandlers.h"

namespace Handlers
{
// Nothing to do: the types routed here are received and deliberately left without effect.
void IgnoreMessage(IHandlerHost&, const uint8_t*, int)
{
}

// Nothing to do: the cancelled duel request carries no body and changes nothing here.
void OnBattleCancelPk(IHandlerHost&, const uint8_t*, int)
{
}

void OnImConnectLoginOk(IHandlerHost& host, const uint8_t*, int)
{
    host.SetLoadingStage(2);
}

void OnImConnectClose(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgIcConnectClose close;
    if (!CBodyReader(body, length).Read(&close))
        return;
    char text[128];
    std::snprintf(text, sizeof text,
                  "Chatting server closed. Game will be terminated. Terminated at [%d] T_IC_CONNECT_CLOSE",
                  int(close.reason));
    host.FatalClose(text);
}

void OnImAdminGetServerStatOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgIcAdminGetServerStatOk stat;
    if (!CBodyReader(body, length).Read(&stat))
        return;
    char text[64];
    std::snprintf(text, sizeof text, "ALL USER [ %d ]", int(stat.users));
    host.SetAdminStatText(text);
}

void OnImString128(IHandlerHost& host, const uint8_t* body, int length)
{
    // One handler for the 128-, 256- and 512-byte lines: the text field is what follows
    // the kind byte, at most 512 bytes, and keeps its terminator inside.
    CBodyReader reader(body, length);
    if (reader.Length() < 2)
        return;
    char field[512];
    const size_t fieldSize = reader.ReadBytes(1, field, sizeof field);
    char text[512];
    CopyFieldText(text, sizeof text, field, fieldSize);
    host.AddMessage(text, 0xFFB4FF, 0);
}

void OnCountdownStart(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgCountdownStart start;
    if (CBodyReader(body, length).Read(&start))
        host.AddBattleCountdown(start.kind, float(start.seconds), 255);
}

void OnChatGetGuildOk(IHandlerHost& host, const uint8_t* body, int length)
{
    IgnoreMessage(host, body, length);
}

void OnPartyChangeFlightPosition(IHandlerHost& host, const uint8_t* body, int length)
{
    const int state = host.GameState();
    if (((state >= 6 && state <= 9) || state == 17) && host.OwnRecord() != nullptr)
        IgnoreMessage(host, body, length);
}
}  // namespace Handlers
