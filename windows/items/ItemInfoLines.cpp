// The description lines of the item tooltip: one formatter per line, one builder per item
// kind. Every text goes through FormatBounded, so no name, escape or suffix can run past a
// line. Values that enchants and the rare prefix and suffix change carry annotations: the
// enchant value in the "\e" colour, the rare value in the "\g" colour.
#include "windows/items/ItemInfoWindow.h"

#include "core/services/DateTime.h"
#include "core/services/ParamFactor.h"
#include "core/services/ParamFactorRules.h"
#include "core/services/TextLayout.h"
#include "gamedata/InfoCache.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemKind.h"
#include "gamedata/ItemStore.h"
#include "windows/items/ItemDescription.h"

#include <cstring>
#include <initializer_list>

namespace {

// 180 divided by pi, for values stored in radians: 1.0 rad comes out as 57.3 degrees.
constexpr double kDegreesPerRadian = 57.295776;
// 100 divided by 255, turning a value stored in 255ths into a percentage: 204 becomes 80%, 255
// becomes 100%.
constexpr double kPercentPer255 = 0.39215687;

// Null covers three cases alike: number 0 (no item named), no cache, and a record the cache does
// not return. Callers must test the result, and each picks its own way out, such as an empty line
// or a fallback text.
const ItemInfo* LookUpItem(uint32_t number)
{
    return number != 0 && g_pInfoCache != nullptr ? g_pInfoCache->GetItemInfo(number) : nullptr;
}

// A record's text field of N bytes, which need not be terminated.
template <size_t N>
int Width(const char (&)[N])
{
    // The array size becomes the precision of a "%.*s", which stops the read at the end of the
    // field even when no terminator is stored there. It works on real arrays only; a pointer does
    // not match the parameter.
    return int(N);
}

// The annotation forms of a line: positive and negative enchant, positive and negative
// rare (the rare ones in green).
struct Forms {
    // Each form starts with %s, which takes the line built so far, so formatting with it appends.
    // The "up" forms write the plus themselves, while the "down" forms have no sign because a
    // negative number prints its own minus.
    const char* enchantUp;
    const char* enchantDown;
    const char* rareUp;
    const char* rareDown;
};
// These take a double. The width of 2 pads single digits, so 5 gives "[+ 5%]" and -5 gives
// "[-5%]".
constexpr Forms kPercentForms = {"%s\\e[+%2.0f%%]\\e", "%s\\e[%2.0f%%]\\e", "%s\\g[+%2.0f%%]\\g", "%s\\g[%2.0f%%]\\g"};
// These take an int, so they belong with AnnotateInt; passing them to AnnotateFloat would hand a
// double to %d.
constexpr Forms kMetreForms = {"%s\\e[+%dm]\\e", "%s\\e[%dm]\\e", "%s\\g[+%dm]\\g", "%s\\g[%dm]\\g"};

} // namespace

// ---- annotation sums ----------------------------------------------------------------

namespace {

// Adds the block's values for all the listed codes, so two codes that change the same quantity
// show as one annotation. An item without a block gives 0.0, which the annotate helpers treat as
// nothing to show.
double EnchantSum(const ParamFactor* block, std::initializer_list<uint8_t> codes)
{
    double sum = 0.0;
    if (block != nullptr)
        for (uint8_t code : codes)
            sum += GetDesiredParameter(*block, code);
    return sum;
}

// Counterpart of EnchantSum for the rare prefix and suffix, either of which may be null. Their
// options are code and value pairs in nine slots, so the slots are searched; a code present in
// both records, or twice in one, counts each time.
double RareSum(const RareItemInfo* prefix, const RareItemInfo* suffix, std::initializer_list<uint8_t> codes,
               bool integer)
{
    double sum = 0.0;
    for (const RareItemInfo* rare : {prefix, suffix}) {
        if (rare == nullptr)
            continue;
        for (int k = 0; k < 9; ++k) {
            for (uint8_t code : codes) {
                // Code 0 marks an unused slot, so it never matches, even if a caller lists it.
                if (rare->optionCodes[k] == code && code != 0) {
                    // With integer set, each value is made whole before it is added, so fractions
                    // of two options cannot add up to an extra unit. The flag has to suit the
                    // line: a fractional rate such as 0.05 would be lost by it.
                    const double value = rare->optionValues[k];
                    sum += integer ? double(SaturatedToInt(value)) : value;
                }
            }
        }
    }
    return sum;
}

// Appends the enchant and then the rare annotation of float values (each only when not 0).
void AnnotateFloat(char* line, double enchant, double rare, const char* up, const char* down, const char* rareUp,
                   const char* rareDown)
{
    // The line is both the target and the %s argument, which is how text is appended throughout
    // these functions. That relies on FormatBounded accepting its own target as input; plain
    // snprintf leaves such overlap undefined, so it is no drop-in replacement. The buffer must
    // hold at least kTooltipLineSize bytes.
    if (enchant != 0.0)
        FormatBounded(line, kTooltipLineSize, enchant > 0 ? up : down, line, enchant);
    if (rare != 0.0)
        FormatBounded(line, kTooltipLineSize, rare > 0 ? rareUp : rareDown, line, rare);
}

// The whole-number version of AnnotateFloat: enchant first, then rare, each skipped when 0.
// Callers convert their sums before the call, so a sum that converts to 0 leaves no annotation.
void AnnotateInt(char* line, int enchant, int rare, const Forms& forms)
{
    if (enchant != 0)
        FormatBounded(line, kTooltipLineSize, enchant > 0 ? forms.enchantUp : forms.enchantDown, line, enchant);
    if (rare != 0)
        FormatBounded(line, kTooltipLineSize, rare > 0 ? forms.rareUp : forms.rareDown, line, rare);
}

} // namespace

