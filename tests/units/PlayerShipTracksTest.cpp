// The craft's path and camera tracks natively: tracks from a table of keys, a terrain with
// a cliff, and a recording camera. A path into a hill ends at the last free position with
// one spark, a gate path passes through, the map edge and blocked cells end a path, a
// fall keeps its tracks, and a second camera track replaces the first.
#include "OwnCraftTestHost.h"
#include "units/PlayerShip.h"
#include "world/CinemaTrack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

// Counts the tracks alive, so a replaced track is seen to go.
class CountedTrack : public CCinemaTrack {
public:
    // The count is shared by the whole test process, so tests compare it with a value taken at
    // their start and not with zero.
    CountedTrack() { ++alive; }
    ~CountedTrack() override { --alive; }
    static int alive;
    std::string name;   // the archive name it was made from
};
int CountedTrack::alive = 0;

struct TrackSource {
    // CreateCinemaTrack copies exactly four bytes of this into the entry, so it must stay a 32-bit
    // integer.
    int lookMode = 1;
    std::vector<CinemaKey> keys;
};

// Keys through local points, authored as the sample tracks are: up a direction, the
// heading and the aim point points ahead of each key.
TrackSource TrackThrough(const std::vector<Vec3>& points, float speed, int lookMode = 1)
{
    TrackSource source;
    source.lookMode = lookMode;
    for (size_t i = 0; i < points.size(); ++i) {
        // The last point has no successor, so the step before it is repeated: after z -500 and
        // -600 the next point is -700. This reads the point before the last, so a track needs at
        // least two points.
        const Vec3 next = i + 1 < points.size() ? points[i + 1] : points[i] + (points[i] - points[i - 1]);
        const Vec3 dir = Vec3Normalize(next - points[i], Vec3(0, 0, -1));
        CinemaKey key;
        key.position = points[i];
        // With travel along -z, a key at (0, 0, -100) gets its heading at (0, 0, -101) and its aim
        // point at (0, 0, -160). Both are positions in track space, not directions.
        key.heading = points[i] + dir;
        key.up = Vec3(0, 1, 0);
        key.extra = points[i] + dir * 60.0f;
        key.speed = speed;
        key.turnFactor = 2.0f;
        source.keys.push_back(key);
    }
    return source;
}

class TrackHost : public RecordingCraftHost {
public:
    // Each cell is 40 units wide, so 60 of them span 0 to 2400, and a craft starting at x 1000 has
    // 1400 units before the edge.
    TerrainData terrain = FlatTerrain(60, 0.0f);
    // Keyed by the eight-digit name, leading zero included. A number without an entry here makes
    // CreateCinemaTrack return null, which is how tests get a missing track.
    std::map<std::string, TrackSource> tracks;
    std::vector<std::pair<int, Vec3>> effects;
    struct LookAt {
        Vec3 eye, direction, up;
    };
    std::vector<LookAt> lookAts;
    int centred = 0;
    int gameEnds = 0;

