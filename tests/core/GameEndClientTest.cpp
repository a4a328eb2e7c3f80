// A game's end and the next character in the running application against the stand-in
// under Wine. The sample pilot enters as its first character; the stand-in's script
// damages the craft, repairs it and sends a death notice, each at a resupply request the
// test sends (the script moves on at each); the system menu logs off; the pilot's second
// character enters with only its own items, is shown a gear effect, flies on when its
// fuel at 0 is refuelled at once, takes another pilot who locks on to it as its target
// until she leaves, and its log-off reports only its own items: its player stops the
// craft, opens the system menu with the main menu's last button and clicks its log-off
// button. Checks read the status bar's gauges in the captured back buffer, the bytes the
// stand-in logged and the craft.
#include "tests/core/BackBufferCapture.h"
#include "tests/core/FrameworkTestSupport.h"
#include "tests/core/GameAppTestSupport.h"
#include "tests/frontend/SystemMenuPlay.h"
#include "tests/interface/UiTestSupport.h"
#include "tests/items/ItemClientPlay.h"
#include "tests/support/ClientTestHarness.h"
#include "tests/units/LoggedBodies.h"

#include "core/app/GameApp.h"
#include "core/hosts/GameAppOwnCraftHost.h"
#include "core/services/GameData.h"
#include "core/services/SoundSystem.h"
#include "frontend/CharacterSelectScreen.h"
#include "frontend/SystemMenu.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/UiContext.h"
#include "net/FieldWinSocket.h"
#include "net/MessageTypes.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "world/EffectObject.h"
#include "world/GameCamera.h"
#include "world/Object3D.h"
#include "world/Scene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int W = ClientTestHarness::kWidth;

// The pilot's characters: Lyra (client index 50, the first login's first record) and
// Orrin (51, who wears a mine weapon as his fifth item), with their sample store lists.
constexpr uint16_t kFirstIndex = 50, kSecondIndex = 51;
// (Lyra's skill, 1000000009, and her money are not store items.)
// The first character's sample store: eight items of gear, then the 23 goods that fill
// the inventory grid.
const std::set<uint64_t> kFirstItems = [] {
    std::set<uint64_t> items;
    for (uint64_t n = 1000000001; n <= 1000000008; ++n)
        items.insert(n);
    for (uint64_t n = 1000000201; n <= 1000000223; ++n)
        items.insert(n);
    // The laboratories' cards (the private-shop skills are skills, not items of the store).
    for (uint64_t n = 1000000301; n <= 1000000303; ++n)
        items.insert(n);
    return items;
}();
const std::set<uint64_t> kSecondItems = {2000000001, 2000000002, 2000000003, 2000000004, 2000000005};

// At each resupply request of the client the script takes its next step: the damage (HP
// 200 of 1000, shield 0), the repair (HP 1000, shield 500), the death notice; then, for
// the second character, a status change (its gear-class effect), in one packet its fuel
// at 0 and refuelled to 500, the pilot Vega (60) locking on to it, and Vega's game end.
const char* const kScript =
    "field wait-for T_FC_SHOP_REQUEST_REPAIR\n"
    "field send T_FC_CHARACTER_CHANGE_CURRENTHPDPSPEP 32000000 00004843 00000000 6400 0000 0000C843\n"
    "field wait-for T_FC_SHOP_REQUEST_REPAIR\n"
    "field send T_FC_CHARACTER_CHANGE_CURRENTHP 32000000 00007A44\n"
    "field send T_FC_CHARACTER_CHANGE_CURRENTDP 32000000 0000FA43\n"
    "field wait-for T_FC_SHOP_REQUEST_REPAIR\n"
    "field send T_FC_CHARACTER_DEAD_NOTIFY 32000000 00000000\n"
    "field wait-for T_FC_SHOP_REQUEST_REPAIR\n"
    "field send T_FC_CHARACTER_CHANGE_STATUS 3300 05 00\n"
    "field wait-for T_FC_SHOP_REQUEST_REPAIR\n"
    "field packet 2332 33000000 00000000 2332 33000000 0000FA43\n"
    "field wait-for T_FC_SHOP_REQUEST_REPAIR\n"
    "field send T_FC_MOVE_LOCKON_OK 0000000000000000000000000000000000000000 3C00 3300\n"
    "field wait-for T_FC_SHOP_REQUEST_REPAIR\n"
    "field send T_FC_CHARACTER_GAMEEND_OK 3C00\n";

