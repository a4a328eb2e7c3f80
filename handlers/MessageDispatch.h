#pragma once
// Both links' socket notifications: connect results, closings and the drain loops that
// hand each received message to its handler. Portable: no Windows header.
#include <cstdint>

#include "handlers/HandlerHost.h"

struct QueuedMessage;

// Notification kinds in the low word of the notification parameter.
enum LinkNotifyKind
{
    kLinkConnected = 2,     // code 1 connected, 0 failed
    kLinkAccepted = 3,
    kLinkReceived = 4,      // messages wait in the queue
    kLinkClosed = 5,
};

// The field link: every queued message, in arrival order, while the socket is there and
// connected. Returns 0.
int OnFieldSocketNotify(IHandlerHost& host, uint32_t parameter);
// The IM link: one message per notification (the socket posts one for each message).
// Returns 0.
int OnImSocketNotify(IHandlerHost& host, uint32_t parameter);

// One message to its handler (or to the unknown-type reaction).
void DispatchFieldMessage(IHandlerHost& host, const QueuedMessage& message);
void DispatchImMessage(IHandlerHost& host, const QueuedMessage& message);

namespace Handlers
{
// A type without a handler: the link closes and the game ends.
void OnUnknownFieldMessage(IHandlerHost& host, const QueuedMessage& message);
void OnUnknownImMessage(IHandlerHost& host, const QueuedMessage& message);
}  // namespace Handlers
