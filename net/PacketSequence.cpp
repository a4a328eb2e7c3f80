/*
 * Steps and checks the 8-bit sequence values; the receiver's state stays in the caller's fields.
 */
#include "net/PacketSequence.h"

uint8_t NextSequence(uint8_t value)
{
    // From 0 the values run 59, then 90 (6490 mod 256).
    return uint8_t(109u * value + 59u);
}

uint8_t StartSequence(uint32_t tickCount)
{
    uint8_t value = uint8_t(tickCount % 256u);
    if (NextSequence(value) == value)
        value = uint8_t(value + 1);
    return value;
}

int CheckReceivedSequence(int* started, uint8_t* expected, uint8_t value)
{
    if (!*started) {
        *started = 1;
    } else if (value != *expected) {
        return 0;
    }
    *expected = NextSequence(value);
    return 1;
}