// The other pilot the stand-in plays around the own craft.
constexpr uint16_t kPilotIndex = 60;
const char* const kUnits =
    "map,3001,1\n"
    "character,60,3101,Vega,2,1,0,7010010,7000010,7000110,0,0,20,220,60,20,\n";

// The unique numbers of each window item list the client sent, in order.
std::vector<std::set<uint64_t>> WindowItemLists(const std::string& log)
{
    std::vector<std::set<uint64_t>> lists;
    for (const std::vector<uint8_t>& message : LoggedBodies(log, "T_FC_ITEM_UPDATE_WINDOW_ITEM_LIST")) {
        std::set<uint64_t> items;
        uint32_t count = 0;
        if (message.size() >= 6)
            std::memcpy(&count, message.data() + 2, 4);
        for (uint32_t i = 0; i < count && 6 + 16 * (i + 1) <= message.size(); ++i) {
            uint64_t unique = 0;
            std::memcpy(&unique, message.data() + 6 + 16 * i, 8);
            items.insert(unique);
        }
        lists.push_back(items);
    }
    return lists;
}

// The body-condition masks the client reported after the first line of `marker`.
std::vector<uint32_t> ConditionReportsAfter(const std::string& log, const std::string& marker)
{
    const size_t at = log.find(marker);
    std::vector<uint32_t> masks;
    if (at == std::string::npos)
        return masks;
    for (const std::vector<uint8_t>& message : LoggedBodies(log.substr(at), "T_FC_CHARACTER_CHANGE_BODYCONDITION")) {
        uint32_t low = 0;
        if (message.size() >= 18)
            std::memcpy(&low, message.data() + 10, 4);
        masks.push_back(low);
    }
    return masks;
}

bool Has(const std::vector<uint32_t>& masks, uint32_t mask)
{
    for (uint32_t m : masks)
        if (m == mask)
            return true;
    return false;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::set<uint64_t> StoreItems(const CPlayerShip& ship)
{
    std::set<uint64_t> items;
    if (ship.itemStore)
        for (const auto& held : ship.itemStore->Items())
            items.insert(held.first);
    return items;
}

class Client : public ClientTestHarness {
public:
    Client() : ClientTestHarness("core") {}

    bool Start(std::string* why)
    {
        const std::string units = Unix("game-end-units.csv");
        std::ofstream(units) << kUnits;
        ClientRunSetup setup;
        setup.standin.script = kScript;
        setup.standin.environment = {{"YVEX_STANDIN_UNITS", units}};
        if (!ClientTestHarness::Start("game-end", setup, why))
            return false;
        UseInterfacePictures();
        if (gauges.SetFile(".\\Res-Tex\\interface.tex", 0, nullptr, 0, 1) != 1) {
            *why = "the sample interface archive did not open";
            return false;
        }
        return true;
    }

    // The select screen's own start of the slot's character, once its record is there;
    // then the field with the HUD, past the entry's fade. The craft is held where it
    // entered, above the ground.
    bool Enter(int slot, std::string* why)
    {
        held = false;
        CCharacterSelectScreen* screen = g_pCharacterSelectScreen;
        if (screen == nullptr) {
            *why = "no select screen";
            return false;
        }
        if (screen->GetSelectedSlot() != slot)
            screen->SelectSlot(slot);
        if (!StepUntil([&] { return CCharacterSelectScreen::IsLoaded(screen->records[slot]); }, 20000)) {
            *why = "the record of slot " + std::to_string(slot) + " did not arrive (fatal: " +
                   std::string(app.fatalPending ? app.fatalText : "none") + "): " + Log();
            return false;
        }
        screen->StartGame();
        if (!StepUntil([&] { return app.gameState == GAMESTATE_FIELD && app.ship->host != nullptr &&
                                    g_pMainInterface != nullptr; },
                       90000)) {
            *why = "the game did not start (fatal: " + std::string(app.fatalPending ? app.fatalText : "none") +
                   "): " + Log();
            return false;
        }
        holdAt = app.ship->Pos();
        holdAt.y = app.ship->GroundHeightAt(holdAt) + 60.0f;
        held = true;
        // The fade runs on the frame time: frames of the longest time the frame step takes.
        uint32_t cover = 0;
        const DWORD fadeStart = GetTickCount();
        while (app.interfaceRoot->fade.CoverColour(&cover) && !app.fatalPending && GetTickCount() - fadeStart < 60000)
            Step(0.2f);
        if (app.interfaceRoot->fade.CoverColour(&cover)) {
            *why = "the entry fade did not end (fatal: " + std::string(app.fatalPending ? app.fatalText : "none") + ")";
            return false;
        }
        return true;
    }

    // The next step of the stand-in's script: a resupply request (HP, one point).
    void Cue()
    {
        const int32_t body[2] = {13, 1};
        app.fieldSocket->WriteMessage(T_FC_SHOP_REQUEST_REPAIR, body, sizeof body);
    }

    // Of the opaque texels in the right quarter of a gauge picture drawn at (x, y), the
    // share shown unchanged: above a half for a full gauge, 0 for one below three quarters.
    double GaugeShown(const std::vector<uint32_t>& frame, const char* name, int x, int y)
    {
        int w = 0, h = 0;
        std::vector<uint32_t> p;
        if (!EntryPixels(gauges, name, &w, &h, &p))
            return -1.0;
        int opaque = 0, seen = 0;
        for (int j = 0; j < h; ++j)
            for (int i = w * 3 / 4; i < w; ++i)
                if ((p[size_t(j) * w + i] >> 24) == 0xFF) {
                    ++opaque;
                    seen += frame[size_t(y + j) * W + x + i] == (p[size_t(j) * w + i] & 0xFFFFFF) ? 1 : 0;
                }
        return opaque > 0 ? double(seen) / opaque : -1.0;
    }

    // The HP ("ene19") and shield ("she19") gauges of the field layout.
    void CaptureGauges(const char* name, double* hp, double* shield)
    {
        for (int i = 0; i < 3; ++i)
            Step();
        const std::vector<uint32_t> frame = Capture(name);
        *hp = GaugeShown(frame, "ene19", 15, 29);
        *shield = GaugeShown(frame, "she19", 83, 29);
    }

    bool held = false;
    Vec3 holdAt;
    CGameData gauges;

protected:
    void BeforeFrame() override
    {
        if (held && app.ship != nullptr) {
            app.ship->SetPos(holdAt);
            app.ship->previousPosition = holdAt;
        }
    }
};

}  // namespace

