#pragma once
// The texts of the item tooltip that need no window: the one bounded line formatter every
// tooltip text goes through, the words of the desired-parameter options ("Function"
// lines) and the item record's fields that the record struct keeps under other names.
// Portable: no Windows header.
#include <cstddef>
#include <cstdint>

struct ItemInfo;
struct ParamFactor;

// A tooltip line: at most 139 characters and the terminator.
constexpr size_t kTooltipLineSize = 140;

// Formats printf-style into `out` (of `size` bytes), cut on a character boundary (a byte of
// 0x80 or more starts a two-byte character, which is kept whole or dropped whole). The
// arguments may point into `out` itself ("%s..." appends to the text so far). Returns the
// length written.
size_t FormatBounded(char* out, size_t size, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

// A float made an int the way the tooltip shows whole numbers: truncated toward zero,
// kept within the int range (NaN gives 0).
int32_t SaturatedToInt(double value);

// The desired-parameter text of an option (code taken as 8 bits) into `text` (140 bytes);
// `enchant` (null without an enchant block) adds the enchant annotation of the same code.
// Codes without a text leave `text` empty.
void FormatDesiredParameterText(char* text, uint8_t code, float value, const ParamFactor* enchant);

// The value class of a labelled code (0 plain, 1 a percentage, 2 a fraction shown as a
// percentage, 3 steps of 1/255 shown as a percentage) and its label; null for a code
// without a label.
const char* DesiredParameterLabel(uint8_t code, int* valueClass);

// Fields of the 424-byte item record read at their byte offsets.
namespace ItemFields {
uint8_t ApplicationKind(const ItemInfo& record);     // byte at 74; 40 = any
float LifetimeHours(const ItemInfo& record);         // float at 92
uint16_t PackSize(const ItemInfo& record);           // at 102
uint32_t Speed(const ItemInfo& record);              // at 152
uint16_t Requirement156(const ItemInfo& record);     // at 156
uint8_t SkillType(const ItemInfo& record);           // at 196
uint32_t AttributeBits(const ItemInfo& record);      // at 200
float SecondAngle(const ItemInfo& record);           // at 208
uint32_t PictureNumber(const ItemInfo& record);      // at 216
// The zero-terminated description at 220, read within the record's last 204 bytes.
// Copies at most size - 1 bytes into out and returns the length.
size_t Description(const ItemInfo& record, char* out, size_t size);
}  // namespace ItemFields

// Attribute bits of the item record.
constexpr uint32_t kItemAttributeTimeLimited = 0x40;
constexpr uint32_t kItemAttributeLevelLineAndBlanks = 0x10000;
