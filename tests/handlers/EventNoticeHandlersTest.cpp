// The bonus events and the server timers on the recording host: the happy hour's and the
// internet-cafe bonus's chat lines, values and bonus lines for every state, the three event
// notices, and each timer message reaching the own character's timer list.
#include "tests/handlers/FakeHandlerHost.h"

#include "gamedata/ServerTimerList.h"
#include "handlers/ServerHandlers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Value indices of the record: experience, SPI drop, death penalty, item drop, rare drop.
enum { kExp = 0, kSpi = 1, kPenalty = 2, kItem = 3, kRare = 4 };

// Test host whose status bar and timer list are plain public fields. A test presets them, runs a
// handler and reads the result back from the same fields; everything else, including the log,
// comes from the base host.
class BonusHost : public CFakeHandlerHost
{
public:
    bool StatusBarBonus(StatusBarBonusView& view) override
    {
        // Without a bar the view is left as the caller passed it, so only the return value may be
        // trusted to tell that the pointers are there.
        if (!hasBar)
            return false;
        // The view receives pointers into this host, not copies. What a handler writes through
        // them lands directly in flags, happyHour, cafe and lines, and the host must outlive the
        // view.
        view.eventFlags = &flags;
        view.happyHour = happyHour;
        view.internetCafe = cafe;
        view.lines = &lines;
        return true;
    }
    void StatusBarUpdateLayout() override { Log("UpdateLayout"); }
    // A null list stands for a missing own character. The list itself still exists, so a test can
    // check that it stayed empty.
    CServerTimerList* OwnServerTimers() override { return hasTimers ? &timers : nullptr; }

    bool hasBar = true;
    // Bit 0x01 marks a running happy hour and bit 0x10 a running cafe bonus. Both may be set
    // together, as 0x11.
    uint8_t flags = 0;
    // Held as fractions in the order of the value indices. For a happy hour the body's gain rates
    // count from 1.0, so 1.5 is kept as 0.5, while the penalty is kept as sent: 0.3 stays 0.3.
    float happyHour[5] = {};
    float cafe[5] = {};
    std::vector<std::string> lines;
    bool hasTimers = true;
    // Declared before timers, because the callback there writes into it: members are built in this
    // order and destroyed in reverse.
    std::vector<std::vector<uint8_t>> reported;
    // The callback captures this host's address. A copied or moved host would carry a callback
    // that still fills the first host's list, so each test uses its host in place.
    CServerTimerList timers{[this](uint16_t, const void* body, size_t length) {
        const uint8_t* bytes = static_cast<const uint8_t*>(body);
        // The bytes are copied out, so the check does not depend on how long the list keeps the
        // body alive.
        reported.emplace_back(bytes, bytes + length);
    }};
};

// A 40-byte event body: state, hours at +6 and +14, the five rates in body order
// (experience, SPI, penalty, item, rare).
std::vector<uint8_t> EventBody(int state, int startHour, int endHour, float exp, float spi, float penalty, float item,
                               float rare)
{
    // Zero-filled, so whatever is not set below reads as 0.
    std::vector<uint8_t> body(40, 0);
    body[0] = uint8_t(state);
    body[4] = 0xD7;   // year 2007 around the hour bytes, which are not the hours
    body[5] = 0x07;
    // The hour takes a single byte. The non-zero bytes around it make a read at a wrong offset
    // show: byte +8 would give 9 instead of the expected start hour.
    body[6] = uint8_t(startHour);
    body[8] = 9;
    body[12] = 0xD7;
    body[13] = 0x07;
    body[14] = uint8_t(endHour);
    body[16] = 11;
    const float rates[5] = {exp, spi, penalty, item, rare};
    // Five floats of 4 bytes fill +20 to +39, exactly the end of the 40 bytes. The array order
    // must stay that of the value indices.
    std::memcpy(body.data() + 20, rates, sizeof rates);
    return body;
}

// Passes the true size of the body. The short-body test calls the handler directly instead, to
// give a smaller length.
void Send(BonusHost& host, const std::vector<uint8_t>& body)
{
    Handlers::OnInfoGetHappyHourEventInfoOk(host, body.data(), int(body.size()));
}

