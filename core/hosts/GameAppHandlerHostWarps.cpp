// The warp handlers' host operations over the application: the field-server switch of a
// warp to another server, the tear-down of the old map, the craft's and avatar's warp
// steps, the channel window and the city warp gate's window, and the take-off from the
// city. Also the hosts of the two windows, installed once at start-up.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppHandlerHost.h"
#include "core/hosts/GameAppWarps.h"

#include "core/services/SoundSystem.h"
#include "frontend/TutorialManager.h"
#include "gamedata/InfoRecords.h"
#include "gamedata/FormationManager.h"
#include "gamedata/ItemStore.h"
#include "gamedata/QuestManager.h"
#include "interface/HudCanvas.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBoxManager.h"
#include "interface/SystemMessageSink.h"
#include "interface/UiContext.h"
#include "net/FieldWinSocket.h"
#include "net/MessageTypes.h"
#include "units/OtherCharacter.h"
#include "units/PlayerAvatar.h"
#include "units/PlayerShip.h"
#include "windows/community/ChannelWindow.h"
#include "windows/community/WarpWindow.h"
#include "windows/items/InventoryWindow.h"
#include "world/EffectManager.h"
#include "world/EffectObject.h"
#include "world/Scene.h"
#include "world/WorldMaps.h"

#include <cstring>

