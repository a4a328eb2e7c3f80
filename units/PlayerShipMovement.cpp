// The speed model and the next position of the craft: speed towards cruise, booster or
// minimum, the speed lost climbing and gained diving, the sideways slide of the turn keys,
// the overload cap and the slowing-down of a landing or landed craft.
#include "core/services/ParamFactorRules.h"
#include "gamedata/ItemStore.h"
#include "units/PlayerShip.h"

#include <cmath>

namespace {

constexpr uint8_t kKeyS = 0x1F;
constexpr uint8_t kKeySpace = 0x39;
constexpr float kPi = 3.14159265358979f;

// The limit at 0 matters for large steps: 0.3 with a step of 0.5 gives 0, not -0.2, so a released
// turn rate cannot swing to the other side.
float Toward(float value, float step)
{
    // Moves value towards 0 by step, never past it.
    if (value > 0.0f)
        return value - step < 0.0f ? 0.0f : value - step;
    if (value < 0.0f)
        return value + step > 0.0f ? 0.0f : value + step;
    return 0.0f;
}

}  // namespace

void CPlayerShip::SetPos(const Vec3& v)
{
    position[0] = v.x;
    position[1] = v.y;
    position[2] = v.z;
}

void CPlayerShip::SetDir(const Vec3& v)
{
    direction[0] = v.x;
    direction[1] = v.y;
    direction[2] = v.z;
}

void CPlayerShip::SetUp(const Vec3& v)
{
    up[0] = v.x;
    up[1] = v.y;
    up[2] = v.z;
}

