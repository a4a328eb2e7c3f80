// The map-object mesh cache on generated towers: the ray questions with their filters,
// sphere tests and tie rule, the ship's six rays, a shot's segment with its surface normal
// and the monsters' placeholders, screen picks, and drawing (alpha-cut objects show what is
// behind them, objects of info kind 4 are not drawn).
#include "../core/TextTextureTestDevice.h"
#include "core/app/GameApp.h"
#include "core/hosts/GameAppUnitWorld.h"
#include "gamedata/InfoCache.h"
#include "gamedata/InfoLock.h"
#include "gamedata/InfoRecords.h"
#include "interface/TextBalloon.h"
#include "interface/UiContext.h"
#include "tools/databuilder/ModelWriter.h"
#include "tools/databuilder/Painter.h"
#include "units/MonsterUnit.h"
#include "units/PlayerShip.h"
#include "world/BodyConditionEffectSet.h"
#include "world/MapObject.h"
#include "world/MapObjectMeshCache.h"
#include "world/MatrixConvert.h"
#include "world/MeshObject.h"
#include "world/MonsterMeshCache.h"
#include "world/Scene.h"
#include "world/TerrainMap.h"
#include "tests/support/InfoCacheHostDefaults.h"

#include <gtest/gtest.h>

#include "core/services/WindowsHeaders.h"
#include <d3dx9.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace mw = modelwriter;

namespace {

constexpr int32_t kTower = 5000001;      // opaque: half sizes (5, 20, 5), standing on its base
constexpr int32_t kLattice = 5000002;    // the same block with transparent bars
constexpr uint32_t kTowerColour = 0x00C03020;
constexpr uint32_t kClear = 0x000000FF;

void WriteBlock(int32_t number, const std::vector<uint8_t>& texture)
{
    mw::Model model;
    mw::Frame root;
    root.name = "Root";
    mw::Material material;
    material.texture = "skin.bmp";
    root.meshes.push_back(mw::MakeBox("Body", {0, 20, 0}, {5, 20, 5}, material));
    model.frames.push_back(root);
    CArchiveWriter w;
    ASSERT_TRUE(mw::AddModel(&w, model, {{"skin.bmp", texture}}));
    char path[64];
    std::snprintf(path, sizeof path, "Res-Obj/%08d.obj", number);
    ASSERT_TRUE(w.WriteFile(path));
}

class MapObjectCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(device_.Create("map object pick test"));
        g_pD3DDevice = device_.device;
        // Map objects draw with the depth test on: give the device a depth buffer.
        ASSERT_EQ(D3D_OK, device_.device->CreateDepthStencilSurface(TestDevice::kWidth, TestDevice::kHeight,
                                                                    D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, TRUE,
                                                                    &depth_, nullptr));
        device_.device->SetDepthStencilSurface(depth_);
        std::filesystem::create_directories("Res-Obj");
        CPainter solid(8, 8, 0xFF000000u | kTowerColour);
        WriteBlock(kTower, WriteBmp32(solid));
        CPainter bars(8, 8, 0xFF000000u | kTowerColour);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; x += 2) {
                bars.Put(x, y, kTowerColour);   // alpha 0
                bars.Put(y, x, kTowerColour);
            }
        WriteBlock(kLattice, WriteBmp32(bars));
        scene_ = std::make_unique<CScene>();
        cache_ = new CMapObjectMeshCache;
        scene_->mapObjectMeshes = cache_;
        cache_->InitDeviceObjects();
        cache_->RestoreDeviceObjects();
    }

    void TearDown() override
    {
        for (CMapObject* o : objects_)
            delete o;
        objects_.clear();
        cache_->InvalidateDeviceObjects();
        cache_->DeleteDeviceObjects();
        delete cache_;
        scene_->mapObjectMeshes = nullptr;
        scene_.reset();
        g_pScene = nullptr;
        g_pD3DDevice = nullptr;
        if (depth_ != nullptr) {
            device_.device->SetDepthStencilSurface(nullptr);
            depth_->Release();
        }
        device_.Destroy();
    }

    // A map object of the model at (x, y, z) facing +z, with its own info record.
    CMapObject* Place(int32_t number, float x, float y, float z, uint8_t solid, uint8_t kind, uint8_t alpha = 0)
    {
        return PlaceFacing(number, {x, y, z}, {0, 0, 1}, {0, 1, 0}, solid, kind, alpha);
    }

    // The same facing `forward` with `up`.
    CMapObject* PlaceFacing(int32_t number, const D3DXVECTOR3& at, const D3DXVECTOR3& forward,
                            const D3DXVECTOR3& up, uint8_t solid, uint8_t kind, uint8_t alpha = 0)
    {
        MapObjectRecord record{};
        record.objectNumber = number;
        std::memcpy(record.position, &at.x, sizeof record.position);
        std::memcpy(record.forward, &forward.x, sizeof record.forward);
        std::memcpy(record.up, &up.x, sizeof record.up);
        CMapObject* object = new CMapObject(record);
        auto info = std::make_unique<MapObjectInfo>();
        *info = MapObjectInfo{};
        info->objectNumber = uint32_t(number);
        info->collision = solid;
        info->kind = kind;
        info->alphaTest = alpha;
        object->info = info.get();
        infos_.push_back(std::move(info));
        objects_.push_back(object);
        return object;
    }

    static D3DXMATRIX Down(const D3DXVECTOR3& from)
    {
        return CMapObjectMeshCache::RayMatrix(from, D3DXVECTOR3(0, -1, 0));
    }

    // Looks at (0, 20, 0) from 100 units in front (-z).
    void LookAtTowers()
    {
        D3DXMATRIX view, projection;
        const D3DXVECTOR3 eye(0, 20, -100), at(0, 20, 0), up(0, 1, 0);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, float(TestDevice::kWidth) / TestDevice::kHeight, 1.0f,
                                   1000.0f);
        device_.device->SetTransform(D3DTS_VIEW, &view);
        device_.device->SetTransform(D3DTS_PROJECTION, &projection);
        device_.device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
    }

    TestDevice device_;
    IDirect3DSurface9* depth_ = nullptr;
    std::unique_ptr<CScene> scene_;
    CMapObjectMeshCache* cache_ = nullptr;
    std::vector<CMapObject*> objects_;
    std::vector<std::unique_ptr<MapObjectInfo>> infos_;
};

