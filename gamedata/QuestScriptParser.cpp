#include "gamedata/QuestScriptParser.h"

#include <cstring>
#include <vector>

namespace {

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
    return token == Kw("BASIC_INFO") || token == Kw("START_REQ") || token == Kw("START_ACTION") ||
           token == Kw("COMPLETION_REQ") || token == Kw("COMPLETION_ACTION");
}

bool IsProbabilityKeyword(int token)
{
    return token == Kw("PROB_100") || token == Kw("PROB_1K") || token == Kw("PROB_10K") ||
           token == Kw("PROB_100K") || token == Kw("PROB_256");
}

template <size_t N>
void CopyCut(char (&field)[N], const std::string& text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), text.size() < N - 1 ? text.size() : N - 1);
}

int Precedence(int op)
{
    if (op == '+' || op == '-')
        return 1;
    if (op == '*' || op == '/')
        return 2;
    return 3;  // AND, OR
}

}  // namespace

CQuestScriptParser::CQuestScriptParser(CQuestScriptScanner& scanner, QuestTable& table,
                                       CQuestVariableTable& variables, QuestScriptTrace trace)
    : scanner_(scanner), table_(table), variables_(variables), trace_(std::move(trace)),
      current_(new CQuestRecord)
{
}

const QuestScanToken& CQuestScriptParser::Peek(size_t ahead)
{
    while (ahead_.size() <= ahead) {
        ahead_.push_back(scanner_.Next());
        // A scanner error (a value too long, an integer out of range) ends the parse
        // where it is seen.
        if (ahead_.back().token == kQuestTokenError) {
            errorLine_ = ahead_.back().line;
            throw Failure{ahead_.back().text};
        }
    }
    return ahead_[ahead];
}

QuestScanToken CQuestScriptParser::Take()
{
    Peek();
    QuestScanToken token = ahead_.front();
    ahead_.pop_front();
    if (token.token == kQuestTokenError)
        Fail(token.text);
    return token;
}

void CQuestScriptParser::Fail(const std::string& message)
{
    errorLine_ = ahead_.empty() ? scanner_.Line() : ahead_.front().line;
    throw Failure{message};
}

void CQuestScriptParser::Expect(int token)
{
    if (Peek().token == kQuestTokenError)
        Take();
    if (Peek().token != token)
        Fail("parse error");
    Take();
}

bool CQuestScriptParser::Parse()
{
    try {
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

void CQuestScriptParser::Statement()
{
    if (Peek().token == kQuestTokenVariable)
        VariableDefinition();
    else if (Peek().token == kQuest)
        QuestBlock();
    else
        Fail("parse error");
}

void CQuestScriptParser::VariableDefinition()
{
    const std::string name = Take().text;
    Expect('=');
    if (Peek().token == kQuestTokenText) {
        const std::string text = Take().text;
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

void CQuestScriptParser::QuestBlock()
{
    Take();
    Expect('(');
    if (Peek().token != kQuestTokenInteger)
        Expect(kQuestTokenInteger);
    const int32_t key = Take().integer;
    Expect(')');
    Expect('{');
    Section();
    while (Peek().token != '}')
        Section();
    Expect('}');
    Expect(';');
    if (table_.find(key) == table_.end())
        table_[key] = CQuestRecord::Clone(*current_);
    if (trace_)
        trace_("quest " + std::to_string(key) + " defined...\n");
    CQuestRecord::Reset(*current_);
}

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

int32_t CQuestScriptParser::Expression()
{
    std::vector<int64_t> values;
    std::vector<int> operators;  // '(' marks an open parenthesis
    size_t open = 0;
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
        if (result > 2147483647LL || result < -2147483648LL)
            Fail("integer overflow");
        values.back() = result;
    };
    bool operand = true;
    for (;;) {
        if (Peek().token == kQuestTokenError)
            Take();
        const int token = Peek().token;
        if (operand) {
            if (token == kQuestTokenInteger) {
                values.push_back(Take().integer);
                operand = false;
            } else if (token == kQuestTokenVariable) {
                const QuestVariable* variable = variables_.Find(Peek().text);
                if (variable == nullptr)
                    Fail("User Variable NOT Defined");
                if (variable->type != CQuestVariableTable::kInteger)
                    Fail("User Variable Type NOT Matched");
                Take();
                values.push_back(variable->integer);
                operand = false;
            } else if (token == '(') {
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
            break;
        }
    }
    if (open > 0)
        Fail("parse error");
    while (!operators.empty())
        apply();
    return int32_t(values.back());
}

std::string CQuestScriptParser::Text()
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
        return variable->text;
    }
    Fail("parse error");
}

int32_t CQuestScriptParser::Boolean()
{
    if (Peek().token == kTrue || Peek().token == kFalse)
        return Take().token == kTrue ? 1 : 0;
    Fail("parse error");
}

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
        pay.target = uint16_t(Expression());
    }
    return pay;
}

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

