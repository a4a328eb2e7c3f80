#pragma once
// The root of the two-dimensional interface: the screens of the game states, the screen
// fade and the options record. The screens themselves come with the interface work; the
// operations the application calls exist and report their steps to the lifecycle trace.
#include "interface/MessageBoxAnswer.h"
#include "interface/ScreenFade.h"
#include "windows/items/PrivateShopWindow.h"
#include "world/Hook.h"
#include "world/LifecycleNode.h"

#include <cstdint>
#include <functional>
#include <string>

class CChannelWindow;
class CCharacterSelectScreen;
class CCityFrame;
class CLoadingScreen;
class CMainInterface;
class CMessageBoxManager;
class CPrivateShopOwnerWindow;
class CPrivateShopVisitorWindow;
class CTargetIndicator;
class CUiWindow;

// A Direct3D light as the device takes it (the same layout, without the Windows header).
struct RootLight {
    int32_t type;               // 1 point, 2 spot, 3 directional
    float diffuse[4];
    float specular[4];
    float ambient[4];
    float position[3];
    float direction[3];
    float range;
    float falloff;
    float attenuation0;
    float attenuation1;
    float attenuation2;
    float theta;
    float phi;
};
static_assert(sizeof(RootLight) == 104, "the device's light record");

class CInterfaceRoot : public CLifecycleNode {
public:
    static constexpr const char* kOptionsFile = "option.sys";

    CInterfaceRoot();
    ~CInterfaceRoot() override;

    // Makes the loading screen and the map-name cache ("mapname.tex"), then the window
    // order. Restore, invalidate and delete pass on to what exists.
    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    // Ticks and draws the windows of the current game state.
    void Tick() override;
    // A running lesson's frame: only the windows its steps work with tick, the main
    // interface's message boxes (the lessons' questions, the stop question of lesson 4)
    // and the root's target indicator (the targeting lessons' lock and marks).
    void TickLessonWindows();
    // The message boxes over the screens that draw no box-keeping window themselves (the
    // start-up splash, the loading screen, the leaving splash): those of the first box
    // manager that holds a box, the front end's, else the in-game interface's.
    void RenderScreenBoxes();
    void Render() override;

    // Reads "option.sys" (exactly 112 bytes) into the options record, clamped, hands the
    // camera its person view and the own craft its words, and returns 1. Any other file
    // (none, another size, a read error) gives the defaults, which are saved: 0.
    int LoadOptions();
    // The defaults for the machine level.
    void ResetOptions();
    // Writes the options record; the old file stays unless the new one is complete. 1 on
    // success.
    int SaveOptions();

    // Asks the field server for the quick-slot rows (always), then reads the character's
    // "%u.env" (exactly 4 bytes) into the help-window word: 1. A missing or damaged file
    // resets the character record: 0; character number 0 leaves the record alone: 0.
    int LoadCharacterEnv();
    // Help window on, quick slots empty.
    void ResetCharacterEnv();

    // The in-game group: made on entering the game, deleted on leaving it.
    void CreateInGameInterface();
    void DeleteInGameInterface();
    bool HasMainInterface() const { return mainInterface != nullptr; }

    void RestoreInGameInterface();
    void InvalidateInGameInterface();
    void CreateSelectScreen();
    void RestoreSelectScreen();
    void InvalidateSelectScreen();
    void DeleteSelectScreen();
    void InitLoadingScreen();
    void RestoreLoadingScreen();
    void InvalidateLoadingScreen();
    void DeleteLoadingScreenObjects();
    void CreateCityFrame();
    void RestoreCityFrame();
    void InvalidateCityFrame();
    void DeleteCityFrame();
    // City frame: the main interface's archive and canvas handed to the frame.
    void SyncCityFrame();
    void CreateChannelWindow();
    void RestoreChannelWindow();
    void InvalidateChannelWindow();
    void DeleteChannelWindow();
    void RestoreFrameAnimation();
    // The kind of the building being entered, kept by the main interface.
    void SetCurrentBuildingKind(uint8_t kind);
    // Puts back the equipment that the inventory's preview replaced.
    void RestorePreviewedEquipment();
    // The city frame, private shop, banner, front-order pass and overlays of states 7, 8.
    void RenderInGameOverlay();
    // The windows of the front order from back to front (states 7 and 8).
    void RenderByFrontOrder();
    // What the front-order pass offers a message to, for one window type.
    int OfferToWindow(int type, uint32_t message, uintptr_t wParam, intptr_t lParam);

