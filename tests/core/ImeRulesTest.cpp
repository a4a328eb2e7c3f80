/*
 * Checks the ImeRules functions on plain numbers, strings and byte buffers, so no window or input
 * method takes part. The tests go from language ids to character sets and code pages, from layout,
 * file name and version to an input-method id, and from such ids to the private notifications they
 * handle. Library names are joined to a folder or refused. The candidate tests build lists in
 * memory, damage some of them, and check the offsets and byte lengths that come back.
 */
#include "core/services/ImeRules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace ImeRules;

namespace {

// The primary language fills the low 10 bits and the sublanguage sits above them: Lang(5, 2) is 5
// | 0x0800 = 0x0805.
uint16_t Lang(uint16_t primary, uint16_t sub) { return static_cast<uint16_t>(primary | (sub << 10)); }

}  // namespace

TEST(ImeCodePages, LanguageTable) {
  struct Case {
    uint16_t language;
    uint32_t charSet;
    uint32_t codePage;
  } cases[] = {
      {0x0412, 129, 949},   // Korean
      {0x0419, 204, 1251},  // Russian
      {0x0407, 0, 1252},    // German
      {0x0409, 0, 1252},    // English
      {0x0401, 178, 1256},  // Arabic
      {0x0402, 204, 1251},  // Bulgarian
      {0x0422, 204, 1251},  // Ukrainian
      {0x0423, 204, 1251},  // Belarusian
      {0x0404, 136, 950},   // Chinese, traditional
      {0x0804, 134, 936},   // Chinese, simplified
      {0x0C04, 0, 1252},    // Chinese, Hong Kong: any other sublanguage
      {0x1004, 0, 1252},    // Chinese, Singapore
      {0x0408, 161, 1253},  // Greek
      {0x040D, 177, 1255},  // Hebrew
      {0x0411, 128, 932},   // Japanese
      {0x041E, 222, 874},   // Thai
      {0x041F, 162, 1254},  // Turkish
      {0x0425, 186, 1257}, {0x0426, 186, 1257}, {0x0427, 186, 1257},  // Baltic
  };
  // The Chinese rows share primary id 4, so the sublanguage has to decide there: 0x0404 gives 950,
  // 0x0804 gives 936 and 0x0C04 falls back to 1252.
  for (const Case& c : cases) {
    EXPECT_EQ(CharSetForLanguage(c.language), c.charSet) << std::hex << c.language;
    EXPECT_EQ(CodePageForLanguage(c.language), c.codePage) << std::hex << c.language;
  }
  // The Central European ids of the table, with any sublanguage.
  for (uint16_t primary : {5, 14, 21, 24, 26, 27, 36, 47}) {
    EXPECT_EQ(CodePageForLanguage(Lang(primary, 1)), 1250u) << primary;
    EXPECT_EQ(CodePageForLanguage(Lang(primary, 2)), 1250u) << primary;
  }
}

TEST(ImeIds, KnownChineseInputMethods) {
  struct Case {
    uint32_t layout;
    const char* file;
    // Major version in the high word, minor in the low word. An accepted id is major, minor and
    // the low word of the layout: 0x00050001 with layout 0xE0090404 gives 0x05010404.
    uint32_t versionMs;
    // When true, an unlisted file and version are accepted too, but the layout must still be a
    // listed one, as the last row shows.
    bool readingExport;
    uint32_t imeId;
  } cases[] = {
      {0xE0080404, "TINTLGNT.IME", 0x00040002, false, 0x04020404},
      {0xE0080404, "tintlgnt.ime", 0x00060000, false, 0x06000404},  // case ignored
      {0xE0090404, "CINTLGNT.IME", 0x00050001, false, 0x05010404},
      {0xE0080404, "MSTCIPHA.IME", 0x00040001, false, 0},           // 4.1 not traditional
      {0xE00E0804, "PINTLGNT.IME", 0x00040001, false, 0x04010804},
      {0xE00E0804, "MSSCIPYA.IME", 0x00050003, false, 0x05030804},
      {0xE00E0804, "MSSCIPYA.IME", 0x00050000, false, 0},           // 5.0 not simplified
      {0xE00E0804, "OTHER.IME", 0x00050003, false, 0},              // unknown file
      {0xE00E0804, "OTHER.IME", 0x00090007, true, 0x09070804},      // reading export: any
      {0xE0010411, "TINTLGNT.IME", 0x00040002, false, 0},           // not a listed layout
      {0x04040404, "TINTLGNT.IME", 0x00040002, true, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AcceptImeVersion(c.layout, c.file, c.versionMs, c.readingExport), c.imeId)
        << std::hex << c.layout << " " << c.file << " " << c.versionMs;
  }
}

