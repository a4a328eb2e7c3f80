// Bounded run of the walking avatar's fuzz body: random inputs of every length up to a few
// thousand bytes from a fixed seed, the same every run, under the native sanitizers.
#include "AvatarFuzz.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

TEST(AvatarFuzzTest, RandomMessagesIntoAWalkingAvatar)
{
    std::mt19937 random(47);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 4000);
    for (int run = 0; run < 200; ++run) {
        std::vector<uint8_t> input(size_t(length(random)));
        for (uint8_t& b : input)
            b = uint8_t(byte(random));
        ASSERT_EQ(AvatarFuzzOne(input.data(), input.size()), 0) << "run " << run;
    }
    EXPECT_EQ(AvatarFuzzOne(nullptr, 0), 0);
}
