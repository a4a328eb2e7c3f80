// Battle objects (dummies, fixers, field items hit, shield and decoy switches, reloads) and
// items on the field (shown, hidden, picked up, refused) on the recording host.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "handlers/BattleObjectBodies.h"
#include "handlers/ItemWorldBodies.h"
#include "handlers/MessageBodies.h"
#include "tests/handlers/FakeHandlerHost.h"

namespace
{
// The client index that Host gives to the player's own craft; the next one stands for another
// character's unit.
const uint16_t kOwn = 77;
const uint16_t kOther = 60;

// Sets up the own craft and one other unit, both without dummies. It returns the host it was
// given, so that a test can set one more field in the same statement. Index 61 gets no entry here
// and serves as the missing unit in the fixer test.
CFakeHandlerHost& Host(CFakeHandlerHost& host)
{
    host.record.clientIndex = kOwn;
    host.dummyCounts[kOwn] = 0;
    host.dummyCounts[kOther] = 0;
    host.otherUnitKinds[kOther] = 1;
    return host;
}

// Builds a record whose four option pairs all differ, codes 20 to 23 with values 1 to 4, so a test
// can check which pairs were applied and in what order.
ItemInfo Item(uint32_t number, uint8_t kind, const char* name)
{
    ItemInfo info = {};
    info.itemNumber = number;
    info.kind = kind;
    // The struct was zeroed and the copy leaves out the last byte, so a name that is too long is
    // cut but still ends in a zero.
    std::strncpy(info.name, name, sizeof info.name - 1);
    for (int i = 0; i < 4; ++i) {
        info.options[i].code = uint8_t(20 + i);
        info.options[i].value = float(i + 1);
    }
    return info;
}

std::vector<std::string> Lines(const CFakeHandlerHost& host, const std::string& prefix)
{
    return host.LogStartingWith(prefix);
}

// T_FC_ITEM_GET_ITEM_OK with an n-byte record whose first byte is the kind.
std::vector<uint8_t> GetItemOk(uint16_t index, uint32_t unique, uint32_t item, int32_t count, uint32_t n,
                               uint8_t kind, size_t recordBytes)
{
    // The length the message declares and the bytes that really follow are separate arguments, so
    // a test can make the two disagree.
    MsgFcItemGetItemOk head = {};
    head.clientIndex = index;
    head.fieldItemUniqueNumber = unique;
    head.itemNumber = item;
    head.itemCount = count;
    head.count = n;
    std::vector<uint8_t> body(sizeof head + recordBytes, 0);
    std::memcpy(body.data(), &head, sizeof head);
    // Without record bytes the body ends at the header, and writing the kind would go past its
    // end.
    if (recordBytes > 0)
        body[sizeof head] = kind;
    return MakeMessage(0x3903, body.data(), body.size());
}
}  // namespace

TEST(BattleDummies, DropGoesToTheUnitAndShortBodiesAreIgnored)
{
    CFakeHandlerHost host;
    Host(host);
    MsgFcBattleDropDummyOk drop = {};
    drop.clientIndex = kOther;
    DispatchField(host, MakeMessage(0x3120, drop));
    EXPECT_TRUE(host.Logged("AddUnitDummy 60 12"));
    // The unit's count rises with the dummy; the handling of explosions depends on this count.
    EXPECT_EQ(host.dummyCounts[kOther], 1);
    CFakeHandlerHost shortBody;
    Host(shortBody);
    // The same message cut to 10 bytes, less than its struct: it must be dropped before any field
    // is used.
    DispatchField(shortBody, MakeMessage(0x3120, &drop, 10));
    EXPECT_TRUE(Lines(shortBody, "AddUnitDummy").empty());
}

