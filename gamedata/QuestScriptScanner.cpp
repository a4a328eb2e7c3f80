/*
 * Joins two stretches of script bytes into one buffer without carriage returns and cuts it into
 * tokens on demand. Reset fills the buffer and sets position and line back to the start; each Next
 * call goes on from where the last one stopped. Words and symbols get their numbers from one
 * keyword table, so a token's number follows from its place in the keyword list. A bad number or
 * an overlong text or variable name comes back as an error token with the message in its text, and
 * the position is already past it.
 */
#include "gamedata/QuestScriptScanner.h"

#include <cstring>
#include <string_view>

int KeywordToken(std::string_view word);

// A keyword's place is its token number: "quest" is kQuestTokenFirstKeyword, "BASIC_INFO" one
// more. Inserting or moving an entry renumbers those after it, so the list and the token constants
// must change together. The symbols at the end are found only by the symbol branches of Next,
// since a scanned word starts with a letter.
const char* const kQuestKeywords[kQuestKeywordCount] = {
    "quest", "BASIC_INFO", "QUEST_INDEX", "QUEST_NAME", "QUEST_KIND", "QUEST_TYPE",
    "QUEST_START_TYPE", "QUEST_END_TYPE", "QUEST_PARTY_MEMBERS", "QUEST_NPC_INFO", "NPC_INDEX",
    "NPC_NAME", "PRE_TALK", "MID_TALK", "FAIL_TALK", "SUCCESS_TALK", "DESCRIPTION", "EVENT_MAP",
    "NEXT_QUEST_INDEX", "PARTY_QUEST_MEMBER_COUNT", "DROP_ITEM_TO_ALL_ATTACK_CHARACTER",
    "TIME_LIMIT_IN_MINUTES", "DISCARDABLE_QUEST", "BI_QUEST_ATTRI_IS_CITYWAR",
    "BI_QUEST_ATTRI_NEVER_COMPLETION_BY_USER", "START_REQ", "S_REQ_UNIT_KIND", "S_REQ_LEVEL",
    "S_REQ_ATTACK_PART", "S_REQ_DEFENSE_PART", "S_REQ_FUEL_PART", "S_REQ_SOUL_PART",
    "S_REQ_SHIELD_PART", "S_REQ_DODGE_PART", "S_REQ_ITEM", "S_REQ_QUEST_INDEX",
    "S_REQ_RECV_QUEST_INDEX", "S_REQ_GUILD", "S_REQ_INFLUENCE_TYPE", "S_REQ_START_AREA",
    "START_ACTION", "S_PAY_ITEM", "S_DEL_ITEM", "S_START_MAP_INDEX", "S_START_PARTY_WARP_FLAG",
    "COMPLETION_REQ", "C_REQ_MEET_NPC_INFO", "C_REQ_ITEM", "C_REQ_MEET_OBJ_INDEX",
    "C_REQ_DEAD_BY_MONSTER", "C_REQ_MEET_MAP_AREA", "C_REQ_MONSTER", "COMPLETION_ACTION",
    "C_PAY_BONUS_STAT", "C_PAY_BONUS_SKILL_POINT", "C_PAY_FAME", "C_PAY_STATUS", "C_PAY_LEVEL",
    "C_PAY_EXPERIENCE", "C_PAY_WARP_MAP_INDEX", "C_DEL_ITEM", "C_PAY_ITEM", "C_RANDOM_PAY_ITEM",
    "C_MIX_ITEM", "C_PAY_PROPENSITY", "C_CINEMA_NUM", "C_PAY_INFLUENCE_TYPE", "FROM", "TO",
    "MONSTER", "CHARACTER", "ALL", "ATTACH", "AREA", "X", "Y", "R", "PER", "PROB_100", "PROB_1K",
    "PROB_10K", "PROB_100K", "PROB_256", "AND", "OR", "TRUE", "FALSE", "->", ">", "<", ">=", "<=",
    "==",
};

int QuestKeywordToken(const std::string& word) { return KeywordToken(word); }

