// The fighting lessons: targeting (8) and the training fight (9), both against training
// monsters the server summons where the lesson asks, and the geometry of their waves.
#include "frontend/TutorialLessons.h"

#include <cmath>

namespace {

constexpr float kExerciseTime = 20.0f;
constexpr float kFightTime = 40.0f;
constexpr float kSightRange = 10000.0f;
constexpr float kCourseX = 5171.0f, kCourseZ = 4200.0f;
constexpr float kQuarterPi = 0.785398f;

TutorialVec3 Add(const TutorialVec3& a, const TutorialVec3& b, float scale)
{
    return TutorialVec3{a.x + b.x * scale, a.y + b.y * scale, a.z + b.z * scale};
}

TutorialVec3 Levelled(TutorialVec3 v)
{
    v.y = 0.0f;
    const float length = std::sqrt(v.x * v.x + v.z * v.z);
    if (length > 0.0f) {
        v.x /= length;
        v.z /= length;
    }
    return v;
}

// Five positions from `start`: each next one 500 along `d`, then 400 along the side
// vector, whose sign turns before every move.
void Wave(TutorialVec3 p, const TutorialVec3& d, TutorialVec3 e, TutorialVec3 (&out)[5])
{
    for (TutorialVec3& at : out) {
        at = p;
        p = Add(p, d, 500.0f);
        e = TutorialVec3{-e.x, -e.y, -e.z};
        p = Add(p, e, 400.0f);
    }
}

void SummonAll(ITutorialLessonHost& host, const TutorialVec3 (&at)[5])
{
    for (const TutorialVec3& p : at)
        SummonTrainingMonster(host, p);
}

// Title and failure pages of both lessons also clear the monsters the last try left.
bool RunMonsterPage(LessonFrame& f)
{
    const bool first = f.First();
    if (f.w.step == 0)
        LessonTitlePage(f, 0.0f, true);
    else
        LessonFailurePage(f);
    if (first) {
        f.w.targetPointStale = 0;
        DeleteTrainingMonsters(f.w, f.host);
    }
    return true;
}

// Steps -1 to 1 of both fighting lessons: the title or failure page, then the first
// instruction page, on whose first frame the target markers come on and the last try's
// monsters go before `summon` asks for the lesson's own (and sets its other words).
bool RunFightOpening(LessonFrame& f, const char* picture, void (*summon)(LessonFrame&))
{
    if (f.w.step != 1)
        return RunMonsterPage(f);
    if (LessonPageOpens(f, picture, 2)) {
        f.w.targetMarkersOn = 1;
        DeleteTrainingMonsters(f.w, f.host);
        summon(f);
    }
    LessonSteady(f);
    return true;
}

// Lesson 8's one monster, 900 ahead of the craft.
void SummonTarget(LessonFrame& f)
{
    SummonTrainingMonster(f.host, Add(f.host.ShipPosition(), LevelledHeading(f.host), 900.0f));
}

bool RunTargetAcquired(LessonFrame& f)
{
    TutorialLessonWords& w = f.w;
    ITutorialLessonHost& host = f.host;
    if (LessonFlightOpens(f)) {
        // The countdown waits for a target: the first frame repeats until there is one.
        if (!host.ShipHasTarget())
            return false;
        w.targetSeen = 1;
        return true;
    }
    if (w.targetSeen == 1 && !host.ShipHasTarget())
        return LessonFlightEnds(f, 4);
    if (w.countdown < 0.0f) {
        w.targetMarkersOn = 0;
        LessonFail(f);
        return false;
    }
    w.countdown -= f.t;
    return true;
}

bool RunLockOn(LessonFrame& f)
{
    TutorialLessonWords& w = f.w;
    ITutorialLessonHost& host = f.host;
    if (LessonFlightOpens(f)) {
        host.ClearShipTarget();
        return true;
    }
    if (!host.ShipHasTarget()) {
        if (w.countdown < 0.0f) {
            w.targetMarkersOn = 0;
            LessonFail(f);
            return false;
        }
        w.countdown -= f.t;
        return true;
    }
    if (w.stepTimer >= 2.0f) {
        LessonFlightEnds(f, w.step);   // the success below moves on
        host.ClearShipTarget();
        w.mouseHintOn = 0;
        LessonSuccess(f, kCourseSuccessTrack, kSuccessEffect, true);
        DeleteTrainingMonsters(w, host);
        return false;
    }
    w.countdown -= f.t;
    return true;
}

}  // namespace

