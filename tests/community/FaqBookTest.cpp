// The FAQ files' reading, the keyword search with its rows and the answer's word wrap.
#include "windows/community/FaqBook.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The length is passed along with the bytes, so a text whose last line lacks a newline is read to
// its end.
CFaqBook Parse(const std::string& text)
{
    CFaqBook book;
    book.LoadText(text.data(), text.size());
    return book;
}

std::vector<std::string> Questions(const CFaqBook& book)
{
    std::vector<std::string> out;
    for (const FaqEntry& e : book.entries)
        out.emplace_back(e.question);
    return out;
}

std::vector<std::string> RowTexts(const std::vector<FaqRow>& rows)
{
    std::vector<std::string> out;
    for (const FaqRow& r : rows)
        out.push_back(r.text);
    return out;
}

// Goes through c_str() because WrapText takes no length and relies on the terminating zero.
std::vector<std::string> Wrap(const std::string& text)
{
    std::vector<std::string> lines;
    CFaqBook::WrapText(text.c_str(), lines);
    return lines;
}

// "가" in the Korean code page, two bytes.
const std::string kWide = "\xB0\xA1";

} // namespace

TEST(FaqBook, LinesMakeEntriesOnlyAsAQuestionFollowedByItsAnswer)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> questions;
        std::vector<std::string> answers;
    };
    // In "   Q:   spaced  q" the blanks before the token and one blank after the colon go; the
    // other two stay, which gives "  spaced  q". An answer line completes an entry only while a
    // question is open, so "A: early" and "A: later" yield nothing.
    const std::vector<Case> cases = {
        {"a comment between question and answer", "Q: one?\nsome other words\nA: yes\n", {"one?"}, {"yes"}},
        {"lower-case tokens", "q: low?\na: fine\n", {"low?"}, {"fine"}},
        {"no blank after the colon", "Q:glued\nA: lost\n", {}, {}},
        {"a second question replaces the first", "Q: first\nQ: second\nA: ans\n", {"second"}, {"ans"}},
        {"an answer without a question waits and is overwritten",
         "A: early\nA: later\nQ: q\nA: final\n", {"q"}, {"final"}},
        {"a question left open at the end is dropped", "Q: a\nA: b\nQ: open\n", {"a"}, {"b"}},
        {"leading blanks, inner blanks kept", "   Q:   spaced  q\n\tA: x  y\n", {"  spaced  q"}, {"x  y"}},
        {"a token alone or with one blank is skipped", "Q:\nQ: \nQ: real\nA:\nA: \nA: r\n", {"real"}, {"r"}},
        {"CR LF line ends", "Q: crlf?\r\nA: yes\r\n", {"crlf?"}, {"yes"}},
        {"a last line without its end", "Q: q\nA: end", {"q"}, {"end"}},
        {"blank lines and tokens of other words", "\n   \nQA: no\nQ: k\nAA: no\nA: v\n", {"k"}, {"v"}},
    };
    for (const Case& c : cases) {
        const CFaqBook book = Parse(c.text);
        EXPECT_EQ(Questions(book), c.questions) << c.name;
        std::vector<std::string> answers;
        for (const FaqEntry& e : book.entries)
            answers.emplace_back(e.answer);
        EXPECT_EQ(answers, c.answers) << c.name;
    }
}

// A question of up to 103 bytes stays whole. A longer one keeps two pieces of at most 51 bytes
// each plus "...", so single-byte text ends up at 51 + 51 + 3 = 105 bytes. A piece stops before a
// two-byte character that would pass its end, so it can be shorter.
TEST(FaqBook, LongQuestionsKeepTwoPiecesOfWholeCharacters)
{
    std::string q120;
    for (int i = 0; q120.size() < 120; ++i)
        q120 += char('a' + i % 26);
    // Bytes 110 to 115 lie past the 102 that are kept, so this word vanishes with the cut and the
    // search at the end must not find it.
    q120.replace(110, 6, "secret");
    const std::string q103(103, 'x');
    const std::string q104(104, 'y');
    // A double-byte question whose first piece would end inside a character at byte 51.
    std::string wide = "Fu";
    while (wide.size() < 110)
        wide += kWide;
    const CFaqBook book = Parse("Q: " + q120 + "\nA: a\nQ: " + q103 + "\nA: b\nQ: " + q104 + "\nA: c\nQ: " + wide + "\nA: d\n");
    ASSERT_EQ(4u, book.entries.size());
    EXPECT_EQ(q120.substr(0, 102) + "...", book.entries[0].question);
    EXPECT_EQ(q103, book.entries[1].question);
    EXPECT_EQ(q104.substr(0, 102) + "...", book.entries[2].question);
    // 2 + 24 characters = 50 bytes (the next one would end at byte 52), then 25 more
    // characters (50 bytes).
    EXPECT_EQ(wide.substr(0, 50) + wide.substr(50, 50) + "...", book.entries[3].question);

    std::vector<FaqRow> rows;
    book.Search("secret", rows);
    // A search without a match still yields one row, the notice, so the list is compared with that
    // text and not with an empty list.
    EXPECT_EQ(RowTexts(rows), std::vector<std::string>{CFaqBook::kNoResults}) << "the lost tail is not searched";
}

