// Body-condition effect sets: the object-info entry reader and its checks, the mask
// rules of the set (one-shot keys, fading particles, animation conditions, ending in
// Tick), attachment matrices, and the 3-D object base that loads sets through the
// effect manager from an archive built here.

#include "core/services/ArchiveWriter.h"
#include "core/services/GameDataEntry.h"
#include "world/BodyConditionEffectSet.h"
#include "world/Particle.h"
#include "world/ParticleSystem.h"
#include "world/EffectBearingObject.h"
#include "world/EffectManager.h"
#include "world/EffectObject.h"
#include "world/Object3D.h"
#include "world/ObjectInfoFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const float kZero[3] = {0.0f, 0.0f, 0.0f};

// An entry is a 24-byte header, then for each condition an 88-byte record followed by its 96-byte
// effect records. One condition with two effects makes 24 + 88 + 192 = 304 bytes.
std::vector<uint8_t> OneConditionEntry(uint64_t key, int effects, int kind = 0)
{
    CObjectInfoEntryWriter w;
    w.AddCondition(key);
    for (int i = 0; i < effects; ++i)
        w.AddEffect(kind, "00000001.eff", kZero, kZero);
    return w.Build();
}

// Overwrites four bytes in place to damage a valid entry. The offset is not checked, so offset + 4
// must stay within the buffer.
void PutInt(std::vector<uint8_t>& bytes, size_t offset, int32_t value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}

TEST(ObjectInfoEntry, ReadsWhatTheWriterWrites)
{
    CObjectInfoEntryWriter w;
    w.AddCondition(0x2, 1.0f, 5.0f, true, true, 2.0f, "00000042");
    const float pos[3] = {1.0f, 2.0f, 3.0f};
    const float dir[3] = {0.0f, 0.0f, 9.0f};
    w.AddEffect(2, "00000000.eff", pos, dir);
    w.AddEffect(0, "00000001.eff", kZero, kZero);
    // A key above 32 bits is split over two fields: 0x100000000 is stored as keyHigh 1 and keyLow
    // 0.
    w.AddCondition(0x100000000ull);
    const std::vector<uint8_t> bytes = w.Build();
    // The effects stand directly behind their own condition, so the total is 24 + 88 + 192 + 88 =
    // 392 bytes.
    ASSERT_EQ(bytes.size(), 24u + 88 + 2 * 96 + 88);

    ObjectInfoEntry entry;
    ASSERT_TRUE(ReadObjectInfoEntry(bytes.data(), bytes.size(), &entry));
    ASSERT_EQ(entry.conditions.size(), 2u);
    EXPECT_EQ(entry.conditions[0].record.keyLow, 0x2u);
    EXPECT_STREQ(entry.conditions[0].record.soundName, "00000042");
    EXPECT_FLOAT_EQ(entry.conditions[0].record.animationEnd, 5.0f);
    ASSERT_EQ(entry.conditions[0].effects.size(), 2u);
    EXPECT_EQ(entry.conditions[0].effects[0].kind, 2);
    EXPECT_FLOAT_EQ(entry.conditions[0].effects[0].position[2], 3.0f);
    EXPECT_EQ(entry.conditions[1].record.keyHigh, 1u);
    EXPECT_EQ(entry.conditions[1].record.keyLow, 0u);
}