// Closes the chat lines when a bonus is announced; the two ending messages in the table come
// without it.
const char kHope[] = "Hope you have a great time playing the game. ^^";

}  // namespace

// The stand-in's entry announcement: hours 18 to 22, 50 % experience, 30 % less penalty,
// 20 % item drop; SPI and rare at 1.0 give nothing.
TEST(EventNoticeHandlers, TheEntryAnnouncement)
{
    BonusHost host;
    Send(host, EventBody(2, 18, 22, 1.5f, 1.0f, 0.3f, 1.2f, 1.0f));
    // The first and last entries frame the bonus lines. 1.5 gives (1.5 - 1) * 100 = 50, 1.2 gives
    // 20, and the penalty's 0.3 is printed directly as 30.
    const std::vector<std::string> expected = {
        "Happy hour event is still in progress starting from 18hour to 22hour.",
        "Experience gains increased by 50%", "Penalty for death decreased by 30%",
        "Item drop percentage increased by 20%", kHope};
    EXPECT_EQ(host.Messages(), expected);
    for (const std::string& line : host.log)
        if (line.compare(0, 11, "AddMessage ") == 0) {
            // The prefix "AddMessage " is 11 characters long, and so is the colour and kind text
            // compared after it.
            EXPECT_EQ(line.compare(11, 11, "0xffb4ff 0 "), 0) << line;
        }
    EXPECT_EQ(host.flags, 0x01);
    EXPECT_FLOAT_EQ(host.happyHour[kExp], 0.5f);
    EXPECT_FLOAT_EQ(host.happyHour[kPenalty], 0.3f);
    // 1.2f - 1.0f comes to about 0.20000005, which is not the float nearest to 0.2, hence the
    // tolerance.
    EXPECT_NEAR(host.happyHour[kItem], 0.2f, 1e-6);
    EXPECT_EQ(host.happyHour[kSpi], 0.0f);
    // The bar lists the same bonus lines as the chat, without the heading and the closing line.
    EXPECT_EQ(host.lines, std::vector<std::string>(expected.begin() + 1, expected.end() - 1));
    // The layout update has to be logged ahead of the chat lines.
    EXPECT_EQ(host.log.front(), "UpdateLayout");
}

