// The own weapons in the running application against the stand-in under Wine, fired with
// the real mouse buttons and keys (xdotool):
// - the left button held on the locked monster at the screen centre sends attack requests
//   with its index and position, and the primary's purple tracers show between the craft
//   and the monster; held on, the weapon overheats and stops, and about 10 s later it fires
//   again; with no target near the centre the shots go 3000 ahead;
// - E with the missile weapon and the monster locked sends three projectiles of mode 101
//   with their side offsets, and the missile the answer shows homes on the monster: the
//   client's hit report follows; the stand-in's answer to a missile that was the last one
//   leaves both launchers showing the weapon empty, and that missile loses the monster once
//   the stand-in makes the monster start vanishing;
// - the second sample character's mine weapon sends one mine drop of three mines at the
//   locked monster, and the mines the stand-in's answers make lie around it, their orange
//   shown, reacting within the weapon's range widened by the worn badge's option.
// Captures are saved as BMPs beside the test log.
#include "tests/units/HeldUnitsClient.h"
#include "tests/units/LoggedBodies.h"
#include "tests/support/Xdotool.h"
#include "tools/standin/StandinInventoryFile.h"

#include "units/FieldDropObject.h"
#include "units/PathShotBase.h"
#include "units/PlayerWeapon.h"
#include "world/EffectObject.h"
#include "gamedata/ItemInstance.h"

#include <cstdio>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace units_client;

// The monster 300 ahead of the craft's first position, standing still.
const char kUnits[] = "map,3001,1\n"
                      "monster,10001,2000100,,,,,,,,,0,0,300,0,20,\n";

// The stand-in's scripted messages, each once the test has written its file: the answer to
// an own missile (attack serial 900, from the left launcher, weapon 7000110) that was the
// weapon's last round, and the monster starting to vanish (body condition high 0x1).
const char kLastMissileFile[] = "weapons-last-missile";
const char kVanishFile[] = "weapons-vanish";
constexpr uint16_t kLastSerial = 900;
const char kItems[] = "send,weapons-last-missile,0x3101,own,u16:0,i16:0,i16:0,i16:0,u16:10001,u32:0,i16:-4,i16:0,"
                      "i16:0,u8:101,u8:0,u16:900,u16:0,u32:7000110,u16:0,u16:0,u32:0\n"
                      "send,weapons-vanish,0x3A06,u16:10001,u16:0,u32:0,u32:0,u32:1\n";

// The primary's tracer (texture FF8000FF added onto what lies behind): bright red and
// blue, little green. The monster's lit box is a darker purple.
bool IsTracer(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return b > 200 && r > 110 && g + 60 < r;
}

// The armed mines' sprite (texture FFFF4000 added onto what lies behind): red full, blue
// well below it, over the grass, the hills and the sky alike.
bool IsMineOrange(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return r > 230 && g > 30 && r - b > 60;
}

struct AttackSeen {
    int16_t aim[3];
    uint16_t target;
    int16_t offset[3];
    uint8_t mode;
};

// The logged messages of a type without their two type bytes.
std::vector<std::vector<uint8_t>> Bodies(const std::string& log, const std::string& name)
{
    std::vector<std::vector<uint8_t>> out;
    for (const std::vector<uint8_t>& m : LoggedBodies(log, name))
        if (m.size() >= 2)
            out.emplace_back(m.begin() + 2, m.end());
    return out;
}

std::vector<AttackSeen> Attacks(const std::string& log)
{
    std::vector<AttackSeen> out;
    for (const std::vector<uint8_t>& b : Bodies(log, "T_FC_BATTLE_ATTACK")) {
        if (b.size() != 24)
            continue;
        AttackSeen a;
        for (int i = 0; i < 3; ++i) {
            a.aim[i] = I16(b, size_t(2 * i));
            a.offset[i] = I16(b, size_t(12 + 2 * i));
        }
        a.target = uint16_t(b[6] | (b[7] << 8));
        a.mode = b[18];
        out.push_back(a);
    }
    return out;
}

class WeaponClient : public Client {
public:
    double gameSeconds = 0.0;