TEST_F(MapObjectCache, RaysHitTowerTopsByTheirFiltersAndSphereTests)
{
    CMapObject* tower = Place(kTower, 0, 0, 0, 1, 1);
    ASSERT_NE(tower->mesh, nullptr);
    const float radius = CMapObjectMeshCache::MeshRadius(tower->mesh);
    ASSERT_GT(radius, 20.0f);
    scene_->collisionObjects = {tower};

    // The sphere test: the start must lie within two radii of the base point.
    EXPECT_EQ(cache_->IntersectRay(Down({0, 100, 0}), {0, 100, 0}).index, -1);
    // Straight down from 42 above the base: the top (y 40) at distance 2, normal up.
    RayHit hit = cache_->IntersectRay(Down({0, 42, 0}), {0, 42, 0});
    EXPECT_EQ(hit.index, 0);
    EXPECT_NEAR(hit.distance, 2.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    // Beyond twice the radius the sphere test drops it; the margin widens the test.
    const D3DXVECTOR3 high(0, 2.0f * radius + 1.0f, 0);
    EXPECT_EQ(cache_->IntersectRay(Down(high), high).index, -1);
    hit = cache_->IntersectRayWithMargin(Down(high), high, 50.0f);
    EXPECT_EQ(hit.index, 0);
    EXPECT_NEAR(hit.distance, high.y - 40.0f, 1e-3f);
    // The margin is also the mesh test's reach: a margin of 2 does not pass the sphere test.
    EXPECT_EQ(cache_->IntersectRayWithMargin(Down(high), high, 2.0f).index, -1);
    // The camera's form of the question.
    const float from[3] = {0, 100, 0}, down[3] = {0, -1, 0};
    float t = 0.0f;
    ASSERT_EQ(cache_->IntersectRayWithMargin(from, down, 70.0f, &t), 1);
    EXPECT_NEAR(t, 60.0f, 1e-3f);
    // Aimed past the tower.
    EXPECT_EQ(cache_->IntersectRay(Down({20, 60, 0}), {20, 60, 0}).index, -1);

    // A tower whose solid byte is clear: only IntersectRayAll sees it.
    tower->info = nullptr;
    CMapObject* ghost = Place(kTower, 0, 0, 0, 0, 1);
    scene_->collisionObjects = {ghost};
    EXPECT_EQ(cache_->IntersectRay(Down({0, 100, 0}), {0, 100, 0}).index, -1);
    EXPECT_EQ(cache_->IntersectRayWithMargin(Down({0, 100, 0}), {0, 100, 0}, 100.0f).index, -1);
    // IntersectRayAll makes no sphere test at all.
    hit = cache_->IntersectRayAll(Down({0, 100, 0}), {0, 100, 0});
    EXPECT_EQ(hit.index, 0);
    EXPECT_NEAR(hit.distance, 60.0f, 1e-3f);
    // An object without info is seen by none of them.
    scene_->collisionObjects = {tower};
    EXPECT_EQ(cache_->IntersectRayAll(Down({0, 100, 0}), {0, 100, 0}).index, -1);
}

TEST_F(MapObjectCache, BuildingsUseOneRadiusAndTiesKeepTheEarlierObject)
{
    CMapObject* building = Place(kTower, 0, 0, 0, 1, 9);
    CMapObject* rock = Place(kTower, 0, 0, 0, 1, 1);
    const float radius = CMapObjectMeshCache::MeshRadius(building->mesh);
    const auto west = [](const D3DXVECTOR3& from) { return CMapObjectMeshCache::RayMatrix(from, {-1, 0, 0}); };
    // Level with the middle of the side, 1.5 radii out: the distance to the base point lies
    // between one and two radii.
    const D3DXVECTOR3 start(1.5f * radius, 20, 0);
    const float toBase = D3DXVec3Length(&start);
    ASSERT_GT(toBase, radius);
    ASSERT_LT(toBase, 2.0f * radius);
    scene_->collisionObjects = {building};
    RayHit hit = cache_->IntersectRay(west(start), start);
    EXPECT_EQ(hit.index, 0);
    EXPECT_NEAR(hit.distance, start.x - 5.0f, 1e-3f);
    EXPECT_EQ(cache_->IntersectRayBuilding(west(start), start).index, -1);
    EXPECT_EQ(cache_->IntersectRayNonBuilding(west(start), start).index, -1);
    const D3DXVECTOR3 close(6, 10, 0);
    hit = cache_->IntersectRayBuilding(west(close), close);
    EXPECT_EQ(hit.index, 0);
    EXPECT_NEAR(hit.distance, 1.0f, 1e-3f);

    // Two objects hit at the same distance: the earlier one in the vector wins.
    scene_->collisionObjects = {building, rock};
    EXPECT_EQ(cache_->IntersectRay(west(start), start).index, 0);
    EXPECT_EQ(cache_->IntersectRayNonBuilding(west(start), start).index, 1);
    scene_->collisionObjects = {rock, building};
    EXPECT_EQ(cache_->IntersectRay(west(start), start).index, 0);
    EXPECT_EQ(cache_->IntersectRayNonBuilding(west(start), start).index, 0);
    // A nearer later object replaces the earlier one.
    CMapObject* nearer = Place(kTower, 3, 0, 0, 1, 1);
    scene_->collisionObjects = {rock, nearer};
    hit = cache_->IntersectRay(west(start), start);
    EXPECT_EQ(hit.index, 1);
    EXPECT_NEAR(hit.distance, start.x - 8.0f, 1e-3f);
}

// A shot's step against the scenery: the segment test answers the normal of the face it
// meets, however the object stands.
TEST_F(MapObjectCache, ASegmentAnswersTheNormalOfTheFaceItMeets)
{
    const float half = std::sqrt(0.5f), sin30 = 0.5f, cos30 = std::sqrt(0.75f);
    const struct {
        const char* name;
        D3DXVECTOR3 forward, up;      // how the tower stands
        D3DXVECTOR3 from, direction;  // the segment, 100 long
        D3DXVECTOR3 normal;           // of the face it meets
        float distance;
    } cases[] = {
        // Upright, met from the west: its west side at x = -5.
        {"upright tower", {0, 0, 1}, {0, 1, 0}, {-30, 20, -2}, {1, 0, 0}, {-1, 0, 0}, 25.0f},
        // Turned 45 degrees about y: the segment meets its back, which now faces south-west.
        {"turned tower", {1, 0, 1}, {0, 1, 0}, {-30, 20, -2}, {1, 0, 0}, {-half, 0, -half},
         32.0f - 5.0f / half},
        // Leaning 30 degrees towards +x, met from straight above: its slanted top, where
        // 40 = 20 sin 30 + y cos 30.
        {"leaning tower", {0, 0, 1}, {sin30, cos30, 0}, {20, 60, 0}, {0, -1, 0}, {sin30, cos30, 0},
         60.0f - 30.0f / cos30},
    };
    for (const auto& c : cases) {
        CMapObject* tower = PlaceFacing(kTower, {0, 0, 0}, c.forward, c.up, 1, 1);
        ASSERT_NE(tower->mesh, nullptr) << c.name;
        scene_->nearObjects = {tower};
        const RayHit hit =
            cache_->IntersectSegment(CMapObjectMeshCache::RayMatrix(c.from, c.direction), c.from, 100.0f, nullptr);
        EXPECT_EQ(hit.index, 0) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
        EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-4f) << c.name;
        EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-4f) << c.name;
        EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-4f) << c.name;
        // Aimed past it: nothing.
        const D3DXVECTOR3 beside = c.from + D3DXVECTOR3(0, 0, 20);
        EXPECT_EQ(cache_->IntersectSegment(CMapObjectMeshCache::RayMatrix(beside, c.direction), beside, 100.0f,
                                           nullptr)
                      .index,
                  -1)
            << c.name;
    }
}

