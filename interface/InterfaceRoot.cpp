/*
 * Owns the screens and windows of the interface and takes them through the device steps: create,
 * restore, invalidate, delete. The general device methods handle what lives as long as the root,
 * while paired Create, Restore, Invalidate and Delete methods handle the parts that come and go; a
 * null pointer means the part does not exist, and the steps skip it. The root also joins the
 * message boxes to the application: a box calls a hook bound here, which forwards to the root's
 * own hook if one is set. Options and per-character settings are loaded and saved at the end.
 */
#include "interface/InterfaceRoot.h"

#include "interface/GameOptions.h"
#include "frontend/CharacterSelectScreen.h"
#include "frontend/LoadingScreen.h"
#include "interface/MainInterface.h"
#include "windows/community/ChatWindow.h"
#include "interface/MessageBoxManager.h"
#include "interface/TargetIndicator.h"
#include "windows/community/ChannelWindow.h"
#include "windows/items/CityFrame.h"
#include "windows/items/PrivateShopOwnerWindow.h"
#include "windows/items/PrivateShopVisitorWindow.h"
#include "interface/SettingsFiles.h"
#include "windows/items/QuickSlotBar.h"

#include <vector>

#include <cstdio>

// Does not own the root: the constructor points it at the newest one, and a destructor clears it
// only while it still names the root being destroyed.
CInterfaceRoot* g_pInterfaceRoot = nullptr;

namespace {

// Takes the pointer by reference so that the owner's own member becomes null, which lets a second
// call pass as a no-op and lets the Create methods build the part again. The device objects go
// first, while the object is still whole. The member is cleared last, so code that runs during the
// deletion still sees it set.
template <class T>
void Destroy(T*& object)
{
    if (object == nullptr)
        return;
    object->DeleteDeviceObjects();
    delete object;
    object = nullptr;
}

// Runs one device step on a part that may not exist. The step is named as a member of CNodeBase,
// so one helper serves every node type; its result is dropped, so a failing part does not stop the
// ones after it.
template <class T>
void Step(T* object, int32_t (CNodeBase::*step)())
{
    if (object != nullptr)
        (object->*step)();
}

}  // namespace

CInterfaceRoot::CInterfaceRoot() : CLifecycleNode("CInterfaceRoot")
{
    g_pInterfaceRoot = this;
    // The hook captures this root, so it must not outlive it; the destructor removes it together
    // with the global pointer.
    g_bindBoxHooks = [this](CMessageBoxManager* manager) { BindBoxHooks(manager); };
    InitWindowOrder();
    ResetSelectLights();
}

CInterfaceRoot::~CInterfaceRoot()
{
    // These four do nothing for parts that DeleteDeviceObjects has already removed, so the root
    // can be destroyed with or without that step before it.
    DeleteInGameInterface();
    DeleteSelectScreen();
    DeleteCityFrame();
    DeleteChannelWindow();
    delete loadingScreen;
    loadingScreen = nullptr;
    delete mapNameCache;
    mapNameCache = nullptr;
    delete ownShop;
    ownShop = nullptr;
    delete visitedShop;
    visitedShop = nullptr;
    // A root built later has already put itself in both globals; clearing them without this test
    // would cut off the newer root.
    if (g_pInterfaceRoot == this) {
        g_pInterfaceRoot = nullptr;
        g_bindBoxHooks = nullptr;
    }
}

// Puts both lights back to fixed values. Each is first assigned a fresh RootLight, so changes made
// to fields not listed here, such as direction[1] of the first light, do not survive. Runs at
// construction and again whenever the select screen is restored.
void CInterfaceRoot::ResetSelectLights()
{
    RootLight& directional = lights[0];
    directional = RootLight{};
    directional.type = 3;
    for (int i = 0; i < 3; ++i) {
        directional.diffuse[i] = 0.3f;
        directional.specular[i] = 1.0f;
        directional.ambient[i] = 0.1f;
        directional.position[i] = 500.0f;
    }
    directional.direction[0] = -0.5f;
    directional.direction[2] = -1.0f;
    directional.range = 1000.0f;

    RootLight& spot = lights[1];
    spot = RootLight{};
    spot.type = 2;
    for (int i = 0; i < 3; ++i) {
        spot.diffuse[i] = 1.0f;
        spot.specular[i] = 1.0f;
        spot.ambient[i] = 0.3f;
    }
    spot.position[1] = -10.0f;
    spot.position[2] = 15.0f;
    spot.direction[1] = -1.0f;
    spot.range = 1000.0f;
    spot.falloff = 1.0f;
    spot.attenuation0 = 1.0f;
    spot.theta = 0.5f;
    spot.phi = 1.4f;
}