    void StepCounted()
    {
        Step();
        gameSeconds += kStep;
    }
    // Steps counted frames until the predicate holds; false after `timeoutMs`.
    template <class Pred>
    bool StepCountedUntil(Pred pred, DWORD timeoutMs)
    {
        const DWORD start = GetTickCount();
        while (!pred()) {
            if (GetTickCount() - start > timeoutMs || app.fatalPending)
                return false;
            StepCounted();
            Sleep(2);
        }
        return true;
    }
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i) {
            Sleep(5);
            StepCounted();
        }
    }

    // Moves the held craft until the monster lies within a few pixels of the screen centre.
    bool CentreMonster(std::string* why)
    {
        for (int round = 0; round < 12; ++round) {
            Steps(8);
            CMonsterUnit* m = Monster();
            if (m == nullptr) {
                *why = "the monster is not in the scene";
                return false;
            }
            int x = 0, y = 0, x2 = 0, y2 = 0;
            if (!Project(m->position, &x, &y) || !Project(m->position + Vec3(10.0f, 0.0f, 0.0f), &x2, &y2)) {
                *why = "the monster is not on the screen";
                return false;
            }
            const float perUnit = std::max(0.2f, std::abs(float(x2 - x)) / 10.0f);
            const int dx = x - kWidth / 2, dy = y - kHeight / 2;
            if (std::abs(dx) <= 3 && std::abs(dy) <= 3)
                return true;
            Hold(holdAt[0] + float(dx) / perUnit, holdAt[1] - float(dy) / perUnit, holdAt[2]);
        }
        *why = "the monster could not be brought to the screen centre";
        return false;
    }

    // Pixels of the tracer colour within 8 pixels of the line from a to b (its sprites fly
    // along it and burst at its end), leaving out the first 20 pixels (the muzzle flash).
    int TracerPixelsOnLine(const std::vector<uint32_t>& frame, int ax, int ay, int bx, int by) const
    {
        int n = 0;
        const double length = std::hypot(double(bx - ax), double(by - ay));
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const double t = length > 0 ? ((x - ax) * double(bx - ax) + (y - ay) * double(by - ay)) / (length * length) : 0;
                if (t * length < 20.0 || t > 1.05)
                    continue;
                const double px = ax + t * (bx - ax), py = ay + t * (by - ay);
                if (std::hypot(x - px, y - py) <= 8.0 && IsTracer(frame[size_t(y) * kWidth + x]))
                    ++n;
            }
        return n;
    }

    // The cursor at the screen centre, on the centred monster: frames until the craft has
    // locked on to it.
    bool LockOnMonster(std::string* why)
    {
        if (!MoveCursor(kWidth / 2, kHeight / 2)) {
            *why = "the pointer did not come to the centre";
            return false;
        }
        if (!StepUntil([&] { return Monster() != nullptr && app.ship->lockOnTarget == static_cast<void*>(Monster()); },
                       10000)) {
            *why = "the craft did not lock on to the monster: primary " +
                   std::to_string(app.ship->primaryWeapon != nullptr) + ", targets " +
                   std::to_string(app.ship->primaryWeapon != nullptr ? app.ship->primaryWeapon->targets.size() : 0) +
                   ", lock " + std::to_string(app.ship->lockOnTarget != nullptr) + ", mouse " +
                   std::to_string(app.ship->mouseX) + "," + std::to_string(app.ship->mouseY);
            return false;
        }
        return true;
    }

    // The own missile of an attack serial in the scene's shot list, or null.
    CPathShotBase* Missile(uint16_t serial)
    {
        for (CNodeBase* node = app.scene->shotRoot->firstChild; node != nullptr; node = node->next)
            if (node->objectType == 5)
                if (CPathShotBase* shot = dynamic_cast<CPathShotBase*>(node))
                    if (shot->attackSerial == serial)
                        return shot;
        return nullptr;
    }
};

bool Press(const char* what) { return Xdotool(what); }

// The first slot plays the second sample character's store list, keeping the first one's
// radar (so its mines have a target to be laid at) and its Vulcan in the place of the
// second one's Rail Cannon, whose record the client is not shipped with (the craft locks on
// with its primary weapon); the Rail Cannon's entry becomes a worn Mine Sense Badge, whose
// option of code 91 widens the mines' reaction distance: the stand-in's inventory file in
// the work folder, rewritten.
bool PlaySecondCharactersList(const std::string& work)
{
    constexpr uint64_t kFirstRadar = 1000000005, kFirstVulcan = 1000000001, kSecondRailCannon = 2000000001;
    constexpr uint32_t kMineSenseBadge = 7610021;
    return EditStandinStoreLists(work, [](StandinInventoryEntry& e) {
        if (e.record.uniqueNumber == kSecondRailCannon) {
            e.characterNumber = 2001;
            e.record.itemNumber = kMineSenseBadge;
            e.record.kind = 31;
            e.record.windowPosition = 7;
            e.record.wear = 1;
        } else if (e.record.uniqueNumber != kFirstRadar && e.record.uniqueNumber != kFirstVulcan)
            e.characterNumber = e.characterNumber == 2002 ? 2001 : e.characterNumber == 2001 ? 2002 : e.characterNumber;
    });
}