namespace placeholders {

// A shot from `from` eastwards past the Hornets' placeholder at the origin, through the
// client's unit world with the shot's target unit.
void ShotsThroughTheUnitWorld(const D3DXVECTOR3& from)
{
    constexpr uint32_t kHornet = 2000200, kHornetModel = 14000200;
    auto app = std::make_unique<CGameApp>();
    app->scene = g_pScene;
    CGameAppUnitWorld world(*app);
    MonsterInfo hornetRecord{};
    hornetRecord.monsterNumber = kHornet;
    hornetRecord.modelNumber = kHornetModel;
    CMonsterUnit hornet, drone;
    hornet.info.monsterNumber = kHornet;
    hornet.record = &hornetRecord;
    hornet.position = Vec3(60, 20, -2);
    drone.info.monsterNumber = 2000300;
    drone.position = Vec3(60, 20, -2);
    const Vec3 start(from.x, from.y, from.z), along(1, 0, 0);
    Vec3 hit(1e9f, 1e9f, 1e9f), normal;
    EXPECT_TRUE(world.IntersectMapObjects(start, along, 100.0f, &drone, &hit, &normal));
    EXPECT_NEAR(hit.x, -5.0f, 1e-3f);
    EXPECT_NEAR(hit.z, -2.0f, 1e-3f);
    EXPECT_NEAR(normal.x, -1.0f, 1e-4f);
    EXPECT_NEAR(normal.y, 0.0f, 1e-4f);
    EXPECT_FALSE(world.IntersectMapObjects(start, along, 100.0f, &hornet, &hit, &normal));
    // A step that ends before the placeholder meets nothing.
    EXPECT_FALSE(world.IntersectMapObjects(start, along, 20.0f, &drone, &hit, &normal));
    app->scene = nullptr;
    app.reset();
    // The application's interface slots pointed into it.
    g_uiContext = UiContext{};
}

}  // namespace placeholders