    // Gives the main interface's message-box manager what it needs of the root and the
    // application (screen, state, front order, sockets, message sink) and registers it.
    void BindMessageBoxes(CMessageBoxManager* manager);
    // The same hooks for a manager the root does not offer in-game input to (the select
    // screen's own): screen, state, front order, sockets, sink, text edit, answer calls.
    void BindBoxHooks(CMessageBoxManager* manager);
    // Carries out an answer's call: what the root, the application and the voice-chat link
    // do itself, the rest through performAnswerCall.
    void PerformAnswerCall(const AnswerCallRecord& call);

    // Frame animations (game state 10).
    int32_t PlayFrameAnimation(int32_t loadWord, const char* archiveName, const int32_t* target,
                               uint8_t endKind, int skippable);
    void EndFrameAnimation();
    void RunFrameAnimationEndAction(uint8_t endKind, int32_t objectNumber, int32_t parameter);
    // Private shops (game state 8).
    void OpenOwnBazaar(const int32_t skillParameterCodes[4]);
    void OpenVisitedBazaar(const void* itemList, size_t length);
    void CloseBazaarWindow();
    void CloseBazaar(int notifyVisited);
    void RefreshVisitedBazaar();
    // shopKind is the character's shop kind byte (1 sell, 2 buy); 1 when the request went.
    int RequestBazaarItemList(uint16_t clientIndex, uint8_t shopKind, int send);
    // The server goes down in 30 seconds.
    void OnServerShutdownNotice();
    void TickShutdownCountdown();
    // While the main interface exists and a character is in play: sends the quick-slot
    // rows, sets the caller's saved flag and writes "%u.env" (safely). 1 when written.
    int SaveCharacterEnv(int32_t* savedFlag);

