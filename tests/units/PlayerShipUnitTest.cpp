// The own craft as a unit: its model and the model's effect set come from the gear model
// of its unit kind and armour, its equipment becomes mount objects in the effect list
// (made and ended through the item store's host calls), and its flight's body condition
// runs through the unit base: engine mount, booster effect and the cruise and booster
// sounds. The model sets come from an object-info archive written here.
#include "core/services/ArchiveWriter.h"
#include "core/services/GameRules.h"
#include "gamedata/InfoRecords.h"
#include "net/MessageTypes.h"
#include "tests/units/OwnCraftTestHost.h"
#include "units/PlayerShip.h"
#include "world/BodyConditionEffectSet.h"
#include "world/EffectManager.h"
#include "world/EffectObject.h"
#include "world/ObjectInfoFormat.h"

#include "tests/units/RecordingUnitWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace {

class SoundHost : public RecordingCraftHost {
public:
    void StopSound(int number) override { stopped.push_back(number); }
    const TerrainData* Terrain() override { return &terrain; }
    std::vector<int> stopped;
    TerrainData terrain = FlatTerrain(10, 100.0f);
};

// One condition (with one effect) for every single bit.
std::vector<uint8_t> EveryBitEntry()
{
    CObjectInfoEntryWriter w;
    const float zero[3] = {0, 0, 0};
    for (int i = 0; i < 64; ++i) {
        w.AddCondition(1ull << i);
        w.AddEffect(0, "01000001.eff", zero, zero);
    }
    return w.Build();
}

ItemInfo Item(uint32_t number, uint8_t kind)
{
    ItemInfo item = {};
    item.itemNumber = number;
    item.kind = kind;
    item.modelNumber = number;
    return item;
}

constexpr uint32_t kArmour = 7010010, kEngine = 7020010, kRadar = 7050010, kPrimary = 7000010;
constexpr uint16_t kBGear = 0x0001, kMGear = 0x0010;

// The gear models' poses as the sample's objectInfo rows give them: each movement
// condition with its animation range at 10 units a second; the landed one has none, the
// flight poses loop, the booster, its run-out, the dead and the dying poses hold at their
// ends. The lamp (0x800) holds a pose of its own here, so that it stays while others come
// and go.
std::vector<uint8_t> PosedEntry()
{
    struct Pose {
        uint64_t key;
        float start, end;
        bool hold;
    };
    const Pose poses[] = {{0x2, 10, 19, false},  {0x4, 0, 0, false},      {0x8, 20, 29, true},
                          {0x40, 30, 39, false}, {0x80, 40, 49, false},   {0x100, 50, 59, false},
                          {0x200, 60, 69, true}, {0x400, 70, 79, true},   {0x800, 90, 99, true},
                          {0x1000, 80, 89, true}};
    CObjectInfoEntryWriter w;
    const float zero[3] = {0, 0, 0};
    for (const Pose& p : poses) {
        w.AddCondition(p.key, p.start, p.end, p.end != 0.0f, p.hold, 10.0f);
        w.AddEffect(0, "01000001.eff", zero, zero);
    }
    return w.Build();
}

class PlayerShipUnit : public ::testing::Test {
protected:
    // The entry of the bare B-Gear's model.
    virtual std::vector<uint8_t> BGearEntry() const { return EveryBitEntry(); }