void CQuestScriptParser::NpcBlock(QuestNpcInfo& target)
{
    QuestNpcInfo scratch;
    std::memset(&scratch, 0, sizeof scratch);
    Expect('{');
    do {
        const int field = Peek().token;
        if (field == kNpcIndex) {
            Take();
            Expect('=');
            scratch.NPC_INDEX = Expression();
        } else if (field == Kw("NPC_NAME") || field == Kw("PRE_TALK") || field == Kw("MID_TALK") ||
                   field == Kw("FAIL_TALK") || field == Kw("SUCCESS_TALK")) {
            Take();
            Expect('=');
            const std::string text = Text();
            if (field == Kw("NPC_NAME"))
                CopyCut(scratch.NPC_NAME, text);
            else if (field == Kw("PRE_TALK"))
                CopyCut(scratch.PRE_TALK, text);
            else if (field == Kw("MID_TALK"))
                CopyCut(scratch.MID_TALK, text);
            else if (field == Kw("FAIL_TALK"))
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
    target = scratch;
}

void CQuestScriptParser::Entry()
{
    CQuestRecord& r = *current_;
    const int key = Peek().token;
    if (key == Kw("QUEST_NPC_INFO") || key == Kw("C_REQ_MEET_NPC_INFO")) {
        Take();
        NpcBlock(key == Kw("QUEST_NPC_INFO") ? r.QUEST_NPC_INFO : r.C_REQ_MEET_NPC_INFO);
        return;
    }
    if (key < kQuestTokenFirstKeyword || key >= kQuestTokenVariable)
        Fail("parse error");
    Take();
    Expect('=');
    const std::string name = kQuestKeywords[key - kQuestTokenFirstKeyword];

    // Integer fields by their width.
    struct IntField {
        const char* name;
        void* field;
        int width;  // 1, 2 or 4 bytes
    };
    const IntField ints[] = {
        {"QUEST_INDEX", &r.QUEST_INDEX, 4},
        {"QUEST_KIND", &r.QUEST_KIND, 1},
        {"QUEST_TYPE", &r.QUEST_TYPE, 1},
        {"QUEST_START_TYPE", &r.QUEST_START_TYPE, 1},
        {"QUEST_END_TYPE", &r.QUEST_END_TYPE, 1},
        {"QUEST_PARTY_MEMBERS", &r.QUEST_PARTY_MEMBERS, 1},
        {"EVENT_MAP", &r.EVENT_MAP, 2},
        {"S_REQ_UNIT_KIND", &r.S_REQ_UNIT_KIND, 2},
        {"S_START_MAP_INDEX", &r.S_START_MAP_INDEX, 2},
        {"C_PAY_WARP_MAP_INDEX", &r.C_PAY_WARP_MAP_INDEX, 2},
        {"NEXT_QUEST_INDEX", &r.NEXT_QUEST_INDEX, 4},
        {"PARTY_QUEST_MEMBER_COUNT", &r.PARTY_QUEST_MEMBER_COUNT, 4},
        {"TIME_LIMIT_IN_MINUTES", &r.TIME_LIMIT_IN_MINUTES, 4},
        {"S_REQ_GUILD", &r.S_REQ_GUILD, 4},
        {"C_REQ_DEAD_BY_MONSTER", &r.C_REQ_DEAD_BY_MONSTER, 4},
        {"C_PAY_FAME", &r.C_PAY_FAME, 4},
        {"C_PAY_STATUS", &r.C_PAY_STATUS, 4},
        {"C_PAY_EXPERIENCE", &r.C_PAY_EXPERIENCE, 4},
        {"C_PAY_PROPENSITY", &r.C_PAY_PROPENSITY, 4},
        {"C_CINEMA_NUM", &r.C_CINEMA_NUM, 4},
        {"C_PAY_INFLUENCE_TYPE", &r.C_PAY_INFLUENCE_TYPE, 4},
        {"S_REQ_INFLUENCE_TYPE", &r.S_REQ_INFLUENCE_TYPE, 1},
        {"C_PAY_BONUS_STAT", &r.C_PAY_BONUS_STAT, 1},
        {"C_PAY_LEVEL", &r.C_PAY_LEVEL, 1},
    };
    for (const IntField& f : ints) {
        if (name == f.name) {
            const int32_t value = Expression();
            if (f.width == 1)
                *static_cast<uint8_t*>(f.field) = uint8_t(value);
            else if (f.width == 2)
                *static_cast<int16_t*>(f.field) = int16_t(uint16_t(value));
            else
                *static_cast<int32_t*>(f.field) = value;
            Expect(';');
            return;
        }
    }
    const struct {
        const char* name;
        int32_t* field;
    } booleans[] = {
        {"DROP_ITEM_TO_ALL_ATTACK_CHARACTER", &r.DROP_ITEM_TO_ALL_ATTACK_CHARACTER},
        {"DISCARDABLE_QUEST", &r.DISCARDABLE_QUEST},
        {"BI_QUEST_ATTRI_IS_CITYWAR", &r.BI_QUEST_ATTRI_IS_CITYWAR},
        {"BI_QUEST_ATTRI_NEVER_COMPLETION_BY_USER", &r.BI_QUEST_ATTRI_NEVER_COMPLETION_BY_USER},
        {"S_START_PARTY_WARP_FLAG", &r.S_START_PARTY_WARP_FLAG},
    };
    for (const auto& f : booleans) {
        if (name == f.name) {
            *f.field = Boolean();
            Expect(';');
            return;
        }
    }
    const struct {
        const char* name;
        QuestRange* field;
    } ranges[] = {
        {"S_REQ_LEVEL", &r.S_REQ_LEVEL},           {"S_REQ_ATTACK_PART", &r.S_REQ_ATTACK_PART},
        {"S_REQ_DEFENSE_PART", &r.S_REQ_DEFENSE_PART}, {"S_REQ_FUEL_PART", &r.S_REQ_FUEL_PART},
        {"S_REQ_SOUL_PART", &r.S_REQ_SOUL_PART},   {"S_REQ_SHIELD_PART", &r.S_REQ_SHIELD_PART},
        {"S_REQ_DODGE_PART", &r.S_REQ_DODGE_PART},
    };
    for (const auto& f : ranges) {
        if (name == f.name) {
            *f.field = Range();
            Expect(';');
            return;
        }
    }

    if (name == "QUEST_NAME") {
        CopyCut(r.QUEST_NAME, Text());
    } else if (name == "DESCRIPTION") {
        CopyCut(r.DESCRIPTION, Text());
    } else if (name == "C_PAY_BONUS_SKILL_POINT") {
        Expression();
    } else if (name == "S_REQ_QUEST_INDEX") {
        r.S_REQ_QUEST_INDEX.push_back(Expression());
    } else if (name == "S_REQ_RECV_QUEST_INDEX") {
        r.S_REQ_RECV_QUEST_INDEX.push_back(Expression());
    } else if (name == "S_REQ_ITEM") {
        r.S_REQ_ITEM.push_back(ItemCount());
    } else if (name == "S_DEL_ITEM") {
        r.S_DEL_ITEM.push_back(ItemCount());
    } else if (name == "C_DEL_ITEM") {
        r.C_DEL_ITEM.push_back(ItemCount());
    } else if (name == "C_REQ_ITEM") {
        const QuestItemCount need = ItemCount();
        if (Peek().token == kFrom)
            ItemSource(need);
        else
            r.C_REQ_ITEM.push_back(need);
    } else if (name == "C_REQ_MONSTER") {
        r.C_REQ_MONSTER.push_back(ItemCount());
    } else if (name == "S_PAY_ITEM") {
        r.S_PAY_ITEM.push_back(PayItem());
    } else if (name == "C_PAY_ITEM") {
        r.C_PAY_ITEM.push_back(PayItem());
    } else if (name == "S_REQ_START_AREA") {
        r.S_REQ_START_AREA = Area();
    } else if (name == "C_REQ_MEET_MAP_AREA") {
        r.C_REQ_MEET_MAP_AREA = Area();
    } else if (name == "C_REQ_MEET_OBJ_INDEX") {
        r.C_REQ_MEET_OBJ_INDEX = Expression();
        r.C_REQ_MEET_OBJ_AREA = Area();
    } else if (name == "C_RANDOM_PAY_ITEM") {
        RandomPay();
    } else if (name == "C_MIX_ITEM") {
        Mix();
    } else {
        Fail("parse error");
    }
    Expect(';');
}

int ParseQuestScript(const char* head, size_t headLength, const char* entry, size_t entryLength,
                     QuestTable& table, const QuestScriptTrace& trace)
{
    CQuestScriptScanner scanner;
    scanner.Reset(reinterpret_cast<const uint8_t*>(head), headLength,
                  reinterpret_cast<const uint8_t*>(entry), entryLength);
    CQuestScriptParser parser(scanner, table, CQuestVariableTable::Global(), trace);
    return parser.Parse() ? 1 : 0;
}