// Each case changes one thing in a valid entry of 304 bytes. A rejected entry must leave no
// conditions at all, neither in the plain reader's result nor in a set that loads it.
TEST(ObjectInfoEntry, CountsAreCheckedAgainstTheLength)
{
    const std::vector<uint8_t> good = OneConditionEntry(0x8, 2);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
        size_t conditions;
    };
    std::vector<Case> cases;
    cases.push_back({"whole entry", good, true, 1});
    // One byte less than the 24-byte header.
    cases.push_back({"short header", std::vector<uint8_t>(good.begin(), good.begin() + 23), false, 0});
    cases.push_back({"last effect cut", std::vector<uint8_t>(good.begin(), good.end() - 1), false, 0});
    std::vector<uint8_t> manyConditions = good;
    // The condition count is at offset 20. Two conditions would need at least 88 bytes more than
    // the 304 that are there.
    PutInt(manyConditions, 20, 2);
    cases.push_back({"second condition missing", manyConditions, false, 0});
    std::vector<uint8_t> hugeConditions = good;
    // The count times 88 does not fit in 32 bits: cut to a signed 32-bit number it would be -88
    // and could pass a simple comparison with the length.
    PutInt(hugeConditions, 20, 0x7FFFFFFF);
    cases.push_back({"huge condition count", hugeConditions, false, 0});
    std::vector<uint8_t> negativeEffects = good;
    // The effect count is at offset 44 of the condition record, which starts behind the header, so
    // at byte 68 of the entry. A negative effect count is rejected, unlike a negative condition
    // count.
    PutInt(negativeEffects, 24 + 44, -1);
    cases.push_back({"negative effect count", negativeEffects, false, 0});
    std::vector<uint8_t> hugeEffects = good;
    // 0x40000000 times 96 is an exact multiple of 2 to the power 32, so a 32-bit product would be
    // 0 and any length would seem enough.
    PutInt(hugeEffects, 24 + 44, 0x40000000);
    cases.push_back({"huge effect count", hugeEffects, false, 0});
    std::vector<uint8_t> noConditions = good;
    // With no conditions the bytes behind the header are left over, and the entry is still
    // accepted.
    PutInt(noConditions, 20, 0);
    cases.push_back({"no conditions", noConditions, true, 0});
    std::vector<uint8_t> negativeConditions = good;
    // A negative condition count is taken as zero: the load succeeds with an empty result.
    PutInt(negativeConditions, 20, -5);
    cases.push_back({"negative condition count", negativeConditions, true, 0});

    for (const Case& c : cases) {
        ObjectInfoEntry entry;
        EXPECT_EQ(ReadObjectInfoEntry(c.bytes.data(), c.bytes.size(), &entry), c.ok) << c.what;
        EXPECT_EQ(entry.conditions.size(), c.conditions) << c.what;
        CBodyConditionEffectSet set;
        EXPECT_EQ(set.LoadEntry(c.bytes.data(), c.bytes.size()), c.ok ? 1 : 0) << c.what;
        EXPECT_EQ(set.conditions.size(), c.conditions) << c.what;
    }
}

TEST(ObjectInfoEntry, NamesEndInAZeroWithinTheirFields)
{
    // The sound name takes the last 20 bytes of the condition record (68 to 87), and the effect
    // name starts 4 bytes into the effect record. Both are filled to the brim, and the reader has
    // to give up the last character for the zero, leaving 19.
    std::vector<uint8_t> bytes = OneConditionEntry(0x8, 1);
    std::memset(bytes.data() + 24 + 68, 'S', 20);        // sound name without its zero
    std::memset(bytes.data() + 24 + 88 + 4, 'E', 20);    // effect name without its zero
    ObjectInfoEntry entry;
    ASSERT_TRUE(ReadObjectInfoEntry(bytes.data(), bytes.size(), &entry));
    EXPECT_EQ(std::string(entry.conditions[0].record.soundName), std::string(19, 'S'));
    EXPECT_EQ(std::string(entry.conditions[0].effects[0].name), std::string(19, 'E'));
}

// The second condition has the same key but two other effects. Only these may be left: the effects
// are replaced, not merged.
TEST(BodyConditionSet, ADuplicateKeyReplacesAndFreesTheEarlierCondition)
{
    CObjectInfoEntryWriter w;
    w.AddCondition(0x40);
    w.AddEffect(0, "00000001.eff", kZero, kZero);
    w.AddCondition(0x40);
    w.AddEffect(0, "00000002.eff", kZero, kZero);
    w.AddEffect(0, "00000003.eff", kZero, kZero);
    const std::vector<uint8_t> bytes = w.Build();
    CBodyConditionEffectSet set;
    ASSERT_EQ(set.LoadEntry(bytes.data(), bytes.size()), 1);
    ASSERT_EQ(set.conditions.size(), 1u);
    CBodyCondition* c = set.FindCondition(0x40);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->effects.size(), 2u);
    EXPECT_NE(c->FindEffect("00000002.eff"), nullptr);
    EXPECT_EQ(c->FindEffect("00000001.eff"), nullptr);
    // The sanitizer build reports the earlier record if it were left behind.
}

