/*
 * Finds how many bytes the message at the front of a buffer takes. Measure reads its little-endian
 * type, has Find look up the rule, and adds count times element size to the fixed part when the
 * rule has a count field. The length is written only with kMeasureKnown. The rule array is
 * borrowed and must outlive the table.
 */
#include "net/MessageLengthTable.h"

#include <algorithm>

CMessageLengthTable::CMessageLengthTable(const MessageLengthRule* rules, size_t count)
    : m_rules(rules), m_count(count)
{
}

const MessageLengthRule* CMessageLengthTable::Find(MessageType type) const
{
    const MessageLengthRule* last = m_rules + m_count;
    // The binary search needs the rules sorted by ascending type.
    const MessageLengthRule* it = std::lower_bound(m_rules, last, type,
        [](const MessageLengthRule& rule, MessageType value) { return rule.type < value; });
    return it != last && it->type == type ? it : nullptr;
}

MeasureResult CMessageLengthTable::Measure(const uint8_t* message, int available,
                                           int* length) const
{
    // A lone byte where a type would start cannot be a message.
    if (!message || available < 2)
        return kMeasureRefused;
    const MessageType type = MessageType(message[0] | (message[1] << 8));
    if (type == 0)
        return kMeasureEnd;
    const MessageLengthRule* rule = Find(type);
    if (!rule)
        return kMeasureUnknown;

    int64_t total = rule->fixed;
    if (rule->countWidth != 0) {
        // The count field itself must lie inside the bytes received.
        if (int64_t(rule->countOffset) + rule->countWidth > available)
            return kMeasureRefused;
        const uint8_t* field = message + rule->countOffset;
        int64_t count;
        switch (rule->countWidth) {
        case 1:
            count = rule->countSigned ? int64_t(int8_t(field[0])) : int64_t(field[0]);
            break;
        case 2: {
            const uint16_t raw = uint16_t(field[0] | (field[1] << 8));
            count = rule->countSigned ? int64_t(int16_t(raw)) : int64_t(raw);
            break;
        }
        // Reads four bytes, so the rule's width must be 4 for the check above to cover them.
        default: {
            const uint32_t raw = uint32_t(field[0]) | (uint32_t(field[1]) << 8) |
                                 (uint32_t(field[2]) << 16) | (uint32_t(field[3]) << 24);
            count = rule->countSigned ? int64_t(int32_t(raw)) : int64_t(raw);
            break;
        }
        }
        // 64-bit arithmetic: a 32-bit count times an element size cannot wrap.
        total += int64_t(rule->element) * count;
        // A negative signed count ends here: fixed 10, element 4 and count -1 give 6, which is
        // below 10.
        if (total < int64_t(rule->fixed))
            return kMeasureRefused;
    }
    if (total > available)
        return kMeasureRefused;
    *length = int(total);
    return kMeasureKnown;
}