// Can run again after DeleteDeviceObjects: that leaves loadingScreen and mapNameCache null, and
// the tests here build only what is absent. Without a makeImageCache hook there is no map name
// cache, and later steps pass over it.
int32_t CInterfaceRoot::InitDeviceObjects()
{
    CLifecycleNode::InitDeviceObjects();
    if (loadingScreen == nullptr)
        loadingScreen = new CLoadingScreen(this);
    // The screen fade's device objects follow the application's own steps.
    if (mapNameCache == nullptr && makeImageCache)
        mapNameCache = makeImageCache("mapname.tex");
    InitWindowOrder();
    return 0;
}

// Restores only the map name cache and the two shops from here. The select screen, in-game
// interface, city frame and channel window are restored through their own Restore methods.
int32_t CInterfaceRoot::RestoreDeviceObjects()
{
    CLifecycleNode::RestoreDeviceObjects();
    Step(mapNameCache, &CNodeBase::RestoreDeviceObjects);
    Step(ownShop, &CNodeBase::RestoreDeviceObjects);
    Step(visitedShop, &CNodeBase::RestoreDeviceObjects);
    return 0;
}

// Reaches further than RestoreDeviceObjects: the screens and windows with their own Restore
// methods are invalidated here too, whichever of them exist at the moment.
int32_t CInterfaceRoot::InvalidateDeviceObjects()
{
    CLifecycleNode::InvalidateDeviceObjects();
    InvalidateSelectScreen();
    InvalidateInGameInterface();
    InvalidateCityFrame();
    InvalidateChannelWindow();
    // A playing animation only loses its picture's device objects: it goes on once they
    // are restored.
    if (frameAnimation.playing && animation.invalidate)
        animation.invalidate();
    Step(mapNameCache, &CNodeBase::InvalidateDeviceObjects);
    Step(ownShop, &CNodeBase::InvalidateDeviceObjects);
    Step(visitedShop, &CNodeBase::InvalidateDeviceObjects);
    return 0;
}

// Parts made by a Create method are deleted whole and need that Create call again, while the
// loading screen and map name cache are made anew by InitDeviceObjects. The two shop objects
// survive.
int32_t CInterfaceRoot::DeleteDeviceObjects()
{
    CLifecycleNode::DeleteDeviceObjects();
    DeleteSelectScreen();
    DeleteInGameInterface();
    DeleteCityFrame();
    DeleteChannelWindow();
    EndFrameAnimation();
    delete loadingScreen;
    loadingScreen = nullptr;
    Destroy(mapNameCache);
    // The shop window keeps its object; only its device objects go.
    Step(ownShop, &CNodeBase::DeleteDeviceObjects);
    Step(visitedShop, &CNodeBase::DeleteDeviceObjects);
    return 0;
}

// Does nothing if the main interface already exists, so the target indicator and icon cache are
// made once along with it. Device objects are only initialised here; RestoreInGameInterface is the
// next step.
void CInterfaceRoot::CreateInGameInterface()
{
    Trace("CreateInGameInterface");
    if (mainInterface != nullptr)
        return;
    mainInterface = new CMainInterface;
    mainInterface->InitDeviceObjects();
    targetIndicator = new CTargetIndicator(this);
    targetIndicator->SetArchive(nullptr);
    targetIndicator->gameState = [this] { return gameState ? gameState() : 0; };
    // Reads windows at each call, so a manager bound later by BindMessageBoxes is seen, and one
    // dropped by DeleteInGameInterface counts as no open box.
    targetIndicator->boxOpen = [this] {
        return windows.messageBoxes != nullptr && !windows.messageBoxes->boxes.empty() ? 1 : 0;
    };
    // Windows keep the mouse while something is dragged, a side panel stands fully open,
    // the help overlay or the target menu shows, or the player walks as the avatar.
    targetIndicator->dragging = [] { return g_pMainInterface != nullptr && g_pMainInterface->dragKind != 0 ? 1 : 0; };
    targetIndicator->modalMode = [] {
        const CMainInterface* hud = g_pMainInterface;
        if (hud == nullptr)
            return 0;
        return hud->left.state == 11 || hud->right.state == 15 || hud->helpOverlay != 0 ||
                       hud->targetMenuShown != 0 ||
                       (hud->host.characterMode && hud->host.characterMode() != 0)
                   ? 1
                   : 0;
    };
    // Comes after the hooks are set, so that they are already in place if initialisation asks for
    // them.
    targetIndicator->InitDeviceObjects();
    if (makeImageCache)
        charIconCache = makeImageCache("charicon.tex");
    // The notice images come with the main interface's archive.
}

