// Entering a map through the real application object, as the entry handlers do: the craft's
// map is set, the map-loading thread runs while state-6 frames render, then state 7 draws
// the world. Every check reads the captured back buffer (saved as BMPs beside the test
// log); expected colours are computed from the map sources and the lighting and fog rules.
#include "tests/core/FrameworkTestSupport.h"
#include "tests/core/GameAppTestSupport.h"
#include "tests/support/NativeTools.h"
#include "tests/support/ClientTestHarness.h"
#include "tests/support/StandinLauncher.h"

#include "core/app/GameApp.h"
#include "core/services/GameRules.h"
#include "core/services/KeySettings.h"
#include "gamedata/InfoRecords.h"
#include "interface/GameOptions.h"
#include "interface/MainInterface.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "tools/databuilder/MapWriter.h"
#include "units/PlayerShip.h"
#include "world/GameCamera.h"
#include "world/MapLoadThread.h"
#include "world/Scene.h"
#include "world/TerrainMap.h"
#include "world/TerrainQuadTree.h"
#include "world/SceneRules.h"
#include "world/WorldMaps.h"
#include "tests/world/WorldMapApp.h"

#include <gtest/gtest.h>

#include "core/services/WindowsHeaders.h"
#include <d3dx9.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The mean colour of a rectangle.
uint32_t Mean(const std::vector<uint32_t>& p, int x0, int y0, int x1, int y1)
{
    double sum[3] = {};
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n) {
            const Rgb c = Split(p[size_t(y) * kWidth + x]);
            sum[0] += c.r;
            sum[1] += c.g;
            sum[2] += c.b;
        }
    return uint32_t(sum[0] / n + 0.5) << 16 | uint32_t(sum[1] / n + 0.5) << 8 | uint32_t(sum[2] / n + 0.5);
}

double Deviation(const std::vector<uint32_t>& p, int x0, int y0, int x1, int y1)
{
    const Rgb m = Split(Mean(p, x0, y0, x1, y1));
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n) {
            const int d = Split(p[size_t(y) * kWidth + x]).g - m.g;
            sum += double(d) * d;
        }
    return std::sqrt(sum / n);
}

// The row below which the terrain starts in a column (the first pixel that is not the
// clear colour, from the top); -1 when the column is all clear.
int TerrainTop(const std::vector<uint32_t>& p, int x, uint32_t clear)
{
    for (int y = 0; y < kHeight; ++y)
        if (p[size_t(y) * kWidth + x] != clear)
            return y;
    return -1;
}

// The colour just below the terrain's top, in the column whose top lies lowest (the far
// edge of the terrain, not a nearer hill).
uint32_t FarEdgeColour(const std::vector<uint32_t>& p, uint32_t clear, int* row, int* column = nullptr)
{
    int bestX = -1, bestTop = -1;
    for (int x = 40; x < kWidth - 40; x += 8) {
        const int top = TerrainTop(p, x, clear);
        if (top > bestTop && top < kHeight - 10) {
            bestTop = top;
            bestX = x;
        }
    }
    *row = bestTop;
    if (column != nullptr)
        *column = bestX;
    return bestX < 0 ? 0xFFFFFFFF : p[size_t(bestTop + 1) * kWidth + bestX];
}

class WorldMap : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = SampleFolder("map-run");
        recipesRead_ = recipes_.Read();
    }
    static std::string folder_;
    static Recipes recipes_;
    static bool recipesRead_;
};
std::string WorldMap::folder_;
Recipes WorldMap::recipes_;
bool WorldMap::recipesRead_ = false;

