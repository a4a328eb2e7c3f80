/*
 * Checks how the client's command line is read into a ClientCommandLine and which argument counts
 * are accepted. Most tests fill the fields with recognisable defaults, parse a text over them,
 * then compare the returned count and the fields. The count is the number of leading fields that
 * were read, so what comes after them must still hold its default. A text field too long for its
 * buffer is a separate outcome: the whole line is refused and nothing changes.
 */
#include "core/app/ClientCommandLine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
ClientCommandLine Defaults()
{
    ClientCommandLine c;
    // Clears padding and the bytes behind each string's terminator too, because SameBytes compares
    // the whole struct.
    std::memset(&c, 0, sizeof c);
    std::strcpy(c.fieldServerAddress, "def-field");
    c.fieldServerPort = 6003;
    std::strcpy(c.imServerAddress, "def-im");
    c.imServerPort = 0;
    std::strcpy(c.accountName, "def-account");
    std::strcpy(c.secondLoginText, "def-second");
    c.launcherValue = -7;
    c.preferredWidth = 800;
    c.preferredHeight = 600;
    c.graphicsLevel = 0;
    return c;
}

// Stricter than comparing field by field: a stray write behind a terminator also counts as a
// difference.
bool SameBytes(const ClientCommandLine& a, const ClientCommandLine& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}
}  // namespace

TEST(ClientArgCount, OnlyElevenTwelveFourteenAndSixteenAreAccepted)
{
    // The range starts below zero and ends past 16, so the gaps at 13 and 15 and both outer sides
    // are covered.
    for (int argc = -1; argc <= 20; ++argc)
    {
        SCOPED_TRACE(argc);
        const ClientArgCountAction action = ClassifyClientArgCount(argc);
        if (argc == 11 || argc == 14 || argc == 16)
            EXPECT_EQ(ClientArgCountAction::Read, action);
        else if (argc == 12)
            EXPECT_EQ(ClientArgCountAction::EndAfterConstruct, action);
        else
            EXPECT_EQ(ClientArgCountAction::Refuse, action);
    }
}

TEST(ClientCommandLine, ReadsTheTenFieldsInOrder)
{
    // Each default differs from the value parsed below, so a field that was skipped would show.
    ClientCommandLine c = Defaults();
    ASSERT_EQ(10, ParseClientCommandLine(
                      "10.0.0.1 6100 10.0.0.2 6200 pilot s3cret 42 1024 768 2", &c));
    EXPECT_STREQ("10.0.0.1", c.fieldServerAddress);
    EXPECT_EQ(6100, c.fieldServerPort);
    EXPECT_STREQ("10.0.0.2", c.imServerAddress);
    EXPECT_EQ(6200, c.imServerPort);
    EXPECT_STREQ("pilot", c.accountName);
    EXPECT_STREQ("s3cret", c.secondLoginText);
    EXPECT_EQ(42, c.launcherValue);
    EXPECT_EQ(1024, c.preferredWidth);
    EXPECT_EQ(768, c.preferredHeight);
    EXPECT_EQ(2, c.graphicsLevel);
}

TEST(ClientCommandLine, FurtherFieldsAndExtraBlanksChangeNothing)
{
    ClientCommandLine ten = Defaults();
    ClientCommandLine fifteen = Defaults();
    ASSERT_EQ(10, ParseClientCommandLine("1.2.3.4 1 5.6.7.8 2 a b 3 800 600 1", &ten));
    // Leading blanks, a tab and runs of spaces separate fields just as one space does. The five
    // extra words are neither counted nor stored, not even the long one.
    ASSERT_EQ(10, ParseClientCommandLine(
                      "  1.2.3.4\t1   5.6.7.8 2 a b 3 800 600 1 x y zzzzzzzzzzzzzzzzzzzzzzzzzzzzz 9 10",
                      &fifteen));
    EXPECT_TRUE(SameBytes(ten, fifteen));
}