TutorialVec3 LevelledHeading(ITutorialLessonHost& host)
{
    return Levelled(host.ShipHeading());
}

TutorialVec3 LevelledSide(ITutorialLessonHost& host)
{
    return Levelled(host.ShipSide());
}

bool FindMonsterAhead(ITutorialLessonHost& host, TutorialVec3* found)
{
    const TutorialVec3 ship = host.ShipPosition();
    const TutorialVec3 heading = host.ShipHeading();
    float best = kSightRange;
    bool any = false;
    for (const TutorialVec3& unit : host.SceneUnitPositions()) {
        const TutorialVec3 d{unit.x - ship.x, unit.y - ship.y, unit.z - ship.z};
        const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (distance >= best || !(d.x * heading.x + d.y * heading.y + d.z * heading.z > 0.5f))
            continue;
        best = distance;
        *found = unit;
        any = true;
    }
    return any;
}

void FirstWavePositions(const TutorialVec3& ship, const TutorialVec3& heading, const TutorialVec3& side,
                        TutorialVec3 (&out)[5])
{
    Wave(Add(Add(ship, heading, 1700.0f), side, 200.0f), heading, side, out);
}

void SecondWavePositions(const TutorialVec3& ship, const TutorialVec3& heading, const TutorialVec3& side,
                         TutorialVec3 (&out)[5])
{
    const TutorialVec3 toShip = Levelled(TutorialVec3{ship.x - kCourseX, 0.0f, ship.z - kCourseZ});
    const float facing = toShip.x * heading.x + toShip.z * heading.z;
    if (facing >= 0.0f) {
        // Facing away from the course point: the wave lies behind the ship.
        Wave(Add(ship, heading, -1400.0f), TutorialVec3{-heading.x, -heading.y, -heading.z}, side, out);
        return;
    }
    const float c = std::cos(kQuarterPi), s = std::sin(kQuarterPi);
    const TutorialVec3 turned{side.x * c + side.z * s, 0.0f, side.z * c - side.x * s};
    const bool left = toShip.z * heading.x - toShip.x * heading.z >= 0.0f;
    const TutorialVec3 start = Add(ship, turned, left ? 1400.0f : -1400.0f);
    Wave(start, TutorialVec3{-turned.x, -turned.y, -turned.z}, heading, out);
}

bool RunTargetingLesson(LessonFrame& f)
{
    TutorialLessonWords& w = f.w;
    ITutorialLessonHost& host = f.host;
    host.TickTrainingMonsters();
    switch (w.step) {
    case -1:
    case 0:
    case 1: return RunFightOpening(f, "autotar", SummonTarget);
    case 2:
        if (f.First()) {
            host.TargetFirstIdleMonster();
            w.targetPointStale = 0;
            LessonShowPicture(w, "releasesht", 2);
            w.countdown = kExerciseTime;
            w.mouseHintOn = 1;
        }
        LessonSteady(f);
        return true;
    case 3: return RunTargetAcquired(f);
    case 4:
        if (LessonPageOpens(f, "centertar", 2)) {
            w.shipFlies = 0;
            TutorialVec3 at = Add(host.ShipPosition(), LevelledHeading(host), 1000.0f);
            at.x += 400.0f;
            SummonTrainingMonster(host, at);
        }
        LessonSteady(f);
        return true;
    case 5:
        if (f.First()) {
            LessonShowPicture(w, "lockon", 2);
            w.countdown = kExerciseTime;
            w.mouseHintOn = 1;
            w.targetMarkersOn = 1;
        }
        LessonSteady(f);
        return true;
    case 6: return RunLockOn(f);
    case 7: return LessonClosingFlight(f);
    case 8:
        if (LessonNext(f)) {
            w.countdown = 0.0f;
            return false;
        }
        return true;
    default: return true;
    }
}

