// The description lines of the item tooltip: each kind's builder, the texts and their
// annotations, on bare records and owned items.
#include "core/services/DateTime.h"
#include "core/services/ParamFactor.h"
#include "gamedata/ItemKind.h"
#include "gamedata/ItemRecord.h"
#include "tests/gamedata/ItemStoreTestSupport.h"
#include "tests/items/ItemTooltipTestSupport.h"
#include "windows/items/ItemDescription.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Prefixes(const CItemInfoWindow& w)
{
    std::vector<std::string> out;
    for (int i = 1; i < w.lineCount; ++i) {
        std::string line = w.lines[i];
        const size_t colon = line.find(':');
        out.push_back(colon == std::string::npos ? line : line.substr(0, colon));
    }
    return out;
}

using Lines = std::vector<std::string>;

// GoogleTest builds a new object for each test, so changes to the fixture's character or craft
// block do not carry over to the next one.
class ItemTooltipLinesTest : public ::testing::Test {
protected:
    ItemTooltipLinesTest() : f("tooltip-lines") {}
    TooltipFixture f;
};

TEST_F(ItemTooltipLinesTest, StandardWeaponLinesInOrderAndMotionOnlyWithActivityTime)
{
    ItemInfo gun = MakeItem(7100001, ITEMKIND_VULCAN, "Gun");
    // These values feed the damage line below: minimum and maximum are multiplied by both shot
    // counts and divided by the reattack time in seconds.
    gun.minValue = 10, gun.maxValue = 20, gun.continuousFireCount = 2, gun.multiShotCount = 1;
    gun.reattackTime = 500, gun.price = 1000, gun.unitKindMask = 0xFFFF, gun.minLevel = 1;
    f.window.SetItemInfo(&gun, 10, 10, 0, 1);
    EXPECT_EQ(Prefixes(f.window), (Lines{"Type ", "Gear type ", "Demand ", "Attack Power", "Damage / sec ",
                                         "Probability ", "Distance ", "Reattack time ", "Overheating time ",
                                         "Weight ", "Shop price "}));
    EXPECT_EQ(f.Line(4), "Attack Power: (10 ~ 20) X (2 X 1)");
    // 10 x 2 x 1 shots every 0.5 seconds gives 40, and 20 x 2 x 1 gives 80.
    EXPECT_EQ(f.Line(5), "Damage / sec : 40 ~ 80");
    // With display flag 0 the price line shows a fifth of the record's price: 1000 gives 200.
    EXPECT_EQ(f.Line(11), "Shop price : 200(SPI)");

    // The time is in milliseconds, so 1500 reads as 1.50sec. The record is changed in place and
    // takes effect with the next fill.
    gun.activityTime = 1500;
    f.window.SetItemInfo(&gun, 10, 10, 1, 1);
    // The motion line comes before overheat; a shop offer has no price line.
    EXPECT_EQ(Prefixes(f.window), (Lines{"Type ", "Gear type ", "Demand ", "Attack Power", "Damage / sec ",
                                         "Probability ", "Distance ", "Reattack time ", "Motion ",
                                         "Overheating time ", "Weight "}));
    EXPECT_EQ(f.Line(9), "Motion : 1.50sec");
}

TEST_F(ItemTooltipLinesTest, AdvancedWeaponsExplosionAndReactionByKind)
{
    ItemInfo missile = MakeItem(7100002, 9, "Missile");
    f.window.SetItemInfo(&missile, 0, 0, 1, 1);
    // These lines are shared by both kinds; the weight is kept out because the mine's two extra
    // lines come before it.
    const Lines base{"Type ", "Gear type ", "Demand ", "Attack Power", "Damage / sec ", "Probability ",
                     "Distance ", "Reattack time ", "Valid angle ", "Speed ", "Induction angle "};
    Lines expected = base;
    expected.push_back("Weight ");
    EXPECT_EQ(Prefixes(f.window), expected);

    ItemInfo mine = MakeItem(7100003, 11, "Mine");
    mine.explosionRadius = 80, mine.reactionDistance = 120;
    f.window.SetItemInfo(&mine, 0, 0, 1, 1);
    // Starts again from the shared lines, since the list already ends with the missile's weight.
    expected = base;
    expected.insert(expected.end(), {"Explosion radius ", "Reaction radius ", "Weight "});
    EXPECT_EQ(Prefixes(f.window), expected);
    EXPECT_EQ(f.Line(12), "Explosion radius : 80m");
    EXPECT_EQ(f.Line(13), "Reaction radius : 120m");
}

