#pragma once
// The field connection's own operations besides its message handlers (those are in
// ServerHandlers.h): connect result, login, closed link and the common game entry.
// Portable: no Windows header.
#include <cstdint>

#include "handlers/HandlerHost.h"

constexpr const char* kFieldConnectFailedText =
    "Game will be terminated due to failure in connectin to the field server.";
constexpr const char* kFieldSocketClosedText =
    "Connection to the server has been closed. Client will be terminated. (FieldWinSocket WS_CLOSED)";
constexpr const char* kImConnectFailedText =
    "Game will be terminated due to failure in IM server connection.";
// The voice-chat program's shut-down command and its account-number command.
constexpr int kVoiceShutDownCommand = 384;
constexpr int kVoiceAccountCommand = 401;

namespace Handlers
{
// Code 0: the game ends; otherwise the login (or the game-start resume when asked for).
void OnFieldConnectResult(IHandlerHost& host, int code);
void SendConnectLogin(IHandlerHost& host);
void SendConnectGameStart(IHandlerHost& host);
// Ends the game unless a map is loading (a warp reconnects then).
void OnFieldSocketClosed(IHandlerHost& host);
// Places the own character in the world after either game-start answer.
void EnterGame(IHandlerHost& host, int16_t x, int16_t y, int16_t z, uint8_t weather);
}  // namespace Handlers