TEST_F(WorldMap, FieldMapLoadsAndDrawsLitFoggedGroundAndAnimatedWater)
{
    ASSERT_FALSE(folder_.empty()) << "the data builder did not make the sample set";
    ASSERT_TRUE(recipesRead_);
    const MapRecipe* recipe = mapwriter::FindRecipe(recipes_.recipes, 3001);
    ASSERT_NE(recipe, nullptr);

    World world;
    ASSERT_TRUE(world.Start(folder_));
    CGameApp& app = world.app;
    g_fixedTick = 1000;
    app.scene->clockBaseTick = 1000;
    app.scene->clockBaseSeconds = 5000;   // full day
    // On the plateau, facing the lake.
    ASSERT_TRUE(world.Enter(3001, recipe->plateauX, 450.0f, recipe->plateauZ + 200.0f));

    // After the load.
    CTerrainMap* terrain = app.scene->terrain;
    EXPECT_EQ(terrain->grid.tileCountX, 256);
    EXPECT_EQ(terrain->grid.tileCountZ, 256);
    EXPECT_EQ(app.scene->mapKind, 3);
    EXPECT_EQ(app.scene->gridCellsX, 86);
    EXPECT_EQ(app.scene->gridCellsZ, 86);
    EXPECT_NE(terrain->quadTree, nullptr);
    EXPECT_EQ(terrain->waterFramesLoaded, 40);
    EXPECT_EQ(terrain->effectTable.size(), 3u);
    D3DLIGHT9 light{};
    BOOL enabled = FALSE;
    for (DWORD slot : {4u, 5u}) {
        ASSERT_EQ(D3D_OK, app.device->GetLight(slot, &light));
        app.device->GetLightEnable(slot, &enabled);
        EXPECT_TRUE(enabled) << slot;
        EXPECT_FLOAT_EQ(light.Position.x, slot == 4 ? 8000.0f : 8600.0f);
    }
    for (DWORD slot : {6u, 7u}) {
        app.device->GetLightEnable(slot, &enabled);
        EXPECT_FALSE(enabled) << slot;
    }

    // Settle: the weather transition to the map's range and the camera's look-at blend.
    for (int i = 0; i < 60; ++i)
        world.Step(0.1f);
    EXPECT_FLOAT_EQ(app.scene->viewDistance, 4000.0f);
    // The sample map has a sky: the top of the frame is the dome, not the clear colour.
    const std::vector<uint32_t> sky = world.Capture("world-day-sky");
    ASSERT_EQ(sky.size(), size_t(kWidth) * kHeight);
    EXPECT_NE(sky[size_t(5) * kWidth + kWidth / 2], app.scene->clearColor);
    // The ground checks below find the terrain's far edge against the clear colour, so the
    // dome is left out of their frames (restored before the world ends).
    struct SkyAside {
        CScene* scene;
        CSkyDome* dome;
        ~SkyAside() { scene->skyDome = dome; }
    } skyAside{app.scene, app.scene->skyDome};
    app.scene->skyDome = nullptr;
    world.Step(0.02f);
    std::vector<uint32_t> day = world.Capture("world-day");
    ASSERT_EQ(day.size(), size_t(kWidth) * kHeight);

    // The near ground: the plateau's band colour, lit by the day sun (no fog this near).
    const uint32_t plateau = mapwriter::BandColour(recipes_.bands, recipe->plateauHeight);
    D3DXVECTOR3 sunDirection(0.0f, -1000.0f, 300.0f);
    D3DXVec3Normalize(&sunDirection, &sunDirection);
    const float diffuse[3] = {recipe->dayLight[0], recipe->dayLight[1], recipe->dayLight[2]};
    const float ambient[3] = {recipe->dayLight[3], recipe->dayLight[4], recipe->dayLight[5]};
    const uint32_t litPlateau = mapwriter::LitColour(plateau, diffuse, ambient, -sunDirection.y);
    EXPECT_TRUE(Near(Mean(day, 340, 560, 460, 590), litPlateau)) << "near ground";
    // Low over the ground the detail texture shows.
    EXPECT_GT(Deviation(day, 340, 560, 460, 590), 3.0);

    // The far edge of the terrain is the day fog colour, with the clear colour above.
    const uint32_t clear = app.scene->clearColor;
    int edge = 0, column = 0;
    EXPECT_TRUE(Near(FarEdgeColour(day, clear, &edge, &column), 0xB0A090)) << "far edge at row " << edge;
    ASSERT_GT(edge, 100);
    EXPECT_EQ(day[size_t(edge - 5) * kWidth + column], clear);

    // The lake: blue-dominant pixels below the horizon that change with the water frame,
    // while the ground stays as it was.
    std::vector<size_t> lake;
    for (int y = edge + 2; y < 540; ++y)
        for (int x = 100; x < 700; ++x) {
            const Rgb c = Split(day[size_t(y) * kWidth + x]);
            if (c.b > c.r + 20 && c.b > c.g + 10)
                lake.push_back(size_t(y) * kWidth + x);
        }
    ASSERT_GT(lake.size(), 500u) << "no lake in view";
    const uint8_t frame = app.scene->terrain->waterFrame;
    world.Step(0.1f);   // the water's 0.1 s frame timer runs out within this step
    world.Step(0.02f);
    ASSERT_NE(frame, app.scene->terrain->waterFrame);
    const std::vector<uint32_t> next = world.Capture("world-day-water");
    size_t changed = 0;
    for (size_t i : lake)
        changed += day[i] != next[i];
    EXPECT_GT(changed, lake.size() / 2);
    for (int y = 560; y < 590; ++y)
        for (int x = 340; x < 460; ++x)
            ASSERT_EQ(day[size_t(y) * kWidth + x], next[size_t(y) * kWidth + x]) << "ground changed at " << x << "," << y;

    // Night and dusk fog colours at the same far edge.
    struct Clock { uint32_t seconds; uint32_t fog; const char* name; } clocks[] = {
        {2000, 0x302418, "world-night"},
        {300, 0x706254, "world-dusk"},
    };
    for (const Clock& c : clocks) {
        app.scene->clockBaseSeconds = c.seconds;
        world.Step(0.05f);
        const std::vector<uint32_t> shot = world.Capture(c.name);
        int row = 0;
        EXPECT_TRUE(Near(FarEdgeColour(shot, clear, &row), c.fog)) << c.name << " at row " << row;
    }
    app.scene->clockBaseSeconds = 5000;

    // Weather 2 narrows the view to 400 within 5 s; weather 0 sets 640 at once.
    app.scene->weather = 2;
    for (int i = 0; i < 52; ++i)
        world.Step(0.1f);
    EXPECT_FLOAT_EQ(app.scene->viewDistance, 400.0f);
    app.scene->weather = 0;
    world.Step(0.05f);
    EXPECT_FLOAT_EQ(app.scene->viewDistance, 640.0f);
    EXPECT_EQ(app.scene->weatherActive, 0);
}