void CInterfaceRoot::RestoreInGameInterface()
{
    Trace("RestoreInGameInterface");
    Step(mainInterface, &CNodeBase::RestoreDeviceObjects);
    Step(targetIndicator, &CNodeBase::RestoreDeviceObjects);
    Step(charIconCache, &CNodeBase::RestoreDeviceObjects);
}

void CInterfaceRoot::InvalidateInGameInterface()
{
    Step(mainInterface, &CNodeBase::InvalidateDeviceObjects);
    Step(targetIndicator, &CNodeBase::InvalidateDeviceObjects);
    Step(charIconCache, &CNodeBase::InvalidateDeviceObjects);
}

// The main interface stands for the whole group: when it is null the indicator and icon cache are
// taken to be gone as well.
void CInterfaceRoot::DeleteInGameInterface()
{
    if (mainInterface == nullptr)
        return;
    Destroy(mainInterface);
    Destroy(targetIndicator);
    Destroy(charIconCache);
    // Drops the borrowed pointers and hooks kept for the in-game windows, among them the message
    // box manager, so that none is used after the interface is gone.
    windows = InGameWindows{};
}

void CInterfaceRoot::CreateSelectScreen()
{
    Trace("CreateSelectScreen");
    if (selectScreen != nullptr)
        return;
    selectScreen = new CCharacterSelectScreen(this);
    selectScreen->InitDeviceObjects();
}

void CInterfaceRoot::RestoreSelectScreen()
{
    Trace("RestoreSelectScreen");
    Step(selectScreen, &CNodeBase::RestoreDeviceObjects);
    // The lights are reset even when no select screen exists, since Step passes over a null
    // pointer but this line does not depend on it.
    ResetSelectLights();
}

void CInterfaceRoot::InvalidateSelectScreen() { Step(selectScreen, &CNodeBase::InvalidateDeviceObjects); }
void CInterfaceRoot::DeleteSelectScreen() { Destroy(selectScreen); }

// These four only pass device steps to the loading screen. The object itself is made in
// InitDeviceObjects and stays through DeleteLoadingScreenObjects, unlike the select screen, which
// DeleteSelectScreen removes entirely.
void CInterfaceRoot::InitLoadingScreen() { Step(loadingScreen, &CNodeBase::InitDeviceObjects); }
void CInterfaceRoot::RestoreLoadingScreen() { Step(loadingScreen, &CNodeBase::RestoreDeviceObjects); }
void CInterfaceRoot::InvalidateLoadingScreen() { Step(loadingScreen, &CNodeBase::InvalidateDeviceObjects); }
void CInterfaceRoot::DeleteLoadingScreenObjects() { Step(loadingScreen, &CNodeBase::DeleteDeviceObjects); }

void CInterfaceRoot::CreateCityFrame()
{
    if (cityFrame != nullptr)
        return;
    cityFrame = new CCityFrame(this);
    // The archive and canvas, and then the outside binding, are given before InitDeviceObjects so
    // that the frame has them when its first device step runs.
    SyncCityFrame();
    if (g_bindCityFrame)
        g_bindCityFrame(cityFrame);
    cityFrame->InitDeviceObjects();
}

// The frame draws with the main interface's archive and canvas, which come and go with
// the in-game interface: it is handed the current ones before each pass.
void CInterfaceRoot::SyncCityFrame()
{
    if (cityFrame == nullptr)
        return;
    // The main interface keeps ownership of both. Without one the frame is given null for each, so
    // it does not hold on to an archive or canvas from an earlier interface.
    cityFrame->SetArchive(mainInterface != nullptr ? mainInterface->archive.get() : nullptr);
    cityFrame->canvas = mainInterface != nullptr ? mainInterface->canvas.get() : nullptr;
}