    const TerrainData* Terrain() override { return &terrain; }
    // Far below the ground at height 0, so the water surface lies under both the terrain and the
    // paths flown here.
    float WaterLevel() override { return -100.0f; }
    CCinemaTrack* CreateCinemaTrack(const char* name) override
    {
        auto it = tracks.find(name);
        if (it == tracks.end())
            return nullptr;
        // The host keeps no pointer to the track. The craft that asked for it owns it and deletes
        // it, which the alive count checks.
        CountedTrack* track = new CountedTrack;
        track->name = name;
        // Builds the entry in memory as a header followed directly by the raw keys. The zero fill
        // gives every header byte not written below a defined value.
        std::vector<uint8_t> entry(kCinemaHeaderSize + it->second.keys.size() * sizeof(CinemaKey), 0);
        const int32_t count = static_cast<int32_t>(it->second.keys.size());
        std::memcpy(entry.data(), &count, 4);
        std::memcpy(entry.data() + 4, &it->second.lookMode, 4);
        std::memcpy(entry.data() + kCinemaHeaderSize, it->second.keys.data(), it->second.keys.size() * sizeof(CinemaKey));
        // The entry is freed when this method returns, so a track must not keep pointers into it
        // after loading.
        track->Load(entry.data(), entry.size());
        return track;
    }
    void CameraSetLookAt(const Vec3& eye, const Vec3& direction, const Vec3& up) override
    {
        lookAts.push_back({eye, direction, up});
    }
    void AddEffectAt(int number, const Vec3& at) override { effects.push_back({number, at}); }
    void CenterCursor() override { ++centred; }
    void SendGameEnd() override { ++gameEnds; }
    std::vector<int> departures;
    void RequestDeparture(int kind) override { departures.push_back(kind); }
    // Map objects never block a ray here, so what stops a path is the terrain, its cells or the
    // map edge.
    float RayMapObjects(MapObjectRay, const Vec3&, const Vec3&, Vec3*) override { return kNoRayHit; }

    // A cliff: every vertex at x >= `from` stands at `height`.
    void RaiseFrom(float from, float height)
    {
        // Only vertices move, so the ground slopes between the last low vertex and the first
        // raised one. Raising from 1200 gives a ramp from height 0 at x 1160 to full height at
        // 1200, not a vertical wall.
        for (size_t i = 0; i < terrain.vertices.size(); ++i)
            if (terrain.vertices[i].x >= from)
                terrain.vertices[i].y = height;
    }
};

// A craft at (1000, 100, 1000) flying along +x with its tracks from the host.
struct TrackFixture {
    // Declared before the ship so that it is destroyed after it: the craft still has a valid host
    // while it deletes its tracks.
    TrackHost host;
    CPlayerShip ship;
    TrackFixture()
    {
        ship.host = &host;
        ship.SetPos(Vec3(1000, 100, 1000));
        ship.SetDir(Vec3(1, 0, 0));
        ship.SetUp(Vec3(0, 1, 0));
        ship.side = Vec3(0, 0, -1);
        // Built from the position and axes set above, so it comes last. A test that moves the
        // craft afterwards has to build it again before starting a path.
        ship.SetWorldMatrix(MatObjectWorld(ship.Pos(), ship.Dir(), ship.UpVec()));
    }
    // A path forward (the start looks along the negated third row, so ahead is local -z).
    void AddForwardPath(int number, float length, float speed = 300.0f)
    {
        std::vector<Vec3> points;
        // The half unit keeps the last point despite rounding: length 600 gives seven points, from
        // 0 to -600. A length under 99.5 would give a single point, too few for TrackThrough.
        for (float z = 0.0f; z <= length + 0.5f; z += 100.0f)
            points.push_back(Vec3(0, 0, -z));
        host.tracks[Name(number)] = TrackThrough(points, speed);
    }
    static std::string Name(int number)
    {
        // Pads to eight digits, so 1000003 becomes "01000003", the form in which the craft asks
        // the host for a track. Sixteen bytes hold any 32-bit int with its sign and terminator.
        char name[16];
        std::snprintf(name, sizeof name, "%08d", number);
        return name;
    }
    // Frames of the path step until the path ends (at most `frames`).
    int FlyPath(int frames, float dt = 0.05f)
    {
        int run = 0;
        // Runs nothing and returns 0 unless a path is already active. A result below the limit
        // means the path is over; the limit keeps a path that never ends from hanging the test.
        while (ship.specialMoveActive && run < frames) {
            ship.StepPathTrack(dt);
            ++run;
        }
        return run;
    }
};

int SparkCount(const TrackHost& host)
{
    int n = 0;
    for (const auto& e : host.effects)
        if (e.first == 1100001)
            ++n;
    return n;
}

}  // namespace

