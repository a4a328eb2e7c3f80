// The tutorial in the running client against the stand-in under Wine: the cadet's character
// on map 8001 starts it; the "welcome" page, a lesson title and the start and skip buttons
// stand at their places in a capture (the sample pictures are flat, each in its own colour);
// next starts the opening flight on its track;
// clicks on skip and start and Escape move the lessons as a player's would; a running
// lesson still counts the time out of a question box the server opened; and starting
// the targeting lesson deletes every monster of the scene on the server before it summons
// one 900 ahead of the craft, as the stand-in logs; and flying into the exit gate in the
// last lesson plays "Prolog.tex" over the screen, after which the client asks the server
// for the gate's far side's event. A cut-scene's end then asks for an event that never comes,
// and the client closed while it waits leaves through its normal exit.
#include "tests/support/ClientTestHarness.h"
#include "tests/support/WarpQuestion.h"
#include "tests/support/Xdotool.h"
#include "tests/units/LoggedBodies.h"

#include "core/app/GameApp.h"
#include "core/services/ViewFrustum.h"
#include "frontend/TutorialManager.h"
#include "interface/InterfaceRoot.h"
#include "interface/MessageBoxManager.h"
#include "interface/SettingsFiles.h"
#include "interface/UiContext.h"
#include "units/MonsterUnit.h"
#include "units/PlayerShip.h"
#include "world/GameCamera.h"
#include "world/MapObject.h"
#include "world/Scene.h"
#include "world/TerrainMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace
{
// Colours of data/sample/tutorial/pictures.txt (0xRRGGBB).
constexpr uint32_t kWelcome = 0x38888C;
constexpr uint32_t kNextPlain = 0x7A388C;
constexpr uint32_t kTitleLesson3 = 0xF22424;   // "lsn_01", the title of lesson 3
constexpr uint32_t kStartPlain = 0x8C153C;
constexpr uint32_t kSkipPlain = 0x151F8C;
constexpr uint32_t kTraining = 0x158C81;   // "training", lesson 9's first page
constexpr uint32_t kFail = 0xDF60F2;       // "fail", the failure page
constexpr uint32_t kMont = 0xF29560;       // "mont", the outline round a monster in sight
// The stand-in's summoned monsters take client indices from 30000 on.
constexpr uint16_t kFirstSummoned = 30000;
// The first picture of the sample "Prolog.tex": a vertical gradient from its top colour to
// its bottom colour (data/sample/interface/prolog.txt).
constexpr uint32_t kPrologueTop = 0x203060;
constexpr uint32_t kPrologueBottom = 0x80A0E0;

class Client : public ClientTestHarness {
public:
    Client() : ClientTestHarness("frontend") {}

    bool Start(const std::string& name, std::string* why)
    {
        ClientRunSetup setup;
        setup.account = "cadet";
        // Two monsters of map 8001 circling near the cadet: the targeting lesson clears
        // them away before it asks for its own.
        const std::string units = Unix(name + "-units.csv");
        std::ofstream(units) << "map,8001,1\n"
                                "monster,19401,2005100,,,,,,,,,600,0,300,200,40,\n"
                                "monster,19402,2005100,,,,,,,,,-600,0,300,200,40,\n";
        // The exit gate's event is answered as the field server answers a gate's: a warp,
        // here to the city.
        setup.standin.environment = {{"YVEX_STANDIN_UNITS", units}, {"YVEX_STANDIN_WARP", "same"}};
        // Once told, the stand-in asks the warp event's question with a one-second time-out.
        setup.standin.script = WarpQuestionStep("notice.go", 9, 1000, "A question during the lesson.");
        if (!ClientTestHarness::Start(name, setup, why))
            return false;
        UseInterfacePictures();
        return true;
    }
    CTutorialManager& Tutorial() { return *app.tutorial; }

    // A page has faded in (its blink colour stays after one second) and the screen's own
    // fade from black is over.
    bool PageShown(uint32_t overlayMode)
    {
        return StepUntil(
            [&] {
                return Tutorial().overlayMode == overlayMode && Tutorial().stepTimer > 1.3f &&
                       app.GetScreenFadeProgress() <= 0.0f;
            },
            20000);
    }
    bool Click(int x, int y) { return MoveCursorStepping(x, y, " click 1"); }

    // While set, the craft is put back at this pose before every frame.
    bool holdPose = false;
    Vec3 heldAt, heldHeading;

    // The monsters the stand-in summoned since `fromIndex`, in index order.
    std::vector<CMonsterUnit*> Summoned(uint16_t fromIndex)
    {
        std::vector<CMonsterUnit*> out;
        for (const auto& entry : app.scene->monsters)
            if (entry.second != nullptr && entry.second->clientIndex >= fromIndex)
                out.push_back(entry.second);
        return out;
    }
    // How many of them lie in the camera's view.
    int SummonedInView(uint16_t fromIndex)
    {
        int n = 0;
        for (CMonsterUnit* monster : Summoned(fromIndex))
            n += app.scene->viewFrustum->CheckSphere(monster->position.x, monster->position.y, monster->position.z,
                                                     30.0f);
        return n;
    }

    // Puts the craft at the held pose and the camera behind it at once.
    void PlaceAtHeldPose()
    {
        holdPose = true;
        BeforeFrame();
        app.SetupCamera();
    }

protected:
    void BeforeFrame() override
    {
        if (!holdPose)
            return;
        CPlayerShip& ship = *app.ship;
        ship.SetPos(heldAt);
        ship.SetDir(heldHeading);
        ship.SetUp(Vec3(0, 1, 0));
        ship.SetWorldMatrix(MatObjectWorld(heldAt, heldHeading, Vec3(0, 1, 0)));
        ship.previousPosition = heldAt;
    }
};

bool Near(uint32_t pixel, uint32_t colour)
{
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(int((pixel >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) > 6)
            return false;
    return true;
}

// The event object of map 8001 of that type and own index (the exit gate's two sides).
CMapObject* EventObject(CScene& scene, uint8_t type, int32_t index)
{
    for (CNodeBase* node = scene.terrain->eventList->firstChild; node != nullptr; node = node->next) {
        CMapObject* object = static_cast<CMapObject*>(node);
        if (object->eventType == type && object->eventIndex == index)
            return object;
    }
    return nullptr;
}

uint32_t At(const std::vector<uint32_t>& frame, int x, int y)
{
    const size_t i = size_t(y) * ClientTestHarness::kWidth + size_t(x);
    return i < frame.size() ? frame[i] & 0xFFFFFF : 0xFFFFFFFFu;
}

// A picture covers its box: its colour at four points just inside the corners and the
// middle, and not one pixel outside its top-left corner.
void ExpectPicture(const std::vector<uint32_t>& frame, const char* name, uint32_t colour, int x, int y, int w,
                   int h)
{
    SCOPED_TRACE(name);
    const int points[5][2] = {{x + 2, y + 2}, {x + w - 3, y + 2}, {x + 2, y + h - 3}, {x + w - 3, y + h - 3},
                              {x + w / 2, y + h / 2}};
    for (const auto& p : points)
        EXPECT_TRUE(Near(At(frame, p[0], p[1]), colour))
            << std::hex << At(frame, p[0], p[1]) << " at " << std::dec << p[0] << "," << p[1];
    EXPECT_FALSE(Near(At(frame, x - 2, y - 2), colour)) << "outside the top-left corner";
}

}  // namespace

TEST(TutorialClient, TheCadetFliesTheLessonsPagesButtonsAndMonsters)
{
    Client client;
    std::string why;
    ASSERT_TRUE(client.Start("tutorial-cadet", &why)) << why;
    ASSERT_TRUE(client.Enter(&why, {false, false, false})) << why;
    CTutorialManager& tutorial = client.Tutorial();
    ASSERT_EQ(tutorial.running, 1) << "map 8001 starts the tutorial";
    EXPECT_EQ(tutorial.checkpoints.size(), 6u) << "the ring of checkpoints on the map";
    ASSERT_TRUE(client.MoveCursor(20, 560));

    // Lesson 0: the welcome page and its next button.
    ASSERT_TRUE(client.PageShown(2)) << "lesson " << tutorial.lesson << " step " << tutorial.step;
    ASSERT_EQ(tutorial.lesson, 0u);
    std::vector<uint32_t> frame = client.Capture("tutorial-welcome");
    ExpectPicture(frame, "welcome", kWelcome, 152, 141, 496, 110);
    ExpectPicture(frame, "next", kNextPlain, 369, 260, 62, 36);

    // Next: the craft climbs and flies the opening flight on its track, reporting its
    // position, and the stand-in's monsters of the map come.
    ASSERT_TRUE(client.Click(400, 278));
    ASSERT_TRUE(client.StepUntil([&] { return tutorial.step >= 1; }, 5000));
    ASSERT_TRUE(client.MoveCursor(20, 560));
    ASSERT_TRUE(client.StepUntil([&] { return tutorial.step == 2; }, 20000)) << "step " << tutorial.step;
    EXPECT_EQ(client.app.ship->effectState, 5010000);
    EXPECT_EQ(tutorial.shipFlies, 1u);
    ASSERT_TRUE(client.StepUntil([&] { return client.app.scene->monsters.size() >= 2; }, 30000))
        << "the stand-in's monsters of map 8001";

    // Lesson 3's title page with its start and skip buttons.
    tutorial.lesson = 3;
    tutorial.step = 0;
    tutorial.stepTimer = 0.0f;
    tutorial.overlayMode = 0;
    ASSERT_TRUE(client.PageShown(1));
    frame = client.Capture("tutorial-lesson3");
    ExpectPicture(frame, "lsn_01", kTitleLesson3, 229, 134, 342, 100);
    ExpectPicture(frame, "start", kStartPlain, 319, 260, 62, 36);
    ExpectPicture(frame, "skip", kSkipPlain, 418, 260, 62, 36);

    // Skip moves on to lesson 4 and then to 5, each on its title page again.
    for (uint32_t next : {4u, 5u}) {
        ASSERT_TRUE(client.PageShown(1));
        ASSERT_TRUE(client.Click(449, 278));
        ASSERT_TRUE(client.StepUntil([&] { return tutorial.lesson == next; }, 5000)) << tutorial.lesson;
        EXPECT_EQ(tutorial.step, 0);
        ASSERT_TRUE(client.MoveCursor(20, 560));
    }
    // Escape on a title page does nothing; after start it gives the lesson up.
    ASSERT_TRUE(client.PageShown(1));
    ASSERT_TRUE(Xdotool("key Escape"));
    for (int i = 0; i < 10; ++i)
        client.Step();
    EXPECT_EQ(tutorial.lesson, 5u);
    EXPECT_EQ(tutorial.step, 0);
    ASSERT_TRUE(client.Click(350, 278));
    ASSERT_TRUE(client.StepUntil([&] { return tutorial.step >= 1; }, 5000));
    EXPECT_EQ(tutorial.lesson, 5u);
    ASSERT_TRUE(client.MoveCursor(20, 560));
    // The running lesson holds the interface but ticks the windows it works with: the box
    // of the stand-in's question, which has a one-second time-out, closes itself when its
    // second has run out.
    CMessageBoxManager* boxes = client.app.interfaceRoot->windows.messageBoxes;
    ASSERT_NE(boxes, nullptr);
    client.GoOn("notice.go");
    ASSERT_TRUE(client.StepUntil([&] { return boxes->IsBoxOpen(91) == 1; }, 10000)) << client.Log();
    for (int i = 0; i < 4; ++i)
        client.Step();
    EXPECT_EQ(boxes->IsBoxOpen(91), 1) << "not before its second";
    ASSERT_TRUE(client.StepUntil([&] { return boxes->IsBoxOpen(91) == 0; }, 5000)) << "the box's time ran out";
    EXPECT_EQ(tutorial.running, 1);
    EXPECT_EQ(tutorial.lesson, 5u);
    ASSERT_TRUE(Xdotool("key Escape"));
    ASSERT_TRUE(client.StepUntil([&] { return tutorial.lesson == 6; }, 5000)) << tutorial.lesson;
    EXPECT_EQ(tutorial.step, 0);

    // Lesson 8: the stand-in's monsters of the map go, one request each, then the training
    // monster is asked for 900 ahead of the craft.
    std::set<uint16_t> present;
    for (const auto& entry : client.app.scene->monsters)
        present.insert(entry.second->clientIndex);
    const size_t logged = client.Log().size();
    tutorial.lesson = 8;
    tutorial.step = 0;
    tutorial.stepTimer = 0.0f;
    tutorial.overlayMode = 0;
    ASSERT_TRUE(client.PageShown(1));
    ASSERT_TRUE(client.Click(350, 278));
    ASSERT_TRUE(client.StepUntil(
        [&] { return client.Log().find("<- T_FC_MONSTER_SUMMON_MONSTER", logged) != std::string::npos; }, 5000))
        << client.Log().substr(logged);
    const std::string log = client.Log().substr(logged);
    const std::string tail = log.substr(log.find("<- T_FC_MONSTER_SUMMON_MONSTER"));
    const std::string head = log.substr(0, log.find("<- T_FC_MONSTER_SUMMON_MONSTER"));
    // The log shows each message with its type. The deletes before the summon: every
    // monster of the scene.
    std::multiset<uint16_t> deleted;
    for (const auto& body : LoggedBodies(head, "T_FC_MONSTER_TUTORIAL_MONSTER_DELETE")) {
        ASSERT_EQ(body.size(), 4u);
        deleted.insert(uint16_t(body[2] | (body[3] << 8)));
    }
    for (uint16_t index : present)
        EXPECT_GE(deleted.count(index), 1u) << index;
    const auto summons = LoggedBodies(tail, "T_FC_MONSTER_SUMMON_MONSTER");
    ASSERT_EQ(summons.size(), 1u);
    const std::vector<uint8_t>& body = summons[0];
    ASSERT_EQ(body.size(), 30u);
    EXPECT_EQ(uint16_t(body[2] | (body[3] << 8)), client.app.ship->clientIndex);
    EXPECT_EQ(uint32_t(body[6] | (body[7] << 8) | (body[8] << 16) | (uint32_t(body[9]) << 24)), 2005100u);
    const Vec3 at = client.app.ship->Pos();
    Vec3 ahead = client.app.ship->Dir();
    ahead.y = 0.0f;
    const float length = std::sqrt(ahead.x * ahead.x + ahead.z * ahead.z);
    ASSERT_GT(length, 0.0f);
    EXPECT_NEAR(I16(body, 22), at.x + 900.0f * ahead.x / length, 1.5f);
    EXPECT_NEAR(I16(body, 24), at.y, 1.5f);
    EXPECT_NEAR(I16(body, 26), at.z + 900.0f * ahead.z / length, 1.5f);
    // Lesson 9: its first page asks for the first wave of five monsters ahead of the craft;
    // the next step looks for the nearest monster in sight ahead and points at it.
    ASSERT_TRUE(client.MoveCursor(20, 560));
    tutorial.lesson = 9;
    tutorial.step = 0;
    tutorial.stepTimer = 0.0f;
    tutorial.overlayMode = 0;
    ASSERT_TRUE(client.PageShown(1));
    // The stand-in numbers its summoned monsters one after the other.
    const uint16_t firstWave =
        uint16_t(kFirstSummoned + LoggedBodies(client.Log(), "T_FC_MONSTER_SUMMON_MONSTER").size());
    ASSERT_TRUE(client.Click(350, 278));
    ASSERT_TRUE(client.PageShown(2)) << "step " << tutorial.step;
    ExpectPicture(client.Capture("tutorial-training"), "training", kTraining, 152, 141, 496, 110);
    ASSERT_TRUE(client.StepUntil([&] { return client.Summoned(firstWave).size() == 5; }, 10000))
        << client.Log().substr(logged);
    // The player has turned 65 degrees to the side meanwhile and holds there: the wave lies
    // ahead of the craft still (in front of its side), but out of sight. There is no
    // monster to point at: once the fight's 40 seconds have run out, the lesson fails and
    // shows its failure page.
    {
        client.heldAt = client.app.ship->Pos();
        Vec3 towards;
        for (CMonsterUnit* monster : client.Summoned(firstWave))
            towards = towards + (monster->position - client.heldAt);
        const Vec3 heading = Vec3Normalize(Vec3(towards.x, 0.0f, towards.z), Vec3(0, 0, 1));
        const Vec3 side = Vec3Cross(heading, Vec3(0, 1, 0));
        client.heldHeading = Vec3Normalize(heading * std::cos(1.134f) + side * std::sin(1.134f), heading);
        client.PlaceAtHeldPose();
    }
    ASSERT_TRUE(client.MoveCursor(400, 310));
    ASSERT_TRUE(client.StepUntil(
        [&] {
            const CViewCamera& view = client.app.camera->view;
            const Vec3 looking(view.direction.x, 0.0f, view.direction.z);
            return Vec3Dot(Vec3Normalize(looking, Vec3()), client.heldHeading) > 0.99f &&
                   client.SummonedInView(firstWave) == 0;
        },
        10000))
        << "the view turned away from the wave: view " << client.app.camera->view.direction.x << ", "
        << client.app.camera->view.direction.z << ", held " << client.heldHeading.x << ", " << client.heldHeading.z
        << ", in view " << client.SummonedInView(firstWave);
    for (CMonsterUnit* monster : client.Summoned(firstWave))
        EXPECT_GT(Vec3Dot(monster->position - client.heldAt, client.heldHeading), 500.0f) << "ahead of the craft";
    ASSERT_TRUE(client.Click(400, 278));
    ASSERT_TRUE(client.StepUntil([&] { return tutorial.step == -1 || tutorial.step >= 3; }, 60000))
        << "step " << tutorial.step;
    EXPECT_EQ(tutorial.step, -1) << "the lesson pointed at a monster out of sight";
    client.holdPose = false;
    ASSERT_TRUE(client.PageShown(2));
    ExpectPicture(client.Capture("tutorial-unseen-wave"), "fail", kFail, 152, 141, 496, 110);

    // Again from the failure page: the title page, then the first page with a new wave,
    // which this time lies in sight ahead of the craft back on its course. The outline
    // frames the nearest monster of the wave for five seconds, then the fight begins.
    ASSERT_TRUE(client.Click(400, 278));
    ASSERT_TRUE(client.StepUntil([&] { return tutorial.step == 0; }, 5000)) << "step " << tutorial.step;
    ASSERT_TRUE(client.PageShown(1));
    const uint16_t secondWave = uint16_t(firstWave + 5);
    ASSERT_TRUE(client.Click(350, 278));
    ASSERT_TRUE(client.PageShown(2)) << "step " << tutorial.step;
    ASSERT_TRUE(client.StepUntil([&] { return client.Summoned(secondWave).size() == 5; }, 10000))
        << client.Log().substr(logged);
    ASSERT_TRUE(client.MoveCursor(400, 310));
    ASSERT_TRUE(client.Click(400, 278));
    ASSERT_TRUE(client.StepUntil([&] { return tutorial.step == 2 && tutorial.highlightOn == 1; }, 5000))
        << "step " << tutorial.step << ", in view " << client.SummonedInView(secondWave);
    CMonsterUnit* nearest = nullptr;
    for (CMonsterUnit* monster : client.Summoned(secondWave))
        if (nearest == nullptr ||
            Vec3Length(monster->position - client.app.ship->Pos()) < Vec3Length(nearest->position - client.app.ship->Pos()))
            nearest = monster;
    ASSERT_NE(nearest, nullptr);
    // The outline blinks once a second: it is whole half-way through each second.
    ASSERT_TRUE(client.StepUntil([&] { return std::fabs(std::fmod(tutorial.stepTimer, 1.0f) - 0.5f) < 0.01f; }, 5000));
    frame = client.Capture("tutorial-wave-in-sight");
    const float nearestAt[3] = {nearest->position.x, nearest->position.y, nearest->position.z};
    int sx = 0, sy = 0, depth = 0;
    client.app.WorldToScreen(nearestAt, ClientTestHarness::kWidth, ClientTestHarness::kHeight, &sx, &sy, &depth);
    ASSERT_GT(depth, 0);
    int outline = 0;
    for (int y = sy - 30; y < sy + 30; ++y)
        for (int x = sx - 30; x < sx + 30; ++x)
            outline += Near(At(frame, x, y), kMont) ? 1 : 0;
    EXPECT_GT(outline, 60 * 60 / 2) << "the outline round the nearest monster at " << sx << "," << sy;
    ASSERT_TRUE(client.StepUntil([&] { return tutorial.step == 3; }, 10000)) << "step " << tutorial.step;

    // The last lesson's free flight to the exit gate: the craft just before the gate's
    // entrance (type 8, index 811), heading for its far side (type 1, index 812). Its own
    // frame flies into the gate; the gate's path ends at the far side, where the tutorial
    // stops and the prologue plays.
    CScene& scene = *client.app.scene;
    CMapObject* entrance = EventObject(scene, 8, 811);
    CMapObject* farSide = EventObject(scene, 1, 812);
    ASSERT_NE(entrance, nullptr) << "the exit gate's entrance on map 8001";
    ASSERT_NE(farSide, nullptr) << "the exit gate's far side";
    tutorial.lesson = 10;
    tutorial.step = 5;
    tutorial.stepTimer = 0.0f;
    tutorial.overlayMode = 0;
    ASSERT_TRUE(client.StepUntil([&] { return tutorial.shipFlies == 1; }, 5000));
    CPlayerShip& ship = *client.app.ship;
    const Vec3 gate(entrance->position.x, entrance->position.y, entrance->position.z);
    const Vec3 exitPoint(farSide->position.x, farSide->position.y, farSide->position.z);
    // A few degrees off the line to the far side: the gate takes a craft heading within a
    // quarter turn of it, though not one exactly on it.
    const Vec3 line = Vec3Normalize(Vec3(exitPoint.x - gate.x, 0.0f, exitPoint.z - gate.z), Vec3(0, 0, 1));
    const Vec3 towards = Vec3Normalize(Vec3(line.x - 0.05f * line.z, 0.0f, line.z + 0.05f * line.x), line);
    // The entrance is a box 30 units wide: from 20 units before its middle the craft's ray
    // ahead meets its face within the touch distance.
    const Vec3 before(gate.x - towards.x * 20.0f, gate.y + 1.0f, gate.z - towards.z * 20.0f);
    ship.SetPos(before);
    ship.SetDir(towards);
    ship.SetUp(Vec3(0, 1, 0));
    ship.SetWorldMatrix(MatObjectWorld(before, towards, Vec3(0, 1, 0)));
    ship.previousPosition = before;
    ASSERT_TRUE(client.StepUntil([&] { return ship.effectState == 1000003; }, 5000))
        << "the entrance starts the gate's path: effect state " << ship.effectState << ", flight state "
        << ship.moveState << ", touched event type " << int(ship.touchedEvent.eventType);
    EXPECT_EQ(tutorial.gateLessonDone, 1u);
    ASSERT_TRUE(client.StepUntil([&] { return client.app.gameState == GAMESTATE_ANIMATION; }, 20000))
        << "the prologue plays at the far side: state " << client.app.gameState;
    EXPECT_EQ(tutorial.running, 0) << "the tutorial stopped";
    EXPECT_EQ(tutorial.showMissionAfterTutorial, 1u);
    const size_t atPrologue = client.Log().size();
    // Its first picture, once faded in, fills the screen: every tenth frame of the
    // prologue is captured until one shows the picture's gradient edge to edge.
    auto showsPicture = [](const std::vector<uint32_t>& f) {
        for (int x : {40, 400, 760})
            if (!Near(At(f, x, 2), kPrologueTop) || !Near(At(f, x, 597), kPrologueBottom))
                return false;
        return true;
    };
    int steps = 0;
    bool pictureSeen = false;
    ASSERT_TRUE(client.StepUntil(
        [&] {
            if (client.app.gameState != GAMESTATE_ANIMATION || ++steps % 10 != 0)
                return client.app.gameState != GAMESTATE_ANIMATION;
            frame = client.Capture("tutorial-exit-prologue");
            pictureSeen = showsPicture(frame);
            return pictureSeen;
        },
        10000));
    EXPECT_TRUE(pictureSeen) << "the prologue's first picture; last capture: " << std::hex << At(frame, 400, 2)
                             << " at the top, " << At(frame, 400, 597) << " at the bottom";
    EXPECT_EQ(client.Log().find("<- T_FC_EVENT_REQUEST_OBJECT_EVENT", atPrologue), std::string::npos)
        << "nothing asked before the prologue ends";
    // Played to its end: the client waits for the event, which it asks for the far side:
    // its own object and place, not another event object of the same number.
    ASSERT_TRUE(client.StepUntil([&] { return client.app.gameState != GAMESTATE_ANIMATION; }, 20000));
    ASSERT_TRUE(client.StepUntil(
        [&] { return client.Log().find("<- T_FC_EVENT_REQUEST_OBJECT_EVENT", atPrologue) != std::string::npos; },
        5000))
        << client.Log().substr(atPrologue);
    const auto requests = LoggedBodies(client.Log().substr(atPrologue), "T_FC_EVENT_REQUEST_OBJECT_EVENT");
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(requests[0].size(), 14u) << "the type and 12 bytes";
    const std::vector<uint8_t>& request = requests[0];
    EXPECT_EQ(uint32_t(request[2] | (request[3] << 8) | (request[4] << 16) | (uint32_t(request[5]) << 24)),
              uint32_t(farSide->objectNumber));
    EXPECT_EQ(I16(request, 6), int16_t(exitPoint.x));
    EXPECT_EQ(I16(request, 8), int16_t(exitPoint.y));
    EXPECT_EQ(I16(request, 10), int16_t(exitPoint.z));
    const int32_t farSideNumber = int32_t(farSide->objectNumber);   // the map and its objects go
    // The answer takes the craft off the tutorial map, into the city.
    ASSERT_TRUE(client.StepUntil(
        [&] { return client.app.ship->mapIndex == 1001 && client.app.gameState == GAMESTATE_CITY; }, 30000))
        << "map " << client.app.ship->mapIndex << " state " << client.app.gameState;

    // A cut-scene ending on an object event once more: the stand-in warps a connection only
    // once, so this request stays unanswered and the client waits for it in state 14. (An
    // archive that is missing ends the cut-scene at once, as a played one ends.)
    const size_t inCity = client.Log().size();
    const int32_t target[2] = {farSideNumber, -1};
    client.app.interfaceRoot->PlayFrameAnimation(0, "NoSuchScene.tex", target, 2, 1);
    ASSERT_TRUE(client.StepUntil(
        [&] { return client.Log().find("<- T_FC_EVENT_REQUEST_OBJECT_EVENT", inCity) != std::string::npos; }, 5000))
        << client.Log().substr(inCity);
    for (int i = 0; i < 20; ++i)
        client.Step();
    ASSERT_EQ(client.app.gameState, GAMESTATE_OBJECT_EVENT) << "no answer has come";

    // Closed while it waits, the client leaves the way it always does: the main loop ends
    // with exit code 0 as soon as it has taken the close, no fatal text is left for a box
    // after the window, and the pilot's settings file is written again.
    const uint32_t pilot = client.app.ship->character.characterUniqueNumber;
    const std::string settings = client.app.interfaceRoot->characterFolder + CharacterEnvFileName(pilot);
    DeleteFileA(settings.c_str());
    // (A close that hangs is caught by the test's time-out; one that leaves the device alive
    // got the process killed at its exit, after the checks below.) The test holds one more
    // reference to the device: once the close has released every object made on it, that
    // reference is the last.
    IDirect3DDevice9* device = client.app.device;
    ASSERT_NE(device, nullptr);
    device->AddRef();
    PostMessageA(client.app.mainWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(client.app.Run(), 0);
    EXPECT_EQ(device->Release(), 0u) << "objects made on the device outlived the close";
    EXPECT_EQ(client.app.mainWindow, nullptr) << "the window is gone";
    EXPECT_FALSE(client.app.fatalPending) << client.app.fatalText;
    EXPECT_NE(GetFileAttributesA(settings.c_str()), INVALID_FILE_ATTRIBUTES) << "the settings file " << settings;
}
