/*
 * Builds the text of an item's option lines and reads raw item record fields. An option code is
 * tried first as a complete sentence, then as one of two special codes whose value picks a word,
 * and last as a label whose table decides how the number is scaled and printed. These texts end in
 * one bounded formatter, which shares its character-safe cut with the description copy. The only
 * data shared between calls are constant tables, so calls may come in any order.
 */
#include "windows/items/ItemDescription.h"

#include "core/services/ParamFactor.h"
#include "gamedata/InfoRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// Long enough for any tooltip format with names of the records' widths; a longer result
// is cut at the window's line size anyway.
constexpr size_t kScratchSize = 1024;

// The length of the longest prefix of `text` (of `length` bytes) that fits `room` bytes
// without splitting a two-byte character.
size_t WholeCharacters(const char* text, size_t length, size_t room)
{
    // The walk starts at the front because a cut position alone does not tell whether its byte
    // begins a character or is the second half of one. With bytes 41 B0 A1 and room 2, the first
    // step takes one byte, the next would need three in all, so 1 is returned. A byte of 0x80 or
    // more at the very end has no partner and counts as one.
    size_t used = 0;
    while (used < length) {
        const size_t step = (static_cast<unsigned char>(text[used]) >= 0x80 && used + 1 < length) ? 2 : 1;
        if (used + step > room)
            break;
        used += step;
    }
    return used;
}

// Copies the bytes out instead of casting the pointer, so an offset need not be aligned for T.
// Nothing checks the range: offset plus the size of T must stay within the record.
template <class T>
T ReadAt(const ItemInfo& record, size_t offset)
{
    T value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&record) + offset, sizeof value);
    return value;
}

// Pairs an option code with its text. Labels of the class tables are left without their closing
// bracket, which FormatLabelled adds after the number; the entries of kSentences are printed as
// they stand.
struct LabelRow {
    uint8_t code;
    const char* label;
};

// Class 0: the number is shown in its own unit with two decimals. A code belongs in one table
// only, since the lookup stops at the first match and the table decides the scaling.
constexpr LabelRow kClass0[] = {
    {1, "[Attack"}, {2, "[Defense"}, {3, "[Fuel"}, {4, "[Spirit"}, {5, "[Shield"}, {6, "[Agility"},
    {8, "[Standard Weapon endurance"}, {9, "[Standard Weapon endurance"},
    {10, "[Standard Weapon equiped bullets"}, {11, "[Advanced Weapon equiped bullets"}, {12, "[Propensity"},
    {13, "[Energy"}, {14, "[Skill point"}, {15, "[Fuel"}, {16, "[Skill point recovery power"},
    {17, "[Energy recovery power"}, {29, "[Loadage"}, {30, "[Quality"}, {37, "[Valid angle increase"},
    {38, "[Valid angle increase"}, {39, "[Number of concurrent targets possible"},
    {40, "[Standard Weapon explosion radius"}, {41, "[Type of unit"}, {42, "[Unit's revision value"},
    {44, "[Continuous fire for Standard Weapons"}, {45, "[Standard Weapon multi shot"},
    {46, "[Standard Weapon activity time"}, {47, "[Advanced Weapon activity time"}, {59, "[Energy Heal"},
    {60, "[skill P"}, {61, "[Refill Fuel"}, {62, "[bombing mode"}, {63, "[siege mode"},
    {66, "[Number of concurrent targets possible"}, {67, "[Advanced Weapon explosion radius"},
    {69, "[Continuous fire for Advanced Weapons"}, {70, "[Number of missiles fired"},
    {73, "[Overheat recovery time"}, {74, "[Overheat recovery time"}, {81, "[Shield Repair"},
    {83, "[Shield Repair"}, {89, "[Shield"}, {91, "[Advanced Weapon reaction distance"},
    {124, "[Number of chaff"}, {165, "[Experience"}, {167, "[Chaff HP"},
    {174, "[Standard Weapon explosion radius"},
};