namespace {

// The keywords in an open-addressed table under a cheap hash of their bytes: the scanner
// asks for every word it meets, so the lookup is a hash over a few bytes and one compare.
class CKeywordTable {
public:
    CKeywordTable()
    {
        for (int i = 0; i < kQuestKeywordCount; ++i) {
            const std::string_view word(kQuestKeywords[i]);
            size_t slot = Hash(word) & kMask;
            // Linear probing: a taken slot sends the word to the next one. Token 0 marks a free
            // slot, so no keyword may be numbered 0.
            while (slots_[slot].token != 0)
                slot = (slot + 1) & kMask;
            slots_[slot] = {word, kQuestTokenFirstKeyword + i};
        }
    }

    int Find(std::string_view word) const
    {
        // Follows the same probe path as the constructor. The first free slot proves the word
        // absent, and free slots are sure to exist because the table is larger than the keyword
        // list; a full table would make this loop endless for an unknown word.
        for (size_t slot = Hash(word) & kMask;; slot = (slot + 1) & kMask) {
            const Slot& s = slots_[slot];
            if (s.token == 0)
                return 0;
            // The sizes are compared first, so memcmp stays inside both words and a mere prefix
            // doesn't match.
            if (s.word.size() == word.size() && std::memcmp(s.word.data(), word.data(), word.size()) == 0)
                return s.token;
        }
    }

private:
    static constexpr size_t kSize = 512;   // a power of two, well above the keyword count
    // Masking replaces a modulo only because the size is a power of two: slot 511 plus 1, masked,
    // wraps to 0.
    static constexpr size_t kMask = kSize - 1;
    struct Slot {
        std::string_view word;
        int token = 0;
    };

    // Length, first, second and last byte: enough to spread the keywords, and no loop.
    static size_t Hash(std::string_view word)
    {
        const size_t n = word.size();
        if (n == 0)
            return 0;
        // A one-byte word such as ">" uses its only byte for every position. The middle byte is
        // mixed in below as well: "TO" gives 262 + 2604 + 553 + 1343 + 237 = 4999, so its probing
        // starts at slot 391.
        const size_t first = uint8_t(word[0]), second = uint8_t(word[n > 1 ? 1 : 0]), last = uint8_t(word[n - 1]);
        return n * 131 + first * 31 + second * 7 + last * 17 + uint8_t(word[n / 2]) * 3;
    }

    Slot slots_[kSize];
};

}  // namespace

int KeywordToken(std::string_view word)
{
    // Built on the first call, so a lookup made while other static objects are being initialised
    // still finds a filled table.
    static const CKeywordTable table;
    return table.Find(word);
}

namespace {

// Belongs to no byte class, so it stops a word loop without a bounds check. The same byte inside
// the input also ends the token stream there.
constexpr uint8_t kEndMark = 0xFF;

int SymbolToken(const char* symbol) { return KeywordToken(symbol); }

// Byte classes of the scanner: letters start a word, word bytes continue it.
enum : uint8_t { kLetter = 1, kWordByte = 2 };

// Digits and the underscore continue a word but can't start one: "9a" scans as the integer 9 and
// the word "a". Bytes above 127 have no class and come out as single characters.
struct ByteClasses {
    uint8_t of[256] = {};
    constexpr ByteClasses()
    {
        for (int c = 'a'; c <= 'z'; ++c)
            of[c] = kLetter | kWordByte;
        for (int c = 'A'; c <= 'Z'; ++c)
            of[c] = kLetter | kWordByte;
        for (int c = '0'; c <= '9'; ++c)
            of[c] = kWordByte;
        of[uint8_t('_')] = kWordByte;
    }
};

constexpr ByteClasses kClasses;

}  // namespace

namespace {

// Appends the bytes without their carriage returns, a run between two of them at a time.
void AppendWithoutCarriageReturns(std::vector<uint8_t>& out, const uint8_t* bytes, size_t length)
{
    const uint8_t* end = bytes + length;
    while (bytes < end) {
        const void* found = std::memchr(bytes, '\r', size_t(end - bytes));
        const uint8_t* stop = found != nullptr ? static_cast<const uint8_t*>(found) : end;
        out.insert(out.end(), bytes, stop);
        bytes = stop == end ? end : stop + 1;
    }
}

}  // namespace

