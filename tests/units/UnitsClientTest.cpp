// The other units in the running application against the native stand-in under Wine: the
// sample pilot enters the game, the stand-in plays a pilot and a monster ahead of the own
// craft, and the captured back buffer (saved as BMPs beside the test log) shows their
// models where they stand; the killed monster leaves the scene and the picture.
#include "tests/core/FrameworkTestSupport.h"
#include "tests/units/HeldUnitsClient.h"
#include "tests/units/LoggedBodies.h"
#include "tests/core/BackBufferCapture.h"
#include "tests/core/GameAppTestSupport.h"
#include "tests/frontend/SelectScreenTestSupport.h"
#include "interface/InterfaceRoot.h"
#include "tests/support/NativeTools.h"
#include "tests/support/Xdotool.h"

#include "core/GameApp.h"
#include "core/GameAppOwnCraftHost.h"
#include "core/KeySettings.h"
#include "gamedata/InfoCache.h"
#include "net/FieldWinSocket.h"
#include "net/MessageTypes.h"
#include "tools/databuilder/ModelWriter.h"
#include "tools/databuilder/Painter.h"
#include "units/MonsterUnit.h"
#include "units/OwnCraftHost.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "world/BodyConditionEffectSet.h"
#include "world/EffectObject.h"
#include "world/GameCamera.h"
#include "world/MapObject.h"
#include "world/TrailEffect.h"
#include "world/MapLoadThread.h"
#include "world/Scene.h"
#include "world/WorldMaps.h"

#include <gtest/gtest.h>

#include <d3dx9.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace mw = modelwriter;

namespace {

using namespace units_client;

// The models stand in the map's light, which can be dim: the hue tells them apart, not the
// brightness.
bool IsCyan(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return g > r + 30 && b > r + 30;
}

bool IsMagenta(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return r > g + 30 && b > g + 30;
}

// The sample's effect pictures: the flame and the burst orange, the exhaust ribbon cyan
// and azure.
bool IsOrange(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return r > g + 50 && g > b + 30;
}

// The flame is added onto what lies behind it: red saturates, blue stays well below.
bool IsFlame(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), b = int(c & 0xFF);
    return r >= 230 && r > b + 60;
}

// The ribbon is added onto what lies behind it, which may be grass, hill or sky: a pixel
// is the ribbon's where the frame without it is the same but for much more blue and more
// green (the cyan and azure pictures have no red).
bool IsRibbonOver(uint32_t with, uint32_t without)
{
    const int dr = int(with >> 16 & 0xFF) - int(without >> 16 & 0xFF);
    const int dg = int(with >> 8 & 0xFF) - int(without >> 8 & 0xFF);
    const int db = int(with & 0xFF) - int(without & 0xFF);
    return db > 40 && dg > 20 && dr > -20 && dr < 20;
}

// The ribbons running in an effect object's set.
std::vector<CTrailEffect*> RunningTrails(const CEffectObject& object)
{
    std::vector<CTrailEffect*> trails;
    if (object.effectSet != nullptr)
        for (const auto& condition : object.effectSet->conditions)
            for (CBodyConditionEffect* record : condition.second->effects)
                if (record->file.kind == 3 && record->instance != nullptr)
                    trails.push_back(static_cast<CTrailEffect*>(record->instance));
    return trails;
}

template <class Colour>
int CountAround(const std::vector<uint32_t>& p, int cx, int cy, int half, Colour colour)
{
    int n = 0;
    for (int y = std::max(0, cy - half); y < std::min(kHeight, cy + half); ++y)
        for (int x = std::max(0, cx - half); x < std::min(kWidth, cx + half); ++x)
            n += colour(p[size_t(y) * kWidth + x]) ? 1 : 0;
    return n;
}

template <class Colour>
int CountAll(const std::vector<uint32_t>& p, Colour colour)
{
    return CountAround(p, kWidth / 2, kHeight / 2, kWidth, colour);
}

