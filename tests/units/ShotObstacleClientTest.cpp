// Own rockets against the scenery in the running application against the stand-in under
// Wine. The sample pilot carries Lance Rockets (a homing rocket without a track: it flies
// straight at its target). The stand-in plays a Hornet hovering behind one of the relay
// towers of map 3001 (data/sample/maps/3001-objects.csv, the one at (2180, 2150)). The held
// craft stands far enough before the tower that the tower is not among the objects around
// the craft, the Hornet straight ahead behind it and locked on: E (a real key press) fires a
// rocket at the Hornet, and the hit report the stand-in logs is the tower's (target 0, the
// hit point on the tower's near face), not the Hornet's. Held past the tower, with nothing
// between, the next rocket's report names the Hornet.
// Then the stand-in sends the Hornets' record again, now naming the Scout Drone's model: the
// scene's Hornet takes it inside the cache's store, while the application's lock is held,
// and shows as the drone's magenta box where nothing showed before (the Hornets' own model
// is not one the field has loaded).
#include "tests/units/HeldUnitsClient.h"
#include "tests/units/LoggedBodies.h"
#include "tests/support/HexText.h"
#include "tests/support/NativeTools.h"
#include "tests/support/Xdotool.h"
#include "tools/standin/StandinInventoryFile.h"

#include "gamedata/InfoRecords.h"
#include "gamedata/SocketInfoCacheHost.h"
#include "world/MapObject.h"
#include "world/TerrainMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace units_client;

constexpr uint32_t kHornet = 2000200;
// The Hornets' own model is not among the models the field loads at the start (the
// installed cache lacks their record then), so a Hornet shows nothing; the record sent
// later names the Scout Drone's model, which the field has loaded: a magenta box here.
constexpr int32_t kHornetModel = 14000200, kDroneModel = kMonsterModel;
// The pilot's missile launcher (store unique 1000000002) carries Lance Rockets instead.
constexpr uint64_t kLauncherUnique = 1000000002;
constexpr uint32_t kLanceRocket = 7004025;
constexpr uint8_t kRocketKind = 10;
// The relay tower: model 3001000, a box of half sizes (15, 60, 15) standing on the ground.
constexpr int32_t kTower = 3001000;
constexpr float kTowerX = 2180.0f, kTowerZ = 2150.0f, kTowerHalf = 15.0f, kTowerHeight = 120.0f;
// The Hornet 200 behind the tower's middle, HEIGHT above the craft's first reported
// position (2400, 300, 2400): half-way up the tower.
const char kUnits[] = "map,3001,1\n"
                      "monster,10001,2000200,,,,,,,,,-220,130,-130,0,20,\n";
// Once told, the stand-in sends the Hornets' record with the Scout Drone's model.
const char kReloadFile[] = "reload.go";

// The Hornets' record of data/sample/gamedata/monsters.csv with another model, as the bytes
// of a script's send.
std::string HornetRecordWithModel(int32_t model)
{
    MonsterInfo info = {};
    info.monsterNumber = kHornet;
    std::strcpy(info.name, "Hornet");
    info.level = 7;
    info.maxHp = 420;
    info.radius = 16;
    info.classCode = 2;
    info.scale = 1.2f;
    info.textureNumber = 1;
    info.modelNumber = uint32_t(model);
    return HexOfRecord(info);
}

struct ReloadSeen {
    uint32_t number = 0;
    bool lockHeld = false;       // another thread could not enter the application's lock
    int32_t modelBefore = 0;     // the Hornet's model number before and after the reload
    int32_t modelAfter = 0;
};

// The application's lock is held: another thread cannot enter it.
bool LockHeldElsewhere(CRITICAL_SECTION* lock)
{
    bool entered = false;
    std::thread probe([&] {
        entered = TryEnterCriticalSection(lock) != 0;
        if (entered)
            LeaveCriticalSection(lock);
    });
    probe.join();
    return !entered;
}

struct Find {
    Vec3 at;
    uint16_t target = 0;
};

std::vector<Find> Finds(const std::string& log)
{
    std::vector<Find> out;
    for (const std::vector<uint8_t>& b : LoggedBodies(log, "T_FC_BATTLE_ATTACK_FIND")) {
        if (b.size() != 2 + 24)
            continue;
        Find f;
        f.at = Vec3(I16(b, 6), I16(b, 8), I16(b, 10));
        f.target = uint16_t(b[12] | (b[13] << 8));
        out.push_back(f);
    }
    return out;
}

// The targets of the rocket requests (mode 101).
std::vector<uint16_t> RocketTargets(const std::string& log)
{
    std::vector<uint16_t> out;
    for (const std::vector<uint8_t>& b : LoggedBodies(log, "T_FC_BATTLE_ATTACK"))
        if (b.size() == 2 + 24 && b[20] == 101)
            out.push_back(uint16_t(b[8] | (b[9] << 8)));
    return out;
}

