#pragma once
// Sequence values of the frames: one 8-bit value per direction of a connection. Every
// frame carries the sender's current value, which then moves to its successor; the
// receiver takes the first packet's value as it comes and then demands the successor.
// Portable: no Windows header.
#include <cstdint>

// succ(s) = (109 * s + 59) mod 256: a full-period step with no fixed point.
uint8_t NextSequence(uint8_t value);
// A fresh start value from the tick count (tick mod 256); a value that the successor
// maps to itself would be replaced by the next one (none exists for this function).
uint8_t StartSequence(uint32_t tickCount);

// The receiver's rule. `started` and `expected` are the socket's own fields. Returns 1
// when the packet's value is accepted (and advances `expected`), 0 when it is out of
// sequence (the connection must then close).
int CheckReceivedSequence(int* started, uint8_t* expected, uint8_t value);
