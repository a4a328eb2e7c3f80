#include "core/app/ClientCommandLine.h"

#include <climits>
#include <cstring>

ClientArgCountAction ClassifyClientArgCount(int argc)
{
    switch (argc)
    {
    case 11:
    case 14:
    case 16:
        return ClientArgCountAction::Read;
    case 12:
        return ClientArgCountAction::EndAfterConstruct;
    default:
        return ClientArgCountAction::Refuse;
    }
}

namespace
{
// The blanks that scanf skips and that end a "%s" field.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

const char* SkipBlanks(const char* p)
{
    while (IsBlank(*p))
        ++p;
    return p;
}

enum class FieldResult { Read, NoMatch, TooLong };

// "%s": a run of non-blank characters. A run that does not fit (with its terminator)
// is refused rather than cut, so a damaged command line never starts a session with
// a silently different address or account.
FieldResult ReadText(const char** cursor, char* out, int size)
{
    const char* p = SkipBlanks(*cursor);
    const char* start = p;
    while (*p != '\0' && !IsBlank(*p))
        ++p;
    const size_t length = static_cast<size_t>(p - start);
    if (length == 0)
        return FieldResult::NoMatch;
    if (length >= static_cast<size_t>(size))
        return FieldResult::TooLong;
    std::memcpy(out, start, length);
    out[length] = '\0';
    *cursor = p;
    return FieldResult::Read;
}

// "%d": optional sign and decimal digits; the rest of the run stays for the next
// field, as with scanf. A value beyond int's range does not match.
FieldResult ReadNumber(const char** cursor, int* out)
{
    const char* p = SkipBlanks(*cursor);
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = (*p == '-');
        ++p;
    }
    if (*p < '0' || *p > '9')
        return FieldResult::NoMatch;
    long long value = 0;
    while (*p >= '0' && *p <= '9')
    {
        value = value * 10 + (*p - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            return FieldResult::NoMatch;
        ++p;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX || value < INT_MIN)
        return FieldResult::NoMatch;
    *out = static_cast<int>(value);
    *cursor = p;
    return FieldResult::Read;
}
}  // namespace

int ParseClientCommandLine(const char* text, ClientCommandLine* fields)
{
    if (text == nullptr || fields == nullptr)
        return 0;

    ClientCommandLine work = *fields;
    const char* cursor = text;
    int read = 0;
    for (; read < kClientFieldCount; ++read)
    {
        FieldResult r = FieldResult::NoMatch;
        switch (read)
        {
        case 0: r = ReadText(&cursor, work.fieldServerAddress, sizeof work.fieldServerAddress); break;
        case 1: r = ReadNumber(&cursor, &work.fieldServerPort); break;
        case 2: r = ReadText(&cursor, work.imServerAddress, sizeof work.imServerAddress); break;
        case 3: r = ReadNumber(&cursor, &work.imServerPort); break;
        case 4: r = ReadText(&cursor, work.accountName, sizeof work.accountName); break;
        case 5: r = ReadText(&cursor, work.secondLoginText, sizeof work.secondLoginText); break;
        case 6: r = ReadNumber(&cursor, &work.launcherValue); break;
        case 7: r = ReadNumber(&cursor, &work.preferredWidth); break;
        case 8: r = ReadNumber(&cursor, &work.preferredHeight); break;
        case 9: r = ReadNumber(&cursor, &work.graphicsLevel); break;
        }
        if (r == FieldResult::TooLong)
            return kClientCommandLineRefused;
        if (r == FieldResult::NoMatch)
            break;
    }
    *fields = work;
    return read;
}
