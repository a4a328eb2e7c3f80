/*
 * Makes the help window's decisions from plain values, with no state kept between calls.
 * SplitHelpLines cuts the text and shortens each long line through CutOnCharacterBoundary, while
 * ChooseHelpPage asks HelpPagesShownAtLevel before it looks at the tip flags.
 */
#include "interface/HelpText.h"

size_t CutOnCharacterBoundary(const char* text, size_t length, size_t limit)
{
    size_t kept = 0;
    while (kept < length) {
        const bool lead = (static_cast<unsigned char>(text[kept]) & 0x80) != 0;
        // A lead byte with nothing after it counts as one byte. One single-byte and two two-byte
        // characters under a limit of 4 keep 3 bytes, as the next step would reach 5.
        const size_t step = lead && kept + 1 < length ? 2 : 1;
        if (kept + step > limit)
            break;
        kept += step;
    }
    return kept;
}

std::vector<std::string> SplitHelpLines(const char* data, size_t size)
{
    std::vector<std::string> lines;
    if (data == nullptr)
        return lines;
    size_t start = 0;
    // Running i up to size itself adds a last line that has no terminator; testing i == size first
    // keeps data[size] unread.
    for (size_t i = 0; i <= size; ++i) {
        const bool end = i == size || data[i] == '\r' || data[i] == '\n' || data[i] == '\0';
        if (!end)
            continue;
        if (i > start) {
            const size_t kept = CutOnCharacterBoundary(data + start, i - start, kHelpLineLimit);
            lines.emplace_back(data + start, kept);
        }
        start = i + 1;
    }
    return lines;
}

int HelpLineFromDraw(int lineCount, float draw)
{
    if (lineCount < 2)
        return -1;
    // A draw outside its range (or not a number) still names a line the random pick may
    // show: never line 0, never past the end.
    int index = draw >= 1.0f ? (draw < float(lineCount) ? int(draw) : lineCount - 1) : 1;
    if (index < 1)
        index = 1;
    if (index > lineCount - 1)
        index = lineCount - 1;
    return index;
}

bool HelpPagesShownAtLevel(int level)
{
    return level >= 1 && level <= 11;
}

int ChooseHelpPage(int level, int bonusTip, int missionTip, int pending[2])
{
    pending[0] = pending[1] = 0;
    if (!HelpPagesShownAtLevel(level))
        return -1;
    pending[0] = bonusTip != 0 ? 1 : 0;
    pending[1] = missionTip != 0 ? 1 : 0;
    if (pending[0])
        return 0;
    return pending[1] ? 1 : -1;
}

bool InHelpCloseArea(int tipX, int tipY, int tipWidth, int x, int y)
{
    // With tipX 100 and tipWidth 400, x from 522 to 538 hits.
    return tipX + tipWidth + 21 < x && x < tipX + tipWidth + 39 && tipY < y && y < tipY + 18;
}
