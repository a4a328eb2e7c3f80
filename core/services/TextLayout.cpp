#include "core/services/TextLayout.h"

#include <cstring>

namespace {

const size_t kMaxWidthLines = 100;

bool IsColourLetter(char c)
{
    return strchr("abcegmqrwy", c) != nullptr && c != '\0';
}

// One unit of layout: a character, or a colour escape, which is never cut apart.
size_t UnitLength(const char* p)
{
    if (p[0] == '\\' && IsColourLetter(p[1]))
        return 2;
    return (size_t)(NextTextCharacter(p) - p);
}

// Length of the longest run of whole characters from text that is shorter than limit
// bytes; at least one character so that every split makes progress.
size_t PieceLength(const char* text, size_t limit)
{
    size_t length = 0;
    while (text[length] != '\0') {
        size_t next = (size_t)(NextTextCharacter(text + length) - text);
        if (next >= limit)
            break;
        length = next;
    }
    if (length == 0 && text[0] != '\0')
        length = (size_t)(NextTextCharacter(text) - text);
    return length;
}

// Tracks the colour in effect while a text is laid out, as the text texture draws it:
// an escape switches to its colour, or back to the default when it names the colour
// already in effect. Lines after the first start with the colour in effect.
class ColourCarry
{
public:
    void Apply(const char* unit, size_t length)
    {
        if (length == 2 && unit[0] == '\\' && IsColourLetter(unit[1]))
            m_current = (m_current == unit[1]) ? '\0' : unit[1];
    }
    std::string StartLine() const
    {
        if (m_current == '\0')
            return std::string();
        return std::string("\\") + m_current;
    }

private:
    char m_current = '\0';
};

// Appends a finished line to lines, with the colour carried into it in front.
class LineCollector
{
public:
    explicit LineCollector(const char* text) : m_text(text) {}

    void BeginLine() { m_prefix = m_colour.StartLine(); }
    void Walk(size_t from, size_t to)
    {
        while (from < to) {
            size_t n = UnitLength(m_text + from);
            m_colour.Apply(m_text + from, n);
            from += n;
        }
    }
    void AddLine(size_t from, size_t to)
    {
        m_lines.push_back(m_prefix + std::string(m_text + from, to - from));
        Walk(from, to);
        BeginLine();
    }
    bool Commit(TextList& list) const
    {
        if (m_lines.size() > kMaxWidthLines)
            return false;
        list.insert(list.end(), m_lines.begin(), m_lines.end());
        return true;
    }

private:
    const char* m_text;
    ColourCarry m_colour;
    std::string m_prefix;
    TextList m_lines;
};

int Measure(const TextWidthMeasure& measure, const char* text, size_t from, size_t to)
{
    std::string s(text + from, to - from);
    return measure(s.c_str());
}

} // namespace

const char* NextTextCharacter(const char* text)
{
    if (text[0] == '\0')
        return text;
    if ((unsigned char)text[0] >= 0x80 && text[1] != '\0')
        return text + 2;
    return text + 1;
}

void SplitTextByLength(const char* text, int limit, TextList& list)
{
    if (!text)
        return;
    size_t length = strlen(text);
    if (limit <= 0 || length < (size_t)limit) {
        list.push_back(text);
        return;
    }
    // The first piece is always cut; the rest only while it is longer than the limit.
    do {
        size_t piece = PieceLength(text, (size_t)limit);
        list.push_back(std::string(text, piece));
        text += piece;
        length -= piece;
    } while (length > (size_t)limit);
    if (length > 0)
        list.push_back(text);
}

void SplitTextAt(const char* text, int mode, int limit, TextList& list)
{
    if (!text)
        return;
    size_t length = strlen(text);
    if (limit <= 0) {
        list.push_back(text);
        return;
    }
    // The first piece: up to the limit, or with mode 8 just past the first ']'.
    size_t piece = 0;
    bool bracket = false;
    while (text[piece] != '\0') {
        size_t next = (size_t)(NextTextCharacter(text + piece) - text);
        if (next >= (size_t)limit)
            break;
        bool isBracket = next - piece == 1 && text[piece] == ']';
        piece = next;
        if (mode == 8 && isBracket) {
            bracket = true;
            break;
        }
    }
    if (!bracket && length < (size_t)limit) {
        list.push_back(text);
        return;
    }
    if (piece == 0)
        piece = (size_t)(NextTextCharacter(text) - text);
    list.push_back(std::string(text, piece));
    const char* rest = text + piece;
    if (strlen(rest) > (size_t)limit)
        SplitTextByLength(rest, limit, list);
    else if (*rest != '\0')
        list.push_back(rest);
}

