#include "world/CinemaTrack.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

const float kCinemaRadiansPerDegree = 3.14159265358979f / 180.0f;
// Keys closer than this (or than five steps at the current speed) count as reached.
const float kKeyArrivalDistance = 15.0f;

bool IsFiniteKey(const CinemaKey& k)
{
    return Vec3IsFinite(k.position) && Vec3IsFinite(k.heading) && Vec3IsFinite(k.up) && Vec3IsFinite(k.extra) &&
           std::isfinite(k.speed) && std::isfinite(k.turnFactor);
}

// A key speed truncated to an integer; out-of-range and broken speeds saturate instead of
// converting to an undefined value.
int32_t TruncateKeySpeed(float v)
{
    if (v != v)
        return 0;
    if (!(v > -2147483648.0f))
        return std::numeric_limits<int32_t>::min();
    if (!(v < 2147483648.0f))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

// The point mirrored across the plane n . x + d = 0.
Vec3 MirrorPoint(const Vec3& x, const Vec3& n, float d, float nn)
{
    return x - n * (2.0f * ((Vec3Dot(n, x) + d) / nn));
}

// v turned by `angle` radians about the unit axis k (right-handed about k, as a unit
// quaternion k sin(a/2) + cos(a/2) turns it).
Vec3 RotateAboutAxis(const Vec3& v, const Vec3& k, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return v * c + Vec3Cross(k, v) * s + k * (Vec3Dot(k, v) * (1.0f - c));
}

bool IsZeroVector(const Vec3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

} // namespace

CCinemaTrack::CCinemaTrack()
{
    current.speed = 100.0f;
    current.turnFactor = 1.0f;
}

CCinemaTrack::~CCinemaTrack() = default;

bool CCinemaTrack::Load(const uint8_t* data, size_t size)
{
    if (data == nullptr || size < kCinemaHeaderSize)
        return false;
    std::memcpy(header, data, kCinemaHeaderSize);
    int32_t count = 0;
    std::memcpy(&count, data, sizeof count);
    const size_t held = (size - kCinemaHeaderSize) / sizeof(CinemaKey);
    const size_t take = count < 0 ? 0 : (static_cast<size_t>(count) < held ? static_cast<size_t>(count) : held);
    keys.reserve(keys.size() + take);
    for (size_t k = 0; k < take; ++k) {
        CinemaKey key;
        std::memcpy(&key, data + kCinemaHeaderSize + k * sizeof(CinemaKey), sizeof key);
        AddKey(key);
    }
    return true;
}

void CCinemaTrack::AddKey(const CinemaKey& key)
{
    keys.push_back(key);
}

void CCinemaTrack::SetHomingMode()
{
    homing = 1;
}

void CCinemaTrack::Start(const CinemaKey& startKey, int keepHandedness)
{
    current = startKey;
    placedKey = startKey;
    placedHandedness = keepHandedness;
    if (keys.empty())
        return;
    // The track's local frame has its origin at the start pose, z along the heading.
    const Mat4 view = MatLookAtLH(startKey.position, startKey.position + startKey.heading, startKey.up);
    Mat4 toWorld;
    MatInverse(view, &toWorld);
    if (!keepHandedness) {
        // Mirrored across the plane of the first key's heading and up through its position.
        const CinemaKey first = keys[0];
        const Vec3 n = Vec3Cross(first.heading, first.up);
        const float nn = Vec3Dot(n, n);
        // A first key without a plane (heading along up) leaves the keys as they are.
        if (nn > 0.0f && std::isfinite(nn)) {
            const float d = -Vec3Dot(n, first.position);
            for (CinemaKey& k : keys) {
                k.position = MirrorPoint(k.position, n, d, nn);
                k.heading = MirrorPoint(k.heading, n, d, nn);
                k.up = MirrorPoint(k.up, n, d, nn);
                k.extra = MirrorPoint(k.extra, n, d, nn);
            }
        }
    }
    for (CinemaKey& k : keys) {
        k.position = Vec3TransformCoord(k.position, toWorld);
        k.heading = Vec3TransformCoord(k.heading, toWorld);
        k.up = Vec3TransformCoord(k.up, toWorld);
        k.extra = Vec3TransformCoord(k.extra, toWorld);
    }
}

void CCinemaTrack::StartHoming(const CinemaKey& startKey, int keepHandedness, int speedAtEnd, float maxTurnRate)
{
    endSpeed = speedAtEnd;
    turnRate = maxTurnRate;
    Start(startKey, keepHandedness);
}

void CCinemaTrack::GetCurrentKey(CinemaKey* out) const
{
    std::memcpy(out, &current, sizeof current);
}

int CCinemaTrack::LookMode() const
{
    int32_t mode = 0;
    std::memcpy(&mode, header + 4, sizeof mode);
    return mode;
}

int CCinemaTrack::Tick()
{
    return Step(kPlain, Vec3());
}

int CCinemaTrack::TickTowards(const Vec3& point)
{
    return Step(kTowards, point);
}

int CCinemaTrack::TickHoming(const Vec3& point)
{
    return Step(kHoming, point);
}

int CCinemaTrack::Step(StepKind kind, const Vec3& point)
{
    CinemaKey next = current;
    const int result = StepKeys(kind, point, next);
    if (IsFiniteKey(next)) {
        current = next;
        return result;
    }
    // The numbers ran out of range: the step is dropped and the track ends here, past
    // its last key, keeping the last finite key.
    nextIndex = KeyCount() + 1;
    newSegment = 1;
    return kind == kPlain ? 1 : 0;
}

void CCinemaTrack::BeginSegment(const CinemaKey& from)
{
    segmentStart = from;
    const float low = segmentStart.speed < target.speed ? segmentStart.speed : target.speed;
    const float high = segmentStart.speed < target.speed ? target.speed : segmentStart.speed;
    minSpeed = TruncateKeySpeed(low);
    maxSpeed = TruncateKeySpeed(high);
    segmentLength = Vec3Length(target.position - segmentStart.position);
    newSegment = 0;
}

void CCinemaTrack::Arrive(CinemaKey& next)
{
    next.speed = target.speed;
    next.turnFactor = target.turnFactor;
    ++nextIndex;
    newSegment = 1;
}

// The heading turned towards the point by at most turnRate x dt degrees.
void CCinemaTrack::TurnTowards(CinemaKey& next, const Vec3& point) const
{
    const Vec3 to = point - next.position;
    if (IsZeroVector(to))
        return;
    const Vec3 direction = Vec3Normalize(to, Vec3());
    if (IsZeroVector(direction))
        return;
    const Vec3 heading = Vec3Normalize(next.heading, direction);
    const float angle = ClampedAcos(Vec3Dot(heading, direction));
    const float rate = turnRate > 0.0f ? turnRate : 0.0f;
    const float step = dt > 0.0f ? dt : 0.0f;
    const float limit = rate * step * kCinemaRadiansPerDegree;
    if (angle <= limit) {
        next.heading = direction;
        return;
    }
    Vec3 axis = Vec3Cross(heading, direction);
    if (!(Vec3LengthSq(axis) > 1e-12f)) {
        // The point straight behind: every axis is as short, so turn about the key's up
        // vector (or, when that lies along the heading too, about a level side vector).
        axis = next.up;
        if (!(Vec3LengthSq(Vec3Cross(heading, axis)) > 1e-12f)) {
            axis = Vec3Cross(heading, Vec3(0.0f, 1.0f, 0.0f));
            if (!(Vec3LengthSq(axis) > 1e-12f))
                axis = Vec3Cross(heading, Vec3(1.0f, 0.0f, 0.0f));
        }
    }
    axis = Vec3Normalize(axis, Vec3(0.0f, 1.0f, 0.0f));
    next.heading = Vec3Normalize(RotateAboutAxis(heading, axis, limit), heading);
}

int CCinemaTrack::StepKeys(StepKind kind, const Vec3& point, CinemaKey& next)
{
    const int n = KeyCount();
    const int i = nextIndex;
    if (kind != kPlain && IsZeroVector(point))
        steering = 0;
    const auto result = [&]() { return kind == kPlain ? 0 : (steering == 1 && nextIndex < n ? 1 : 0); };

    // Past the keys: straight on (the plain track, or a track whose end point was reached).
    if ((kind == kPlain && i >= n) || i > n || i < 0) {
        next.position = next.position + next.heading * (next.speed * dt);
        return kind == kPlain ? 1 : 0;
    }
    if (kind == kHoming && homing && i == 0) {
        target.position = point;
        target.speed = static_cast<float>(endSpeed);
        next.speed = static_cast<float>(endSpeed);
    } else if (i == 0 && n > 0) {
        // The first step only places the point on the first key.
        target = keys[0];
        next = keys[0];
        nextIndex = 1;
        newSegment = 1;
        return kind == kPlain ? 0 : 1;
    }

    const bool atEnd = i == n;   // only the target-following steps get here
    if (!atEnd) {
        target = keys[i];
    } else {
        target.position = point;
        if (kind == kHoming) {
            target.speed = static_cast<float>(endSpeed);
            next.speed = static_cast<float>(endSpeed);
        } else {
            target.speed = next.speed;
        }
    }

    // Steps 3 and 4: the steering vector and, at a segment's start, its speeds and length.
    const Vec3 toTarget = target.position - next.position;
    const float r = Vec3Length(toTarget);
    const Vec3 direction = r > 0.0f ? toTarget * (1.0f / r) : Vec3();
    const Vec3 u = atEnd ? direction : direction * 2.0f;
    target.heading = u;
    const Vec3 difference = u - next.heading;
    steerVector = atEnd ? difference : Vec3Normalize(difference, Vec3());
    if (newSegment)
        BeginSegment(next);
    const float c = Vec3Length(segmentStart.position - next.position);

    const bool arrivalTest = kind != kHoming || !atEnd;
    // No length to blend over, no distance to weigh by, or no direction to steer in: the
    // key is reached (without dividing by zero).
    if (arrivalTest && (!(segmentLength > 0.0f) || !(c + r > 0.0f) || (!atEnd && IsZeroVector(difference)))) {
        Arrive(next);
        return result();
    }

    const bool homingEnd = kind == kHoming && atEnd;
    if (!homingEnd && segmentLength > 0.0f) {
        float speed = (r * segmentStart.speed + c * target.speed) / segmentLength;
        if (speed < static_cast<float>(minSpeed))
            speed = static_cast<float>(minSpeed);
        if (speed > static_cast<float>(maxSpeed))
            speed = static_cast<float>(maxSpeed);
        next.speed = speed;
    }

    // Step 6: steering.
    if (kind == kPlain || steering == 1) {
        if (!atEnd) {
            const float strength = dt * segmentStart.turnFactor * next.speed * 2.0f / segmentLength;
            next.heading = Vec3Normalize(next.heading + steerVector * strength, next.heading);
        } else if (kind == kTowards) {
            next.heading = Vec3Normalize(next.heading + steerVector * (dt * segmentStart.turnFactor * 2.0f), next.heading);
        } else {
            TurnTowards(next, point);
        }
    }

    // Step 7: the move.
    const float speed = homingEnd ? static_cast<float>(endSpeed) : next.speed;
    next.position = next.position + next.heading * (speed * dt);

    // Step 8: extra and up blended by the distances of step 5.
    if (c + r > 0.0f) {
        const float w = 1.0f / (c + r);
        next.extra = (target.extra * c + segmentStart.extra * r) * w;
        next.up = Vec3Normalize((segmentStart.up * r + target.up * c) * w, next.up);
    }

    // Step 9: arrival.
    if (arrivalTest) {
        const float reach = dt * next.speed * 5.0f;
        if (r < (reach > kKeyArrivalDistance ? reach : kKeyArrivalDistance))
            Arrive(next);
    }
    return result();
}
