// The unit base: body-condition groups on the model's effect set (controlled and damage
// bits, the reported 0x2, the clearing order, the engine and accessory mounts), model
// choice and the equipment mounts with the part shift. The model and mount sets come
// from an object-info archive written here; a fake world holds the mounts.

#include "core/services/ArchiveWriter.h"
#include "core/services/GameRules.h"
#include "units/UnitObject.h"
#include "world/EffectManager.h"
#include "world/EffectObject.h"
#include "world/ObjectInfoFormat.h"

#include "tests/units/RecordingUnitWorld.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A model entry with one condition (and one effect) for every single bit, and a record
// of the order in which conditions are cleared.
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

class UnitBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<uint8_t> entry = EveryBitEntry();
        CArchiveWriter archive;
        for (uint32_t model : {10000000u, GetUnitModelNumber(0, 7010010, 1, 0)}) {
            char name[16];
            std::snprintf(name, sizeof(name), "%08u", model);
            ASSERT_TRUE(archive.AddEntry(name, entry.data(), entry.size()));
        }
        path_ = ::testing::TempDir() + "units1-unitbase.inf";
        ASSERT_TRUE(archive.WriteFile(path_));
        ASSERT_TRUE(manager_.LoadObjectInfo(path_.c_str()));
        CUnitObject::world = &world_;
    }
    void TearDown() override
    {
        CUnitObject::world = nullptr;
        std::remove(path_.c_str());
    }

    // A unit of type 2 with its model loaded and the given mask.
    void Load(CUnitObject& unit, uint32_t low, uint32_t high)
    {
        unit.unitType = 2;
        unit.ChangeModel(7010010, 1, low, high, 0);
        ASSERT_NE(unit.effectSet, nullptr);
    }

    CEffectManager manager_;
    RecordingUnitWorld world_;
    std::string path_;
};

class ShiftedUnit : public CUnitObject {
public:
    explicit ShiftedUnit(int32_t s) : shift(s) {}
    int32_t GetPartShift() const override { return shift; }
    int32_t shift;
};

TEST_F(UnitBase, SetBodyConditionSplitsControlledAndDamageBits)
{
    struct Case {
        uint32_t low, high;
        BodyConditionMask model;   // the model's mask afterwards
        BodyConditionMask reported;
    };
    const Case cases[] = {
        // 0x2 is never stored, but reported for low 0x780 or high 0x3400.
        {0x2, 0, 0, 0},
        {0x4, 0, 0x4, 0x4},
        {0x100, 0, 0x100, 0x102},
        {0x400 | 0x2, 0, 0x400, 0x402},
        {0, 0x1000, MakeMask(0, 0x1000), MakeMask(0x2, 0x1000)},
        {0, 0x800, MakeMask(0, 0x800), MakeMask(0, 0x800)},
        // Damage bits go to the model one by one; unknown bits stay out.
        {0x8 | 0x2000 | 0x800, 0, 0x8 | 0x2000 | 0x800, 0x8 | 0x2000 | 0x800},
        {0x4000 | 0x8000 | 0x20, 0x1, 0x4000 | 0x8000, 0x4000 | 0x8000},
    };
    for (const Case& c : cases) {
        CUnitObject unit;
        Load(unit, 0, 0);
        unit.SetBodyCondition(c.low, c.high);
        EXPECT_EQ(unit.effectSet->mask, c.model) << std::hex << c.low << " " << c.high;
        EXPECT_EQ(unit.GetBodyCondition(), c.reported) << std::hex << c.low << " " << c.high;
    }
    CUnitObject bare;
    bare.SetBodyCondition(0x8, 0);
    EXPECT_EQ(bare.GetBodyCondition(), 0u) << "no model, no condition";
}

TEST_F(UnitBase, DamageBitsAreSetAndClearedByTheReport)
{
    CUnitObject unit;
    Load(unit, 0, 0);
    unit.SetBodyCondition(0x4 | 0x2000 | 0x4000, 0);
    unit.SetBodyCondition(0x4 | 0x8000, 0);
    EXPECT_EQ(unit.effectSet->mask, 0x4u | 0x8000u);
}

TEST_F(UnitBase, ChangeClearsControlledBitsInItsOrderAndKeepsTheRest)
{
    CUnitObject unit;
    Load(unit, 0, 0);
    unit.ChangeBodyCondition(0x4 | 0x40 | 0x200 | 0x1000, 0x800 | 0x10000);
    unit.SetModelBodyBits(0x10000, 0, 1);   // outside every group
    unit.ChangeBodyCondition(0x8, 0);
    // 0x1000 is one-shot: cleared from the mask, its condition stays active.
    EXPECT_EQ(unit.effectSet->mask, MakeMask(0x8 | 0x10000, 0));
    EXPECT_EQ(unit.effectSet->activeKeys.count(0x1000), 1u);
    EXPECT_EQ(unit.effectSet->activeKeys.count(0x40), 0u);
    EXPECT_EQ(unit.effectSet->activeKeys.count(MakeMask(0, 0x10000)), 0u);
    // Without a flying bit the gear effect of the unit kind ends.
    ASSERT_FALSE(world_.ended.empty());
    EXPECT_EQ(world_.ended.back().first, &unit);
    EXPECT_EQ(world_.ended.back().second, GetGearEffectNumber(0));
}

