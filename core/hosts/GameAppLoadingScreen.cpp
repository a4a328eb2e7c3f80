/*
 * Ties a loading screen to the running application in both directions. BindLoadingScreen stores a
 * global binder; when it runs for a new screen, BindHost fills the screen's host with small
 * functions that look up sockets, scene, craft and interface at the moment of the call, so objects
 * made after the binding are still found. In the other direction, the handler host's methods set
 * the screen's entry stage and banner, or release and rebuild it through the interface root.
 */
#include "core/hosts/GameAppLoadingScreen.h"

#include "core/app/GameApp.h"
#include "core/hosts/GameAppHandlerHost.h"
#include "core/hosts/GameAppOwnCraftHost.h"
#include "frontend/LoadingScreen.h"
#include "frontend/TutorialManager.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/UnitStatusIcons.h"
#include "interface/UiContext.h"
#include "interface/UiImage.h"
#include "net/FieldWinSocket.h"
#include "net/IMWinSocket.h"
#include "core/hosts/GameAppAvatarHost.h"
#include "units/PlayerAvatar.h"
#include "units/PlayerShip.h"
#include "world/MapLoadThread.h"
#include "world/Scene.h"

#include <cstring>

namespace {

// Copies a fixed-size text field that may fill its array without a closing zero: strnlen stops at
// size, so eight letters in an 8-byte field give 8 characters, and "abc" followed by a zero gives
// 3.
std::string Bounded(const char* text, size_t size)
{
    return std::string(text, strnlen(text, size));
}

void BindHost(CGameApp& app, CLoadingScreen& screen)
{
    CLoadingScreen::Host& host = screen.host;
    host.textureFolder = [] { return g_uiContext.textureFolder; };
    // The new image is returned as a raw pointer; nothing here keeps or deletes it, so its release
    // is up to the screen.
    host.makePicture = [](const void* data, uint32_t size) -> CNodeBase* {
        CUiImage* image = new CUiImage;
        image->SetData(data, size);
        return image;
    };
    host.placePicture = [](CNodeBase* picture, float x, float y, float scaleX, float scaleY) {
        // A null picture, or a node that is not a CUiImage, is passed over without effect.
        if (CUiImage* image = dynamic_cast<CUiImage*>(picture)) {
            image->SetScale(scaleX, scaleY);
            image->Move(x, y);
        }
    };
    // The hooks hold this pointer for as long as the screen keeps them, so the application must
    // outlive the screen's use of its host.
    CGameApp* a = &app;
    host.screenWidth = [a] { return int(a->backBufferDesc.Width); };
    host.terrainExists = [a] { return a->scene != nullptr && a->scene->terrain != nullptr; };
    host.mapLoaderRunning = [a] { return a->mapLoader != nullptr && a->mapLoader->IsStarted(); };
    host.fieldConnected = [a] { return a->fieldSocket != nullptr && a->fieldSocket->IsConnected(); };
    host.entryFacts = [a](LoadingEntryFacts* facts) {
        facts->accountName = Bounded(a->loginTexts[0], sizeof a->loginTexts[0]);
        facts->loginText = Bounded(a->loginTexts[1], sizeof a->loginTexts[1]);
        // Without a craft the three character fields keep whatever the caller had put in them; the
        // login texts are filled either way.
        if (a->ship != nullptr) {
            const CharacterRecord& own = a->ship->character;
            facts->characterName = Bounded(own.name, sizeof own.name);
            facts->clientIndex = own.clientIndex;
            facts->characterUniqueNumber = own.characterUniqueNumber;
        }
    };
    host.writeIm = [a](const void* message, int length) {
        // A missing socket gives 0 in place of Write's result, and the message is dropped, not
        // queued. The three field hooks below do the same.
        return a->imSocket != nullptr ? a->imSocket->Write(message, length) : 0;
    };
    host.writeField = [a](const void* message, int length) {
        return a->fieldSocket != nullptr ? a->fieldSocket->Write(message, length) : 0;
    };
    host.writeFieldType = [a](uint16_t type) {
        return a->fieldSocket != nullptr ? a->fieldSocket->WriteType(type) : 0;
    };
    host.writeFieldMessage = [a](uint16_t type, const void* body, int length) {
        return a->fieldSocket != nullptr ? a->fieldSocket->WriteMessage(type, body, length) : 0;
    };
    host.resetFrameAccumulator = [a] { a->moveSendMs = 0; };
    host.sceneIsCity = [a] { return a->restrictedMap != 0; };
    // The steps of an arrival; the own craft's effect steps (the object placed ahead, the
    // landing effect and approach, the effect objects' clear, the warp path) are bound with
    // the craft's hooks below.
    host.setGameState = [a](int state) { a->SetGameState(state); };
    host.rebuildCityFrame = [a] {
        if (a->interfaceRoot == nullptr)
            return;
        // The order matters: the old frame is invalidated before it is deleted, and the new one is
        // created before it is restored. ReleaseLoadingScreen and InitLoadingScreen follow the
        // same two halves.
        a->interfaceRoot->InvalidateCityFrame();
        a->interfaceRoot->DeleteCityFrame();
        a->interfaceRoot->CreateCityFrame();
        a->interfaceRoot->RestoreCityFrame();
    };
    host.requestBuildingList = [a] {
        if (a->handlerHost != nullptr && a->ship != nullptr)
            a->handlerHost->RequestBuildingList(a->ship->character.mapIndex, a->ship->character.channelIndex);
    };
    host.resetOwnCraft = [a] {
        // At most one of the two is reset. In character mode without an avatar neither is: the
        // second test of characterMode keeps the craft from being reset in that case.
        if (a->characterMode && a->avatar != nullptr)
            PlaceAvatarForMap(*a);
        else if (a->ship != nullptr && !a->characterMode)
            a->ship->ResetForMap();
    };
    host.refreshEquipmentModels = [a] {
        if (a->ship != nullptr)
            a->ship->RefreshEquipmentModels();
    };
    host.setupLights = [a] {
        if (a->scene != nullptr)
            a->scene->SetupLights();
    };
    host.placeShip = [a](float x, float y, float z) {
        if (a->ship == nullptr)
            return;
        a->ship->position[0] = x;
        a->ship->position[1] = y;
        a->ship->position[2] = z;
    };
    host.tutorialRunning = [a] { return a->tutorial != nullptr && a->tutorial->running != 0; };
    // Every bit of the main interface's unit status icons.
    host.clearStatusIcons = [] {
        if (g_pMainInterface != nullptr && g_pMainInterface->unitStatusIcons != nullptr)
            g_pMainInterface->unitStatusIcons->ClearStatus(0xFFFFFFFFu);
    };
    // A warp to another field server completes with that server's connect answer.
    host.crossServerWarpPending = [a] { return a->fieldServerChanged != 0; };
    // Must run before the check below: the landing, warp and effect hooks named there, such as
    // landAtOnce, are not set in this function.
    BindOwnCraftLoadingHooks(app, screen);
    // The list is kept by hand, so a hook added to the host must be added here too or its absence
    // goes unreported.
    CheckHooksBound(host.textureFolder, host.makePicture, host.placePicture, host.screenWidth, host.terrainExists,
                    host.mapLoaderRunning, host.fieldConnected, host.crossServerWarpPending, host.entryFacts,
                    host.writeIm, host.writeField, host.writeFieldType, host.writeFieldMessage,
                    host.resetFrameAccumulator, host.sceneIsCity, host.setGameState, host.rebuildCityFrame,
                    host.clearStatusIcons, host.requestBuildingList, host.resetOwnCraft, host.refreshEquipmentModels,
                    host.setupLights, host.placeShip, host.dropPlacedEffect, host.attachLandingEffect,
                    host.startLandingApproach, host.landAtOnce, host.clearEffectObjects, host.startWarpObjectPath,
                    host.tutorialRunning);
}

}  // namespace