TEST(ShipTracks, AMissingTrackStartsNothing)
{
    TrackFixture f;
    EXPECT_FALSE(f.ship.BeginPathTrack(1000003, 1));
    EXPECT_EQ(f.ship.pathTrack, nullptr);
    EXPECT_EQ(f.ship.StartPathTrack(7860110), 0);
    EXPECT_EQ(f.ship.effectState, 0);
    EXPECT_EQ(f.ship.specialMoveActive, 0);
    EXPECT_EQ(f.ship.skillPathFlag, 1) << "the skill-path flag is set before the attempt";
    // Set beforehand so that the check below proves the failed start clears the flag, not merely
    // that it was never set.
    f.ship.cameraTrackActive = 1;
    EXPECT_FALSE(f.ship.BeginCameraTrack(8000004));
    EXPECT_EQ(f.ship.cameraTrackActive, 0);
}

TEST(ShipTracks, APathStartsAtTheCraftAndLeadsAlongItsNegatedThirdRow)
{
    TrackFixture f;
    f.AddForwardPath(7860110, 600.0f);
    ASSERT_EQ(f.ship.StartPathTrack(7860110), 1);
    EXPECT_EQ(f.ship.effectState, 7860110);
    EXPECT_EQ(f.ship.specialMoveActive, 1);
    f.ship.StepPathTrack(0.05f);   // the first step only places the craft on the first key
    EXPECT_NEAR(f.ship.position[0], 1000.0f, 1e-3f);
    EXPECT_NEAR(f.ship.position[2], 1000.0f, 1e-3f);
    // At speed 300 a 0.05 s step covers about 15 units, so ten steps bring the craft to about x
    // 1150, still well short of the path's end at 1600.
    for (int i = 0; i < 10; ++i)
        f.ship.StepPathTrack(0.05f);
    EXPECT_GT(f.ship.position[0], 1100.0f) << "local -z is ahead of the craft";
    EXPECT_NEAR(f.ship.position[1], 100.0f, 1.0f);
    EXPECT_NEAR(f.ship.position[2], 1000.0f, 1.0f);
    // Look mode 1: the nose at the aim point, upright (the up vectors are directions).
    EXPECT_GT(f.ship.direction[0], 0.99f);
    EXPECT_GT(f.ship.up[1], 0.99f);
    EXPECT_GT(f.ship.worldMatrix.m[2][0], 0.99f) << "the world matrix's third row looks ahead";
    EXPECT_FLOAT_EQ(f.ship.boostTimer, 10.0f);
}

// The city take-off's track (1000004, started by the take-off permission with the craft in
// its climb state) ends with the warp the take-off was asked for: the departure kind the
// hangar exit (2) or the warp gate window (3) set, once; a take-off without one asks for
// nothing, and another path's end never asks.
TEST(ShipTracks, TheCityTakeOffsEndAsksForItsDepartureOnce)
{
    // With departure 0 the end of the take-off track still calls the host once, passing kind 0.
    // Only the other path leaves the list empty.
    struct Case {
        int path, departure;
        std::vector<int> asked;
    } cases[] = {{1000004, 2, {2}}, {1000004, 3, {3}}, {1000004, 0, {0}}, {7860110, 2, {}}};
    // Each case gets a fresh fixture, so the recorded departures of one cannot leak into the next.
    for (const Case& c : cases) {
        TrackFixture f;
        f.AddForwardPath(c.path, 300.0f);
        f.ship.pendingDeparture = c.departure;
        ASSERT_EQ(f.ship.AttachEffectObject(c.path, 1), 1);
        f.ship.effectState = c.path;
        f.ship.SetState(6);
        f.ship.StepPathTrack(0.05f);
        EXPECT_TRUE(f.host.departures.empty()) << "nothing while it climbs";
        EXPECT_LT(f.FlyPath(100), 100) << "the track ends";
        EXPECT_EQ(f.host.departures, c.asked) << "path " << c.path << ", departure " << c.departure;
        // One more step after the end would add a second entry if the request were repeated.
        f.ship.StepPathTrack(0.05f);
        EXPECT_EQ(f.host.departures, c.asked) << "asked once";
    }
}

