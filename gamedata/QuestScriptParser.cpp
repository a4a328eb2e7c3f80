/*
 * Turns quest script text into records of the quest table by recursive descent over the scanner's
 * tokens. ParseQuestScript hands a head and one entry to a parser, whose Parse reads statements:
 * variable definitions and quest blocks. A block descends through sections to entries, and these
 * store into current_, the record being built, which moves into the table once the block is
 * closed. Numbers go through Expression and texts through Text, and both look up script variables.
 * An error throws Failure up to Parse, which reports it and returns false; quests finished before
 * it stay in the table.
 */
#include "gamedata/QuestScriptParser.h"

#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Token numbers come from a lookup while static objects are initialised, so a static initialiser
// in another file must not start a parse: these could still be 0 then.
int Kw(const char* word) { return QuestKeywordToken(word); }

const int kQuest = Kw("quest");
const int kNpcIndex = Kw("NPC_INDEX");
const int kAll = Kw("ALL");
const int kPer = Kw("PER");
const int kAttach = Kw("ATTACH");
const int kTo = Kw("TO");
const int kArea = Kw("AREA");
const int kX = Kw("X");
const int kY = Kw("Y");
const int kR = Kw("R");
const int kFrom = Kw("FROM");
const int kMonster = Kw("MONSTER");
const int kCharacter = Kw("CHARACTER");
const int kAnd = Kw("AND");
const int kOr = Kw("OR");
const int kTrue = Kw("TRUE");
const int kFalse = Kw("FALSE");
const int kArrow = Kw("->");

bool IsSectionKeyword(int token)
{
    static const int first = Kw("BASIC_INFO"), start = Kw("START_REQ"), action = Kw("START_ACTION"),
                     completion = Kw("COMPLETION_REQ"), pay = Kw("COMPLETION_ACTION");
    return token == first || token == start || token == action || token == completion || token == pay;
}

// Relies on the PROB_ keywords having consecutive token numbers; a keyword placed between PROB_100
// and PROB_256 would be accepted here too.
bool IsProbabilityKeyword(int token)
{
    static const int first = Kw("PROB_100"), last = Kw("PROB_256");
    return token >= first && token <= last;
}

// The fields an entry keyword stores into, by the field's type.
template <typename Field>
struct FieldEntry {
    int token;
    // A pointer to member, so one static table serves whichever record is current.
    Field CQuestRecord::*field;
};

// A null result is what moves Entry on to its next table.
template <typename Field, size_t N>
const FieldEntry<Field>* FindField(const FieldEntry<Field> (&table)[N], int token)
{
    for (const FieldEntry<Field>& entry : table) {
        if (entry.token == token)
            return &entry;
    }
    return nullptr;
}

// The field is zeroed first and at most N - 1 bytes are copied, so it stays terminated: a 45-byte
// name in a char[40] keeps its first 39 bytes.
template <size_t N>
void CopyCut(char (&field)[N], std::string_view text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), text.size() < N - 1 ? text.size() : N - 1);
}

template <size_t N>
void CopyCut(QuestText<N>& field, std::string_view text)
{
    field.Assign(text.data(), text.size());
}

// AND and OR bind tighter than the arithmetic operators: 2 * 3 AND 1 is 2 * (3 AND 1) = 2, not 6
// AND 1 = 0. They share one level, so between themselves they go left to right.
int Precedence(int op)
{
    if (op == '+' || op == '-')
        return 1;
    if (op == '*' || op == '/')
        return 2;
    return 3;  // AND, OR
}

}  // namespace

// A blank record is ready from the start because entries write into current_ without checking it.
CQuestScriptParser::CQuestScriptParser(CQuestScriptScanner& scanner, QuestTable& table,
                                       CQuestVariableTable& variables, QuestScriptTrace trace)
    : scanner_(scanner), table_(table), variables_(variables), trace_(std::move(trace)),
      current_(new CQuestRecord)
{
}