// The same count leaving out a square of half size `skipHalf` around (sx, sy).
template <class Colour>
int CountAroundExcept(const std::vector<uint32_t>& p, int cx, int cy, int half, int sx, int sy, int skipHalf, Colour colour)
{
    int n = 0;
    for (int y = std::max(0, cy - half); y < std::min(kHeight, cy + half); ++y)
        for (int x = std::max(0, cx - half); x < std::min(kWidth, cx + half); ++x)
            if (std::abs(x - sx) >= skipHalf || std::abs(y - sy) >= skipHalf)
                n += colour(p[size_t(y) * kWidth + x]) ? 1 : 0;
    return n;
}

// Where the own craft's engine flame (the worn engine's effect object) stands on the
// screen; far off the screen when there is none.
void OwnFlamePoint(Client& client, int* x, int* y)
{
    *x = *y = -10000;
    for (CNodeBase* n = client.app.effectRoot->firstChild; n != nullptr; n = n->next)
        if (n->objectType == kEffectObjectType && n->alive && static_cast<CEffectObject*>(n)->effectNumber == 7020010) {
            int fx = 0, fy = 0;
            if (client.Project(static_cast<CEffectObject*>(n)->position, &fx, &fy))
                *x = fx, *y = fy;
        }
}

}  // namespace

