// The frame animation's clock: fades, frame changes, the maximum time and the Esc key.
#include "interface/FrameAnimationTimeline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Drives a frame timeline through small Advance steps and checks the fade alpha, the current frame
// and the picture names reported on the way. The helpers build a zeroed header and frame list,
// pass them to SetInfo and then attach onPicture, leaving Begin to the test. Advance returns 1
// while the sequence runs and 0 once it has ended, so the tests read the end from that result.
FrameAnimationFrame Frame(const char* picture, float delay, float display)
{
    FrameAnimationFrame frame{};
    std::strncpy(frame.picture, picture, sizeof frame.picture - 1);
    frame.delay = delay;
    frame.display = display;
    return frame;
}

CFrameAnimationTimeline Timeline(int maxSeconds, const std::vector<FrameAnimationFrame>& frames,
                                 std::vector<std::string>* shown)
{
    FrameAnimationHeader header{};
    header.frameCount = static_cast<int32_t>(frames.size());
    header.maxSeconds = maxSeconds;
    CFrameAnimationTimeline timeline;
    timeline.SetInfo(header, frames);
    // The callback keeps the bare pointer, so the vector must outlive the returned timeline.
    timeline.onPicture = [shown](const FrameAnimationFrame& f) { shown->push_back(f.picture); };
    return timeline;
}

uint32_t Alpha(const CFrameAnimationTimeline& t)
{
    return t.colour >> 24;
}

} // namespace

TEST(FrameAnimationTimeline, AFrameWaitsFadesInHoldsAndFadesOutOnTime)
{
    std::vector<std::string> shown;
    CFrameAnimationTimeline t = Timeline(10, {Frame("one", 0.5f, 3.0f), Frame("two", 0.0f, 3.0f)}, &shown);
    ASSERT_TRUE(t.Begin());
    ASSERT_EQ(std::vector<std::string>{"one"}, shown);
    // A power-of-two step is exact in binary floating point, so now gathers no rounding error over
    // hundreds of steps.
    const float dt = 1.0f / 256.0f;
    float now = 0.0f;
    auto runTo = [&](float until) {
        // Half a step of slack stops at the step nearest to the target: for 0.9 s, 230.4 steps, it
        // makes 230.
        while (now + dt / 2 < until) {
            ASSERT_EQ(1, t.Advance(dt));
            now += dt;
        }
    };
    runTo(0.5f);
    EXPECT_EQ(0u, Alpha(t)) << "invisible while the delay runs";
    runTo(0.9f);
    EXPECT_GT(Alpha(t), 100u);
    EXPECT_LT(Alpha(t), 255u);
    runTo(1.27f);
    EXPECT_EQ(255u, Alpha(t)) << "full from 1.25 s";
    runTo(2.99f);
    EXPECT_EQ(255u, Alpha(t));
    runTo(3.4f);
    EXPECT_GT(Alpha(t), 50u);
    EXPECT_LT(Alpha(t), 255u);
    // 957 steps, about 3.738 s, which is three steps before the frame is clear at 960.
    runTo(3.74f);
    EXPECT_LT(Alpha(t), 8u);
    EXPECT_EQ(0, t.currentFrame);
    runTo(3.77f);
    EXPECT_EQ(1, t.currentFrame) << "clear at 3.75 s, then the next frame";
    EXPECT_LT(Alpha(t), 8u);   // the next picture (no delay) has just begun to fade in
    EXPECT_EQ((std::vector<std::string>{"one", "two"}), shown);
}

TEST(FrameAnimationTimeline, TheMaximumTimeEndsTheSequenceAtItsNextWholeSecond)
{
    std::vector<std::string> shown;
    CFrameAnimationTimeline t = Timeline(10, {Frame("long", 0.0f, 100.0f)}, &shown);
    ASSERT_TRUE(t.Begin());
    const float dt = 1.0f / 16.0f;
    float now = 0.0f;
    int result = 1;
    // The frame would last 100 s, so only the maximum can end the run; the 20 s bound keeps a
    // timeline that never ends from hanging the test. The time includes the step that returned 0:
    // 176 steps of 1/16 s make 11.
    while (result == 1 && now < 20.0f) {
        result = t.Advance(dt);
        now += dt;
    }
    EXPECT_EQ(0, result);
    EXPECT_FLOAT_EQ(11.0f, now);
}

TEST(FrameAnimationTimeline, EscapeEndsOnlyWithEscapeSkipsAndIsPassedOn)
{
    struct Case { int skips; uint32_t message; uintptr_t key; int advance; };
    const Case cases[] = {{0, 0x0100, 27, 1}, {1, 0x0100, 27, 0}, {1, 0x0100, 13, 1}, {1, 0x0101, 27, 1}};
    for (const Case& c : cases) {
        std::vector<std::string> shown;
        CFrameAnimationTimeline t = Timeline(10, {Frame("one", 0.0f, 3.0f)}, &shown);
        t.SetEndAction(1, c.skips);
        ASSERT_TRUE(t.Begin());
        // OnKey gives 1 even for the Esc that ends the sequence; the end shows only in the next
        // Advance.
        EXPECT_EQ(1, t.OnKey(c.message, c.key, 0));
        EXPECT_EQ(c.advance, t.Advance(0.01f)) << c.skips << " " << c.message << " " << c.key;
    }
}

TEST(FrameAnimationTimeline, NothingToPlayEndsAtOnceAndAnEmptyNameKeepsThePicture)
{
    std::vector<std::string> shown;
    CFrameAnimationTimeline none = Timeline(10, {}, &shown);
    EXPECT_FALSE(none.Begin());
    EXPECT_EQ(0, none.Advance(0.01f));

    CFrameAnimationTimeline noTime = Timeline(-1, {Frame("one", 0.0f, 3.0f)}, &shown);
    EXPECT_FALSE(noTime.Begin());
    EXPECT_EQ(0, noTime.Advance(0.01f));
    EXPECT_TRUE(shown.empty());

    CFrameAnimationTimeline gap = Timeline(10, {Frame("one", 0.0f, 0.1f), Frame("", 0.0f, 0.1f)}, &shown);
    ASSERT_TRUE(gap.Begin());
    // NextFrame gives -1 here, yet the frame index has moved on and the callback has not run for
    // the empty name.
    EXPECT_EQ(-1, gap.NextFrame());
    EXPECT_EQ(1, gap.currentFrame);
    EXPECT_EQ(std::vector<std::string>{"one"}, shown);
}