int SplitTextByWidth(const char* text, int width, TextList& list, const TextWidthMeasure& measure)
{
    if (!text || !measure)
        return 0;
    LineCollector lines(text);
    lines.BeginLine();
    size_t start = 0;
    size_t end = 0;   // the candidate line is [start, end)
    while (text[end] != '\0') {
        size_t next = end + UnitLength(text + end);
        bool tooWide = Measure(measure, text, start, next) >= width;
        if (tooWide && end > start) {
            // The candidate without its last character is the line.
            lines.AddLine(start, end);
            start = end;
            continue;
        }
        end = next;
        if (tooWide) {
            // A single character wider than the width forms a line of its own.
            lines.AddLine(start, end);
            start = end;
        }
    }
    if (end > start)
        lines.AddLine(start, end);
    return lines.Commit(list) ? 1 : 0;
}

std::string TextTailWithin(const char* text, int width, const TextWidthMeasure& measure)
{
    if (!text || !measure)
        return std::string();
    const char* start = text;
    while (*start != '\0' && measure(start) >= width)
        start = NextTextCharacter(start);
    return start;
}

int WrapTextByWidth(const char* text, int width, TextList& list, const TextWidthMeasure& measure)
{
    if (!text || !measure)
        return 0;
    LineCollector lines(text);
    lines.BeginLine();
    bool wordTooWide = false;
    size_t start = 0;
    size_t lastBreak = 0;   // the last break opportunity inside the line; 0 = none
    size_t at = 0;
    while (text[at] != '\0') {
        at += UnitLength(text + at);
        char following = text[at];
        if (following != ' ' && following != '!' && following != '\0')
            continue;
        if (Measure(measure, text, start, at) < width) {
            lastBreak = at;
            continue;
        }
        if (lastBreak > start) {
            // End at the previous opportunity; the next line keeps its space or '!'.
            lines.AddLine(start, lastBreak);
            start = lastBreak;
            lastBreak = 0;
            if (Measure(measure, text, start, at) < width) {
                lastBreak = at;
                continue;
            }
        }
        // One word wider than the width: it stays on a line of its own.
        wordTooWide = true;
        lines.AddLine(start, at);
        start = at;
        lastBreak = 0;
    }
    if (at > start)
        lines.AddLine(start, at);
    if (!lines.Commit(list))
        return 0;
    return wordTooWide ? 0 : 1;
}

int StripSpecialCharacters(int mode, char* text)
{
    if (mode != 1 || !text || text[0] == '\0')
        return 0;
    size_t out = 0;
    int removed = 0;
    for (size_t in = 0; text[in] != '\0'; ++in) {
        unsigned char c = (unsigned char)text[in];
        bool punctuation = (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) ||
                           (c >= 123 && c <= 126);
        if (punctuation)
            ++removed;
        else
            text[out++] = text[in];
    }
    text[out] = '\0';
    return removed;
}

void GroupDigits(char* out, const char* number, int groupSize, char separator)
{
    if (!out || !number || groupSize <= 0)
        return;
    size_t length = strlen(number);
    const char* point = strchr(number, '.');
    size_t integerLength = point ? (size_t)(point - number) : length;
    size_t o = 0;
    for (size_t i = 0; i < integerLength; ++i) {
        size_t remaining = integerLength - i;   // digits from this one to the point
        if (i > 0 && remaining % (size_t)groupSize == 0)
            out[o++] = separator;
        out[o++] = number[i];
    }
    memcpy(out + o, number + integerLength, length - integerLength);
    o += length - integerLength;
    out[o] = '\0';
}
