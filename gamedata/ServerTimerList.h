// Timers that the field server starts, pauses, continues, replaces and stops: the client
// counts them down on its own clock and reports each expiry back with the timer's whole
// 64-byte message, since the server keeps the authority over what a timer means.
// Portable: no Windows header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#pragma pack(push, 1)
// The body of T_FC_TIMER_START_TIMER, T_FC_TIMER_UPDATE_TIMER and T_FC_TIMER_TIMEOUT.
// The client reads the named fields and returns all 64 bytes unchanged otherwise.
struct ServerTimerMessage {
    uint8_t carried0[4];    // 0
    uint32_t timerId;       // 4
    uint8_t carried8[16];   // 8
    int64_t intervalMs;     // 24
    uint8_t carried32[20];  // 32
    int32_t repeating;      // 52 non-zero = repeating
    int32_t repeatsLeft;    // 56
    uint8_t carried60[4];   // 60
};
#pragma pack(pop)
static_assert(sizeof(ServerTimerMessage) == 64, "ServerTimerMessage size");
static_assert(offsetof(ServerTimerMessage, timerId) == 4 &&
                  offsetof(ServerTimerMessage, intervalMs) == 24 &&
                  offsetof(ServerTimerMessage, repeating) == 52 &&
                  offsetof(ServerTimerMessage, repeatsLeft) == 56,
              "ServerTimerMessage offsets");

struct ServerTimer {
    ServerTimerMessage message;
    double due;      // seconds on the list's clock
    int32_t paused;
};

class CServerTimerList {
public:
    // Writes one message (type and body) on the field socket.
    using MessageWriter = std::function<void(uint16_t type, const void* body, size_t length)>;

    explicit CServerTimerList(MessageWriter writer);
    virtual ~CServerTimerList();

    // The longest interval a timer may have: the server's own millisecond clock is 32 bits
    // wide, so anything longer is no interval it meant.
    static constexpr int64_t kMaxIntervalMs = 0x7FFFFFFF;
    // Whether a timer with this interval can be counted at all. A timer whose interval is
    // 0 or negative would fall due again on every frame once it first fell due, and the
    // client would report its timeout to the server on every frame for the rest of the
    // game; one beyond the longest interval is a broken value. Such timers are refused.
    static bool AcceptsInterval(int64_t intervalMs) { return intervalMs > 0 && intervalMs <= kMaxIntervalMs; }

    // Message handlers; a body shorter than its message is ignored, and so is a start or
    // an update whose interval AcceptsInterval refuses (an update refused leaves the
    // timer it names running as it was).
    void StartTimer(const uint8_t* body, size_t length);
    void StopTimer(const uint8_t* body, size_t length);
    void UpdateTimer(const uint8_t* body, size_t length);
    void PauseTimer(const uint8_t* body, size_t length);
    void ContinueTimer(const uint8_t* body, size_t length);

    // Advances the clock and reports every timer that fell due.
    virtual void Tick(float seconds);

    const std::vector<ServerTimer>& Timers() const { return timers; }
    double Clock() const { return clock; }

private:
    void Append(const ServerTimerMessage& message);
    void SetPaused(const uint8_t* body, size_t length, int32_t paused);

    MessageWriter write;
    std::vector<ServerTimer> timers;
    // Kept in double: a float clock stops advancing by a frame's time after some days of
    // play, and timers would never fall due again.
    double clock = 0.0;
};
