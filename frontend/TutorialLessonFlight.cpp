// The flying lessons: the opening flight (0), the checkpoint course (3), stopping and
// restarting (4), rolling (5), and boost, fuel and the free flight to the exit gate (10).
#include "frontend/TutorialLessons.h"

namespace {

// Plays the lessons flown without monsters as small state machines: a call runs one frame of the
// step in `w.step` and returns whether the frame's time is added to `stepTimer`. A zero timer
// marks a step's first frame, where its one-off work is done. Code that changes step therefore
// sets the timer for the next step and returns false, or the new step would miss its opening. The
// course, stop and roll lessons run from title through pages and exercise to success, closing
// flight and the next lesson; the opening and the boost lesson have their own sequences.
const TutorialVec3 kOpeningStart{6298.0f, 500.0f, 3084.0f};
const TutorialVec3 kCourseHeading{-0.707107f, 0.0f, 0.707107f};
const TutorialVec3 kUp{0.0f, 1.0f, 0.0f};
const TutorialVec3 kOpeningEnd{5171.0f, 100.0f, 4200.0f};
// Compared as squares, 250000 here, which saves a square root. The opening track starts roughly
// 1636 from `kOpeningEnd`, so the flight covers about 1100 before it counts as arrived.
constexpr float kOpeningArrival = 500.0f;
constexpr int kSoundOpeningEngine = 361;
constexpr float kStopHoldNeeded = 3.0f;
constexpr float kRollTime = 20.0f;
// Lesson 10's pages wait for this timer value, set by the panel step before them.
constexpr float kBoostPageMark = 10.0f;
// The boost and fuel panels show without a next button until the timer passes this many seconds.
constexpr float kBoostPanelTime = 4.0f;

float DistanceSquared(const TutorialVec3& a, const TutorialVec3& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

}  // namespace

bool RunOpeningLesson(LessonFrame& f)
{
    TutorialLessonWords& w = f.w;
    ITutorialLessonHost& host = f.host;
    w.countdown = 0.0f;
    switch (w.step) {
    case 0:
        // The ship is put on the ground and stepped once on the first frame; later frames run its
        // full update instead.
        if (f.First()) {
            host.PlaceShip(kOpeningStart, kCourseHeading, kUp);
            host.LandShipForOpening();
            host.StepShip(f.t);
            LessonShowPicture(w, "welcome", 2);
            host.FadeFromBlack();
        } else {
            host.RunShipFullUpdate(f.t);
        }
        return true;
    case 1:
        // The welcome text stays while the ship climbs; the timer is held at one second
        // for the flight step to count down.
        LessonShowPicture(w, "welcome", 3);
        w.stepTimer = 1.0f;
        // The phase tells the two meanings of flight state 0 apart: an A-Gear has it on the ground
        // before the climb and again once the climb is over. Testing the state alone would end the
        // climb before it began.
        if (w.openingPhase == 0) {
            host.StartOpeningClimb();
            w.shipFlies = 1;
            w.openingPhase = 1;
        } else if (host.ShipFlightState() == 0) {
            // The ship keeps the position the climb reached but is turned to the course heading
            // before it starts on the track.
            host.PlaceShip(host.ShipPosition(), kCourseHeading, kUp);
            host.StepShip(f.t);
            w.openingPhase = 0;
            w.shipFlies = 1;
            host.FollowTrack(kOpeningTrack);
            host.SetBaseSpeed(false);
            host.EnsureCruiseBody();
            w.stepTimer = 1.0f;
            w.step = 2;
        }
        return false;
    case 2:
        host.StepShip(f.t);
        // Arrival is tested before the timer, so the lesson change does not depend on the welcome
        // text having gone.
        if (DistanceSquared(host.ShipPosition(), kOpeningEnd) < kOpeningArrival * kOpeningArrival) {
            w.shipFlies = 0;
            host.StopSound(kSoundOpeningEngine);
            host.ClearEffectObjects();
            // Jumps straight to 3, as lessons 1 and 2 have no steps. Step and timer are zeroed
            // together so that the course title gets its first frame.
            w.lesson = 3;
            w.step = 0;
            w.stepTimer = 0.0f;
            host.ResetShipToCourse(f.t);
            host.FadeFromBlack();
            return false;
        }
        // Here the timer runs backwards from 1.0 and returning false keeps the dispatcher from
        // adding time. The welcome text goes once it drops below zero; it may pass through zero
        // unnoticed because this step makes no first-frame test.
        w.stepTimer -= f.t;
        if (w.stepTimer < 0.0f)
            w.overlayMode = 0;
        return false;
    default:
        return true;
    }
}

bool RunCourseLesson(LessonFrame& f)
{
    TutorialLessonWords& w = f.w;
    switch (w.step) {
    case -1: LessonFailurePage(f); return true;
    case 0:
        if (LessonTitlePage(f, 0.0f)) {
            // Checkpoints come back on the title's first frame, so the count that step 2 waits on
            // starts from a full course.
            f.host.ReactivateCheckpoints();
            f.host.UpdateVisibleObjects();
        }
        return true;
    case 1: LessonPage(f, "move2"); return true;
    case 2:
        if (LessonFlightOpens(f)) {
            w.mouseHintOn = 1;
            w.overlayMode = 0;
        } else if (f.host.ActiveCheckpointCount() == 0) {
            w.mouseHintOn = 0;
            // `LessonSuccess` moves to the next step but leaves the timer alone. Zeroing it first
            // makes the closing flight's skip delay count from its own start.
            w.stepTimer = 0.0f;
            LessonSuccess(f, kCourseSuccessTrack, kSuccessEffect);
            return false;
        }
        return true;
    case 3: return LessonClosingFlight(f);
    // `LessonNext` returns true when it has moved on, the opposite of what the dispatcher needs,
    // hence the negation.
    case 4: return !LessonNext(f);
    default: return true;
    }
}

namespace {

// Needs the stop key held for three unbroken seconds. The finished test comes before the key test,
// so letting go afterwards no longer resets the hold. With frames of 0.5 s, six held frames bring
// `stopHoldTime` to 3.0 and the seventh shows the page.
bool RunStopExercise(LessonFrame& f)
{
    TutorialLessonWords& w = f.w;
    ITutorialLessonHost& host = f.host;
    if (LessonFlightOpens(f))
        return true;
    if (w.stopHoldTime >= kStopHoldNeeded) {
        // Held long enough: the page with the next button stays until it is pressed.
        LessonShowPicture(w, "Bstop", 2);
        w.shipFlies = 0;
        host.StepShip(f.t);
        host.ClearShipStopWord();
        w.countdown = 0.0f;
        return true;
    }
    if (host.KeyDown(kTutorialKeyS)) {
        host.UpdateFlightAttitude(f.t);
        w.stopHoldTime += f.t;
        w.countdown -= f.t;
    } else {
        // Letting go starts the exercise again.
        w.stopHoldTime = 0.0f;
        w.countdown = kStopHoldNeeded;
    }
    host.StepShip(f.t);
    return true;
}

}  // namespace

bool RunStopLesson(LessonFrame& f)
{
    TutorialLessonWords& w = f.w;
    switch (w.step) {
    case -1: LessonFailurePage(f); return true;
    case 0:
        // The countdown starts at the full hold time, so the display already reads three seconds
        // before the exercise opens.
        if (LessonTitlePage(f, kStopHoldNeeded))
            f.host.UpdateVisibleObjects();
        return true;
    case 1:
        if (f.First())
            LessonHighlight(w, false);
        LessonPage(f, "Minispeed");
        return true;
    case 2: LessonPage(f, "wasd"); return true;
    case 3: return RunStopExercise(f);
    case 4:
        if (f.First()) {
            LessonHighlight(w, false);
            // Cleared two pages before step 6 tests it, so restarts from an earlier try do not
            // count.
            w.restartDone = 0;
        }
        LessonPage(f, "Binven");
        return true;
    case 5: LessonPage(f, "Brestart"); return true;
    case 6:
        if (f.First()) {
            w.shipFlies = 1;
        } else if (w.restartDone >= 2) {
            w.overlayMode = 0;
            f.host.ClearShipStopWord();
            w.stepTimer = 0.0f;
            LessonSuccess(f, kShortSuccessTrack, kSuccessEffect);
            return false;
        }
        return true;
    case 7: return LessonClosingFlight(f);
    case 8: return !LessonNext(f);
    default: return true;
    }
}

bool RunRollLesson(LessonFrame& f)
{
    TutorialLessonWords& w = f.w;
    switch (w.step) {
    case -1: LessonFailurePage(f); return true;
    case 0:
        // The 20 seconds are set here but stay untouched through the instruction pages; step 4
        // alone runs them down.
        if (LessonTitlePage(f, kRollTime)) {
            f.host.UpdateVisibleObjects();
            w.shipFlies = 0;
            LessonHighlight(w, false);
        }
        return true;
    case 1: LessonPage(f, "rolling"); return true;
    case 2:
        if (f.First())
            LessonHighlight(w, true, kHighlightSp);
        LessonPage(f, "rollingsp");
        return true;
    case 3:
        if (f.First())
            LessonHighlight(w, false);
        LessonPage(f, "rollingtest");
        return true;
    case 4:
        if (f.First()) {
            w.shipFlies = 1;
            // Rolls made while reading the pages are forgotten; both directions must be done
            // during the exercise itself.
            w.rollLeftDone = w.rollRightDone = 0;
            w.countdown -= f.t;
        } else if (w.rollLeftDone && w.rollRightDone) {
            w.overlayMode = 0;
            f.host.ClearShipStopWord();
            w.stepTimer = 0.0f;
            LessonSuccess(f, kShortSuccessTrack, kSuccessEffect);
            return false;
        } else if (w.countdown <= 0.0f) {
            // Time is up: on to the next lesson without the "ok" page or a track, so the
            // closing step ends at once.
            w.overlayMode = 0;
            w.shipFlies = 1;
            f.host.ClearShipStopWord();
            w.stepTimer = 0.0f;
            w.countdown = 0.0f;
            f.host.FadeFromBlack();
            w.step = 5;
            return false;
        } else {
            w.countdown -= f.t;
        }
        return true;
    case 5: return LessonClosingFlight(f);
    case 6: return !LessonNext(f);
    default: return true;
    }
}

bool RunBoostLesson(LessonFrame& f)
{
    TutorialLessonWords& w = f.w;
    ITutorialLessonHost& host = f.host;
    switch (w.step) {
    case -1: LessonFailurePage(f); return true;
    case 0:
        if (LessonTitlePage(f, 0.0f))
            host.UpdateVisibleObjects();
        return true;
    case 1:
    case 3: {
        // Steps 1 and 3 are the same panel for boost and fuel, each followed by its page with the
        // next button in step 2 or 4.
        const bool boost = w.step == 1;
        if (LessonPageOpens(f, boost ? "boost" : "fuel", 3)) {
            LessonHighlight(w, true, boost ? kHighlightBoo : kHighlightFuelInd);
        } else if (w.stepTimer > kBoostPanelTime) {
            LessonHighlight(w, false);
            ++w.step;
            // The mark replaces the usual zero as the sign of a fresh step. Returning false keeps
            // it exact for the next frame.
            w.stepTimer = kBoostPageMark;
            return false;
        }
        return true;
    }
    case 2:
    case 4:
        // Exact float comparison works because the mark is stored and read back unchanged.
        // Returning true then adds the frame time, so the picture is set once.
        if (w.stepTimer == kBoostPageMark) {
            if (w.step == 2)
                host.StepShip(f.t);
            LessonShowPicture(w, w.step == 2 ? "boost" : "fuel", 2);
        }
        return true;
    case 5:
        // The last step has no successor here: the ship flies on under the closing picture and the
        // step stays at 5.
        if (LessonPageOpens(f, "trng_end", 3)) {
            w.shipFlies = 1;
            w.spaceHintOn = 1;
            w.mouseHintOn = 1;
        }
        return true;
    default: return true;
    }
}