// ---- title --------------------------------------------------------------------------

void CItemInfoWindow::AddTitleLine()
{
    // y is advanced, not assigned, so each call with bigPicture set moves it by one more band.
    if (bigPicture)
        y += kPictureBand;
    // The title is built twice in step: lines[0] carries the colour escapes, plainTitle the same
    // words without them. A change to the wording has to be made in both.
    std::memset(lines[0], 0, kLineSize);
    std::memset(plainTitle, 0, kLineSize);
    const int nameWidth = Width(record->name);
    if (rarePrefix != nullptr) {
        FormatBounded(plainTitle, kLineSize, "%.*s", Width(rarePrefix->name), rarePrefix->name);
        FormatBounded(lines[0], kLineSize, "\\g%.*s\\g", Width(rarePrefix->name), rarePrefix->name);
    }
    // With no prefix, plainTitle is still empty here, so the result begins with the blank of the
    // format: " Name". lines[0] gets the same leading blank from the forms below.
    FormatBounded(plainTitle, kLineSize, "%s %.*s", plainTitle, nameWidth, record->name);
    const char* form;
    // One colour for the name, the strongest reason first: unmet requirements override an enchant,
    // and an enchant overrides a rare prefix or suffix. The prefix and suffix keep their own \g
    // colour whichever form is chosen.
    if (!requirementsMet)
        form = "%s \\r%.*s\\r";
    else if (enchantBlock != nullptr)
        form = "%s \\e%.*s\\e";
    else if (rarePrefix != nullptr || rareSuffix != nullptr)
        form = "%s \\g%.*s\\g";
    else
        form = "%s %.*s";
    FormatBounded(lines[0], kLineSize, form, lines[0], nameWidth, record->name);
    if (rareSuffix != nullptr) {
        FormatBounded(plainTitle, kLineSize, "%s %.*s", plainTitle, Width(rareSuffix->name), rareSuffix->name);
        FormatBounded(lines[0], kLineSize, "%s \\g%.*s\\g", lines[0], Width(rareSuffix->name), rareSuffix->name);
    }
}

// ---- plain lines --------------------------------------------------------------------

void CItemInfoWindow::AddKindLine(int index)
{
    FormatBounded(lines[index], kLineSize, "Type : %s", ItemKindName(record->kind));
}

void CItemInfoWindow::AddGearLine(int index)
{
    // The mask holds four groups of four bits, one group for each gear type, and any bit of a
    // group names that gear. The two special values are handled first: all bits set reads "All
    // Gears", and none reads "Standard".
    char* line = lines[index];
    const uint16_t mask = record->unitKindMask;
    FormatBounded(line, kLineSize, "Gear type : ");
    if (mask == 0xFFFF) {
        FormatBounded(line, kLineSize, "%sAll Gears", line);
        return;
    }
    if (mask == 0) {
        FormatBounded(line, kLineSize, "%sStandard", line);
        return;
    }
    // No shared bit means the character's gear cannot use the item, so \r is opened before the
    // names. For example, mask 0x0011 against unit kind 0x0100 gives "\rB-GEAR M-GEAR ".
    if ((mask & character_.unitKind) == 0)
        FormatBounded(line, kLineSize, "%s\\r", line);
    if (mask & 0x000F)
        FormatBounded(line, kLineSize, "%sB-GEAR ", line);
    if (mask & 0x00F0)
        FormatBounded(line, kLineSize, "%sM-GEAR ", line);
    if (mask & 0x0F00)
        FormatBounded(line, kLineSize, "%sA-GEAR ", line);
    // The top group needs no mask: a 16-bit value reaches 0x1000 exactly when one of its four
    // highest bits is set.
    if (mask >= 0x1000)
        FormatBounded(line, kLineSize, "%sI-GEAR ", line);
}

void CItemInfoWindow::AddLevelLine(int index)
{
    // The limits come from the instance's real record when there is an instance, else from the
    // displayed record. If the instance has no real record, the line stays empty although its
    // index is used up.
    const ItemInfo* real = instance != nullptr ? instance->GetRealInfo() : record;
    if (real == nullptr)
        return;
    const uint8_t level = character_.level;
    // requirementsMet settles the colour on its own. Only when it is 0 is the level itself
    // compared, so an item refused for another reason, such as a stat, still shows its level
    // uncoloured. A maxLevel of 0 means no upper limit.
    const bool ok = requirementsMet != 0 ||
                    (level >= real->minLevel && (real->maxLevel == 0 || level <= real->maxLevel));
    char* line = lines[index];
    if (real->maxLevel != 0) {
        FormatBounded(line, kLineSize, ok ? "Demand : LEVEL[%d]~[%d]" : "Demand : \\rLEVEL[%d]~[%d]", real->minLevel,
                      real->maxLevel);
        return;
    }
    const ParamFactor* total = instance != nullptr ? instance->TotalBlock() : nullptr;
    // Parameter 96 of the instance's total block is the change to the level demand. It is looked
    // at only for items without a maximum level, since the range form above has already returned.
    const int change = total != nullptr ? SaturatedToInt(GetDesiredParameter(*total, 96)) : 0;
    if (change != 0) {
        // Base and change are shown side by side, not summed: a minLevel of 50 with a change of -5
        // reads "LEVEL(50[-5])". The base is the displayed record's, while the colour was judged
        // by the real record's limits. In the red form, \r after the bracket switches back from
        // green to red.
        FormatBounded(line, kLineSize, ok ? "Demand : LEVEL(%d\\g[%d]\\g)" : "Demand : \\rLEVEL(%d\\g[%d]\\r)\\r",
                      record->minLevel, change);
        return;
    }
    FormatBounded(line, kLineSize, ok ? "Demand : LEVEL[%d]" : "Demand : \\rLEVEL[%d]\\r", real->minLevel);
}