TEST_F(WorldMap, GroundImagesFaceTheirSquaresAndTheDetailFadesHigh)
{
    ASSERT_TRUE(recipesRead_);
    const std::string folder = SampleFolder("map-orientation");
    ASSERT_FALSE(folder.empty());
    // A flat fixture map in place of 3001: sixteen ground images of distinct colours.
    MapRecipe flat;
    flat.mapNumber = 3001;
    flat.waterLevel = -100.0f;
    flat.dayLight[0] = flat.dayLight[1] = flat.dayLight[2] = 0.5f;
    flat.dayLight[3] = flat.dayLight[4] = flat.dayLight[5] = 0.5f;
    for (int n = 0; n < 16; ++n)
        flat.squareColours.push_back(uint32_t(0x101010 + (n & 3) * 0x3C0000 + (n >> 2) * 0x003C00 + n * 0x000008));
    const mapwriter::MapArchives archives = mapwriter::BuildMapArchives(flat, recipes_.bands, MapExtras{});
    ASSERT_TRUE(archives.data.WriteFile(folder + "\\Res-Map\\3001.dat"));
    ASSERT_TRUE(archives.ground.WriteFile(folder + "\\Res-Map\\3001.map"));
    ASSERT_TRUE(archives.pictures.WriteFile(folder + "\\Res-Map\\3001.tex"));

    World world;
    ASSERT_TRUE(world.Start(folder));
    CGameApp& app = world.app;
    g_fixedTick = 0;
    app.scene->clockBaseSeconds = 5000;
    ASSERT_TRUE(world.Enter(3001, 5120.0f, 100.0f, 5120.0f));
    // No fog and no view limit; the craft holds the view, which looks straight down.
    app.scene->SetFog(0, 90000.0f, 100000.0f);
    app.scene->weatherTimer = 0.001f;
    app.ship->cameraHold = 1;
    app.camera->SetLookAt(D3DXVECTOR3(5120.0f, 9000.0f, 5120.0f), D3DXVECTOR3(0, -1, 0), D3DXVECTOR3(0, 0, 1));
    // Long enough for the fade into the field to end.
    for (int i = 0; i < 40; ++i)
        world.Step(0.1f);
    const std::vector<uint32_t> top = world.Capture("world-orientation");
    ASSERT_EQ(top.size(), size_t(kWidth) * kHeight);

    // Each square's centre shows its own image: the lit colour nearest to the pixel.
    struct Square { int tileX, tileZ, image; } squares[] = {{0, 0, 12}, {192, 192, 3}, {192, 0, 15}, {0, 192, 0}};
    for (const Square& s : squares) {
        const float centre[3] = {(s.tileX + 32) * 40.0f, 0.0f, (s.tileZ + 32) * 40.0f};
        int x = 0, y = 0, depth = 0;
        app.WorldToScreen(centre, kWidth, kHeight, &x, &y, &depth);
        ASSERT_GT(depth, 0);
        ASSERT_TRUE(x >= 0 && x < kWidth && y >= 0 && y < kHeight) << x << "," << y;
        const uint32_t pixel = Mean(top, x - 2, y - 2, x + 3, y + 3);
        int nearest = -1, best = 1 << 30;
        for (int n = 0; n < 16; ++n) {
            const Rgb e = Split(mapwriter::LitColour(flat.squareColours[size_t(n)], flat.dayLight, flat.dayLight + 3, 0.958f));
            const Rgb a = Split(pixel);
            const int d = (e.r - a.r) * (e.r - a.r) + (e.g - a.g) * (e.g - a.g) + (e.b - a.b) * (e.b - a.b);
            if (d < best) {
                best = d;
                nearest = n;
            }
        }
        EXPECT_EQ(nearest, s.image) << "square at tiles " << s.tileX << "," << s.tileZ;
        EXPECT_EQ(CTerrainQuadTree::GroundImageNumber(s.tileX, s.tileZ), s.image);
    }

    // The detail texture: on while the craft flies below the square's top + 600, off above.
    const float centre[3] = {1280.0f, 0.0f, 1280.0f};
    int cx = 0, cy = 0, depth = 0;
    app.WorldToScreen(centre, kWidth, kHeight, &cx, &cy, &depth);
    const double low = Deviation(top, cx - 20, cy - 20, cx + 20, cy + 20);
    app.ship->position[1] = 700.0f;
    world.Step(0.05f);
    const std::vector<uint32_t> high = world.Capture("world-orientation-high");
    const double above = Deviation(high, cx - 20, cy - 20, cx + 20, cy + 20);
    EXPECT_GT(low, 3.0);
    EXPECT_LT(above, 1.0);
}

