/*
 * Carries a monster smoothly from one position report to the next. ApplyReport turns the gap to
 * the reported place into a velocity and restarts the timer; each frame StepMoving then turns and
 * moves the pose, with that velocity scaled by the timer, and lets StepBank tilt it unless the
 * monster stays level. StepTimer has to run as well, since the scaling depends on the timer.
 */
#include "units/MonsterMotion.h"

#include <cmath>

void MonsterMotion::ApplyReport(const Vec3& reported, const Vec3& reportForward, bool moving, bool freeze,
                                float jumpSpeed)
{
    if (!moving)
        moveTimer = 5.0f;
    reportedPosition = reported;
    reportedForward = Vec3Normalize(reportForward, reportedForward);
    up = Vec3(0.0f, 1.0f, 0.0f);
    extrapolationPoint = reported + (reported - position) * 0.5f;
    moveVelocity = extrapolationPoint - position;
    // moveVelocity is 1.5 times the gap, so with a limit of 250 a gap above about 167 units jumps.
    // The timer is tested here before it restarts below.
    if (!freeze && (Vec3Length(moveVelocity) > jumpSpeed || moveTimer <= 0.0f)) {
        moveVelocity = Vec3Normalize(moveVelocity, Vec3(0.0f, 0.0f, 0.0f));
        position = reported;
    }
    forwardTurnRate = reportedForward - forward;
    moveTimer = 5.0f;
}

bool MonsterMotion::StepTimer(float dt)
{
    if (moveTimer > 0.0f)
        moveTimer -= dt;
    return moveTimer <= 0.0f;
}

Vec3 MonsterMotion::AppliedVelocity() const
{
    if (moveTimer >= 4.5f)
        return moveVelocity;
    if (moveTimer >= 3.0f)
        return moveVelocity * ((5.0f - moveTimer) * 0.5f);
    return Vec3(0.0f, 0.0f, 0.0f);
}

void MonsterMotion::StepMoving(float dt, bool snapTurn, bool level)
{
    if (snapTurn) {
        forward = reportedForward;
    } else {
        // Turn about the common perpendicular by twice the angle between them per second.
        const float angle = ClampedAcos(Vec3Dot(forward, reportedForward));
        const Vec3 axis = Vec3Cross(forward, reportedForward);
        if (angle > 0.0f && Vec3Length(axis) > 1e-6f) {
            // The cap stops a frame longer than half a second from turning past the target.
            const float step = std::fmin(2.0f * angle * dt, angle);
            forward = Vec3Normalize(Vec3TransformNormal(forward, MatRotationAxis(axis, step)), forward);
        }
    }
    position = position + AppliedVelocity() * dt;
    if (level) {
        forward = Vec3Normalize(Vec3(forward.x, 0.0f, forward.z), forward);
        up = Vec3(0.0f, 1.0f, 0.0f);
        lastPosition = position;
        return;
    }
    // StepBank compares position with lastPosition, so lastPosition may only be updated
    // afterwards.
    StepBank(dt);
    const Vec3 levelUp = Vec3Normalize(Vec3Cross(Vec3(-forward.z, 0.0f, forward.x), forward), up);
    up = Vec3Normalize(Vec3TransformNormal(levelUp, MatRotationAxis(forward, bank)), levelUp);
    lastPosition = position;
}

void MonsterMotion::StepBank(float dt)
{
    const Vec3 motion = position - lastPosition;
    const Vec3 m = Vec3Normalize(motion, Vec3(0.0f, 0.0f, 0.0f));
    // Two unit vectors lie more than 1 apart when the angle between them exceeds 60 degrees.
    const bool turning = Vec3LengthSq(motion) > 0.0f && Vec3Length(forward - m) > 1.0f;
    if (turning) {
        // t is forward turned 0.1 radians about the vertical; comparing both with the motion tells
        // the side.
        const float c = std::cos(0.1f), s = std::sin(0.1f);
        const Vec3 t(forward.x * c + forward.z * s, forward.y, -forward.x * s + forward.z * c);
        if (Vec3Length(m + t) < Vec3Length(m + forward))
            bank = std::fmin(bank + dt, 0.4f);
        else
            bank = std::fmax(bank - dt, -0.4f);
        return;
    }
    if (bank > 0.1f) {
        bank -= dt;
    } else if (bank < -0.1f) {
        bank += dt;
    } else {
        if (bank != 0.0f)
            bank *= 0.9f;
        if (bank < 0.01f)
            bank = 0.0f;
    }
}