TEST(UnitsClient, PilotAndMonsterAreDrawnWhereTheyStandAndTheKilledMonsterGoes)
{
    // A pilot and a monster standing still ahead of the held craft (radius 0); the monster
    // is killed after 12 s.
    const std::string units = Unix("units-client.csv");
    std::ofstream(units) << "map,3001,1\n"
                            "character,60,3101,Vega,2,1,0,7010020,7000010,0,0,-45,0,220,0,20,\n"
                            "monster,10001,2000100,,,,,,,,,45,0,220,0,20,kill@12=0x1008\n";
    Client client;
    std::string why;
    ASSERT_TRUE(client.Start("units-client", units, &why)) << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    CScene& scene = *client.app.scene;

    // Both arrive, learn their records, and settle on their reported points.
    ASSERT_TRUE(client.StepUntil([&] { return client.Pilot() != nullptr && client.Pilot()->modelNumber == kPilotModel && client.Monster() != nullptr &&
                                              client.Monster()->record != nullptr; },
                                 20000))
        << "pilot " << (client.Pilot() != nullptr ? client.Pilot()->modelNumber : -1) << ", monsters " << scene.monsters.size()
        << ", record " << (client.Monster() != nullptr && client.Monster()->record != nullptr) << ", info "
        << (client.app.infoCache != nullptr && client.app.infoCache->GetMonsterInfo(2000100) != nullptr);
    for (int i = 0; i < 30; ++i)
        client.Step();
    ASSERT_NE(client.Pilot(), nullptr);
    ASSERT_NE(client.Monster(), nullptr);

    ASSERT_EQ(client.Monster()->info.bodyLow & 0x8, 0u) << "still alive for the first capture";
    const std::vector<uint32_t> both = client.Capture("units-client-both");
    ASSERT_EQ(both.size(), size_t(kWidth) * kHeight);
    // The held craft's own engine flame is orange too (its picture stands above and left of
    // the effect's point, within 60 pixels); the burst is looked for outside it.
    int ox = 0, oy = 0;
    OwnFlamePoint(client, &ox, &oy);
    int px = 0, py = 0, mx = 0, my = 0;
    ASSERT_TRUE(client.Project(client.Pilot()->position, &px, &py)) << "the pilot is in view";
    ASSERT_TRUE(client.Project(client.Monster()->position, &mx, &my)) << "the monster is in view";
    EXPECT_LT(px, mx) << "the pilot stands left of the monster";
    // Each model's colour around its own point, and not around the other's.
    EXPECT_GT(CountAround(both, px, py, 12, IsCyan), 100) << "pilot at " << px << "," << py;
    EXPECT_GT(CountAround(both, mx, my, 12, IsMagenta), 100) << "monster at " << mx << "," << my;
    EXPECT_EQ(CountAround(both, mx, my, 12, IsCyan), 0);
    EXPECT_EQ(CountAround(both, px, py, 12, IsMagenta), 0);
    EXPECT_EQ(CountAll(both, IsCyan), CountAround(both, px, py, 60, IsCyan)) << "cyan only around the pilot";
    EXPECT_EQ(CountAll(both, IsMagenta), CountAround(both, mx, my, 60, IsMagenta)) << "magenta only around the monster";

    // The craft held just short of the monster, facing it: the monster counts itself near
    // the craft in its step, and the craft's next collision step meets its model: the
    // damage claim of kind 3 carries the monster's index, and the craft keeps where the
    // monster stood.
    CPlayerShip& ship = *client.app.ship;
    const float heldAt[3] = {client.holdAt[0], client.holdAt[1], client.holdAt[2]};
    const Vec3 monsterAt = client.Monster()->position;
    client.Hold(monsterAt.x, monsterAt.y, monsterAt.z - 14.0f);
    client.Step();
    EXPECT_GE(ship.nearMonsterCount, 1) << "the monster's step counted itself near";
    ASSERT_TRUE(client.StepUntil(
        [&] { return !LoggedBodies(client.Log(), "T_FC_CHARACTER_APPLY_COLLISION_DAMAGE").empty(); }, 5000))
        << client.Log();
    const auto claims = LoggedBodies(client.Log(), "T_FC_CHARACTER_APPLY_COLLISION_DAMAGE");
    ASSERT_EQ(claims[0].size(), 8u);
    EXPECT_EQ(uint16_t(claims[0][2] | claims[0][3] << 8), kMonster);
    EXPECT_EQ(claims[0][6], 3) << "a monster collision";
    EXPECT_EQ(ship.lastCollidedMonster.x, monsterAt.x);
    EXPECT_EQ(ship.lastCollidedMonster.z, monsterAt.z);
    // Near the pilot the craft's near-unit count rises instead.
    const Vec3 pilotAt = client.Pilot()->position;
    client.Hold(pilotAt.x, pilotAt.y + 30.0f, pilotAt.z);
    client.Step();
    EXPECT_GE(ship.contactCounters[0], 1) << "the pilot's step counted itself near";
    client.Hold(heldAt[0], heldAt[1], heldAt[2]);
    for (int i = 0; i < 4; ++i)
        client.Step();

    // The kill: the monster bursts (orange billboards around it), then falls or fades and
    // leaves the scene; nothing of it is drawn.
    ASSERT_TRUE(client.StepUntil([&] { return client.Monster() == nullptr || (client.Monster()->info.bodyLow & 0x8) != 0; },
                                 20000));
    ASSERT_NE(client.Monster(), nullptr);
    for (int i = 0; i < 6; ++i)
        client.Step();
    const std::vector<uint32_t> burst = client.Capture("units-client-burst");
    ASSERT_EQ(burst.size(), both.size());
    if (client.Monster() != nullptr)
        ASSERT_TRUE(client.Project(client.Monster()->position, &mx, &my));
    EXPECT_GT(CountAroundExcept(burst, mx, my, 60, ox, oy, 60, IsFlame), 20)
        << "burst at " << mx << "," << my << " set " << (client.Monster() != nullptr && client.Monster()->effectSet != nullptr)
        << std::hex << " mask " << (client.Monster() && client.Monster()->effectSet ? uint64_t(client.Monster()->effectSet->mask) : 0)
        << " running " << (client.Monster() && client.Monster()->effectSet ? client.Monster()->effectSet->HasRunningEffects() : false)
        << " " << [&] {
               std::string out;
               if (client.Monster() && client.Monster()->effectSet)
                   if (CBodyCondition* c = client.Monster()->effectSet->FindCondition(0x1000))
                       for (CBodyConditionEffect* e : c->effects)
                           out += std::string(e->file.name) + ":" + std::to_string(e->file.kind) + "=" +
                                  (e->instance ? "on " : "off ");
               return out;
           }();
    EXPECT_EQ(CountAroundExcept(both, mx, my, 60, ox, oy, 60, IsFlame), 0)
        << "no burst before the kill (own flame at " << ox << "," << oy << ")";
    ASSERT_TRUE(client.StepUntil([&] { return client.Monster() == nullptr; }, 30000)) << client.Log();
    for (int i = 0; i < 4; ++i)
        client.Step();
    const std::vector<uint32_t> after = client.Capture("units-client-killed");
    ASSERT_EQ(after.size(), both.size());
    EXPECT_EQ(CountAll(after, IsMagenta), 0);
    ASSERT_NE(client.Pilot(), nullptr);
    ASSERT_TRUE(client.Project(client.Pilot()->position, &px, &py));
    EXPECT_GT(CountAround(after, px, py, 12, IsCyan), 100) << "the pilot stays";
}

