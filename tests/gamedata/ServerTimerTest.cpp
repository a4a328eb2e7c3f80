/*
 * Feeds server timer messages and hand-made time steps to the timer list and the attack countdown,
 * then compares what they send or print with what is expected. The fixture hands the list a
 * callback that copies each timeout into a shared vector, so a test starts timers as raw bytes,
 * ticks the clock and reads back both the vector and the list. Nothing depends on real time: the
 * clock moves by the seconds passed to Tick. The countdown has no fixture and collects its lines
 * through a callback of its own.
 */
#include "gamedata/AttackCountdown.h"
#include "gamedata/ServerTimerList.h"
#include "net/MessageTypes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One timeout as the list sent it. The bytes are copied because the callback gets just a pointer
// and a length.
struct Sent {
    uint16_t type;
    std::vector<uint8_t> body;
};

// Builds a whole 64-byte message. By default it is a one-shot: not repeating and with no repeats
// left.
ServerTimerMessage Message(uint32_t id, int64_t intervalMs, int32_t repeating = 0, int32_t repeats = 0)
{
    ServerTimerMessage m;
    // Every carried byte distinct, so the echo is checked byte for byte.
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&m);
    // The values run from 0xA0 to 0xDF over the 64 bytes, so none wraps round and no two are
    // equal.
    for (size_t i = 0; i < sizeof m; ++i)
        bytes[i] = uint8_t(0xA0 + i);
    // The named fields go in after the pattern, which would otherwise overwrite them. The bytes
    // outside these four fields keep the pattern.
    m.timerId = id;
    m.intervalMs = intervalMs;
    m.repeating = repeating;
    m.repeatsLeft = repeats;
    return m;
}

class ServerTimers : public ::testing::Test {
protected:
    ServerTimers()
        : list([this](uint16_t type, const void* body, size_t length) {
              const uint8_t* b = static_cast<const uint8_t*>(body);
              sent.push_back({type, std::vector<uint8_t>(b, b + length)});
          })
    {
    }

    // Hands the message over as bytes and a length, the form in which the list takes a network
    // body.
    void Start(const ServerTimerMessage& m) { list.StartTimer(reinterpret_cast<const uint8_t*>(&m), sizeof m); }
    void Update(const ServerTimerMessage& m) { list.UpdateTimer(reinterpret_cast<const uint8_t*>(&m), sizeof m); }
    // The body of a stop, pause or continue: the four bytes of the id and nothing else.
    static std::vector<uint8_t> Id(uint32_t id)
    {
        std::vector<uint8_t> body(4);
        std::memcpy(body.data(), &id, 4);
        return body;
    }
    // The ids in list order with duplicates kept, so a test sees which timer went and where an
    // updated one was put.
    std::vector<uint32_t> Ids() const
    {
        std::vector<uint32_t> ids;
        for (const ServerTimer& t : list.Timers())
            ids.push_back(t.message.timerId);
        return ids;
    }

    // Declared before the list whose callback writes to it, so it is built first and destroyed
    // last.
    std::vector<Sent> sent;
    CServerTimerList list;
};

// The clock stands at 10 s when the timer starts, which shows that the due time counts from the
// start of the timer: 10 + 1.5 = 11.5. A timer expires when the clock is above its due time, not
// when it equals it; 10 and 1.5 are exact in binary, so the equal case is really met.
TEST_F(ServerTimers, OneShotTimerExpiresOnceAndEchoesItsMessage)
{
    list.Tick(10.0f);
    const ServerTimerMessage m = Message(7, 1500);
    Start(m);
    list.Tick(1.5f);  // the clock reaches 11.5, not above it
    EXPECT_TRUE(sent.empty());
    list.Tick(0.01f);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, T_FC_TIMER_TIMEOUT);
    ASSERT_EQ(sent[0].body.size(), 64u);
    EXPECT_EQ(std::memcmp(sent[0].body.data(), &m, 64), 0);
    EXPECT_TRUE(list.Timers().empty());
}

// The count goes down before the message is sent, so a timer started with 3 repeats reports 2, 1
// and 0, and is then removed.
TEST_F(ServerTimers, RepeatingTimerCountsItsRepeatsDown)
{
    Start(Message(3, 1000, 1, 3));
    // Each step is a little longer than the 1000 ms interval and so passes one due time. The last
    // two of the five steps show that no fourth timeout follows.
    for (int i = 0; i < 5; ++i)
        list.Tick(1.001f);
    ASSERT_EQ(sent.size(), 3u);
    const int32_t expected[] = {2, 1, 0};
    for (int i = 0; i < 3; ++i) {
        ServerTimerMessage echoed;
        std::memcpy(&echoed, sent[i].body.data(), 64);
        EXPECT_EQ(echoed.repeatsLeft, expected[i]);
        // Apart from the count, the echo must equal the started message, pattern bytes included.
        ServerTimerMessage reference = Message(3, 1000, 1, expected[i]);
        EXPECT_EQ(std::memcmp(&echoed, &reference, 64), 0);
    }
    EXPECT_TRUE(list.Timers().empty());
}