TEST_F(ItemTooltipLinesTest, EngineGroundSpeedOnlyForAGearMasks)
{
    ItemInfo engine = MakeItem(7100004, ITEMKIND_SUPPORT, "Engine");
    // 0x0100 belongs to the bits named A-GEAR, while 0x0010 below does not, so the same speed of
    // 40 must disappear with the second mask.
    engine.unitKindMask = 0x0100;
    engine.bulletsOrGroundSpeed = 40;
    f.window.SetItemInfo(&engine, 0, 0, 1, 1);
    EXPECT_NE(std::string(f.Line(6)).find("Ground speed: 40 m/s"), std::string::npos);
    engine.unitKindMask = 0x0010;
    f.window.SetItemInfo(&engine, 0, 0, 1, 1);
    for (int i = 0; i < f.Lines(); ++i)
        EXPECT_EQ(std::string(f.Line(i)).find("Ground speed"), std::string::npos);
}

TEST_F(ItemTooltipLinesTest, GearLineWordsAndRedForAForeignGear)
{
    ItemInfo item = MakeItem(7100005, ITEMKIND_DEFENSE, "Plate");
    item.unitKindMask = 0x0001;
    // The character's bit 0x0010 is not in the mask 0x0001, which puts the red mark before the
    // gear names.
    f.own.unitKind = 0x0010;
    f.window.SetItemInfo(&item, 0, 0, 1, 1);
    EXPECT_EQ(f.Line(2), "Gear type : \\rB-GEAR ");
    f.own.unitKind = 0x0001;
    // The mask contains the character's bit again, so the red mark goes. Each gear is named once,
    // even though 0x0F00 sets four bits for A-GEAR.
    item.unitKindMask = 0x1F11;
    f.window.SetItemInfo(&item, 0, 0, 1, 1);
    EXPECT_EQ(f.Line(2), "Gear type : B-GEAR M-GEAR A-GEAR I-GEAR ");
    // A full mask and an empty one each have a wording of their own instead of a list of gears.
    item.unitKindMask = 0xFFFF;
    f.window.SetItemInfo(&item, 0, 0, 1, 1);
    EXPECT_EQ(f.Line(2), "Gear type : All Gears");
    item.unitKindMask = 0;
    f.window.SetItemInfo(&item, 0, 0, 1, 1);
    EXPECT_EQ(f.Line(2), "Gear type : Standard");
}

TEST_F(ItemTooltipLinesTest, LevelLinePlainAboveTheMinimumRedBelow)
{
    // The gear requirement fails, so the requirements are not met; the level alone decides.
    ItemInfo item = MakeItem(7100006, ITEMKIND_DEFENSE, "Plate");
    item.unitKindMask = 0x0010;
    item.minLevel = 5;
    f.window.SetItemInfo(&item, 0, 0, 1, 1);
    EXPECT_EQ(f.window.requirementsMet, 0);
    EXPECT_EQ(f.Line(3), "Demand : LEVEL[5]");
    // One level below the minimum of 5 is enough to turn the demand red.
    f.own.level = 4;
    f.window.SetItemInfo(&item, 0, 0, 1, 1);
    EXPECT_EQ(f.Line(3), "Demand : \\rLEVEL[5]\\r");
    // With a maximum set, the line shows a range, and level 12 is red for being above 9. This form
    // has no closing colour mark.
    item.maxLevel = 9;
    f.own.level = 12;
    f.window.SetItemInfo(&item, 0, 0, 1, 1);
    EXPECT_EQ(f.Line(3), "Demand : \\rLEVEL[5]~[9]");
}

TEST_F(ItemTooltipLinesTest, ShopOfferHasNoPriceOwnedItemShowsAFifth)
{
    ItemInfo plate = MakeItem(7100007, ITEMKIND_DEFENSE, "Plate");
    plate.price = 1000;
    SetPictureNumber(plate, 7190000);   // no default colour record
    f.Store(plate);
    f.window.SetItemInfo(&plate, 0, 0, 1, 1);
    for (int i = 0; i < f.Lines(); ++i)
        EXPECT_EQ(std::string(f.Line(i)).find("Shop price"), std::string::npos);
    // The same record, now as an owned item, gets the price as its last line, 1000 / 5 = 200.
    auto owned = f.Own(plate, 55);
    f.window.SetItem(owned.get(), 0, 0);
    EXPECT_EQ(f.Line(f.Lines() - 1), "Shop price : 200(SPI)");
    // An owned armour names its colour: the default colour record is unknown here.
    EXPECT_EQ(f.Line(5), "Color : Standard color");
}