// The decoy skills end when three things hold together: the dummy is the player's own, it exploded
// (0x3131) and was not just deleted (0x3130), and no other is left. Each host below fails one of
// them or meets them all.
TEST(BattleDummies, ExplodingTheOwnLastDummyEndsTheDecoySkills)
{
    CFakeHandlerHost host;
    Host(host).dummyCounts[kOwn] = 2;
    MsgFcBattleDummy dummy = {kOwn, {0, 0}, 9};
    DispatchField(host, MakeMessage(0x3131, dummy));
    EXPECT_TRUE(host.Logged("RemoveUnitDummy 77 9"));
    EXPECT_TRUE(Lines(host, "DecoySkillsState").empty());   // one of two: one is left
    // The count goes from 2 to 1 with the first message and from 1 to 0 with this one, which is
    // the point where the skills are switched off.
    DispatchField(host, MakeMessage(0x3131, dummy));
    EXPECT_TRUE(host.Logged("DecoySkillsState 5 0"));

    CFakeHandlerHost deleted;
    Host(deleted).dummyCounts[kOwn] = 1;
    DispatchField(deleted, MakeMessage(0x3130, dummy));
    EXPECT_TRUE(deleted.Logged("RemoveUnitDummy 77 9"));
    EXPECT_TRUE(Lines(deleted, "DecoySkillsState").empty());   // deleted, not exploded

    CFakeHandlerHost other;
    // The last dummy of another unit explodes, which must not touch the player's own skills.
    Host(other).dummyCounts[kOther] = 1;
    MsgFcBattleDummy othersDummy = {kOther, {0, 0}, 3};
    DispatchField(other, MakeMessage(0x3131, othersDummy));
    EXPECT_TRUE(Lines(other, "DecoySkillsState").empty());
}

TEST(BattleFixer, AShownItemOrAMissingUnitMakesNoFixer)
{
    CFakeHandlerHost host;
    Host(host).fieldItems = {500};
    // Field item 500 is already on the field, so the message must not create it a second time. The
    // next number, 501, is free and gives a fixer.
    MsgFcBattleDropFixerOk fixer = {kOther, kOwn, 500, 7000200};
    DispatchField(host, MakeMessage(0x3122, fixer));
    EXPECT_TRUE(Lines(host, "AddFixerItem").empty());
    fixer.uniqueNumber = 501;
    DispatchField(host, MakeMessage(0x3122, fixer));
    // The fixer belongs to the unit of the second index and starts at the first.
    EXPECT_TRUE(host.Logged("AddFixerItem 77 60 12"));
    fixer.firstIndex = 61;
    // A fresh number, so the refusal can only come from the missing unit 61. The single line
    // counted below is the one from 501.
    fixer.uniqueNumber = 502;
    DispatchField(host, MakeMessage(0x3122, fixer));
    EXPECT_EQ(Lines(host, "AddFixerItem").size(), 1u);
}

// Hiding and the bonus are separate steps. The item is hidden whoever hit it, but the bonus comes
// off only for the own index together with kind 14; another unit's hit and kind 13 leave it alone.
TEST(BattleFieldItems, HideOfAFixerTakesOffOnlyTheOwnBonus)
{
    CFakeHandlerHost host;
    Host(host);
    MsgFcBattleFieldItem hit = {kOther, 14, 0, 600};
    DispatchField(host, MakeMessage(0x311C, hit));
    EXPECT_TRUE(host.Logged("HideFieldItem 600"));
    EXPECT_TRUE(Lines(host, "RemoveFixerBonus").empty());
    hit.clientIndex = kOwn;
    DispatchField(host, MakeMessage(0x311C, hit));
    EXPECT_TRUE(host.Logged("RemoveFixerBonus 600"));
    hit.itemKind = 13;
    hit.uniqueNumber = 601;
    DispatchField(host, MakeMessage(0x311C, hit));
    EXPECT_TRUE(host.Logged("HideFieldItem 601"));
    EXPECT_FALSE(host.Logged("RemoveFixerBonus 601"));
    // This type hides the item as 0x311C does, while the two types after it, 0x3119 and 0x311B,
    // explode theirs.
    DispatchField(host, MakeMessage(0x311A, MsgFcBattleFieldItem{kOwn, 0, 0, 602}));
    EXPECT_TRUE(host.Logged("HideFieldItem 602"));
    DispatchField(host, MakeMessage(0x3119, MsgFcBattleFieldItem{kOwn, 0, 0, 603}));
    DispatchField(host, MakeMessage(0x311B, MsgFcBattleFieldItem{kOwn, 14, 0, 604}));
    EXPECT_TRUE(host.Logged("ExplodeFieldItem 603"));
    EXPECT_TRUE(host.Logged("ExplodeFieldItem 604"));
}

