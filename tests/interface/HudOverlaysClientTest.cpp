// The HUD overlays of the running application against the native stand-in under Wine: the
// stand-in's items in use after the store lists of the game entry stand in the top row
// from x 180, 24 pixels apart, with their icons from the item archive; the one whose time
// runs out is reported once (T_FC_STORE_EXPIRE_USINGITEM in the stand-in's log) and taken
// off by the stand-in's answer; a hit-point change below a quarter raises the damage
// warning, whose picture and beginner's text stand at (244, 53); and the new-mission
// notice's box stands at (446, 420) with its portrait, and its close button hides it.
#include "tests/interface/UiTestSupport.h"
#include "tests/support/ClientTestHarness.h"

#include "core/GameApp.h"
#include "core/GameData.h"
#include "handlers/MessageBodies.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/NewMissionNotice.h"
#include "interface/TimedItemBar.h"
#include "interface/UnitStatusIcons.h"
#include "net/MessageTypes.h"
#include "units/PlayerShip.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kTimedItem = 7080050, kLastingItem = 7080040;

// The application held 60 units above the ground where it entered the game.
class Client : public ClientTestHarness {
public:
    Client() : ClientTestHarness("interface") {}

    bool EnterHeld(std::string* why)
    {
        if (!EnterGame(why))
            return false;
        std::memcpy(holdAt, app.ship->position.data(), sizeof holdAt);
        holdAt[1] = app.ship->GroundHeightAt(Vec3(holdAt[0], holdAt[1], holdAt[2])) + 60.0f;
        held = true;
        return true;
    }

    bool held = false;
    float holdAt[3] = {};

protected:
    void BeforeFrame() override
    {
        if (held)
            std::memcpy(app.ship->position.data(), holdAt, sizeof holdAt);
    }
};

std::string Script()
{
    // Once the first item's expiry has come: hit points of 10, below a quarter.
    MsgFcCharacterChangeCurrentHp hp = {};
    hp.hp = 10.0f;
    std::string hex;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&hp);
    for (size_t i = 0; i < sizeof hp; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        hex += pair;
    }
    return "field wait-for T_FC_STORE_EXPIRE_USINGITEM\nfield send T_FC_CHARACTER_CHANGE_CURRENTHP " + hex + "\n";
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Pixels of a frame's rectangle within a tolerance of a colour.
int CountNear(const std::vector<uint32_t>& frame, int x0, int y0, int x1, int y1, uint32_t colour, int tolerance)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += ChannelDistance(PixelAt(frame, x, y), colour) <= tolerance;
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

}  // namespace

TEST(HudOverlaysClient, TimedItemsExpiryStatusIconAndNotice)
{
    Client client;
    ClientRunSetup setup;
    setup.standin.script = Script();
    // Two items in use of Lyra: one that runs out 25 s in, one that lasts.
    const std::string items = client.Unix("overlays-using-items.csv");
    std::ofstream(items) << "2001,1000000301," << kTimedItem << ",25\n"
                         << "2001,1000000302," << kLastingItem << ",4000\n";
    setup.standin.environment = {{"YVEX_STANDIN_USING_ITEMS", items}};
    std::string why;
    ASSERT_TRUE(client.Start("overlays", setup, &why)) << why;
    client.UseInterfacePictures();
    ASSERT_TRUE(client.EnterHeld(&why)) << why;
    CGameApp& app = client.app;
    CMainInterface* hud = app.interfaceRoot->mainInterface;
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->canvas, nullptr);
    CTimedItemBar& bar = *hud->timedItemBar;

    // Both items arrive after the store lists; their records come from the info answers.
    ASSERT_TRUE(client.StepUntil(
        [&] { return bar.Items().size() == 2 && bar.Items()[0].record && bar.Items()[1].record; }, 20000))
        << client.Log();
    EXPECT_EQ(bar.Items()[0].itemNumber, kTimedItem);
    EXPECT_EQ(bar.Items()[0].uniqueNumber, 1000000301ull);
    client.Step();
    const std::vector<uint32_t> timed = client.Capture("overlays-timed");
    // Each icon's top rows (above the time text) at 0.7 scale: its texel (4, 4) shows around
    // (slot x + 3, 4); the slot after the second stays clear of both colours.
    const uint32_t first = Texel(".\\Res-Tex\\item.tex", "07080050", 4, 4);
    const uint32_t second = Texel(".\\Res-Tex\\item.tex", "07080040", 4, 4);
    ASSERT_NE(first, 0xFEFEFEFEu);
    EXPECT_GE(CountNear(timed, 180, 1, 196, 7, first, 40), 20) << "the first icon from x 180";
    EXPECT_GE(CountNear(timed, 204, 1, 220, 7, second, 40), 20) << "the second 24 pixels on";
    EXPECT_LT(CountNear(timed, 228, 1, 244, 7, second, 40), 5) << "no third icon";
    EXPECT_LT(CountNear(timed, 160, 1, 176, 7, first, 40), 5) << "nothing left of x 180";

    // The first runs out: one expiry with its unique number, and the stand-in takes it off.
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
    const std::vector<uint32_t> status = client.Capture("overlays-status");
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

    // The new-mission notice's box with the NPC portrait at half size, and its close
    // button clicked through the window.
    ASSERT_TRUE(hud->newMissionNotice->LoadPortrait(5)) << "npc.tex holds 0005";
    hud->newMissionNoticeShown = 1;
    client.Step();
    const std::vector<uint32_t> notice = client.Capture("overlays-notice");
    const uint32_t back = Texel(".\\Res-Tex\\interface.tex", "qback", 0, 0);
    EXPECT_LE(ChannelDistance(PixelAt(notice, 446 + 3, 420 + 3), back), 8);
    EXPECT_LE(ChannelDistance(PixelAt(notice, 446 + 353, 420 + 99), back), 8);
    EXPECT_GT(ChannelDistance(PixelAt(notice, 445, 425), back), 8) << "the box starts at x 446";
    const uint32_t portrait = Texel(".\\Res-Tex\\npc.tex", "0005", 32, 32);
    EXPECT_LE(ChannelDistance(PixelAt(notice, 446 + 15 + 16, 420 + 27 + 20), portrait), 24);
    EXPECT_LE(ChannelDistance(PixelAt(notice, 446 + 15 + 30, 420 + 27 + 30), portrait), 24);
    EXPECT_LE(ChannelDistance(PixelAt(notice, 446 + 15 + 34, 420 + 27 + 34), back), 8) << "32 x 32 at half size";
    SendMessageA(app.mainWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(787, 430));
    SendMessageA(app.mainWindow, WM_LBUTTONUP, 0, MAKELPARAM(787, 430));
    client.Step();
    EXPECT_EQ(hud->newMissionNoticeShown, 0) << "the close button hides the notice";
}
