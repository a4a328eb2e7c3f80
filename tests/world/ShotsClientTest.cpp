// The monsters' shots in the running application against the native stand-in under Wine:
// a monster hovering ahead of the held craft fires a tracer and then a missile at it. The
// tracer's red lies on the projection of its muzzle-to-aim line (captured back buffers,
// saved as BMPs beside the test log); the missile homes on the craft, and its hit reaches
// the stand-in as the client's hit report with the missile's truncated hit point, the
// own index, the weapon, the attack's serial and mode 101 (the stand-in's log). After a
// device reset the next tracer draws again. Last, a second monster fires a missile that
// weaves along its cinema track and then homes on the craft: the test flies a fresh track
// loaded from the same archive entry, started at the same pose and stepped with the same
// frame times and aim points, and in captures 0.2 s apart the missile's blue lies within
// 3 px of where that replay's missile projects.
// A second run draws the interface's pictures and dresses the pilot in the Jammer Badge,
// whose option of code 169 keeps the mini-map's incoming-shot warning off while a missile
// homes on the craft; once the player has stopped, opened the inventory (F5) and dragged the
// badge into its grid, the warning blinks.
#include "tests/support/HeldCraftClient.h"
#include "tests/support/NativeTools.h"
#include "tests/support/InventoryPanel.h"
#include "tests/units/LoggedBodies.h"
#include "tools/standin/StandinInventoryFile.h"

#include "core/app/FrameRequests.h"
#include "core/app/GameApp.h"
#include "units/BulletShot.h"
#include "units/PathShot.h"
#include "units/PlayerShip.h"
#include "units/UnitObject.h"
#include "core/services/GameData.h"
#include "gamedata/InfoRecords.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "windows/items/InventoryWindow.h"
#include "world/CinemaTrack.h"
#include "world/GameCamera.h"
#include "world/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = ClientTestHarness::kWidth, kHeight = ClientTestHarness::kHeight;
constexpr uint16_t kMonster = 10003;
constexpr uint32_t kCannon = 7900151;
constexpr uint32_t kMissile = 7900150;
// The second monster and its weaving missile (flight type 25, track "00000001").
constexpr uint16_t kWeaverMonster = 10004;
constexpr uint32_t kWeaver = 7900158;
// The Jammer Badge (an accessory with the option of code 169) and its place in the
// equipment; the sample pilot and her radar's store record, which the badge's is made from.
constexpr uint32_t kJammerBadge = 7610020, kScoutRadar = 7050010;
constexpr uint32_t kPilotCharacter = 2001;
constexpr int32_t kAccessoryPosition = 7;
constexpr uint64_t kBadgeUnique = 1000000050;
// The mini-map's incoming-shot warning: "mwarning", 30 x 12 in orange at (W - 126, 48).
constexpr uint32_t kWarningColour = 0xFF8000;

int WarningPixels(const std::vector<uint32_t>& frame)
{
    int n = 0;
    for (int y = 48; y < 60; ++y)
        for (int x = kWidth - 126; x < kWidth - 96; ++x) {
            const uint32_t c = frame[size_t(y) * kWidth + size_t(x)];
            bool matches = true;
            for (int shift : {0, 8, 16})
                matches = matches && std::abs(int(c >> shift & 0xFF) - int(kWarningColour >> shift & 0xFF)) < 12;
            n += matches ? 1 : 0;
        }
    return n;
}

// The stand-in's store lists of the work folder with a Jammer Badge worn by the pilot.
bool WearJammerBadge(const std::string& work, std::string* why)
{
    const std::string path = work + "/standin/inventory.tex";
    std::vector<char> bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (size_t at = 0; at + sizeof(StandinInventoryEntry) <= bytes.size(); at += sizeof(StandinInventoryEntry)) {
        StandinInventoryEntry e;
        std::memcpy(&e, bytes.data() + at, sizeof e);
        if (e.characterNumber != kPilotCharacter || e.record.itemNumber != kScoutRadar)
            continue;
        e.record.kind = 31;
        e.record.uniqueNumber = kBadgeUnique;
        e.record.itemNumber = kJammerBadge;
        e.record.count = 1;
        e.record.windowPosition = kAccessoryPosition;
        e.record.wear = 1;
        const char* badge = reinterpret_cast<const char*>(&e);
        bytes.insert(bytes.end(), badge, badge + sizeof e);
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
        return true;
    }
    *why = "no radar of the pilot's to make the badge's record from in " + path;
    return false;
}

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