TEST(ImeIds, PrivateNotifications) {
  EXPECT_TRUE(IsPrivateNotifyHandled(0x04020404, 1));
  EXPECT_TRUE(IsPrivateNotifyHandled(0x04010804, 2));
  EXPECT_FALSE(IsPrivateNotifyHandled(0x04020404, 16));
  // 5.3 simplified and 6.0 traditional answer to the same five codes, while the 4.2 id above takes
  // 1 and refuses 16.
  for (uint32_t data : {16u, 17u, 26u, 27u, 28u}) {
    EXPECT_TRUE(IsPrivateNotifyHandled(0x05030804, data));
    EXPECT_TRUE(IsPrivateNotifyHandled(0x06000404, data));
  }
  EXPECT_FALSE(IsPrivateNotifyHandled(0x05030804, 1));
  EXPECT_FALSE(IsPrivateNotifyHandled(0, 1));
  EXPECT_FALSE(IsPrivateNotifyHandled(0x06000804, 16));  // 6.0 simplified is not listed
}

TEST(ImeLibraryPath, OnlyPlainNamesInTheSystemFolder) {
  char out[64];
  ASSERT_TRUE(BuildSystemLibraryPath("C:\\windows\\system32", "MSSCIPYA.IME", out, sizeof(out)));
  EXPECT_STREQ(out, "C:\\windows\\system32\\MSSCIPYA.IME");
  ASSERT_TRUE(BuildSystemLibraryPath("C:\\", "a.ime", out, sizeof(out)));
  EXPECT_STREQ(out, "C:\\a.ime");
  for (const char* bad : {"", ".", "..", "..\\evil.dll", "sub/evil.ime", "D:evil.ime",
                          "\\\\server\\share\\x.ime", "C:\\temp\\x.ime"}) {
    // Filled beforehand so that the empty string below proves that a refusal clears the buffer.
    std::strcpy(out, "junk");
    EXPECT_FALSE(BuildSystemLibraryPath("C:\\windows\\system32", bad, out, sizeof(out))) << bad;
    EXPECT_STREQ(out, "") << bad;
  }
  EXPECT_FALSE(BuildSystemLibraryPath("", "x.ime", out, sizeof(out)));
  EXPECT_FALSE(BuildSystemLibraryPath(nullptr, "x.ime", out, sizeof(out)));
  // A path that does not fit is refused, never cut.
  char tiny[12];
  // Needs 10 + 1 + 8 characters and a terminator, 20 bytes against the 12 of tiny.
  EXPECT_FALSE(BuildSystemLibraryPath("C:\\windows", "long.ime", tiny, sizeof(tiny)));
}

namespace {

// Builds a CANDIDATELIST buffer the way an input method does.
std::vector<uint8_t> CandidateBuffer(const std::vector<std::u16string>& items, uint32_t pageStart,
                                     uint32_t pageSize) {
  // Room for the offsets is reserved first because they count from the start of the buffer: with
  // three items the first string begins at 24 + 12 = 36.
  const size_t headerBytes = sizeof(CandidateListHeader) + 4 * items.size();
  std::vector<uint8_t> buf(headerBytes);
  std::vector<uint32_t> offsets;
  for (const auto& s : items) {
    offsets.push_back(static_cast<uint32_t>(buf.size()));
    for (char16_t ch : s) {
      buf.push_back(static_cast<uint8_t>(ch & 0xFF));
      buf.push_back(static_cast<uint8_t>(ch >> 8));
    }
    buf.push_back(0);
    buf.push_back(0);
  }
  // The total size and the offsets are known only once the strings are in place, so both are
  // copied over the reserved zeros last.
  CandidateListHeader h{static_cast<uint32_t>(buf.size()), 1, static_cast<uint32_t>(items.size()),
                        0, pageStart, pageSize};
  std::memcpy(buf.data(), &h, sizeof(h));
  std::memcpy(buf.data() + sizeof(h), offsets.data(), 4 * offsets.size());
  return buf;
}

}  // namespace

TEST(ImeCandidates, PageOfTheList) {
  std::vector<std::u16string> items;
  // Item i has i + 1 characters, so a byte length tells which item came back: refs[0] is item 9
  // with 20 bytes, refs[2] is item 11 with 24. Terminators are not counted.
  for (int i = 0; i < 12; ++i) items.push_back(std::u16string(static_cast<size_t>(i + 1), u'\xAC00'));
  auto buf = CandidateBuffer(items, 9, 9);
  CandidateRef refs[16];
  // Page 9..17 is cut at the count of 12.
  ASSERT_EQ(ExtractCandidatePage(buf.data(), buf.size(), true, refs, 16), 3u);
  EXPECT_EQ(refs[0].bytes, 20u);
  EXPECT_EQ(refs[2].bytes, 24u);
  EXPECT_EQ(buf[refs[0].offset], 0x00);
  EXPECT_EQ(buf[refs[0].offset + 1], 0xAC);
  buf = CandidateBuffer(items, 0, 9);
  EXPECT_EQ(ExtractCandidatePage(buf.data(), buf.size(), true, refs, 16), 9u);
  EXPECT_EQ(ExtractCandidatePage(buf.data(), buf.size(), true, refs, 4), 4u);
}

