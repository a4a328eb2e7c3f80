// The craft's operations the front end calls: the city arrival's landing approach or
// landing at once, the effect objects cleared, the leave flight and what a path's end
// does, and the own name tag made from the character's name.
#include "OwnCraftTestHost.h"
#include "units/PlayerShip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class FrontEndCraftHost : public RecordingCraftHost {
public:
    int gameEnds = 0;
    int centred = 0;
    std::vector<std::pair<int, Vec3>> effects;
    std::vector<int> objectEvents;
    void SendGameEnd() override { ++gameEnds; }
    void AddEffectAt(int number, const Vec3& at) override { effects.push_back({number, at}); }
    void RequestObjectEvent(int objectNumber) override { objectEvents.push_back(objectNumber); }
    void CenterCursor() override { ++centred; }
};

// A name tag that keeps its text.
class FakeTag : public CNodeBase {
public:
    explicit FakeTag(const char* name) : text(name) { ++made; }
    ~FakeTag() override { ++deleted; }
    int32_t DeleteDeviceObjects() override
    {
        ++deleteSteps;
        return 0;
    }
    std::string text;
    static int made, deleted, deleteSteps;
};
int FakeTag::made = 0, FakeTag::deleted = 0, FakeTag::deleteSteps = 0;

CNodeBase* MakeFakeTag(const char* text) { return new FakeTag(text); }

}  // namespace

TEST(ShipFrontEnd, CityArrivalWithoutTheLandingPathLandsAtOnce)
{
    FrontEndCraftHost host;
    CPlayerShip ship;
    ship.host = &host;
    ship.bodyCondition = 0x100;   // cruising
    // No landing path can be attached: the arrival lands at once.
    EXPECT_EQ(ship.AttachLandingEffect(), 0);
    EXPECT_EQ(ship.specialMoveActive, 0);
    ship.LandAtOnce();
    EXPECT_EQ(ship.moveState, 5);
    EXPECT_EQ(ship.bodyCondition & 0x7C4, 0x4u) << "landed replaces the movement bits";
    EXPECT_TRUE(host.effects.empty());
    EXPECT_TRUE(host.sounds.empty());
}

TEST(ShipFrontEnd, TheLandingApproachPlaysItsSoundAndMarksTheCityLandingPoint)
{
    FrontEndCraftHost host;
    CPlayerShip ship;
    ship.host = &host;
    ship.bodyCondition = 0x100;
    ship.StartLandingApproach();
    EXPECT_EQ(ship.effectState, 1000005);
    EXPECT_EQ(ship.moveState, 4);
    EXPECT_EQ(ship.bodyCondition & 0x7C4, 0x40u);
    ASSERT_EQ(host.sounds, std::vector<int>{68});
    ASSERT_EQ(host.effects.size(), 1u);
    EXPECT_EQ(host.effects[0].first, 1100014);
    EXPECT_FLOAT_EQ(host.effects[0].second.x, 2400.0f);
    EXPECT_FLOAT_EQ(host.effects[0].second.y, 19.0f);
    EXPECT_FLOAT_EQ(host.effects[0].second.z, 2400.0f);
}

TEST(ShipFrontEnd, ClearingTheEffectObjectsEndsTheEffectStateExceptDuringAFallWithItsCamera)
{
    FrontEndCraftHost host;
    CPlayerShip ship;
    ship.host = &host;
    ship.effectState = 1000005;
    ship.specialMoveActive = 1;
    ship.skillPathFlag = 1;
    ship.cameraTrackActive = 1;
    ship.bankAngle = 0.4f;
    ship.SetState(2);   // falling with its camera: everything stays
    ship.ClearEffectObjects();
    EXPECT_EQ(ship.effectState, 1000005);
    EXPECT_EQ(ship.cameraTrackActive, 1);
    EXPECT_EQ(host.centred, 0);

    ship.SetState(4);
    ship.ClearEffectObjects();
    EXPECT_EQ(ship.effectState, 0);
    EXPECT_EQ(ship.specialMoveActive, 0);
    EXPECT_EQ(ship.skillPathFlag, 0);
    EXPECT_EQ(ship.cameraTrackActive, 0);
    EXPECT_FLOAT_EQ(ship.bankAngle, 0.0f);
    EXPECT_EQ(host.centred, 1);

    ship.cameraTrackActive = 1;
    ship.DropPlacedEffect();
    EXPECT_EQ(ship.cameraTrackActive, 0);
    EXPECT_EQ(ship.cameraTrack, nullptr);
}