// Pixels of the magenta box within 60 of a point (lit from the side, a dark magenta): red
// and blue, hardly any green.
int MagentaNear(const std::vector<uint32_t>& frame, int cx, int cy)
{
    int n = 0;
    for (int y = std::max(0, cy - 60); y < std::min(kHeight, cy + 60); ++y)
        for (int x = std::max(0, cx - 60); x < std::min(kWidth, cx + 60); ++x) {
            const uint32_t c = frame[size_t(y) * kWidth + size_t(x)];
            const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
            n += r > 60 && b > 60 && g * 3 < r && g * 3 < b ? 1 : 0;
        }
    return n;
}

class ObstacleClient : public Client {
public:
    std::vector<ReloadSeen> reloads;

    bool Start(std::string* why)
    {
        ClientRunSetup setup;
        setup.standin.environment = {{"YVEX_STANDIN_UNITS", WritePlayFile("shot-obstacle-units.csv", kUnits)}};
        setup.standin.script = std::string("field wait-file ") + kReloadFile +
                               "\nfield send T_FC_INFO_GET_MONSTER_INFO_OK " + HornetRecordWithModel(kDroneModel) +
                               "\n";
        setup.standin.prepare = [](const std::string& work, const std::string& folder, std::string* why) {
            const bool swapped = EditStandinStoreItem(work, kLauncherUnique, [](StandinInventoryEntry& e) {
                e.record.itemNumber = kLanceRocket;
                e.record.kind = kRocketKind;
            });
            if (swapped && WriteColouredBoxes(folder) && RemoveOwnCraftModel(folder))
                return true;
            *why = "the sample folder could not be made";
            return false;
        };
        return ClientTestHarness::Start("shot-obstacle", setup, why);
    }

    // Wraps the cache host's model reload as the application bound it: the Hornet's model
    // before and after it, and whether the lock is held while it runs.
    void WatchReloads()
    {
        CSocketInfoCacheHost* host = app.InfoCacheHost();
        const std::function<void(uint32_t)> bound = host->reloadMonsterModels;
        host->reloadMonsterModels = [this, bound](uint32_t number) {
            ReloadSeen seen;
            seen.number = number;
            seen.lockHeld = LockHeldElsewhere(&app.lock);
            seen.modelBefore = Monster() != nullptr ? Monster()->modelNumber : 0;
            if (bound)
                bound(number);
            seen.modelAfter = Monster() != nullptr ? Monster()->modelNumber : 0;
            reloads.push_back(seen);
        };
    }

    const CMapObject* Tower()
    {
        for (CNodeBase* node = app.scene->terrain->objectList->firstChild; node != nullptr; node = node->next) {
            const CMapObject* object = static_cast<const CMapObject*>(node);
            if (object->objectNumber == kTower && std::fabs(object->position.x - kTowerX) < 1.0f &&
                std::fabs(object->position.z - kTowerZ) < 1.0f)
                return object;
        }
        return nullptr;
    }

    // The highest ground under the line from a to b, sampled every 10 units.
    float HighestGround(const Vec3& a, const Vec3& b)
    {
        float top = -1.0e9f;
        const float length = Vec3Length(b - a);
        for (float t = 0.0f; t <= length; t += 10.0f)
            top = std::max(top, app.ship->GroundHeightAt(a + (b - a) * (t / length)));
        return top;
    }

    // Holds the craft at `at` until the Hornet is locked on (the cursor rests at the screen
    // centre, where the Hornet's point lies).
    bool HoldAndLock(const Vec3& at, std::string* why)
    {
        Hold(at.x, at.y, at.z);
        app.SetupCamera();
        if (!MoveCursor(kWidth / 2, kHeight / 2)) {
            *why = "the pointer did not come to the centre";
            return false;
        }
        if (!StepUntil([&] { return Monster() != nullptr && app.ship->lockOnTarget == static_cast<void*>(Monster()); },
                       10000)) {
            *why = "no lock on the Hornet";
            return false;
        }
        return true;
    }

    // E (held until the rocket's request is out); the stand-in's hit reports after it, once
    // one has come.
    std::vector<Find> FireRocket(std::string* why)
    {
        const size_t requests = RocketTargets(Log()).size(), reports = Finds(Log()).size();
        Xdotool("keydown e");
        const bool sent = StepUntil([&] { return RocketTargets(Log()).size() > requests; }, 20000);
        Xdotool("keyup e");
        if (!sent) {
            *why = "no rocket was fired\n" + Log();
            return {};
        }
        const std::vector<uint16_t> targets = RocketTargets(Log());
        if (targets.back() != kMonster) {
            *why = "the rocket was not aimed at the Hornet";
            return {};
        }
        if (!StepUntil([&] { return Finds(Log()).size() > reports; }, 20000)) {
            *why = "the rocket reported no hit\n" + Log();
            return {};
        }
        const std::vector<Find> all = Finds(SettledLog());
        return std::vector<Find>(all.begin() + std::ptrdiff_t(reports), all.end());
    }
};

}  // namespace

