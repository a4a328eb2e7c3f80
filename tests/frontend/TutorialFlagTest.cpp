// The tutorial's request to open the mission window at the next game start: set by the
// skip, kept while nothing can open the window, taken once when something can.
#include "frontend/TutorialManager.h"

#include <gtest/gtest.h>

#include <vector>

TEST(TutorialFlags, SkipStopsTheTutorialAndAsksForTheMissionWindow)
{
    CTutorialManager tutorial;
    tutorial.running = 1;
    tutorial.MarkSkipped();
    EXPECT_EQ(0, tutorial.running);
    EXPECT_EQ(1u, tutorial.showMissionAfterTutorial);
}

TEST(TutorialFlags, UnboundWindowKeepsTheRequestForTheNextGameStart)
{
    CTutorialManager tutorial;
    tutorial.MarkSkipped();
    EXPECT_FALSE(tutorial.OpenMissionWindowOnGameStart(nullptr));
    EXPECT_EQ(1u, tutorial.showMissionAfterTutorial);

    // The next game start has the window: it opens once and the request is gone.
    std::vector<int> shown;
    auto show = [&shown](int on) { shown.push_back(on); };
    EXPECT_TRUE(tutorial.OpenMissionWindowOnGameStart(show));
    EXPECT_EQ(std::vector<int>{1}, shown);
    EXPECT_EQ(0u, tutorial.showMissionAfterTutorial);
    EXPECT_FALSE(tutorial.OpenMissionWindowOnGameStart(show));
    EXPECT_EQ(std::vector<int>{1}, shown);
}

TEST(TutorialFlags, GameStartWithoutRequestLeavesTheWindowAlone)
{
    CTutorialManager tutorial;
    int calls = 0;
    EXPECT_FALSE(tutorial.OpenMissionWindowOnGameStart([&calls](int) { ++calls; }));
    EXPECT_EQ(0, calls);
    EXPECT_EQ(0u, tutorial.showMissionAfterTutorial);
}
