// The input-method edit field and state under Wine: code pages, typed text, the
// field's length rules and the system-folder loading of imm32.
#include "core/services/ImeEdit.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "core/services/ImeState.h"
#include "core/services/ImmLoader.h"

namespace {

CImeEdit* g_edit = nullptr;
int g_keyMessages = 0;

LRESULT CALLBACK EditWindowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) ++g_keyMessages;
  if (g_edit != nullptr && g_edit->OnMessage(w, msg, wp, lp) == 2) return 0;
  return DefWindowProcA(w, msg, wp, lp);
}

void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

HKL Layout(DWORD value) { return reinterpret_cast<HKL>(static_cast<ULONG_PTR>(value)); }

class ImeEditTest : public ::testing::Test {
 protected:
  // One window for the whole suite: creating a window with an input context is slow under Wine.
  static void SetUpTestSuite() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = EditWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "YvexImeEditTest";
    RegisterClassA(&wc);
    window = CreateWindowA("YvexImeEditTest", "yvex ime test", WS_OVERLAPPED | WS_VISIBLE, 0, 0,
                           200, 100, nullptr, nullptr, wc.hInstance, nullptr);
    SetForegroundWindow(window);
    SetFocus(window);
    Pump();
  }
  static void TearDownTestSuite() {
    DestroyWindow(window);
    window = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(window, nullptr);
    g_edit = &edit;
    g_keyMessages = 0;
    g_imeState.ClearComposition();
    g_imeState.OnEndComposition();
    Language(0x04090409);
  }
  void TearDown() override {
    g_edit = nullptr;
    g_imeState.ClearComposition();
  }

  int Send(UINT message, WPARAM wParam, LPARAM lParam = 0) {
    return edit.OnMessage(window, message, wParam, lParam);
  }
  void Type(const std::string& bytes) {
    for (unsigned char c : bytes) Send(WM_CHAR, c);
  }
  void Language(DWORD layout) {
    EXPECT_EQ(Send(WM_INPUTLANGCHANGE, 0, reinterpret_cast<LPARAM>(Layout(layout))), 1);
  }

  static HWND window;
  CImeEdit edit;
};

HWND ImeEditTest::window = nullptr;

TEST_F(ImeEditTest, StartsEmptyWithTheDefaultLimits) {
  CImeEdit fresh;
  EXPECT_EQ(fresh.length, 0);
  EXPECT_STREQ(fresh.text, "");
  EXPECT_EQ(fresh.maxLength, 100);
  EXPECT_EQ(fresh.mode, 2);
  fresh.mode = 4;
  fresh.ResetMode(window);
  EXPECT_EQ(fresh.mode, 2);
}

TEST_F(ImeEditTest, LayoutsGiveTheirCodePages) {
  struct Case {
    DWORD layout;
    UINT codePage;
  } cases[] = {{0x04120412, 949}, {0x04190419, 1251}, {0x04070407, 1252}, {0x04110411, 932},
               {0x08040804, 936}, {0x04040404, 950},  {0x04150415, 1250}, {0x041F041F, 1254}};
  for (const Case& c : cases) {
    Language(c.layout);
    EXPECT_EQ(g_imeState.codePage, c.codePage) << std::hex << c.layout;
    EXPECT_EQ(g_imeState.languageId, LOWORD(c.layout));
    EXPECT_EQ(g_imeState.keyboardLayout, Layout(c.layout));
    EXPECT_EQ(g_imeState.imeId, 0u);  // none of the known Chinese input methods
  }
}

TEST_F(ImeEditTest, TypedCharactersEditTheText) {
  Type("Hello");
  EXPECT_STREQ(edit.text, "Hello");
  EXPECT_EQ(edit.length, 5);
  EXPECT_EQ(g_imeState.resultText, L"Hello");
  Send(WM_CHAR, 8);  // Backspace takes the last character back
  EXPECT_STREQ(edit.text, "Hell");
  Send(WM_CHAR, 1);  // other control characters are swallowed
  Send(WM_CHAR, 27);
  EXPECT_STREQ(edit.text, "Hell");
  Send(WM_CHAR, 13);  // Enter empties the committed text
  EXPECT_STREQ(edit.text, "");
  EXPECT_EQ(edit.length, 0);
  Type("x");
  Send(WM_CHAR, 10);
  EXPECT_EQ(edit.length, 0);
  Send(WM_CHAR, 8);  // Backspace on an empty text does nothing
  EXPECT_EQ(edit.length, 0);
}

