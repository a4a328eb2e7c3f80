#pragma once
// Refused requests (T_ERROR) from either server: the client-side undo, the administrator's
// raw names, the player's text from the tables and the end of the game when the server
// closes the link. Portable: no Windows header.
#include "handlers/HandlerHost.h"
#include "net/ErrorCodes.h"

namespace Handlers
{
// 1 when the code is one the code table knows (a text shown, a reaction done, or known to
// be silent), 0 otherwise.
int ShowFieldErrorByCode(IHandlerHost& host, const ErrorMessageBody& error);
void ShowFieldErrorByRequest(IHandlerHost& host, const ErrorMessageBody& error);
int ShowImErrorByCode(IHandlerHost& host, const ErrorMessageBody& error);
int ShowImErrorByRequest(IHandlerHost& host, const ErrorMessageBody& error);   // always 0
}  // namespace Handlers
