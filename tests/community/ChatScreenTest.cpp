// The chat and whisper windows on a real device at 800 x 600 over the sample interface.tex,
// driven by real keys and mouse (xdotool on the test's X display) through the test
// window's procedure, as the main interface passes them in game: captured back buffers of
// the compact lines and their fade, the framed window after T with its grip, wheel and
// thumb, the chat bar and side menu, and the whisper bars and window with the whisper its
// Return sends.
#include "core/services/GameData.h"
#include "core/services/ImeEdit.h"
#include "core/services/ImeState.h"
#include "interface/HudImageCanvas.h"
#include "interface/MainInterface.h"
#include "interface/StatusBar.h"
#include "interface/UiContext.h"
#include "tests/interface/HudScreenFixture.h"
#include "tests/interface/UiTestSupport.h"
#include "tests/support/Xdotool.h"
#include "windows/community/ChatWindow.h"
#include "windows/community/WhisperWindow.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int W = 800;
constexpr int H = 600;

CChatWindow* g_chat = nullptr;

// The test window hands the chat every message the main interface would pass it.
LRESULT CALLBACK ChatWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_chat != nullptr &&
        (message == WM_MOUSEMOVE || message == WM_KEYDOWN || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
         message == WM_MOUSEWHEEL || message == WM_CHAR) &&
        g_chat->WndProc(message, wParam, lParam) == 2)
        return 0;
    return HudScreenFixture::CallPreviousProc(window, message, wParam, lParam);
}

struct Sent {
    uint16_t type;
    std::vector<uint8_t> body;
};

class ChatScreenTest : public HudScreenFixture {
protected:
    void BindHost(CMainInterface::Host& host) override
    {
        host.ownName = [] { return std::string("Vega"); };
        host.characterMode = [this] { return characterMode; };
        host.isLanded = [] { return 1; };
    }
    void SetUp() override
    {
        HudScreenFixture::SetUp();
        if (HasFatalFailure())
            return;
        chat = hud->chatWindow.get();
        BindEditorAndSocket();
        g_chat = chat;
        ASSERT_TRUE(RouteWindowMessages(ChatWindowProc));
        SetForegroundWindow(device.window);
        SetFocus(device.window);
        Pump();
        ClientToScreen(device.window, &origin);
    }
    void TearDown() override
    {
        g_chat = nullptr;
        HudScreenFixture::TearDown();
    }

    // The application's shared editor and the IM socket as the chat reaches them.
    void BindEditorAndSocket()
    {
        CChatWindow::Host& h = chat->host;
        h.textInputActive = [this] { return textInput; };
        h.setTextInputActive = [this](int active) { textInput = active; };
        h.resetEditor = [this] {
            std::memset(edit.text, 0, sizeof edit.text);
            edit.length = 0;
            g_imeState.ClearComposition();
        };
        h.editMessage = [this](uint32_t message, uintptr_t wParam, intptr_t lParam) {
            edit.OnMessage(device.window, message, wParam, lParam);
            return std::string(edit.text, strnlen(edit.text, sizeof edit.text));
        };
        h.imeMode = [this] { return edit.mode; };
        h.writeImMessage = [this](uint16_t type, const void* body, size_t length) {
            const uint8_t* bytes = static_cast<const uint8_t*>(body);
            sent.push_back({type, std::vector<uint8_t>(bytes, bytes + length)});
            return 1;
        };
        h.isRejected = [](const char*) { return false; };
        h.takeOpenWhisperFlag = [] { return false; };
        h.setCursor = [this](int kind) { cursor = kind; };
        h.shipBusy = [] { return 0; };
        h.cursorPoint = [this](int* x, int* y) {
            POINT p;
            GetCursorPos(&p);
            ScreenToClient(device.window, &p);
            *x = int(p.x);
            *y = int(p.y);
        };
    }

    // The texel over the black test background.
    uint32_t Shown(const char* name, int tx = 1, int ty = 1) { return Blend(Texel(name, tx, ty), 0); }
    std::vector<uint32_t> Frame(float seconds = 0.0f)
    {
        device.frameTime = seconds;
        chat->Tick();
        return device.Frame(0x000000, [&] {
            chat->Render();
            if (chat->sideMenuOpen)
                chat->RenderSideButtons();
            chat->RenderWhisperWindows();
        });
    }
    bool Xdo(const std::string& args) { return Xdotool(args); }
    std::string At(int x, int y) const
    {
        return "mousemove " + std::to_string(origin.x + x) + " " + std::to_string(origin.y + y);
    }
    std::string Focus() const { return "search --name \"Yvex interface test\" windowfocus --sync "; }

