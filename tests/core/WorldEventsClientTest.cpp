// The field server's world events in the running client against the stand-in under Wine,
// the craft held 200 units in front of the sample warp gate of map 3001. The stand-in's
// script sends each event once the test has judged the one before (a file in its folder):
// - three timers: one due after a second, one with an interval of 0 that would fall due on
//   every frame, one with a negative interval. On the client's own frame clock the first
//   reports its expiry once, its 64 bytes unchanged; the two refused ones send nothing.
// - the gate's new condition, named 9 units from the gate: sound 82 sounds there (read from
//   Wine's mixer output) and the gate takes the condition; the next one, named 11 units
//   away, finds no object: no sound, no condition.
// - the server's clock: a time of night darkens the view, a time of day lights it again.
#include "tests/core/SoundTestSupport.h"
#include "tests/handlers/StandinScenario.h"
#include "tests/support/HeldCraftClient.h"
#include "tests/units/LoggedBodies.h"

#include "net/MessageTypes.h"

#include "core/app/GameApp.h"
#include "gamedata/ServerTimerList.h"
#include "units/PlayerShip.h"
#include "world/MapObject.h"
#include "world/Scene.h"
#include "world/TerrainMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The sample warp gate of map 3001 (data/sample/maps/3001-objects.csv), standing on the
// ground; its height there as the sample terrain puts it.
constexpr uint32_t kGate = 3003500;
constexpr int16_t kGateX = 3150, kGateY = 260, kGateZ = 2550;
// Sound 82 of the sample sound archive (data/sample/sound/sounds.txt).
constexpr double kGateTone = 1800.0;
constexpr double kGateToneSeconds = 0.4;
// The conditions the two answers add.
constexpr uint32_t kNearCondition = 0x40, kFarCondition = 0x80;
// The day clock: a time of night and one of full day (seconds of the four-hour cycle).
constexpr uint32_t kNight = 2000, kDay = 5000;

// The timers: one counted, two refused.
constexpr uint32_t kCounted = 33, kEveryFrame = 31, kBackwards = 32;

ServerTimerMessage Timer(uint32_t id, int64_t intervalMs, int32_t repeating, int32_t repeats)
{
    ServerTimerMessage m{};
    for (size_t i = 0; i < sizeof m.carried8; ++i)
        m.carried8[i] = uint8_t(0xA0 + i);   // carried bytes the expiry must return
    m.timerId = id;
    m.intervalMs = intervalMs;
    m.repeating = repeating;
    m.repeatsLeft = repeats;
    return m;
}

std::string GateCondition(int16_t x, uint32_t condition)
{
    uint8_t body[24] = {};
    std::memcpy(body, &kGate, 4);
    const int16_t at[3] = {x, kGateY, kGateZ};
    std::memcpy(body + 4, at, sizeof at);
    std::memcpy(body + 16, &condition, 4);
    return HexOf(body, sizeof body);
}

std::string Clock(uint32_t seconds) { return HexOf(&seconds, sizeof seconds); }

std::string Script()
{
    const ServerTimerMessage counted = Timer(kCounted, 1000, 0, 0);
    const ServerTimerMessage everyFrame = Timer(kEveryFrame, 0, 1, 5);
    const ServerTimerMessage backwards = Timer(kBackwards, -1000, 0, 0);
    return "field wait-file world-timers\n"
           "field send T_FC_TIMER_START_TIMER " + HexOf(&everyFrame, sizeof everyFrame) + "\n"
           "field send T_FC_TIMER_START_TIMER " + HexOf(&backwards, sizeof backwards) + "\n"
           "field send T_FC_TIMER_START_TIMER " + HexOf(&counted, sizeof counted) + "\n"
           "field wait-file world-gate-near\n"
           "field send T_FC_OBJECT_CHANGE_BODYCONDITION_OK " + GateCondition(kGateX + 9, kNearCondition) + "\n"
           "field wait-file world-gate-far\n"
           "field send T_FC_OBJECT_CHANGE_BODYCONDITION_OK " + GateCondition(kGateX + 11, kFarCondition) + "\n"
           "field send T_FC_CONNECT_SYNC_TIME " + Clock(kNight) + "\n"
           "field wait-file world-day\n"
           "field send T_FC_CONNECT_SYNC_TIME " + Clock(kDay) + "\n";
}

