/*
 * Runs the server's timers against a clock that Tick alone advances. The handlers copy a message
 * out of the body and add, replace, remove or pause entries in one vector; Tick then looks for
 * entries whose due time has passed, reports them through the writer and drops those with no
 * repeats left. Ids are not checked for duplicates when a timer starts.
 */
#include "gamedata/ServerTimerList.h"

#include "net/MessageTypes.h"

#include <cstring>

namespace {

bool ReadId(const uint8_t* body, size_t length, uint32_t& id)
{
    if (length < sizeof id)
        return false;
    std::memcpy(&id, body, sizeof id);
    return true;
}

// A whole timer message whose interval can be counted.
bool ReadMessage(const uint8_t* body, size_t length, ServerTimerMessage& message)
{
    if (length < sizeof message)
        return false;
    std::memcpy(&message, body, sizeof message);
    return CServerTimerList::AcceptsInterval(message.intervalMs);
}

}  // namespace

CServerTimerList::CServerTimerList(MessageWriter writer) : write(std::move(writer))
{
    timers.reserve(40);
}

CServerTimerList::~CServerTimerList() = default;

void CServerTimerList::Append(const ServerTimerMessage& message)
{
    ServerTimer timer;
    timer.message = message;
    // The due time is absolute on the list's clock: 500 ms started at clock 10.0 is due at 10.5.
    timer.due = clock + double(message.intervalMs) * 0.001;
    timer.paused = 0;
    timers.push_back(timer);
}

void CServerTimerList::StartTimer(const uint8_t* body, size_t length)
{
    ServerTimerMessage message;
    if (ReadMessage(body, length, message))
        Append(message);
}

void CServerTimerList::StopTimer(const uint8_t* body, size_t length)
{
    uint32_t id = 0;
    if (!ReadId(body, length, id))
        return;
    for (auto it = timers.begin(); it != timers.end(); ++it) {
        if (it->message.timerId == id) {
            // Erasing invalidates the iterator, so the loop must end here; only the first timer
            // with this id goes.
            timers.erase(it);
            return;
        }
    }
}

void CServerTimerList::UpdateTimer(const uint8_t* body, size_t length)
{
    ServerTimerMessage message;
    if (!ReadMessage(body, length, message))
        return;
    for (auto it = timers.begin(); it != timers.end(); ++it) {
        if (it->message.timerId == message.timerId) {
            timers.erase(it);
            // The replacement starts afresh: a full interval from now, not paused, and at the end
            // of the list.
            Append(message);
            return;
        }
    }
}

void CServerTimerList::SetPaused(const uint8_t* body, size_t length, int32_t paused)
{
    uint32_t id = 0;
    if (!ReadId(body, length, id))
        return;
    for (ServerTimer& timer : timers) {
        if (timer.message.timerId == id)
            timer.paused = paused;
    }
}

void CServerTimerList::PauseTimer(const uint8_t* body, size_t length) { SetPaused(body, length, 1); }
void CServerTimerList::ContinueTimer(const uint8_t* body, size_t length) { SetPaused(body, length, 0); }

void CServerTimerList::Tick(float seconds)
{
    clock += double(seconds);
    size_t i = 0;
    while (i < timers.size()) {
        ServerTimer& timer = timers[i];
        if (timer.paused != 0 || !(timer.due < clock)) {
            ++i;
            continue;
        }
        // Counting from the old due time rather than from the clock keeps the rhythm free of frame
        // delays. A timer fires at most once per Tick, so one that is several intervals late
        // catches up over the following calls.
        timer.due += double(timer.message.intervalMs) * 0.001;
        bool keep = false;
        // A repeat count the server sent as 0 or below has nothing left to count down:
        // the timer fires this once and ends (counting further down would wrap).
        if (timer.message.repeating != 0 && timer.message.repeatsLeft > 0) {
            // Lowered before the report is copied, so the server sees what is left: a count of 3
            // reports 2, 1 and 0, and the timer is removed with the last.
            timer.message.repeatsLeft -= 1;
            keep = timer.message.repeatsLeft > 0;
        }
        // Copied first: the writer may be anything, and the vector must not be touched
        // through a reference it could invalidate.
        const ServerTimerMessage report = timer.message;
        if (write)
            write(T_FC_TIMER_TIMEOUT, &report, sizeof report);
        if (keep)
            ++i;
        else
            timers.erase(timers.begin() + long(i));
    }
}
