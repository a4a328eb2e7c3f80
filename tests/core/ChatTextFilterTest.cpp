#include "core/services/ChatTextFilter.h"

#include "core/services/BannedWordFilter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

struct Filtered {
    int result;
    std::string text;
    int matches;
    int masked;
};

// Filters a copy held in a heap block of exactly the text's size, so any write past
// the terminator is caught by the address sanitizer.
Filtered FilterCopy(const CBannedWordFilter& filter, const std::string& input)
{
    std::unique_ptr<char[]> text(new char[input.size() + 1]);
    std::memcpy(text.get(), input.c_str(), input.size() + 1);
    Filtered f;
    f.matches = -1;
    f.masked = -1;
    f.result = FilterChatText(filter, text.get(), &f.matches, &f.masked);
    f.text.assign(text.get(), input.size());  // every byte, zeros included
    return f;
}

CBannedWordFilter& Words()
{
    static CBannedWordFilter filter;
    static bool filled = false;
    if (!filled) {
        filter.AddWord("foo");
        filter.AddWord("bad word");
        filled = true;
    }
    return filter;
}

std::string Zeros(size_t n) { return std::string(n, '\0'); }

}  // namespace

TEST(ChatTextFilter, CleanTextKeepsItsEscapes)
{
    const Filtered f = FilterCopy(Words(), "\\rhello \\gthere\\ you");
    EXPECT_EQ(f.result, 1);
    EXPECT_EQ(f.matches, 0);
    EXPECT_EQ(f.masked, 0);
    EXPECT_EQ(f.text, "\\rhello \\gthere\\ you");
}

TEST(ChatTextFilter, MaskedTextLosesItsEscapes)
{
    const struct { const char* input; const char* masked; int matches; int bytes; } cases[] = {
        // Escapes go with their letters; a lone backslash goes alone; the rest of the
        // text's bytes are cleared.
        {"\\ra foo", "a ***", 1, 3},
        {"\\yFoO\\w!", "***!", 1, 3},
        {"x\\zfoo", "xz***", 1, 3},
        {"bad\\r word", "********", 1, 8},
        {"foo foo", "*******", 2, 7},  // the space after a word is masked with it
        {"foo, foo", "***, ***", 2, 6},
        {"end\\", "end\\", 0, 0},
    };
    for (const auto& c : cases) {
        const Filtered f = FilterCopy(Words(), c.input);
        EXPECT_EQ(f.result, 1) << c.input;
        EXPECT_EQ(f.matches, c.matches) << c.input;
        EXPECT_EQ(f.masked, c.bytes) << c.input;
        const std::string expected = c.bytes > 0
            ? std::string(c.masked) + Zeros(std::strlen(c.input) - std::strlen(c.masked))
            : std::string(c.input);
        EXPECT_EQ(f.text, expected) << c.input;
    }
}

TEST(ChatTextFilter, LongTextsAreNeverWrittenPastTheBuffers)
{
    // The work copy holds 199 bytes; the banned-word filter examines at most 127.
    const std::string tail = " foo";
    const struct { std::string input; int result; bool masked; } cases[] = {
        {std::string(123, 'a') + tail, 1, true},    // 127 bytes
        {std::string(124, 'a') + tail, 0, false},   // 128 bytes: not examined
        {std::string(196, 'a') + tail, 0, false},   // 200 bytes: cut copy
        {std::string(5000, 'a') + tail, 0, false},
        // Escapes make a long text short enough to be examined.
        {[] {
             std::string s;
             for (int i = 0; i < 150; ++i)
                 s += "\\r";
             return s + "foo";
         }(),
         1, true},
    };
    for (const auto& c : cases) {
        const Filtered f = FilterCopy(Words(), c.input);
        EXPECT_EQ(f.result, c.result) << c.input.size();
        if (c.masked) {
            EXPECT_EQ(f.masked, 3) << c.input.size();
            const std::string shown(f.text.c_str());
            EXPECT_EQ(shown.substr(shown.size() - 3), "***");
            EXPECT_EQ(shown.find('\\'), std::string::npos);
        } else {
            EXPECT_EQ(f.text, c.input) << c.input.size();
            EXPECT_EQ(f.matches, -1);  // counts not written for an unexamined text
        }
    }
}

TEST(ChatTextFilter, EmptyAndMissingTexts)
{
    Filtered f = FilterCopy(Words(), "");
    EXPECT_EQ(f.result, 0);
    EXPECT_EQ(f.text, "");
    f = FilterCopy(Words(), "\\r\\g");  // nothing left after the escapes
    EXPECT_EQ(f.result, 0);
    EXPECT_EQ(f.text, "\\r\\g");
    EXPECT_EQ(FilterChatText(Words(), nullptr, nullptr, nullptr), 0);
    char text[] = "foo";
    EXPECT_EQ(FilterChatText(Words(), text, nullptr, nullptr), 1);
    EXPECT_STREQ(text, "***");
}

TEST(ChatTextFilter, CopyWithoutEscapesIsBounded)
{
    char out[8];
    std::memset(out, '#', sizeof out);
    bool cut = false;
    EXPECT_EQ(CopyWithoutEscapes("\\wab\\qcdefgh", out, 5, &cut), 4u);
    EXPECT_STREQ(out, "abcd");
    EXPECT_TRUE(cut);
    EXPECT_EQ(out[5], '#');
    EXPECT_EQ(CopyWithoutEscapes("a\\\\d\\b", out, sizeof out, &cut), 2u);
    EXPECT_STREQ(out, "ad");
    EXPECT_FALSE(cut);
    EXPECT_EQ(CopyWithoutEscapes("abcd", out, 5, &cut), 4u);  // exactly fits
    EXPECT_FALSE(cut);
    EXPECT_EQ(CopyWithoutEscapes("abc", out, 0, &cut), 0u);
}
