// The IM server's voice-chat messages: each body is checked and read here, and the voice
// bridge acts on it. A host without a bridge skips them.
#include <cstring>

#include "handlers/BodyReader.h"
#include "handlers/ServerHandlers.h"
#include "handlers/VoiceBodies.h"
#include "handlers/VoiceBridge.h"

namespace Handlers
{
namespace
{
// The body as T, and the bridge that takes it; null when either is missing.
template <class T>
CVoiceBridge* Read(IHandlerHost& host, const uint8_t* body, int length, T* out)
{
    if (!CBodyReader(body, length).Read(out))
        return nullptr;
    return host.VoiceBridge();
}
}  // namespace

void OnVoiceCallRequestOk(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgIcD001 answer;
    if (CVoiceBridge* bridge = Read(host, body, length, &answer))
        bridge->OnCallRequestOk(answer.callWord);
}

void OnVoiceCallIncoming(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgIcD010 call;
    CVoiceBridge* bridge = Read(host, body, length, &call);
    if (bridge == nullptr)
        return;
    // The caller's name is used as a text: it ends inside its field.
    char name[sizeof call.callerName + 1] = {};
    std::memcpy(name, call.callerName, sizeof call.callerName);
    bridge->OnCallIncoming(call.callerNumber, name);
}

void OnVoiceCallConnected(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgIcD011 connected;
    if (CVoiceBridge* bridge = Read(host, body, length, &connected))
        bridge->OnCallConnected(connected.commandNumber);
}

void OnVoiceCallEnded(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgIcD012 ended;
    if (CVoiceBridge* bridge = Read(host, body, length, &ended))
        bridge->OnCallEnded();
}

void OnVoiceGroupCallStart(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgIcD081 start;
    if (CVoiceBridge* bridge = Read(host, body, length, &start))
        bridge->OnGroupCallStart(start.kind);
}

void OnVoiceGroupCallInvite(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgIcD084 invite;
    if (CVoiceBridge* bridge = Read(host, body, length, &invite))
        bridge->OnGroupCallInvite(invite.kind);
}

void OnVoiceGroupCallClosed(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgIcD085 closed;
    if (CVoiceBridge* bridge = Read(host, body, length, &closed))
        bridge->OnGroupCallClosed(closed.kind);
}

void OnVoiceError(IHandlerHost& host, const uint8_t* body, int length)
{
    MsgIcD0FF error;
    if (CVoiceBridge* bridge = Read(host, body, length, &error))
        bridge->OnVoiceError(error.code);
}
}  // namespace Handlers
