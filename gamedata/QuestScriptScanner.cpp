#include "gamedata/QuestScriptScanner.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

int KeywordToken(std::string_view word);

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

int KeywordToken(std::string_view word)
{
    static const std::unordered_map<std::string_view, int> tokens = [] {
        std::unordered_map<std::string_view, int> map;
        for (int i = 0; i < kQuestKeywordCount; ++i)
            map.emplace(kQuestKeywords[i], kQuestTokenFirstKeyword + i);
        return map;
    }();
    auto it = tokens.find(word);
    return it == tokens.end() ? 0 : it->second;
}

namespace {

constexpr uint8_t kEndMark = 0xFF;

int SymbolToken(const char* symbol) { return KeywordToken(symbol); }

}  // namespace

void CQuestScriptScanner::Reset(const uint8_t* head, size_t headLength, const uint8_t* entry,
                                size_t entryLength)
{
    buffer_.clear();
    buffer_.reserve(headLength + entryLength + 1);
    for (size_t i = 0; i < headLength; ++i) {
        if (head[i] != '\r')
            buffer_.push_back(head[i]);
    }
    for (size_t i = 0; i < entryLength; ++i) {
        if (entry[i] != '\r')
            buffer_.push_back(entry[i]);
    }
    buffer_.push_back(kEndMark);
    at_ = 0;
    line_ = 1;
}

bool CQuestScriptScanner::IsLetter(size_t at) const
{
    if (at >= buffer_.size())
        return false;
    const uint8_t c = buffer_[at];
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool CQuestScriptScanner::IsWordByte(size_t at) const
{
    if (at >= buffer_.size())
        return false;
    const uint8_t c = buffer_[at];
    return IsLetter(at) || (c >= '0' && c <= '9') || c == '_';
}

// A text on one line; '' inside stands for one quote. False (nothing consumed) when
// the line or the buffer ends first.
bool CQuestScriptScanner::ScanText(QuestScanToken& token)
{
    std::string text;
    size_t j = at_ + 1;
    while (j < buffer_.size()) {
        const uint8_t c = buffer_[j];
        if (c == '\n')
            return false;
        if (c == '\'') {
            if (j + 1 < buffer_.size() && buffer_[j + 1] == '\'') {
                text.push_back('\'');
                j += 2;
                continue;
            }
            at_ = j + 1;
            if (text.size() > kMaxText) {
                token.token = kQuestTokenError;
                token.text = "text too long";
                return true;
            }
            token.token = kQuestTokenText;
            token.text = text;
            return true;
        }
        text.push_back(char(c));
        ++j;
    }
    return false;
}

QuestScanToken CQuestScriptScanner::ScanInteger()
{
    QuestScanToken token;
    token.line = line_;
    bool negative = false;
    if (buffer_[at_] == '+' || buffer_[at_] == '-') {
        negative = buffer_[at_] == '-';
        ++at_;
    }
    int64_t value = 0;
    bool overflow = false;
    while (at_ < buffer_.size() && buffer_[at_] >= '0' && buffer_[at_] <= '9') {
        value = value * 10 + (buffer_[at_] - '0');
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
        return token;
    }
    token.token = kQuestTokenInteger;
    token.integer = int32_t(value);
    return token;
}

QuestScanToken CQuestScriptScanner::Next()
{
    for (;;) {
        QuestScanToken token;
        token.line = line_;
        if (at_ >= buffer_.size())
            return token;  // the end
        const uint8_t c = buffer_[at_];
        if (c == ' ' || c == '\t') {
            ++at_;
            continue;
        }
        if (c == '\n') {
            ++line_;
            ++at_;
            continue;
        }
        if (c == '#') {
            // A comment runs to its line feed; without one, '#' is a character of its own.
            const void* end = std::memchr(buffer_.data() + at_, '\n', buffer_.size() - at_);
            if (end != nullptr) {
                at_ = size_t(static_cast<const uint8_t*>(end) - buffer_.data()) + 1;
                ++line_;
                continue;
            }
        }
        if (c == '\'' && ScanText(token))
            return token;
        if (IsLetter(at_)) {
            size_t j = at_;
            while (IsWordByte(j))
                ++j;
            const std::string_view word(reinterpret_cast<const char*>(buffer_.data() + at_), j - at_);
            at_ = j;
            const int keyword = KeywordToken(word);
            token.token = keyword != 0 ? keyword : int(kQuestTokenWord);
            if (keyword == 0)
                token.text.assign(word.data(), word.size());
            return token;
        }
        if (c == '$' && IsLetter(at_ + 1) && IsWordByte(at_ + 2)) {
            size_t j = at_ + 1;
            while (IsWordByte(j))
                ++j;
            token.text.assign(reinterpret_cast<const char*>(buffer_.data() + at_ + 1), j - at_ - 1);
            at_ = j;
            if (token.text.size() > kMaxText) {
                token.token = kQuestTokenError;
                token.text = "variable name too long";
                return token;
            }
            token.token = kQuestTokenVariable;
            return token;
        }
        const bool digitNext = at_ + 1 < buffer_.size() && buffer_[at_ + 1] >= '0' && buffer_[at_ + 1] <= '9';
        if ((c >= '0' && c <= '9') || ((c == '+' || c == '-') && digitNext))
            return ScanInteger();
        // Two-character symbols before one-character ones.
        if (at_ + 1 < buffer_.size()) {
            const char pair[3] = {char(c), char(buffer_[at_ + 1]), 0};
            const int symbol = SymbolToken(pair);
            if (symbol != 0) {
                at_ += 2;
                token.token = symbol;
                return token;
            }
        }
        if (c == '>' || c == '<') {
            const char single[2] = {char(c), 0};
            ++at_;
            token.token = SymbolToken(single);
            return token;
        }
        ++at_;
        token.token = c == kEndMark ? int(kQuestTokenEnd) : int(int8_t(c));
        if (token.token == kQuestTokenEnd)
            at_ = buffer_.size();
        return token;
    }
}
