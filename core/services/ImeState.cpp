/*
 * Gathers the committed, composed, reading and candidate texts of the input method. Committed and
 * composed text are held as UTF-16 and leave as bytes of the current code page through
 * GetResultString and GetCompositionString. OnInputLanguageChange sets the code page, candidate
 * format, imeId and library that the other handlers depend on. OnChar and OnComposition feed the
 * committed text, OnNotify refreshes candidates and reading text, and EnforceEditLimits trims what
 * has gathered.
 */
#include "core/services/ImeState.h"

#include <cstring>

#include "core/services/ImeRules.h"

// Every CImeEdit works on this one object, so two fields would draw on the same text.
CImeState g_imeState;

namespace {

// The window's input context, released when the scope ends.
class InputContext {
 public:
  // A null window gives a null context, which callers test through get(); nothing is released
  // then.
  explicit InputContext(HWND w) : window(w), context(w ? ImmGetContext(w) : nullptr) {}
  ~InputContext() {
    if (context != nullptr) ImmReleaseContext(window, context);
  }
  HIMC get() const { return context; }

 private:
  HWND window;
  HIMC context;
};

// Asks for the size first, then reads. Sizes are in bytes even for the wide call, so 6 bytes make
// 3 characters; zero and the negative error codes both give an empty string.
std::wstring ReadCompositionString(HIMC context, DWORD index) {
  const LONG bytes = ImmGetCompositionStringW(context, index, nullptr, 0);
  if (bytes <= 0) return std::wstring();
  std::wstring text(static_cast<size_t>(bytes) / sizeof(wchar_t), L'\0');
  const LONG read = ImmGetCompositionStringW(context, index, &text[0], bytes);
  text.resize(read > 0 ? static_cast<size_t>(read) / sizeof(wchar_t) : 0);
  return text;
}

// Removes the last character, a surrogate pair as one.
void DropLastCharacter(std::wstring& text) {
  if (text.empty()) return;
  text.pop_back();
  if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) text.pop_back();
}

template <class Fn>
Fn Lookup(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Full path of an input method's file in the system folder, or "" when the name
// is not a plain file name.
bool SystemFilePath(const char* fileName, char* out, size_t outSize) {
  char systemDir[MAX_PATH];
  const UINT length = GetSystemDirectoryA(systemDir, sizeof(systemDir));
  // A length of at least the buffer size means the path did not fit, and the buffer then holds no
  // usable path.
  if (length == 0 || length >= sizeof(systemDir)) return false;
  return ImeRules::BuildSystemLibraryPath(systemDir, fileName, out, outSize);
}

}  // namespace

CImeState::CImeState()
    : targetStart(0), targetEnd(0), keyboardLayout(nullptr), languageId(0), codePage(1252),
      unicodeCandidates(0), imeId(0), imeFileVersion(0), imeOpen(0), imeLibrary(nullptr),
      getReadingString(nullptr), showReadingWindow(nullptr), candidateScratch{},
      pendingLeadByte(0), enforcingLimits(false) {}

CImeState::~CImeState() {
  if (imeLibrary != nullptr) FreeLibrary(imeLibrary);
}

// Order matters: the code page comes from languageId, and DetermineImeId must run before
// LoadImeLibrary, which replaces the getReadingString pointer it looks at. resultText survives the
// switch and is converted with the new code page from then on.
void CImeState::OnInputLanguageChange(HWND window, WPARAM, HKL layout) {
  keyboardLayout = layout;
  languageId = LOWORD(reinterpret_cast<ULONG_PTR>(layout));
  codePage = ImeRules::CodePageForLanguage(languageId);
  // A pending lead byte belongs to the old code page and cannot be paired with a byte of the new
  // one.
  pendingLeadByte = 0;
  compositionText.clear();
  unicodeCandidates = (ImmGetProperty(layout, IGP_PROPERTY) & IME_PROP_UNICODE) ? 1 : 0;
  DetermineImeId(layout);
  LoadImeLibrary(window, layout);
}

