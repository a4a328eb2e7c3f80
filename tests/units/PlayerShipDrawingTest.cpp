// The own craft's drawing decisions natively: when the model is drawn, the inventory
// preview's placement, the ground shadow's corners and the pose refresh.
#include "OwnCraftTestHost.h"
#include "core/services/ArchiveWriter.h"
#include "core/services/GameRules.h"
#include "gamedata/InfoRecords.h"
#include "units/PlayerShip.h"
#include "world/BodyConditionEffectSet.h"
#include "world/EffectManager.h"
#include "world/ObjectInfoFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Checks when and where CPlayerShip draws itself, using a host that answers with fixed camera,
// screen, ground and ray values and records every model or mesh it is asked to draw along with its
// world matrix. A test sets fields on the host and the ship, calls Render, SetEngineEffects,
// ProbeTerrainAround or UpdateModelAndCamera, and compares the records or the ship's own fields.
// The records grow from call to call unless a test clears them, so many checks look at the last
// entry. Host and ship last for a whole test, and later steps build on the settings of earlier
// ones.
class DrawingHost : public RecordingCraftHost {
public:
    // The ground at 100 lies between the water level of 50 and the craft's height of 130, so by
    // default the ground decides where the shadow lies.
    TerrainData terrain = FlatTerrain(10, 100.0f);
    bool terrainOn = true;
    bool firstPerson = false;
    int state = 7;
    int width = 800, height = 600;
    bool inventoryShown = false;
    // A box-shaped object: top at `objectTop` for x below `objectEdgeX`; none below -1000.
    float objectTop = -10000.0f;
    // The edge starts so far out that an object covers the whole map until a test moves it in.
    float objectEdgeX = 1.0e9f;
    std::vector<int> drawnModels;
    std::vector<Mat4> drawnWorlds;
    std::vector<int> previewModels;
    std::vector<Mat4> previewWorlds;

    // Follows the same switch as MapHasTerrain, so the two answers cannot contradict each other.
    const TerrainData* Terrain() override { return terrainOn ? &terrain : nullptr; }
    bool MapHasTerrain() override { return terrainOn; }
    float WaterLevel() override { return 50.0f; }
    bool CameraFirstPerson() override { return firstPerson; }
    int GameState() override { return state; }
    void ScreenSize(int* w, int* h) override
    {
        *w = width;
        *h = height;
    }
    bool InventoryWindowShown() override { return inventoryShown; }
    void DrawCraftModel(int model, const Mat4& world) override
    {
        drawnModels.push_back(model);
        drawnWorlds.push_back(world);
    }
    // Answers true, so the ship takes the preview model as drawn and can go on to what follows it.
    bool DrawPreviewModel(int model, const Mat4& world) override
    {
        previewModels.push_back(model);
        previewWorlds.push_back(world);
        return true;
    }
    bool DrawPreviewMesh(const char* name, const Mat4& world) override
    {
        askedMeshes.push_back(name);
        flameWorlds.push_back(world);
        return true;
    }
    bool CharacterMode() override { return characterMode; }
    const ItemInfo* ShopPreviewArmour() override { return shopArmour; }
    std::vector<std::string> askedMeshes;
    std::vector<Mat4> flameWorlds;
    bool characterMode = false;
    const ItemInfo* shopArmour = nullptr;
    bool CameraEye(Vec3* eye) override
    {
        *eye = Vec3(200, 130, 160);
        return true;
    }
    // Adds 1 to x and 2 to z, so swapped or untouched coordinates are noticed: the craft at (200,
    // 130, 200) gives 201 and 202.
    bool WorldToScreen(const Vec3& point, int* x, int* y, int* depth) override
    {
        *x = int(point.x) + 1;
        *y = int(point.z) + 2;
        *depth = 77;
        return true;
    }
    float RayMapObjects(MapObjectRay kind, const Vec3& origin, const Vec3& direction, Vec3*) override
    {
        // Only a ray going down from at or above the top and left of the edge hits. The result is
        // a plain height difference, which is the distance for a unit ray straight down: from 130
        // onto a top at 120 it is 10. Other ray kinds miss.
        if (kind != MapObjectRay::WithMargin || objectTop < -1000.0f || direction.y >= 0.0f || origin.x >= objectEdgeX || origin.y < objectTop)
            return kNoRayHit;
        return origin.y - objectTop;
    }
};

