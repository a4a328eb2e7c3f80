// The step patterns every lesson is made of, the lesson dispatch and the support
// operations that talk to the server about training monsters.
#include "frontend/TutorialLessons.h"

#include "handlers/MessageBodies.h"
#include "net/MessageTypes.h"

#include <cmath>

namespace {

// Supplies the building blocks the lessons call from their steps, and the dispatcher that runs one
// lesson frame and keeps the step timer. The blocks share the manager's words: openers act while
// `stepTimer` is zero, and enders set the step and usually the timer for what follows. Bool
// results differ in meaning, some reporting a first frame and others whether time should be added,
// so check each before passing it on. Monster requests go out as field messages through the host.
constexpr uint32_t kTrainingMonster = 2005100;
constexpr float kSkipFlightAfter = 3.0f;

}  // namespace

void LessonSteady(LessonFrame& f)
{
    f.host.HoldShipSteady();
}

// Returns whether this was the first frame, so that callers can add their own one-off setup.
// Holding the ship and ensuring the cruise body are repeated on each frame.
bool LessonTitlePage(LessonFrame& f, float countdown, bool secondSpeed)
{
    const bool first = f.First();
    if (first) {
        f.host.StepShip(f.t);
        f.w.overlayMode = 1;
        f.w.countdown = countdown;
        f.host.SetBaseSpeed(secondSpeed);
    }
    LessonSteady(f);
    f.host.EnsureCruiseBody();
    return first;
}

void LessonShowPicture(TutorialLessonWords& w, const char* picture, uint32_t overlayMode)
{
    w.currentPicture = picture;
    w.overlayMode = overlayMode;
}

// The picture is set on the first frame alone, while the ship is held steady for as long as the
// page lasts.
void LessonPage(LessonFrame& f, const char* picture)
{
    if (f.First())
        LessonShowPicture(f.w, picture, 2);
    LessonSteady(f);
}

void LessonPanel(LessonFrame& f, const char* picture)
{
    if (f.First())
        LessonShowPicture(f.w, picture, 3);
    LessonSteady(f);
}

// Switching off keeps the old index; `highlightOn` decides whether it matters.
void LessonHighlight(TutorialLessonWords& w, bool on, uint32_t index)
{
    w.highlightOn = on ? 1 : 0;
    if (on)
        w.highlightIndex = index;
}

// Leaves `stepTimer` as it is, so callers zero it beforehand and return false afterwards. The
// track must be set before the closing flight runs, since that step ends as soon as the ship
// follows none.
void LessonSuccess(LessonFrame& f, uint32_t track, uint32_t effect, bool secondSpeed)
{
    LessonShowPicture(f.w, "ok", 3);
    f.host.FollowTrack(track);
    f.host.PlaceEffectAhead(effect);
    f.w.shipFlies = 1;
    f.w.countdown = 0.0f;
    LessonSteady(f);
    f.host.SetBaseSpeed(secondSpeed);
    f.host.EnsureCruiseBody();
    f.host.FadeFromBlack();
    ++f.w.step;
}

// Returns true while the flight goes on. Without a track it falls through on its first call, which
// is how a timed-out exercise passes this step.
bool LessonClosingFlight(LessonFrame& f)
{
    f.w.hudVisible = 0;
    if (f.host.ShipFollowsTrack() && !WantsToSkipFlight(f.w, f.host))
        return true;
    f.host.ClearEffectObjects();
    f.host.FadeFromBlack();
    f.w.shipFlies = 0;
    f.w.stepTimer = 0.0f;
    ++f.w.step;
    return false;
}

// True on the first frame, when the ship is released; callers normally leave their own tests to
// the next frame.
bool LessonFlightOpens(LessonFrame& f)
{
    if (!f.First())
        return false;
    f.w.shipFlies = 1;
    f.host.StepShip(f.t);
    return true;
}

bool LessonPageOpens(LessonFrame& f, const char* picture, uint32_t overlayMode)
{
    if (!f.First())
        return false;
    f.host.StepShip(f.t);
    LessonShowPicture(f.w, picture, overlayMode);
    return true;
}

// The result is false in all cases, ready to be returned by the step so that the new one starts at
// time zero. Passing the current step is allowed when a later call moves on.
bool LessonFlightEnds(LessonFrame& f, int32_t step)
{
    f.w.targetMarkersOn = 0;
    f.w.shipFlies = 0;
    f.host.StepShip(f.t);
    f.w.stepTimer = 0.0f;
    f.w.step = step;
    return false;
}