TEST_F(UnitBase, EngineAndAccessoryMountsFollowTheNewMask)
{
    struct Case {
        uint32_t low, high;
        bool characterMode;
        BodyConditionMask engine;
        BodyConditionMask accessory;   // mount 6's mask afterwards
    };
    const BodyConditionMask start = MakeMask(0x80, 0);   // accessory mount start mask
    const Case cases[] = {
        {0x8 | 0x40, 0, false, 0x4, start},                        // dead: engine 0x4 whatever else
        {0x1000 | 0x100, 0, false, 0x4, start},
        {0x40 | 0x100, 0x1400, false, MakeMask(0x140, 0x1400), start},
        {0x10, 0, false, 0x2, start},                              // empty engine mask: unchanged
        {0x80 | 0x4, 0, false, 0x84, 0x84},
        {0x4, 0x10000, false, 0x4, start},
        {0x4, 0x10000, true, 0x4, MakeMask(0x4, 0x10000)},
    };
    for (const Case& c : cases) {
        world_.characterMode = c.characterMode;
        CUnitObject unit;
        Load(unit, 0, 0);
        unit.CreateMountEffects(kMountEngine, 7020010, 0);
        unit.CreateMountEffects(kMountAccessory6, 7090010, 0);
        ASSERT_NE(unit.Mount(kMountEngine), nullptr);
        unit.ChangeBodyCondition(c.low, c.high);
        EXPECT_EQ(unit.Mount(kMountEngine)->mask, c.engine) << std::hex << c.low;
        EXPECT_EQ(unit.Mount(kMountAccessory6)->mask, c.accessory) << std::hex << c.low;
        unit.RemoveAllMounts();
    }
    world_.root.Tick();
}

TEST_F(UnitBase, AnEqualMaskStillReappliesEngineAccessoryAndGearEffect)
{
    CUnitObject unit;
    Load(unit, 0, 0);
    unit.CreateMountEffects(kMountEngine, 7020010, 0);
    unit.CreateMountEffects(kMountAccessory8, 7090020, 0);
    unit.ChangeBodyCondition(0x80 | 0x4, 0);
    const size_t endedBefore = world_.ended.size();
    unit.Mount(kMountEngine)->mask = 0;
    unit.Mount(kMountAccessory8)->mask = 0;
    const BodyConditionMask before = unit.effectSet->mask;
    unit.ChangeBodyCondition(0x80 | 0x4, 0);
    EXPECT_EQ(unit.effectSet->mask, before);
    EXPECT_EQ(unit.Mount(kMountEngine)->mask, 0x84u);
    EXPECT_EQ(unit.Mount(kMountAccessory8)->mask, 0x84u);
    EXPECT_EQ(world_.ended.size(), endedBefore) << "0x80 keeps the gear effect";
    unit.ChangeBodyCondition(0x4, 0);
    unit.ChangeBodyCondition(0x4, 0);
    EXPECT_EQ(world_.ended.size(), endedBefore + 2);
    unit.RemoveAllMounts();
}

// The new mask joins the model condition by condition: each of its bits starts, one the
// model already showed too (a re-sent condition plays again), and none of another mask.
TEST_F(UnitBase, EveryBitOfTheNewMaskStartsItsConditionAgain)
{
    CUnitObject unit;
    Load(unit, 0, 0);
    unit.ChangeBodyCondition(0x80, 0);
    unit.ChangeBodyCondition(0x4, 0x800);
    CBodyCondition* flying = unit.effectSet->FindCondition(0x80);
    CBodyCondition* landed = unit.effectSet->FindCondition(0x4);
    CBodyCondition* high = unit.effectSet->FindCondition(MakeMask(0, 0x800));
    ASSERT_NE(flying, nullptr);
    ASSERT_NE(landed, nullptr);
    ASSERT_NE(high, nullptr);
    flying->animationTime = landed->animationTime = high->animationTime = 5.0f;
    unit.ChangeBodyCondition(0x80 | 0x4, 0x800);
    EXPECT_EQ(unit.effectSet->mask, MakeMask(0x80 | 0x4, 0x800));
    for (const BodyConditionMask key : {MakeMask(0x80, 0), MakeMask(0x4, 0), MakeMask(0, 0x800)}) {
        EXPECT_EQ(unit.effectSet->activeKeys.count(key), 1u) << std::hex << key;
        EXPECT_FLOAT_EQ(unit.effectSet->FindCondition(key)->animationTime, 0.0f) << std::hex << key;
    }
}