// Each early return leaves imeId at 0, and then IMN_PRIVATE is never reported as handled.
void CImeState::DetermineImeId(HKL layout) {
  imeId = 0;
  const DWORD layoutValue = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(layout));
  if (!ImeRules::IsKnownImeLayout(layoutValue)) return;
  char fileName[MAX_PATH] = "";
  if (ImmGetIMEFileNameA(layout, fileName, sizeof(fileName) - 1) == 0) return;
  // The reading-string export of the input method loaded for the previous layout
  // makes any version acceptable.
  const bool readingExport = getReadingString != nullptr;
  if (!readingExport && !ImeRules::IsKnownImeFile(fileName)) return;
  char path[MAX_PATH + 16];
  if (!SystemFilePath(fileName, path, sizeof(path))) return;
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &handle);
  if (size == 0) return;
  std::vector<BYTE> info(size);
  if (!GetFileVersionInfoA(path, 0, size, info.data())) return;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedSize = 0;
  // fixed points into info, so it is valid only while that vector lives.
  if (!VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedSize) ||
      fixed == nullptr || fixedSize < sizeof(VS_FIXEDFILEINFO))
    return;
  imeId = ImeRules::AcceptImeVersion(layoutValue, fileName, fixed->dwFileVersionMS, readingExport);
  if (imeId != 0) imeFileVersion = LOWORD(fixed->dwFileVersionLS);
}

void CImeState::LoadImeLibrary(HWND window, HKL layout) {
  // Both function pointers lead into this library, so they are cleared together with it before
  // anything can return early.
  if (imeLibrary != nullptr) FreeLibrary(imeLibrary);
  imeLibrary = nullptr;
  getReadingString = nullptr;
  showReadingWindow = nullptr;
  char fileName[MAX_PATH] = "";
  if (ImmGetIMEFileNameA(layout, fileName, sizeof(fileName) - 1) == 0) return;
  // Input methods live in the system folder; a bare name would also find a
  // library of the same name in the working folder.
  char path[MAX_PATH + 16];
  if (!SystemFilePath(fileName, path, sizeof(path))) return;
  imeLibrary = LoadLibraryA(path);
  if (imeLibrary == nullptr) return;
  getReadingString = Lookup<GetReadingStringFn>(imeLibrary, "GetReadingString");
  showReadingWindow = Lookup<ShowReadingWindowFn>(imeLibrary, "ShowReadingWindow");
  if (showReadingWindow != nullptr) {
    InputContext context(window);
    // FALSE hides the input method's own reading window; RefreshReadingText fetches the reading
    // text where GetReadingString is exported.
    if (context.get() != nullptr) showReadingWindow(context.get(), FALSE);
  }
}

// Returns true even without a context, so CImeEdit::OnMessage goes on to UpdateText. The
// composition is replaced because the input method delivers it whole, while results are appended
// to the text committed so far.
bool CImeState::OnComposition(HWND window, WPARAM, LPARAM flags) {
  InputContext context(window);
  if (context.get() == nullptr) return true;
  if (flags & GCS_COMPSTR) compositionText = ReadCompositionString(context.get(), GCS_COMPSTR);
  if (flags & GCS_RESULTSTR) resultText += ReadCompositionString(context.get(), GCS_RESULTSTR);
  if (flags & GCS_COMPATTR) {
    const LONG bytes = ImmGetCompositionStringW(context.get(), GCS_COMPATTR, nullptr, 0);
    std::vector<BYTE> attributes(bytes > 0 ? static_cast<size_t>(bytes) : 0);
    const LONG read = attributes.empty()
                          ? 0
                          : ImmGetCompositionStringW(context.get(), GCS_COMPATTR,
                                                     attributes.data(), bytes);
    const int count = read > 0 ? static_cast<int>(read) : 0;
    // Attributes hold one byte per character. The target is the first run of equal target
    // attributes: for input, converted target, converted target, input the range is 1 to 3, end
    // excluded.
    int start = 0;
    while (start < count && attributes[start] != ATTR_TARGET_CONVERTED &&
           attributes[start] != ATTR_TARGET_NOTCONVERTED)
      ++start;
    // Without a target, start equals count, the range is empty and attributes[start] is not read.
    int end = start;
    while (end < count && attributes[end] == attributes[start]) ++end;
    targetStart = start;
    targetEnd = end;
  }
  return true;
}

