// The game camera's input and follow rules and the scene's unit bookkeeping, without a
// device: pitch and zoom refusals, the shake's length, the eye's 60-unit bound, the yaw
// return, the city view's clamps, the screen projection's guards, the one-dead-unit-per-
// frame rule, the unit grid's filing and the unit look-up by client index.
#include "core/app/GameApp.h"
#include "gamedata/AttackCountdown.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "frontend/TutorialManager.h"
#include "world/EffectBearingObject.h"
#include "world/EffectObject.h"
#include "world/Object3D.h"
#include "world/GameCamera.h"
#include "world/Scene.h"
#include "world/SceneRules.h"

#include <gtest/gtest.h>

#include <memory>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app_.ship = new CPlayerShip;
        app_.camera = camera_ = new CGameCamera;
        ship_ = app_.ship;
        ship_->position[0] = 1000.0f;
        ship_->position[1] = 300.0f;
        ship_->position[2] = 1000.0f;
        camera_->SetView(D3DXVECTOR3(1000, 300, 1000), D3DXVECTOR3(0, 0, 1), 0.24153846f, 30.0f);
        camera_->view.SetProjParams(D3DX_PI / 3.0f, 4.0f / 3.0f, 1.0f, 100000.0f);
    }
    void Tick(float dt)
    {
        app_.elapsedTime = dt;
        camera_->Tick();
    }
    CGameApp app_;
    CGameCamera* camera_ = nullptr;
    CPlayerShip* ship_ = nullptr;
};

TEST_F(CameraTest, PitchTurnsWithinAQuarterTurnAndRefusesBeyond)
{
    struct Case { float height, distance; int32_t delta; float expectedAngle; bool refused; } cases[] = {
        {30, 30, 10, 0.785398f + 0.1f, false},
        {30, 30, 0x1FFFF, 0.785398f - 0.01f, false},   // low 16 bits: -1
        {30, 30, 78, 0.785398f + 0.78f, false},
        {30, 30, 80, 0.785398f, true},                   // reaches 90 degrees: refused
        {30, 30, -236, 0.785398f, true},                 // -90 degrees and beyond
        {0, 30, 10, 0.0f, true},                         // no height: no angle to turn
        {30, 0, 10, 0.0f, true},
    };
    for (const Case& c : cases) {
        camera_->baseHeight = c.height;
        camera_->baseDistance = c.distance;
        camera_->AddPitch(c.delta);
        if (c.refused) {
            EXPECT_FLOAT_EQ(camera_->height, c.height) << c.delta;
            EXPECT_FLOAT_EQ(camera_->distance, c.distance) << c.delta;
            continue;
        }
        EXPECT_NEAR(std::atan2(camera_->height, camera_->distance), c.expectedAngle, 1e-4f) << c.delta;
        EXPECT_NEAR(std::hypot(camera_->height, camera_->distance), std::hypot(c.height, c.distance), 1e-3f);
    }
}

TEST_F(CameraTest, ZoomKeepsTheAngleAndRefusesTheLimits)
{
    app_.elapsedTime = 0.1f;   // 30 units a step
    struct Case { float distance, height; int32_t wheel; float distanceAfter, heightAfter; } cases[] = {
        {30, 30, 120, 60, 60},       // equal: the distance leads, the height follows
        {30, 15, -120, 0, 0},        // 30 - 30 = 0 < 10: refused
        {40, 20, -120, 10, 5},
        {980, 490, 1, 0, 0},         // 1010 > 1000: refused
        {20, 100, 1, 26, 130},       // the height is larger: it leads
        {0, 30, 1, 0, 0},            // no distance: refused
    };
    for (const Case& c : cases) {
        camera_->distance = c.distance;
        camera_->height = c.height;
        camera_->Zoom(c.wheel);
        const bool refused = c.distanceAfter == 0.0f;
        EXPECT_FLOAT_EQ(camera_->distance, refused ? c.distance : c.distanceAfter) << c.distance << "," << c.height;
        EXPECT_FLOAT_EQ(camera_->height, refused ? c.height : c.heightAfter) << c.distance << "," << c.height;
    }
}