void CItemInfoWindow::AddPurchaseLine(int index)
{
    const ItemInfo* linked = LookUpItem(record->linkedItemNumber);
    if (linked == nullptr)
        return;   // not known yet: the line stays empty
    // Holding one item of the linked number in the store is enough; otherwise, or without a store,
    // the name is shown in red.
    const bool held = g_pItemStore != nullptr && g_pItemStore->FindByItemNumber(record->linkedItemNumber) != nullptr;
    FormatBounded(lines[index], kLineSize,
                  held ? "Necessary when purchasing : %.*s" : "Necessary when purchasing : \\r%.*s\\r",
                  Width(linked->name), linked->name);
}

void CItemInfoWindow::AddStatLine(int index)
{
    // The order is tied to the index of requiredStats and of the character's stats, so all three
    // have to change together.
    static const char* const kNames[6] = {"attack", "defense", "fuel", "spirit", "shield", "agility"};
    char* line = lines[index];
    FormatBounded(line, kLineSize, "Demand stat :");
    for (int i = 0; i < 6; ++i) {
        // Stats with no requirement are left out, so an item that demands none shows just the
        // heading. Each shortfall is coloured on its own: a need of 30 against 20 attack gives "
        // \rattack[30]\r", while a stat that is met stays plain.
        const int need = record->requiredStats[i];
        if (need == 0)
            continue;
        FormatBounded(line, kLineSize, character_.stats[i] < need ? "%s \\r%s[%d]\\r" : "%s %s[%d]", line, kNames[i],
                      need);
    }
}

void CItemInfoWindow::AddApplicationLine(int index)
{
    FormatBounded(lines[index], kLineSize, "Application item : %s", ItemKindName(ItemFields::ApplicationKind(*record)));
}

void CItemInfoWindow::AddAttackLine(int index)
{
    // The line grows piece by piece, each base value followed at once by its own annotations, so
    // the order of the calls is the order of the text. Without annotations, values 10 and 12 with
    // 2 shots and a multi-shot of 1 read "Attack Power: (10 ~ 12) X (2 X 1)".
    char* line = lines[index];
    FormatBounded(line, kLineSize, "Attack Power: (%.0f", double(record->minValue));
    // Codes 18 and 19 belong to the minimum, 71 and 72 to the maximum below. Their values are
    // fractions, so 0.05 times 100 shows as "[+5%]". The printed base does not include them.
    AnnotateFloat(line, EnchantSum(enchantBlock, {18, 19}) * 100.0, RareSum(rarePrefix, rareSuffix, {18, 19}, false) * 100.0,
                  "%s\\e[+%.0f%%]\\e", "%s\\e[%.0f%%]\\e", "%s\\g[+%.0f%%]\\g", "%s\\g[%.0f%%]\\g");
    FormatBounded(line, kLineSize, "%s ~ %.0f", line, double(record->maxValue));
    AnnotateFloat(line, EnchantSum(enchantBlock, {71, 72}) * 100.0, RareSum(rarePrefix, rareSuffix, {71, 72}, false) * 100.0,
                  "%s\\e[+%.0f%%]\\e", "%s\\e[%.0f%%]\\e", "%s\\g[+%.0f%%]\\g", "%s\\g[%.0f%%]\\g");
    FormatBounded(line, kLineSize, "%s) X (%d", line, int(record->continuousFireCount));
    const int shotsUp = uint8_t(SaturatedToInt(EnchantSum(enchantBlock, {44})));
    if (shotsUp != 0)
        FormatBounded(line, kLineSize, "%s\\e[+%d]\\e", line, shotsUp);
    // The rare side adds code 69 to code 44 for the shot count, while the enchant side above reads
    // 44 alone.
    const int shotsRare = uint8_t(SaturatedToInt(RareSum(rarePrefix, rareSuffix, {44, 69}, true)));
    if (shotsRare != 0)
        FormatBounded(line, kLineSize, "%s\\g[+%d]\\g", line, shotsRare);
    FormatBounded(line, kLineSize, "%s X %d", line, int(record->multiShotCount));
    const int multiUp = uint8_t(SaturatedToInt(EnchantSum(enchantBlock, {70})));
    if (multiUp != 0)
        FormatBounded(line, kLineSize, "%s\\e[+%d]\\e", line, multiUp);
    const int multiRare = SaturatedToInt(RareSum(rarePrefix, rareSuffix, {70}, true));
    if (multiRare != 0)
        FormatBounded(line, kLineSize, "%s\\g[+%d]\\g", line, multiRare);
    FormatBounded(line, kLineSize, "%s)", line);
}

void CItemInfoWindow::AddDamageRateLine(int index)
{
    // A missing real record falls back to the displayed one here, so this line is always filled,
    // unlike the level line, which stays empty in that case. The second format call then appends
    // the maximum to the minimum.
    const ItemInfo* real = instance != nullptr ? instance->GetRealInfo() : record;
    if (real == nullptr)
        real = record;
    FormatBounded(lines[index], kLineSize, "Damage / sec : %.0f", double(CalcDpsMin(*real)));
    FormatBounded(lines[index], kLineSize, "%s ~ %.0f", lines[index], double(CalcDpsMax(*real)));
}

void CItemInfoWindow::AddProbabilityLine(int index)
{
    char* line = lines[index];
    // The rate is stored in 255ths and read as signed 16 bits: 204 shows as "80.00%". The
    // annotations use the same scale, so they are points of the same percentage, not a share of
    // the base rate.
    FormatBounded(line, kLineSize, "Probability : %.2f%%", int16_t(record->hitRate) * kPercentPer255);
    AnnotateFloat(line, EnchantSum(enchantBlock, {20, 21}) * kPercentPer255,
                  RareSum(rarePrefix, rareSuffix, {20, 21}, true) * kPercentPer255, "%s\\e[+%.2f%%]\\e",
                  "%s\\e[%.2f%%]\\e", "%s\\g[+%.2f%%]\\g", "%s\\g[%.2f%%]\\g");
}

