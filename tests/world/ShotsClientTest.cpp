// The monsters' shots in the running application against the native stand-in under Wine:
// a monster hovering ahead of the held craft fires a tracer and then a missile at it. The
// tracer's red lies on the projection of its muzzle-to-aim line (captured back buffers,
// saved as BMPs beside the test log); the missile homes on the craft, and its hit reaches
// the stand-in as the client's hit report with the missile's truncated hit point, the
// own index, the weapon, the attack's serial and mode 101 (the stand-in's log). After a
// device reset the next tracer draws again.
#include "tests/support/HeldCraftClient.h"
#include "tests/units/LoggedBodies.h"

#include "core/FrameRequests.h"
#include "core/GameApp.h"
#include "units/BulletShot.h"
#include "units/PathShot.h"
#include "units/PlayerShip.h"
#include "world/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = ClientTestHarness::kWidth, kHeight = ClientTestHarness::kHeight;
constexpr uint16_t kMonster = 10003;
constexpr uint32_t kCannon = 7900151;
constexpr uint32_t kMissile = 7900150;

// The cannon's tracer (sprite and trail 0xFF0000): a saturated red nothing else shows.
bool IsTracerHue(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    const int top = std::max(r, std::max(g, b)), low = std::min(r, std::min(g, b));
    if (top < 90 || top != r || top - low < 70)
        return false;
    const double hue = 60.0 * double(g - b) / double(top - low);
    return hue > -12.0 && hue < 12.0;
}

double SegmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    const double lengthSq = dx * dx + dy * dy;
    double t = lengthSq > 0.0 ? ((px - ax) * dx + (py - ay) * dy) / lengthSq : 0.0;
    t = std::max(0.0, std::min(1.0, t));
    const double ex = ax + t * dx - px, ey = ay + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

struct Seen {
    bool bullet = false;
    Vec3 muzzle, aim, at;
    bool bulletSet = false;
    bool hit = false;
    Vec3 hitPoint;
    uint16_t serial = 0;
};

// The application with the stand-in playing one hovering monster and its attacks; the
// craft is held where it entered, clear of the ground and facing +z.
class ShotsClient : public HeldCraftClient {
public:
    ShotsClient() : HeldCraftClient("world") {}

    bool Start(const std::string& name, const std::string& units, const std::string& battle, std::string* why)
    {
        ClientRunSetup setup;
        setup.standin.environment = {{"YVEX_STANDIN_UNITS", WritePlayFile(name + "-units.csv", units)},
                                     {"YVEX_STANDIN_BATTLE", WritePlayFile(name + "-battle.csv", battle)}};
        return ClientTestHarness::Start(name, setup, why);
    }

    bool EnterAndHold(std::string* why) { return HeldCraftClient::EnterAndHold(why, 80.0f); }

    // Where a point lands, on the screen or off it (a tracer's line may run off it); false
    // only behind the camera.
    bool Project(const Vec3& p, double* x, double* y)
    {
        const float point[3] = {p.x, p.y, p.z};
        int ix = 0, iy = 0, depth = 0;
        app.WorldToScreen(point, kWidth, kHeight, &ix, &iy, &depth);
        *x = ix;
        *y = iy;
        return depth > 0;
    }

    Seen seen;

protected:
    // What the frame's tick made of the shots, before they are drawn.
    void BeforeDraw() override
    {
        CNodeBase* shots = app.scene != nullptr ? app.scene->shotRoot : nullptr;
        seen.bullet = false;
        for (CNodeBase* n = shots != nullptr ? shots->firstChild : nullptr; n != nullptr; n = n->next) {
            if (CBulletShot* bullet = dynamic_cast<CBulletShot*>(n)) {
                if (!bullet->alive || bullet->state != 0)
                    continue;
                // Seen once it has left the monster's model behind: past 40 % of its way.
                seen.bullet = Vec3Length(bullet->position - bullet->startPoint) > 0.4f * bullet->pathLength;
                seen.muzzle = bullet->startPoint;
                seen.at = bullet->position;
                seen.bulletSet = bullet->effectSet != nullptr;
                seen.aim = bullet->targetPoint;
            } else if (CPathShot* missile = dynamic_cast<CPathShot*>(n)) {
                if (!seen.hit && missile->state == 7) {
                    seen.hit = true;
                    seen.hitPoint = missile->position;
                    seen.serial = missile->attackSerial;
                }
            }
        }
    }
};