    void SetUp() override
    {
        const std::vector<uint8_t> entry = EveryBitEntry();
        const std::vector<uint8_t> bGear = BGearEntry();
        CArchiveWriter archive;
        for (uint32_t model : {GetUnitModelNumber(0, 0, kBGear, 0), GetUnitModelNumber(0, kArmour, kBGear, 0),
                               GetUnitModelNumber(0, 0, kMGear, 0), kEngine, kRadar + 500000}) {
            char name[16];
            std::snprintf(name, sizeof(name), "%08u", model);
            const std::vector<uint8_t>& data = model == GetUnitModelNumber(0, 0, kBGear, 0) ? bGear : entry;
            ASSERT_TRUE(archive.AddEntry(name, data.data(), data.size()));
        }
        path_ = ::testing::TempDir() + "craft-unit-model.inf";
        ASSERT_TRUE(archive.WriteFile(path_));
        ASSERT_TRUE(manager_.LoadObjectInfo(path_.c_str()));
        CUnitObject::world = &world_;
        ship_.host = &host_;
        ship_.character.unitKind = kBGear;
    }
    void TearDown() override
    {
        ship_.host = nullptr;
        CUnitObject::world = nullptr;
        std::remove(path_.c_str());
    }

    int LiveMountsInRoot() const
    {
        int n = 0;
        for (CNodeBase* node = world_.root.firstChild; node != nullptr; node = node->next)
            if (node->alive && dynamic_cast<CEffectObject*>(node) != nullptr && node->parent == &ship_)
                ++n;
        return n;
    }

    CEffectManager manager_;
    RecordingUnitWorld world_;
    SoundHost host_;
    CPlayerShip ship_;
    std::string path_;
};

TEST_F(PlayerShipUnit, TheCraftIsAUnitWhoseModelIsTheGearModelOfItsKindAndArmour)
{
    static_assert(std::is_base_of<CUnitObject, CPlayerShip>::value, "the craft is a unit");
    CNodeBase* node = &ship_;
    ASSERT_EQ(dynamic_cast<CUnitObject*>(node), &ship_);
    EXPECT_EQ(ship_.unitType, 1);
    EXPECT_EQ(ship_.skillEffects->owner, &ship_);

    // Bare B-Gear: the far gear model, its set reset to the record's body condition.
    ship_.character.bodyCondition[0] = 0x100;
    ship_.RefreshEquipmentModels();
    EXPECT_EQ(ship_.modelNumber, int32_t(GetUnitModelNumber(0, 0, kBGear, 0)));
    EXPECT_EQ(ship_.craftModel, ship_.modelNumber) << "the craft is drawn with the gear model";
    ASSERT_NE(ship_.effectSet, nullptr) << "the model brings its effect set";
    EXPECT_EQ(ship_.effectSet->mask, BodyConditionMask(0x100));
    EXPECT_EQ(ship_.effectSet->animationMask, MakeMask(0x7DC, 0x3400));

    // Armour: the armoured gear model, not the armour item's own number.
    host_.Wear(kEquipArmour, Item(kArmour, 16));
    ship_.RefreshEquipmentModels();
    EXPECT_EQ(ship_.craftModel, int32_t(GetUnitModelNumber(0, kArmour, kBGear, 0)));
    EXPECT_NE(ship_.craftModel, int32_t(kArmour));
    ASSERT_NE(ship_.effectSet, nullptr);
    const CBodyConditionEffectSet* armoured = ship_.effectSet;

    // The same model again keeps its set; another gear kind loads its own.
    ship_.ApplyArmourModel();
    EXPECT_EQ(ship_.effectSet, armoured);
    host_.TakeOff(kEquipArmour);
    ship_.character.unitKind = kMGear;
    ship_.ApplyArmourModel();
    EXPECT_EQ(ship_.craftModel, int32_t(GetUnitModelNumber(0, 0, kMGear, 0)));
    ASSERT_NE(ship_.effectSet, nullptr);

    // A model without an entry leaves the craft without a set: every condition does nothing.
    host_.Wear(kEquipArmour, Item(7010020, 16));
    ship_.ApplyArmourModel();
    EXPECT_EQ(ship_.effectSet, nullptr);
    EXPECT_EQ(ship_.GetBodyCondition(), 0u);
}

