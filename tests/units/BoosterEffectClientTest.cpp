// The booster's effect in the running client under Wine: Space held in flight asks the
// stand-in for the booster (0x201), the stand-in grants it (0x200) and the craft shows the
// booster's blue-green streaks beside it; released, the booster runs out, the streaks fade
// and their effect object ends. The streaks are found by their colour in the picture: the
// calm flight before and the picture after the fade have none of it, and the engine's own
// booster flame (orange) does not count.
//
// The booster's run-out on the wire: with the sample's own craft model, whose run-out pose
// plays for most of a second, the slowing (0x81) and the cruise (0x101) are reported only
// once that pose has played, measured in the client's own frame time that its position
// reports carry.
#include "tests/support/HeldCraftClient.h"
#include "tests/units/HeldUnitsClient.h"
#include "tests/units/LoggedBodies.h"
#include "tests/support/Xdotool.h"

#include "core/hosts/GameAppOwnCraftHost.h"
#include "units/PlayerShip.h"
#include "world/EffectObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = ClientTestHarness::kWidth, kHeight = ClientTestHarness::kHeight;
constexpr int32_t kBoosterEffect = CGameAppOwnCraftHost::kBoosterEffect;

// The held-units client without units or models of its own: the own craft's model is not
// in the set, so only its mounts and effects draw around its point.
class BoosterClient : public units_client::Client {
public:
    bool Start(const std::string& name, std::string* why) { return Client::Start(name, "", why, nullptr); }

    // Live effect objects of a number in the effect root, and how many of them ride on the
    // object the effects take as the own craft.
    int LiveEffects(int32_t number, int* onCraft = nullptr) const
    {
        int n = 0, riding = 0;
        CObject3D* craft = app.ownCraftHost != nullptr ? app.ownCraftHost->EffectOwner() : nullptr;
        for (CNodeBase* node = app.effectRoot != nullptr ? app.effectRoot->firstChild : nullptr; node != nullptr;
             node = node->next)
            if (node->objectType == kEffectObjectType && node->alive &&
                static_cast<CEffectObject*>(node)->effectNumber == number) {
                ++n;
                riding += node->parent == craft ? 1 : 0;
            }
        if (onCraft != nullptr)
            *onCraft = riding;
        return n;
    }

    void StepFor(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += kStep)
            Step();
    }
};

// The streak's colour (0x30E0C0) added to the picture: green and blue well above red and
// green bright. Neither the sky, the ground nor the orange flames look like it.
bool Streak(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return g > 180 && g > r + 80 && b > r + 60;
}

int StreakPixels(const std::vector<uint32_t>& p)
{
    int n = 0;
    for (uint32_t c : p)
        n += Streak(c) ? 1 : 0;
    return n;
}

// What the stand-in's log shows of the booster, in order: the client's position reports,
// its body-condition requests, and the body-condition answers the stand-in sent.
struct WireEvent {
    enum Kind { Move, Request, Answer } kind;
    uint64_t bits = 0;   // Request: the requested bits (bit 0 set: set)
};

std::vector<WireEvent> BoosterWire(const std::string& log)
{
    std::vector<WireEvent> out;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find("-> T_FC_CHARACTER_CHANGE_BODYCONDITION (") != std::string::npos) {
            out.push_back({WireEvent::Answer});
            continue;
        }
        const bool move = line.find("<- T_FC_MOVE (") != std::string::npos;
        if (!move && line.find("<- T_FC_CHARACTER_CHANGE_BODYCONDITION (") == std::string::npos)
            continue;
        const std::vector<std::vector<uint8_t>> bodies =
            LoggedBodies(line, move ? "T_FC_MOVE" : "T_FC_CHARACTER_CHANGE_BODYCONDITION");
        if (bodies.size() != 1)
            continue;
        const std::vector<uint8_t>& b = bodies[0];   // the logged bytes start with the type
        if (move && b.size() == 2 + 24) {
            out.push_back({WireEvent::Move});
        } else if (!move && b.size() == 2 + 16) {
            WireEvent request{WireEvent::Request};
            std::memcpy(&request.bits, b.data() + 2 + 8, sizeof request.bits);
            out.push_back(request);
        }
    }
    return out;
}

