// The mission window on the running client: the own character and craft it reads, the
// inventory and info cache names, the boxes, the frame animation of the nation mission, the
// main interface's mission timer, and the hooks through which the main interface, the
// interface root and the notice images reach the window.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppMissionWindow.h"
#include "core/hosts/GameAppWindowHost.h"
#include "core/services/SoundSystem.h"

#include <cstring>
#include <string>

#include "gamedata/FormationManager.h"
#include "gamedata/InfoCache.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/ItemInstance.h"
#include "gamedata/ItemStore.h"
#include "gamedata/QuestManager.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBoxAnswer.h"
#include "interface/MessageBoxManager.h"
#include "interface/NoticeImages.h"
#include "interface/SystemMessageSink.h"
#include "interface/UiContext.h"
#include "frontend/TutorialManager.h"
#include "units/PlayerAvatar.h"
#include "units/PlayerShip.h"
#include "windows/community/MissionBoardWindow.h"
#include "windows/community/MissionWindow.h"
#include "windows/items/CityFrame.h"

namespace
{
constexpr float kTakeOffFadeSeconds = 3.0f;

// Record names may fill their whole array without a closing zero, so the length is limited to the
// field's size.
std::string RecordName(const char* name, size_t size)
{
    return std::string(name, strnlen(name, size));
}

// The mission board while it is the open building's window: the list whose current slot
// (the row whose mission the player abandons) the abandon box's OK empties.
CMissionBoardWindow* OpenMissionBoard(const CGameApp& app)
{
    CCityFrame* frame = app.interfaceRoot != nullptr ? app.interfaceRoot->cityFrame : nullptr;
    // All three conditions are needed: the frame can exist with no building open, or with another
    // panel showing. The returned pointer is borrowed from the frame, so callers look it up each
    // time instead of keeping it.
    if (frame == nullptr || !frame->buildingOpen || frame->panelMode != CCityFrame::kMissionBoard)
        return nullptr;
    return frame->missionBoard.get();
}

// Returns false and leaves out untouched when there is no craft. The position is the craft's even
// in character mode; the avatar is not consulted.
bool OwnCharacterOf(const CGameApp& app, CMissionWindow::Character* out)
{
    const CPlayerShip* ship = app.ship;
    if (ship == nullptr)
        return false;
    const CharacterRecord& own = ship->character;
    out->influence = own.influence;
    out->level = own.level;
    out->experience = own.experience;
    for (int k = 0; k < 6; ++k)
        out->stats[k] = int16_t(own.totalStats.values[k]);
    out->unitKind = own.unitKind;
    // The conversion cuts toward zero: 12.9 becomes 12 and -12.9 becomes -12. The height,
    // position[1], is left out.
    out->x = int(ship->position[0]);
    out->z = int(ship->position[2]);
    out->map = own.mapIndex;
    out->formationRole = ship->formation != nullptr ? ship->formation->role : 0;
    out->characterMode = app.characterMode ? 1 : 0;
    out->flying = ship->IsFlyingState();
    return true;
}

// The hooks capture the interface and its window without owning them. The window belongs to that
// interface, so each new interface needs its own binding.
void BindWindow(CGameApp& app, CMainInterface* hud, CMissionWindow& window)
{
    auto& h = window.host;
    h.screenWidth = [&app] { return int(app.backBufferDesc.Width); };
    h.screenHeight = [&app] { return int(app.backBufferDesc.Height); };
    h.quests = [] { return g_pQuestManager; };
    h.character = [&app](CMissionWindow::Character* out) { return OwnCharacterOf(app, out); };
    h.heldItem = [&app](uint32_t item, int* kind, int* count) {
        CItemStore* store = app.ship != nullptr ? app.ship->itemStore.get() : nullptr;
        CItemInstance* found = store != nullptr ? store->FindByItemNumber(item) : nullptr;
        // Kind and count are written only when the item is found; on false the caller's values
        // stay as they were.
        if (found == nullptr)
            return false;
        *kind = found->kind;
        *count = int(found->count);
        return true;
    };
    h.itemName = [](uint32_t item) {
        const ItemInfo* info = g_pInfoCache != nullptr ? g_pInfoCache->GetItemInfo(item) : nullptr;
        // A missing cache and an unknown item number both give an empty name, as they do for
        // monsters below.
        return info != nullptr ? RecordName(info->name, sizeof info->name) : std::string();
    };
    h.monsterName = [](uint32_t monster) {
        const MonsterInfo* info = g_pInfoCache != nullptr ? g_pInfoCache->GetMonsterInfo(monster) : nullptr;
        return info != nullptr ? RecordName(info->name, sizeof info->name) : std::string();
    };
    h.mapRequiredQuest = [](uint16_t map) {
        const MapInfo* info = g_pInfoCache != nullptr ? g_pInfoCache->FindMapInfo(map) : nullptr;
        // 0 is also the answer for an unknown map, so the window cannot tell it from a map whose
        // record holds 0.
        return info != nullptr ? int32_t(info->requiredQuest) : 0;
    };
    h.equipped = [&app](int position) {
        CItemStore* store = app.ship != nullptr ? app.ship->itemStore.get() : nullptr;
        return store != nullptr && store->ItemAtPosition(position) != nullptr;
    };
    h.addMessage = [&app](const char* text, uint32_t colour, int lineKind) {
        if (app.messageSink != nullptr)
            app.messageSink->AddMessage(text, colour, lineKind, nullptr, 0);
    };
    h.addBox = [](int kind, const char* text, uint32_t parameter) {
        if (g_pMessageBoxManager != nullptr)
            g_pMessageBoxManager->AddBox(text, kind, parameter, 0, 0, 0, 0, "");
    };
    // The city maps 1001 and 1002 keep the mission window and its take-off buttons shut.
    h.mapForbidsMissions = [&app] { return app.restrictedMap != 0; };
    h.clearTutorialFlag = [&app] {
        if (app.tutorial != nullptr)
            app.tutorial->showMissionAfterTutorial = 0;
    };
    h.playFrameAnimation = [&app](const char* archive, uint32_t quest) {
        if (app.interfaceRoot == nullptr)
            return;
        // The quest is the second element and the first stays 0: quest 12 gives {0, 12}.
        const int32_t target[2] = {0, int32_t(quest)};
        app.interfaceRoot->PlayFrameAnimation(0, archive, target, 3, 0);
    };
    h.bringToFront = [&app] {
        if (app.interfaceRoot != nullptr)
            app.interfaceRoot->BringWindowToFront(CInterfaceRoot::kMissionWindow);
    };
    h.cursorPoint = [&app](int* x, int* y) { return WindowCursorPoint(app, x, y); };
    h.checkQuestCompletion = [&app] {
        const int32_t quest = app.CheckQuestCompletion(0);
        // Zero and negative results both become 0. Without the test, -1 would turn into 4294967295
        // and pass for a quest number.
        return quest > 0 ? uint32_t(quest) : 0u;
    };
    h.frameSeconds = [] { return UiFrameTime(); };
    // Gives the address of the interface's own field, not a copy, so the window works on the live
    // timer. It is null while no main interface exists, and must be fetched again after the
    // interface is replaced.
    h.timerRunning = [] { return g_pMainInterface != nullptr ? &g_pMainInterface->missionTimerRunning : nullptr; };
    h.timerSeconds = [] { return g_pMainInterface != nullptr ? &g_pMainInterface->missionSeconds : nullptr; };
    h.showNoticeImage = [](int index) {
        if (g_pNoticeImages != nullptr)
            g_pNoticeImages->Show(index, 1, 0, 0, 0, 1, 8.0f, 2.0f);
    };
    // With no interface root the interface counts as shown.
    h.interfaceShown = [&app] { return app.interfaceRoot == nullptr || app.interfaceRoot->interfaceShown != 0; };
    // The walking avatar leaves character mode at the launch point its nearest launch
    // object links to, and the craft takes off from there.
    h.takeOff = [&app] {
        // The fade starts in both cases. Without an avatar there is nobody to move to a launch
        // point, so character mode is switched off directly.
        app.StartScreenFade(1, kTakeOffFadeSeconds, 0);
        if (app.avatar != nullptr)
            app.avatar->MoveToLinkedEventObject();
        else
            app.characterMode = FALSE;
    };
    h.drawTooltipFrame = [hud](int x, int y, int width) { hud->DrawTooltipFrame(x, y, width); };
    h.showItemTooltip = [hud](uint32_t item, int count, int x, int y) {
        // The order changes here: the hook takes count before x and y, ShowItemTooltip takes it
        // last. These are plain numbers, so a swap would compile and show the tooltip in the wrong
        // place.
        hud->ShowItemTooltip(0, 0, item, x, y, count);
    };
    h.playSound = [&app](int number) {
        // The sound is placed at the craft's position, so without a craft nothing plays.
        if (app.sound != nullptr && app.ship != nullptr)
            app.sound->PlaySound(number, app.ship->position[0], app.ship->position[1], app.ship->position[2], 0);
    };
    // Covers the window's own host. The two hooks set on the interface below are checked by
    // CheckMainInterfaceHooks.
    CheckHooksBound(h.screenWidth, h.screenHeight, h.quests, h.character, h.heldItem, h.itemName, h.monsterName,
                    h.mapRequiredQuest, h.equipped, h.addMessage, h.addBox, h.mapForbidsMissions,
                    h.clearTutorialFlag, h.playFrameAnimation, h.bringToFront, h.cursorPoint,
                    h.checkQuestCompletion, h.frameSeconds, h.timerRunning, h.timerSeconds, h.showNoticeImage,
                    h.interfaceShown, h.takeOff, h.drawTooltipFrame, h.showItemTooltip, h.playSound);
    // The canvas stays owned by the interface, which must already have made it when this runs.
    window.canvas = hud->canvas.get();

    hud->host.showMissionWindow = [&window](int on) { window.Show(on ? 1 : 0); };
    hud->host.missionWindowShown = [&window] { return window.visible; };
}
}  // namespace