TEST_F(PlayerShipUnit, TheEquipmentBecomesMountObjectsInTheEffectListAndEndsWithTheRefresh)
{
    host_.Wear(kEquipRadar, Item(kRadar, 25));
    host_.Wear(kEquipEngine, Item(kEngine, 17));
    host_.Wear(kEquipPrimary, Item(kPrimary, 0));
    ship_.RefreshEquipmentModels();
    ASSERT_NE(ship_.Mount(kMountRadar), nullptr);
    EXPECT_EQ(ship_.Mount(kMountRadar)->effectNumber, int32_t(kRadar + 500000));
    ASSERT_NE(ship_.Mount(kMountEngine), nullptr);
    EXPECT_EQ(ship_.Mount(kMountEngine)->effectNumber, int32_t(kEngine));
    ASSERT_NE(ship_.Mount(kMountPrimary, 0), nullptr);
    EXPECT_EQ(ship_.Mount(kMountPrimary, 0)->effectNumber, int32_t(kPrimary + 100000));
    EXPECT_EQ(ship_.Mount(kMountPrimary, 1)->effectNumber, int32_t(kPrimary + 100001));
    EXPECT_EQ(LiveMountsInRoot(), 4) << "the mounts live in the effect list, attached to the craft";

    // The store's radar and accessory calls: remove, then create.
    CEffectObject* radar = ship_.Mount(kMountRadar);
    EXPECT_EQ(ship_.RemoveMount(kMountRadar), radar);
    EXPECT_EQ(radar->alive, 0) << "ended, for the effect list to delete";
    ship_.CreateMountEffects(kMountAccessory6, 7090010, 0);
    ASSERT_NE(ship_.Mount(kMountAccessory6), nullptr);
    EXPECT_EQ(ship_.Mount(kMountAccessory6)->effectNumber, 7090010);

    // In character mode only the accessories are built.
    host_.characterMode = true;
    host_.Wear(kEquipAccessory7, Item(7090010, 31));
    ship_.RefreshEquipmentModels();
    EXPECT_EQ(ship_.Mount(kMountRadar), nullptr);
    EXPECT_EQ(ship_.Mount(kMountEngine), nullptr);
    EXPECT_EQ(ship_.Mount(kMountPrimary), nullptr);
    EXPECT_NE(ship_.Mount(kMountAccessory6), nullptr);
    EXPECT_EQ(LiveMountsInRoot(), 1);

    // The device's delete step ends every mount.
    ship_.DeleteDeviceObjects();
    EXPECT_EQ(LiveMountsInRoot(), 0);
}

