// The one global state of the input method. The client draws its own text
// fields, so it collects the committed text, the composition and the candidate
// page of the active input method itself instead of letting Windows show them.
#pragma once

#include "core/services/WindowsHeaders.h"
#include <imm.h>

#include "core/services/ImeRules.h"

#include <string>
#include <vector>

class CImeState {
 public:
  CImeState();
  ~CImeState();
  CImeState(const CImeState&) = delete;
  CImeState& operator=(const CImeState&) = delete;

  // Also called at window creation with the current layout.
  void OnInputLanguageChange(HWND window, WPARAM wParam, HKL layout);
  bool OnComposition(HWND window, WPARAM wParam, LPARAM flags);
  bool OnEndComposition();
  bool OnNotify(HWND window, WPARAM command, LPARAM data);
  bool OnChar(UINT character, int mode);

  // The committed text and the composition in the input code page. When the
  // text needs more than size bytes (terminator included) nothing is written
  // (out is left empty) and 0 is returned; otherwise the number of bytes.
  int GetResultString(char* out, int size) const;
  int GetCompositionString(char* out, int size) const;
  void ClearComposition();

  // Keeps the committed and composed text within what an edit field can take:
  // a composition of commitBytes or more is committed through the window's input
  // context, and a text at takeBackBytes loses its last characters, in the
  // composition (told to the input method) or else in the committed text. The
  // defaults are the 100-byte edit field's limits.
  void EnforceEditLimits(HWND window, size_t commitBytes = ImeRules::kCommitCompositionBytes,
                         size_t takeBackBytes = ImeRules::kEditTakeBackBytes);

  // The candidate texts of the current page, in the input code page.
  const std::vector<std::string>& GetCandidates() const { return candidates; }

  std::wstring resultText;
  std::wstring compositionText;
  std::wstring readingText;  // kept, not displayed
  std::vector<BYTE> candidateBuffer;
  int targetStart;
  int targetEnd;
  HKL keyboardLayout;
  WORD languageId;
  UINT codePage;
  int unicodeCandidates;
  DWORD imeId;
  DWORD imeFileVersion;
  int imeOpen;

 private:
  typedef UINT(WINAPI* GetReadingStringFn)(HIMC, UINT, LPWSTR, PINT, BOOL*, PUINT);
  typedef BOOL(WINAPI* ShowReadingWindowFn)(HIMC, BOOL);

  void LoadImeLibrary(HWND window, HKL layout);
  void DetermineImeId(HKL layout);
  void ReadCandidates(HWND window);
  void RefreshReadingText(HWND window);
  int Convert(const std::wstring& text, char* out, int size) const;
  int ByteLength(const std::wstring& text) const;
  std::string ConvertCandidate(const wchar_t* text, size_t units);

  HMODULE imeLibrary;
  GetReadingStringFn getReadingString;
  ShowReadingWindowFn showReadingWindow;
  char candidateScratch[2][256];
  std::vector<std::string> candidates;
  BYTE pendingLeadByte;
  bool enforcingLimits;
};

extern CImeState g_imeState;