bool CImeState::OnEndComposition() {
  compositionText.clear();
  readingText.clear();
  targetStart = 0;
  targetEnd = 0;
  return true;
}

// False makes CImeEdit::OnMessage reset its mode and pass the message on.
bool CImeState::OnNotify(HWND window, WPARAM command, LPARAM data) {
  switch (command) {
    case IMN_OPENCANDIDATE:
    case IMN_CHANGECANDIDATE:
      ReadCandidates(window);
      return true;
    case IMN_CLOSECANDIDATE:
      candidates.clear();
      candidateBuffer.clear();
      return true;
    case IMN_SETCONVERSIONMODE:
    case IMN_SETOPENSTATUS: {
      InputContext context(window);
      imeOpen = context.get() != nullptr && ImmGetOpenStatus(context.get()) ? 1 : 0;
      return false;
    }
    case IMN_PRIVATE:
      // The reading text is refreshed for any private data, before the imeId decides whether the
      // message counts as handled.
      RefreshReadingText(window);
      return ImeRules::IsPrivateNotifyHandled(imeId, static_cast<DWORD>(data));
    default:
      return false;
  }
}

std::string CImeState::ConvertCandidate(const wchar_t* text, size_t units) {
  // At most 256 bytes: a longer candidate keeps as many whole characters as fit.
  char* scratch = candidateScratch[0];
  const int size = static_cast<int>(sizeof(candidateScratch[0]));
  int count = static_cast<int>(units);
  // WideCharToMultiByte returns 0 when the text does not fit, so one unit is dropped and the call
  // repeated: 300 one-byte characters succeed at 256, after 44 failures.
  while (count > 0) {
    const int bytes = WideCharToMultiByte(codePage, 0, text, count, scratch, size, nullptr, nullptr);
    if (bytes > 0) return std::string(scratch, static_cast<size_t>(bytes));
    --count;
  }
  return std::string();
}

void CImeState::ReadCandidates(HWND window) {
  InputContext context(window);
  if (context.get() == nullptr) return;
  const DWORD size = unicodeCandidates ? ImmGetCandidateListW(context.get(), 0, nullptr, 0)
                                       : ImmGetCandidateListA(context.get(), 0, nullptr, 0);
  candidates.clear();
  if (size == 0) return;
  candidateBuffer.assign(size, 0);
  auto* list = reinterpret_cast<CANDIDATELIST*>(candidateBuffer.data());
  const DWORD read = unicodeCandidates ? ImmGetCandidateListW(context.get(), 0, list, size)
                                       : ImmGetCandidateListA(context.get(), 0, list, size);
  if (read == 0) return;
  ImeRules::CandidateRef refs[64];
  const size_t count = ImeRules::ExtractCandidatePage(
      candidateBuffer.data(), read < size ? read : size, unicodeCandidates != 0, refs, 64);
  for (size_t i = 0; i < count; ++i) {
    const BYTE* start = candidateBuffer.data() + refs[i].offset;
    if (unicodeCandidates) {
      std::wstring wide(refs[i].bytes / 2, L'\0');
      if (!wide.empty()) std::memcpy(&wide[0], start, wide.size() * 2);
      candidates.push_back(ConvertCandidate(wide.data(), wide.size()));
    } else {
      const size_t bytes = refs[i].bytes < 256 ? refs[i].bytes : 256;
      candidates.emplace_back(reinterpret_cast<const char*>(start), bytes);
    }
  }
}

void CImeState::RefreshReadingText(HWND window) {
  if (getReadingString == nullptr) return;
  InputContext context(window);
  if (context.get() == nullptr) return;
  INT errorIndex = 0;
  BOOL vertical = FALSE;
  UINT maxLength = 0;
  // A null buffer asks for the length only. When none or more than 256 characters are reported,
  // the old reading text is dropped.
  const UINT length = getReadingString(context.get(), 0, nullptr, &errorIndex, &vertical, &maxLength);
  if (length == 0 || length > 256) {
    readingText.clear();
    return;
  }
  std::wstring text(length, L'\0');
  const UINT read = getReadingString(context.get(), length, &text[0], &errorIndex, &vertical, &maxLength);
  text.resize(read <= length ? read : length);
  readingText = text;
}

