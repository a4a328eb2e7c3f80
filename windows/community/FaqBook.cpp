#include "windows/community/FaqBook.h"

#include "interface/HelpText.h"

#include <cstdio>
#include <cstring>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsBreak(char c)
{
    return c == ' ' || c == '!' || c == '.';
}

// "Q:" or "A:" in either case.
bool IsToken(const char* token, size_t length, char letter)
{
    return length == 2 && (token[0] == letter || token[0] == letter - 'A' + 'a') && token[1] == ':';
}

// Bounded copy into a zero-filled field: at most size - 1 bytes, cut between characters.
void CopyField(char* field, size_t size, const char* text, size_t length)
{
    const size_t n = CutOnCharacterBoundary(text, length, size - 1);
    std::memset(field, 0, size);
    std::memcpy(field, text, n);
}

} // namespace

CFaqBook::CFaqBook() : pending{}, line_{} {}

bool CFaqBook::LoadFile(const char* path)
{
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    char chunk[16384];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        Feed(chunk, got, false);
    Feed(nullptr, 0, true);
    std::fclose(file);
    return true;
}

void CFaqBook::LoadText(const char* data, size_t size)
{
    Feed(data, size, false);
    Feed(nullptr, 0, true);
}

void CFaqBook::Feed(const char* data, size_t size, bool last)
{
    size_t i = 0;
    while (i < size) {
        const void* found = std::memchr(data + i, '\n', size - i);
        const size_t end = found != nullptr ? size_t(static_cast<const char*>(found) - data) : size;
        // Only the first kLineBytes of a line are kept; the rest is read on to the line end.
        const size_t room = kLineBytes - lineLength_;
        const size_t take = end - i < room ? end - i : room;
        std::memcpy(line_ + lineLength_, data + i, take);
        lineLength_ += take;
        if (take < end - i)
            lineOverflow_ = true;
        if (found == nullptr)
            break;
        TakeLine(line_, lineLength_);
        lineLength_ = 0;
        lineOverflow_ = false;
        i = end + 1;
    }
    if (last) {
        if (lineLength_ > 0)
            TakeLine(line_, lineLength_);
        lineLength_ = 0;
        lineOverflow_ = false;
        // An entry still waiting for its answer at the end of a file is dropped.
        pending = FaqEntry{};
    }
}

void CFaqBook::TakeLine(const char* line, size_t length)
{
    // The text ends at a zero byte as it would in a zero-terminated line, and a line end
    // written as CR LF loses its CR.
    const void* zero = std::memchr(line, '\0', length);
    if (zero != nullptr)
        length = size_t(static_cast<const char*>(zero) - line);
    if (length > 0 && line[length - 1] == '\r')
        --length;
    size_t i = 0;
    while (i < length && IsBlank(line[i]))
        ++i;
    const size_t tokenStart = i;
    while (i < length && !IsBlank(line[i]))
        ++i;
    const char* token = line + tokenStart;
    const size_t tokenLength = i - tokenStart;
    // The rest starts after the one blank that ends the token; further blanks belong to it.
    if (i >= length)
        return;
    const char* rest = line + i + 1;
    const size_t restLength = length - i - 1;
    if (restLength == 0)
        return;
    if (IsToken(token, tokenLength, 'Q'))
        SetQuestion(rest, restLength);
    else if (IsToken(token, tokenLength, 'A'))
        SetAnswer(rest, restLength);
}

void CFaqBook::SetQuestion(const char* text, size_t length)
{
    std::memset(pending.question, 0, sizeof pending.question);
    if (length <= kWholeQuestion) {
        std::memcpy(pending.question, text, length);
        return;
    }
    const size_t first = CutOnCharacterBoundary(text, length, kPieceBytes);
    const size_t second = CutOnCharacterBoundary(text + first, length - first, kPieceBytes);
    std::memcpy(pending.question, text, first + second);
    std::memcpy(pending.question + first + second, "...", 3);
}

void CFaqBook::SetAnswer(const char* text, size_t length)
{
    CopyField(pending.answer, sizeof pending.answer, text, length);
    if (pending.question[0] == '\0')
        return;
    entries.push_back(pending);
    pending = FaqEntry{};
}

void CFaqBook::Search(const char* keyword, std::vector<FaqRow>& rows) const
{
    int k = 0;
    char text[sizeof(FaqEntry::question) + 32];
    for (size_t e = 0; e < entries.size(); ++e) {
        const char* question = entries[e].question;
        if (std::strstr(question, keyword) == nullptr)
            continue;
        const size_t length = strnlen(question, sizeof entries[e].question);
        if (length <= kOneRowQuestion) {
            std::snprintf(text, sizeof text, "[Q%d] %s", k, question);
            rows.push_back(FaqRow{text, int(e)});
        } else {
            const size_t cut = CutOnCharacterBoundary(question, length, kPieceBytes);
            std::snprintf(text, sizeof text, "[Q%d] %.*s", k, int(cut), question);
            rows.push_back(FaqRow{text, int(e)});
            std::snprintf(text, sizeof text, "   %s", question + cut);
            rows.push_back(FaqRow{text, int(e)});
        }
        ++k;
    }
    if (rows.empty())
        rows.push_back(FaqRow{kNoResults, -1});
}

const char* CFaqBook::AnswerOf(const FaqRow& row) const
{
    if (row.entry < 0 || size_t(row.entry) >= entries.size())
        return "";
    return entries[size_t(row.entry)].answer;
}

size_t CFaqBook::WrapLimit(size_t length)
{
    if (length >= 40 && length <= 60)
        return (length / 3) * 2 - 1;
    return 59;
}

void CFaqBook::WrapText(const char* text, std::vector<std::string>& lines)
{
    lines.clear();
    const size_t length = strnlen(text, sizeof(FaqEntry::answer));
    const size_t limit = WrapLimit(length);
    size_t start = 0;   // first byte of the current line
    size_t mark = 0;    // the remembered break, counted from the line start
    for (size_t i = 0; i <= length; ++i) {
        const bool end = i == length;
        if (!end && !IsBreak(text[i]))
            continue;
        const size_t n = i - start;
        if (n < limit) {
            if (end)
                lines.emplace_back(text + start, length - start);
            else
                mark = n;
            continue;
        }
        // The line ends with its remembered break; the break just met is the new line's.
        lines.emplace_back(text + start, mark + 1);
        start += mark + 1;
        mark = i - start;
        if (end && start < length)
            lines.emplace_back(text + start, length - start);
    }
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
}