TEST_F(WorldMap, MissingFilesEndTheGameWithTheirTexts)
{
    struct Case { const char* file; const char* text; } cases[] = {
        {"Res-Map\\3001.dat", "Resource file error. Please close the program and reinstall."},
        {"Res-Map\\ms.wok", "Failed to load(standard) the map file. Program will be terminated!"},
    };
    for (const Case& c : cases) {
        const std::string folder = SampleFolder("map-missing");
        ASSERT_FALSE(folder.empty());
        ASSERT_TRUE(DeleteFileA((folder + "\\" + c.file).c_str()));
        World world;
        ASSERT_TRUE(world.Start(folder));
        EXPECT_FALSE(world.Enter(3001, 3000.0f, 450.0f, 3000.0f));
        EXPECT_TRUE(world.app.fatalPending) << c.file;
        EXPECT_STREQ(world.app.fatalText, c.text) << c.file;
        if (world.app.scene != nullptr) {
            EXPECT_EQ(world.app.scene->terrain, nullptr);
        }
    }
}

// A map the game-info cache file has no record of: the loading thread's lookup of the
// record ends the game (its map files are all there). The window closes, and the box
// after the main loop tells the player to reinstall.
TEST_F(WorldMap, AMapTheCacheFileHasNoRecordOfEndsTheGame)
{
    const std::string folder = SampleFolder("map-record-missing");
    ASSERT_FALSE(folder.empty());
    // A cache file whose only map record is 1001: a map block (kind 6) with one record.
    std::string cache(8 + 140, '\0');
    cache[0] = 6;
    cache[4] = 1;
    cache[8] = char(1001 & 0xFF);
    cache[9] = char(1001 >> 8);
    ASSERT_TRUE(WriteFileBytes(folder + "\\Res-Tex\\omi.tex", cache));
    MessageBoxWatcher boxes;
    World world;
    ASSERT_TRUE(world.Start(folder));
    EXPECT_FALSE(world.Enter(3001, 3000.0f, 450.0f, 3000.0f));
    EXPECT_TRUE(world.app.fatalPending);
    EXPECT_STREQ(world.app.fatalText, "Resource file error. Please close the program and reinstall.");
    // The fatal close ended the window (and with it the loop) from the loading thread.
    for (int i = 0; i < 100 && world.app.mainWindow != nullptr; ++i) {
        World::Pump();
        Sleep(20);
    }
    EXPECT_EQ(world.app.mainWindow, nullptr);
    world.app.ShowFatalText();
    const std::vector<SeenMessageBox> seen = boxes.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Quorvan Online");
    EXPECT_EQ(seen[0].text, "Resource file error. Please close the program and reinstall.");
}

