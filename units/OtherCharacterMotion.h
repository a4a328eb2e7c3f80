#pragma once
// How another player's unit moves between the server's move reports: the unit is
// extrapolated along twice the last gap, turned towards the reported orientation with a
// small overshoot, slowed to a stop when reports stop, asks about itself after 5 s of
// silence and goes after 10 s. Portable: the character's tick runs it every frame and
// acts on the requests it returns.
#include "units/VectorMath.h"

#include <cstdint>

struct OtherCharacterMotion {
    Vec3 position;
    Vec3 forward{0.0f, 0.0f, 1.0f};
    Vec3 up{0.0f, 1.0f, 0.0f};
    Vec3 reportedPosition;
    Vec3 extrapolationPoint;
    Vec3 moveVelocity;
    Vec3 reportedForward{0.0f, 0.0f, 1.0f};
    Vec3 reportedUp{0.0f, 1.0f, 0.0f};
    Vec3 forwardTarget{0.0f, 0.0f, 1.0f};
    Vec3 upTarget{0.0f, 1.0f, 0.0f};
    Vec3 forwardTurnRate;
    Vec3 upTurnRate;
    float moveTimer = 2.0f;
    int32_t moveRequested = 0;

    // Takes a report. Zero-length reported vectors keep the previous ones.
    void ApplyReport(const Vec3& reported, const Vec3& reportForward, const Vec3& reportUp);

    // What a travelling step asks of its caller.
    struct StepResult {
        bool requestMove = false;   // queue the unit once in the move-request list
        bool remove = false;        // the unit has been silent too long
    };
    // One frame of a travelling unit (states 0, 2, 4; A-Gears always): the silence
    // clock, the applied velocity, the turn (unless `turn` is false: formation flight
    // places the unit) and the move.
    StepResult StepTravelling(float dt, bool turn = true);
    // The velocity applied at the current timer: full for 1.5 s and more, then falling
    // linearly to zero at 0.
    Vec3 AppliedVelocity() const;
};
