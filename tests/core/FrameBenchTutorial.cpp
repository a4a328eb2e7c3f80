// The frame benchmark's tutorial scenario (see FrameStepBench.cpp for how to run it): map
// 8001 with five training monsters ahead of the craft, measured as the training fight's
// last step draws it (lesson 9, step 10: the countdown, the monster counter, the mouse
// hint and a blinking highlight over the game, the target markers on) against the same
// map, monsters and craft with the tutorial stopped. Both phases hold the craft at the
// course start facing the course, so they draw the same view; the phase without the
// tutorial runs before and after the tutorial's, and the ratio takes their mean, so that a
// machine busy with other work weighs on both sides alike.
#include "tests/core/FrameBenchTutorial.h"

#include "tests/core/FrameBenchMeasure.h"
#include "tests/core/FrameBenchWorld.h"

#include "core/hosts/GameAppHandlerHost.h"
#include "frontend/TutorialLessons.h"
#include "frontend/TutorialManager.h"
#include "interface/UiContext.h"
#include "net/MessageTypes.h"
#include "units/MonsterUnit.h"

#include <cstdio>

namespace framebench {
namespace {

constexpr uint16_t kTutorialMap = 8001;
constexpr uint32_t kTrainingMonster = 2005100;
constexpr uint16_t kFirstMonster = 30000;
const TutorialVec3 kCourseStart{5171.0f, 520.0f, 4200.0f};
const TutorialVec3 kCourseHeading{-0.707107f, 0.0f, 0.707107f};
const TutorialVec3 kCourseSide{-0.707107f, 0.0f, -0.707107f};
// The fight's countdown as every measured frame shows it: four pictures ("3", "2", "CL", "4").
constexpr float kShownCountdown = 32.4f;

// The first wave of the training fight, where the lesson asks the server for it.
void FirstWave(TutorialVec3 (&at)[5])
{
    FirstWavePositions(kCourseStart, kCourseHeading, kCourseSide, at);
}

// The monsters come in by the server's creation messages.
void BringFiveMonsters(CGameApp& app)
{
    TutorialVec3 at[5];
    FirstWave(at);
    IHandlerHost& host = app.HandlerHost();
    for (int i = 0; i < 5; ++i) {
        MonsterUnitInfo monster = {};
        monster.clientIndex = uint16_t(kFirstMonster + i);
        monster.monsterNumber = kTrainingMonster;
        monster.hp = 100;
        monster.position[0] = int16_t(at[i].x);
        monster.position[1] = int16_t(at[i].y);
        monster.position[2] = int16_t(at[i].z);
        monster.forward[2] = 1000;
        monster.bodyLow = 0x2;
        host.HandleBound(true, T_FC_MONSTER_CREATED, reinterpret_cast<const uint8_t*>(&monster), sizeof monster);
    }
}

// The server reports each monster twice a second where it hovers; a monster that hears
// nothing for a few seconds leaves the scene.
void ReportFiveMonsters(CGameApp& app)
{
    TutorialVec3 at[5];
    FirstWave(at);
    IHandlerHost& host = app.HandlerHost();
    for (int i = 0; i < 5; ++i) {
        MonsterMoveInfo move = {};
        move.clientIndex = uint16_t(kFirstMonster + i);
        move.position[0] = int16_t(at[i].x);
        move.position[1] = int16_t(at[i].y);
        move.position[2] = int16_t(at[i].z);
        move.forward[2] = 1000;
        host.HandleBound(true, T_FC_MONSTER_MOVE_OK, reinterpret_cast<const uint8_t*>(&move), sizeof move);
    }
}

void HoldCraft(CGameApp& app)
{
    CPlayerShip& ship = *app.ship;
    ship.SetPos(Vec3(kCourseStart.x, kCourseStart.y, kCourseStart.z));
    ship.SetDir(Vec3(kCourseHeading.x, kCourseHeading.y, kCourseHeading.z));
    ship.SetUp(Vec3(0.0f, 1.0f, 0.0f));
}

// The words of lesson 9's last fight a few seconds in, one monster down, with the radar's
// outline blinking.
void EnterLastFight(CTutorialManager& tutorial)
{
    tutorial.lesson = 9;
    tutorial.step = 10;
    tutorial.stepTimer = 1.0f;
    tutorial.countdown = kShownCountdown;
    tutorial.overlayMode = 0;
    tutorial.shipFlies = 1;
    tutorial.targetMarkersOn = 1;
    tutorial.mouseHintOn = 1;
    tutorial.killCount = 1;
    tutorial.highlightOn = 1;
    tutorial.highlightIndex = kHighlightRader;
}

}  // namespace

int RunTutorial(int frames, const char* folder, const char* client)
{
    WorldBench bench;
    if (!bench.Open(folder, client))
        return 1;
    CGameApp& app = bench.app;
    // The texture folder comes from the client's string table, which the bench loads only
    // after the application started.
    char textures[256] = {};
    app.LoadResourcePath(textures, sizeof textures, 4, "");
    g_uiContext.textureFolder = textures;
    bench.EnterEmptyWorld();
    if (!bench.EnterMap(kTutorialMap, kCourseStart.x, kCourseStart.y, kCourseStart.z))
        return 1;
    CTutorialManager* tutorial = app.tutorial;
    if (tutorial == nullptr || tutorial->running != 1) {
        std::fprintf(stderr, "map %u did not start the tutorial\n", unsigned(kTutorialMap));
        return 1;
    }
    app.scene->currentFogStart = app.scene->fogStart;
    app.scene->viewDistance = app.scene->fogEnd;
    app.scene->clockBaseSeconds = 5000;
    app.scene->tickSource = DayTick;
    BringFiveMonsters(app);

    int frame = 0;
    auto without = [&] {
        if (frame++ % 30 == 0)
            ReportFiveMonsters(app);
        HoldCraft(app);
        bench.Frame();
    };
    auto with = [&] {
        if (frame++ % 30 == 0)
            ReportFiveMonsters(app);
        HoldCraft(app);
        // The countdown and the kills stay where they were: every frame draws the same.
        tutorial->countdown = kShownCountdown;
        tutorial->killCount = 1;
        bench.Frame();
    };

    tutorial->Stop();
    const Measure before = Run(frames, without);
    tutorial->Start();
    EnterLastFight(*tutorial);
    const Measure lesson = Run(frames, with);
    const uint32_t lessonShown = tutorial->lesson, stepShown = uint32_t(tutorial->step);
    const bool pictures = tutorial->HasPicture("monster5") && tutorial->HasPicture("CL");
    tutorial->Stop();
    const Measure after = Run(frames, without);
    const size_t monsters = app.scene->monsters.size();

    Measure base;
    base.cpu = (before.cpu + after.cpu) / 2.0;
    base.thread = (before.thread + after.thread) / 2.0;
    base.wall = (before.wall + after.wall) / 2.0;
    std::printf("tutorial frames: %d (%ux%u), map %u, %zu monsters %u ahead, lesson %u step %u at the end, "
                "pictures %s\n",
                frames, kWidth, kHeight, unsigned(kTutorialMap), monsters, kTrainingMonster, lessonShown,
                stepShown, pictures ? "loaded" : "MISSING");
    PrintMeasure("map and monsters without the tutorial (before)", before);
    PrintMeasure("map and monsters without the tutorial (after)", after);
    PrintMeasure("lesson 9 step 10 (overlay, highlight, countdown, five monsters)", lesson);
    PrintRatio("tutorial/without", lesson, base, " (bound 1.5)");
    bench.Close();
    return lessonShown == 9 && stepShown == 10 && monsters == 5 && pictures ? 0 : 1;
}

}  // namespace framebench