void CItemInfoWindow::AddDistanceLine(int index)
{
    // The base is in metres but its annotations are percentages, because codes 35 and 36 hold
    // fractions: 0.1 shows as "[+10%]".
    FormatBounded(lines[index], kLineSize, "Distance : %dm", int(record->range));
    AnnotateFloat(lines[index], EnchantSum(enchantBlock, {35, 36}) * 100.0,
                  RareSum(rarePrefix, rareSuffix, {35, 36}, false) * 100.0, kPercentForms.enchantUp,
                  kPercentForms.enchantDown, kPercentForms.rareUp, kPercentForms.rareDown);
}

void CItemInfoWindow::AddReattackLine(int index)
{
    // The record holds milliseconds, so 1500 shows as "1.50sec". Codes 31 and 32 are fractions
    // shown as a percentage of that time, not as seconds.
    FormatBounded(lines[index], kLineSize, "Reattack time : %.2fsec", record->reattackTime * 0.001);
    AnnotateFloat(lines[index], EnchantSum(enchantBlock, {31, 32}) * 100.0,
                  RareSum(rarePrefix, rareSuffix, {31, 32}, false) * 100.0, kPercentForms.enchantUp,
                  kPercentForms.enchantDown, kPercentForms.rareUp, kPercentForms.rareDown);
}

void CItemInfoWindow::AddOverheatLine(int index)
{
    FormatBounded(lines[index], kLineSize, "Overheating time : %.2fsec", record->overheatTime * 0.001);
    AnnotateFloat(lines[index], EnchantSum(enchantBlock, {48, 49}) * 100.0,
                  RareSum(rarePrefix, rareSuffix, {48, 49}, false) * 100.0, kPercentForms.enchantUp,
                  kPercentForms.enchantDown, kPercentForms.rareUp, kPercentForms.rareDown);
}

void CItemInfoWindow::AddAngleLine(int index)
{
    // The stored angle is in radians and is shown as whole degrees: 1.0 gives 57. The annotations
    // are radians too, but keep one decimal so that small changes stay visible: 0.1 gives
    // "[+5.7degree]".
    FormatBounded(lines[index], kLineSize, "Valid angle : %d degrees",
                  SaturatedToInt(record->validAngle * kDegreesPerRadian));
    AnnotateFloat(lines[index], EnchantSum(enchantBlock, {37, 38}) * kDegreesPerRadian,
                  RareSum(rarePrefix, rareSuffix, {37, 38}, false) * kDegreesPerRadian, "%s\\e[+%.1fdegree]\\e",
                  "%s\\e[%.1fdegree]\\e", "%s\\g[+%.1fdegree]\\g", "%s\\g[%.1fdegree]\\g");
}

void CItemInfoWindow::AddExplosionLine(int index)
{
    FormatBounded(lines[index], kLineSize, "Explosion radius : %dm", int(record->explosionRadius));
    // Codes 40 and 67 hold metres, not fractions, hence no factor of 100 and the metre forms. The
    // enchant values are summed before the conversion to int, the rare ones converted one by one.
    AnnotateInt(lines[index], SaturatedToInt(EnchantSum(enchantBlock, {40, 67})),
                SaturatedToInt(RareSum(rarePrefix, rareSuffix, {40, 67}, true)), kMetreForms);
}

void CItemInfoWindow::AddReactionLine(int index)
{
    FormatBounded(lines[index], kLineSize, "Reaction radius : %dm", int(record->reactionDistance));
    AnnotateInt(lines[index], SaturatedToInt(EnchantSum(enchantBlock, {91})),
                SaturatedToInt(RareSum(rarePrefix, rareSuffix, {91}, true)), kMetreForms);
}

void CItemInfoWindow::AddSkillLevelLine(int index)
{
    // The level is the last decimal digit of the item number, so number 1203 shows level 3. This
    // ties the numbering of skill items to the tooltip.
    FormatBounded(lines[index], kLineSize, "Skill level : [%d]", int(record->itemNumber % 10));
}

void CItemInfoWindow::AddDurationLine(int index)
{
    // A skill's duration sits in the same field as a weapon's overheating time, and codes 48 and
    // 49 change both. A change to either meaning therefore touches this line and AddOverheatLine.
    FormatBounded(lines[index], kLineSize, "Duration : %.2fsec", record->overheatTime * 0.001);
    AnnotateFloat(lines[index], EnchantSum(enchantBlock, {48, 49}) * 100.0,
                  RareSum(rarePrefix, rareSuffix, {48, 49}, false) * 100.0, kPercentForms.enchantUp,
                  kPercentForms.enchantDown, kPercentForms.rareUp, kPercentForms.rareDown);
}

void CItemInfoWindow::AddMotionLine(int index)
{
    FormatBounded(lines[index], kLineSize, "Motion : %.2fsec", record->activityTime * 0.001);
    // Whole milliseconds, each code's value on its own.
    double enchant = 0.0, rare = 0.0;
    // EnchantSum would add the raw values, so the loop is written out to convert each one first,
    // as RareSum does when its integer flag is set. Both sums are milliseconds: 250 shows as
    // "[+0.25sec]".
    if (enchantBlock != nullptr)
        for (uint8_t code : {uint8_t(46), uint8_t(47)})
            enchant += SaturatedToInt(GetDesiredParameter(*enchantBlock, code));
    rare = RareSum(rarePrefix, rareSuffix, {46, 47}, true);
    if (enchant != 0.0)
        FormatBounded(lines[index], kLineSize, "%s\\e[+%.2fsec]\\e", lines[index], enchant * 0.001);
    if (rare != 0.0)
        FormatBounded(lines[index], kLineSize, "%s\\g[+%.2fsec]\\g", lines[index], rare * 0.001);
}

