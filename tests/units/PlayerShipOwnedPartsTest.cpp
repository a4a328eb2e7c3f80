// What the craft owns besides its flight: the server timer list and the attack countdown
// from its construction on, ticked by its frame step; the formation manager made once by
// its device objects and reached through the craft.
#include "OwnCraftTestHost.h"
#include "gamedata/AttackCountdown.h"
#include "gamedata/FormationManager.h"
#include "gamedata/ServerTimerList.h"
#include "net/MessageTypes.h"
#include "units/PlayerShip.h"
#include "tests/gamedata/QuietFormationHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>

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

namespace {

// The formation's view of a scene for the craft's flight: the own pose and number through
// the craft's own formation host (as the client's formation host wraps it), other units
// from a table.
class FlightFormationHost : public CQuietFormationHostBase {
public:
    FlightFormationHost(CFormationHost& craft, std::map<uint32_t, FormationUnit>& sceneUnits)
        : units(sceneUnits), craft_(craft)
    {
    }
    std::map<uint32_t, FormationUnit>& units;
    int refreshed = 0;
    uint32_t OwnNumber() override { return craft_.OwnNumber(); }
    FormationOwnPose* OwnPose() override { return craft_.OwnPose(); }
    void SetOwnPose(const FormationOwnPose& pose) override { craft_.SetOwnPose(pose); }
    FormationUnit* FindUnit(uint32_t number) override
    {
        const auto found = units.find(number);
        return found != units.end() ? &found->second : nullptr;
    }
    void RefreshUnit(FormationUnit&) override { ++refreshed; }

private:
    CFormationHost& craft_;
};

// The craft's host answers formation flight from the craft's own formation.
struct FormationCraftHost : RecordingCraftHost {
    CPlayerShip* ship = nullptr;
    bool IsFormationFlight() override { return ship->formation->IsFormationFlight() != 0; }
    int FormationRole() override { return ship->formation->role; }
    void LeaveFormationFlight() override { ship->formation->LeaveFormationFlight(); }
};

FormationMemberInfo Member(uint32_t number)
{
    FormationMemberInfo info{};
    info.characterNumber = number;
    info.mapIndex = 3001;
    info.channel = 1;
    return info;
}

}  // namespace