// The weaving missile's sprite and trail (texture 0x0000FF, added onto what lies behind):
// a strong blue over the sky, the hills and the craft. Over the grass the sum turns
// towards cyan and is not taken.
bool IsWeaverHue(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    const int top = std::max(r, std::max(g, b)), low = std::min(r, std::min(g, b));
    if (top != b || b < 220 || b - std::max(r, g) < 70)
        return false;
    const double hue = 240.0 + 60.0 * double(r - g) / double(top - low);
    return hue > 222.0 && hue < 258.0;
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

// A point of the back buffer, with its depth (the projected w).
struct ScreenPoint {
    double x = 0, y = 0, w = 0;
};

// The weaving missile as the client flies it, and the test's replay of its track: a fresh
// track loaded from the same archive entry, started at the pose and with the end speed and
// turn rate the missile's track was started with, then stepped once for each step of the
// missile with the same frame time and aim point.
struct Weave {
    bool born = false, ended = false;
    std::string why;                      // why the replay could not start
    std::unique_ptr<CCinemaTrack> native;
    float lastFlightTime = 0.0f;
    int ticks = 0;                        // steps replayed
    std::vector<Vec3> path;               // the replay's position after each step
    float worstGap = 0.0f;                // the largest replay-to-client distance, for messages
    std::string end;                      // how the flight ended, for messages
};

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

    // `jammer`: the pilot wears the Jammer Badge, and the interface draws its pictures (the
    // mini-map among them; the shots' own checks run without them).
    bool Start(const std::string& name, const std::string& units, const std::string& battle, std::string* why,
               bool jammer = false)
    {
        ClientRunSetup setup;
        setup.standin.environment = {{"YVEX_STANDIN_UNITS", WritePlayFile(name + "-units.csv", units)},
                                     {"YVEX_STANDIN_BATTLE", WritePlayFile(name + "-battle.csv", battle)}};
        if (jammer)
            setup.standin.prepare = [](const std::string& work, const std::string&, std::string* why) {
                return WearJammerBadge(work, why);
            };
        if (!ClientTestHarness::Start(name, setup, why))
            return false;
        if (jammer)
            UseInterfacePictures();
        return true;
    }

    bool EnterAndHold(std::string* why) { return HeldCraftClient::EnterAndHold(why, 80.0f); }

    // The player takes the worn Jammer Badge off: the inventory panel opened on the stopped
    // craft, the badge is dragged from its equipment cell into the grid. True once the
    // stand-in's answer has moved it there.
    bool TakeOffBadge(std::string* why)
    {
        int top = 0;
        if (!StopAndOpenInventory(*this, &top, why))
            return false;
        CInventoryWindow& inventory = *app.interfaceRoot->mainInterface->inventoryWindow;
        if (!StepUntil([&] { return inventory.equipCells[kAccessoryPosition] != nullptr; }, 10000)) {
            *why = "no badge in the accessory cell";
            return false;
        }
        const int fromX = kInventoryEquipCellXY[kAccessoryPosition][0] + 14;
        const int fromY = top + kInventoryEquipCellXY[kAccessoryPosition][1] + 14;
        const int toX = kInventoryGridCellX + 14, toY = top + kInventoryGridCellY + 14;
        if (!MoveCursorStepping(fromX, fromY, " mousedown 1")) {
            *why = "the pointer did not reach the badge";
            return false;
        }
        for (int i = 0; i < 3; ++i)
            Step();
        if (!MoveCursorStepping(toX - 4, toY - 4) || !MoveCursorStepping(toX, toY, " mouseup 1")) {
            *why = "the pointer did not reach the grid";
            return false;
        }
        if (!StepUntil([&] { return Log().find("-> T_FC_ITEM_CHANGE_WINDOW_POSITION_OK") != std::string::npos; },
                       10000)) {
            *why = "the badge was not moved\n" + Log();
            return false;
        }
        Step();
        return true;
    }

    // Makes the file that a battle row waits for in the stand-in's folder.
    void TellStandin(const char* file) { std::ofstream(WindowsPathOf(work + "/" + file)) << "go\n"; }

    // Where a world point lies in the frame just drawn, by that frame's view and
    // projection, without rounding; false behind the eye.
    bool ProjectExact(const Vec3& p, ScreenPoint* out) const
    {
        const D3DXMATRIX m = app.camera->view.view * app.camera->view.projection;
        const D3DXVECTOR4 in(p.x, p.y, p.z, 1.0f);
        D3DXVECTOR4 clip;
        D3DXVec4Transform(&clip, &in, &m);
        if (!(clip.w > 1.0f) || !std::isfinite(clip.x) || !std::isfinite(clip.y))
            return false;
        out->x = (double(clip.x) / clip.w + 1.0) * 0.5 * kWidth;
        out->y = (1.0 - double(clip.y) / clip.w) * 0.5 * kHeight;
        out->w = clip.w;
        return true;
    }

    // Pixels per world unit at depth w (the projection keeps square pixels).
    double PixelsPerUnit(double w) const { return double(app.camera->view.projection._22) * 0.5 * kHeight / w; }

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
    Weave weave;

protected:
    // What the frame's tick made of the shots, before they are drawn.
    void BeforeDraw() override
    {
        CNodeBase* shots = app.scene != nullptr ? app.scene->shotRoot : nullptr;
        seen.bullet = false;
        CPathShot* weaving = nullptr;
        for (CNodeBase* n = shots != nullptr ? shots->firstChild : nullptr; n != nullptr; n = n->next) {
            if (CPathShot* missile = dynamic_cast<CPathShot*>(n)) {
                const ItemInfo* weapon = static_cast<const ItemInfo*>(missile->weaponInfo);
                if (weapon != nullptr && weapon->itemNumber == kWeaver && missile->alive)
                    weaving = missile;
            }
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
        FollowWeave(weaving);
    }

private:
    // The replay follows the missile while it flies (state 0); it ends with the flight.
    void FollowWeave(CPathShot* missile)
    {
        if (weave.ended)
            return;
        if (missile == nullptr) {
            if (weave.born)
                weave.end = "the missile left the shot list";
            weave.ended = weave.born;
            return;
        }
        if (!weave.born) {
            weave.born = true;
            if (!StartReplay(*missile)) {
                weave.ended = true;
                return;
            }
        }
        if (missile->state != 0) {
            weave.end = "state " + std::to_string(missile->state) + " after " + std::to_string(missile->flightTime) +
                        " s at " + std::to_string(missile->position.x) + "," + std::to_string(missile->position.y) +
                        "," + std::to_string(missile->position.z);
            weave.ended = true;
            return;
        }
        // The missile steps its track once in each of its flying ticks, and each tick adds
        // the frame time to its flight time: an unchanged flight time means no step yet.
        if (missile->flightTime == weave.lastFlightTime)
            return;
        weave.lastFlightTime = missile->flightTime;
        weave.native->dt = CUnitObject::world->FrameTime();
        weave.native->TickHoming(missile->targetPoint);
        CinemaKey key;
        weave.native->GetCurrentKey(&key);
        weave.path.push_back(key.position);
        weave.worstGap = std::max(weave.worstGap, Vec3Length(key.position - missile->position));
        ++weave.ticks;
    }

    bool StartReplay(const CPathShot& missile)
    {
        const ItemInfo* weapon = static_cast<const ItemInfo*>(missile.weaponInfo);
        const CCinemaTrack* flown = missile.track;
        CGameData* archive = app.scene->cinemaArchive;
        char name[16];
        std::snprintf(name, sizeof name, "%08u", unsigned(weapon->cameraTrackNumber));
        CGameDataEntry* entry = archive != nullptr ? archive->Find(name) : nullptr;
        if (flown == nullptr || entry == nullptr || entry->data == nullptr) {
            weave.why = std::string("no track or no archive entry ") + name;
            return false;
        }
        weave.native.reset(new CCinemaTrack);
        if (!weave.native->Load(reinterpret_cast<const uint8_t*>(entry->data), entry->size) ||
            weave.native->keys.empty() || weave.native->LookMode() != 1) {
            weave.why = std::string("entry ") + name + " is not a keyed track with look mode 1";
            weave.native.reset();
            return false;
        }
        weave.native->StartHoming(flown->placedKey, flown->placedHandedness, flown->endSpeed, flown->turnRate);
        return true;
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

// Distance from a pixel to the square of half side `half` centred on a point (0 inside).
double SquareDistance(double px, double py, const ScreenPoint& c, double half)
{
    const double dx = std::max(0.0, std::fabs(px - c.x) - half), dy = std::max(0.0, std::fabs(py - c.y) - half);
    return std::sqrt(dx * dx + dy * dy);
}

// One capture of the weaving missile against the replay. The missile draws a sprite of
// 6 x 6 units facing the eye at its position and a trail of half width 1.5 along the way it
// came; drawn at the replay's positions, these are the replay's projection. Every pixel of
// the missile's blue that `before` (the view without it) did not hold lies within 3 px of
// that projection, and the blue reaches within 3 px of the replayed missile's own
// projected point. False (nothing checked) while that point is not on the screen.
bool ExpectMissileOnItsTrack(ShotsClient& client, const std::vector<uint32_t>& before,
                             const std::vector<uint32_t>& frame, const char* capture)
{
    const std::vector<Vec3>& path = client.weave.path;
    std::vector<ScreenPoint> points;
    for (const Vec3& p : path) {
        ScreenPoint s;
        if (client.ProjectExact(p, &s))
            points.push_back(s);
    }
    ScreenPoint head;
    if (!client.ProjectExact(path.back(), &head) || head.x < 8 || head.y < 8 || head.x > kWidth - 8 ||
        head.y > kHeight - 8)
        return false;
    const double spriteHalf = 3.0 * client.PixelsPerUnit(head.w);
    // The blue the view held without the missile (the monsters' name tags), widened by
    // 4 px: the camera still sways a little as it follows the held craft.
    std::vector<uint8_t> held(before.size(), 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (!IsWeaverHue(before[size_t(y) * kWidth + x]))
                continue;
            for (int v = std::max(0, y - 4); v <= std::min(kHeight - 1, y + 4); ++v)
                for (int u = std::max(0, x - 4); u <= std::min(kWidth - 1, x + 4); ++u)
                    held[size_t(v) * kWidth + u] = 1;
        }
    int blue = 0, nearHead = 0, stray = 0;
    double worst = 0, worstX = 0, worstY = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const size_t at = size_t(y) * kWidth + x;
            if (!IsWeaverHue(frame[at]) || held[at] != 0)
                continue;
            ++blue;
            if (std::hypot(x - head.x, y - head.y) <= 3.0)
                ++nearHead;
            double d = SquareDistance(x, y, head, spriteHalf);
            for (size_t i = 1; i < points.size() && d > 0.0; ++i) {
                const double trailHalf = 1.5 * client.PixelsPerUnit(std::min(points[i - 1].w, points[i].w));
                d = std::min(d, std::max(0.0, SegmentDistance(x, y, points[i - 1].x, points[i - 1].y, points[i].x,
                                                              points[i].y) - trailHalf));
            }
            if (d > 3.0) {
                ++stray;
                if (d > worst)
                    worst = d, worstX = x, worstY = y;
            }
        }
    EXPECT_GT(nearHead, 0) << capture << ": no blue within 3 px of the replayed missile at " << head.x << ","
                           << head.y << " (depth " << head.w << ", " << blue << " blue pixels, replay and client "
                           << client.weave.worstGap << " apart at most)";
    EXPECT_EQ(stray, 0) << capture << ": " << stray << " of " << blue << " blue pixels off the replay's projection, "
                        << "the farthest at " << worstX << "," << worstY << " (" << worst << " px); head at "
                        << head.x << "," << head.y;
    return true;
}

} // namespace

TEST(ShotsClient, ATracerLiesOnItsLineAndAMonsterMissilesHitIsReported)
{
    // The monster hovers 350 ahead of the craft's first position, 150 to its right and 80
    // above; once the test has its view without shots it fires a tracer and, 3 s later, a
    // missile, and after a device reset another tracer. A second monster hovers 180 to the
    // right, 220 above and 350 ahead, facing ahead (its circle takes a day), and fires the
    // weaving missile once the test has its view without it. The test says when it is
    // ready by a file in the stand-in's folder, so that a slow machine sees no shot early.
    ShotsClient client;
    std::string why;
    ASSERT_TRUE(client.Start("shots",
                             "map,3001,1\nmonster,10003,2000100,,,,,,,,,150,80,350,0,10,\n"
                             "monster,10004,2000100,,,,,,,,,180,220,350,0,86400,\n",
                             "fire,10003,7900151,1000,2500,0,1,8,shots-go\n"
                             "fire,10003,7900150,1000,2500,3,1,25,shots-go\n"
                             "fire,10003,7900151,1000,2500,0,1,8,shots-reset\n"
                             "fire,10004,7900158,1000,2500,0,1,20,shots-weave\n", &why))
        << why;
    ASSERT_TRUE(client.EnterAndHold(&why)) << why;
    // The monsters show before they fire: the frame without the tracer holds their models.
    ASSERT_TRUE(client.StepUntil(
        [&] {
            return client.app.scene != nullptr && client.app.scene->monsters.count(kMonster) != 0 &&
                   client.app.scene->monsters.count(kWeaverMonster) != 0;
        },
        30000))
        << client.Log();
    for (int i = 0; i < 10; ++i)
        client.Step();
    ASSERT_FALSE(client.seen.bullet) << "the tracer came before the view settled";
    const std::vector<uint32_t> before = client.Capture("shots-before");
    ASSERT_EQ(before.size(), size_t(kWidth) * kHeight);
    client.TellStandin("shots-go");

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
    client.TellStandin("shots-reset");
    ExpectTracerOnItsLine(client, settled, "shots-tracer-after-reset");

    // The weaving missile: the view without it, then a capture every fourth step of its
    // flight (0.2 s) while it flies along its keys (once it homes it dives towards the
    // craft and passes behind the craft's own model).
    for (int i = 0; i < 10; ++i)
        client.Step();
    ASSERT_FALSE(client.weave.born) << "the weaving missile came before the view without it was captured";
    const std::vector<uint32_t> empty = client.Capture("shots-missile-before");
    client.TellStandin("shots-weave");
    ASSERT_TRUE(client.StepUntil([&] { return client.weave.born; }, 30000)) << client.Log();
    ASSERT_TRUE(client.weave.native != nullptr) << client.weave.why;
    int captures = 0, checked = 0, capturedAt = 0;
    for (int steps = 0; steps < 200 && captures < 15 && !client.weave.ended && !client.app.fatalPending; ++steps) {
        client.Step();
        if (client.weave.ended || client.weave.ticks == 0 || client.weave.ticks % 4 != 0 ||
            client.weave.ticks == capturedAt)
            continue;
        if (client.weave.native->nextIndex >= int(client.weave.native->keys.size()))
            break;
        capturedAt = client.weave.ticks;
        char name[32];
        std::snprintf(name, sizeof name, "shots-missile-%02d", captures++);
        const std::vector<uint32_t> frame = client.Capture(name);
        if (ExpectMissileOnItsTrack(client, empty, frame, name))
            ++checked;
    }
    EXPECT_GE(checked, 6) << captures << " captures, " << client.weave.ticks << " steps replayed; "
                          << client.weave.end << "; craft at " << client.app.ship->position.x << ","
                          << client.app.ship->position.y << "," << client.app.ship->position.z;
}

// The mini-map's incoming-shot warning under an option of code 169: a monster ahead fires a
// missile at the held craft every three seconds. While one homes on the craft the warning
// ("mwarning", which would blink within 0.2 s) stays off, as long as the pilot wears the
// Jammer Badge; once the player has taken the badge off in the inventory it blinks.
TEST(ShotsClient, TheIncomingShotWarningKeepsQuietUnderAnOptionOfCode169)
{
    ShotsClient client;
    std::string why;
    ASSERT_TRUE(client.Start("shots-warning", "map,3001,1\nmonster,10003,2000100,,,,,,,,,150,80,350,0,10,\n",
                             "fire,10003,7900150,3,2500,2,1,1\n", &why, true))
        << why;
    ASSERT_TRUE(client.EnterAndHold(&why)) << why;
    CPlayerShip& ship = *client.app.ship;
    ASSERT_TRUE(client.StepUntil([&] { return ship.incomingShotWarning != 0; }, 40000)) << client.Log();
    ASSERT_NE(ship.radarItem, nullptr) << "the mini-map warns only with a radar";
    EXPECT_EQ(ship.paramFlags.hideMissileWarning, 1) << "the badge's option";
    int quiet = 0;
    for (int capture = 0; capture < 5 && ship.incomingShotWarning != 0; ++capture) {
        for (int i = 0; i < 3; ++i)
            client.Step();
        char name[32];
        std::snprintf(name, sizeof name, "shots-warning-quiet-%d", capture);
        EXPECT_LT(WarningPixels(client.Capture(name)), 20) << name << ": the warning blinks under the option";
        ++quiet;
    }
    EXPECT_GE(quiet, 4) << "the missile homed on the craft too briefly to see";

    // The player takes the badge off: B and Enter stop the craft (the inventory opens only
    // on a stopped craft), F5 slides the inventory out, and the badge is dragged from its
    // equipment cell into the grid. The stand-in's answer moves it there, unworn, and its
    // option goes with it.
    ASSERT_TRUE(client.TakeOffBadge(&why)) << why;
    const std::vector<std::vector<uint8_t>> moves = LoggedBodies(client.Log(), "T_FC_ITEM_CHANGE_WINDOW_POSITION");
    ASSERT_EQ(moves.size(), 1u) << client.Log();
    ASSERT_EQ(moves[0].size(), 2u + 40u);
    uint64_t moved = 0;
    std::memcpy(&moved, moves[0].data() + 2 + 8, sizeof moved);
    EXPECT_EQ(moved, kBadgeUnique);
    int32_t from = 0, to = 0;
    std::memcpy(&from, moves[0].data() + 2 + 16, sizeof from);
    std::memcpy(&to, moves[0].data() + 2 + 32, sizeof to);
    EXPECT_EQ(from, kAccessoryPosition) << "from the accessory's cell";
    EXPECT_GE(to, 100) << "into the grid";
    EXPECT_EQ(ship.paramFlags.hideMissileWarning, 0) << "the option stayed after the badge came off";

    // Without the option the next missile's warning blinks. (The monster fires by the
    // stand-in's clock: each capture first waits for a missile homing on the craft.)
    int warned = 0;
    for (int capture = 0; capture < 40 && warned == 0; ++capture) {
        ASSERT_TRUE(client.StepUntil([&] { return ship.incomingShotWarning != 0; }, 30000))
            << "no missile homed on the craft\n" << client.Log();
        for (int i = 0; i < 3; ++i)
            client.Step();
        if (ship.incomingShotWarning == 0)
            continue;
        char name[32];
        std::snprintf(name, sizeof name, "shots-warning-shown-%d", capture);
        warned = WarningPixels(client.Capture(name));
    }
    EXPECT_GT(warned, 300) << "the warning's 30 x 12 in orange at (674, 48)";
}
