// Scenario tests on the flight trace tool's CSV: the tool flies the own craft over the
// sample map from a script; these read its frames and messages back.
#include <algorithm>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <random>
#include <string>
#include <vector>

namespace {

struct Frame {
    float t;
    int state, throttle;
    float x, y, z, dx, dy, dz, ux, uy, uz, speed, gravity;
    unsigned bodyLow, bodyHigh;
    float turnRate, booster;
};

struct Msg {
    float t;
    std::string type;
    std::string hex;
};

struct Trace {
    std::vector<Frame> frames;
    std::vector<Msg> msgs;
    std::vector<Msg> Of(const std::string& type) const
    {
        std::vector<Msg> out;
        for (const Msg& m : msgs)
            if (m.type == type)
                out.push_back(m);
        return out;
    }
    const Frame& At(float t) const
    {
        for (const Frame& f : frames)
            if (std::fabs(f.t - t) < 1e-3f)
                return f;
        ADD_FAILURE() << "no frame at " << t;
        return frames.front();
    }
};

// Runs the tool on a script; the run must succeed.
Trace Fly(const std::string& script, const std::string& name)
{
    const char* tool = std::getenv("YVEX_FLIGHTTRACE");
    EXPECT_NE(tool, nullptr) << "YVEX_FLIGHTTRACE not set";
    Trace trace;
    if (tool == nullptr)
        return trace;
    // A random tag: several checkouts may run this test at once in one temporary folder.
    const std::string path = std::string(::testing::TempDir()) + "flight-" +
                             std::to_string(std::random_device()()) + "-" + name + ".txt";
    std::ofstream(path) << script;
    const std::string command = std::string(tool) + " " + path;
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    if (pipe == nullptr)
        return trace;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        Frame f{};
        char type[96] = {}, hex[400] = {};
        if (std::sscanf(line, "frame,%f,%d,%d,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,0x%X,0x%X,%f,%f", &f.t, &f.state,
                        &f.throttle, &f.x, &f.y, &f.z, &f.dx, &f.dy, &f.dz, &f.ux, &f.uy, &f.uz, &f.speed,
                        &f.gravity, &f.bodyLow, &f.bodyHigh, &f.turnRate, &f.booster) == 18)
            trace.frames.push_back(f);
        else if (std::sscanf(line, "msg,%f,%95[^,],%399s", &f.t, type, hex) >= 2)
            trace.msgs.push_back({f.t, type, hex});
    }
    EXPECT_EQ(pclose(pipe), 0) << "the tool failed on " << name;
    EXPECT_FALSE(trace.frames.empty()) << name;
    return trace;
}

const char* kCraft = "map 3001\nengine 7020010\narmour 7010010\n";

int16_t Short(const std::string& hex, size_t offset)
{
    const unsigned lo = std::stoul(hex.substr(offset * 2, 2), nullptr, 16);
    const unsigned hi = std::stoul(hex.substr(offset * 2 + 2, 2), nullptr, 16);
    return static_cast<int16_t>(lo | (hi << 8));
}

TEST(FlightTrace, CruiseAdvancesAtTheCruiseSpeed)
{
    const Trace t = Fly(std::string(kCraft) + "start 3000 600 3000 0 0 1\nend 2\n", "cruise");
    ASSERT_GT(t.frames.size(), 50u);
    for (size_t i = 1; i < t.frames.size(); ++i) {
        EXPECT_EQ(t.frames[i].state, 0);
        EXPECT_EQ(t.frames[i].throttle, 1);
        EXPECT_NEAR(t.frames[i].z - t.frames[i - 1].z, 320.0f * 0.02f, 0.01f);
        EXPECT_FLOAT_EQ(t.frames[i].x, 3000.0f);
    }
    // Cruise is reported once (0x101).
    const auto reports = t.Of("T_FC_CHARACTER_CHANGE_BODYCONDITION");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].hex.substr(16), "0101000000000000");
}

TEST(FlightTrace, ClimbLosesUpToNinetyEightNeverBelowTheMinimum)
{
    // The cursor at the top edge pitches the nose up, then back at the centre it holds.
    const Trace t =
        Fly(std::string(kCraft) + "start 3000 300 3000 0 0 1\nat 0 cursor 0 -300\nat 2.5 cursor 0 0\nend 12\n", "climb");
    float maxGravity = 0.0f;
    for (const Frame& f : t.frames) {
        maxGravity = std::fmax(maxGravity, f.gravity);
        EXPECT_LE(f.gravity, 98.0f);
        EXPECT_GE(f.speed - f.gravity, 180.0f - 0.01f);   // the engine's minimum speed
    }
    EXPECT_GT(maxGravity, 90.0f);
    EXPECT_GT(t.frames.back().y, 600.0f);
}

