/*
 * Routes a window's input-method messages to the shared g_imeState and copies the resulting text
 * into the field's own buffer. On messages that change the text, OnMessage lets g_imeState take in
 * the message first and calls UpdateText afterwards; a language change reverses that order.
 * Committed and composed text live in g_imeState, and text and length are rebuilt from them on
 * each update.
 */
#include "core/services/ImeEdit.h"

#include <cstring>
#include <string>

#include "core/services/ImeRules.h"
#include "core/services/ImeState.h"
#include "core/services/TextLayout.h"

CImeEdit::CImeEdit()
    : length(0), text{}, reserved(0), maxLength(static_cast<int>(ImeRules::kEditBytes)), mode(2),
      imeWindow(nullptr) {}

CImeEdit::~CImeEdit() = default;

void CImeEdit::ResetMode(HWND) { mode = 2; }

int CImeEdit::OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A null window leaves the last one in place for UpdateText.
  if (window != nullptr) imeWindow = window;
  switch (message) {
    case WM_INPUTLANGCHANGE:
      // Runs before the state switches code page and clears the composition, so the text is still
      // converted with the old code page.
      UpdateText(mode);
      g_imeState.OnInputLanguageChange(window, wParam, reinterpret_cast<HKL>(lParam));
      return 1;
    case WM_CHAR:
      g_imeState.OnChar(static_cast<UINT>(wParam), mode);
      UpdateText(mode);
      return 1;
    case WM_IME_STARTCOMPOSITION:
      return 2;
    case WM_IME_COMPOSITION:
      if (!g_imeState.OnComposition(window, wParam, lParam)) return 1;
      UpdateText(mode);
      return 2;
    case WM_IME_ENDCOMPOSITION:
      if (!g_imeState.OnEndComposition()) return 1;
      UpdateText(mode);
      return 2;
    case WM_IME_NOTIFY:
      if (!g_imeState.OnNotify(window, wParam, lParam)) {
        mode = 2;
        return 1;
      }
      UpdateText(mode);
      return 2;
    default:
      return 1;
  }
}

void CImeEdit::UpdateText(int) {
  // The limits are kept through the window's input context and in the state's
  // own text; no key presses are faked, since those would reach whichever window
  // has the focus.
  g_imeState.EnforceEditLimits(imeWindow != nullptr ? imeWindow : GetFocus());

  char result[ImeRules::kConvertBytes];
  char composition[ImeRules::kConvertBytes];
  const int resultBytes = g_imeState.GetResultString(result, sizeof(result));
  const int compositionBytes = g_imeState.GetCompositionString(composition, sizeof(composition));
  std::string all(result, static_cast<size_t>(resultBytes));
  all.append(composition, static_cast<size_t>(compositionBytes));
  if (all.empty()) {
    text[0] = '\0';
    length = 0;
    return;
  }
  TextList chunks;
  SplitTextByLength(all.c_str(), static_cast<int>(sizeof(text)), chunks);
  const std::string first = chunks.empty() ? std::string() : chunks.front();
  // At most 99 bytes are copied, so the terminator at text[copied] stays inside the 100-byte
  // array.
  const size_t copied = first.size() < sizeof(text) - 1 ? first.size() : sizeof(text) - 1;
  std::memcpy(text, first.data(), copied);
  text[copied] = '\0';
  length = static_cast<int>(copied);
}