TEST_F(CameraTest, AShakeLastsSixHundredSeventyFiveMillisecondsAndEndsTheLag)
{
    for (int i = 0; i < 40; ++i)
        Tick(0.1f);
    camera_->Shake();
    camera_->StartCollisionJolt();
    EXPECT_GE(camera_->shakePattern, 1);
    EXPECT_LE(camera_->shakePattern, 7);
    int frames = 0;
    while (camera_->shakePattern != 0 && frames < 400) {
        Tick(0.005f);
        ++frames;
    }
    EXPECT_NEAR(frames * 0.005f, 0.675f, 0.006f);
    EXPECT_EQ(camera_->lookAtLagActive, 0);
    // From the next frame on the amplitude runs as the booster vibration's clock.
    EXPECT_FLOAT_EQ(camera_->shakeAmplitude, 0.25f);
    Tick(0.005f);
    EXPECT_FLOAT_EQ(camera_->shakeAmplitude, 10.75f);
}

TEST_F(CameraTest, TheFollowEyeStaysWithinSixtyUnitsAndTheYawReturns)
{
    camera_->SetView(D3DXVECTOR3(1000, 300, 1000), D3DXVECTOR3(0, 0, 1), 0.24153846f, 200.0f);
    Tick(0.02f);
    const D3DXVECTOR3 offset = camera_->view.eye - D3DXVECTOR3(1000, 300, 1000);
    EXPECT_LE(D3DXVec3Length(&offset), 60.001f);

    camera_->yawOffset = 0.01f;
    Tick(0.02f);
    EXPECT_EQ(camera_->yawOffset, 0.0f);
    camera_->yawOffset = 0.5f;
    Tick(0.02f);
    EXPECT_FLOAT_EQ(camera_->yawOffset, 0.4f);
    camera_->freeLook = 1;
    Tick(0.02f);
    EXPECT_FLOAT_EQ(camera_->yawOffset, 0.4f);   // held while the player looks around
}

TEST_F(CameraTest, ALongFrameStoresTheIdealEyeWhileItRendersTheCandidate)
{
    camera_->eye = D3DXVECTOR3(900, 300, 900);
    Tick(0.6f);
    EXPECT_EQ(camera_->eye, camera_->idealEye);
    EXPECT_NE(camera_->view.eye, camera_->idealEye);
}

TEST_F(CameraTest, CityViewKeepsItsDistanceAndBox)
{
    camera_->eye = D3DXVECTOR3(2430, 30, 2430);
    for (int i = 0; i < 20; ++i) {
        camera_->ZoomCityView(-120);   // towards the centre
        const D3DXVECTOR3 d = camera_->eye - D3DXVECTOR3(2400, 19, 2400);
        EXPECT_GE(D3DXVec3Length(&d), 19.99f);
    }
    for (int i = 0; i < 40; ++i)
        camera_->ZoomCityView(120);   // away: the farthest distance and the box
    EXPECT_LE(std::fabs(camera_->eye.x - 2400.0f), 80.0f);
    EXPECT_LE(std::fabs(camera_->eye.z - 2400.0f), 93.0f);
    EXPECT_GE(camera_->eye.y, 14.0f);
    EXPECT_LE(camera_->eye.y, 55.0f);
    app_.elapsedTime = 0.1f;
    camera_->OrbitCityView(50.0f, 400.0f);
    EXPECT_FLOAT_EQ(camera_->eye.y, 55.0f);
    camera_->OrbitCityView(0.0f, -400.0f);
    EXPECT_FLOAT_EQ(camera_->eye.y, 14.0f);
    EXPECT_EQ(camera_->view.lookAt, D3DXVECTOR3(2400, 19, 2400));
}

TEST_F(CameraTest, PersonViewFollowsTheLock)
{
    camera_->SetPersonView(1);
    EXPECT_EQ(camera_->firstPerson, 1);
    ship_->firstPersonLock = 1;
    camera_->SetPersonView(0);
    EXPECT_EQ(camera_->firstPerson, 0);
    camera_->SetPersonView(1);
    EXPECT_EQ(camera_->firstPerson, 0);
    camera_->TogglePersonView();
    EXPECT_EQ(camera_->firstPerson, 1);
}