TEST(GameEndClient, DamageRepairDeathAndTheNextCharacterHoldsOnlyItsOwnItems)
{
    Client client;
    std::string why;
    ASSERT_TRUE(client.Start(&why)) << why;
    CGameApp& app = client.app;

    // ---- The first character ----
    ASSERT_TRUE(client.Enter(0, &why)) << why;
    ASSERT_STREQ(app.ship->character.name, "Lyra");
    ASSERT_EQ(app.ship->character.clientIndex, kFirstIndex) << "the script's bodies name this index";
    EXPECT_EQ(StoreItems(*app.ship), kFirstItems);
    EXPECT_TRUE(client.StepUntil([&] { return app.ship->engineItem != nullptr; }, 20000)) << "the engine is worn";
    EXPECT_EQ(app.ship->engineItem, app.ship->itemStore->ItemAtPosition(kEquipEngine));
    double hp = 0.0, shield = 0.0;
    client.CaptureGauges("game-end-entered", &hp, &shield);
    EXPECT_GT(hp, 0.5) << "a full HP gauge";
    EXPECT_GT(shield, 0.5) << "a full shield gauge";
    CObject3D* own = OwnCraftObject(app);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->shieldUp, 1);

    // Damage: the gauges fall at once, the camera shakes, the warning sound plays and the
    // three damage levels go to the server; the shield is down.
    const CharacterRecord& first = app.ship->character;
    client.Cue();
    ASSERT_TRUE(client.StepUntil([&] { return first.hp == 200.0f; }, 20000)) << client.Log();
    EXPECT_FLOAT_EQ(app.camera->shakeAmplitude, 7.0f) << "the camera shakes with the damage";
    ASSERT_NE(app.sound, nullptr);
    EXPECT_NE(app.sound->FindSound(72), nullptr) << "the low-energy warning sound was played";
    EXPECT_EQ(first.dp, 0.0f);
    // The reports reach the stand-in's log a little after the gauges fell: watched for.
    const auto damageReported = [&] {
        const std::vector<uint32_t> damaged =
            ConditionReportsAfter(client.Log(), "-> T_FC_CHARACTER_CHANGE_CURRENTHPDPSPEP (");
        return Has(damaged, 0x2001) && Has(damaged, 0x4001) && Has(damaged, 0x8001);
    };
    EXPECT_TRUE(client.StepUntil(damageReported, 10000)) << client.Log();
    client.CaptureGauges("game-end-damaged", &hp, &shield);
    EXPECT_LT(hp, 0.2) << "the HP gauge fell";
    EXPECT_LT(shield, 0.2) << "the shield gauge fell";
    EXPECT_EQ(own->shieldUp, 0) << "no shield answers the shots";

    // The repair: the values rise towards the server's within about a second of game time
    // (frames of the longest time the frame step takes).
    client.Cue();
    ASSERT_TRUE(client.StepUntil([&] { return first.hp > 200.0f; }, 20000)) << client.Log();
    EXPECT_LT(first.hp, 1000.0f) << "a rise, not a jump";
    const DWORD repairStart = GetTickCount();
    while (!(first.hp == 1000.0f && first.dp == 500.0f) && GetTickCount() - repairStart < 60000)
        client.Step(0.2f);
    ASSERT_TRUE(first.hp == 1000.0f && first.dp == 500.0f)
        << "HP " << first.hp << ", shield " << first.dp << "\n" << client.Log();
    client.CaptureGauges("game-end-repaired", &hp, &shield);
    EXPECT_GT(hp, 0.5) << "the HP gauge rose";
    EXPECT_GT(shield, 0.5) << "the shield gauge rose";
    EXPECT_EQ(own->shieldUp, 1);
    const std::vector<uint32_t> repaired = ConditionReportsAfter(client.Log(), "-> T_FC_CHARACTER_CHANGE_CURRENTHP (");
    EXPECT_TRUE(Has(repaired, 0x2000) && Has(repaired, 0x4000) && Has(repaired, 0x8000)) << client.Log();

    // Delete held switches the flying craft's camera to the first-person view.
    ASSERT_TRUE(Xdotool(kClientFocus + "keydown Delete"));
    const bool firstPerson = client.StepUntil([&] { return app.camera->firstPerson == 1; }, 5000);
    ASSERT_TRUE(Xdotool(kClientFocus + "keyup Delete"));
    ASSERT_TRUE(firstPerson) << "Delete did not switch to the first-person view";

    // The death notice: the craft goes down.
    client.Cue();
    ASSERT_TRUE(client.StepUntil([&] { return app.ship->moveState == 3; }, 20000)) << client.Log();
    EXPECT_EQ(first.hp, 0.0f);
    for (int i = 0; i < 5; ++i)
        client.Step();
    EXPECT_TRUE(Has(ConditionReportsAfter(client.Log(), "-> T_FC_CHARACTER_DEAD_NOTIFY ("), 0x8001)) << client.Log();

    // The system menu's log-off; the camera was in the first-person view. A downed craft
    // counts as flying, and windows do not open in flight: neither the main menu's button
    // nor F9 or Escape opens the system menu for this pilot, whose craft only the server's
    // revival (which the stand-in does not play) would bring back. The menu's log-off
    // countdown is started directly.
    ASSERT_NE(g_pMainInterface->systemMenu, nullptr);
    g_pMainInterface->systemMenu->StartLeaveCountdown(0);
    client.held = false;
    ASSERT_TRUE(client.StepUntil(
        [&] { return app.gameState == 3 && client.Log().find("-> T_FC_CHARACTER_GAMEEND_OK") != std::string::npos; },
        30000))
        << client.Log();
    std::vector<std::set<uint64_t>> lists = WindowItemLists(client.Log());
    ASSERT_EQ(lists.size(), 1u) << client.Log();
    EXPECT_EQ(lists[0], kFirstItems) << "the first character's items at its leave";
    // A new craft with an empty store waits for the next character; the world is gone.
    ASSERT_NE(app.ship, nullptr);
    EXPECT_EQ(app.ship->character.characterUniqueNumber, 0u);
    ASSERT_TRUE(app.ship->itemStore);
    EXPECT_EQ(app.ship->itemStore->ItemCount(), 0u);
    EXPECT_EQ(g_pItemStore, app.ship->itemStore.get());
    EXPECT_EQ(app.ship->engineItem, nullptr);
    EXPECT_EQ(app.ship->radarItem, nullptr);
    EXPECT_EQ(app.scene->terrain, nullptr);
    EXPECT_EQ(app.scene->sun, nullptr);
    EXPECT_TRUE(app.scene->characters.empty() && app.scene->monsters.empty());

    // ---- The second character: only its own items, and its own leave ----
    ASSERT_TRUE(client.Enter(1, &why)) << why;
    CPlayerShip& ship = *app.ship;
    ASSERT_STREQ(ship.character.name, "Orrin");
    EXPECT_EQ(ship.character.clientIndex, kSecondIndex);
    EXPECT_EQ(StoreItems(ship), kSecondItems);
    // Orrin's engine record is not in the installed cache, so it is worn only once the
    // server's record is mounted; whatever the craft points at is this store's.
    ASSERT_NE(ship.itemStore->ItemAtPosition(kEquipEngine), nullptr);
    EXPECT_TRUE(ship.engineItem == nullptr || ship.engineItem == ship.itemStore->ItemAtPosition(kEquipEngine))
        << "the engine is the new store's";
    EXPECT_TRUE(ship.radarItem == nullptr || ship.radarItem == ship.itemStore->ItemAtPosition(kEquipRadar));
    EXPECT_EQ(app.camera->firstPerson, 0) << "the entry takes the third-person view";
    client.CaptureGauges("game-end-second", &hp, &shield);
    EXPECT_GT(hp, 0.5);
    EXPECT_GT(shield, 0.5);

    // A status change shows the gear-class effect of an M-Gear on the own craft.
    client.Cue();
    const auto gearEffect = [&] {
        for (CNodeBase* node = app.effectRoot->firstChild; node != nullptr; node = node->next) {
            const CEffectObject* effect = dynamic_cast<const CEffectObject*>(node);
            if (effect != nullptr && effect->effectNumber == 1100007 && effect->parent == OwnCraftObject(app))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(client.StepUntil(gearEffect, 20000)) << client.Log();

    // Fuel at 0, refuelled in the same breath: the fuel rises and the craft flies on
    // instead of going down for lack of fuel.
    ASSERT_EQ(ship.moveState, 0);
    client.Cue();
    ASSERT_TRUE(client.StepUntil(
        [&] { return client.Log().find("-> packet") != std::string::npos && ship.character.ep < 500.0f; }, 20000))
        << client.Log();
    bool flying = true;
    const DWORD refuelStart = GetTickCount();
    while (ship.character.ep < 500.0f && GetTickCount() - refuelStart < 60000) {
        client.Step(0.2f);
        flying = flying && ship.moveState == 0;
    }
    EXPECT_EQ(ship.character.ep, 500.0f) << "refuelled";
    EXPECT_TRUE(flying) << "state " << ship.moveState;

    // Vega locks on to the own craft, which takes her as its lock-on target; her game end
    // clears the target in the same step as she leaves the scene.
    ASSERT_TRUE(client.StepUntil([&] { return app.scene->characters.count(kPilotIndex) != 0; }, 30000))
        << "the pilot is in the scene\n" << client.Log();
    CNodeBase* vega = app.scene->characters[kPilotIndex];
    client.Cue();
    ASSERT_TRUE(client.StepUntil([&] { return ship.lockOnTarget == vega; }, 20000)) << client.Log();
    // The lock-on request leaves with the frame's packet: the stand-in logs it a little later.
    ASSERT_TRUE(client.StepUntil([&] { return !LoggedBodies(client.Log(), "T_FC_MOVE_LOCKON").empty(); }, 10000))
        << client.Log();
    const auto lockOns = LoggedBodies(client.Log(), "T_FC_MOVE_LOCKON");
    EXPECT_EQ(lockOns.back(), (std::vector<uint8_t>{0x02, 0x3B, kSecondIndex, 0, kPilotIndex, 0}));
    client.Cue();
    ASSERT_TRUE(client.StepUntil(
        [&] {
            auto found = app.scene->characters.find(kPilotIndex);
            return found != app.scene->characters.end() && found->second->alive == 0;
        },
        20000))
        << client.Log();
    EXPECT_EQ(ship.lockOnTarget, nullptr) << "the leaving pilot is no target any more";

    // The player's log-off: B and the question's OK stop the craft (windows do not open
    // in flight), then the system menu's log-off button.
    ASSERT_TRUE(itemplay::StopCraft(client)) << "the craft did not stop";
    ASSERT_TRUE(LeaveThroughSystemMenu(client, true, &why)) << why;
    client.held = false;
    ASSERT_TRUE(client.StepUntil(
        [&] {
            const std::string log = client.Log();
            const size_t request = log.rfind("<- T_FC_CHARACTER_GAMEEND (");
            return app.gameState == 3 && Count(log, "<- T_FC_CHARACTER_GAMEEND (") == 2 &&
                   log.find("-> T_FC_CHARACTER_GAMEEND_OK", request) != std::string::npos;
        },
        30000))
        << client.Log();
    lists = WindowItemLists(client.Log());
    ASSERT_EQ(lists.size(), 2u) << client.Log();
    EXPECT_EQ(lists[1], kSecondItems) << "the second character's items, and only those, at its leave";
}
