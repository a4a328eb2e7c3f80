#include "core/services/UnitChatBalloons.h"
#include "core/app/GameApp.h"
#include "core/hosts/GameAppOccupation.h"
#include "core/hosts/GameAppFormation.h"
#include "core/hosts/GameAppCharacterWindows.h"
#include "core/hosts/GameAppMissionWindow.h"
#include "core/hosts/GameAppInterfaceRootCheck.h"
#include "core/hosts/GameAppMainInterfaceCheck.h"
#include "core/hosts/GameAppBrigade.h"
#include "core/hosts/GameAppMusicPlayer.h"
#include "core/hosts/GameAppShop.h"
#include "core/hosts/GameAppHudStatus.h"
#include "core/hosts/GameAppStore.h"
#include "core/hosts/GameAppFacilities.h"

#include "core/hosts/AppQuestCompletionHost.h"
#include "core/hosts/GameAppLoadingScreen.h"
#include "core/hosts/GameAppWarps.h"
#include "core/hosts/GameAppHandlerHost.h"
#include "core/hosts/GameAppSelectScreen.h"
#include "core/hosts/GameAppHudTargets.h"
#include "core/hosts/GameAppOwnCraftHost.h"
#include "core/hosts/GameAppTutorialHost.h"
#include "core/hosts/GameAppTargetMenu.h"
#include "core/hosts/GameAppVoiceWindow.h"
#include "core/hosts/GameAppAvatarHost.h"
#include "core/hosts/GameAppSceneHooks.h"
#include "core/hosts/GameAppUnitWorld.h"
#include "core/hosts/GameAppEffectCarriers.h"
#include "core/hosts/AppQuestManagerHost.h"
#include "core/services/BannedWordFilter.h"
#include "core/services/ChatTextFilter.h"
#include "core/hosts/GameAppInstallHooks.h"
#include "core/services/ImeState.h"
#include "core/services/KeySettings.h"
#include "core/services/KeyboardInput.h"
#include "core/services/ShaderEffects.h"
#include "core/app/SoakMeter.h"
#include "core/services/SoundHost.h"
#include "core/services/SoundPlacement.h"
#include "core/services/SoundSystem.h"
#include "core/services/TextTexture.h"
#include "frontend/CharacterCreateWindow.h"
#include "frontend/TutorialManager.h"
#include "gamedata/CriticalSectionInfoLock.h"
#include "gamedata/InfoCache.h"
#include "gamedata/QuestManager.h"
#include "gamedata/SocketInfoCacheHost.h"
#include "handlers/ConnectionHandlers.h"
#include "handlers/MessageDispatch.h"
#include "handlers/ServerHandlers.h"
#include "interface/GuildMarkPicture.h"
#include "interface/UiContext.h"
#include "interface/CharacterEnv.h"
#include "interface/GameOptions.h"
#include "interface/FrameAnimationBinding.h"
#include "interface/HudImageCanvas.h"
#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/StatusBar.h"
#include "interface/UiImage.h"
#include "interface/WindowImageCache.h"
#include "interface/SplashImage.h"
#include "interface/SystemMessageSink.h"
#include "net/ErrorCodes.h"
#include "frontend/SelectStageMesh.h"
#include "net/FieldWinSocket.h"
#include "net/IMWinSocket.h"
#include "net/MessageTypes.h"
#include "net/QueuedMessage.h"
#include "units/PlayerAvatar.h"
#include "units/OtherCharacter.h"
#include "units/PlayerShip.h"
#include "world/EffectObject.h"
#include "gamedata/AttackCountdown.h"
#include "gamedata/FormationManager.h"
#include "core/services/GameRules.h"
#include "world/AvatarMeshCache.h"
#include "world/EffectDeviceD3D.h"
#include "world/EffectManager.h"
#include "world/SkillRecordAnswers.h"
#include "world/GameCamera.h"
#include "world/MapLoadThread.h"
#include "world/NodeBase.h"
#include "world/MapObjectMeshCache.h"
#include "world/Scene.h"
#include "world/UnitMeshCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

CGameApp* g_pGameApp = nullptr;
IDirect3DDevice9* g_pD3DDevice = nullptr;

namespace
{
// What the sound system reads of the application.
class CAppSoundHost : public CSoundHost
{
public:
    explicit CAppSoundHost(CGameApp* app) : app_(app) {}

    // The listener is the object the player controls: the avatar while walking, else
    // the own craft, placed by its position, direction and up.
    bool GetListener(float position[3], float world[16]) override
    {
        const float* pose[3] = {};
        if (app_->characterMode && app_->avatar != nullptr)
        {
            pose[0] = app_->avatar->position;
            pose[1] = app_->avatar->direction;
            pose[2] = app_->avatar->up;
        }
        else if (app_->ship != nullptr)
        {
            pose[0] = app_->ship->position.data();
            pose[1] = app_->ship->direction.data();
            pose[2] = app_->ship->up.data();
        }
        else
        {
            return false;
        }
        // A pose without axes still limits the distance; the sound then sits at the
        // listener, as for any pose without inverse.
        if (!BuildPoseMatrix(pose[0], pose[1], pose[2], world))
            std::memset(world, 0, 16 * sizeof(float));
        std::memcpy(position, pose[0], 3 * sizeof(float));
        return true;
    }
    int GetEffectVolume() override
    {
        return g_pGameOptions != nullptr ? g_pGameOptions->words[kOptionEffectVolume] : 0;
    }
    MusicContext GetMusicContext() override
    {
        MusicContext context{};
        context.gameState = app_->gameState;
        // A state being entered already decides whether the character is in play: the map
        // music starts as the game enters the field or the city base from the loading
        // screen.
        const int state = app_->enteringState != 0 ? app_->enteringState : app_->gameState;
        context.characterInPlay = state >= GAMESTATE_FIELD && state <= GAMESTATE_ANIMATION;
        context.mapIndex = app_->ship != nullptr ? app_->ship->mapIndex : 0;
        context.musicLevel = g_pGameOptions != nullptr ? g_pGameOptions->words[kOptionMusicLevel] : 0;
        context.endOfGame = app_->quitRequested;
        return context;
    }
    float GetElapsedTime() override { return app_->elapsedTime; }
    // The sound system's own message box on the main window shows a failed sound device.
    bool ReportSoundError(const char*) override { return false; }

private:
    CGameApp* app_;
};

// The marker square's vertex: position and diffuse colour.
struct MarkerVertex
{
    float x, y, z;
    DWORD colour;
};
static_assert(sizeof(MarkerVertex) == 16, "four marker vertices fill 64 bytes");
constexpr DWORD kMarkerFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
constexpr DWORD kMarkerColour = 0x77FF0000;


template <typename T>
void DeleteAndNull(T*& object)
{
    delete object;
    object = nullptr;
}

template <typename T>
void ReleaseAndNull(T*& object)
{
    if (object != nullptr)
        object->Release();
    object = nullptr;
}
}  // namespace