void CItemInfoWindow::AddWeightLine(int index)
{
    FormatBounded(lines[index], kLineSize, "Weight : %d", int(record->weight));
    AnnotateFloat(lines[index], EnchantSum(enchantBlock, {75, 76}) * 100.0,
                  RareSum(rarePrefix, rareSuffix, {75, 76}, false) * 100.0, kPercentForms.enchantUp,
                  kPercentForms.enchantDown, kPercentForms.rareUp, kPercentForms.rareDown);
}

void CItemInfoWindow::AddColourLine(int index)
{
    // Three steps: the colour item the instance carries, then the item whose number follows the
    // record's picture number (picture 1200 looks up item 1201), then a fixed text when neither is
    // known.
    const ItemInfo* colour = instance != nullptr ? LookUpItem(instance->colourItemNumber) : nullptr;
    if (colour == nullptr)
        colour = LookUpItem(ItemFields::PictureNumber(*record) + 1);
    if (colour != nullptr)
        FormatBounded(lines[index], kLineSize, "Color : %.*s", Width(colour->name), colour->name);
    else
        FormatBounded(lines[index], kLineSize, "Color : %s", "Standard color");
}

void CItemInfoWindow::AddPackWeightLine(int index)
{
    // A pack size of 0 counts as 1, which also keeps the division below from dividing by zero.
    const int64_t pack = ItemFields::PackSize(*record) != 0 ? ItemFields::PackSize(*record) : 1;
    int64_t packs = 1;
    if (instance != nullptr)
        packs = instance->count > 0 ? (int64_t(instance->count) + pack - 1) / pack : 0;
    // The product is taken in 64 bits, since a large count times the weight could overflow an int.
    // A bare record weighs one pack; an instance with a count of 0 or less weighs nothing.
    const int64_t weight = packs * int64_t(record->weight);
    FormatBounded(lines[index], kLineSize, "Weight : %lld", static_cast<long long>(weight));
}

void CItemInfoWindow::AddSkillPointLine(int index)
{
    // Red needs both conditions: the requirements as a whole are not met and the skill points are
    // among the reasons. A skill refused for its level alone keeps this line plain.
    const bool red = !requirementsMet && character_.skillPoints < record->skillPoints;
    FormatBounded(lines[index], kLineSize, red ? "SP(Skill point) : \\r%d\\r" : "SP(Skill point) : %d",
                  int(record->skillPoints));
}

void CItemInfoWindow::AddQuantityLine(int index)
{
    // A bare record shows 0 here, whereas AddStackLine shows bareCount, so the two are not
    // interchangeable for items without an instance.
    FormatBounded(lines[index], kLineSize, "Quantity : %d", instance != nullptr ? int(instance->count) : 0);
}

void CItemInfoWindow::AddStackLine(int index)
{
    FormatBounded(lines[index], kLineSize, "Quantity : %d ", instance != nullptr ? int(instance->count) : bareCount);
}

void CItemInfoWindow::AddEngineSpeedLine(int index)
{
    // Engines keep their speeds in the record's minValue and maxValue, the fields that hold the
    // attack power of weapons.
    FormatBounded(lines[index], kLineSize, "Speed : %.0fm/s ~ %.0fm/s", double(record->minValue),
                  double(record->maxValue));
}

void CItemInfoWindow::AddBoosterSpeedLine(int index)
{
    FormatBounded(lines[index], kLineSize, "Booster speed : %dm/s", int(record->range));
}

void CItemInfoWindow::AddGroundSpeedLine(int index)
{
    FormatBounded(lines[index], kLineSize, "Ground speed: %d m/s", int(record->bulletsOrGroundSpeed));
}

void CItemInfoWindow::AddBoosterTimeLine(int index)
{
    // Integer division drops the rest, so 5500 ms shows as 5 seconds.
    FormatBounded(lines[index], kLineSize, "Booster time : %dsecond", int(record->overheatTime / 1000));
}

void CItemInfoWindow::AddTurnLine(int index)
{
    // 0.31830987 is 1 divided by pi, so this is again radians to degrees. The format rounds to the
    // nearest whole number: 1.5 rad is 85.9 and shows as 86.
    FormatBounded(lines[index], kLineSize, "Standard turning angle : %.0f degrees",
                  record->validAngle * 0.31830987 * 180.0);
}

void CItemInfoWindow::AddBoosterTurnLine(int index)
{
    FormatBounded(lines[index], kLineSize, "Booster turning angle : %.0f degrees",
                  ItemFields::SecondAngle(*record) * 0.31830987 * 180.0);
}

void CItemInfoWindow::AddPriceLine(int index)
{
    const int pack = ItemFields::PackSize(*record);
    // The pack size is named only from 2 upwards; for 0 and 1 the price already stands for a
    // single piece.
    if (pack >= 2)
        FormatBounded(lines[index], kLineSize, "Shop price : %d(SPI) / %d per piece", int(CalcSellPrice(*record)),
                      pack);
    else
        FormatBounded(lines[index], kLineSize, "Shop price : %d(SPI)", int(CalcSellPrice(*record)));
}

void CItemInfoWindow::AddStandardLockOnLine(int index)
{
    // The host callback may be unset or may return null, and both cases use an empty ParamFactor.
    // The line is then still filled, from the record and that empty factor. The standard distance
    // uses the record's minimum value, the advanced one below its maximum.
    const ParamFactor* own = host.craftParamFactor ? host.craftParamFactor() : nullptr;
    const ParamFactor none{};
    FormatBounded(lines[index], kLineSize, "Standard Weapon lock-on distance : %.1fm",
                  double(CalcValueMinWithFactor(*record, own != nullptr ? *own : none)));
}