// Class 1: the value already counts in percent and is printed without scaling, so 30 gives "+30%".
constexpr LabelRow kClass1[] = {{112, "[Resurrection rate"}};

// Class 2: a fraction, multiplied by 100 and shown without decimals. 0.15 gives "+15%"; a single
// digit is padded to two places, so 0.05 gives "+ 5%".
constexpr LabelRow kClass2[] = {
    {18, "[Standard Weapon Damage (min)"}, {19, "[Advanced Weapon Damage (min)"}, {28, "[Movement speed"},
    {31, "[Reattack time for Standard Weapon"}, {32, "[Reattack time for Advanced Weapon"},
    {35, "[Standard Weapon distance"}, {36, "[Advanced Weapon distance"},
    {48, "[Overheating time for Standard Weapon"}, {49, "[Overheating time for Advanced Weapon"},
    {71, "[Standard Weapon Damage (max)"}, {72, "[Advanced Weapon Damage (max)"},
    {75, "[Standard Weapon weight"}, {76, "[Advanced Weapon weight"}, {121, "[Decreased damage to shields"},
    {129, "[Increases radar range for Primary Weapons"}, {130, "[Increases radar range for Advanced Weapons"},
    {138, "Movement speed decrease"}, {140, "[Decreased damage from collisions"},
    {148, "[SP consumption decrease"}, {154, "[Engine turning speed"}, {155, "[Engine turning angle"},
    {156, "[Booster turning speed"}, {157, "[Experience"}, {158, "[SPI drop rate"}, {159, "[Item drop rate"},
    {161, "[Shield recovery rate while normal times"}, {162, "[SP recovery speed"},
};

// Class 3: steps of 1/255, shown as a percentage with two decimals. A value of 51 gives "+20.00%".
constexpr LabelRow kClass3[] = {
    {20, "[Standard Weapon Probability"}, {21, "[Advanced Weapon Probability"},
    {22, "[Defense against Standard Weapons"}, {23, "[Defense against Advanced Weapons"},
    {24, "[Evasion against Standard Weapons"}, {25, "[Evasion against Advanced Weapons"},
    {26, "[Skill Standard Weapon Attack probability"}, {27, "[Attribute resisting power for Standard Weapon"},
    {33, "[Wearing rate of Standard Weapon"}, {34, "[Wearing rate of Advanced Weapon"},
    {43, "[Evasion power to Standard Weapon attribute"}, {64, "[Skill Advanced Weapon attack probability"},
    {65, "[Attribute resisting power for Advanced Weapon"}, {68, "[Evasion power to Advanced Weapon attribute"},
};

// Codes whose whole text is one sentence.
constexpr LabelRow kSentences[] = {
    {0, "Information does not exist"},
    {7, "[Unit condition change]"},
    {90, "[Return to city]"},
    {93, "Gives a rare prefix to the item"},
    {94, "Gives a rare suffix to the item"},
    {95, "prefix, suffix"},
    {100, "Reset all of your character's stats."},
    {102, "Reset one of your character's stats."},
    {103, "Removes a prefix"},
    {104, "Removes a suffix"},
    {108, "All monsters will not attack you"},
    {116, "change your character's name."},
    {122, "Damage is not received for certain amount of time"},
    {123, "Self-destructs with a large explosion"},
    {131, "Not spotted by user nor monster"},
    {144, "Invisible gear within certain area is found out"},
    {145, "[Reverse engine direction]"},
    {149, "[Summon 1 formation member]"},
    {153, "All buff on designated gear will be cancelled"},
    {160, "Enables HP recovery while flying  "},
    {163, "[Selling shop]"},
    {164, "[Purchasing shop]"},
    {169, "Incoming missiles cannot be known for certain amount of time"},
    {170, "Rolling reused time no longer exists for certain amount of time"},
    {171, "Designated gear is fully recovered"},
    {172, "Becomes invisible. This can only be used on the ground"},
    {173, "Invincible to advanced weapon. Only to be used in the ground"},
    {175, "Shield recovery rate is 0 for certain amount of time"},
};