void CInterfaceRoot::RestoreCityFrame()
{
    Trace("RestoreCityFrame");
    SyncCityFrame();
    Step(cityFrame, &CNodeBase::RestoreDeviceObjects);
}

void CInterfaceRoot::InvalidateCityFrame() { Step(cityFrame, &CNodeBase::InvalidateDeviceObjects); }
void CInterfaceRoot::DeleteCityFrame() { Destroy(cityFrame); }

void CInterfaceRoot::CreateChannelWindow()
{
    // A further suggestion replaces the open window: the old one, with its list and
    // device objects, goes first, so the new one starts from an empty list.
    if (channelWindow != nullptr) {
        InvalidateChannelWindow();
        DeleteChannelWindow();
    }
    channelWindow = new CChannelWindow(this);
    channelWindow->InitDeviceObjects();
}

void CInterfaceRoot::RestoreChannelWindow() { Step(channelWindow, &CNodeBase::RestoreDeviceObjects); }
void CInterfaceRoot::InvalidateChannelWindow() { Step(channelWindow, &CNodeBase::InvalidateDeviceObjects); }
void CInterfaceRoot::DeleteChannelWindow() { Destroy(channelWindow); }

// Restores a sequence only while it is playing; otherwise neither the picture nor the select
// screen is touched. For example, with returnState 3 the animation is restored first and the
// select screen after it, while with returnState 5 only the animation is.
void CInterfaceRoot::RestoreFrameAnimation()
{
    Trace("RestoreFrameAnimation");
    if (!frameAnimation.playing)
        return;
    if (animation.restore)
        animation.restore();
    // A sequence started on the character screens (the prologue) returns to the select
    // screen, whose device objects went with the lost device as well.
    if (frameAnimation.returnState == 3 || frameAnimation.returnState == 4)
        RestoreSelectScreen();
}

// Records the manager for the in-game windows and binds its hooks. Passing null clears the record,
// after which the target indicator's boxOpen reports 0. The setMessageBoxOpen hook is set only
// here, so a manager bound through g_bindBoxHooks alone does not get it from the root.
void CInterfaceRoot::BindMessageBoxes(CMessageBoxManager* manager)
{
    windows.messageBoxes = manager;
    BindBoxHooks(manager);
    if (manager != nullptr)
        manager->setMessageBoxOpen = [this](int open) {
            if (setMessageBoxOpen)
                setMessageBoxOpen(open);
        };
}

// Each hook looks up the root's own hook when it is called, not when it is bound, so the
// application may install or replace its hooks afterwards. With none installed a neutral answer is
// given: an 800 by 600 screen, state 0, no elapsed time, empty names, IME owner -1. The lambdas
// hold a plain pointer to this root, so the manager must not call them once the root is gone.
void CInterfaceRoot::BindBoxHooks(CMessageBoxManager* manager)
{
    if (manager == nullptr)
        return;
    manager->screenWidth = [this] { return screenWidth ? screenWidth() : 800; };
    manager->screenHeight = [this] { return screenHeight ? screenHeight() : 600; };
    manager->gameState = [this] { return gameState ? gameState() : 0; };
    manager->frameSeconds = [this] { return frameSeconds ? frameSeconds() : 0.0f; };
    manager->mirrorPoint = [this](int* x, int* y) {
        if (mirrorPoint)
            mirrorPoint(x, y);
    };
    manager->bringToFront = [this](int type) { BringWindowToFront(type); };
    manager->frontWindow = [this] { return GetFrontWindow(); };
    manager->send = [this](const AnswerMessage& message) {
        // An empty body is passed as a null pointer with size 0, because data() of an empty
        // container need not be null.
        const void* body = message.body.empty() ? nullptr : message.body.data();
        switch (message.socket) {
        case AnswerSocket::Field:
            return writeFieldMessage ? writeFieldMessage(message.type, body, message.body.size()) : 0;
        case AnswerSocket::Im:
            return writeImMessage ? writeImMessage(message.type, body, message.body.size()) : 0;
        case AnswerSocket::Voice:
            return sendVoiceData ? sendVoiceData(message.type, body, message.body.size()) : 0;
        }
        // Reached only for a socket value outside the three cases; it gives the same 0 as a socket
        // whose hook is not installed.
        return 0;
    };
    manager->editMessage = [this](uint32_t message, uintptr_t wParam, intptr_t lParam) {
        return editMessage ? editMessage(message, wParam, lParam) : std::string();
    };
    manager->setEditText = [this](const std::string& text) {
        if (setEditText)
            setEditText(text);
    };
    manager->clearImeComposition = [this] {
        if (clearImeComposition)
            clearImeComposition();
    };
    manager->setTextInputActive = [this](int active) {
        if (setTextInputActive)
            setTextInputActive(active);
    };
    manager->perform = [this](const AnswerCallRecord& call) { PerformAnswerCall(call); };
    manager->setImeOwner = [this](int owner) {
        if (setImeOwner)
            setImeOwner(owner);
    };
    manager->imeOwner = [this] { return imeOwner ? imeOwner() : -1; };
    manager->whisperPartner = [this] { return whisperPartner ? whisperPartner() : std::string(); };
    manager->characterNameAt = [this](int x, int y) { return characterNameAt ? characterNameAt(x, y) : std::string(); };
    manager->ownNameNear = [this](int x, int y) { return ownNameNear ? ownNameNear(x, y) : std::string(); };
    manager->drawImeCandidates = [this](int x, int y) {
        if (drawImeCandidates)
            drawImeCandidates(x, y);
    };
    manager->fillFacts = [this](AnswerFacts& facts) {
        if (fillAnswerFacts)
            fillAnswerFacts(facts);
    };
    manager->print = [this](const AnswerLine& line) {
        if (printLine)
            printLine(line.text.c_str(), line.colour, line.lineKind);
    };
}

