/*
 * Feeds script texts to ParseQuestScript and checks the three things a parse leaves behind: the
 * result code, the quest table and the reported lines. A test passes a whole entry, or statements
 * wrapped by Quest, to Parse, which gathers the outcome in a fresh ParseRun. User variables are
 * the exception to that fresh start: they live in a global table that is not cleared between
 * calls. A variable name used in one test must therefore not be given another meaning in a later
 * one.
 */
#include "gamedata/QuestScriptParser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Result is 1 when the whole input was accepted and 0 after an error. The table may hold quests
// even at 0, since blocks completed before the error stay in it.
struct ParseRun {
    int result = 0;
    QuestTable table;
    std::vector<std::string> lines;
};

ParseRun Parse(const std::string& entry, const std::string& head = std::string())
{
    ParseRun run;
    // Lengths are passed explicitly, so the input may hold any byte and needs no terminating zero.
    // The callback appends during the call, which keeps the lines in the order they were reported.
    run.result = ParseQuestScript(head.data(), head.size(), entry.data(), entry.size(), run.table,
                                  [&](const std::string& line) { run.lines.push_back(line); });
    return run;
}

// The empty case is answered here because back() on an empty vector is undefined; a run that
// reported nothing then fails its comparison instead.
std::string LastLine(const ParseRun& run) { return run.lines.empty() ? std::string() : run.lines.back(); }

// The closing line feed matters twice: blocks joined together occupy one line each, which fixes
// the line number in an error message, and a comment may follow on a line of its own.
std::string Quest(int number, const std::string& entries)
{
    return "quest (" + std::to_string(number) + ") { BASIC_INFO { " + entries + " }; };\n";
}

TEST(QuestScript, AQuestWithOnlyANameKeepsEveryDefault)
{
    ParseRun run = Parse("quest (5) { BASIC_INFO { QUEST_NAME = 'It''s'; }; };");
    ASSERT_EQ(run.result, 1);
    ASSERT_EQ(run.table.count(5), 1u);
    const CQuestRecord& q = *run.table[5];
    EXPECT_STREQ(q.QUEST_NAME, "It's");
    // The 5 in brackets is only the key in the table. QUEST_INDEX is a separate field and stays 0
    // until a statement sets it.
    EXPECT_EQ(q.QUEST_INDEX, 0);
    EXPECT_EQ(q.DISCARDABLE_QUEST, 1);
    EXPECT_EQ(q.S_REQ_INFLUENCE_TYPE, 255);
    EXPECT_EQ(q.S_REQ_LEVEL.minimum, 0);
    // A range that was never written accepts everything from 0 up to the largest int32_t, so it
    // excludes no value in that span.
    EXPECT_EQ(q.S_REQ_LEVEL.maximum, 2147483647);
    EXPECT_EQ(q.S_REQ_DODGE_PART.maximum, 2147483647);
    EXPECT_EQ(LastLine(run), "quest 5 defined...\n");
}

TEST(QuestScript, SectionsRangesAndCounts)
{
    struct Case {
        std::string entries;
        int result;
    };
    // A section may be empty, but a quest without any section is refused.
    EXPECT_EQ(Parse("quest (1) { START_REQ { }; };").result, 1);
    EXPECT_EQ(Parse("quest (1) { };").result, 0);

    // An open end of a range keeps its default: (10 ~) gives 10 to 2147483647 and (~ 20) gives 0
    // to 20. A single number sets both ends, so (15) matches 15 alone.
    ParseRun run = Parse("quest (2) { START_REQ { S_REQ_LEVEL = (10 ~); S_REQ_ATTACK_PART = (~ 20);"
                         " S_REQ_DEFENSE_PART = (15); S_REQ_FUEL_PART = (3 ~ 4);"
                         " S_REQ_ITEM = 7000001 (ALL); S_REQ_ITEM = 7000002 (2 * 3); }; };");
    ASSERT_EQ(run.result, 1);
    const CQuestRecord& q = *run.table[2];
    EXPECT_EQ(q.S_REQ_LEVEL.minimum, 10);
    EXPECT_EQ(q.S_REQ_LEVEL.maximum, 2147483647);
    EXPECT_EQ(q.S_REQ_ATTACK_PART.minimum, 0);
    EXPECT_EQ(q.S_REQ_ATTACK_PART.maximum, 20);
    EXPECT_EQ(q.S_REQ_DEFENSE_PART.minimum, 15);
    EXPECT_EQ(q.S_REQ_DEFENSE_PART.maximum, 15);
    EXPECT_EQ(q.S_REQ_FUEL_PART.maximum, 4);
    ASSERT_EQ(q.S_REQ_ITEM.size(), 2u);
    // ALL is stored as the largest int32_t rather than in a flag of its own, so code that reads
    // counts has to expect that value.
    EXPECT_EQ(q.S_REQ_ITEM[0].count, 2147483647);
    EXPECT_EQ(q.S_REQ_ITEM[1].count, 6);
}

