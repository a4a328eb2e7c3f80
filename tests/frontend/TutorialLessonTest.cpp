// The flying and weapon lessons from their title pages to the next lesson, on a fake ship:
// success, failure, the roll lesson's 20 s and the stop exercise's 3 s.
#include "frontend/TutorialLessonHost.h"
#include "tests/frontend/TutorialLessonFake.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One lesson played by a script, with the state expected afterwards. The script may check things
// along the way; the last three fields are compared once it returns.
struct LessonCase {
    const char* name;
    uint32_t lesson;
    std::function<void(LessonRig&)> play;
    uint32_t endLesson;
    int endStep;
    const char* picture;   // the picture shown at the end ("" for none)
};

// Each case gets a new rig, so no words, keys or recorded requests carry over from one case to the
// next. An empty check is skipped, since calling an empty std::function would throw.
void RunCases(const std::vector<LessonCase>& cases, const std::function<void(const LessonCase&, LessonRig&)>& check = nullptr)
{
    for (const LessonCase& c : cases) {
        SCOPED_TRACE(c.name);
        LessonRig rig;
        rig.w.lesson = c.lesson;
        c.play(rig);
        EXPECT_EQ(c.endLesson, rig.w.lesson);
        EXPECT_EQ(c.endStep, rig.w.step);
        // Compared as strings, because the picture is a character pointer and equal text need not
        // have equal addresses.
        EXPECT_EQ(std::string(c.picture), rig.Picture());
        if (check)
            check(c, rig);
    }
}

}  // namespace

TEST(TutorialLessons, OpeningFlightFromTheWelcomePageToTheCourse)
{
    // Nothing is set here: new words already stand at step 0 of lesson 0, the opening flight.
    LessonRig rig;
    rig.Frame();
    EXPECT_EQ("welcome", rig.Picture());
    EXPECT_EQ(2u, rig.w.overlayMode);
    // The ship was moved from the fake's default x of 5171, so the opening really placed it.
    EXPECT_EQ(6298.0f, rig.host.position.x);
    EXPECT_TRUE(rig.host.Called("LandShipForOpening"));
    EXPECT_EQ(1, rig.host.fades);
    rig.Frame();
    EXPECT_TRUE(rig.host.Called("RunShipFullUpdate"));   // the landed ship keeps its own update

    rig.Button();
    rig.Frames(3);   // climbing: the panel stays, the flight waits for the climb's end
    EXPECT_EQ(1, rig.w.step);
    EXPECT_EQ(3u, rig.w.overlayMode);
    EXPECT_EQ(1u, rig.w.shipFlies);
    EXPECT_TRUE(rig.host.Called("StartOpeningClimb"));
    // The fake went to 6 when the climb began. Setting 0 plays the end of the climb, and the next
    // frame starts the track.
    rig.host.flightState = 0;
    rig.Frame();
    EXPECT_EQ(2, rig.w.step);
    EXPECT_EQ(std::vector<uint32_t>{5010000}, rig.host.tracks);

    rig.Frames(5);
    EXPECT_EQ(3u, rig.w.overlayMode);   // the welcome text stays for the first second
    // With the five frames before, this makes 1.1 s, just past the second for which the text
    // stays.
    rig.Frames(6);
    EXPECT_EQ(0u, rig.w.overlayMode);
    EXPECT_EQ(0u, rig.w.lesson);

    // The ship is now at the course's x and 499 beyond its z of 4200. It is also 420 lower than
    // the course's start height, and the flight ends all the same.
    rig.host.position = TutorialVec3{5171.0f, 100.0f, 4699.0f};
    rig.Frame();
    // The opening leads straight to lesson 3; lessons 1 and 2 have no steps of their own.
    EXPECT_EQ(3u, rig.w.lesson);
    EXPECT_EQ(0, rig.w.step);
    EXPECT_EQ(0.0f, rig.w.stepTimer);
    EXPECT_EQ(0u, rig.w.shipFlies);
    // Leaving the flight has to end its sound, or it would go on into the lesson's title page.
    EXPECT_EQ(std::vector<int>{361}, rig.host.stoppedSounds);
    EXPECT_EQ(1, rig.host.resets);
    EXPECT_EQ(0.0f, rig.w.countdown);
}