// The body-condition requests the client sent, in order.
std::vector<uint64_t> BodyConditionRequests(const std::string& log)
{
    std::vector<uint64_t> out;
    for (const WireEvent& e : BoosterWire(log))
        if (e.kind == WireEvent::Request)
            out.push_back(e.bits);
    return out;
}

// The first request of `bits` at or after `from`; the wire's size when there is none.
size_t FindRequest(const std::vector<WireEvent>& wire, uint64_t bits, size_t from)
{
    for (size_t i = from; i < wire.size(); ++i)
        if (wire[i].kind == WireEvent::Request && wire[i].bits == bits)
            return i;
    return wire.size();
}

// A position report goes out for every 200 ms of the client's frame time (once more than
// 200 ms have gathered, 200 are taken off), so the reports between two events of the wire
// count the frame time between them, give or take one report's.
constexpr int kReportMs = 200;

int FrameMsBetween(const std::vector<WireEvent>& wire, size_t from, size_t to)
{
    int reports = 0;
    for (size_t i = from + 1; i < to && i < wire.size(); ++i)
        reports += wire[i].kind == WireEvent::Move ? 1 : 0;
    return reports * kReportMs;
}

// The sample's run-out pose (data/sample/objinfo.csv, condition 400): from 70 to 79 at 10
// a second, held at its end; the first frame takes it to its start.
constexpr int kRunOutMs = (79 - 70) * 1000 / 10;

// The sample set as it is: the own craft keeps its model and that model's conditions.
class RunOutClient : public HeldCraftClient {
public:
    RunOutClient() : HeldCraftClient("units") {}
    bool Start(const std::string& name, std::string* why) { return ClientTestHarness::Start(name, {}, why); }
    bool LogHas(uint64_t bits, size_t after, size_t* at)
    {
        const std::vector<WireEvent> wire = BoosterWire(Log());
        *at = FindRequest(wire, bits, after);
        return *at < wire.size();
    }
};

}  // namespace

TEST(BoosterEffectClient, TheSlowingAndTheCruiseAreReportedOnlyOnceTheRunOutHasPlayed)
{
    RunOutClient client;
    std::string why;
    ASSERT_TRUE(client.Start("booster-run-out", &why)) << why;
    ASSERT_TRUE(client.EnterAndHold(&why, 140.0f)) << why;
    CPlayerShip& ship = *client.app.ship;
    ASSERT_NE(ship.effectSet, nullptr) << "the craft has its model's conditions";
    ASSERT_NE(ship.effectSet->FindCondition(0x400), nullptr) << "the model has a run-out pose";
    ASSERT_TRUE(client.MoveCursor(400, 300));
    for (int i = 0; i < 20; ++i)
        client.Step();

    // The booster, then S pressed as Space comes up: the craft slows out of the boost,
    // reports its run-out (0x401) at once and the slowing (0x81) after the pose.
    ASSERT_TRUE(Xdotool("keydown space"));
    const bool boosted = client.StepUntil([&] { return (ship.bodyCondition & 0x200) != 0; }, 15000);
    for (int i = 0; i < 6; ++i)
        client.Step();
    ASSERT_TRUE(Xdotool("keydown s keyup space"));
    ASSERT_TRUE(boosted) << client.Log();
    size_t slowing = 0;
    const bool slowed = client.StepUntil([&] { return client.LogHas(0x81, 0, &slowing); }, 20000);
    ASSERT_TRUE(Xdotool("keyup s"));
    ASSERT_TRUE(slowed) << client.Log();

    // Cruise again, then Space held until the booster gauge has run empty: the boost runs
    // out by itself (nothing reported), and the cruise (0x101) follows after the pose.
    size_t cruise = 0;
    ASSERT_TRUE(client.StepUntil([&] { return client.LogHas(0x101, slowing, &cruise); }, 20000)) << client.Log();
    const float gauge = ship.boosterCapacity;
    ASSERT_GT(gauge, 0.0f) << "the sample engine has a booster";
    ASSERT_TRUE(client.StepUntil([&] { return ship.boosterRemaining >= gauge; }, 30000)) << "the gauge refills";
    ASSERT_TRUE(Xdotool("keydown space"));
    size_t emptied = 0;
    const bool cruised = client.StepUntil([&] { return client.LogHas(0x101, cruise + 1, &emptied); }, 40000);
    ASSERT_TRUE(Xdotool("keyup space"));
    ASSERT_TRUE(cruised) << client.Log();

    const std::vector<WireEvent> wire = BoosterWire(client.Log());
    // The slowing: the run-out reported, then nothing of the throttle until the pose has played.
    const size_t runOut = FindRequest(wire, 0x401, 0);
    ASSERT_LT(runOut, slowing) << "the run-out is reported before the slowing";
    EXPECT_EQ(FindRequest(wire, 0x101, runOut), cruise) << "no cruise between the run-out and the slowing";
    EXPECT_GE(FrameMsBetween(wire, runOut, slowing), kRunOutMs - kReportMs)
        << "the slowing came " << FrameMsBetween(wire, runOut, slowing) << " ms of frame time after the run-out";

    // The cruise: the second booster granted, the gauge's seconds of boost, then the pose.
    const size_t request = FindRequest(wire, 0x201, cruise);
    ASSERT_LT(request, emptied);
    size_t granted = request;
    while (granted < emptied && wire[granted].kind != WireEvent::Answer)
        ++granted;
    ASSERT_LT(granted, emptied) << "the booster was granted";
    EXPECT_EQ(FindRequest(wire, 0x81, granted), wire.size()) << "no slowing after the second booster";
    const int boostMs = int(gauge * 1000.0f);
    EXPECT_GE(FrameMsBetween(wire, granted, emptied), boostMs + kRunOutMs - kReportMs)
        << "the cruise came " << FrameMsBetween(wire, granted, emptied) << " ms of frame time after the grant, "
        << boostMs << " ms of boost";
}

