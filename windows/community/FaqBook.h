#pragma once
// The questions and answers of the FAQ files, their keyword search and the word wrap of an
// answer. The files are plain text the player may edit, so every line is read to its end
// whatever its length and every copy is bounded by its field. Portable: no Windows header.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One question with its answer, each zero-terminated in the book's text store. The texts
// are held at their own length: a few thousand entries of two 1024-byte fields each would
// be megabytes of zeros to fill and copy.
struct FaqEntry
{
    std::string_view question;   // at most kWholeQuestion + 2 bytes
    std::string_view answer;     // at most kAnswerBytes
};

// One row of the question list: its text (zero-terminated; "[Q%d] " and at most 52 bytes
// of a question fit) and the entry whose answer it shows (-1: none).
struct FaqRow
{
    char text[80];
    int entry;
};

class CFaqBook
{
public:
    // A line keeps at most this many bytes; the rest of a longer line is read and dropped.
    static constexpr size_t kLineBytes = 2047;
    // A question up to this long is kept whole; a longer one keeps two pieces and "...".
    static constexpr size_t kWholeQuestion = 103;
    // A piece of a long question, and the first row of a long match, at most this long.
    static constexpr size_t kPieceBytes = 51;
    // A matching question up to this long takes one row.
    static constexpr size_t kOneRowQuestion = 52;
    // An answer keeps at most this many bytes (what a 1024-byte field holds).
    static constexpr size_t kAnswerBytes = 1023;
    static constexpr const char* kNoResults = "\\r No results found.!";

    CFaqBook();
    // The entries point into the book's own store.
    CFaqBook(const CFaqBook&) = delete;
    CFaqBook& operator=(const CFaqBook&) = delete;
    CFaqBook(CFaqBook&&) = default;
    CFaqBook& operator=(CFaqBook&&) = default;

    // Appends the entries of one file (named relative to the current folder); false when
    // it cannot be opened.
    bool LoadFile(const char* path);
    // The same for bytes already in memory, as if they were one whole file.
    void LoadText(const char* data, size_t size);

    // Appends the rows of the entries whose question holds the keyword (byte for byte), or
    // the single no-result row when the list is still empty afterwards.
    void Search(const char* keyword, std::vector<FaqRow>& rows) const;
    // The answer a row shows ("" for none or a row out of range).
    const char* AnswerOf(const FaqRow& row) const;

    // The answer broken into lines at blanks, "!" and ".".
    static void WrapText(const char* text, std::vector<std::string>& lines);
    // The wrap's line limit for a text of `length` bytes.
    static size_t WrapLimit(size_t length);

    std::vector<FaqEntry> entries;

private:
    // Splits bytes into lines; `last` ends the file (a last line without its end counts).
    void Feed(const char* data, size_t size, bool last);
    void TakeLine(const char* line, size_t length);
    void SetQuestion(const char* text, size_t length);
    void SetAnswer(const char* text, size_t length);
    // A zero-terminated copy of the text in the store, which never moves what it holds.
    std::string_view Keep(const std::string& text);

    // The entry still waiting for its answer.
    std::string pendingQuestion_, pendingAnswer_;
    std::vector<std::unique_ptr<char[]>> store_;
    size_t storeLeft_ = 0;
    char* storeNext_ = nullptr;
    char line_[kLineBytes];
    size_t lineLength_ = 0;
    bool lineOverflow_ = false;
};