namespace {

// Lesson 9's first wave, with the fight's countdown and the mouse hint; the craft waits.
void FirstWave(LessonFrame& f)
{
    f.w.shipFlies = 0;
    f.w.countdown = kFightTime;
    f.w.mouseHintOn = 1;
    TutorialVec3 at[5];
    FirstWavePositions(f.host.ShipPosition(), LevelledHeading(f.host), LevelledSide(f.host), at);
    SummonAll(f.host, at);
}

void SecondWave(ITutorialLessonHost& host)
{
    TutorialVec3 at[5];
    SecondWavePositions(host.ShipPosition(), LevelledHeading(host), LevelledSide(host), at);
    SummonAll(host, at);
}

// Step 2: the highlight points at the first monster seen ahead for five seconds.
bool RunSighting(LessonFrame& f)
{
    TutorialLessonWords& w = f.w;
    ITutorialLessonHost& host = f.host;
    if (LessonFlightOpens(f))
        return true;
    TutorialVec3 monster;
    if (!FindMonsterAhead(host, &monster)) {
        if (w.countdown < 0.0f) {
            LessonFail(f);
            return false;
        }
        w.countdown -= f.t;
        return true;
    }
    if (w.highlightOn == 0)
        w.stepTimer = 0.0f;   // the five seconds start at the first sighting
    host.PointAtWorldPosition(monster);
    w.targetPointStale = 0;
    w.targetMarkersOn = 0;
    LessonHighlight(w, true, kHighlightMont);
    w.shipFlies = 0;
    host.StepShip(f.t);
    if (w.stepTimer > 5.0f) {
        w.targetPointStale = 1;
        w.shipFlies = 1;
        w.targetMarkersOn = 1;
        LessonHighlight(w, false);
        w.stepTimer = 0.0f;
        w.step = 3;
        return false;
    }
    return true;
}

// Steps 3 and 10: two kills end the fight; the countdown fails it.
bool RunFight(LessonFrame& f)
{
    TutorialLessonWords& w = f.w;
    ITutorialLessonHost& host = f.host;
    const bool final = w.step == 10;
    if (final && f.First()) {
        w.shipFlies = 1;
        w.targetMarkersOn = 1;
        w.countdown -= f.t;
        return true;
    }
    if (w.killCount > 1) {
        if (final) {
            DeleteTrainingMonsters(w, host);
            w.mouseHintOn = 0;
            w.targetMarkersOn = 0;
            w.stepTimer = 0.0f;
            LessonSuccess(f, kWeaponSuccessTrack, kWeaponSuccessEffect, true);
            w.step = 11;   // the success actions without their step change
            return false;
        }
        return LessonFlightEnds(f, 4);
    }
    if (w.countdown < 0.0f) {
        LessonFail(f);
        return false;
    }
    w.countdown -= f.t;
    return true;
}

}  // namespace

bool RunTrainingLesson(LessonFrame& f)
{
    TutorialLessonWords& w = f.w;
    ITutorialLessonHost& host = f.host;
    host.TickTrainingMonsters();
    switch (w.step) {
    case -1:
    case 0:
    case 1: return RunFightOpening(f, "training", FirstWave);
    case 2: return RunSighting(f);
    case 3:
    case 10: return RunFight(f);
    case 4:
        if (!LessonPageOpens(f, "sldgg", 3))
            return true;
        w.shipFlies = 0;
        w.countdown = kFightTime;
        w.mouseHintOn = 1;
        // The kill count restarts: the first wave's kills do not count for the last fight.
        DeleteTrainingMonsters(w, host);
        SecondWave(host);
        w.stepTimer = 0.0f;
        w.step = 5;
        return false;
    case 5:
        if (f.First())
            LessonHighlight(w, true, kHighlightShield);
        else if (w.stepTimer >= 3.0f) {
            w.step = 6;
            LessonHighlight(w, true, kHighlightEnergy);
        }
        return true;
    case 6:
        if (w.stepTimer >= 6.0f)
            w.overlayMode = 2;   // the next button appears under "sldgg"
        return true;
    case 7:
        if (!f.First())
            return true;
        LessonShowPicture(w, "tginf", 3);
        w.step = 8;
        return false;
    case 8:
        if (f.First()) {
            w.highlightIndex = kHighlightMont;
            host.TargetFirstIdleMonster();
            w.targetPointStale = 0;
        } else if (w.stepTimer >= 3.0f) {
            w.step = 9;
            w.highlightIndex = kHighlightRader;
        }
        return true;
    case 9:
        if (w.stepTimer >= 7.0f) {
            w.overlayMode = 2;
            LessonHighlight(w, false);
        }
        return true;
    case 11: return LessonClosingFlight(f);
    case 12: return !LessonNext(f);
    default: return true;
    }
}
