// Screenshots on disk: the BMP of the back buffer followed by the trailer records, which
// decode with the pad of the keys settings.
#include "TextTextureTestDevice.h"

#include "core/app/GameApp.h"
#include "core/services/KeySettings.h"
#include "core/services/KeyboardInput.h"
#include "core/services/Screenshot.h"
#include "core/services/ScreenshotSaver.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/SystemMessageSink.h"
#include "windows/community/ChatWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24);
}

// The texts of the trailer records after the BMP image (whose size its header tells).
std::vector<std::string> TrailerTexts(const std::vector<uint8_t>& file, const std::vector<uint8_t>& pad,
                                      size_t* bmpSize) {
    std::vector<std::string> texts;
    *bmpSize = file.size() >= 6 ? U32(file, 2) : 0;
    if (*bmpSize > file.size() || (file.size() - *bmpSize) % kScreenshotRecordSize != 0) return texts;
    for (size_t at = *bmpSize; at < file.size(); at += kScreenshotRecordSize)
        texts.push_back(DecodeTrailerRecord(&file[at], pad));
    return texts;
}

// The pixel (x, y) of a 24- or 32-bit bottom-up BMP as 0x00RRGGBB.
uint32_t BmpPixel(const std::vector<uint8_t>& file, int x, int y) {
    const uint32_t offset = U32(file, 10);
    const int width = int(U32(file, 18));
    const int height = int(U32(file, 22));
    const int bits = file[28] | (file[29] << 8);
    const int bytesPerPixel = bits / 8;
    const size_t stride = (size_t(width) * bytesPerPixel + 3) & ~size_t(3);
    const size_t at = offset + size_t(height - 1 - y) * stride + size_t(x) * bytesPerPixel;
    return uint32_t(file[at]) | (uint32_t(file[at + 1]) << 8) | (uint32_t(file[at + 2]) << 16);
}

class Screenshot : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(device_.Create("Yvex screenshot test"));
        CKeySettings& keys = CKeySettings::Global();
        ASSERT_TRUE(keys.LoadFile(std::string(std::getenv("YVEX_SOURCE_DIR")) + "/data/keys.ini")) << keys.error();
        pad_ = LoadScreenshotPad();
        ASSERT_EQ(pad_.size(), kScreenshotRecordSize);
        folder_ = std::string(std::getenv("YVEX_BINARY_DIR")) + "/core/screenshot-test";
        CreateDirectoryA(folder_.c_str(), nullptr);
        for (int i = 0; i < 4; ++i) DeleteFileA((folder_ + "/" + ScreenshotFileName(i)).c_str());
        // Left half red, right half blue.
        device_.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00FF0000, 1.0f, 0);
        D3DRECT right = {LONG(TestDevice::kWidth / 2), 0, LONG(TestDevice::kWidth), LONG(TestDevice::kHeight)};
        device_.device->Clear(1, &right, D3DCLEAR_TARGET, 0x000000FF, 1.0f, 0);
    }
    void TearDown() override { device_.Destroy(); }

    TestDevice device_;
    std::vector<uint8_t> pad_;
    std::string folder_;
};

TEST_F(Screenshot, BmpOfTheBackBufferThenOneRecordPerLine) {
    const std::string name = folder_ + "/YVX00000.bmp";
    const std::vector<std::string> lines = {"[ALL] newest line", std::string(120, 'q'), "oldest"};
    ASSERT_EQ(SaveScreenshotFile(device_.device, name.c_str(), &lines, pad_), ScreenshotResult::SavedWithTrailer);

    const std::vector<uint8_t> file = ReadAll(name);
    ASSERT_GT(file.size(), 54u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(U32(file, 18), TestDevice::kWidth);
    EXPECT_EQ(U32(file, 22), TestDevice::kHeight);
    EXPECT_EQ(BmpPixel(file, 10, 10), 0xFF0000u);
    EXPECT_EQ(BmpPixel(file, TestDevice::kWidth - 10, TestDevice::kHeight - 10), 0x0000FFu);

    size_t bmpSize = 0;
    const std::vector<std::string> texts = TrailerTexts(file, pad_, &bmpSize);
    ASSERT_EQ(file.size(), bmpSize + 4 * kScreenshotRecordSize);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].rfind("Quorvan Online ", 0), 0u) << texts[0];
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    EXPECT_EQ(std::sscanf(texts[0].c_str(), "Quorvan Online %2d/%2d/%2d %2d:%2d:%2d", &month, &day, &year, &hour,
                          &minute, &second), 6);
    EXPECT_EQ(texts[0].size(), std::strlen("Quorvan Online 01/02/03 04:05:06"));
    EXPECT_EQ(texts[1], "[ALL] newest line");
    EXPECT_EQ(texts[2], std::string(100, 'q')) << "a long line fills its record without terminator";
    EXPECT_EQ(texts[3], "oldest");
    // The records are not readable without the pad.
    const std::string raw(reinterpret_cast<const char*>(&file[bmpSize + kScreenshotRecordSize]), 17);
    EXPECT_NE(raw, "[ALL] newest line");
}