// The craft's fire gate and a weapon's gauges, for failure messages.
std::string Gauges(CPlayerShip& ship, const CPlayerWeapon* w)
{
    char text[256];
    std::snprintf(text, sizeof text,
                  "state %d throttle %d roll %d stop %d/%d warp %d tick %d triggers %d/%d; heat %.2f charge %.2f "
                  "reattack %.2f burst %d timer %.2f rounds %d overheated %d targets %zu",
                  int(ship.moveState), int(ship.throttleMode), int(ship.rollActive), int(ship.manualStop),
                  int(ship.stopRelease), int(ship.warpPathArmed), int(ship.weaponTickOn), int(ship.primaryTrigger),
                  int(ship.secondaryTrigger), w ? w->heat : -1.0f, w ? w->charge : -1.0f, w ? w->reattack : -1.0f,
                  w ? w->burstLeft : -1, w ? w->shotTimer : -1.0f, w && w->item ? w->item->count : -1,
                  w ? w->overheated : -1, w ? w->targets.size() : size_t(0));
    return text;
}

TEST(WeaponClient, PrimaryFireOverheatAndTheMissileAtALockedMonster)
{
    WeaponClient client;
    std::string why;
    ASSERT_TRUE(client.Start("weapons", client.WritePlayFile("weapons-units.csv", kUnits), &why, WriteColouredBoxes, "",
                             {{"YVEX_STANDIN_ITEMS", client.WritePlayFile("weapons-items.csv", kItems)}}))
        << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    ASSERT_TRUE(client.StepUntil([&] { return client.Monster() != nullptr; }, 20000)) << client.Log();
    ASSERT_TRUE(client.CentreMonster(&why)) << why;
    CPlayerShip& ship = *client.app.ship;
    ASSERT_NE(ship.primaryWeapon, nullptr);
    ASSERT_NE(ship.secondaryWeapon, nullptr);
    ASSERT_TRUE(client.LockOnMonster(&why)) << why;
    client.Steps(6);
    const std::vector<uint32_t> before = client.Capture("weapons-before");

    // The left button held: attack requests at the monster, its tracers on the screen.
    ASSERT_TRUE(Press("mousedown 1"));
    ASSERT_TRUE(client.StepUntil([&] { return ship.primaryTrigger == 1; }, 5000)) << "the press did not arrive";
    client.Steps(10);
    const std::vector<uint32_t> firing = client.Capture("weapons-firing");
    CMonsterUnit* monster = client.Monster();
    ASSERT_NE(monster, nullptr);
    int cx = 0, cy = 0, mx = 0, my = 0;
    ASSERT_TRUE(client.Project(ship.Pos(), &cx, &cy));
    ASSERT_TRUE(client.Project(monster->position, &mx, &my));
    const int tracerBefore = client.TracerPixelsOnLine(before, cx, cy, mx, my);
    const int tracerFiring = client.TracerPixelsOnLine(firing, cx, cy, mx, my);
    EXPECT_GT(tracerFiring, tracerBefore + 8) << "craft (" << cx << "," << cy << ") monster (" << mx << "," << my << ")";

    std::vector<AttackSeen> attacks = Attacks(client.SettledLog());
    ASSERT_FALSE(attacks.empty()) << Gauges(ship, ship.primaryWeapon) << "\n" << client.Log();
    const AttackSeen& first = attacks.front();
    EXPECT_EQ(first.target, 10001);
    EXPECT_EQ(first.mode, 1);
    EXPECT_NEAR(first.aim[0], monster->position.x, 3.0);
    EXPECT_NEAR(first.aim[1], monster->position.y, 3.0);
    EXPECT_NEAR(first.aim[2], monster->position.z, 3.0);

    // Held past the overheating time (4 s): the attacks stop.
    const double heldFrom = client.gameSeconds;
    ASSERT_TRUE(client.StepCountedUntil([&] { return ship.primaryWeapon->overheated == 1; }, 60000));
    const double overheatedAt = client.gameSeconds;
    EXPECT_NEAR(overheatedAt - heldFrom, 4.0, 0.9);
    ASSERT_TRUE(Press("mouseup 1"));
    const size_t sentAtOverheat = Attacks(client.SettledLog()).size();
    // It fires again once the gauge has refilled, about ten seconds on.
    ASSERT_TRUE(client.StepCountedUntil([&] { return ship.primaryWeapon->overheated == 0; }, 90000));
    EXPECT_NEAR(client.gameSeconds - overheatedAt, 10.0, 0.6);
    EXPECT_EQ(Attacks(client.SettledLog()).size(), sentAtOverheat);
    ASSERT_TRUE(Press("mousedown 1"));
    client.Steps(10);
    ASSERT_TRUE(Press("mouseup 1"));
    client.Steps(4);
    EXPECT_GT(Attacks(client.SettledLog()).size(), sentAtOverheat);

    // E with the missiles: three projectiles of mode 101 at the monster with their side
    // offsets; the missile the answer shows homes on it and its hit is reported.
    const size_t beforeMissiles = Attacks(client.SettledLog()).size();
    ASSERT_TRUE(Press("keydown e"));
    const bool fired = client.StepCountedUntil([&] { return ship.secondaryWeapon->lastFireTime != 0; }, 30000);
    Press("keyup e");
    ASSERT_TRUE(fired) << client.Log();
    std::vector<AttackSeen> all = Attacks(client.SettledLog());
    std::vector<AttackSeen> missiles;
    for (size_t i = beforeMissiles; i < all.size(); ++i)
        if (all[i].mode == 101)
            missiles.push_back(all[i]);
    ASSERT_GE(missiles.size(), 3u) << client.Log();
    const int16_t offsets[] = {0, 0, -4};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(missiles[size_t(i)].target, 10001);
        EXPECT_EQ(missiles[size_t(i)].offset[0], offsets[i]);
        EXPECT_EQ(missiles[size_t(i)].offset[1], 0);
    }
    ASSERT_TRUE(client.StepUntil([&] { return client.Log().find("<- T_FC_BATTLE_ATTACK_FIND (") != std::string::npos; },
                                 40000))
        << client.Log();
    const std::vector<std::vector<uint8_t>> finds = Bodies(client.Log(), "T_FC_BATTLE_ATTACK_FIND");
    ASSERT_FALSE(finds.empty());
    EXPECT_EQ(uint16_t(finds[0][0] | (finds[0][1] << 8)), ship.clientIndex);
    // The stand-in's answer to a missile that was the last one (no rounds left): after its
    // launch flash both launchers show the weapon empty (0x10). The launchers stayed on the
    // craft through the missiles' flashes. The answer is waited for without a frame, so the
    // pictures are those right after it.
    ASSERT_NE(ship.Mount(kMountSecondary, 0), nullptr);
    ASSERT_NE(ship.Mount(kMountSecondary, 1), nullptr);
    client.GoOn(kLastMissileFile);
    ASSERT_TRUE(client.PumpUntil([&] { return client.Missile(kLastSerial) != nullptr; }, 10000)) << client.Log();
    EXPECT_EQ(ship.secondaryWeapon->item->count, 0);
    ASSERT_NE(ship.Mount(kMountSecondary, 0), nullptr);
    ASSERT_NE(ship.Mount(kMountSecondary, 1), nullptr);
    EXPECT_EQ(ship.Mount(kMountSecondary, 0)->mask, 0x10u);
    EXPECT_EQ(ship.Mount(kMountSecondary, 1)->mask, 0x10u);
    // The monster that missile flies at starts vanishing (the stand-in's body condition,
    // high 0x1): the missile loses it at once.
    ASSERT_NE(client.Monster(), nullptr);
    EXPECT_EQ(client.Missile(kLastSerial)->target, static_cast<CObject3D*>(client.Monster()));
    client.GoOn(kVanishFile);
    ASSERT_TRUE(client.PumpUntil([&] { return (client.Monster()->info.bodyHigh & 0x1) != 0; }, 10000))
        << client.Log();
    ASSERT_NE(client.Missile(kLastSerial), nullptr);
    EXPECT_EQ(client.Missile(kLastSerial)->target, nullptr) << "a vanishing monster is no missile's target";
    client.Steps(2);

    // No target near the centre: the craft held 400 to the side lets the lock go, and the
    // shots fly 3000 ahead.
    client.Hold(client.holdAt[0] + 400.0f, client.holdAt[1], client.holdAt[2]);
    ASSERT_TRUE(client.StepUntil([&] { return ship.lockOnTarget == nullptr; }, 10000)) << "the lock stayed";
    client.Steps(10);
    const size_t beforeEdge = Attacks(client.SettledLog()).size();
    ASSERT_TRUE(client.MoveCursor(kWidth - 20, kHeight / 2));
    ASSERT_TRUE(Press("mousedown 1"));
    client.Steps(8);
    ASSERT_TRUE(Press("mouseup 1"));
    client.Steps(4);
    all = Attacks(client.SettledLog());
    ASSERT_GT(all.size(), beforeEdge);
    const AttackSeen& ahead = all.back();
    EXPECT_EQ(ahead.target, 0);
    EXPECT_EQ(ahead.mode, 1);
    // 3000 ahead of where the craft was when it fired: the hold point, moved on by at most
    // a frame's flight (the cursor at the edge turns the craft a little within the frame).
    const double reach = std::sqrt(std::pow(ahead.aim[0] - client.holdAt[0], 2) + std::pow(ahead.aim[1] - client.holdAt[1], 2) +
                                   std::pow(ahead.aim[2] - client.holdAt[2], 2));
    EXPECT_GE(reach, 2995.0);
    EXPECT_LE(reach, 3060.0);
}