// True means the lesson has changed, so steps must return the opposite to keep the new timer at
// zero.
bool LessonNext(LessonFrame& f)
{
    if (!f.First())
        return false;
    f.host.ResetShipToCourse(f.t);
    ++f.w.lesson;
    f.w.step = 0;
    f.w.stepTimer = 0.0f;
    f.w.overlayMode = 0;
    return true;
}

// The caller must return false after this, or the failure page would miss its first frame and
// never show its picture.
void LessonFail(LessonFrame& f)
{
    f.w.stepTimer = 0.0f;
    f.w.step = -1;
    f.host.ResetShipToCourse(f.t);
    f.host.FadeFromBlack();
}

void LessonFailurePage(LessonFrame& f)
{
    if (f.First()) {
        f.w.shipFlies = 0;
        f.host.StepShip(f.t);
        LessonShowPicture(f.w, "fail", 2);
    }
    LessonSteady(f);
    f.host.EnsureCruiseBody();
}

bool WantsToSkipFlight(const TutorialLessonWords& w, ITutorialLessonHost& host)
{
    // Keys and buttons are ignored up to and including 3.0 s; one still held after that ends the
    // flight.
    if (!(w.stepTimer > kSkipFlightAfter))
        return false;
    return w.leftHeld == 1 || w.rightHeld == 1 || host.KeyDown(kTutorialKeySpace) ||
           host.KeyDown(kTutorialKeyEscape) || host.KeyDown(kTutorialKeyEnter);
}

void DeleteTrainingMonsters(TutorialLessonWords& w, ITutorialLessonHost& host)
{
    for (uint16_t index : host.SceneMonsterIndices()) {
        MsgFcMonsterTutorialMonsterDelete body = {};
        body.clientIndex = index;
        host.SendFieldMessage(T_FC_MONSTER_TUTORIAL_MONSTER_DELETE, &body, int(sizeof body));
    }
    // Zeroed even when the scene has no monsters, so this also serves as the restart of a kill
    // count.
    w.killCount = 0;
}

void SummonTrainingMonster(ITutorialLessonHost& host, const TutorialVec3& at)
{
    // Value-initialised: the bytes the request leaves unset go out as zero, never as
    // whatever the stack held.
    MsgFcMonsterSummonMonster body = {};
    body.clientIndex = host.OwnClientIndex();
    body.monsterNumber = kTrainingMonster;
    body.count = 1;
    body.flag = 1;
    body.param = 0;
    // Integer parts; positions beyond the 16-bit range are clamped rather than wrapped.
    const float coords[3] = {at.x, at.y, at.z};
    for (int i = 0; i < 3; ++i) {
        float v = std::trunc(coords[i]);
        // Written as a negated test so that NaN also becomes -32768 and the integer conversion
        // stays defined. For example, -3.7 is sent as -3 and 40000 as 32767.
        if (!(v >= -32768.0f))
            v = -32768.0f;
        if (v > 32767.0f)
            v = 32767.0f;
        body.position[i] = int16_t(v);
    }
    host.SendFieldMessage(T_FC_MONSTER_SUMMON_MONSTER, &body, int(sizeof body));
}

void RunTutorialLesson(TutorialLessonWords& w, ITutorialLessonHost& host, float t)
{
    LessonFrame f{w, host, t};
    bool addTime = false;
    switch (w.lesson) {
    case 0: addTime = RunOpeningLesson(f); break;
    case 3: addTime = RunCourseLesson(f); break;
    case 4: addTime = RunStopLesson(f); break;
    case 5: addTime = RunRollLesson(f); break;
    case 6:
    case 7: addTime = RunWeaponLesson(f); break;
    case 8: addTime = RunTargetingLesson(f); break;
    case 9: addTime = RunTrainingLesson(f); break;
    case 10: addTime = RunBoostLesson(f); break;
    default: return;   // lessons 1 and 2 have no steps; nothing lies beyond 10
    }
    // Added after the step has run, so a step entered at zero sees zero throughout its first
    // frame. Were time added on a frame that changed step, the next step would open at, say, 0.016
    // and skip its setup.
    if (addTime)
        w.stepTimer += t;
}