class ShipDrawing : public ::testing::Test {
protected:
    // Declared before the ship, so it is destroyed after it, and the ship's host pointer stays
    // valid for the ship's whole life.
    DrawingHost host;
    CPlayerShip ship;
    void SetUp() override
    {
        ship.host = &host;
        ship.character.unitKind = 1;
        ship.craftModel = 12010100;
        ship.SetPos(Vec3(200, 130, 200));
        ship.SetDir(Vec3(0, 0, 1));
        ship.SetUp(Vec3(0, 1, 0));
        ship.side = Vec3(1, 0, 0);
        // Built from position, direction and up, so it has to follow the setters above; earlier,
        // it would hold the pose from before them.
        ship.SetWorldMatrix(MatObjectWorld(ship.Pos(), ship.Dir(), ship.UpVec()));
        ship.unitSize = 10.0f;
    }
};

// Sends the zero point through the matrix, which leaves its translation: the place where a model
// drawn with it stands.
Vec3 Origin(const Mat4& m)
{
    return Vec3TransformCoord(Vec3(0, 0, 0), m);
}

TEST_F(ShipDrawing, ModelIsDrawnInThirdPersonOrOnATrackOrInTheCity)
{
    // The rows pin down which rule wins. An active track draws even in first person with skillMode
    // 2, and state 9 draws in first person too. In third person skillMode 2 hides the model, while
    // skillMode 1 does not.
    struct Case {
        bool firstPerson;
        uint8_t skillMode;
        int32_t track;
        int state;
        bool drawn;
    } cases[] = {
        {false, 0, 0, 7, true},  {true, 0, 0, 7, false}, {false, 2, 0, 7, false},
        {true, 2, 1, 7, true},   {true, 0, 0, 9, true},  {false, 1, 0, 8, true},
    };
    for (const Case& c : cases) {
        // Only the model list is emptied per case. The worlds pile up, so the check after the loop
        // reads the last one, which belongs to the final row, a drawn case.
        host.drawnModels.clear();
        host.firstPerson = c.firstPerson;
        host.state = c.state;
        ship.skillMode = c.skillMode;
        ship.cameraTrackActive = c.track;
        ship.Render();
        EXPECT_EQ(host.drawnModels.size(), c.drawn ? 1u : 0u)
            << c.firstPerson << " " << int(c.skillMode) << " " << c.track << " " << c.state;
    }
    ASSERT_FALSE(host.drawnWorlds.empty());
    const Vec3 at = Origin(host.drawnWorlds.back());
    EXPECT_FLOAT_EQ(at.x, 200.0f);
    EXPECT_FLOAT_EQ(at.z, 200.0f);
    EXPECT_EQ(host.drawnModels.back(), 12010100);
}

