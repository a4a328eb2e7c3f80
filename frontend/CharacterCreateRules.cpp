/*
 * Holds the creation screen's calculations as plain functions without shared mutable state:
 * stepping through the faces, filling the create request, checking a name and placing the bar's
 * parts. FillRecordForGear draws on GearStartStats and FaceGroupOf, while IsValidName runs cheap
 * byte checks first, then NameUnitsAllowed, then the banned-word filter. ComputeLayout supplies
 * the coordinates that both hit tests read.
 */
#include "frontend/CharacterCreateRules.h"

#include "core/services/ParamFactorRules.h"

#include <cstring>

namespace CharacterCreate {

const int32_t kFaceTable[kFaceCount] = {0, 1, 2, 3, 4, 100, 101, 102, 103, 104};

uint8_t FaceGroupOf(int32_t face)
{
    return face >= 100 ? 1 : 0;
}

int StepFaceIndex(const int32_t table[kFaceCount], int index, int direction)
{
    // An index outside the table counts as 0, so 12 with direction +1 gives 1.
    if (index < 0 || index >= kFaceCount)
        index = 0;
    int next = index;
    for (int step = 0; step < kFaceCount; ++step) {
        // Any direction that is not negative steps forward. From 9 forward gives 0, from 0
        // backward gives 9; the tenth step lands on the starting index again, so the whole table
        // is tried once.
        next = direction < 0 ? (next == 0 ? kFaceCount - 1 : next - 1) : (next + 1) % kFaceCount;
        if (table[next] != -1)
            return next;
    }
    return index;
}

bool GearStartStats(uint16_t unitKindMask, uint16_t stats[6])
{
    // Zeroed before the search, so a mask without a row leaves six zeros. The table ends at a row
    // with mask 0, so mask 0 itself is never found.
    std::memset(stats, 0, 6 * sizeof(uint16_t));
    // Only an exact gear row counts: a combined mask is no gear of the creation screen.
    for (const GearGrowthRow* row = kGearGrowthRows; row->unitKindMask != 0; ++row) {
        if (row->unitKindMask == unitKindMask) {
            std::memcpy(stats, row->statValues, 6 * sizeof(uint16_t));
            return true;
        }
    }
    return false;
}

void FillRecordForGear(CharacterCreateRecord& record, uint16_t unitKindMask, uint32_t account, const char* name,
                       int32_t face)
{
    record.accountUniqueNumber = account;
    std::memset(record.name, 0, sizeof record.name);
    // At most 19 bytes are copied over the zeroed field, so its last byte stays the terminator.
    if (name != nullptr)
        std::memcpy(record.name, name, strnlen(name, sizeof record.name - 1));
    record.unitKind = unitKindMask;
    record.race = kRace;
    record.reserved28 = 0;
    record.reserved29 = 0;
    // The result is not needed: for an unknown mask the stats are already zero.
    GearStartStats(unitKindMask, record.stats);
    record.faceGroup = FaceGroupOf(face);
    record.face = static_cast<uint8_t>(face);
    record.reserved44 = 0;
}

const char* RaceLabel(uint16_t race)
{
    struct Label {
        uint16_t bit;
        const char* text;
    };
    static const Label kLabels[] = {
        {0x0002, "Vessarin Union"}, {0x0001, "Quendarl"},      {0x0800, "Demo"},  {0x0100, "Game Master"},
        {0x0080, "Administrator"}, {0x0400, "Guest"}, {0x0200, "Monitor"},
    };
    const char* found = "";
    // No early exit, so a later table row wins: 0x0102 matches the first row and then "Game
    // Master", which is returned.
    for (const Label& label : kLabels)
        if (race & label.bit)
            found = label.text;
    return found;
}

namespace {

bool IsLatinOrDigit(char16_t unit)
{
    return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') || (unit >= u'0' && unit <= u'9') ||
           unit == u'_';
}

bool IsControl(char16_t unit)
{
    return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F);
}

}  // namespace

