// The HUD shell of the running application against the native stand-in under Wine: the
// sample pilot enters the game, and the captured back buffer (saved as BMPs beside the
// test log) shows the bands, the gauge frames with the craft's live values, the speed
// digits, the read-outs, the map-name banner, the experience bar and the five menu
// buttons; real mouse moves and keys (xdotool on the X display, through the application's
// own window and message loop) hover a button, slide the left panel out with its frame and
// answer the boxes of the stand-in's questions; a warp to the tutorial's map, whose lessons
// start there, leaves the compact HUD of a running lesson. The stand-in logs the settings
// request at the game entry, the box's answer and the settings save on leaving.
#include "tests/interface/UiTestSupport.h"
#include "tests/support/ClientTestHarness.h"
#include "tests/support/HexText.h"
#include "tests/support/WarpQuestion.h"
#include "tests/support/Xdotool.h"

#include "core/app/GameApp.h"
#include "core/services/GameRules.h"
#include "core/services/GameData.h"
#include "frontend/LoadingScreen.h"
#include "frontend/TutorialManager.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"
#include "interface/NameTagOverlay.h"
#include "interface/UiContext.h"
#include "interface/WindowImageCache.h"
#include "units/PlayerShip.h"
#include "units/PlayerWeapon.h"
#include "world/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int W = ClientTestHarness::kWidth, H = ClientTestHarness::kHeight;
constexpr const char* kQuestion = "Do you want to go to the event's gate?";

// The running application held where it entered the game; `beforeRender` sets what a
// frame shows after its frame step moved the craft.
class Client : public ClientTestHarness {
public:
    Client() : ClientTestHarness("interface") {}

    bool Start(const std::string& name, std::string* why)
    {
        // Once told, the stand-in asks the warp event's question twice (event 0x01020304,
        // a ten-minute time-out), then warps the pilot to the tutorial's map 8001, where the
        // cadet starts (data/sample/standin/accounts.csv).
        ClientRunSetup setup;
        const int16_t tutorialPoint[3] = {6298, 500, 3084};
        setup.standin.script = WarpQuestionStep("question.go", 0x01020304, 600000, kQuestion) +
                               WarpQuestionStep("question2.go", 0x01020304, 600000, kQuestion) +
                               "field wait-file tutorial.go\n"
                               "field send T_FC_EVENT_WARP_SAME_FIELD_SERVER 411f 0100 00 00 " +
                               HexOf(tutorialPoint, sizeof tutorialPoint) + " 00 00\n";
        if (!ClientTestHarness::Start(name, setup, why))
            return false;
        // The map-name plates were opened by the start-up before the strings were there.
        UseInterfacePictures();
        if (auto* plates = dynamic_cast<CWindowImageCache*>(app.interfaceRoot->mapNameCache)) {
            plates->Open("mapname.tex");
            plates->RestoreDeviceObjects();
        }
        return true;
    }

    // One frame with the craft held and `beforeRender` between the frame step and the draw.
    void Frame() { Step(); }
    template <class Pred>
    bool FrameUntil(Pred pred, DWORD timeoutMs)
    {
        return StepUntil(pred, timeoutMs);
    }

    bool EnterHeld(std::string* why)
    {
        if (!EnterGame(why))
            return false;
        std::memcpy(holdAt, app.ship->position.data(), sizeof holdAt);
        holdAt[1] = app.ship->GroundHeightAt(Vec3(holdAt[0], holdAt[1], holdAt[2])) + 60.0f;
        held = true;
        // The game entry fades in from black: the HUD is judged once the fade is over.
        uint32_t cover = 0;
        if (!FrameUntil([&] { return !app.interfaceRoot->fade.CoverColour(&cover); }, 20000)) {
            *why = "the entry fade did not end";
            return false;
        }
        return true;
    }

    void Close()
    {
        if (app.mainWindow != nullptr && IsWindow(app.mainWindow))
            SendMessageA(app.mainWindow, WM_CLOSE, 0, 0);
        Pump();
    }