// ---------------------------------------------------------------------------------------
// Construction

CGameApp::CGameApp()
{
    g_pGameApp = this;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    soakMeter = CSoakMeter::FromEnvironment().release();

    windowTitle = "Quorvan_R";
    windowWidth = 800;
    windowHeight = 600;
    useDepthBuffer = TRUE;
    fieldServerPort = 6003;
    cursorResource = 101;
    iconResource = 102;
    setDeviceCursor = TRUE;

    SocketStartup();
    InitializeCriticalSection(&lock);
    lockAlive = true;

    SetGameState(GAMESTATE_SPLASH);

    shaders = new CShaderEffects;
    tutorial = new CTutorialManager;

    fatalPending = FALSE;
    fatalText[0] = '\0';

    // The voice bridge exists from the start: the chat commands answer "not in a proper
    // state" before the voice-chat program has reported.
    VoiceBridge();

    BindUiContext();
}

void CGameApp::BindUiContext()
{
    // The windows read the device, the shared sprite, the screen and the services through
    // these slots, so they always see the current values.
    g_uiContext.device = &device;
    g_uiContext.sharedSprite = &sprite;
    g_uiContext.backBuffer = &backBufferDesc;
    g_uiContext.mainWindow = &mainWindow;
    g_uiContext.fontFace = fontFace;
    g_uiContext.frameTime = &elapsedTime;
    g_uiContext.mouseMirror = [] {
        return g_pGameApp != nullptr ? g_pGameApp->MouseMirror() : MouseMirrorContext{};
    };
    g_uiContext.sound = &sound;
    g_uiContext.messageSink = &messageSink;
    char folder[256] = {};
    LoadResourcePath(folder, sizeof folder, 4, "");
    g_uiContext.textureFolder = folder;
}

