/*
 * Smooths a remote unit between position reports. ApplyReport turns each report into a velocity
 * and two turn rates, and StepTravelling spends them frame by frame. Both share moveTimer, which a
 * report sets to 2 and each step runs down: it scales the speed and, far enough below zero, raises
 * the request and then the removal.
 */
#include "units/OtherCharacterMotion.h"

namespace {

const float kSnapDistance = 3.0f;
const float kJumpDistance = 500.0f;
const float kTimerAfterReport = 2.0f;
const float kTimerFloor = -8.0f;
const float kAskAfter = -3.0f;

// Overshot target, blended report and turn rate of one axis.
void BlendAxis(const Vec3& current, Vec3* reported, Vec3* target, Vec3* rate)
{
    *target = Vec3Normalize(current + (*reported - current) * 1.5f, current);
    *reported = Vec3Normalize(current + (*reported - current) * 1.3f, current);
    *rate = *target - current;
}

// Turns `axis` by `rate` but never past `goal`: when the angle grows the axis snaps to it.
void TurnAxis(Vec3* axis, const Vec3& rate, const Vec3& goal, float dt)
{
    const float dot0 = Vec3Dot(*axis, goal);
    // Rounding can push the dot of two unit vectors just above 1; that counts as angle 0, so a
    // step away from the goal snaps back to it.
    const float before = dot0 > 1.0f ? 0.0f : ClampedAcos(dot0);
    *axis = Vec3Normalize(*axis + rate * (1.5f * dt), *axis);
    if (ClampedAcos(Vec3Dot(*axis, goal)) > before)
        *axis = goal;
}

} // namespace

void OtherCharacterMotion::ApplyReport(const Vec3& reported, const Vec3& reportForward, const Vec3& reportUp)
{
    reportedPosition = reported;
    // A negative timer means the unit has already stopped, so it is put on the report; the gap is
    // then 0 and the velocity ends as zero.
    if (moveTimer < 0.0f)
        position = reported;
    moveRequested = 0;
    reportedForward = Vec3Normalize(reportForward, reportedForward);
    reportedUp = Vec3Normalize(reportUp, reportedUp);

    const float d = Vec3Length(reportedPosition - position);
    extrapolationPoint = reportedPosition + (reportedPosition - position);
    // Twice the gap per second: a report 10 units ahead gives speed 20, which covers the gap in
    // the 0.5 s before AppliedVelocity starts to fade it.
    moveVelocity = extrapolationPoint - position;
    if (d > kJumpDistance) {
        moveVelocity = Vec3Normalize(moveVelocity, Vec3(0.0f, 0.0f, 0.0f));
        position = reportedPosition;
    } else if (d < kSnapDistance) {
        position = reportedPosition;
        moveVelocity = Vec3(0.0f, 0.0f, 0.0f);
    }
    BlendAxis(forward, &reportedForward, &forwardTarget, &forwardTurnRate);
    BlendAxis(up, &reportedUp, &upTarget, &upTurnRate);
    moveTimer = kTimerAfterReport;
}

Vec3 OtherCharacterMotion::AppliedVelocity() const
{
    if (moveTimer >= 1.5f)
        return moveVelocity;
    if (moveTimer >= 0.0f)
        return moveVelocity * (moveTimer * 0.6666667f);
    return Vec3(0.0f, 0.0f, 0.0f);
}

OtherCharacterMotion::StepResult OtherCharacterMotion::StepTravelling(float dt, bool turn)
{
    StepResult result;
    moveTimer -= dt;
    if (moveTimer < kTimerFloor)
        moveTimer = kTimerFloor;
    // moveRequested stays set until the next report, so one silence asks once.
    if (moveTimer > kTimerFloor && moveTimer < kAskAfter && !moveRequested) {
        moveRequested = 1;
        result.requestMove = true;
    }
    if (moveTimer <= kTimerFloor) {
        result.remove = true;
        return result;
    }
    const Vec3 velocity = AppliedVelocity();
    if (turn) {
        TurnAxis(&forward, forwardTurnRate, reportedForward, dt);
        TurnAxis(&up, upTurnRate, reportedUp, dt);
    }
    position = position + velocity * dt;
    return result;
}