void CItemInfoWindow::AddAdvancedLockOnLine(int index)
{
    const ParamFactor* own = host.craftParamFactor ? host.craftParamFactor() : nullptr;
    const ParamFactor none{};
    FormatBounded(lines[index], kLineSize, "Advanced Weapon lock-on distance : %.1fm",
                  double(CalcValueMaxWithFactor(*record, own != nullptr ? *own : none)));
}

void CItemInfoWindow::AddSensingLine(int index)
{
    FormatBounded(lines[index], kLineSize, "Object sensing radius : %dm", int(record->range));
}

void CItemInfoWindow::AddStrafeLine(int index)
{
    FormatBounded(lines[index], kLineSize, "Engine strafing speed : %dm", int(record->strafeSpeed));
}

void CItemInfoWindow::AddCoolDownLine(int index)
{
    FormatBounded(lines[index], kLineSize, "Cooldown time : %.2fsec", record->reattackTime * 0.001);
}

void CItemInfoWindow::AddMissileSpeedLine(int index)
{
    FormatBounded(lines[index], kLineSize, "Speed : %dm/s", int(ItemFields::Speed(*record)));
}

void CItemInfoWindow::AddInductionLine(int index)
{
    FormatBounded(lines[index], kLineSize, "Induction angle : %.0f degrees", double(ItemFields::SecondAngle(*record)));
}

// ---- timed lines --------------------------------------------------------------------

namespace {

// The duration the time lines show (ms): the record's own, or with source 1 the linked
// record's. False when the linked record is named but not known yet.
bool TimedDuration(const ItemInfo& own, int source, int64_t* ms)
{
    // A source of 1 without a linked number also stays with the item's own record. The result can
    // be false only when a link is named and its record cannot be found.
    const ItemInfo* from = &own;
    if (source == 1 && own.linkedItemNumber != 0) {
        from = LookUpItem(own.linkedItemNumber);
        if (from == nullptr)
            return false;
    }
    *ms = from->overheatTime;
    return true;
}

} // namespace

void CItemInfoWindow::AddTimeLine(int index, int immediate, int source)
{
    char* line = lines[index];
    // An immediate item skips the lookup, so source has no effect in that case.
    if (immediate) {
        FormatBounded(line, kLineSize, "Time : Immediately");
        return;
    }
    int64_t t = 0;
    if (!TimedDuration(*record, source, &t)) {
        line[0] = '\0';
        return;
    }
    // Below one minute the text is in seconds, from there on in whole minutes with the rest
    // dropped: 59000 gives "59 sec" and 90000 gives "1 min". Zero or less means the effect does
    // not end.
    if (t > 0 && t < 60000)
        FormatBounded(line, kLineSize, "Duration: %d sec", int(t / 1000));
    else if (t >= 60000)
        FormatBounded(line, kLineSize, "Time : %d min", int(t / 60000));
    else
        FormatBounded(line, kLineSize, "Time : Forever");
}

// A bare record (a shop offer) has used nothing: its remaining time is the full duration.
// A linked record not known yet leaves the line empty; registered, it fills once known.
void CItemInfoWindow::AddRemainingTimeLine(int index, int source, int registerLine)
{
    char* line = lines[index];
    int64_t t = 0;
    // The line is registered even though it is empty, because its index and source are what a
    // later refill needs. The first value tells the kinds of timed line apart: 1 for remaining
    // time, 2 for expiry.
    if (!TimedDuration(*record, source, &t)) {
        line[0] = '\0';
        if (registerLine)
            timedLines.push_back({1, index, source});
        return;
    }
    // An item without a limit has nothing that counts down, so it is not registered.
    if (t <= 0) {
        FormatBounded(line, kLineSize, "Remaining Time : No Limit");
        return;
    }
    const double used = instance != nullptr ? double(instance->secondsUsed) : 0.0;
    // The duration is in milliseconds and the use in seconds, so the duration is divided first:
    // 3600000 ms with 600 seconds used leaves 3000 seconds.
    const int left = SaturatedToInt(double(t / 1000) - used);
    char duration[64];
    FormatDuration(duration, sizeof duration, left);
    FormatBounded(line, kLineSize, "Remaining time: %s", duration);
    // Passing 0 fills the text without adding an entry, so a line already in the list can be
    // formatted again without being listed twice.
    if (registerLine)
        timedLines.push_back({1, index, source});
}

// Only lifetime-limited items expire. A bare record has no creation date, so its line
// stays empty.
void CItemInfoWindow::AddExpiryLine(int index, int registerLine)
{
    if ((ItemFields::AttributeBits(*record) & kItemAttributeTimeLimited) == 0)
        return;
    char* line = lines[index];
    if (instance == nullptr) {
        line[0] = '\0';
        return;
    }
    // The lifetime is brought into int range first and then widened, so that hours times 3600 is
    // computed in 64 bits and cannot overflow.
    const int64_t hours = SaturatedToInt(ItemFields::LifetimeHours(*record));
    // Creation time plus lifetime minus the server's clock, in seconds. With a lifetime of 24
    // hours and creation 10 hours ago, 86400 - 36000 leaves 50400. The result turns negative once
    // the lifetime is over.
    const int64_t left =
        hours * 3600 + int64_t(instance->firstDate.GetTime()) - int64_t(GetServerTimeNow().GetTime());
    char duration[64];
    FormatDuration(duration, sizeof duration, SaturatedToInt(double(left)));
    FormatBounded(line, kLineSize, "Expires in: %s", duration);
    if (registerLine)
        timedLines.push_back({2, index, 0});
}