// What the interface root reads of the application: the defaults of the settings follow the
// command line's graphics level, the character requests go out on the field socket, and
// the input pass reads the game state, the pending-request flag (the wait mark's), the
// text-input flag and the screen.
void CGameApp::BindInterfaceRoot()
{
    interfaceRoot->machineLevel = graphicsLevel;
    interfaceRoot->writeFieldMessage = [this](uint16_t type, const void* body, size_t length) {
        return fieldSocket != nullptr ? fieldSocket->WriteMessage(type, body, int(length)) : 0;
    };
    interfaceRoot->gameState = [this] { return gameState; };
    interfaceRoot->inputAllowed = [this] { return int(waitMarkHidden); };
    interfaceRoot->textInputActive = [this] { return textInputActive ? 1 : 0; };
    interfaceRoot->screenHeight = [this] { return int(backBufferDesc.Height); };
    interfaceRoot->screenWidth = [this] { return int(backBufferDesc.Width); };
    interfaceRoot->setGameState = [this](int state) { SetGameState(state); };
    interfaceRoot->setInputAllowed = [this](int allowed) { waitMarkHidden = allowed; };
    interfaceRoot->frameSeconds = [this] { return elapsedTime; };
    interfaceRoot->writeImMessage = [this](uint16_t type, const void* body, size_t length) {
        return imSocket != nullptr ? imSocket->WriteMessage(type, body, int(length)) : 0;
    };
    interfaceRoot->editMessage = [this](uint32_t message, uintptr_t wParam, intptr_t lParam) {
        chatEdit.OnMessage(mainWindow, message, wParam, lParam);
        return std::string(chatEdit.text, strnlen(chatEdit.text, sizeof chatEdit.text));
    };
    interfaceRoot->setEditText = [this](const std::string& text) {
        // The edit's text is the input method's committed text: both change together.
        g_imeState.ClearComposition();
        std::memset(chatEdit.text, 0, sizeof chatEdit.text);
        std::memcpy(chatEdit.text, text.data(), std::min(text.size(), sizeof chatEdit.text - 1));
        chatEdit.length = int(strnlen(chatEdit.text, sizeof chatEdit.text));
        wchar_t wide[sizeof chatEdit.text] = {};
        const int count = MultiByteToWideChar(CP_ACP, 0, chatEdit.text, chatEdit.length, wide,
                                              int(sizeof chatEdit.text) - 1);
        g_imeState.resultText.assign(wide, size_t(count > 0 ? count : 0));
    };
    interfaceRoot->clearImeComposition = [] { g_imeState.ClearComposition(); };
    interfaceRoot->setTextInputActive = [this](int active) { textInputActive = active ? TRUE : FALSE; };
    BindFrameAnimation(*interfaceRoot);
    BindSelectScreen(*this);
    interfaceRoot->resetChatInput = [this] { ResetChatInput(); };
    // The map-name and character-icon caches: numbered pictures of their archives.
    interfaceRoot->makeImageCache = [](const char* archiveName) -> CUiWindow* {
        CWindowImageCache* cache = new CWindowImageCache;
        cache->Open(archiveName);
        return cache;
    };
    interfaceRoot->drawCachedImage = [](CUiWindow* cache, int number, int x, int y, uint32_t colour) {
        CWindowImageCache* images = dynamic_cast<CWindowImageCache*>(cache);
        CUiImage* image = images != nullptr ? images->GetImage(number) : nullptr;
        if (image == nullptr)
            return 0;
        image->colour = colour;
        image->Move(float(x), float(y));
        image->Render();
        return 1;
    };
    interfaceRoot->ownMapIndex = [this] { return ship != nullptr ? int(ship->mapIndex) : 0; };
    // The select screens light their craft with the root's two lights.
    interfaceRoot->setRenderState = [this](uint32_t state, uint32_t value) {
        if (device != nullptr)
            device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(state), value);
    };
    interfaceRoot->setLight = [this](int index, const RootLight& light) {
        static_assert(sizeof(D3DLIGHT9) == sizeof(RootLight), "the root's light is the device's");
        D3DLIGHT9 deviceLight;
        std::memcpy(&deviceLight, &light, sizeof deviceLight);
        if (device != nullptr)
            device->SetLight(DWORD(index), &deviceLight);
    };
    interfaceRoot->lightEnable = [this](int index, int enable) {
        if (device != nullptr)
            device->LightEnable(DWORD(index), enable != 0);
    };
    // Box answers reach the voice-chat program through the same bounded send as every
    // other command.
    interfaceRoot->sendVoiceData = [this](uint32_t dataWord, const void* payload, size_t length) {
        return SendVoiceCommand(dataWord, payload, length);
    };
    interfaceRoot->fillAnswerFacts = [this](AnswerFacts& facts) {
        if (ship == nullptr)
            return;
        const CharacterRecord& own = ship->character;
        facts.clientIndex = own.clientIndex;
        facts.accountNumber = own.accountUniqueNumber;
        facts.ownName.assign(own.name, strnlen(own.name, sizeof own.name));
        facts.characterNumber = own.characterUniqueNumber;
        facts.brigadeNumber = own.guildUniqueNumber;
        facts.bodyCondition = ship->bodyCondition;
    };
    interfaceRoot->printLine = [this](const char* text, uint32_t colour, int lineKind) {
        if (messageSink != nullptr)
            messageSink->AddMessage(text, colour, lineKind, nullptr, 0);
    };
    interfaceRoot->mirrorPoint = [this](int* x, int* y) {
        int32_t mx = *x, my = *y;
        MirrorMousePoint(mx, my, MouseMirror());
        *x = mx;
        *y = my;
    };
    // Message boxes: the input method's candidate list and the open-box flag.
    interfaceRoot->setImeOwner = [](int owner) { g_imeOwner = owner; };
    interfaceRoot->imeOwner = [] { return g_imeOwner; };
    interfaceRoot->drawImeCandidates = [this](int x, int y) { DrawImeCandidates(float(x), float(y)); };
    interfaceRoot->setMessageBoxOpen = [this](int open) { messageBoxOpen = open; };
    interfaceRoot->whisperPartner = [this] {
        if (ship == nullptr || ship->whisperIndex < 0 || ship->whisperIndex >= CPlayerShip::kWhisperPartners)
            return std::string();
        const char* name = ship->whisperPartners[ship->whisperIndex];
        return std::string(name, strnlen(name, CPlayerShip::kWhisperNameSize));
    };
    // The map-name banner's second plate: war mode of the own attack countdown, else the
    // current map's player-versus-player flag.
    interfaceRoot->warMode = [this] {
        return ship != nullptr && ship->attackCountdown != nullptr && ship->attackCountdown->war ? 1 : 0;
    };
    interfaceRoot->pkMap = [this] {
        const MapInfo* map = ship != nullptr && g_pInfoCache != nullptr ? g_pInfoCache->GetMapInfo(ship->mapIndex) : nullptr;
        return map != nullptr && map->pvpPossible != 0 ? 1 : 0;
    };
    // The status bar reads the own craft: level, speed, position, map, channel, gauges.
    g_bindStatusBar = [this](CStatusBar* bar) {
        bar->host.level = [this] { return ship != nullptr ? int(ship->character.level) : 0; };
        bar->host.speed = [this] { return ship != nullptr ? ship->speed : 0.0f; };
        bar->host.position = [this](float* x, float* z, float* height) {
            if (ship == nullptr)
                return;
            *x = ship->position[0];
            *height = ship->position[1];
            *z = ship->position[2];
        };
        bar->host.mapIndex = [this] { return ship != nullptr ? int(ship->mapIndex) : 0; };
        bar->host.mapName = [this] {
            return ship != nullptr && g_pMainInterface != nullptr ? g_pMainInterface->GetMapName(ship->mapIndex)
                                                                  : std::string();
        };
        bar->host.channel = [this] { return ship != nullptr ? int(ship->character.channelIndex) : 0; };
        bar->host.characterMode = [this] { return characterMode ? 1 : 0; };
        // The one warning-hiding flag the craft has: set while an option of code 169 is worn.
        bar->host.hideWarnings = [this] { return ship != nullptr ? ship->paramFlags.hideMissileWarning : 0; };
        bar->host.cityWar = [this] { return ship != nullptr && ship->cityWarFlag == 2 ? 1 : 0; };
        bar->host.pkMap = [this] { return interfaceRoot != nullptr && interfaceRoot->pkMap ? interfaceRoot->pkMap() : 0; };
        bar->host.gauges = [this](float v[10], float* minimumSpeed, float* boosterSpeed) {
            if (ship == nullptr)
                return;
            const CharacterRecord& own = ship->character;
            const float values[10] = {own.hp, float(own.hpMax), own.dp, float(own.dpMax),
                                      ship->boosterRemaining, ship->boosterCapacity,
                                      float(own.sp), float(own.spMax), own.ep, float(own.epMax)};
            std::copy(values, values + 10, v);
            *minimumSpeed = ship->minSpeed;
            *boosterSpeed = ship->boostSpeed;
        };
    };
    // The HUD draws its pictures and texts with Direct3D and reads the frame time here.
    g_hudCanvasFactory = CHudImageCanvas::Make;
    // The select scene's stage meshes and camera go to the device.
    BindSelectSceneDevice();
    BindSystemMenu();
    g_bindMainInterface = [this](CMainInterface* hud) {
        hud->textureFolder = g_uiContext.textureFolder;
        hud->host.elapsed = [] { return UiFrameTime(); };
        hud->host.clearTextInput = [this] { textInputActive = FALSE; };
        hud->host.currentQuest = [] {
            return g_pQuestManager != nullptr ? uint32_t(g_pQuestManager->CurrentQuestNumber()) : 0u;
        };
        hud->host.requestQuestCompletion = [this](int quest) { RequestQuestCompletion(quest); };
        // The own craft's state the main interface's keys and menu read.
        hud->host.isLanded = [this] { return ship != nullptr ? ship->IsLanded() : 1; };
        hud->host.advanceWarpPath = [this] { return ship != nullptr ? ship->AdvanceWarpPath() : 0; };
        hud->host.tutorialRunning = [this] { return tutorial != nullptr && tutorial->IsActive() ? 1 : 0; };
        hud->host.takeTutorialHelpRequest = [this] {
            if (tutorial == nullptr || tutorial->helpPending == 0)
                return 0;
            tutorial->helpPending = 0;
            return 1;
        };
        hud->host.altHeld = [] { return GetKeyState(VK_MENU) < 0 ? 1 : 0; };
        hud->host.cityMap = [this] { return restrictedMap ? 1 : 0; };
        hud->host.administrator = [this] { return ship != nullptr && (ship->rights & 0x180) != 0 ? 1 : 0; };
        hud->host.raceWord = [this] { return ship != nullptr ? ship->character.race : uint16_t(0); };
        hud->host.ownName = [this] {
            if (ship == nullptr)
                return std::string();
            const CharacterRecord& own = ship->character;
            return std::string(own.name, strnlen(own.name, sizeof own.name));
        };
        hud->host.characterMode = [this] { return characterMode ? 1 : 0; };
        hud->host.influenceMatches = [this](uint32_t influence) {
            return ship != nullptr ? InfluenceMatches(ship->influence, influence, 0) : 1;
        };
        hud->host.characterAt = [this](int x, int y, TargetCandidate& out) {
            COtherCharacter* other = scene != nullptr ? scene->FindCharacterAtScreenPoint(x, y) : nullptr;
            if (other == nullptr)
                return false;
            out.name.assign(other->info.name, strnlen(other->info.name, sizeof other->info.name));
            out.brigade = other->guildNumber;
            out.formation = other->formationLink != 0 ? 1 : 0;
            out.characterMode = other->characterMode;
            out.influence = other->info.influence;
            out.shopKind = other->bazaarKind;
            return true;
        };
        // F2: the craft's formation and its own state decide formation flight.
        hud->host.formationFlight = [this](FormationFlightFacts& f) {
            if (ship == nullptr || ship->formation == nullptr)
                return false;
            CFormationManager& formation = *ship->formation;
            f.ownEffectState = ship->effectState;
            f.patternSet = formation.shape != 0 ? 1 : 0;
            f.mode = formation.role;
            f.ownWeaponMode = ship->weaponMode;
            f.ownAGear = ship->IsAGear() ? 1 : 0;
            f.ownAirborne = ship->airborne;
            for (const auto& member : formation.Members())
                if (member->state == 1 && member->unit != nullptr) {
                    // Where the leader flies now, not where it was when it was linked.
                    formation.Host().RefreshUnit(*member->unit);
                    const FormationVector& at = member->unit->position;
                    const float dx = at.x - ship->position[0], dy = at.y - ship->position[1],
                                dz = at.z - ship->position[2];
                    f.leaderFound = 1;
                    f.leaderDistance = std::sqrt(dx * dx + dy * dy + dz * dz);
                    break;
                }
            return true;
        };
        hud->host.startFormationFlight = [this] {
            if (ship != nullptr && ship->formation != nullptr)
                ship->formation->RequestFlightPosition();
        };
        // Interface sounds (boxes, panels) play at the own craft while it exists.
        hud->host.playSound = [this](int number) {
            if (sound != nullptr && ship != nullptr)
                sound->PlaySound(number, ship->position[0], ship->position[1], ship->position[2], 0);
        };
    };
    BindCharacterCreate();
    BindInterfaceHooks();
    BindOwnCraftManoeuvreHooks(*this);
    BindTutorial(*this);
    BindItemTooltip();
    BindHudOverlays();
    BindInventoryWindow();
    BindTradeWindow();
    BindTargetMenuHooks(*this);
    BindVoiceChatWindowHooks(*this);
    BindStatusBarAccount();
    BindHelpWindow();
    BindChatWindow();
    BindCityFrame();
    BindPrivateShops();
    // The shop buildings' windows of each new city frame.
    BindCityFrameShops(*this);
    BindHudStatusOverlays(*this);
    BindHudOverlayHooks(*this);
    BindOccupationHooks(*this);
    // The warehouse and skill shop windows of each new city frame.
    BindCityFrameStore(*this);
    // The goods agency and the supply depot of each new city frame.
    BindCityFrameFacilities(*this);
    // The cash shop, the character window and the player card.
    BindCharacterWindows(*this);
    // The mission window, its objectives and the nation mission's start.
    BindMissionWindow(*this);
    // The formation page and the HUD member list.
    BindFormationWindow(*this);
    // The brigade page's host, its box answers and the own rank in the box facts.
    BindBrigadePage(*this);
    // The music player's host and the answers of its folder prompt and delete question.
    BindMusicPlayer(*this);
    // Last: each new main interface's hooks are checked once all the binders above ran.
    BindMainInterfaceCheck();
}