TEST_F(ShipDrawing, PreviewPlacementByWidthAndFacility)
{
    // The offsets a and b are given before scaling. State 8 adds 5.17 and 12.37, and the wider
    // screens add a further correction: at 1024 these are +14 and -8. Width 640 has no values of
    // its own and expects those of 800.
    struct Case {
        int width, state;
        float a, b, scale;
    } cases[] = {
        {800, 7, -32.6498f, -2.19998f, 0.0189f},
        {800, 8, 5.17f - 32.6498f, 12.37f - 2.19998f, 0.0189f},
        {1024, 7, -45.1496f, -11.05f, 0.0154f},
        {1024, 8, 5.17f - 45.1496f + 14.0f, 12.37f - 11.05f - 8.0f, 0.0154f},
        {1280, 8, 5.17f - 66.4496f + 33.0f, 12.37f - 13.35f - 24.0f, 0.0114f},
        {1600, 7, -66.7996f, -12.85f, 0.0119f},
        {1600, 8, 5.17f - 66.7996f + 40.5f, 12.37f - 12.85f - 35.0f, 0.0119f},
        {640, 8, 5.17f - 32.6498f, 12.37f - 2.19998f, 0.0189f},
    };
    for (const Case& c : cases) {
        // Yaw and pitch are 0, so the matrix has no rotation and its diagonal can be compared with
        // the bare scales below.
        const Mat4 w = CPlayerShip::PreviewWorldMatrix(c.width, c.state, 0.0f, 0.0f);
        const Vec3 at = Origin(w);
        // For 800 and state 7 this is -32.6498 x 0.0189, about -0.617. The offset is multiplied by
        // the scale, so changing a scale moves the preview as well as resizing it.
        EXPECT_NEAR(at.x, c.a * c.scale, 1e-5f) << c.width << " " << c.state;
        EXPECT_NEAR(at.y, c.b * c.scale, 1e-5f) << c.width << " " << c.state;
        // Depth uses a scale that is 0.002 larger than the other two: at 800 it is 33.35 x 0.0209,
        // about 0.697.
        EXPECT_NEAR(at.z, 33.35f * (c.scale + 0.002f), 1e-5f) << c.width << " " << c.state;
        EXPECT_NEAR(w.m[0][0], c.scale, 1e-7f);
        EXPECT_NEAR(w.m[2][2], c.scale + 0.002f, 1e-7f);
    }
    // Pitch about x first, then yaw about y: the model's +z axis ends up along
    // (sin yaw cos pitch, -sin pitch, cos yaw cos pitch) before the scale.
    const float yaw = -0.65f, pitch = -0.55f;
    const Mat4 w = CPlayerShip::PreviewWorldMatrix(800, 7, yaw, pitch);
    const Vec3 z = Vec3TransformNormal(Vec3(0, 0, 1), w);
    EXPECT_NEAR(z.x, std::sin(yaw) * std::cos(pitch) * 0.0189f, 1e-6f);
    EXPECT_NEAR(z.y, -std::sin(pitch) * 0.0189f, 1e-6f);
    // The scale is applied after the rotation, so the larger z factor belongs to the world's z
    // axis. Scaling before the rotation would put it on all three components of this vector.
    EXPECT_NEAR(z.z, std::cos(yaw) * std::cos(pitch) * (0.0189f + 0.002f), 1e-6f);
}

TEST_F(ShipDrawing, PreviewDrawsOnlyWithItsWindowAndLagsInsideAFacility)
{
    // Two conditions are needed, the enabled flag and the shown window. Each is tried without the
    // other before both are set, so neither can be dropped unnoticed.
    ship.previewEnabled = 1;
    ship.SetEngineEffects();
    EXPECT_TRUE(host.previewModels.empty()) << "the inventory window is not shown";
    EXPECT_EQ(ship.previewActive, 0);

    host.inventoryShown = true;
    ship.previewEnabled = 0;
    ship.SetEngineEffects();
    EXPECT_TRUE(host.previewModels.empty()) << "the preview is not enabled";

    ship.previewEnabled = 1;
    // Three different numbers at index 2 show a mixed-up axis or a wrong attachment index.
    ship.attachMatrices[2] = MatTranslation(1, 2, 3);   // the model's own third point
    ship.SetEngineEffects();
    ASSERT_EQ(host.previewModels.size(), 1u);
    EXPECT_EQ(ship.previewActive, 1);
    EXPECT_EQ(ship.previewModelShown, 12010100);
    const Mat4 w = CPlayerShip::PreviewWorldMatrix(800, 7, ship.previewYaw, ship.previewPitch);
    // Compared byte for byte, so the stored matrix must come from the same function with the same
    // width, state and angles; a nearly equal one fails.
    EXPECT_EQ(std::memcmp(&ship.previewWorld, &w, sizeof w), 0);
    const Vec3 attach = Origin(ship.previewAttachMatrices[2]);
    // The attachment point is placed on the model first and then moved by the preview's world
    // matrix. The other order would leave the offset of (1, 2, 3) unscaled.
    const Vec3 expected = Vec3TransformCoord(Vec3(1, 2, 3), w);
    EXPECT_NEAR(attach.x, expected.x, 1e-6f);
    EXPECT_NEAR(attach.y, expected.y, 1e-6f);

    // Inside a facility the shop's model stays the one shown.
    host.state = 8;
    // The model changes while the state is 8. The new number is drawn, but previewModelShown keeps
    // 12010100, the one noted outside the facility.
    ship.craftModel = 12010200;
    ship.SetEngineEffects();
    EXPECT_EQ(host.previewModels.back(), 12010200);
    EXPECT_EQ(ship.previewModelShown, 12010100);
}

