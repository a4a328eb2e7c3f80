// Benchmark (not a test): CPU time per frame of the application's frame step and render
// of an empty open-field world, next to the same device presenting empty frames (the
// platform's floor), reported as a ratio. Every phase gives two CPU figures: the whole
// process, and the client thread alone (the thread that runs the frames). Under Wine the
// "graphics card" is a software rasteriser whose threads belong to the process, so the
// process figure counts the drawing of every pixel, which on a real card is not the
// game's CPU; the client-thread figure leaves those threads out. scripts/frame-bench.sh
// runs it in the test environment (and says how Wine's Direct3D thread is set for it).
// Run under Wine with the test display:
//   scripts/with-test-env.sh wine BUILD/core/yvex-frame-bench.exe [frames]
// (the empty world's frame, then 250 characters and 250 monsters, then the own craft's
// weapons, lock-on and 30 skills among them, each against the empty world's frame)
// and for the sample world against the empty world of one application:
//   scripts/with-test-env.sh wine BUILD/core/yvex-frame-bench.exe 300 SAMPLE-FOLDER CLIENT-EXE
// and, to compare two builds' pictures of that world, its frames saved as BMP files:
//   scripts/with-test-env.sh wine BUILD/core/yvex-frame-bench.exe 0 capture SAMPLE-FOLDER CLIENT-EXE OUT-FOLDER
// and for the in-game HUD (field layout, menu, about 20 texts) against empty frames, then
// every HUD overlay busy (radar, 60 tagged units, damage numbers, lock corners, timed
// items) against that HUD shell:
//   scripts/with-test-env.sh wine BUILD/core/yvex-frame-bench.exe 600 hud SAMPLE-FOLDER
// and the same with both side panels out and four message boxes of different kinds open:
//   scripts/with-test-env.sh wine BUILD/core/yvex-frame-bench.exe 600 panels SAMPLE-FOLDER
// and for the select screen (stage, three-character carousel, previews, character panel)
// against empty frames, and its turning frame against its standing frame:
//   scripts/with-test-env.sh wine BUILD/core/yvex-frame-bench.exe 600 select SAMPLE-FOLDER
// and for the inventory panel open in the field (60 items, a tooltip shown) against the
// same HUD without it:
//   scripts/with-test-env.sh wine BUILD/core/yvex-frame-bench.exe 600 inventory SAMPLE-FOLDER
// and for the chat against the HUD with an empty chat: the framed chat at 533 x 300 full of
// 199 lines, and 20 minimised whisper bars with one expanded window of 199 lines:
//   scripts/with-test-env.sh wine BUILD/core/yvex-frame-bench.exe 600 chat SAMPLE-FOLDER
// and for the private shop owner window (16 entries, log view of 200 lines) beside the
// inventory against the city base without a building window:
//   scripts/with-test-env.sh wine BUILD/core/yvex-frame-bench.exe 600 ownershop SAMPLE-FOLDER
// and for the tutorial's training fight on map 8001 (lesson 9, step 10, five monsters)
// against the same map and monsters without the tutorial:
//   scripts/with-test-env.sh wine BUILD/core/yvex-frame-bench.exe 600 tutorial SAMPLE-FOLDER CLIENT-EXE
#include "core/services/WindowsHeaders.h"
#include <d3d9.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app/GameApp.h"
#include "core/services/KeySettings.h"
#include "core/services/GameRules.h"
#include "gamedata/InfoRecords.h"
#include "core/hosts/GameAppHandlerHost.h"
#include "net/MessageTypes.h"
#include "units/MonsterUnit.h"
#include "units/PlayerAvatar.h"
#include "units/OtherCharacter.h"
#include "core/services/TextTexture.h"
#include "core/services/GameData.h"
#include "frontend/CharacterSelectScene.h"
#include "frontend/SelectCharacterPanel.h"
#include "frontend/SelectStageMesh.h"
#include "tests/core/BackBufferCapture.h"
#include "tests/items/BenchItemRecord.h"
#include "tests/world/SunwardPose.h"
#include "tests/frontend/SelectSceneTestSupport.h"
#include "world/EffectContext.h"
#include "world/EffectDeviceD3D.h"
#include "world/EffectManager.h"
#include "world/Particle.h"
#include "world/ParticleSystem.h"
#include "interface/HudImageCanvas.h"
#include "interface/MainInterface.h"
#include "interface/MessageBoxManager.h"
#include "interface/StatusBar.h"
#include "interface/UiContext.h"
#include "windows/community/ChatWindow.h"
#include "windows/community/WhisperWindow.h"
#include "units/BulletShot.h"
#include "units/FieldItemObject.h"
#include "units/PlayerShip.h"
#include "units/PlayerWeapon.h"
#include "units/SkillInstance.h"
#include "units/SkillManager.h"
#include "gamedata/InfoCache.h"
#include "gamedata/InfoCacheHost.h"
#include "gamedata/InfoLock.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "tests/core/BenchItemStore.h"
#include "windows/items/InventoryWindow.h"
#include "windows/items/ItemInfoWindow.h"
#include "units/TrackingPathShot.h"
#include "world/GameCamera.h"
#include "world/MapLoadThread.h"
#include "world/Scene.h"
#include "world/SkyDome.h"
#include "world/Sun.h"
#include "world/TerrainMap.h"
#include "world/MapObject.h"
#include "interface/InterfaceRoot.h"
#include "world/WorldMaps.h"
#include "tests/core/FrameBenchInterface.h"
#include "tests/core/FrameBenchMeasure.h"
#include "tests/core/FrameBenchTutorial.h"
#include "tests/core/FrameBenchWorld.h"

