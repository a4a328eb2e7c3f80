// The other units in the running application against the native stand-in under Wine: the
// sample pilot enters the game, the stand-in plays a pilot and a monster ahead of the own
// craft, and the captured back buffer (saved as BMPs beside the test log) shows their
// models where they stand; the killed monster leaves the scene and the picture; a weather
// change at night applies the map's night fog, and a pilot warped to another map shows no
// effects before it leaves the scene. Name boxes take the pilot's name from a click on it
// (and the rebirth box the own name near the own craft), and their answers reach the
// stand-in: the duel request of F3's box, the voice call, the rebirth and the name change
// of the cards dragged from the inventory onto the quick-slot bar and used with keys 1 and
// 2 (only for a name the name rule accepts); the formation page's create question and the
// stand-in's invitation each close the other when answered. A monster put on a skill path by the stand-in flies it
// and reports its end once. The pilot's armour colour value picks its model's colour
// variant.
#include "tests/core/FrameworkTestSupport.h"
#include "tests/units/HeldUnitsClient.h"
#include "tests/units/LoggedBodies.h"
#include "tests/core/BackBufferCapture.h"
#include "tests/core/GameAppTestSupport.h"
#include "tests/frontend/SelectScreenTestSupport.h"
#include "interface/InterfaceRoot.h"
#include "interface/MessageBox.h"
#include "interface/MessageBoxManager.h"
#include "tests/units/LoggedBodies.h"
#include "tests/support/NativeTools.h"
#include "tests/support/Xdotool.h"

#include "core/app/GameApp.h"
#include "core/hosts/GameAppOwnCraftHost.h"
#include "core/app/FrameRequests.h"
#include "core/services/KeySettings.h"
#include "gamedata/FormationManager.h"
#include "interface/MainInterface.h"
#include "tests/items/ItemClientPlay.h"
#include "tests/support/HexText.h"
#include "tests/support/InventoryPanel.h"
#include "windows/community/CommunityWindow.h"
#include "windows/items/QuickSlotBar.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "gamedata/InfoCache.h"
#include "net/FieldWinSocket.h"
#include "net/MessageTypes.h"
#include "tools/databuilder/ModelWriter.h"
#include "tools/databuilder/Painter.h"
#include "units/MonsterUnit.h"
#include "units/OwnCraftHost.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "world/BodyConditionEffectSet.h"
#include "world/EffectContext.h"
#include "world/EffectObject.h"
#include "world/GameCamera.h"
#include "world/MapObject.h"
#include "world/TrailEffect.h"
#include "world/MapLoadThread.h"
#include "world/Scene.h"
#include "world/WorldMaps.h"

#include <gtest/gtest.h>

#include "core/services/WindowsHeaders.h"
#include <d3dx9.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace mw = modelwriter;

