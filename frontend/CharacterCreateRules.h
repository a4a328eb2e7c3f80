#pragma once
// The creation screen's own rules, free of any device: the 48-byte create request, the
// pilot-face table and its stepping, the name rule, the race label and where the bar's
// texts and buttons sit. Portable: no Windows header.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#pragma pack(push, 1)
// The body of the create request (after its 16-bit type), little-endian.
struct CharacterCreateRecord
{
    uint32_t accountUniqueNumber;
    char name[20];            // zero-terminated
    uint16_t unitKind;        // gear mask: 1 B, 16 M, 256 A, 4096 I
    uint16_t race;            // always 2
    uint8_t reserved28;
    uint8_t reserved29;
    uint16_t stats[6];        // the gear's start stats, in stat-word order
    uint8_t faceGroup;        // 1 for faces 100 and above
    uint8_t face;
    uint32_t reserved44;
};
#pragma pack(pop)
static_assert(sizeof(CharacterCreateRecord) == 48, "the create request is 48 bytes");
static_assert(offsetof(CharacterCreateRecord, name) == 4, "name at 4");
static_assert(offsetof(CharacterCreateRecord, unitKind) == 24, "unit kind at 24");
static_assert(offsetof(CharacterCreateRecord, race) == 26, "race at 26");
static_assert(offsetof(CharacterCreateRecord, reserved28) == 28, "reserved bytes at 28");
static_assert(offsetof(CharacterCreateRecord, stats) == 30, "stats at 30");
static_assert(offsetof(CharacterCreateRecord, faceGroup) == 42, "face group at 42");
static_assert(offsetof(CharacterCreateRecord, face) == 43, "face at 43");
static_assert(offsetof(CharacterCreateRecord, reserved44) == 44, "reserved word at 44");

namespace CharacterCreate {

constexpr uint16_t kRace = 2;
constexpr int kNameBufferSize = 20;
constexpr int kFaceCount = 10;
// The pilot faces offered, in arrow order; an entry of -1 would be skipped.
extern const int32_t kFaceTable[kFaceCount];
constexpr int kStartFaceIndex = 6;   // face 101

// 1 for faces of the second group (100 and above), else 0.
uint8_t FaceGroupOf(int32_t face);
// The face index one arrow step away (direction -1 or +1), wrapping 0 <-> 9 and skipping
// -1 entries; after ten steps without a usable entry the index stays where it was.
int StepFaceIndex(const int32_t table[kFaceCount], int index, int direction);

// The six start stats of a gear mask (the unit-kind table's row); false and zeros for a
// mask without a row.
bool GearStartStats(uint16_t unitKindMask, uint16_t stats[6]);
// Fills the request for a gear: account, name (cut to 19 bytes), unit kind, race 2, face
// and face group, the gear's start stats; the reserved fields are zero.
void FillRecordForGear(CharacterCreateRecord& record, uint16_t unitKindMask, uint32_t account,
                       const char* name, int32_t face);

// The label of a race word: the bits are tested in a fixed order and the last one set
// names the race; no known bit gives "" .
const char* RaceLabel(uint16_t race);

// What the name rule needs of the system.
struct NameCheckContext
{
    uint16_t languageId = 0;   // the system language (primary language in the low 10 bits)
    // The text in the system code page as UTF-16 units; false when it does not convert.
    std::function<bool(const char* text, std::u16string& units)> toUtf16;
    // The banned-word filter on a 20-byte copy of the name: the number of banned words
    // found (0 or less: none).
    std::function<int(char* text)> bannedWords;
};
constexpr uint16_t kLanguageKorean = 0x12;
// The character rule alone on UTF-16 units: letters, digits and '_' pass everywhere; a
// backslash (the colour escape) or a control unit refuses everywhere; on a Korean system
// any other unit must be a complete Hangul syllable (a zero unit ends the check); other
// systems let other units through.
bool NameUnitsAllowed(const std::u16string& units, uint16_t languageId);
// The whole name check: length (below 20 bytes), conversion, character rule, then the
// banned-word filter on a zeroed 20-byte copy. true = allowed.
bool IsValidName(const char* text, const NameCheckContext& context);

// Where the bar's parts sit on a screen of w x h pixels (unsigned divisions).
struct Layout
{
    int nameX = 0, nameY = 0;
    int lineX[8] = {}, lineY[8] = {};
    float buttonX[4] = {}, buttonY[4] = {};
};
Layout ComputeLayout(uint32_t width, uint32_t height);
constexpr int kButtonCreate = 0;
constexpr int kButtonCancel = 1;
constexpr int kButtonPreviousFace = 2;
constexpr int kButtonNextFace = 3;
constexpr int kButtonDrawOffset = 37;   // buttons are drawn and hit 37 pixels right
int ButtonWidth(int button);            // 77 for create and cancel, 28 for the arrows
// Strictly inside the button's area.
bool InsideButton(const Layout& layout, int button, int x, int y);
// Strictly inside the name box (130 x 15 from the name text's position).
bool InsideNameBox(const Layout& layout, int x, int y);

}  // namespace CharacterCreate