using namespace framebench;

namespace {

// Ends every child of a list node; the node's next tick deletes them.
void KillChildrenOf(CNodeBase* list) {
    for (CNodeBase* node = list != nullptr ? list->firstChild : nullptr; node != nullptr; node = node->next)
        node->alive = 0;
}

// The own craft's frame step alone, as the frame step calls it, while it flies over the
// loaded map with its host over the application: cruise, a climb and turns both ways, the
// cursor moving on a fixed schedule. CPU per tick.
Measure RunFlight(CGameApp& app, int frames) {
    CPlayerShip& ship = *app.ship;
    app.AttachOwnCraftHost();
    ship.character.unitKind = 1;
    ship.character.level = 8;
    ship.character.ep = 400.0f;
    ship.character.epMax = 400;
    ship.SetPos(Vec3(2400.0f, 300.0f, 2400.0f));
    ship.ResetForMap();
    // The sample engine (cruise 320, minimum 180, booster 450 for 3 s).
    ItemInfo engine{};
    engine.kind = 17;
    engine.minValue = 180.0f;
    engine.maxValue = 320.0f;
    engine.range = 450;
    engine.bulletsOrGroundSpeed = 90;
    engine.overheatTime = 3000;
    engine.validAngle = 1.2f;
    engine.strafeSpeed = 60;
    ship.ApplyEngineItem(&engine, 0);
    int frame = 0;
    auto tick = [&] {
        // Two-second phases of the cursor: straight, turning right, climbing, turning left.
        const int phase = (frame / 120) % 4;
        if (frame % 120 == 0) {
            POINT at{400 + (phase == 1 ? 150 : phase == 3 ? -150 : 0), 300 + (phase == 2 ? -120 : 0)};
            ClientToScreen(app.mainWindow, &at);
            SetCursorPos(at.x, at.y);
        }
        ++frame;
        ship.Tick(1.0f / 60.0f);
    };
    return Run(frames, tick);
}

// The own craft's path step alone over map 3001 with its guard probes and rays: the
// sample charge path (7860110) flown again whenever it ends, the craft put back at the
// start. CPU per step.
Measure RunPath(CGameApp& app, int frames) {
    CPlayerShip& ship = *app.ship;
    app.AttachOwnCraftHost();
    const Vec3 start(2400.0f, 300.0f, 2400.0f);
    auto restart = [&] {
        ship.EndTracks();
        ship.SetPos(start);
        ship.SetDir(Vec3(0.0f, 0.0f, 1.0f));
        ship.SetUp(Vec3(0.0f, 1.0f, 0.0f));
        ship.SetWorldMatrix(MatObjectWorld(start, Vec3(0.0f, 0.0f, 1.0f), Vec3(0.0f, 1.0f, 0.0f)));
        ship.StartPathTrack(7860110);
    };
    restart();
    auto step = [&] {
        if (!ship.specialMoveActive)
            restart();
        ship.StepPathTrack(1.0f / 60.0f);
    };
    return Run(frames, step);
}

// The walking avatar's frame step alone (CPlayerAvatar::Update) on the plaza of the fort of
// map 2001, where the walking sample character stands: town floor with walls, lifts and
// entrances around it. The avatar runs back and forth between two floor points of the
// plaza, a new target given as each run ends, as clicks would give them. CPU per update;
// `legs` and `walked` say how many runs ended and how far the avatar went, so that a run
// stopped at once (a bad tile, a wall) shows in the output instead of a cheap figure.
Measure RunAvatar(CGameApp& app, int frames, int* legs, float* walked) {
    CPlayerAvatar& avatar = *app.avatar;
    app.AttachOwnCraftHost();
    app.characterMode = TRUE;
    avatar.ship = app.ship;
    avatar.SetPos(Vec3(5120.0f, 260.0f, 5120.0f));
    avatar.Reset();
    avatar.Update(1.0f / 60.0f);
    // West of the plaza's centre (short of the blocked strip) and south-east of it, clear
    // of the lift, the entrances, the spawn points and the hangar path.
    const Vec3 ends[2] = {Vec3(5000.0f, 0.0f, 5130.0f), Vec3(5230.0f, 0.0f, 5060.0f)};
    int leg = 0;
    *walked = 0.0f;
    Vec3 last = avatar.Pos();
    auto tick = [&] {
        if (!avatar.running) {
            const Vec3& to = ends[leg++ % 2];
            avatar.target = Vec3(to.x, avatar.position[1], to.z);
            avatar.walkDirection = Vec3(to.x - avatar.position[0], 0.0f, to.z - avatar.position[2]);
            avatar.state = 11;
            avatar.running = 1;
        }
        avatar.Update(1.0f / 60.0f);
        *walked += Vec3Length(avatar.Pos() - last);
        last = avatar.Pos();
    };
    const Measure m = Run(frames, tick);
    *legs = leg;
    app.characterMode = FALSE;
    return m;
}

// 250 other characters and 250 monsters in view, each reported every 0.5 s of frame
// time: the CPU per frame of their handlers and ticks (the scene's tick, drawing
// excluded). The units come in through the application's message handlers.
Measure RunUnits(CGameApp& app, int frames) {
    IHandlerHost& host = app.HandlerHost();
    for (uint16_t i = 0; i < 250; ++i) {
        OtherCharacterInfo info = {};
        info.clientIndex = uint16_t(100 + i);
        info.characterNumber = 5000u + i;
        std::snprintf(info.name, sizeof info.name, "pilot%u", unsigned(i));
        info.unitKind = 1;
        info.bodyLow = 0x2;
        info.position[0] = int16_t(i % 25 * 40);
        info.position[1] = 100;
        info.position[2] = int16_t(200 + i / 25 * 40);
        info.forward[2] = 1000;
        info.up[1] = 1000;
        host.HandleBound(true, T_FC_CHARACTER_GET_OTHER_INFO_OK, reinterpret_cast<const uint8_t*>(&info), sizeof info);
        MonsterUnitInfo monster = {};
        monster.clientIndex = uint16_t(10000 + i);
        monster.monsterNumber = 2000100;
        monster.position[0] = int16_t(i % 25 * 40 + 20);
        monster.position[1] = 120;
        monster.position[2] = int16_t(200 + i / 25 * 40);
        monster.forward[0] = 1000;
        monster.bodyLow = 0x2;
        host.HandleBound(true, T_FC_MONSTER_CREATED, reinterpret_cast<const uint8_t*>(&monster), sizeof monster);
    }
    int frame = 0;
    return Run(frames, [&] {
        app.elapsedTime = 1.0f / 60.0f;
        if (frame++ % 30 == 0) {
            const int16_t step = int16_t(frame / 30 % 20);
            for (uint16_t i = 0; i < 250; ++i) {
                MoveInfo move = {};
                move.clientIndex = uint16_t(100 + i);
                move.position[0] = int16_t(i % 25 * 40 + step);
                move.position[1] = 100;
                move.position[2] = int16_t(200 + i / 25 * 40);
                move.forward[2] = 1000;
                move.up[1] = 1000;
                host.HandleBound(true, T_FC_MOVE_OK, reinterpret_cast<const uint8_t*>(&move), sizeof move);
                MonsterMoveInfo monster = {};
                monster.clientIndex = uint16_t(10000 + i);
                monster.position[0] = int16_t(i % 25 * 40 + 20 + step);
                monster.position[1] = 120;
                monster.position[2] = int16_t(200 + i / 25 * 40);
                monster.forward[0] = 1000;
                host.HandleBound(true, T_FC_MONSTER_MOVE_OK, reinterpret_cast<const uint8_t*>(&monster),
                                 sizeof monster);
            }
        }
        app.scene->Tick();
    });
}

// The own craft's combat share of the frame step among the units RunUnits brought in
// (250 characters and 250 monsters, all on the screen): both weapons firing with their
// triggers held, the lock-on step, and 30 skills in use. Per frame exactly the three calls
// of the frame step: CPlayerShip::TickWeapons, CPlayerShip::UpdateLockOn and
// CSkillManager::Tick.
struct CombatFigures {
    Measure measure;
    Measure weapons, lockOn, skills;   // each call alone, for the reader
    int primaryShots = 0, secondaryShots = 0;   // frames in which each weapon fired
    size_t skillsInUse = 0;
    size_t primaryTargets = 0, secondaryTargets = 0;
    bool locked = false;
};

// The weapons' effective records come from the game-info cache: without an application
// cache the benchmark keeps its own (CNoInfoLock, CQuietInfoCacheHost), answered with the
// records below.

ItemInfo CombatRecord(uint32_t number, uint8_t kind) {
    ItemInfo r{};
    r.itemNumber = number;
    r.kind = kind;
    return r;
}

CombatFigures RunCombat(CGameApp& app, int frames) {
    CPlayerShip& ship = *app.ship;
    app.AttachOwnCraftHost();
    ship.character.unitKind = 1;
    ship.character.level = 8;
    ship.influence = 2;
    ship.SetState(0);
    ship.airborne = 1;
    ship.throttleMode = 0;
    ship.SetPos(Vec3(500.0f, 110.0f, -200.0f));
    ship.SetDir(Vec3(0.0f, 0.0f, 1.0f));
    ship.SetUp(Vec3(0.0f, 1.0f, 0.0f));
    // Every unit of the scene is an enemy on the screen, around its centre.
    int n = 0;
    for (auto& c : app.scene->characters) {
        c.second->SetEnemyFlag(8, 1);
        c.second->screenX = float(380 + n % 40);
        c.second->screenY = float(280 + n / 40 % 40);
        ++n;
    }
    for (auto& m : app.scene->monsters) {
        m.second->screenX = float(380 + n % 40);
        m.second->screenY = float(280 + n / 40 % 40);
        ++n;
    }
    // The weapons: a burst primary with five targets at once, a missile secondary of three
    // projectiles; the radar reaches every unit.
    ItemInfo primary = CombatRecord(7000050, 1);
    primary.minValue = 10.0f;
    primary.maxValue = 20.0f;
    primary.range = 3000;
    primary.reattackTime = 200;
    primary.overheatTime = 600000;
    primary.concurrentTargets = 5;
    primary.continuousFireCount = 3;
    primary.multiShotCount = 1;
    primary.activityTime = 100;
    primary.flightType = 2;
    primary.validAngle = 0.5f;
    ItemInfo missile = CombatRecord(7000150, 9);
    missile.range = 3000;
    missile.reattackTime = 500;
    missile.overheatTime = 600000;
    missile.concurrentTargets = 3;
    missile.multiShotCount = 3;
    missile.continuousFireCount = 1;
    missile.flightType = 20;
    missile.validAngle = 1.0f;
    ItemInfo radar = CombatRecord(7010100, 24);
    radar.minValue = 3000.0f;
    radar.maxValue = 3000.0f;
    CNoInfoLock infoLock;
    CQuietInfoCacheHost infoHost;
    std::unique_ptr<CInfoCache> ownCache;
    if (g_pInfoCache == nullptr)
        ownCache = std::make_unique<CInfoCache>(infoLock, InfoRequestQueues(), infoHost);
    for (const ItemInfo* r : {&primary, &missile, &radar})
        g_pInfoCache->StoreItemInfo(r, ItemInfo::kWireSize);
    ItemRecord record{};
    record.itemNumber = primary.itemNumber;
    record.count = 1000000;
    CItemInstance primaryItem(record);
    primaryItem.baseInfo = &primary;
    record.itemNumber = missile.itemNumber;
    CItemInstance missileItem(record);
    missileItem.baseInfo = &missile;
    record.itemNumber = radar.itemNumber;
    CItemInstance radarItem(record);
    radarItem.baseInfo = &radar;
    ship.radarItem = &radarItem;
    // Both gauges full: ten minutes of fire before either overheats.
    ship.primaryWeapon = new CPlayerWeapon(&ship, &primaryItem, &ship.paramFactor, 600.0f, 0);
    ship.secondaryWeapon = new CPlayerWeapon(&ship, &missileItem, &ship.paramFactor, 600.0f, 0);
    ship.weaponTickOn = 1;
    ship.primaryTrigger = 1;
    ship.secondaryTrigger = 1;
    // Thirty timed skills running for good.
    CSkillManager skills(&ship);
    std::vector<ItemInfo> skillRecords(30);
    for (int i = 0; i < 30; ++i) {
        ItemInfo& info = skillRecords[size_t(i)];
        info = CombatRecord(7800000u + uint32_t(i) * 10u + 1u, 52);
        info.skillKind = 2;
        info.overheatTime = 600000;
        info.reattackTime = 600000;
        SkillRecord skill{};
        skill.kind = 52;
        skill.uniqueNumber = 900000u + uint64_t(i);
        skill.skillNumber = info.itemNumber;
        CSkillInstance* instance = skills.AddSkill(skill, &info);
        if (instance == nullptr)
            continue;
        instance->state = kSkillActive;
        instance->activeLeft = 1.0e12f;
        instance->reuseLeft = 1.0e12f;
        skills.inUse.push_back(instance);
    }
    ship.skills = &skills;

    // The cursor at the centre, read as the frame step's mouse aim reads it before these
    // calls (that reading belongs to the steering step, not to the three timed here).
    POINT centre{int(kWidth / 2), int(kHeight / 2)};
    ClientToScreen(app.mainWindow, &centre);
    SetCursorPos(centre.x, centre.y);
    ship.UpdateMouseAim();
    CombatFigures figures;
    const float dt = 1.0f / 60.0f;
    uint32_t primaryFired = 0, secondaryFired = 0;
    figures.measure = RunWithoutPump(frames, [&] {
        ship.TickWeapons(dt);
        ship.UpdateLockOn();
        skills.Tick(dt);
        if (ship.primaryWeapon->lastFireTime != primaryFired) {
            primaryFired = ship.primaryWeapon->lastFireTime;
            ++figures.primaryShots;
        }
        if (ship.secondaryWeapon->lastFireTime != secondaryFired) {
            secondaryFired = ship.secondaryWeapon->lastFireTime;
            ++figures.secondaryShots;
        }
    });
    figures.weapons = RunWithoutPump(frames, [&] { ship.TickWeapons(dt); });
    figures.lockOn = RunWithoutPump(frames, [&] { ship.UpdateLockOn(); });
    figures.skills = RunWithoutPump(frames, [&] { skills.Tick(dt); });
    figures.skillsInUse = skills.inUse.size();
    figures.primaryTargets = ship.primaryWeapon->targets.size();
    figures.secondaryTargets = ship.secondaryWeapon->targets.size();
    figures.locked = ship.lockOnTarget != nullptr;
    ship.skills = nullptr;
    ship.radarItem = nullptr;
    ship.DeleteWeapon(0);
    ship.DeleteWeapon(1);
    ship.lockOnTarget = ship.candidateTarget = nullptr;
    return figures;
}

// The sample world's frame with a particle system of 2,000 live billboards (the burst's
// texture) spread over a box 200 units ahead of the camera: each frame the application's
// frame step and render, then the system's tick and its draw through the effect device in
// a scene of its own, then the present.
Measure RunParticles(CGameApp& app, int frames) {
    CParticleSystem system;
    ParticleEffectDefinition& d = system.definition;
    d.particleKind = 1;
    d.emissionPeriod = 1e9f;
    d.emissionSeconds = 1e9f;
    d.perEmission = 2000;
    d.life = 1e9f;
    d.sizeMode = 2;
    d.fixedSize = 2.0f;
    d.drift[1] = 0.5f;
    d.shape = 2;
    d.emitterAxis[0] = d.emitterAxis[1] = d.emitterAxis[2] = 60.0f;
    d.emitterOffset[0] = d.emitterOffset[1] = d.emitterOffset[2] = -60.0f;
    d.sourceBlend = D3DBLEND_SRCALPHA;
    d.destBlend = D3DBLEND_ONE;
    d.depthTest = 1;
    for (float& c : d.colour)
        c = 1.0f;
    d.childCount = 1;
    std::strcpy(d.childNames[0], "06700003");
    system.Start();
    system.Tick(0.016f);  // the one burst
    const EffectCamera& cam = g_effectContext.camera;
    const Vec3 ahead = cam.eye + cam.view * 200.0f;
    for (CParticle* p : system.particles)
        p->position = p->position + ahead;
    std::printf("particles live: %zu\n", system.particles.size());
    return Run(frames, [&] {
        app.elapsedTime = 1.0f / 60.0f;
        app.previousElapsed = app.elapsedTime;
        app.connectionCheckTimer = 10.0f;
        app.FrameMove();
        app.Render();
        if (app.device == nullptr || app.effects == nullptr || app.effects->device == nullptr) {
            std::fprintf(stderr, "the application closed its device\n");
            std::exit(1);
        }
        system.Tick(app.elapsedTime);
        if (SUCCEEDED(app.device->BeginScene())) {
            app.effects->device->DrawParticleSystem(&system);
            app.device->EndScene();
        }
        app.device->Present(nullptr, nullptr, nullptr, nullptr);
    });
}


// The sample field map against the empty world on one real application object and its
// full-screen device: state 7 by day in clear weather, the camera on the plateau looking
// over the lake. `folder` holds the data builder's sample set, `client` is YvexClient.exe.
// The world's shot and item load: 400 own bullets and 100 own homing missiles (each
// running its hit test against the map's objects and ground every tick, and made again
// when it ends) and 50 field items lying ahead of the craft, with five monsters for the
// missiles to home on. The CPU of the scene's tick alone, timed inside the frame step
// without drawing.
Measure RunShots(CGameApp& app, int frames) {
    IHandlerHost& host = app.HandlerHost();
    CPlayerShip& ship = *app.ship;
    ship.clientIndex = 77;
    ship.character.clientIndex = 77;
    ship.SetPos(Vec3(2400.0f, 300.0f, 2400.0f));
    ship.SetDir(Vec3(0.0f, 0.0f, 1.0f));
    for (uint16_t i = 0; i < 5; ++i) {
        MonsterUnitInfo monster = {};
        monster.clientIndex = uint16_t(10900 + i);
        monster.monsterNumber = 2000100;
        monster.position[0] = int16_t(2200 + i * 100);
        monster.position[1] = 320;
        monster.position[2] = 3200;
        monster.forward[0] = 1000;
        monster.bodyLow = 0x2;
        host.HandleBound(true, T_FC_MONSTER_CREATED, reinterpret_cast<const uint8_t*>(&monster), sizeof monster);
    }
    for (uint32_t i = 0; i < 50; ++i) {
        FieldItemShowRecord item = {};
        item.uniqueNumber = 990000 + i;
        item.itemNumber = 7800100;
        item.count = 1;
        item.position[0] = int16_t(2300 + i % 10 * 20);
        item.position[1] = 300;
        item.position[2] = int16_t(2600 + i / 10 * 20);
        host.HandleBound(true, T_FC_ITEM_SHOW_ITEM, reinterpret_cast<const uint8_t*>(&item), sizeof item);
    }
    // The sample's cannon and tracker missile, or stand-ins of them while the cache lacks them.
    ItemInfo cannon = {}, missile = {};
    cannon.itemNumber = 7900151, cannon.kind = 1, cannon.range = 1500, cannon.flightType = 1,
    cannon.modelNumber = 7900151;
    missile.itemNumber = 7004014, missile.kind = 8, missile.range = 30000, missile.flightType = 14,
    missile.projectileSpeed = 300, missile.turnAngle = 180.0f, missile.modelNumber = 7004014;
    IUnitWorld* world = CUnitObject::world;
    auto shotCount = [&](bool missiles) {
        int n = 0;
        for (CNodeBase* node = app.scene->shotRoot->firstChild; node != nullptr; node = node->next)
            if (node->alive && (missiles ? dynamic_cast<CTrackingPathShot*>(node) != nullptr
                                         : dynamic_cast<CBulletShot*>(node) != nullptr))
                ++n;
        return n;
    };
    uint16_t serial = 0;
    auto refill = [&] {
        for (int n = shotCount(false); n < 400; ++n) {
            AttackRecord record = {};
            record.attackerIndex = ship.clientIndex;
            record.weaponItemNumber = cannon.itemNumber;
            record.attackSerial = ++serial;
            // A spread of directions, so that some bullets meet the map's objects and ground.
            ship.SetDir(Vec3Normalize(Vec3(float(n % 20 - 10) * 0.05f, float(n % 7 - 4) * 0.05f, 1.0f), Vec3()));
            world->CreateShot(kShotBullet, &ship, record, &cannon);
        }
        for (int n = shotCount(true); n < 100; ++n) {
            AttackRecord record = {};
            record.attackerIndex = ship.clientIndex;
            record.targetIndex = uint16_t(10900 + n % 5);
            record.targetPosition[0] = int16_t(2200 + n % 5 * 100);
            record.targetPosition[1] = 320;
            record.targetPosition[2] = 3200;
            record.weaponItemNumber = missile.itemNumber;
            record.attackSerial = ++serial;
            world->CreateShot(kShotTrackingPath, &ship, record, &missile);
        }
        ship.SetDir(Vec3(0.0f, 0.0f, 1.0f));
    };
    refill();
    std::printf("shots: %d bullets, %d missiles, field items in the scene\n", shotCount(false), shotCount(true));
    int frame = 0;
    const Measure load = Run(frames, [&] {
        app.elapsedTime = 1.0f / 60.0f;
        if (frame++ % 10 == 0)
            refill();
        app.scene->Tick();
    });
    // The load goes with the measurement: the next runs see the world as before.
    KillChildrenOf(app.scene->shotRoot);
    KillChildrenOf(app.scene->fieldItemRoot);
    app.scene->Tick();
    return load;
}

int RunWorld(int frames, const char* folder, const char* client) {
    WorldBench bench;
    if (!bench.Open(folder, client))
        return 1;
    CGameApp& app = bench.app;
    auto frame = [&] { bench.Frame(); };
    bench.EnterEmptyWorld();
    const Measure empty = Run(frames, frame);
    if (!bench.EnterSampleWorld())
        return 1;
    const Measure world = Run(frames, frame);
    // The same frames without the sky dome (put back afterwards): the share of the frame
    // that the dome and its blended cloud layer cost.
    CSkyDome* const sky = app.scene->skyDome;
    app.scene->skyDome = nullptr;
    const Measure withoutSky = Run(frames, frame);
    app.scene->skyDome = sky;

    // Where the rest goes: the same frames with one part left out of the render.
    CTerrainMap* ground = nullptr;
    const Measure withoutGround = Run(frames, [&] {
        bench.Frame([&] { ground = app.scene->terrain; app.scene->terrain = nullptr; },
                    [&] { app.scene->terrain = ground; });
    });
    std::vector<CMapObject*> objects;
    const Measure withoutObjects = Run(frames, [&] {
        bench.Frame([&] { objects.swap(app.scene->visibleObjects); }, [&] { objects.swap(app.scene->visibleObjects); });
    });
    // The world of the ground alone: terrain, lake, fog, lighting and camera, with the sky
    // dome, the map objects, the sun with its flare and the markers left out of the render
    // (the frame step still sees them all). Those parts are measured with the full world
    // facing the sun below; this is the frame that the ground's own bound is about.
    CSkyDome* skyAside = nullptr;
    CSun* sunAside = nullptr;
    CMarkerLines* markersAside = nullptr;
    const Measure groundWorld = Run(frames, [&] {
        bench.Frame(
            [&] {
                CScene& scene = *app.scene;
                skyAside = scene.skyDome;
                sunAside = scene.sun;
                markersAside = scene.markerLines;
                scene.skyDome = nullptr;
                scene.sun = nullptr;
                scene.markerLines = nullptr;
                objects.swap(scene.visibleObjects);
            },
            [&] {
                CScene& scene = *app.scene;
                scene.skyDome = skyAside;
                scene.sun = sunAside;
                scene.markerLines = markersAside;
                objects.swap(scene.visibleObjects);
            });
    });
    CInterfaceRoot* hud = nullptr;
    const Measure withoutHud = Run(frames, [&] {
        bench.Frame([&] { hud = app.interfaceRoot; app.interfaceRoot = nullptr; }, [&] { app.interfaceRoot = hud; });
    });

    // The whole sample world with the sun and its flare in view.
    bench.FaceTheSun();
    const Measure sunward = Run(frames, frame);
    const bool flare = bench.FlareShown();

    std::printf("world frames: %d (state 7, map 3001 by day, full view: %.0f units)\n", frames,
                app.scene->viewDistance);
    PrintMeasure("empty world", empty);
    PrintMeasure("sample world", world);
    PrintRatio("world/empty", world, empty, " (whole ground view: sky, objects, ground)");
    PrintMeasure("sample world without the sky dome", withoutSky);
    PrintRatio("world without sky/empty", withoutSky, empty, "");
    PrintMeasure("sample world without the ground and its water", withoutGround);
    PrintRatio("world without ground/empty", withoutGround, empty, "");
    PrintMeasure("sample world without the map objects", withoutObjects);
    PrintRatio("world without map objects/empty", withoutObjects, empty, "");
    PrintMeasure("ground world: sample world without sky dome, map objects, sun/flare and markers "
                 "(those are measured in the full world facing the sun)", groundWorld);
    PrintRatio("ground world (no sky, objects, sun, markers)/empty", groundWorld, empty, " (bound 4)");
    PrintMeasure("sample world without the interface", withoutHud);
    PrintRatio("world without interface/empty", withoutHud, empty, "");
    std::printf("sample world facing the sun: the flare %s\n", flare ? "drawn" : "NOT drawn");
    PrintMeasure("sample world facing the sun (objects, sky, flare)", sunward);
    PrintRatio("world facing the sun/empty", sunward, empty, " (bound 5)");

    // Many more ticks than frames: one tick is far below the process clock's step.
    const int ticks = frames * 20;
    const Measure flight = RunFlight(app, ticks);
    std::printf("flight: %d ticks of CPlayerShip::Tick over map 3001 (cruise, climb, turns)\n", ticks);
    PrintMeasure("flight tick", flight);
    std::printf("ratio flight tick/empty frame: process CPU %.4f (bound 0.05), client-thread CPU %.4f (bound 0.05)\n",
                Ratio(flight.cpu, empty.cpu), Ratio(flight.thread, empty.thread));
    const Measure path = RunPath(app, ticks);
    std::printf("path: %d steps of CPlayerShip::StepPathTrack over map 3001 (the charge path and its guards)\n", ticks);
    PrintMeasure("path step", path);
    std::printf("ratio path step/empty frame: process CPU %.4f (bound 0.05), client-thread CPU %.4f (bound 0.05)\n",
                Ratio(path.cpu, empty.cpu), Ratio(path.thread, empty.thread));
    const Measure shots = RunShots(app, frames);
    PrintMeasure("scene tick with 400 bullets, 100 homing missiles and 50 field items", shots);
    PrintRatio("shot and item tick/empty frame", shots, empty, " (bound 1)");
    const Measure particles = RunParticles(app, frames);
    PrintMeasure("2,000 live billboard particles in view (sample world + tick + draw)", particles);
    PrintRatio("particles/empty world", particles, empty, " (bound 8)");
    PrintRatio("particles/sample world", particles, world, "");
    // Last, as it replaces the field map: the walker's plaza of map 2001.
    if (!bench.EnterWalkerPlaza())
        return 1;
    int legs = 0;
    float walked = 0.0f;
    const Measure walk = RunAvatar(app, ticks, &legs, &walked);
    std::printf("avatar: %d updates of CPlayerAvatar::Update running between two points of the plaza of map 2001 "
                "(%d runs, %.0f units walked)\n",
                ticks, legs, walked);
    PrintMeasure("avatar update", walk);
    std::printf("ratio avatar update/empty frame: process CPU %.4f (bound 0.1), client-thread CPU %.4f (bound 0.1)\n",
                Ratio(walk.cpu, empty.cpu), Ratio(walk.thread, empty.thread));
    bench.Close();
    return 0;
}

// Not a measurement: the sample world's frame as the benchmark draws it, saved as BMP files
// in `outFolder` (a Windows path) so that two builds' pictures can be compared pixel by
// pixel. Views: the bench's own pose and the craft turned to face +x and -x, each by day,
// at dusk (day value 0.5) and at night, clear weather; and the bench's pose in rain.
int CaptureWorld(const char* folder, const char* client, const char* outFolder) {
    WorldBench bench;
    if (!bench.Open(folder, client))
        return 1;
    CGameApp& app = bench.app;
    bench.EnterEmptyWorld();
    for (int i = 0; i < 5; ++i)
        bench.Frame();
    if (!bench.EnterSampleWorld())
        return 1;
    // Three seconds: the screen's fade-in after the state change is over.
    for (int i = 0; i < 180; ++i)
        bench.Frame();
    struct Pose { const char* name; float dx, dz; };
    const Pose poses[] = {{"ahead", 0.0f, 1.0f}, {"east", 1.0f, 0.0f}, {"west", -1.0f, 0.0f}};
    struct Clock { const char* name; uint32_t seconds; };
    const Clock clocks[] = {{"day", 5000}, {"dusk", 300}, {"night", 2000}};
    D3DSURFACE_DESC desc{};
    IDirect3DSurface9* back = nullptr;
    if (SUCCEEDED(app.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back))) {
        back->GetDesc(&desc);
        back->Release();
    }
    auto shoot = [&](const std::string& name) {
        // A few frames settle the camera; the last one is saved before its present (the
        // frame step prepares what the render draws, so a render alone is not a frame).
        for (int i = 0; i < 10; ++i)
            bench.Frame();
        bench.Frame(nullptr, nullptr, false);
        const std::string path = std::string(outFolder) + "\\" + name + ".bmp";
        if (CaptureBackBuffer(app.device, path, int(desc.Width), int(desc.Height)).empty()) {
            std::fprintf(stderr, "no capture for %s\n", path.c_str());
            std::exit(1);
        }
        std::printf("saved %s\n", path.c_str());
    };
    for (const Pose& pose : poses)
        for (const Clock& clock : clocks) {
            app.ship->direction[0] = pose.dx;
            app.ship->direction[1] = 0.0f;
            app.ship->direction[2] = pose.dz;
            app.scene->clockBaseSeconds = clock.seconds;
            app.SetupCamera();
            shoot(std::string(pose.name) + "-" + clock.name);
        }
    app.ship->direction[0] = 0.0f;
    app.ship->direction[2] = 1.0f;
    app.scene->clockBaseSeconds = 5000;
    app.SetupCamera();
    // The measured view without its sky: black where only the sky was.
    CSkyDome* const sky = app.scene->skyDome;
    app.scene->skyDome = nullptr;
    shoot("ahead-day-without-sky");
    app.scene->skyDome = sky;
    app.scene->weather = 2;
    app.SetupCamera();
    shoot("ahead-rain");
    app.scene->weather = 1;
    bench.FaceTheSun();
    shoot("sunward-day");
    std::printf("sunward-day: the flare %s\n", bench.FlareShown() ? "drawn" : "NOT drawn");
    bench.Close();
    return 0;
}

}  // namespace