TEST_F(WorldMap, ADeviceResetAskedForDuringTheLoadWaitsForIt)
{
    ASSERT_FALSE(folder_.empty());
    World world;
    ASSERT_TRUE(world.Start(folder_));
    CGameApp& app = world.app;
    app.ship->mapIndex = 3001;
    app.SetGameState(GAMESTATE_LOADING);
    // The render holds the lock while the loader waits for it: the reset comes first.
    EnterCriticalSection(&app.lock);
    ASSERT_TRUE(app.StartMapLoader(new CMapLoadThread));
    LeaveCriticalSection(&app.lock);
    app.InvalidateDeviceObjects();
    EXPECT_FALSE(app.mapLoader->IsStarted());
    EXPECT_NE(app.scene->terrain, nullptr);
    EXPECT_EQ(S_OK, app.RestoreDeviceObjects());
}

// The follow camera's clearance: a point less than 10 units above the ground (or, over
// water, above the water level) at any of its four probes is too low.
TEST_F(WorldMap, TheCameraKeepsTenUnitsAboveGroundAndWater)
{
    ASSERT_FALSE(folder_.empty());
    ASSERT_TRUE(recipesRead_);
    const MapRecipe* recipe = mapwriter::FindRecipe(recipes_.recipes, 3001);
    ASSERT_NE(recipe, nullptr);
    World world;
    ASSERT_TRUE(world.Start(folder_));
    CGameApp& app = world.app;
    ASSERT_TRUE(world.Enter(3001, recipe->plateauX, 450.0f, recipe->plateauZ));
    CGameCamera& camera = *app.camera;

    // On the flat plateau, 30 units beside the craft: the probes all stand on the plateau.
    const float px = recipe->plateauX + 30.0f, pz = recipe->plateauZ;
    const float ground = GetCameraGroundHeight(D3DXVECTOR3(px, 0.0f, pz));
    for (const D3DXVECTOR3& probe : {D3DXVECTOR3(px + 10, 0, pz), D3DXVECTOR3(px - 10, 0, pz),
                                     D3DXVECTOR3(px, 0, pz + 10), D3DXVECTOR3(px, 0, pz - 10)})
        ASSERT_NEAR(GetCameraGroundHeight(probe), ground, 0.01f);
    // The probes lie 10 units along and across the line from the craft: level with the
    // point, that line is horizontal. (From above, the nearer probe is 10 units lower.)
    auto lowAt = [&](float x, float y, float z) {
        app.ship->position[1] = y;
        return camera.IsBelowGroundClearance(D3DXVECTOR3(x, y, z));
    };
    EXPECT_TRUE(lowAt(px, ground + 9.5f, pz));
    EXPECT_FALSE(lowAt(px, ground + 10.5f, pz));
    app.ship->position[1] = ground + 60.0f;
    EXPECT_TRUE(camera.IsBelowGroundClearance(D3DXVECTOR3(px, ground + 15.0f, pz)));

    // Over the lake the water level counts, not the lake bottom below it.
    const float lx = recipe->lakeX, lz = recipe->lakeZ, water = recipe->waterLevel;
    ASSERT_LT(GetCameraGroundHeight(D3DXVECTOR3(lx, 0.0f, lz)), water - 10.0f);
    EXPECT_TRUE(lowAt(lx, water + 9.5f, lz));
    EXPECT_FALSE(lowAt(lx, water + 10.5f, lz));
}

