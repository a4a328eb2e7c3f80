// The system menu's hooks in the running client: the options record and its file, the
// device's gamma ramp, the own craft, the message boxes, the sounds and the field socket
// for the game end.
#include "core/app/GameApp.h"
#include "core/hosts/GameAppOwnCraftHost.h"

#include "core/services/GameRules.h"
#include "core/services/ShaderEffects.h"
#include "core/services/SoundSystem.h"
#include "frontend/SystemMenu.h"
#include "gamedata/ItemStore.h"
#include "interface/CharacterEnv.h"
#include "interface/GameOptions.h"
#include "interface/HudCanvas.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/MessageBoxManager.h"
#include "interface/SystemMessageSink.h"
#include "net/FieldWinSocket.h"
#include "units/PlayerShip.h"
#include "world/GameCamera.h"
#include "world/Scene.h"
#include "world/WorldMaps.h"

#include "core/services/WindowsHeaders.h"
#include <mmsystem.h>

#include <cstring>

// Sets up two routes: answers that arrive through the interface root, and g_bindSystemMenu, which
// fills the host of a menu handed to it. The hooks that capture this read the application's
// members when they are called, so the craft, scene, camera or socket may appear or go away
// between calls. The application object itself has to outlive the menus bound here.
void CGameApp::BindSystemMenu()
{
    if (interfaceRoot != nullptr) {
        // Looks the menu up again for each answer instead of keeping a pointer, because the menu
        // belongs to the main interface and goes with it. FillSystemMenuFacts and
        // PerformSystemMenuCall are therefore handed null while no main interface exists.
        auto menu = [] { return g_pMainInterface != nullptr ? g_pMainInterface->systemMenu.get() : nullptr; };
        interfaceRoot->ChainAnswerFacts([menu](AnswerFacts& facts) { FillSystemMenuFacts(menu(), facts); });
        interfaceRoot->ChainAnswerCall(
            [menu](const AnswerCallRecord& call) { return PerformSystemMenuCall(menu(), call); });
    }
    // Runs once per binding and needs no menu; the part that depends on a particular menu waits
    // for BindOwnCraftMenuHooks inside the callback.
    BindOwnCraftLeaveHooks(*this);
    g_bindSystemMenu = [this](CSystemMenu* menu) {
        // A reference into the menu itself: the hooks land directly in its host, so the menu
        // passed in must not be null.
        CSystemMenu::Host& h = menu->host;
        h.options = [] { return g_pGameOptions; };
        h.canvas = []() -> CHudCanvas* { return MainHudCanvas(); };
        h.timeMs = [] { return uint32_t(timeGetTime()); };
        h.gameState = [this] { return gameState; };
        h.screenWidth = [this] { return int(backBufferDesc.Width); };
        h.screenHeight = [this] { return int(backBufferDesc.Height); };
        // Gives 0 when there is no interface root to do the saving, otherwise whatever the root's
        // SaveOptions reports.
        h.saveOptions = [this] { return interfaceRoot != nullptr ? interfaceRoot->SaveOptions() : 0; };
        h.applyMapFog = [this] {
            if (ship != nullptr && scene != nullptr)
                ApplyMapFog(ship->character.mapIndex, 1, GameMaps(), *scene);
        };
        // Returns 0 without a device and leaves the caller's array untouched, so the array may be
        // used only after a 1. The 768 words are three curves of 256 entries, red first, then
        // green, then blue.
        h.getGammaRamp = [this](uint16_t ramp[768]) {
            if (device == nullptr)
                return 0;
            D3DGAMMARAMP deviceRamp{};
            device->GetGammaRamp(0, &deviceRamp);
            static_assert(sizeof deviceRamp == 768 * sizeof(uint16_t), "red, green and blue curves");
            // The size has to come from deviceRamp: ramp is a pointer here despite its [768], so
            // sizeof ramp would copy only a pointer's worth of bytes.
            std::memcpy(ramp, &deviceRamp, sizeof deviceRamp);
            return 1;
        };
        h.setGammaRamp = [this](const uint16_t ramp[768]) {
            if (device == nullptr)
                return;
            // Left uninitialised because the copy fills it whole; the static_assert in
            // getGammaRamp guarantees that 768 words match its size. In SetGammaRamp the first 0
            // is the swap chain and the second asks for no calibration.
            D3DGAMMARAMP deviceRamp;
            std::memcpy(&deviceRamp, ramp, sizeof deviceRamp);
            device->SetGammaRamp(0, 0, &deviceRamp);
        };
        // Both screen-effect rows depend on the glow's blur, which the device may lack.
        h.shaderCapability = [this](int) { return shaders != nullptr && shaders->blurSupported ? 1 : 0; };
        h.unitKind = [this] { return ship != nullptr ? uint16_t(ship->character.unitKind) : uint16_t(0); };
        h.playSound = [this](int number) {
            if (sound != nullptr)
                sound->PlaySound(number, 0.0f, 0.0f, 0.0f, 0);
        };
        h.stopSound = [this](int number) {
            if (sound != nullptr)
                sound->StopSound(number);
        };
        h.print = [this](const char* text, uint32_t colour, int lineKind) {
            if (messageSink != nullptr)
                messageSink->AddMessage(text, colour, lineKind, nullptr, 0);
        };
        h.bringToFront = [this](int type) {
            if (interfaceRoot != nullptr)
                interfaceRoot->BringWindowToFront(type);
        };
        h.openRightPanel = [](int open, int type) {
            if (g_pMainInterface != nullptr)
                g_pMainInterface->OpenRightPanel(open, type);
        };
        h.openLeftPanel = [](int open, int type) {
            if (g_pMainInterface != nullptr)
                g_pMainInterface->OpenLeftPanel(open, type);
        };
        h.rightPanelType = [] { return g_pMainInterface != nullptr ? g_pMainInterface->right.type : 0; };
        h.leftPanelType = [] { return g_pMainInterface != nullptr ? g_pMainInterface->left.type : 0; };
        h.effectState = [this] { return ship != nullptr ? int(ship->effectState) : 0; };
        // The flight counts as running while the craft's action for the end of its path is 5; a
        // missing craft reads as not running.
        h.leaveFlightRunning = [this] { return ship != nullptr && ship->pathEndAction == 5 ? 1 : 0; };
        h.privateShopOpen = [this] {
            return interfaceRoot != nullptr && (interfaceRoot->ownShop != nullptr || interfaceRoot->visitedShop != nullptr)
                       ? 1
                       : 0;
        };
        // The leave track and flight are bound with the own craft's hooks; while the track
        // cannot be placed the countdown's end sends the game end at once.
        h.saveCharacterEnv = [this] {
            if (interfaceRoot != nullptr)
                interfaceRoot->SaveCharacterEnv(nullptr);
        };
        h.setQuit = [this] { quitRequested = TRUE; };
        // Either condition is enough: a craft in move state 5 counts as grounded even while its
        // airborne flag is still set. Without a craft the answer is 0.
        h.craftGrounded = [this] { return ship != nullptr && (ship->moveState == 5 || !ship->airborne) ? 1 : 0; };
        h.markFirstPersonOnTakeOff = [this] {
            if (ship != nullptr)
                ship->firstPersonOn = 1;
        };
        h.firstPersonMarked = [this] { return ship != nullptr && ship->firstPersonOn ? 1 : 0; };
        h.setPersonView = [this](int firstPerson) {
            if (camera != nullptr)
                camera->SetPersonView(firstPerson);
        };
        // The camera keeps the raw pointer, not a copy of the text. The buffer must stay valid
        // until another call replaces it or passes null, and null also forces the size to 0 so
        // that no stale length remains.
        h.bindViewModeLabel = [this](char* label, size_t size) {
            if (camera != nullptr) {
                camera->viewModeLabel = label;
                camera->viewModeLabelSize = label != nullptr ? size : 0;
            }
        };
        h.fullScreen = [this] { return windowed ? 0 : 1; };
        h.setCursorPos = [](int x, int y) { SetCursorPos(x, y); };
        // MirrorMousePoint works on int32_t variables, so the point goes through two locals and is
        // written back afterwards. Both pointers must be valid.
        h.mirrorPoint = [this](int* x, int* y) {
            int32_t mx = *x, my = *y;
            MirrorMousePoint(mx, my, MouseMirror());
            *x = mx;
            *y = my;
        };
        h.addBox = [](const char* text, int kind) {
            if (g_pMessageBoxManager != nullptr)
                g_pMessageBoxManager->AddBox(text, kind, 0, 0, 0, 0, 0, "");
        };
        h.setBoxText = [](const char* text, int kind) {
            if (g_pMessageBoxManager != nullptr)
                g_pMessageBoxManager->SetBoxText(text, kind);
        };
        h.requestWindowItemList = [this] {
            if (ship != nullptr && ship->itemStore)
                ship->itemStore->RequestWindowItemList();
        };
        h.clientIndex = [this] { return ship != nullptr ? uint16_t(ship->character.clientIndex) : uint16_t(0); };
        // Returns 0 when no field socket exists, so a caller can tell that nothing was sent. The
        // length is narrowed to int for the socket.
        h.writeField = [this](uint16_t type, const void* body, size_t length) {
            return fieldSocket != nullptr ? fieldSocket->WriteMessage(type, body, int(length)) : 0;
        };
        h.setGameState = [this](int state) { SetGameState(state); };
        h.helpWindowSetting = [] { return g_pCharacterEnv != nullptr ? g_pCharacterEnv->helpWindow : 0; };
        // Flips the setting in memory only; nothing is saved here, which is what
        // h.saveCharacterEnv is for.
        h.toggleHelpWindowSetting = [] {
            if (g_pCharacterEnv != nullptr)
                g_pCharacterEnv->helpWindow = !g_pCharacterEnv->helpWindow;
        };
        h.drawTooltipFrame = [](int x, int y, int width) {
            if (g_pMainInterface != nullptr)
                g_pMainInterface->DrawTooltipFrame(x, y, width);
        };
        h.setMusicPlayerShown = [](int32_t value) {
            if (g_pMainInterface != nullptr)
                g_pMainInterface->musicPlayerShown = value;
        };
        // Has to come before the check below: placeLeaveTrack and startLeaveFlight are named
        // there, yet none of the assignments above sets them.
        BindOwnCraftMenuHooks(*this, *menu);
        // The list is kept by hand, so a hook added to the host is covered only once it is named
        // here as well. It stays last, after the assignments it looks at.
        CheckHooksBound(h.options, h.canvas, h.timeMs, h.gameState, h.screenWidth, h.screenHeight, h.saveOptions,
                        h.applyMapFog, h.getGammaRamp, h.setGammaRamp, h.shaderCapability, h.unitKind, h.playSound,
                        h.stopSound, h.print, h.bringToFront, h.openRightPanel, h.openLeftPanel, h.rightPanelType,
                        h.leftPanelType, h.effectState, h.leaveFlightRunning, h.privateShopOpen, h.placeLeaveTrack,
                        h.startLeaveFlight, h.saveCharacterEnv, h.setQuit, h.craftGrounded, h.markFirstPersonOnTakeOff,
                        h.firstPersonMarked, h.setPersonView, h.fullScreen, h.setCursorPos, h.mirrorPoint, h.addBox,
                        h.setBoxText, h.requestWindowItemList, h.clientIndex, h.writeField, h.setGameState,
                        h.helpWindowSetting, h.toggleHelpWindowSetting, h.drawTooltipFrame, h.setMusicPlayerShown,
                        h.bindViewModeLabel);
    };
}