TEST_F(CameraTest, PersonViewWritesTheInterfaceLabel)
{
    char label[8];
    std::memset(label, 'x', sizeof label);
    camera_->firstPerson = 0;
    camera_->TogglePersonView();     // no label buffer: nothing to write, no fault
    camera_->viewModeLabel = label;
    camera_->viewModeLabelSize = sizeof label;
    camera_->TogglePersonView();
    EXPECT_STREQ(label, "3_RD");
    camera_->TogglePersonView();
    EXPECT_STREQ(label, "1_ST");
    // A small buffer is never overrun.
    char tiny[3] = {'a', 'b', 'c'};
    camera_->viewModeLabel = tiny;
    camera_->viewModeLabelSize = sizeof tiny;
    camera_->TogglePersonView();
    EXPECT_STREQ(tiny, "3_");
}

TEST_F(CameraTest, WorldToScreenGuardsTheEyePlaneAndLargeValues)
{
    app_.backBufferDesc.Width = 800;
    app_.backBufferDesc.Height = 600;
    struct Case { float x, y, z; bool shown; } cases[] = {
        {1000, 300, 2000, true},            // ahead
        {1000, 300, 500, false},            // behind the eye
        {1000, 307.24f, 969.0f, false},     // near the eye itself
        {NAN, 300, 2000, false},
        {1e30f, 300, 1e30f, true},          // far off to the side: clamped, not overflowed
    };
    for (const Case& c : cases) {
        const float p[3] = {c.x, c.y, c.z};
        int x = INT_MIN, y = INT_MIN, depth = INT_MIN;
        app_.WorldToScreen(p, 800, 600, &x, &y, &depth);
        EXPECT_EQ(depth > 0, c.shown) << c.x << "," << c.z;
        EXPECT_LE(std::abs(x), 1000000);
        EXPECT_LE(std::abs(y), 1000000);
    }
    const float ahead[3] = {1000, 307.2456f, 2000};
    int x = 0, y = 0, depth = 0;
    app_.WorldToScreen(ahead, 800, 600, &x, &y, &depth);
    EXPECT_NEAR(x, 400, 1);
    EXPECT_NEAR(y, 300, 2);
}

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app_.ship = new CPlayerShip;
        app_.scene = scene_ = new CScene;
        app_.ship->clientIndex = 77;
    }
    CGameApp app_;
    CScene* scene_ = nullptr;
};

TEST_F(SceneTest, OneDeadCharacterLeavesPerFrame)
{
    for (int index : {60, 70, 80}) {
        COtherCharacter* c = new COtherCharacter;
        c->clientIndex = uint16_t(index);
        scene_->characters[index] = c;
    }
    scene_->characters[60]->alive = 0;
    scene_->characters[80]->alive = 0;
    scene_->Tick();
    EXPECT_EQ(scene_->characters.count(80), 0u);   // the later one in index order first
    EXPECT_EQ(scene_->characters.count(60), 1u);
    scene_->Tick();
    EXPECT_EQ(scene_->characters.count(60), 0u);
    EXPECT_EQ(scene_->characters.size(), 1u);
    // The own craft is drawn when not walking.
    ASSERT_EQ(scene_->unitDrawList.size(), 1u);
    EXPECT_EQ(scene_->unitDrawList[0], app_.ship);
}