TEST(UnitsClient, TheCraftTrailsItsExhaustBehindAFlameThatGrowsOnTheBooster)
{
    const std::string units = Unix("units-engine.csv");
    std::ofstream(units) << "map,3001,1\n";
    Client client;
    std::string why;
    ASSERT_TRUE(client.Start("units-engine", units, &why)) << why;
    client.app.graphicsLevel = 1;   // ribbons are made above graphics level 0
    // The craft waits held at its start until the pointer stands still at the window's
    // centre, where it steers nowhere; only then does it cruise. A pointer left elsewhere,
    // or a cruise of as many frames as the game start took, would turn the craft and its
    // ribbon by how loaded the machine is.
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    CPlayerShip& ship = *client.app.ship;
    ASSERT_NE(ship.engineItem, nullptr) << "the sample pilot wears an engine";
    ASSERT_TRUE(client.MoveCursor(kWidth / 2, kHeight / 2));
    client.held = false;

    // Cruise: the engine's effect object rides on the craft with the cruise bit.
    auto engineEffect = [&]() -> CEffectObject* {
        for (CNodeBase* n = client.app.effectRoot->firstChild; n != nullptr; n = n->next)
            if (n->objectType == kEffectObjectType && n->alive &&
                static_cast<CEffectObject*>(n)->effectNumber == 7020010)
                return static_cast<CEffectObject*>(n);
        return nullptr;
    };
    for (int i = 0; i < 60; ++i)
        client.Step();
    // The craft cruises near the ground: its dust would tint the ribbon's colour.
    client.app.ownCraftHost->EndGroundEffects();
    client.Step();
    ASSERT_NE(engineEffect(), nullptr);
    EXPECT_NE(ship.bodyCondition & (0x80 | 0x100 | 0x400), 0u) << std::hex << ship.bodyCondition;
    const std::vector<uint32_t> cruise = client.Capture("units-engine-cruise");
    ASSERT_EQ(cruise.size(), size_t(kWidth) * kHeight);
    int fx = 0, fy = 0;
    ASSERT_TRUE(client.Project(engineEffect()->position, &fx, &fy));
    const int flame = CountAround(cruise, fx, fy, 40, IsFlame);
    EXPECT_GT(flame, 10) << "flame at " << fx << "," << fy;
    EXPECT_EQ(CountAll(cruise, IsFlame), CountAround(cruise, fx, fy, 80, IsFlame)) << "orange only at the engine";
    // The next frame, a tenth of a millisecond on, drawn with the ribbons' segments held
    // back: what differs is the ribbon, whatever lies behind it.
    const std::vector<CTrailEffect*> trails = RunningTrails(*engineEffect());
    ASSERT_FALSE(trails.empty()) << "the engine's set runs a ribbon";
    std::vector<std::vector<CTrailSegment*>> held(trails.size());
    for (size_t i = 0; i < trails.size(); ++i)
        held[i].swap(trails[i]->slots);   // a ring of no slots lays and draws nothing
    client.Step(0.0001f);
    const std::vector<uint32_t> bare = client.Capture("units-engine-cruise-bare");
    for (size_t i = 0; i < trails.size(); ++i)
        held[i].swap(trails[i]->slots);
    ASSERT_EQ(bare.size(), cruise.size());
    // The ribbon lies behind the flame: nearer the camera, so lower on the screen, and it
    // reaches far down it after three seconds of cruise.
    long ribbonY = 0;
    int ribbon = 0, lowest = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (IsRibbonOver(cruise[size_t(y) * kWidth + x], bare[size_t(y) * kWidth + x]))
                ++ribbon, ribbonY += y, lowest = y;
    ASSERT_GT(ribbon, 5000) << "a band from the flame towards the camera";
    EXPECT_GT(ribbonY / ribbon, fy) << "the ribbon's middle lies below the flame";
    EXPECT_GT(lowest, fy + 100) << "the ribbon's near end";

    // The booster, while space is held: the larger flame.
    ASSERT_TRUE(Xdotool("keydown space"));
    const bool boosted = client.StepUntil(
        [&] { return (ship.bodyCondition & 0x200) != 0 && engineEffect() != nullptr && (engineEffect()->mask & 0x200) != 0; },
        5000);
    client.Step();
    const std::vector<uint32_t> boost = client.Capture("units-engine-booster");
    const uint64_t boostBits = ship.bodyCondition;
    ASSERT_TRUE(Xdotool("keyup space"));
    ASSERT_TRUE(boosted) << "ep " << ship.character.ep << ", ready " << ship.boosterReady << ", rearmed "
                         << ship.boosterRearmed << ", state " << ship.moveState;
    ASSERT_NE(boostBits & 0x200, 0u);
    ASSERT_NE(engineEffect(), nullptr);
    ASSERT_TRUE(client.Project(engineEffect()->position, &fx, &fy));
    EXPECT_GT(CountAround(boost, fx, fy, 60, IsFlame), 2 * flame)
        << "flame at " << fx << "," << fy << std::hex << ", mask " << uint64_t(engineEffect()->mask) << ", body "
        << ship.bodyCondition;
}