TEST_F(ItemTooltipLinesTest, BulletStackWeighsWholePacks)
{
    ItemInfo rounds = MakeItem(7100008, ITEMKIND_BULLET, "Rounds");
    rounds.stackUnit = 100;
    rounds.weight = 2;
    f.Store(rounds);
    // 250 rounds in packs of 100 count as three packs, because a started pack is weighed whole: 3
    // x 2 = 6.
    auto owned = f.Own(rounds, 56, 250);
    f.window.SetItem(owned.get(), 0, 0);
    EXPECT_EQ(f.Line(2), "Quantity : 250");
    EXPECT_EQ(f.Line(3), "Weight : 6");
    // A bare record weighs one pack; a pack size of 0 counts as 1.
    rounds.stackUnit = 0;
    // The count of 7 passed here does not appear; the quantity shown for a bare record is its pack
    // size, which is 0.
    f.window.SetItemInfo(&rounds, 0, 0, 1, 7);
    EXPECT_EQ(f.Line(2), "Quantity : 0");
    EXPECT_EQ(f.Line(3), "Weight : 2");
}

TEST_F(ItemTooltipLinesTest, TimeLineBoundaries)
{
    ItemInfo tank = MakeItem(7100009, ITEMKIND_TANK, "Tank");
    // One millisecond short of a minute is cut to 59 whole seconds. At 60000 both the unit and the
    // label change, and 0 stands for no limit.
    tank.overheatTime = 59999;
    f.window.SetItemInfo(&tank, 0, 0, 1, 1);
    EXPECT_EQ(f.Line(2), "Duration: 59 sec");
    tank.overheatTime = 60000;
    f.window.SetItemInfo(&tank, 0, 0, 1, 1);
    EXPECT_EQ(f.Line(2), "Time : 1 min");
    tank.overheatTime = 0;
    f.window.SetItemInfo(&tank, 0, 0, 1, 1);
    EXPECT_EQ(f.Line(2), "Time : Forever");
    EXPECT_EQ(f.Line(3), "Remaining Time : No Limit");
}

TEST_F(ItemTooltipLinesTest, BareTimedRecordShowsTheFullDurationOwnedTheRest)
{
    ItemInfo tank = MakeItem(7100010, ITEMKIND_TANK, "Tank");
    // 90000 milliseconds are 1 minute 30 seconds; an owned item subtracts the seconds it has used.
    tank.overheatTime = 90000;
    f.Store(tank);
    f.window.SetItemInfo(&tank, 0, 0, 1, 1);
    EXPECT_EQ(f.Line(3), "Remaining time: 1min 30sec ");
    auto owned = f.Own(tank, 57);
    // 90 - 30.5 leaves 59.5 seconds, and the fraction is dropped.
    owned->secondsUsed = 30.5f;
    f.window.SetItem(owned.get(), 0, 0);
    EXPECT_EQ(f.Line(3), "Remaining time: 59sec ");
    // The window was filled twice, yet only one timed line is registered.
    ASSERT_EQ(f.window.timedLines.size(), 1u);
    // The line is written again at every frame as the time is used.
    owned->secondsUsed = 50.0f;
    // Rendering alone rewrites the line, without another SetItem: 90 - 50 leaves 40 seconds. The
    // list must stay at one entry, or it would grow with each frame.
    f.window.Render();
    EXPECT_EQ(f.Line(3), "Remaining time: 40sec ");
    EXPECT_EQ(f.window.timedLines.size(), 1u);
}