// The creation window sends its request on the field socket, waits with the wait mark,
// checks names in the system's language and code page with the banned-word filter, and
// draws through its Direct3D canvas.
void CGameApp::BindCharacterCreate()
{
    CharacterCreateServices& create = g_characterCreateServices;
    create.writeFieldMessage = [this](uint16_t type, const void* body, size_t length) {
        return fieldSocket != nullptr ? fieldSocket->WriteMessage(type, body, int(length)) : 0;
    };
    create.setInputReady = [this](int ready) { waitMarkHidden = ready; };
    create.resetChatInput = [this] { ResetChatInput(); };
    create.setGameState = [this](int state) { SetGameState(state); };
    create.killEffectObjects = [this] { KillEffectObjects(); };
    create.accountNumber = [this] { return HandlerHost().App().accountNumber; };
    const uint16_t systemLanguage = GetSystemDefaultLangID();
    create.languageId = [systemLanguage] { return systemLanguage; };
    create.toUtf16 = [](const char* text, std::u16string& units) {
        wchar_t wide[64] = {};
        const int count = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text, -1, wide, 64);
        if (count <= 0)
            return false;
        units.assign(wide, wide + count - 1);
        return true;
    };
    create.bannedWords = [this](char* text) {
        int matches = 0;
        int masked = 0;
        return FilterChatText(text, &matches, &masked) ? matches : 0;
    };
    create.playSound = [this](int number) {
        if (sound != nullptr)
            sound->PlaySound(number, 0.0f, 0.0f, 0.0f, 0);
    };
    create.frameSeconds = [this] { return elapsedTime; };
    create.imeOwner = [] { return g_imeOwner; };
    create.drawImeCandidates = [this](float x, float y) { DrawImeCandidates(x, y); };
    create.mirrorPoint = [this](int* x, int* y) {
        int32_t mx = *x, my = *y;
        MirrorMousePoint(mx, my, MouseMirror());
        *x = mx;
        *y = my;
    };
    CheckHooksBound(create.writeFieldMessage, create.setInputReady, create.resetChatInput, create.setGameState,
                    create.killEffectObjects, create.accountNumber, create.languageId, create.toUtf16,
                    create.bannedWords, create.playSound, create.frameSeconds, create.mirrorPoint, create.imeOwner,
                    create.drawImeCandidates);
    g_characterCreateCanvasFactory = CHudImageCanvas::Make;
}