TEST(UnitsClient, TheCraftsMapObjectRaysMeetTheObjectsTops)
{
    const std::string units = Unix("units-rays.csv");
    std::ofstream(units) << "map,3001,1\n";
    Client client;
    std::string why;
    ASSERT_TRUE(client.Start("units-rays", units, &why)) << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    for (int i = 0; i < 10; ++i)
        client.Step();
    IOwnCraftHost* host = client.app.ship->host;
    ASSERT_NE(host, nullptr);
    ASSERT_FALSE(client.app.scene->visibleObjects.empty());
    // The craft held high above each object in view in turn, so that the objects near it
    // are the candidates of its rays. A ray straight down from high above a near solid
    // object meets its top, facing up (the wide pre-test takes it from any height); the
    // same ray far off to the side meets nothing; a zero direction asks nothing.
    CScene& scene = *client.app.scene;
    const std::vector<CMapObject*> inView = scene.visibleObjects;
    int hits = 0;
    for (const CMapObject* target : inView) {
        client.holdAt[0] = target->position.x;
        client.holdAt[1] = target->position.y + 250.0f;
        client.holdAt[2] = target->position.z;
        for (int i = 0; i < 3; ++i)
            client.Step();
        for (CMapObject* object : scene.collisionObjects) {
            const Vec3 above(object->position.x, object->position.y + 400.0f, object->position.z);
            Vec3 normal;
            const float down = host->RayMapObjects(MapObjectRay::WithMargin, above, Vec3(0, -1, 0), &normal);
            if (down < kNoRayHit) {
                ++hits;
                EXPECT_LT(down, 400.0f);
                EXPECT_GT(normal.y, 0.5f);
            }
            EXPECT_EQ(host->RayMapObjects(MapObjectRay::WithMargin, above + Vec3(5000, 0, 0), Vec3(0, -1, 0), nullptr),
                      kNoRayHit);
            EXPECT_EQ(host->RayMapObjects(MapObjectRay::WithMargin, above, Vec3(0, 0, 0), nullptr), kNoRayHit);
        }
    }
    EXPECT_GT(hits, 0) << "over " << inView.size() << " objects in view";
}
