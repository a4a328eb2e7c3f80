// Fuzz body of the FAQ reader: any bytes give entries whose question and answer end within
// their fields, questions of at most 105 bytes; and the search and the wrap of every answer
// stay within what they were given.
#include "windows/community/FaqBook.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFaqBook book;
    book.LoadText(reinterpret_cast<const char*>(data), size);
    for (const FaqEntry& e : book.entries) {
        const size_t q = strnlen(e.question, sizeof e.question);
        const size_t a = strnlen(e.answer, sizeof e.answer);
        if (q == 0 || q > CFaqBook::kWholeQuestion + 2 || a == sizeof e.answer)
            std::abort();
        std::vector<std::string> lines;
        CFaqBook::WrapText(e.answer, lines);
        size_t total = 0;
        for (const std::string& line : lines)
            total += line.size();
        if (total != a && !(a == 0 && lines.empty()))
            std::abort();
    }
    // The first line's first word as the keyword, as a player might type it.
    char keyword[8] = {};
    std::memcpy(keyword, data, size < sizeof keyword - 1 ? size : sizeof keyword - 1);
    std::vector<FaqRow> rows;
    book.Search(keyword, rows);
    if (rows.empty())
        std::abort();
    for (const FaqRow& row : rows)
        if (row.text.size() > 16 + CFaqBook::kWholeQuestion + 2 || std::strlen(book.AnswerOf(row)) >= 1024)
            std::abort();
    return 0;
}