TEST(FlightTrace, TurnKeysSlideAndSettle)
{
    const Trace t = Fly(std::string(kCraft) + "start 3000 600 3000 0 0 1\nat 0 keys D\nat 0.1 keys none\nend 1.2\n",
                        "slide");
    // D held for 0.1 s (five frames of 0.02 s): 10 x dt per frame gives a turn rate of 1.
    EXPECT_NEAR(t.At(0.08f).turnRate, 1.0f, 1e-4f);
    EXPECT_GT(t.At(0.08f).x, t.At(0.0f).x);   // sliding towards +x (the side vector)
    EXPECT_NEAR(t.At(1.1f).turnRate, 0.0f, 1e-4f);
}

TEST(FlightTrace, BoosterAsksOnceWaitsForTheServerAndRefills)
{
    const Trace t = Fly(std::string(kCraft) + "start 3000 600 3000 0 0 1\nat 0.5 keys SPACE\nat 4 keys none\nend 16\n",
                        "booster");
    std::vector<std::string> boosts;
    for (const Msg& m : t.Of("T_FC_CHARACTER_CHANGE_BODYCONDITION"))
        if (m.hex.substr(16) == "0102000000000000")
            boosts.push_back(m.hex);
    EXPECT_EQ(boosts.size(), 1u);
    // In the frame of the request the throttle stays 1; the echoed 0x200 starts the boost.
    EXPECT_EQ(t.At(0.5f).throttle, 1);
    EXPECT_EQ(t.At(0.52f).throttle, 2);
    EXPECT_TRUE(t.At(0.52f).bodyLow & 0x200);
    // The booster of 3 s empties, refills in 10 s and is ready again at 90 %.
    float emptiedAt = -1.0f, readyAgainAt = -1.0f;
    for (const Frame& f : t.frames) {
        if (emptiedAt < 0.0f && f.booster <= 0.0f)
            emptiedAt = f.t;
        if (emptiedAt >= 0.0f && readyAgainAt < 0.0f && f.booster >= 2.7f)
            readyAgainAt = f.t;
    }
    ASSERT_GT(emptiedAt, 3.0f);
    ASSERT_GT(readyAgainAt, 0.0f);
    EXPECT_NEAR(readyAgainAt - emptiedAt, 9.0f, 0.1f);
    EXPECT_NEAR(t.frames.back().booster, 3.0f, 1e-3f);
}

std::string PadScene(float craftHeightAboveTop)
{
    // A landing pad on the plateau under a solid object (not a building) whose top is at
    // 300; a slow craft (cruise 60) flies in from the south. Landing may be asked for once
    // the start's take-off lock of 2 s has run out.
    std::ostringstream s;
    s << kCraft << "engine-values 40 60 300 3000\npad 2800 2800 3200 3200\nbox 2800 0 2800 3200 300 3200\n"
      << "start 3000 " << 300 + craftHeightAboveTop << " 2850 0 0 1\n";
    return s.str();
}

TEST(FlightTrace, VerticalLandingBelowTwoHundred)
{
    const Trace t = Fly(PadScene(100) + "at 2.1 keys C\nat 2.2 keys none\nend 8\n", "vertical");
    const auto landing = t.Of("T_FC_MOVE_LANDING");
    ASSERT_EQ(landing.size(), 1u);
    EXPECT_EQ(landing[0].hex.size(), 16u);   // client index and three coordinates
    const auto done = t.Of("T_FC_MOVE_LANDING_DONE");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].hex.size(), 12u);      // no client index
    EXPECT_EQ(Short(done[0].hex, 2), 307);   // 300 + 7.087, truncated
    EXPECT_EQ(t.frames.back().state, 5);
    EXPECT_NEAR(t.frames.back().y, 307.087f, 0.01f);
}

TEST(FlightTrace, LandingRequestFromHigherThan180IsRefused)
{
    const Trace t = Fly(PadScene(240) + "at 2.1 keys C\nat 2.2 keys none\nend 4\n", "too-high");
    EXPECT_TRUE(t.Of("T_FC_MOVE_LANDING").empty());
    EXPECT_EQ(t.frames.back().state, 0);
}

TEST(FlightTrace, TakeOffClimbsThirtyPerSecondForOneSecond)
{
    const Trace t = Fly(PadScene(100) + "at 2.1 keys C\nat 2.2 keys none\nat 6 keys SPACE\nat 6.1 keys none\nend 8\n",
                        "takeoff");
    const auto takeoff = t.Of("T_FC_MOVE_TAKEOFF");
    ASSERT_EQ(takeoff.size(), 1u);
    const float start = takeoff[0].t;
    // From the answer's frame on the craft climbs; the state returns to 0 in the frame in
    // which the one-second climb runs out, and that frame still climbs.
    int firstFlight = -1;
    for (size_t i = 0; i < t.frames.size(); ++i)
        if (t.frames[i].t > start && t.frames[i].state == 0 && firstFlight < 0)
            firstFlight = int(i);
    ASSERT_GT(firstFlight, 0);
    EXPECT_EQ(t.frames[firstFlight - 1].state, 6);
    EXPECT_NEAR(t.frames[firstFlight].t - start, 1.0f, 0.03f);
    const Frame& a = t.frames[firstFlight - 10];
    const Frame& b = t.frames[firstFlight - 9];
    EXPECT_NEAR(b.y - a.y, 30.0f * 0.02f, 1e-3f);
}