TEST_F(Screenshot, WithoutChatWindowOrPadTheImageIsBare) {
    const std::string name = folder_ + "/YVX00001.bmp";
    ASSERT_EQ(SaveScreenshotFile(device_.device, name.c_str(), nullptr, pad_), ScreenshotResult::SavedBare);
    std::vector<uint8_t> file = ReadAll(name);
    ASSERT_GT(file.size(), 6u);
    EXPECT_EQ(file.size(), U32(file, 2));
    const std::vector<std::string> lines = {"line"};
    ASSERT_EQ(SaveScreenshotFile(device_.device, name.c_str(), &lines, std::vector<uint8_t>(10, 0)),
              ScreenshotResult::SavedBare);
    file = ReadAll(name);
    EXPECT_EQ(file.size(), U32(file, 2));
    EXPECT_EQ(SaveScreenshotFile(nullptr, name.c_str(), &lines, pad_), ScreenshotResult::NotSaved);
}

// The application's screenshot: the next free name, the chat window's lines that fit its
// chat area, and the notice line.
TEST_F(Screenshot, ApplicationSavesNumberedFilesWithTheChatLines) {
    char previous[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryA(folder_.c_str()));
    {
        CGameApp app;
        app.messageSink = new CSystemMessageSink;
        CInterfaceRoot root;   // in game: the sink passes lines to the chat window
        root.CreateInGameInterface();
        CChatWindow& chat = *root.mainInterface->chatWindow;
        chat.AddShownLine("first");
        chat.AddShownLine("second");
        chat.AddShownLine("third");
        chat.chatAreaHeight = 40;   // lines at 0 and 15 pixels fit, 30 does not
        std::ofstream(ScreenshotFileName(1)).put('x');   // taken by another program

        const int first = app.FindFreeScreenshotNumber();
        ASSERT_EQ(first, 0);
        app.SaveScreenshot(device_.device, ScreenshotFileName(first).c_str(), TestDevice::kWidth,
                           TestDevice::kHeight);
        EXPECT_EQ(app.FindFreeScreenshotNumber(), 2);
        ASSERT_EQ(chat.lines.size(), 1u) << "the notice went through the message sink";
        EXPECT_EQ(chat.lines[0].text, "Screenshot has been saved as " + ScreenshotFileName(first) + ".");
        EXPECT_EQ(chat.lines[0].colour, 0xFFB4FFu);

        size_t bmpSize = 0;
        const std::vector<std::string> texts = TrailerTexts(ReadAll(ScreenshotFileName(0)), pad_, &bmpSize);
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_EQ(texts[1], "third");
        EXPECT_EQ(texts[2], "second");
        DeleteFileA(ScreenshotFileName(0).c_str());
        EXPECT_EQ(app.FindFreeScreenshotNumber(), 2) << "a deleted lower number is not reused";
    }
    SetCurrentDirectoryA(previous);
}

// A keyboard whose keys are held by the test: without a DirectInput device its per-frame
// read leaves the held state as it is.
class HeldKeys : public CKeyboardInput {
public:
    void Hold(int key) { keyState[key] = 0x80; }
};

// Holding F12 in the active main window saves a screenshot, then waits half a second
// (counted in raw frame time) before the next; states without the world save none.
TEST_F(Screenshot, HoldingF12SavesOneScreenshotPerHalfSecond) {
    char previous[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryA(folder_.c_str()));
    {
        CGameApp app;
        device_.device->AddRef();   // the application releases its device at the end
        app.device = device_.device;
        app.mainWindow = device_.window;
        HeldKeys* keys = new HeldKeys;
        keys->Hold(0x58);
        app.keyboard = keys;
        CChatWindow chat;
        chat.AddShownLine("hello");
        chat.chatAreaHeight = 100;
        SetForegroundWindow(device_.window);
        SetActiveWindow(device_.window);
        ASSERT_EQ(GetActiveWindow(), device_.window);

        struct Step { int state; int frames; int files; } steps[] = {
            {2, 3, 0},     // the splash takes no screenshots
            {7, 1, 1},     // at once
            {7, 5, 1},     // 0.5 s guard
            {7, 1, 2},
            {7, 6, 3},
        };
        g_hotkeyGuard = -1.0f;
        for (const Step& step : steps) {
            app.gameState = step.state;
            for (int i = 0; i < step.frames; ++i) {
                app.elapsedTime = 0.1f;
                ASSERT_EQ(app.FrameMove(), S_OK);
            }
            int files = 0;
            for (int n = 0; n < 4; ++n)
                files += GetFileAttributesA(ScreenshotFileName(n).c_str()) != INVALID_FILE_ATTRIBUTES ? 1 : 0;
            EXPECT_EQ(files, step.files) << "state " << step.state;
        }
        size_t bmpSize = 0;
        const std::vector<std::string> texts = TrailerTexts(ReadAll(ScreenshotFileName(2)), pad_, &bmpSize);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[1], "hello");
        app.mainWindow = nullptr;   // the window belongs to the test
    }
    SetCurrentDirectoryA(previous);
}

}  // namespace
