/*
 * Answers the input-method questions that need no Windows call, from plain numbers, strings and
 * byte buffers, and keeps no state between calls. A language id leads through a character set to a
 * code page; a keyboard layout, file name and file version lead through AcceptImeVersion to an
 * imeId, which IsPrivateNotifyHandled later compares. Unrecognised input yields a default, 0 or
 * false rather than an error.
 */
#include "core/services/ImeRules.h"

#include <cctype>
#include <cstring>
#include <initializer_list>

namespace ImeRules {

namespace {

constexpr uint16_t kTraditional = 0x0404;
constexpr uint16_t kSimplified = 0x0804;

uint32_t Version(uint32_t major, uint32_t minor) {
  // Leaves the low 16 bits free for a language id: Version(4, 2) is 0x04020000, and with 0x0404 it
  // becomes 0x04020404.
  return ((major & 0xFF) << 24) | ((minor & 0xFF) << 16);
}

bool EqualsNoCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    // The cast matters because toupper is undefined for negative char values.
    if (std::toupper(static_cast<unsigned char>(*a)) !=
        std::toupper(static_cast<unsigned char>(*b)))
      return false;
  }
  // Both strings must end together, so a mere prefix does not match.
  return *a == *b;
}

// Assembles little-endian bytes one by one, so p needs no alignment.
uint32_t ReadU32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
         (uint32_t(p[3]) << 24);
}

}  // namespace

// Example: 0x0804 splits into primary 0x04 and sub 2, giving 134 and then code page 936; 0x0C04
// has sub 3 and gives 0, which falls to 1252.
uint32_t CharSetForLanguage(uint16_t languageId) {
  const uint16_t primary = languageId & 0x3FF;
  const uint16_t sub = languageId >> 10;
  switch (primary) {
    case 0x01: return 178;  // Arabic
    case 0x02: case 0x19: case 0x22: case 0x23: return 204;  // Cyrillic
    case 0x04:  // Chinese: only the two main sublanguages have their own set
      if (sub == 1) return 136;
      if (sub == 2) return 134;
      return 0;
    case 0x05: case 0x0E: case 0x15: case 0x18: case 0x1A: case 0x1B: case 0x24: case 0x2F:
      return 238;  // Central European
    case 0x08: return 161;  // Greek
    case 0x0D: return 177;  // Hebrew
    case 0x11: return 128;  // Japanese
    case 0x12: return 129;  // Korean
    case 0x1E: return 222;  // Thai
    case 0x1F: return 162;  // Turkish
    case 0x25: case 0x26: case 0x27: return 186;  // Baltic
    default: return 0;
  }
}

uint32_t CodePageForCharSet(uint32_t charSet) {
  switch (charSet) {
    case 178: return 1256;
    case 204: return 1251;
    case 136: return 950;
    case 134: return 936;
    case 238: return 1250;
    case 161: return 1253;
    case 177: return 1255;
    case 128: return 932;
    case 129: return 949;
    case 222: return 874;
    case 162: return 1254;
    case 186: return 1257;
    default: return 1252;
  }
}

bool IsKnownImeLayout(uint32_t layout) {
  return layout == 0xE0080404u || layout == 0xE0090404u || layout == 0xE00E0804u;
}

bool IsKnownImeFile(const char* fileName) {
  static const char* const kFiles[] = {"TINTLGNT.IME", "CINTLGNT.IME", "MSTCIPHA.IME",
                                       "PINTLGNT.IME", "MSSCIPYA.IME"};
  if (fileName == nullptr) return false;
  for (const char* known : kFiles) {
    if (EqualsNoCase(fileName, known)) return true;
  }
  return false;
}

// With layout 0xE0080404, file version 5.0 and a known file name, the result is 0x05000404. An
// input method that exports the reading function passes with any version and any file name;
// otherwise the version must be in the list for its language.
uint32_t AcceptImeVersion(uint32_t layout, const char* fileName, uint32_t fileVersionMs,
                          bool exportsGetReadingString) {
  if (!IsKnownImeLayout(layout)) return 0;
  if (!exportsGetReadingString && !IsKnownImeFile(fileName)) return 0;
  const uint16_t language = static_cast<uint16_t>(layout & 0xFFFF);
  const uint32_t version = Version(fileVersionMs >> 16, fileVersionMs & 0xFFFF);
  bool accepted = exportsGetReadingString;
  if (!accepted && language == kTraditional) {
    for (uint32_t v : {Version(4, 2), Version(4, 3), Version(4, 4), Version(5, 0),
                       Version(5, 1), Version(5, 2), Version(6, 0)})
      accepted = accepted || version == v;
  } else if (!accepted && language == kSimplified) {
    for (uint32_t v : {Version(4, 1), Version(4, 2), Version(5, 3)})
      accepted = accepted || version == v;
  }
  return accepted ? (version | language) : 0;
}

