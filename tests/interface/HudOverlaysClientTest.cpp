// The HUD overlays of the running application against the native stand-in under Wine, in
// one flight of the sample pilot (craft held level 60 above the ground, heading along +z,
// its own model taken out so the units ahead are seen whole):
// - the stand-in's items in use after the store lists of the game entry stand in the top
//   row from x 180, 24 pixels apart, with their icons from the item archive; the one whose
//   time runs out is reported once (T_FC_STORE_EXPIRE_USINGITEM in the stand-in's log) and
//   taken off by the stand-in's answer; the hit-point change that follows (below a
//   quarter) raises the damage warning, whose picture and beginner's text stand at
//   (244, 53);
// - the new-mission notice's box stands at (446, 420) with its portrait, and its close
//   button hides it;
// - a pilot near the craft gets its name above it; the pilot's region chat lines (sent by
//   the stand-in's script) become a framed balloon in place of the name, the second line
//   replacing the first;
// - the round map at (671, 44) is painted from the field's overview picture under the
//   round mask of mini.tex, the centre aim mark and the drawn cursor stand at the X
//   pointer; a real M key while the chat line is typed leaves the large map shut, a real
//   M afterwards opens it at (144, 44) with the own craft's "gear1";
// - the stand-in's scripted level-up brings the bonus-stat tip page at (554, 373) and the
//   level's "[Help]" line into the chat;
// - the own shop's title hangs over the own unit while the shop is open.
// Captures are saved as BMPs beside the test log.
#include "tests/units/HeldUnitsClient.h"
#include "tests/core/PixelArea.h"
#include "tests/interface/UiTestSupport.h"
#include "tests/support/Xdotool.h"
#include "tests/support/HexText.h"

#include "units/PlayerAvatar.h"

#include "core/services/GameData.h"
#include "handlers/MessageBodies.h"
#include "interface/GameOptions.h"
#include "interface/HelpWindow.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MiniMap.h"
#include "interface/MiniMapGeometry.h"
#include "interface/NameTagOverlay.h"
#include "interface/NewMissionNotice.h"
#include "interface/TargetIndicator.h"
#include "interface/TextBalloon.h"
#include "interface/TimedItemBar.h"
#include "interface/UnitStatusIcons.h"
#include "net/MessageTypes.h"
#include "windows/community/ChatWindow.h"
#include "world/TerrainMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using units_client::kHeight;
using units_client::kWidth;

constexpr int W = kWidth, H = kHeight;

constexpr uint32_t kTimedItem = 7080050, kLastingItem = 7080040;
// The level-up goes out when the test lets it go by this file in the stand-in's folder:
// after the name, the notice, the chat balloons and the radar have been judged, however
// long a loaded machine took for them.
const char* const kLevelUpFile = "hud-overlays-levelup-go";
constexpr int kNewLevel = 9;
constexpr int kBonusPoints = 5;

// ---- Colours and counts of a captured frame ----