CGameApp::~CGameApp()
{
    // A start-up that failed after the components existed never reached FinalCleanup.
    ReleaseComponents();
    SocketCleanup();
    DeleteAndNull(shaders);
    DeleteAndNull(tutorial);
    DeleteOutlineFonts();
    DeleteAndNull(handlerHost);
    DeleteAndNull(ownCraftHost);
    DeleteAndNull(avatarHost);
    DeleteVoiceBridge();
    DeleteAndNull(soakMeter);
    if (g_pGameApp == this) {
        g_pGameApp = nullptr;
        // The install hooks capture this application: none may bind a later window.
        ClearInstallHooks();
    }
}

// Only software vertex processing is accepted: every behaviour whose low byte is 0x40 or
// more (hardware, pure hardware, mixed) is refused.
HRESULT CGameApp::ConfirmDevice(D3DCAPS9*, DWORD behavior, D3DFORMAT)
{
    return (behavior & 0xFF) >= 0x40 ? E_FAIL : S_OK;
}

// ---------------------------------------------------------------------------------------
// Start-up

HRESULT CGameApp::OneTimeSceneInit()
{
    // The game always runs full-screen at the preferred resolution.
    if (!SelectFullscreenMode())
        return E_FAIL;
    windowed = FALSE;
    CurrentDevice().windowed = FALSE;
    CTextTexture::SetMemoryDC(textDC);

    textFont = new CTextTexture(fontFace, 9, 4, 0, 1024, 32, 0, 0);

    keyboard = new CKeyboardInput;
    if (FAILED(keyboard->Init(mainWindow)))
    {
        keyboard->Release();
        DeleteAndNull(keyboard);
        MessageBoxA(nullptr, "DirectInput initialization failed. Keyboard has been disabled.",
                    "Quorvan", MB_OK);
    }

    camera = new CGameCamera;
    unitMeshes = new CUnitMeshCache;
    avatarMeshes = new CAvatarMeshCache;
    // The craft makes its name tag in its first InitDeviceObjects, before any character.
    BindOwnNameTagMaker();
    ship = new CPlayerShip;
    AttachItemStoreHost();
    avatar = new CPlayerAvatar;
    avatarHost = new CGameAppAvatarHost(*this);
    avatar->host = avatarHost;
    avatar->ship = ship;
    messageSink = new CSystemMessageSink;

    fieldSocket = new CFieldWinSocket(mainWindow, WM_FIELDSOCKET_EVENT, WM_FIELDSOCKET_NOTIFY);
    imSocket = new CIMWinSocket(mainWindow, WM_IMSOCKET_EVENT, WM_IMSOCKET_NOTIFY);

    g_pGameOptions = new GameOptions{};
    g_pCharacterEnv = new CharacterEnv{};

    interfaceRoot = new CInterfaceRoot;
    // The bindings below chain onto the install hooks: they start from empty hooks, never
    // from an earlier application's.
    ClearInstallHooks();
    BindInterfaceRoot();
    BindLoadingScreen();
    BindWarpWindows();
    CheckInterfaceRootHooks(*interfaceRoot);
    interfaceRoot->LoadOptions();

    effectRoot = new CNodeBase;

    SetTimer(mainWindow, kKeepAliveTimer, 15000, nullptr);
    SetTimer(mainWindow, kBackgroundMoveTimer, 200, nullptr);

    // A missing or empty word list leaves the filter empty; start-up goes on.
    wordFilter = new CBannedWordFilter;
    wordFilter->LoadWordArchive(CKeySettings::Global());

    infoLock = new CCriticalSectionInfoLock(&lock);
    infoHost = new CSocketInfoCacheHost(fieldSocket, imSocket);
    infoHost->createGuildMarkImage = CreateGuildMarkPicture;
    infoHost->isFatalClosing = [this] { return fatalPending != FALSE; };
    infoHost->fatalClose = [this](const char* text) { FatalClose(text); };
    infoHost->reloadMonsterModels = [this](uint32_t number) { CGameAppUnitWorld::ReloadMonsterModels(scene, number); };
    CheckHooksBound(infoHost->createGuildMarkImage, infoHost->isFatalClosing, infoHost->fatalClose,
                    infoHost->reloadMonsterModels);
    InfoRequestQueues queues;
    queues.mapObjectInfoRequests = &mapObjectInfoRequests;
    queues.monsterInfoRequests = &monsterInfoRequests;
    queues.simpleItemInfoRequests = &simpleItemInfoRequests;
    queues.itemInfoRequests = &itemInfoRequests;
    infoCache = new CInfoCache(*infoLock, queues, *infoHost);
    infoCache->Load();

    soundHost = new CAppSoundHost(this);
    sound = new CSoundSystem(soundHost);
    sound->Init(mainWindow);

    scene = new CScene;
    CGameAppUnitWorld::BindSceneDraws(scene);
    BindAvatarSceneDraws(scene);
    CGameAppUnitWorld::BindClient();
    gameapp::BindSceneWorldHooks(scene);
    BindSignBoardDraw(scene);
    // The scene's draws come from the units, the avatar, the timed-item bar and the sign boards.
    const CScene::DrawHooks& draws = scene->drawHooks;
    CheckHooksBound(draws.monsterModel, draws.signBoards, draws.ownCraft, draws.avatar, draws.showsAvatar,
                    draws.characterUnit, draws.avatarSelection, draws.secondWeaponKind, draws.groundTarget);
    scene->InitDeviceObjects();
    return S_OK;
}

// ---------------------------------------------------------------------------------------
// Device lifecycle

