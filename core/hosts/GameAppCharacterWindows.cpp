// The cash shop, the character window and the player card in the live client: their hooks
// over the own craft and its skills, the info cache, the message boxes, the settings file
// and the field socket, box 71's and box 62's answers, and the chat's "/whoareYou".
#include "core/hosts/GameAppCharacterWindows.h"

#include "core/app/GameApp.h"
#include "core/hosts/GameAppWindowHost.h"
#include "core/services/GameRules.h"
#include "core/services/KeySettings.h"
#include "gamedata/InfoCache.h"
#include "gamedata/InfoRecords.h"
#include "interface/HudCanvas.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBoxAnswer.h"
#include "interface/MessageBoxManager.h"
#include "net/FieldWinSocket.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "units/SkillInstance.h"
#include "units/SkillManager.h"
#include "gamedata/ItemStore.h"
#include "gamedata/QuestManager.h"
#include "interface/TimedItemBar.h"
#include "units/PlayerWeapon.h"
#include "windows/community/BrigadeWindow.h"
#include "windows/community/ChatSubmission.h"
#include "windows/community/UserInfoWindow.h"
#include "windows/items/PrivateShopOwnerWindow.h"
#include "windows/items/QuickSlotBar.h"
#include "windows/items/CashShopWindow.h"
#include "windows/items/CharacterInfoWindow.h"
#include "windows/items/CityFrame.h"
#include "windows/items/ItemInfoWindow.h"
#include "world/Scene.h"

#include <cstring>

