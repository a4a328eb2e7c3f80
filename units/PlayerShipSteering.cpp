// Pointing the craft: the cursor's offset from the screen centre pitches and yaws it, the
// craft levels out by itself, banks into turns and slides, and its frame and world matrix
// are rebuilt every step. Also the formation flight's reduced mouse steering and the
// small state queries other parts ask.
#include "core/services/ParamFactorRules.h"
#include "units/PlayerShip.h"

#include <cmath>
#include <cstdlib>

namespace {

// Radians, about 72 degrees either way; ApplyTurnAndBank holds the bank angle within it.
constexpr float kMaxBank = 1.2566371f;

float Clamp(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Rotates v about the axis by angle (radians).
Vec3 Turn(const Vec3& v, const Vec3& axis, float angle)
{
    return Vec3TransformNormal(v, MatRotationAxis(axis, angle));
}

// rate += step, never beyond the input in the input's direction.
float Accelerate(float rate, float step, float input)
{
    // Only the side the input points to is capped. With input 0.5, a rate of 0.49 plus a step of
    // 0.02 stops at 0.5; if the input then drops to 0.2, the rate is cut to 0.2 at once. A
    // reversed input instead works the old rate down step by step.
    rate += step;
    if (input >= 0.0f && rate > input)
        rate = input;
    if (input < 0.0f && rate < input)
        rate = input;
    return rate;
}

}  // namespace

void CPlayerShip::UpdateMouseAim()
{
    if (host == nullptr)
        return;
    int x = 0, y = 0;
    if (!host->CursorPoint(&x, &y))
        return;
    int width = 800, height = 600;
    host->ScreenSize(&width, &height);
    // Stored before the camera is asked for, so steering gets fresh offsets even when the aim ray
    // cannot be built and aimDirection keeps its last value.
    mouseX = x;
    mouseY = y;
    mouseOffsetX = x - width / 2;
    mouseOffsetY = y - height / 2;
    // The ray through the cursor: built in view space from the projection's scale, turned
    // into the world by the rotation of the view's inverse.
    Mat4 view = MatIdentity(), projection = MatIdentity();
    if (!host->CameraMatrices(&view, &projection) || width <= 0 || height <= 0)
        return;
    const float p11 = projection.m[0][0], p22 = projection.m[1][1];
    Mat4 inverse;
    if (p11 == 0.0f || p22 == 0.0f || !MatInverse(view, &inverse))
        return;
    // Maps the pixel to -1..1 and divides by the projection scale to undo it at depth 1. At
    // 800x600, pixel (600, 150) gives 0.5 and 0.5 before the division; y is negated because screen
    // rows count downwards.
    const Vec3 ray((2.0f * x / width - 1.0f) / p11, -(2.0f * y / height - 1.0f) / p22, 1.0f);
    const Vec3 world = Vec3Normalize(Vec3TransformNormal(ray, inverse), aimDirection);
    aimDirection = reverseAim ? -world : world;
}

void CPlayerShip::SteerWithMouse(float dt)
{
    Vec3 dir = Vec3Normalize(Dir(), Vec3(0, 0, 1));
    Vec3 upv = Vec3Normalize(UpVec(), Vec3(0, 1, 0));
    side = Vec3Normalize(Vec3Cross(upv, dir), side);
    if (!mouseSteerOff) {
        int width = 800, height = 600;
        if (host != nullptr)
            host->ScreenSize(&width, &height);
        const int w = width / 2, h = height / 2;
        // Engine strength sets how fast the turn rates build up. With no engine equipped it is 0,
        // so they cannot grow.
        const float a = [&] {
            const ItemInfo* engine = EquippedRecord(kEquipEngine);
            return engine != nullptr ? CalcEngineByteValue(*engine, paramFactor) : 0.0f;
        }();
        const bool text = host != nullptr && host->TextEntryActive();
        const bool chat = host != nullptr && host->ChatMode();
        const bool quiet = steerLock || landingPending || text || chat;

        // Half the range is reached halfway to the edge: with h = 300, an offset of 150 gives
        // 0.25. The clamp covers a cursor outside the window.
        const float pitchInput = h > 0 ? Clamp(mouseOffsetY * 0.5f / h, -0.5f, 0.5f) : 0.0f;
        // The dead zone is 3 pixels at a height of 600 and grows with the screen, 6 at 1200.
        // Inside it the craft stops pitching, but pitchRate keeps its value for the next turn.
        if (std::abs(h - mouseY) > height / 600.0f * 3.0f && moveState == 0 && throttleMode != -1 && !quiet) {
            pitchRate = Accelerate(pitchRate, a * pitchInput * dt * 0.1f, pitchInput);
            const float angle = turnSpeed * pitchRate * dt;
            // Direction and up turn together so they stay at right angles; the yaw below turns
            // about up itself, so only the direction changes there.
            dir = Turn(dir, side, angle);
            upv = Turn(upv, side, angle);
        }
        const float previousYaw = yawInput;
        // Set even when the yaw below is refused, because ApplyTurnAndBank derives the bank from
        // it.
        yawInput = w > 0 ? Clamp(mouseOffsetX * 0.7f / w, -0.7f, 0.7f) : 0.0f;
        const bool freeLook = host != nullptr && host->CameraFreeLook();
        const int autoLevel = host != nullptr ? host->AutoLevelOption() : 0;
        if (std::abs(w - mouseX) > width / 800.0f * 3.0f && (moveState == 0 || moveState == 4) && !freeLook &&
            !quiet) {
            yawRate = Accelerate(yawRate, a * yawInput * dt * 0.1f, yawInput);
            const float angle = turnSpeed * yawRate * dt;
            dir = Turn(dir, upv, angle);
        } else if (!mouseYawHold && autoLevel == 0) {
            // LevelOut works on the stored frame, so the local vectors must be written out first
            // and read back after, or this step's pitch would be lost.
            SetDir(dir);
            SetUp(upv);
            LevelOut(dt, false);
            dir = Dir();
            upv = UpVec();
        }
        // This option levels on every step, also while yawing, and more weakly the further the
        // cursor is from the centre. At 800x600 R is 500, so an offset of 300 levels with 0.4 of
        // dt.
        if (autoLevel == 1) {
            const float r = std::sqrt(static_cast<float>(mouseOffsetX) * mouseOffsetX +
                                      static_cast<float>(mouseOffsetY) * mouseOffsetY);
            const float R = std::sqrt(static_cast<float>(w) * w + static_cast<float>(h) * h);
            SetDir(dir);
            SetUp(upv);
            LevelOut(R > 0.0f ? dt * Clamp(1.0f - r / R, 0.0f, 1.0f) : dt, false);
            dir = Dir();
            upv = UpVec();
        }
        // While the hold lasts, the earlier yawInput is put back so the bank does not follow the
        // cursor. Moving more than 7 pixels off centre on either axis ends it, but only in
        // moveState 0 with throttleMode other than -1.
        if (mouseYawHold) {
            if ((std::abs(mouseOffsetX) > 7 || std::abs(mouseOffsetY) > 7) && moveState == 0 && throttleMode != -1)
                mouseYawHold = 0;
            else
                yawInput = previousYaw;
        }
    }
    // Rebuilds a right-angled frame that keeps the direction and corrects up; this runs even when
    // mouse steering is off.
    side = Vec3Normalize(Vec3Cross(upv, dir), side);
    upv = Vec3Normalize(Vec3Cross(dir, side), upv);
    SetDir(dir);
    SetUp(upv);
}

// Each step removes the share dt of the remaining angle, so levelling slows as it nears upright:
// 0.4 rad with dt 0.05 turns by 0.02. Up may be left not quite square to the direction, which
// SteerWithMouse repairs at its end.
void CPlayerShip::LevelOut(float dt, bool levelPitch)
{
    if (groundTouch)
        return;
    Vec3 dir = Dir(), upv = UpVec();
    float p = 0.0f;
    if (levelPitch) {
        const Vec3 heading = Vec3Normalize(Vec3(dir.x, 0.0f, dir.z), Vec3(1, 0, 0));
        p = ClampedAcos(Vec3Dot(heading, dir));
        const Vec3 s = Vec3Normalize(Vec3Cross(upv, dir), side);
        // A positive turn about the side axis lowers the nose of an upright craft; an
        // inverted craft's side axis points the other way.
        const float sign = ((dir.y > 0.0f) == (upv.y >= 0.0f)) ? 1.0f : -1.0f;
        const float before = dir.y;
        dir = Turn(dir, s, sign * p * dt);
        upv = Turn(upv, s, sign * p * dt);
        // Crossing the horizon in one step means overshoot, so the nose is set level instead of
        // swinging back and forth.
        if ((before > 0.0f && dir.y < 0.0f) || (before < 0.0f && dir.y > 0.0f) || std::fabs(dir.y) < 0.0001f)
            dir.y = 0.0f;
        dir = Vec3Normalize(dir, Dir());
    }
    // Roll back towards upright about the direction.
    const float r = ClampedAcos(upv.y);
    // The height of the side axis tells which way the craft leans. It is 0 for a level but
    // inverted craft, which still rolls because r is then pi.
    const float before = Vec3Cross(upv, dir).y;
    // A positive turn about the direction rolls the up vector towards -side.
    const float sign = before > 0.0f ? -1.0f : 1.0f;
    upv = Turn(upv, dir, sign * r * dt);
    const float after = Vec3Cross(upv, dir).y;
    if ((before > 0.0f && after < 0.0f) || (before < 0.0f && after > 0.0f))
        upv = Vec3(0, 1, 0);
    SetDir(dir);
    SetUp(Vec3Normalize(upv, Vec3(0, 1, 0)));
    if (levelPitch) {
        // Yaw fades by 3 per second and stops at 0 without changing sign. The hold ends only once
        // pitch, roll and yaw are all nearly gone.
        yawInput = yawInput > 0.0f ? std::fmax(0.0f, yawInput - 3.0f * dt) : std::fmin(0.0f, yawInput + 3.0f * dt);
        if (p < 0.01f && r < 0.01f && std::fabs(yawInput) < 0.01f)
            mouseYawHold = 0;
    }
}

void CPlayerShip::ApplyTurnAndBank(float dt)
{
    const Vec3 dir = Vec3Normalize(Dir(), Vec3(0, 0, 1));
    const Vec3 upv = Vec3Normalize(UpVec(), Vec3(0, 1, 0));
    side = Vec3Normalize(Vec3Cross(upv, dir), side);
    // Read before StepRoll, so a step in which the roll ends still reports the banked up vector.
    const bool rolling = rollActive != 0;
    if (!rollActive) {
        float u = yawInput;
        // Keys win when they ask for more in their own direction. With turnRate 1 they give 0.5,
        // which beats a mouse yaw of 0.3 or -0.4 but not 0.7.
        const float keys = turnRate * 0.5f;
        if ((keys > 0.0f && keys > yawInput) || (keys < 0.0f && keys < yawInput))
            u = keys;
        // The bank leans against the sign of the yaw, and bankAngle closes the share dt of the gap
        // each step.
        const float target = bankFactor * u * -2.0f;
        bankAngle += (target - bankAngle) * dt;
        bankAngle = Clamp(bankAngle, -kMaxBank, kMaxBank);
        if (moveState == 5)
            bankAngle = 0.0f;
    } else {
        bankAngle = StepRoll(dt);
    }
    // The bank goes only into the world matrix; the stored up vector stays unbanked, so steering
    // and levelling do not see it.
    const Vec3 banked = Turn(upv, dir, bankAngle);
    // A roll shows in the move reports: their up vector turns with the craft, and is the
    // craft's own again once the roll is over.
    if (rolling)
        reportedUp = banked;
    SetWorldMatrix(MatObjectWorld(Pos(), dir, banked));
    // Must follow SetWorldMatrix, since the mount points are computed from worldMatrix.
    PlaceWeaponMountPoints();
}

void CPlayerShip::PlaceWeaponMountPoints()
{
    auto offset = [](const float (&f)[3]) { return Vec3(f[0], f[1], f[2]); };
    auto mirror = [](const Vec3& p) { return Vec3(-p.x, p.y, p.z); };
    const Mat4& world = worldMatrix;
    // The barrels sit a little ahead of their mounts, so tracers leave the craft's nose.
    const Vec3 ahead = Vec3Normalize(Dir(), Vec3(0, 0, 1)) * 3.0f;
    const Vec3 primary = offset(primaryAttack.muzzle);
    const Vec3 secondary = offset(secondaryAttack.muzzle);
    // Each weapon has one stored offset; its twin on the other side is the same point with x
    // negated before the world transform.
    primaryMuzzle = Vec3TransformCoord(primary, world) + ahead;
    primaryLauncher = Vec3TransformCoord(mirror(primary), world) + ahead;
    secondaryMuzzle = Vec3TransformCoord(secondary, world);
    secondaryLauncher = Vec3TransformCoord(mirror(secondary), world);
}

void CPlayerShip::UpdateOrientationMatrix()
{
    const Vec3 upv = Vec3Normalize(UpVec(), Vec3(0, 1, 0));
    Vec3 dir = Vec3Normalize(Dir(), Vec3(0, 0, 1));
    side = Vec3Normalize(Vec3Cross(upv, dir), side);
    // Here up is kept and the direction is bent square to it, the reverse of SteerWithMouse. The
    // matrix carries no bank.
    dir = Vec3Cross(side, upv);
    SetDir(dir);
    SetUp(upv);
    SetWorldMatrix(MatObjectWorld(Pos(), dir, upv));
}

void CPlayerShip::ApplyMouseSteering(float)
{
    if (host != nullptr && host->FormationRole() == 1)
        return;
    // Moves at most 20 pixels per call, whatever the frame time: 0 reaches 100 in five calls, and
    // 90 lands on 100 without passing it.
    auto follow = [](int32_t smoothed, int32_t target) {
        if (smoothed < target)
            return smoothed + 20 > target ? target : smoothed + 20;
        if (smoothed > target)
            return smoothed - 20 < target ? target : smoothed - 20;
        return smoothed;
    };
    smoothedOffsetX = follow(smoothedOffsetX, mouseOffsetX);
    smoothedOffsetY = follow(smoothedOffsetY, mouseOffsetY);
    int width = 800, height = 600;
    if (host != nullptr)
        host->ScreenSize(&width, &height);
    const float halfW = width / 2.0f, halfH = height / 2.0f;
    Vec3 dir = Dir();
    const Vec3 upv = UpVec();
    steerPitch = halfH > 0.0f ? Clamp(smoothedOffsetY * 0.1f / halfH, -0.1f, 0.1f) : 0.0f;
    dir = Turn(dir, side, turnSpeed * steerPitch);
    // The bank input uses the raw offset, so the craft leans at once while its heading follows the
    // smoothed one.
    yawInput = halfW > 0.0f ? Clamp(mouseOffsetX * 0.1f / halfW, -0.1f, 0.1f) : 0.0f;
    steerYaw = halfW > 0.0f ? Clamp(smoothedOffsetX * 0.1f / halfW, -0.1f, 0.1f) : 0.0f;
    dir = Turn(dir, upv, steerYaw * turnSpeed);
    SetDir(Vec3Normalize(dir, Dir()));
}

int CPlayerShip::IsLanded()
{
    if (host != nullptr && host->CharacterMode())
        return 1;
    // Flying needs all three: no manual stop, ground not reached, and airborne exactly 1.
    return (manualStop == 0 && groundReached == 0 && airborne == 1) ? 0 : 1;
}

int CPlayerShip::IsHelplessState() const
{
    switch (moveState) {
    case 2: case 3: case 7: case 8: case 14:
        return 1;
    case 0: case 1: case 4: case 5: case 6:
        return 0;
    default:
        // An unlisted state gives -1, which a plain non-zero test would take as helpless.
        return -1;
    }
}

int CPlayerShip::GetPartShift() const
{
    // The order of the tests decides when several digits are set: 0x0011 gives 0, 0x1010 gives 30,
    // 0x0110 gives 10 and 0x0100 gives 20.
    const uint16_t kind = character.unitKind;
    if (kind & 0x000F)
        return 0;
    if (kind >= 4096)
        return 30;
    if (kind & 0x00F0)
        return 10;
    if (kind & 0x0F00)
        return 20;
    return 0;
}