// A set with conditions for the bits used below, each with one effect of `kind`.
std::vector<uint8_t> MaskEntry(int kind)
{
    CObjectInfoEntryWriter w;
    // 0x1000, 0x20000 and 0x80000 are the one-shot keys among these. The last key lies above 32
    // bits, so a mask cut to 32 bits would lose it.
    for (uint64_t key : {0x2ull, 0x4ull, 0x8ull, 0x1000ull, 0x20000ull, 0x80000ull, 0x100000000ull}) {
        w.AddCondition(key, 0.0f, 0.0f, false, false, 1.0f);
        w.AddEffect(kind, "00000001.eff", kZero, kZero);
    }
    return w.Build();
}

// With 0x1000 the mask goes from 0x1002 to 0x1004 when 0x4 is set: 0x2 is dropped, the one-shot
// bit stays. Only ClearConditionBits takes it out and leaves 0x4, and even then the key remains in
// activeKeys.
TEST(BodyConditionSet, OneShotKeysSurviveAClearingMaskButNotClearConditionBits)
{
    const std::vector<uint8_t> bytes = MaskEntry(0);
    for (uint64_t oneShot : {0x1000ull, 0x20000ull, 0x80000ull}) {
        CBodyConditionEffectSet set;
        ASSERT_EQ(set.LoadEntry(bytes.data(), bytes.size()), 1);
        EXPECT_FALSE(CBodyConditionEffectSet::IsRepeatableCondition(oneShot));
        set.ChangeBodyCondition(oneShot | 0x2);
        EXPECT_EQ(set.FindCondition(oneShot)->effects[0]->started, 1) << oneShot;
        set.ChangeBodyCondition(0x4);
        EXPECT_EQ(set.mask, oneShot | 0x4) << "a clearing mask keeps the one-shot bit " << oneShot;
        EXPECT_EQ(set.activeKeys.count(0x2), 0u);
        set.ClearConditionBits(oneShot);
        EXPECT_EQ(set.mask, 0x4u) << oneShot;
        EXPECT_EQ(set.activeKeys.count(oneShot), 1u) << "the key stays active " << oneShot;
    }
    EXPECT_TRUE(CBodyConditionEffectSet::IsRepeatableCondition(0x2000));
}

// Three ways to set a mask differ for one-shot keys: Reset notes the key as active without
// starting its effects, while Change and Restart start them. An ordinary key such as 0x8 is
// started by Reset too.
TEST(BodyConditionSet, ResetRecordsAOneShotKeyWithoutStartingIt)
{
    const std::vector<uint8_t> bytes = MaskEntry(0);
    CBodyConditionEffectSet set;
    ASSERT_EQ(set.LoadEntry(bytes.data(), bytes.size()), 1);
    set.ResetBodyCondition(0x1000 | 0x8);
    EXPECT_EQ(set.activeKeys.count(0x1000), 1u);
    EXPECT_EQ(set.FindCondition(0x1000)->effects[0]->started, 0);
    EXPECT_EQ(set.FindCondition(0x8)->effects[0]->started, 1);
    // Change with the same bit newly set starts it.
    CBodyConditionEffectSet fresh;
    ASSERT_EQ(fresh.LoadEntry(bytes.data(), bytes.size()), 1);
    fresh.ChangeBodyCondition(0x1000);
    EXPECT_EQ(fresh.FindCondition(0x1000)->effects[0]->started, 1);
    // Restart starts one-shot keys too.
    CBodyConditionEffectSet restarted;
    ASSERT_EQ(restarted.LoadEntry(bytes.data(), bytes.size()), 1);
    restarted.RestartBodyCondition(0x80000);
    EXPECT_EQ(restarted.FindCondition(0x80000)->effects[0]->started, 1);
}