// The recognised ids fall into two groups with their own data values. An imeId of 0 matches
// neither, because each listed id carries a language.
bool IsPrivateNotifyHandled(uint32_t imeId, uint32_t data) {
  const uint32_t oldStyle[] = {Version(4, 1) | kSimplified, Version(4, 2) | kTraditional,
                               Version(4, 2) | kSimplified, Version(4, 3) | kTraditional,
                               Version(4, 4) | kTraditional};
  const uint32_t newStyle[] = {Version(5, 0) | kTraditional, Version(5, 1) | kTraditional,
                               Version(5, 2) | kTraditional, Version(5, 3) | kSimplified,
                               Version(6, 0) | kTraditional};
  for (uint32_t id : oldStyle) {
    if (imeId == id) return data == 1 || data == 2;
  }
  for (uint32_t id : newStyle) {
    if (imeId == id) return data == 16 || data == 17 || data == 26 || data == 27 || data == 28;
  }
  return false;
}

bool BuildSystemLibraryPath(const char* systemDir, const char* fileName, char* out,
                            size_t outSize) {
  if (out == nullptr || outSize == 0) return false;
  out[0] = '\0';
  if (systemDir == nullptr || fileName == nullptr || systemDir[0] == '\0') return false;
  if (fileName[0] == '\0' || std::strcmp(fileName, ".") == 0 || std::strcmp(fileName, "..") == 0)
    return false;
  if (std::strpbrk(fileName, "\\/:") != nullptr) return false;
  const size_t dirLength = std::strlen(systemDir);
  // systemDir is known to be non-empty here, so dirLength - 1 cannot wrap.
  const bool needSeparator = systemDir[dirLength - 1] != '\\';
  const size_t total = dirLength + (needSeparator ? 1 : 0) + std::strlen(fileName);
  // The extra byte is the terminator; out is still "" when this fails.
  if (total + 1 > outSize) return false;
  std::memcpy(out, systemDir, dirLength);
  size_t pos = dirLength;
  if (needSeparator) out[pos++] = '\\';
  std::memcpy(out + pos, fileName, std::strlen(fileName) + 1);
  return true;
}

size_t ExtractCandidatePage(const uint8_t* buffer, size_t bufferSize, bool wide,
                            CandidateRef* refs, size_t maxRefs) {
  if (buffer == nullptr || bufferSize < sizeof(CandidateListHeader)) return 0;
  CandidateListHeader header;
  std::memcpy(&header, buffer, sizeof(header));
  // The list may claim less than the buffer holds, never more.
  size_t size = bufferSize;
  if (header.size < size) size = header.size;
  // 64-bit arithmetic keeps pageStart + pageSize from wrapping. With pageStart 9, pageSize 9 and
  // count 12 the loop covers 9 to 11.
  const uint64_t pageEnd64 = uint64_t(header.pageStart) + header.pageSize;
  const uint64_t last = pageEnd64 < header.count ? pageEnd64 : header.count;
  size_t found = 0;
  for (uint64_t i = header.pageStart; i < last && found < maxRefs; ++i) {
    // Offsets are 4 bytes each after the 24-byte header, so candidate 9 has its offset at byte 60.
    const uint64_t slot = sizeof(CandidateListHeader) + i * 4;
    if (slot + 4 > size) break;  // no more offsets inside the buffer
    const size_t offset = ReadU32(buffer + slot);
    if (offset >= size) continue;
    size_t end = offset;
    if (wide) {
      while (end + 1 < size && (buffer[end] != 0 || buffer[end + 1] != 0)) end += 2;
      // Without a terminator the string ends at the last whole unit: offset 100 and size 105 give
      // 4 bytes.
      if (end + 1 >= size) end = offset + ((size - offset) & ~size_t(1));
    } else {
      while (end < size && buffer[end] != 0) ++end;
    }
    refs[found++] = {offset, end - offset};
  }
  return found;
}

}  // namespace ImeRules
