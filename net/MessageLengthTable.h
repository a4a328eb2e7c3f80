#pragma once
// The length rules by which a link's receiver finds where each message of a packet ends:
// a fixed length per type, or a fixed part plus a count field times an element size.
// Each link has a table of its own (field server to client, IM server to client); other
// peers (the updater, the stand-in server) build tables of their own the same way.
// Portable: no Windows header.
#include <cstddef>
#include <cstdint>

#include "net/MessageTypes.h"

// One length rule. count width 0: a fixed length. Otherwise
// length = fixed + element * count, the count being the little-endian field of
// `countWidth` bytes (1, 2 or 4) at `countOffset` from the message start, signed when
// `countSigned` is set.
struct MessageLengthRule
{
    MessageType type;
    uint8_t countWidth;
    uint8_t countSigned;
    uint16_t countOffset;
    uint32_t fixed;
    uint32_t element;
};

enum MeasureResult
{
    kMeasureKnown = 0,     // *length holds the message's total length, within the bytes left
    kMeasureEnd = 1,       // type 0: the packet ends here
    kMeasureUnknown = 2,   // a type without a rule
    kMeasureRefused = 3,   // truncated, or a length past the bytes left or below its fixed part
};

class CMessageLengthTable
{
public:
    // rules must be sorted by type (checked in debug tests) and outlive the table.
    CMessageLengthTable(const MessageLengthRule* rules, size_t count);

    const MessageLengthRule* Find(MessageType type) const;
    // Measures the message at `message` with `available` bytes left in its packet.
    MeasureResult Measure(const uint8_t* message, int available, int* length) const;

    const MessageLengthRule* begin() const { return m_rules; }
    const MessageLengthRule* end() const { return m_rules + m_count; }
    size_t size() const { return m_count; }

    static const CMessageLengthTable& Field();   // what the field server sends the client
    static const CMessageLengthTable& Im();      // what the IM server sends the client

private:
    const MessageLengthRule* m_rules;
    size_t m_count;
};