bool NameUnitsAllowed(const std::u16string& units, uint16_t languageId)
{
    // The low 10 bits hold the primary language, so 0x0412 gives 0x12 and counts as Korean
    // whatever the sublanguage.
    const bool korean = (languageId & 0x3FF) == kLanguageKorean;
    for (char16_t unit : units) {
        if (unit == 0)
            break;
        if (IsLatinOrDigit(unit))
            continue;
        // The backslash starts a colour escape in every drawn text, and control units have
        // no place in a name: both are refused whatever the system's language.
        if (unit == u'\\' || IsControl(unit))
            return false;
        // A space or a single Hangul letter such as U+3131 lies outside the syllable range and is
        // refused here, though other systems accept both.
        if (korean && (unit < 0xAC00 || unit > 0xD7A3))
            return false;
    }
    return true;
}

bool IsValidName(const char* text, const NameCheckContext& context)
{
    if (text == nullptr)
        return false;
    // The name is copied into a 20-byte field that must stay zero-terminated.
    const size_t length = strnlen(text, kNameBufferSize);
    if (length >= static_cast<size_t>(kNameBufferSize))
        return false;
    // Control bytes are refused before conversion, so a code page that maps them to
    // something else cannot let them through.
    for (size_t i = 0; i < length; ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F)
            return false;
    }
    std::u16string units;
    if (context.toUtf16) {
        if (!context.toUtf16(text, units))
            return false;
    } else {
        // Without a converter each byte becomes one unit: 0xE9 turns into U+00E9, while 0x80 to
        // 0x9F land in the control range and are refused.
        for (size_t i = 0; i < length; ++i)
            units.push_back(static_cast<unsigned char>(text[i]));
    }
    if (!NameUnitsAllowed(units, context.languageId))
        return false;
    // The filter takes a writable buffer, so it works on a copy and the caller's text stays
    // unchanged.
    char copy[kNameBufferSize] = {};
    std::memcpy(copy, text, length);
    if (context.bannedWords && context.bannedWords(copy) > 0)
        return false;
    return true;
}

Layout ComputeLayout(uint32_t width, uint32_t height)
{
    Layout layout;
    const int halfWidth = static_cast<int>(width / 2);
    const int h = static_cast<int>(height);
    layout.nameX = halfWidth - 105;
    layout.nameY = h - 120;
    for (int i = 0; i < 8; ++i) {
        layout.lineX[i] = halfWidth - 64 + ((i % 2) != 0 ? 88 : 0);
        layout.lineY[i] = h - 100 + 18 * (i / 2);
    }
    // Indexed by the kButton constants: create, cancel, previous face, next face. The vertical
    // offsets count up from the bottom edge.
    const int offsetX[4] = {91, 168, -341, -212};
    const int offsetY[4] = {81, 81, 87, 87};
    for (int i = 0; i < 4; ++i) {
        layout.buttonX[i] = static_cast<float>(halfWidth + offsetX[i]);
        layout.buttonY[i] = static_cast<float>(h - offsetY[i]);
    }
    return layout;
}

int ButtonWidth(int button)
{
    return button == kButtonCreate || button == kButtonCancel ? 77 : 28;
}

bool InsideButton(const Layout& layout, int button, int x, int y)
{
    if (button < 0 || button >= 4)
        return false;
    const float left = layout.buttonX[button] + kButtonDrawOffset;
    const float top = layout.buttonY[button];
    // Edges do not count. At width 1024, create covers x 641 to 716 and cancel starts at 718, so x
    // = 717 hits neither.
    return x > left && x < left + ButtonWidth(button) && y > top && y < top + 36;
}

bool InsideNameBox(const Layout& layout, int x, int y)
{
    // On 1024 x 768 this accepts x 408 to 536 and y 649 to 662.
    return x > layout.nameX && x < layout.nameX + 130 && y > layout.nameY && y < layout.nameY + 15;
}

}  // namespace CharacterCreate