// Every way a unit leaves the scene takes it out of the craft's target pointers: the dead
// unit of the tick, the map's unloading, and the deletion of every character of a warp.
TEST_F(SceneTest, NoRemovalLeavesATargetPointerOfTheCraft)
{
    CPlayerShip& ship = *app_.ship;
    COtherCharacter* dead = new COtherCharacter;
    dead->clientIndex = 60;
    scene_->characters[60] = dead;
    dead->alive = 0;
    ship.lockOnTarget = dead;
    ship.secondTarget = dead;
    ship.candidateTarget = dead;
    scene_->Tick();
    EXPECT_EQ(scene_->characters.count(60), 0u);
    EXPECT_EQ(ship.lockOnTarget, nullptr);
    EXPECT_EQ(ship.secondTarget, nullptr);
    EXPECT_EQ(ship.candidateTarget, nullptr);

    COtherCharacter* pilot = new COtherCharacter;
    pilot->clientIndex = 61;
    scene_->characters[61] = pilot;
    ship.lockOnTarget = pilot;
    ship.candidateTarget = pilot;
    scene_->DeleteCharacters();
    EXPECT_TRUE(scene_->characters.empty());
    EXPECT_EQ(ship.lockOnTarget, nullptr);
    EXPECT_EQ(ship.candidateTarget, nullptr);

    CMonsterUnit* monster = new CMonsterUnit;
    monster->clientIndex = 10001;
    scene_->monsters[10001] = monster;
    COtherCharacter* other = new COtherCharacter;
    other->clientIndex = 62;
    scene_->characters[62] = other;
    ship.lockOnTarget = monster;
    ship.secondTarget = other;
    ship.candidateTarget = other;
    scene_->DeleteWorldObjects();
    EXPECT_TRUE(scene_->monsters.empty());
    EXPECT_TRUE(scene_->characters.empty());
    EXPECT_EQ(ship.lockOnTarget, nullptr);
    EXPECT_EQ(ship.secondTarget, nullptr);
    EXPECT_EQ(ship.candidateTarget, nullptr);
}

// The scene's character questions: a character present or not, and attackable once its
// countdown stopped or while the own craft is at war; never once it has left.
TEST_F(SceneTest, CharacterPresenceAndAttackability)
{
    COtherCharacter* pilot = new COtherCharacter;
    pilot->clientIndex = 60;
    pilot->attackCountdown = std::make_unique<CAttackCountdown>();
    pilot->attackCountdown->running = 1;
    scene_->characters[60] = pilot;
    EXPECT_EQ(scene_->HasCharacter(60), 1);
    EXPECT_EQ(scene_->HasCharacter(61), 0);
    EXPECT_EQ(scene_->IsCharacterAttackable(60), 0);
    pilot->attackCountdown->Stop();
    EXPECT_EQ(scene_->IsCharacterAttackable(60), 1);
    pilot->attackCountdown->remaining = 5.0f;
    app_.ship->attackCountdown->SetWarMode();
    EXPECT_EQ(scene_->IsCharacterAttackable(60), 1);
    EXPECT_EQ(scene_->IsCharacterAttackable(61), 0);
}

TEST_F(SceneTest, UnitsAreFiledInTheirCellsAndOnlyInsideTheGrid)
{
    scene_->ResizeUnitGrids(130, 128);
    EXPECT_EQ(scene_->gridCellsX, 44);
    EXPECT_EQ(scene_->gridCellsZ, 43);
    COtherCharacter* c = new COtherCharacter;
    c->cellX = 3;
    c->cellZ = 4;
    scene_->AddUnitToCell(c);
    EXPECT_EQ(scene_->characterGrid[3 * 43 + 4].size(), 1u);
    c->cellX = 5;
    scene_->MoveUnitToCell(c);
    EXPECT_TRUE(scene_->characterGrid[3 * 43 + 4].empty());
    EXPECT_EQ(scene_->characterGrid[5 * 43 + 4].size(), 1u);

    CMonsterUnit* outside = new CMonsterUnit;
    outside->cellX = -1;
    outside->cellZ = 2;
    scene_->AddUnitToCell(outside);
    scene_->MoveUnitToCell(outside);
    size_t filed = 0;
    for (const auto& cell : scene_->monsterGrid)
        filed += cell.size();
    EXPECT_EQ(filed, 0u);
    scene_->ForgetObject(c);
    EXPECT_TRUE(scene_->characterGrid[5 * 43 + 4].empty());
    delete c;
    delete outside;
}