// The array is taken by reference so that its length is deduced, and a table can grow without a
// count to update.
template <size_t N>
const char* FindLabel(const LabelRow (&rows)[N], uint8_t code)
{
    for (const LabelRow& row : rows)
        if (row.code == code)
            return row.label;
    return nullptr;
}

// The gear bit of code 50's value (0 to 15), or -1 when the value names no single bit.
int AirframeBit(int bits)
{
    // Compares for equality with each power of two, so 32 gives 5, while 0 or a mix such as 3
    // gives -1.
    for (int bit = 0; bit < 16; ++bit)
        if (bits == (1 << bit))
            return bit;
    return -1;
}

// The weapon words of code 51.
const char* WeaponWord(int kind)
{
    // The position in this array is the weapon kind, so entries must not be reordered or removed.
    // Each word brings its own closing bracket because the caller prints only the opening part.
    static const char* const kWords[] = {"automatic]", "balkan]", "Dualist]", "cannon]", "rifle]", "gatling]",
                                         "launcher]", "mass drive]", "rocket type]", "missile type]",
                                         "bundle type]", "mine type]", "shield]", "dummy]", "pixer]", "decoy]",
                                         "armour]", "support/engine]"};
    if (kind >= 0 && kind < int(sizeof kWords / sizeof kWords[0]))
        return kWords[kind];
    // Kinds beyond the array are sparse; a number in a gap, such as 18, gives null and the caller
    // then prints nothing.
    switch (kind) {
    case 29: return "Blaster]";
    case 30: return "Rail gun]";
    case 43: return "all weapons]";
    case 44: return "standard weapon]";
    case 45: return "bullet type standard weapon]";
    case 46: return "fuel type standard weapon]";
    case 47:
    case 48: return "advance weapon]";
    case 49: return "advance weapon(support)]";
    default: return nullptr;
    }
}