namespace
{
constexpr int32_t kTakeOffTrack = 1000004;
constexpr int32_t kTakeOffGateEffect = 1100014;
constexpr int32_t kOtherWarpEffect = 1100011;

// The entry is copied byte for byte into the window's own type, so both structures need the same
// fields in the same order. A field changed in one has to be changed in the other.
ChannelWindowEntry ToWindowEntry(const ChannelEntry& entry)
{
    ChannelWindowEntry out;
    std::memcpy(&out, &entry, sizeof out);
    return out;
}

WarpWindowDestination ToWindowDestination(const WarpDestination& destination)
{
    WarpWindowDestination out;
    std::memcpy(&out, &destination, sizeof out);
    return out;
}

// These stop the build when the sizes drift apart, which would make the copies above read or write
// past a record. They do not notice two fields swapped within the same size.
static_assert(sizeof(ChannelWindowEntry) == sizeof(ChannelEntry), "channel records");
static_assert(sizeof(WarpWindowDestination) == sizeof(WarpDestination), "warp destination records");

// This point comes from a mouse message's lParam, while CursorPoint below asks for the cursor's
// position without a message. The intptr_t keeps the Windows type out of the hook's signature.
void MousePoint(intptr_t lParam, int* x, int* y)
{
    const POINT p = UiMousePoint(static_cast<LPARAM>(lParam));
    *x = int(p.x);
    *y = int(p.y);
}

void CursorPoint(int* x, int* y)
{
    const POINT p = UiCursorPoint();
    *x = int(p.x);
    *y = int(p.y);
}

bool SendFieldMessage(CGameApp& app, uint16_t type, const void* body, int length)
{
    // A null body forces the length to 0, so a call with null and 12 sends a message without a
    // body instead of reading 12 bytes from nowhere. Without a socket the result is false.
    return app.fieldSocket != nullptr && app.fieldSocket->WriteMessage(type, body, body != nullptr ? length : 0) != 0;
}

void BindChannelWindow(CGameApp& app, CChannelWindow& window)
{
    // The hooks capture this pointer by value and test the ship, formation and socket at each
    // call, since those may be missing at any time. The application itself has to outlive the
    // window.
    CGameApp* a = &app;
    CChannelWindow::Host& h = window.host;
    h.canvas = [] { return MainHudCanvas(); };
    h.mousePoint = MousePoint;
    h.cursorPoint = CursorPoint;
    h.drawBoxFrame = [](int x, int y, int width, int height) {
        // The window borrows the message box manager's frame drawing, and has no frame while there
        // is no manager.
        if (g_pMessageBoxManager != nullptr)
            g_pMessageBoxManager->DrawBoxFrame(x, y, width, height, 0);
    };
    h.mapHasHomeCity = [a] {
        if (a->ship == nullptr)
            return false;
        const MapInfo* map = GameMaps().GetMapInfo(a->ship->character.mapIndex);
        // False covers three cases: no ship, a map without a record, and a map whose home city is
        // 0.
        return map != nullptr && map->homeCity != 0;
    };
    h.ownClientIndex = [a] { return a->ship != nullptr ? a->ship->character.clientIndex : uint16_t(0); };
    // A role of 1 marks the leader; without a ship or a formation the player leads nothing.
    h.leadsFormation = [a] { return a->ship != nullptr && a->ship->formation != nullptr && a->ship->formation->role == 1; };
    h.selectWithParty = [a](const ChannelChoice& choice) {
        if (a->ship == nullptr || a->ship->formation == nullptr)
            return;
        uint32_t second = 0, third = 0;
        // The formation takes the choice as its client index and two 32-bit words, read here from
        // bytes 4 to 7 and 8 to 11. The structure therefore has to be at least 12 bytes long and
        // keep these words in place. memcpy avoids reading them through a pointer of another type.
        std::memcpy(&second, reinterpret_cast<const uint8_t*>(&choice) + 4, 4);
        std::memcpy(&third, reinterpret_cast<const uint8_t*>(&choice) + 8, 4);
        a->ship->formation->SelectChannelWithParty(choice.clientIndex, second, third);
    };
    h.send = [a](uint16_t type, const void* body, int length) { return SendFieldMessage(*a, type, body, length); };
    CheckHooksBound(h.canvas, h.mousePoint, h.cursorPoint, h.drawBoxFrame, h.mapHasHomeCity, h.ownClientIndex,
                    h.leadsFormation, h.selectWithParty, h.send);
}

void BindWarpWindow(CGameApp& app, CWarpWindow& window)
{
    CGameApp* a = &app;
    CWarpWindow::Host& h = window.host;
    h.canvas = [] { return MainHudCanvas(); };
    h.mousePoint = MousePoint;
    h.cursorPoint = CursorPoint;
    h.mapRequiredQuest = [](uint16_t map) { return int(GetMapRequiredQuest(map, GameMaps())); };
    h.questCompleted = [a](int quest) { return a->quests != nullptr && a->quests->IsCompleted(quest); };
    h.hasEngine = [a] {
        // The engine counts as present when the store has an item at position 6.
        return a->ship != nullptr && a->ship->itemStore != nullptr && a->ship->itemStore->ItemAtPosition(6) != nullptr;
    };
    h.ownRace = [a] { return a->ship != nullptr ? a->ship->character.race : uint16_t(0); };
    h.print = [a](const char* text, uint32_t colour, int kind) {
        if (a->messageSink != nullptr)
            a->messageSink->AddMessage(text, colour, kind, nullptr, 0);
    };
    // The kind is kept on the ship, not in the window, so that PendingDeparture can read it back
    // later. Without a ship it is lost.
    h.setPendingDeparture = [a](int kind) {
        if (a->ship != nullptr)
            a->ship->pendingDeparture = kind;
    };
    h.send = [a](uint16_t type, const void* body, int length) { return SendFieldMessage(*a, type, body, length); };
    // The SPI held is the amount the inventory window shows; leaving the building is the
    // city frame's and binds with it.
    h.heldSpi = [a]() -> int64_t {
        const CInventoryWindow* inventory = a->InventoryWindow();
        // Without an inventory window the amount reads as 0, so the warp window then sees a player
        // with no money.
        return inventory != nullptr ? inventory->spiAmount : 0;
    };
}
}  // namespace

void BindWarpWindows()
{
    g_bindChannelWindow = [](CChannelWindow* window) {
        // The application is read when a window is bound, not when this function runs, so the
        // binders can be installed before it exists.
        if (g_pGameApp != nullptr && window != nullptr)
            BindChannelWindow(*g_pGameApp, *window);
    };
    // The city frame's binding (leaving the building), installed before this one, binds
    // its hook after these.
    auto bindWarpWindow = std::move(g_bindWarpWindow);
    // The order of installation matters: the city frame's binder has to be in place before this
    // function moves it out. Installed later, it would replace this binder instead of being called
    // by it.
    g_bindWarpWindow = [bindWarpWindow](CWarpWindow* window) {
        if (g_pGameApp == nullptr || window == nullptr)
            return;
        BindWarpWindow(*g_pGameApp, *window);
        if (bindWarpWindow)
            bindWarpWindow(window);
        const CWarpWindow::Host& h = window->host;
        // The check comes last because leaveBuilding is set by the earlier binder and not by
        // BindWarpWindow.
        CheckHooksBound(h.canvas, h.mousePoint, h.cursorPoint, h.mapRequiredQuest, h.questCompleted, h.heldSpi,
                        h.hasEngine, h.ownRace, h.print, h.leaveBuilding, h.setPendingDeparture, h.send);
    };
}