TEST_F(SceneTest, UnitsByClientIndex)
{
    COtherCharacter* c = new COtherCharacter;
    scene_->characters[77] = c;   // the own index wins even inside the character range
    CMonsterUnit* m = new CMonsterUnit;
    scene_->monsters[10001] = m;
    EXPECT_EQ(scene_->FindUnit(77), app_.ship);
    EXPECT_EQ(scene_->FindUnit(10001), m);
    EXPECT_EQ(scene_->FindUnit(49), nullptr);
    EXPECT_EQ(scene_->FindUnit(20000), nullptr);
    EXPECT_EQ(scene_->FindUnit(51), nullptr);
    EXPECT_EQ(scene_->GetUnitIndex(app_.ship), 77);
}

// Records what the weather hands to the particle and effect makers.
std::vector<WeatherSpawn> g_particles;
std::vector<std::pair<int32_t, WeatherSpawn>> g_effects;
CNodeBase* g_particleRootSeen = nullptr;
void RecordParticle(CNodeBase* root, const WeatherSpawn& spawn)
{
    g_particleRootSeen = root;
    g_particles.push_back(spawn);
}
void RecordEffect(int32_t number, const WeatherSpawn& spawn) { g_effects.emplace_back(number, spawn); }
int g_counter = 0;
int Counting() { return g_counter++; }

TEST_F(SceneTest, EffectObjectsByNumberAndOwner)
{
    app_.effectRoot = new CNodeBase;
    COtherCharacter* owner = new COtherCharacter;
    owner->clientIndex = 60;
    scene_->characters[60] = owner;
    CObject3D other;
    // Lists run newest first: added last means found first.
    CEffectObject* a = new CEffectObject(&other, 500);
    CEffectObject* b = new CEffectObject(owner, 500);
    CEffectObject* c = new CEffectObject(owner, 600);
    CEffectObject* d = new CEffectObject(static_cast<CObject3D*>(nullptr), 700);
    for (CNodeBase* e : {static_cast<CNodeBase*>(a), static_cast<CNodeBase*>(b), static_cast<CNodeBase*>(c),
                         static_cast<CNodeBase*>(d)})
        app_.effectRoot->AddChild(e);
    CNodeBase* bare = app_.effectRoot->AddChild(new CNodeBase(owner));   // not an effect object

    EXPECT_EQ(scene_->FindEffectObject(500), b);
    EXPECT_EQ(scene_->FindEffectObject(700), d);
    EXPECT_EQ(scene_->FindEffectObject(800), nullptr);
    EXPECT_EQ(FindUnitEffectObject(500, &other), a);
    EXPECT_EQ(FindUnitEffectObject(500, owner), b);
    EXPECT_EQ(FindUnitEffectObject(600, &other), nullptr);

    // Forgetting the owner ends what it owned, and only that, and drops the lock-on.
    app_.ship->lockOnTarget = owner;
    app_.ship->secondTarget = owner;
    scene_->ForgetObject(owner);
    EXPECT_EQ(app_.ship->lockOnTarget, nullptr);
    EXPECT_EQ(app_.ship->secondTarget, nullptr);
    EXPECT_EQ(b->alive, 0);
    EXPECT_EQ(c->alive, 0);
    EXPECT_EQ(bare->alive, 0);
    EXPECT_EQ(a->alive, 1);
    EXPECT_EQ(d->alive, 1);
    // What it owned no longer points at it (the owner is deleted before the root's next
    // tick deletes them): nothing finds them as a unit's, whatever comes to its address.
    EXPECT_EQ(b->parent, nullptr);
    EXPECT_EQ(c->parent, nullptr);
    EXPECT_EQ(bare->parent, nullptr);
    EXPECT_EQ(a->parent, &other);
    EXPECT_EQ(FindUnitEffectObject(500, owner), nullptr);
    EXPECT_EQ(FindUnitEffectObject(600, owner), nullptr);
    scene_->KillEffectObjectsOf(nullptr);      // ownerless effects are not anybody's
    EXPECT_EQ(d->alive, 1);
    // The holder's tick removes what ended (here also a and d: no effect data is loaded).
    app_.effectRoot->Tick();
    EXPECT_EQ(scene_->FindEffectObject(600), nullptr);
    EXPECT_EQ(FindUnitEffectObject(500, owner), nullptr);
}