TEST(BodyConditionSet, AFadingParticleRecordKeepsItsBitUntilItHasRunOut)
{
    // Kind 2 is used here because this test hangs a particle system on the effect record.
    const std::vector<uint8_t> bytes = MaskEntry(2);
    CBodyConditionEffectSet set;
    ASSERT_EQ(set.LoadEntry(bytes.data(), bytes.size()), 1);
    set.ChangeBodyCondition(0x8);
    CBodyConditionEffect* record = set.FindCondition(0x8)->effects[0];
    // The system is built by hand and hung on the record, as no effect manager is involved. A life
    // of 100 is far more than the two short Ticks use up, so only DeleteParticles can end it.
    CParticleSystem* system = new CParticleSystem;  // a running system with one live particle
    system->record = record;
    system->particles.push_back(new CParticle(1));
    system->particles.back()->system = system;
    system->particles.back()->life = 100.0f;
    record->instance = system;
    EXPECT_EQ(set.HasRunningEffects(), 1);

    // Clearing the mask stops the condition (startedFlag becomes 0) but keeps its bit, because the
    // record still has a system with a living particle.
    set.ChangeBodyCondition(0);
    EXPECT_EQ(set.mask, 0x8u) << "the bit stays while the particles fade";
    EXPECT_EQ(set.HasRunningEffects(), 1);
    EXPECT_EQ(set.FindCondition(0x8)->startedFlag, 0);
    set.Tick(0.1f);
    EXPECT_EQ(set.mask, 0x8u);

    system->DeleteParticles();       // the last particle has gone
    // The bit goes in Tick, not when the particles vanish: Tick finds the system empty, drops it
    // from the record and then clears both the mask bit and the active key.
    set.Tick(0.1f);
    EXPECT_EQ(record->instance, nullptr);
    EXPECT_EQ(set.mask, 0u);
    EXPECT_EQ(set.activeKeys.count(0x8), 0u);
    EXPECT_EQ(set.HasRunningEffects(), 0);
}

// animationMask tells which conditions may drive the animation. 0x4 is not in it, so it is never
// picked although it is set throughout.
TEST(BodyConditionSet, AnimationConditionFollowsTheAnimationMask)
{
    const std::vector<uint8_t> bytes = MaskEntry(0);
    CBodyConditionEffectSet set;
    ASSERT_EQ(set.LoadEntry(bytes.data(), bytes.size()), 1);
    set.animationMask = 0x2 | 0x8 | 0x100000000ull;
    // All three bits are new here; 0x2 and 0x8 are allowed by the animation mask, and the higher
    // one is taken.
    set.ChangeBodyCondition(0x2 | 0x8 | 0x4);
    EXPECT_EQ(set.animationCondition, set.FindCondition(0x8)) << "the highest added bit wins";
    set.ChangeBodyCondition(0x2 | 0x8 | 0x4 | 0x100000000ull);
    EXPECT_EQ(set.animationCondition, set.FindCondition(0x100000000ull));
    // The only new bit, 0x20000, is not in the animation mask, so the choice falls to the bits
    // that stay set, 0x2 and 0x8, and this time the lower one is taken.
    set.ChangeBodyCondition(0x2 | 0x8 | 0x4 | 0x20000);
    EXPECT_EQ(set.animationCondition, set.FindCondition(0x2)) << "then the lowest kept bit";
    set.AddConditionBits(0x100000000ull);
    EXPECT_EQ(set.animationCondition, set.FindCondition(0x100000000ull));
    // Clearing the bit of the current animation condition leaves none, although 0x2 and 0x8 are
    // still set; there is no fall back to them.
    set.ClearConditionBits(0x100000000ull);
    EXPECT_EQ(set.animationCondition, nullptr);
}