namespace
{
// Both the lookup in OpenCashShop and the binder in BindCharacterWindows cast a window of this
// kind to CCashShopWindow without checking its type, so the number must stay tied to that class.
constexpr int kCashShopKind = 100;
// Where the address of the premium top-up site is set.
constexpr const char* kTopUpSetting = "CashTopUpAddress";

// Record fields are fixed-width and may be filled to the last byte with no terminating zero, so
// the length is bounded by the field's size. A 20-byte field holding "ABC" and a zero gives 3
// characters; a full one gives all 20. Pass sizeof of the array itself, since a pointer's size
// would cut the text short.
std::string FieldText(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

// The cursor's client point as these windows read it: mirrored like the game's.
bool CursorPoint(CGameApp& app, int* x, int* y)
{
    // On failure the function returns before mirroring, so x and y hold a usable point only when
    // the result is true.
    if (!WindowCursorPoint(app, x, y))
        return false;
    MirrorWindowPoint(app, x, y);
    return true;
}

// Fills the shop's hooks with lambdas that hold the application by reference, so the application
// must outlive the window. The ship, the info cache and the interface root are looked up and
// tested inside each call instead of being captured, because they may be absent or replaced while
// the shop is open.
void BindCashShop(CGameApp& app, CCashShopWindow& shop)
{
    auto& h = shop.host;
    h.screenWidth = [&app] { return int(app.backBufferDesc.Width); };
    h.screenHeight = [&app] { return int(app.backBufferDesc.Height); };
    // Null means either no cache or no record for the number, and the shop can't tell the two
    // apart.
    h.itemInfo = [&app](uint32_t number) -> const ItemInfo* {
        return app.infoCache != nullptr ? app.infoCache->GetItemInfo(number) : nullptr;
    };
    // With no craft present the level reads as 1, not 0.
    h.ownLevel = [&app] { return app.ship != nullptr ? int(app.ship->character.level) : 1; };
    h.frameSeconds = [&app] { return app.elapsedTime; };
    // The picture is handed over as a unique_ptr, so the shop owns what it gets. The loader is the
    // item info window's, reached through the global main interface; a null result is possible
    // when either is absent.
    h.loadBigPicture = [](uint32_t pictureNumber) -> std::unique_ptr<CItemPicture> {
        if (g_pMainInterface == nullptr || !g_pMainInterface->itemInfoWindow)
            return nullptr;
        return g_pMainInterface->itemInfoWindow->LoadBigPicture(pictureNumber);
    };
    // A result of 0 also covers the case where there is no interface root or its write hook is
    // unset, so nothing was handed to the socket.
    h.writeFieldMessage = [&app](uint16_t type, const void* body, size_t length) {
        return app.interfaceRoot != nullptr && app.interfaceRoot->writeFieldMessage
                   ? app.interfaceRoot->writeFieldMessage(type, body, length)
                   : 0;
    };
    h.setInputReady = [&app](int ready) { SetWindowInputReady(app, ready); };
    h.addMessage = [&app](const char* text, uint32_t colour, int lineKind) {
        if (app.interfaceRoot != nullptr && app.interfaceRoot->printLine)
            app.interfaceRoot->printLine(text, colour, lineKind);
    };
    // Without a message box manager the request is dropped silently, and isBoxOpen below then
    // answers 0 for the same kind.
    h.addBox = [&app](const char* text, int kind) {
        CMessageBoxManager* boxes = app.interfaceRoot != nullptr ? app.interfaceRoot->windows.messageBoxes : nullptr;
        if (boxes != nullptr)
            boxes->AddBox(text, kind, 0, 0, 0, 0, 0, nullptr);
    };
    h.isBoxOpen = [&app](int kind) {
        const CMessageBoxManager* boxes =
            app.interfaceRoot != nullptr ? app.interfaceRoot->windows.messageBoxes : nullptr;
        return boxes != nullptr ? boxes->IsBoxOpen(kind) : 0;
    };
    h.mirrorPoint = [&app](int* x, int* y) { MirrorWindowPoint(app, x, y); };
    h.cursorPoint = [&app](int* x, int* y) { return CursorPoint(app, x, y); };
    h.closeBuilding = [&app] {
        if (app.interfaceRoot != nullptr && app.interfaceRoot->cityFrame != nullptr)
            app.interfaceRoot->cityFrame->BuildingAction(2);
    };
    // The setting is read again at each call, so a changed value takes effect without binding the
    // shop anew. GetText's result isn't looked at: if it leaves the string alone, the address
    // comes back empty.
    h.topUpAddress = [] {
        std::string address;
        CKeySettings::Global().GetText(kTopUpSetting, &address);
        return address;
    };
    shop.canvas = MainHudCanvas();
    // This list is written by hand and has to follow the last assignment. A hook added to the
    // shop's host must be added here too, or the check won't cover it.
    CheckHooksBound(h.screenWidth, h.screenHeight, h.itemInfo, h.ownLevel, h.frameSeconds, h.loadBigPicture,
                    h.writeFieldMessage, h.setInputReady, h.addMessage, h.addBox, h.isBoxOpen, h.mirrorPoint,
                    h.cursorPoint, h.closeBuilding, h.topUpAddress);
}

// Builds a fresh list of copies from the skill manager's owned map, in the map's order. The
// entries hold no pointers to the skill instances, so the window finds a skill again by its
// number. No craft or no skill manager gives an empty list.
std::vector<CCharacterInfoWindow::OwnedSkill> OwnedSkills(const CGameApp& app)
{
    std::vector<CCharacterInfoWindow::OwnedSkill> skills;
    if (app.ship == nullptr || app.ship->skills == nullptr)
        return skills;
    for (const auto& [number, instance] : app.ship->skills->owned) {
        if (instance == nullptr)
            continue;
        CCharacterInfoWindow::OwnedSkill skill;
        skill.uniqueNumber = instance->unique;
        skill.number = instance->number;
        if (const ItemInfo* record = instance->record) {
            // The model number names the picture when it is set; 0 falls back to the item number.
            // A record with model 0 and item 7001 gives 7001, one with model 35 gives 35.
            skill.pictureNumber = record->modelNumber != 0 ? record->modelNumber : record->itemNumber;
            // This reads the record's byte at offset 192 directly, so it depends on the layout of
            // ItemInfo. Reordering, resizing or repacking the fields before it would change the
            // value with no compile error.
            skill.value192 = reinterpret_cast<const uint8_t*>(record)[192];
            skill.skillType = record->skillKind;
            skill.name = FieldText(record->name, sizeof record->name);
            // Option 163 is tested first and wins: a skill carrying both 163 and 164 gets 1, one
            // with only 164 gets 2, one with neither gets 0.
            skill.shopKind = instance->HasOption(163) ? 1 : instance->HasOption(164) ? 2 : 0;
        } else {
            // A skill whose record is absent is still listed, with its own number as the picture
            // and the other record-based fields left at their defaults.
            skill.pictureNumber = instance->number;
        }
        skills.push_back(skill);
    }
    return skills;
}

// The pilot face of the root's face cache, the brigade page's war record, the defence
// page's craft facts and the quest manager's missions.
void BindCharacterWindowPages(CGameApp& app, CMainInterface* hud, CCharacterInfoWindow& window)
{
    auto& h = window.host;
    h.drawFace = [&app, hud](int face, int x, int y) {
        CInterfaceRoot* root = app.interfaceRoot;
        if (root == nullptr || root->charIconCache == nullptr || !root->drawCachedImage)
            return;
        // The face is drawn at once, over the page picture the canvas holds until then.
        if (hud->canvas)
            hud->canvas->Flush();
        root->drawCachedImage(root->charIconCache, face, x, y, 0xFFFFFFFF);
    };
    // On false, wins and losses are left unwritten, so the caller must test the result before
    // reading them. The record is fetched from the brigade window at each call.
    h.brigadeWar = [](uint32_t* wins, uint32_t* losses) {
        const BrigadeRecord* record = g_pBrigadeWindow != nullptr ? g_pBrigadeWindow->Record() : nullptr;
        if (record == nullptr)
            return false;
        *wins = record->battlesWon;
        *losses = record->battlesLost;
        return true;
    };
    // Gathers the craft's figures in one go. False means no craft, and the facts are then left as
    // they came. With a craft, either weapon may still be null, and a missing item store counts as
    // a carried weight of 0.
    h.gearFacts = [&app](CCharacterInfoWindow::GearFacts* facts) {
        CPlayerShip* ship = app.ship;
        if (ship == nullptr)
            return false;
        const StatBlock& s = ship->character.totalStats;
        facts->stats = {int16_t(s.values[0]), int16_t(s.values[1]), int16_t(s.values[2]),
                        int16_t(s.values[3]), int16_t(s.values[4]), int16_t(s.values[5])};
        facts->block = ship->paramFactor;
        facts->armour = ship->EquippedRecord(kEquipArmour);
        facts->primary = ship->primaryWeapon != nullptr ? ship->primaryWeapon->Record() : nullptr;
        facts->secondary = ship->secondaryWeapon != nullptr ? ship->secondaryWeapon->Record() : nullptr;
        facts->carried = ship->itemStore ? ship->itemStore->TotalWeight() : 0;
        // The capacity is worked out from the stats stored a few lines up, so this must stay after
        // that assignment.
        facts->capacity = CarryCapacity(facts->stats);
        return true;
    };
    // Lists a mission only when its progress is in state 1 and its quest record is found; other
    // progress entries are passed over without a trace.
    h.acceptedMissions = [&app] {
        std::vector<CCharacterInfoWindow::AcceptedMission> missions;
        if (app.quests == nullptr)
            return missions;
        for (const auto& [number, progress] : app.quests->Progress()) {
            const CQuestRecord* quest = app.quests->FindQuest(number);
            if (progress == nullptr || progress->state != 1 || quest == nullptr)
                continue;
            CCharacterInfoWindow::AcceptedMission mission;
            mission.name = FieldText(quest->QUEST_NAME, sizeof quest->QUEST_NAME);
            mission.description = quest->DESCRIPTION.c_str();
            missions.push_back(std::move(mission));
        }
        return missions;
    };
    h.newMissions = [&app] {
        std::vector<CCharacterInfoWindow::NewMission> missions;
        if (app.quests == nullptr)
            return missions;
        for (const auto& entry : app.quests->NewQuests()) {
            if (entry == nullptr)
                continue;
            CCharacterInfoWindow::NewMission mission;
            mission.name = FieldText(entry->questName, sizeof entry->questName);
            mission.mapName = FieldText(entry->mapName, sizeof entry->mapName);
            mission.npcName = FieldText(entry->npcName, sizeof entry->npcName);
            // Unlike the accepted missions, a new one is listed even when no quest record is
            // found. Its names come from the entry itself, and only the level bounds then keep
            // their defaults.
            if (const CQuestRecord* quest = app.quests->FindQuest(int32_t(entry->questNumber))) {
                mission.minLevel = quest->S_REQ_LEVEL.minimum;
                mission.maxLevel = quest->S_REQ_LEVEL.maximum;
            }
            missions.push_back(std::move(mission));
        }
        return missions;
    };
}

// The skills' tooltip, their drag onto the quick-slot bar through the main interface's one
// drag (kind 2), the shop-close question and the toggle skills' switching off.
void BindCharacterWindowSkills(CGameApp& app, CMainInterface* hud, CCharacterInfoWindow& window)
{
    auto& h = window.host;
    // The tooltip call takes the 64-bit unique number as two halves, low half first:
    // 0x0000000200000005 is passed as 5, then 2.
    h.itemTooltip = [hud](uint64_t unique, uint32_t number, int x, int y) {
        hud->ShowItemTooltip(uint32_t(unique), uint32_t(unique >> 32), number, x, y, 0);
    };
    // The main interface holds a single drag, so a new one is refused while another is running and
    // the caller learns it from the false. The offsets are stored after SetDragItem so that the
    // values given here are the ones that stand.
    h.startDrag = [hud](const QuickSlotDragRecord* record, int offsetX, int offsetY) {
        if (hud->dragItem != nullptr)
            return false;
        hud->SetDragItem(record, record->iconName, 0, 0, CMainInterface::kSkillDragKind);
        hud->dragOffsetX = offsetX;
        hud->dragOffsetY = offsetY;
        return true;
    };
    // The interface's kind counts only while an item is being dragged; otherwise 0 is given,
    // whatever the field still holds.
    h.dragKind = [hud] { return hud->dragItem != nullptr ? hud->dragKind : 0; };
    h.endDrag = [hud] { hud->SetDragItem(nullptr, nullptr, 0, 0, 0); };
    h.overQuickSlotBar = [hud](int x, int y) { return hud->quickSlotBar && hud->quickSlotBar->IsPointOnBar(x, y) != 0; };
    h.cursorPoint = [&app](int* x, int* y) { return CursorPoint(app, x, y); };
    h.characterMode = [&app] { return app.characterMode ? 1 : 0; };
    // 0 stands for no shop window of the player's own; otherwise the window's kind is passed on as
    // it is.
    h.ownShopKind = [&app] {
        const CPrivateShopOwnerWindow* shop = app.interfaceRoot != nullptr ? app.interfaceRoot->ownShop : nullptr;
        return shop != nullptr ? int(shop->kind) : 0;
    };
    // Differs from the cash shop's hook in carrying one parameter along with the box.
    h.addBox = [&app](const char* text, int kind, uint32_t param1) {
        CMessageBoxManager* boxes = app.interfaceRoot != nullptr ? app.interfaceRoot->windows.messageBoxes : nullptr;
        if (boxes != nullptr)
            boxes->AddBox(text, kind, param1, 0, 0, 0, 0, nullptr);
    };
    h.isBoxOpen = [&app](int kind) {
        const CMessageBoxManager* boxes =
            app.interfaceRoot != nullptr ? app.interfaceRoot->windows.messageBoxes : nullptr;
        return boxes != nullptr ? boxes->IsBoxOpen(kind) : 0;
    };
    h.print = [&app](const char* text, uint32_t colour) {
        if (app.interfaceRoot != nullptr && app.interfaceRoot->printLine)
            app.interfaceRoot->printLine(text, colour, 0);
    };
    // Asks the manager's list of used skills, the same lookup switchOffSkill relies on, so a
    // number reported in use here is one that can be switched off.
    h.skillInUse = [&app](uint32_t number) {
        return app.ship != nullptr && app.ship->skills != nullptr && app.ship->skills->FindUsedSkill(number) != nullptr;
    };
    // Ends a skill in use; a number not in use does nothing. The order matters: the skill moves to
    // its ending state while the manager still lists it, its entry then leaves the timed bar, and
    // the list removal comes last because the skill pointer came from that list and isn't touched
    // afterwards.
    h.switchOffSkill = [&app, hud](uint32_t number) {
        CSkillManager* skills = app.ship != nullptr ? app.ship->skills : nullptr;
        CSkillInstance* skill = skills != nullptr ? skills->FindUsedSkill(number) : nullptr;
        if (skill == nullptr)
            return;
        skill->ChangeState(kSkillEnding, 0);
        if (hud->timedItemBar)
            hud->timedItemBar->RemoveSkill(number, -1);
        skills->RemoveFromList(skill, 0);
    };
}

// Expects the main interface to have its character window already, since the pointer is
// dereferenced at once; the caller tests it. The hooks keep the raw interface pointer, so they are
// usable only as long as that interface exists.
void BindCharacterWindow(CGameApp& app, CMainInterface* hud)
{
    CCharacterInfoWindow& window = *hud->characterInfoWindow;
    auto& h = window.host;
    h.screenWidth = [&app] { return int(app.backBufferDesc.Width); };
    h.screenHeight = [&app] { return int(app.backBufferDesc.Height); };
    // Read at each call, so the window follows the right panel when it moves.
    h.panelTop = [hud] { return hud->right.y; };
    // Hands out the craft's live record, not a copy: changes show at once in both places, and the
    // pointer must not be kept past the craft's life.
    h.ownRecord = [&app]() -> CharacterRecord* { return app.ship != nullptr ? &app.ship->character : nullptr; };
    h.ownedSkills = [&app] { return OwnedSkills(app); };
    // The bytes go straight to the field socket, with the length narrowed to int. Without a socket
    // the result is 0.
    h.writeFieldRaw = [&app](const void* bytes, size_t length) {
        return app.fieldSocket != nullptr ? app.fieldSocket->Write(static_cast<const uint8_t*>(bytes), int(length))
                                          : 0;
    };
    h.setInputReady = [&app](int ready) { SetWindowInputReady(app, ready); };
    h.mirrorPoint = [&app](int* x, int* y) { MirrorWindowPoint(app, x, y); };
    h.drawIcon = [hud](const char* name, int x, int y) { hud->DrawItemIcon(name, x, y, 1.0f); };
    h.textTooltip = [hud](int x, int y, const char* text) { hud->SetTextTooltip(x, y, text); };
    h.useSkill = [&app](uint32_t number) {
        if (app.ship != nullptr && app.ship->skills != nullptr)
            app.ship->skills->UseSkill(number);
    };
    // The defence page raises the root's window order of its type (16).
    h.bringToFront = [&app] {
        if (app.interfaceRoot != nullptr)
            app.interfaceRoot->BringWindowToFront(16);
    };
    BindCharacterWindowPages(app, hud, window);
    BindCharacterWindowSkills(app, hud, window);
    // The canvas stays owned by the main interface; the window only borrows the pointer.
    window.canvas = hud->canvas.get();
    // The check must come after the two helper binders above, because it also looks at the hooks
    // they set, from drawFace to switchOffSkill.
    CheckHooksBound(h.screenWidth, h.screenHeight, h.panelTop, h.ownRecord, h.ownedSkills, h.writeFieldRaw,
                    h.setInputReady, h.mirrorPoint, h.drawIcon, h.textTooltip, h.useSkill, h.bringToFront, h.drawFace,
                    h.brigadeWar, h.gearFacts, h.acceptedMissions, h.newMissions, h.itemTooltip, h.startDrag,
                    h.dragKind, h.endDrag, h.overQuickSlotBar, h.cursorPoint, h.characterMode, h.ownShopKind, h.addBox,
                    h.isBoxOpen, h.print, h.skillInUse, h.switchOffSkill);
}

// The scene's characters in map order, as the card reads them.
std::vector<CUserInfoWindow::Card> CharactersInSight(const CGameApp& app)
{
    // Cards are copies, so they stay readable after a character leaves the scene. The brigade name
    // and rank points aren't filled here, as they are for the own card; only the brigade's number
    // is given.
    std::vector<CUserInfoWindow::Card> cards;
    if (app.scene == nullptr)
        return cards;
    for (const auto& [index, character] : app.scene->characters) {
        if (character == nullptr)
            continue;
        const OtherCharacterInfo& info = character->info;
        CUserInfoWindow::Card card;
        card.name = FieldText(info.name, sizeof info.name);
        card.unitKind = info.unitKind;
        card.influence = info.influence;
        card.brigadeNumber = info.brigadeNumber;
        card.face = info.avatarKind;
        // Other characters' levels arrive multiplied by ten, and the division drops the last
        // digit: 457 becomes 45. The own record's level in ownCard is used undivided.
        card.level = info.level10 / 10;
        cards.push_back(card);
    }
    return cards;
}

// Like the character window's binder, this needs the window to exist already and ties its hooks to
// the given main interface.
void BindUserInfoWindow(CGameApp& app, CMainInterface* hud)
{
    CUserInfoWindow& window = *hud->userInfoWindow;
    auto& h = window.host;
    h.screenWidth = [&app] { return int(app.backBufferDesc.Width); };
    h.screenHeight = [&app] { return int(app.backBufferDesc.Height); };
    h.gameState = [&app] { return app.gameState; };
    // Fills the card from the own record and returns the race through its own pointer. Without a
    // craft the result is false and neither output is written.
    h.ownCard = [&app](CUserInfoWindow::Card* card, uint16_t* race) {
        if (app.ship == nullptr)
            return false;
        const CharacterRecord& own = app.ship->character;
        card->name = FieldText(own.name, sizeof own.name);
        card->unitKind = own.unitKind;
        card->influence = own.influence;
        card->brigadeNumber = own.guildUniqueNumber;
        card->brigadeName = FieldText(own.guildName, sizeof own.guildName);
        card->rankPoints = own.fame;
        card->face = own.avatarKind;
        card->level = own.level;
        *race = own.race;
        return true;
    };
    h.charactersInSight = [&app] { return CharactersInSight(app); };
    // An empty name means the cache is absent or has no entry for this brigade.
    h.brigadeName = [&app](uint32_t brigade) {
        const OtherGuildInfo* known = app.infoCache != nullptr ? app.infoCache->GetGuildName(brigade) : nullptr;
        return known != nullptr ? FieldText(known->guildName, sizeof known->guildName) : std::string();
    };
    h.hasBrigadeMark = [&app](uint32_t brigade) {
        return app.infoCache != nullptr && app.infoCache->GetGuildMark(brigade) != nullptr;
    };
    h.setShown = [hud](int shown) { hud->userInfoShown = shown; };
    h.cursorPoint = [&app](int* x, int* y) { return CursorPoint(app, x, y); };
    // The card keeps a face cache of its own on "face.tex", a child so that it follows the
    // card's device steps and goes with it.
    if (app.interfaceRoot != nullptr && app.interfaceRoot->makeImageCache && window.faceCache == nullptr) {
        // Reached only while the window has no cache, so binding the same window again adds no
        // second child. If making it fails, the pointer stays null and drawFace draws nothing.
        window.faceCache = app.interfaceRoot->makeImageCache("face.tex");
        if (window.faceCache != nullptr)
            window.AddChild(window.faceCache);
    }
    h.drawFace = [&app, hud, &window](int face, int x, int y) {
        CInterfaceRoot* root = app.interfaceRoot;
        if (root == nullptr || window.faceCache == nullptr || !root->drawCachedImage)
            return;
        // What the canvas has queued must go out first, or it would land over the face, which is
        // drawn immediately.
        if (hud->canvas)
            hud->canvas->Flush();
        root->drawCachedImage(window.faceCache, face, x, y, 0xFFFFFFFF);
    };
    // The brigade page draws marks 12 left of and 14 above the point it is given.
    h.drawBrigadeMark = [](uint32_t brigade, int x, int y) {
        // The offsets cancel the page's own shift: for a mark wanted at (100, 50) the call passes
        // (112, 64), and the page draws it back at (100, 50).
        if (g_pBrigadeWindow != nullptr)
            g_pBrigadeWindow->DrawBrigadeMark(x + 12, y + 14, brigade, 0);
    };
    CheckHooksBound(h.screenWidth, h.screenHeight, h.gameState, h.ownCard, h.charactersInSight, h.brigadeName,
                    h.hasBrigadeMark, h.setShown, h.cursorPoint, h.drawFace, h.drawBrigadeMark);
    window.canvas = hud->canvas.get();
}

// Finds the shop through the city frame each time instead of keeping a pointer, so a shop that is
// gone shows up as null. The cast passes null through unchanged.
CCashShopWindow* OpenCashShop(const CGameApp& app)
{
    CCityFrame* frame = app.interfaceRoot != nullptr ? app.interfaceRoot->cityFrame : nullptr;
    return frame != nullptr ? static_cast<CCashShopWindow*>(frame->GetBuildingWindow(kCashShopKind)) : nullptr;
}
}  // namespace

// Opens the lookup to other files, since OpenCashShop itself is local to this one. Callers must
// expect null.
CCashShopWindow* CashShopWindowOf(const CGameApp& app)
{
    return OpenCashShop(app);
}

// Hooks these windows into three chains: the main interface's binder, the building windows' binder
// and the message box answers. Each call adds another link to the chains, so it is meant to run
// once per application. The interface root should exist by then, because the answers are chained
// only if it does.
void BindCharacterWindows(CGameApp& app)
{
    // The earlier binder is moved out and captured by the new one, which runs it first. Assigning
    // without this step would drop the bindings installed before; an empty one is skipped by the
    // test inside.
    auto bindWindows = std::move(g_bindCharacterWindows);
    g_bindCharacterWindows = [&app, bindWindows](CMainInterface* hud) {
        if (bindWindows)
            bindWindows(hud);
        if (hud->characterInfoWindow)
            BindCharacterWindow(app, hud);
        if (hud->userInfoWindow)
            BindUserInfoWindow(app, hud);
        // The chat hook looks the window up through the global at the moment of the command, so it
        // holds no pointer to the interface being bound here.
        g_chatSubmitHost.showCharacter = [](const char* name) {
            if (g_pMainInterface != nullptr && g_pMainInterface->userInfoWindow)
                g_pMainInterface->userInfoWindow->ShowCharacter(name, 0);
        };
    };
    // Chained the same way: earlier building binders still see each window, whatever its kind,
    // before the cash shop's test.
    auto bindBuildingWindow = std::move(g_bindBuildingWindow);
    g_bindBuildingWindow = [&app, bindBuildingWindow](CUiWindow* window, int kind) {
        if (bindBuildingWindow)
            bindBuildingWindow(window, kind);
        // The kind is the only evidence of the window's real class, so it has to be tested before
        // the cast.
        if (kind == kCashShopKind && window != nullptr)
            BindCashShop(app, *static_cast<CCashShopWindow*>(window));
    };
    // Without a root the two binders above remain installed, but the box answers below are not
    // chained.
    if (app.interfaceRoot == nullptr)
        return;
    // The windows are looked up when the answer arrives, since one may have closed while its
    // question was open. The three calls named here return true even then, marking the answer as
    // taken; any other call returns false.
    app.interfaceRoot->ChainAnswerCall([&app](const AnswerCallRecord& call) {
        switch (call.call) {
        case AnswerCall::CashShopPurchase:
            // If the shop is gone by now, the purchase is not confirmed and the answer simply ends
            // here.
            if (CCashShopWindow* shop = OpenCashShop(app))
                shop->ConfirmPurchase();
            return true;
        case AnswerCall::CharacterInfoThrowAway:
            if (g_pMainInterface != nullptr && g_pMainInterface->characterInfoWindow)
                g_pMainInterface->characterInfoWindow->SendThrowAwayItem();
            return true;
        case AnswerCall::CharacterInfoForget:
            if (g_pMainInterface != nullptr && g_pMainInterface->characterInfoWindow)
                g_pMainInterface->characterInfoWindow->ForgetPendingItem();
            return true;
        default:
            return false;
        }
    });
}
