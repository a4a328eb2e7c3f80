// The timed-item bar's list of running skills: passive and instant skills are not listed,
// a removal takes the first entry of the base number (any level) whose key matches, and a
// key of -1 or 0 takes any.
#include "interface/TimedItemBar.h"

#include <gtest/gtest.h>

TEST(TimedItemBarTest, ListsTimedSkillsAndTakesOffByBaseAndKey)
{
    CTimedItemBar bar;
    bar.AddSkill(7801010, 0, 5001);
    bar.AddSkill(7801020, 1, 5001);
    EXPECT_TRUE(bar.Skills().empty()) << "passive and instant skills are not listed";

    bar.AddSkill(7801013, 2, 5001);
    bar.AddSkill(7801015, 3, 6002);
    bar.AddSkill(7802010, 4, 5001);
    ASSERT_EQ(bar.Skills().size(), 3u);

    // Another owner's key leaves the entry; the base number ignores the level digit.
    bar.RemoveSkill(7801019, 7000);
    EXPECT_EQ(bar.Skills().size(), 3u);
    bar.RemoveSkill(7801019, 6002);
    ASSERT_EQ(bar.Skills().size(), 2u);
    EXPECT_EQ(bar.Skills()[0].skillNumber, 7801013u);
    EXPECT_EQ(bar.Skills()[1].skillNumber, 7802010u);

    bar.RemoveSkill(7801010, -1);
    ASSERT_EQ(bar.Skills().size(), 1u);
    EXPECT_EQ(bar.Skills()[0].skillKind, 4);
    bar.RemoveSkill(7803010, -1);
    EXPECT_EQ(bar.Skills().size(), 1u) << "no entry of that base: nothing";
    bar.RemoveSkill(7802011, 0);
    EXPECT_TRUE(bar.Skills().empty());
}