void CQuestScriptScanner::Reset(const uint8_t* head, size_t headLength, const uint8_t* entry,
                                size_t entryLength)
{
    buffer_.clear();
    // Room for both parts and the end mark. Nothing is put between the parts, so a head ending in
    // "ab" and an entry starting with "cd" read as one word "abcd", and the entry's line numbers
    // continue the head's.
    buffer_.reserve(headLength + entryLength + 1);
    AppendWithoutCarriageReturns(buffer_, head, headLength);
    AppendWithoutCarriageReturns(buffer_, entry, entryLength);
    buffer_.push_back(kEndMark);
    at_ = 0;
    line_ = 1;
}

bool CQuestScriptScanner::IsLetter(size_t at) const
{
    return at < buffer_.size() && (kClasses.of[buffer_[at]] & kLetter) != 0;
}

bool CQuestScriptScanner::IsWordByte(size_t at) const
{
    return at < buffer_.size() && (kClasses.of[buffer_[at]] & kWordByte) != 0;
}

// A text on one line; '' inside stands for one quote. False when the line or the buffer
// ends first: nothing is consumed and the token's text is left empty.
bool CQuestScriptScanner::ScanText(QuestScanToken& token)
{
    std::string& text = token.text;
    text.clear();
    const size_t size = buffer_.size();
    size_t j = at_ + 1;
    while (j < size) {
        const uint8_t c = buffer_[j];
        if (c == '\n')
            break;
        if (c == '\'') {
            if (j + 1 < size && buffer_[j + 1] == '\'') {
                text.push_back('\'');
                j += 2;
                continue;
            }
            at_ = j + 1;
            // Checked only after the closing quote, with the position already moved, so an
            // overlong text is consumed whole and gives a single error token.
            if (text.size() > kMaxText) {
                token.token = kQuestTokenError;
                text = "text too long";
                return true;
            }
            token.token = kQuestTokenText;
            return true;
        }
        text.push_back(char(c));
        ++j;
    }
    text.clear();
    return false;
}

void CQuestScriptScanner::ScanInteger(QuestScanToken& token)
{
    bool negative = false;
    // Next calls this only at a digit or at a sign followed by a digit, so at least one digit is
    // read.
    if (buffer_[at_] == '+' || buffer_[at_] == '-') {
        negative = buffer_[at_] == '-';
        ++at_;
    }
    int64_t value = 0;
    bool overflow = false;
    while (at_ < buffer_.size() && buffer_[at_] >= '0' && buffer_[at_] <= '9') {
        value = value * 10 + (buffer_[at_] - '0');
        // Clamping keeps the 64-bit value from overflowing while the remaining digits are still
        // consumed. The limit is one above the largest int32_t because the sign is applied later:
        // "-2147483648" passes, while "2147483648" is turned down by the range check below.
        if (value > 2147483648LL) {
            overflow = true;
            value = 2147483648LL;
        }
        ++at_;
    }
    if (negative)
        value = -value;
    if (overflow || value > 2147483647LL || value < -2147483647LL - 1) {
        token.token = kQuestTokenError;
        token.text = "integer overflow";
        return;
    }
    token.token = kQuestTokenInteger;
    token.integer = int32_t(value);
}

QuestScanToken CQuestScriptScanner::Next()
{
    QuestScanToken token;
    Next(token);
    return token;
}