// The mean brightness (r + g + b) of the world's part of a frame, above the HUD's bars.
double Brightness(const std::vector<uint32_t>& frame)
{
    double sum = 0.0;
    size_t n = 0;
    for (int y = 0; y < ClientTestHarness::kHeight - 100; ++y)
        for (int x = 0; x < ClientTestHarness::kWidth; ++x) {
            const uint32_t c = frame[size_t(y) * ClientTestHarness::kWidth + x];
            sum += double((c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF));
            ++n;
        }
    return n > 0 ? sum / double(n) : 0.0;
}

// The timer ids of the expiries the client reported.
std::vector<uint32_t> ReportedTimers(const std::string& log)
{
    std::vector<uint32_t> ids;
    for (const std::vector<uint8_t>& logged : LoggedBodies(log, "T_FC_TIMER_TIMEOUT")) {
        uint32_t id = 0;
        if (logged.size() >= 2 + 8)
            std::memcpy(&id, logged.data() + 2 + 4, 4);
        ids.push_back(id);
    }
    return ids;
}

// The gate's tone as the craft 200 units away hears it, and what counts as none of it (the
// field's other sounds go on meanwhile).
constexpr float kHeard = 0.01f, kQuiet = 0.003f;

class WorldEventsClient : public HeldCraftClient {
public:
    WorldEventsClient() : HeldCraftClient("core") {}

    bool Start(std::string* why)
    {
        ClientRunSetup setup;
        setup.standin.script = Script();
        return ClientTestHarness::Start("world-events", setup, why);
    }

    CMapObject* Gate()
    {
        CTerrainMap* terrain = app.scene != nullptr ? app.scene->terrain : nullptr;
        return terrain != nullptr ? app.scene->FindMapObject(int(kGate), kGateX, kGateY, kGateZ) : nullptr;
    }

    // Steps until a stretch of the mixer's output holds no more of the gate's tone: a
    // sound played before has ended.
    bool ToneEnded(CSoundCapture& capture)
    {
        return StepUntil(
            [&] {
                capture.Mark();
                for (int i = 0; i < 4; ++i)
                    Step();
                return capture.NewFrames() > size_t(kCaptureRate / 10) && capture.ToneLevel(kGateTone) < kQuiet;
            },
            20000);
    }
};

}  // namespace