// Picks one format by the sign of the value, its class and whether an enchant bonus exists. The
// doubled backslashes put a literal backslash and a letter into the text as marks, and these count
// toward the line size.
void FormatLabelled(char* text, const char* label, int valueClass, uint8_t code, float value,
                    const ParamFactor* enchant)
{
    const size_t size = kTooltipLineSize;
    // The bonus is looked up under the option's own code; a bonus of zero is treated like no
    // enchant, so no empty annotation appears.
    const float bonus = enchant != nullptr ? GetDesiredParameter(*enchant, code) : 0.0f;
    const bool annotated = enchant != nullptr && bonus != 0.0f;
    // A zero value prints the label alone, closed by its bracket, whatever the bonus is.
    if (value == 0.0f) {
        FormatBounded(text, size, "%s]", label);
        return;
    }
    // Value and bonus are scaled by the same class factor, so both numbers of a line are in the
    // same unit.
    double v = value, i = bonus;
    if (valueClass == 2) {
        v *= 100.0, i *= 100.0;
    } else if (valueClass == 3) {
        // 0.003921569 is 1/255, which maps the full step count of 255 to 100 percent.
        v = v * 0.003921569 * 100.0, i = i * 0.003921569 * 100.0;
    } else if (valueClass == 0 && code == 38 && enchant == nullptr) {
        // 57.295776 is 180 / pi, turning radians into degrees: 0.5 is shown as 28.65.
        v *= 57.295776;
    }
    // Class 1 shows a negative value in the positive texts.
    if (value > 0.0f || valueClass == 1) {
        // The plus sign before the value is part of the format. A bonus gets its own plus only
        // when positive, as a negative one prints its minus itself. Attack 10 with a bonus of 2.5
        // reads "[Attack:+10.00\e[+2.50]\g]".
        if (valueClass == 0) {
            if (!annotated)
                FormatBounded(text, size, "%s:+%.2f]", label, v);
            else
                FormatBounded(text, size, i > 0 ? "%s:+%.2f\\e[+%.2f]\\g]" : "%s:+%.2f\\e[%.2f]\\g]", label, v, i);
        } else if (valueClass == 3) {
            if (!annotated)
                FormatBounded(text, size, "%s:+%.2f%%]", label, v);
            else
                FormatBounded(text, size, i > 0 ? "%s:+%.2f%%\\e[+%.2f%%]\\g]" : "%s:+%.2f%%\\e[%.2f%%]\\g]", label,
                              v, i);
        } else {
            if (!annotated)
                FormatBounded(text, size, "%s:+%2.0f%%]", label, v);
            else
                FormatBounded(text, size, i > 0 ? "%s:+%2.0f%%\\e[+%2.0f%%]\\g]" : "%s:+%2.0f%%\\e[%2.0f%%]\\g]",
                              label, v, i);
        }
        return;
    }
    // Negative values carry their own minus and stand after the \r mark: a movement speed of -0.2
    // reads "[Movement speed:\r-20%\g]". Class 1 has already returned above, so the last branch
    // here serves class 3.
    if (valueClass == 0) {
        if (!annotated)
            FormatBounded(text, size, "%s:\\r%.2f\\g]", label, v);
        else
            FormatBounded(text, size, i > 0 ? "%s:\\r%.2f\\e[+%.2f]\\g]" : "%s:\\r%.2f\\e[%.2f]\\g]", label, v, i);
    } else if (valueClass == 2) {
        if (!annotated)
            FormatBounded(text, size, "%s:\\r%2.0f%%\\g]", label, v);
        else
            FormatBounded(text, size, i > 0 ? "%s:\\r%2.0f%%\\e[+%2.0f%%]\\g]" : "%s:\\r%2.0f%%\\e[%2.0f%%]\\g]",
                          label, v, i);
    } else {
        if (!annotated)
            FormatBounded(text, size, "%s:\\r%.2f%%\\g]", label, v);
        else
            FormatBounded(text, size, i > 0 ? "%s:\\r%.2f%%\\e[+%.2f%%]\\g]" : "%s:\\r%.2f%%\\e[%.2f%%]\\g]",
                          label, v, i);
    }
}

} // namespace

size_t FormatBounded(char* out, size_t size, const char* format, ...)
{
    // With no room even for a terminator, nothing is written at all.
    if (out == nullptr || size == 0)
        return 0;
    // The result is built here first and `out` stays untouched until the copy below; this is what
    // lets an argument point into `out`.
    char scratch[kScratchSize];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(scratch, sizeof scratch, format, args);
    va_end(args);
    // vsnprintf returns the length the full text would have had, which can exceed the scratch
    // buffer, or a negative number on failure. The first is limited to the 1023 bytes really
    // present, the second becomes an empty text.
    const size_t length = written < 0 ? 0 : std::min(size_t(written), sizeof scratch - 1);
    // One byte is kept back for the terminator, so a 140-byte line holds at most 139.
    const size_t kept = WholeCharacters(scratch, length, size - 1);
    std::memcpy(out, scratch, kept);
    out[kept] = '\0';
    return kept;
}

