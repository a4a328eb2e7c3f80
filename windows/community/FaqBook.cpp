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

// A row of `prefix`, the match number when it is not negative and "] ", then `length`
// bytes of `text`, cut to what the row holds.
FaqRow MakeRow(const char* prefix, int number, const char* text, size_t length, int entry)
{
    FaqRow row;
    row.entry = entry;
    size_t n = std::strlen(prefix);
    std::memcpy(row.text, prefix, n);
    if (number >= 0) {
        char digits[16];
        int count = 0;
        unsigned v = unsigned(number);
        do {
            digits[count++] = char('0' + v % 10);
            v /= 10;
        } while (v != 0);
        while (count > 0)
            row.text[n++] = digits[--count];
        row.text[n++] = ']';
        row.text[n++] = ' ';
    }
    const size_t room = sizeof row.text - 1 - n;
    const size_t take = length < room ? length : room;
    std::memcpy(row.text + n, text, take);
    row.text[n + take] = '\0';
    return row;
}

} // namespace

CFaqBook::CFaqBook() : line_{} {}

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
        // A whole line inside the bytes at hand is read where it lies.
        if (found != nullptr && lineLength_ == 0 && !lineOverflow_ && end - i <= kLineBytes) {
            TakeLine(data + i, end - i);
            i = end + 1;
            continue;
        }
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
        pendingQuestion_.clear();
        pendingAnswer_.clear();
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
    if (length <= kWholeQuestion) {
        pendingQuestion_.assign(text, length);
        return;
    }
    const size_t first = CutOnCharacterBoundary(text, length, kPieceBytes);
    const size_t second = CutOnCharacterBoundary(text + first, length - first, kPieceBytes);
    pendingQuestion_.assign(text, first + second);
    pendingQuestion_ += "...";
}

void CFaqBook::SetAnswer(const char* text, size_t length)
{
    // Only an answer too long for its field needs the walk over its characters.
    pendingAnswer_.assign(text, length <= kAnswerBytes ? length : CutOnCharacterBoundary(text, length, kAnswerBytes));
    if (pendingQuestion_.empty())
        return;
    entries.push_back(FaqEntry{Keep(pendingQuestion_), Keep(pendingAnswer_)});
    pendingQuestion_.clear();
    pendingAnswer_.clear();
}

std::string_view CFaqBook::Keep(const std::string& text)
{
    const size_t need = text.size() + 1;
    if (need > storeLeft_) {
        const size_t block = need > 65536 ? need : 65536;
        store_.push_back(std::unique_ptr<char[]>(new char[block]));
        storeNext_ = store_.back().get();
        storeLeft_ = block;
    }
    char* at = storeNext_;
    std::memcpy(at, text.data(), text.size());
    at[text.size()] = '\0';
    storeNext_ += need;
    storeLeft_ -= need;
    return std::string_view(at, text.size());
}

void CFaqBook::Search(const char* keyword, std::vector<FaqRow>& rows) const
{
    int k = 0;
    for (size_t e = 0; e < entries.size(); ++e) {
        const std::string_view question = entries[e].question;
        if (std::strstr(question.data(), keyword) == nullptr)
            continue;
        // "[Q%d] %s" with the match number, then "   %s" with the rest of a long question.
        const size_t cut = question.size() <= kOneRowQuestion
                               ? question.size()
                               : CutOnCharacterBoundary(question.data(), question.size(), kPieceBytes);
        rows.push_back(MakeRow("[Q", k, question.data(), cut, int(e)));
        if (cut < question.size())
            rows.push_back(MakeRow("   ", -1, question.data() + cut, question.size() - cut, int(e)));
        ++k;
    }
    if (rows.empty())
        rows.push_back(MakeRow(kNoResults, -1, "", 0, -1));
}

const char* CFaqBook::AnswerOf(const FaqRow& row) const
{
    if (row.entry < 0 || size_t(row.entry) >= entries.size())
        return "";
    return entries[size_t(row.entry)].answer.data();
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
    const size_t length = strnlen(text, kAnswerBytes + 1);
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