TEST(ShipTracks, LookModeTwoLooksFromThePositionTowardsPositionMinusForward)
{
    TrackFixture f;
    std::vector<Vec3> points = {Vec3(0, 0, 0), Vec3(0, 0, -100), Vec3(0, 0, -200), Vec3(0, 0, -300)};
    f.host.tracks["07860110"] = TrackThrough(points, 300.0f, 2);
    ASSERT_EQ(f.ship.StartPathTrack(7860110), 1);
    // The first step only places the craft; the other five cover about 75 of the path's 300 units,
    // so the checks see a path still running.
    for (int i = 0; i < 6; ++i)
        f.ship.StepPathTrack(0.05f);
    EXPECT_GT(f.ship.direction[0], 0.99f) << "forward is the key's";
    EXPECT_LT(f.ship.worldMatrix.m[2][0], -0.99f) << "the matrix faces position - forward";
}

TEST(ShipTracks, APathIntoAHillStopsAtTheLastFreePositionWithOneSpark)
{
    TrackFixture f;
    f.host.RaiseFrom(1200.0f, 500.0f);
    f.AddForwardPath(7860110, 600.0f);
    ASSERT_EQ(f.ship.StartPathTrack(7860110), 1);
    // Ten seconds is far more than the two the path needs, so the path is over either way. The
    // spark and the final position tell a collision from an ordinary end.
    f.FlyPath(200);
    EXPECT_EQ(f.ship.specialMoveActive, 0);
    EXPECT_EQ(f.ship.pathTrack, nullptr);
    EXPECT_EQ(f.ship.effectState, 0);
    EXPECT_EQ(SparkCount(f.host), 1);
    ASSERT_EQ(f.host.effects.size(), 1u);
    // The probe 8 ahead touched the cliff; the craft stays where it was the frame before.
    const Vec3 spark = f.host.effects[0].second;
    // The ramp up to the cliff starts at x 1160, so no contact can come earlier.
    EXPECT_GE(spark.x, 1160.0f);
    // The spark is 8 ahead of the position that was tried, and the craft keeps an earlier one. For
    // a spark at x 1170 it must therefore be below 1162.011, which fails if the tried position had
    // been taken.
    EXPECT_LT(f.ship.position[0], spark.x - 7.99f + 1e-3f);
    EXPECT_LT(f.ship.position[0], 1200.0f);
    EXPECT_GE(f.host.centred, 1) << "the end centres the cursor";
}

TEST(ShipTracks, AWarpGatePathPassesThroughTheHill)
{
    TrackFixture f;
    f.host.RaiseFrom(1200.0f, 500.0f);
    f.AddForwardPath(1000003, 600.0f);
    // BeginPathTrack only brings in the track. The active flag and the path number, which
    // StartPathTrack sets itself, are filled in by hand below.
    ASSERT_TRUE(f.ship.BeginPathTrack(1000003, 1));
    f.ship.specialMoveActive = 1;
    f.ship.effectState = 1000003;
    // Three seconds for a path of about two, so the craft has time to get well past the cliff.
    f.FlyPath(60);
    EXPECT_GT(f.ship.position[0], 1400.0f);
    EXPECT_EQ(SparkCount(f.host), 0);
}

