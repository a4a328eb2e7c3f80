#pragma once
// The lessons' common step patterns and the step machine of each lesson. Every lesson
// function runs one frame of its lesson and returns whether the frame ends by adding the
// frame time to the step timer: a step that hands over to a new step with the timer set
// returns false, so that the new step's first frame (timer 0) is seen.
#include "frontend/TutorialLessonHost.h"

// One lesson frame.
struct LessonFrame {
    TutorialLessonWords& w;
    ITutorialLessonHost& host;
    float t;
    // The first frame of the step (its timer is 0).
    bool First() const { return w.stepTimer == 0.0f; }
};

// Cinema tracks of the flights and effects placed ahead of the ship on success.
constexpr uint32_t kOpeningTrack = 5010000;
constexpr uint32_t kShortSuccessTrack = 5010002;
constexpr uint32_t kCourseSuccessTrack = 5010003;
constexpr uint32_t kWeaponSuccessTrack = 5010005;
constexpr uint32_t kSuccessEffect = 5020001;
constexpr uint32_t kWeaponSuccessEffect = 5020002;

// Highlight outlines by index (the manager draws them).
enum LessonHighlight : uint32_t {
    kHighlightWep1 = 0, kHighlightBull1 = 1, kHighlightHeat1st = 2, kHighlightWep2 = 3,
    kHighlightBull2 = 4, kHighlightHeat2nd = 5, kHighlightMont = 6, kHighlightRader = 7,
    kHighlightShield = 8, kHighlightEnergy = 9, kHighlightBoo = 10, kHighlightFuelInd = 11,
    kHighlightSp = 16,
};

// Common patterns.
void LessonSteady(LessonFrame& f);
// Title page (step 0) with the lesson's countdown; `secondSpeed` for lessons 8 and 9.
// true on its first frame, for the lesson's extras.
bool LessonTitlePage(LessonFrame& f, float countdown, bool secondSpeed = false);
// Instruction page with the next button (overlay 2) or without it (a panel, overlay 3):
// picture and mode on the first frame, the ship held steady on every frame.
void LessonPage(LessonFrame& f, const char* picture);
void LessonPanel(LessonFrame& f, const char* picture);
void LessonShowPicture(TutorialLessonWords& w, const char* picture, uint32_t overlayMode);
void LessonHighlight(TutorialLessonWords& w, bool on, uint32_t index = 0);
void LessonSuccess(LessonFrame& f, uint32_t track, uint32_t effect, bool secondSpeed = false);
// Returns false on the frame that ends the flight.
bool LessonClosingFlight(LessonFrame& f);
// The openings and the end of the steps: on a step's first frame the craft takes one held
// step before the player flies it (`LessonFlightOpens`) or before the page shows
// (`LessonPageOpens`); both are true on that frame only. `LessonFlightEnds` takes the
// craft back after one more step, the target markers off, and moves to `step` with its
// timer at 0; it returns false, so the new step's first frame is seen.
bool LessonFlightOpens(LessonFrame& f);
bool LessonPageOpens(LessonFrame& f, const char* picture, uint32_t overlayMode);
bool LessonFlightEnds(LessonFrame& f, int32_t step);
// The next lesson's step: true when it acted (its first frame).
bool LessonNext(LessonFrame& f);
void LessonFail(LessonFrame& f);
void LessonFailurePage(LessonFrame& f);

// The ship's heading and side vector with y set to 0, normalised.
TutorialVec3 LevelledHeading(ITutorialLessonHost& host);
TutorialVec3 LevelledSide(ITutorialLessonHost& host);
// The nearest unit within 10000 whose offset has a dot product above 0.5 with the ship's
// heading; false when none.
bool FindMonsterAhead(ITutorialLessonHost& host, TutorialVec3* found);
// Lesson 9's waves: the five positions the monsters are summoned at.
void FirstWavePositions(const TutorialVec3& ship, const TutorialVec3& heading, const TutorialVec3& side,
                        TutorialVec3 (&out)[5]);
void SecondWavePositions(const TutorialVec3& ship, const TutorialVec3& heading, const TutorialVec3& side,
                         TutorialVec3 (&out)[5]);

bool RunOpeningLesson(LessonFrame& f);      // lesson 0
bool RunCourseLesson(LessonFrame& f);       // lesson 3
bool RunStopLesson(LessonFrame& f);         // lesson 4
bool RunRollLesson(LessonFrame& f);         // lesson 5
bool RunWeaponLesson(LessonFrame& f);       // lessons 6 and 7
bool RunTargetingLesson(LessonFrame& f);    // lesson 8
bool RunTrainingLesson(LessonFrame& f);     // lesson 9
bool RunBoostLesson(LessonFrame& f);        // lesson 10