// The notices' edge cases and each state's lines, flags and values, as one table.
TEST(EventNoticeHandlers, StatesAsATable)
{
    // One row: the state before, the body sent, then what must be printed and what must remain. An
    // empty brace for an array means five zeros.
    struct Case {
        const char* what;
        uint8_t flags;
        float happyHour[5];
        float cafe[5];
        std::vector<uint8_t> body;
        std::vector<std::string> printed;
        uint8_t flagsAfter;
        float happyHourAfter[5];
        float cafeAfter[5];
        std::vector<std::string> lines;
        bool layout;
    };
    // Chat lines show the rates of the event just sent, bar lines the sum of both bonuses. In the
    // state 11 row the cafe's 0.1 prints 10% in the chat, while the bar lists 0.5 + 0.1 as 60%.
    // Likewise a happy hour rate of 1.0 beside a cafe bonus of 0.2 prints 0% and lists 20%.
    const Case cases[] = {
        {"rate 1.0 without a cafe bonus keeps the old value and prints nothing for it",
         0, {0.7f, 0, 0, 0, 0}, {}, EventBody(1, 9, 10, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f),
         {"Happy hour event will occur from 9hour to 10hour.", kHope},
         0x01, {0.7f, 0, 0, 0, 0}, {}, {}, true},
        {"rate 1.0 with a cafe experience bonus of 0.2 prints 0 and lists 20",
         0x10, {}, {0.2f, 0, 0, 0, 0}, EventBody(1, 9, 10, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f),
         {"Happy hour event will occur from 9hour to 10hour.", "Experience gains increased by 0%", kHope},
         0x11, {0, 0, 0, 0, 0}, {0.2f, 0, 0, 0, 0}, {"Experience gains increased by 20%"}, true},
        {"state 2, experience 2.0 and penalty 0.3 keep the fractions 1.0 and 0.3",
         0, {}, {}, EventBody(2, 1, 2, 2.0f, 1.0f, 0.3f, 1.0f, 1.0f),
         {"Happy hour event is still in progress starting from 1hour to 2hour.",
          "Experience gains increased by 100%", "Penalty for death decreased by 30%", kHope},
         0x01, {1.0f, 0, 0.3f, 0, 0}, {},
         {"Experience gains increased by 100%", "Penalty for death decreased by 30%"}, true},
        {"every kind, in the announced order",
         0, {}, {}, EventBody(1, 0, 23, 1.1f, 1.2f, 0.3f, 1.4f, 1.5f),
         {"Happy hour event will occur from 0hour to 23hour.", "Experience gains increased by 10%",
          "Rare drop percentages increased by 50%", "Penalty for death decreased by 30%",
          "Item drop percentage increased by 40%", "SPI drop amount increased by 20%", kHope},
         0x01, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, {},
         {"Experience gains increased by 10%", "Rare drop percentages increased by 50%",
          "Penalty for death decreased by 30%", "Item drop percentage increased by 40%",
          "SPI drop amount increased by 20%"}, true},
        {"the happy hour ends while a cafe bonus runs: only the cafe lines stay",
         0x11, {0.5f, 0, 0.3f, 0, 0}, {0.1f, 0.2f, 0, 0, 0.3f}, EventBody(0, 0, 0, 9, 9, 9, 9, 9),
         {"The happy hour event has ended."},
         0x10, {}, {0.1f, 0.2f, 0, 0, 0.3f},
         {"Experience gains increased by 10%", "Rare drop percentages increased by 30%",
          "SPI drop amount increased by 20%"}, false},
        {"the cafe bonus ends: a penalty of -0.1 is listed, an item drop of -0.1 is not",
         0x11, {0.5f, -0.1f, -0.1f, -0.1f, 0}, {0.2f, 0, 0, 0, 0}, EventBody(10, 0, 0, 9, 9, 9, 9, 9),
         {"Affiliation service of this internet cafe has been terminated. Internet cafe benefits are no "
          "longer given"},
         0x01, {0.5f, -0.1f, -0.1f, -0.1f, 0}, {},
         {"Experience gains increased by 50%", "Penalty for death decreased by -10%",
          "SPI drop amount increased by -10%"}, false},
        {"state 11: the rates are fractions, added to the happy hour's in the lines",
         0x01, {0.5f, 0, 0, 0, 0.25f}, {}, EventBody(11, 0, 0, 0.1f, 0.0f, 0.0f, 0.3f, 0.0f),
         {"This is affiliated internet cafe.", "Experience gains increased by 10%",
          "Rare drop percentages increased by 0%", "Item drop percentage increased by 30%", kHope},
         0x11, {0.5f, 0, 0, 0, 0.25f}, {0.1f, 0, 0, 0.3f, 0},
         {"Experience gains increased by 60%", "Rare drop percentages increased by 25%",
          "Item drop percentage increased by 30%"}, true},
        {"state 12 names the cafe happy hour",
         0, {}, {}, EventBody(12, 0, 0, 0, 0.05f, 0, 0, 0),
         {"PC cafe happy hour event is occuring now.", "SPI drop amount increased by 5%", kHope},
         0x10, {}, {0, 0.05f, 0, 0, 0}, {"SPI drop amount increased by 5%"}, true},
        {"another state empties the lines and re-lays the bar, nothing more",
         0x11, {0.5f, 0, 0, 0, 0}, {}, EventBody(7, 0, 0, 3, 3, 3, 3, 3),
         {}, 0x11, {0.5f, 0, 0, 0, 0}, {}, {}, true},
    };
    for (const Case& c : cases) {
        // Adds the row's description to each failure below, since the checks share the same source
        // lines.
        SCOPED_TRACE(c.what);
        // A new host for each row, so neither log nor values carry over.
        BonusHost host;
        host.flags = c.flags;
        std::memcpy(host.happyHour, c.happyHour, sizeof host.happyHour);
        std::memcpy(host.cafe, c.cafe, sizeof host.cafe);
        // A leftover line shows whether the handler empties the list before filling it; no row
        // expects this text afterwards.
        host.lines = {"a line of the last message"};
        Send(host, c.body);
        EXPECT_EQ(host.Messages(), c.printed);
        EXPECT_EQ(host.flags, c.flagsAfter);
        for (int i = 0; i < 5; ++i) {
            // Values made by subtracting 1.0 from a rate carry a rounding error, so exact equality
            // would fail.
            EXPECT_NEAR(host.happyHour[i], c.happyHourAfter[i], 1e-6) << i;
            EXPECT_NEAR(host.cafe[i], c.cafeAfter[i], 1e-6) << i;
        }
        EXPECT_EQ(host.lines, c.lines);
        // The emptiness test comes first because front() on an empty vector is undefined. In the
        // rows expecting false, the log starts with the ending message instead.
        EXPECT_EQ(!host.log.empty() && host.log.front() == "UpdateLayout", c.layout);
    }
}