int32_t SaturatedToInt(double value)
{
    // NaN is the one value that differs from itself. It must be caught first, because it would
    // fail both range tests below and reach the cast.
    if (!(value == value))
        return 0;
    // The limits are tested before the cast because converting an out-of-range double to an int is
    // undefined in C++.
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

const char* DesiredParameterLabel(uint8_t code, int* valueClass)
{
    struct Table {
        const LabelRow* rows;
        size_t count;
    };
    // The index in this array is the value class handed back, so the order of the tables must
    // match the class numbers FormatLabelled tests.
    const Table tables[] = {{kClass0, sizeof kClass0 / sizeof kClass0[0]},
                            {kClass1, sizeof kClass1 / sizeof kClass1[0]},
                            {kClass2, sizeof kClass2 / sizeof kClass2[0]},
                            {kClass3, sizeof kClass3 / sizeof kClass3[0]}};
    for (int c = 0; c < 4; ++c) {
        for (size_t k = 0; k < tables[c].count; ++k) {
            if (tables[c].rows[k].code == code) {
                if (valueClass != nullptr)
                    *valueClass = c;
                return tables[c].rows[k].label;
            }
        }
    }
    // A code without a label still sets the class, so the caller's variable never stays unset.
    if (valueClass != nullptr)
        *valueClass = 0;
    return nullptr;
}

void FormatDesiredParameterText(char* text, uint8_t code, float value, const ParamFactor* enchant)
{
    // Cleared first, so that the paths below that find no word can return without writing.
    text[0] = '\0';
    // Sentences win over everything else and ignore both value and enchant.
    if (const char* sentence = FindLabel(kSentences, code)) {
        FormatBounded(text, kTooltipLineSize, "%s", sentence);
        return;
    }
    // The low 16 bits hold four gears of four types each. A value of 32 is bit 5: 5 / 4 picks
    // M-GEAR and 5 % 4 + 1 gives type 2, so the text is "[Upgrade airframe:M-GEAR 2type]". A value
    // that is not a single bit leaves the text empty.
    if (code == 50) {
        static const char* const kGears[] = {"B-GEAR", "M-GEAR", "A-GEAR", "I-GEAR"};
        const int bit = AirframeBit(SaturatedToInt(value) & 0xFFFF);
        if (bit >= 0)
            FormatBounded(text, kTooltipLineSize, "[Upgrade airframe:%s %dtype]", kGears[bit / 4], bit % 4 + 1);
        return;
    }
    // Here the value is a weapon kind, not an amount: 3 gives "[item:cannon]".
    if (code == 51) {
        if (const char* word = WeaponWord(SaturatedToInt(value) & 0xFFFF))
            FormatBounded(text, kTooltipLineSize, "[item:%s", word);
        return;
    }
    int valueClass = 0;
    const char* label = DesiredParameterLabel(code, &valueClass);
    FormatLabelled(text, label != nullptr ? label : "", valueClass, code, value, enchant);
}

namespace ItemFields {

// These readers depend on the byte layout of ItemInfo, not on its member names. The compiler will
// not notice if a field moves, so a change to the record must be carried over to the offsets here.
uint8_t ApplicationKind(const ItemInfo& record) { return ReadAt<uint8_t>(record, 74); }
float LifetimeHours(const ItemInfo& record) { return ReadAt<float>(record, 92); }
uint16_t PackSize(const ItemInfo& record) { return ReadAt<uint16_t>(record, 102); }
uint32_t Speed(const ItemInfo& record) { return ReadAt<uint32_t>(record, 152); }
uint16_t Requirement156(const ItemInfo& record) { return ReadAt<uint16_t>(record, 156); }
uint8_t SkillType(const ItemInfo& record) { return ReadAt<uint8_t>(record, 196); }
uint32_t AttributeBits(const ItemInfo& record) { return ReadAt<uint32_t>(record, 200); }
float SecondAngle(const ItemInfo& record) { return ReadAt<float>(record, 208); }
uint32_t PictureNumber(const ItemInfo& record) { return ReadAt<uint32_t>(record, 216); }

size_t Description(const ItemInfo& record, char* out, size_t size)
{
    if (size == 0)
        return 0;
    constexpr size_t kOffset = 220;
    const char* text = reinterpret_cast<const char*>(&record) + kOffset;
    // The search for the terminator stops at the end of the record, so a description that fills
    // its field without a zero is not read past it.
    const size_t length = strnlen(text, sizeof(ItemInfo) - kOffset);
    // Cut the same way as formatted lines, so a short buffer never ends in half of a two-byte
    // character.
    const size_t kept = WholeCharacters(text, length, size - 1);
    std::memcpy(out, text, kept);
    out[kept] = '\0';
    return kept;
}

}  // namespace ItemFields