TEST_F(SceneTest, ForgettingAUnitFreesTheShotsAimedAtItAndEndsItsOwn)
{
    scene_->CreateWorldObjects();
    ASSERT_NE(scene_->shotRoot, nullptr);
    CObject3D going, other;
    struct Case { CObject3D* owner; CObject3D* target; CObject3D* ownerAfter; CObject3D* targetAfter; int alive; };
    const Case cases[] = {
        {&other, &going, &other, nullptr, 1},      // aimed at it: flies on without a target
        {&going, &other, nullptr, &other, 0},      // its own shot ends
        {&going, &going, nullptr, nullptr, 0},     // fired at itself: loses both, no pointer stays
        {&other, &other, &other, &other, 1},       // not concerned
        {nullptr, nullptr, nullptr, nullptr, 1},
    };
    std::vector<CEffectBearingObject*> shots;
    for (const Case& c : cases) {
        CEffectBearingObject* shot = new CEffectBearingObject;
        shot->owner = c.owner;
        shot->target = c.target;
        scene_->shotRoot->AddChild(shot);
        shots.push_back(shot);
    }
    scene_->ForgetObject(&going);
    for (size_t i = 0; i < shots.size(); ++i) {
        EXPECT_EQ(shots[i]->owner, cases[i].ownerAfter) << i;
        EXPECT_EQ(shots[i]->target, cases[i].targetAfter) << i;
        EXPECT_EQ(shots[i]->alive, cases[i].alive) << i;
    }
    scene_->shotRoot->Tick();                      // the ended shots go
    int left = 0;
    for (CNodeBase* n = scene_->shotRoot->firstChild; n != nullptr; n = n->next)
        ++left;
    EXPECT_EQ(left, 3);
    scene_->InvalidateWorldObjects();
}

TEST_F(SceneTest, CharacterAtScreenPointAndCharacterMode)
{
    struct Placed { int index; float x, y; int onScreen; } placed[] = {
        {60, 100, 100, 1}, {61, 120, 100, 0}, {62, 135, 100, 1}};
    for (const Placed& p : placed) {
        COtherCharacter* c = new COtherCharacter;
        c->clientIndex = uint16_t(p.index);
        c->screenX = p.x;
        c->screenY = p.y;
        c->onScreen = p.onScreen;
        scene_->characters[p.index] = c;
    }
    EXPECT_EQ(scene_->FindCharacterAtScreenPoint(121, 100), scene_->characters[62]);
    EXPECT_EQ(scene_->FindCharacterAtScreenPoint(105, 130), scene_->characters[60]);
    EXPECT_EQ(scene_->FindCharacterAtScreenPoint(100, 150), nullptr);

    // Index 61, mode 1, position (16, -16, 256), direction (3, 0, 4): up (0, 1, 0), the
    // direction normalised.
    uint8_t body[16] = {61, 0, 1, 0, 0x10, 0x00, 0xF0, 0xFF, 0x00, 0x01, 3, 0, 0, 0, 4, 0};
    scene_->characters[61]->up = Vec3(0.6f, 0.8f, 0.0f);
    scene_->ChangeCharacterMode(body, sizeof body);
    const COtherCharacter* c = scene_->characters[61];
    EXPECT_EQ(c->characterMode, 1);
    EXPECT_FLOAT_EQ(c->position.x, 16.0f);
    EXPECT_FLOAT_EQ(c->position.y, -16.0f);
    EXPECT_FLOAT_EQ(c->position.z, 256.0f);
    EXPECT_FLOAT_EQ(c->up.x, 0.0f);
    EXPECT_FLOAT_EQ(c->up.y, 1.0f);
    EXPECT_FLOAT_EQ(c->direction.x, 0.6f);
    EXPECT_FLOAT_EQ(c->direction.z, 0.8f);
    // A zero direction keeps the facing.
    uint8_t still[16] = {61, 0, 1, 0, 0x10, 0x00, 0xF0, 0xFF, 0x00, 0x01, 0, 0, 0, 0, 0, 0};
    scene_->ChangeCharacterMode(still, sizeof still);
    EXPECT_FLOAT_EQ(c->direction.x, 0.6f);
    EXPECT_FLOAT_EQ(c->direction.z, 0.8f);
    body[2] = 0;
    body[4] = 0x20;
    scene_->ChangeCharacterMode(body, 15);       // short: ignored
    EXPECT_EQ(c->characterMode, 1);
    scene_->ChangeCharacterMode(body, sizeof body);
    EXPECT_EQ(c->characterMode, 0);
    EXPECT_FLOAT_EQ(c->position.x, 32.0f);
    body[0] = 99;                                // unknown index: nothing changes, nothing made
    scene_->ChangeCharacterMode(body, sizeof body);
    EXPECT_EQ(scene_->characters.count(99), 0u);
}