TEST(TutorialLessons, CourseStopAndRollLessons)
{
    const std::vector<LessonCase> cases = {
        {"course: flown through, ok page, track, next lesson", 3,
         [](LessonRig& r) {
             r.Begin(3);
             EXPECT_EQ("move2", r.Picture());
             EXPECT_TRUE(r.host.Called("ReactivateCheckpoints"));
             r.Button();
             r.Frames(3);
             EXPECT_EQ(2, r.w.step);   // checkpoints left: no time limit, no failure
             EXPECT_EQ(1u, r.w.mouseHintOn);
             // No checkpoint left is the success condition, and the same frame starts the track
             // and its effect.
             r.host.activeCheckpoints = 0;
             r.Frame();
             EXPECT_EQ(3, r.w.step);
             EXPECT_EQ(std::vector<uint32_t>{5010003}, r.host.tracks);
             EXPECT_EQ(std::vector<uint32_t>{5020001}, r.host.effects);
             EXPECT_EQ(0u, r.w.mouseHintOn);
             r.Frames(5);
             EXPECT_EQ(0u, r.w.hudVisible);   // the closing flight hides the HUD
             // Ends the track. One frame closes the flight and the next moves to lesson 4, while
             // the ok picture stays the current one.
             r.host.followsTrack = false;
             r.Frame();
             r.Frame();
         },
         4, 0, "ok"},
        {"stop: S held 3 s, the restart done twice over", 4,
         [](LessonRig& r) {
             r.Begin(4);
             EXPECT_EQ("Minispeed", r.Picture());
             r.Button();
             r.Frame();
             EXPECT_EQ("wasd", r.Picture());
             r.Button();
             r.Frame();
             r.host.keys.insert(kTutorialKeyS);
             // Half a second longer than the 3 s hold, so the page after it is certainly up.
             r.For(3.5f);
             EXPECT_EQ("Bstop", r.Picture());
             EXPECT_EQ(2u, r.w.overlayMode);
             EXPECT_EQ(0.0f, r.w.countdown);
             EXPECT_EQ(0u, r.w.shipFlies);
             r.host.keys.clear();
             // A leftover value, to show that this page clears the word before the restart
             // exercise counts from 0.
             r.w.restartDone = 7;
             r.Button();
             r.Frame();
             EXPECT_EQ("Binven", r.Picture());
             EXPECT_EQ(0u, r.w.restartDone);
             r.Button();
             r.Frame();
             EXPECT_EQ("Brestart", r.Picture());
             r.Button();
             r.Frames(3);
             EXPECT_EQ(6, r.w.step);
             // The exercise waits for 2; the three frames before, with the word at 0, left the
             // step unchanged.
             r.w.restartDone = 2;
             r.Frame();
             EXPECT_EQ(std::vector<uint32_t>{5010002}, r.host.tracks);
             // A closing flight is cut short after 3 s with Space.
             r.host.keys.insert(kTutorialKeySpace);
             r.For(2.5f);
             EXPECT_EQ(7, r.w.step);
             // Space was down from the start and the track is still on, so only the time decides:
             // 2.5 s and about 0.6 s more pass the 3 s mark.
             EXPECT_NEAR(0.6f, r.Until(AtStep<8>, 2.0f), 0.15f);
             r.Frame();
         },
         5, 0, "ok"},
        {"stop: letting S go before 3 s restarts the countdown", 4,
         [](LessonRig& r) {
             r.Begin(4);
             r.Button();
             r.Frame();
             r.Button();
             r.Frame();
             EXPECT_EQ(3.0f, r.w.countdown);
             r.host.keys.insert(kTutorialKeyS);
             r.For(2.0f);
             // Two of the three seconds are used up: 3 - 2 = 1.
             EXPECT_NEAR(1.0f, r.w.countdown, 0.05f);
             EXPECT_TRUE(r.host.Called("UpdateFlightAttitude"));
             r.host.keys.clear();
             r.Frame();
             // The hold must be in one piece, so both the countdown and the held time start over.
             // The 2 s already held are lost.
             EXPECT_EQ(3.0f, r.w.countdown);
             EXPECT_EQ(0.0f, r.w.stopHoldTime);
         },
         4, 3, "wasd"},
        {"roll: both sides rolled, ok page", 5,
         [](LessonRig& r) {
             r.Begin(5);
             EXPECT_EQ("rolling", r.Picture());
             r.Button();
             r.Frame();
             EXPECT_EQ(1u, r.w.highlightOn);
             EXPECT_EQ(16u, r.w.highlightIndex);
             r.Button();
             r.Frame();
             EXPECT_EQ(0u, r.w.highlightOn);
             // Rolls made before the exercise must not count, so both words are set while the page
             // is still showing.
             r.w.rollLeftDone = r.w.rollRightDone = 1;
             r.Button();
             r.Frame();   // the exercise's first frame clears both roll words
             r.w.rollLeftDone = 1;
             r.Frame();
             // One side alone does not finish the lesson.
             EXPECT_EQ(4, r.w.step);
             r.w.rollRightDone = 1;
             r.Frame();
             EXPECT_EQ(std::vector<uint32_t>{5010002}, r.host.tracks);
         },
         5, 5, "ok"},
        {"roll: one side only, the 20 s run out, on without the ok page", 5,
         [](LessonRig& r) {
             r.Begin(5);
             r.Button();
             r.Frame();
             r.Button();
             r.Frame();
             r.Button();
             r.Frame();
             r.w.rollLeftDone = 1;
             EXPECT_NEAR(20.0f, r.Until(AtStep<5>, 25.0f), 0.15f);
             // Running out of time gives no closing track, and the last picture stays
             // "rollingtest" instead of "ok". The lesson still goes on to the next one and does
             // not go to the failure step.
             EXPECT_TRUE(r.host.tracks.empty());
             EXPECT_EQ(0.0f, r.w.countdown);
             r.Frame();   // no track: the closing step ends at once
             r.Frame();
         },
         6, 0, "rollingtest"},
    };
    RunCases(cases);
}