// The monsters' placeholders (the companions of kind-7 gates, filed in the terrain's
// companion list and listed in the near set too) in a shot's way: a shot at nothing or at
// another monster stops at one; a shot at the monster it stands for, named by the monster's
// number or by its model's, passes it. Through the segment test and through the client's
// unit world with the shot's target unit.
TEST_F(MapObjectCache, APlaceholderStopsShotsExceptThoseAtTheMonsterItStandsFor)
{
    constexpr uint32_t kHornet = 2000200, kHornetModel = 14000200;
    constexpr int32_t kPlaceholder = 90000000 + int32_t(kHornet);
    CPainter grey(8, 8, 0xFF808080u);
    WriteBlock(kPlaceholder, WriteBmp32(grey));
    CNoInfoLock lock;
    CQuietInfoCacheHost host;
    std::vector<uint32_t> a, b, c, d;
    CInfoCache infos(lock, InfoRequestQueues{&a, &b, &c, &d}, host, ".\\");
    MapObjectInfo info{};
    info.objectNumber = uint32_t(kPlaceholder);
    info.collision = 1;
    info.kind = 7;
    ASSERT_NE(infos.StoreMapObjectInfo(&info, sizeof info), nullptr);

    // The loader's companion: the gate's record with the placeholder's number.
    MapObjectRecord record{};
    record.objectNumber = kPlaceholder;
    record.linkedObjectNumber = int32_t(kHornet);
    record.forward[2] = 1.0f;
    record.up[1] = 1.0f;
    auto terrain = std::make_unique<CTerrainMap>(MapListRecord{});
    CMapObject* placeholder = new CMapObject(record);
    terrain->eventCompanionList->AddChild(placeholder);
    ASSERT_EQ(placeholder->isCompanion, 1);
    ASSERT_NE(placeholder->mesh, nullptr);
    scene_->terrain = terrain.get();
    CMapObject* farRock = Place(kTower, 0, 0, 300, 1, 1);
    scene_->nearObjects = {farRock, placeholder};

    const D3DXVECTOR3 from(-30, 20, -2), east(1, 0, 0);
    const D3DXMATRIX ray = CMapObjectMeshCache::RayMatrix(from, east);
    const struct {
        const char* name;
        bool atMonster;
        SegmentTargetMonster monster;
        bool stops;
    } cases[] = {
        {"a shot at nothing", false, {}, true},
        {"a shot at another monster", true, {2000300, 14000300}, true},
        {"a shot at the monster it stands for", true, {kHornet, kHornetModel}, false},
        {"the same before the monster's record arrived", true, {kHornet, 0}, false},
        {"a shot at a monster of the model it shows", true, {2000999, kHornet}, false},
    };
    for (const auto& k : cases) {
        const RayHit hit = cache_->IntersectSegment(ray, from, 100.0f, k.atMonster ? &k.monster : nullptr);
        if (!k.stops) {
            EXPECT_EQ(hit.index, -1) << k.name;
            continue;
        }
        // Answered by the companions' pass (first in the companion list), not by the near
        // set's, where it is second.
        EXPECT_EQ(hit.index, 0) << k.name;
        EXPECT_NEAR(hit.distance, 25.0f, 1e-3f) << k.name;
        EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f) << k.name;
    }

    // The client's unit world with the shot's target unit: the hit point and the normal.
    placeholders::ShotsThroughTheUnitWorld(from);
    scene_->nearObjects.clear();
    scene_->terrain = nullptr;
}