TEST(ShipTracks, TheMapEdgeAndABlockedCellEndThePathAtTheOldPosition)
{
    {
        TrackFixture f;
        // From here the 600 unit path would lead to x 2900, so it must cross the edge. With steps
        // of about 15 units the last position inside lies close to 2400, and the lower bound of
        // 2350 leaves slack.
        f.ship.SetPos(Vec3(2300, 100, 1000));   // the map ends at 2400
        f.ship.SetWorldMatrix(MatObjectWorld(f.ship.Pos(), f.ship.Dir(), f.ship.UpVec()));
        f.AddForwardPath(7860110, 600.0f);
        ASSERT_EQ(f.ship.StartPathTrack(7860110), 1);
        f.FlyPath(200);
        EXPECT_EQ(f.ship.specialMoveActive, 0);
        EXPECT_LE(f.ship.position[0], 2400.0f);
        EXPECT_GT(f.ship.position[0], 2350.0f);
    }
    {
        // Tiles are stored column by column: index 30 * 60 + k is column 30, row k. Blocking every
        // k makes a strip across the whole map, which the path at z 1000 cannot avoid.
        TrackFixture f;
        // Column 30 (x 1200..1240) is blocked.
        for (int k = 0; k < 60; ++k)
            f.host.terrain.tiles[static_cast<size_t>(30) * 60 + k].byte14 = 2;
        f.AddForwardPath(7860110, 600.0f);
        ASSERT_EQ(f.ship.StartPathTrack(7860110), 1);
        f.FlyPath(200);
        EXPECT_EQ(f.ship.specialMoveActive, 0);
        EXPECT_LT(f.ship.position[0], 1200.0f);
        // The craft reports the kind of the cell that stopped it although it never entered that
        // cell. Unlike the hill, a blocked cell gives no spark.
        EXPECT_EQ(f.ship.tileKind, 2);
        EXPECT_EQ(SparkCount(f.host), 0);
    }
}

TEST(ShipTracks, AWarpObjectPathEndsOnceItLeavesItsRadius)
{
    TrackFixture f;
    f.AddForwardPath(1000002, 800.0f);
    ASSERT_TRUE(f.ship.BeginPathTrack(1000002, 1));
    f.ship.specialMoveActive = 1;
    f.ship.effectState = 1000002;
    f.ship.warpPathStart = Vec3(1000, 100, 1000);
    // The path could run 800 units but ends at the first position more than 150 from its start.
    // Here the craft keeps that new position, unlike at a hill or the map edge, so it ends
    // slightly beyond x 1150.
    f.ship.warpPathDistance = 150.0f;
    f.ship.warpPathActive = 1;
    f.FlyPath(200);
    EXPECT_EQ(f.ship.specialMoveActive, 0);
    EXPECT_EQ(f.ship.warpPathActive, 0);
    EXPECT_FLOAT_EQ(f.ship.warpPathDistance, 0.0f);
    EXPECT_GT(f.ship.position[0], 1150.0f);
    EXPECT_LT(f.ship.position[0], 1200.0f);
}

TEST(ShipTracks, TheCameraTrackStartsBehindAndAboveAndLooksAtTheCraft)
{
    TrackFixture f;
    f.AddForwardPath(1000003, 600.0f);
    // Local +z points behind the craft, so this camera draws back while the craft flies ahead.
    f.host.tracks["08000004"] = TrackThrough({Vec3(0, 0, 0), Vec3(0, 0, 100), Vec3(0, 0, 200)}, 100.0f);
    ASSERT_TRUE(f.ship.BeginPathTrack(1000003, 1));
    ASSERT_TRUE(f.ship.BeginCameraTrack(8000004));
    f.ship.specialMoveActive = 1;
    f.ship.effectState = 1000003;
    f.ship.StepPathTrack(0.05f);
    ASSERT_EQ(f.host.lookAts.size(), 1u);
    const auto& view = f.host.lookAts[0];
    // The first eye position is 100 behind and 100 above the craft at (1000, 100, 1000). The view
    // direction is then (100, -100, 0) normalised, 45 degrees downwards.
    EXPECT_NEAR(view.eye.x, 900.0f, 1e-3f);
    EXPECT_NEAR(view.eye.y, 200.0f, 1e-3f);
    EXPECT_NEAR(view.eye.z, 1000.0f, 1e-3f);
    const Vec3 toCraft = Vec3Normalize(f.ship.Pos() - view.eye, Vec3());
    EXPECT_NEAR(Vec3Dot(view.direction, toCraft), 1.0f, 1e-4f);
    // The up vector stays vertical although the view tilts down, so it is not perpendicular to the
    // view direction.
    EXPECT_GT(view.up.y, 0.99f);
    // A tick of zero seconds updates the hold flag without moving the craft or the camera along
    // their tracks.
    f.ship.Tick(0.0f);
    EXPECT_EQ(f.ship.cameraHold, 1) << "the craft drives the view while its camera track runs";
}

