#pragma once
// Splits one verified packet into its messages by a link's length table. A known type
// takes its measured length; type 0 ends the packet; an unknown type makes the rest of
// the packet one message. Portable: no Windows header.
#include <cstdint>

class CMessageLengthTable;

class IMessageSink
{
public:
    // One whole message of the packet; `unknown` is set for a message of a type without
    // a rule (it holds the rest of the packet). Return 0 to stop and refuse the packet
    // (no memory for the copy, for instance), 1 to go on.
    virtual int OnMessage(const uint8_t* message, int length, bool unknown) = 0;

protected:
    ~IMessageSink() = default;
};

// 1 when the whole packet was split (messages handed to the sink in order), 0 when it is
// refused: a message runs past the packet, a count is out of range, a lone byte is left
// where a type would start, or the sink refused. Messages handed on before a refusal
// stay handed on; the caller closes the connection, which drops them.
int SplitPacket(const CMessageLengthTable& table, const uint8_t* packet, int length,
                IMessageSink& sink);
