// The craft's lock-on in the running application against the native stand-in under Wine.
// The stand-in holds a pilot of another nation in front of the held craft: near the field's
// warp gate the craft does not lock on to him; away from it, with the cursor on him, the
// craft locks on and the stand-in logs T_FC_MOVE_LOCKON with the own index and his; his
// brigade's mark (the IM stand-in's mark file) stands beside the locked-on marker; Shift (a
// real key press) releases the lock: T_FC_MOVE_UNLOCKON with the same two indices, and
// "Lock on released" reaches the chat window's lines in green. When the pilot is deleted the
// craft keeps no pointer to him; a monster then held in front is locked on without a word to
// the server. Then the monster goes and the player cloaks the craft (key 3 uses the quick
// slot's Cloak, which the stand-in grants for its time): a monster behind the craft fires
// at it, and its shots turn the craft on it only once the cloak has run out.
#include "tests/interface/UiTestSupport.h"
#include "tests/support/BrigadeMarkBitmap.h"
#include "tests/support/HeldCraftClient.h"
#include "tests/support/NativeTools.h"
#include "tests/support/Xdotool.h"

#include "core/app/GameApp.h"
#include "windows/community/ChatWindow.h"
#include "units/MonsterUnit.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "interface/InterfaceRoot.h"
#include "world/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr uint16_t kPilot = 64;
constexpr uint16_t kMonster = 10009;
constexpr uint16_t kAttacker = 10010;
constexpr uint32_t kCloak = 7803031;   // the pilot's Cloak skill, on quick slot 3
constexpr int kWidth = ClientTestHarness::kWidth, kHeight = ClientTestHarness::kHeight;

// The pilot (of brigade 9) from the play's start, then a monster, both 260 ahead: the pilot
// goes and the monster comes when the test has judged the pilot's lock-on and says so by this
// file in the stand-in's folder, however long a loaded machine took; the monster goes at the
// next file.
const char kSwitchFile[] = "lock-on-switch";
const char kMonsterGoes[] = "lock-on-monster-goes";
const char kAhead[] = "ahead,64,3104,Corvin,4,7010010,7000030,260,0,0,lock-on-switch,9\n"
                      "ahead,10009,2000100,,,,,260,0,lock-on-switch,lock-on-monster-goes\n";
// A monster of the unit play 300 behind the craft's first reported point and 150 above it,
// out of its weapons' sight, firing its cannon at the craft every second once the test's file
// is there.
const char kBehind[] = "map,3001,1\nmonster,10010,2000100,,,,,,,,,0,150,-300,0,10,\n";
const char kFire[] = "fire,10010,7900151,1,2500,0,1,1,lock-on-fire\n";
const char kFireFile[] = "lock-on-fire";
// The pilot's quick slots: the Cloak in the third.
const char kQuickSlots[] = "pilot,7060010,7030010,7803031,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n";
// The sample field's warp gate (map 3001 lets players fight).
constexpr float kGateX = 3150.0f, kGateZ = 2550.0f;
// His brigade, whose mark the IM stand-in hands out: one colour nothing else on the
// screen has.
constexpr uint32_t kMarkColour = 0x30E0B0;

int Occurrences(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::string Hex16(uint16_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x", value & 0xFF, value >> 8);
    return text;
}

class LockOnClient : public HeldCraftClient {
public:
    LockOnClient() : HeldCraftClient("units") {}

    bool Start(const std::string& name, std::string* why)
    {
        // No unit of the circling play; the units in front come from its companion file.
        WritePlayFile(name + "-units-ahead.csv", kAhead);
        const std::vector<uint8_t> mark = MarkBitmap(kMarkColour);
        const std::string markFile = name + "-mark.bmp";
        std::ofstream(Unix(markFile), std::ios::binary).write(reinterpret_cast<const char*>(mark.data()),
                                                              std::streamsize(mark.size()));
        const std::string brigades = WritePlayFile(name + "-brigade.csv", "brigade,9,Red Comet,3104,40,1," + markFile + "\n");
        ClientRunSetup setup;
        setup.standin.arguments = "--lifetime-ms 240000";
        setup.standin.environment = {{"YVEX_STANDIN_UNITS", WritePlayFile(name + "-units.csv", kBehind)},
                                     {"YVEX_STANDIN_BRIGADE", brigades},
                                     {"YVEX_STANDIN_BATTLE", WritePlayFile(name + "-battle.csv", kFire)},
                                     {"YVEX_STANDIN_QUICKSLOTS", WritePlayFile(name + "-quickslots.csv", kQuickSlots)}};
        if (!ClientTestHarness::Start(name, setup, why))
            return false;
        UseInterfacePictures();
        return true;
    }

    CUnitObject* Unit(uint16_t index) const
    {
        if (app.scene == nullptr)
            return nullptr;
        return dynamic_cast<CUnitObject*>(app.scene->FindUnit(index));
    }

    // The cursor on the unit's drawn point (the centre when it is not on the screen yet).
    // The stand-in places its units ahead of the craft's last reported pose, which may
    // still be the pose before the craft was held: the cursor goes to the unit once the
    // unit stands on the screen.
    bool AimAt(uint16_t index)
    {
        int x = kWidth / 2, y = kHeight / 2;
        const bool seen = StepUntil(
            [&] {
                CUnitObject* unit = Unit(index);
                return unit != nullptr && Project(unit->position, &x, &y);
            },
            10000);
        return seen && MoveCursor(x, y);
    }

    // The craft's attacks the stand-in has sent so far.
    int Attacks() const { return Occurrences(Log(), "-> T_FC_BATTLE_ATTACK_OK ("); }

    // The chat window's line of that text (null when it has none).
    const CChatWindow::Line* Printed(const std::string& text) const
    {
        if (g_pChatWindow == nullptr)
            return nullptr;
        for (const CChatWindow::Line& line : g_pChatWindow->lines)
            if (line.text == text)
                return &line;
        return nullptr;
    }
};

}  // namespace

