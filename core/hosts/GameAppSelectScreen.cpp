/*
 * Fills in the callbacks through which a character select screen reads and drives the application.
 * BindSelectScreen touches no screen itself: it stores a function in g_bindSelectScreen, and that
 * function fills the host of the screen it is handed. The callbacks keep a plain pointer to the
 * application, so they must not run after it is gone; optional parts such as the sockets and the
 * ship are tested at the call. One hook goes the other way, from the interface root's animation to
 * the current screen.
 */
#include "core/hosts/GameAppSelectScreen.h"

#include "core/services/WindowsHeaders.h"

#include <cstring>

#include "core/app/GameApp.h"
#include "core/hosts/GameAppOwnCraftHost.h"
#include "core/hosts/GameAppHandlerHost.h"
#include "core/services/GameRules.h"
#include "core/services/SoundSystem.h"
#include "frontend/CharacterSelectScreen.h"
#include "frontend/TutorialManager.h"
#include "gamedata/InfoCache.h"
#include "interface/InterfaceRoot.h"
#include "interface/UiContext.h"
#include "net/FieldWinSocket.h"
#include "net/IMWinSocket.h"
#include "units/PlayerShip.h"

void BindSelectScreen(CGameApp& app)
{
    // The screen is bound to the application alive when it is made (test programs make
    // several applications one after the other).
    g_bindSelectScreen = [](CCharacterSelectScreen* screen) {
        // The pointer is captured by value, so the callbacks that use it keep to this application
        // even if g_pGameApp changes later. With no application the host is left unbound.
        CGameApp* a = g_pGameApp;
        if (a == nullptr)
            return;
        CCharacterSelectScreen::Host& host = screen->host;
        host.gameState = [a] { return a->gameState; };
        host.setGameState = [a](int state) { a->SetGameState(state); };
        // Input readiness is kept as the hidden state of the wait mark: a ready value of 1 is
        // stored as hidden.
        host.setInputReady = [a](int ready) { a->waitMarkHidden = ready; };
        host.setWaitPhase = [a](float phase) { a->waitMarkPhase = phase; };
        host.accountNumber = [a] { return a->handlerHost != nullptr ? a->handlerHost->App().accountNumber : 0u; };
        // Without a field socket nothing is sent and the result is 0. The length is narrowed to
        // int, so it must fit one.
        host.writeField = [a](uint16_t type, const void* body, size_t length) {
            return a->fieldSocket != nullptr ? a->fieldSocket->WriteMessage(type, body, int(length)) : 0;
        };
        host.itemInfo = [a](uint32_t item) -> const ItemInfo* {
            return a->infoCache != nullptr ? a->infoCache->GetItemInfo(item) : nullptr;
        };
        host.frameSeconds = [a] { return a->elapsedTime; };
        host.screenWidth = [a] { return int(a->backBufferDesc.Width); };
        host.screenHeight = [a] { return int(a->backBufferDesc.Height); };
        // Changes the caller's point in place: both coordinates are read into locals, mirrored
        // there and written back. Neither pointer may be null.
        host.mirrorPoint = [a](int* x, int* y) {
            int32_t mx = *x, my = *y;
            MirrorMousePoint(mx, my, a->MouseMirror());
            *x = mx;
            *y = my;
        };
        host.playSound = [a](int sound) {
            if (a->sound != nullptr)
                a->sound->PlaySound(sound, 0.0f, 0.0f, 0.0f, 0);
        };
        host.machineLevel = [a] { return a->graphicsLevel; };
        host.killEffectObjects = [a] { a->KillEffectObjects(); };
        // The message is posted, not sent, so the call returns at once and the window closes later
        // from the message loop, not in the middle of the screen's own code.
        host.postCloseMainWindow = [a] {
            if (a->mainWindow != nullptr)
                PostMessageA(a->mainWindow, WM_CLOSE, 0, 0);
        };
        host.resetChatInput = [a] { a->ResetChatInput(); };
        // The own character is held in three places: the ship's record, the name text and the IM
        // socket's record. They are set together so that they agree; the name is set even when
        // ship and socket are absent.
        host.becomeOwnCharacter = [a](const CharacterRecord& record) {
            if (a->ship != nullptr)
                a->ship->character = record;
            SetOwnNameText(*a, record.name);
            if (a->imSocket != nullptr) {
                // The copy below writes a whole record into the socket's buffer. A field added to
                // CharacterRecord changes its size and stops the build here, before the copy could
                // run past the agreed length.
                static_assert(sizeof(CharacterRecord) == kCharacterRecordSize, "the IM socket's copy");
                std::memcpy(a->imSocket->CharacterRecord(), &record, sizeof record);
            }
        };
        host.initLoadingScreen = [a] {
            if (a->interfaceRoot != nullptr) {
                a->interfaceRoot->InitLoadingScreen();
                a->interfaceRoot->RestoreLoadingScreen();
            }
        };
        host.startMapLoader = [a] { a->HandlerHost().StartMapLoaderForOwnMap(); };
        host.playPrologue = [a](const char* archiveName) {
            // End action 1 sends the tutorial skip; a key may cut the animation short.
            if (a->interfaceRoot != nullptr)
                a->interfaceRoot->PlayFrameAnimation(0, archiveName, nullptr, 1, 1);
        };
        host.tutorialSkipped = [] {
            if (g_pTutorialManager != nullptr)
                g_pTutorialManager->MarkSkipped();
        };
        host.imeOwner = [] { return g_imeOwner; };
        host.drawImeCandidates = [a](float x, float y) { a->DrawImeCandidates(x, y); };
        // Direct3D gets exactly TRUE or FALSE; a non-zero value other than 1 also switches the
        // highlights on.
        host.setSpecular = [a](int on) {
            if (a->device != nullptr)
                a->device->SetRenderState(D3DRS_SPECULARENABLE, on != 0 ? TRUE : FALSE);
        };
        // The interface root's own hook can be unset as well as the root itself, so both are
        // tested; null means there is no cache.
        host.makeImageCache = [a](const char* archiveName) -> CUiWindow* {
            return a->interfaceRoot != nullptr && a->interfaceRoot->makeImageCache
                       ? a->interfaceRoot->makeImageCache(archiveName)
                       : nullptr;
        };
        host.drawCachedImage = [a](CUiWindow* cache, int number, int x, int y, uint32_t colour) {
            return a->interfaceRoot != nullptr && a->interfaceRoot->drawCachedImage
                       ? a->interfaceRoot->drawCachedImage(cache, number, x, y, colour)
                       : 0;
        };
        host.texturePath = [](const char* fileName) { return UiTexturePath(fileName); };
        CheckHooksBound(host.gameState, host.setGameState, host.setInputReady, host.setWaitPhase, host.accountNumber,
                        host.writeField, host.itemInfo, host.frameSeconds, host.screenWidth, host.screenHeight,
                        host.mirrorPoint, host.playSound, host.machineLevel, host.killEffectObjects,
                        host.postCloseMainWindow, host.resetChatInput, host.becomeOwnCharacter, host.initLoadingScreen,
                        host.startMapLoader, host.playPrologue, host.tutorialSkipped, host.setSpecular, host.imeOwner,
                        host.drawImeCandidates, host.makeImageCache, host.drawCachedImage, host.texturePath);
    };
    // This part is bound at once and only to an interface root that already exists, so the root
    // has to be made before BindSelectScreen runs. The screen is looked up when the hook fires, as
    // it may be gone by then.
    if (app.interfaceRoot != nullptr)
        app.interfaceRoot->animation.sendTutorialSkip = [] {
            if (g_pCharacterSelectScreen != nullptr)
                g_pCharacterSelectScreen->SendTutorialSkip();
        };
}