void BindMissionWindow(CGameApp& app)
{
    // The binder installed so far moves into the new one and runs first, so binders add up instead
    // of replacing each other.
    auto bindWindows = std::move(g_bindCharacterWindows);
    g_bindCharacterWindows = [&app, bindWindows](CMainInterface* hud) {
        if (bindWindows)
            bindWindows(hud);
        // An interface without a mission window gets neither the window's hooks nor its own
        // showMissionWindow and missionWindowShown.
        if (hud->missionWindow)
            BindWindow(app, hud, *hud->missionWindow);
        // The root empties its window table with each in-game interface it takes down: each
        // new one draws the objectives again.
        if (app.interfaceRoot != nullptr)
            app.interfaceRoot->windows.renderMissionObjectives = [] {
                // The interface is looked up at each draw instead of being captured, so the hook
                // never holds on to one that has been taken down.
                if (g_pMainInterface != nullptr && g_pMainInterface->missionWindow)
                    g_pMainInterface->missionWindow->RenderObjectives();
            };
    };
    // The wrapper above reads the root when it runs, but the hooks below are set on the root that
    // exists now. Called before the root is made, this function leaves them out and does not try
    // again.
    CInterfaceRoot* root = app.interfaceRoot;
    if (root == nullptr)
        return;
    root->animation.questManagerExists = [] { return g_pQuestManager != nullptr ? 1 : 0; };
    root->animation.requestQuestStart = [](int32_t quest) {
        if (g_pQuestManager != nullptr)
            g_pQuestManager->RequestStart(quest, 0, 0, nullptr);
    };
    // The offer box's OK starts the mission it names.
    root->ChainAnswerCall([](const AnswerCallRecord& call) {
        // False is returned for calls of another kind. A MissionStart returns true even when there
        // is no window to start it.
        if (call.call != AnswerCall::MissionStart)
            return false;
        if (g_pMainInterface != nullptr && g_pMainInterface->missionWindow)
            g_pMainInterface->missionWindow->StartMission(uint32_t(call.a));
        return true;
    });
    // The abandon box's OK takes the started mark off the board's abandoned row at once;
    // the server's answer rebuilds the board later. Without an open board there is no slot.
    root->ChainAnswerFacts([&app](AnswerFacts& facts) {
        const CMissionBoardWindow* board = OpenMissionBoard(app);
        // kMaxMissions is one past the last row, so it cannot be mistaken for a real slot: valid
        // rows run from 0 to kMaxMissions - 1.
        facts.missionListSlot = board != nullptr ? board->abandonRow : CMissionBoardWindow::kMaxMissions;
    });
    root->ChainAnswerCall([&app](const AnswerCallRecord& call) {
        if (call.call != AnswerCall::MissionEmptySlot)
            return false;
        // The board is looked up again when the answer comes. If the building was closed while the
        // box was open, this is null and no mark changes.
        CMissionBoardWindow* board = OpenMissionBoard(app);
        // The row is tested at both ends before it indexes started, since abandonRow may hold no
        // valid row. The call returns true either way.
        if (board != nullptr && board->abandonRow >= 0 && board->abandonRow < CMissionBoardWindow::kMaxMissions)
            board->started[board->abandonRow] = 0;
        return true;
    });
}
