// A bounded mutation test over the same input function as the libFuzzer target, so the
// receive side is also shaken in the Windows build and without clang. Every input must keep
// the rules the entry checks (tests/net/NetFuzzInput.cpp); a broken one names the rule and
// the input.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "net/MessageTypes.h"
#include "tests/net/NetFuzzInput.h"
#include "tests/net/NetTestSupport.h"

namespace {

std::vector<std::vector<uint8_t>> Seeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    // Framed records holding real messages of both links.
    std::vector<uint8_t> records = { 1, 9 };
    const std::vector<uint8_t> chat = Message(T_FC_CHAT_MAP, 21, 0);
    records.push_back(uint8_t(chat.size() / 6));
    records.insert(records.end(), chat.begin(), chat.end());
    const std::vector<uint8_t> error = Message(T_ERROR, 20, 0);
    records.push_back(3);
    records.insert(records.end(), error.begin(), error.end());
    seeds.push_back(records);
    // Direct splitting of counted messages.
    std::vector<uint8_t> split = { 2, 0 };
    const std::vector<uint8_t> guild = Message(T_IC_GUILD_GET_GUILD_INFO_OK, 80, 1);
    split.insert(split.end(), guild.begin(), guild.end());
    seeds.push_back(split);
    // Raw bytes with a header.
    seeds.push_back({ 0, 3, 0x05, 0x00, 0x00, 0x01, 0x07, 0x12, 0, 0, 0 });
    seeds.push_back({ 3, 77, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 });
    return seeds;
}

// The input's first bytes in hex, to find the case again.
std::string Describe(const std::vector<uint8_t>& input)
{
    std::string text = std::to_string(input.size()) + " bytes:";
    char two[4];
    for (size_t i = 0; i < input.size() && i < 48; ++i) {
        std::snprintf(two, sizeof two, " %02x", input[i]);
        text += two;
    }
    return text;
}

std::string FaultOf(const std::vector<uint8_t>& input)
{
    return NetInputFault(input.empty() ? nullptr : input.data(), input.size());
}

}  // namespace

TEST(NetFuzz, MutatedStreamsKeepTheReceiveRules)
{
    const auto seeds = Seeds();
    for (const std::vector<uint8_t>& seed : seeds)
        ASSERT_EQ(FaultOf(seed), "") << Describe(seed);
    std::mt19937 random(20261214);
    for (int round = 0; round < 20000; ++round) {
        std::vector<uint8_t> input = seeds[size_t(round) % seeds.size()];
        const int edits = 1 + int(random() % 8);
        for (int e = 0; e < edits; ++e) {
            switch (random() % 4) {
            case 0:
                if (!input.empty())
                    input[random() % input.size()] ^= uint8_t(1u << (random() % 8));
                break;
            case 1:
                input.insert(input.begin() + long(random() % (input.size() + 1)), uint8_t(random()));
                break;
            case 2:
                if (input.size() > 2)
                    input.erase(input.begin() + long(random() % input.size()));
                break;
            default:
                input.resize(input.size() + random() % 64, uint8_t(random()));
                break;
            }
        }
        ASSERT_EQ(FaultOf(input), "") << "round " << round << ", " << Describe(input);
    }
}