// Scans until the token that many places ahead is buffered. ahead_ is a ring: when the newest
// token sits in the last slot, the next one goes to slot 0. The distance must stay below
// kLookahead, or a token not yet taken would be overwritten. The returned reference is good only
// until its slot is filled again.
const QuestScanToken& CQuestScriptParser::Fill(size_t ahead)
{
    while (aheadCount_ <= ahead) {
        QuestScanToken& next = ahead_[(aheadFirst_ + aheadCount_) % kLookahead];
        scanner_.Next(next);
        ++aheadCount_;
        // A scanner error (a value too long, an integer out of range) ends the parse
        // where it is seen, so no error token is ever taken.
        if (next.token == kQuestTokenError) {
            // Takes the line of the bad token itself; Fail would give that of the oldest token
            // still waiting.
            errorLine_ = next.line;
            throw Failure{next.text};
        }
    }
    return ahead_[(aheadFirst_ + ahead) % kLookahead];
}

// Reports the line of the next token not yet taken, which is why checks here look with Peek and
// fail before Take. A division by zero is noticed only once the token after the divisor has been
// peeked, so the line is that token's.
void CQuestScriptParser::Fail(const std::string& message)
{
    errorLine_ = aheadCount_ == 0 ? scanner_.Line() : ahead_[aheadFirst_].line;
    throw Failure{message};
}

void CQuestScriptParser::Expect(int token)
{
    if (Peek().token != token)
        Fail("parse error");
    Take();
}

bool CQuestScriptParser::Parse()
{
    try {
        // Without this test a text with no statements would count as a successful parse.
        if (Peek().token == kQuestTokenEnd)
            Fail("parse error");
        while (Peek().token != kQuestTokenEnd)
            Statement();
        return true;
    } catch (const Failure& failure) {
        error_ = failure.message;
        if (trace_)
            trace_("Error: " + error_ + " at line " + std::to_string(errorLine_) + "\n");
        return false;
    }
}

// Only peeks, since both branches take their first token themselves.
void CQuestScriptParser::Statement()
{
    if (Peek().token == kQuestTokenVariable)
        VariableDefinition();
    else if (Peek().token == kQuest)
        QuestBlock();
    else
        Fail("parse error");
}

// The tokens after '=' pick the form. A = B; copies B with its type, text or integer, while A = B
// + 1; goes to Expression and needs B to be an integer.
void CQuestScriptParser::VariableDefinition()
{
    // Copied, because the token's slot in the ring is reused while the value is read.
    const std::string name = Take().text;
    Expect('=');
    if (Peek().token == kQuestTokenText) {
        const std::string text = Take().text;
        // Checked before storing, here and for the integer form, so a definition without its ';'
        // defines nothing.
        Expect(';');
        variables_.SetText(name, text);
    } else if (Peek().token == kQuestTokenVariable && Peek(1).token == ';') {
        const std::string other = Take().text;
        Take();
        const QuestVariable* source = variables_.Find(other);
        if (source == nullptr)
            Fail("User Variable NOT Defined");
        if (source->type == CQuestVariableTable::kText)
            variables_.SetText(name, source->text);
        else
            variables_.SetInteger(name, source->integer);
    } else {
        const int32_t value = Expression();
        Expect(';');
        variables_.SetInteger(name, value);
    }
    // The first definition holds; the line shows the value the name has.
    const QuestVariable* defined = variables_.Find(name);
    if (trace_ && defined != nullptr) {
        if (defined->type == CQuestVariableTable::kText)
            trace_("user variable " + name + " = " + defined->text + "\n");
        else
            trace_("user variable " + name + " = " + std::to_string(defined->integer) + "\n");
    }
}

// The number in parentheses is the table key. QUEST_INDEX is a separate field set by an entry, and
// the two are not compared here. The record reaches the table only after the closing '}' and ';',
// so a block that fails halfway adds nothing.
void CQuestScriptParser::QuestBlock()
{
    Take();
    Expect('(');
    // The key is a plain number, not an expression: quest(A) fails here, and quest(5 + 1) fails at
    // the ')'.
    if (Peek().token != kQuestTokenInteger)
        Expect(kQuestTokenInteger);
    const int32_t key = Take().integer;
    Expect(')');
    Expect('{');
    // Read outside the loop so that a block needs at least one section; quest(7){}; is a parse
    // error.
    Section();
    while (Peek().token != '}')
        Section();
    Expect('}');
    Expect(';');
    // The finished record goes into the table itself (a key already present keeps its
    // first record) and a fresh record takes its place.
    if (table_.find(key) == table_.end()) {
        table_[key] = std::move(current_);
        current_.reset(new CQuestRecord);
    } else {
        CQuestRecord::Reset(*current_);
    }
    if (trace_)
        trace_("quest " + std::to_string(key) + " defined...\n");
}