TEST_F(ItemTooltipLinesTest, LinkedRecordNotKnownReadsNothing)
{
    ItemInfo buff = MakeItem(7100011, ITEMKIND_INFLUENCE_BUFF, "Banner");
    buff.linkedItemNumber = 7999999;   // never stored
    f.window.SetItemInfo(&buff, 0, 0, 1, 3);
    EXPECT_EQ(f.Line(2), "Privilege : Leader only");
    EXPECT_EQ(f.Line(3), "Quantity : 3 ");
    EXPECT_EQ(f.Line(4), "");
    EXPECT_EQ(f.Line(5), "");
    EXPECT_EQ(f.Lines(), 6);   // no option lines of the unknown record
    // Once the linked record is known, the registered line fills itself in.
    ItemInfo linked = MakeItem(7999999, ITEMKIND_TANK, "Linked");
    // 120000 milliseconds are exactly two minutes, and the seconds are left out when they are
    // zero.
    linked.overheatTime = 120000;
    linked.options[0].code = 1, linked.options[0].value = 5;
    f.Store(linked);
    // No new fill is made: rendering looks the linked record up again and finds it now.
    f.window.Render();
    EXPECT_EQ(f.Line(5), "Remaining time: 2min ");
}

TEST_F(ItemTooltipLinesTest, ExpiryOnlyForTimeLimitedItemsAndEmptyOnBareRecords)
{
    ItemInfo box = MakeItem(7100012, ITEMKIND_RANDOMBOX, "Box");
    f.window.SetItemInfo(&box, 0, 0, 1, 1);
    EXPECT_EQ(f.Line(2), "");
    EXPECT_EQ(f.Lines(), 3);   // the expiry index is used even when nothing is written
    SetAttributes(box, kItemAttributeTimeLimited);
    box.endurance = 2.9f;   // whole hours: 2
    f.Store(box);
    f.window.SetItemInfo(&box, 0, 0, 1, 1);
    EXPECT_EQ(f.Line(2), "");
    auto owned = f.Own(box, 58);
    // Two hours from 10:00 end at 12:00, so one hour is left at the server time of 11:00 set
    // below.
    owned->firstDate.Set(2026, 1, 1, 10, 0, 0);
    CDateTime now;
    now.Set(2026, 1, 1, 11, 0, 0);
    // The server time is set together with the current clock ticks right before the fill, so that
    // hardly any time passes before the remainder is worked out.
    SetServerTime(now, GetClockTicks());
    f.window.SetItem(owned.get(), 0, 0);
    EXPECT_EQ(f.Line(2), "Expires in: 1hr. ");
}

TEST_F(ItemTooltipLinesTest, ProbabilityOptionOfCode20ShowsAPercentage)
{
    char text[kTooltipLineSize];
    // The stored value is not the percentage itself: 51 of 255 is 20.00%.
    FormatDesiredParameterText(text, 20, 51.0f, nullptr);
    EXPECT_STREQ(text, "[Standard Weapon Probability:+20.00%]");
    // A value of zero leaves only the name of the option.
    FormatDesiredParameterText(text, 20, 0.0f, nullptr);
    EXPECT_STREQ(text, "[Standard Weapon Probability]");
    FormatDesiredParameterText(text, 1, 12.0f, nullptr);
    EXPECT_STREQ(text, "[Attack:+12.00]");
    // A negative value is put in red, and the text then returns to green, the colour of the lines
    // that embed it.
    FormatDesiredParameterText(text, 1, -3.0f, nullptr);
    EXPECT_STREQ(text, "[Attack:\\r-3.00\\g]");
    FormatDesiredParameterText(text, 18, 0.05f, nullptr);
    EXPECT_STREQ(text, "[Standard Weapon Damage (min):+ 5%]");
    // The plus sign is fixed text for this code, so a negative value reads +-10%.
    FormatDesiredParameterText(text, 112, -10.0f, nullptr);
    EXPECT_STREQ(text, "[Resurrection rate:+-10%]");
    // The value is a gear bit: 256 is 0x0100, an A-GEAR. A value that names no gear, such as 3,
    // gives an empty text.
    FormatDesiredParameterText(text, 50, 256.0f, nullptr);
    EXPECT_STREQ(text, "[Upgrade airframe:A-GEAR 1type]");
    FormatDesiredParameterText(text, 50, 3.0f, nullptr);
    EXPECT_STREQ(text, "");
    FormatDesiredParameterText(text, 51, 30.0f, nullptr);
    EXPECT_STREQ(text, "[item:Rail gun]");
    FormatDesiredParameterText(text, 90, 1.0f, nullptr);
    EXPECT_STREQ(text, "[Return to city]");
    // The angle is stored in radians and shown in degrees: 0.5 x 57.2958 = 28.65.
    FormatDesiredParameterText(text, 38, 0.5f, nullptr);
    EXPECT_STREQ(text, "[Valid angle increase:+28.65]");
    ParamFactor enchant{};
    AddDesiredParameter(enchant, 18, 0.02f);
    // The enchant's share of the same code follows in its own colour and is not added to the
    // option's 5%.
    FormatDesiredParameterText(text, 18, 0.05f, &enchant);
    EXPECT_STREQ(text, "[Standard Weapon Damage (min):+ 5%\\e[+ 2%]\\g]");
    // The signs are judged separately: the option turns red while the enchant keeps its plus.
    FormatDesiredParameterText(text, 18, -0.05f, &enchant);
    EXPECT_STREQ(text, "[Standard Weapon Damage (min):\\r-5%\\e[+ 2%]\\g]");
}