TEST_F(PlayerShipUnit, TheThrottleRunsThroughTheUnitBaseWithItsSoundsEngineMountAndBoosterEffect)
{
    host_.Wear(kEquipEngine, Item(kEngine, 17));
    ship_.RefreshEquipmentModels();
    ASSERT_NE(ship_.effectSet, nullptr);
    CEffectObject* engine = ship_.Mount(kMountEngine);
    ASSERT_NE(engine, nullptr);

    // Cruise on a B-Gear: its own cruise sound 362; the engine mount shows the cruise bit.
    ship_.throttleMode = 1;
    ship_.SyncThrottleCondition();
    EXPECT_EQ(ship_.effectSet->mask & 0x100, 0x100u) << "the model shows the cruise";
    EXPECT_EQ(host_.sounds, (std::vector<int>{362}));
    EXPECT_EQ(engine->mask & 0x100, 0x100u) << "the engine mount burns with the throttle";

    // The booster: the model shows 0x200, no cruise sound is started again, and the
    // booster's effect is asked for once.
    host_.sounds.clear();
    EXPECT_EQ(host_.boosterEffects, 0);
    ship_.OnBodyConditionChanged(0x200);
    EXPECT_EQ(ship_.effectSet->mask & 0x200, 0x200u);
    EXPECT_EQ(host_.boosterEffects, 1);
    EXPECT_TRUE(std::find(host_.sounds.begin(), host_.sounds.end(), 362) == host_.sounds.end());

    // Its run-out: the booster bit leaves the model, the scene's booster effect fades (0x4),
    // and the run-out sound 363 of a B-Gear plays.
    host_.sounds.clear();
    world_.sceneConditions.clear();
    ship_.OnBodyConditionChanged(0);
    EXPECT_EQ(ship_.effectSet->mask & 0x200, 0u);
    EXPECT_EQ(ship_.effectSet->mask & 0x400, 0x400u);
    ASSERT_EQ(world_.sceneConditions.size(), 1u);
    EXPECT_EQ(world_.sceneConditions[0].first, 1100012u);
    EXPECT_EQ(world_.sceneConditions[0].second, BodyConditionMask(0x4));
    EXPECT_NE(std::find(host_.sounds.begin(), host_.sounds.end(), 363), host_.sounds.end());

    // A refreshed engine mount burns at once with the throttle the craft shows.
    ship_.bodyCondition = 0x100;
    ship_.RefreshEquipmentModels();
    ASSERT_NE(ship_.Mount(kMountEngine), nullptr);
    EXPECT_EQ(ship_.Mount(kMountEngine)->mask, BodyConditionMask(0x100));

    // Landed: no throttle bit, every flight sound stops and the gear effect ends.
    host_.stopped.clear();
    world_.ended.clear();
    ship_.throttleMode = -2;
    ship_.LandAtOnce();
    EXPECT_EQ(host_.stopped, (std::vector<int>{364, 361, 362, 361}));
    ASSERT_EQ(world_.ended.size(), 1u);
    EXPECT_EQ(world_.ended[0].first, &ship_);
    EXPECT_EQ(world_.ended[0].second, GetGearEffectNumber(kBGear));
}

// The dead bit from the server: the dying condition, the application's three death bits,
// the model's dying pose from its first frame (186) and the delayed shoot-down; once dying,
// a repeated dead bit changes nothing.
TEST_F(PlayerShipUnit, TheDeadBitStartsTheDyingPoseAndTheShotDownDelay)
{
    ship_.RefreshEquipmentModels();
    ASSERT_NE(ship_.effectSet, nullptr);
    ship_.SetState(0);
    ship_.poseTime = 3.0f;
    ship_.OnBodyConditionChanged(0x8);
    EXPECT_EQ(ship_.bodyCondition & 0x1000, 0x1000u);
    EXPECT_EQ(ship_.effectSet->mask & 0x1000, 0x1000u) << "the model shows the dying condition";
    EXPECT_FLOAT_EQ(ship_.poseTime, 186.0f);
    if (ship_.effectSet->animationCondition != nullptr) {
        EXPECT_FLOAT_EQ(ship_.effectSet->animationCondition->animationTime, 186.0f);
    }
    EXPECT_FLOAT_EQ(ship_.shotDownTimer, 1.0f);
    EXPECT_EQ(host_.appReports, (std::vector<uint32_t>{0x8001}));
    ship_.poseTime = 190.0f;
    ship_.OnBodyConditionChanged(0x8);
    EXPECT_FLOAT_EQ(ship_.poseTime, 190.0f);
    EXPECT_EQ(host_.appReports.size(), 1u);
}

TEST_F(PlayerShipUnit, AnMGearCruisesAndRunsOutWithItsOwnSounds)
{
    ship_.character.unitKind = kMGear;
    ship_.RefreshEquipmentModels();
    ASSERT_NE(ship_.effectSet, nullptr);
    ship_.throttleMode = 1;
    ship_.SyncThrottleCondition();
    EXPECT_EQ(host_.sounds, (std::vector<int>{364}));
    ship_.OnBodyConditionChanged(0x200);
    host_.sounds.clear();
    ship_.OnBodyConditionChanged(0);
    EXPECT_EQ(host_.sounds, (std::vector<int>{364, 365}));
}