// The section keyword is checked and then forgotten. Entries are not tied to their section, so
// sections may be empty, repeated or in any order, and an entry stores into the same field
// wherever it stands.
void CQuestScriptParser::Section()
{
    if (!IsSectionKeyword(Peek().token))
        Fail("parse error");
    Take();
    Expect('{');
    while (Peek().token != '}')
        Entry();
    Expect('}');
    Expect(';');
}

// Evaluates with a stack of values and one of waiting operators, and stops at the first token that
// cannot continue the expression, leaving it for the caller. For 2 + 3 * 4; the '+' waits while
// '*' goes on top of it; at the ';' apply makes 3 * 4 = 12, then 2 + 12 = 14. The operand flag
// tells whether a value or an operator is due, so a '-' token where a value is due is a parse
// error.
int32_t CQuestScriptParser::Expression()
{
    // The parser's stacks keep their room from one expression to the next.
    std::vector<int64_t>& values = values_;
    std::vector<int>& operators = operators_;  // '(' marks an open parenthesis
    // The stacks are members, so Expression must not be entered again while it runs; parentheses
    // are handled inside the loop instead of by recursion.
    values.clear();
    operators.clear();
    size_t open = 0;
    // Replaces the two newest values by the result of the newest operator. The right operand was
    // pushed last and so comes off first: for 7 - 2, b is 2 and a is 7.
    auto apply = [&]() {
        const int op = operators.back();
        operators.pop_back();
        const int64_t b = values.back();
        values.pop_back();
        const int64_t a = values.back();
        int64_t result = 0;
        if (op == '+')
            result = a + b;
        else if (op == '-')
            result = a - b;
        else if (op == '*')
            result = a * b;
        else if (op == '/') {
            if (b == 0)
                Fail("divided by zero");
            result = a / b;
        } else if (op == kAnd)
            result = a & b;
        else
            result = a | b;
        // Checking after each step keeps both operands within 32 bits, so the 64-bit arithmetic
        // cannot overflow itself. 65536 * 65536 gives 4294967296 and is refused here, as is
        // -2147483648 / -1.
        if (result > 2147483647LL || result < -2147483648LL)
            Fail("integer overflow");
        values.back() = result;
    };
    bool operand = true;
    for (;;) {
        const int token = Peek().token;
        if (operand) {
            if (token == kQuestTokenInteger) {
                values.push_back(Take().integer);
                operand = false;
            } else if (token == kQuestTokenVariable) {
                // Looked up before Take, so that a failure reports the line of the name.
                const QuestVariable* variable = variables_.Find(Peek().text);
                if (variable == nullptr)
                    Fail("User Variable NOT Defined");
                if (variable->type != CQuestVariableTable::kInteger)
                    Fail("User Variable Type NOT Matched");
                Take();
                values.push_back(variable->integer);
                operand = false;
            } else if (token == '(') {
                // Testing at '(' is enough to bound both stacks. Within one level of parentheses
                // the waiting operators rise strictly in precedence, so there are at most three of
                // them.
                if (operators.size() + values.size() >= kMaxStates)
                    Fail("parser stack overflow");
                Take();
                operators.push_back('(');
                ++open;
            } else {
                Fail("parse error");
            }
            continue;
        }
        if (token == '+' || token == '-' || token == '*' || token == '/' || token == kAnd || token == kOr) {
            // Equal precedence is applied first, which groups from the left: 10 - 4 - 3 becomes 6
            // - 3 = 3. With > instead of >= it would be 10 - (4 - 3) = 9.
            while (!operators.empty() && operators.back() != '(' &&
                   Precedence(operators.back()) >= Precedence(token))
                apply();
            Take();
            operators.push_back(token);
            operand = true;
        } else if (token == ')' && open > 0) {
            while (operators.back() != '(')
                apply();
            operators.pop_back();
            --open;
            Take();
        } else {
            // A ')' that closes nothing opened here also ends the expression and stays in the
            // buffer; in 100(5) it belongs to ItemCount.
            break;
        }
    }
    if (open > 0)
        Fail("parse error");
    while (!operators.empty())
        apply();
    // Each operator turned two values into one, so exactly one is left, already within the 32-bit
    // range.
    return int32_t(values.back());
}