TEST(BoosterEffectClient, SpaceInFlightShowsTheBoosterStreakBehindTheCraftUntilItFades)
{
    BoosterClient client;
    std::string why;
    ASSERT_TRUE(client.Start("booster-effect", &why)) << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    CGameApp& app = client.app;
    ASSERT_NE(app.ship, nullptr);
    ASSERT_NE(app.ownCraftHost, nullptr);

    // Held high over the ground, level and heading +z, with the cursor in the centre; the
    // camera settles behind it.
    client.Hold(client.holdAt[0], client.holdAt[1] + 140.0f, client.holdAt[2]);
    ASSERT_TRUE(client.MoveCursor(400, 300));
    client.StepFor(2.0f);
    EXPECT_EQ(client.LiveEffects(kBoosterEffect), 0) << "no booster effect in calm flight";
    const std::vector<uint32_t> calm = client.Capture("booster-effect-calm");
    ASSERT_EQ(calm.size(), size_t(kWidth) * kHeight);

    // Space asks for the booster; the stand-in's answer starts it, and with it the effect,
    // once, on the craft.
    ASSERT_TRUE(Xdotool("keydown space"));
    const bool started = client.StepUntil([&] { return client.LiveEffects(kBoosterEffect) > 0; }, 15000);
    client.StepFor(0.3f);
    int onCraft = 0;
    const int live = client.LiveEffects(kBoosterEffect, &onCraft);
    const std::vector<uint32_t> boosted = client.Capture("booster-effect-boost");
    ASSERT_TRUE(Xdotool("keyup space"));
    ASSERT_TRUE(started) << "throttle " << app.ship->throttleMode << " body 0x" << std::hex
                         << app.ship->bodyCondition << "\n" << client.Log();
    EXPECT_EQ(live, 1);
    EXPECT_EQ(onCraft, 1) << "the effect rides on the craft";
    const std::vector<uint64_t> requests = BodyConditionRequests(client.Log());
    EXPECT_NE(std::find(requests.begin(), requests.end(), 0x201u), requests.end()) << "the booster was asked for";
    ASSERT_EQ(boosted.size(), calm.size());

    // Released, the booster runs out: the streak fades and its object ends.
    EXPECT_TRUE(client.StepUntil([&] { return client.LiveEffects(kBoosterEffect) == 0; }, 20000))
        << "the booster effect ended; body 0x" << std::hex << app.ship->bodyCondition;
    client.StepFor(0.5f);
    const std::vector<uint32_t> after = client.Capture("booster-effect-after");
    ASSERT_EQ(after.size(), calm.size());

    const int streak = StreakPixels(boosted);
    EXPECT_GT(streak, 2000) << "the streaks beside the craft";
    EXPECT_LT(StreakPixels(calm) * 20, streak) << "none in calm flight";
    EXPECT_LT(StreakPixels(after) * 20, streak) << "none once they have faded";
}