TEST_F(MapObjectCache, ShipRaysCountOnlyHitsShorterThanTheirLength)
{
    auto ship = std::make_unique<CPlayerShip>();
    g_pPlayerShip = ship.get();
    ship->position[0] = 0;
    ship->position[1] = 70;
    ship->position[2] = 0;
    CMapObject* tower = Place(kTower, 0, 0, 0, 1, 1);
    scene_->collisionObjects = {tower};
    // The frames the rays reuse come from an earlier pick with a frame update.
    ASSERT_EQ(cache_->IntersectRay(Down({0, 42, 0}), {0, 42, 0}).index, 0);

    const D3DXVECTOR3 up(0, 1, 0);
    D3DXMATRIX rays[6];
    for (D3DXMATRIX& m : rays)
        m = CMapObjectMeshCache::RayMatrix({0, 70, 0}, up, D3DXVECTOR3(0, 0, 1));   // away from the tower
    const float lengths[6] = {50, 50, 50, 50, 50, 50};
    EXPECT_EQ(cache_->IntersectShipRays(rays, lengths).index, -1);
    rays[2] = Down({0, 100, 0});   // hits at 60: longer than its ray
    EXPECT_EQ(cache_->IntersectShipRays(rays, lengths).index, -1);
    rays[3] = Down({0, 80, 0});    // hits at 40
    RayHit hit = cache_->IntersectShipRays(rays, lengths);
    EXPECT_EQ(hit.index, 3);
    EXPECT_NEAR(hit.distance, 40.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    // The sphere test is measured from the craft with the first length.
    ship->position[1] = 200;
    EXPECT_EQ(cache_->IntersectShipRays(rays, lengths).index, -1);
    g_pPlayerShip = nullptr;
}

TEST_F(MapObjectCache, ScreenPicksReturnTheObjectUnderThePoint)
{
    CMapObject* left = Place(kTower, -30, 0, 0, 0, 1);   // not solid: screen picks still see it
    CMapObject* middle = Place(kTower, 0, 0, 0, 1, 1);
    LookAtTowers();   // after the loads: a model load sets its own projection
    scene_->collisionObjects = {left, middle};
    MapObjectPick pick = cache_->PickObjectAtScreen(TestDevice::kWidth / 2.0f, TestDevice::kHeight / 2.0f);
    EXPECT_EQ(pick.object, middle);
    EXPECT_EQ(pick.hit.index, 1);
    EXPECT_NEAR(pick.hit.distance, 95.0f, 1e-2f);
    EXPECT_NEAR(pick.hit.point.z, -5.0f, 1e-3f);
    EXPECT_NEAR(pick.hit.normal.z, -1.0f, 1e-4f);

    // The left tower's screen point.
    D3DXVECTOR3 screen;
    D3DXMATRIX view, projection, identity;
    device_.device->GetTransform(D3DTS_VIEW, &view);
    device_.device->GetTransform(D3DTS_PROJECTION, &projection);
    D3DXMatrixIdentity(&identity);
    D3DVIEWPORT9 viewport;
    device_.device->GetViewport(&viewport);
    const D3DXVECTOR3 leftFront(-30, 20, -5);
    D3DXVec3Project(&screen, &leftFront, &viewport, &projection, &view, &identity);
    pick = cache_->PickObjectAtScreen(screen.x, screen.y);
    EXPECT_EQ(pick.object, left) << screen.x << "," << screen.y << " " << pick.hit.distance;
    EXPECT_EQ(cache_->PickAtScreen(screen.x, screen.y).index, 0);
    // Between them and in a corner: nothing.
    pick = cache_->PickObjectAtScreen(2.0f, 2.0f);
    EXPECT_EQ(pick.object, nullptr);
    EXPECT_EQ(pick.hit.index, -1);
    EXPECT_EQ(pick.hit.distance, 10000.0f);
}

TEST_F(MapObjectCache, DrawnObjectsShowTheirColourCutOutsAndNothingOfKindFour)
{
    const int cx = TestDevice::kWidth / 2, cy = TestDevice::kHeight / 2;
    struct Case {
        const char* name;
        int32_t model;
        uint8_t kind, alpha;
        int expectColoured, expectClear;   // 1: some pixels of the face region, 0: none
    } cases[] = {
        {"opaque tower", kTower, 1, 0, 1, 0},
        {"lattice drawn alpha-cut", kLattice, 2, 1, 1, 1},
        {"lattice without the alpha byte", kLattice, 2, 0, 1, 0},
        {"info kind 4", kTower, 4, 0, 0, 1},
    };
    for (const Case& c : cases) {
        CMapObject* object = Place(c.model, 0, 0, 0, 1, c.kind, c.alpha);
        LookAtTowers();
        const std::vector<uint32_t> pixels = device_.Frame(kClear, [&] {
            device_.device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
            object->Render();
        });
        ASSERT_EQ(pixels.size(), size_t(TestDevice::kWidth) * TestDevice::kHeight);
        int coloured = 0, clear = 0;
        for (int y = cy - 10; y <= cy + 10; ++y)
            for (int x = cx - 5; x <= cx + 5; ++x) {
                const uint32_t p = pixels[size_t(y) * TestDevice::kWidth + x];
                coloured += p != kClear;
                clear += p == kClear;
            }
        EXPECT_EQ(coloured > 0, c.expectColoured == 1) << c.name << ": " << coloured;
        EXPECT_EQ(clear > 0, c.expectClear == 1) << c.name << ": " << clear;
        EXPECT_EQ(coloured + clear, 21 * 11) << c.name;
        const uint32_t centre = pixels[size_t(cy) * TestDevice::kWidth + cx];
        if (c.expectColoured && !c.expectClear) {
            for (int shift : {0, 8, 16})
                EXPECT_NEAR(int((centre >> shift) & 0xFF), int((kTowerColour >> shift) & 0xFF), 8)
                    << c.name << std::hex << " centre " << centre;
        }
        DWORD blending = TRUE;
        device_.device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blending);
        EXPECT_EQ(blending, DWORD(FALSE)) << c.name << ": blending restored";
    }
}