TEST(FlightTrace, ZeroFuelHalvesTheMoveThenTheCraftGoesDown)
{
    const Trace t = Fly(std::string(kCraft) + "start 3000 600 3000 0 0 1\nfuel 1 0\nend 2\n", "fuel");
    const Frame& before = t.At(0.98f);
    const Frame& at = t.At(1.0f);
    EXPECT_NEAR(at.z - before.z, 320.0f * 0.02f * 0.5f, 0.01f);
    EXPECT_EQ(at.state, 3);
    EXPECT_EQ(t.frames.back().state, 3);
    EXPECT_EQ(t.frames.back().speed, 0.0f);
}

TEST(FlightTrace, WallCollisionSpeedAndOneClaimPerCoolDown)
{
    const struct {
        const char* name;
        const char* values;
        int level;
        float speedAfter;
        bool claims;
    } cases[] = {
        {"wall40", "engine-values 40 200 300 3000\n", 8, 60.0f, true},
        {"wall80", "engine-values 80 200 300 3000\n", 8, 80.0f, true},
        {"wall-level5", "engine-values 40 200 300 3000\n", 5, 60.0f, false},
    };
    for (const auto& c : cases) {
        std::ostringstream s;
        s << kCraft << c.values << "character 1 " << c.level << " 500 1000 1000\n"
          << "box 2900 0 3100 3100 2000 3200\nstart 3000 600 3000 0 0 1\nend 1.5\n";
        const Trace t = Fly(s.str(), c.name);
        bool hit = false;
        for (size_t i = 1; i < t.frames.size() && !hit; ++i)
            if (t.frames[i].dz < 0.0f) {
                hit = true;
                EXPECT_NEAR(t.frames[i].speed, c.speedAfter, 0.01f) << c.name;
            }
        EXPECT_TRUE(hit) << c.name;
        const auto claims = t.Of("T_FC_CHARACTER_APPLY_COLLISION_DAMAGE");
        if (!c.claims) {
            EXPECT_TRUE(claims.empty()) << c.name;
            continue;
        }
        ASSERT_GE(claims.size(), 1u) << c.name;
        EXPECT_EQ(claims[0].hex.substr(8, 2), "01") << c.name;   // a map object
        for (size_t i = 1; i < claims.size(); ++i)
            EXPECT_GE(claims[i].t - claims[i - 1].t, 1.0f - 1e-3f) << c.name;
    }
}

TEST(FlightTrace, MapBoundsHoldTheCraft)
{
    const Trace t = Fly(std::string(kCraft) + "start 100 600 3000 -1 0 0\nend 1\n", "bounds");
    // The bound holds the craft, and the edge turns it back into the map.
    float nearest = t.frames.front().x;
    for (const Frame& f : t.frames) {
        EXPECT_GE(f.x, 40.0f);
        nearest = std::min(nearest, f.x);
    }
    EXPECT_LT(nearest, 100.0f);
    EXPECT_GT(t.frames.back().x, nearest);
}

TEST(FlightTrace, WalkingGearHoversTurnsAndReportsAreaCells)
{
    // The plateau of the sample map is flat at 260 around (3000, 3000).
    const Trace high = Fly(std::string(kCraft) + "character 256 8 500 1000 1000\ngrounded\nstart 3000 290 3000 0 0 1\nend 0.3\n",
                           "hover-high");
    // 30 above the ground (20 above the hover height): sinks at 10 x 5 per second.
    EXPECT_NEAR(290.0f - high.At(0.0f).y, 50.0f * 0.02f, 0.01f);
    const Trace low = Fly(std::string(kCraft) + "character 256 8 500 1000 1000\ngrounded\nstart 3000 267 3000 0 0 1\nend 0.1\n",
                          "hover-low");
    // 7 above the ground: rises at 3 x 10 per second.
    EXPECT_NEAR(low.At(0.0f).y - 267.0f, 30.0f * 0.02f, 0.01f);
    const Trace turn = Fly(std::string(kCraft) +
                               "character 256 8 500 1000 1000\ngrounded\nstart 3000 270 3000 0 0 1\nat 0 keys A\nat 1 keys none\nend 1.2\n",
                           "walk-turn");
    const Frame& after = turn.At(0.98f);
    EXPECT_NEAR(std::atan2(after.dx, after.dz), -1.0f, 0.03f);
    const Trace area = Fly(std::string(kCraft) +
                               "character 256 8 500 1000 1000\ngrounded\narea 3000 3040 3400 3400 3\n"
                               "start 3000 270 3010 0 0 1\nat 0 keys W\nend 3\n",
                           "walk-area");
    EXPECT_EQ(area.Of("T_FC_MOVE_LANDING_DONE").size(), 1u);
}

}  // namespace