// Returns a view into the token's slot or the variable's own text, not a copy. The caller has to
// copy it before reading more tokens, as CopyCut does, because the slot will be reused.
std::string_view CQuestScriptParser::Text()
{
    if (Peek().token == kQuestTokenText)
        return Take().text;
    if (Peek().token == kQuestTokenVariable) {
        const QuestVariable* variable = variables_.Find(Peek().text);
        if (variable == nullptr)
            Fail("User Variable NOT Defined");
        if (variable->type != CQuestVariableTable::kText)
            Fail("User Variable Type NOT Matched");
        Take();
        return std::string_view(variable->text, strnlen(variable->text, sizeof variable->text));
    }
    Fail("parse error");
}

// Accepts only the words TRUE and FALSE; the numbers 1 and 0 are a parse error.
int32_t CQuestScriptParser::Boolean()
{
    if (Peek().token == kTrue || Peek().token == kFalse)
        return Take().token == kTrue ? 1 : 0;
    Fail("parse error");
}

// Both ends are inclusive bounds with defaults: (~5) gives 0 to 5, (3~9) gives 3 to 9, (3~) gives
// 3 to kQuestRangeUnlimited, and (3) gives 3 to 3.
QuestRange CQuestScriptParser::Range()
{
    Expect('(');
    QuestRange range;
    if (Peek().token == '~') {
        Take();
        range = {0, Expression()};
    } else {
        const int32_t first = Expression();
        if (Peek().token == '~') {
            Take();
            range = {first, Peek().token == ')' ? kQuestRangeUnlimited : Expression()};
        } else {
            range = {first, first};
        }
    }
    Expect(')');
    return range;
}

// In 100(5) the first Expression stops at the '(' because an operator is due there, leaving number
// 100 and count 5. Monster needs and mix sources are read by the same method.
QuestItemCount CQuestScriptParser::ItemCount()
{
    QuestItemCount count;
    count.number = Expression();
    Expect('(');
    if (Peek().token == kAll) {
        Take();
        count.count = kQuestRangeUnlimited;
    } else {
        count.count = Expression();
    }
    Expect(')');
    return count;
}

// PER, ATTACH and TO are each optional but must come in this order: 100(1) TO 2 PER 10 stops after
// the 2 and fails at the ';' Entry expects.
QuestPayItem CQuestScriptParser::PayItem()
{
    const QuestItemCount count = ItemCount();
    QuestPayItem pay{};
    pay.item = count.number;
    pay.count = count.count;
    pay.target = 0xFFFF;
    if (Peek().token == kPer) {
        Take();
        pay.per = Expression();
    }
    if (Peek().token == kAttach) {
        Take();
        pay.attach = 1;
    }
    if (Peek().token == kTo) {
        Take();
        // Targets have to stay below 65535, the value that marks a missing TO.
        pay.target = uint16_t(Expression());
    }
    return pay;
}

// Optional: without the AREA word it takes no token and returns map 0 with -1 for the rest. AREA
// 12 sets the map alone; AREA 12 (X 10, Y 20, R 5) sets all four, and once the '(' is there X, Y
// and R are required in that order.
QuestArea CQuestScriptParser::Area()
{
    QuestArea area = {0, -1, -1, -1};
    if (Peek().token != kArea)
        return area;
    Take();
    area.mapIndex = Expression();
    if (Peek().token != '(')
        return area;
    Take();
    Expect(kX);
    area.x = Expression();
    Expect(',');
    Expect(kY);
    area.y = Expression();
    Expect(',');
    Expect(kR);
    area.radius = Expression();
    Expect(')');
    return area;
}

