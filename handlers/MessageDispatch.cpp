/*
 * Splits a socket notification into kind and code, takes the waiting messages off the link's queue
 * and routes each one by its type. A type is offered first to the host's own bindings, then to the
 * dispatch table of its link, and at last to the unknown-type reaction. A popped message belongs
 * to the notify function, which has to release it on every path after the handler is done with its
 * bytes. Handlers may close the link they are called from, so the field loop asks the host for its
 * queue again around each call.
 */
#include "handlers/MessageDispatch.h"

#include <cstdio>

#include "handlers/ConnectionHandlers.h"
#include "handlers/DispatchTables.h"
#include "net/QueuedMessage.h"

namespace
{
void FatalUnknownType(IHandlerHost& host, uint16_t type, const char* link)
{
    char text[128];
    // The width of 4 includes the 0x prefix: type 5 prints as 0x05, and 0x3214 prints in full.
    std::snprintf(text, sizeof text, "Terminating inexistant message type client TYPE[%#04x] : %s",
                  unsigned(type), link);
    host.FatalClose(text);
}

void Dispatch(IHandlerHost& host, const QueuedMessage& message, bool field)
{
    const uint16_t type = message.Type();
    // An empty message hands on a null pointer, so a handler must go by the length or use the
    // reader.
    const uint8_t* body = message.BodyLength() > 0 ? message.Body() : nullptr;
    const int length = message.BodyLength();
    // A bound type ends here and never reaches the tables below, even if it has an entry there.
    if (host.HandleBound(field, type, body, length))
        return;
    const DispatchEntry* entry = field ? FindFieldDispatch(type) : FindImDispatch(type);
    if (entry == nullptr) {
        if (field)
            Handlers::OnUnknownFieldMessage(host, message);
        else
            Handlers::OnUnknownImMessage(host, message);
        return;
    }
    if (entry->kind == kDispatchUnits) {
        // With noBody set, bytes that did arrive are hidden from the receiver.
        host.HandleUnitMessage(type, entry->noBody ? nullptr : body, entry->noBody ? 0 : length);
        return;
    }
    if (entry->handler == nullptr)
        return;   // a known type that reaches nothing, or one the application's table took
    if (entry->noBody)
        entry->handler(host, nullptr, 0);
    else
        entry->handler(host, body, length);
}
}  // namespace

void DispatchFieldMessage(IHandlerHost& host, const QueuedMessage& message)
{
    Dispatch(host, message, true);
}

void DispatchImMessage(IHandlerHost& host, const QueuedMessage& message)
{
    Dispatch(host, message, false);
}

int OnFieldSocketNotify(IHandlerHost& host, uint32_t parameter)
{
    // Low word kind, high word code: 0x00010002 gives kind 2, connected, with code 1.
    const int kind = int(parameter & 0xFFFF);
    const int code = int(parameter >> 16);
    switch (kind) {
    case kLinkConnected:
        Handlers::OnFieldConnectResult(host, code);
        return 0;
    case kLinkClosed:
        Handlers::OnFieldSocketClosed(host);
        return 0;
    case kLinkReceived:
        break;
    default:
        return 0;
    }
    IMessageQueue* queue = host.FieldQueue();
    QueuedMessage* message = queue != nullptr ? queue->Pop() : nullptr;
    while (message != nullptr) {
        // Checked between the pop and the dispatch, so a message taken from a link that is no
        // longer connected is released unhandled.
        queue = host.FieldQueue();
        if (queue == nullptr || !queue->IsConnected()) {
            // Whatever is still queued stays there.
            QueuedMessage::Release(message);
            return 0;
        }
        DispatchFieldMessage(host, *message);
        QueuedMessage::Release(message);
        // The old pointer may not be used after a handler ran: OnUnknownFieldMessage, for one,
        // closes the field socket.
        queue = host.FieldQueue();
        if (queue == nullptr)
            return 0;
        message = queue->Pop();
    }
    return 0;
}

int OnImSocketNotify(IHandlerHost& host, uint32_t parameter)
{
    const int kind = int(parameter & 0xFFFF);
    const int code = int(parameter >> 16);
    if (kind == kLinkConnected) {
        // Only a failed connect, code 0, needs an answer; success passes silently.
        if (code == 0)
            host.FatalClose(kImConnectFailedText);
        return 0;
    }
    if (kind != kLinkReceived)
        return 0;   // the IM link's closing is not handled here
    IMessageQueue* queue = host.ImQueue();
    QueuedMessage* message = queue != nullptr ? queue->Pop() : nullptr;
    if (message == nullptr)
        return 0;
    DispatchImMessage(host, *message);
    QueuedMessage::Release(message);
    return 0;
}

namespace Handlers
{
void OnUnknownFieldMessage(IHandlerHost& host, const QueuedMessage& message)
{
    host.CloseFieldSocket();
    FatalUnknownType(host, message.Type(), "FUnknown");
}

void OnUnknownImMessage(IHandlerHost& host, const QueuedMessage& message)
{
    host.CloseImSocket();
    FatalUnknownType(host, message.Type(), "IUnknown");
}
}  // namespace Handlers