// Without a status bar nothing happens; a short body reads nothing.
TEST(EventNoticeHandlers, NoBarOrShortBodyChangesNothing)
{
    BonusHost noBar;
    noBar.hasBar = false;
    // The body is complete and valid, so the missing bar alone can be the reason for the empty
    // log.
    Send(noBar, EventBody(2, 18, 22, 1.5f, 1, 0.3f, 1.2f, 1));
    EXPECT_TRUE(noBar.log.empty());

    BonusHost shortBody;
    shortBody.lines = {"kept"};
    const std::vector<uint8_t> body = EventBody(2, 18, 22, 1.5f, 1, 0.3f, 1.2f, 1);
    // One byte less than the 40 needed. The buffer still holds all 40, so only the length argument
    // decides.
    Handlers::OnInfoGetHappyHourEventInfoOk(shortBody, body.data(), 39);
    EXPECT_TRUE(shortBody.log.empty());
    EXPECT_EQ(shortBody.lines, std::vector<std::string>{"kept"});
}

// Rates of no number or of the largest floats print as text of bounded length.
TEST(EventNoticeHandlers, OddRatesStayWithinTheirLines)
{
    BonusHost host;
    // In state 11 the rates are fractions, so 3.4e38 means 3.4e40 percent, more than a float can
    // hold.
    Send(host, EventBody(11, 0, 0, 3.4e38f, std::nanf(""), -3.4e38f, 0, 0));
    // Stops the test here if the heading or the first bonus line is absent, as index 1 is read
    // next.
    ASSERT_GE(host.Messages().size(), 2u);
    // The 31 characters end in the first digit, so a text such as "inf" would fail.
    EXPECT_EQ(host.Messages()[1].compare(0, 31, "Experience gains increased by 3"), 0) << host.Messages()[1];
    // Every ordered comparison with a NaN is false, so the value is never taken as a bonus and
    // stays 0.
    EXPECT_EQ(host.cafe[kSpi], 0.0f) << "a rate of no number is not above 0";
}

TEST(EventNoticeHandlers, TheThreeNotices)
{
    struct Case {
        void (*handler)(IHandlerHost&, const uint8_t*, int);
        int length;
        std::string line;
    };
    const Case cases[] = {
        {Handlers::OnInfoGetGameEventInfoOk, 16, "AddMessage 0xffb4ff 0 Just a test code during event"},
        {Handlers::OnItemUseInfluenceBuffOk, 8,
         "AddMessage 0xffff00 0 Leader has used <Buff item>.  Attack power has increased."},
        {Handlers::OnItemUseInfluenceGameEventOk, 8,
         "AddMessage 0xffff00 0 <Nation Event> Item has been activated.  The event will proceed for 2 hours "
         "starting now."},
    };
    for (const Case& c : cases) {
        BonusHost host;
        // The filler bytes carry no meaning; the expected lines are fixed texts that do not depend
        // on them.
        const std::vector<uint8_t> body(size_t(c.length), 0xAB);
        c.handler(host, body.data(), c.length);
        // Compares the whole log, so a further call to a logging method would fail as well.
        EXPECT_EQ(host.log, std::vector<std::string>{c.line});
    }
}

