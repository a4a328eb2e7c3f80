// Frame rendering on a device of the test's own: the clear colour by game state, the
// administrator information, and a frame that draws nothing before the device objects
// are restored.
#include "TextTextureTestDevice.h"

#include "core/app/GameApp.h"
#include "core/services/TextTexture.h"
#include "interface/InterfaceRoot.h"
#include "units/PlayerShip.h"
#include "world/Scene.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class Render : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(device_.Create("Yvex render test"));
        device_.device->AddRef();   // the application releases its device at the end
        app_.device = device_.device;
        app_.useDepthBuffer = FALSE;
        app_.scene = new CScene;
    }
    void TearDown() override { device_.Destroy(); }

    uint32_t RenderAndSample(int x = 10, int y = 10) {
        EXPECT_EQ(app_.Render(), S_OK);
        const std::vector<uint32_t> pixels = device_.Capture();
        return pixels.empty() ? 0xFFFFFFFF : pixels[size_t(y) * TestDevice::kWidth + size_t(x)];
    }

    CGameApp app_;
    TestDevice device_;
};

TEST_F(Render, NothingIsDrawnOrLockedBeforeRestore) {
    device_.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00123456, 1.0f, 0);
    app_.objectsRestored = FALSE;
    // Another thread holds the application lock: a render that took it would wait.
    std::atomic<bool> held{false}, release{false};
    std::thread holder([&] {
        EnterCriticalSection(&app_.lock);
        held = true;
        while (!release) Sleep(1);
        LeaveCriticalSection(&app_.lock);
    });
    while (!held) Sleep(1);
    EXPECT_EQ(RenderAndSample(), 0x123456u);
    release = true;
    holder.join();
}

TEST_F(Render, ClearColourFollowsTheGameState) {
    app_.objectsRestored = TRUE;
    app_.scene->clearColor = 0x00304050;
    struct Step { int state; uint32_t setSceneColour; uint32_t expected; } steps[] = {
        {3, 0, 0x304050},          // the scene's own colour
        {17, 0, 0x161616},         // channel choice: fixed grey
        {7, 0, 0x161616},          // stays until the scene sets its colour again
        {7, 0x00102030, 0x102030},
        {2, 0, 0x000000},          // splash: black
        {9, 0x00405060, 0x405060},
    };
    for (const Step& s : steps) {
        app_.gameState = s.state;
        if (s.setSceneColour != 0) app_.scene->clearColor = s.setSceneColour;
        EXPECT_EQ(RenderAndSample(), s.expected) << "state " << s.state;
    }
}

TEST_F(Render, AdministratorSeesServerStatisticsAt256) {
    HDC memoryDC = CreateCompatibleDC(nullptr);
    CTextTexture::SetMemoryDC(memoryDC);
    app_.textFont = new CTextTexture("Tahoma", 9, 4, 0, 1024, 32, 0, 0);
    ASSERT_TRUE(SUCCEEDED(app_.textFont->InitDeviceObjects(device_.device)));
    ASSERT_TRUE(SUCCEEDED(app_.textFont->RestoreDeviceObjects()));
    app_.interfaceRoot = new CInterfaceRoot;
    app_.ship = new CPlayerShip;
    app_.objectsRestored = TRUE;
    app_.gameState = 7;
    app_.scene->clearColor = 0;
    std::snprintf(app_.fieldServerStat, sizeof app_.fieldServerStat, "%s", "FIELD 12 users");

    auto litColumns = [&] {
        EXPECT_EQ(app_.Render(), S_OK);
        const std::vector<uint32_t> pixels = device_.Capture();
        int left = 0, right = 0;
        for (UINT y = 0; y < 14; ++y)
            for (UINT x = 0; x < TestDevice::kWidth; ++x)
                if (pixels[y * TestDevice::kWidth + x] != 0) (x >= 256 ? right : left)++;
        return std::make_pair(left, right);
    };
    struct Case { uint32_t rights; int32_t informationSwitch; bool shown; } cases[] = {
        {0x100, 1, true},
        {0x080, 1, true},
        {0x000, 1, false},   // other characters never see it
        {0x180, 0, false},   // only while the information switch is on
    };
    for (const Case& c : cases) {
        app_.ship->rights = c.rights;
        app_.interfaceRoot->informationSwitch = c.informationSwitch;
        const auto lit = litColumns();
        EXPECT_EQ(lit.first, 0) << "nothing left of x = 256";
        if (c.shown) {
            EXPECT_GT(lit.second, 10) << "rights " << c.rights;
        } else {
            EXPECT_EQ(lit.second, 0) << "rights " << c.rights;
        }
    }
    app_.textFont->InvalidateDeviceObjects();
    app_.textFont->DeleteDeviceObjects();
    CTextTexture::SetMemoryDC(nullptr);
    DeleteDC(memoryDC);
}

}  // namespace