TEST(ShipTracks, EndTracksDuringAFallKeepsBothTracksAndAllState)
{
    TrackFixture f;
    f.AddForwardPath(1000001, 300.0f);
    f.host.tracks["08000004"] = TrackThrough({Vec3(0, 0, 0), Vec3(0, 0, 100)}, 100.0f);
    ASSERT_TRUE(f.ship.BeginPathTrack(1000001, 1));
    ASSERT_TRUE(f.ship.BeginCameraTrack(8000004));
    // Kept so that the checks can prove the same objects survive, not just that some track is
    // present.
    CCinemaTrack* path = f.ship.pathTrack;
    CCinemaTrack* camera = f.ship.cameraTrack;
    // State 2 is the fall, and it has to be set before EndTracks, which then leaves everything
    // alone. Even the cursor is not centred, as an ordinary path end would do.
    f.ship.SetState(2);
    f.ship.effectState = 1000001;
    f.ship.skillPathFlag = 1;
    f.ship.EndTracks();
    EXPECT_EQ(f.ship.pathTrack, path);
    EXPECT_EQ(f.ship.cameraTrack, camera);
    EXPECT_EQ(f.ship.cameraTrackActive, 1);
    EXPECT_EQ(f.ship.effectState, 1000001);
    EXPECT_EQ(f.ship.skillPathFlag, 1);
    EXPECT_EQ(f.host.centred, 0);
}

TEST(ShipTracks, ASecondCameraTrackReplacesTheFirst)
{
    const int before = CountedTrack::alive;
    {
        // The inner scope destroys the craft before the last count is taken.
        TrackFixture f;
        f.host.tracks["08000004"] = TrackThrough({Vec3(0, 0, 0), Vec3(0, 0, 100)}, 100.0f);
        f.host.tracks["08000003"] = TrackThrough({Vec3(0, 0, 0), Vec3(0, 0, 50)}, 100.0f);
        ASSERT_TRUE(f.ship.BeginCameraTrack(8000004));
        ASSERT_TRUE(f.ship.BeginCameraTrack(8000003));
        // The second may take the first's memory: the name tells them apart.
        ASSERT_NE(f.ship.cameraTrack, nullptr);
        // The cast is valid because this host creates no other kind of track.
        EXPECT_EQ(static_cast<CountedTrack*>(f.ship.cameraTrack)->name, "08000003");
        EXPECT_EQ(CountedTrack::alive, before + 1) << "one camera track, the first deleted";
        EXPECT_EQ(f.ship.cameraTrackActive, 1);
    }
    EXPECT_EQ(CountedTrack::alive, before) << "the craft deletes its tracks";
}

TEST(ShipTracks, TheEntrySweepRunsItsCameraAloneAndReturnsToFlightOnce)
{
    TrackFixture f;
    f.host.tracks["08000007"] = TrackThrough({Vec3(0, 0, 0), Vec3(0, -30, 60), Vec3(0, -60, 120)}, 200.0f);
    ASSERT_EQ(f.ship.PlaceEffectAhead(8000007), 1);
    f.ship.pathEndAction = 4;
    f.ship.SetState(1);
    const Vec3 start = f.ship.Pos();
    int frames = 0;
    while (f.ship.moveState == 1 && frames < 200) {
        f.ship.StepScriptedPath(0.05f);
        ++frames;
    }
    EXPECT_EQ(f.ship.moveState, 0);
    EXPECT_EQ(f.ship.cameraTrackActive, 0);
    // The sweep is about 134 units long, two legs of 67, at roughly 10 units a frame, so about 13
    // frames are expected. This bound rules out a sweep that ends at once.
    EXPECT_GT(frames, 5);
    EXPECT_GE(f.host.lookAts.size(), 5u);
    EXPECT_NEAR(f.host.lookAts[0].eye.y, 200.0f, 1e-3f) << "100 above the craft";
    EXPECT_NEAR(f.ship.position[0], start.x, 1e-4f) << "the craft itself stays";
}

