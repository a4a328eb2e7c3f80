#pragma once
// Which handler each received message type reaches, per link. Portable: no Windows header.
#include <cstddef>
#include <cstdint>

class IHandlerHost;

enum DispatchKind : uint8_t
{
    kDispatchHandler = 0,   // a handler of its own
    kDispatchIgnored = 1,   // received and ignored (IgnoreMessage)
    kDispatchEmpty = 2,     // known, reaches nothing; unlike an unknown type the game goes on
    kDispatchUnits = 3,     // the host's unit world takes it (IHandlerHost::HandleUnitMessage)
    kDispatchClient = 4,    // the application takes it in its own table (IHandlerHost::HandleBound)
};

using BodyHandler = void (*)(IHandlerHost& host, const uint8_t* body, int length);

struct DispatchEntry
{
    uint16_t type;
    uint8_t kind;
    uint8_t noBody;         // the handler takes no body (called with null, 0)
    const char* handlerName;
    BodyHandler handler;    // null for the empty, unit-world and application cases
};

// The entry of a type, or null for a type the link does not know.
const DispatchEntry* FindFieldDispatch(uint16_t type);
const DispatchEntry* FindImDispatch(uint16_t type);
// The whole tables, sorted by type.
const DispatchEntry* FieldDispatchTable(size_t* count);
const DispatchEntry* ImDispatchTable(size_t* count);