TEST_F(ItemTooltipLinesTest, AttackLineAnnotationsDecidedEachByItsOwnValue)
{
    ItemInfo gun = MakeItem(7100013, ITEMKIND_VULCAN, "Gun");
    gun.minValue = 10, gun.maxValue = 20, gun.continuousFireCount = 2, gun.multiShotCount = 1;
    f.Store(gun);
    auto owned = f.Own(gun, 59);
    ParamFactor enchant{};
    // The block holds a value for the maximum only, so the minimum of 10 stays without an
    // annotation.
    AddDesiredParameter(enchant, 71, -0.1f);
    owned->SetEnchantParams(&enchant, 1);
    f.window.SetItem(owned.get(), 0, 0);
    EXPECT_EQ(f.Line(4), "Attack Power: (10 ~ 20\\e[-10%]\\e) X (2 X 1)");
    // The enchanted name is in the enchant colour.
    EXPECT_EQ(f.Line(0), " \\eGun\\e");
}

TEST_F(ItemTooltipLinesTest, RareAnnotationsOnDistanceAndTitle)
{
    ItemInfo gun = MakeItem(7100014, ITEMKIND_VULCAN, "Gun");
    gun.range = 600;
    f.Store(gun);
    RareItemInfo keen = MakeRare(301, "Keen");
    // Codes 35 and 36 both act on the distance. The line shows their sum, 0.20 - 0.05 = 0.15, as a
    // single +15% while the base of 600m stays as it is.
    keen.optionCodes[0] = 35, keen.optionValues[0] = 0.2f;
    StoreRare(*f.cache.cache, keen);
    RareItemInfo far = MakeRare(302, "of Reach");
    far.optionCodes[0] = 36, far.optionValues[0] = -0.05f;
    StoreRare(*f.cache.cache, far);
    ItemRecord r = MakeItemRecord(60, gun.itemNumber, gun.kind, 100);
    // The codes go onto the record before the instance is built from it, and the matching rare
    // records are already stored.
    r.rarePrefix = 301;
    r.rareSuffix = 302;
    CItemInstance owned(r);
    f.window.SetItem(&owned, 0, 0);
    EXPECT_EQ(f.Line(7), "Distance : 600m\\g[+15%]\\g");
    // Each part of the name has its own pair of colour marks, with the blanks outside them; the
    // plain title holds the same words without marks.
    EXPECT_EQ(f.Line(0), "\\gKeen\\g \\gGun\\g \\gof Reach\\g");
    EXPECT_STREQ(f.window.plainTitle, "Keen Gun of Reach");
}

TEST_F(ItemTooltipLinesTest, ExplanationRowsAndDollarBlanks)
{
    ItemInfo cell = MakeItem(7100015, ITEMKIND_ENERGY, "Cell");
    // The label is 14 characters long, so 86 more make 100, which need three rows.
    SetDescription(cell, std::string(86, 'a'));   // with "Explanation : " 100 characters
    f.window.SetItemInfo(&cell, 0, 0, 1, 1);
    EXPECT_EQ(f.window.rowCount, 3);
    EXPECT_EQ(f.Lines(), 3);   // title, gear and stack: the rows count apart
    EXPECT_EQ(std::string(f.window.rows[0]).rfind("Explanation : ", 0), 0u);

    // 199 letters, the dollar sign and the label make 214 characters. The joined rows must have
    // that same length, which shows that wrapping loses nothing and that the dollar sign becomes
    // one blank.
    SetDescription(cell, std::string(199, 'b') + "$");
    SetAttributes(cell, kItemAttributeLevelLineAndBlanks);
    f.window.SetItemInfo(&cell, 0, 0, 1, 1);
    EXPECT_EQ(f.window.rowCount, 6);
    std::string all;
    for (int j = 0; j < 6; ++j)
        all += f.window.rows[j];
    EXPECT_EQ(all.size(), 214u);
    EXPECT_EQ(all.find('$'), std::string::npos);
    EXPECT_EQ(all.back(), ' ');
    // Attribute 0x10000 also brings the level line of energy items.
    EXPECT_EQ(std::string(f.Line(2)).rfind("Demand : ", 0), 0u);
}