// Works out speed and gravitySpeed first and then nextPosition, which lies a full second of travel
// ahead of the craft. MoveByNext has to follow in the same frame to cover the dt share of that
// way. nextPosition is rebuilt from Pos() on each call, so the sideways slide does not add up over
// frames.
void CPlayerShip::UpdateFlightAttitude(float dt, int turn)
{
    // 1. The turn keys' rate.
    if (turn == 0)
        turnRate = Toward(turnRate, dt);
    else {
        // A held key gains 10 per second and reaches the limit of 1 from rest in 0.1 s, while
        // Toward takes a full second to bring it back to 0. At the limit the slide is half of
        // cruiseSpeed per second.
        turnRate += static_cast<float>(turn) * dt * 10.0f;
        turnRate = turnRate > 1.0f ? 1.0f : (turnRate < -1.0f ? -1.0f : turnRate);
    }
    // 2. The keys slide the craft sideways.
    nextPosition = Pos() + side * (turnRate * 0.5f * cruiseSpeed);

    const float weight = itemStore ? static_cast<float>(itemStore->TotalWeight()) : 0.0f;
    const CharacterStatParts stats = {static_cast<int16_t>(character.totalStats.values[0]),
                                      static_cast<int16_t>(character.totalStats.values[1]),
                                      static_cast<int16_t>(character.totalStats.values[2]),
                                      static_cast<int16_t>(character.totalStats.values[3]),
                                      static_cast<int16_t>(character.totalStats.values[4]),
                                      static_cast<int16_t>(character.totalStats.values[5])};
    const float capacity = static_cast<float>(CarryCapacity(stats));
    // A capacity of 0 gives a ratio of 0, so the overload cap of step 7 stays off.
    const float loadRatio = capacity > 0.0f ? weight / capacity : 0.0f;
    const bool landingApproach = landingPending != 0;
    const bool chat = host != nullptr && host->ChatMode();

    const int lesson = TutorialLessonNow();
    if (lesson == 1 && moveState == 0 && (!IsAGear() || airborne)) {
        // The tutorial's lesson 1 holds the craft still.
        speed = 0.0f;
        gravitySpeed = 0.0f;
    } else if (moveState == 0 && (!IsAGear() || airborne)) {
        // 3.2 Gravity speed from the pitch.
        const float f = ClampedAcos(direction[1]) / kPi;
        // f is the angle from straight up as a share of half a turn: below 0.5 the nose points up,
        // above it down. A climb at 45 degrees gives f = 0.25 and g = 49, a dive at 45 degrees
        // gives -49. A positive value is taken off the speed in the last step.
        float g = 0.0f;
        if (f > 0.0f && f < 0.5f)
            g = (0.5f - f) * 196.0f;
        else if (f > 0.5f && f < 1.0f)
            g = (f - 0.5f) * -196.0f;
        // The value eases towards g by a share of dt, so a sudden change of pitch alters the speed
        // gradually.
        gravitySpeed += (g - gravitySpeed) * dt;
        gravitySpeed = gravitySpeed > 98.0f ? 98.0f : (gravitySpeed < -98.0f ? -98.0f : gravitySpeed);
        // A climb may not push the net speed below minSpeed: speed 100, minSpeed 80 and a pull of
        // 49 leave gravitySpeed at 20. A restart after a stop is exempt, since at speed 0 this
        // line would make the craft jump straight to minSpeed.
        if (speed - gravitySpeed < minSpeed && !stopRelease)
            gravitySpeed = speed - minSpeed;
        if (skillMode == 2) {
            speed = 0.0f;
            gravitySpeed = 0.0f;
        } else if (((!KeyHeld(kKeyS) || KeyHeld(kKeySpace)) && !landingApproach && !chat) || manualStop ||
                   stopRelease) {
            // Braking with S but not Space, a pending landing and chat mode go to the slow-down
            // branch further down, unless manualStop or stopRelease is set; those two are handled
            // here in any case.
            if (!rollLeft && !rollRight) {
                // Space alone is not enough: until throttleMode is 2 the craft keeps easing
                // towards cruiseSpeed. A boostSpeed of 0, as without an engine, also ends up
                // there.
                if (KeyHeld(kKeySpace) && speed < boostSpeed && throttleMode == 2 && !stopRelease) {
                    speed += (boostSpeed - speed) * dt;
                } else if (manualStop) {
                    speed = 0.0f;
                    gravitySpeed = 0.0f;
                } else if (stopRelease) {
                    // Above 0.9 load the target has to be minSpeed, because step 7 would hold the
                    // speed under cruiseSpeed and the restart would not finish. From rest the
                    // climb to the target takes about two seconds.
                    const float target = loadRatio <= 0.9f ? cruiseSpeed : minSpeed;
                    speed += target * 0.5f * dt;
                    if (speed > target) {
                        throttleMode = 1;
                        stopRelease = 0;
                        manualStop = 0;
                        yawRate = 0.0f;
                        speed = target;
                        if (lesson >= 4 && host != nullptr)
                            host->MarkTutorialRestartDone();
                    }
                } else {
                    speed += (cruiseSpeed - speed) * dt;
                }
            } else {
                // A roll's speed comes with the roll work; without a roll speed the speed
                // stays as it is.
                const float d = Vec3Length(Pos() - rollStart);
                if (d > 0.0f && rollSpeed > 0.0f) {
                    speed -= (80.0f / rollSpeed) * (80.0f / d);
                    rollStart = Pos();
                    if (speed < minSpeed)
                        speed = minSpeed;
                }
            }
        } else {
            // Braking closes the gap to minSpeed four times as fast as cruising closes its own:
            // from 100 with minSpeed 60 and dt 0.1 the speed drops by 16 to 84.
            speed -= (speed - minSpeed) * dt * 4.0f;
            if (speed < minSpeed)
                speed = minSpeed;
        }
    } else if (moveState == 0 && lesson == 0) {
        // 4. The opening flight holds a walking gear where it stands.
    } else if (moveState == 0) {
        // 4. A walking gear on the ground: its own speed rules.
        if (skillMode == 2 || manualStop) {
            speed = 0.0f;
        } else {
            const bool w = KeyHeld(0x11), s = KeyHeld(kKeyS);
            const bool text = host != nullptr && host->TextEntryActive();
            if (w && !s && !text && !inputBlocked)
                speed += (groundSpeedMax - speed) * dt;
            else if (s && !w) {
                // Reverse is limited to half of groundSpeedMax. Adding h to the step keeps the
                // change going through 0, where a share of the speed alone would fade out.
                const float h = groundSpeedMax * 0.5f;
                speed -= (h + std::fabs(speed)) * dt;
                if (speed < -h)
                    speed = -h;
            } else
                speed -= speed * dt;
        }
        if (stopRelease && !manualStop) {
            stopRelease = 0;
            steerLock = 0;
            mouseSteerOff = 0;
        }
    } else {
        // 5./6. Landing and landed: the craft runs out on the pad.
        const bool landing = moveState == 4;
        const Vec3 ahead = Pos() + Dir() * 40.0f;
        // The point ahead is snapped to the middle of its 40-unit tile: x = 95 becomes 80 + 20 =
        // 100.
        const TerrainTile* cell = CellAt(std::floor(ahead.x / 40.0f) * 40.0f + 20.0f,
                                         std::floor(ahead.z / 40.0f) * 40.0f + 20.0f);
        const uint8_t kind = cell != nullptr ? cell->byte14 : 0;
        // Speeds within 1 of zero snap to 0, so the craft comes to a definite rest.
        if (speed > 1.0f) {
            speed -= (landing ? 30.0f : 80.0f) * dt;
            if (speed < 0.0f)
                speed = 0.0f;
        } else if (speed < -1.0f) {
            speed += (landing ? 5.0f : 30.0f) * dt;
            if (speed > 0.0f)
                speed = 0.0f;
        } else
            speed = 0.0f;
        // The run-out goes on just while the tile ahead has kind 1; with no tile there kind is 0
        // and the craft stops at once.
        if (kind != 1)
            speed = 0.0f;
        gravitySpeed = 0.0f;
        // StepLanded reads this flag to set groundReached and to leave out its object collision;
        // StepFlight clears it.
        if (!landing && speed == 0.0f)
            landedSpeedFlag = 1;
    }

    // 7. Overload.
    if (loadRatio > 0.9f) {
        // minSpeed is negative while the engine skill is on and could not serve as a cap, so 10
        // stands in. The dive's gain is added after this cap and can still exceed it.
        const float cap = minSpeed < 0.0f ? 10.0f : minSpeed;
        if (speed < 0.0f)
            speed = 0.0f;
        else if (speed > cap)
            speed = cap;
    }
    // 8./9.
    nextPosition = nextPosition + Dir() * (moveState == 0 ? speed - gravitySpeed : speed);
    // A craft that does not move has no heading of its own, so the previous one is kept.
    travelHeading = Vec3Normalize(nextPosition - Pos(), travelHeading);
}

void CPlayerShip::MoveByNext(float dt)
{
    // Zero fuel halves the move.
    const float factor = character.ep == 0.0f ? 0.5f : 1.0f;
    SetPos(Pos() + (nextPosition - Pos()) * (dt * factor));
}

void CPlayerShip::ApplyBlockedCell(float dt)
{
    // This reads the position after the move, and tileKind is stored for tiles that do not block
    // as well.
    const TerrainTile* cell = CellAt(position[0], position[2]);
    tileKind = cell != nullptr ? cell->byte14 : 0;
    if (tileKind != 2)
        return;
    speed *= -0.5f;
    turnRate *= 0.8f;
    // A previous position of -1 on all three axes counts as not set; without this test the
    // difference to it would throw the craft far off.
    if (previousPosition.x != -1.0f || previousPosition.y != -1.0f || previousPosition.z != -1.0f)
        SetPos(Pos() + (Pos() - previousPosition) * (20.0f * dt));
}