TEST_F(ServerTimers, RepeatingTimerWithNothingLeftFiresOnceAndEchoesItsCount)
{
    // A count that is not positive is echoed as it came. Taking one off INT32_MIN would overflow,
    // so the list must test the count before it lowers it.
    const int32_t counts[] = {0, -1, INT32_MIN};
    for (int32_t count : counts) {
        sent.clear();
        const ServerTimerMessage m = Message(9, 500, 1, count);
        Start(m);
        // The first 0.6 s step passes the 0.5 s interval; the other two would reveal a timer that
        // stayed in the list. The list's clock runs on from one count to the next, which does no
        // harm as due times are relative.
        for (int i = 0; i < 3; ++i)
            list.Tick(0.6f);
        ASSERT_EQ(sent.size(), 1u) << count;
        EXPECT_EQ(std::memcmp(sent[0].body.data(), &m, 64), 0) << count;
        EXPECT_TRUE(list.Timers().empty()) << count;
    }
}

// A pause holds back the timeout but not the clock. The 100 ms timer passes its due time while
// paused and is sent at the first tick after the continue, even one of zero length; the 5000 ms
// timer of the same id is still waiting.
TEST_F(ServerTimers, PausedTimersWaitUntilContinued)
{
    Start(Message(4, 100));
    Start(Message(4, 5000));
    const std::vector<uint8_t> id = Id(4);
    list.PauseTimer(id.data(), id.size());
    list.Tick(1.0f);
    EXPECT_TRUE(sent.empty());
    list.ContinueTimer(id.data(), id.size());
    list.Tick(0.0f);
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(Ids(), std::vector<uint32_t>{4});
}

TEST_F(ServerTimers, StopAndUpdateFindTheFirstTimerOfAnId)
{
    Start(Message(1, 1000));
    Start(Message(2, 1000));
    Start(Message(1, 9000));
    Start(Message(3, 1000));
    // No timer has id 9, so this stop must leave the list alone.
    std::vector<uint8_t> id = Id(9);
    list.StopTimer(id.data(), id.size());
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{1, 2, 1, 3}));
    id = Id(1);
    list.StopTimer(id.data(), id.size());
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{2, 1, 3}));
    // Both timers of id 1 look alike by id, so the due time tells which one is left: the 9000 ms
    // one, hence the first was stopped.
    EXPECT_DOUBLE_EQ(list.Timers()[1].due, 9.0);

    // Half a second is less than the shortest timer, so nothing expires here. The update then
    // counts from the present clock, 0.5 + 4.0 = 4.5, and moves the timer to the end of the list.
    list.Tick(0.5f);
    Update(Message(2, 4000));
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{1, 3, 2}));
    EXPECT_DOUBLE_EQ(list.Timers()[2].due, 4.5);
    Update(Message(8, 10));  // no timer 8: nothing
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{1, 3, 2}));

    // Short bodies are ignored.
    const ServerTimerMessage m = Message(5, 10);
    // One byte less than the 64 of a message, and below three bytes instead of the four of an id.
    // The id still holds 1, so a stop that was carried out would show in the list.
    list.StartTimer(reinterpret_cast<const uint8_t*>(&m), 63);
    list.StopTimer(id.data(), 3);
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{1, 3, 2}));
}

