// The own craft and the interface in the running application against the stand-in under
// Wine: a first-person view and the craft's option words saved in "option.sys" reach the
// camera and the craft at start; Delete switches the view and writes the options file with
// it, not while the chat line (opened by Enter) has the keyboard; the aiming skill hides the
// craft's body; a terrain collision shows one spark while it burns; the map reset of the
// stand-in's warp closes the panel the player opened and stores the craft's point as the
// last reported position; the craft's boxes open in the box manager; shot down by the
// stand-in's notice with a Revival Card in the store the craft falls and is asked whether
// to use it, and the question stays away on an event map; the leave flight's end stores the
// craft's summary in the select slot, whose pedestal then shows the armoured gear instead
// of the bare one after the game end.
#include "tests/support/ClientTestHarness.h"
#include "tests/support/Xdotool.h"
#include "tools/standin/StandinInventoryFile.h"

#include "core/services/ArchiveWriter.h"
#include "core/app/GameApp.h"
#include "core/services/GameRules.h"
#include "frontend/CharacterSelectScreen.h"
#include "gamedata/InfoCache.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "interface/GameOptions.h"
#include "interface/MainInterface.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"
#include "interface/SettingsFiles.h"
#include "tools/databuilder/ModelWriter.h"
#include "tools/databuilder/Painter.h"
#include "units/PlayerShip.h"
#include "world/EffectObject.h"
#include "world/GameCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace mw = modelwriter;

namespace {

constexpr int kWidth = ClientTestHarness::kWidth, kHeight = ClientTestHarness::kHeight;
constexpr uint32_t kArmour = 7010010;       // the sample pilot's armour (its own model number too)
constexpr uint32_t kRevivalCard = 7060030;  // data/sample/gamedata/items.csv: option 112, rate 40
constexpr uint64_t kPilotCards = 1000000007; // the pilot's Precision Cards, made Revival Cards here
// The files that let the stand-in's messages go: a warp to a point of the same map, with
// the craft (character mode 0), and two notices that the own craft was shot down.
const char kWarpFile[] = "craft-interface-warp";
const char kFirstDeath[] = "craft-interface-dead-1";
const char kSecondDeath[] = "craft-interface-dead-2";
constexpr uint32_t kLeaveFlightEnd = 5;     // the path-end action of the leave flight

// Word `index` of the options file in the run's folder; -1 when the file is not there.
int32_t OptionsWord(const ClientTestHarness& client, int index)
{
    std::ifstream in(client.work + "/option.sys", std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < size_t(index + 1) * 4)
        return -1;
    int32_t word = 0;
    std::memcpy(&word, bytes.data() + size_t(index) * 4, 4);
    return word;
}

// Delete held until the keyboard has seen it (X events reach Wine's input in their own
// time) or `frames` frames have run; then released.
bool HoldDelete(ClientTestHarness& client, bool untilSwitched, int frames)
{
    const uint8_t before = client.app.camera->firstPerson;
    if (!Xdotool("keydown Delete"))
        return false;
    for (int i = 0; i < frames; ++i) {
        client.Step();
        if (untilSwitched && client.app.camera->firstPerson != before)
            break;
    }
    if (!Xdotool("keyup Delete"))
        return false;
    for (int i = 0; i < 4; ++i)
        client.Step();
    return true;
}

// A magenta box model of that number, a colour nothing else in the sample world has.
bool WriteMagentaModel(const std::string& folderWindows, uint32_t number)
{
    mw::Material skin;
    skin.texture = "hull.bmp";
    mw::Model model;
    mw::Frame frame;
    frame.name = "Hull";
    frame.meshes.push_back(mw::MakeBox("HullMesh", {0, 0, 0}, {6, 2, 8}, skin));
    model.frames.push_back(frame);
    CArchiveWriter archive;
    if (!mw::AddModel(&archive, model, {{"hull.bmp", WriteBmp32(CPainter(8, 8, 0xFFFF00FF))}}))
        return false;
    CreateDirectoryA((folderWindows + "\\Res-Obj").c_str(), nullptr);
    char name[32];
    std::snprintf(name, sizeof name, "\\Res-Obj\\%08u.obj", number);
    return archive.WriteFile(folderWindows + name);
}

// The options file of the run: the defaults, the first-person view and three craft words.
bool WriteSavedOptions(const std::string& folderWindows)
{
    GameOptions options{};
    ResetGameOptions(options, 0);
    options.words[kOptionViewMode] = 1;
    options.words[23] = 7;
    options.words[24] = 9;
    options.words[26] = 0x1234;
    uint8_t bytes[sizeof(GameOptions)];
    EncodeGameOptions(options, bytes);
    std::ofstream out(folderWindows + "\\option.sys", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return bool(out);
}

// Pixels of the magenta models in a rectangle: red and blue well above green.
int MagentaPixels(const std::vector<uint32_t>& p, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t c = p[size_t(y) * kWidth + x];
            const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
            if (r > g + 60 && b > g + 60)
                ++n;
        }
    return n;
}

// Pixels of the bare gear's yellow on the select screen's middle pedestal.
int YellowPixels(const std::vector<uint32_t>& p)
{
    int n = 0;
    for (int y = 150; y < 330; ++y)
        for (int x = 300; x < 500; ++x) {
            const uint32_t c = p[size_t(y) * kWidth + x];
            const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
            if (r > 160 && g > 160 && b < 90)
                ++n;
        }
    return n;
}

// The sparks in the application's effect list.
int Sparks(const CGameApp& app)
{
    int n = 0;
    for (CNodeBase* node = app.effectRoot->firstChild; node != nullptr; node = node->next)
        if (node->objectType == kEffectObjectType && node->alive &&
            static_cast<CEffectObject*>(node)->effectNumber == 1100001)
            ++n;
    return n;
}

}  // namespace

