// The target indicator and the radar map of the running application against the native
// stand-in under Wine: the sample pilot enters the field (craft held level, heading along
// +z) and the captured back buffer shows the round map at (671, 44) painted from the
// field's overview picture under the round mask of mini.tex, the centre aim mark and the
// drawn cursor at the X pointer; a real M key while the chat line is typed leaves the
// large map shut, a real M afterwards opens it at (144, 44) with the own craft's "gear1".
#include "tests/interface/UiTestSupport.h"
#include "tests/support/ClientTestHarness.h"
#include "tests/support/Xdotool.h"

#include "core/GameApp.h"
#include "core/GameData.h"
#include "interface/GameOptions.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MiniMap.h"
#include "interface/MiniMapGeometry.h"
#include "interface/TargetIndicator.h"
#include "units/PlayerShip.h"
#include "windows/community/ChatWindow.h"
#include "world/Scene.h"
#include "world/TerrainMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int W = ClientTestHarness::kWidth, H = ClientTestHarness::kHeight;
const std::string kFocus = "search --name Quorvan_R windowfocus --sync ";

// The application held level where it entered the game, its nose along +z.
class Client : public ClientTestHarness {
public:
    Client() : ClientTestHarness("interface") {}

    bool EnterHeld(std::string* why)
    {
        UseInterfacePictures();
        if (!EnterGame(why))
            return false;
        std::memcpy(holdAt, app.ship->position.data(), sizeof holdAt);
        holdAt[1] = app.ship->GroundHeightAt(Vec3(holdAt[0], holdAt[1], holdAt[2])) + 60.0f;
        held = true;
        // The game entry fades in from black: the overlays are judged once it is over.
        uint32_t cover = 0;
        if (!StepUntil([&] { return !app.interfaceRoot->fade.CoverColour(&cover); }, 20000)) {
            *why = "the entry fade did not end";
            return false;
        }
        return true;
    }

    bool held = false;
    float holdAt[3] = {};

protected:
    void BeforeFrame() override { Hold(); }
    void BeforeDraw() override { Hold(); }

private:
    void Hold()
    {
        if (!held)
            return;
        std::memcpy(app.ship->position.data(), holdAt, sizeof holdAt);
        app.ship->direction = Vec3(0.0f, 0.0f, 1.0f);
    }
};

// A 24- or 32-bit BMP's texels as 0x00RRGGBB, row 0 at the top.
bool BmpPixels(const uint8_t* data, size_t size, int* width, int* height, std::vector<uint32_t>* pixels)
{
    if (size < 54 || data[0] != 'B' || data[1] != 'M')
        return false;
    auto u32 = [&](size_t at) { return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 | uint32_t(data[at + 3]) << 24; };
    const uint32_t offset = u32(10);
    const int32_t w = int32_t(u32(18)), h = int32_t(u32(22));
    const int bpp = data[28];
    if (w <= 0 || h == 0 || (bpp != 24 && bpp != 32))
        return false;
    const int rows = h < 0 ? -h : h;
    const size_t stride = (size_t(w) * (bpp / 8) + 3) & ~size_t(3);
    if (offset + stride * rows > size)
        return false;
    pixels->assign(size_t(w) * rows, 0);
    for (int y = 0; y < rows; ++y) {
        const uint8_t* row = data + offset + stride * size_t(h < 0 ? y : rows - 1 - y);
        for (int x = 0; x < w; ++x) {
            const uint8_t* t = row + size_t(x) * (bpp / 8);
            (*pixels)[size_t(y) * w + x] = uint32_t(t[0]) | uint32_t(t[1]) << 8 | uint32_t(t[2]) << 16;
        }
    }
    *width = w;
    *height = rows;
    return true;
}

// The flat colour of a painted picture of an archive (its middle texel).
uint32_t MiddleColour(CGameData& archive, const char* name)
{
    int w = 0, h = 0;
    std::vector<uint32_t> p;
    if (!EntryPixels(archive, name, &w, &h, &p))
        return 0xFEFEFEFE;
    return p[size_t(h / 2) * w + w / 2] & 0xFFFFFF;
}

int CountColour(const std::vector<uint32_t>& frame, int x0, int y0, int x1, int y1, uint32_t colour)
{
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(H, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(W, x1); ++x)
            n += ChannelDistance(PixelAt(frame, x, y) & 0xFFFFFF, colour) <= 8 ? 1 : 0;
    return n;
}