void CGameApp::RequestShopWarpTargetMapList(uint32_t value)
{
    // The result of the send is dropped, so without a field socket the request simply does not go
    // out.
    SendFieldMessage(*this, T_FC_EVENT_GET_SHOP_WARP_TARGET_MAP_LIST, &value, int(sizeof value));
}

// ---- The field-server switch ----

const char* CGameAppHandlerHost::FieldServerAddress() const
{
    // This points into the application's own buffer, which SetFieldServer overwrites. A caller
    // that wants the old address afterwards has to copy it first.
    return m_app.fieldServerAddress;
}

uint32_t CGameAppHandlerHost::FieldServerPort() const
{
    return uint32_t(m_app.fieldServerPort);
}

void CGameAppHandlerHost::SetFieldServer(const char* address, uint32_t port)
{
    // Clearing the whole buffer and copying at most its size minus one leaves a terminator at the
    // end even when the address is too long and gets cut. Because the clearing comes first,
    // address must not point into this same buffer. A null address is stored as an empty one.
    std::memset(m_app.fieldServerAddress, 0, sizeof m_app.fieldServerAddress);
    std::strncpy(m_app.fieldServerAddress, address != nullptr ? address : "", sizeof m_app.fieldServerAddress - 1);
    m_app.fieldServerPort = int(port);
}

bool CGameAppHandlerHost::ConnectFieldSocket()
{
    // It connects to whatever SetFieldServer stored last, so the address and port have to be set
    // before this call.
    return m_app.fieldSocket != nullptr && m_app.fieldSocket->Connect(m_app.fieldServerAddress, m_app.fieldServerPort);
}

void CGameAppHandlerHost::SetFieldServerChanged(int flag)
{
    m_app.fieldServerChanged = flag;
}

// ---- The old map's tear-down ----

void CGameAppHandlerHost::StopSound(int sound)
{
    if (m_app.sound != nullptr)
        m_app.sound->StopSound(sound);
}

void CGameAppHandlerHost::DeleteChannelWindow()
{
    if (m_app.interfaceRoot == nullptr)
        return;
    // The window's device resources are released while it still exists; after the deletion there
    // would be nothing left to call.
    m_app.interfaceRoot->InvalidateChannelWindow();
    m_app.interfaceRoot->DeleteChannelWindow();
}

// Each character leaves as the scene lets a dead one go: shots, lock-on, candidates,
// effects and field items forget it before it is deleted.
void CGameAppHandlerHost::DeleteOtherCharacters()
{
    CScene* scene = m_app.scene;
    if (scene == nullptr)
        return;
    std::map<int, COtherCharacter*> leaving;
    // The map is emptied before anything is deleted, so code that looks up a character during the
    // loop finds none instead of one already freed, and nothing can disturb the map being walked.
    leaving.swap(scene->characters);
    for (auto& entry : leaving) {
        if (entry.second == nullptr)
            continue;
        scene->ForgetObject(entry.second);
        delete entry.second;
    }
}

void CGameAppHandlerHost::ClearSystemMessages()
{
    CSystemMessageSink* sink = m_app.messageSink;
    if (sink == nullptr)
        return;
    // The lines are only marked dead here, which leaves the links intact for the walk. The sink's
    // own tick afterwards deals with the dead ones at once, without waiting for the next frame.
    for (CNodeBase* line = sink->firstChild; line != nullptr; line = line->next)
        line->alive = 0;
    sink->Tick();
}

bool CGameAppHandlerHost::HasEffectRoot() const
{
    return m_app.effectRoot != nullptr;
}

void CGameAppHandlerHost::TickEffectRoot()
{
    if (m_app.effectRoot != nullptr)
        m_app.effectRoot->Tick();
}

void CGameAppHandlerHost::ClearDeferredEffects()
{
    if (g_pEffectManager != nullptr)
        g_pEffectManager->deferred.clear();
}