// The glow's grey level darkens the map's fog colours by up to a fifth.
TEST_F(WorldMap, TheGlowsGreyLevelDarkensTheFog)
{
    ASSERT_FALSE(folder_.empty());
    World world;
    ASSERT_TRUE(world.Start(folder_));
    CGameApp& app = world.app;
    app.ship->mapIndex = 3001;
    const MapInfo* map = GameMaps().GetMapInfo(3001);
    ASSERT_NE(map, nullptr);
    uint32_t fogs[2];
    std::memcpy(fogs, reinterpret_cast<const uint8_t*>(map) + offsetof(MapInfo, fogColor), sizeof fogs);
    CScene& scene = *app.scene;
    g_fixedTick = 0;
    scene.tickSource = FixedTick;
    scene.clockBaseTick = 0;
    struct Case { uint32_t seconds; int grey; uint32_t expected; } cases[] = {
        {5000, 0, fogs[0]},
        {5000, 255, DarkenFogColour(fogs[0], 255)},
        {2000, 255, DarkenFogColour(fogs[1], 255)},
        {2000, 100, DarkenFogColour(fogs[1], 100)},
    };
    static int grey = 0;
    scene.darkeningSource = [] { return grey; };
    for (const Case& c : cases) {
        grey = c.grey;
        scene.clockBaseSeconds = c.seconds;
        scene.UpdateDayClock();
        EXPECT_EQ(scene.fogColour, c.expected) << c.seconds << " " << c.grey;
    }
    EXPECT_EQ(DarkenFogColour(0xB0A090, 255), 0x8C8073u);   // the sample day fog, a fifth darker
    scene.darkeningSource = nullptr;
}

// What the scene's draw hooks see of the device: the order of the draws, lights 2 and 3
// around the walking avatar's selection, each walking avatar a little in front of the one
// before without depth writes, translucent units left for the late pass.
struct DrawRecord {
    std::string what;
    BOOL light2 = FALSE, light3 = FALSE, depthWrites = TRUE;
    float depthBias = 0.0f;
};
std::vector<DrawRecord> g_draws;
CNodeBase* g_selection = nullptr;
int g_secondWeaponKind = 0;

void Record(const std::string& what)
{
    DrawRecord r;
    r.what = what;
    IDirect3DDevice9* device = g_pD3DDevice;
    device->GetLightEnable(2, &r.light2);
    device->GetLightEnable(3, &r.light3);
    DWORD value = 0;
    device->GetRenderState(D3DRS_ZWRITEENABLE, &value);
    r.depthWrites = value != 0;
    device->GetRenderState(D3DRS_DEPTHBIAS, &value);
    std::memcpy(&r.depthBias, &value, sizeof value);
    g_draws.push_back(r);
}

class ProbeUnit : public CNodeBase {
public:
    explicit ProbeUnit(std::string name) : name_(std::move(name)) {}
    void Render() override { Record(name_); }
private:
    std::string name_;
};

