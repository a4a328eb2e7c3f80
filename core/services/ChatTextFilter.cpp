#include "core/services/ChatTextFilter.h"

#include "core/services/BannedWordFilter.h"
#include "core/services/TextTextureRules.h"

#include <algorithm>
#include <cstring>

size_t CopyWithoutEscapes(const char* text, char* out, size_t outSize, bool* cut)
{
    if (cut)
        *cut = false;
    if (outSize == 0)
        return 0;
    size_t n = 0;
    for (size_t i = 0; text != nullptr && text[i] != '\0'; ++i) {
        if (text[i] == '\\') {
            if (IsEscapeColorLetter(text[i + 1]))
                ++i;  // the colour letter goes with its backslash
            continue;
        }
        if (n + 1 >= outSize) {
            if (cut)
                *cut = true;
            break;
        }
        out[n++] = text[i];
    }
    out[n] = '\0';
    return n;
}

int FilterChatText(const CBannedWordFilter& filter, char* text, int* matchCount, int* maskedBytes)
{
    if (text == nullptr)
        return 0;
    char work[kChatFilterBufferSize] = {};
    bool cut = false;
    CopyWithoutEscapes(text, work, sizeof work, &cut);
    // A copy that did not fit is longer than the filter examines anyway; the text then
    // stays as it is, as any over-long text does.
    if (cut)
        return 0;

    int matches = 0;
    int masked = 0;
    const int result = filter.Filter(work, &matches, &masked);
    if (result) {
        if (matchCount)
            *matchCount = matches;
        if (maskedBytes)
            *maskedBytes = masked;
    }
    if (result && masked > 0) {
        // The copy is never longer than the text, so it fits in the text's own bytes.
        const size_t textLength = std::strlen(text);
        const size_t copyLength = std::min(std::strlen(work), textLength);
        std::memset(text, 0, textLength);
        std::memcpy(text, work, copyLength);
    }
    return result;
}