void BindLoadingScreen()
{
    // The screen is made by the interface root, which belongs to the application that
    // exists when it is made.
    g_bindLoadingScreen = [](CLoadingScreen* screen) {
        // The application is looked up when a screen is made, not when the binder is installed.
        // Without one the screen keeps its hooks unbound.
        if (g_pGameApp != nullptr && screen != nullptr)
            BindHost(*g_pGameApp, *screen);
    };
}

// The handlers' calls into the loading screen: the IM login answer and the game end set
// the entry stage, the game entry raises the map-name banner and releases the pictures.
void CGameAppHandlerHost::SetLoadingStage(int stage)
{
    // The stage is cut to 8 bits, so it must lie in 0 to 255; 256 would be stored as 0. With no
    // screen the value is lost, not saved for a later one.
    if (m_app.interfaceRoot != nullptr && m_app.interfaceRoot->loadingScreen != nullptr)
        m_app.interfaceRoot->loadingScreen->entryStage = uint8_t(stage);
}

void CGameAppHandlerHost::SetLoadingMapNameFlag()
{
    if (m_app.interfaceRoot != nullptr && m_app.interfaceRoot->loadingScreen != nullptr)
        m_app.interfaceRoot->loadingScreen->bannerShown = 1;
}

void CGameAppHandlerHost::ReleaseLoadingScreen()
{
    if (m_app.interfaceRoot == nullptr)
        return;
    m_app.interfaceRoot->InvalidateLoadingScreen();
    m_app.interfaceRoot->DeleteLoadingScreenObjects();
}

void CGameAppHandlerHost::InitLoadingScreen()
{
    if (m_app.interfaceRoot == nullptr)
        return;
    m_app.interfaceRoot->InitLoadingScreen();
    m_app.interfaceRoot->RestoreLoadingScreen();
}

// After a skipped or finished tutorial the game start opens the mission window. While the
// main interface cannot open it yet the request stays for the next game start.
void CGameAppHandlerHost::MissionWindowOnGameStart()
{
    CTutorialManager* tutorial = m_app.tutorial;
    if (tutorial == nullptr || g_pMainInterface == nullptr)
        return;
    // The hook itself is handed over rather than called, which leaves the decision to the tutorial
    // manager. It is empty until the mission window's binding has filled it.
    tutorial->OpenMissionWindowOnGameStart(g_pMainInterface->host.showMissionWindow);
}
