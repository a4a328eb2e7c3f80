// Prepares a chat text for display: colour escapes are taken out of a work copy and
// banned words in it are masked; only when something was masked does the text take the
// masked copy (losing its escapes with it). Portable: no Windows header.
#pragma once

#include <cstddef>

class CBannedWordFilter;

// The work copy's size; longer texts are cut to fit it, never written past it.
constexpr size_t kChatFilterBufferSize = 200;

// Filters the zero-terminated text in place. Returns the banned-word filter's result
// (1 when the copy was examined, 0 when it was empty or too long to examine) and writes
// the number of masked stretches and masked bytes when the copy was examined. Nothing
// is written past the text's own terminator.
int FilterChatText(const CBannedWordFilter& filter, char* text, int* matchCount, int* maskedBytes);

// The work copy: `text` without colour escapes (a backslash and an escape-colour letter
// are dropped together, any other backslash alone), at most outSize - 1 bytes and a
// terminating zero. Returns the number of bytes written; sets *cut when the copy did
// not fit.
size_t CopyWithoutEscapes(const char* text, char* out, size_t outSize, bool* cut);