namespace {

using namespace units_client;

// The models stand in the map's light, which can be dim: the hue tells them apart, not the
// brightness.
bool IsCyan(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return g > r + 30 && b > r + 30;
}

bool IsMagenta(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return r > g + 30 && b > g + 30;
}

bool IsYellow(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return r > b + 30 && g > b + 30;
}

// The coloured boxes, the pilot's craft with two more colour variants after its cyan skin:
// yellow ones, which an armour colour value of 2 (or 3) picks.
bool WriteColouredBoxesWithVariants(const std::string& folderWindows)
{
    const std::vector<uint8_t> yellow = WriteBmp32(CPainter(8, 8, 0xFFFFFF00));
    return WriteBoxModel(folderWindows, kPilotModel, 0xFF00FFFF, 9.0f, {{"skin2.bmp", yellow}, {"skin3.bmp", yellow}}) &&
           WriteBoxModel(folderWindows, kMonsterModel, 0xFFFF00FF);
}

// The sample's effect pictures: the flame and the burst orange, the exhaust ribbon cyan
// and azure. The flame is added onto what lies behind it: red saturates, blue stays well
// below.
bool IsFlame(uint32_t c)
{
    const int r = int(c >> 16 & 0xFF), b = int(c & 0xFF);
    return r >= 230 && r > b + 60;
}

// The ribbon is added onto what lies behind it, which may be grass, hill or sky: a pixel
// is the ribbon's where the frame without it is the same but for much more blue and more
// green (the cyan and azure pictures have no red).
bool IsRibbonOver(uint32_t with, uint32_t without)
{
    const int dr = int(with >> 16 & 0xFF) - int(without >> 16 & 0xFF);
    const int dg = int(with >> 8 & 0xFF) - int(without >> 8 & 0xFF);
    const int db = int(with & 0xFF) - int(without & 0xFF);
    return db > 40 && dg > 20 && dr > -20 && dr < 20;
}

// The ribbons running in an effect object's set.
std::vector<CTrailEffect*> RunningTrails(const CEffectObject& object)
{
    std::vector<CTrailEffect*> trails;
    if (object.effectSet != nullptr)
        for (const auto& condition : object.effectSet->conditions)
            for (CBodyConditionEffect* record : condition.second->effects)
                if (record->file.kind == 3 && record->instance != nullptr)
                    trails.push_back(static_cast<CTrailEffect*>(record->instance));
    return trails;
}

template <class Colour>
int CountAround(const std::vector<uint32_t>& p, int cx, int cy, int half, Colour colour)
{
    int n = 0;
    for (int y = std::max(0, cy - half); y < std::min(kHeight, cy + half); ++y)
        for (int x = std::max(0, cx - half); x < std::min(kWidth, cx + half); ++x)
            n += colour(p[size_t(y) * kWidth + x]) ? 1 : 0;
    return n;
}

template <class Colour>
int CountAll(const std::vector<uint32_t>& p, Colour colour)
{
    return CountAround(p, kWidth / 2, kHeight / 2, kWidth, colour);
}

// The same count leaving out a square of half size `skipHalf` around (sx, sy).
template <class Colour>
int CountAroundExcept(const std::vector<uint32_t>& p, int cx, int cy, int half, int sx, int sy, int skipHalf, Colour colour)
{
    int n = 0;
    for (int y = std::max(0, cy - half); y < std::min(kHeight, cy + half); ++y)
        for (int x = std::max(0, cx - half); x < std::min(kWidth, cx + half); ++x)
            if (std::abs(x - sx) >= skipHalf || std::abs(y - sy) >= skipHalf)
                n += colour(p[size_t(y) * kWidth + x]) ? 1 : 0;
    return n;
}

// Where the own craft's engine flame (the worn engine's effect object) stands on the
// screen; far off the screen when there is none.
void OwnFlamePoint(Client& client, int* x, int* y)
{
    *x = *y = -10000;
    for (CNodeBase* n = client.app.effectRoot->firstChild; n != nullptr; n = n->next)
        if (n->objectType == kEffectObjectType && n->alive && static_cast<CEffectObject*>(n)->effectNumber == 7020010) {
            int fx = 0, fy = 0;
            if (client.Project(static_cast<CEffectObject*>(n)->position, &fx, &fy))
                *x = fx, *y = fy;
        }
}

// The open box of a kind, or null.
CMessageBox* OpenBox(int kind)
{
    if (g_pMessageBoxManager == nullptr)
        return nullptr;
    for (CMessageBox* box : g_pMessageBoxManager->boxes)
        if (box->kind == kind)
            return box;
    return nullptr;
}

// The bodies the stand-in logged for a message type, by its number ("(0xD000)").
size_t Logged(const std::string& log, const std::string& text)
{
    size_t n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++n;
    return n;
}

// A real click at a client point, then frames until the box's input holds `name` and the
// cursor.
bool ClickFills(Client& client, int x, int y, int kind, const std::string& name)
{
    if (!client.MoveCursor(x, y) || !Xdotool("click 1"))
        return false;
    return client.StepUntil(
        [&] {
            const CMessageBox* box = OpenBox(kind);
            return box != nullptr && std::string(box->input) == name + "_";
        },
        5000);
}

// A real click on a box's OK button. Boxes of one size stand in one place, so the OK of the
// next box lies where the last click went: within the system's double-click time the
// window (whose class takes double clicks) would get a double click there, which a box
// takes as being brought to the front, not as a press of OK. Frames run that long first.
bool ClickOk(Client& client, const CMessageBox* box)
{
    if (box == nullptr)
        return false;
    const int cx = box->x + box->width / 2, row = box->y + box->height - 35;
    const DWORD start = GetTickCount(), wait = GetDoubleClickTime() + 100;
    client.StepUntil([&] { return GetTickCount() - start > wait; }, wait + 1000);
    return client.MoveCursor(cx - 23, row + 8) && Xdotool("click 1");
}

// A real Enter, then frames until the box of that kind is gone.
bool EnterAnswers(Client& client, int kind)
{
    return Xdotool(kClientFocus + "key Return") && client.StepUntil([&] { return OpenBox(kind) == nullptr; }, 5000);
}

// The sample pilot's cards of the name boxes (data/sample/standin/inventory.csv), which the
// test puts on the quick-slot bar's first two slots.
struct Card {
    uint64_t unique;
    int32_t number;
    int slot;
};
constexpr Card kRebirthCard = {1000000211, 7070113, 0};   // first option code 113
constexpr Card kRenameCard = {1000000214, 7070116, 1};    // first option code 116

// The middle of the quick-slot bar's slot k (the bar at the bottom centre of the screen).
constexpr int SlotCentreX(int k) { return (kWidth - 254) / 2 + 1 + 32 * k + 14; }
constexpr int kSlotCentreY = kHeight - 34 + 15;

// The stand-in's quick-slot row of the sample pilot: all empty, so that the bar holds only
// what the test puts on it.
std::string EmptySlots()
{
    std::string row = "pilot";
    for (int slot = 0; slot < 24; ++slot)
        row += ",0";
    return row + "\n";
}

// The stand-in's script step that, once the file `goFile` appears, sends Orin's invitation
// into formation 0x4321 (T_FC_PARTY_REQUEST_INVITE_QUESTION {u64 formation, char[20] name,
// 4 unused}).
std::string InviteSteps(const std::string& goFile)
{
    return "field wait-file " + goFile + "\nfield send T_FC_PARTY_REQUEST_INVITE_QUESTION 2143000000000000 " +
           HexField("Orin", 20) + " 00000000\n";
}

// The item's unique number as the use requests carry it.
std::vector<uint8_t> UniqueBytes(uint64_t unique)
{
    std::vector<uint8_t> bytes(8);
    std::memcpy(bytes.data(), &unique, 8);
    return bytes;
}

// A quick-slot key pressed, as a player does, once the bar is ready again (its cool-down
// after the last use over), and held until the box of `kind` the slot's item opens shows;
// then let go (a held key uses the slot again after the cool-down).
bool SlotOpensBox(Client& client, const std::string& key, int kind)
{
    const CQuickSlotBar& bar = *client.app.interfaceRoot->mainInterface->quickSlotBar;
    if (!client.StepUntil([&] { return bar.coolDown <= 0.0f; }, 5000) || !Xdotool(kClientFocus + "keydown " + key))
        return false;
    const bool opened = client.StepUntil([&] { return OpenBox(kind) != nullptr; }, 8000);
    return Xdotool(kClientFocus + "keyup " + key) && opened;
}

// The bar reads its keys from the keyboard's state and the box's field takes the key's
// characters, so the digit of the key that opened the box may stand in its field (more than
// once when the key was held into its repeat): the player erases what stands there with
// BackSpace, one press at a time, until the field is empty. Frames run first, so that
// every character of the key has arrived.
bool EraseField(Client& client, int kind)
{
    for (int i = 0; i < 3; ++i)
        client.Step();
    for (int press = 0; press < 60; ++press) {
        const CMessageBox* box = OpenBox(kind);
        if (box == nullptr)
            return false;
        const std::string before = box->input;
        if (before.empty())
            return true;
        if (!Xdotool(kClientFocus + "key BackSpace"))
            return false;
        client.StepUntil([&] { return OpenBox(kind) == nullptr || OpenBox(kind)->input != before; }, 2000);
    }
    return false;
}

// A real click at a client point, then frames until the box of `kind` shows.
bool ClickOpens(Client& client, int x, int y, int kind)
{
    return client.MoveCursor(x, y) && Xdotool("click 1") &&
           client.StepUntil([&] { return OpenBox(kind) != nullptr; }, 5000);
}

// The name boxes in the field, the pilot standing still ahead of the held craft.
void CheckNameBoxes(Client& client)
{
    CGameApp& app = client.app;
    const std::string own(app.ship->character.name, strnlen(app.ship->character.name, sizeof app.ship->character.name));
    ASSERT_NE(client.Pilot(), nullptr);
    int px = 0, py = 0;
    ASSERT_TRUE(client.Project(client.Pilot()->position, &px, &py));
    ASSERT_NE(g_pMessageBoxManager, nullptr);

    // F3 asks whom to duel; a click on the pilot beside the box takes its name, Enter sends
    // the request with the pilot's client index.
    ASSERT_TRUE(Xdotool(kClientFocus + "key F3"));
    ASSERT_TRUE(client.StepUntil([&] { return OpenBox(42) != nullptr; }, 5000)) << "F3 opens the duel box";
    ASSERT_TRUE(ClickFills(client, px, py, 42, "Vega"))
        << "pilot at " << px << "," << py << " label " << client.Pilot()->screenX << "," << client.Pilot()->screenY
        << " on screen " << client.Pilot()->onScreen << " input " << (OpenBox(42) ? OpenBox(42)->input : "-");
    ASSERT_TRUE(EnterAnswers(client, 42));
    ASSERT_TRUE(client.StepUntil([&] { return !LoggedBodies(client.Log(), "T_FC_BATTLE_REQUEST_P2P_PK").empty(); }, 5000))
        << client.Log();
    EXPECT_EQ(LoggedBodies(client.Log(), "T_FC_BATTLE_REQUEST_P2P_PK").front(),
              (std::vector<uint8_t>{0x0D, 0x31, kPilot & 0xFF, kPilot >> 8}));
    EXPECT_EQ(g_duelRequestCooldown, 20.0f);

    // The voice-call box takes the pilot's name the same way; its call goes to the IM link.
    // No key, button or server message of this client opens box 31 (the chat's "/call", the
    // target menu and the voice chat window send their calls without it), so the test opens
    // it; the name and the answer come from the player's click and Enter.
    g_pMessageBoxManager->AddBox("Please enter the ID of the person that you want to voice communicate with.", 31, 0,
                                 0, 0, 0, 0, "");
    ASSERT_TRUE(ClickFills(client, px, py, 31, "Vega"));
    ASSERT_TRUE(EnterAnswers(client, 31));
    ASSERT_TRUE(client.StepUntil([&] { return Logged(client.Log(), "(0xD000) 20 bytes") == 1; }, 5000)) << client.Log();

    // The two cards go onto the quick-slot bar as a player puts them there: B and its
    // question's OK stop the craft (the panels open only on a stopped craft), F5 slides the
    // inventory out, each card is dragged from its grid cell onto its slot, and F5 slides
    // the panel in again.
    CMainInterface& hud = *app.interfaceRoot->mainInterface;
    const CQuickSlotBar& bar = *hud.quickSlotBar;
    {
        int top = 0;
        std::string why;
        ASSERT_TRUE(StopAndOpenInventory(client, &top, &why)) << why;
        for (const Card& card : {kRebirthCard, kRenameCard}) {
            int x = 0, y = 0;
            ASSERT_TRUE(itemplay::InventoryCellPoint(client, card.unique, &x, &y)) << card.unique;
            itemplay::Drag(client, x, y, SlotCentreX(card.slot), kSlotCentreY);
            ASSERT_TRUE(client.StepUntil([&] { return bar.HeldNumber(card.slot) == card.number; }, 5000))
                << "the card " << card.unique << " on slot " << card.slot;
            EXPECT_EQ(bar.unique[card.slot], card.unique);
        }
        ASSERT_TRUE(client.MoveCursor(kWidth / 2, kHeight / 3));
        ASSERT_TRUE(Xdotool(kClientFocus + "key F5"));
        ASSERT_TRUE(client.StepUntil([&] { return hud.left.type == 0 && hud.left.sliding == 0; }, 8000));
        ASSERT_TRUE(client.Project(client.Pilot()->position, &px, &py));
    }

    // The rebirth card, used with key 1, asks for the unit: a click on the own craft takes
    // the own name, a click on the pilot the pilot's; the card's number and the name go out.
    ASSERT_GT(app.ship->screenDepth, 0);
    ASSERT_TRUE(SlotOpensBox(client, "1", 74)) << "key 1 opens the rebirth box";
    EXPECT_STREQ(OpenBox(74)->text, "Enter the unit that you want to execute the rebirth on.");
    ASSERT_TRUE(ClickFills(client, app.ship->screenX + 10, app.ship->screenY, 74, own));
    ASSERT_TRUE(ClickFills(client, px, py, 74, "Vega"));
    ASSERT_TRUE(ClickFills(client, app.ship->screenX, app.ship->screenY - 10, 74, own));
    ASSERT_TRUE(EnterAnswers(client, 74));
    ASSERT_TRUE(client.StepUntil([&] { return !LoggedBodies(client.Log(), "T_FC_ITEM_USE_CARDITEM_RESTORE").empty(); },
                                 5000))
        << client.Log();
    {
        const std::vector<uint8_t> restore = LoggedBodies(client.Log(), "T_FC_ITEM_USE_CARDITEM_RESTORE").front();
        ASSERT_EQ(restore.size(), 2u + 32u);
        EXPECT_EQ(std::vector<uint8_t>(restore.begin() + 2, restore.begin() + 10), UniqueBytes(kRebirthCard.unique));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(restore.data() + 10)), own);
    }

    // The rename card, used with key 2 (twice): a name the character-name rule refuses (a
    // word of the sample's banned-word list) sends nothing; one it accepts goes out with the
    // card's number.
    for (const char* typed : {"Crud", "Nova_7"}) {
        ASSERT_TRUE(SlotOpensBox(client, "2", 82)) << "key 2 opens the name box";
        ASSERT_TRUE(EraseField(client, 82));
        ASSERT_TRUE(Xdotool(kClientFocus + "type " + std::string(typed)));
        ASSERT_TRUE(client.StepUntil([&] { return std::string(OpenBox(82)->input) == std::string(typed) + "_"; }, 5000))
            << OpenBox(82)->input;
        ASSERT_TRUE(EnterAnswers(client, 82));
    }
    ASSERT_TRUE(client.StepUntil(
        [&] { return !LoggedBodies(client.Log(), "T_FC_ITEM_USE_CARDITEM_CHANGECHARACTERNAME").empty(); }, 5000))
        << client.Log();
    const auto changes = LoggedBodies(client.Log(), "T_FC_ITEM_USE_CARDITEM_CHANGECHARACTERNAME");
    ASSERT_EQ(changes.size(), 1u) << "only the accepted name";
    ASSERT_EQ(changes[0].size(), 2u + 32u);
    EXPECT_EQ(std::vector<uint8_t>(changes[0].begin() + 2, changes[0].begin() + 10), UniqueBytes(kRenameCard.unique));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(changes[0].data() + 10)), "Nova_7");

    // The formation questions. The create question comes from the first button of the
    // community panel's formation page (F7 slides the panel out on the stopped craft), the
    // invitations from the stand-in (once the test writes "invite1.go", then "invite2.go").
    // Input reaches the oldest box first, and both boxes stand in the same place: a click on
    // OK answers the older.
    ASSERT_NE(app.ship->formation, nullptr);
    ASSERT_TRUE(client.MoveCursor(kWidth / 2, kHeight / 3));
    ASSERT_TRUE(Xdotool(kClientFocus + "key F7"));
    ASSERT_TRUE(client.StepUntil([&] { return hud.left.type == 3 && hud.left.sliding == 0; }, 8000))
        << "F7 slides the community panel out";
    ASSERT_EQ(hud.communityWindow->currentPage, CCommunityWindow::kFormationPage);
    const int createX = 30, createY = hud.left.y + 220;

    // The invitation with a create question opened after it: OK accepts and closes the
    // question.
    client.GoOn("invite1.go");
    ASSERT_TRUE(client.StepUntil([&] { return OpenBox(1) != nullptr; }, 10000)) << client.Log();
    ASSERT_TRUE(ClickOpens(client, createX, createY, 0)) << "the create button asks";
    ASSERT_TRUE(ClickOk(client, OpenBox(1)));
    ASSERT_TRUE(client.StepUntil([&] { return OpenBox(1) == nullptr; }, 5000));
    EXPECT_EQ(OpenBox(0), nullptr) << "the create question closed with the answer";
    ASSERT_TRUE(client.StepUntil([&] { return !LoggedBodies(client.Log(), "T_FC_PARTY_ACCEPT_INVITE").empty(); }, 5000))
        << client.Log();
    EXPECT_EQ(LoggedBodies(client.Log(), "T_FC_PARTY_ACCEPT_INVITE").front(),
              (std::vector<uint8_t>{0x03, 0x3C, 0x21, 0x43, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(LoggedBodies(client.Log(), "T_IC_PARTY_CREATE").empty()) << "no formation was asked for";

    // The create question with an invitation opened after it: OK rejects the invitation and
    // closes its box, and really asks for a formation, which the stand-in makes with the
    // player as leader.
    ASSERT_TRUE(ClickOpens(client, createX, createY, 0)) << "the create button asks again";
    client.GoOn("invite2.go");
    ASSERT_TRUE(client.StepUntil([&] { return OpenBox(1) != nullptr; }, 10000)) << client.Log();
    ASSERT_TRUE(ClickOk(client, OpenBox(0)));
    ASSERT_TRUE(client.StepUntil([&] { return OpenBox(0) == nullptr; }, 5000));
    EXPECT_EQ(OpenBox(1), nullptr) << "the invitation's box closed with the answer";
    ASSERT_TRUE(client.StepUntil([&] { return !LoggedBodies(client.Log(), "T_FC_PARTY_REJECT_INVITE").empty(); }, 5000))
        << client.Log();
    EXPECT_EQ(LoggedBodies(client.Log(), "T_FC_PARTY_REJECT_INVITE").front(),
              (std::vector<uint8_t>{0x04, 0x3C, 0x21, 0x43, 0, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(client.StepUntil([&] { return app.ship->formation->role == 1; }, 10000)) << client.Log();
    EXPECT_EQ(LoggedBodies(client.Log(), "T_IC_PARTY_CREATE").size(), 1u);
}

}  // namespace

TEST(UnitsClient, PilotAndMonsterAreDrawnTheKilledMonsterGoesAndNameBoxesTakeThePilotsName)
{
    // A pilot and a monster standing still ahead of the held craft (radius 0); the monster
    // is killed when the test lets the stand-in go on (a file in its folder), after the
    // checks that need it alive, however long a loaded machine took for them.
    const std::string units = Unix("units-client.csv");
    std::ofstream(units) << "map,3001,1\n"
                            "character,60,3101,Vega,2,1,0,7010020,7000010,0,0,-45,0,220,0,20,\n"
                            "monster,10001,2000100,,,,,,,,,45,0,220,0,20,kill@units-client-kill=0x1008\n";
    // Once told, the weather changes (to 3); the use of a support item (item 7004840,
    // effect 7813010) is answered when the client asks for it; then the pilot's armour is
    // given the colour value 102 (position 5, no item) once the test writes "colour.go",
    // Orin invites the player into formation 0x4321 once it writes "invite1.go" and again
    // once it writes "invite2.go", and the pilot warps to map 3002 once it writes "warp.go".
    const std::string script = "field wait-file weather.go\n"
                               "field send T_FC_EVENT_CHANGE_WEATHER 0300\n"
                               "field wait-for T_FC_ITEM_USE_SKILL_SUPPORT_ITEM\n"
                               "field send T_FC_ITEM_USE_SKILL_SUPPORT_ITEM_OK a8e26a00 00000000\n"
                               "field wait-file colour.go\n"
                               "field send T_FC_ITEM_UPDATE_ITEM_POS 3c00 0500 00000000 66000000\n" +
                               InviteSteps("invite1.go") + InviteSteps("invite2.go") +
                               "field wait-file warp.go\n"
                               "field send T_FC_EVENT_OTHER_WARPED 3c00 ba0b\n";
    // Once told, the stand-in moves the sample pilot's radar (unique 1000000005, worn at
    // position 1) to equipment position 0, and later back, as its answers to the
    // inventory's moves would.
    const std::string moves = "send,radar.in,0x3909,u32:1000000005,u32:0,u32:0,u8:1,u8:0,u16:0,u32:0,u32:0,u32:0,u32:0\n"
                              "send,radar.back,0x3909,u32:1000000005,u32:0,u32:1,u8:1,u8:0,u16:0,u32:0,u32:0,u32:0,"
                              "u32:0\n";
    Client client;
    std::string why;
    ASSERT_TRUE(client.Start("units-client", units, &why, WriteColouredBoxesWithVariants, script,
                             {{"YVEX_STANDIN_ITEMS", client.WritePlayFile("units-client-items.csv", moves)},
                              {"YVEX_STANDIN_QUICKSLOTS", client.WritePlayFile("units-client-slots.csv", EmptySlots())}}))
        << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    CScene& scene = *client.app.scene;

    // Both arrive, learn their records, and settle on their reported points.
    ASSERT_TRUE(client.StepUntil([&] { return client.Pilot() != nullptr && client.Pilot()->modelNumber == kPilotModel && client.Monster() != nullptr &&
                                              client.Monster()->record != nullptr; },
                                 20000))
        << "pilot " << (client.Pilot() != nullptr ? client.Pilot()->modelNumber : -1) << ", monsters " << scene.monsters.size()
        << ", record " << (client.Monster() != nullptr && client.Monster()->record != nullptr) << ", info "
        << (client.app.infoCache != nullptr && client.app.infoCache->GetMonsterInfo(2000100) != nullptr);
    for (int i = 0; i < 30; ++i)
        client.Step();
    ASSERT_NE(client.Pilot(), nullptr);
    ASSERT_NE(client.Monster(), nullptr);

    ASSERT_EQ(client.Monster()->info.bodyLow & 0x8, 0u) << "still alive for the first capture";
    const std::vector<uint32_t> both = client.Capture("units-client-both");
    ASSERT_EQ(both.size(), size_t(kWidth) * kHeight);
    // The held craft's own engine flame is orange too (its picture stands above and left of
    // the effect's point, within 60 pixels); the burst is looked for outside it.
    int ox = 0, oy = 0;
    OwnFlamePoint(client, &ox, &oy);
    int px = 0, py = 0, mx = 0, my = 0;
    ASSERT_TRUE(client.Project(client.Pilot()->position, &px, &py)) << "the pilot is in view";
    ASSERT_TRUE(client.Project(client.Monster()->position, &mx, &my)) << "the monster is in view";
    EXPECT_LT(px, mx) << "the pilot stands left of the monster";
    // Each model's colour around its own point, and not around the other's.
    EXPECT_GT(CountAround(both, px, py, 12, IsCyan), 100) << "pilot at " << px << "," << py;
    EXPECT_GT(CountAround(both, mx, my, 12, IsMagenta), 100) << "monster at " << mx << "," << my;
    EXPECT_EQ(CountAround(both, mx, my, 12, IsCyan), 0);
    EXPECT_EQ(CountAround(both, px, py, 12, IsMagenta), 0);
    EXPECT_EQ(CountAll(both, IsCyan), CountAround(both, px, py, 60, IsCyan)) << "cyan only around the pilot";
    EXPECT_EQ(CountAll(both, IsMagenta), CountAround(both, mx, my, 60, IsMagenta)) << "magenta only around the monster";

    // A friendly pilot in its cloak (opacity 135) waits for the late pass after the
    // effects and is drawn there, blended over what lies behind it: cyan still around it,
    // but no longer the opaque pilot's colours.
    client.Pilot()->SetVisibility(2, 135);
    client.Step();
    const std::vector<uint32_t> cloaked = client.Capture("units-client-cloaked");
    client.Pilot()->SetVisibility(0, 255);
    ASSERT_EQ(cloaked.size(), both.size());
    int blended = 0, opaque = 0;
    for (int y = py - 12; y < py + 12; ++y)
        for (int x = px - 12; x < px + 12; ++x) {
            const size_t at = size_t(y) * kWidth + x;
            if (!IsCyan(both[at]))
                continue;
            ++opaque;
            blended += IsCyan(cloaked[at]) && cloaked[at] != both[at] ? 1 : 0;
        }
    EXPECT_GT(blended, opaque * 3 / 4) << blended << " of " << opaque << " pilot pixels blended";

    // At night, with an item at equipment position 0, the own craft's lamp (light 1) lights
    // the monster by the monster's own rule, also while the player walks and the world's
    // lamp is off: against a frame with the lamp's light put out, the monster is brighter;
    // the pilot (never lit by it while walking) is not.
    {
        CGameApp& app = client.app;
        // The sample pilot's radar, moved to position 0 by the stand-in (no frame runs while
        // its answer is waited for).
        CItemStore& store = *app.ship->itemStore;
        CItemInstance* radar = store.FindByItemNumber(7050010);
        ASSERT_NE(radar, nullptr) << "the sample pilot's radar";
        ASSERT_EQ(radar->windowPosition, 1);
        std::ofstream(client.work + "/radar.in") << "1";
        ASSERT_TRUE(client.PumpUntil([&] { return store.ItemAtPosition(0) == radar; }, 10000)) << client.Log();
        app.scene->clockBaseSeconds = 2000;   // the dark part of the day
        app.characterMode = TRUE;
        client.Step(0.0f);
        client.Step(0.0f);
        const std::vector<uint32_t> lamp = client.Capture("units-client-walking-lamp");
        D3DLIGHT9& light = app.scene->lights[1];
        const D3DCOLORVALUE kept = light.Diffuse;
        light.Diffuse = D3DCOLORVALUE{0.0f, 0.0f, 0.0f, 0.0f};
        client.Step(0.0f);
        const std::vector<uint32_t> unlit = client.Capture("units-client-walking-no-lamp");
        light.Diffuse = kept;
        app.characterMode = FALSE;
        std::ofstream(client.work + "/radar.back") << "1";
        ASSERT_TRUE(client.PumpUntil([&] { return store.ItemAtPosition(1) == radar; }, 10000)) << client.Log();
        // The weather changing in the dark part of the day applies the map's night fog
        // (data/sample/gamedata/maps.csv: 900 to 3200 at night, 1200 to 4000 by day).
        client.Step(0.0f);
        ASSERT_EQ(app.scene->isNight, 1);
        std::ofstream(client.standin.work + "/weather.go") << "go\n";
        ASSERT_TRUE(client.StepUntil([&] { return app.scene->weather == 3; }, 10000)) << client.Log();
        EXPECT_EQ(app.scene->fogStart, 900.0f) << "the night fog's start";
        EXPECT_EQ(app.scene->fogEnd, 3200.0f) << "the night fog's end";
        client.StandAtFullDay();
        client.Step();
        ASSERT_EQ(lamp.size(), both.size());
        ASSERT_EQ(unlit.size(), both.size());
        // The unit's body below its top edge: the name tag above it comes and goes with
        // the craft's aim, which these frames do not hold still.
        auto brighter = [&](int cx, int cy) {
            int n = 0;
            for (int y = cy - 6; y < cy + 12; ++y)
                for (int x = cx - 12; x < cx + 12; ++x) {
                    const uint32_t a = lamp[size_t(y) * kWidth + x], b = unlit[size_t(y) * kWidth + x];
                    const int sumA = int(a >> 16 & 0xFF) + int(a >> 8 & 0xFF) + int(a & 0xFF);
                    const int sumB = int(b >> 16 & 0xFF) + int(b >> 8 & 0xFF) + int(b & 0xFF);
                    n += sumA > sumB + 30 ? 1 : 0;
                }
            return n;
        };
        EXPECT_GT(brighter(mx, my), 100) << "the lamp lights the monster at " << mx << "," << my;
        EXPECT_EQ(brighter(px, py), 0) << "the walking player's lamp leaves the pilot";
    }
    // The craft held just short of the monster, facing it: the monster counts itself near
    // the craft in its step, and the craft's next collision step meets its model: the
    // damage claim of kind 3 carries the monster's index, and the craft keeps where the
    // monster stood.
    CPlayerShip& ship = *client.app.ship;
    const float heldAt[3] = {client.holdAt[0], client.holdAt[1], client.holdAt[2]};
    const Vec3 monsterAt = client.Monster()->position;
    client.Hold(monsterAt.x, monsterAt.y, monsterAt.z - 14.0f);
    client.Step();
    EXPECT_GE(ship.nearMonsterCount, 1) << "the monster's step counted itself near";
    ASSERT_TRUE(client.StepUntil(
        [&] { return !LoggedBodies(client.Log(), "T_FC_CHARACTER_APPLY_COLLISION_DAMAGE").empty(); }, 5000))
        << client.Log();
    const auto claims = LoggedBodies(client.Log(), "T_FC_CHARACTER_APPLY_COLLISION_DAMAGE");
    ASSERT_EQ(claims[0].size(), 8u);
    EXPECT_EQ(uint16_t(claims[0][2] | claims[0][3] << 8), kMonster);
    EXPECT_EQ(claims[0][6], 3) << "a monster collision";
    EXPECT_EQ(ship.lastCollidedMonster.x, monsterAt.x);
    EXPECT_EQ(ship.lastCollidedMonster.z, monsterAt.z);
    // Near the pilot the craft's near-unit count rises instead.
    const Vec3 pilotAt = client.Pilot()->position;
    client.Hold(pilotAt.x, pilotAt.y + 30.0f, pilotAt.z);
    client.Step();
    EXPECT_GE(ship.contactCounters[0], 1) << "the pilot's step counted itself near";
    client.Hold(heldAt[0], heldAt[1], heldAt[2]);
    for (int i = 0; i < 4; ++i)
        client.Step();

    // The kill: the monster bursts (orange billboards around it), then falls or fades and
    // leaves the scene; nothing of it is drawn.
    std::ofstream(client.standin.work + "/units-client-kill") << "go\n";
    ASSERT_TRUE(client.StepUntil([&] { return client.Monster() == nullptr || (client.Monster()->info.bodyLow & 0x8) != 0; },
                                 20000));
    ASSERT_NE(client.Monster(), nullptr);
    for (int i = 0; i < 6; ++i)
        client.Step();
    const std::vector<uint32_t> burst = client.Capture("units-client-burst");
    ASSERT_EQ(burst.size(), both.size());
    if (client.Monster() != nullptr) {
        ASSERT_TRUE(client.Project(client.Monster()->position, &mx, &my));
    }
    EXPECT_GT(CountAroundExcept(burst, mx, my, 60, ox, oy, 60, IsFlame), 20)
        << "burst at " << mx << "," << my << " set " << (client.Monster() != nullptr && client.Monster()->effectSet != nullptr)
        << std::hex << " mask " << (client.Monster() && client.Monster()->effectSet ? uint64_t(client.Monster()->effectSet->mask) : 0)
        << " running " << (client.Monster() && client.Monster()->effectSet ? client.Monster()->effectSet->HasRunningEffects() : false)
        << " " << [&] {
               std::string out;
               if (client.Monster() && client.Monster()->effectSet)
                   if (CBodyCondition* c = client.Monster()->effectSet->FindCondition(0x1000))
                       for (CBodyConditionEffect* e : c->effects)
                           out += std::string(e->file.name) + ":" + std::to_string(e->file.kind) + "=" +
                                  (e->instance ? "on " : "off ");
               return out;
           }();
    EXPECT_EQ(CountAroundExcept(both, mx, my, 60, ox, oy, 60, IsFlame), 0)
        << "no burst before the kill (own flame at " << ox << "," << oy << ")";
    ASSERT_TRUE(client.StepUntil([&] { return client.Monster() == nullptr; }, 30000)) << client.Log();
    for (int i = 0; i < 4; ++i)
        client.Step();
    const std::vector<uint32_t> after = client.Capture("units-client-killed");
    ASSERT_EQ(after.size(), both.size());
    EXPECT_EQ(CountAll(after, IsMagenta), 0);
    ASSERT_NE(client.Pilot(), nullptr);
    ASSERT_TRUE(client.Project(client.Pilot()->position, &px, &py));
    EXPECT_GT(CountAround(after, px, py, 12, IsCyan), 100) << "the pilot stays";

    // A support item used: the answer plays its effect on the own craft (the sample's
    // purple glow over it, in the frames after the answer) and the client tells the server
    // the effect's number.
    auto supportEffect = [&]() -> CEffectObject* {
        for (CNodeBase* n = client.app.effectRoot->firstChild; n != nullptr; n = n->next)
            if (n->objectType == kEffectObjectType && n->alive && static_cast<CEffectObject*>(n)->effectNumber == 7813010)
                return static_cast<CEffectObject*>(n);
        return nullptr;
    };
    uint8_t use[16] = {};
    std::memcpy(use, &client.app.ship->clientIndex, 2);
    client.app.fieldSocket->WriteMessage(T_FC_ITEM_USE_SKILL_SUPPORT_ITEM, use, sizeof use);
    ASSERT_TRUE(client.StepUntil([&] { return supportEffect() != nullptr; }, 5000)) << client.Log();
    for (int i = 0; i < 4; ++i)
        client.Step();
    const std::vector<uint32_t> support = client.Capture("units-client-support-item");
    ASSERT_EQ(support.size(), both.size());
    ASSERT_NE(supportEffect(), nullptr) << "the glow still shows";
    int ex = 0, ey = 0;
    ASSERT_TRUE(client.Project(supportEffect()->position, &ex, &ey)) << "the effect's point is in view";
    EXPECT_EQ(CountAll(after, IsMagenta), 0);
    EXPECT_GT(CountAround(support, ex, ey, 60, IsMagenta), 500) << "the glow at " << ex << "," << ey;
    EXPECT_EQ(CountAll(support, IsMagenta), CountAround(support, ex, ey, 120, IsMagenta)) << "only there";
    const auto shown = LoggedBodies(client.Log(), "T_FC_CHARACTER_SHOW_EFFECT");
    ASSERT_EQ(shown.size(), 1u) << client.Log();
    EXPECT_EQ(shown[0], (std::vector<uint8_t>{0x36, 0x32, 0x92, 0x37, 0x77, 0x00}));

    // The pilot's armour colour value 102: its craft is drawn in its model's second colour
    // variant (yellow), no longer in the first (cyan).
    std::ofstream(client.work + "/colour.go") << "1";
    ASSERT_TRUE(client.StepUntil([&] { return client.Pilot() != nullptr && client.Pilot()->ArmourColourIndex() == 2; },
                                 8000))
        << client.Log();
    for (int i = 0; i < 4; ++i)
        client.Step();
    const std::vector<uint32_t> coloured = client.Capture("units-client-armour-colour");
    ASSERT_EQ(coloured.size(), both.size());
    ASSERT_TRUE(client.Project(client.Pilot()->position, &px, &py));
    EXPECT_GT(CountAround(coloured, px, py, 12, IsYellow), 100) << "the pilot in its second colour at " << px << "," << py;
    EXPECT_EQ(CountAround(coloured, px, py, 12, IsCyan), 0) << "not in its first";
    ASSERT_NO_FATAL_FAILURE(CheckNameBoxes(client));

    // The stand-in says the pilot warped to another map: its effects stop showing at once
    // (the effect passes ask the unit's shown flag), and the scene's next tick removes it.
    // (The message is handled among the window's messages at the end of a frame, the tick
    // comes with the next frame's move.)
    COtherCharacter* pilot = client.Pilot();
    ASSERT_NE(pilot, nullptr);
    ASSERT_TRUE(g_effectContext.hooks.unitShown.Bound());
    EXPECT_TRUE(g_effectContext.hooks.unitShown(pilot));
    std::ofstream(client.work + "/warp.go") << "1";
    ASSERT_TRUE(client.StepUntil([&] { return pilot->alive == 0; }, 10000)) << client.Log();
    EXPECT_EQ(pilot->shown, 0);
    EXPECT_FALSE(g_effectContext.hooks.unitShown(pilot)) << "no effect of it is drawn";
    client.Step();
    EXPECT_EQ(client.Pilot(), nullptr);
}

TEST(UnitsClient, TheCraftTrailsItsExhaustBehindAFlameThatGrowsOnTheBooster)
{
    const std::string units = Unix("units-engine.csv");
    std::ofstream(units) << "map,3001,1\n";
    Client client;
    std::string why;
    ASSERT_TRUE(client.Start("units-engine", units, &why)) << why;
    client.app.graphicsLevel = 1;   // ribbons are made above graphics level 0
    // The craft waits held at its start until the pointer stands still at the window's
    // centre, where it steers nowhere; only then does it cruise. A pointer left elsewhere,
    // or a cruise of as many frames as the game start took, would turn the craft and its
    // ribbon by how loaded the machine is.
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    CPlayerShip& ship = *client.app.ship;
    ASSERT_NE(ship.engineItem, nullptr) << "the sample pilot wears an engine";
    ASSERT_TRUE(client.MoveCursor(kWidth / 2, kHeight / 2));
    client.held = false;

    // Cruise: the engine's effect object rides on the craft with the cruise bit.
    auto engineEffect = [&]() -> CEffectObject* {
        for (CNodeBase* n = client.app.effectRoot->firstChild; n != nullptr; n = n->next)
            if (n->objectType == kEffectObjectType && n->alive &&
                static_cast<CEffectObject*>(n)->effectNumber == 7020010)
                return static_cast<CEffectObject*>(n);
        return nullptr;
    };
    for (int i = 0; i < 60; ++i)
        client.Step();
    // The craft cruises near the ground: its dust would tint the ribbon's colour.
    client.app.ownCraftHost->EndGroundEffects();
    client.Step();
    ASSERT_NE(engineEffect(), nullptr);
    EXPECT_NE(ship.bodyCondition & (0x80 | 0x100 | 0x400), 0u) << std::hex << ship.bodyCondition;
    const std::vector<uint32_t> cruise = client.Capture("units-engine-cruise");
    ASSERT_EQ(cruise.size(), size_t(kWidth) * kHeight);
    int fx = 0, fy = 0;
    ASSERT_TRUE(client.Project(engineEffect()->position, &fx, &fy));
    const int flame = CountAround(cruise, fx, fy, 40, IsFlame);
    EXPECT_GT(flame, 10) << "flame at " << fx << "," << fy;
    EXPECT_EQ(CountAll(cruise, IsFlame), CountAround(cruise, fx, fy, 80, IsFlame)) << "orange only at the engine";
    // The next frame, a tenth of a millisecond on, drawn with the ribbons' segments held
    // back: what differs is the ribbon, whatever lies behind it.
    const std::vector<CTrailEffect*> trails = RunningTrails(*engineEffect());
    ASSERT_FALSE(trails.empty()) << "the engine's set runs a ribbon";
    std::vector<std::vector<CTrailSegment*>> held(trails.size());
    for (size_t i = 0; i < trails.size(); ++i)
        held[i].swap(trails[i]->slots);   // a ring of no slots lays and draws nothing
    client.Step(0.0001f);
    const std::vector<uint32_t> bare = client.Capture("units-engine-cruise-bare");
    for (size_t i = 0; i < trails.size(); ++i)
        held[i].swap(trails[i]->slots);
    ASSERT_EQ(bare.size(), cruise.size());
    // The ribbon lies behind the flame: nearer the camera, so lower on the screen, and it
    // reaches far down it after three seconds of cruise.
    long ribbonY = 0;
    int ribbon = 0, lowest = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (IsRibbonOver(cruise[size_t(y) * kWidth + x], bare[size_t(y) * kWidth + x]))
                ++ribbon, ribbonY += y, lowest = y;
    ASSERT_GT(ribbon, 5000) << "a band from the flame towards the camera";
    EXPECT_GT(ribbonY / ribbon, fy) << "the ribbon's middle lies below the flame";
    EXPECT_GT(lowest, fy + 100) << "the ribbon's near end";

    // The booster, while space is held: the larger flame.
    ASSERT_TRUE(Xdotool("keydown space"));
    const bool boosted = client.StepUntil(
        [&] { return (ship.bodyCondition & 0x200) != 0 && engineEffect() != nullptr && (engineEffect()->mask & 0x200) != 0; },
        5000);
    client.Step();
    const std::vector<uint32_t> boost = client.Capture("units-engine-booster");
    const uint64_t boostBits = ship.bodyCondition;
    ASSERT_TRUE(Xdotool("keyup space"));
    ASSERT_TRUE(boosted) << "ep " << ship.character.ep << ", ready " << ship.boosterReady << ", rearmed "
                         << ship.boosterRearmed << ", state " << ship.moveState;
    ASSERT_NE(boostBits & 0x200, 0u);
    ASSERT_NE(engineEffect(), nullptr);
    ASSERT_TRUE(client.Project(engineEffect()->position, &fx, &fy));
    EXPECT_GT(CountAround(boost, fx, fy, 60, IsFlame), 2 * flame)
        << "flame at " << fx << "," << fy << std::hex << ", mask " << uint64_t(engineEffect()->mask) << ", body "
        << ship.bodyCondition;
}

TEST(UnitsClient, TheCraftsMapObjectRaysMeetTheObjectsTops)
{
    const std::string units = Unix("units-rays.csv");
    std::ofstream(units) << "map,3001,1\n";
    Client client;
    std::string why;
    ASSERT_TRUE(client.Start("units-rays", units, &why)) << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    for (int i = 0; i < 10; ++i)
        client.Step();
    IOwnCraftHost* host = client.app.ship->host;
    ASSERT_NE(host, nullptr);
    ASSERT_FALSE(client.app.scene->visibleObjects.empty());
    // The craft held high above each object in view in turn, so that the objects near it
    // are the candidates of its rays. A ray straight down from high above a near solid
    // object meets its top, facing up (the wide pre-test takes it from any height); the
    // same ray far off to the side meets nothing; a zero direction asks nothing.
    CScene& scene = *client.app.scene;
    const std::vector<CMapObject*> inView = scene.visibleObjects;
    int hits = 0;
    for (const CMapObject* target : inView) {
        client.holdAt[0] = target->position.x;
        client.holdAt[1] = target->position.y + 250.0f;
        client.holdAt[2] = target->position.z;
        for (int i = 0; i < 3; ++i)
            client.Step();
        for (CMapObject* object : scene.collisionObjects) {
            const Vec3 above(object->position.x, object->position.y + 400.0f, object->position.z);
            Vec3 normal;
            const float down = host->RayMapObjects(MapObjectRay::WithMargin, above, Vec3(0, -1, 0), &normal);
            if (down < kNoRayHit) {
                ++hits;
                EXPECT_LT(down, 400.0f);
                EXPECT_GT(normal.y, 0.5f);
            }
            EXPECT_EQ(host->RayMapObjects(MapObjectRay::WithMargin, above + Vec3(5000, 0, 0), Vec3(0, -1, 0), nullptr),
                      kNoRayHit);
            EXPECT_EQ(host->RayMapObjects(MapObjectRay::WithMargin, above, Vec3(0, 0, 0), nullptr), kNoRayHit);
        }
    }
    EXPECT_GT(hits, 0) << "over " << inView.size() << " objects in view";
}

TEST(UnitsClient, AMonsterFliesItsSkillPathAndReportsItsEndOnce)
{
    // A monster standing ahead of the held craft; once the test has seen it standing (a
    // file in the stand-in's folder) the stand-in's skill script (skillpaths.csv beside the
    // units file, in a folder of this test's own so no other test's units take it) makes it
    // use skill 2000001, whose sample track is a climbing loop that comes back to where it
    // began.
    const std::string folder = Unix("skill-path");
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string units = folder + "/units.csv";
    std::ofstream(units) << "map,3001,1\n"
                            "monster,10001,2000100,,,,,,,,,0,40,300,0,20,\n";
    std::ofstream(folder + "/skillpaths.csv") << "skill,10001,2000001,0,units-skill-path-go\n";
    Client client;
    std::string why;
    ASSERT_TRUE(client.Start("units-skill-path", units, &why)) << why;
    ASSERT_TRUE(client.EnterGame(&why)) << why;
    ASSERT_TRUE(client.StepUntil([&] { return client.Monster() != nullptr; }, 20000)) << client.Log();
    for (int i = 0; i < 10; ++i)
        client.Step();
    ASSERT_NE(client.Monster(), nullptr);
    ASSERT_EQ(client.Monster()->moveMode, 2);
    const Vec3 standing = client.Monster()->position;
    std::ofstream(client.standin.work + "/units-skill-path-go") << "go\n";

    // The path: the monster leaves its reported point, and once round the client reports
    // the end with the monster's pose.
    float farthest = 0.0f;
    bool flew = false;
    ASSERT_TRUE(client.StepUntil(
        [&] {
            if (CMonsterUnit* m = client.Monster()) {
                flew = flew || m->moveMode == 1;
                if (m->moveMode == 1)
                    farthest = std::max(farthest, Vec3Length(m->position - standing));
            }
            return !LoggedBodies(client.Log(), "T_FC_MONSTER_SKILL_END_SKILL").empty();
        },
        30000))
        << client.Log();
    EXPECT_TRUE(flew);
    EXPECT_GT(farthest, 100.0f) << "the loop reaches out from the standing point";
    EXPECT_NE(client.Log().find("skill paths: monster 10001 uses skill 2000001"), std::string::npos);
    // The logged message: its type, then the 14-byte body.
    const std::vector<uint8_t> body = LoggedBodies(client.Log(), "T_FC_MONSTER_SKILL_END_SKILL").front();
    ASSERT_EQ(body.size(), 2u + 14u);
    ASSERT_NE(client.Monster(), nullptr);
    const CMonsterUnit& m = *client.Monster();
    EXPECT_EQ(body[2] | (body[3] << 8), 10001);
    EXPECT_EQ(I16(body, 4), TruncateToWire16(m.restPosition.x));
    EXPECT_EQ(I16(body, 6), TruncateToWire16(m.restPosition.y));
    EXPECT_EQ(I16(body, 8), TruncateToWire16(m.restPosition.z));
    EXPECT_EQ(I16(body, 10), TruncateToWire16(m.restForward.x * 1000.0f));
    EXPECT_EQ(I16(body, 12), TruncateToWire16(m.restForward.y * 1000.0f));
    EXPECT_EQ(I16(body, 14), TruncateToWire16(m.restForward.z * 1000.0f));
    // The loop ends where it began.
    EXPECT_LT(Vec3Length(m.restPosition - standing), 40.0f);

    // The stand-in ends the skill as the server does: the monster takes its reports again,
    // and the client reports the path once only.
    ASSERT_TRUE(client.StepUntil([&] { return client.Monster() != nullptr && client.Monster()->moveMode == 2; }, 5000));
    for (int i = 0; i < 30; ++i)
        client.Step();
    EXPECT_EQ(LoggedBodies(client.Log(), "T_FC_MONSTER_SKILL_END_SKILL").size(), 1u) << client.Log();
    std::remove((folder + "/skillpaths.csv").c_str());
}

namespace {

// Closes an error box that a start-up shows instead of returning (the box waits for a
// player that a test does not have) and keeps its text, so a failed start fails the test
// instead of holding it until the time-out.
class ErrorBoxWatch
{
public:
    explicit ErrorBoxWatch(DWORD afterMs) : afterMs_(afterMs)
    {
        stop_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        thread_ = CreateThread(nullptr, 0, &ErrorBoxWatch::Run, this, 0, nullptr);
    }
    ~ErrorBoxWatch()
    {
        SetEvent(stop_);
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
        CloseHandle(stop_);
    }
    // The texts of the boxes it closed, one a line.
    std::string Closed() const { return closed_; }

private:
    static DWORD WINAPI Run(LPVOID self)
    {
        ErrorBoxWatch& watch = *static_cast<ErrorBoxWatch*>(self);
        if (WaitForSingleObject(watch.stop_, watch.afterMs_) != WAIT_TIMEOUT)
            return 0;
        do {
            EnumWindows(&ErrorBoxWatch::CloseBox, reinterpret_cast<LPARAM>(&watch));
        } while (WaitForSingleObject(watch.stop_, 500) == WAIT_TIMEOUT);
        return 0;
    }
    static BOOL CALLBACK CloseBox(HWND window, LPARAM self)
    {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        char className[16] = {};
        GetClassNameA(window, className, sizeof className);
        if (process != GetCurrentProcessId() || std::strcmp(className, "#32770") != 0 || !IsWindowVisible(window))
            return TRUE;
        char text[512] = {};
        GetDlgItemTextA(window, 0xFFFF, text, sizeof text);   // the box's message
        reinterpret_cast<ErrorBoxWatch*>(self)->closed_ += std::string(text) + "\n";
        PostMessageA(window, WM_COMMAND, IDOK, 0);
        return TRUE;
    }

    DWORD afterMs_;
    HANDLE stop_ = nullptr;
    HANDLE thread_ = nullptr;
    std::string closed_;
};

} // namespace

// The client tests make one application after another in one process. The first one here
// is driven by real X input (pointer moves, keys, a click) as the client tests drive
// theirs, with a stand-in started and stopped around it; the second must start afresh,
// log in at its own stand-in and get the character record from it.
TEST(UnitsClient, ASecondApplicationInTheSameProcessStartsAndLogsInAtItsStandin)
{
    const std::string units = Unix("units-second.csv");
    std::ofstream(units) << "map,3001,1\n";
    {
        Client first;
        std::string why;
        ASSERT_TRUE(first.Start("units-first-app", units, &why)) << why;
        ASSERT_TRUE(first.StepUntil([&] { return TakeFirstSlotRecord(first.app); }, 20000)) << first.Log();
        SetForegroundWindow(first.app.mainWindow);
        SetFocus(first.app.mainWindow);
        ClientTestHarness::Pump();
        const std::string focus = "search --name \"" + std::string(first.app.windowTitle) + "\" windowfocus --sync ";
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(Xdotool(focus + "key shift"));
            first.Step();
            ASSERT_TRUE(first.MoveCursor(200 + 150 * i, 300));
            POINT at{200 + 150 * i, 320};
            ClientToScreen(first.app.mainWindow, &at);
            ASSERT_TRUE(Xdotool("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1"));
            first.Step();
        }
        for (int i = 0; i < 10; ++i)
            first.Step();
    }
    Client second;
    std::string why;
    bool started = false;
    std::string boxes;
    {
        ErrorBoxWatch watch(30000);
        started = second.Start("units-second-app", units, &why);
        boxes = watch.Closed();
    }
    ASSERT_TRUE(started) << why << "; error boxes: " << boxes;
    EXPECT_EQ("", boxes);
    ASSERT_TRUE(second.StepUntil([&] { return TakeFirstSlotRecord(second.app); }, 20000)) << second.Log();
    EXPECT_NE(second.Log().find("<- T_FC_CONNECT_LOGIN"), std::string::npos) << second.Log();
}