// Switching on sets condition 12 and switching off sets 18, each in two calls whose last argument
// is 1 and then 0. The own craft also switches its secondary weapon, while another character gets
// its shield flag set. The whole log is compared, so the order counts and an extra call would
// fail.
TEST(BattleSwitches, ShieldOnTheOwnCraftAndAnotherCharacter)
{
    CFakeHandlerHost host;
    Host(host);
    DispatchField(host, MakeMessage(0x311E, MsgFcBattleToggleShieldResult{kOwn, 1, {}}));
    const std::vector<std::string> expected = {"MountCondition 77 12 0 1", "MountCondition 77 12 0 0",
                                               "SecondaryWeaponOn 1"};
    EXPECT_EQ(host.log, expected);
    host.log.clear();
    DispatchField(host, MakeMessage(0x311E, MsgFcBattleToggleShieldResult{kOther, 0, {}}));
    const std::vector<std::string> other = {"MountCondition 60 18 0 1", "MountCondition 60 18 0 0",
                                            "ShieldFlag 60 0"};
    EXPECT_EQ(host.log, other);
    CFakeHandlerHost unarmed;
    // The own craft carries no secondary weapon here, so the message does nothing at all, not even
    // to the mounts.
    Host(unarmed).hasSecondaryWeapon = false;
    DispatchField(unarmed, MakeMessage(0x311E, MsgFcBattleToggleShieldResult{kOwn, 1, {}}));
    EXPECT_TRUE(unarmed.log.empty());
}

// The bonus is kept as the list of pairs that were added, together with an on/off state. Switching
// off takes that list away again instead of reading the record anew, so what is removed always
// equals what was added.
TEST(BattleSwitches, DecoyRemembersThePairsItApplied)
{
    CFakeHandlerHost host;
    Host(host).itemRecords[7000300] = Item(7000300, 15, "Decoy");
    MsgFcBattleToggleDecoyOk on = {kOwn, 1, 0, 7000300};
    DispatchField(host, MakeMessage(0x3127, on));
    EXPECT_EQ(Lines(host, "AddDesired").size(), 4u);
    EXPECT_TRUE(host.Logged("SecondaryWeaponOn 1"));
    EXPECT_TRUE(host.Logged("MountCondition 77 12 0 1"));
    host.log.clear();
    // A repeated "on" must not add the four pairs again, as a single "off" would then leave half
    // of them in place.
    DispatchField(host, MakeMessage(0x3127, on));   // "on" while on: nothing
    EXPECT_TRUE(host.log.empty());
    // The record changes before "off": exactly the applied pairs come off.
    host.itemRecords[7000300].options[0].value = 99.0f;
    MsgFcBattleToggleDecoyOk off = {kOwn, 0, 0, 7000300};
    DispatchField(host, MakeMessage(0x3127, off));
    // The first value is 1, as it was applied, and not the 99 that the record holds by now.
    const std::vector<std::string> removed = {"RemoveDesired 20 1.000000", "RemoveDesired 21 2.000000",
                                              "RemoveDesired 22 3.000000", "RemoveDesired 23 4.000000"};
    EXPECT_EQ(Lines(host, "RemoveDesired"), removed);
    host.log.clear();
    DispatchField(host, MakeMessage(0x3127, off));   // "off" while off: nothing
    EXPECT_TRUE(host.log.empty());
}

// Without the record there are no pairs to add, but the model still switches. When the record
// arrives before the "off", nothing may be taken away: removing its pairs would lower values that
// were never raised.
TEST(BattleSwitches, DecoyWithoutItsRecordSwitchesTheModelOnly)
{
    CFakeHandlerHost host;
    Host(host);
    DispatchField(host, MakeMessage(0x3127, MsgFcBattleToggleDecoyOk{kOwn, 1, 0, 7000301}));
    EXPECT_TRUE(host.Logged("MountCondition 77 12 0 0"));
    EXPECT_TRUE(Lines(host, "AddDesired").empty());
    host.itemRecords[7000301] = Item(7000301, 15, "Decoy");   // arrives later
    DispatchField(host, MakeMessage(0x3127, MsgFcBattleToggleDecoyOk{kOwn, 0, 0, 7000301}));
    EXPECT_TRUE(host.Logged("MountCondition 77 18 0 0"));
    EXPECT_TRUE(Lines(host, "RemoveDesired").empty());
    CFakeHandlerHost other;
    Host(other);
    // Another unit's decoy changes its mounts alone. The player's values and secondary weapon stay
    // as they are, which the comparison of the whole log shows.
    DispatchField(other, MakeMessage(0x3127, MsgFcBattleToggleDecoyOk{kOther, 1, 0, 7000301}));
    const std::vector<std::string> expected = {"MountCondition 60 12 0 1", "MountCondition 60 12 0 0"};
    EXPECT_EQ(other.log, expected);
}