void CItemInfoWindow::AddPrivilegeLine(int index)
{
    // Other kinds get an empty line, but the caller has already given the index away, so the row
    // remains as a gap.
    if (record->kind == ITEMKIND_INFLUENCE_BUFF || record->kind == ITEMKIND_INFLUENCE_GAMEEVENT)
        FormatBounded(lines[index], kLineSize, "Privilege : %s", "Leader only");
    else
        lines[index][0] = '\0';
}

// ---- options and explanation ----------------------------------------------------------

void CItemInfoWindow::FormatDesiredParameter(char* text, uint8_t code, float value)
{
    FormatDesiredParameterText(text, code, value, enchantBlock);
}

void CItemInfoWindow::AddFunctionLine(int index, uint8_t code1, float value1, uint8_t code2, float value2)
{
    // Both parts are formatted into buffers of their own first, because a code can yield no text.
    // The separator then appears only when both have some; with a single text the line shows that
    // one, and with none it stays empty.
    char first[kLineSize] = {}, second[kLineSize] = {};
    if (code1 != 0)
        FormatDesiredParameter(first, code1, value1);
    if (code2 != 0)
        FormatDesiredParameter(second, code2, value2);
    if (first[0] != '\0' && second[0] != '\0')
        FormatBounded(lines[index], kLineSize, "Function : \\g%s/%s", first, second);
    else if (first[0] != '\0' || second[0] != '\0')
        FormatBounded(lines[index], kLineSize, "Function : \\g%s", first[0] != '\0' ? first : second);
}

void CItemInfoWindow::AddOptionLines(int& index, int source)
{
    // Source 1 takes the options of the linked record, matching the source argument of the time
    // lines.
    const ItemInfo* from = source == 1 ? LinkedRecord() : record;
    if (from == nullptr)
        return;   // the linked record is not known yet: no option lines
    for (const ItemOption& option : from->options) {
        // Unused slots are skipped without using up an index, so the shown options follow each
        // other without gaps. Options that would pass the last line are dropped.
        if (option.code == 0 || index >= kLines)
            continue;
        AddFunctionLine(index, option.code, option.value, 0, 0.0f);
        // index is the caller's own counter, passed by reference, so the line added after the
        // options lands right below the last one.
        ++index;
    }
}

void CItemInfoWindow::AddExplanation(int index)
{
    // The index after the last built line becomes the line count, so this must run once all the
    // other lines are in place. The explanation itself goes to the separate rows, which are
    // emptied first so that an item without a description shows none.
    lineCount = index;
    std::memset(rows, 0, sizeof rows);
    rowCount = 0;
    char description[256];
    if (ItemFields::Description(*record, description, sizeof description) == 0)
        return;
    // The buffer limits the whole text: the heading takes 14 characters and the terminator one,
    // which leaves 200 for the description. Anything longer is cut.
    char text[215];
    FormatBounded(text, sizeof text, "Explanation : %s", description);
    // For items with this attribute, '$' in the description stands for a blank. The same bit
    // decides whether kind 18 gets a level line in BuildLines.
    if (ItemFields::AttributeBits(*record) & kItemAttributeLevelLineAndBlanks)
        for (char* c = text; *c != '\0'; ++c)
            if (*c == '$')
                *c = ' ';
    TextList pieces;
    SplitTextByLength(text, kRowSize, pieces);
    for (const std::string& piece : pieces) {
        // Pieces beyond the last row are dropped, so rowCount never exceeds kRows.
        if (rowCount >= kRows)
            break;
        FormatBounded(rows[rowCount], kRowSize, "%s", piece.c_str());
        ++rowCount;
    }
}

// ---- builders -----------------------------------------------------------------------