// The own craft with the posed gear model: its run-out and dying conditions play their
// animations frame by frame as the craft's tick plays them (the flight step, then the
// model's tick).
class PlayerShipPoses : public PlayerShipUnit {
protected:
    std::vector<uint8_t> BGearEntry() const override { return PosedEntry(); }

    static constexpr float kFrame = 0.05f;

    void TickModel()
    {
        ship_.effectSet->SetWorldMatrix(ship_.WorldMatrix());
        ship_.effectSet->Tick(kFrame);
    }

    // The body-condition reports sent since the last call.
    std::vector<uint64_t> TakeReports()
    {
        std::vector<uint64_t> out;
        for (const SentMessage& m : host_.OfType(T_FC_CHARACTER_CHANGE_BODYCONDITION)) {
            uint64_t bits = 0;
            if (m.body.size() == 16)
                std::memcpy(&bits, m.body.data() + 8, sizeof bits);
            out.push_back(bits);
        }
        host_.sent.clear();
        return out;
    }

    CBodyCondition* Condition(uint64_t key) const { return ship_.effectSet->FindCondition(key); }
};

// After the booster the craft shows its run-out 0x400 and reports the slowing (0x81) or
// cruise (0x101) only in the frame after the run-out's animation has reached its end: with
// the posed model 0.05 s frames take it from 70 (its start, at the first tick) to 79 in 18
// more. A model whose run-out has no animation range lets it go at once.
TEST_F(PlayerShipPoses, TheSlowingOrCruiseIsReportedOnceTheRunOutHasPlayedItsAnimation)
{
    const int posedFrames = 1 + int((79.0f - 70.0f) / (10.0f * kFrame));
    const struct {
        const char* name;
        uint16_t unitKind;
        int throttle;
        std::vector<uint64_t> atRunOut;   // the reports of the run-out's own frame
        uint64_t after;
        int frames;
    } cases[] = {
        {"slowing", kBGear, 0, {0x401}, 0x81, posedFrames},
        {"cruise", kBGear, 1, {}, 0x101, posedFrames},
        {"cruise, no run-out pose", kMGear, 1, {}, 0x101, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ship_.character.unitKind = c.unitKind;
        ship_.bodyCondition = 0x100;
        ship_.RefreshEquipmentModels();
        ASSERT_NE(ship_.effectSet, nullptr);
        ship_.OnBodyConditionChanged(0x200);
        ASSERT_EQ(ship_.bodyCondition & 0x200, 0x200u) << "the booster runs";
        TakeReports();

        ship_.throttleMode = c.throttle;
        ship_.SyncThrottleCondition();
        EXPECT_EQ(TakeReports(), c.atRunOut);
        EXPECT_EQ(ship_.effectSet->mask & 0x600, 0x400u) << "the model shows the run-out";

        int frames = 0;
        std::vector<uint64_t> reports;
        while (reports.empty() && frames < 100) {
            TickModel();
            ++frames;
            ship_.SyncThrottleCondition();
            reports = TakeReports();
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(reports, std::vector<uint64_t>{c.after});
        EXPECT_EQ(ship_.bodyCondition & 0x780, c.after & ~1ull);
        EXPECT_EQ(ship_.effectSet->mask & 0x780, c.after & ~1ull) << "the model shows the new throttle";
        ship_.SyncThrottleCondition();
        EXPECT_TRUE(TakeReports().empty()) << "reported once";
        ship_.modelNumber = 0;   // the next case loads its model afresh
    }
}

// The craft shows only the bit that is new: the conditions its model holds besides run on.
// The server's echo of a bit the craft holds does not start it again either, and neither
// does one whose condition has already ended by itself.
TEST_F(PlayerShipPoses, ShowingANewBitLeavesTheHeldConditionsRunning)
{
    ship_.RefreshEquipmentModels();
    ASSERT_NE(ship_.effectSet, nullptr);
    ship_.SetModelBodyBits(0x800, 0, 1);   // the lamp, set by the server
    ship_.OnBodyConditionChanged(0x200);
    for (int i = 0; i < 4; ++i)
        TickModel();
    const float lamp = Condition(0x800)->animationTime;
    const float booster = Condition(0x200)->animationTime;
    ASSERT_GT(booster, 60.0f);
    ship_.OnBodyConditionChanged(0x200);   // the echo of the request
    ship_.OnBodyConditionChanged(0x202);   // a condition holding both
    EXPECT_FLOAT_EQ(Condition(0x200)->animationTime, booster) << "the booster pose is not started again";

    ship_.throttleMode = 1;
    ship_.SyncThrottleCondition();   // the run-out is shown
    EXPECT_FLOAT_EQ(Condition(0x800)->animationTime, lamp) << "the lamp runs on";
    EXPECT_EQ(ship_.effectSet->mask & 0x800, 0x800u);
    for (int i = 0; i < 30; ++i)
        TickModel();
    ASSERT_EQ(ship_.effectSet->mask & 0x400, 0u) << "the run-out has ended by itself";
    ship_.OnBodyConditionChanged(0x400);   // a late echo of it
    EXPECT_EQ(ship_.effectSet->activeKeys.count(0x400), 0u) << "an ended run-out is not played again";
}

// A craft that falls to the ground shows the dying one-shot 0x1000 once: the dead bit of
// the next frame joins it without starting it again, so its pose runs on from where it was
// (and its sound is not played a second time).
TEST_F(PlayerShipPoses, AFallStartsTheDyingConditionOnce)
{
    ship_.bodyCondition = 0x100;
    ship_.RefreshEquipmentModels();
    ASSERT_NE(ship_.effectSet, nullptr);
    ship_.character.ep = 100.0f;
    ship_.throttleMode = -1;
    ship_.SetPos(Vec3(200.0f, 101.0f, 200.0f));   // below the ground's height + 2
    ship_.SetState(2);
    ship_.UpdateFlightState(kFrame);
    ASSERT_EQ(ship_.moveState, 3) << "the falling craft reached the ground";
    ASSERT_NE(Condition(0x1000), nullptr);
    EXPECT_EQ(ship_.effectSet->activeKeys.count(0x1000), 1u) << "the dying condition runs";
    EXPECT_EQ(ship_.effectSet->mask & 0x780, 0u) << "the dying replaces the movement bits";
    std::vector<float> dying;
    for (int frame = 0; frame < 6; ++frame) {
        TickModel();
        dying.push_back(Condition(0x1000)->animationTime);
        ship_.UpdateFlightState(kFrame);
    }
    EXPECT_EQ(ship_.bodyCondition & 0x1008, 0x1008u);
    EXPECT_EQ(ship_.effectSet->activeKeys.count(0x8), 1u) << "the dead pose is shown";
    for (size_t i = 1; i < dying.size(); ++i)
        EXPECT_GT(dying[i], dying[i - 1]) << "frame " << i << ": the dying pose started again";
    EXPECT_FLOAT_EQ(dying.front(), 80.0f);
}

// The landing's end (T_FC_MOVE_LANDING_DONE) shows the landed bit on the model in place of
// the landing approach's.
TEST_F(PlayerShipPoses, TheLandingsEndShowsTheLandedPose)
{
    ship_.RefreshEquipmentModels();
    ASSERT_NE(ship_.effectSet, nullptr);
    ship_.StartLandingApproach();
    ASSERT_EQ(ship_.effectSet->mask & 0x44, 0x40u);
    ship_.SendMoveMessage(T_FC_MOVE_LANDING_DONE, 0, 0);
    EXPECT_EQ(ship_.effectSet->mask & 0x44, 0x4u);
    EXPECT_EQ(ship_.bodyCondition & 0x44, 0x4u);
    EXPECT_EQ(ship_.airborne, 0);
}

}  // namespace