// The preview draws the gear's flame mesh with the model where the model's engine
// condition (4) carries the gear's flame effect, and nothing of it otherwise.
TEST_F(ShipDrawing, PreviewDrawsTheGearsFlameWhereTheEngineConditionCarriesIt)
{
    host.inventoryShown = true;
    ship.previewEnabled = 1;
    char flameEffect[16];
    // The number comes from the same game rules the ship uses, so the test holds no file name of
    // its own. A zero, up to ten digits, the ending and the closing null fill the 16 bytes exactly
    // at most.
    std::snprintf(flameEffect, sizeof flameEffect, "0%u.eff", GetGearEffectFileNumber(1));
    char flameMesh[16];
    std::snprintf(flameMesh, sizeof flameMesh, "0%u.obj", GetGearMeshFileNumber(1));
    const float zero[3] = {0, 0, 0};
    struct Case {
        const char* what;
        const char* effect;   // the engine condition's effect; null: no engine condition
        bool flame;
    } cases[] = {{"the gear's flame", flameEffect, true},
                 {"another effect", "01000004.eff", false},
                 {"no engine condition", nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CObjectInfoEntryWriter entry;
        // Every case has this condition, so the set is never empty. The last case therefore tests
        // a missing engine condition and not a missing set.
        entry.AddCondition(0x80);
        entry.AddEffect(0, "01000080.eff", zero, zero);
        if (c.effect != nullptr) {
            entry.AddCondition(0x4);
            entry.AddEffect(1, c.effect, zero, zero);
        }
        const std::vector<uint8_t> bytes = entry.Build();
        // The ship holds a plain pointer, so the set of the previous round is deleted before it is
        // replaced. In the first round this is a delete of null, which does nothing.
        delete ship.effectSet;
        ship.effectSet = new CBodyConditionEffectSet;
        ASSERT_EQ(ship.effectSet->LoadEntry(bytes.data(), bytes.size()), 1);
        // Emptied per case so that a flame drawn in the first round is not counted in the later
        // ones. The preview worlds are kept, and the check below takes the last.
        host.askedMeshes.clear();
        host.flameWorlds.clear();
        ship.SetEngineEffects();
        ASSERT_FALSE(host.previewWorlds.empty());
        if (c.flame) {
            EXPECT_EQ(host.askedMeshes, std::vector<std::string>{flameMesh});
            ASSERT_EQ(host.flameWorlds.size(), 1u);
            // The flame gets exactly the matrix of the model drawn in the same call; any
            // difference would let it drift off the engine as the preview turns.
            EXPECT_EQ(std::memcmp(&host.flameWorlds[0], &host.previewWorlds.back(), sizeof(Mat4)), 0);
        } else {
            EXPECT_TRUE(host.askedMeshes.empty());
            EXPECT_TRUE(host.flameWorlds.empty());
        }
    }
    delete ship.effectSet;
    // The set is gone, so the pointer must not be left for the ship's later clean-up to find.
    ship.effectSet = nullptr;
}

// On foot the preview places the worn effects by the armour's gear model (its near
// variant): the four points of that model's attachment condition (0x20); inside a shop
// by the armour the shop shows.
TEST_F(ShipDrawing, OnFootThePreviewTakesTheArmourModelsAttachmentPoints)
{
    // Two armours with different points, so the test can tell whose model was looked up.
    const uint32_t worn = 7010010, shown = 7010020;
    CEffectManager manager;
    CArchiveWriter archive;
    for (uint32_t armour : {worn, shown}) {
        CObjectInfoEntryWriter entry;
        entry.AddCondition(0x20);
        for (int k = 0; k < 4; ++k) {
            char name[16];
            std::snprintf(name, sizeof name, "0000000%d.eff", k);
            // The x value is the point's index and the y value tells the armour, 1 for the worn
            // one and 2 for the shop's. A single coordinate check thus shows both the order and
            // the source.
            const float at[3] = {float(k), armour == worn ? 1.0f : 2.0f, 0.0f};
            const float ahead[3] = {float(k), armour == worn ? 1.0f : 2.0f, 1.0f};
            entry.AddEffect(0, name, at, ahead);
        }
        const std::vector<uint8_t> bytes = entry.Build();
        char model[16];
        // The entry's name is the model number padded to eight digits. The lookup goes by that
        // name, so the arguments here have to match the variant the preview asks for.
        std::snprintf(model, sizeof model, "%08u", GetUnitModelNumber(2, armour, 1, 0));
        ASSERT_TRUE(archive.AddEntry(model, bytes.data(), bytes.size()));
    }
    // The manager loads by path, so the archive goes through a real file in the test's temporary
    // folder, which is removed at the end.
    const std::string path = ::testing::TempDir() + "units-preview-points.inf";
    ASSERT_TRUE(archive.WriteFile(path));
    ASSERT_TRUE(manager.LoadObjectInfo(path.c_str()));

    ItemInfo wornRecord = {}, shownRecord = {};
    wornRecord.itemNumber = wornRecord.modelNumber = worn;
    shownRecord.itemNumber = shownRecord.modelNumber = shown;
    host.inventoryShown = true;
    host.characterMode = true;
    ship.previewEnabled = 1;
    host.items[kEquipArmour] = wornRecord;
    // The item record and the worn mark are separate in the host; both are set so that the armour
    // counts as put on.
    host.worn[kEquipArmour] = true;
    ship.attachMatrices[3] = MatTranslation(9, 9, 9);   // the model's own points do not count on foot
    ship.SetEngineEffects();
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(Origin(ship.attachSource[k]).x, float(k)) << k;
        EXPECT_FLOAT_EQ(Origin(ship.attachSource[k]).y, 1.0f) << k;
    }
    // State 8 and the shop's armour are set together. The worn armour stays on, so a y of 2 shows
    // that the shop's choice goes before it.
    host.state = 8;
    host.shopArmour = &shownRecord;
    ship.SetEngineEffects();
    EXPECT_FLOAT_EQ(Origin(ship.attachSource[1]).y, 2.0f) << "the shop's armour";
    // Just the character mode changes here: the state is still 8 and both armours are still there.
    // The return to x 9 shows that the craft's own points depend on the mode alone.
    host.characterMode = false;
    ship.SetEngineEffects();
    EXPECT_FLOAT_EQ(Origin(ship.attachSource[3]).x, 9.0f) << "in the craft its own points";
    host.worn[kEquipArmour] = false;
    std::remove(path.c_str());
}