// Only the number in parentheses is returned. Which PROB_ word stood before it is not kept, so
// PROB_100(5) and PROB_256(5) both give 5.
int32_t CQuestScriptParser::Probability()
{
    if (!IsProbabilityKeyword(Peek().token))
        Fail("parse error");
    Take();
    Expect('(');
    const int32_t value = Expression();
    Expect(')');
    return value;
}

// Adds two records for one need: a drop in monsterDrops or characterDrops, and a source in
// itemSources. For 100(5) FROM MONSTER(300, 1~2, PROB_100(50)) AREA 12 the drop holds monster 300,
// item 100, 1 to 2 pieces and 50, while the source holds item 100, count 5, monster 300 and map
// 12.
void CQuestScriptParser::ItemSource(const QuestItemCount& need)
{
    Take();  // FROM
    QuestItemSource source{};
    source.item = need.number;
    source.count = need.count;
    if (Peek().token == kMonster) {
        Take();
        Expect('(');
        QuestMonsterDrop drop{};
        drop.monster = Expression();
        Expect(',');
        drop.minimum = Expression();
        Expect('~');
        drop.maximum = Expression();
        Expect(',');
        drop.probability = Probability();
        Expect(')');
        drop.item = need.number;
        source.area = Area();
        source.monster = drop.monster;
        current_->monsterDrops.push_back(drop);
    } else if (Peek().token == kCharacter) {
        Take();
        Expect('(');
        QuestCharacterDrop drop{};
        // filterA keeps 8 bits and filterB 16, so a larger number loses its upper part: 256 is
        // stored in filterA as 0.
        drop.filterA = uint8_t(Expression());
        Expect(',');
        drop.filterB = uint16_t(Expression());
        Expect(',');
        drop.minimum = Expression();
        Expect('~');
        drop.maximum = Expression();
        Expect(',');
        drop.probability = Probability();
        Expect(')');
        drop.item = need.number;
        source.area = Area();
        source.monster = 0;
        current_->characterDrops.push_back(drop);
    } else {
        Fail("parse error");
    }
    current_->itemSources.push_back(source);
}

// Reads alternatives such as 100(1, 30) OR 200(1, 70) PER 10. OR separates entries here and is not
// Expression's operator, because the ')' before it has already ended the last expression. Unlike
// in PayItem, PER is required.
void CQuestScriptParser::RandomPay()
{
    QuestRandomPay pay{};
    int total = 0;
    for (;;) {
        QuestRandomPayEntry entry{};
        entry.item = Expression();
        Expect('(');
        entry.count = Expression();
        Expect(',');
        entry.weight = uint16_t(Expression());
        Expect(')');
        // Entries after the tenth are read but not kept, so the script still parses and the array
        // is not overrun.
        if (total < QuestRandomPay::kMaxEntries)
            pay.entries[total++] = entry;
        if (Peek().token != kOr)
            break;
        Take();
    }
    pay.entryCount = total;
    Expect(kPer);
    pay.per = Expression();
    current_->C_RANDOM_PAY_ITEM.push_back(pay);
}

// For 100(2) + 101(1) -> 200 PROB_100(50) this stores two sources, result item 200 and probability
// 50. The '+' joins sources and is not arithmetic, since ItemCount ends at its ')'. Sources after
// the fifth are read and dropped.
void CQuestScriptParser::Mix()
{
    QuestMix mix{};
    int total = 0;
    for (;;) {
        const QuestItemCount source = ItemCount();
        if (total < QuestMix::kMaxSources)
            mix.sources[total++] = source;
        if (Peek().token != '+')
            break;
        Take();
    }
    mix.sourceCount = total;
    Expect(kArrow);
    mix.resultItem = Expression();
    mix.probability = uint16_t(Probability());
    current_->C_MIX_ITEM.push_back(mix);
}