    // 2 when the interface consumed the message, 1 when it goes on, 0 when it was dropped
    // because a request awaits the server's answer (only mouse moves pass then).
    int WndProc(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
    // The in-game input pass: the windows by their front order, front first.
    int DispatchByFrontOrder(uint32_t message, uintptr_t wParam, intptr_t lParam);

    // The stacking of the 17 in-game window types (order 16 is the front).
    void InitWindowOrder();
    void BringWindowToFront(int type);
    int GetFrontWindow() const;
    int OrderOf(int type) const;

    static constexpr int kWindowTypes = 17;
    enum WindowType {
        kNoticeImagesWindow = 0,
        kMessageBoxWindow = 1,
        kMainInterfaceWindow = 2,
        kPrivateShopWindow = 3,
        kCityFrameWindow = 4,
        kMissionWindow = 5,
        kMiniMapWindow = 6,
        kMusicPlayerWindow = 7,
        kTimedItemWindow = 8,
        kFaqWindow = 10,
        kVoiceChatWindow = 11,
        kDragIconWindow = 12,
        kTargetMenuWindow = 14,
        kChatButtonsWindow = 15,
        kPanelsWindow = 16,
    };
    struct FrontOrderEntry {
        int type;
        int order;
    };
    struct InputEntry {
        int type;
        int depth;    // 17 - order: 1 is the front
    };
    FrontOrderEntry frontOrder[kWindowTypes] = {};
    InputEntry inputOrder[kWindowTypes] = {};
    int windowOrderMade = 0;
    int interfaceShown = 1;     // 0: only the compact HUD

    // Whether the music player window exists and plays the player's own music (a song it
    // started and has not paused or stopped): state changes then keep that music.
    bool IsOwnMusicPlaying() const;

    // What the settings need of the application, set by it (tests set their own). The
    // hooks of the root name themselves once in the trace when asked for or called unset.
    int machineLevel = 0;                       // the command line's graphics level
    std::string optionsPath = kOptionsFile;
    std::string characterFolder;                // where "%u.env" files live ("" = here)
    CHook<int(uint16_t type, const void* body, size_t length)> writeFieldMessage{"InterfaceRoot.writeFieldMessage"};
    CHook<int(uint16_t type, const void* body, size_t length)> writeImMessage{"InterfaceRoot.writeImMessage"};
    // The application's text edit: passes a message on and returns its text; sets it.
    CHook<std::string(uint32_t message, uintptr_t wParam, intptr_t lParam)> editMessage{"InterfaceRoot.editMessage"};
    CHook<void(const std::string& text)> setEditText{"InterfaceRoot.setEditText"};
    CHook<void()> clearImeComposition{"InterfaceRoot.clearImeComposition"};
    CHook<void(int active)> setTextInputActive{"InterfaceRoot.setTextInputActive"};
    // The input method's candidate list: owner of the list and drawing it at a point.
    CHook<void(int owner)> setImeOwner{"InterfaceRoot.setImeOwner"};
    CHook<int()> imeOwner{"InterfaceRoot.imeOwner"};
    CHook<void(int x, int y)> drawImeCandidates{"InterfaceRoot.drawImeCandidates"};
    // The own character's current whisper partner ("" when none).
    CHook<std::string()> whisperPartner{"InterfaceRoot.whisperPartner"};
    // Names a click beside a name box picks: the character drawn nearest the point (within
    // 50 pixels), and the own name when the own craft is drawn that near ("" when none).
    CHook<std::string(int x, int y)> characterNameAt{"InterfaceRoot.characterNameAt"};
    CHook<std::string(int x, int y)> ownNameNear{"InterfaceRoot.ownNameNear"};
    // CGameApp::messageBoxOpen: 1 while any in-game box is open.
    CHook<void(int open)> setMessageBoxOpen{"InterfaceRoot.setMessageBoxOpen"};
    // The calls of box answers on windows and managers the root does not reach itself.
    CHook<void(const AnswerCallRecord& call)> performAnswerCall{"InterfaceRoot.performAnswerCall"};
    CHook<void()> resetChatInput{"InterfaceRoot.resetChatInput"};
    // The client's facts a box answer reads (the own character and the windows).
    CHook<void(AnswerFacts& facts)> fillAnswerFacts{"InterfaceRoot.fillAnswerFacts"};
    // Puts `perform` in front of the answer calls bound so far: a call it takes (true) goes
    // no further, the others go on to the earlier binding.
    void ChainAnswerCall(std::function<bool(const AnswerCallRecord& call)> perform);
    // Adds `fill` after the answer facts bound so far.
    void ChainAnswerFacts(std::function<void(AnswerFacts& facts)> fill);
    // WM_COPYDATA to the voice-chat program: 1 when delivered.
    CHook<int(uint32_t dataWord, const void* payload, size_t length)> sendVoiceData{"InterfaceRoot.sendVoiceData"};
    CHook<uint32_t()> ownCharacterUnique{"InterfaceRoot.ownCharacterUnique"};
    CHook<void(uint8_t personView)> setPersonView{"InterfaceRoot.setPersonView"};
    // Words 23 and 24 and the low byte of word 26 for the own craft.
    CHook<void(int32_t word23, int32_t word24, uint8_t word26)> applyCraftOptions{"InterfaceRoot.applyCraftOptions"};

    // What the input pass needs of the application and of windows that have no class of
    // their own yet.
    CHook<int()> gameState{"InterfaceRoot.gameState"};
    CHook<int()> inputAllowed{"InterfaceRoot.inputAllowed"};   // 0 while a request awaits its answer
    CHook<void(int allowed)> setInputAllowed{"InterfaceRoot.setInputAllowed"};
    CHook<int()> textInputActive{"InterfaceRoot.textInputActive"};   // a text field has the keyboard
    CHook<int()> screenHeight{"InterfaceRoot.screenHeight"};
    CHook<void(int* x, int* y)> mirrorPoint{"InterfaceRoot.mirrorPoint"};
    CHook<int()> tutorialLesson{"InterfaceRoot.tutorialLesson"};   // -1 while no tutorial runs
    // Every window type of the front order that takes input is offered it by the root
    // itself (the table in OfferToWindow); set, this takes the place of that table for
    // an observer that stands in for the windows. Unset on purpose in the client.
    std::function<int(int type, uint32_t message, uintptr_t wParam, intptr_t lParam)> offerInput;

    // The main interface's windows and operations the root drives, filled by the main
    // interface when it makes its children (and by tests). Unset members take no part.
    struct InGameWindows {
        CMessageBoxManager* messageBoxes = nullptr;
        CUiWindow* noticeImages = nullptr;
        CUiWindow* missionWindow = nullptr;
        CUiWindow* miniMap = nullptr;
        CUiWindow* musicPlayer = nullptr;
        CUiWindow* timedItemBar = nullptr;
        CUiWindow* faqWindow = nullptr;
        CUiWindow* voiceChatWindow = nullptr;
        CUiWindow* targetMenu = nullptr;
        CUiWindow* inventory = nullptr;
        CUiWindow* damageNumbers = nullptr;
        CUiWindow* unitStatusIcons = nullptr;
        CUiWindow* quickSlotBar = nullptr;
        CUiWindow* chatWindow = nullptr;
        CUiWindow* statusBar = nullptr;
        CUiWindow* battleCountdown = nullptr;
        CUiWindow* itemInfo = nullptr;
        CUiWindow* nameTags = nullptr;
        CUiWindow* hitArrows = nullptr;
        // The main interface's shown flag for a window type (7, 10, 11, 14), 0 unset.
        CHook<int(int type)> shown{"InterfaceRoot.windows.shown"};
        CHook<int(uint32_t, uintptr_t, intptr_t)> mainWndProc{"InterfaceRoot.windows.mainWndProc"};
        // The inventory's building-layout input: a private-shop window draws it there.
        CHook<int(uint32_t, uintptr_t, intptr_t)> inventoryCityWndProc{"InterfaceRoot.windows.inventoryCityWndProc"};
        CHook<int(uint32_t, uintptr_t, intptr_t)> dispatchToPanels{"InterfaceRoot.windows.dispatchToPanels"};
        CHook<void()> updatePanels{"InterfaceRoot.windows.updatePanels"};
        CHook<void()> mainTick{"InterfaceRoot.windows.mainTick"};
        CHook<void()> mainRender{"InterfaceRoot.windows.mainRender"};
        CHook<void(int layout)> statusBarRender{"InterfaceRoot.windows.statusBarRender"};   // 0 full, 1 compact, 2 city
        CHook<void()> renderPanels{"InterfaceRoot.windows.renderPanels"};
        CHook<void()> renderHelpOverlay{"InterfaceRoot.windows.renderHelpOverlay"};
        CHook<void()> renderMenuHighlights{"InterfaceRoot.windows.renderMenuHighlights"};
        CHook<void()> renderTextTooltip{"InterfaceRoot.windows.renderTextTooltip"};
        CHook<void()> renderDragIcon{"InterfaceRoot.windows.renderDragIcon"};
        CHook<void()> renderDragPicture{"InterfaceRoot.windows.renderDragPicture"};
        CHook<void()> renderDraggedSlot{"InterfaceRoot.windows.renderDraggedSlot"};
        CHook<void()> renderChatSideButtons{"InterfaceRoot.windows.renderChatSideButtons"};
        CHook<void()> renderWhisperWindows{"InterfaceRoot.windows.renderWhisperWindows"};
        CHook<void()> renderMissionObjectives{"InterfaceRoot.windows.renderMissionObjectives"};
        // The tutorial's highlight, then its overlay (drawn only while a tutorial runs).
        CHook<void()> renderTutorial{"InterfaceRoot.windows.renderTutorial"};
        // Both panels closed when the interface hides.
        CHook<void()> closePanels{"InterfaceRoot.windows.closePanels"};
        CHook<void()> closeAllPanels{"InterfaceRoot.windows.closeAllPanels"};
        CHook<void(uint8_t kind)> setBuildingKind{"InterfaceRoot.windows.setBuildingKind"};
        CHook<void()> clearVoicePartner{"InterfaceRoot.windows.clearVoicePartner"};
        CHook<int()> tradeInProgress{"InterfaceRoot.windows.tradeInProgress"};
        CHook<int()> voiceChatShown{"InterfaceRoot.windows.voiceChatShown"};
    } windows;

    // What the root needs of the application, the own craft and the other subsystems.
    CHook<void(int state)> setGameState{"InterfaceRoot.setGameState"};
    CHook<float()> frameSeconds{"InterfaceRoot.frameSeconds"};
    CHook<int()> screenWidth{"InterfaceRoot.screenWidth"};
    CHook<int()> tutorialShowsInterface{"InterfaceRoot.tutorialShowsInterface"};   // the tutorial's show-interface flag
    CHook<void(int flag)> setChatMode{"InterfaceRoot.setChatMode"};
    CHook<void()> pickUpNearbyItems{"InterfaceRoot.pickUpNearbyItems"};
    CHook<int()> ownCraftHelpless{"InterfaceRoot.ownCraftHelpless"};
    CHook<int(int enabled)> drawCursor{"InterfaceRoot.drawCursor"};   // the mouse cursor (target indicator)
    // The device: render states, lights.
    CHook<void(uint32_t state, uint32_t value)> setRenderState{"InterfaceRoot.setRenderState"};
    CHook<void(int index, const RootLight& light)> setLight{"InterfaceRoot.setLight"};
    CHook<void(int index, int enable)> lightEnable{"InterfaceRoot.lightEnable"};
    // Numbered image caches ("mapname.tex", "charicon.tex") are Direct3D objects the
    // application makes; the root owns them as windows and draws through drawCachedImage
    // (1 when the picture exists).
    CHook<CUiWindow*(const char* archiveName)> makeImageCache{"InterfaceRoot.makeImageCache"};
    CHook<int(CUiWindow* cache, int number, int x, int y, uint32_t colour)> drawCachedImage{
        "InterfaceRoot.drawCachedImage"};
    CHook<int()> ownMapIndex{"InterfaceRoot.ownMapIndex"};
    CHook<int()> warMode{"InterfaceRoot.warMode"};
    CHook<int()> pkMap{"InterfaceRoot.pkMap"};
    // Equipment preview: the nine saved unique numbers and the re-apply.
    CHook<int()> previewRestorePending{"InterfaceRoot.previewRestorePending"};
    CHook<uint64_t(int position)> previewSavedUnique{"InterfaceRoot.previewSavedUnique"};
    CHook<void(int position, uint64_t unique)> reapplyEquipment{"InterfaceRoot.reapplyEquipment"};
    CHook<void()> clearPreview{"InterfaceRoot.clearPreview"};
    // The owned item's colour value and the own craft's armour colour (position 5).
    CHook<uint32_t(uint64_t unique)> itemColourValue{"InterfaceRoot.itemColourValue"};
    CHook<void(uint32_t colour)> setArmourColour{"InterfaceRoot.setArmourColour"};
    // Frame animations: the animation object (made by the application; Direct3D).
    struct FrameAnimationHooks {
        CHook<int(const char* archiveName)> load{"InterfaceRoot.animation.load"};   // 0 on success
        CHook<int()> init{"InterfaceRoot.animation.init"};                          // 0 on success
        CHook<int(float elapsed)> advance{"InterfaceRoot.animation.advance"};       // 0 when finished
        CHook<int(uint32_t, uintptr_t, intptr_t)> wndProc{"InterfaceRoot.animation.wndProc"};
        CHook<void()> render{"InterfaceRoot.animation.render"};
        // A lost device: the current picture's device objects go, and come back.
        CHook<void()> invalidate{"InterfaceRoot.animation.invalidate"};
        CHook<void()> restore{"InterfaceRoot.animation.restore"};
        CHook<void()> release{"InterfaceRoot.animation.release"};
        CHook<void()> sendTutorialSkip{"InterfaceRoot.animation.sendTutorialSkip"};
        // After state 14.
        CHook<void(int32_t objectNumber)> requestObjectEvent{"InterfaceRoot.animation.requestObjectEvent"};
        CHook<int()> questManagerExists{"InterfaceRoot.animation.questManagerExists"};
        CHook<void(int32_t quest)> requestQuestStart{"InterfaceRoot.animation.requestQuestStart"};
    } animation;
    struct FrameAnimationState {
        int playing = 0;
        int32_t returnState = 0;
        int32_t objectNumber = 0;
        int32_t parameter = -1;
        uint8_t endKind = 0;
        int skippable = 0;
    } frameAnimation;
    // Private shops.
    struct BazaarHooks {
        CHook<int()> ownShopSkillRunning{"InterfaceRoot.bazaar.ownShopSkillRunning"};
        CHook<void()> cancelOwnShopSkill{"InterfaceRoot.bazaar.cancelOwnShopSkill"};
        CHook<void(uint16_t clientIndex)> clearShopTitle{"InterfaceRoot.bazaar.clearShopTitle"};
        CHook<int(uint16_t clientIndex)> characterExists{"InterfaceRoot.bazaar.characterExists"};
        CHook<uint8_t(uint16_t clientIndex)> shopKindOf{"InterfaceRoot.bazaar.shopKindOf"};
        CHook<void()> markShopSkillStopping{"InterfaceRoot.bazaar.markShopSkillStopping"};
    } bazaar;
    // What each new private-shop window reads and asks of the client.
    CPrivateShopWindow::Host shopHost;
    // The private-shop window the root holds (own or visited), null when none.
    CPrivateShopWindow* ShopWindow() const;
    int visitedShopKind = 0;        // 1 sell, 2 buy
    uint16_t visitedShopClient = 0;
    // Shutdown: the application's countdown and the leave flight.
    int shutdownRunning = 0;
    float shutdownSeconds = 0.0f;
    CHook<void(const char* text, uint32_t colour, int lineKind)> printLine{"InterfaceRoot.printLine"};
    CHook<int()> beginLeaveTrack{"InterfaceRoot.beginLeaveTrack"};   // 1 when effect 8000008 could be placed
    CHook<void()> startLeaveFade{"InterfaceRoot.startLeaveFade"};
    CHook<void()> endGameAfterLeave{"InterfaceRoot.endGameAfterLeave"};   // path-end action 5, unit state 1
    CHook<void()> endGameNow{"InterfaceRoot.endGameNow"};                 // what path-end action 5 does
    int shutdownClosed = 0;                         // the windows were closed for it
    CHook<void()> closeOpenBuilding{"InterfaceRoot.closeOpenBuilding"};
    CHook<void()> sendTradeCancel{"InterfaceRoot.sendTradeCancel"};
    CHook<int()> leftPanelIsTrade{"InterfaceRoot.leftPanelIsTrade"};

    CMainInterface* mainInterface = nullptr;
    CTargetIndicator* targetIndicator = nullptr;
    CUiWindow* charIconCache = nullptr;
    CCharacterSelectScreen* selectScreen = nullptr;
    CLoadingScreen* loadingScreen = nullptr;
    CCityFrame* cityFrame = nullptr;
    CChannelWindow* channelWindow = nullptr;
    CUiWindow* mapNameCache = nullptr;
    CPrivateShopOwnerWindow* ownShop = nullptr;
    CPrivateShopVisitorWindow* visitedShop = nullptr;
    RootLight lights[2] = {};
    CHook<void()> cityBackground{"InterfaceRoot.cityBackground"};   // the city frame's band and side strips
    // The two select-screen lights as they start and as every restore resets them.
    void ResetSelectLights();

    CScreenFade fade;
    int32_t informationSwitch = 0;
    // The mouse cursor's kind, written each frame by the own craft's lock-on step (0 plain,
    // 1 steering, 3 to 5 aiming, 11 a skill waits for its target).
    int32_t mouseCursor = 0;

private:
    void TickBanner();
    void TickInGame(int state);
    void TickFrameAnimation();
    void RenderInGame(int state);
    void RenderWindowType(int type);
    void RenderBanner();
    void RenderCity();
    int Shown(int type) const;
    bool TutorialRunning() const;
    int SendShopRequest(uint16_t type, uint16_t clientIndex);
};

extern CInterfaceRoot* g_pInterfaceRoot;
