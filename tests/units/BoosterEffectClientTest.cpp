// The booster's effect in the running client under Wine: Space held in flight asks the
// stand-in for the booster (0x201), the stand-in grants it (0x200) and the craft shows the
// booster's blue-green streaks beside it; released, the booster runs out, the streaks fade
// and their effect object ends. The streaks are found by their colour in the picture: the
// calm flight before and the picture after the fade have none of it, and the engine's own
// booster flame (orange) does not count.
#include "tests/units/HeldUnitsClient.h"
#include "tests/units/LoggedBodies.h"
#include "tests/support/Xdotool.h"

#include "core/hosts/GameAppOwnCraftHost.h"
#include "units/PlayerShip.h"
#include "world/EffectObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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

// The body-condition requests the client sent: after the type, the client index, six bytes
// and the u64 bits (bit 0 set: the other bits are set).
std::vector<uint64_t> BodyConditionRequests(const std::string& log)
{
    std::vector<uint64_t> out;
    for (const auto& body : LoggedBodies(log, "T_FC_CHARACTER_CHANGE_BODYCONDITION")) {
        uint64_t bits = 0;
        if (body.size() == 2 + 16)   // the logged bytes start with the type
            std::memcpy(&bits, body.data() + 2 + 8, sizeof bits);
        out.push_back(bits);
    }
    return out;
}

}  // namespace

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