// Fills a scratch record and moves it over the target at the end, so a second block for the same
// field replaces the first entirely instead of merging with it. The loop tests at its end, so an
// empty block is a parse error.
void CQuestScriptParser::NpcBlock(QuestNpcInfo& target)
{
    static const int kName = Kw("NPC_NAME"), kPre = Kw("PRE_TALK"), kMid = Kw("MID_TALK"),
                     kFail = Kw("FAIL_TALK"), kSuccess = Kw("SUCCESS_TALK");
    QuestNpcInfo scratch;
    // NPC_INDEX and NPC_NAME have no initial value, so a block that leaves them out depends on
    // this.
    scratch.Clear();
    Expect('{');
    do {
        const int field = Peek().token;
        if (field == kNpcIndex) {
            Take();
            Expect('=');
            scratch.NPC_INDEX = Expression();
        } else if (field == kName || field == kPre || field == kMid || field == kFail || field == kSuccess) {
            Take();
            Expect('=');
            const std::string_view text = Text();
            if (field == kName)
                CopyCut(scratch.NPC_NAME, text);
            else if (field == kPre)
                CopyCut(scratch.PRE_TALK, text);
            else if (field == kMid)
                CopyCut(scratch.MID_TALK, text);
            else if (field == kFail)
                CopyCut(scratch.FAIL_TALK, text);
            else
                CopyCut(scratch.SUCCESS_TALK, text);
        } else {
            Fail("parse error");
        }
        Expect(';');
    } while (Peek().token != '}');
    Expect('}');
    Expect(';');
    target = std::move(scratch);
}