TEST(ShipTracks, TheLeaveFlightsEndEndsTheGameOnlyOnce)
{
    TrackFixture f;
    f.host.tracks["08000008"] = TrackThrough({Vec3(0, 0, 0), Vec3(0, 20, 40)}, 200.0f);
    ASSERT_EQ(f.ship.PlaceEffectAhead(8000008), 1);
    f.ship.FollowLeaveTrack();
    // The track is about 45 units long and is over after a few frames. The many steps after that
    // would each show up as a further game end.
    for (int i = 0; i < 100; ++i)
        f.ship.StepScriptedPath(0.05f);
    EXPECT_EQ(f.host.gameEnds, 1);
}

TEST(ShipTracks, TheShotDownFallFollowsItsPath)
{
    TrackFixture f;
    std::vector<Vec3> dive = {Vec3(0, 0, 0), Vec3(0, -20, -60), Vec3(0, -60, -100), Vec3(0, -120, -120)};
    f.host.tracks["01000001"] = TrackThrough(dive, 150.0f);
    f.ship.gaugeTargets[0] = 1000.0f;   // the gauge showed full HP before the notice emptied it
    // At 800 a second the half-second refill below would restore 400 HP if the fall did not hold
    // it back.
    f.ship.gaugeRates[0] = 800.0f;
    f.ship.character.hp = 0.0f;
    f.ship.OnShotDown();
    f.ship.RefillGauges(0.5f);
    EXPECT_EQ(f.ship.character.hp, 0.0f) << "the emptied HP does not climb back while the craft falls";
    EXPECT_EQ(f.ship.moveState, 2);
    ASSERT_NE(f.ship.pathTrack, nullptr);
    EXPECT_EQ(f.ship.specialMoveActive, 0) << "the fall runs in its own state";
    const float startY = f.ship.position[1];
    // Ten frames at speed 150 cover about 75 units, past the first leg, which drops 20. The loop
    // stops early if the craft leaves the falling state.
    for (int i = 0; i < 10 && f.ship.moveState == 2; ++i)
        f.ship.UpdateFlightState(0.05f);
    EXPECT_LT(f.ship.position[1], startY - 5.0f);
    EXPECT_GT(f.ship.position[0], 1000.0f);
}

TEST(ShipTracks, AMapResetDropsBothTracks)
{
    const int before = CountedTrack::alive;
    TrackFixture f;
    f.AddForwardPath(7860110, 300.0f);
    f.host.tracks["08000004"] = TrackThrough({Vec3(0, 0, 0), Vec3(0, 0, 100)}, 100.0f);
    ASSERT_EQ(f.ship.StartPathTrack(7860110), 1);
    ASSERT_TRUE(f.ship.BeginCameraTrack(8000004));
    f.ship.ResetForMap();
    EXPECT_EQ(f.ship.pathTrack, nullptr);
    EXPECT_EQ(f.ship.cameraTrack, nullptr);
    EXPECT_EQ(f.ship.specialMoveActive, 0);
    EXPECT_EQ(f.ship.effectState, 0);
    EXPECT_EQ(f.ship.skillPathFlag, 0);
    // Counted while the fixture is still alive, so it is the reset that deleted the tracks and not
    // the craft's destructor.
    EXPECT_EQ(CountedTrack::alive, before);
}
