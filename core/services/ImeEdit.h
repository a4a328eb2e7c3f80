// A 100-byte text field fed by the input-method messages of one window: typed
// characters, the committed text and the running composition become its text.
#pragma once

#include "core/services/WindowsHeaders.h"

class CImeEdit {
 public:
  CImeEdit();
  virtual ~CImeEdit();

  // 2 when the message was consumed, 1 when it goes on.
  int OnMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Rebuilds the text from the committed text and the composition, keeping both
  // within the field's limits.
  void UpdateText(int updateMode);
  void ResetMode(HWND window = nullptr);

  int length;
  char text[100];
  int reserved;
  int maxLength;
  int mode;

 private:
  // The window whose input-method messages feed the field: its input context is
  // the one to commit or shorten a composition through.
  HWND imeWindow;
};