// A member in formation flight is set on its slot behind the leader in every flight step,
// wherever the leader flies, the other flying members on theirs; a slot the formation
// cannot fly ends formation flight with the leader told. A leader's flying members hold
// their slots around the craft while the craft flies freely.
TEST(ShipOwnedParts, FormationFlightSetsTheCraftAndTheMembersOnTheirSlots)
{
    // The units outlive the craft, whose formation lets go of them as it goes.
    std::map<uint32_t, FormationUnit> units;
    FormationCraftHost host;
    CPlayerShip ship;
    host.ship = &ship;
    ship.host = &host;
    ship.InitDeviceObjects();
    ship.character.characterUniqueNumber = 2001;
    ship.SetState(0);
    ship.SetPos(Vec3(0, 50, 0));
    ship.SetDir(Vec3(0, 0, 1));
    CFormationManager& formation = *ship.formation;
    FlightFormationHost scene(*ship.formationHost, units);
    formation.SetHost(scene);
    FormationUnit& leader = scene.units[990];
    leader.position = {100, 50, 10};
    leader.forward = {-1, 0, 0};
    leader.side = {0, 0, 1};
    leader.up = {0, 1, 0};
    scene.units[991].position = {7, 7, 7};
    scene.units[991].clientIndex = 91;
    formation.leaderNumber = 990;
    formation.AddMember(Member(990));
    formation.AddMember(Member(991));
    ASSERT_EQ(formation.FindMember(990)->state, 1);
    ASSERT_EQ(formation.FindMember(991)->state, 2);
    formation.role = 2;
    formation.shape = 1;
    formation.ownInFlight = 1;
    formation.ownSlot = 2;
    formation.FindMember(991)->inFlight = 1;
    formation.FindMember(991)->slot = 1;

    ship.UpdateFlightState(0.05f);
    // Shape 1: slot 2 lies 30 behind the leader, slot 1 15 behind and 20 to its side.
    EXPECT_FLOAT_EQ(ship.position[0], 130.0f);
    EXPECT_FLOAT_EQ(ship.position[1], 50.0f);
    EXPECT_FLOAT_EQ(ship.position[2], 10.0f);
    EXPECT_FLOAT_EQ(ship.speed, 0.0f);
    EXPECT_FLOAT_EQ(ship.nextPosition.x, 130.0f);
    EXPECT_FLOAT_EQ(ship.reportedUp.y, 1.0f) << "the leader's up vector for the model and the reports";
    EXPECT_GT(scene.refreshed, 0) << "the leader's pose is read afresh";
    const FormationUnit& wing = scene.units[991];
    EXPECT_FLOAT_EQ(wing.position.x, 115.0f);
    EXPECT_FLOAT_EQ(wing.position.z, 30.0f);
    EXPECT_FLOAT_EQ(wing.interpolationTime, 2.0f);

    // The leader turns and flies on: the slots go with it.
    leader.position = {200, 60, 10};
    leader.forward = {0, 0, 1};
    leader.side = {1, 0, 0};
    for (int i = 0; i < 3; ++i)
        ship.UpdateFlightState(0.05f);
    EXPECT_FLOAT_EQ(ship.position[0], 200.0f);
    EXPECT_FLOAT_EQ(ship.position[1], 60.0f);
    EXPECT_FLOAT_EQ(ship.position[2], -20.0f);
    EXPECT_GT(ship.Dir().z, 0.99f) << "the heading has turned to the leader's";
    EXPECT_FLOAT_EQ(wing.position.x, 220.0f);
    EXPECT_FLOAT_EQ(wing.position.z, -5.0f);
    EXPECT_TRUE(host.OfType(T_IC_PARTY_CANCEL_FLIGHT_POSITION).empty());

    // A sixth slot cannot be flown: formation flight ends and the leader hears of it.
    formation.ownSlot = 6;
    ship.UpdateFlightState(0.05f);
    EXPECT_EQ(formation.IsFormationFlight(), 0);
    const auto cancels = host.OfType(T_IC_PARTY_CANCEL_FLIGHT_POSITION);
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_TRUE(cancels[0].im);
    EXPECT_EQ(cancels[0].body, (std::vector<uint8_t>{0xD1, 0x07, 0, 0}));
    ASSERT_FALSE(host.systemMessages.empty());
    EXPECT_EQ(host.systemMessages.back(), "Out of formation flight.");

    // Leading: the craft flies on by itself, the flying member keeps its slot behind it.
    formation.role = 1;
    formation.ownInFlight = 1;
    formation.FindMember(991)->inFlight = 1;
    formation.FindMember(991)->slot = 1;
    ship.SetPos(Vec3(500, 80, 500));
    ship.SetDir(Vec3(1, 0, 0));
    ship.SetUp(Vec3(0, 1, 0));
    ship.UpdateOrientationMatrix();
    ship.UpdateFlightState(0.05f);
    FlightReference reference;
    formation.GetFlightReference(reference);
    EXPECT_EQ(reference.characterNumber, 2001u);
    FormationVector slot{};
    ASSERT_TRUE(FormationSlotPoint(reference, 1, 1, slot));
    EXPECT_FLOAT_EQ(wing.position.x, slot.x);
    EXPECT_FLOAT_EQ(wing.position.z, slot.z);
    EXPECT_NEAR(wing.position.x, ship.position[0] - 15.0f, 1.0f) << "15 behind the craft";
    EXPECT_NEAR(std::fabs(wing.position.z - ship.position[2]), 20.0f, 1.0f) << "20 to its side";
    formation.SetHost(*ship.formationHost);
}
