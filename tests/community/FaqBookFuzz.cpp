// Fuzz body of the FAQ reader: any bytes give entries without zero bytes, questions of at
// most 105 bytes and answers of at most 1023; and the search and the wrap of every answer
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
        const size_t q = e.question.size();
        const size_t a = e.answer.size();
        if (q == 0 || q > CFaqBook::kWholeQuestion + 2 || a > CFaqBook::kAnswerBytes)
            std::abort();
        if (e.question.find('\0') != std::string_view::npos || e.answer.find('\0') != std::string_view::npos)
            std::abort();
        std::vector<std::string> lines;
        CFaqBook::WrapText(e.answer.data(), lines);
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
        if (strnlen(row.text, sizeof row.text) == sizeof row.text || std::strlen(book.AnswerOf(row)) >= 1024)
            std::abort();
    return 0;
}