TEST(FaqBook, LinesLongerThanTheBufferAreReadToTheirEndAndCopiesStayBounded)
{
    // A 5000-byte answer line whose text past byte 2047 looks like a question line: it is
    // still the answer's line and must not start an entry of its own.
    std::string longAnswer = "A: " + std::string(2100, 'z') + "\nQ: hidden\nA: " + std::string(2900, 'w');
    // The first answer line is 3 + 2100 = 2103 bytes long, so bytes 2047 to 2050 lie inside it. A
    // reader that took the rest of a long line for a new one would find "Q: x" at its start and
    // list a question "x".
    longAnswer.replace(2047, 4, "Q: x");
    const CFaqBook book = Parse("Q: first\n" + longAnswer + "\nQ: after\nA: fine\n" + std::string(9000, 'Q') + "\nQ: last\nA: l\n");
    EXPECT_EQ(Questions(book), (std::vector<std::string>{"first", "hidden", "after", "last"}));
    EXPECT_EQ(1023u, book.entries[0].answer.size());
    EXPECT_EQ(1023u, book.entries[1].answer.size());
    EXPECT_EQ(std::string("fine"), book.entries[2].answer);

    // The same bytes fed through the file reader in its chunks.
    const std::string path = ::testing::TempDir() + "faq-long.txt";
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    const std::string text = "Q: first\n" + longAnswer + "\nQ: after\nA: fine\n";
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    CFaqBook fromFile;
    EXPECT_TRUE(fromFile.LoadFile(path.c_str()));
    EXPECT_EQ(Questions(fromFile), (std::vector<std::string>{"first", "hidden", "after"}));
    std::remove(path.c_str());
    EXPECT_FALSE(fromFile.LoadFile((path + ".missing").c_str()));
    EXPECT_EQ(3u, fromFile.entries.size()) << "a missing file adds nothing";
}

// Rows are numbered by match, not by entry: entries 1, 3, 4 and 5 hold "fuel" and become Q0 to Q3.
// A split question takes a second, indented row without a number, so four matches fill six rows.
TEST(FaqBook, SearchNumbersMatchesAndSplitsLongQuestionsIntoTwoRows)
{
    const std::string long60 = "How far can a gear fly on one tank of fuel when boosting";   // 56 bytes
    ASSERT_EQ(56u, long60.size());
    std::string wideQuestion = "fuel ";
    while (wideQuestion.size() < 60)
        wideQuestion += kWide;
    const CFaqBook book = Parse("Q: nothing here\nA: 0\nQ: fuel price?\nA: one\nQ: other\nA: 2\nQ: " + long60 +
                                "\nA: three\nQ: " + wideQuestion + "\nA: four\nQ: exactly fifty-two bytes long question about fuel, ok\nA: five\n");
    ASSERT_EQ(6u, book.entries.size());
    ASSERT_EQ(52u, book.entries[5].question.size());
    std::vector<FaqRow> rows;
    book.Search("fuel", rows);
    const std::vector<std::string> expected = {
        "[Q0] fuel price?",
        "[Q1] " + long60.substr(0, 51),
        "   " + long60.substr(51),
        // "fuel " and 23 characters: 51 bytes; the next character would pass byte 51.
        "[Q2] " + wideQuestion.substr(0, 51),
        "   " + wideQuestion.substr(51),
        "[Q3] exactly fifty-two bytes long question about fuel, ok",
    };
    EXPECT_EQ(RowTexts(rows), expected);
    EXPECT_STREQ("one", book.AnswerOf(rows[0]));
    EXPECT_STREQ("three", book.AnswerOf(rows[1]));
    EXPECT_STREQ("three", book.AnswerOf(rows[2]));
    EXPECT_STREQ("five", book.AnswerOf(rows[5]));

    rows.clear();
    book.Search("Fuel", rows);
    ASSERT_EQ(1u, rows.size()) << "the search is case-sensitive";
    // The text starts with a backslash and the letter r as two characters, not with a carriage
    // return.
    EXPECT_STREQ("\\r No results found.!", rows[0].text);
    EXPECT_STREQ("", book.AnswerOf(rows[0]));
}