// Three ranges are ticked side by side: an empty one, one that holds at its end and one that
// wraps. The first and the last lose their bits in the first Tick.
TEST(BodyConditionSet, ConditionsEndInTickByTheirAnimationRange)
{
    CObjectInfoEntryWriter w;
    w.AddCondition(0x2);                                   // range (0, 0)
    w.AddEffect(0, "00000001.eff", kZero, kZero);
    w.AddCondition(0x4, 1.0f, 3.0f, true, true, 2.0f);    // hold at end
    w.AddCondition(0x8, 1.0f, 3.0f, true, false, 2.0f);   // wraps, ends at once
    const std::vector<uint8_t> bytes = w.Build();
    CBodyConditionEffectSet set;
    ASSERT_EQ(set.LoadEntry(bytes.data(), bytes.size()), 1);
    set.ChangeBodyCondition(0x2 | 0x4 | 0x8 | 0x40);
    // For 0x4 the time advances at speed 2: 0.25 seconds give 0.5, which is below the start of the
    // range and is raised to 1.
    set.Tick(0.25f);
    EXPECT_EQ(set.mask, 0x4u | 0x40u) << "0x40 has no condition and stays";
    EXPECT_FLOAT_EQ(set.FindCondition(0x4)->animationTime, 1.0f) << "below the start: the start";
    // 0.5 seconds at speed 2 add 1, so the time is 2, inside the range from 1 to 3, and the
    // condition goes on.
    set.Tick(0.5f);
    EXPECT_FLOAT_EQ(set.FindCondition(0x4)->animationTime, 2.0f);
    EXPECT_EQ(set.mask & 0x4, 0x4u);
    // 2 + 1.0 * 2 would be 4, which is held at the end value 3. Reaching the end also takes the
    // bit out of the mask, leaving only 0x40.
    set.Tick(1.0f);
    EXPECT_FLOAT_EQ(set.FindCondition(0x4)->animationTime, 3.0f);
    EXPECT_EQ(set.mask, 0x40u);
}