TEST(TutorialLessons, WeaponLessons)
{
    // Steps 1 to 3 explain the gauges: the panel, then three highlights, then the page.
    auto explain = [](LessonRig& r, uint32_t bullet, uint32_t heat, uint32_t weapon, const char* attack) {
        // The caller has already run Begin, so step 1 is showing its first gauge. Each gauge lasts
        // 5 s, and the numbers are the highlight indices: 1, 2 and 0 for the first weapon, 4, 5
        // and 3 for the second.
        EXPECT_EQ(1u, r.w.highlightOn);
        EXPECT_EQ(bullet, r.w.highlightIndex);
        EXPECT_NEAR(5.0f, r.Until(AtStep<2>, 6.0f), 0.15f);
        EXPECT_EQ(heat, r.w.highlightIndex);
        EXPECT_NEAR(5.0f, r.Until(AtStep<3>, 6.0f), 0.15f);
        EXPECT_EQ(weapon, r.w.highlightIndex);
        r.Frame();
        EXPECT_EQ(attack, r.Picture());
        EXPECT_EQ(0u, r.w.highlightOn);
        EXPECT_EQ(2u, r.w.overlayMode);
        r.Button();
        r.Frame();
        EXPECT_EQ(4, r.w.step);
        // The markers come on only with the shooting exercise, step 4, after the page has been
        // closed with its button.
        EXPECT_EQ(1u, r.w.targetMarkersOn);
    };
    const std::vector<LessonCase> cases = {
        {"first weapon fired within the title's 5 s", 6,
         [&](LessonRig& r) {
             r.Begin(6);
             EXPECT_EQ("1stinf", r.Picture());
             explain(r, 1, 2, 0, "1statt");
             EXPECT_EQ(0u, r.w.leftHeld);
             EXPECT_EQ(std::vector<int>{300022}, r.host.sounds);
             // Firing does not end the step by itself; the shot is noted and judged when the
             // countdown is over.
             r.w.firstWeaponFired = 1;
             // The 5 s left from the title page.
             EXPECT_NEAR(5.0f, r.Until(AtStep<5>, 6.0f), 0.15f);
             EXPECT_EQ(5.0f, r.w.countdown);
             EXPECT_EQ(0u, r.w.targetMarkersOn);
             r.Frame();
         },
         7, 0, "1statt"},
        {"first weapon not fired: failure page, then the title again", 6,
         [&](LessonRig& r) {
             r.Begin(6);
             explain(r, 1, 2, 0, "1statt");
             // The 5 s run out without a shot, which leads to the failure step and puts the ship
             // back on its course.
             r.For(5.5f);
             EXPECT_EQ(-1, r.w.step);
             EXPECT_EQ(1, r.host.resets);
             r.Frame();
             EXPECT_EQ("fail", r.Picture());
             EXPECT_EQ(0u, r.w.shipFlies);
             // Takes the step from -1 to 0 in the same lesson, so the exercise is offered again
             // from its title.
             r.Button();
             r.Frame();
             EXPECT_EQ(1u, r.w.overlayMode);   // the title page with its buttons
             EXPECT_EQ(5.0f, r.w.countdown);
         },
         6, 0, "fail"},
        {"second weapon fired: ok page, its track and effect, next lesson", 7,
         [&](LessonRig& r) {
             r.Begin(7);
             EXPECT_EQ("2ndinf", r.Picture());
             explain(r, 4, 5, 3, "2ndatt");
             EXPECT_EQ(std::vector<int>{300023}, r.host.sounds);
             r.w.secondWeaponFired = 1;
             r.For(5.5f);
             EXPECT_EQ(5, r.w.step);
             EXPECT_EQ(std::vector<uint32_t>{5010005}, r.host.tracks);
             EXPECT_EQ(std::vector<uint32_t>{5020002}, r.host.effects);
             r.host.followsTrack = false;
             r.Frame();
             // Set by hand to show that passing to lesson 8 clears a countdown that is still
             // running.
             r.w.countdown = 2.0f;
             r.Frame();
             EXPECT_EQ(0.0f, r.w.countdown);
         },
         8, 0, "ok"},
        {"second weapon not fired: failure", 7,
         [&](LessonRig& r) {
             r.Begin(7);
             explain(r, 4, 5, 3, "2ndatt");
             // Only the second weapon's word is asked for here, so this shot leaves the lesson to
             // fail.
             r.w.firstWeaponFired = 1;   // the other weapon does not count
             r.For(5.5f);
             r.Frame();
         },
         7, -1, "fail"},
    };
    RunCases(cases);
}

