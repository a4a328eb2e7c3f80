// The battle countdowns: their lines as the whole seconds change, their done messages to
// the right server, and several running at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/BattleCountdown.h"

namespace
{
struct CountdownRig
{
    CountdownRig()
    {
        countdown.frameSeconds = [this] { return frame; };
        countdown.sendField = [this](uint16_t type, const void* body, size_t length) {
            sent.push_back("F" + Describe(type, body, length));
            return 1;
        };
        countdown.sendIm = [this](uint16_t type, const void* body, size_t length) {
            sent.push_back("I" + Describe(type, body, length));
            return 1;
        };
        countdown.print = [this](const char* text, uint32_t colour, int kind) {
            char head[24];
            // Colour and kind are put in front of the text so one string comparison covers all
            // three: 0xFF and kind 0 give "0000FF 0 ".
            std::snprintf(head, sizeof head, "%06X %d ", colour, kind);
            lines.push_back(head + std::string(text));
        };
    }

    static std::string Describe(uint16_t type, const void* body, size_t length)
    {
        // The same buffer serves the type and then each byte, so the type is copied to out first.
        // Type 0x4601 with one zero byte becomes "4601 00".
        char text[32];
        std::snprintf(text, sizeof text, "%04X", type);
        std::string out = text;
        for (size_t i = 0; i < length; ++i) {
            std::snprintf(text, sizeof text, " %02X", static_cast<const uint8_t*>(body)[i]);
            out += text;
        }
        return out;
    }

    // One frame: the tick, then the render that prints.
    void Frame(float seconds)
    {
        frame = seconds;
        countdown.Tick();
        countdown.Render();
    }

    CBattleCountdown countdown;
    float frame = 0.0f;
    std::vector<std::string> sent;
    std::vector<std::string> lines;
};
}  // namespace

TEST(BattleCountdown, ADuelCountsDownAndTellsTheFieldServer)
{
    CountdownRig rig;
    rig.countdown.Add(0, 3.0f, 0xFF);
    // No line shows 3, because the first frame's time comes off before anything is printed.
    rig.Frame(0.25f);   // 2.75: 2
    rig.Frame(0.25f);   // 2.5: unchanged
    rig.Frame(1.0f);    // 1.5: 1
    rig.Frame(1.0f);    // 0.5: 0
    EXPECT_TRUE(rig.sent.empty());
    rig.Frame(1.0f);    // below zero
    const std::vector<std::string> lines = {"0000FF 0 1v1 battle count : 2", "0000FF 0 1v1 battle count : 1",
                                            "0000FF 0 1v1 battle count : 0"};
    EXPECT_EQ(rig.lines, lines);
    EXPECT_EQ(rig.sent, std::vector<std::string>{"F4601 00"});
    EXPECT_TRUE(rig.countdown.entries.empty());
}

TEST(BattleCountdown, TypesNameTheirLinesAndServers)
{
    CountdownRig rig;
    rig.countdown.Add(1, 0.0f, 0xFF);
    rig.countdown.Add(2, 0.0f, 0xFF);
    rig.countdown.Add(7, 1.5f, 0xFF);
    rig.Frame(0.75f);
    // Zero seconds: nothing printed, done at the first frame; an unknown type prints with an
    // empty name and sends nothing when it ends.
    EXPECT_EQ(rig.sent, (std::vector<std::string>{"F4601 01", "I8501 02"}));
    EXPECT_EQ(rig.lines, std::vector<std::string>{"0000FF 0  count : 0"});
    // The unknown type goes from 0.75 to -0.25 and ends; sent stays at two.
    rig.Frame(1.0f);
    EXPECT_EQ(rig.sent.size(), 2u);
    EXPECT_TRUE(rig.countdown.entries.empty());
}

TEST(BattleCountdown, ExactlyZeroEndsOnlyAtTheNextFrame)
{
    CountdownRig rig;
    rig.countdown.Add(0, 1.0f, 0xFF);
    // 1.0 minus 1.0 is exactly zero, which still prints 0; the done message needs a value below
    // zero.
    rig.Frame(1.0f);
    EXPECT_TRUE(rig.sent.empty());
    EXPECT_EQ(rig.lines, std::vector<std::string>{"0000FF 0 1v1 battle count : 0"});
    rig.Frame(0.0f);
    EXPECT_TRUE(rig.sent.empty());
    rig.Frame(0.01f);
    EXPECT_EQ(rig.sent, std::vector<std::string>{"F4601 00"});
}

TEST(BattleCountdown, TwoRunIndependentlyAndOneEndingLeavesTheOther)
{
    CountdownRig rig;
    rig.countdown.Add(0, 1.2f, 0xFF);
    rig.countdown.Add(2, 3.2f, 0x00FF00);
    rig.Frame(0.5f);    // 0.7 -> 0, 2.7 -> 2
    // The duel falls to -0.3 while the brigade entry must still be ticked and printed in this same
    // frame, so removing one entry may not skip the next.
    rig.Frame(1.0f);    // duel ends; 1.7 -> 1
    rig.Frame(1.0f);    // 0.7 -> 0
    rig.Frame(1.0f);    // ends
    const std::vector<std::string> lines = {"0000FF 0 1v1 battle count : 0", "00FF00 0 Brigade battle count : 2",
                                            "00FF00 0 Brigade battle count : 1",
                                            "00FF00 0 Brigade battle count : 0"};
    EXPECT_EQ(rig.lines, lines);
    EXPECT_EQ(rig.sent, (std::vector<std::string>{"F4601 00", "I8501 02"}));
}