HRESULT CGameApp::InitDeviceObjects()
{
    g_pD3DDevice = device;
    ShowSplashImage(2, 2.0f, 0);

    effects = new CEffectManager;
    effects->device = new CD3DEffectDevice(device, effects);
    if (scene != nullptr)
        static_cast<CD3DEffectDevice*>(effects->device)->sceneThirdLight = &scene->lights[2];
    static_cast<CD3DEffectDevice*>(effects->device)->translucentStates = [](int alpha) {
        if (g_pD3DApp != nullptr)
            g_pD3DApp->SetAlphaBlendStates(static_cast<BYTE>(alpha));
    };
    static_cast<CD3DEffectDevice*>(effects->device)->mapObjectRay = [](const D3DXMATRIX& pick, const D3DXVECTOR3& eye) {
        if (g_pScene == nullptr || g_pScene->mapObjectMeshes == nullptr)
            return 10000.0f;
        return g_pScene->mapObjectMeshes->IntersectRayAll(pick, eye).distance;
    };
    effects->effectRoot = effectRoot;
    {
        char folder[MAX_PATH] = {};
        LoadResourcePath(folder, sizeof folder, 5, "");
        effects->effectFolder = folder;
    }
    gameapp::RegisterEffectCarriers(effects, &CGameAppUnitWorld::WalkUnitEffects);
    gameapp::BindEffectHooks();
    gameapp::BindCockpitHooks(effects->device);
    effects->InitDeviceObjects();
    // Skill effects read their item records from the game-info cache.
    AnswerSkillRecordsFrom([](int32_t item) -> const ItemInfo* {
        return g_pInfoCache != nullptr ? g_pInfoCache->GetItemInfo(static_cast<uint32_t>(item)) : nullptr;
    });

    if (textFont != nullptr)
    {
        textFont->InitDeviceObjects(device);
    }
    if (unitMeshes != nullptr)
        unitMeshes->InitDeviceObjects();
    if (avatarMeshes != nullptr)
        avatarMeshes->InitDeviceObjects();
    if (ship != nullptr)
        ship->InitDeviceObjects();
    AttachFormationHost();
    if (avatar != nullptr)
        avatar->InitDeviceObjects();
    if (interfaceRoot != nullptr)
        interfaceRoot->CreateSelectScreen();
    if (messageSink != nullptr)
        messageSink->InitDeviceObjects();
    questHost = new CAppQuestManagerHost(*this);
    quests = new CQuestManager(questHost);

    if (interfaceRoot != nullptr)
        interfaceRoot->InitDeviceObjects();

    if (device != nullptr)
        device->ShowCursor(FALSE);

    const HRESULT connected = ConnectServers();
    if (FAILED(connected))
        return connected;

    if (shaders != nullptr)
        shaders->InitDeviceObjects();
    if (tutorial != nullptr && tutorial->IsActive())
        tutorial->InitDeviceObjects();

    for (CTextTexture*& font : outlineFonts)
    {
        if (font == nullptr)
            font = new CTextTexture(fontFace, 9, 4, 1, 1024, 32, 0, 0);
        font->InitDeviceObjects(device);
    }
    return S_OK;
}

