// CGameApp's error choosers: the texts and reactions of a refused request (T_ERROR) by its
// code and by the refused request's type, for either server. Each reads the body through
// the checked reader and binds the portable chooser of the same name to this application;
// a body too short for the error record shows nothing.
#include "core/app/GameApp.h"

#include "core/hosts/GameAppHandlerHost.h"
#include "handlers/BodyReader.h"
#include "handlers/ErrorHandlers.h"

namespace
{
bool ReadError(const uint8_t* body, int length, ErrorMessageBody* error)
{
    return CBodyReader(body, length).Read(error);
}
}  // namespace

int CGameApp::ShowFieldErrorByCode(const uint8_t* body, int length)
{
    ErrorMessageBody error;
    return ReadError(body, length, &error) ? Handlers::ShowFieldErrorByCode(HandlerHost(), error) : 0;
}

void CGameApp::ShowFieldErrorByRequest(const uint8_t* body, int length)
{
    ErrorMessageBody error;
    if (ReadError(body, length, &error))
        Handlers::ShowFieldErrorByRequest(HandlerHost(), error);
}

int CGameApp::ShowImErrorByCode(const uint8_t* body, int length)
{
    ErrorMessageBody error;
    return ReadError(body, length, &error) ? Handlers::ShowImErrorByCode(HandlerHost(), error) : 0;
}

int CGameApp::ShowImErrorByRequest(const uint8_t* body, int length)
{
    ErrorMessageBody error;
    return ReadError(body, length, &error) ? Handlers::ShowImErrorByRequest(HandlerHost(), error) : 0;
}