TEST(HudOverlaysClient, RadarDiscCursorAimMarkAndLargeMap)
{
    Client client;
    std::string why;
    ASSERT_TRUE(client.Start("hud-overlays", ClientRunSetup{}, &why)) << why;
    ASSERT_TRUE(client.EnterHeld(&why)) << why;
    CGameApp& app = client.app;
    ASSERT_NE(nullptr, app.interfaceRoot->mainInterface);
    CMainInterface& hud = *app.interfaceRoot->mainInterface;
    ASSERT_TRUE(hud.miniMap);
    CMiniMap& map = *hud.miniMap;
    ASSERT_NE(nullptr, app.interfaceRoot->targetIndicator);
    ASSERT_NE(nullptr, app.scene->terrain);
    const int mapNumber = app.scene->terrain->mapNumber;

    CGameData interfaceArchive, mapPictures;
    ASSERT_EQ(1, interfaceArchive.SetFile(".\\Res-Tex\\interface.tex", 0, nullptr, 0, 1));
    const std::string picturesPath = ".\\Res-Map\\" + std::to_string(mapNumber) + ".tex";
    ASSERT_EQ(1, mapPictures.SetFile(picturesPath.c_str(), 0, nullptr, 0, 1)) << picturesPath;
    CGameDataEntry* overviewEntry = mapPictures.Find(std::to_string(mapNumber).c_str());
    ASSERT_NE(nullptr, overviewEntry);
    int ow = 0, oh = 0;
    std::vector<uint32_t> overview;
    ASSERT_TRUE(BmpPixels(reinterpret_cast<const uint8_t*>(overviewEntry->data), overviewEntry->size, &ow, &oh,
                          &overview));
    ASSERT_EQ(512, ow);
    ASSERT_EQ(512, oh);

    // The drawn cursor shows where windows take the mouse in the field (the player's option).
    ASSERT_NE(nullptr, g_pGameOptions);
    g_pGameOptions->words[12] = 1;
    const int cursorX = 210, cursorY = 420;
    ASSERT_TRUE(client.MoveCursorStepping(cursorX, cursorY));
    for (int i = 0; i < 4; ++i)
        client.Step();
    ASSERT_GT(map.radarRange, 0.0f) << "the pilot's radar";
    EXPECT_EQ(2000.0f, map.radarRange);
    const std::vector<uint32_t> field = client.Capture("hud-overlays-field");

    // The round map: heading +z turns the painted picture half round about its middle, so
    // the screen point (730 + dx, 103 + dy) shows texel (59 - dx, 59 - dy) of the picture,
    // which is texel (x0 + trunc(i k), y0 + trunc(j k)) of the overview (a texel either way
    // for the rounding of the turn).
    float u = 0.0f, v = 0.0f;
    minimap::WorldToImage(mapNumber, false, client.holdAt[0], client.holdAt[2], &u, &v);
    const minimap::RadarWindow window = minimap::WindowAround(u, v, 2000.0f);
    auto overviewAt = [&](int i, int j, uint32_t* colour) {
        const int sx = window.x0 + int(float(i) * window.step), sy = window.y0 + int(float(j) * window.step);
        if (sx < 0 || sy < 0 || sx >= 512 || sy >= 512)
            *colour = 0;
        else
            *colour = overview[size_t(sy) * 512 + sx];
    };
    const uint32_t plain = 0x647575 & 0xFFFFFF;
    int samples = 0, matched = 0, plainSeen = 0;
    for (int radius = 16; radius <= 48; radius += 8)
        for (int step = 0; step < 16; ++step) {
            const double a = step * 3.14159265 / 8.0;
            const int dx = int(std::lround(radius * std::cos(a))), dy = int(std::lround(radius * std::sin(a)));
            if (dy < -40)
                continue;   // the sight mark at the top of the disc
            const uint32_t seen = PixelAt(field, 730 + dx, 103 + dy) & 0xFFFFFF;
            ++samples;
            plainSeen += seen == plain ? 1 : 0;
            bool ok = false;
            for (int di = -1; di <= 1 && !ok; ++di)
                for (int dj = -1; dj <= 1 && !ok; ++dj) {
                    uint32_t expected = 0;
                    overviewAt(59 - dx + di, 59 - dy + dj, &expected);
                    ok = ChannelDistance(seen, expected) <= 6;
                }
            matched += ok ? 1 : 0;
        }
    ASSERT_GT(samples, 60);
    EXPECT_GE(matched * 10, samples * 9) << matched << " of " << samples << " disc points show the overview";
    EXPECT_EQ(0, plainSeen) << "the radar's disc is painted from the map, not the plain colour";
    // Outside the round mask (the square's corner) the picture leaves the scene alone.
    {
        uint32_t corner = 0;
        overviewAt(116, 116, &corner);
        EXPECT_GT(ChannelDistance(PixelAt(field, 671 + 1, 44 + 1) & 0xFFFFFF, corner), 6);
    }
    // The ring of "mmback" around the disc.
    EXPECT_GT(CountColour(field, W - 142, 32, W, 176, 0x3C5A78), 40)
        << "the ring";

    // The drawn cursor of the kind the craft's aiming chose: "arrow1" (unscaled, its corner
    // on the pointer), the free-aim pointer "t_m_whi" beside it, or a lock ring ("t_o_red",
    // "t_o_blue", 50 x 50 at 1024) about it.
    const int kind = app.interfaceRoot->mouseCursor;
    struct CursorLook {
        const char* picture;
        uint32_t colour;
        int x0, y0, x1, y1, least;
    };
    const CursorLook looks[] = {
        {"arrow1", 0xF2E311, cursorX, cursorY, cursorX + 12, cursorY + 19, 150},
        {"t_m_whi", 0xF7F7F7, cursorX - 30, cursorY - 30, cursorX + 30, cursorY + 30, 80},
        {"t_o_red", 0xE8202A, cursorX - 22, cursorY - 22, cursorX + 22, cursorY + 22, 30},
        {"t_o_blue", 0x2A4AE8, cursorX - 22, cursorY - 22, cursorX + 22, cursorY + 22, 30},
    };
    const int look = kind == 0 ? 0 : kind == 1 ? 1 : (kind == 2 || kind == 4) ? 2 : (kind == 3 || kind == 5) ? 3 : -1;
    ASSERT_GE(look, 0) << "cursor kind " << kind;
    int lit = 0;
    for (int y = looks[look].y0; y < looks[look].y1; ++y)
        for (int x = looks[look].x0; x < looks[look].x1; ++x)
            lit += ChannelDistance(PixelAt(field, x, y) & 0xFFFFFF, looks[look].colour) <= 40 ? 1 : 0;
    EXPECT_GE(lit, looks[look].least) << looks[look].picture << " at the pointer (kind " << kind << ")";
    // The centre aim mark ("t_angle", 90 x 90 at 1024, its corner 45s up and left of the middle).
    const int markLeft = W / 2 - int(45.0f * W / 1024.0f);
    EXPECT_GT(CountColour(field, markLeft - 1, H / 2 - 36, markLeft + 2, H / 2 + 36, 0x3FE0A1), 40) << "t_angle";

    // M while the chat line is typed does nothing; typing ends, and M opens the large map.
    ASSERT_TRUE(hud.chatWindow);
    hud.chatWindow->inputActive = 1;
    ASSERT_TRUE(Xdotool(kFocus + "key m"));
    for (int i = 0; i < 10; ++i)
        client.Step();
    EXPECT_EQ(0, map.largeMap) << "M typed into the chat line";
    hud.chatWindow->inputActive = 0;
    ASSERT_TRUE(Xdotool(kFocus + "key m"));
    ASSERT_TRUE(client.StepUntil([&] { return map.largeMap == 1; }, 8000)) << "M opens the large map";
    client.Step();
    const std::vector<uint32_t> large = client.Capture("hud-overlays-large-map");
    // The overview picture unscaled at (144, 44): its texel (40, 60) lies at (184, 104).
    EXPECT_LE(ChannelDistance(PixelAt(large, 144 + 40, 44 + 60) & 0xFFFFFF, overview[60 * 512 + 40]), 6);
    EXPECT_LE(ChannelDistance(PixelAt(large, 144 + 300, 44 + 480) & 0xFFFFFF, overview[480 * 512 + 300]), 6);
    // The own craft's "gear1" (30 x 40) with its corner at the own point of the picture.
    CGameData mini;
    ASSERT_EQ(1, mini.SetFile(".\\Res-Tex\\mini.tex", 0, nullptr, 0, 1));
    const uint32_t gear = MiddleColour(mini, "gear1");
    const int gx = 144 + int(u), gy = 44 + int(v);
    EXPECT_GT(CountColour(large, gx - 45, gy - 45, gx + 45, gy + 45, gear), 600) << "gear1 near " << gx << "," << gy;
    // The frame "minmap" to the left of the picture.
    EXPECT_GT(CountColour(large, 134, 60, 143, 500, 0x5A6E84), 1000) << "minmap";
    // M again shuts it.
    ASSERT_TRUE(Xdotool(kFocus + "key m"));
    ASSERT_TRUE(client.StepUntil([&] { return map.largeMap == 0; }, 8000));
}

}  // namespace
