// What the craft owns besides its flight: the server timer list and the attack countdown
// from its construction on, ticked by its frame step; the formation manager made once by
// its device objects and reached through the craft.
#include "OwnCraftTestHost.h"
#include "gamedata/AttackCountdown.h"
#include "gamedata/FormationManager.h"
#include "gamedata/ServerTimerList.h"
#include "net/MessageTypes.h"
#include "units/PlayerShip.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(ShipOwnedParts, TimerListReportsThroughTheHostOnTheCraftsTick)
{
    RecordingCraftHost host;
    CPlayerShip ship;
    ASSERT_TRUE(ship.serverTimers);
    ASSERT_NE(ship.attackCountdown, nullptr);
    EXPECT_EQ(ship.attackCountdown, ship.ownedCountdown.get());
    ship.host = &host;

    ServerTimerMessage message;
    for (size_t i = 0; i < sizeof message; ++i)
        reinterpret_cast<uint8_t*>(&message)[i] = uint8_t(i * 7 + 1);
    message.timerId = 42;
    message.intervalMs = 500;
    message.repeating = 0;
    ship.serverTimers->StartTimer(reinterpret_cast<const uint8_t*>(&message), sizeof message);

    ship.Tick(0.3f);
    EXPECT_TRUE(host.OfType(T_FC_TIMER_TIMEOUT).empty());
    ship.Tick(0.3f);
    const auto reports = host.OfType(T_FC_TIMER_TIMEOUT);
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_EQ(reports[0].body.size(), sizeof message);
    EXPECT_EQ(std::memcmp(reports[0].body.data(), &message, sizeof message), 0) << "the 64 bytes come back unchanged";

    // A craft that stopped (state -1) advances neither its timers nor its countdown.
    ship.serverTimers->StartTimer(reinterpret_cast<const uint8_t*>(&message), sizeof message);
    ship.attackCountdown->running = 1;
    ship.attackCountdown->remaining = 10.0f;
    ship.SetState(-1);
    ship.Tick(1.0f);
    EXPECT_EQ(host.OfType(T_FC_TIMER_TIMEOUT).size(), 1u);
    EXPECT_FLOAT_EQ(ship.attackCountdown->remaining, 10.0f);

    // Back in flight the countdown runs and speaks through the host's messages.
    ship.SetState(0);
    ship.Tick(0.6f);
    EXPECT_FLOAT_EQ(ship.attackCountdown->remaining, 9.4f);
    ASSERT_FALSE(host.systemMessages.empty());
    EXPECT_EQ(host.systemMessages.back(), "10second");
    EXPECT_EQ(host.OfType(T_FC_TIMER_TIMEOUT).size(), 2u);
}

TEST(ShipOwnedParts, FormationIsMadeOnceAndSurvivesADeviceRecreation)
{
    RecordingCraftHost host;
    CPlayerShip ship;
    EXPECT_EQ(ship.formation, nullptr) << "made with the device objects";
    ship.InitDeviceObjects();
    CFormationManager* made = ship.formation;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made, ship.ownedFormation.get());
    ship.InvalidateDeviceObjects();
    ship.DeleteDeviceObjects();
    ship.InitDeviceObjects();
    EXPECT_EQ(ship.formation, made);

    // The formation reads the own record and pose and writes through the craft's host.
    ship.host = &host;
    ship.character.characterUniqueNumber = 2001;
    std::memcpy(ship.character.name, "Lyra", 5);
    ship.character.mapIndex = 3001;
    ship.character.channelIndex = 2;
    ship.SetPos(Vec3(1, 2, 3));
    CFormationHost& formationHost = *ship.formationHost;
    EXPECT_EQ(formationHost.OwnNumber(), 2001u);
    EXPECT_STREQ(formationHost.OwnName(), "Lyra");
    EXPECT_EQ(formationHost.OwnMapIndex(), 3001);
    EXPECT_EQ(formationHost.OwnChannel(), 2);
    EXPECT_FLOAT_EQ(formationHost.OwnPose()->position.z, 3.0f);
    const uint8_t body[3] = {7, 8, 9};
    formationHost.WriteImMessage(0x1234, body, sizeof body);
    formationHost.WriteFieldMessage(0x4321, body, 2);
    ASSERT_EQ(host.sent.size(), 2u);
    EXPECT_TRUE(host.sent[0].im);
    EXPECT_EQ(host.sent[0].type, 0x1234);
    EXPECT_EQ(host.sent[0].body, (std::vector<uint8_t>{7, 8, 9}));
    EXPECT_FALSE(host.sent[1].im);
    EXPECT_EQ(host.sent[1].type, 0x4321);
    EXPECT_EQ(host.sent[1].body.size(), 2u);
}

TEST(ShipOwnedParts, MapResetLeavesFormationFlightAndSetsTheCameraUp)
{
    struct CameraHost : RecordingCraftHost {
        int cameraSetUps = 0;
        void SetupCamera() override { ++cameraSetUps; }
    } host;
    CPlayerShip ship;
    ship.host = &host;
    ship.InitDeviceObjects();
    ASSERT_NE(ship.formation, nullptr);
    ship.formation->role = 2;
    ship.formation->ownInFlight = 1;
    ASSERT_EQ(ship.formation->IsFormationFlight(), 1);
    ship.ResetForMap();
    EXPECT_EQ(ship.formation->IsFormationFlight(), 0);
    EXPECT_EQ(host.cameraSetUps, 1);
}