TEST_F(ImeEditTest, CharactersAreReadInTheInputCodePage) {
  Language(0x04190419);  // Russian: 0xC0 is CYRILLIC CAPITAL A
  Type("\xC0\xE1");
  EXPECT_EQ(g_imeState.resultText, L"\x0410\x0431");
  EXPECT_STREQ(edit.text, "\xC0\xE1");
  EXPECT_EQ(g_imeState.resultText.size(), 2u);
  Send(WM_CHAR, 13);
  Language(0x04120412);  // Korean: a double-byte character arrives as two messages
  Type("a\xB0\xA1");
  EXPECT_EQ(g_imeState.resultText, L"a\xAC00");
  EXPECT_STREQ(edit.text, "a\xB0\xA1");
  EXPECT_EQ(edit.length, 3);
  Send(WM_CHAR, 8);  // Backspace takes the whole character back
  EXPECT_STREQ(edit.text, "a");
}

TEST_F(ImeEditTest, TextStopsBelowTheTakeBackLimitWithoutFakedKeys) {
  Type(std::string(150, 'a'));
  // At 80 bytes the last character is taken back: the field keeps 79.
  EXPECT_EQ(edit.length, 79);
  EXPECT_EQ(std::string(edit.text), std::string(79, 'a'));
  EXPECT_EQ(g_imeState.resultText.size(), 79u);
  // The limit is kept inside the field: no key press was synthesised, so none
  // reaches the window that has the focus.
  Sleep(50);
  Pump();
  EXPECT_EQ(g_keyMessages, 0);
  // Double-byte characters: 39 whole characters (78 bytes), never half of one.
  Send(WM_CHAR, 13);
  Language(0x04120412);
  for (int i = 0; i < 60; ++i) Type("\xB0\xA1");
  EXPECT_EQ(edit.length, 78);
  EXPECT_EQ(g_imeState.resultText.size(), 39u);
}

TEST_F(ImeEditTest, ConvertedStringsNeverOverrunTheirBuffers) {
  Type("0123456789");
  char out[8] = "junk";
  EXPECT_EQ(g_imeState.GetResultString(out, sizeof(out)), 0);
  EXPECT_STREQ(out, "");
  char fits[11];
  EXPECT_EQ(g_imeState.GetResultString(fits, sizeof(fits)), 10);
  EXPECT_STREQ(fits, "0123456789");
  EXPECT_EQ(g_imeState.GetCompositionString(fits, sizeof(fits)), 0);
  EXPECT_STREQ(fits, "");
}

TEST_F(ImeEditTest, NotificationsWithoutAnInputMethod) {
  // Start of a composition is always the field's.
  EXPECT_EQ(Send(WM_IME_STARTCOMPOSITION, 0), 2);
  // Open-state changes pass on and put the mode back to 2.
  edit.mode = 3;
  EXPECT_EQ(Send(WM_IME_NOTIFY, IMN_SETOPENSTATUS), 1);
  EXPECT_EQ(edit.mode, 2);
  // A private notification of an unknown input method passes on.
  EXPECT_EQ(Send(WM_IME_NOTIFY, IMN_PRIVATE, 1), 1);
  // Opening a candidate list that the input method does not have leaves no candidates.
  EXPECT_EQ(Send(WM_IME_NOTIFY, IMN_OPENCANDIDATE, 1), 2);
  EXPECT_TRUE(g_imeState.GetCandidates().empty());
  EXPECT_EQ(Send(WM_IME_NOTIFY, IMN_CLOSECANDIDATE, 1), 2);
  EXPECT_EQ(Send(WM_IME_ENDCOMPOSITION, 0), 2);
  EXPECT_EQ(Send(WM_KEYDOWN, VK_RETURN), 1);
  EXPECT_EQ(Send(WM_IME_SETCONTEXT, 1), 1);
}

