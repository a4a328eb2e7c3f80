// Bounded run of the skill handlers' fuzz entry: random inputs of every length up to a few
// hundred bytes from a fixed seed, the same every run, under the native sanitizers.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

TEST(SkillHandlerFuzzTest, RandomSkillMessagesAndErrorsIntoAManagerWithRandomSkills)
{
    std::mt19937 random(31);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 600);
    for (int run = 0; run < 1500; ++run) {
        std::vector<uint8_t> input(size_t(length(random)));
        for (uint8_t& b : input)
            b = uint8_t(byte(random));
        ASSERT_EQ(LLVMFuzzerTestOneInput(input.data(), input.size()), 0) << "run " << run;
    }
    EXPECT_EQ(LLVMFuzzerTestOneInput(nullptr, 0), 0);
}
