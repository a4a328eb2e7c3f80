#pragma once
// How a monster moves between the server's move reports: extrapolated along 1.5 times
// the last gap, slowed to a stop, gone after 5 s of silence; flying monsters bank into
// their turns. Portable: the monster's tick runs it every frame.
#include "units/VectorMath.h"

#include <cstdint>

struct MonsterMotion {
    Vec3 position;
    Vec3 forward{0.0f, 0.0f, 1.0f};
    Vec3 up{0.0f, 1.0f, 0.0f};
    Vec3 reportedPosition;
    Vec3 reportedForward{0.0f, 0.0f, 1.0f};
    Vec3 extrapolationPoint;
    Vec3 moveVelocity;
    Vec3 forwardTurnRate;
    Vec3 lastPosition;          // the position of the previous frame, for the bank
    float moveTimer = 5.0f;
    float bank = 0.0f;          // radians, -0.4 .. 0.4

    // A move report. `moving` is true in the moving states 0 and 5; `freeze` when the
    // body condition holds low 0x10000 (no jumps then). A zero-length reported forward
    // keeps the previous one.
    void ApplyReport(const Vec3& reported, const Vec3& reportForward, bool moving, bool freeze,
                     float jumpSpeed = 250.0f);
    // Runs the silence clock down; true once it has reached 0 (the monster is gone).
    bool StepTimer(float dt);
    // The velocity at the current timer: full from 4.5 s, (5 - timer) x 0.5 of it down
    // to 3.0 s, none below.
    Vec3 AppliedVelocity() const;
    // One frame of a moving monster: turn (at once with `snapTurn`), move, and bank
    // unless `level` (ground monsters and movement types 8 and 9 stay level).
    void StepMoving(float dt, bool snapTurn, bool level);
    // The bank from the direction of motion since the previous frame.
    void StepBank(float dt);
};