// The craft takes the reload first and the window is told after it, for both weapons in the same
// way.
TEST(BattleReloads, HandedToTheCraftThenTheResupplyWindow)
{
    CFakeHandlerHost host;
    Host(host);
    DispatchField(host, MakeMessage(0x3123, MsgFcBattlePriBulletReloaded{{5, 0}}));
    DispatchField(host, MakeMessage(0x3124, MsgFcBattleSecBulletReloaded{{6, 0}}));
    const std::vector<std::string> expected = {"PrimaryReloaded 2", "Resupply 0", "SecondaryReloaded 2", "Resupply 0"};
    EXPECT_EQ(host.log, expected);
}

// The drop form decides where the item goes: 0 puts it in the scene and 1 among the drop objects.
// The number is the same in both messages, so it has no part in the choice.
TEST(FieldItemMessages, ShownItemsGoToTheSceneOrTheDropObjects)
{
    CFakeHandlerHost host;
    Host(host);
    MsgFcItemShowItem show = {};
    show.uniqueNumber = 700;
    DispatchField(host, MakeMessage(0x3900, show));
    EXPECT_TRUE(host.Logged("AddDroppedItem 700 24"));
    show.dropForm = 1;
    DispatchField(host, MakeMessage(0x3900, show));
    EXPECT_TRUE(host.Logged("AddShownDropObject 24"));
}

// Three ways for an item to go. A field item is first offered to its picker, and if that works
// nothing more is done. If the picker is not there, the item is hidden and a drop object of its
// number is removed too. A number that is no field item goes straight to the drop objects.
TEST(FieldItemMessages, HiddenItemFliesToAPickerInTheSceneElseGoes)
{
    CFakeHandlerHost host;
    Host(host).fieldItems = {800, 801};
    DispatchField(host, MakeMessage(0x3901, MsgFcItemHideItem{800, kOwn, {}}));
    const std::vector<std::string> own = {"HandFieldItemTo 800 77"};
    EXPECT_EQ(host.log, own);
    host.log.clear();
    DispatchField(host, MakeMessage(0x3901, MsgFcItemHideItem{801, 4321, {}}));   // picker not in the scene
    const std::vector<std::string> gone = {"HandFieldItemTo 801 4321", "HideFieldItem 801", "RemoveDropObject 801"};
    EXPECT_EQ(host.log, gone);
    host.log.clear();
    DispatchField(host, MakeMessage(0x3901, MsgFcItemHideItem{802, kOwn, {}}));   // a drop object's number
    const std::vector<std::string> drop = {"RemoveDropObject 802"};
    EXPECT_EQ(host.log, drop);
}

TEST(FieldItemMessages, PickUpTextsAndTheRecordItAdds)
{
    CFakeHandlerHost host;
    Host(host).fieldItems = {900, 901};
    host.itemRecords[7030010] = Item(7030010, 23, "Vulcan Rounds");
    host.itemRecords[7001000] = Item(7001000, 0, "Plain Gun");
    // A complete pick-up: 96 bytes are declared and 96 follow, the length of an item record.
    DispatchField(host, GetItemOk(kOwn, 900, 7030010, 5, 96, 23, 96));
    // The text, the stored record and the window refresh come before the item flies to the craft
    // and the sound plays. The whole log is compared, so this order is part of the test.
    const std::vector<std::string> expected = {"AddMessage 0xffff 0 Acquired Vulcan Rounds(5).", "AddStoreItem 96",
                                               "RefreshItemWindows", "HandFieldItemTo 900 77", "PlaySound 0 1"};
    EXPECT_EQ(host.log, expected);
    host.log.clear();
    // This item differs in both kind and count, 0 and 1 instead of 23 and 5, and its text names no
    // count.
    DispatchField(host, GetItemOk(kOwn, 901, 7001000, 1, 96, 0, 96));
    EXPECT_EQ(host.Messages(), std::vector<std::string>{"Acquired Plain Gun."});
}