int CountColour(const std::vector<uint32_t>& frame, int x0, int y0, int x1, int y1, uint32_t colour)
{
    return CountPixelsNear(frame, x0, y0, x1, y1, colour, 8);
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The colour of a picture's texel in an archive of the run folder.
uint32_t Texel(const char* archiveName, const char* name, int x, int y)
{
    CGameData archive;
    if (archive.SetFile(archiveName, 0, nullptr, 0, 1) != 1)
        return 0xFEFEFEFE;
    int w = 0, h = 0;
    std::vector<uint32_t> p;
    if (!EntryPixels(archive, name, &w, &h, &p) || x >= w || y >= h)
        return 0xFEFEFEFE;
    return p[size_t(y) * w + x] & 0xFFFFFF;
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

// The tag's name colour 0xDEDEDE: a bright, even grey (anti-aliased edges are darker).
bool IsTagGrey(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return r >= 214 && r <= 230 && std::abs(r - g) < 5 && std::abs(g - b) < 5;
}

// The balloon frame's border, 0xE8E8F0 in the sample's "c_bal" pieces.
bool IsBalloonBorder(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return std::abs(r - 0xE8) <= 4 && std::abs(g - 0xE8) <= 4 && std::abs(b - 0xF0) <= 4;
}

// The sample's "stathelp" page background, flat 0x1E5A3C.
bool IsHelpPage(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return std::abs(r - 0x1E) <= 6 && std::abs(g - 0x5A) <= 6 && std::abs(b - 0x3C) <= 6;
}

template <class Colour>
PixelArea Above(const std::vector<uint32_t>& p, int cx, int cy, Colour colour)
{
    return PixelsIn(p, kWidth, kHeight, cx - 80, cy - 60, cx + 80, cy + 4, colour);
}

// ---- The stand-in's play ----

// T_FC_CHAT_REGION's body as hex: the speaker's 20-byte name, the text's length, the text.
std::string RegionLineHex(const std::string& speaker, const std::string& text)
{
    std::vector<uint8_t> body(20, 0);
    std::memcpy(body.data(), speaker.data(), std::min<size_t>(speaker.size(), 20));
    body.push_back(uint8_t(text.size()));
    body.insert(body.end(), text.begin(), text.end());
    return HexOf(body.data(), body.size());
}

// The pilot's two region lines, each once the test lets it go; once the first item's
// expiry has come, hit points of 10, below a quarter.
std::string Script()
{
    MsgFcCharacterChangeCurrentHp hp = {};
    hp.hp = 10.0f;
    return "field wait-file chat1.go\n"
           "field send T_FC_CHAT_REGION " + RegionLineHex("Vega", "Hi") + "\n"
           "field wait-file chat2.go\n"
           "field send T_FC_CHAT_REGION " + RegionLineHex("Vega", "Second line from the wing") + "\n"
           "field wait-for T_FC_STORE_EXPIRE_USINGITEM\n"
           "field send T_FC_CHARACTER_CHANGE_CURRENTHP " + HexOf(&hp, sizeof hp) + "\n";
}

bool ChatHas(const std::string& text)
{
    if (g_pChatWindow == nullptr)
        return false;
    for (const CChatWindow::Line& line : g_pChatWindow->lines)
        if (line.text == text)
            return true;
    return false;
}

int LiveBalloons(const CNodeBase* node)
{
    int n = 0;
    for (const CNodeBase* child = node != nullptr ? node->firstChild : nullptr; child != nullptr; child = child->next)
        n += child->alive ? 1 : 0;
    return n;
}

int AllBalloons(const CNodeBase* node)
{
    int n = 0;
    for (const CNodeBase* child = node != nullptr ? node->firstChild : nullptr; child != nullptr; child = child->next)
        ++n;
    return n;
}

// The running client with the stand-in playing the pilot Vega, two items in use, the
// region lines and the level-up; the craft is held level, facing +z, before every frame
// and every draw.
class HudClient : public units_client::Client {
public:
    bool StartFlight(std::string* why)
    {
        const std::string units = Unix("hud-overlays-units.csv");
        std::ofstream(units) << "map,3001,1\n"
                                "character,60,3101,Vega,2,1,0,7010020,7000010,0,0,-45,0,220,0,20,\n";
        // Two items in use of Lyra: one that runs out 25 s in, one that lasts.
        const std::string items = Unix("hud-overlays-using-items.csv");
        std::ofstream(items) << "2001,1000000301," << kTimedItem << ",25\n"
                             << "2001,1000000302," << kLastingItem << ",4000\n";
        char levelUp[64];
        std::snprintf(levelUp, sizeof levelUp, "0,%d,%d,%s", kNewLevel, kBonusPoints, kLevelUpFile);
        ClientRunSetup setup;
        setup.standin.environment = {{"YVEX_STANDIN_UNITS", units},
                                     {"YVEX_STANDIN_USING_ITEMS", items},
                                     {"YVEX_STANDIN_LEVELUP", levelUp}};
        setup.standin.script = Script();
        setup.standin.prepare = [](const std::string&, const std::string& folder, std::string* why) {
            if (units_client::WriteColouredBoxes(folder) && units_client::RemoveOwnCraftModel(folder))
                return true;
            *why = "the sample folder could not be made";
            return false;
        };
        if (!ClientTestHarness::Start("hud-overlays", setup, why))
            return false;
        // The overlays' pictures are those of the interface archive.
        UseInterfacePictures();
        if (!EnterGame(why))
            return false;
        // The game entry fades in from black: the overlays are judged once it is over.
        uint32_t cover = 0;
        if (!StepUntil([&] { return !app.interfaceRoot->fade.CoverColour(&cover); }, 20000)) {
            *why = "the entry fade did not end";
            return false;
        }
        return true;
    }
    // Lets the stand-in's script go on past its wait for the named file.
    void Release(const std::string& flag) { std::ofstream(standin.work + "/" + flag) << "go\n"; }

protected:
    void BeforeDraw() override { BeforeFrame(); }
};

// ---- The parts of the flight ----

// The items in use in the top row from x 180, 24 apart.
void TimedItemsInTheTopRow(HudClient& client)
{
    CTimedItemBar& bar = *client.app.interfaceRoot->mainInterface->timedItemBar;
    // Both items arrive after the store lists; their records come from the info answers.
    ASSERT_TRUE(client.StepUntil(
        [&] { return bar.Items().size() == 2 && bar.Items()[0].record && bar.Items()[1].record; }, 20000))
        << client.Log();
    EXPECT_EQ(bar.Items()[0].itemNumber, kTimedItem);
    EXPECT_EQ(bar.Items()[0].uniqueNumber, 1000000301ull);
    client.Step();
    const std::vector<uint32_t> timed = client.Capture("hud-overlays-timed");
    // Each icon's top rows (above the time text) at 0.7 scale: its texel (4, 4) shows around
    // (slot x + 3, 4); the slot after the second stays clear of both colours.
    const uint32_t first = Texel(".\\Res-Tex\\item.tex", "07080050", 4, 4);
    const uint32_t second = Texel(".\\Res-Tex\\item.tex", "07080040", 4, 4);
    ASSERT_NE(first, 0xFEFEFEFEu);
    EXPECT_GE(CountPixelsNear(timed, 180, 1, 196, 7, first, 40), 20) << "the first icon from x 180";
    EXPECT_GE(CountPixelsNear(timed, 204, 1, 220, 7, second, 40), 20) << "the second 24 pixels on";
    EXPECT_LT(CountPixelsNear(timed, 228, 1, 244, 7, second, 40), 5) << "no third icon";
    EXPECT_LT(CountPixelsNear(timed, 160, 1, 176, 7, first, 40), 5) << "nothing left of x 180";
}

// The new-mission notice's box with the NPC portrait at half size, and its close button
// clicked through the window.
void NewMissionNotice(HudClient& client)
{
    CMainInterface* hud = client.app.interfaceRoot->mainInterface;
    ASSERT_TRUE(hud->newMissionNotice->LoadPortrait(5)) << "npc.tex holds 0005";
    hud->newMissionNoticeShown = 1;
    client.Step();
    const std::vector<uint32_t> notice = client.Capture("hud-overlays-notice");
    const uint32_t back = Texel(".\\Res-Tex\\interface.tex", "qback", 0, 0);
    EXPECT_LE(ChannelDistance(PixelAt(notice, 446 + 3, 420 + 3), back), 8);
    EXPECT_LE(ChannelDistance(PixelAt(notice, 446 + 353, 420 + 99), back), 8);
    EXPECT_GT(ChannelDistance(PixelAt(notice, 445, 425), back), 8) << "the box starts at x 446";
    const uint32_t portrait = Texel(".\\Res-Tex\\npc.tex", "0005", 32, 32);
    EXPECT_LE(ChannelDistance(PixelAt(notice, 446 + 15 + 16, 420 + 27 + 20), portrait), 24);
    EXPECT_LE(ChannelDistance(PixelAt(notice, 446 + 15 + 30, 420 + 27 + 30), portrait), 24);
    EXPECT_LE(ChannelDistance(PixelAt(notice, 446 + 15 + 34, 420 + 27 + 34), back), 8) << "32 x 32 at half size";
    SendMessageA(client.app.mainWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(787, 430));
    SendMessageA(client.app.mainWindow, WM_LBUTTONUP, 0, MAKELPARAM(787, 430));
    client.Step();
    EXPECT_EQ(hud->newMissionNoticeShown, 0) << "the close button hides the notice";
}

// The pilot's name above it, then its region lines as balloons in its place. Leaves the
// capture with the name and no help page in `named`.
void NamesAndBalloons(HudClient& client, std::vector<uint32_t>* named)
{
    ASSERT_TRUE(client.StepUntil([&] { return client.Pilot() != nullptr && client.Pilot()->labelEnabled &&
                                              client.Pilot()->nameTag != nullptr; },
                                 20000));
    for (int i = 0; i < 20; ++i)
        client.Step();
    COtherCharacter* pilot = client.Pilot();
    ASSERT_NE(nullptr, pilot);
    int px = 0, py = 0;
    ASSERT_TRUE(client.Project(pilot->position, &px, &py));
    *named = client.Capture("hud-overlays-name");
    ASSERT_EQ(named->size(), size_t(kWidth) * kHeight);
    const PixelArea tag = Above(*named, px, py, IsTagGrey);
    EXPECT_GT(tag.count, 15) << "pilot at " << px << "," << py;
    EXPECT_NEAR(tag.meanX, px, 25.0);
    EXPECT_EQ(Above(*named, px, py, IsBalloonBorder).count, 0);

    // Its first region line: into the chat, and a framed balloon in place of the name.
    client.Release("chat1.go");
    ASSERT_TRUE(client.StepUntil([&] { return ChatHas("[Vega]:Hi"); }, 10000)) << client.Log();
    for (int i = 0; i < 3; ++i)
        client.Step();
    // The pilot's balloon node, as the overlay finds a speaker's.
    ASSERT_NE(nullptr, g_pNameTagOverlay);
    const CNodeBase* balloons = g_pNameTagOverlay->host.speakerBalloons("Vega");
    ASSERT_EQ(LiveBalloons(balloons), 1);
    ASSERT_TRUE(client.Project(pilot->position, &px, &py));
    const std::vector<uint32_t> first = client.Capture("hud-overlays-balloon1");
    const PixelArea border1 = Above(first, px, py, IsBalloonBorder);
    EXPECT_GT(border1.count, 20) << "the balloon frame over the pilot";
    EXPECT_LT(Above(first, px, py, IsTagGrey).count, tag.count / 3 + 1) << "no name tag under the balloon";
    const CNodeBase* firstBalloon = balloons->firstChild;

    // The second line within 5 seconds replaces the first balloon at once.
    client.Release("chat2.go");
    ASSERT_TRUE(client.StepUntil([&] { return ChatHas("[Vega]:Second line from the wing"); }, 10000)) << client.Log();
    client.Step();
    client.Step();
    ASSERT_EQ(g_pNameTagOverlay->host.speakerBalloons("Vega"), balloons);
    ASSERT_EQ(LiveBalloons(balloons), 1);
    EXPECT_EQ(AllBalloons(balloons), 1) << "the replaced balloon was deleted by its node";
    ASSERT_NE(balloons->firstChild, nullptr);
    EXPECT_NE(balloons->firstChild, firstBalloon);
    EXPECT_STREQ(static_cast<const CTextBalloon*>(balloons->firstChild)->text, "[Vega]:Second line from the wing");
    ASSERT_TRUE(client.Project(pilot->position, &px, &py));
    const std::vector<uint32_t> second = client.Capture("hud-overlays-balloon2");
    const PixelArea border2 = Above(second, px, py, IsBalloonBorder);
    EXPECT_GT(border2.count, border1.count) << "the longer line's frame is wider";
}

// The round map, the drawn cursor, the centre aim mark and the large map on a real M.
void RadarDiscCursorAimMarkAndLargeMap(HudClient& client)
{
    CGameApp& app = client.app;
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
    const int32_t windowMouse = g_pGameOptions->words[12];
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
    EXPECT_GT(CountColour(field, W - 142, 32, W, 176, 0x3C5A78), 40) << "the ring";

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
    const auto& seen = looks[look];
    EXPECT_GE(CountPixelsNear(field, seen.x0, seen.y0, seen.x1, seen.y1, seen.colour, 40), seen.least)
        << seen.picture << " at the pointer (kind " << kind << ")";
    // The centre aim mark ("t_angle", 90 x 90 at 1024, its corner 45s up and left of the middle).
    const int markLeft = W / 2 - int(45.0f * W / 1024.0f);
    EXPECT_GT(CountColour(field, markLeft - 1, H / 2 - 36, markLeft + 2, H / 2 + 36, 0x3FE0A1), 40) << "t_angle";

    // M while the chat line is typed does nothing; typing ends, and M opens the large map.
    ASSERT_TRUE(hud.chatWindow);
    hud.chatWindow->inputActive = 1;
    ASSERT_TRUE(Xdotool(kClientFocus + "key m"));
    for (int i = 0; i < 10; ++i)
        client.Step();
    EXPECT_EQ(0, map.largeMap) << "M typed into the chat line";
    hud.chatWindow->inputActive = 0;
    ASSERT_TRUE(Xdotool(kClientFocus + "key m"));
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
    ASSERT_TRUE(Xdotool(kClientFocus + "key m"));
    ASSERT_TRUE(client.StepUntil([&] { return map.largeMap == 0; }, 8000));
    g_pGameOptions->words[12] = windowMouse;
}

// The scripted level-up: the bonus-stat page at the lower right and the level's help line
// in the chat; `named` is a capture from before it.
void LevelUpsHelpPage(HudClient& client, const std::vector<uint32_t>& named)
{
    const std::string levelLine =
        "[Help] Level 9: your gear can carry heavier weapons now; check the load in the inventory.";
    ASSERT_TRUE(client.StepUntil([&] { return client.app.ship->character.level == kNewLevel; }, 30000))
        << client.Log();
    EXPECT_NE(client.Log().find("level-up: index"), std::string::npos);
    for (int i = 0; i < 4; ++i)
        client.Step();
    EXPECT_TRUE(ChatHas(levelLine));
    const std::vector<uint32_t> page = client.Capture("hud-overlays-page");
    // The level-up also brings the new-mission notice, whose box (from y 420) covers the
    // page's lower part: the page is counted above it.
    const PixelArea background = PixelsIn(page, kWidth, kHeight, 554, 373, 800, 419, IsHelpPage);
    EXPECT_GT(background.count, 246 * 46 / 2) << "the page at (554, 373)";
    EXPECT_EQ(PixelsIn(page, kWidth, kHeight, 0, 0, 552, 600, IsHelpPage).count, 0) << "nothing of it left of x 554";
    EXPECT_EQ(PixelsIn(page, kWidth, kHeight, 554, 0, 800, 371, IsHelpPage).count, 0) << "nothing of it above y 373";
    EXPECT_EQ(PixelsIn(named, kWidth, kHeight, 554, 373, 800, 483, IsHelpPage).count, 0) << "no page before";
    // The page's text rows: white text on the page from (564, 398).
    const PixelArea text = PixelsIn(page, kWidth, kHeight, 560, 395, 790, 460, [](uint32_t c) {
        return (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) > 200 && (c & 0xFF) > 200;
    });
    EXPECT_GT(text.count, 100);
}

// The first item runs out: one expiry with its unique number, and the stand-in takes it
// off; the hit points that follow raise the damage warning.
void ExpiryAndDamageWarning(HudClient& client)
{
    CMainInterface* hud = client.app.interfaceRoot->mainInterface;
    CTimedItemBar& bar = *hud->timedItemBar;
    ASSERT_TRUE(client.StepUntil([&] { return bar.Items().size() == 1; }, 60000)) << client.Log();
    EXPECT_EQ(bar.Items()[0].itemNumber, kLastingItem);
    for (int i = 0; i < 20; ++i)
        client.Step();
    EXPECT_EQ(Count(client.Log(), "<- T_FC_STORE_EXPIRE_USINGITEM (0x420F) 8 bytes"), 1u) << client.Log();
    EXPECT_NE(client.Log().find("-> T_FC_STORE_DELETE_USINGITEM (0x420D)"), std::string::npos) << client.Log();

    // The damage warning: current for five seconds, then shown at (244, 53) with the
    // beginner's text picture over the slot's top left corner (Lyra is below level 12).
    CUnitStatusIcons& icons = *hud->unitStatusIcons;
    ASSERT_TRUE(client.StepUntil(
        [&] { return (icons.blinkingSet & 1u) != 0 && icons.current == 0 && icons.ShownIndex() >= 0; }, 30000))
        << "blinking " << icons.blinkingSet << " current " << icons.current;
    const int shown = icons.ShownIndex();
    const std::vector<uint32_t> status = client.Capture("hud-overlays-status");
    char icon[16], text[16];
    std::snprintf(icon, sizeof icon, "us%02d", shown);
    std::snprintf(text, sizeof text, "us_str%02d", shown);
    const uint32_t iconColour = Texel(".\\Res-Tex\\interface.tex", icon, 0, 0);
    const uint32_t textColour = Texel(".\\Res-Tex\\interface.tex", text, 0, 0);
    EXPECT_LE(ChannelDistance(PixelAt(status, 244 + 100, 53 + 20), iconColour), 8) << icon;
    EXPECT_LE(ChannelDistance(PixelAt(status, 244 + 310, 53 + 1), iconColour), 8) << icon;
    EXPECT_GT(ChannelDistance(PixelAt(status, 244 + 312, 53 + 1), iconColour), 8) << "the icon ends at 554";
    EXPECT_LE(ChannelDistance(PixelAt(status, 244 + 2, 53 + 2), textColour), 8) << text;
    EXPECT_GT(ChannelDistance(PixelAt(status, 243, 55), textColour), 8) << "the slot starts at x 244";
}

// The own shop's title as the owner window sets it when the shop starts: a framed balloon
// with the green "[WTS] ..." text over the own unit's point, gone when the shop closes.
void OwnShopTitle(HudClient& client)
{
    CGameApp& app = client.app;
    ASSERT_NE(nullptr, app.avatar);
    ASSERT_TRUE(app.interfaceRoot->shopHost.setAvatarTitle.Bound());
    const auto isTitleGreen = [](uint32_t c) {
        return (c >> 8 & 0xFF) > 200 && (c >> 16 & 0xFF) < 60 && (c & 0xFF) < 60;
    };
    const auto aroundOwnPoint = [&](const std::vector<uint32_t>& frame, bool (*colour)(uint32_t)) {
        const int x = app.ship->screenX, y = app.ship->screenY;
        return PixelsIn(frame, kWidth, kHeight, x - 140, y - 70, x + 140, y + 10, colour);
    };
    const std::vector<uint32_t> before = client.Capture("hud-overlays-no-shop-title");
    app.interfaceRoot->shopHost.setAvatarTitle("[WTS] Cheap parts", 0x00FF00);
    ASSERT_NE(nullptr, app.avatar->label);
    for (int i = 0; i < 3; ++i)
        client.Step();
    const std::vector<uint32_t> titled = client.Capture("hud-overlays-shop-title");
    ASSERT_GT(app.ship->screenDepth, 0) << "the own point is in front";
    const PixelArea green = aroundOwnPoint(titled, +isTitleGreen);
    EXPECT_GT(green.count, 20) << "the title's text over the own point " << app.ship->screenX << ","
                               << app.ship->screenY;
    EXPECT_GT(aroundOwnPoint(titled, IsBalloonBorder).count, aroundOwnPoint(before, IsBalloonBorder).count + 20)
        << "its frame";
    EXPECT_LT(aroundOwnPoint(before, +isTitleGreen).count, 5);
    // The shop closes: the title goes with its balloon.
    app.interfaceRoot->shopHost.setAvatarTitle("", 0);
    EXPECT_EQ(nullptr, app.avatar->label);
    client.Step();
    client.Step();
    EXPECT_LT(aroundOwnPoint(client.Capture("hud-overlays-shop-closed"), +isTitleGreen).count, 5);
}

}  // namespace

// One client start for every overlay: the parts run in the order of the stand-in's play
// (the items at once, the region lines when let go, the level-up when let go, the expiry at
// 25 s).
TEST(HudOverlaysClient, EveryOverlayInOneFlight)
{
    HudClient client;
    std::string why;
    ASSERT_TRUE(client.StartFlight(&why)) << why;
    ASSERT_NE(nullptr, client.app.interfaceRoot->mainInterface);
    ASSERT_NE(nullptr, client.app.interfaceRoot->mainInterface->canvas);
    ASSERT_NE(nullptr, g_pMainInterface->helpWindowObject) << "the game entry opens the help window";

    {
        SCOPED_TRACE("timed items");
        TimedItemsInTheTopRow(client);
    }
    {
        SCOPED_TRACE("new-mission notice");
        NewMissionNotice(client);
    }
    std::vector<uint32_t> named;
    {
        SCOPED_TRACE("names and balloons");
        NamesAndBalloons(client, &named);
    }
    EXPECT_NE(client.app.ship->character.level, kNewLevel) << "the level-up came before the name was judged";
    {
        SCOPED_TRACE("radar, cursor and large map");
        RadarDiscCursorAimMarkAndLargeMap(client);
    }
    if (!named.empty()) {
        SCOPED_TRACE("level-up's help page");
        client.Release(kLevelUpFile);
        LevelUpsHelpPage(client, named);
    }
    {
        SCOPED_TRACE("expiry and damage warning");
        ExpiryAndDamageWarning(client);
    }
    {
        SCOPED_TRACE("own shop title");
        OwnShopTitle(client);
    }
}