// In code page 932, 0x82 is stored and waits; the following 0xA0 is then converted with it into
// one character. Backspace removes a character, and carriage return or line feed empties the
// committed text.
bool CImeState::OnChar(UINT character, int) {
  const BYTE byte = static_cast<BYTE>(character & 0xFF);
  if (byte == 8) {
    DropLastCharacter(resultText);
  } else if (byte == 13 || byte == 10) {
    resultText.clear();
  } else if (byte < 32) {
    // other control characters are swallowed
  } else if (pendingLeadByte == 0 && IsDBCSLeadByteEx(codePage, byte)) {
    // An ANSI window receives a double-byte character as two messages.
    pendingLeadByte = byte;
    // Leaves before the reset below, which would drop the stored byte.
    return true;
  } else {
    char bytes[2];
    int count = 0;
    if (pendingLeadByte != 0) bytes[count++] = static_cast<char>(pendingLeadByte);
    bytes[count++] = static_cast<char>(byte);
    wchar_t wide[2];
    const int units = MultiByteToWideChar(codePage, 0, bytes, count, wide, 2);
    resultText.append(wide, units > 0 ? static_cast<size_t>(units) : 0);
  }
  pendingLeadByte = 0;
  return true;
}

int CImeState::Convert(const std::wstring& text, char* out, int size) const {
  if (out == nullptr || size <= 0) return 0;
  out[0] = '\0';
  if (text.empty()) return 0;
  const int length = static_cast<int>(text.size());
  const int needed = WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  // needed leaves out the terminator, so it must be below size: a 256-byte buffer takes 255 bytes.
  // A longer text gives "" and 0, not a shortened text.
  if (needed <= 0 || needed >= size) return 0;
  WideCharToMultiByte(codePage, 0, text.data(), length, out, needed, nullptr, nullptr);
  out[needed] = '\0';
  return needed;
}

// The edit limits count bytes of the current code page: two kanji in 932 are 4.
int CImeState::ByteLength(const std::wstring& text) const {
  if (text.empty()) return 0;
  return WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                             nullptr, nullptr);
}

int CImeState::GetResultString(char* out, int size) const { return Convert(resultText, out, size); }

int CImeState::GetCompositionString(char* out, int size) const {
  return Convert(compositionText, out, size);
}

void CImeState::ClearComposition() {
  resultText.clear();
  compositionText.clear();
  readingText.clear();
  candidates.clear();
  candidateBuffer.clear();
  pendingLeadByte = 0;
}

void CImeState::EnforceEditLimits(HWND window, size_t commitBytes, size_t takeBackBytes) {
  // Committing or changing the composition makes the input method send its
  // messages back at once, which lands here again: one pass at a time.
  if (enforcingLimits) return;
  enforcingLimits = true;
  InputContext context(window);
  if (static_cast<size_t>(ByteLength(compositionText)) >= commitBytes &&
      context.get() != nullptr) {
    ImmNotifyIME(context.get(), NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
  }
  bool compositionCut = false;
  // Lengths are measured anew on each pass. With takeBackBytes 80 and code page 932, 39 committed
  // and 1 composed double-byte characters make 80, so the composed one goes and 78 bytes remain.
  // The emptiness test ends the loop even when takeBackBytes is 0.
  while (static_cast<size_t>(ByteLength(resultText) + ByteLength(compositionText)) >=
             takeBackBytes &&
         (!resultText.empty() || !compositionText.empty())) {
    if (!compositionText.empty()) {
      DropLastCharacter(compositionText);
      compositionCut = true;
    } else {
      DropLastCharacter(resultText);
    }
  }
  if (compositionCut && context.get() != nullptr) {
    // Hands the shortened composition back so the input method does not go on with the longer one.
    // Messages this raises find enforcingLimits still set.
    ImmSetCompositionStringW(context.get(), SCS_SETSTR, compositionText.data(),
                             static_cast<DWORD>(compositionText.size() * sizeof(wchar_t)),
                             nullptr, 0);
  }
  enforcingLimits = false;
}
