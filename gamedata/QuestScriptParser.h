// The parser of the quest script language: variable definitions and quest blocks, each
// block's record inserted into the quest table under the number in `quest ( n )`.
// Expressions are evaluated with explicit stacks, so deep nesting ends in "parser stack
// overflow" instead of exhausting the machine stack. Portable.
#pragma once

#include "gamedata/QuestRecord.h"
#include "gamedata/QuestScriptScanner.h"
#include "gamedata/QuestVariableTable.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using QuestTable = std::map<int32_t, std::unique_ptr<CQuestRecord>>;
// Receives the parser's lines ("user variable ...", "quest ... defined...", "Error: ...").
using QuestScriptTrace = std::function<void(const std::string& line)>;

class CQuestScriptParser {
public:
    static constexpr size_t kMaxStates = 10000;

    CQuestScriptParser(CQuestScriptScanner& scanner, QuestTable& table, CQuestVariableTable& variables,
                       QuestScriptTrace trace);
    // True when the whole input was accepted; the blocks completed before an error stay
    // in the table.
    bool Parse();
    const std::string& ErrorMessage() const { return error_; }
    int ErrorLine() const { return errorLine_; }

private:
    struct Failure {
        std::string message;
    };

    // The token `ahead` places on (at most kLookahead - 1), scanned when not yet seen.
    const QuestScanToken& Peek(size_t ahead = 0)
    {
        return aheadCount_ > ahead ? ahead_[(aheadFirst_ + ahead) % kLookahead] : Fill(ahead);
    }
    // The next token, taken: it stays readable until kLookahead - 1 further tokens have
    // been looked at, so callers read it at once.
    const QuestScanToken& Take()
    {
        const QuestScanToken& token = Peek();
        aheadFirst_ = (aheadFirst_ + 1) % kLookahead;
        --aheadCount_;
        return token;
    }
    // Scans up to the token `ahead` places on; a scanner error ends the parse there.
    const QuestScanToken& Fill(size_t ahead);
    void Expect(int token);
    [[noreturn]] void Fail(const std::string& message);

    void Statement();
    void VariableDefinition();
    void QuestBlock();
    void Section();
    void Entry();
    void NpcBlock(QuestNpcInfo& target);
    int32_t Expression();
    // The text value (a literal or a text variable); read it at once, before the next
    // token is looked at.
    std::string_view Text();
    int32_t Boolean();
    QuestRange Range();
    QuestItemCount ItemCount();
    QuestPayItem PayItem();
    QuestArea Area();
    int32_t Probability();
    void ItemSource(const QuestItemCount& need);
    void RandomPay();
    void Mix();

    CQuestScriptScanner& scanner_;
    QuestTable& table_;
    CQuestVariableTable& variables_;
    QuestScriptTrace trace_;
    // The tokens looked at but not taken yet, a ring: the grammar looks at most two ahead.
    static constexpr size_t kLookahead = 4;
    QuestScanToken ahead_[kLookahead];
    size_t aheadFirst_ = 0;
    size_t aheadCount_ = 0;
    std::unique_ptr<CQuestRecord> current_;
    std::vector<int64_t> values_;
    std::vector<int> operators_;
    std::string error_;
    int errorLine_ = 0;
};

// Parses the head and one entry into the table: 1 on success, 0 on failure (the error
// line goes to the trace). Scanner, parser and current record start afresh every call.
int ParseQuestScript(const char* head, size_t headLength, const char* entry, size_t entryLength,
                     QuestTable& table, const QuestScriptTrace& trace = QuestScriptTrace());