    CChatWindow* chat = nullptr;
    CImeEdit edit;
    POINT origin = {0, 0};
    int textInput = 0, characterMode = 0, cursor = 0;
    std::vector<Sent> sent;
};

constexpr uint32_t kGreen = 0x33FF33;    // the same word read either way round
constexpr uint32_t kWhisper = 0xDC92DC;

TEST_F(ChatScreenTest, CompactLinesFadeAfterTenSecondsButStayWhileTyping)
{
    chat->AddLine(7, "first line of the region chat", kGreen, nullptr, 0);
    chat->AddLine(7, "second line of the region chat", kGreen, nullptr, 0);
    std::vector<uint32_t> frame = Frame(0.1f);
    // Rows at (5, 545 - 15r): the newest on row 0.
    EXPECT_GT(CountNear(frame, 5, 545, 200, 560, kGreen), 20);
    EXPECT_GT(CountNear(frame, 5, 530, 200, 545, kGreen), 20);
    EXPECT_EQ(0, CountNear(frame, 5, 515, 200, 530, kGreen));
    // The bar: side button, input bar, language button and frame toggle.
    EXPECT_LE(ChannelDistance(Shown("c_nme0"), PixelAt(frame, 4 + 1, H - 27 + 1)), 3);
    EXPECT_LE(ChannelDistance(Shown("c_nbar", 100, 10), PixelAt(frame, 125, H - 27 + 10)), 3);
    EXPECT_LE(ChannelDistance(Shown("c_npop0"), PixelAt(frame, 245 + 1, H - 27 + 1)), 3);

    // A real Return opens typing: the lines stand still for as long as it lasts.
    ASSERT_TRUE(Xdo(Focus() + "key Return"));
    ASSERT_TRUE(PumpUntil([&] { return chat->inputActive == 1; }));
    ASSERT_TRUE(Xdo(Focus() + "type hi"));
    ASSERT_TRUE(PumpUntil([&] { return std::string(chat->inputLine) == "hi"; }));
    frame = Frame(30.0f);
    EXPECT_GT(CountNear(frame, 5, 545, 200, 560, kGreen), 20) << "kept while typing";
    EXPECT_GT(CountNear(frame, 31, H - 24, 60, H - 10, 0xFFFF00), 5) << "the typed line in yellow";
    ASSERT_TRUE(Xdo(Focus() + "key Escape"));
    ASSERT_TRUE(PumpUntil([&] { return chat->inputActive == 0; }));
    frame = Frame(10.5f);
    EXPECT_EQ(0, CountNear(frame, 5, 500, 300, 560, kGreen)) << "gone after 10 s";
}