// A timer whose interval is not positive would fall due on every frame once due, and its
// timeout would go to the server every frame for the rest of the game (seen from a server:
// -8.9e18 ms with 53 million repeats). Such a start is refused, and so is an update to it;
// the longest interval still counted is the server's 32-bit millisecond range.
TEST_F(ServerTimers, TimersThatWouldFloodTheServerAreRefused)
{
    struct Case {
        const char* name;
        int64_t intervalMs;
        bool kept;
    } cases[] = {
        {"the server's broken value", -8900000000000000000LL, false},
        {"minus one", -1, false},
        {"zero", 0, false},
        {"past the 32-bit range", CServerTimerList::kMaxIntervalMs + 1, false},
        {"the largest", INT64_MAX, false},
        {"one millisecond", 1, true},
        {"the 32-bit range", CServerTimerList::kMaxIntervalMs, true},
    };
    for (const Case& c : cases) {
        // A new list for each case, so that no timer or clock time is carried over from the case
        // before.
        CServerTimerList fresh([this](uint16_t type, const void* body, size_t length) {
            const uint8_t* b = static_cast<const uint8_t*>(body);
            sent.push_back({type, std::vector<uint8_t>(b, b + length)});
        });
        sent.clear();
        // With 53 million repeats, a timer wrongly kept would go on firing through all 36,000
        // frames.
        const ServerTimerMessage m = Message(11, c.intervalMs, 1, 53000000);
        fresh.StartTimer(reinterpret_cast<const uint8_t*>(&m), sizeof m);
        EXPECT_EQ(fresh.Timers().size(), c.kept ? 1u : 0u) << c.name;
        // Ten minutes of frames at 60 a second.
        for (int frame = 0; frame < 600 * 60; ++frame)
            fresh.Tick(1.0f / 60.0f);
        // A frame of about 16.7 ms spans many 1 ms intervals, yet the list may send one timeout
        // for it, not one per interval.
        if (!c.kept)
            EXPECT_TRUE(sent.empty()) << c.name;
        else if (c.intervalMs == 1)
            EXPECT_LE(sent.size(), size_t(600 * 60)) << "at most one timeout a frame: " << c.name;
        else
            EXPECT_TRUE(sent.empty()) << "not due in ten minutes: " << c.name;
    }

    // An update carrying such an interval leaves the timer it names as it was.
    Start(Message(12, 5000));
    // An accepted update moves the timer and gives it a new due time, so the interval has to be
    // checked before the old timer is touched.
    Update(Message(12, -8900000000000000000LL, 1, 53000000));
    ASSERT_EQ(Ids(), std::vector<uint32_t>{12});
    EXPECT_EQ(list.Timers()[0].message.intervalMs, 5000);
    for (int frame = 0; frame < 60 * 6; ++frame)
        list.Tick(1.0f / 60.0f);
    // Six seconds of frames pass the 5 s due time once. The count relies on the last case of the
    // loop leaving the vector empty.
    EXPECT_EQ(sent.size(), 1u) << "the 5-s timer, once";
}

TEST_F(ServerTimers, TheClockKeepsAdvancingInLongRuns)
{
    // Three days of 60 frames a second: a float clock would stall long before.
    for (int i = 0; i < 3 * 24 * 3600; ++i)
        list.Tick(1.0f);
    // The clock stands at 259,200 s and the timer is 16 ms long, just under a frame of 1/60 s. It
    // fires here if such small steps still register on so large a clock; being a one-shot, it
    // fires once.
    Start(Message(6, 16));
    list.Tick(1.0f / 60.0f);
    list.Tick(1.0f / 60.0f);
    EXPECT_EQ(sent.size(), 1u);
}

// War mode and the countdown open the attack independently: clearing war mode closes it again,
// while a stop opens it with war mode off. None of these calls prints a line.
TEST(AttackCountdown, OpensWhenStoppedOrAtWar)
{
    std::vector<std::string> lines;
    CAttackCountdown countdown([&](const char* text, uint32_t colour, int kind) {
        lines.push_back(std::string(text) + "/" + std::to_string(colour) + "/" + std::to_string(kind));
    });
    EXPECT_FALSE(countdown.IsAttackAllowed());
    countdown.Tick(20.0f);  // never started: nothing counts
    EXPECT_FALSE(countdown.IsAttackAllowed());
    countdown.SetWarMode();
    EXPECT_TRUE(countdown.IsAttackAllowed());
    countdown.ClearWarMode();
    EXPECT_FALSE(countdown.IsAttackAllowed());
    countdown.Stop();
    EXPECT_TRUE(countdown.IsAttackAllowed());
    EXPECT_TRUE(lines.empty());

    CAttackCountdown running([&](const char* text, uint32_t colour, int kind) {
        lines.push_back(std::string(text) + "/" + std::to_string(colour) + "/" + std::to_string(kind));
    });
    // The flag is set directly to start the countdown from its initial state. Twenty steps of half
    // a second make the 10 s that it runs.
    running.running = 1;
    for (int i = 0; i < 20; ++i)
        running.Tick(0.5f);
    // Ten lines count from 10 down to 1 and the eleventh announces the end, so two steps within
    // the same second must not print that second twice. At the end the countdown clears its own
    // flag and the attack is open.
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[0], "10second/255/0");
    EXPECT_EQ(lines[9], "1second/255/0");
    EXPECT_EQ(lines[10], "Attack available for 0 second./255/0");
    EXPECT_TRUE(running.IsAttackAllowed());
    EXPECT_EQ(running.running, 0);
}

}  // namespace