// Reads one keyword and its value. The keyword is searched in one table per kind of field, and the
// table that holds it decides how the value is read; a new plain field needs only a row in the
// fitting table. Keywords with a form of their own are handled at the end of the chain. Repeating
// a keyword overwrites a single field but appends to a list.
void CQuestScriptParser::Entry()
{
    static const int kQuestNpcInfo = Kw("QUEST_NPC_INFO"), kMeetNpcInfo = Kw("C_REQ_MEET_NPC_INFO");
    static const FieldEntry<uint8_t> bytes[] = {
        {Kw("QUEST_KIND"), &CQuestRecord::QUEST_KIND},
        {Kw("QUEST_TYPE"), &CQuestRecord::QUEST_TYPE},
        {Kw("QUEST_START_TYPE"), &CQuestRecord::QUEST_START_TYPE},
        {Kw("QUEST_END_TYPE"), &CQuestRecord::QUEST_END_TYPE},
        {Kw("QUEST_PARTY_MEMBERS"), &CQuestRecord::QUEST_PARTY_MEMBERS},
        {Kw("S_REQ_INFLUENCE_TYPE"), &CQuestRecord::S_REQ_INFLUENCE_TYPE},
        {Kw("C_PAY_BONUS_STAT"), &CQuestRecord::C_PAY_BONUS_STAT},
        {Kw("C_PAY_LEVEL"), &CQuestRecord::C_PAY_LEVEL},
    };
    static const FieldEntry<int16_t> words[] = {
        {Kw("EVENT_MAP"), &CQuestRecord::EVENT_MAP},
        {Kw("S_REQ_UNIT_KIND"), &CQuestRecord::S_REQ_UNIT_KIND},
        {Kw("S_START_MAP_INDEX"), &CQuestRecord::S_START_MAP_INDEX},
        {Kw("C_PAY_WARP_MAP_INDEX"), &CQuestRecord::C_PAY_WARP_MAP_INDEX},
    };
    static const FieldEntry<int32_t> ints[] = {
        {Kw("QUEST_INDEX"), &CQuestRecord::QUEST_INDEX},
        {Kw("NEXT_QUEST_INDEX"), &CQuestRecord::NEXT_QUEST_INDEX},
        {Kw("PARTY_QUEST_MEMBER_COUNT"), &CQuestRecord::PARTY_QUEST_MEMBER_COUNT},
        {Kw("TIME_LIMIT_IN_MINUTES"), &CQuestRecord::TIME_LIMIT_IN_MINUTES},
        {Kw("S_REQ_GUILD"), &CQuestRecord::S_REQ_GUILD},
        {Kw("C_REQ_DEAD_BY_MONSTER"), &CQuestRecord::C_REQ_DEAD_BY_MONSTER},
        {Kw("C_PAY_FAME"), &CQuestRecord::C_PAY_FAME},
        {Kw("C_PAY_STATUS"), &CQuestRecord::C_PAY_STATUS},
        {Kw("C_PAY_EXPERIENCE"), &CQuestRecord::C_PAY_EXPERIENCE},
        {Kw("C_PAY_PROPENSITY"), &CQuestRecord::C_PAY_PROPENSITY},
        {Kw("C_CINEMA_NUM"), &CQuestRecord::C_CINEMA_NUM},
        {Kw("C_PAY_INFLUENCE_TYPE"), &CQuestRecord::C_PAY_INFLUENCE_TYPE},
    };
    // The same field type as the table above, kept apart because the value is TRUE or FALSE, not
    // an expression.
    static const FieldEntry<int32_t> booleans[] = {
        {Kw("DROP_ITEM_TO_ALL_ATTACK_CHARACTER"), &CQuestRecord::DROP_ITEM_TO_ALL_ATTACK_CHARACTER},
        {Kw("DISCARDABLE_QUEST"), &CQuestRecord::DISCARDABLE_QUEST},
        {Kw("BI_QUEST_ATTRI_IS_CITYWAR"), &CQuestRecord::BI_QUEST_ATTRI_IS_CITYWAR},
        {Kw("BI_QUEST_ATTRI_NEVER_COMPLETION_BY_USER"), &CQuestRecord::BI_QUEST_ATTRI_NEVER_COMPLETION_BY_USER},
        {Kw("S_START_PARTY_WARP_FLAG"), &CQuestRecord::S_START_PARTY_WARP_FLAG},
    };
    static const FieldEntry<QuestRange> ranges[] = {
        {Kw("S_REQ_LEVEL"), &CQuestRecord::S_REQ_LEVEL},
        {Kw("S_REQ_ATTACK_PART"), &CQuestRecord::S_REQ_ATTACK_PART},
        {Kw("S_REQ_DEFENSE_PART"), &CQuestRecord::S_REQ_DEFENSE_PART},
        {Kw("S_REQ_FUEL_PART"), &CQuestRecord::S_REQ_FUEL_PART},
        {Kw("S_REQ_SOUL_PART"), &CQuestRecord::S_REQ_SOUL_PART},
        {Kw("S_REQ_SHIELD_PART"), &CQuestRecord::S_REQ_SHIELD_PART},
        {Kw("S_REQ_DODGE_PART"), &CQuestRecord::S_REQ_DODGE_PART},
    };
    static const FieldEntry<std::vector<QuestItemCount>> counts[] = {
        {Kw("S_REQ_ITEM"), &CQuestRecord::S_REQ_ITEM},
        {Kw("S_DEL_ITEM"), &CQuestRecord::S_DEL_ITEM},
        {Kw("C_DEL_ITEM"), &CQuestRecord::C_DEL_ITEM},
        {Kw("C_REQ_MONSTER"), &CQuestRecord::C_REQ_MONSTER},
    };
    static const FieldEntry<std::vector<int32_t>> questLists[] = {
        {Kw("S_REQ_QUEST_INDEX"), &CQuestRecord::S_REQ_QUEST_INDEX},
        {Kw("S_REQ_RECV_QUEST_INDEX"), &CQuestRecord::S_REQ_RECV_QUEST_INDEX},
    };
    static const FieldEntry<std::vector<QuestPayItem>> pays[] = {
        {Kw("S_PAY_ITEM"), &CQuestRecord::S_PAY_ITEM},
        {Kw("C_PAY_ITEM"), &CQuestRecord::C_PAY_ITEM},
    };
    static const FieldEntry<QuestArea> areas[] = {
        {Kw("S_REQ_START_AREA"), &CQuestRecord::S_REQ_START_AREA},
        {Kw("C_REQ_MEET_MAP_AREA"), &CQuestRecord::C_REQ_MEET_MAP_AREA},
    };
    static const int kQuestName = Kw("QUEST_NAME"), kDescription = Kw("DESCRIPTION"),
                     kSkillPoint = Kw("C_PAY_BONUS_SKILL_POINT"), kReqItem = Kw("C_REQ_ITEM"),
                     kMeetObject = Kw("C_REQ_MEET_OBJ_INDEX"), kRandomPay = Kw("C_RANDOM_PAY_ITEM"),
                     kMix = Kw("C_MIX_ITEM");

    CQuestRecord& r = *current_;
    const int key = Peek().token;
    // NPC entries have a braced block without '=', and NpcBlock takes the closing ';' itself,
    // hence the early return.
    if (key == kQuestNpcInfo || key == kMeetNpcInfo) {
        Take();
        NpcBlock(key == kQuestNpcInfo ? r.QUEST_NPC_INFO : r.C_REQ_MEET_NPC_INFO);
        return;
    }
    // Turns away tokens outside the keyword range before '=' is expected. A keyword that is no
    // entry, such as PER, gets past this and fails at the end of the chain.
    if (key < kQuestTokenFirstKeyword || key >= kQuestTokenVariable)
        Fail("parse error");
    Take();
    Expect('=');

    if (const auto* f = FindField(bytes, key)) {
        // Only the low 8 bits are kept: 300 is stored as 44.
        r.*(f->field) = uint8_t(Expression());
    } else if (const auto* f = FindField(words, key)) {
        // Keeps the low 16 bits: 40000 is stored as -25536, and casting the field back to uint16_t
        // gives 40000 again.
        r.*(f->field) = int16_t(uint16_t(Expression()));
    } else if (const auto* f = FindField(ints, key)) {
        r.*(f->field) = Expression();
    } else if (const auto* f = FindField(booleans, key)) {
        r.*(f->field) = Boolean();
    } else if (const auto* f = FindField(ranges, key)) {
        r.*(f->field) = Range();
    } else if (const auto* f = FindField(counts, key)) {
        (r.*(f->field)).push_back(ItemCount());
    } else if (const auto* f = FindField(questLists, key)) {
        (r.*(f->field)).push_back(Expression());
    } else if (const auto* f = FindField(pays, key)) {
        (r.*(f->field)).push_back(PayItem());
    } else if (const auto* f = FindField(areas, key)) {
        r.*(f->field) = Area();
    } else if (key == kQuestName) {
        CopyCut(r.QUEST_NAME, Text());
    } else if (key == kDescription) {
        CopyCut(r.DESCRIPTION, Text());
    } else if (key == kSkillPoint) {
        // Parsed to move past the value, then dropped, as the record has no field for it.
        Expression();
    } else if (key == kReqItem) {
        const QuestItemCount need = ItemCount();
        // A need with a source goes to itemSources and not to C_REQ_ITEM, so code that wants all
        // item needs has to read both lists.
        if (Peek().token == kFrom)
            ItemSource(need);
        else
            r.C_REQ_ITEM.push_back(need);
    } else if (key == kMeetObject) {
        r.C_REQ_MEET_OBJ_INDEX = Expression();
        // Stored even when no AREA follows; the zeros from Reset then become map 0 with -1 for x,
        // y and radius.
        r.C_REQ_MEET_OBJ_AREA = Area();
    } else if (key == kRandomPay) {
        RandomPay();
    } else if (key == kMix) {
        Mix();
    } else {
        Fail("parse error");
    }
    Expect(';');
}

// Returns 1 when the whole text was read and 0 on an error. The variable table is the global one,
// so names defined in one call are still known in the next, and defining them again keeps their
// first value.
int ParseQuestScript(const char* head, size_t headLength, const char* entry, size_t entryLength,
                     QuestTable& table, const QuestScriptTrace& trace)
{
    CQuestScriptScanner scanner;
    scanner.Reset(reinterpret_cast<const uint8_t*>(head), headLength,
                  reinterpret_cast<const uint8_t*>(entry), entryLength);
    CQuestScriptParser parser(scanner, table, CQuestVariableTable::Global(), trace);
    return parser.Parse() ? 1 : 0;
}