void CGameAppHandlerHost::DeleteWorldObjects()
{
    if (m_app.scene == nullptr)
        return;
    // As with the channel window, the device resources go first, while the objects that hold them
    // are still there.
    m_app.scene->InvalidateWorldObjects();
    m_app.scene->DeleteWorldObjects();
}

bool CGameAppHandlerHost::SceneIsNight() const
{
    return m_app.scene != nullptr && m_app.scene->isNight != 0;
}

void CGameAppHandlerHost::RebuildVisibleObjects()
{
    if (m_app.scene != nullptr)
        m_app.scene->RebuildVisibleObjects();
}

// ---- The craft and the avatar ----

void CGameAppHandlerHost::CraftWarpToMap(uint16_t map)
{
    // The ship is tested before the step starts, so the function handed to CraftStep can use it
    // without a test of its own. The other craft steps below follow the same pattern.
    if (m_app.ship != nullptr)
        CraftStep([&] { m_app.ship->OnWarpToMap(map); });
}

void CGameAppHandlerHost::CraftWarpSameMap()
{
    if (m_app.ship != nullptr)
        CraftStep([&] { m_app.ship->OnWarpSameMap(); });
}

void CGameAppHandlerHost::CraftLeaveFormationFlight()
{
    if (m_app.ship != nullptr)
        CraftStep([&] { m_app.ship->LeaveFormationFlight(); });
}

void CGameAppHandlerHost::CraftResetForMap(int)
{
    // The map number passed in is not used; the reset takes no map.
    if (m_app.ship != nullptr)
        CraftStep([&] { m_app.ship->ResetForMap(); });
}

void CGameAppHandlerHost::StartWarpObjectPath(int flag)
{
    if (m_app.ship != nullptr)
        CraftStep([&] { m_app.ship->StartWarpObjectPath(flag); });
}

void CGameAppHandlerHost::SetCraftPreviousMap(uint16_t map)
{
    if (m_app.ship != nullptr)
        m_app.ship->previousMapIndex = map;
}

void CGameAppHandlerHost::CraftDirection(float (&out)[3]) const
{
    if (m_app.ship == nullptr) {
        // Without a craft the caller still gets a direction of length 1, along the z axis, and not
        // a zero vector that could not be normalised.
        out[0] = 0.0f, out[1] = 0.0f, out[2] = 1.0f;
        return;
    }
    for (int i = 0; i < 3; ++i)
        out[i] = m_app.ship->direction[i];
}

void CGameAppHandlerHost::SendOwnBodyCondition(uint32_t low, uint32_t high)
{
    if (m_app.ship != nullptr)
        SendChangeBodyCondition(m_app.ship->host, m_app.ship->character.clientIndex, low, high);
}

void CGameAppHandlerHost::PlaceAvatar(const float (&position)[3])
{
    if (m_app.avatar == nullptr)
        return;
    // The parameter is a reference to an array, so sizeof gives all three floats, 12 bytes, and
    // not the size of a pointer. The position is written first so that Reset starts from the new
    // place.
    std::memcpy(m_app.avatar->position, position, sizeof position);
    m_app.avatar->Reset();
}

void CGameAppHandlerHost::ShowTutorialMissionWindow()
{
    CTutorialManager* tutorial = m_app.tutorial;
    // Only a value of exactly 1 asks for the mission window. Without a tutorial manager or a main
    // interface nothing is shown.
    if (tutorial == nullptr || tutorial->showMissionAfterTutorial != 1 || g_pMainInterface == nullptr)
        return;
    // The request stays for the next game start.
    if (g_pMainInterface->host.showMissionWindow)
        g_pMainInterface->host.showMissionWindow(1);
}

// ---- Other units ----

void CGameAppHandlerHost::ShowOtherWarpEffect(uint16_t index)
{
    if (m_app.scene == nullptr || m_app.effectRoot == nullptr)
        return;
    auto found = m_app.scene->characters.find(index);
    if (found == m_app.scene->characters.end() || found->second == nullptr)
        return;
    const Vec3& at = found->second->position;
    // The effect gets the coordinates and not the character, so it stays where the warp began and
    // does not depend on the character still existing. The effect root takes it over as a child.
    m_app.effectRoot->AddChild(new CEffectObject(kOtherWarpEffect, at.x, at.y, at.z));
}