TEST_F(SceneTest, WeatherDropsTenParticlesOrOneEffectEveryTenthOfASecond)
{
    app_.camera = new CGameCamera;
    app_.camera->view.SetViewParams(D3DXVECTOR3(1000, 300, 1000), D3DXVECTOR3(1000, 300, 2000),
                                    D3DXVECTOR3(0, 1, 0));
    scene_->particleRoot = new CNodeBase;
    scene_->makeWeatherParticle = RecordParticle;
    scene_->makeWeatherEffect = RecordEffect;
    g_counter = 0;
    scene_->weatherRandom = Counting;
    g_particles.clear();
    g_effects.clear();

    scene_->weather = 2;
    scene_->weatherActive = 1;
    app_.elapsedTime = 0.05f;
    for (int frame = 0; frame < 20; ++frame)    // one second
        scene_->UpdateWeather();
    EXPECT_GE(g_particles.size(), 90u);
    EXPECT_LE(g_particles.size(), 110u);
    EXPECT_EQ(g_particles.size() % 10, 0u);
    EXPECT_EQ(g_particleRootSeen, scene_->particleRoot);
    EXPECT_TRUE(g_effects.empty());
    for (const WeatherSpawn& s : g_particles) {
        // Ahead of the camera by 250 along its look (+z), 200 above the eye.
        EXPECT_GE(s.position[0], 750.0f);
        EXPECT_LT(s.position[0], 1250.0f);
        EXPECT_GE(s.position[2], 1000.0f);
        EXPECT_LT(s.position[2], 1500.0f);
        EXPECT_NEAR(s.position[1], 500.0f, 0.01f);
        EXPECT_GE(s.speed, 350.0f);
        EXPECT_LT(s.speed, 450.0f);
    }

    g_particles.clear();
    scene_->weather = 4;
    for (int frame = 0; frame < 20; ++frame)
        scene_->UpdateWeather();
    EXPECT_TRUE(g_particles.empty());
    EXPECT_GE(g_effects.size(), 9u);
    EXPECT_LE(g_effects.size(), 11u);
    for (const auto& e : g_effects) {
        EXPECT_EQ(e.first, 1100040);
        EXPECT_GE(e.second.position[2], 1150.0f);   // 350 ahead, 200 either side
        EXPECT_LT(e.second.position[2], 1550.0f);
        EXPECT_GE(e.second.speed, 20.0f);
        EXPECT_LT(e.second.speed, 70.0f);
    }

    // Clear weather drops nothing.
    g_effects.clear();
    scene_->weather = 1;
    for (int frame = 0; frame < 20; ++frame)
        scene_->UpdateWeather();
    EXPECT_TRUE(g_effects.empty());
    EXPECT_TRUE(g_particles.empty());
}

TEST_F(SceneTest, TutorialCheckpointsMatchExactPositions)
{
    CTutorialManager tutorial;
    tutorial.step = 4;
    tutorial.Start();
    EXPECT_EQ(tutorial.running, 1);
    EXPECT_EQ(tutorial.step, 0);
    tutorial.AddCheckpoint(100.0f, 20.5f, 300.0f);
    EXPECT_EQ(tutorial.IsCheckpointActive(100.0f, 20.5f, 300.0f), 1);
    EXPECT_EQ(tutorial.IsCheckpointActive(100.0f, 20.5f, 300.001f), 0);
    EXPECT_EQ(tutorial.IsCheckpointActive(0.0f, 0.0f, 0.0f), 0);
    tutorial.checkpoints[0].active = 0;
    EXPECT_EQ(tutorial.IsCheckpointActive(100.0f, 20.5f, 300.0f), 0);
    tutorial.Start();                           // a new start forgets the old map's checkpoints
    EXPECT_TRUE(tutorial.checkpoints.empty());
    tutorial.AddCheckpoint(1.0f, 2.0f, 3.0f);
    tutorial.Stop();
    EXPECT_EQ(tutorial.running, 0);
    EXPECT_EQ(tutorial.IsCheckpointActive(1.0f, 2.0f, 3.0f), 0);
}