TEST(WeaponClient, TheSecondCharactersMinesFlyOutAndLieArmed)
{
    WeaponClient client;
    std::string why;
    ClientRunSetup setup;
    setup.standin.environment = {{"YVEX_STANDIN_UNITS", client.WritePlayFile("mines-units.csv", kUnits)}};
    setup.standin.prepare = [](const std::string& work, const std::string& folder, std::string* why) {
        const bool swapped = PlaySecondCharactersList(work);
        // Its craft in Composite Plating draws nothing, so the mines around it are seen.
        char name[32];
        std::snprintf(name, sizeof name, "\\Res-Obj\\%08u.obj", GetUnitModelNumber(0, 7010020, 0x0001, 0));
        const std::string model = folder + name;
        const bool removed = DeleteFileA(model.c_str()) != 0 || GetFileAttributesA(model.c_str()) == INVALID_FILE_ATTRIBUTES;
        if (swapped && removed)
            return true;
        *why = "the store lists could not be swapped";
        return false;
    };
    ASSERT_TRUE(client.ClientTestHarness::Start("mines", setup, &why)) << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    CPlayerShip& ship = *client.app.ship;
    ASSERT_TRUE(client.StepUntil([&] { return ship.secondaryWeapon != nullptr; }, 10000));
    ASSERT_TRUE(ship.secondaryWeapon->mines != nullptr);
    // The locked monster at the centre: the mines are laid around it, in view.
    ASSERT_TRUE(client.StepUntil([&] { return client.Monster() != nullptr; }, 20000)) << client.Log();
    ASSERT_TRUE(client.CentreMonster(&why)) << why;
    ASSERT_TRUE(client.LockOnMonster(&why)) << why;
    client.Steps(6);
    // The worn Mine Sense Badge widens its mines' reaction range (the weapon's 120) by 30.
    ASSERT_EQ(ship.paramFactor.reactionDistance, 30);

    ASSERT_TRUE(Press("keydown e"));
    const bool dropped = client.StepUntil([&] { return ship.secondaryWeapon->lastFireTime != 0; }, 20000);
    Press("keyup e");
    ASSERT_TRUE(dropped) << Gauges(ship, ship.secondaryWeapon);
    const std::vector<std::vector<uint8_t>> drops = Bodies(client.SettledLog(), "T_FC_BATTLE_DROP_MINE");
    ASSERT_EQ(drops.size(), 1u) << client.Log();
    ASSERT_EQ(drops[0].size(), 4u + 18u);
    EXPECT_EQ(drops[0][0], 3);
    EXPECT_EQ(uint16_t(drops[0][2] | (drops[0][3] << 8)), 10001);

    // The answers make three own mines that the weapon keeps; they fly out and lie armed.
    ASSERT_TRUE(client.StepUntil([&] { return ship.secondaryWeapon->mines->Count() == 3; }, 20000)) << client.Log();
    client.Steps(40);
    std::vector<CFieldDropObject*> mines = ship.secondaryWeapon->mines->mines;
    ASSERT_EQ(mines.size(), 3u);
    const std::vector<uint32_t> frame = client.Capture("mines-lying");
    int shown = 0;
    for (CFieldDropObject* mine : mines) {
        EXPECT_EQ(mine->mineState, 0);
        EXPECT_TRUE(mine->ownedByOwnCraft);
        EXPECT_FLOAT_EQ(mine->reactionRange, 150.0f) << "the weapon's range and the craft's modifier";
        int x = 0, y = 0;
        if (!client.Project(mine->position, &x, &y))
            continue;
        int orange = 0;
        for (int py = std::max(0, y - 8); py < std::min(kHeight, y + 8); ++py)
            for (int px = std::max(0, x - 8); px < std::min(kWidth, x + 8); ++px)
                orange += IsMineOrange(frame[size_t(py) * kWidth + px]) ? 1 : 0;
        shown += orange > 2 ? 1 : 0;
    }
    // The mines scatter at random around the monster; one may lie behind it.
    EXPECT_GE(shown, 1);
}

} // namespace