TEST(TutorialLessons, BoostLessonEndsInTheFreeFlight)
{
    LessonRig r;
    r.Begin(10);
    EXPECT_EQ("boost", r.Picture());
    // Mode 3 shows the panel without a button while the highlight is on; after about 4 s mode 2
    // brings the page with its next button.
    EXPECT_EQ(3u, r.w.overlayMode);
    EXPECT_EQ(10u, r.w.highlightIndex);
    r.For(4.2f);
    EXPECT_EQ(2, r.w.step);
    EXPECT_EQ(0u, r.w.highlightOn);
    r.Frame();
    EXPECT_EQ(2u, r.w.overlayMode);   // the page with its next button
    r.Button();
    r.Frame();
    EXPECT_EQ("fuel", r.Picture());
    EXPECT_EQ(11u, r.w.highlightIndex);
    r.For(4.2f);
    r.Frame();
    EXPECT_EQ(4, r.w.step);
    EXPECT_EQ(2u, r.w.overlayMode);
    r.Button();
    r.Frame();
    EXPECT_EQ("trng_end", r.Picture());
    EXPECT_EQ(1u, r.w.shipFlies);
    EXPECT_EQ(1u, r.w.spaceHintOn);
    EXPECT_EQ(1u, r.w.mouseHintOn);
    // Far longer than any timed step above, to show that the free flight has no time limit of its
    // own.
    r.For(60.0f);   // no end but the exit gate
    EXPECT_EQ(10u, r.w.lesson);
    EXPECT_EQ(5, r.w.step);
}

TEST(TutorialLessons, LessonsWithoutStepsDoNothing)
{
    // Covers the gap between the opening and lesson 3, the first number after the last lesson, and
    // one far beyond it.
    for (uint32_t lesson : {1u, 2u, 11u, 500u}) {
        LessonRig r;
        r.w.lesson = lesson;
        r.Frames(3);
        // Even the step timer stands still, so the frame returns before any shared work. The call
        // list shows that no recorded request reached the host.
        EXPECT_EQ(0.0f, r.w.stepTimer);
        EXPECT_TRUE(r.host.calls.empty());
    }
}