TEST(QuestScript, ExpressionsFollowTheirPrecedence)
{
    // The precedence differs from C. In 8 OR 6 AND 3 the OR goes first: 14 AND 3 is 2, where C
    // would give 10. In 2 * 3 AND 1 the AND binds tighter than the product: 2 * 1 is 2, where C
    // would give 0. Division groups from the left and truncates toward zero, so -7 / 2 is -3. The
    // smallest value is written as a subtraction because 2147483648 does not fit an int32_t.
    const struct {
        const char* expression;
        int32_t value;
    } cases[] = {
        {"1 + 2 * 3", 7},   {"8 OR 6 AND 3", 2}, {"2 * 3 AND 1", 2}, {"10 - 5", 5},
        {"(1 + 2) * 3", 9}, {"-7 / 2", -3},      {"20 / 2 / 5", 2},  {"((((4))))", 4},
        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
    };
    for (const auto& c : cases) {
        ParseRun run = Parse(Quest(1, std::string("QUEST_INDEX = ") + c.expression + ";"));
        // Asserted before the table is read, because a failed parse leaves no quest 1 to look at.
        ASSERT_EQ(run.result, 1) << c.expression << " " << LastLine(run);
        EXPECT_EQ(run.table[1]->QUEST_INDEX, c.value) << c.expression;
    }
}

TEST(QuestScript, ErrorsEndTheParseWithTheirMessage)
{
    // Several cases sit just beside accepted input: 10-5 fails where 10 - 5 with spaces is valid,
    // and $x fails where $xy is accepted. The overflow cases leave int32_t by calculation: 65536 *
    // 65536 is 2 to the 32nd, and -2147483648 / -1 would be 2147483648, one above the maximum.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"$ab = 'abc'; " + Quest(1, "QUEST_INDEX = $ab;"), "User Variable Type NOT Matched"},
        {Quest(1, "QUEST_NAME = $nobody;"), "User Variable NOT Defined"},
        {"$qa = $qb;", "User Variable NOT Defined"},
        {"$x = 5;", "parse error"},
        {Quest(1, "QUEST_INDEX = 4 >= 3;"), "parse error"},
        {Quest(1, "QUEST_INDEX = 10-5;"), "parse error"},
        {Quest(1, "QUEST_INDEX = 1 / 0;"), "divided by zero"},
        {Quest(1, "QUEST_INDEX = 2147483648;"), "integer overflow"},
        {Quest(1, "QUEST_INDEX = 65536 * 65536;"), "integer overflow"},
        {Quest(1, "QUEST_INDEX = -2147483648 / -1;"), "integer overflow"},
        {Quest(1, "QUESTX = 1;"), "parse error"},
        {Quest(1, "quest_ = 1;"), "parse error"},
        {"quest (1) { BASIC_INFO { QUEST_NAME = 'broken\nline'; }; };", "parse error"},
        {Quest(1, "QUEST_INDEX = 1;") + "# no line feed", "parse error"},
        {"", "parse error"},
        {Quest(1, "QUEST_NAME = '" + std::string(256, 'a') + "';"), "text too long"},
        {"$" + std::string(256, 'v') + " = 1;", "variable name too long"},
        {Quest(1, "QUEST_INDEX = " + std::string(20000, '(') + "1" + std::string(20000, ')') + ";"),
         "parser stack overflow"},
    };
    for (const auto& c : cases) {
        ParseRun run = Parse(c.text);
        EXPECT_EQ(run.result, 0) << c.text.substr(0, 80);
        // Finding the text at position 0 makes this a prefix test, so the line number after it is
        // left open. The cut to 80 characters keeps the very long inputs out of the failure
        // output.
        EXPECT_EQ(LastLine(run).rfind("Error: " + c.message + " at line ", 0), 0u)
            << c.text.substr(0, 80) << " -> " << LastLine(run);
    }
}

