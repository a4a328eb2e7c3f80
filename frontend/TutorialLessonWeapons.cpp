// The weapon lessons: the first weapon (6) and the second weapon (7). Both explain the
// weapon's gauges with highlights, then give the player the title page's countdown to
// fire it.
#include "frontend/TutorialLessons.h"

namespace {

// Seconds of firing time: step 0 hands them to the title page as the countdown, and step 4 spends
// them.
constexpr float kFireTime = 5.0f;
constexpr int kSoundFirstExercise = 300022;
constexpr int kSoundSecondExercise = 300023;

// What the two lessons differ in as plain data. The other differences, such as which fired and
// held words to use, are picked by the `second` flag.
struct WeaponLesson {
    const char* infoPanel;
    const char* attackPage;
    uint32_t bulletHighlight, heatHighlight, weaponHighlight;
    int sound;
};

const WeaponLesson kFirst{"1stinf", "1statt", kHighlightBull1, kHighlightHeat1st, kHighlightWep1,
                          kSoundFirstExercise};
const WeaponLesson kSecond{"2ndinf", "2ndatt", kHighlightBull2, kHighlightHeat2nd, kHighlightWep2,
                           kSoundSecondExercise};

// Step 4: the countdown left from the title page runs; when it is out the lesson looks at
// whether the weapon was fired.
bool RunFireExercise(LessonFrame& f, const WeaponLesson& lesson, bool second)
{
    TutorialLessonWords& w = f.w;
    ITutorialLessonHost& host = f.host;
    // Returning true lets the timer leave 0, so this setup runs once; the countdown first shrinks
    // on the following frame.
    if (f.First()) {
        host.StepShip(f.t);
        w.leftHeld = 0;
        w.targetMarkersOn = 1;
        w.shipFlies = 1;
        w.mouseHintOn = 1;
        host.PlaySoundAtShip(lesson.sound);
        return true;
    }
    w.countdown -= f.t;
    // A countdown of exactly 0 still runs; the exercise ends on the first frame below it.
    if (!(w.countdown < 0.0f))
        return true;
    w.shipFlies = 0;
    w.overlayMode = 0;
    w.stepTimer = 0.0f;
    w.targetMarkersOn = 0;
    w.mouseHintOn = 0;
    // Both words are judged against the 0 that step 0 wrote on the title page, so a 1 was set
    // during this lesson.
    const uint32_t fired = second ? w.secondWeaponFired : w.firstWeaponFired;
    if (fired != 1) {
        LessonFail(f);
    } else if (second) {
        LessonSuccess(f, kWeaponSuccessTrack, kWeaponSuccessEffect);
    } else {
        // The first weapon has no success flight: its step 5 goes straight to the next lesson. The
        // second flies out in step 5 and moves on in step 6.
        w.step = 5;
        w.countdown = kFireTime;
    }
    return false;
}

}  // namespace

bool RunWeaponLesson(LessonFrame& f)
{
    TutorialLessonWords& w = f.w;
    const bool second = w.lesson == 7;
    const WeaponLesson& lesson = second ? kSecond : kFirst;
    switch (w.step) {
    case -1: LessonFailurePage(f); return true;
    case 0:
        // True on the title page's first frame only, so the fired word is cleared once, before the
        // player can reach the exercise.
        if (LessonTitlePage(f, kFireTime)) {
            if (!second)
                f.host.UpdateVisibleObjects();
            w.shipFlies = 0;
            (second ? w.secondWeaponFired : w.firstWeaponFired) = 0;
        }
        return true;
    case 1:
        if (f.First()) {
            f.host.StepShip(f.t);
            // Mode 3 has no button, so time alone moves steps 1 and 2 on. The timer is not reset
            // between them: the bullet gauge is outlined up to 5 seconds, the heat gauge up to 10.
            LessonShowPicture(w, lesson.infoPanel, 3);
            LessonHighlight(w, true, lesson.bulletHighlight);
        } else if (w.stepTimer >= 5.0f) {
            w.step = 2;
            LessonHighlight(w, true, lesson.heatHighlight);
        }
        return true;
    case 2:
        if (w.stepTimer >= 10.0f) {
            LessonHighlight(w, true, lesson.weaponHighlight);
            w.step = 3;
        }
        return true;
    case 3:
        if (w.stepTimer >= 9.0f) {
            LessonHighlight(w, false);
            w.mouseHintOn = 1;
            // The mouse picture shows the button that fires this weapon.
            (second ? w.rightHeld : w.leftHeld) = 1;
            // Mode 2 shows the next button. Its click, handled in the manager's WndProc, raises
            // `step` to 4 and zeroes the timer; no line here does so.
            LessonShowPicture(w, lesson.attackPage, 2);
            if (second) {
                w.stepTimer = 0.0f;
                return false;
            }
        }
        return true;
    case 4: return RunFireExercise(f, lesson, second);
    case 5:
        if (second)
            return LessonClosingFlight(f);
        // Negated because the frame on which LessonNext acts must not add its time: the new lesson
        // has to see a timer of 0.
        return !LessonNext(f);
    case 6:
        if (second && LessonNext(f)) {
            w.countdown = 0.0f;
            return false;
        }
        return true;
    default: return true;
    }
}