// Carries out what an answered box asks for. Calls the root can serve itself are handled in their
// own cases, and the rest go unchanged to performAnswerCall. CloseOwnShop does both, so a new case
// must decide whether the application still needs to hear of the call.
void CInterfaceRoot::PerformAnswerCall(const AnswerCallRecord& call)
{
    // Data word of the hang-up sent to the voice-chat program (no payload).
    constexpr uint32_t kVoiceHangUp = 0x81;
    switch (call.call) {
    case AnswerCall::BlockInputUntilAnswer:
        if (setInputAllowed)
            setInputAllowed(0);
        return;
    case AnswerCall::SetGameState:
        if (setGameState)
            setGameState(int(call.a));
        return;
    case AnswerCall::VoiceHangUp:
        if (sendVoiceData)
            sendVoiceData(kVoiceHangUp, nullptr, 0);
        return;
    case AnswerCall::TextInputOff:
        if (setTextInputActive)
            setTextInputActive(0);
        return;
    case AnswerCall::ResetChatInput:
        if (resetChatInput)
            resetChatInput();
        if (setTextInputActive)
            setTextInputActive(0);
        return;
    case AnswerCall::CloseOwnShop:
        if (performAnswerCall)
            performAnswerCall(call);    // the shop object's closing flag
        // Runs after the application's hook, so the closing flag is already set when the bazaar
        // closes.
        CloseBazaar(0);
        return;
    case AnswerCall::ShopNoticeFlag:
        // 92 answered with cancel keeps the own shop open; 93 closes the shop window.
        if (CPrivateShopWindow* shop = ShopWindow())
            shop->closeRequest = int(call.a);
        return;
    case AnswerCall::ShopConfirm:
        if (visitedShop != nullptr)
            visitedShop->ConfirmTrade(int(call.a));
        return;
    case AnswerCall::ChatFacility:
        // The chat bar's facility question: open building 9999, or wait for it.
        if (mainInterface != nullptr && mainInterface->chatWindow)
            mainInterface->chatWindow->OpenFacilityShortcut();
        return;
    default:
        if (performAnswerCall)
            performAnswerCall(call);
        return;
    }
}

void CInterfaceRoot::SetCurrentBuildingKind(uint8_t kind)
{
    if (windows.setBuildingKind)
        windows.setBuildingKind(kind);
}

// Returns 1 only when the file was read and decoded. On failure the defaults are put in the record
// and written out at once, so the next start finds a file, and the result is 0. The view and craft
// hooks run only for loaded options.
int CInterfaceRoot::LoadOptions()
{
    Trace("LoadOptions");
    if (g_pGameOptions == nullptr)
        return 0;
    std::vector<uint8_t> bytes;
    if (!ReadSettingsFile(optionsPath.c_str(), sizeof(GameOptions), bytes) ||
        !DecodeGameOptions(bytes.data(), bytes.size(), *g_pGameOptions)) {
        ResetOptions();
        SaveOptions();
        return 0;
    }
    const int32_t* words = g_pGameOptions->words;
    // Only the low byte of the word is passed on: a stored 257 would arrive as 1.
    if (setPersonView)
        setPersonView(uint8_t(words[kOptionViewMode]));
    if (applyCraftOptions)
        applyCraftOptions(words[23], words[24], uint8_t(words[26]));
    return 1;
}