TEST(ImeCandidates, MalformedListsStayInsideTheBuffer) {
  auto buf = CandidateBuffer({u"ab", u"cd", u"ef"}, 0, 3);
  CandidateRef refs[8];
  // Claimed count and page far beyond the offsets present.
  CandidateListHeader h;
  std::memcpy(&h, buf.data(), sizeof(h));
  // Four bytes per offset times this count does not fit in 32 bits, so a bounds check in 32-bit
  // arithmetic would wrap.
  h.count = 0xFFFFFFFF;
  h.pageSize = 0xFFFFFFFF;
  std::memcpy(buf.data(), &h, sizeof(h));
  size_t n = ExtractCandidatePage(buf.data(), buf.size(), true, refs, 8);
  ASSERT_LE(n, 8u);
  for (size_t i = 0; i < n; ++i) EXPECT_LE(refs[i].offset + refs[i].bytes, buf.size());

  // An offset pointing outside the buffer is dropped.
  auto bad = CandidateBuffer({u"ab", u"cd"}, 0, 2);
  const uint32_t outside = 5000;
  std::memcpy(bad.data() + sizeof(CandidateListHeader), &outside, 4);
  n = ExtractCandidatePage(bad.data(), bad.size(), true, refs, 8);
  // The dropped entry leaves no gap: the second string moves into refs[0].
  ASSERT_EQ(n, 1u);
  EXPECT_EQ(refs[0].bytes, 4u);

  // The last string without terminator ends at the buffer's end.
  auto cut = CandidateBuffer({u"abc"}, 0, 1);
  // The 36-byte buffer shrinks to 33 and the string starts at 28. Of the 5 bytes left only two
  // whole characters count, hence 4 bytes below.
  cut.resize(cut.size() - 3);  // drop the terminator and half a character
  n = ExtractCandidatePage(cut.data(), cut.size(), true, refs, 8);
  ASSERT_EQ(n, 1u);
  EXPECT_EQ(refs[0].bytes, 4u);
  // Byte strings: the same rules.
  const uint8_t narrow[] = {24 + 4, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,
                            0,      0, 0, 0, 1, 0, 0, 0, 28, 0, 0, 0};
  // The only offset is 28, equal to the buffer size, so it points just past the last byte and
  // gives no entry.
  EXPECT_EQ(ExtractCandidatePage(narrow, sizeof(narrow), false, refs, 8), 0u);
  EXPECT_EQ(ExtractCandidatePage(narrow, 10, false, refs, 8), 0u);
  EXPECT_EQ(ExtractCandidatePage(nullptr, 0, true, refs, 8), 0u);
}

TEST(ImeCandidates, ArbitraryBytesNeverLeadOutsideTheBuffer) {
  // Candidate lists come from whatever input method is installed: any bytes at
  // all must give references inside the buffer.
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short periods, and the callers take small
    // remainders, so the low byte is dropped.
    return seed >> 8;
  };
  CandidateRef refs[32];
  for (int round = 0; round < 20000; ++round) {
    std::vector<uint8_t> buf(next() % 200);
    for (auto& b : buf) b = static_cast<uint8_t>(next() % 4 == 0 ? 0 : next());
    if (buf.size() >= sizeof(CandidateListHeader)) {
      // Keep the counts small often enough to reach the strings.
      CandidateListHeader h;
      std::memcpy(&h, buf.data(), sizeof(h));
      if (round % 2 == 0) {
        h.count = next() % 12;
        h.pageStart = next() % 4;
        h.pageSize = next() % 12;
      }
      if (round % 3 == 0) h.size = static_cast<uint32_t>(buf.size());
      std::memcpy(buf.data(), &h, sizeof(h));
      // In four rounds of five every whole slot after the header becomes an offset from 0 to size
      // + 7, which mixes offsets inside the buffer with some at or past its end.
      for (size_t slot = sizeof(h); round % 5 != 0 && slot + 4 <= buf.size(); slot += 4) {
        const uint32_t off = static_cast<uint32_t>(next() % (buf.size() + 8));
        std::memcpy(buf.data() + slot, &off, 4);
      }
    }
    for (bool wide : {true, false}) {
      const size_t n = ExtractCandidatePage(buf.data(), buf.size(), wide, refs, 32);
      ASSERT_LE(n, 32u);
      for (size_t i = 0; i < n; ++i) {
        // Strictly below, even for an empty string; only the end of a string may equal the buffer
        // size.
        ASSERT_LT(refs[i].offset, buf.size());
        ASSERT_LE(refs[i].offset + refs[i].bytes, buf.size());
        if (wide) {
          ASSERT_EQ(refs[i].bytes % 2, 0u);
        }
      }
    }
  }
}