TEST_F(MapObjectCache, NamesGetBalloonsAndMasksFollowTheirRecords)
{
    struct Case {
        const char* name;
        int32_t bit;
        uint64_t mask;
    } cases[] = {
        {"Relay Tower", 40, uint64_t(1) << 40},
        {"", 0, 1},
        {"Outpost", 63, uint64_t(1) << 63},
        {"Outpost", 64, 0},   // outside 0..63: no bit
        {"Outpost", -1, 0},
    };
    for (const Case& c : cases) {
        MapObjectRecord record{};
        record.objectNumber = kTower;
        record.forward[2] = 1.0f;
        record.up[1] = 1.0f;
        record.bodyConditionBit = c.bit;
        std::strncpy(record.name, c.name, sizeof record.name - 1);
        CMapObject object(record);
        EXPECT_EQ(object.bodyConditionMask, c.mask) << c.bit;
        if (c.name[0] == 0) {
            EXPECT_EQ(object.balloon, nullptr);
            EXPECT_EQ(object.firstChild, nullptr);
        } else {
            ASSERT_NE(object.balloon, nullptr) << c.name;
            EXPECT_EQ(object.firstChild, object.balloon);
            EXPECT_STREQ(object.balloon->text, c.name);
            EXPECT_EQ(object.balloon->colour, 0x0000FF00u);
        }
        // Without an effect set a body condition changes nothing.
        object.AddBodyCondition(0x10, 0x1);
        EXPECT_EQ(object.bodyConditionMask, c.mask);
    }

    // A name filling the whole field is cut to 39 characters and ends in a zero.
    MapObjectRecord record{};
    record.objectNumber = kTower;
    record.forward[2] = 1.0f;
    record.up[1] = 1.0f;
    std::memset(record.name, 'N', sizeof record.name);
    CMapObject full(record);
    EXPECT_EQ(std::strlen(full.name), sizeof full.name - 1);

    // With an effect set the words are ORed into the mask.
    CMapObject withSet(record);
    withSet.effectSet = new CBodyConditionEffectSet;
    withSet.AddBodyCondition(0x10, 0x1);
    EXPECT_EQ(withSet.bodyConditionMask, 1u | 0x10u | (uint64_t(1) << 32));
}