TEST(BodyConditionSet, EffectPositionsMatricesAndRemovals)
{
    CObjectInfoEntryWriter w;
    w.AddCondition(32, 0, 0, false, false, 1.0f, "00000007");
    const float pos[3] = {2.0f, 3.0f, 4.0f};
    // The second point lies 10 units further along z, so the effect looks along +z.
    const float at[3] = {2.0f, 3.0f, 14.0f};
    w.AddEffect(0, "00000000.eff", pos, at);
    w.AddEffect(1, "06400126.eff", kZero, kZero);
    w.AddEffect(1, "00000002.eff", kZero, kZero);
    const std::vector<uint8_t> bytes = w.Build();
    CBodyConditionEffectSet set;
    ASSERT_EQ(set.LoadEntry(bytes.data(), bytes.size()), 1);

    const Vec3 p = set.GetEffectPosition(32, "00000000.eff");
    EXPECT_FLOAT_EQ(p.z, 4.0f);
    // An effect name that the condition does not have gives the zero position, not an error.
    const Vec3 none = set.GetEffectPosition(32, "00000009.eff");
    EXPECT_EQ(none.x + none.y + none.z, 0.0f);
    // The z axis runs from target to eye and is (0, 0, -1). With y up, the x axis becomes up cross
    // z = (-1, 0, 0), which gives the two -1 entries below.
    const Mat4 m = set.GetEffectMatrix(32, "00000000.eff");
    // Right-handed: z points from the target back to the eye, the eye is the translation.
    EXPECT_NEAR(m.m[2][2], -1.0f, 1e-6f);
    EXPECT_NEAR(m.m[0][0], -1.0f, 1e-6f);
    EXPECT_NEAR(m.m[1][1], 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(m.m[3][0], 2.0f);
    EXPECT_FLOAT_EQ(m.m[3][2], 4.0f);
    // No condition has the key 64, and the result is then the identity matrix.
    const Mat4 id = set.GetEffectMatrix(64, "00000000.eff");
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(id.m[r][c], r == c ? 1.0f : 0.0f);

    // One of the three effects goes. The others keep their order, so 00000002.eff is last, and the
    // count in the file record is lowered along with the list.
    set.RemoveEffectsByName(0);
    CBodyCondition* c = set.FindCondition(32);
    ASSERT_EQ(c->effects.size(), 2u);
    EXPECT_EQ(c->file.effectCount, 2);
    EXPECT_STREQ(c->effects[1]->file.name, "00000002.eff");
    set.SetEffectMark(3);
    EXPECT_EQ(c->effects[0]->cockpitSlot, 3);
}

struct PlayedSound {
    std::string name;
    float x, y, z;
};
// Kept at file level because the sound hook gets only the name, position and a number, with no way
// to pass the test's own data.
std::vector<PlayedSound> g_sounds;
void RecordSound(const char* name, float x, float y, float z, int) { g_sounds.push_back({name, x, y, z}); }

TEST(BodyConditionSet, AStartedConditionPlaysItsSoundAtItsMatrixUnlessSoundIsOff)
{
    CObjectInfoEntryWriter w;
    w.AddCondition(0x2, 0, 0, false, false, 1.0f, "00000031");
    w.AddEffect(0, "00000001.eff", kZero, kZero);
    const std::vector<uint8_t> bytes = w.Build();
    // The hook is a static member shared by every set, so it has to be put back to null at the
    // end; otherwise sets in later tests would still add to g_sounds.
    CBodyConditionEffectSet::playSoundByName = RecordSound;
    g_sounds.clear();
    CBodyConditionEffectSet set;
    ASSERT_EQ(set.LoadEntry(bytes.data(), bytes.size()), 1);
    // The sound is expected at the translation of the set's world matrix, so z must be 7.
    set.SetWorldMatrix(MatTranslation(5.0f, 6.0f, 7.0f));
    set.ChangeBodyCondition(0x2);
    ASSERT_EQ(g_sounds.size(), 1u);
    EXPECT_EQ(g_sounds[0].name, "00000031");
    EXPECT_FLOAT_EQ(g_sounds[0].z, 7.0f);
    // After this call a start is silent: the condition is switched off and on again, and the
    // number of sounds stays 1.
    set.RemoveEffectsByName(0);
    set.ChangeBodyCondition(0);
    set.ChangeBodyCondition(0x2);
    EXPECT_EQ(g_sounds.size(), 1u);
    CBodyConditionEffectSet::playSoundByName = nullptr;
}

// The effect manager over an archive written here, for the 3-D object base.
class ObjectBase : public ::testing::Test {
protected:
    // Writes an archive with one good and one cut entry and loads it into the manager. The good
    // one has a single condition, 32, with effects 00000000 and 00000001 but no 00000002, which
    // the attachment test relies on.
    void SetUp() override
    {
        CObjectInfoEntryWriter gear;
        gear.AddCondition(32);
        const float muzzle0[3] = {1.0f, 2.0f, 3.0f};
        const float ahead0[3] = {1.0f, 2.0f, 13.0f};
        gear.AddEffect(0, "00000000.eff", muzzle0, ahead0);
        gear.AddEffect(0, "00000001.eff", muzzle0, ahead0);
        const std::vector<uint8_t> a = gear.Build();
        CArchiveWriter archive;
        ASSERT_TRUE(archive.AddEntry("12000100", a.data(), a.size()));
        const std::vector<uint8_t> bad = OneConditionEntry(0x8, 3);
        // The whole entry has 24 + 88 + 3 * 96 = 400 bytes; without the last 10 its third effect
        // is incomplete. The archive takes it as plain bytes, so the damage shows only when a set
        // is loaded from it.
        ASSERT_TRUE(archive.AddEntry("12000200", bad.data(), bad.size() - 10));
        path_ = ::testing::TempDir() + "objectInfo-test.inf";
        ASSERT_TRUE(archive.WriteFile(path_));
        ASSERT_TRUE(manager_.LoadObjectInfo(path_.c_str()));
    }
    void TearDown() override { std::remove(path_.c_str()); }

    CEffectManager manager_;
    std::string path_;
};

TEST_F(ObjectBase, FindsEntriesByTheirFirstEightCharacters)
{
    // The ".eff" ending is ignored because only the first eight characters are compared.
    ASSERT_NE(manager_.FindObjectInfoEntry("12000100.eff"), nullptr);
    EXPECT_STREQ(manager_.FindObjectInfoEntry("12000100")->name, "12000100");
    EXPECT_EQ(manager_.FindObjectInfoEntry("12000300"), nullptr);
    // A manager that has loaded nothing answers a search with null, and a missing file makes the
    // load return false.
    CEffectManager empty;
    EXPECT_EQ(empty.FindObjectInfoEntry("12000100"), nullptr);
    EXPECT_FALSE(empty.LoadObjectInfo((path_ + ".missing").c_str()));
}

TEST_F(ObjectBase, LoadsItsSetAndAttachmentPoints)
{
    CObject3D unit;
    EXPECT_EQ(unit.up.y, 1.0f);
    EXPECT_EQ(unit.direction.x, 1.0f);
    EXPECT_EQ(unit.direction.z, 1.0f);
    // Without a set there is nothing to take the matrices from, which is reported as 0.
    EXPECT_EQ(unit.UpdateAttachMatrices(), 0);

    unit.LoadEffectSet("12000100");
    ASSERT_NE(unit.effectSet, nullptr);
    EXPECT_EQ(unit.UpdateAttachMatrices(), 1);
    // Row 3 holds the translation, here the muzzle position (1, 2, 3) from the entry; the primary
    // attack's muzzle is filled from the same point.
    EXPECT_FLOAT_EQ(unit.attachMatrices[0].m[3][2], 3.0f);
    EXPECT_FLOAT_EQ(unit.primaryAttack.muzzle[0], 1.0f);
    EXPECT_FLOAT_EQ(unit.primaryAttack.muzzle[2], 3.0f);
    // Attachment 2 is missing: identity, and the secondary muzzle becomes the origin.
    EXPECT_EQ(unit.attachMatrices[2].m[0][0], 1.0f);
    EXPECT_EQ(unit.secondaryAttack.muzzle[0] + unit.secondaryAttack.muzzle[2], 0.0f);

    // A missing or malformed entry leaves no set, and the matrices as they were.
    unit.LoadEffectSet("12000200");
    // A failed load also drops the set that was there before. UpdateAttachMatrices then changes
    // nothing, so the muzzle keeps its 3.
    EXPECT_EQ(unit.effectSet, nullptr);
    EXPECT_EQ(unit.UpdateAttachMatrices(), 0);
    EXPECT_FLOAT_EQ(unit.primaryAttack.muzzle[2], 3.0f);
    unit.LoadEffectSet("99999999");
    EXPECT_EQ(unit.effectSet, nullptr);

    CEffectBearingObject shot;
    shot.LoadEffectSet("12000100");
    ASSERT_NE(shot.effectSet, nullptr);
    shot.SetBodyCondition(32);
    EXPECT_EQ(shot.effectSet->mask, 32u);
}

// The mounts are children of the holder, not of the unit. Deleting the unit must therefore only
// unlink and mark them, or the holder would be left with pointers to freed objects.
TEST(Object3D, ReleasesItsMountsToTheirHolder)
{
    CNodeBase holder;
    CObject3D* unit = new CObject3D;
    CEffectObject* mounts[3] = {new CEffectObject(unit, 500000), new CEffectObject(unit, 1),
                                new CEffectObject(unit, 2)};
    for (CEffectObject* m : mounts)
        holder.AddChild(m);
    unit->mountObjects[kMountPrimary0] = mounts[0];
    unit->mountObjects[kMountType6] = mounts[1];
    unit->mountObjects[kMountSecondary1] = mounts[2];
    delete unit;
    for (CEffectObject* m : mounts) {
        // The mounts may still be read here, since they are freed only in the holder's Tick; after
        // that the pointers in `mounts` must not be used.
        EXPECT_EQ(m->parent, nullptr);
        EXPECT_EQ(m->alive, 0);
    }
    holder.Tick();
    EXPECT_EQ(holder.firstChild, nullptr) << "the holder deletes them at its next Tick";
}

// Kind 0 moves by speed times time, 10 * 0.5 = 5. Kind 1 moves by the full speed whatever the
// time, from 5 to 15. Kind 2 does not move at all.
TEST(EffectBearingObject, MoveStepByKind)
{
    CEffectBearingObject shot;
    shot.direction = Vec3(0.0f, 0.0f, 1.0f);
    shot.speed = 10.0f;
    shot.MoveStep(0, 0.5f);
    EXPECT_FLOAT_EQ(shot.position.z, 5.0f);
    shot.MoveStep(1, 0.5f);
    EXPECT_FLOAT_EQ(shot.position.z, 15.0f);
    shot.MoveStep(2, 0.5f);
    EXPECT_FLOAT_EQ(shot.position.z, 15.0f);
}

} // namespace