TEST_F(UnitBase, ReplaceKeepsTheOtherBitsAndThe0x1000And0x800)
{
    CUnitObject unit;
    Load(unit, 0, 0);
    unit.SetModelBodyBits(0x1000, 0, 1);
    unit.SetModelBodyBits(0, 0x800, 1);
    unit.SetModelBodyBits(0x10000, 0, 1);
    unit.SetModelBodyBits(0x40, 0, 1);
    unit.ReplaceControlledBodyCondition(0x4, 0x2000);
    EXPECT_EQ(unit.effectSet->mask, MakeMask(0x1000 | 0x10000 | 0x4, 0x800 | 0x2000));
    // Nothing controlled in the request: the controlled groups pass through.
    unit.RestartControlledBodyCondition(0x2, 0);
    EXPECT_EQ(unit.effectSet->mask, MakeMask(0x1000 | 0x10000 | 0x4, 0x800 | 0x2000));
}

TEST_F(UnitBase, ModelChoiceAndMountsByKindAndPartShift)
{
    CUnitObject bare;   // unit type 0: the base model, no radar
    bare.ChangeModel(0, 1, 0x4, 0, 0);
    EXPECT_EQ(bare.modelNumber, 10000000);
    ASSERT_NE(bare.effectSet, nullptr);
    EXPECT_EQ(bare.effectSet->mask, 0x4u);
    EXPECT_EQ(bare.effectSet->animationMask, MakeMask(0x7DC, 0x3400));
    bare.CreateMountEffects(kMountRadar, 7050010 + 500000, 0);
    EXPECT_EQ(bare.Mount(kMountRadar), nullptr);
    bare.CreateMountEffects(5, 1, 0);
    EXPECT_EQ(bare.RemoveMount(5), nullptr);

    struct Case {
        int32_t shift;
        BodyConditionMask primary;
    };
    for (const Case& c : {Case{0, 0x2}, Case{10, 0x800}, Case{30, 0x80000000ull}}) {
        ShiftedUnit unit(c.shift);
        unit.unitType = 2;
        unit.CreateMountEffects(kMountPrimary, 7000010 + 100000, 0);
        unit.CreateMountEffects(kMountRadar, 7050010 + 500000, 0);
        unit.CreateMountEffects(kMountEngine, 7020010, 0);
        ASSERT_NE(unit.Mount(kMountPrimary, 1), nullptr);
        EXPECT_EQ(unit.Mount(kMountPrimary, 0)->effectNumber, 7100010);
        EXPECT_EQ(unit.Mount(kMountPrimary, 1)->effectNumber, 7100011);
        EXPECT_EQ(unit.Mount(kMountPrimary, 0)->mask, c.primary) << c.shift;
        EXPECT_EQ(unit.Mount(kMountRadar)->effectNumber, 7550010);
        EXPECT_EQ(unit.Mount(kMountRadar)->mask, c.primary) << c.shift;
        EXPECT_EQ(unit.Mount(kMountEngine)->mask, 0x2u) << "the engine is never shifted";
        unit.FlashPrimaryMount(0x4, 0, 0);
        EXPECT_EQ(unit.Mount(kMountPrimary, 1)->mask, BodyConditionMask(0x4) << c.shift);
        CEffectObject* ended = unit.RemoveMount(kMountPrimary);
        ASSERT_NE(ended, nullptr);
        EXPECT_EQ(ended->alive, 0);
        EXPECT_EQ(unit.Mount(kMountPrimary, 0), nullptr);
        EXPECT_EQ(unit.Mount(kMountPrimary, 1), nullptr);
    }
    world_.root.Tick();
    EXPECT_EQ(world_.root.firstChild, nullptr) << "every mount ended with its unit";
}

TEST_F(UnitBase, VisibilityAndEnemyFlags)
{
    CUnitObject unit;
    EXPECT_EQ(unit.alpha, 255);
    unit.SetVisibility(2, 135);
    EXPECT_EQ(unit.visibilityMode, 2);
    EXPECT_EQ(unit.alpha, 135);
    unit.SetEnemyFlag(4 | 16, 1);
    EXPECT_EQ(unit.HasEnemyFlag(8 | 16), 1);
    unit.SetEnemyFlag(16, 0);
    EXPECT_EQ(unit.HasEnemyFlag(16), 0);
    EXPECT_EQ(unit.enemyFlags, 4u);
    EXPECT_EQ(unit.SetState(3), 3);
}

} // namespace
