// The creation screen's name field under real key presses: xdotool types on the X
// display that the test's main window lives on, and the application's message
// procedure fills the creation window's name. The limits are kept without key presses
// of the client's own, so every key message the window sees is one that was typed.
#include "FrameStepTestSupport.h"
#include "tests/support/Xdotool.h"

#include "core/services/ImeState.h"
#include "frontend/CharacterCreateWindow.h"

#include <gtest/gtest.h>

#include "core/services/WindowsHeaders.h"
#include <imm.h>

#include <cstring>
#include <map>
#include <string>

namespace {

constexpr const char* kTitle = "yvex creation name test";

CGameApp* g_app = nullptr;

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_app != nullptr)
        return g_app->MsgProc(window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

// Key-down messages by virtual key and typed characters, as the queue delivers them.
struct KeyLog {
    std::map<WPARAM, int> keyDowns;
    std::string chars;
};

void PumpLogging(KeyLog* log, DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)
                ++log->keyDowns[msg.wParam];
            if (msg.message == WM_CHAR)
                log->chars.push_back(static_cast<char>(msg.wParam));
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(10);
    } while (GetTickCount() - start < milliseconds);
}

class CreationNameKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = MainWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "YvexCreationNameTest";
        RegisterClassA(&windowClass);
        window_ = CreateWindowA("YvexCreationNameTest", kTitle, WS_OVERLAPPED | WS_VISIBLE, 0, 0, 320, 200,
                                nullptr, nullptr, windowClass.hInstance, nullptr);
        ASSERT_NE(window_, nullptr);
        app_.mainWindow = window_;
        app_.gameState = GAMESTATE_CREATE;
        g_app = &app_;
        g_imeState.ClearComposition();
        g_imeState.OnInputLanguageChange(window_, 0, GetKeyboardLayout(0));
        ShowWindow(window_, SW_SHOW);
        SetForegroundWindow(window_);
        SetFocus(window_);
        KeyLog ignored;
        for (int i = 0; i < 50 && GetForegroundWindow() != window_; ++i)
            PumpLogging(&ignored, 20);
        ASSERT_EQ(GetForegroundWindow(), window_);
    }
    void TearDown() override
    {
        g_app = nullptr;
        app_.mainWindow = nullptr;
        if (window_ != nullptr)
            DestroyWindow(window_);
        g_imeState.ClearComposition();
    }

    // Types the text into the window and pumps until its characters have arrived.
    KeyLog Type(const std::string& text)
    {
        KeyLog log;
        EXPECT_TRUE(Xdotool(std::string("search --name \"") + kTitle + "\" windowfocus --sync type --delay 20 \"" +
                            text + "\""));
        const DWORD start = GetTickCount();
        while (log.chars.size() < text.size() && GetTickCount() - start < 8000)
            PumpLogging(&log, 20);
        PumpLogging(&log, 300);   // anything that would follow the typed keys
        return log;
    }

    std::string Name() const
    {
        return std::string(creation_.name, strnlen(creation_.name, sizeof creation_.name));
    }

    CGameApp app_;
    CCharacterCreateWindow creation_;
    HWND window_ = nullptr;
};

TEST_F(CreationNameKeys, TypedNameFillsTheFieldAndStopsAtFourteenBytes)
{
    const KeyLog shortName = Type("Vega7");
    EXPECT_EQ(shortName.chars, "Vega7");
    EXPECT_EQ(Name(), "Vega7");
    EXPECT_EQ(g_imeOwner, 4);
    EXPECT_EQ(app_.chatEdit.length, 6) << "the name's length plus one";

    // Eleven more bytes reach 16: the fifteenth and sixteenth are taken back at once.
    const KeyLog more = Type("abcdefghijk");
    EXPECT_EQ(more.chars, "abcdefghijk") << "every typed key arrives once, nothing else";
    EXPECT_EQ(Name(), "Vega7abcdefghi");
    EXPECT_EQ(std::strlen(creation_.name), 14u);
    EXPECT_EQ(std::string(app_.chatEdit.text), "Vega7abcdefghi");
    EXPECT_EQ(g_imeState.resultText, L"Vega7abcdefghi");

    // No key press of the client's own reached the window that has the keyboard.
    EXPECT_EQ(more.keyDowns.count(VK_BACK), 0u);
    EXPECT_EQ(more.keyDowns.count(VK_SPACE), 0u);
    int keyDowns = 0;
    for (const auto& entry : more.keyDowns)
        keyDowns += entry.second;
    EXPECT_EQ(keyDowns, 11);

    // A real Backspace takes one byte back; a typed one after it fits again.
    ASSERT_TRUE(Xdotool(std::string("search --name \"") + kTitle + "\" windowfocus --sync key BackSpace"));
    KeyLog back;
    const DWORD start = GetTickCount();
    while (back.keyDowns[VK_BACK] == 0 && GetTickCount() - start < 8000)
        PumpLogging(&back, 20);
    PumpLogging(&back, 300);
    EXPECT_EQ(back.keyDowns[VK_BACK], 1);
    EXPECT_EQ(Name(), "Vega7abcdefgh");
    EXPECT_EQ(Type("z").chars, "z");
    EXPECT_EQ(Name(), "Vega7abcdefghz");
}

// A composition of the input method shows in the name as it is typed; at 8 bytes it is
// committed through the input context, and what would pass 14 bytes is taken back from the
// composition, in the name and in the input method's own composition.
TEST_F(CreationNameKeys, LongCompositionsAreCommittedAndCutThroughTheInputContext)
{
    HIMC context = ImmGetContext(window_);
    ASSERT_NE(context, nullptr) << "the window has no input context";
    ImmSetOpenStatus(context, TRUE);
    KeyLog log;
    auto compose = [&](const std::wstring& text) {
        ImmSetCompositionStringW(context, SCS_SETSTR, const_cast<wchar_t*>(text.data()),
                                 static_cast<DWORD>(text.size() * sizeof(wchar_t)), nullptr, 0);
        PumpLogging(&log, 100);
    };

    compose(L"xyz");
    EXPECT_EQ(g_imeState.compositionText, L"xyz") << "the input method reports compositions";
    EXPECT_EQ(Name(), "xyz");

    compose(L"klmnopqrst");   // 10 bytes: committed at once
    EXPECT_EQ(g_imeState.compositionText, L"");
    EXPECT_EQ(g_imeState.resultText, L"klmnopqrst");
    EXPECT_EQ(Name(), "klmnopqrst");

    compose(L"uvwxyz");       // 16 bytes in all: two characters of the composition go
    EXPECT_EQ(g_imeState.compositionText, L"uvwx");
    EXPECT_EQ(Name(), "klmnopqrstuvwx");
    wchar_t held[32] = {};
    const LONG heldBytes = ImmGetCompositionStringW(context, GCS_COMPSTR, held, sizeof held);
    EXPECT_EQ(std::wstring(held, heldBytes > 0 ? heldBytes / 2 : 0), L"uvwx");

    EXPECT_EQ(log.keyDowns.count(VK_BACK), 0u);
    EXPECT_EQ(log.keyDowns.count(VK_SPACE), 0u);
    EXPECT_TRUE(log.chars.empty()) << log.chars;
    ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
    PumpLogging(&log, 50);
    ImmReleaseContext(window_, context);
}

}  // namespace