TEST_F(ItemTooltipLinesTest, SkillLinesByTypeAndDisplayFlag)
{
    ItemInfo cost = MakeItem(7100016, ITEMKIND_DEFENSE, "Manual");
    // Stored because the skill refers to this item by number only, and its name on the purchase
    // line comes from a lookup.
    f.Store(cost);
    ItemInfo skill = MakeItem(7100023, ITEMKIND_SKILL_ATTACK, "Burst");
    skill.targetKind = 40;
    skill.skillPoints = 5;
    skill.skillKind = 2;
    skill.linkedItemNumber = cost.itemNumber;
    skill.overheatTime = 20000, skill.reattackTime = 40000;
    f.window.SetItemInfo(&skill, 0, 0, 1, 0);
    EXPECT_EQ(Prefixes(f.window), (Lines{"Gear type ", "Skill level ", "Demand ", "Necessary when purchasing ",
                                         "SP(Skill point) ", "Duration ", "Cooldown time "}));
    EXPECT_EQ(f.Line(2), "Skill level : [3]");
    EXPECT_EQ(f.Line(4), "Necessary when purchasing : \\rManual\\r");
    // Both the skill kind and the display flag change for the second fill. The duration and
    // cooldown values are still set on the record, yet their lines must be gone along with the
    // purchase line.
    skill.skillKind = 3;
    f.window.SetItemInfo(&skill, 0, 0, 0, 0);
    EXPECT_EQ(Prefixes(f.window), (Lines{"Gear type ", "Skill level ", "Demand ", "SP(Skill point) "}));
}

TEST_F(ItemTooltipLinesTest, EveryFillClearsTheLinesOfTheItemBefore)
{
    ItemInfo gun = MakeItem(7100017, ITEMKIND_VULCAN, "Gun");
    f.window.SetItemInfo(&gun, 0, 0, 0, 1);
    ASSERT_GT(f.Lines(), 8);
    ItemInfo blaster = MakeItem(7100018, ITEMKIND_BLASTER, "Blaster");
    SetDescription(blaster, "Hot");
    f.window.SetItemInfo(&blaster, 0, 0, 0, 1);
    // A kind without a builder: title, kind line and explanation only.
    EXPECT_EQ(f.Lines(), 2);
    EXPECT_EQ(f.Line(1), std::string("Type : ") + ItemKindName(ITEMKIND_BLASTER));
    EXPECT_STREQ(f.window.rows[0], "Explanation : Hot");
    for (int i = 2; i < CItemInfoWindow::kLines; ++i)
        EXPECT_EQ(f.Line(i), "");
}

TEST_F(ItemTooltipLinesTest, EveryBuilderOnBareAndOwnedRecords)
{
    const uint8_t kinds[] = {0, 5, 8, 10, 11, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 31,
                             32, 33, 34, 35, 36, 37, 50, 51, 52, 53, 60};
    uint64_t unique = 1000;
    for (uint8_t kind : kinds) {
        // Names the failing kind; the cast is needed because a uint8_t would print as a character.
        SCOPED_TRACE(int(kind));
        // A number of its own for each kind keeps one stored record from replacing another.
        ItemInfo item = MakeItem(7200000 + kind, kind, "Thing");
        item.options[0].code = 1, item.options[0].value = 3;
        item.targetKind = 40;
        f.Store(item);
        f.window.SetItemInfo(&item, 0, 0, 0, 1);
        EXPECT_GE(f.Lines(), 2);
        EXPECT_LE(f.Lines(), CItemInfoWindow::kLines);
        // The leading blank follows the place of the rare prefix, which is empty here.
        EXPECT_EQ(f.Line(0), " Thing");
        auto owned = f.Own(item, ++unique);
        f.window.SetItem(owned.get(), 0, 0);
        EXPECT_GE(f.Lines(), 2);
        EXPECT_EQ(f.Line(0), " Thing");
        // Goes through the whole array and not just the used lines, so that text beyond the count
        // is checked too.
        for (int i = 0; i < CItemInfoWindow::kLines; ++i)
            EXPECT_LT(std::strlen(f.window.lines[i]), size_t(CItemInfoWindow::kLineSize));
    }
}