TEST(LockOnClient, PilotLockedAndReleasedMonsterLockedSilently)
{
    LockOnClient client;
    std::string why;
    ASSERT_TRUE(client.Start("lock-on", &why)) << why;
    ASSERT_TRUE(client.EnterAndHold(&why, 120.0f)) << why;
    const uint16_t own = client.app.ship->clientIndex;
    const std::string lockOnBody = "023b" + Hex16(own) + Hex16(kPilot);

    ASSERT_TRUE(client.StepUntil([&] { return client.Unit(kPilot) != nullptr; }, 30000))
        << "the pilot never came\n" << client.Log();

    // ---- 300 units from the field's warp gate on this player-combat map the weapons take
    //      no pilot: with the pilot (560 from the gate) under the cursor for 150 frames (a
    //      lock away from the gate takes about 40), no lock-on and no word to the server ----
    const float entryHold[3] = {client.holdAt[0], client.holdAt[1], client.holdAt[2]};
    const Vec3 nearGate(kGateX, 0.0f, kGateZ + 300.0f);
    client.Hold(nearGate.x, client.app.ship->GroundHeightAt(nearGate) + 120.0f, nearGate.z);
    ASSERT_TRUE(client.StepUntil(
        [&] {
            CUnitObject* pilot = client.Unit(kPilot);
            return pilot != nullptr && pilot->position.z > kGateZ + 500.0f;
        },
        20000))
        << "the pilot did not come ahead of the craft near the gate";
    ASSERT_TRUE(client.AimAt(kPilot));
    for (int i = 0; i < 150; ++i) {
        client.Step();
        ASSERT_NE(client.app.ship->lockOnTarget, static_cast<void*>(client.Unit(kPilot))) << "frame " << i;
    }
    EXPECT_EQ(client.app.ship->nearWarpGate, 1);
    EXPECT_EQ(Occurrences(client.SettledLog(), "(0x3B02)"), 0) << "no lock-on request near the gate";
    client.Hold(entryHold[0], entryHold[1], entryHold[2]);
    ASSERT_TRUE(client.StepUntil(
        [&] {
            CUnitObject* pilot = client.Unit(kPilot);
            return pilot != nullptr && std::fabs(pilot->position.x - entryHold[0]) < 100.0f &&
                   std::fabs(pilot->position.z - entryHold[2] - 260.0f) < 100.0f;
        },
        20000))
        << "the pilot did not come back ahead of the craft";

    // ---- The pilot in front: locked on, and the server told ----
    ASSERT_TRUE(client.AimAt(kPilot));
    ASSERT_TRUE(client.StepUntil(
        [&] {
            return client.app.ship->lockOnTarget != nullptr &&
                   client.app.ship->lockOnTarget == static_cast<void*>(client.Unit(kPilot));
        },
        30000))
        << "no lock on the pilot\n" << client.Log();
    std::string log = client.SettledLog();
    EXPECT_NE(log.find("<- T_FC_MOVE_LOCKON (0x3B02) 4 bytes: " + lockOnBody), std::string::npos) << log;
    EXPECT_NE(log.find("lock-on: " + std::to_string(own) + " on 64"), std::string::npos) << log;
    EXPECT_EQ(Occurrences(log, "(0x3B04)"), 0) << "nothing released yet";

    // ---- His brigade's mark: 24 x 12 at 12 left of and 14 above his marker point, once
    //      the IM stand-in has sent it ----
    std::vector<uint32_t> locked;
    int markPixels = 0;
    for (int tries = 0; tries < 40 && markPixels <= 200; ++tries) {
        for (int i = 0; i < 5; ++i)
            client.Step();
        locked = client.Capture("lock-on-locked");
        const COtherCharacter* pilot = dynamic_cast<COtherCharacter*>(client.Unit(kPilot));
        ASSERT_NE(pilot, nullptr);
        const int x = int(pilot->screenX), y = int(pilot->screenY);
        markPixels = CountPixelsNear(locked, x - 12, y - 14, x + 12, y - 2, kMarkColour, 24);
    }
    EXPECT_GT(markPixels, 200) << "the brigade mark beside the locked-on pilot\n" << client.Log();

    // ---- Shift: released, the server told, the notice in green in the chat ----
    ASSERT_TRUE(Xdotool("keydown Shift_L"));
    for (int i = 0; i < 3; ++i)
        client.Step();
    Xdotool("keyup Shift_L");
    ASSERT_TRUE(client.StepUntil([&] { return client.Printed("Lock on released") != nullptr; }, 10000))
        << "no notice\n" << client.Log();
    EXPECT_EQ(client.Printed("Lock on released")->colour, 0x00FF00u);
    EXPECT_EQ(client.Printed("Lock on released")->kind, 0);
    for (int i = 0; i < 3; ++i)
        client.Step();
    EXPECT_NE(client.app.ship->lockOnTarget, nullptr) << "the pilot still under the cursor is locked on again";
    log = client.SettledLog();
    EXPECT_NE(log.find("<- T_FC_MOVE_UNLOCKON (0x3B04) 4 bytes: 043b" + Hex16(own) + Hex16(kPilot)),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("lock-on released: " + std::to_string(own) + " on 64"), std::string::npos) << log;

    // ---- The pilot deleted: no pointer to him stays; the monster in front is locked on
    //      without a word to the server ----
    client.GoOn(kSwitchFile);
    ASSERT_TRUE(client.StepUntil([&] { return client.Unit(kPilot) == nullptr; }, 60000))
        << "the pilot was never deleted\n" << client.Log();
    CPlayerShip& ship = *client.app.ship;
    EXPECT_TRUE(ship.lockOnTarget == nullptr || ship.lockOnTarget == static_cast<void*>(client.Unit(kMonster)));
    ASSERT_TRUE(client.StepUntil([&] { return client.Unit(kMonster) != nullptr; }, 30000))
        << "the monster never came\n" << client.Log();
    const int lockOnsBefore = Occurrences(client.SettledLog(), "(0x3B02)");
    ASSERT_TRUE(client.AimAt(kMonster));
    ASSERT_TRUE(client.StepUntil(
        [&] { return ship.lockOnTarget != nullptr && ship.lockOnTarget == static_cast<void*>(client.Unit(kMonster)); },
        30000))
        << "no lock on the monster\n" << client.Log();
    for (int i = 0; i < 10; ++i)
        client.Step();
    log = client.SettledLog();
    EXPECT_EQ(Occurrences(log, "(0x3B02)"), lockOnsBefore) << "a monster's lock-on is not announced\n" << log;
    EXPECT_NE(client.app.interfaceRoot->mouseCursor, 0) << "the aim writes the cursor word";

    // ---- The monster goes; no lock is left ----
    client.GoOn(kMonsterGoes);
    ASSERT_TRUE(client.StepUntil([&] { return ship.lockOnTarget == nullptr; }, 30000))
        << "the lock on the monster stayed\n" << client.Log();

    // ---- Key 3: the quick slot's Cloak, granted by the stand-in, hides the craft. The
    //      monster behind then fires at it: a hidden craft does not turn on its attacker ----
    ASSERT_TRUE(Xdotool(kClientFocus + "keydown 3"));
    const std::string used = "skills: skill " + std::to_string(kCloak) + " used by " + std::to_string(own);
    const bool asked = client.StepUntil([&] { return client.Log().find(used) != std::string::npos; }, 10000);
    ASSERT_TRUE(Xdotool(kClientFocus + "keyup 3"));
    ASSERT_TRUE(asked) << "key 3 did not use the Cloak\n" << client.Log();
    ASSERT_TRUE(client.StepUntil([&] { return ship.visibilityMode == 1; }, 10000)) << client.Log();
    client.GoOn(kFireFile);
    ASSERT_TRUE(client.StepUntil([&] { return client.Attacks() >= 2; }, 30000)) << "no attack\n" << client.Log();
    for (int i = 0; i < 10; ++i)
        client.Step();
    ASSERT_EQ(ship.visibilityMode, 1) << "the cloak ran out before its attacks";
    EXPECT_EQ(ship.lockOnTarget, nullptr) << "a hidden craft turned on its attacker";

    // ---- The cloak runs out (the stand-in ends it after its time); the next shot makes
    //      the attacker the lock-on target ----
    ASSERT_TRUE(client.StepUntil([&] { return ship.visibilityMode == 0; }, 60000)) << client.Log();
    const int seen = client.Attacks();
    ASSERT_TRUE(client.StepUntil([&] { return client.Attacks() > seen + 1; }, 30000)) << client.Log();
    for (int i = 0; i < 10; ++i)
        client.Step();
    CUnitObject* attacker = client.Unit(kAttacker);
    ASSERT_NE(attacker, nullptr);
    EXPECT_EQ(ship.lockOnTarget, static_cast<void*>(attacker)) << "a seen craft takes its attacker";
}