// Reading stops at the first field that does not match; it and every later field keep
// their defaults.
TEST(ClientCommandLine, AFieldThatDoesNotMatchStopsTheReading)
{
    struct Case
    {
        const char* text;
        int read;
    };
    // The count is the number of fields before the one that failed. In the fifth text a sign
    // without digits is no number, so reading stops after six. In the last, 99999999999 does not
    // fit a 32-bit int and counts as a mismatch rather than being clipped, so the width is not
    // read and the count is seven.
    const Case cases[] = {
        {"", 0},
        {"1.2.3.4", 1},
        {"1.2.3.4 port 5.6.7.8 2 a b 3 1024 768 1", 1},
        {"1.2.3.4 6100 5.6.7.8 x a b 3 1024 768 1", 3},
        {"1.2.3.4 6100 5.6.7.8 2 a b - 1024 768 1", 6},
        {"1.2.3.4 6100 5.6.7.8 2 a b 3 1024 768", 9},
        {"1.2.3.4 6100 5.6.7.8 2 a b 3 99999999999 768 1", 7},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.text);
        const ClientCommandLine before = Defaults();
        ClientCommandLine c = before;
        ASSERT_EQ(k.read, ParseClientCommandLine(k.text, &c));
        // The port is field 2, the account name field 5, width and height fields 8 and 9, the
        // graphics level field 10; each check applies where reading stopped before its field.
        if (k.read <= 1)
        {
            EXPECT_EQ(6003, c.fieldServerPort);
        }
        if (k.read <= 4)
        {
            EXPECT_STREQ("def-account", c.accountName);
        }
        if (k.read <= 7)
        {
            EXPECT_EQ(800, c.preferredWidth);
            EXPECT_EQ(600, c.preferredHeight);
        }
        if (k.read <= 9)
        {
            EXPECT_EQ(0, c.graphicsLevel);
        }
    }
}

// As with scanf, a number is read up to its last digit and the rest of the word is the
// next field.
TEST(ClientCommandLine, ANumberEndsAtItsLastDigit)
{
    ClientCommandLine c = Defaults();
    // The second word gives two fields: -6100 becomes the port and im.host, with no blank before
    // it, the next address. That is why nine words still read as ten fields. A leading plus sign
    // is accepted as well.
    ASSERT_EQ(10, ParseClientCommandLine("1.2.3.4 -6100im.host 2 a b +3 1024 768 1", &c));
    EXPECT_EQ(-6100, c.fieldServerPort);
    EXPECT_STREQ("im.host", c.imServerAddress);
    EXPECT_EQ(2, c.imServerPort);
    EXPECT_EQ(3, c.launcherValue);
}

TEST(ClientCommandLine, TextFieldsUpToTheirBufferAreKept)
{
    ClientCommandLine c = Defaults();
    // 15 and 19 characters are the longest that fit; one more of either is refused in the next
    // test.
    const std::string address(15, '9');
    const std::string login(19, 'x');
    const std::string text = address + " 1 " + address + " 2 " + login + " " + login + " 3 800 600 0";
    ASSERT_EQ(10, ParseClientCommandLine(text.c_str(), &c));
    EXPECT_EQ(address, c.fieldServerAddress);
    EXPECT_EQ(address, c.imServerAddress);
    EXPECT_EQ(login, c.accountName);
    EXPECT_EQ(login, c.secondLoginText);
}

// A field longer than its buffer refuses the whole command line and leaves every value
// exactly as it was; nothing is written past a buffer (the sanitizers watch this).
TEST(ClientCommandLine, ATextFieldLongerThanItsBufferIsRefused)
{
    const std::string address(16, '1');
    const std::string login(20, 'y');
    // The long field stands in each of the four text positions in turn, and the last text goes far
    // past the limit instead of one character.
    const std::string cases[] = {
        address + " 1 2.2.2.2 2 a b 3 800 600 0",
        "1.1.1.1 1 " + address + " 2 a b 3 800 600 0",
        "1.1.1.1 1 2.2.2.2 2 " + login + " b 3 800 600 0",
        "1.1.1.1 1 2.2.2.2 2 a " + login + " 3 800 600 0",
        "1.1.1.1 1 2.2.2.2 2 a " + std::string(4000, 'z') + " 3 800 600 0",
    };
    for (const std::string& text : cases)
    {
        // Cut to 60 characters so that the 4000-character case does not flood the failure message.
        SCOPED_TRACE(text.substr(0, 60));
        const ClientCommandLine before = Defaults();
        ClientCommandLine c = before;
        EXPECT_EQ(kClientCommandLineRefused, ParseClientCommandLine(text.c_str(), &c));
        // In the later texts valid fields come before the long one, and they must not have been
        // stored either: a refusal is all or nothing.
        EXPECT_TRUE(SameBytes(before, c));
    }
}

// A long field that is never read (after a field that stopped the reading, or past the
// tenth) does not refuse the command line.
TEST(ClientCommandLine, LongFieldsThatAreNotReadDoNotCount)
{
    ClientCommandLine c = Defaults();
    const std::string longText(64, 'q');
    // The x is no port number, so reading ends after one field and never reaches the 64
    // characters.
    EXPECT_EQ(1, ParseClientCommandLine(("1.1.1.1 x " + longText).c_str(), &c));
    // The first parse has stored its address, so the defaults are set again before the second.
    c = Defaults();
    EXPECT_EQ(10, ParseClientCommandLine(("1.1.1.1 1 2.2.2.2 2 a b 3 800 600 0 " + longText).c_str(), &c));
}