void CInterfaceRoot::ResetOptions()
{
    if (g_pGameOptions != nullptr)
        ResetGameOptions(*g_pGameOptions, machineLevel);
}

// Encodes the record into a buffer of sizeof(GameOptions), the same size LoadOptions asks for when
// reading. Returns 0 both when there is no record and when the write fails.
int CInterfaceRoot::SaveOptions()
{
    if (g_pGameOptions == nullptr)
        return 0;
    uint8_t bytes[sizeof(GameOptions)];
    EncodeGameOptions(*g_pGameOptions, bytes);
    return WriteSettingsFile(optionsPath.c_str(), bytes, sizeof bytes) ? 1 : 0;
}

// The settings come from two places: the quick slots are requested by message, and only helpWindow
// is read from the character's file. Returns 1 when that file was read, so 0 does not mean the
// request went unsent.
int CInterfaceRoot::LoadCharacterEnv()
{
    Trace("LoadCharacterEnv");
    // Sent before the checks below, so the request goes out even when the character number is
    // still 0 or there is no record.
    if (writeFieldMessage)
        writeFieldMessage(kQuickSlotRequestType, nullptr, 0);
    const uint32_t unique = ownCharacterUnique ? ownCharacterUnique() : 0;
    if (unique == 0 || g_pCharacterEnv == nullptr)
        return 0;
    const std::string path = characterFolder + CharacterEnvFileName(unique);
    std::vector<uint8_t> bytes;
    int32_t helpWindow = 0;
    if (ReadSettingsFile(path.c_str(), 4, bytes) &&
        DecodeCharacterEnvFile(bytes.data(), bytes.size(), &helpWindow)) {
        g_pCharacterEnv->helpWindow = helpWindow;
        return 1;
    }
    // A missing or unreadable file puts the whole record back to its defaults. Unlike LoadOptions,
    // nothing is written here; the file is first made by SaveCharacterEnv.
    ResetCharacterEnv();
    return 0;
}

void CInterfaceRoot::ResetCharacterEnv()
{
    if (g_pCharacterEnv != nullptr)
        ResetCharacterEnvRecord(*g_pCharacterEnv);
}

// Sends the quick slots by message and writes helpWindow to the character's file. The main
// interface is required because the held numbers are read from its quick slot bar, so this has to
// run before DeleteInGameInterface. With any precondition unmet nothing is sent or written, and
// savedFlag stays as it was.
int CInterfaceRoot::SaveCharacterEnv(int32_t* savedFlag)
{
    Trace("SaveCharacterEnv");
    const uint32_t unique = ownCharacterUnique ? ownCharacterUnique() : 0;
    if (g_pCharacterEnv == nullptr || mainInterface == nullptr || unique == 0)
        return 0;

    // The held numbers are taken from the bar at the moment of saving, with slot i in held[i], and
    // are combined with the record in the message body.
    int32_t held[24] = {};
    for (int i = 0; i < 24; ++i)
        held[i] = mainInterface->quickSlotBar->HeldNumber(i);
    uint8_t body[kQuickSlotSaveBodySize];
    BuildQuickSlotSaveBody(*g_pCharacterEnv, held, body);
    if (writeFieldMessage)
        writeFieldMessage(kQuickSlotSaveType, body, sizeof body);
    // Set before the file is written, so it does not depend on the outcome of that write; the
    // return value tells of the file alone.
    if (savedFlag != nullptr)
        *savedFlag = 1;

    // Four bytes, matching the size LoadCharacterEnv asks for; the path is built the same way in
    // both, so each character number has its own file.
    uint8_t bytes[4];
    EncodeCharacterEnvFile(g_pCharacterEnv->helpWindow, bytes);
    const std::string path = characterFolder + CharacterEnvFileName(unique);
    return WriteSettingsFile(path.c_str(), bytes, sizeof bytes) ? 1 : 0;
}