    // Puts the X pointer on a client point and waits until the program sees it there.
    bool MoveCursor(int x, int y, const char* then = "") { return MoveCursorStepping(x, y, then); }

    bool held = false;
    float holdAt[3] = {};
    std::function<void()> beforeRender;

protected:
    void BeforeFrame() override
    {
        if (held)
            std::memcpy(app.ship->position.data(), holdAt, sizeof holdAt);
    }
    void BeforeDraw() override
    {
        if (beforeRender)
            beforeRender();
    }
};

// The pictures of the sample interface archive, read as the test's own reference.
class Pictures {
public:
    bool Open() { return archive.SetFile(".\\Res-Tex\\interface.tex", 0, nullptr, 0, 1) == 1; }
    uint32_t Texel(const char* name, int x, int y)
    {
        int w = 0, h = 0;
        std::vector<uint32_t> p;
        if (!EntryPixels(archive, name, &w, &h, &p) || x >= w || y >= h)
            return 0xFEFEFEFE;
        return p[size_t(y) * w + x] & 0xFFFFFF;
    }
    // The first opaque texel of an entry.
    bool Opaque(const char* name, int* tx, int* ty, uint32_t* colour)
    {
        int w = 0, h = 0;
        std::vector<uint32_t> p;
        if (!EntryPixels(archive, name, &w, &h, &p))
            return false;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                if ((p[size_t(j) * w + i] >> 24) == 0xFF) {
                    *tx = i, *ty = j, *colour = p[size_t(j) * w + i] & 0xFFFFFF;
                    return true;
                }
        return false;
    }
    // Of the opaque texels in the right quarter of an entry drawn at (x, y), the share
    // found unchanged in the frame.
    double Shown(const std::vector<uint32_t>& frame, const char* name, int x, int y)
    {
        int w = 0, h = 0;
        std::vector<uint32_t> p;
        if (!EntryPixels(archive, name, &w, &h, &p))
            return -1.0;
        int opaque = 0, seen = 0;
        for (int j = 0; j < h; ++j)
            for (int i = w * 3 / 4; i < w; ++i)
                if ((p[size_t(j) * w + i] >> 24) == 0xFF) {
                    ++opaque;
                    seen += PixelAt(frame, x + i, y + j) == (p[size_t(j) * w + i] & 0xFFFFFF) ? 1 : 0;
                }
        return opaque > 0 ? double(seen) / opaque : -1.0;
    }
    CGameData archive;
};

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

}  // namespace