TEST_F(ChatScreenTest, TFramesTheWindowWhoseGripWheelAndThumbWork)
{
    for (int i = 0; i < 40; ++i)
        chat->AddLine(7, ("framed row " + std::to_string(i)).c_str(), kGreen, nullptr, 0);
    ASSERT_TRUE(Xdo(Focus() + "key t"));
    ASSERT_TRUE(PumpUntil([&] { return chat->framed == 1; })) << "T frames the chat";
    std::vector<uint32_t> frame = Frame();
    const int top = 436;
    EXPECT_LE(ChannelDistance(Shown("c_c00"), PixelAt(frame, 1, top + 1)), 3);
    EXPECT_LE(ChannelDistance(Shown("c_down00"), PixelAt(frame, 344 + 1, 440 + 1)), 3) << "collapse image at (344, 440)";
    EXPECT_LE(ChannelDistance(Shown("c_scrlb", 5, 20), PixelAt(frame, 356 + 5, top + chat->thumb + 20)), 3) << "thumb at x 356";
    EXPECT_LE(ChannelDistance(Shown("c_s1", 1, 0), PixelAt(frame, 360 + 1, top + 40)), 3) << "track at x 360";
    // Rows at (5, 541 - 15r): six of them.
    for (int r = 0; r < 6; ++r)
        EXPECT_GT(CountNear(frame, 5, 541 - 15 * r, 150, 553 - 15 * r, kGreen), 10) << r;

    // The wheel scrolls over the window only.
    const int newest = chat->buffer.ViewIndex();
    ASSERT_TRUE(Xdo(At(100, 500) + " click 4"));
    ASSERT_TRUE(PumpUntil([&] { return chat->buffer.ViewIndex() != newest; }));
    EXPECT_EQ(CChatLineBuffer::Older(newest), chat->buffer.ViewIndex());
    ASSERT_TRUE(Xdo(At(100, 200) + " click 4"));
    Pump();
    Sleep(100);
    Pump();
    EXPECT_EQ(CChatLineBuffer::Older(newest), chat->buffer.ViewIndex());

    // The grip: a drag to the top right stops at 533 x 300.
    ASSERT_TRUE(Xdo(At(360, top + 8) + " mousedown 1"));
    ASSERT_TRUE(PumpUntil([&] { return chat->resizing == 1; }));
    EXPECT_EQ(7, cursor);
    ASSERT_TRUE(Xdo(At(700, 50)));
    ASSERT_TRUE(PumpUntil([&] { return chat->width == 533; }));
    ASSERT_TRUE(Xdo(At(790, 10) + " mouseup 1"));
    ASSERT_TRUE(PumpUntil([&] { return chat->resizing == 0; }));
    EXPECT_EQ(533, chat->width);
    EXPECT_EQ(300, chat->height);
    frame = Frame();
    const int bigTop = H - 300 - 44;
    EXPECT_LE(ChannelDistance(Shown("c_c02"), PixelAt(frame, 533 + 1, bigTop + 1)), 3) << "the frame's top right corner";
    EXPECT_LE(ChannelDistance(Shown("c_down00"), PixelAt(frame, 533 - 9 + 1, bigTop + 4 + 1)), 3);

    // Dragging the thumb to the top shows the oldest line.
    const int thumbY = bigTop + chat->thumb + 10;
    ASSERT_TRUE(Xdo(At(533 + 5, thumbY) + " mousedown 1"));
    ASSERT_TRUE(PumpUntil([&] { return chat->thumbDragging == 1; }));
    ASSERT_TRUE(Xdo(At(533 + 5, 5) + " mouseup 1"));
    ASSERT_TRUE(PumpUntil([&] { return chat->thumbDragging == 0; }));
    EXPECT_EQ(18, chat->thumb);
    EXPECT_EQ(chat->buffer.OldestIndex(), chat->buffer.ViewIndex());

    // The collapse button closes the frame.
    ASSERT_TRUE(Xdo(At(533 - 5, bigTop + 8) + " click 1"));
    ASSERT_TRUE(PumpUntil([&] { return chat->framed == 0; }));
}

TEST_F(ChatScreenTest, TheSideMenuShowsItsRowsAndChecks)
{
    characterMode = 1;
    ASSERT_TRUE(Xdo(At(10, H - 15) + " click 1"));
    ASSERT_TRUE(PumpUntil([&] { return chat->sideMenuOpen == 1; }));
    // Row 2 (brigade) off by a real click: its check mark goes, the byte goes out.
    ASSERT_TRUE(Xdo(At(60, H - 36 - 37) + " click 1"));
    ASSERT_TRUE(PumpUntil([&] { return chat->kindFlags[2] == 0; }));
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(0x810C, sent.back().type);
    EXPECT_EQ(0xEF, sent.back().body[0]);
    std::vector<uint32_t> frame = Frame();
    const uint32_t check = Shown("c_nchk");
    for (int b = 0; b < 5; ++b) {
        SCOPED_TRACE(b);
        char name[16];
        std::snprintf(name, sizeof name, "c_nli%d", b);
        EXPECT_LE(ChannelDistance(Shown(name, 100, 9), PixelAt(frame, 3 + 100, 554 - 18 * b + 9)), 3) << "rows at (3, 554 - 18b)";
        if (b == 2)
            EXPECT_GT(ChannelDistance(check, PixelAt(frame, 13 + 2, 554 - 18 * b + 2)), 3);
        else
            EXPECT_LE(ChannelDistance(check, PixelAt(frame, 13 + 2, 554 - 18 * b + 2)), 3);
    }
    EXPECT_LE(ChannelDistance(Shown("c_von0", 100, 9), PixelAt(frame, 3 + 100, 464 + 9)), 3) << "voice row at (3, 464)";
    EXPECT_LE(ChannelDistance(Shown("c_nfa0", 100, 9), PixelAt(frame, 3 + 100, 446 + 9)), 3) << "FAQ row at (3, 446)";
    // The language picture follows the editor's input-method mode.
    edit.mode = 3;
    frame = Frame();
    EXPECT_LE(ChannelDistance(Shown("lang_3"), PixelAt(frame, 224 + 1, H - 27 + 1)), 3);
}