TEST_F(ItemTooltipLinesTest, FunctionLinesOfPreventionAndEventItems)
{
    ItemInfo guard = MakeItem(7100019, ITEMKIND_PREVENTION_DELETE_ITEM, "Guard");
    f.window.SetItemInfo(&guard, 0, 0, 1, 2);
    EXPECT_EQ(f.Line(3), "Function : \\gPrevents the destruction of your item during an Enchanting failure");
    ItemInfo card = MakeItem(7100020, ITEMKIND_CARD, "Card");
    // Each option gets a function line of its own, in option order; 51 reads as 20.00% here as
    // well.
    card.options[0].code = 20, card.options[0].value = 51;
    card.options[1].code = 1, card.options[1].value = 4;
    f.window.SetItemInfo(&card, 0, 0, 1, 2);
    EXPECT_EQ(f.Line(4), "Time : Immediately");
    EXPECT_EQ(f.Line(5), "Function : \\g[Standard Weapon Probability:+20.00%]");
    EXPECT_EQ(f.Line(6), "Function : \\g[Attack:+4.00]");
}

TEST_F(ItemTooltipLinesTest, StatLineRedForEveryStatBelowTheDemand)
{
    ItemInfo engine = MakeItem(7100021, ITEMKIND_SUPPORT, "Engine");
    // The test relies on the fixture's character having at least 40 attack and less than 60
    // agility, so that one demand is plain and the other red.
    engine.requiredStats[0] = 40;
    engine.requiredStats[5] = 60;
    f.window.SetItemInfo(&engine, 0, 0, 1, 1);
    EXPECT_EQ(f.Line(3), "Demand stat : attack[40] \\ragility[60]\\r");
}

TEST_F(ItemTooltipLinesTest, RadarLockOnDistancesUseTheCraftBlock)
{
    ItemInfo radar = MakeItem(7100022, ITEMKIND_RADAR, "Radar");
    radar.minValue = 900, radar.maxValue = 700, radar.range = 1500;
    // The bonus is put on the craft, not on the radar. It raises only the first distance, 900 x
    // 1.1 = 990, while 700 and 1500 stay unchanged.
    AddDesiredParameter(f.craft, 129, 0.1f);
    f.window.SetItemInfo(&radar, 0, 0, 1, 1);
    EXPECT_EQ(f.Line(3), "Standard Weapon lock-on distance : 990.0m");
    EXPECT_EQ(f.Line(4), "Advanced Weapon lock-on distance : 700.0m");
    EXPECT_EQ(f.Line(5), "Object sensing radius : 1500m");
}

TEST(ItemTooltipFormat, BoundedFormatterCutsOnACharacterBoundary)
{
    char line[kTooltipLineSize];
    const std::string longText(300, 'x');
    // Of 300 characters 139 fit, as the last of the 140 bytes is the terminator.
    EXPECT_EQ(FormatBounded(line, sizeof line, "%s", longText.c_str()), 139u);
    EXPECT_EQ(std::strlen(line), 139u);
    // A two-byte character that would straddle the end is dropped whole.
    std::string wide(138, 'y');
    // Only one byte is left after 138 letters, and half a character would spoil the text, so the
    // result stays at 138.
    wide += "\xB0\xA1";
    EXPECT_EQ(FormatBounded(line, sizeof line, "%s", wide.c_str()), 138u);
    // Appending to the text so far through its own pointer is allowed.
    FormatBounded(line, sizeof line, "ab");
    // Plain snprintf leaves overlapping source and target undefined, so callers that append this
    // way depend on the formatter allowing it.
    FormatBounded(line, sizeof line, "%s%s", line, "cd");
    EXPECT_STREQ(line, "abcd");
    // Converting a double outside the int range is undefined in C++; values beyond it are held at
    // the nearest limit instead.
    EXPECT_EQ(SaturatedToInt(1e20), 2147483647);
    EXPECT_EQ(SaturatedToInt(-1e20), -2147483647 - 1);
}

} // namespace