TEST(OwnCraftInterfaceClient, SavedViewDeleteSparksRevivalAndTheSelectSlotSummary)
{
    ClientTestHarness client("units");
    ClientRunSetup setup;
    setup.standin.prepare = [](const std::string& work, const std::string& folder, std::string* why) {
        // The craft flies with the armour's gear model; the pilot's cards are Revival Cards.
        const bool dealt = EditStandinStoreItem(work, kPilotCards, [](StandinInventoryEntry& e) {
            e.record.itemNumber = kRevivalCard;
            e.record.kind = 20;
        });
        if (WriteMagentaModel(folder, kArmour) && WriteMagentaModel(folder, GetUnitModelNumber(0, kArmour, 0x0001, 0)) &&
            WriteSavedOptions(folder) && dealt)
            return true;
        *why = "the sample folder could not be made";
        return false;
    };
    // The stand-in's messages as the test lets them go: the warp to (2300, 330, 2350) of the
    // same map, and the death notices.
    std::ofstream(client.Unix("craft-interface-items.csv"))
        << "send," << kWarpFile << ",0x3601,i16:2300,i16:330,i16:2350,u8:0,u8:0\n"
        << "send," << kFirstDeath << ",0x3229,own,u16:0,u32:0\n"
        << "send," << kSecondDeath << ",0x3229,own,u16:0,u32:0\n";
    setup.standin.environment = {{"YVEX_STANDIN_ITEMS", client.Unix("craft-interface-items.csv")}};
    std::string why;
    ASSERT_TRUE(client.Start("craft-interface", setup, &why)) << why;
    CPlayerShip& ship = *client.app.ship;
    // The saved view and words reach the camera and the craft when the options are read at
    // start.
    EXPECT_EQ(client.app.camera->firstPerson, 1);
    EXPECT_EQ(ship.optionWord23, 7);
    EXPECT_EQ(ship.optionWord24, 9);
    EXPECT_EQ(ship.optionByte26, 0x34);
    // The select screen as the login's summaries show it: the selected pilot wears
    // nothing, so its pedestal shows the bare gear's yellow model.
    ASSERT_TRUE(client.StepUntil(
        [&] { return client.app.gameState == GAMESTATE_SELECT && g_pCharacterSelectScreen != nullptr &&
                     CCharacterSelectScreen::IsLoaded(g_pCharacterSelectScreen->records[0]); },
        20000))
        << client.Log();
    for (int i = 0; i < 40; ++i)
        client.Step();
    const std::vector<uint32_t> selectBefore = client.Capture("craft-interface-select-before");
    ASSERT_GT(YellowPixels(selectBefore), 1000) << "the bare gear on the selected pedestal";
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    ASSERT_NE(client.app.camera, nullptr);
    ASSERT_NE(g_pMainInterface, nullptr);
    ASSERT_EQ(ship.airborne, 1);
    ASSERT_TRUE(client.MoveCursor(400, 300));

    // Every game entry starts in the third-person view, whatever was saved: the craft
    // shows below the centre.
    EXPECT_EQ(client.app.camera->firstPerson, 0);
    for (int i = 0; i < 40; ++i)
        client.Step();
    const std::vector<uint32_t> thirdPerson = client.Capture("craft-interface-third-person");
    ASSERT_EQ(thirdPerson.size(), size_t(kWidth) * kHeight);
    EXPECT_GT(MagentaPixels(thirdPerson, 300, 300, 500, 450), 200) << "the craft body behind the camera";

    // Delete in flight: the first-person view, saved at once; the camera sits in the craft,
    // whose body is not drawn.
    ASSERT_TRUE(HoldDelete(client, true, 100));
    ASSERT_EQ(client.app.camera->firstPerson, 1);
    EXPECT_EQ(OptionsWord(client, kOptionViewMode), 1);
    for (int i = 0; i < 40; ++i)
        client.Step();
    const std::vector<uint32_t> firstPerson = client.Capture("craft-interface-first-person");
    EXPECT_EQ(MagentaPixels(firstPerson, 0, 0, kWidth, kHeight), 0) << "no craft body in first person";

    // While a text field has the keyboard, Delete neither switches nor saves (held longer
    // than the key's one-second guard).
    for (int i = 0; i < 30; ++i)
        client.Step();
    ASSERT_TRUE(Xdotool(kClientFocus + "key Return"));
    ASSERT_TRUE(client.StepUntil([&] { return client.app.textInputActive != FALSE; }, 5000)) << "Enter opens the chat line";
    ASSERT_TRUE(HoldDelete(client, false, 40));
    ASSERT_TRUE(Xdotool(kClientFocus + "key Escape"));
    ASSERT_TRUE(client.StepUntil([&] { return client.app.textInputActive == FALSE; }, 5000)) << "Escape closes it";
    EXPECT_EQ(client.app.camera->firstPerson, 1);
    EXPECT_EQ(OptionsWord(client, kOptionViewMode), 1);

    // Back to third person, saved again.
    for (int i = 0; i < 30; ++i)
        client.Step();
    ASSERT_TRUE(HoldDelete(client, true, 100));
    EXPECT_EQ(client.app.camera->firstPerson, 0);
    EXPECT_EQ(OptionsWord(client, kOptionViewMode), 0);
    // In third person the aiming skill (skill mode 2) hides the craft's body as well; its
    // end shows it again. (A B-Gear in flight reaches skill mode 2 only through Field Repair,
    // whose sample record is not in the installed cache: a quick slot cannot hold it before
    // the record arrives, so the mode is set here.)
    ship.skillMode = 2;
    for (int i = 0; i < 4; ++i)
        client.Step();
    const std::vector<uint32_t> aiming = client.Capture("craft-interface-aiming");
    ship.skillMode = 0;
    EXPECT_EQ(MagentaPixels(aiming, 0, 0, kWidth, kHeight), 0) << "no craft body while aiming";
    for (int i = 0; i < 4; ++i)
        client.Step();
    const std::vector<uint32_t> aimed = client.Capture("craft-interface-aimed");
    EXPECT_GT(MagentaPixels(aimed, 200, 150, 600, 450), 200) << "the craft body again";

    // The craft scrapes the ground: put 3 over it, its next frame's collision step leaves a
    // spark at the probe point below it in the effect list; a second scrape while it burns
    // adds none. (The flight over the hills may have left sparks of its own: they are put
    // out first.)
    for (CNodeBase* node = client.app.effectRoot->firstChild; node != nullptr; node = node->next)
        if (node->objectType == kEffectObjectType && static_cast<CEffectObject*>(node)->effectNumber == 1100001)
            node->alive = 0;
    const auto putOverGround = [&](float height) {
        Vec3 p = ship.Pos();
        p.y = ship.GroundHeightAt(p) + height;
        ship.SetPos(p);
        ship.previousPosition = p;
    };
    putOverGround(300.0f);
    client.Step();
    ASSERT_EQ(Sparks(client.app), 0);
    putOverGround(3.0f);
    client.Step();
    EXPECT_EQ(Sparks(client.app), 1);
    putOverGround(3.0f);
    client.Step();
    EXPECT_EQ(Sparks(client.app), 1) << "one spark while it burns";

    // The map reset of the stand-in's warp to a point of the same map: the panel the player
    // opened (F7 on the stopped craft) closes, and the craft's new point is the last
    // reported one. The warp is waited for without a frame, so no later report can write
    // the point.
    ASSERT_TRUE(Xdotool(kClientFocus + "key b"));
    ASSERT_TRUE(client.StepUntil([] { return g_pMessageBoxManager->IsBoxOpen(83); }, 5000)) << "the stop question";
    ASSERT_TRUE(Xdotool(kClientFocus + "key Return"));
    ASSERT_TRUE(client.StepUntil([&] { return ship.manualStop != 0; }, 5000)) << "the craft did not stop";
    ASSERT_TRUE(Xdotool(kClientFocus + "key F7"));
    ASSERT_TRUE(client.StepUntil([] { return g_pMainInterface->left.type == 3; }, 5000)) << "F7 opened no panel";
    client.GoOn(kWarpFile);
    const DWORD warpWait = GetTickCount();
    while (std::fabs(ship.position[0] - 2300.0f) > 0.5f || std::fabs(ship.position[2] - 2350.0f) > 0.5f) {
        ASSERT_LT(GetTickCount() - warpWait, 10000u) << "no warp\n" << client.Log();
        ClientTestHarness::Pump();
        Sleep(5);
    }
    EXPECT_EQ(g_pMainInterface->left.type, 0);
    EXPECT_EQ(g_pMainInterface->right.type, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(client.app.lastSentPosition[i], ship.position[i]) << "axis " << i;

    // The craft's message boxes reach the in-game box manager.
    ASSERT_NE(g_pMessageBoxManager, nullptr);
    ASSERT_FALSE(g_pMessageBoxManager->IsBoxOpen(84));
    ship.host->AddMessageBox("Warped to the city due to fuel loss.", 84, 0, 0);
    EXPECT_TRUE(g_pMessageBoxManager->IsBoxOpen(84));
    g_pMessageBoxManager->CloseBox(84);

    // Shot down with a revival card in the store: the question on the sample map, whose
    // kind word is its home city; none on an event map (kind 8000-8999).
    ASSERT_NE(ship.itemStore, nullptr);
    ASSERT_NE(ship.itemStore->FindByItemNumber(kRevivalCard), nullptr);
    MapInfo* map = const_cast<MapInfo*>(client.app.infoCache->GetMapInfo(ship.mapIndex));
    ASSERT_NE(map, nullptr);
    ASSERT_FALSE(map->homeCity >= 8000 && map->homeCity <= 8999);
    // The stand-in's death notice: the craft first falls along its fall path; the offer
    // comes when it meets the ground.
    client.GoOn(kFirstDeath);
    ASSERT_TRUE(client.StepUntil([&] { return ship.moveState == 2; }, 10000)) << "falling\n" << client.Log();
    ASSERT_TRUE(client.StepUntil([&] { return ship.moveState != 2; }, 20000)) << "the fall ends on the ground";
    ASSERT_TRUE(g_pMessageBoxManager->IsBoxOpen(77));
    EXPECT_STREQ(g_pMessageBoxManager->boxes.back()->text, "Do you want to use Revival Card? The success rate is 40%");
    g_pMessageBoxManager->CloseBox(77);
    // The map's kind word made an event map's (this client's sample has none).
    const uint16_t home = map->homeCity;
    map->homeCity = 8001;
    client.GoOn(kSecondDeath);
    ASSERT_TRUE(client.StepUntil([&] { return ship.moveState == 2; }, 10000)) << "falling again\n" << client.Log();
    client.StepUntil([&] { return ship.moveState != 2; }, 20000);
    map->homeCity = home;
    EXPECT_FALSE(g_pMessageBoxManager->IsBoxOpen(77)) << "no revival on an event map";

    // The leave flight's end: the craft's summary goes to the selected slot and the game
    // ends; back on the select screen the slot's pedestal no longer shows the bare gear.
    ASSERT_NE(g_pCharacterSelectScreen, nullptr);
    const int slot = g_pCharacterSelectScreen->GetSelectedSlot();
    const uint32_t bareModel = g_pCharacterSelectScreen->slotModelNumbers[slot];
    ship.pathEndAction = kLeaveFlightEnd;
    ship.RunPathEndAction();
    const CharacterSummary& stored = g_pCharacterSelectScreen->summaries[slot];
    EXPECT_STREQ(stored.name, ship.character.name);
    EXPECT_EQ(CCharacterSelectScreen::SummaryWord(stored, 52), kArmour) << "the armour at position 5";
    EXPECT_NE(g_pCharacterSelectScreen->slotModelNumbers[slot], bareModel) << "the armoured gear's model";
    ASSERT_TRUE(client.StepUntil([&] { return client.app.gameState == GAMESTATE_SELECT; }, 15000)) << client.Log();
    EXPECT_NE(client.Log().find("<- T_FC_CHARACTER_GAMEEND (0x320A)"), std::string::npos);
    for (int i = 0; i < 60; ++i)
        client.Step();
    const std::vector<uint32_t> selectAfter = client.Capture("craft-interface-select-after");
    EXPECT_LT(YellowPixels(selectAfter), 100) << "the stored summary's gear on the pedestal";
}