// Waits for a tracer on its way (frames of 10 ms: it flies 3000 a second), captures it
// and checks that the red it added to `before` lies on the projection of its
// muzzle-to-aim line.
void ExpectTracerOnItsLine(ShotsClient& client, const std::vector<uint32_t>& before, const char* capture)
{
    client.seen.bullet = false;
    const DWORD start = GetTickCount();
    while (!client.seen.bullet && GetTickCount() - start < 30000 && !client.app.fatalPending)
        client.Step(0.01f);
    ASSERT_TRUE(client.seen.bullet) << client.Log();
    const std::vector<uint32_t> flying = client.Capture(capture);
    double ax = 0, ay = 0, bx = 0, by = 0;
    ASSERT_TRUE(client.Project(client.seen.muzzle, &ax, &ay));
    ASSERT_TRUE(client.Project(client.seen.aim, &bx, &by));
    int red = 0, onLine = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (!IsTracerHue(flying[size_t(y) * kWidth + x]) || IsTracerHue(before[size_t(y) * kWidth + x]))
                continue;
            ++red;
            if (SegmentDistance(x, y, ax, ay, bx, by) < 10.0)
                ++onLine;
        }
    double cx = 0, cy = 0;
    client.Project(client.seen.at, &cx, &cy);
    EXPECT_GT(red, 6) << capture << ": muzzle " << ax << "," << ay << " aim " << bx << "," << by << " tracer " << cx
                      << "," << cy;
    EXPECT_GE(onLine * 10, red * 9) << capture << ": " << onLine << " of " << red << " red pixels on the line";
}

} // namespace

TEST(ShotsClient, ATracerLiesOnItsLineAndAMonsterMissilesHitIsReported)
{
    // The monster hovers 350 ahead of the craft's first position, 150 to its right and 80
    // above; it fires a tracer after 4 s, a missile after 7 s and, after a device reset,
    // another tracer after 15 s.
    ShotsClient client;
    std::string why;
    ASSERT_TRUE(client.Start("shots",
                             "map,3001,1\nmonster,10003,2000100,,,,,,,,,150,80,350,0,10,\n",
                             "fire,10003,7900151,1000,2500,4,1,8\nfire,10003,7900150,1000,2500,7,1,25\n"
                             "fire,10003,7900151,1000,2500,15,1,8\n", &why))
        << why;
    ASSERT_TRUE(client.EnterAndHold(&why)) << why;
    // The monster shows before it fires: the frame without the tracer holds its model.
    ASSERT_TRUE(client.StepUntil(
        [&] { return client.app.scene != nullptr && client.app.scene->monsters.count(kMonster) != 0; }, 30000))
        << client.Log();
    for (int i = 0; i < 10; ++i)
        client.Step();
    ASSERT_FALSE(client.seen.bullet) << "the tracer came before the view settled";
    const std::vector<uint32_t> before = client.Capture("shots-before");
    ASSERT_EQ(before.size(), size_t(kWidth) * kHeight);

    ExpectTracerOnItsLine(client, before, "shots-tracer");

    // The missile: it homes on the held craft, the client tests its hit and reports it.
    ASSERT_TRUE(client.StepUntil([&] { return client.seen.hit; }, 40000)) << client.Log();
    for (int i = 0; i < 10; ++i)
        client.Step();
    const std::string log = client.SettledLog();
    const std::vector<std::vector<uint8_t>> finds = LoggedBodies(log, "T_FC_BATTLE_ATTACK_FIND");
    ASSERT_EQ(finds.size(), 1u) << log;
    // The logged bytes begin with the type.
    ASSERT_EQ(finds[0].size(), 26u);
    EXPECT_EQ(uint16_t(finds[0][0] | finds[0][1] << 8), 0x3102);
    const std::vector<uint8_t> b(finds[0].begin() + 2, finds[0].end());
    EXPECT_EQ(uint16_t(b[0] | b[1] << 8), kMonster);
    EXPECT_EQ(I16(b, 4), TruncateToWire16(client.seen.hitPoint.x));
    EXPECT_EQ(I16(b, 6), TruncateToWire16(client.seen.hitPoint.y));
    EXPECT_EQ(I16(b, 8), TruncateToWire16(client.seen.hitPoint.z));
    EXPECT_EQ(uint16_t(b[10] | b[11] << 8), client.app.ship->clientIndex)
        << "hit at " << client.seen.hitPoint.x << "," << client.seen.hitPoint.y << "," << client.seen.hitPoint.z
        << " craft at " << client.app.ship->position.x << "," << client.app.ship->position.y << ","
        << client.app.ship->position.z;
    EXPECT_EQ(uint32_t(b[12] | b[13] << 8 | b[14] << 16 | uint32_t(b[15]) << 24), 0u);
    EXPECT_EQ(uint32_t(b[16] | b[17] << 8 | b[18] << 16 | uint32_t(b[19]) << 24), kMissile);
    EXPECT_EQ(uint16_t(b[20] | b[21] << 8), client.seen.serial);
    EXPECT_EQ(client.seen.serial, 2);   // the tracer's attack was the first
    EXPECT_EQ(b[22], 101);
    // The stand-in confirmed it and the missile ends; the tracer's weapon is not reported.
    EXPECT_NE(log.find("-> T_FC_BATTLE_ATTACK_FIND_OK"), std::string::npos);
    (void)kCannon;

    // A device reset ends the shots in flight; the next tracer draws on the new device.
    ASSERT_EQ(S_OK, client.app.Reset3DEnvironment());
    for (int i = 0; i < 20; ++i)
        client.Step();
    const std::vector<uint32_t> settled = client.Capture("shots-after-reset");
    ExpectTracerOnItsLine(client, settled, "shots-tracer-after-reset");
}
