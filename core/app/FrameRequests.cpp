/*
 * Prepares the frame step's data for sending, with functions that keep no state between calls: the
 * key list, the batch writer and the smoothing history belong to the caller.
 */
#include "core/app/FrameRequests.h"

#include <cmath>
#include <cstring>

int16_t TruncateToWire16(float value)
{
    // Comparisons with NaN are false, so the negated test refuses NaN as well.
    if (!(value > -2147483648.0f && value < 2147483648.0f))
        return 0;
    const int32_t whole = static_cast<int32_t>(value);
    // Wraps instead of clamping: 40000 goes out as -25536.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(whole) & 0xFFFFu));
}

MoveRequest BuildMoveRequest(uint16_t clientIndex, uint16_t intervalMs, const float position[3],
                             const float forward[3], const float up[3])
{
    MoveRequest request{};
    request.clientIndex = clientIndex;
    request.intervalMs = intervalMs;
    for (int i = 0; i < 3; ++i)
    {
        request.position[i] = TruncateToWire16(position[i]);
        request.forward[i] = TruncateToWire16(forward[i] * 1000.0f);
        request.up[i] = TruncateToWire16(up[i] * 1000.0f);
    }
    return request;
}

void PackBatchedRequests16(uint16_t type, std::vector<uint16_t>& list, const RequestBatchWriter& write)
{
    constexpr size_t kRecordBytes = sizeof(uint16_t) * 2;
    uint8_t buffer[kMaxRequestBatchBytes] = {};
    size_t used = 0;
    for (uint16_t key : list)
    {
        // A record is 4 bytes, so 373 of them fill the 1492 bytes exactly and the 374th key first
        // flushes the buffer.
        if (used + kRecordBytes > kMaxRequestBatchBytes)
        {
            write(buffer, used);
            used = 0;
        }
        std::memcpy(buffer + used, &type, sizeof type);
        std::memcpy(buffer + used + sizeof type, &key, sizeof key);
        used += kRecordBytes;
    }
    if (used > 0)
        write(buffer, used);
    list.clear();
}

float SmoothElapsed(float rawElapsed, float* previousElapsed)
{
    // With a previous value of 0.1, a raw 0.5 is cut to 0.2; the result is 0.15 and 0.2 is stored.
    const float clamped = rawElapsed > 0.2f ? 0.2f : rawElapsed;
    const float smoothed = (*previousElapsed + clamped) * 0.5f;
    *previousElapsed = clamped;
    return smoothed;
}

bool MoveStateReportsPosition(int moveState)
{
    switch (moveState)
    {
    case 0: case 2: case 4: case 6: case 7:
        return true;
    default:
        return false;
    }
}