void CQuestScriptScanner::Next(QuestScanToken& token)
{
    // The caller's token is reused, so leftovers of the previous one are cleared here; keywords,
    // symbols and single characters leave the text empty.
    token.integer = 0;
    token.text.clear();
    const size_t size = buffer_.size();
    const uint8_t* const data = buffer_.data();
    // Goes round again only after a comment; every other path returns.
    for (;;) {
        // Blanks, tabs and line feeds between tokens.
        size_t at = at_;
        int line = line_;
        while (at < size) {
            const uint8_t b = data[at];
            if (b == ' ' || b == '\t') {
                ++at;
            } else if (b == '\n') {
                ++line;
                ++at;
            } else {
                break;
            }
        }
        at_ = at;
        line_ = line;
        // Set after the blanks are skipped, so it is the line the token starts on.
        token.line = line_;
        if (at_ >= size) {
            token.token = kQuestTokenEnd;
            return;
        }
        const uint8_t c = data[at_];
        if (c == '#') {
            // A comment runs to its line feed; without one, '#' is a character of its own.
            const void* end = std::memchr(buffer_.data() + at_, '\n', size - at_);
            if (end != nullptr) {
                at_ = size_t(static_cast<const uint8_t*>(end) - buffer_.data()) + 1;
                ++line_;
                continue;
            }
        }
        // An unclosed quote falls through to the end of the loop body and becomes a character
        // token; scanning resumes right behind it.
        if (c == '\'' && ScanText(token))
            return;
        if ((kClasses.of[c] & kLetter) != 0) {
            // The buffer ends with the end mark, which is no word byte: the loop stops
            // inside it.
            const uint8_t* end = data + at_ + 1;
            while ((kClasses.of[*end] & kWordByte) != 0)
                ++end;
            const size_t j = size_t(end - data);
            const std::string_view word(reinterpret_cast<const char*>(data + at_), j - at_);
            at_ = j;
            // The whole word must match, case included: "quests" or "Quest" is a plain word, and
            // only plain words carry their text.
            const int keyword = KeywordToken(word);
            token.token = keyword != 0 ? keyword : int(kQuestTokenWord);
            if (keyword == 0)
                token.text.assign(word.data(), word.size());
            return;
        }
        // A name needs a letter and at least one more word byte: "$ab1" is a variable with the
        // text "ab1", while "$a" followed by a blank gives the character '$' and then the word
        // "a".
        if (c == '$' && IsLetter(at_ + 1) && IsWordByte(at_ + 2)) {
            size_t j = at_ + 1;
            while (IsWordByte(j))
                ++j;
            token.text.assign(reinterpret_cast<const char*>(buffer_.data() + at_ + 1), j - at_ - 1);
            at_ = j;
            if (token.text.size() > kMaxText) {
                token.token = kQuestTokenError;
                token.text = "variable name too long";
                return;
            }
            token.token = kQuestTokenVariable;
            return;
        }
        // A sign directly before a digit belongs to the number, whatever came before: "3-5" gives
        // the integers 3 and -5, while "3 - 5" gives 3, the character '-' and 5.
        const bool digitNext = at_ + 1 < size && buffer_[at_ + 1] >= '0' && buffer_[at_ + 1] <= '9';
        if ((c >= '0' && c <= '9') || ((c == '+' || c == '-') && digitNext)) {
            ScanInteger(token);
            return;
        }
        // Two-character symbols ("->", ">=", "<=", "==") before one-character ones.
        if ((c == '-' || c == '>' || c == '<' || c == '=') && at_ + 1 < size) {
            // Looked up once and kept. A pair that matches none leaves symbol at 0, so a lone '-'
            // or '=' ends up as a character token below.
            static const int arrow = SymbolToken("->"), atLeast = SymbolToken(">="), atMost = SymbolToken("<="),
                             equal = SymbolToken("==");
            const uint8_t d = data[at_ + 1];
            const int symbol = c == '-' && d == '>'   ? arrow
                               : c == '>' && d == '=' ? atLeast
                               : c == '<' && d == '=' ? atMost
                               : c == '=' && d == '=' ? equal
                                                      : 0;
            if (symbol != 0) {
                at_ += 2;
                token.token = symbol;
                return;
            }
        }
        if (c == '>' || c == '<') {
            static const int greater = SymbolToken(">"), less = SymbolToken("<");
            ++at_;
            token.token = c == '>' ? greater : less;
            return;
        }
        ++at_;
        // The signed cast makes bytes above 127 negative, for example 0xC4 becomes -60. The end
        // mark is tested before the cast, as it would otherwise turn into -1.
        token.token = c == kEndMark ? int(kQuestTokenEnd) : int(int8_t(c));
        // Moves past everything left, so each further call returns the end token again until the
        // next Reset.
        if (token.token == kQuestTokenEnd)
            at_ = size;
        return;
    }
}