TEST_F(WorldMap, SceneDrawsUnitsAvatarsAndTargetsInItsOrder)
{
    ASSERT_FALSE(folder_.empty());
    World world;
    ASSERT_TRUE(world.Start(folder_));
    CGameApp& app = world.app;
    app.ship->mapIndex = 3001;
    CScene& scene = *app.scene;
    g_pGameOptions->words[kOptionDetail] = 1;
    g_draws.clear();

    CScene::DrawHooks& hooks = scene.drawHooks;
    hooks.monsterModel = [](CMonsterUnit* m) { Record("monster " + std::to_string(m->clientIndex)); };
    hooks.ownCraft = [] { Record("own craft"); };
    hooks.avatar = [](CNodeBase* unit) {
        Record(unit == nullptr ? "own avatar"
                               : "avatar " + std::to_string(static_cast<COtherCharacter*>(unit)->clientIndex));
    };
    hooks.showsAvatar = [](COtherCharacter* c) { return int(c->clientIndex % 2); };
    hooks.characterUnit = [](COtherCharacter* c) { Record("character " + std::to_string(c->clientIndex)); };
    hooks.avatarSelection = [] { return g_selection; };
    hooks.secondWeaponKind = [] { return g_secondWeaponKind; };
    hooks.groundTarget = [] { Record("ground target"); };
    // The boards use one bias step of their own; what follows lies in front of them.
    hooks.signBoards = [](float* bias) {
        Record("sign boards");
        *bias -= 0.00002f;
    };
    std::unique_ptr<CMainInterface> mainInterface;
    if (g_pMainInterface == nullptr)
        mainInterface = std::make_unique<CMainInterface>();

    CMonsterUnit monster;
    monster.clientIndex = 10005;
    scene.monsterListB = {&monster};
    COtherCharacter walker1, walker3, flyer, faded;
    walker1.clientIndex = 51;
    walker3.clientIndex = 53;
    flyer.clientIndex = 52;
    faded.clientIndex = 54;
    faded.opacity = 100;       // neither drawn here nor in the unit list
    scene.characterListB = {&walker1, &flyer, &walker3, &faded};
    ProbeUnit distant("far unit"), picked("picked unit");
    g_selection = &picked;
    scene.unitDrawList = {&distant, &picked, &faded};
    g_secondWeaponKind = 102;

    scene.Render();
    std::vector<std::string> order;
    for (const DrawRecord& r : g_draws)
        order.push_back(r.what);
    const std::vector<std::string> expected = {"monster 10005", "sign boards", "own craft", "avatar 51",
                                               "character 52", "avatar 53", "far unit", "picked unit",
                                               "ground target"};
    EXPECT_EQ(order, expected);
    ASSERT_EQ(g_draws.size(), expected.size());
    // Boards start at no bias; avatars: no depth writes, the bias lowered by 0.00002 for
    // each, below what the boards used.
    EXPECT_FLOAT_EQ(g_draws[1].depthBias, 0.0f);
    EXPECT_FALSE(g_draws[3].depthWrites);
    EXPECT_FLOAT_EQ(g_draws[3].depthBias, -0.00004f);
    EXPECT_TRUE(g_draws[4].depthWrites);
    EXPECT_FLOAT_EQ(g_draws[4].depthBias, 0.0f);
    EXPECT_FALSE(g_draws[5].depthWrites);
    EXPECT_FLOAT_EQ(g_draws[5].depthBias, -0.00006f);
    // Only the selection is drawn with lights 2 and 3, and they are off again after it.
    EXPECT_FALSE(g_draws[6].light2 || g_draws[6].light3);
    EXPECT_TRUE(g_draws[7].light2 && g_draws[7].light3);
    EXPECT_FALSE(g_draws[8].light2 || g_draws[8].light3);
    EXPECT_EQ(scene.lateDrawList, std::vector<CNodeBase*>{&faded});

    // The application's late pass draws what the scene left for it, in its order, the
    // selection with lights 2 and 3, and leaves them off.
    g_draws.clear();
    scene.lateDrawList = {&picked, &distant};
    app.RenderLateObjects();
    order.clear();
    for (const DrawRecord& r : g_draws)
        order.push_back(r.what);
    EXPECT_EQ(order, (std::vector<std::string>{"picked unit", "far unit"}));
    ASSERT_EQ(g_draws.size(), 2u);
    EXPECT_TRUE(g_draws[0].light2 && g_draws[0].light3);
    EXPECT_FALSE(g_draws[1].light2 || g_draws[1].light3);
    BOOL lightOn = TRUE;
    app.device->GetLightEnable(2, &lightOn);
    EXPECT_FALSE(lightOn);

    // Walking: the own avatar instead of the craft, in front of the rest; no detail means
    // no monsters and no characters; a weapon of another kind has no ground target.
    g_draws.clear();
    app.characterMode = TRUE;
    g_pGameOptions->words[kOptionDetail] = 0;
    g_secondWeaponKind = 7;
    app.ship->opacity = 255;
    scene.Render();
    order.clear();
    for (const DrawRecord& r : g_draws)
        order.push_back(r.what);
    EXPECT_EQ(order, (std::vector<std::string>{"sign boards", "own avatar", "far unit", "picked unit"}));
    ASSERT_EQ(g_draws.size(), 4u);
    EXPECT_FALSE(g_draws[1].depthWrites);
    EXPECT_FLOAT_EQ(g_draws[1].depthBias, -0.00004f);

    // A translucent own craft is not drawn through the cache; without a main interface
    // there are no boards.
    g_draws.clear();
    app.characterMode = FALSE;
    app.ship->opacity = 200;
    scene.unitDrawList.clear();
    CMainInterface* kept = g_pMainInterface;
    g_pMainInterface = nullptr;
    scene.Render();
    g_pMainInterface = kept;
    EXPECT_TRUE(g_draws.empty());

    scene.monsterListB.clear();
    scene.characterListB.clear();
    scene.unitDrawList.clear();
    scene.lateDrawList.clear();
    hooks = CScene::DrawHooks{};
}

}  // namespace