TEST(QuestScript, VariablesKeepTheirFirstValueAndCopyTheirType)
{
    // The second assignment to $xy changes nothing, so QUEST_INDEX becomes 5 * 2 = 10. $ty takes
    // over a text and $n2 a number, each usable only where its type fits.
    ParseRun run = Parse("$xy = 5; $xy = 7; $tx = 'name'; $ty = $tx; $n2 = $xy;\n" +
                         Quest(9, "QUEST_INDEX = $xy * 2; QUEST_NAME = $ty; NEXT_QUEST_INDEX = $n2;"));
    ASSERT_EQ(run.result, 1) << LastLine(run);
    EXPECT_EQ(run.table[9]->QUEST_INDEX, 10);
    EXPECT_STREQ(run.table[9]->QUEST_NAME, "name");
    EXPECT_EQ(run.table[9]->NEXT_QUEST_INDEX, 5);
    EXPECT_EQ(run.lines[0], "user variable xy = 5\n");
    // The repeated assignment is reported too, but with the value kept, 5, and not the 7 that was
    // written.
    EXPECT_EQ(run.lines[1], "user variable xy = 5\n");
    EXPECT_EQ(run.lines[2], "user variable tx = name\n");
}

TEST(QuestScript, CommentsTextsAndTheEndMark)
{
    // 0xFF inside a comment or a text is an ordinary byte; a bare one ends the input.
    std::string entry = "# comment \xFF\n" + Quest(3, "QUEST_NAME = 'a\xFF" "b';");
    ParseRun run = Parse(entry);
    ASSERT_EQ(run.result, 1) << LastLine(run);
    // The literal is split because a hex escape takes in every hex digit that follows, and b is
    // one.
    EXPECT_STREQ(run.table[3]->QUEST_NAME, "a\xFF" "b");
    run = Parse(Quest(4, "QUEST_INDEX = 1;") + "\xFF" + "garbage that is never read");
    EXPECT_EQ(run.result, 1);
    // Carriage returns are dropped.
    run = Parse("quest (6)\r\n{ BASIC_INFO { QUEST_NAME = 'x\ry'; };\r\n};\r\n");
    ASSERT_EQ(run.result, 1);
    EXPECT_STREQ(run.table[6]->QUEST_NAME, "xy");
    // An unterminated text at the very end stays inside the buffer.
    EXPECT_EQ(Parse("quest (7) { BASIC_INFO { QUEST_NAME = 'open").result, 0);
}