TEST(WorldEventsClient, TimersMapObjectConditionsAndTheClock)
{
    CSoundCapture::Clear();
    WorldEventsClient client;
    std::string why;
    ASSERT_TRUE(client.Start(&why)) << why;
    ASSERT_TRUE(client.EnterAndHold(&why, 120.0f)) << why;
    CGameApp& app = client.app;
    CPlayerShip& ship = *app.ship;
    const Vec3 gateFront(kGateX, 0.0f, kGateZ - 200.0f);
    client.Hold(gateFront.x, ship.GroundHeightAt(gateFront) + 80.0f, gateFront.z);
    // The day clock runs on the system's tick count, as the client's clock handler reads
    // it, from full day.
    app.scene->tickSource = nullptr;
    app.scene->clockBaseTick = GetTickCount();
    app.scene->clockBaseSeconds = kDay;
    for (int i = 0; i < 5; ++i)
        client.Step();
    CMapObject* gate = client.Gate();
    const CMapObject* nearest = app.scene->FindNearestWarpGate(kGateX, float(kGateY), kGateZ, 1000.0f);
    ASSERT_NE(gate, nullptr) << "the sample gate moved: the script names it at " << kGateX << ", " << kGateY
                             << ", " << kGateZ << "; the nearest gate stands at "
                             << (nearest != nullptr ? std::to_string(nearest->position.x) + ", " +
                                                       std::to_string(nearest->position.y) + ", " +
                                                       std::to_string(nearest->position.z)
                                                 : std::string("none"));
    ASSERT_EQ(gate->bodyConditionMask & (kNearCondition | kFarCondition), 0u);

    // ---- The timers, on the client's frame clock: the counted one reports once after a
    //      second of it; the refused ones never ----
    client.GoOn("world-timers");
    int frames = 0;
    ASSERT_TRUE(client.StepUntil(
        [&] {
            ++frames;
            return !ReportedTimers(client.Log()).empty();
        },
        20000))
        << client.Log();
    EXPECT_GE(frames, 20) << "reported before a second of frame time";
    for (int i = 0; i < 40; ++i)
        client.Step();
    std::string log = client.SettledLog();
    EXPECT_EQ(ReportedTimers(log), std::vector<uint32_t>{kCounted}) << log;
    const auto reported = LoggedBodies(log, "T_FC_TIMER_TIMEOUT");
    const ServerTimerMessage counted = Timer(kCounted, 1000, 0, 0);
    std::vector<uint8_t> expiry = {uint8_t(T_FC_TIMER_TIMEOUT & 0xFF), uint8_t(T_FC_TIMER_TIMEOUT >> 8)};
    expiry.insert(expiry.end(), reinterpret_cast<const uint8_t*>(&counted),
                  reinterpret_cast<const uint8_t*>(&counted) + sizeof counted);
    EXPECT_NE(std::find(reported.begin(), reported.end(), expiry), reported.end())
        << "the expiry carries the timer's 64 bytes";

    // ---- The gate's condition named 9 units away: sound 82 at the gate, the condition
    //      on the gate ----
    CSoundCapture capture;
    ASSERT_TRUE(client.ToneEnded(capture)) << "the gate's tone before its condition came";
    capture.Mark();
    client.GoOn("world-gate-near");
    ASSERT_TRUE(client.StepUntil([&] { return (gate->bodyConditionMask & kNearCondition) != 0; }, 10000))
        << client.Log();
    float level = 0.0f;
    EXPECT_TRUE(client.StepUntil(
        [&] {
            level = capture.ToneLevel(kGateTone);
            return level > kHeard;
        },
        10000))
        << "the gate's tone at " << level;

    // ---- 11 units away: nothing found, nothing heard; then the night ----
    const std::vector<uint32_t> day = client.Capture("world-events-day");
    ASSERT_TRUE(client.ToneEnded(capture)) << "the gate's tone never ended";
    capture.Mark();
    client.GoOn("world-gate-far");
    ASSERT_TRUE(client.StepUntil([&] { return app.scene->isNight == 1; }, 10000)) << client.Log();
    for (int i = 0; i < 5; ++i)
        client.Step();
    const std::vector<uint32_t> night = client.Capture("world-events-night");
    // The mixer goes on for half a second more than the tone would last.
    ASSERT_TRUE(client.StepUntil([&] { return capture.NewFrames() > size_t(kCaptureRate * (kGateToneSeconds + 0.5)); },
                                 10000));
    EXPECT_LT(capture.ToneLevel(kGateTone), kQuiet) << "the far answer sounded";
    EXPECT_EQ(gate->bodyConditionMask & kFarCondition, 0u) << "the far answer found the gate";
    EXPECT_LT(Brightness(night), Brightness(day) * 0.8) << "the night darkens the view";

    // ---- The day again ----
    client.GoOn("world-day");
    ASSERT_TRUE(client.StepUntil([&] { return app.scene->isNight == 0; }, 10000)) << client.Log();
    for (int i = 0; i < 5; ++i)
        client.Step();
    const std::vector<uint32_t> dayAgain = client.Capture("world-events-day-again");
    EXPECT_GT(Brightness(dayAgain), Brightness(night) * 1.2) << "the day lights the view again";
}