TEST_F(ChatScreenTest, WhisperBarsBlinkAndTheOpenedWindowSendsWhatIsTyped)
{
    chat->AddLine(5, "\"[Wingman] Copy: hello", kWhisper, "Vega", "Wingman");
    chat->AddLine(5, "\"[Rigel] hi", kWhisper, "Vega", "Rigel");
    std::vector<uint32_t> frame = Frame();
    // Bars 22 pixels apart above (660, 537); names in the whisper colour.
    // (Each bar's bottom row reaches 2 pixels into the bar below: look 3 pixels down.)
    EXPECT_LE(ChannelDistance(Shown("w_w00", 1, 3), PixelAt(frame, 660 + 1, 537 + 3)), 3);
    EXPECT_LE(ChannelDistance(Shown("w_w00", 1, 3), PixelAt(frame, 660 + 1, 515 + 3)), 3);
    EXPECT_GT(CountNear(frame, 667, 542, 780, 555, kWhisper), 10);
    EXPECT_GT(CountNear(frame, 667, 520, 780, 533, kWhisper), 10);
    // Unseen bars blink: off after a second.
    Frame(0.6f);
    frame = Frame(0.6f);
    EXPECT_EQ(0, CountNear(frame, 667, 542, 780, 555, kWhisper));
    frame = Frame(1.1f);
    EXPECT_GT(CountNear(frame, 667, 542, 780, 555, kWhisper), 10);

    // A real click on Wingman's bar opens the window at (200, 200), 300 x 200.
    ASSERT_TRUE(Xdo(At(700, 545) + " click 1"));
    ASSERT_TRUE(PumpUntil([&] { return chat->whisperWindows[0]->open == 1; }));
    CWhisperWindow& w = *chat->whisperWindows[0];
    EXPECT_STREQ("Wingman", w.partnerName);
    frame = Frame();
    EXPECT_LE(ChannelDistance(Shown("w_w00"), PixelAt(frame, 200 + 1, 200 + 1)), 3);
    EXPECT_LE(ChannelDistance(Shown("w_wMin"), PixelAt(frame, 472 + 1, 205 + 1)), 3) << "minimise at (472, 205)";
    EXPECT_LE(ChannelDistance(Shown("xclose", 1, 6), PixelAt(frame, 486 + 1, 205 + 6)), 3) << "close at (486, 205)";
    EXPECT_GT(CountNear(frame, 206, 364, 400, 378, kWhisper), 10) << "the line on the bottom row";

    // Typing and Return send the whisper to the partner.
    ASSERT_TRUE(Xdo(Focus() + "type over"));
    ASSERT_TRUE(PumpUntil([&] { return std::string(w.inputLine) == "over"; }));
    ASSERT_TRUE(Xdo(Focus() + "key Return"));
    ASSERT_TRUE(PumpUntil([&] { return !sent.empty(); }));
    ASSERT_EQ(0x8103, sent[0].type);
    const std::vector<uint8_t>& body = sent[0].body;
    ASSERT_EQ(46u, body.size());
    EXPECT_EQ("Vega", std::string(reinterpret_cast<const char*>(body.data())));
    EXPECT_EQ("Wingman", std::string(reinterpret_cast<const char*>(body.data() + 20)));
    EXPECT_EQ(5, body[40]);
    EXPECT_EQ(0, std::memcmp(body.data() + 41, "over", 5));
    EXPECT_EQ(0, chat->inputActive) << "the chat strip did not take the Return";
    // An empty line sends nothing.
    ASSERT_TRUE(Xdo(Focus() + "key Return"));
    Pump();
    Sleep(100);
    Pump();
    EXPECT_EQ(1u, sent.size());

    // The minimise button puts it back on its bar.
    ASSERT_TRUE(Xdo(At(476, 209) + " click 1"));
    ASSERT_TRUE(PumpUntil([&] { return w.open == 0; }));
}

}  // namespace
