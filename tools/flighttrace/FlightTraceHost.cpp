/*
 * Stands in for the field server, the equipment, the input devices and the solid map objects
 * around the craft. The three write methods lead to Record, which keeps the message in sent and,
 * for landing, take-off and body condition, queues an answer in answers. Nothing is delivered
 * here: the frame loop takes the queue at the start of the next frame, so an answer never arrives
 * inside the call that caused it. Ray queries test every box of the wanted kind with RayBox and
 * keep the nearest hit.
 */
#include "FlightTraceHost.h"

#include "net/MessageTypes.h"

#include <cmath>
#include <cstring>

void FlightTraceHost::Record(uint16_t type, const uint8_t* body, size_t length)
{
    TraceMessage m{now, type, std::vector<uint8_t>(body, body + length)};
    sent.push_back(m);
    // What the stand-in answers, in the next frame.
    switch (type) {
    case T_FC_MOVE_LANDING:
        // The answer is the request without its first two bytes: six bytes, which the frame loop
        // reads as three 16-bit values. A shorter body is recorded but gets no answer.
        if (length >= 8)
            answers.push_back({now, T_FC_MOVE_LANDING_OK, std::vector<uint8_t>(body + 2, body + 8)});
        break;
    case T_FC_MOVE_TAKEOFF:
        if (length >= 8)
            answers.push_back({now, T_FC_MOVE_TAKEOFF_OK, std::vector<uint8_t>(body + 2, body + 8)});
        break;
    case T_FC_CHARACTER_CHANGE_BODYCONDITION:
        if (length >= 16) {
            uint64_t bits = 0;
            std::memcpy(&bits, body + 8, 8);
            // Bit 0 tells whether to set or clear, the other bits tell which. A value of 0x5 sets
            // bit 2, and 0x4 clears it.
            const uint64_t change = bits & ~1ull;
            if (bits & 1)
                serverBodyCondition |= change;
            else
                serverBodyCondition &= ~change;
            // The echo keeps the first eight bytes and carries just the changed bits, without bit
            // 0 and without the rest of serverBodyCondition.
            std::vector<uint8_t> echo(body, body + 16);
            std::memcpy(echo.data() + 8, &change, 8);
            answers.push_back({now, T_FC_CHARACTER_CHANGE_BODYCONDITION, echo});
        }
        break;
    default:
        break;
    }
}

void FlightTraceHost::WriteFieldMessage(uint16_t type, const void* body, size_t length)
{
    Record(type, static_cast<const uint8_t*>(body), length);
}

void FlightTraceHost::WriteFieldPacket(const void* bytes, size_t length)
{
    const auto* b = static_cast<const uint8_t*>(bytes);
    // A packet starts with its type, low byte first: 34 12 is type 0x1234. Anything shorter than
    // the type is dropped.
    if (length >= 2)
        Record(static_cast<uint16_t>(b[0] | (b[1] << 8)), b + 2, length - 2);
}

void FlightTraceHost::WriteImPacket(const void* bytes, size_t length)
{
    WriteFieldPacket(bytes, length);
}

const ItemInfo* FlightTraceHost::EquippedItem(int position)
{
    return position >= 0 && position < 9 && worn[position] ? &items[position] : nullptr;
}

uint32_t FlightTraceHost::EquippedItemNumber(int position)
{
    return position >= 0 && position < 9 && worn[position] ? items[position].itemNumber : 0;
}

bool FlightTraceHost::ReadKeys(uint8_t keys[256])
{
    std::memcpy(keys, keyState, 256);
    return true;
}

bool FlightTraceHost::CursorPoint(int* x, int* y)
{
    *x = cursorX;
    *y = cursorY;
    return true;
}

// Narrows the stretch of the ray from enter to leave by one pair of faces per axis; what is left
// after three axes lies inside the box.
float RayBox(const TraceBox& box, const Vec3& origin, const Vec3& direction, Vec3* normal)
{
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    const float lo[3] = {box.low.x, box.low.y, box.low.z};
    const float hi[3] = {box.high.x, box.high.y, box.high.z};
    float enter = -1e30f, leave = 1e30f;
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int a = 0; a < 3; ++a) {
        // A ray parallel to these faces never crosses them, so it misses when it starts outside
        // them and is not limited by them otherwise. This also avoids dividing by zero.
        if (std::fabs(d[a]) < 1e-12f) {
            if (o[a] < lo[a] || o[a] > hi[a])
                return kNoRayHit;
            continue;
        }
        float t0 = (lo[a] - o[a]) / d[a], t1 = (hi[a] - o[a]) / d[a];
        float sign = -1.0f;   // entering through the low face: normal points to -axis
        if (t0 > t1) {
            const float t = t0;
            t0 = t1;
            t1 = t;
            sign = 1.0f;
        }
        if (t0 > enter) {
            enter = t0;
            enterAxis = a;
            enterSign = sign;
        }
        if (t1 < leave)
            leave = t1;
    }
    // An empty stretch is a miss, and a negative leave puts the whole box behind the origin.
    if (enter > leave || leave < 0.0f)
        return kNoRayHit;
    const float distance = enter < 0.0f ? 0.0f : enter;
    if (normal != nullptr) {
        // enterAxis stays -1 only when no axis gave a crossing, as with a zero direction inside
        // the box; the normal then points up.
        Vec3 n(0, 0, 0);
        if (enterAxis == 0)
            n.x = enterSign;
        else if (enterAxis == 1)
            n.y = enterSign;
        else if (enterAxis == 2)
            n.z = enterSign;
        else
            n.y = 1.0f;
        *normal = n;
    }
    return distance;
}

float FlightTraceHost::RayMapObjects(MapObjectRay kind, const Vec3& origin, const Vec3& direction, Vec3* normal)
{
    float best = kNoRayHit;
    for (const TraceBox& box : boxes) {
        if (kind == MapObjectRay::Building && !box.building)
            continue;
        if (kind == MapObjectRay::NonBuilding && box.building)
            continue;
        Vec3 n;
        const float d = RayBox(box, origin, direction, &n);
        // RayBox returns kNoRayHit for a miss, which is not less than the starting value, so a
        // miss never replaces best or the caller's normal.
        if (d < best) {
            best = d;
            if (normal != nullptr)
                *normal = n;
        }
    }
    return best;
}