TEST(FaqBook, WrapLimitAndLines)
{
    // Lengths 40, 50 and 60 get the short limits 25, 31 and 39, while 39 and 61, just outside, get
    // 59; the pairs 39/40 and 60/61 fix both edges of the range.
    EXPECT_EQ(59u, CFaqBook::WrapLimit(39));
    EXPECT_EQ(25u, CFaqBook::WrapLimit(40));
    EXPECT_EQ(31u, CFaqBook::WrapLimit(50));
    EXPECT_EQ(39u, CFaqBook::WrapLimit(60));
    EXPECT_EQ(59u, CFaqBook::WrapLimit(61));

    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // The lines joined together give the text back byte for byte: a blank at a break stays at the
    // end of its line. In the 61-byte case "twel." would bring the first line's 56 bytes to 61,
    // past 59. A line can still exceed the limit, as the 70-byte second line of the long word
    // shows.
    const std::vector<Case> cases = {
        // 26 bytes, two sentences: below the limit of 59.
        {"Go north. Then turn right.", {"Go north. Then turn right."}},
        // 50 bytes: L = 31. The blank at 30 is remembered; the one at 35 ends the first
        // line with it.
        {"Press the key to open the map. Then choose a city.",
         {"Press the key to open the map. ", "Then choose a city."}},
        // 61 bytes: L = 59.
        {"One two three four five six seven eight nine ten eleven twel.",
         {"One two three four five six seven eight nine ten eleven ", "twel."}},
        // The first break lies beyond the limit: the first line is the first byte alone;
        // the break met there ends the next line at the text's end.
        {std::string(70, 'a') + " end", {"a", std::string(69, 'a') + " ", "end"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Wrap(c.text), c.lines) << c.text;
    // The limits named above belong to these exact lengths; an edited text that is a byte longer
    // or shorter could wrap by another limit, and these checks tell.
    ASSERT_EQ(50u, cases[1].text.size());
    ASSERT_EQ(61u, cases[2].text.size());
}

TEST(FaqBook, TheSampleFilesHoldEveryKindOfLine)
{
    const char* root = std::getenv("YVEX_SOURCE_DIR");
    // Stops here when the variable is unset, because building a std::string from a null pointer is
    // undefined.
    ASSERT_NE(nullptr, root);
    CFaqBook book;
    ASSERT_TRUE(book.LoadFile((std::string(root) + "/data/sample/faq/FAQ_MAIN.txt").c_str()));
    // Taken between the two loads: the second file adds its entries after the first one's, 6 + 3 =
    // 9, so indexes from 6 on belong to FAQ_SUB.txt.
    const size_t mainEntries = book.entries.size();
    ASSERT_TRUE(book.LoadFile((std::string(root) + "/data/sample/faq/FAQ_SUB.txt").c_str()));
    const std::vector<std::string> q = Questions(book);
    ASSERT_EQ(6u, mainEntries);
    ASSERT_EQ(9u, q.size());
    EXPECT_EQ("How do I fly forward?", q[0]);
    EXPECT_EQ("how do I land in a city?", q[2]);
    EXPECT_EQ("Where do I repair my gear?", q[3]) << "the second question replaced the first";
    EXPECT_EQ(105u, q[5].size());
    EXPECT_EQ("...", q[5].substr(102));
    EXPECT_EQ('F', q[6][0]);
    EXPECT_EQ("...", q[6].substr(q[6].size() - 3));
    std::vector<FaqRow> rows;
    // The capital letter leaves out q[2], which begins with "how", and the row numbers close up
    // over the gap.
    book.Search("How", rows);
    EXPECT_EQ(RowTexts(rows), (std::vector<std::string>{"[Q0] How do I fly forward?", "[Q1] How do I fire my weapons?",
                                                        "[Q2] How do I talk to my formation?",
                                                        "[Q3] How do I open the FAQ window?"}));
}