TEST(FieldItemMessages, PickUpNeedsTheWholeRecordOfItsKind)
{
    CFakeHandlerHost host;
    Host(host).fieldItems = {900};
    host.itemRecords[7030010] = Item(7030010, 23, "Vulcan Rounds");
    // Each of these six breaks one condition, and none may leave a trace: no text, no stored
    // record and no item taken from the field. In the first, declared and real length agree, but
    // 95 is one byte less than an item record.
    DispatchField(host, GetItemOk(kOwn, 900, 7030010, 1, 95, 23, 95));    // shorter than an item
    DispatchField(host, GetItemOk(kOwn, 900, 7030010, 1, 96, 23, 95));    // runs past the body
    DispatchField(host, GetItemOk(kOwn, 900, 7030010, 1, 48, 23, 48));    // a skill's length, not a skill
    DispatchField(host, GetItemOk(kOwn, 900, 7030010, 1, 0, 23, 0));
    DispatchField(host, GetItemOk(kOther, 900, 7030010, 1, 96, 23, 96));  // another's pick-up
    DispatchField(host, GetItemOk(kOwn, 999, 7030010, 1, 96, 23, 96));    // no such field item
    EXPECT_TRUE(host.log.empty());
    // Kind 52 makes 48 bytes a full record, the same length that was refused for kind 23. That it
    // is accepted also shows that the refusals left field item 900 where it was.
    DispatchField(host, GetItemOk(kOwn, 900, 7820060, 1, 48, 52, 48));    // a skill record
    EXPECT_TRUE(host.Logged("AddStoreItem 48"));
    EXPECT_TRUE(host.Messages().empty());   // its record is not known: no text
}

// The host gets no own index and no items, as the refusal text needs neither.
TEST(FieldItemMessages, RefusalText)
{
    CFakeHandlerHost host;
    DispatchField(host, MakeMessage(0x3904, MsgFcItemGetItemFail{}));
    EXPECT_TRUE(host.Logged("AddMessage 0xfff6 0 Cannot acquire corresponding item."));
}

// If the "on" state outlived the game start, the first "on" of the new game would count as a
// repeat and be ignored, and the player would go without the bonus.
TEST(BattleSwitches, ANewGameStartsWithTheDecoyOffAndNothingApplied)
{
    CFakeHandlerHost host;
    Host(host).itemRecords[7000300] = Item(7000300, 15, "Decoy");
    DispatchField(host, MakeMessage(0x3127, MsgFcBattleToggleDecoyOk{kOwn, 1, 0, 7000300}));
    ASSERT_EQ(Lines(host, "AddDesired").size(), 4u);
    DispatchField(host, MakeMessage(0x3207, MsgFcCharacterGameStartOk{}));
    EXPECT_EQ(host.app.decoyBonus.on, 0);
    EXPECT_EQ(host.app.decoyBonus.count, 0);
    // Cleared so that the four lines counted at the end can come only from the second "on".
    host.log.clear();
    DispatchField(host, MakeMessage(0x3127, MsgFcBattleToggleDecoyOk{kOwn, 1, 0, 7000300}));
    EXPECT_EQ(Lines(host, "AddDesired").size(), 4u);
}

// T_FC_MOVE_WEAPON_VEL_OK: another unit keeps its weapon direction; the own craft's report
// and a report with a non-number change nothing.
TEST(BattleSwitches, WeaponVelocityOfOtherUnitsOnlyAndOnlyFinite)
{
    CFakeHandlerHost host;
    Host(host);
    // Lays out the 16-byte body by hand: the index in the first two bytes, two bytes left at zero,
    // then three floats from offset 4.
    auto send = [&](uint16_t index, float x, float y, float z) {
        uint8_t body[16] = {};
        std::memcpy(body, &index, 2);
        const float v[3] = {x, y, z};
        std::memcpy(body + 4, v, sizeof v);
        DispatchField(host, MakeMessage(0x3B0E, body, sizeof body));
    };
    send(kOther, 0.5f, 0.0f, -0.5f);
    send(kOwn, 1.0f, 0.0f, 0.0f);
    // The bad number stands in x here and in y in the next call, so testing a single component
    // would not be enough. One such value rejects the whole report.
    send(kOther, std::nanf(""), 0.0f, 1.0f);
    send(kOther, 0.0f, INFINITY, 1.0f);
    const std::vector<std::string> lines = Lines(host, "WeaponVelocity");
    // Of the four reports, just the first comes from another unit with three finite numbers.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "WeaponVelocity 60 0.5 0 -0.5");
    // A short body is not read.
    uint8_t shortBody[10] = {};
    // Ten bytes end in the middle of the second float, so reading the direction would run past the
    // body.
    DispatchField(host, MakeMessage(0x3B0E, shortBody, sizeof shortBody));
    EXPECT_EQ(Lines(host, "WeaponVelocity").size(), 1u);
}