// Both servers, field first; the IM server is not tried when the field server fails.
HRESULT CGameApp::ConnectServers()
{
    if (fieldSocket == nullptr || !fieldSocket->Connect(fieldServerAddress, fieldServerPort))
    {
        FatalClose(kFieldConnectFailedText);
        return E_FAIL;
    }
    if (imSocket == nullptr || !imSocket->Connect(imServerAddress, imServerPort))
    {
        FatalClose(kImConnectFailedText);
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CGameApp::RestoreDeviceObjects()
{
    if (sprite == nullptr && device != nullptr)
        D3DXCreateSprite(device, &sprite);
    if (splash != nullptr)
        splash->RestoreDeviceObjects();
    if (scene != nullptr)
        scene->SetupLights();

    if (markerQuad == nullptr)
    {
        if (device == nullptr ||
            FAILED(device->CreateVertexBuffer(4 * sizeof(MarkerVertex), 0, kMarkerFvf,
                                              D3DPOOL_MANAGED, &markerQuad, nullptr)))
        {
            markerQuad = nullptr;
            return E_FAIL;
        }
        MarkerVertex* vertices = nullptr;
        if (SUCCEEDED(markerQuad->Lock(0, 0, reinterpret_cast<void**>(&vertices), 0)))
        {
            vertices[0] = {-1.5f, -1.5f, 0.0f, kMarkerColour};
            vertices[1] = {-1.5f, 1.5f, 0.0f, kMarkerColour};
            vertices[2] = {1.5f, -1.5f, 0.0f, kMarkerColour};
            vertices[3] = {1.5f, 1.5f, 0.0f, kMarkerColour};
            markerQuad->Unlock();
        }
    }

    if (effects != nullptr)
        effects->RestoreDeviceObjects();
    if (scene != nullptr)
        scene->RestoreDeviceObjects();
    if (chatBalloons)
        chatBalloons->RestoreDeviceObjects();

    if (textFont != nullptr)
    {
        textFont->RestoreDeviceObjects();
    }
    if (unitMeshes != nullptr)
        unitMeshes->RestoreDeviceObjects();
    if (avatarMeshes != nullptr)
        avatarMeshes->RestoreDeviceObjects();
    if (ship != nullptr)
        ship->RestoreDeviceObjects();
    if (avatar != nullptr)
        avatar->RestoreDeviceObjects();
    RestoreStateInterface();
    if (messageSink != nullptr)
        messageSink->RestoreDeviceObjects();

    if (infoCache != nullptr)
    {
        infoCache->RestoreGuildMarks();
    }
    if (interfaceRoot != nullptr)
    {
        interfaceRoot->RestoreDeviceObjects();
        interfaceRoot->fade.RestoreDeviceObjects();
    }
    objectsRestored = TRUE;

    if (shaders != nullptr)
        shaders->RestoreDeviceObjects();
    if (tutorial != nullptr && tutorial->IsActive())
        tutorial->RestoreDeviceObjects();
    for (CTextTexture* font : outlineFonts)
        if (font != nullptr)
            font->RestoreDeviceObjects();
    return S_OK;
}

// The screens of the current state get their device objects back.
void CGameApp::RestoreStateInterface()
{
    if (interfaceRoot == nullptr)
        return;
    if (gameState == GAMESTATE_SELECT || gameState == GAMESTATE_CREATE)
    {
        interfaceRoot->RestoreSelectScreen();
    }
    else if (gameState >= GAMESTATE_FIELD && gameState <= GAMESTATE_ANIMATION)
    {
        interfaceRoot->RestoreInGameInterface();
        interfaceRoot->RestoreCityFrame();
        if (gameState == GAMESTATE_ANIMATION)
            interfaceRoot->RestoreFrameAnimation();
    }
}

HRESULT CGameApp::InvalidateDeviceObjects()
{
    if (splash != nullptr)
        splash->InvalidateDeviceObjects();

    // A device reset never overlaps a map load. Only a thread that really started is
    // waited for: `started` is never set for one that could not start.
    while (mapLoader != nullptr && mapLoader->IsStarted())
        Sleep(500);

    if (textFont != nullptr)
    {
        textFont->InvalidateDeviceObjects();
    }
    if (unitMeshes != nullptr)
        unitMeshes->InvalidateDeviceObjects();
    if (avatarMeshes != nullptr)
        avatarMeshes->InvalidateDeviceObjects();
    if (ship != nullptr)
        ship->InvalidateDeviceObjects();
    if (avatar != nullptr)
        avatar->InvalidateDeviceObjects();
    if (avatarHost != nullptr)
        avatarHost->InvalidateDeviceObjects();
    if (messageSink != nullptr)
        messageSink->InvalidateDeviceObjects();

    ReleaseAndNull(markerQuad);

    if (effects != nullptr)
        effects->InvalidateDeviceObjects();
    if (scene != nullptr)
        scene->InvalidateDeviceObjects();
    if (chatBalloons)
        chatBalloons->InvalidateDeviceObjects();
    objectsRestored = FALSE;
    if (interfaceRoot != nullptr)
    {
        interfaceRoot->InvalidateDeviceObjects();
        interfaceRoot->fade.InvalidateDeviceObjects();
    }

    if (infoCache != nullptr)
    {
        infoCache->InvalidateGuildMarks();
    }
    ReleaseAndNull(sprite);

    if (shaders != nullptr)
        shaders->InvalidateDeviceObjects();
    if (tutorial != nullptr && tutorial->IsActive())
        tutorial->InvalidateDeviceObjects();
    for (CTextTexture* font : outlineFonts)
        if (font != nullptr)
            font->InvalidateDeviceObjects();
    return S_OK;
}

HRESULT CGameApp::DeleteDeviceObjects()
{
    if (!characterEnvSaved && interfaceRoot != nullptr)
        interfaceRoot->SaveCharacterEnv(&characterEnvSaved);

    if (splash != nullptr)
    {
        splash->DeleteDeviceObjects();
        DeleteAndNull(splash);
    }

    if (textFont != nullptr)
    {
        textFont->DeleteDeviceObjects();
    }
    if (unitMeshes != nullptr)
        unitMeshes->DeleteDeviceObjects();
    if (avatarMeshes != nullptr)
        avatarMeshes->DeleteDeviceObjects();
    if (avatar != nullptr)
        avatar->DeleteDeviceObjects();
    if (ship != nullptr)
        ship->DeleteDeviceObjects();

    if (scene != nullptr)
    {
        scene->DeleteDeviceObjects();
        DeleteAndNull(scene);
    }
    if (messageSink != nullptr)
        messageSink->DeleteDeviceObjects();

    // The voice-chat program ends with the client's device side.
    ShutDownVoiceProgram();

    if (interfaceRoot != nullptr)
    {
        interfaceRoot->fade.DeleteDeviceObjects();
        interfaceRoot->DeleteDeviceObjects();
        DeleteAndNull(interfaceRoot);
    }
    if (effects != nullptr)
    {
        effects->DeleteDeviceObjects();
        IEffectDevice* effectDevice = effects->device;
        DeleteAndNull(effects);
        delete effectDevice;
    }
    if (sound != nullptr)
    {
        sound->Release();
        DeleteAndNull(sound);
    }

    if (shaders != nullptr)
        shaders->DeleteDeviceObjects();
    if (tutorial != nullptr && tutorial->IsActive())
        tutorial->DeleteDeviceObjects();
    DeleteOutlineFonts();
    // The own craft's shadow buffer is made on first use; it goes with the device, not with
    // the host (which outlives the device), and the next device gets a new one.
    if (ownCraftHost != nullptr)
        ownCraftHost->ReleaseShadowQuad();
    return S_OK;
}

void CGameApp::DeleteOutlineFonts()
{
    for (CTextTexture*& font : outlineFonts)
    {
        if (font == nullptr)
            continue;
        font->DeleteDeviceObjects();
        font->Destroy();
        DeleteAndNull(font);
    }
}

// ---------------------------------------------------------------------------------------
// Shutdown

HRESULT CGameApp::FinalCleanup()
{
    ReleaseComponents();
    return S_OK;
}

// Deletes every component that still exists, in the shutdown order; safe to run twice.
void CGameApp::ReleaseComponents()
{
    if (textFont != nullptr)
    {
        textFont->Destroy();
        DeleteAndNull(textFont);
    }
    if (keyboard != nullptr)
    {
        keyboard->Release();
        DeleteAndNull(keyboard);
    }
    DeleteAndNull(camera);
    DeleteAndNull(messageSink);

    if (fieldSocket != nullptr)
    {
        fieldSocket->Close(0);
        DeleteAndNull(fieldSocket);
    }
    if (imSocket != nullptr)
    {
        imSocket->Close(0);
        DeleteAndNull(imSocket);
    }

    // Its destructor lets a running thread finish, so nothing uses the lock afterwards.
    DeleteAndNull(mapLoader);

    // The cache locks through the critical section: it is saved and deleted while the
    // section still exists.
    if (infoCache != nullptr)
    {
        infoCache->Save();
        DeleteAndNull(infoCache);
    }
    DeleteAndNull(infoHost);
    DeleteAndNull(infoLock);

    if (lockAlive)
    {
        DeleteCriticalSection(&lock);
        lockAlive = false;
    }

    DeleteAndNull(avatar);
    if (effects != nullptr)
    {
        effects->DeleteDeviceObjects();
        IEffectDevice* effectDevice = effects->device;
        DeleteAndNull(effects);
        delete effectDevice;
    }
    if (effectRoot != nullptr)
    {
        DeleteAndNull(effectRoot);
    }

    if (mainWindow != nullptr)
    {
        KillTimer(mainWindow, kKeepAliveTimer);
        KillTimer(mainWindow, kBackgroundMoveTimer);
    }

    if (g_pGameOptions != nullptr)
    {
        DeleteAndNull(g_pGameOptions);
    }
    if (g_pCharacterEnv != nullptr)
    {
        DeleteAndNull(g_pCharacterEnv);
    }

    DeleteAndNull(interfaceRoot);
    DeleteAndNull(unitMeshes);
    DeleteAndNull(avatarMeshes);
    DeleteAndNull(ship);

    if (wordFilter != nullptr)
    {
        DeleteAndNull(wordFilter);
    }

    ReleaseAndNull(sprite);

    if (sound != nullptr)
    {
        sound->Release();
        DeleteAndNull(sound);
    }
    DeleteAndNull(soundHost);
    if (scene != nullptr)
    {
        scene->DeleteDeviceObjects();
        DeleteAndNull(scene);
    }
    DeleteAndNull(quests);
    DeleteAndNull(questHost);

    if (CTextTexture::GetMemoryDC() == textDC)
        CTextTexture::SetMemoryDC(nullptr);
}

// ---------------------------------------------------------------------------------------
// Fatal endings and helpers

namespace
{
// The main thread and the map-loading thread may both end the game at once; the text is
// replaced whole, one caller at a time. Never deleted, so a late caller is safe too.
SRWLOCK g_fatalTextLock = SRWLOCK_INIT;
const char kFatalBoxTitle[] = "Quorvan Online";
}  // namespace

void CGameApp::FatalClose(const char* text)
{
    AcquireSRWLockExclusive(&g_fatalTextLock);
    // Cut to the buffer: a longer text never runs past it.
    const size_t length = text != nullptr ? strnlen(text, kFatalTextSize - 1) : 0;
    if (length > 0)
        std::memcpy(fatalText, text, length);
    fatalText[length] = '\0';
    fatalPending = TRUE;
    ReleaseSRWLockExclusive(&g_fatalTextLock);
    if (mainWindow != nullptr)
        PostMessageA(mainWindow, WM_CLOSE, 0, 0);
}

void CGameApp::ShowFatalText()
{
    char text[kFatalTextSize];
    AcquireSRWLockShared(&g_fatalTextLock);
    const bool show = fatalPending && fatalText[0] != '\0';
    std::memcpy(text, fatalText, sizeof text);
    ReleaseSRWLockShared(&g_fatalTextLock);
    if (show)
        MessageBoxA(nullptr, text, kFatalBoxTitle, MB_OK);
}

const char* CGameApp::ResourceErrorText(int code)
{
    static const char* const kTexts[] = {
        "Failed to load(standard) the map file. Program will be terminated!",
        "Failed to load(standard) mesh file. Please check the resource!",
        "Failed to initialize texture file. Please check the resource!",
        "Failed to load shuttle's mesh file. Please check the resource!",
        "Failed to initialize shuttle's effect file. Please check the resource!",
        "Error has occured while restoring shuttle's effect file. Program will be terminated.",
        "Failed to initialize weapon texture file. Please check the resource!",
        "Error has occured while restoring weapon vertexbuffer. Program will be terminated.",
    };
    if (code < 0 || code >= static_cast<int>(sizeof kTexts / sizeof kTexts[0]))
        return "";
    return kTexts[code];
}

void CGameApp::FatalResourceError(int code)
{
    FatalClose(ResourceErrorText(code));
}

void CGameApp::LoadResourcePath(char* out, size_t outSize, UINT stringNumber, const char* suffix)
{
    if (out == nullptr || outSize == 0)
        return;
    out[0] = '\0';
    char text[256] = {};
    if (LoadStringA(instance, stringNumber, text, sizeof text) <= 0)
        return;
    std::snprintf(out, outSize, "%s%s", text, suffix != nullptr ? suffix : "");
}

void CGameApp::ShowSplashImage(int imageNumber, float seconds, int skippable)
{
    if (splash != nullptr)
    {
        splash->InvalidateDeviceObjects();
        splash->DeleteDeviceObjects();
        DeleteAndNull(splash);
    }
    splash = new CSplashImage(imageNumber, seconds, skippable);
    splash->InitDeviceObjects();
    splash->RestoreDeviceObjects();
}

void CGameApp::KillEffectObjects()
{
    if (effectRoot == nullptr)
        return;
    for (CNodeBase* child = effectRoot->firstChild; child != nullptr; child = child->next)
        child->alive = 0;
    // The craft outlives the list's objects: its mount slots must not keep the ones the
    // list deletes at its next tick.
    if (ship != nullptr)
        for (CEffectObject*& mount : ship->mountObjects)
            mount = nullptr;
}

void CGameApp::ResetChatInput()
{
    std::memset(chatEdit.text, 0, sizeof chatEdit.text);
    chatEdit.length = 0;
    std::memset(chatInput, 0, sizeof chatInput);
    chatInputLength = 0;
    g_imeState.ClearComposition();
}

float CGameApp::DistanceXZ(const float a[3], const float b[3])
{
    const float dx = a[0] - b[0];
    const float dz = a[2] - b[2];
    return std::sqrt(dx * dx + dz * dz);
}

bool CGameApp::StartMapLoader(CMapLoadThread* loader)
{
    // The previous thread's destructor lets it finish first.
    DeleteAndNull(mapLoader);
    mapLoader = loader;
    if (loader == nullptr || loader->Start(0) == nullptr)
    {
        DeleteAndNull(mapLoader);
        FatalResourceError(0);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Socket notifications and the dispatch of received messages

// Both links go through the handlers' drain loops; every handled type reaches its CGameApp
// member through the dispatch tables (CGameAppHandlerHost::HandleBound).
LRESULT CGameApp::OnFieldSocketNotify(WPARAM wParam)
{
    const LRESULT result = ::OnFieldSocketNotify(HandlerHost(), static_cast<uint32_t>(wParam));
    HandlerHost().SyncOwnCraft();
    return result;
}

LRESULT CGameApp::OnImSocketNotify(WPARAM wParam)
{
    return ::OnImSocketNotify(HandlerHost(), static_cast<uint32_t>(wParam));
}

void CGameApp::OnFieldConnectResult(int code)
{
    Handlers::OnFieldConnectResult(HandlerHost(), code);
}

void CGameApp::OnFieldSocketClosed()
{
    Handlers::OnFieldSocketClosed(HandlerHost());
}

void CGameApp::OnUnknownFieldMessage(const QueuedMessage* message)
{
    if (message != nullptr)
        Handlers::OnUnknownFieldMessage(HandlerHost(), *message);
}

void CGameApp::OnUnknownImMessage(const QueuedMessage* message)
{
    if (message != nullptr)
        Handlers::OnUnknownImMessage(HandlerHost(), *message);
}

void CGameApp::OnError(const uint8_t* body, int length)
{
    Handlers::OnError(HandlerHost(), body, length);
}

void CGameApp::OnImError(const uint8_t* body, int length)
{
    Handlers::OnImError(HandlerHost(), body, length);
}

int CGameApp::FilterChatText(char* text, int* matchCount, int* maskedBytes)
{
    if (wordFilter == nullptr || text == nullptr)
        return 0;
    return ::FilterChatText(*wordFilter, text, matchCount, maskedBytes);
}

int32_t CGameApp::CheckQuestCompletion(int32_t extra)
{
    CAppQuestCompletionHost host(quests, ship);
    return ::CheckQuestCompletion(host, extra);
}

int32_t CGameApp::RequestQuestCompletion(int32_t quest)
{
    CAppQuestCompletionHost host(quests, ship);
    return ::RequestQuestCompletion(host, quest);
}