TEST(ShipFrontEnd, TheLeaveFlightsEndStoresTheSlotSummaryAndEndsTheGame)
{
    FrontEndCraftHost host;
    CPlayerShip ship;
    ship.host = &host;
    std::strcpy(ship.character.name, "Lyra");
    // The leave track cannot be placed while the cinema tracks are missing.
    EXPECT_EQ(ship.PlaceEffectAhead(8000008), 0);
    ship.FollowLeaveTrack();
    EXPECT_EQ(ship.pathEndAction, 5);
    EXPECT_EQ(ship.moveState, 1);
    ship.RunPathEndAction();
    EXPECT_EQ(host.gameEnds, 1);
    EXPECT_STREQ(host.summary.name, "Lyra") << "the select screen's slot summary first";

    // The other path ends, by action.
    struct Case {
        int action, objectBefore, stateAfter, objectAfter;
        std::vector<int> events;
    };
    const Case cases[] = {
        {0, 0, 1, 0, {}},       // no end object: nothing
        {0, 77, 1, 0, {77}},    // the end object's event, then forgotten
        {1, 0, 0, 0, {}},       // back to flight, camera off
        {4, 0, 0, 0, {}},
        {2, 0, 1, 0, {}},       // stays on the path's last pose
        {3, 0, 1, 0, {}},
    };
    for (const Case& c : cases) {
        FrontEndCraftHost other;
        CPlayerShip craft;
        craft.host = &other;
        craft.SetState(1);
        craft.cameraTrackActive = 1;
        craft.pathEndAction = c.action;
        craft.pathEndObject = c.objectBefore;
        craft.RunPathEndAction();
        EXPECT_EQ(craft.moveState, c.stateAfter) << "action " << c.action;
        EXPECT_EQ(craft.pathEndObject, c.objectAfter) << "action " << c.action;
        EXPECT_EQ(other.objectEvents, c.events) << "action " << c.action;
        EXPECT_EQ(craft.cameraTrackActive, c.action == 1 || c.action == 4 ? 0 : 1) << "action " << c.action;
        EXPECT_EQ(other.gameEnds, 0) << "action " << c.action;
    }
}

TEST(ShipFrontEnd, TheNameTagIsMadeFromTheNameAndReplacedByTheSelectScreensName)
{
    const CHook<CNodeBase*(const char*)> saved = CPlayerShip::makeNameTag;
    FakeTag::made = FakeTag::deleted = FakeTag::deleteSteps = 0;
    {
        CPlayerShip ship;
        // Without a maker no tag is made.
        CPlayerShip::makeNameTag = nullptr;
        ship.SetNameText("Orrin");
        EXPECT_EQ(ship.NameTag(), nullptr);

        CPlayerShip::makeNameTag = &MakeFakeTag;
        // A full 20-byte name without its terminator stays within the record's bytes.
        std::memset(ship.character.name, 'N', sizeof ship.character.name);
        ship.InitDeviceObjects();
        ASSERT_NE(ship.NameTag(), nullptr);
        EXPECT_EQ(static_cast<FakeTag*>(ship.NameTag())->text, std::string(20, 'N'));
        // A second InitDeviceObjects keeps the tag.
        ship.InitDeviceObjects();
        EXPECT_EQ(FakeTag::made, 1);

        // The select screen's name replaces it.
        ship.SetNameText("Lyra");
        ASSERT_NE(ship.NameTag(), nullptr);
        EXPECT_EQ(static_cast<FakeTag*>(ship.NameTag())->text, "Lyra");
        EXPECT_EQ(FakeTag::deleted, 1);
        EXPECT_EQ(ship.nameTagRoot.firstChild->next, nullptr) << "one tag only";

        // The delete step ends the tag after its own delete step; the next init makes it again.
        std::strcpy(ship.character.name, "Lyra");
        ship.DeleteDeviceObjects();
        EXPECT_EQ(ship.NameTag(), nullptr);
        EXPECT_EQ(FakeTag::deleteSteps, 1);
        EXPECT_EQ(FakeTag::deleted, 2);
        ship.InitDeviceObjects();
        ASSERT_NE(ship.NameTag(), nullptr);
        EXPECT_EQ(static_cast<FakeTag*>(ship.NameTag())->text, "Lyra");
    }
    EXPECT_EQ(FakeTag::deleted, FakeTag::made) << "the craft's end deletes its tag";
    CPlayerShip::makeNameTag = saved;
}