namespace
{
// Builds the 64-byte body for start and update. Fields not set here are zero, and the 0x5A mark
// lets the whole-record comparisons notice carried bytes that get lost.
std::vector<uint8_t> TimerRecord(uint32_t id, int64_t intervalMs)
{
    ServerTimerMessage message{};
    message.timerId = id;
    message.intervalMs = intervalMs;
    message.carried8[0] = 0x5A;
    std::vector<uint8_t> body(64);
    std::memcpy(body.data(), &message, 64);
    return body;
}
// The 4-byte body of stop, pause and continue, in the machine's own byte order.
std::vector<uint8_t> Id(uint32_t id)
{
    std::vector<uint8_t> body(4);
    std::memcpy(body.data(), &id, 4);
    return body;
}
}  // namespace

// Each timer message reaches the own character's list: start and update with the record,
// stop, pause and continue with the id; the list's own clock then reports the expiry.
TEST(TimerHandlers, MessagesReachTheOwnTimerList)
{
    BonusHost host;
    const std::vector<uint8_t> first = TimerRecord(7, 1000), second = TimerRecord(8, 500);
    Handlers::OnTimerStartTimer(host, first.data(), 64);
    Handlers::OnTimerStartTimer(host, second.data(), 64);
    // Fatal on failure, because the entries are indexed below.
    ASSERT_EQ(host.timers.Timers().size(), 2u);
    EXPECT_EQ(std::memcmp(&host.timers.Timers()[0].message, first.data(), 64), 0);

    const std::vector<uint8_t> pause = Id(8);
    Handlers::OnTimerPauseTimer(host, pause.data(), 4);
    EXPECT_EQ(host.timers.Timers()[1].paused, 1);
    Handlers::OnTimerContinueTimer(host, pause.data(), 4);
    EXPECT_EQ(host.timers.Timers()[1].paused, 0);

    const std::vector<uint8_t> longer = TimerRecord(7, 3000);
    Handlers::OnTimerUpdateTimer(host, longer.data(), 64);
    ASSERT_EQ(host.timers.Timers().size(), 2u);
    // Timer 7 was started first and stood at index 0. After the update it is at index 1, behind
    // timer 8, so an update puts the timer at the end of the list.
    EXPECT_EQ(host.timers.Timers()[1].message.timerId, 7u);
    EXPECT_EQ(host.timers.Timers()[1].message.intervalMs, 3000);

    const std::vector<uint8_t> stop = Id(8);
    Handlers::OnTimerStopTimer(host, stop.data(), 4);
    ASSERT_EQ(host.timers.Timers().size(), 1u);

    // 3.5 seconds pass the new 3000 ms once and fall short of a second round at 6000 ms, so
    // exactly one report is due. Timer 8 must be stopped before this, or its 500 ms would expire
    // too.
    host.timers.Tick(3.5f);
    ASSERT_EQ(host.reported.size(), 1u);
    // The report carries the updated record back, all 64 bytes.
    EXPECT_EQ(std::vector<uint8_t>(host.reported[0].begin(), host.reported[0].end()), longer);
}

// Short bodies and a missing own character reach nothing.
TEST(TimerHandlers, ShortBodiesAndNoCharacter)
{
    BonusHost host;
    const std::vector<uint8_t> record = TimerRecord(1, 100);
    // One byte short of the 64-byte record; the list must stay empty.
    Handlers::OnTimerStartTimer(host, record.data(), 63);
    Handlers::OnTimerUpdateTimer(host, record.data(), 63);
    EXPECT_TRUE(host.timers.Timers().empty());
    // A full record now puts one timer in the list, so the short stop and pause below have
    // something they could wrongly change.
    Handlers::OnTimerStartTimer(host, record.data(), 64);
    const std::vector<uint8_t> id = Id(1);
    Handlers::OnTimerStopTimer(host, id.data(), 3);
    Handlers::OnTimerPauseTimer(host, id.data(), 3);
    ASSERT_EQ(host.timers.Timers().size(), 1u);
    EXPECT_EQ(host.timers.Timers()[0].paused, 0);

    BonusHost none;
    none.hasTimers = false;
    Handlers::OnTimerStartTimer(none, record.data(), 64);
    Handlers::OnTimerStopTimer(none, id.data(), 4);
    EXPECT_TRUE(none.timers.Timers().empty());
}
