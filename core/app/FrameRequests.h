#pragma once
// What the frame step sends to the field server on its own: the own craft's position
// report and the batched requests for other units' data. Portable: no Windows header,
// so the wire layout is checked natively as well.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#pragma pack(push, 1)
// Body of T_FC_MOVE.
struct MoveRequest
{
    uint16_t clientIndex;       // the own craft's client index
    uint16_t intervalMs;        // milliseconds since the last report
    uint16_t reserved;          // zero
    int16_t position[3];        // truncated world coordinates
    int16_t forward[3];         // forward vector x 1000
    int16_t up[3];              // up vector x 1000
};
#pragma pack(pop)
static_assert(sizeof(MoveRequest) == 24, "T_FC_MOVE body is 24 bytes");
static_assert(offsetof(MoveRequest, position) == 6, "position follows the interval");
static_assert(offsetof(MoveRequest, forward) == 12, "forward vector at 12");
static_assert(offsetof(MoveRequest, up) == 18, "up vector at 18");

// Truncates a float towards zero and keeps the low 16 bits, as a 16-bit wire field
// takes it; values beyond the 32-bit range (and NaN) give 0 instead of undefined
// behaviour.
int16_t TruncateToWire16(float value);

MoveRequest BuildMoveRequest(uint16_t clientIndex, uint16_t intervalMs, const float position[3],
                             const float forward[3], const float up[3]);

// Largest payload of one raw write; batched records never straddle two writes.
constexpr size_t kMaxRequestBatchBytes = 1492;

// Receives one packed run of whole [type][key] records for one raw socket write.
using RequestBatchWriter = std::function<void(const uint8_t* bytes, size_t length)>;

// Packs one [u16 type][u16 key] record per key into writes of at most 1492 bytes and
// empties the list.
void PackBatchedRequests16(uint16_t type, std::vector<uint16_t>& list, const RequestBatchWriter& write);

// The frame-time smoothing of the frame step: the raw elapsed time is clamped to 0.2 s
// and averaged with the previous frame's clamped value, which it then replaces.
float SmoothElapsed(float rawElapsed, float* previousElapsed);

// Frame-step position-report rule: whether a craft in this move state reports its
// position without a pending countdown (states 0, 2, 4, 6 and 7).
bool MoveStateReportsPosition(int moveState);