TEST_F(ShipDrawing, ShadowCornersLieOnTheGroundAndObjects)
{
    ship.ProbeTerrainAround();
    EXPECT_EQ(ship.shadowOn, 1);
    // Vertex order: c3, c0, c2, c1 with c0 = p + (F - S) r.
    const Vec3 expected[4] = {{190, 100, 190}, {190, 100, 210}, {210, 100, 190}, {210, 100, 210}};
    // With the craft at (200, 200), forward along z, side along x and r = 10, c0 is (200 - 10, 200
    // + 10) = (190, 210), which is the second entry. The order matters because the corners are
    // drawn as a strip.
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(ship.shadowCorners[k].x, expected[k].x) << k;
        EXPECT_FLOAT_EQ(ship.shadowCorners[k].y, expected[k].y) << k;
        EXPECT_FLOAT_EQ(ship.shadowCorners[k].z, expected[k].z) << k;
    }

    // Upside down: the same footprint.
    ship.SetUp(Vec3(0, -1, 0));
    // With the side turned to -x the plain formula would put the second corner at x 210. The
    // expected corners are unchanged, so the probe has to make up for the roll, or the strip would
    // be mirrored.
    ship.side = Vec3(-1, 0, 0);
    ship.ProbeTerrainAround();
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(ship.shadowCorners[k].x, expected[k].x) << k;
        EXPECT_FLOAT_EQ(ship.shadowCorners[k].z, expected[k].z) << k;
    }
    ship.SetUp(Vec3(0, 1, 0));
    ship.side = Vec3(1, 0, 0);

    // An object whose top is higher than the ground lifts every corner onto it.
    host.objectTop = 120.0f;
    ship.ProbeTerrainAround();
    for (const Vec3& corner : ship.shadowCorners)
        EXPECT_FLOAT_EQ(corner.y, 120.0f);

    // Half over a tall building: the torn shadow falls back to the flat square.
    host.objectTop = 125.0f;
    // The roof now ends at the craft's x, so the two corners left of 200 lie at 125 and the two
    // right of it on the ground at 100.
    host.objectEdgeX = 200.0f;
    // The corners are 10 apart on each axis and 25 apart in height: the root of 100 + 100 + 625 is
    // 28.7, and the limit is 6 x 5 = 30.
    ship.unitSize = 5.0f;   // diagonals of 28.7 units, below 6 x size
    ship.ProbeTerrainAround();
    EXPECT_FLOAT_EQ(ship.shadowCorners[0].y, 125.0f) << "a short diagonal keeps the roof corner";
    EXPECT_FLOAT_EQ(ship.shadowCorners[3].y, 100.0f);
    // The height gap of 25 alone now exceeds the limit of 6 x 1 = 6. The fallback puts every
    // corner at the craft's own height of 130, even those that had found a surface.
    ship.unitSize = 1.0f;   // diagonals of 25.2 units, more than 6 x size
    ship.ProbeTerrainAround();
    for (const Vec3& corner : ship.shadowCorners)
        EXPECT_FLOAT_EQ(corner.y, 130.0f);

    // No terrain and no object collision: no shadow.
    host.terrainOn = false;
    // Both sources of a surface have to be off; with object collision on, the probe could still
    // look for object tops.
    ship.objectCollisionOn = 0;
    ship.ProbeTerrainAround();
    EXPECT_EQ(ship.shadowOn, 0);
}