// The own craft's rays against the monsters around it: the monster cache's models placed by
// each monster's own matrix, the state filter, the sphere test from the craft and the rule
// that the first qualifying hit ends the walk.
TEST_F(MapObjectCache, MonsterRaysStopAtTheFirstMonsterHitWithinItsRay)
{
    auto ship = std::make_unique<CPlayerShip>();
    g_pPlayerShip = ship.get();
    ship->position[0] = 0;
    ship->position[1] = 70;
    ship->position[2] = 0;
    CMonsterMeshCache monsters;
    CMeshObject* mesh = monsters.GetMesh(kTower);
    ASSERT_NE(mesh, nullptr);
    MonsterInfo record{};
    record.modelNumber = uint32_t(kTower);
    auto place = [&](uint16_t clientIndex, float x, float y, float z, int32_t state) {
        auto* monster = new CMonsterUnit;   // the scene deletes its monsters
        monster->clientIndex = clientIndex;
        monster->record = &record;
        monster->state = state;
        monster->position = Vec3{x, y, z};
        monster->worldMatrix = MatIdentity();
        monster->worldMatrix.m[3][0] = x;
        monster->worldMatrix.m[3][1] = y;
        monster->worldMatrix.m[3][2] = z;
        scene_->monsters[clientIndex] = monster;
        return monster;
    };
    CMonsterUnit* first = place(5, 0, 0, 0, 0);
    // The rays reuse the frame matrices of an earlier pick with a frame update.
    mesh->worldMatrix = ToD3DMatrix(first->worldMatrix);
    ASSERT_LT(mesh->IntersectRay(Down({0, 42, 0}), 0, 42, 0, 10000.0f, 1, 0).distance, 10000.0f);

    const D3DXVECTOR3 up(0, 1, 0);
    D3DXMATRIX rays[6];
    for (D3DXMATRIX& m : rays)
        m = CMapObjectMeshCache::RayMatrix({0, 70, 0}, up, D3DXVECTOR3(0, 0, 1));   // away from the tower
    const float lengths[6] = {50, 50, 50, 50, 50, 50};
    float radius = -1.0f;
    int32_t clientIndex = 77;
    EXPECT_EQ(monsters.IntersectMonstersAroundShip(rays, lengths, &radius, &clientIndex).index, -1);
    EXPECT_EQ(clientIndex, 0);
    EXPECT_EQ(radius, -1.0f);
    rays[2] = Down({0, 100, 0});   // hits at 60: longer than its ray
    EXPECT_EQ(monsters.IntersectMonstersAroundShip(rays, lengths, &radius, &clientIndex).index, -1);
    rays[3] = Down({0, 80, 0});    // hits at 40
    RayHit hit = monsters.IntersectMonstersAroundShip(rays, lengths, &radius, &clientIndex);
    EXPECT_EQ(hit.index, 3);
    EXPECT_NEAR(hit.distance, 40.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_EQ(clientIndex, 5);
    EXPECT_FLOAT_EQ(radius, mesh->modelRadius);
    EXPECT_GT(radius, 20.0f);

    // Only states 0, 4, 5 and 6 can be flown into.
    const struct {
        int32_t state;
        int32_t index;
    } states[] = {{1, -1}, {2, -1}, {3, -1}, {4, 3}, {5, 3}, {6, 3}, {7, -1}, {8, -1}};
    for (const auto& c : states) {
        first->state = c.state;
        EXPECT_EQ(monsters.IntersectMonstersAroundShip(rays, lengths, &radius, &clientIndex).index, c.index)
            << "state " << c.state;
    }
    first->state = 0;

    // The sphere test is measured from the craft: model radius + the first length.
    ship->position[1] = 200;
    EXPECT_EQ(monsters.IntersectMonstersAroundShip(rays, lengths, &radius, &clientIndex).index, -1);
    ship->position[1] = 70;

    // Walked by client index: a hit on the first monster ends the search although a later
    // one stands nearer along the same ray; its position is the last collided one.
    first->clientIndex = 2;
    scene_->monsters.erase(5);
    scene_->monsters[2] = first;
    place(3, 0, 20, 0, 0);
    ship->lastCollidedMonster = Vec3(9, 9, 9);
    hit = monsters.IntersectMonstersAroundShip(rays, lengths, &radius, &clientIndex);
    EXPECT_EQ(hit.index, 3);
    EXPECT_EQ(clientIndex, 2);
    EXPECT_NEAR(hit.distance, 40.0f, 1e-3f);
    const auto collidedAt = [&](float x, float y, float z) {
        const Vec3& at = ship->lastCollidedMonster;
        return at.x == x && at.y == y && at.z == z;
    };
    EXPECT_TRUE(collidedAt(0, 0, 0)) << "the own craft keeps where it stood";
    // Without the first, the nearer one answers.
    first->state = 1;
    hit = monsters.IntersectMonstersAroundShip(rays, lengths, &radius, &clientIndex);
    EXPECT_EQ(clientIndex, 3);
    EXPECT_TRUE(collidedAt(0, 20, 0));
    // A monster without a record has no model.
    scene_->monsters[3]->record = nullptr;
    EXPECT_EQ(monsters.IntersectMonstersAroundShip(rays, lengths, &radius, &clientIndex).index, -1);
    g_pPlayerShip = nullptr;
}

}  // namespace
