// Debug trace: lines reach a debug-output window by WM_COPYDATA; nothing is sent without
// one; a window that never answers cannot hold the caller.

#include "core/services/DebugTrace.h"

#include "core/services/WindowsHeaders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char kClass[] = "Client DebugOut Window";
const char kTitle[] = "Client DebugOutput 20020805";
const LRESULT kAnswer = 77;

struct Received {
    ULONG_PTR dwData;
    DWORD cbData;
    std::string bytes;  // cbData bytes, the terminating zero included
};

// How the window on the helper thread behaves.
enum class Mode { Answer, HangInHandler, NeverPump };

// A debug-output window run by its own thread, like the external tool would.
class DebugWindow {
public:
    explicit DebugWindow(Mode mode) : mode_(mode)
    {
        ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        release_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        entered_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        thread_ = CreateThread(nullptr, 0, &DebugWindow::ThreadMain, this, 0, nullptr);
        WaitForSingleObject(ready_, 10000);
    }

    ~DebugWindow()
    {
        SetEvent(release_);
        if (window_)
            PostMessageA(window_, WM_CLOSE, 0, 0);
        WaitForSingleObject(thread_, 10000);
        CloseHandle(thread_);
        CloseHandle(ready_);
        CloseHandle(release_);
        CloseHandle(entered_);
    }

    HWND window() const { return window_; }
    HANDLE entered() const { return entered_; }

    std::vector<Received> received;  // read only after the sender has its answer
    int copyDataCalls = 0;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
    {
        auto* self = reinterpret_cast<DebugWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (msg == WM_COPYDATA && self) {
            ++self->copyDataCalls;
            if (self->mode_ == Mode::HangInHandler) {
                // A window that takes the line and never answers in time.
                SetEvent(self->entered_);
                WaitForSingleObject(self->release_, INFINITE);
                return 0;
            }
            if (self->mode_ == Mode::NeverPump)
                return 0;  // late delivery after the sender gave up: do not touch lParam
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lp);
            self->received.push_back(
                {data->dwData, data->cbData,
                 std::string(static_cast<const char*>(data->lpData), data->cbData)});
            return kAnswer;
        }
        if (msg == WM_CLOSE) {
            DestroyWindow(hwnd);
            return 0;
        }
        if (msg == WM_DESTROY) {
            PostQuitMessage(0);
            return 0;
        }
        return DefWindowProcA(hwnd, msg, wp, lp);
    }

    static DWORD WINAPI ThreadMain(LPVOID param)
    {
        auto* self = static_cast<DebugWindow*>(param);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &DebugWindow::WindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kClass;
        RegisterClassA(&wc);  // already registered by an earlier window: fine
        HWND hwnd = CreateWindowExA(0, kClass, kTitle, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                    nullptr, nullptr, wc.hInstance, nullptr);
        if (hwnd)
            SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->window_ = hwnd;
        SetEvent(self->ready_);
        if (!hwnd)
            return 1;
        if (self->mode_ == Mode::NeverPump) {
            // Hung: no message is ever taken from the queue.
            WaitForSingleObject(self->release_, INFINITE);
            SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
            DestroyWindow(hwnd);
            return 0;
        }
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0)
            DispatchMessageA(&msg);
        return 0;
    }

    Mode mode_;
    HANDLE ready_ = nullptr;
    HANDLE release_ = nullptr;
    HANDLE entered_ = nullptr;
    HANDLE thread_ = nullptr;
    HWND window_ = nullptr;
};

TEST(DebugTraceTest, NothingIsSentWithoutADebugWindow)
{
    ASSERT_EQ(FindWindowA(kClass, kTitle), nullptr);
    EXPECT_EQ(DbgOut("dropped line %d", 1), 0);
    EXPECT_EQ(DbgOut("%s", std::string(3000, 'z').c_str()), 0);
}

TEST(DebugTraceTest, LinesArriveAsCopyData)
{
    DebugWindow debug(Mode::Answer);
    ASSERT_NE(debug.window(), nullptr);
    ASSERT_EQ(FindWindowA(kClass, kTitle), debug.window());

    const std::string exact(1023, 'x');
    std::string longer(1500, 'y');
    longer[1022] = 'E';
    longer[1023] = 'F';

    struct Case {
        std::string sent;      // text handed to "%s"
        std::string expected;  // text that must arrive
    };
    const std::vector<Case> cases = {
        {exact, exact},
        {longer, longer.substr(0, 1023)},  // cut, never written past the buffer
        {std::string(5000, 'w'), std::string(1023, 'w')},
        {"", ""},
    };
    // Real formatting first, then the table through "%s".
    EXPECT_EQ(DbgOut("Connect %s:%d\r\n", "127.0.0.1", 15100), kAnswer);
    for (const Case& c : cases)
        EXPECT_EQ(DbgOut("%s", c.sent.c_str()), kAnswer) << c.sent.size();

    std::vector<std::string> expected = {"Connect 127.0.0.1:15100\r\n"};
    for (const Case& c : cases)
        expected.push_back(c.expected);
    ASSERT_EQ(debug.received.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Received& got = debug.received[i];
        EXPECT_EQ(got.dwData, 0u) << i;
        EXPECT_EQ(got.cbData, expected[i].size() + 1) << i;
        EXPECT_EQ(got.bytes, expected[i] + std::string(1, '\0')) << i;
    }
    // A line of exactly 1023 characters arrives whole, with its zero: 1024 bytes.
    EXPECT_EQ(debug.received[1].cbData, 1024u);
    EXPECT_EQ(debug.received[2].cbData, 1024u);
    EXPECT_EQ(debug.received[2].bytes.substr(1020, 3), "yyE");
}

TEST(DebugTraceTest, WindowThatNeverAnswersCannotHoldTheCaller)
{
    DebugWindow debug(Mode::HangInHandler);
    ASSERT_NE(debug.window(), nullptr);
    // The window takes the line and blocks for good; the call must come back anyway.
    EXPECT_EQ(DbgOut("first line to a hung window"), 0);
    EXPECT_EQ(WaitForSingleObject(debug.entered(), 0), WAIT_OBJECT_0);
    // Further lines come back too while the window is still stuck.
    EXPECT_EQ(DbgOut("second line %d", 2), 0);
}

TEST(DebugTraceTest, WindowThatNeverPumpsCannotHoldTheCaller)
{
    DebugWindow debug(Mode::NeverPump);
    ASSERT_NE(debug.window(), nullptr);
    EXPECT_EQ(DbgOut("line to a window whose thread is stuck"), 0);
    EXPECT_EQ(debug.copyDataCalls, 0);
}

}  // namespace
