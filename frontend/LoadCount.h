#pragma once
// The number of loading-screen backgrounds: the decimal text of the "loadcount" entry of
// "load.tex". Portable; reads nothing beyond the given bytes.
#include <cstddef>

// The count N (1 or more) that the bytes spell: leading blanks, an optional '+', then
// decimal digits; whatever follows the digits is ignored. 0 when there are no digits,
// the number is negative or 0, or it does not fit in an int.
int ParseLoadCount(const char* data, size_t size);