TEST_F(ImeEditTest, CompositionThroughTheInputContext) {
  // Wine's own input method takes a composition string set through IMM and
  // reports it with WM_IME_COMPOSITION, as a real input method would.
  // Input methods work for the window that has the keyboard.
  SetForegroundWindow(window);
  SetFocus(window);
  Pump();
  HIMC context = ImmGetContext(window);
  ASSERT_NE(context, nullptr) << "no input context for the window";
  ImmSetOpenStatus(context, TRUE);
  Type("ab");
  const std::wstring composing = L"xyz";
  ImmSetCompositionStringW(context, SCS_SETSTR, const_cast<wchar_t*>(composing.data()),
                           static_cast<DWORD>(composing.size() * sizeof(wchar_t)), nullptr, 0);
  Pump();
  if (g_imeState.compositionText.empty()) {
    ImmReleaseContext(window, context);
    FAIL() << "the input method did not report a composition set through IMM";
  }
  EXPECT_EQ(g_imeState.compositionText, L"xyz");
  EXPECT_STREQ(edit.text, "abxyz");
  EXPECT_EQ(edit.length, 5);
  // A composition of 20 bytes or more is committed through the input context.
  const std::wstring longer(20, L'k');
  ImmSetCompositionStringW(context, SCS_SETSTR, const_cast<wchar_t*>(longer.data()),
                           static_cast<DWORD>(longer.size() * sizeof(wchar_t)), nullptr, 0);
  Pump();
  EXPECT_LT(g_imeState.compositionText.size(), 20u);
  EXPECT_EQ(g_imeState.resultText.substr(0, 2), L"ab");
  EXPECT_EQ(g_imeState.resultText.size(), 22u);
  EXPECT_EQ(g_keyMessages, 0);
  // Committed plus composed text at 80 bytes: the composition's last characters
  // are taken back, in the field and in the input method's own composition.
  Send(WM_CHAR, 13);
  Type(std::string(70, 'a'));
  const std::wstring tail(15, L'z');
  ImmSetCompositionStringW(context, SCS_SETSTR, const_cast<wchar_t*>(tail.data()),
                           static_cast<DWORD>(tail.size() * sizeof(wchar_t)), nullptr, 0);
  Pump();
  EXPECT_EQ(g_imeState.resultText.size(), 70u);
  EXPECT_EQ(g_imeState.compositionText, std::wstring(9, L'z'));
  EXPECT_EQ(edit.length, 79);
  wchar_t held[32] = {};
  const LONG heldBytes = ImmGetCompositionStringW(context, GCS_COMPSTR, held, sizeof(held));
  EXPECT_EQ(std::wstring(held, heldBytes > 0 ? heldBytes / 2 : 0), std::wstring(9, L'z'));
  EXPECT_EQ(g_keyMessages, 0);
  ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
  Pump();
  ImmReleaseContext(window, context);
}

TEST(ImmLoader, LoadsImm32FromTheSystemFolder) {
  CImmLoader loader;
  // Before loading every wrapper is inert.
  EXPECT_EQ(loader.LockIMC(nullptr), nullptr);
  EXPECT_EQ(loader.UnlockIMC(nullptr), FALSE);
  EXPECT_EQ(loader.LockIMCC(nullptr), nullptr);
  EXPECT_EQ(loader.UnlockIMCC(nullptr), FALSE);
  ASSERT_NE(loader.Load(), FALSE);
  ASSERT_NE(loader.GetModule(), nullptr);
  char path[MAX_PATH] = "", systemDir[MAX_PATH] = "";
  GetModuleFileNameA(loader.GetModule(), path, sizeof(path));
  GetSystemDirectoryA(systemDir, sizeof(systemDir));
  std::string p(path), s(systemDir);
  for (auto& c : p) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(p, s + "\\imm32.dll");
  // The wrappers reach the real functions: a window's context locks and unlocks.
  HWND w = CreateWindowA("STATIC", "imm", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
  HIMC context = ImmGetContext(w);
  if (context != nullptr) {
    EXPECT_NE(loader.LockIMC(context), nullptr);
    EXPECT_NE(loader.UnlockIMC(context), FALSE);
    ImmReleaseContext(w, context);
  }
  DestroyWindow(w);
  loader.Unload();
  EXPECT_EQ(loader.GetModule(), nullptr);
  EXPECT_EQ(loader.LockIMC(nullptr), nullptr);
}

}  // namespace