// The character's effects stop showing at once; the character leaves at the scene's next
// tick.
void CGameAppHandlerHost::OtherWarpedAway(uint16_t index)
{
    if (m_app.scene != nullptr) {
        auto found = m_app.scene->characters.find(index);
        // The lookup can come up empty when the character has already gone; the removal below is
        // requested either way.
        if (found != m_app.scene->characters.end() && found->second != nullptr)
            found->second->shown = 0;
    }
    RemoveOtherCharacter(index);
}

// ---- The channel window ----

void CGameAppHandlerHost::OpenChannelWindow(uint16_t map, uint32_t value)
{
    CInterfaceRoot* root = m_app.interfaceRoot;
    if (root == nullptr)
        return;
    // The window is created and its device resources restored before Reset fills in the map, and
    // it is tested again because creation may leave none. The list is then built by one AddChannel
    // per entry and closed by FinishChannelList.
    root->CreateChannelWindow();
    root->RestoreChannelWindow();
    if (root->channelWindow != nullptr)
        root->channelWindow->Reset(map, value);
}

void CGameAppHandlerHost::AddChannel(const ChannelEntry& entry)
{
    if (g_pChannelWindow != nullptr)
        g_pChannelWindow->AddChannel(ToWindowEntry(entry));
}

void CGameAppHandlerHost::FinishChannelList()
{
    // The scroll range depends on the number of rows, so this belongs after the last AddChannel.
    if (g_pChannelWindow != nullptr)
        g_pChannelWindow->UpdateScrollRange();
}

// ---- The city warp gate ----

bool CGameAppHandlerHost::HasWarpWindow() const
{
    // Nothing in these operations creates the warp window, unlike the channel window. Without it,
    // the ones below do nothing, which makes this the test to ask first.
    return g_pWarpWindow != nullptr;
}

void CGameAppHandlerHost::ClearWarpDestinations()
{
    // A new list starts here, is filled by AddWarpDestination and ends with
    // FinishWarpDestinations; without the clearing, old destinations would stay above the new
    // ones.
    if (g_pWarpWindow != nullptr)
        g_pWarpWindow->Clear();
}

void CGameAppHandlerHost::AddWarpDestination(const WarpDestination& destination)
{
    if (g_pWarpWindow != nullptr)
        g_pWarpWindow->AddDestination(ToWindowDestination(destination));
}

void CGameAppHandlerHost::FinishWarpDestinations()
{
    if (g_pWarpWindow != nullptr)
        g_pWarpWindow->UpdateScrollRange();
}

// Nothing in the client hands the craft an object to hold for a take-off: there is none to delete.
void CGameAppHandlerHost::DeleteTakeOffObject() {}

bool CGameAppHandlerHost::StartCityTakeOff()
{
    CPlayerShip* ship = m_app.ship;
    if (ship == nullptr)
        return false;
    // The function given to CraftStep writes this variable by reference and it is returned below,
    // so the step has to have run by the time CraftStep returns.
    bool started = false;
    CraftStep([&] {
        // Attaching the track is the one step that can refuse. It comes first, so that a refusal
        // leaves no fade, sound or changed state behind and the result is false.
        if (ship->AttachEffectObject(kTakeOffTrack, 1) == 0)
            return;
        started = true;
        // The state holds the number of the track just attached, so both have to use the same
        // constant.
        ship->effectState = kTakeOffTrack;
        m_app.StartScreenFade(0, 2.0f, 0);
        PlaySound(35, 1);
        ship->ChangeBodyCondition(0, 0x800);
        ship->SetState(6);
        // The gate is only decoration: without an effect root it is left out, and the take-off
        // still counts as started.
        if (m_app.effectRoot != nullptr) {
            CEffectObject* gate = new CEffectObject(kTakeOffGateEffect, 2400.0f, 19.0f, 2400.0f);
            // The condition is set before the effect joins the root, so it is never ticked without
            // it.
            gate->SetBodyCondition(4);
            m_app.effectRoot->AddChild(gate);
        }
    });
    return started;
}

int CGameAppHandlerHost::PendingDeparture() const
{
    // This reads what the warp window's setPendingDeparture hook stored; 0 also stands for a
    // missing ship.
    return m_app.ship != nullptr ? m_app.ship->pendingDeparture : 0;
}

void CGameAppHandlerHost::RequestShopWarp()
{
    if (g_pWarpWindow != nullptr)
        g_pWarpWindow->RequestShopWarp();
}