TEST_F(SceneTest, TutorialStartPutsTheLessonsAndTheCraftBackToTheirStart)
{
    auto ship = std::make_unique<CPlayerShip>();
    CPlayerShip* previousShip = g_pPlayerShip;
    g_pPlayerShip = ship.get();
    ship->position[0] = 500.0f;
    ship->position[1] = 300.0f;
    ship->position[2] = 700.0f;
    ship->speed = 80.0f;
    ship->SetState(3);
    ship->manualStop = 1;
    // A craft still following an effect's path (an arrival track of the last map).
    ship->effectState = 1000002;
    ship->specialMoveActive = 1;
    ship->skillPathFlag = 1;
    ship->bankAngle = 0.4f;

    CTutorialManager tutorial;
    // A tutorial left in the middle of lesson 7.
    tutorial.lesson = 7;
    tutorial.step = -1;
    tutorial.shipFlies = 1;
    tutorial.stepTimer = 4.0f;
    tutorial.countdown = 12.0f;
    tutorial.stopHoldTime = 2.5f;
    tutorial.overlayMode = 2;
    tutorial.killCount = 3;
    tutorial.targetSeen = tutorial.restartDone = tutorial.rollLeftDone = tutorial.rollRightDone = 1;
    tutorial.firstWeaponFired = tutorial.secondWeaponFired = 1;
    tutorial.hudVisible = 0;
    tutorial.helpPending = 0;
    tutorial.Start();

    EXPECT_EQ(tutorial.running, 1);
    const struct {
        const char* name;
        double value;
    } zeroes[] = {
        {"lesson", double(tutorial.lesson)},          {"step", double(tutorial.step)},
        {"shipFlies", double(tutorial.shipFlies)},  {"stepTimer", double(tutorial.stepTimer)},
        {"countdown", double(tutorial.countdown)},    {"stopHoldTime", double(tutorial.stopHoldTime)},
        {"overlayMode", double(tutorial.overlayMode)}, {"killCount", double(tutorial.killCount)},
        {"targetSeen", double(tutorial.targetSeen)},  {"restartDone", double(tutorial.restartDone)},
        {"rollLeftDone", double(tutorial.rollLeftDone)}, {"rollRightDone", double(tutorial.rollRightDone)},
        {"firstWeaponFired", double(tutorial.firstWeaponFired)}, {"secondWeaponFired", double(tutorial.secondWeaponFired)},
    };
    for (const auto& z : zeroes)
        EXPECT_EQ(z.value, 0.0) << z.name;
    EXPECT_EQ(tutorial.hudVisible, 1u);
    EXPECT_EQ(tutorial.helpPending, 1u);
    // The craft: reset for the map (state 0, standing still) with its stop word cleared, and
    // its effect objects released: no effect state, no path followed, level.
    EXPECT_EQ(ship->moveState, 0);
    EXPECT_EQ(ship->speed, 0.0f);
    EXPECT_EQ(ship->manualStop, 0);
    EXPECT_EQ(ship->effectState, 0);
    EXPECT_EQ(ship->specialMoveActive, 0);
    EXPECT_EQ(ship->skillPathFlag, 0);
    EXPECT_EQ(ship->bankAngle, 0.0f);
    // Without a craft the lesson state is still reset.
    g_pPlayerShip = nullptr;
    tutorial.lesson = 5;
    tutorial.Start();
    EXPECT_EQ(tutorial.lesson, 0u);
    g_pPlayerShip = previousShip;
}

}  // namespace