TEST_F(ShipDrawing, ShadowOverWaterAndWithoutTerrain)
{
    // A water tile under the craft with the ground below the water level: the corners rise
    // to the water.
    host.terrain = FlatTerrain(10, 30.0f);
    // Every tile is made water, so each corner finds it whichever tile it falls on. The ground at
    // 30 is below the level of 50, so the higher water surface must win.
    for (TerrainTile& tile : host.terrain.tiles)
        tile.type = 1;
    ship.ProbeTerrainAround();
    for (const Vec3& corner : ship.shadowCorners)
        EXPECT_FLOAT_EQ(corner.y, 50.0f);

    // A map without terrain: the corners keep the craft's height, and no object top lies
    // higher than that, so there is no shadow.
    host.terrainOn = false;
    ship.objectCollisionOn = 1;
    // There is an object under the craft, but its top at 90 is below the 130 the corners start
    // from, so it does not count as a surface to lie on.
    host.objectTop = 90.0f;
    ship.ProbeTerrainAround();
    EXPECT_EQ(ship.shadowOn, 0);
    EXPECT_FLOAT_EQ(ship.shadowCorners[0].y, 130.0f);
}

TEST_F(ShipDrawing, PoseRefreshSetsScreenPointDistanceAndClearsContacts)
{
    // A ship untouched by SetUp shows the values a new craft starts with, before any probe has
    // run.
    const CPlayerShip fresh;
    EXPECT_FLOAT_EQ(fresh.unitSize, 15.0f);
    EXPECT_EQ(fresh.shadowOn, 1);

    // 12.5 is neither the starting 15 nor the fixture's 10, so the corner checked at the end
    // proves that the current size was used.
    ship.unitSize = 12.5f;
    // The first and the fourth counter are set, so clearing just the first one would be noticed.
    ship.contactCounters[0] = 3;
    ship.contactCounters[3] = 1;
    ship.UpdateModelAndCamera(0.016f);
    EXPECT_EQ(ship.screenX, 201);
    EXPECT_EQ(ship.screenY, 202);
    EXPECT_EQ(ship.screenDepth, 77);
    // The camera eye is at z 160 and the craft at z 200 with the same x and height, so the
    // distance is 40.
    EXPECT_FLOAT_EQ(ship.cameraDistance, 40.0f);
    for (uint8_t counter : ship.contactCounters)
        EXPECT_EQ(counter, 0);
    EXPECT_EQ(ship.shadowOn, 1);
    // The corner at 187.5 shows that the pose refresh also runs the ground probe, so the shadow
    // follows the craft without a separate call.
    EXPECT_FLOAT_EQ(ship.shadowCorners[1].x, 200.0f - 12.5f);
}

}  // namespace
