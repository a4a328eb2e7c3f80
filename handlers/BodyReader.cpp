/*
 * Turns a fixed-width field into a terminated string bounded by both buffers.
 */
#include "handlers/BodyReader.h"

void CopyFieldText(char* out, size_t outSize, const char* field, size_t fieldSize)
{
    if (out == nullptr || outSize == 0)
        return;
    // A 20-byte field yields at most 19 characters.
    size_t limit = fieldSize == 0 ? 0 : fieldSize - 1;
    if (limit > outSize - 1)
        limit = outSize - 1;
    size_t n = 0;
    while (n < limit && field[n] != '\0')
        ++n;
    std::memcpy(out, field, n);
    out[n] = '\0';
}
