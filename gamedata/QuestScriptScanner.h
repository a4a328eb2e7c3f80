// The scanner of the quest script language. It runs over one buffer in memory (the head
// and an entry, carriage returns removed, the byte 0xFF appended as the end mark) and
// never reads past it. Portable: no Windows header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Token numbers: keywords 258-350 in the order of kQuestKeywords, then the value tokens;
// any other character is its own byte as a signed value, and the end is -1.
enum QuestToken : int {
    kQuestTokenEnd = -1,
    kQuestTokenFirstKeyword = 258,
    kQuestTokenVariable = 351,
    kQuestTokenInteger = 352,
    kQuestTokenWord = 353,
    kQuestTokenText = 354,
    kQuestTokenError = 1000,  // the scanner's own error; the text says which
};

constexpr int kQuestKeywordCount = 93;
extern const char* const kQuestKeywords[kQuestKeywordCount];

// The token number of a keyword ("quest" is 258), or 0 for a word that is none.
int QuestKeywordToken(const std::string& word);
int KeywordToken(std::string_view word);

struct QuestScanToken {
    int token = kQuestTokenEnd;
    int32_t integer = 0;
    std::string text;  // variable name, word, text value or error message
    int line = 1;
};

class CQuestScriptScanner {
public:
    // The longest variable name or text value the language takes.
    static constexpr size_t kMaxText = 255;

    // Starts over on new input: the bytes without carriage returns, then 0xFF.
    void Reset(const uint8_t* head, size_t headLength, const uint8_t* entry, size_t entryLength);
    QuestScanToken Next();
    // The same into a token kept by the caller (its text keeps its room).
    void Next(QuestScanToken& token);
    int Line() const { return line_; }

private:
    bool IsLetter(size_t at) const;
    bool IsWordByte(size_t at) const;
    bool ScanText(QuestScanToken& token);
    void ScanInteger(QuestScanToken& token);

    std::vector<uint8_t> buffer_;
    size_t at_ = 0;
    int line_ = 1;
};
