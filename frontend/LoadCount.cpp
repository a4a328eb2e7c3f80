/*
 * Turns the leading decimal number of a byte range, which needs no terminator, into an int in one
 * forward pass.
 */
#include "frontend/LoadCount.h"

#include <climits>

int ParseLoadCount(const char* data, size_t size)
{
    if (data == nullptr)
        return 0;
    size_t at = 0;
    while (at < size && (data[at] == ' ' || data[at] == '\t' || data[at] == '\r' || data[at] == '\n'))
        ++at;
    if (at < size && data[at] == '+')
        ++at;
    long long value = 0;
    size_t digits = 0;
    for (; at < size && data[at] >= '0' && data[at] <= '9'; ++at, ++digits) {
        value = value * 10 + (data[at] - '0');
        // Checked after each digit, so value stays far below the long long limit however long the
        // digit run is.
        if (value > INT_MAX)
            return 0;
    }
    return digits > 0 && value >= 1 ? int(value) : 0;
}