TEST(QuestScript, EveryEntryFormStoresItsValues)
{
    // The head is parsed ahead of the entry in the same call, so $map resolves to 3001 in the
    // start area below.
    const std::string head = "$map = 3001;\n";
    const std::string text =
        "quest (20) {\n"
        " BASIC_INFO { QUEST_INDEX = 20; QUEST_KIND = 258; QUEST_PARTY_MEMBERS = 2;"
        "  QUEST_NPC_INFO { NPC_INDEX = 11; NPC_NAME = 'Ada'; SUCCESS_TALK = 'Done'; };"
        "  DESCRIPTION = 'Go.'; EVENT_MAP = 70000; TIME_LIMIT_IN_MINUTES = 10; DISCARDABLE_QUEST = FALSE;"
        "  BI_QUEST_ATTRI_IS_CITYWAR = TRUE; };\n"
        " START_REQ { S_REQ_UNIT_KIND = 15; S_REQ_QUEST_INDEX = 1; S_REQ_RECV_QUEST_INDEX = 2;"
        "  S_REQ_INFLUENCE_TYPE = 6; S_REQ_START_AREA = AREA $map (X 100, Y 200, R 50); };\n"
        " START_ACTION { S_PAY_ITEM = 7000010 (1) PER 3 ATTACH TO 4; S_PAY_ITEM = 7000020 (2);"
        "  S_DEL_ITEM = 7000030 (1); S_START_MAP_INDEX = 3002; S_START_PARTY_WARP_FLAG = TRUE; };\n"
        " COMPLETION_REQ { C_REQ_ITEM = 7000040 (5);"
        "  C_REQ_ITEM = 7000050 (3) FROM MONSTER (2001100, 1 ~ 2, PROB_10K (5000)) AREA 3001;"
        "  C_REQ_ITEM = 7000060 (1) FROM CHARACTER (1, 300, 1 ~ 1, PROB_100 (50));"
        "  C_REQ_MONSTER = 2001100 (10); C_REQ_MEET_MAP_AREA = AREA 3001;"
        "  C_REQ_MEET_OBJ_INDEX = 99 AREA 3001 (X 1, Y 2, R 3); C_REQ_DEAD_BY_MONSTER = 1;"
        "  C_REQ_MEET_NPC_INFO { NPC_INDEX = 12; FAIL_TALK = 'No'; }; };\n"
        " COMPLETION_ACTION { C_PAY_ITEM = 7000070 (1); C_PAY_BONUS_STAT = 3; C_PAY_BONUS_SKILL_POINT = 9;"
        "  C_PAY_FAME = 5; C_PAY_LEVEL = 1; C_PAY_EXPERIENCE = 1000; C_DEL_ITEM = 7000040 (ALL);"
        "  C_RANDOM_PAY_ITEM = 1 (1, 1) OR 2 (1, 1) OR 3 (1, 1) OR 4 (1, 1) OR 5 (1, 1) OR 6 (1, 1)"
        "   OR 7 (1, 1) OR 8 (1, 1) OR 9 (1, 1) OR 10 (1, 1) OR 11 (1, 1) OR 12 (1, 1) PER 100;"
        "  C_MIX_ITEM = 1 (2) + 3 (4) + 5 (6) + 7 (8) + 9 (10) + 11 (12) -> 7000080 PROB_256 (128); };\n"
        "};\n";
    ParseRun run = Parse(text, head);
    ASSERT_EQ(run.result, 1) << LastLine(run);
    const CQuestRecord& q = *run.table[20];
    EXPECT_EQ(q.QUEST_KIND, 2);  // low byte
    EXPECT_EQ(q.QUEST_NPC_INFO.NPC_INDEX, 11);
    EXPECT_STREQ(q.QUEST_NPC_INFO.NPC_NAME, "Ada");
    EXPECT_STREQ(q.QUEST_NPC_INFO.SUCCESS_TALK, "Done");
    // Values too wide for their field are cut without an error: 70000 - 65536 leaves 4464 here,
    // just as 258 - 256 left 2 above.
    EXPECT_EQ(q.EVENT_MAP, int16_t(70000 & 0xFFFF));
    EXPECT_EQ(q.DISCARDABLE_QUEST, 0);
    EXPECT_EQ(q.BI_QUEST_ATTRI_IS_CITYWAR, 1);
    EXPECT_EQ(q.S_REQ_START_AREA.mapIndex, 3001);
    EXPECT_EQ(q.S_REQ_START_AREA.radius, 50);
    ASSERT_EQ(q.S_PAY_ITEM.size(), 2u);
    EXPECT_EQ(q.S_PAY_ITEM[0].per, 3);
    EXPECT_EQ(q.S_PAY_ITEM[0].attach, 1);
    EXPECT_EQ(q.S_PAY_ITEM[0].target, 4);
    // Without ATTACH TO the target is 0xFFFF, and without PER the field is 0.
    EXPECT_EQ(q.S_PAY_ITEM[1].target, 0xFFFF);
    EXPECT_EQ(q.S_PAY_ITEM[1].per, 0);
    // Of the three C_REQ_ITEM statements only the one without FROM lands in this list. Each of the
    // other two adds an item source, plus a monster or a character drop.
    ASSERT_EQ(q.C_REQ_ITEM.size(), 1u);
    ASSERT_EQ(q.itemSources.size(), 2u);
    EXPECT_EQ(q.itemSources[0].monster, 2001100);
    EXPECT_EQ(q.itemSources[0].area.mapIndex, 3001);
    // An AREA with a map alone marks its coordinates with -1. With no AREA at all the map index is
    // 0 as well.
    EXPECT_EQ(q.itemSources[0].area.x, -1);
    EXPECT_EQ(q.itemSources[1].monster, 0);
    EXPECT_EQ(q.itemSources[1].area.mapIndex, 0);
    EXPECT_EQ(q.itemSources[1].area.radius, -1);
    ASSERT_EQ(q.monsterDrops.size(), 1u);
    EXPECT_EQ(q.monsterDrops[0].probability, 5000);
    EXPECT_EQ(q.monsterDrops[0].maximum, 2);
    ASSERT_EQ(q.characterDrops.size(), 1u);
    EXPECT_EQ(q.characterDrops[0].filterB, 300);
    EXPECT_EQ(q.C_REQ_MONSTER[0].count, 10);
    EXPECT_EQ(q.C_REQ_MEET_MAP_AREA.x, -1);
    EXPECT_EQ(q.C_REQ_MEET_OBJ_INDEX, 99);
    EXPECT_EQ(q.C_REQ_MEET_OBJ_AREA.radius, 3);
    EXPECT_STREQ(q.C_REQ_MEET_NPC_INFO.FAIL_TALK, "No");
    EXPECT_EQ(q.C_PAY_BONUS_STAT, 3);
    EXPECT_EQ(q.C_DEL_ITEM[0].count, 2147483647);
    ASSERT_EQ(q.C_RANDOM_PAY_ITEM.size(), 1u);
    // Twelve alternatives were written and the first ten are kept; the surplus is dropped without
    // failing the parse, and the PER after it is still read.
    EXPECT_EQ(q.C_RANDOM_PAY_ITEM[0].entryCount, 10);
    EXPECT_EQ(q.C_RANDOM_PAY_ITEM[0].entries[9].item, 10);
    EXPECT_EQ(q.C_RANDOM_PAY_ITEM[0].per, 100);
    ASSERT_EQ(q.C_MIX_ITEM.size(), 1u);
    // The same holds for mixes: six sources are written, five stay, and the result and probability
    // behind them are still stored.
    EXPECT_EQ(q.C_MIX_ITEM[0].sourceCount, 5);
    EXPECT_EQ(q.C_MIX_ITEM[0].resultItem, 7000080);
    EXPECT_EQ(q.C_MIX_ITEM[0].probability, 128);
}

TEST(QuestScript, BlocksBeforeAnErrorStayAndTheFirstKeyWins)
{
    ParseRun run = Parse(Quest(1, "QUEST_INDEX = 1;") + Quest(1, "QUEST_INDEX = 2;") + Quest(3, "QUEST_INDEX = ;"));
    EXPECT_EQ(run.result, 0);
    ASSERT_EQ(run.table.size(), 1u);
    EXPECT_EQ(run.table[1]->QUEST_INDEX, 1);
    EXPECT_EQ(LastLine(run), "Error: parse error at line 3\n");
    // The next call starts afresh: no field of the failed block leaks into it.
    run = Parse("quest (4) { BASIC_INFO { QUEST_INDEX = 4; QUEST_NAME = 'x'; QUEST_KIND = ; }; };");
    EXPECT_EQ(run.result, 0);
    run = Parse(Quest(5, "QUEST_INDEX = 5;"));
    ASSERT_EQ(run.result, 1);
    // The failed quest 4 had already read its name 'x' when the error came; quest 5 sets none and
    // must show the empty default.
    EXPECT_STREQ(run.table[5]->QUEST_NAME, "");
}

}  // namespace