// Arguments: [frames] [sample folder, YvexClient.exe]: with the last two, the sample world
// is measured against the empty world instead; [frames] capture [sample folder,
// YvexClient.exe, output folder] saves the sample world's pictures instead.
int main(int argc, char** argv) {
    if (argc > 5 && std::string(argv[2]) == "capture")
        return CaptureWorld(argv[3], argv[4], argv[5]);
    if (argc > 4 && std::string(argv[2]) == "tutorial")
        return RunTutorial(std::atoi(argv[1]) > 0 ? std::atoi(argv[1]) : 600, argv[3], argv[4]);
    const bool hudScenario = argc > 3 && (std::string(argv[2]) == "hud" || std::string(argv[2]) == "panels");
    const bool selectScenario = argc > 3 && std::string(argv[2]) == "select";
    const bool chatScenario = argc > 3 && std::string(argv[2]) == "chat";
    const bool inventoryScenario = argc > 3 && std::string(argv[2]) == "inventory";
    const bool missionScenario = argc > 3 && std::string(argv[2]) == "missions";
    const bool communityScenario = argc > 3 && std::string(argv[2]) == "community";
    const bool ownerShopScenario = argc > 3 && std::string(argv[2]) == "ownershop";
    if (argc > 3 && !hudScenario && !selectScenario && !chatScenario && !inventoryScenario && !missionScenario &&
        !communityScenario && !ownerShopScenario)
        return RunWorld(argc > 1 ? std::atoi(argv[1]) : 300, argv[2], argv[3]);
    const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
    if (frames <= 0) return 2;

    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "YvexFrameBench";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowA("YvexFrameBench", "Yvex frame benchmark", WS_POPUP | WS_VISIBLE, 0, 0, kWidth,
                                kHeight, nullptr, nullptr, windowClass.hInstance, nullptr);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (window == nullptr || d3d == nullptr) {
        std::fprintf(stderr, "no window or Direct3D\n");
        return 1;
    }
    D3DPRESENT_PARAMETERS present{};
    present.Windowed = TRUE;
    present.SwapEffect = D3DSWAPEFFECT_DISCARD;
    present.BackBufferWidth = kWidth;
    present.BackBufferHeight = kHeight;
    present.BackBufferFormat = D3DFMT_X8R8G8B8;
    present.EnableAutoDepthStencil = TRUE;
    present.AutoDepthStencilFormat = D3DFMT_D16;
    present.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    present.hDeviceWindow = window;
    IDirect3DDevice9* device = nullptr;
    if (FAILED(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                 &present, &device))) {
        std::fprintf(stderr, "no device\n");
        return 1;
    }

    // The floor: the same device clearing and presenting empty frames.
    const Measure floor = Run(frames, [&] {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        device->BeginScene();
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    });

    if (argc > 3) {
        const int result = ownerShopScenario   ? RunOwnerShop(frames, device, window, floor, argv[3])
                           : communityScenario ? RunCommunity(frames, device, window, floor, argv[3])
                           : missionScenario   ? RunMissions(frames, device, window, floor, argv[3])
                           : inventoryScenario ? RunInventory(frames, device, window, floor, argv[3])
                           : chatScenario     ? RunChat(frames, device, window, floor, argv[3])
                           : selectScenario ? RunSelect(frames, device, window, floor, argv[3])
                                          : RunHud(frames, device, window, floor, argv[3], std::string(argv[2]) == "panels");
        const int overlays = result == 0 && std::string(argv[2]) == "hud"
                                 ? RunHudOverlays(frames, device, window, floor, argv[3])
                                 : result;
        device->Release();
        d3d->Release();
        DestroyWindow(window);
        return overlays;
    }

    Measure client;
    Measure units;
    CombatFigures combat;
    size_t unitCount = 0;
    {
        CGameApp app;
        device->AddRef();   // the application releases its device at the end
        app.device = device;
        app.mainWindow = window;
        app.objectsRestored = TRUE;
        app.active = TRUE;
        app.ship = new CPlayerShip;
        app.scene = new CScene;
        app.scene->mapKind = 1;
        app.gameState = GAMESTATE_FIELD;
        client = Run(frames, [&] {
            app.elapsedTime = 1.0f / 60.0f;
            // No servers here: the connection check is held off.
            app.connectionCheckTimer = 10.0f;
            app.FrameMove();
            app.Render();
            device->Present(nullptr, nullptr, nullptr, nullptr);
        });
        units = RunUnits(app, frames);
        unitCount = app.scene->characters.size() + app.scene->monsters.size();
        combat = RunCombat(app, frames);
        app.mainWindow = nullptr;
    }

    PrintFloor(frames, floor);
    PrintMeasure("client frame step + render", client);
    PrintRatio("client/floor", client, floor, "");
    std::printf("%zu units, each reported every 0.5 s: handlers + ticks\n", unitCount);
    PrintMeasure("units", units);
    std::printf("ratio units/client frame: process CPU %.2f, client-thread CPU %.2f\n", Ratio(units.cpu, client.cpu),
                Ratio(units.thread, client.thread));
    std::printf("combat among them: primary fired in %d frames, secondary in %d, %zu and %zu targets, lock-on %s, "
                "%zu skills in use\n",
                combat.primaryShots, combat.secondaryShots, combat.primaryTargets, combat.secondaryTargets,
                combat.locked ? "yes" : "no", combat.skillsInUse);
    PrintMeasure("TickWeapons + UpdateLockOn + CSkillManager::Tick", combat.measure);
    PrintMeasure("  of which TickWeapons alone", combat.weapons);
    PrintMeasure("  UpdateLockOn alone", combat.lockOn);
    PrintMeasure("  CSkillManager::Tick alone", combat.skills);
    std::printf("ratio combat/client frame: process CPU %.3f, client-thread CPU %.3f (bound 0.1)\n",
                Ratio(combat.measure.cpu, client.cpu), Ratio(combat.measure.thread, client.thread));
    device->Release();
    d3d->Release();
    DestroyWindow(window);
    return 0;
}