TEST(HudClient, TheEnteredGameShowsTheHudShellAndRealInputReachesIt)
{
    Client client;
    std::string why;
    ASSERT_TRUE(client.Start("hud-client", &why)) << why;
    ASSERT_TRUE(client.EnterHeld(&why)) << why;
    CGameApp& app = client.app;
    ASSERT_NE(nullptr, app.interfaceRoot->mainInterface) << "the game entry made the main interface";
    ASSERT_NE(nullptr, g_pMessageBoxManager);
    ASSERT_NE(nullptr, app.interfaceRoot->mainInterface->canvas)
        << "the interface archive opened from " << app.interfaceRoot->mainInterface->textureFolder;
    EXPECT_EQ(1, app.interfaceRoot->interfaceShown);
    // Child 10, the name-tag overlay, exists with its balloon frame pictures from the archive.
    ASSERT_NE(nullptr, g_pNameTagOverlay);
    EXPECT_EQ(g_pNameTagOverlay, app.interfaceRoot->windows.nameTags);
    for (CUiImage* piece : g_pNameTagOverlay->pieces)
        EXPECT_NE(nullptr, piece);
    EXPECT_EQ(1u, Count(client.Log(), "(0x4212) 0 bytes"))
        << "one settings request at the game entry:\n" << client.Log();
    Pictures pictures;
    ASSERT_TRUE(pictures.Open());

    // The craft's live values, set after each frame step: full gauges, speed 42, half
    // the level's experience; then the same frame with empty gauges and speed 7.
    CharacterRecord& own = app.ship->character;
    float level = 1.0f, speed = 42.0f, gravity = 0.0f;
    client.beforeRender = [&] {
        own.hp = level * float(own.hpMax);
        own.dp = level * float(own.dpMax);
        own.sp = int(level * float(own.spMax));
        // A craft whose fuel runs out falls and is offered the way home: the "empty" fuel
        // gauge keeps a trace of fuel, too little to show.
        own.ep = std::max(level, 0.01f) * float(own.epMax);
        app.ship->boosterRemaining = level * app.ship->boosterCapacity;
        app.ship->speed = speed;
        app.ship->gravitySpeed = gravity;
    };
    ASSERT_GT(own.hpMax, 0);
    ASSERT_GT(app.ship->boosterCapacity, 0.0f);
    // The banner at the full colour of its blink (4 s into its 8 s).
    ASSERT_NE(nullptr, app.interfaceRoot->loadingScreen);
    app.interfaceRoot->loadingScreen->bannerShown = 1;
    app.interfaceRoot->loadingScreen->bannerTime = 4.0f;
    client.Frame();
    client.Frame();
    app.interfaceRoot->loadingScreen->bannerTime = 4.0f;
    client.Frame();
    const std::vector<uint32_t> full = client.Capture("hud-client-full");
    ASSERT_EQ(size_t(W) * H, full.size());

    // The weapon gauges at both sides: the frames, the fitted weapons' own icons from
    // weapon.tex and their counts in four digits (the pilot's 2000 rounds and 60 missiles).
    {
        CGameData weapons;
        ASSERT_EQ(1, weapons.SetFile(".\\Res-Tex\\weapon.tex", 0, nullptr, 0, 1));
        const auto iconColour = [&](const char* name) {
            int iw = 0, ih = 0;
            std::vector<uint32_t> p;
            return EntryPixels(weapons, name, &iw, &ih, &p) && !p.empty() ? p[0] & 0xFFFFFF : 0xFEFEFEu;
        };
        ASSERT_NE(nullptr, app.ship->primaryWeapon);
        ASSERT_NE(nullptr, app.ship->secondaryWeapon);
        const int top = app.interfaceRoot->mainInterface->left.y;
        const int rightTop = app.interfaceRoot->mainInterface->right.y;
        EXPECT_EQ(pictures.Texel("1sta", 1, 1), PixelAt(full, 1, top + 30));
        EXPECT_EQ(pictures.Texel("2nda", 1, 1), PixelAt(full, W - 101, rightTop + 30));
        EXPECT_NE(pictures.Texel("2nda", 1, 1), PixelAt(full, W - 102, rightTop + 30));
        EXPECT_EQ(iconColour("07000010"), PixelAt(full, 3 + 20, top + 10 + 20)) << "the primary weapon's icon";
        EXPECT_EQ(iconColour("07000110"), PixelAt(full, W - 98 + 20, rightTop + 10 + 20))
            << "the secondary weapon's icon";
        const int rounds = app.ship->primaryWeapon->item->count;
        const int missiles = app.ship->secondaryWeapon->item->count;
        char primaryDigits[8], secondaryDigits[8];
        std::snprintf(primaryDigits, sizeof primaryDigits, "%04d", rounds % 10000);
        std::snprintf(secondaryDigits, sizeof secondaryDigits, "%04d", missiles % 10000);
        EXPECT_EQ(2000, rounds);
        EXPECT_EQ(60, missiles);
        for (int i = 0; i < 4; ++i) {
            const char left[3] = {'B', primaryDigits[i], 0}, right[3] = {'B', secondaryDigits[i], 0};
            EXPECT_EQ(pictures.Texel(left, 1, 1), PixelAt(full, 5 + 10 * i + 5, top + 57 + 6)) << left << " " << i;
            EXPECT_EQ(pictures.Texel(right, 1, 1), PixelAt(full, W - 45 + 10 * i + 5, rightTop + 57 + 6))
                << right << " " << i;
        }
    }

    // Bands and the gauge frame's plate.
    // Between the quick-slot bar's page arrows and the main-menu buttons.
    EXPECT_EQ(pictures.Texel("mndnbkpx", 0, 20), PixelAt(full, 545, H - 19)) << "right of the quick-slot bar";
    EXPECT_EQ(pictures.Texel("mnupbkpx", 0, 11), PixelAt(full, 400, 11));
    EXPECT_EQ(pictures.Texel("MainGB", 0, 0), PixelAt(full, 170, 0));
    // HP, DP, SP, booster and EP at their last frames.
    const struct {
        const char* full;
        int x, y;
    } gauges[] = {{"ene19", 15, 29}, {"she19", 83, 29}, {"skil19", 120, 22}, {"fue16", 6, 5}};
    for (const auto& g : gauges)
        EXPECT_GT(pictures.Shown(full, g.full, g.x, g.y), 0.5) << g.full;
    EXPECT_EQ(pictures.Texel("ene19", 58, 20), PixelAt(full, 15 + 58, 29 + 20)) << "HP to its right end";
    EXPECT_EQ(pictures.Texel("Bost17", int(60 / 1.125f), 3), PixelAt(full, 9 + 60, 21 + 3)) << "booster full";
    // Speed 42: "4" then "2" from x = 64.
    EXPECT_EQ(pictures.Texel("speedm", 4 * 19 + 12, 0), PixelAt(full, 64 + 12, 90));
    EXPECT_EQ(pictures.Texel("speedm", 2 * 19 + 12, 0), PixelAt(full, 80 + 12, 90));
    // Read-outs: the position line and the map name top right (0xC8C8C8), the "Energy"
    // label (0xDEDEDE).
    EXPECT_GT(CountPixelsNear(full, W - 110, 20, W - 10, 34, 0xC8C8C8, 24), 10) << "position";
    EXPECT_GT(CountPixelsNear(full, W - 90, 4, W, 18, 0xC8C8C8, 24), 10) << "map name";
    EXPECT_GT(CountPixelsNear(full, 17, 80, 60, 95, 0xDEDEDE, 24), 10) << "Energy";
    // The gauge figures read against what lies beneath them: the EP figures ("400/400")
    // stand on the full fuel bar, the HP, DP and SP figures beside their gauges.
    {
        const struct {
            const char* what;
            int x0, y0, x1, y1;
        } figures[] = {{"EP", 22, 6, 90, 18}, {"HP", 21, 92, 60, 118}, {"DP", 108, 92, 150, 118},
                       {"SP", 130, 50, 170, 76}};
        for (const auto& f : figures) {
            const TextContrast contrast = MeasureTextContrast(full, f.x0, f.y0, f.x1, f.y1, 0xDEDEDE);
            EXPECT_GT(contrast.lit, 15) << f.what << " figures are drawn";
            EXPECT_GE(contrast.rimmed * 10, contrast.lit * 9)
                << f.what << ": " << contrast.rimmed << " of " << contrast.lit << " figure pixels have a dark rim";
        }
    }
    // The top-right row: the sample map allows fights between players, so "Possible PK
    // location" (the colour word 0x0036FF: red-orange, 0xFF3600 in the captured pixels)
    // stands left of the map name and ends before it; the map name
    // and the position line end inside the screen.
    {
        const auto columns = [&](int y0, int y1, uint32_t colour, int* first, int* last) {
            *first = W, *last = -1;
            for (int y = y0; y < y1; ++y)
                for (int x = W / 2; x < W; ++x)
                    if (ChannelDistance(PixelAt(full, x, y), colour) <= 24) {
                        *first = std::min(*first, x);
                        *last = std::max(*last, x);
                    }
        };
        int nameFirst = 0, nameLast = 0, pkFirst = 0, pkLast = 0, posFirst = 0, posLast = 0;
        columns(4, 18, 0xC8C8C8, &nameFirst, &nameLast);
        columns(4, 18, 0xFF3600, &pkFirst, &pkLast);
        columns(21, 34, 0xC8C8C8, &posFirst, &posLast);
        ASSERT_GE(pkLast, 0) << "the PK line is drawn";
        ASSERT_GE(nameLast, 0) << "the map name is drawn";
        EXPECT_LT(pkLast, nameFirst) << "the PK line runs into the map name";
        EXPECT_LT(nameLast, W - 2) << "the map name runs off the screen";
        EXPECT_LT(posLast, W - 2) << "the position line runs off the screen";
    }
    // The map's banner plate at (W/2 - 152, 113) at its full colour.
    {
        CGameData plates;
        ASSERT_EQ(1, plates.SetFile(".\\Res-Tex\\mapname.tex", 0, nullptr, 0, 1));
        char number[8];
        std::snprintf(number, sizeof number, "%04d", int(app.ship->mapIndex));
        int pw = 0, ph = 0;
        std::vector<uint32_t> plate;
        ASSERT_TRUE(EntryPixels(plates, number, &pw, &ph, &plate)) << number;
        EXPECT_EQ(plate[size_t(3) * pw + 3] & 0xFFFFFF, PixelAt(full, W / 2 - 152 + 3, 113 + 3)) << "banner";
    }
    // The five buttons, normal.
    for (int k = 0; k < 5; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "mnbtn%d3", k);
        EXPECT_EQ(pictures.Texel(name, 3, 3), PixelAt(full, W - 251 + 50 * k + 3, H - 22 + 3)) << k;
    }

    // The craft's values change: the next frame shows them; the speed read-out is the
    // speed less what the climb took off (19 - 12).
    level = 0.0f;
    speed = 19.0f;
    gravity = 12.0f;
    client.Frame();   // the bar reads the gauges in the frame step, the speed when drawing
    client.Frame();
    const std::vector<uint32_t> empty = client.Capture("hud-client-empty");
    for (const auto& g : gauges)
        EXPECT_LT(pictures.Shown(empty, g.full, g.x, g.y), 0.2) << g.full;
    EXPECT_EQ(pictures.Texel("speedm", 7 * 19 + 12, 0), PixelAt(empty, 72 + 12, 90));
    client.Frame();
    level = 1.0f;   // the craft is whole again for the rest
    gravity = 0.0f;

    // A real mouse move over button 1 hovers it.
    ASSERT_TRUE(client.MoveCursor(W - 251 + 50 + 10, H - 12));
    client.Frame();
    const std::vector<uint32_t> hover = client.Capture("hud-client-hover");
    EXPECT_EQ(pictures.Texel("mnbtn10", 3, 3), PixelAt(hover, W - 251 + 50 + 3, H - 22 + 3));
    EXPECT_EQ(pictures.Texel("mnbtn03", 3, 3), PixelAt(hover, W - 251 + 3, H - 22 + 3));
    ASSERT_TRUE(client.MoveCursor(W / 2, H / 3));

    // A real F5 slides the inventory panel out; its frame stands at the left edge. (The
    // panels open only on a landed or stopped craft: the craft stops where it is held.)
    // Opening the panel also frees the craft's preview effect slots and turns its preview
    // to its angles.
    CMainInterface& hud = *app.interfaceRoot->mainInterface;
    app.ship->manualStop = 1;
    int slotMesh = 0;   // stands for a mesh kept in a slot
    ASSERT_EQ(0, app.ship->AddEffectSlot(1, &slotMesh));
    app.ship->previewYaw = app.ship->previewPitch = 0.0f;
    client.Frame();
    ASSERT_TRUE(Xdotool(kClientFocus + "key F5"));
    ASSERT_TRUE(client.FrameUntil([&] { return hud.left.type == 1 && hud.left.sliding == 0 && hud.left.height == 275; },
                                 8000))
        << "type " << hud.left.type << " height " << hud.left.height;
    client.Frame();
    const std::vector<uint32_t> panel = client.Capture("hud-client-panel");
    for (const auto& slot : app.ship->effectSlots) {
        EXPECT_EQ(nullptr, slot.value);
        EXPECT_EQ(-1, slot.key);
    }
    EXPECT_EQ(-0.65f, app.ship->previewYaw);
    EXPECT_EQ(-0.55f, app.ship->previewPitch);
    int tx = 0, ty = 0;
    uint32_t texel = 0;
    ASSERT_TRUE(pictures.Opaque("box00", &tx, &ty, &texel));
    EXPECT_EQ(texel, PixelAt(panel, tx, hud.left.y + ty)) << "left frame corner";
    EXPECT_EQ(pictures.Texel("roll00", 5, 5), PixelAt(panel, 5, hud.left.y - 36 + 5)) << "top cap";
    EXPECT_EQ(pictures.Texel("roll01", 5, 5), PixelAt(panel, 5, hud.left.y + hud.left.height + 5)) << "bottom cap";
    ASSERT_TRUE(Xdotool(kClientFocus + "key F5"));
    ASSERT_TRUE(client.FrameUntil([&] { return hud.left.type == 0 && hud.left.sliding == 0; }, 8000));

    // The stand-in asks the warp event's question: its box on screen; a real click on its
    // OK button answers it: the stand-in receives the event's number 0x01020304.
    client.GoOn("question.go");
    ASSERT_TRUE(client.FrameUntil([&] { return !g_pMessageBoxManager->boxes.empty(); }, 10000)) << client.Log();
    ASSERT_EQ(1u, g_pMessageBoxManager->boxes.size());
    const CMessageBox* box = g_pMessageBoxManager->boxes.back();
    EXPECT_EQ(91, box->kind);
    EXPECT_STREQ(kQuestion, box->text);
    const int bx = box->x, by = box->y, bw = box->width, bh = box->height;
    const int cx = bx + bw / 2, row = by + bh - 35;
    client.Frame();
    const std::vector<uint32_t> shown = client.Capture("hud-client-box");
    ASSERT_TRUE(pictures.Opaque("box00", &tx, &ty, &texel));
    EXPECT_EQ(texel, PixelAt(shown, bx + tx, by + ty)) << "box corner";
    EXPECT_EQ(pictures.Texel("sok3", 3, 3), PixelAt(shown, cx - 41 + 3, row + 3)) << "OK";
    EXPECT_EQ(pictures.Texel("glcan03", 3, 3), PixelAt(shown, cx + 5 + 3, row + 3)) << "Cancel";
    EXPECT_GT(CountPixelsNear(shown, bx + 20, by + 24, bx + bw - 20, by + 38, 0xDEDEDE, 40), 10) << "the question";
    ASSERT_TRUE(client.MoveCursor(cx - 41 + 18, row + 8, " click 1"));
    ASSERT_TRUE(client.FrameUntil([&] { return g_pMessageBoxManager->boxes.empty(); }, 5000)) << "the click answered";
    ASSERT_TRUE(client.FrameUntil(
        [&] {
            return client.Log().find("<- T_FC_EVENT_CALL_WARP_EVENT_REQUEST_ACK (0x3621) 4 bytes: 213604030201") !=
                   std::string::npos;
        },
        5000))
        << client.Log();

    // Escape on the next question is its Cancel: the box goes, nothing is sent.
    ASSERT_TRUE(client.MoveCursor(W / 2, H / 3));
    client.GoOn("question2.go");
    ASSERT_TRUE(client.FrameUntil([&] { return !g_pMessageBoxManager->boxes.empty(); }, 10000)) << client.Log();
    EXPECT_EQ(91, g_pMessageBoxManager->boxes.back()->kind);
    client.Frame();
    ASSERT_TRUE(Xdotool(kClientFocus + "key Escape"));
    ASSERT_TRUE(client.FrameUntil([&] { return g_pMessageBoxManager->boxes.empty(); }, 5000)) << "Escape answered";
    for (int i = 0; i < 10; ++i)
        client.Frame();
    EXPECT_EQ(1u, Count(client.Log(), "(0x3621)"));

    // A shop's preview: the other sample armour is worn by the craft (its model, colour 0)
    // as a temporary item; the store still holds the worn one. Its record may first have
    // to come from the stand-in.
    {
        ASSERT_NE(nullptr, app.ship->itemStore);
        const CItemInstance* armour = app.ship->itemStore->ItemAtPosition(5);
        ASSERT_NE(nullptr, armour) << "the stand-in's character wears an armour";
        const uint32_t other = armour->itemNumber == 7010010 ? 7010020 : 7010010;
        const int32_t wornModel = app.ship->modelNumber;
        const int32_t otherModel = int32_t(GetUnitModelNumber(0, other, app.ship->character.unitKind, 0));
        ASSERT_TRUE(client.FrameUntil(
            [&] {
                hud.PreviewItem(other, -1);
                return hud.previewItems[5] != nullptr;
            },
            5000))
            << "the preview of " << other;
        EXPECT_EQ(other, hud.previewItems[5]->itemNumber);
        EXPECT_EQ(otherModel, app.ship->modelNumber) << "the gear model of the previewed armour";
        EXPECT_EQ(0u, app.ship->colour[0]);
        EXPECT_EQ(armour, app.ship->itemStore->ItemAtPosition(5));
        client.Frame();
        EXPECT_EQ(otherModel, app.ship->modelNumber) << "no restore without a capture";

        // Put back: the worn armour's model and colour return at the next tick.
        const uint32_t value = armour->colourItemNumber % 100;
        hud.CapturePreviewEquipment();
        EXPECT_EQ(armour->uniqueNumber, hud.previewSaved[5]);
        app.ship->colour[0] = 77;
        client.Frame();
        EXPECT_EQ(value == 0 ? 1u : value, app.ship->colour[0]);
        EXPECT_EQ(wornModel, app.ship->modelNumber);
        EXPECT_EQ(0, hud.previewRestore);
        EXPECT_EQ(0u, hud.previewSaved[5]);
        EXPECT_EQ(nullptr, hud.previewItems[5]) << "the preview item is deleted";
    }

    // Closing all panels ends the craft's free look; F2's start of formation flight also
    // ends its manual stop.
    app.ship->mouseSteerOff = 1;
    hud.CloseAllPanels();
    EXPECT_EQ(0, app.ship->mouseSteerOff);
    app.ship->manualStop = app.ship->stopRelease = app.ship->mouseSteerOff = 1;
    ASSERT_TRUE(bool(hud.host.startFormationFlight));
    hud.host.startFormationFlight();
    EXPECT_EQ(0, app.ship->manualStop);
    EXPECT_EQ(0, app.ship->stopRelease);
    EXPECT_EQ(0, app.ship->mouseSteerOff);

    // A running lesson holds the field HUD to its compact layout: the gauge frame stays,
    // the lower band and the menu buttons go. The stand-in warps the pilot to the
    // tutorial's map, whose load starts the lessons; the first one's page fades in.
    client.held = false;
    client.GoOn("tutorial.go");
    ASSERT_NE(nullptr, app.tutorial);
    ASSERT_TRUE(client.FrameUntil(
        [&] {
            uint32_t cover = 0;
            return app.gameState == 7 && app.tutorial->running == 1 && app.tutorial->overlayMode == 2 &&
                   app.tutorial->stepTimer > 1.3f && app.GetScreenFadeProgress() <= 0.0f &&
                   !app.interfaceRoot->fade.CoverColour(&cover);
        },
        30000))
        << "state " << app.gameState << ", running " << app.tutorial->running << ", lesson " << app.tutorial->lesson
        << "\n" << client.Log();
    client.Frame();
    const std::vector<uint32_t> lesson = client.Capture("hud-client-tutorial");
    EXPECT_EQ(pictures.Texel("MainGB", 0, 0), PixelAt(lesson, 170, 0));
    EXPECT_NE(pictures.Texel("mndnbkpx", 0, 20), PixelAt(lesson, 5, H - 19)) << "no lower band";
    EXPECT_NE(pictures.Texel("mnbtn03", 3, 3), PixelAt(lesson, W - 251 + 3, H - 22 + 3)) << "no menu button";

    // Leaving the game saves the settings: the quick-slot rows reach the stand-in.
    client.beforeRender = nullptr;
    client.Close();
    const DWORD start = GetTickCount();
    while (Count(client.Log(), "(0x4214)") == 0 && GetTickCount() - start < 5000)
        Sleep(20);
    EXPECT_EQ(1u, Count(client.Log(), "(0x4214) 108 bytes")) << client.Log();
}