void CItemInfoWindow::BuildLines(int displayFlag)
{
    // Every fill starts from empty lines, so nothing of the previous item stays behind.
    std::memset(lines, 0, sizeof lines);
    displayFlag_ = displayFlag;
    // Prices appear only with display flag 0. Flag 1 instead lets the skill kinds name the item
    // needed for the purchase.
    const bool price = displayFlag == 0;
    const uint8_t kind = record->kind;
    const uint32_t attributes = ItemFields::AttributeBits(*record);
    // i is the next free line, and each add call takes it and moves it on, so the order of the
    // calls is the order in the tooltip. The comma operator evaluates from left to right, which
    // keeps several calls in one statement in that order.
    int i = 0;
    AddTitleLine();
    ++i;
    // The chain depends on its order: the test for 15 below is reached only by kinds 8 to 15,
    // because this one has taken the lower numbers.
    if (kind <= 7) {
        AddKindLine(i++), AddGearLine(i++), AddLevelLine(i++), AddAttackLine(i++), AddDamageRateLine(i++);
        AddProbabilityLine(i++), AddDistanceLine(i++), AddReattackLine(i++);
        // The test stands outside the add call so that an item without a motion time uses no index
        // and leaves no blank line.
        if (record->activityTime != 0)
            AddMotionLine(i++);
        AddOverheatLine(i++), AddWeightLine(i++);
        if (price)
            AddPriceLine(i++);
    } else if (kind <= 15) {
        AddKindLine(i++), AddGearLine(i++), AddLevelLine(i++), AddAttackLine(i++), AddDamageRateLine(i++);
        AddProbabilityLine(i++), AddDistanceLine(i++), AddReattackLine(i++), AddAngleLine(i++);
        AddMissileSpeedLine(i++), AddInductionLine(i++);
        // Within this group, kinds 8, 10 and 11 show an explosion radius, and kind 11 also a
        // reaction radius.
        if (kind == 8 || kind == 10 || kind == 11)
            AddExplosionLine(i++);
        if (kind == 11)
            AddReactionLine(i++);
        AddWeightLine(i++);
        if (price)
            AddPriceLine(i++);
    } else if (kind == 16) {
        AddKindLine(i++), AddGearLine(i++), AddLevelLine(i++), AddWeightLine(i++);
        // AddColourLine could name a colour for a bare record too, but the line is left out unless
        // there is an instance.
        if (instance != nullptr)
            AddColourLine(i++);
        AddOptionLines(i, 0);
        if (price)
            AddPriceLine(i++);
    } else if (kind == 17) {
        AddGearLine(i++), AddLevelLine(i++), AddStatLine(i++), AddEngineSpeedLine(i++), AddBoosterSpeedLine(i++);
        // Ground speed is shown only when the mask includes the A-GEAR group, which the all-gears
        // mask 0xFFFF does too.
        if (record->unitKindMask & 0x0F00)
            AddGroundSpeedLine(i++);
        AddBoosterTimeLine(i++), AddTurnLine(i++), AddBoosterTurnLine(i++), AddStrafeLine(i++), AddWeightLine(i++);
        if (price)
            AddPriceLine(i++);
    } else if (kind == 18) {
        AddGearLine(i++);
        if (attributes & kItemAttributeLevelLineAndBlanks)
            AddLevelLine(i++);
        AddStackLine(i++);
        AddOptionLines(i, 0);
        if (price)
            AddPriceLine(i++);
    } else if (kind == 19 || kind == 24) {
        AddStackLine(i++), AddWeightLine(i++);
        if (price)
            AddPriceLine(i++);
    } else if (kind == 20) {
        AddGearLine(i++), AddLevelLine(i++), AddStackLine(i++), AddTimeLine(i++, 1, 0);
        AddOptionLines(i, 0);
        if (price)
            AddPriceLine(i++);
    } else if (kind == 21 || kind == 27) {
        AddGearLine(i++), AddStackLine(i++);
        // Application kind 40 gets no application line; the skill kinds below make the same
        // exception.
        if (ItemFields::ApplicationKind(*record) != 40)
            AddApplicationLine(i++);
        AddTimeLine(i++, 1, 0);
        AddOptionLines(i, 0);
    } else if (kind == 22 || kind == 31 || kind == 32) {
        // The full duration and the remaining time both use source 0, the item's own record. The
        // remaining time is registered so that it can be brought up to date while the tooltip is
        // open.
        AddGearLine(i++), AddTimeLine(i++, 0, 0), AddRemainingTimeLine(i++, 0, 1);
        AddOptionLines(i, 0);
        AddWeightLine(i++);
    } else if (kind == 23) {
        AddGearLine(i++), AddQuantityLine(i++), AddPackWeightLine(i++);
        if (price)
            AddPriceLine(i++);
    } else if (kind == 25) {
        AddGearLine(i++), AddWeightLine(i++), AddStandardLockOnLine(i++), AddAdvancedLockOnLine(i++);
        AddSensingLine(i++);
        if (price)
            AddPriceLine(i++);
    } else if (kind == 26) {
        AddGearLine(i++), AddLevelLine(i++);
        AddOptionLines(i, 0);
        AddWeightLine(i++);
        if (price)
            AddPriceLine(i++);
    } else if (kind == 28) {
        AddGearLine(i++), AddStackLine(i++);
        FormatBounded(lines[i++], kLineSize, "Function : \\g%s",
                      "Prevents the destruction of your item during an Enchanting failure");
    } else if (kind == 33) {
        // This kind takes its duration, its remaining time and its options all from the linked
        // record (source 1). The three arguments belong together; mixing sources would describe
        // two different items.
        AddGearLine(i++), AddPrivilegeLine(i++), AddStackLine(i++), AddTimeLine(i++, 0, 1);
        AddRemainingTimeLine(i++, 1, 1);
        AddOptionLines(i, 1);
    } else if (kind == 34) {
        // Unlike kind 33, the times come from the item's own record, and the function is a fixed
        // text instead of option lines.
        AddGearLine(i++), AddPrivilegeLine(i++), AddStackLine(i++), AddTimeLine(i++, 0, 0);
        AddRemainingTimeLine(i++, 0, 1);
        FormatBounded(lines[i++], kLineSize, "Function : \\g%s",
                      "Increases rate of Experience, SPI drops, and item drops for a fixed duration");
    } else if (kind == 35) {
        AddKindLine(i++), AddExpiryLine(i++, 1);
    } else if (kind == 36) {
        AddKindLine(i++), AddWeightLine(i++);
    } else if (kind == 37) {
        AddKindLine(i++), AddLevelLine(i++), AddTimeLine(i++, 0, 0), AddExpiryLine(i++, 1);
    } else if (kind >= 50 && kind <= 53) {
        AddGearLine(i++), AddSkillLevelLine(i++), AddLevelLine(i++);
        if (displayFlag == 1 && record->linkedItemNumber != 0)
            AddPurchaseLine(i++);
        if (ItemFields::ApplicationKind(*record) != 40)
            AddApplicationLine(i++);
        if (record->skillPoints != 0)
            AddSkillPointLine(i++);
        const uint8_t type = ItemFields::SkillType(*record);
        // The comma joins both calls into the one statement the if controls, so the other skill
        // types get neither line.
        if (type == 1 || type == 2)
            AddDurationLine(i++), AddCoolDownLine(i++);
        AddOptionLines(i, 0);
    } else if (kind == 60) {
        AddGearLine(i++), AddLevelLine(i++);
    } else {
        // No builder of its own: what every item can say about itself.
        AddKindLine(i++);
    }
    // The clamp keeps lineCount within the line array. The explanation comes before the measuring
    // because it sets lineCount and the rows, so MeasureLines runs on finished text.
    AddExplanation(i < kLines ? i : kLines);
    MeasureLines();
}
