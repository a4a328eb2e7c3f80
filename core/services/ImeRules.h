// Platform-free rules of the input-method support: the language-to-code-page
// table, which Chinese input methods are recognised, the edit field's limits,
// the candidate-list layout that input methods hand
// over, and the path an input method's library may be loaded from.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ImeRules {

// The edit field holds 100 bytes; its text is always cut below that.
constexpr size_t kEditBytes = 100;
// A composition this long is committed so the field can take the next one.
constexpr size_t kCommitCompositionBytes = 20;
// Committed plus composition text at or above this is taken back a character.
constexpr size_t kEditTakeBackBytes = 80;
// Converted texts of the input method are read into buffers of this size.
constexpr size_t kConvertBytes = 256;

// Windows character-set number and ANSI code page of a language id (primary
// language in the low 10 bits, sublanguage above).
uint32_t CharSetForLanguage(uint16_t languageId);
uint32_t CodePageForCharSet(uint32_t charSet);
inline uint32_t CodePageForLanguage(uint16_t languageId) {
  return CodePageForCharSet(CharSetForLanguage(languageId));
}

// The layouts of the Chinese input methods whose reading window needs care.
bool IsKnownImeLayout(uint32_t layout);
// The known input-method file names (compared without case).
bool IsKnownImeFile(const char* fileName);
// imeId for an input method: version (major in the high byte, minor in the next)
// or'ed with the language id, or 0 when the input method is not one of the
// accepted ones. fileVersionMs is the high 32 bits of the file version.
uint32_t AcceptImeVersion(uint32_t layout, const char* fileName, uint32_t fileVersionMs,
                          bool exportsGetReadingString);
// Whether IMN_PRIVATE with this data is one the recognised input method uses for
// its reading window (and so is kept from the default handling).
bool IsPrivateNotifyHandled(uint32_t imeId, uint32_t data);

// Builds "<systemDir>\<fileName>" into out. Only a plain file name is accepted:
// no drive, no folder separators, not "." or "..". Returns false (and leaves out
// empty) when the name is unusable or the path does not fit.
bool BuildSystemLibraryPath(const char* systemDir, const char* fileName, char* out,
                            size_t outSize);

// One candidate string inside a CANDIDATELIST buffer: byte offset and byte
// length (without the terminator).
struct CandidateRef {
  size_t offset;
  size_t bytes;
};

// The CANDIDATELIST header as input methods lay it out (offsets of the
// candidate strings follow it, counted from the start of the buffer).
#pragma pack(push, 1)
struct CandidateListHeader {
  uint32_t size;
  uint32_t style;
  uint32_t count;
  uint32_t selection;
  uint32_t pageStart;
  uint32_t pageSize;
};
#pragma pack(pop)
static_assert(sizeof(CandidateListHeader) == 24, "CANDIDATELIST header is 24 bytes");

// Finds the candidates of the current page in a candidate-list buffer of
// bufferSize bytes: from pageStart to the smaller of count and pageStart +
// pageSize. Offsets and strings that lie outside the buffer are dropped; a
// string without terminator ends at the buffer's end. Wide strings are UTF-16
// (2-byte units). Writes at most maxRefs entries; returns how many.
size_t ExtractCandidatePage(const uint8_t* buffer, size_t bufferSize, bool wide,
                            CandidateRef* refs, size_t maxRefs);

}  // namespace ImeRules