TEST(ShotObstacleClient, TheRocketStopsAtTheTowerBetweenAndHitsTheHornetInTheOpen)
{
    ObstacleClient client;
    std::string why;
    ASSERT_TRUE(client.Start(&why)) << why;
    client.WatchReloads();
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    CScene& scene = *client.app.scene;
    ASSERT_TRUE(client.StepUntil([&] { return client.Monster() != nullptr; }, 30000)) << client.Log();
    const CMapObject* tower = client.Tower();
    ASSERT_NE(tower, nullptr) << "the relay tower at (" << kTowerX << ", " << kTowerZ << ")";
    const Vec3 base(tower->position.x, tower->position.y, tower->position.z);
    const Vec3 hornet = client.Monster()->position;
    // The line from the craft to the Hornet meets the tower's middle: the Hornet stands
    // behind it, half-way up.
    ASSERT_NEAR(hornet.x, base.x, 2.0f);
    ASSERT_GT(hornet.y, base.y + 40.0f);
    ASSERT_LT(hornet.y, base.y + kTowerHeight - 20.0f);
    ASSERT_GT(hornet.z, base.z + kTowerHalf + 50.0f);

    // ---- Behind the tower: the craft 480 before it, far enough that the tower is not one
    //      of the objects around the craft; nothing else between, the ground below ----
    const Vec3 before(hornet.x, hornet.y, base.z - 480.0f);
    ASSERT_LT(client.HighestGround(before, hornet), hornet.y - 20.0f);
    ASSERT_TRUE(client.HoldAndLock(before, &why)) << why;
    ASSERT_EQ(std::count(scene.collisionObjects.begin(), scene.collisionObjects.end(), tower), 0);
    const std::vector<Find> blocked = client.FireRocket(&why);
    ASSERT_FALSE(blocked.empty()) << why;
    for (const Find& f : blocked) {
        EXPECT_EQ(f.target, 0) << "the tower's hit, not the Hornet's";
        EXPECT_NEAR(f.at.x, base.x, kTowerHalf + 2.0f);
        EXPECT_NEAR(f.at.y, hornet.y, 10.0f);
        EXPECT_NEAR(f.at.z, base.z - kTowerHalf, 8.0f) << "on the tower's near face";
    }

    // ---- Past the tower, the Hornet 70 ahead: the rocket hits it ----
    const Vec3 past(hornet.x, hornet.y, base.z + 50.0f);
    ASSERT_TRUE(client.HoldAndLock(past, &why)) << why;
    const std::vector<Find> open = client.FireRocket(&why);
    ASSERT_FALSE(open.empty()) << why;
    EXPECT_EQ(open.front().target, kMonster);
    EXPECT_NEAR(open.front().at.z, hornet.z, 40.0f);

    // ---- The Hornets' record again, now with the Scout Drone's model ----
    // Seen from beside the tower, the Hornet to the right of the craft, once the rockets'
    // last sparks have gone: nothing of it shows, then the drone's magenta box.
    ASSERT_TRUE(client.StepUntil([&] { return scene.shotRoot->firstChild == nullptr; }, 20000));
    client.Hold(hornet.x - 60.0f, hornet.y, hornet.z - 150.0f);
    client.app.SetupCamera();
    for (int i = 0; i < 20; ++i)
        client.Step();
    int hx = 0, hy = 0;
    ASSERT_TRUE(client.Project(client.Monster()->position, &hx, &hy));
    const int unseen = MagentaNear(client.Capture("shot-obstacle-hornet"), hx, hy);
    const size_t reloadsBefore = client.reloads.size();
    std::ofstream(WindowsPathOf(client.work + "/" + kReloadFile)) << "go\n";
    ASSERT_TRUE(client.StepUntil([&] { return client.reloads.size() > reloadsBefore; }, 10000)) << client.Log();
    const ReloadSeen& reload = client.reloads.back();
    EXPECT_EQ(reload.number, kHornet);
    EXPECT_EQ(reload.modelBefore, kHornetModel);
    EXPECT_EQ(reload.modelAfter, kDroneModel) << "the Hornet takes its new model inside the store";
    EXPECT_TRUE(reload.lockHeld) << "while the lock is held";
    for (int i = 0; i < 10; ++i)
        client.Step();
    ASSERT_TRUE(client.Project(client.Monster()->position, &hx, &hy));
    const int shown = MagentaNear(client.Capture("shot-obstacle-drone"), hx, hy);
    EXPECT_LT(unseen, 20);
    EXPECT_GT(shown, 300) << "drawn in the new model at " << hx << "," << hy;
}
