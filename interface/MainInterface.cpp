/*
 * Builds, runs and tears down the in-game interface, whose main object owns the HUD windows, the
 * archive they load from and the canvas they draw on. InitDeviceObjects opens the archive, makes
 * the canvas, creates the windows in order and last publishes pointers and callbacks in the root's
 * window table; through that table the root calls back into WndProc, Tick and Render. Restore and
 * Invalidate are paired by one flag, and DeleteDeviceObjects invalidates first, clears the table
 * and then frees the windows. Input goes through the main menu buttons, the windows and the hot
 * keys in turn, where 2 means taken and 1 lets the message go on. The side panels' types in left
 * and right, the shown flags and the root's interfaceShown decide which windows take part.
 */
#include "interface/MainInterface.h"

#include "core/services/GameData.h"
#include "frontend/SystemMenu.h"
#include "interface/BattleCountdown.h"
#include "interface/CharacterEnv.h"
#include "interface/DamageNumbers.h"
#include "interface/GameOptions.h"
#include "interface/HelpWindow.h"
#include "interface/HitDirectionArrows.h"
#include "interface/HudCanvas.h"
#include "interface/InterfaceRoot.h"
#include "interface/MessageBoxManager.h"
#include "interface/MiniMap.h"
#include "interface/NoticeImages.h"
#include "interface/NewMissionNotice.h"
#include "interface/StatusBar.h"
#include "interface/TargetIndicator.h"
#include "interface/TimedItemBar.h"
#include "interface/UnitStatusIcons.h"
#include "interface/WeaponGauge.h"
#include "windows/community/ChatWindow.h"
#include "windows/community/CommunityWindow.h"
#include "windows/community/FaqWindow.h"
#include "windows/community/MissionWindow.h"
#include "windows/community/MusicPlayerWindow.h"
#include "windows/community/QuestHelpWindow.h"
#include "windows/community/SignBoardManager.h"
#include "windows/community/TargetMenu.h"
#include "windows/community/UserInfoWindow.h"
#include "windows/community/VoiceChatWindow.h"
#include "windows/items/CharacterInfoWindow.h"
#include "windows/items/CityFrame.h"
#include "windows/items/InventoryWindow.h"
#include "windows/items/ItemInfoWindow.h"
#include "windows/items/QuickSlotBar.h"
#include "windows/items/TradeWindow.h"

#include <cstdio>

// Set by the constructor. The object is owned elsewhere; this pointer does not keep it alive.
CMainInterface* g_pMainInterface = nullptr;

// The canvas exists between InitDeviceObjects and DeleteDeviceObjects, and not at all if the
// archive failed to open, so callers must expect null.
CHudCanvas* MainHudCanvas()
{
    return g_pMainInterface != nullptr ? g_pMainInterface->canvas.get() : nullptr;
}

// Called at the end of the constructor, when the chat window and the quick-slot bar are the only
// child windows that exist.
std::function<void(CMainInterface*)> g_bindMainInterface;
// Called from InitDeviceObjects after the character, inventory and user info windows are made, but
// before the FAQ window, the target menu and the voice chat.
std::function<void(CMainInterface*)> g_bindCharacterWindows;

namespace {

// Win32 values of the key-down, mouse-move and left-button messages.
constexpr uint32_t kKeyDown = 0x0100;
constexpr uint32_t kMouseMove = 0x0200;
constexpr uint32_t kLeftButtonDown = 0x0201;
constexpr uint32_t kLeftButtonUp = 0x0202;

// Full key-down lParams: the scan code sits in bits 16 to 23 above a repeat count of 1, so 0x17
// gives 0x170001. Auto-repeat of a held key sets bit 30 as well, so it does not match and cannot
// toggle a window over and over.
constexpr intptr_t kInventoryKey = 0x170001;   // scan code 0x17
constexpr intptr_t kMissionKey = 0x190001;     // scan code 0x19
constexpr intptr_t kCharacterKey = 0x2F0001;   // scan code 0x2F

// One child of the creation table: made with the main interface as parent, attached to
// the archive and initialised.
template <class T>
void MakeChild(std::unique_ptr<T>& slot, CMainInterface* parent, CGameData* archive, bool init = true)
{
    // Filling the slot destroys a child already in it. With init false the caller binds hooks
    // first and then calls InitDeviceObjects itself, for windows whose initialisation needs those
    // hooks.
    slot = std::make_unique<T>(parent);
    slot->SetArchive(archive);
    if (init)
        slot->InitDeviceObjects();
}

// Runs f on the listed children that exist, in list order. The status bar, message boxes, notice
// images, name tags, item icons and chat window are not in the list, so callers handle them by
// hand.
template <class T>
void Each(T&& f, CMainInterface& m)
{
    // A new window must be added here, or it would miss the restore, invalidate and delete passes.
    // The pointers are read afresh on each call.
    CTracedWindow* const windows[] = {
        m.weaponGauge.get(),  m.communityWindow.get(), m.tradeWindow.get(),     m.inventoryWindow.get(),
        m.systemMenu.get(),   m.characterInfoWindow.get(), m.questHelpWindow.get(), m.quickSlotBar.get(),
        m.miniMap.get(),      m.itemInfoWindow.get(),  m.unitStatusIcons.get(), m.hitDirectionArrows.get(),
        m.newMissionNotice.get(), m.timedItemBar.get(), m.battleCountdown.get(), m.damageNumbers.get(),
        m.musicPlayer.get(),  m.missionWindow.get(),   m.userInfoWindow.get(),  m.faqWindow.get(),
        m.targetMenu.get(),   m.voiceChatWindow.get(), m.signBoardManager.get(), m.helpWindowObject.get(),
    };
    for (CTracedWindow* w : windows)
        if (w != nullptr)
            f(w);
}

} // namespace

CMainInterface::CMainInterface() : CMainInterface(nullptr) {}

CMainInterface::CMainInterface(CNodeBase* parent)
    : CNodeBase(parent), chatWindow(std::make_unique<CChatWindow>(this)),
      quickSlotBar(std::make_unique<CQuickSlotBar>(this))
{
    // Set before the chat is bound and the hook runs, so both can already find this object through
    // the global.
    g_pMainInterface = this;
    left.state = 0;
    right.state = 4;
    BindChatWindow();
    if (g_bindMainInterface)
        g_bindMainInterface(this);
}

CMainInterface::~CMainInterface()
{
    // Another instance may have taken the global since; its pointer must survive this one's end.
    if (g_pMainInterface == this)
        g_pMainInterface = nullptr;
}

// Without a root or its hook the state is 7, the ordinary flight state, so the interface behaves
// as in the field. The root's own fallback is 0 instead.
int CMainInterface::GameState() const
{
    return g_pInterfaceRoot != nullptr && g_pInterfaceRoot->gameState ? g_pInterfaceRoot->gameState() : 7;
}

bool CMainInterface::BuildingOpen() const
{
    const CCityFrame* frame = g_pInterfaceRoot != nullptr ? g_pInterfaceRoot->cityFrame : nullptr;
    return frame != nullptr && frame->buildingOpen != 0;
}

// An unbound clock gives 0, which makes the timers fed from it stand still.
float CMainInterface::ElapsedSeconds() const
{
    return host.elapsed ? host.elapsed() : 0.0f;
}

int CMainInterface::ScreenWidth() const
{
    // 800 by 600 stands in as the screen size while there is no canvas, so layout sums still work.
    return canvas ? canvas->ScreenWidth() : 800;
}

int CMainInterface::ScreenHeight() const
{
    return canvas ? canvas->ScreenHeight() : 600;
}

bool CMainInterface::WindowInputSuspended() const
{
    // The root's target indicator decides (the open field with the window-mouse option off).
    return g_pInterfaceRoot != nullptr && g_pInterfaceRoot->targetIndicator != nullptr &&
           g_pInterfaceRoot->targetIndicator->IsWindowInputSuspended() != 0;
}

// The two 16-bit halves are read as signed: 0xFFFF becomes -1, which keeps a point left of or
// above the window negative instead of 65535. The root's mirror hook may then change the point, so
// hit tests must use the result and not lParam.
void CMainInterface::MousePoint(intptr_t lParam, int* x, int* y)
{
    *x = int(int16_t(lParam & 0xFFFF));
    *y = int(int16_t((lParam >> 16) & 0xFFFF));
    if (g_pInterfaceRoot != nullptr && g_pInterfaceRoot->mirrorPoint)
        g_pInterfaceRoot->mirrorPoint(x, y);
}

// Creates the children in dependency order: archive, canvas, windows, and last the root's table.
// It returns 0 even when the archive could not be opened.
int32_t CMainInterface::InitDeviceObjects()
{
    archive = std::make_unique<CGameData>();
    const std::string path = textureFolder + kArchiveName;
    // On failure the archive pointer is null, the canvas is not made and the children are still
    // created with a null archive. Render then returns at once.
    if (!archive->SetFile(path.c_str(), 0, nullptr, 0, 1))
        archive.reset();
    // Must come before the message boxes, the chat window and the quick-slot bar, which are handed
    // this canvas.
    if (archive && g_hudCanvasFactory)
        canvas = g_hudCanvasFactory(archive.get());
    CGameData* a = archive.get();
    MakeChild(statusBar, this, a);
    MakeMessageBoxes();
    MakeChild(weaponGauge, this, a);
    MakeChild(communityWindow, this, a);
    MakeChild(tradeWindow, this, a);
    BindTradeWindow();
    // Its hooks first: its text fonts are set on the canvas they give it.
    MakeChild(inventoryWindow, this, a, false);
    BindInventoryWindow();
    inventoryWindow->InitDeviceObjects();
    MakeChild(systemMenu, this, a);
    MakeChild(characterInfoWindow, this, a);
    // Its hooks first: its device objects (the numbered image caches) come from them.
    MakeChild(questHelpWindow, this, a, false);
    BindQuestHelpWindow();
    questHelpWindow->InitDeviceObjects();
    // Name tags are optional: the host makes them, and it may return null.
    if (host.makeNameTags) {
        nameTags.reset(host.makeNameTags(this, a));
        if (nameTags)
            nameTags->InitDeviceObjects();
    }
    // The chat window and the quick-slot bar were made with the main interface (lines and
    // the character settings reach them before the device does); the chat draws with the
    // HUD's canvas.
    chatWindow->canvas = canvas.get();
    // A raw pointer to a canvas this object owns; DeleteDeviceObjects has to clear it again.
    quickSlotBar->canvas = canvas.get();
    chatWindow->SetArchive(a);
    chatWindow->InitDeviceObjects();
    quickSlotBar->SetArchive(a);
    quickSlotBar->InitDeviceObjects();
    MakeChild(miniMap, this, a);
    MakeChild(itemInfoWindow, this, a, false);
    MakeItemTooltipChildren();
    MakeChild(unitStatusIcons, this, a);
    MakeChild(hitDirectionArrows, this, a);
    MakeChild(newMissionNotice, this, a);
    MakeChild(timedItemBar, this, a);
    // The countdown gets no archive and no InitDeviceObjects call, which is why
    // DeleteDeviceObjects leaves it out of its delete pass.
    MakeChild(battleCountdown, this, nullptr, false);
    BindBattleCountdown();
    MakeChild(damageNumbers, this, a);
    MakeChild(musicPlayer, this, a);
    // Without loaded options the flag keeps the value it already had.
    if (g_pGameOptions != nullptr)
        musicPlayerShown = g_pGameOptions->words[22];
    // The playlist is there from the start, whether or not the player is shown.
    musicPlayer->ScanMusicDirectory();
    MakeChild(missionWindow, this, a);
    MakeChild(userInfoWindow, this, a);
    // The hook needs the inventory, character and user info windows, so it may not move above
    // their creation.
    if (g_bindCharacterWindows)
        g_bindCharacterWindows(this);
    MakeChild(faqWindow, this, a, false);
    BindFaqWindow();
    faqWindow->InitDeviceObjects();
    MakeChild(targetMenu, this, a);
    BindCommunityWindow();
    MakeChild(voiceChatWindow, this, a);
    BindVoiceChatWindow();
    MakeChild(signBoardManager, this, a);
    // The first map loads before the game interface exists, so its board (if it is a
    // capital's) is made here; later loads make theirs as they load.
    if (signBoardManager->host.currentMap)
        CreateSignBoard(signBoardManager->host.currentMap());
    MakeChild(noticeImages, this, a);
    noticeImages->host.elapsed = [this] { return ElapsedSeconds(); };
    // The mission-failure notice stops the interface's own mission timer.
    noticeImages->host.stopMissionTimer = [this] { missionTimerRunning = 0; };
    noticeImages->host.currentQuest = [this] { return host.currentQuest ? host.currentQuest() : 0u; };
    noticeImages->host.requestQuestCompletion = [this](int quest) {
        if (host.requestQuestCompletion)
            host.requestQuestCompletion(quest);
    };
    // Answers 0 when there is no link. Elsewhere the root treats 1 as the sign that a message was
    // written.
    noticeImages->host.writeFieldMessage = [](uint16_t type, const void* body, size_t length) {
        return g_pInterfaceRoot != nullptr && g_pInterfaceRoot->writeFieldMessage
                   ? g_pInterfaceRoot->writeFieldMessage(type, body, length)
                   : 0;
    };
    right.heightF = left.heightF = 71.0f;
    // Worked out once from the canvas width: 800 gives 699. This is another reason the canvas must
    // exist by now.
    gaugeRightX = float(ScreenWidth() - 101);
    // Last, because the table receives copies of the child pointers: a window created after this
    // call would be missing from it.
    PublishToRoot();
    return 0;
}

// The countdowns run on the frame time, send their done messages through the root's
// links and print into the chat.
void CMainInterface::BindBattleCountdown()
{
    // Capturing this is fine for as long as the countdown lives, since this object owns it.
    battleCountdown->frameSeconds = [this] { return ElapsedSeconds(); };
    battleCountdown->sendField = [](uint16_t type, const void* body, size_t length) {
        return g_pInterfaceRoot != nullptr && g_pInterfaceRoot->writeFieldMessage
                   ? g_pInterfaceRoot->writeFieldMessage(type, body, length)
                   : 0;
    };
    battleCountdown->sendIm = [](uint16_t type, const void* body, size_t length) {
        return g_pInterfaceRoot != nullptr && g_pInterfaceRoot->writeImMessage
                   ? g_pInterfaceRoot->writeImMessage(type, body, length)
                   : 0;
    };
    battleCountdown->print = [](const char* text, uint32_t colour, int lineKind) {
        if (g_pInterfaceRoot != nullptr && g_pInterfaceRoot->printLine)
            g_pInterfaceRoot->printLine(text, colour, lineKind);
    };
}

// The flag lives in the message-box manager while there is one and in frameFlags_ otherwise. Take
// the reference anew each time: one kept across the manager's creation or deletion refers to the
// wrong place, and values are not carried over.
int& CMainInterface::LeftFrameShown()
{
    return messageBoxes ? messageBoxes->leftFrameShown : frameFlags_[0];
}

int& CMainInterface::RightFrameShown()
{
    return messageBoxes ? messageBoxes->rightFrameShown : frameFlags_[1];
}

int& CMainInterface::LeftFrameWide()
{
    return messageBoxes ? messageBoxes->leftFrameWide : frameFlags_[2];
}

// The message-box manager, second of the children. The root gives it what it needs of the
// root and the application; without a root (tests) it reads the main interface's screen,
// state and frame.
void CMainInterface::MakeMessageBoxes()
{
    // Not initialised yet: the hooks, the canvas and the root's binding all have to be in place
    // before InitDeviceObjects at the end.
    MakeChild(messageBoxes, this, archive.get(), false);
    CMessageBoxManager& boxes = *messageBoxes;
    boxes.screenWidth = [this] { return ScreenWidth(); };
    boxes.screenHeight = [this] { return ScreenHeight(); };
    boxes.gameState = [this] { return GameState(); };
    boxes.frameSeconds = [this] { return ElapsedSeconds(); };
    boxes.playSound = [this](int sound) {
        if (host.playSound)
            host.playSound(sound);
    };
    // The side-panel frames follow this interface's panels; their buttons close them.
    boxes.leftPanel = [this] { return CMessageBoxManager::PanelState{left.type, left.height, left.y}; };
    boxes.rightPanel = [this] { return CMessageBoxManager::PanelState{right.type, right.height, right.y}; };
    boxes.openLeftPanel = [this](int open, int type) { OpenLeftPanel(open, type); };
    boxes.openRightPanel = [this](int open, int type) { OpenRightPanel(open, type); };
    // The host's answer wins; without its hook the trade window's own flag is used, and without
    // that window there is no trade.
    boxes.tradeInProgress = [this] {
        return host.tradeInProgress ? host.tradeInProgress() : tradeWindow ? tradeWindow->tradeInProgress : 0;
    };
    // Unbound counts as landed, the same default the menu buttons and the hot keys use.
    boxes.ownCraftLanded = [this] { return host.isLanded ? host.isLanded() : 1; };
    boxes.hideItemTooltip = [this] { HideItemTooltip(); };
    boxes.formationWindowShown = [this] { return host.formationWindowShown ? host.formationWindowShown() : 1; };
    boxes.pickInvitee = [this](std::string& text, int x, int y) {
        return host.pickInvitee && host.pickInvitee(text, x, y);
    };
    // Boxes and the side-panel frames draw with the HUD's canvas over the interface archive.
    boxes.BindCanvas(canvas.get());
    // Comes after the defaults above, so whatever the root binds replaces them, and before the
    // boxes are initialised.
    if (g_pInterfaceRoot != nullptr && g_pInterfaceRoot->mainInterface == this)
        g_pInterfaceRoot->BindMessageBoxes(&boxes);
    boxes.InitDeviceObjects();
}

// The root's in-game passes reach the windows and operations of the main interface through
// its window table.
void CMainInterface::PublishToRoot()
{
    // The root's mainInterface must already be this object when InitDeviceObjects runs; otherwise
    // nothing is published and the in-game passes find an empty table.
    if (g_pInterfaceRoot == nullptr || g_pInterfaceRoot->mainInterface != this)
        return;
    CInterfaceRoot::InGameWindows& w = g_pInterfaceRoot->windows;
    // These pointers do not own their windows. They stay valid until DeleteDeviceObjects, which
    // empties the table before it frees them.
    w.messageBoxes = messageBoxes.get();
    w.noticeImages = noticeImages.get();
    w.missionWindow = missionWindow.get();
    w.miniMap = miniMap.get();
    w.musicPlayer = musicPlayer.get();
    w.timedItemBar = timedItemBar.get();
    w.faqWindow = faqWindow.get();
    w.voiceChatWindow = voiceChatWindow.get();
    w.targetMenu = targetMenu.get();
    w.inventory = inventoryWindow.get();
    // The window is tested at the time of the call, so the callback answers 1 when there is no
    // inventory.
    w.inventoryCityWndProc = [this](uint32_t message, uintptr_t wParam, intptr_t lParam) {
        return inventoryWindow ? inventoryWindow->CityWndProc(message, wParam, lParam) : 1;
    };
    w.damageNumbers = damageNumbers.get();
    w.unitStatusIcons = unitStatusIcons.get();
    w.quickSlotBar = quickSlotBar.get();
    w.statusBar = statusBar.get();
    w.chatWindow = chatWindow.get();
    w.battleCountdown = battleCountdown.get();
    w.itemInfo = itemInfoWindow.get();
    w.hitArrows = hitDirectionArrows.get();
    w.nameTags = nameTags.get();
    // Answers for the windows whose visibility is a flag in this class; other types give 0.
    w.shown = [this](int type) {
        switch (type) {
        case 7: return musicPlayerShown;
        case 10: return faqShown;
        case 11: return voiceChatShown;
        case 14: return targetMenuShown;
        default: return 0;
        }
    };
    w.mainWndProc = [this](uint32_t m, uintptr_t wp, intptr_t lp) { return WndProc(m, wp, lp); };
    w.dispatchToPanels = [this](uint32_t m, uintptr_t wp, intptr_t lp) { return DispatchToPanels(m, wp, lp); };
    w.updatePanels = [this] { UpdatePanels(); };
    w.mainTick = [this] { Tick(); };
    w.mainRender = [this] { Render(); };
    // Layout 1 draws the compact bar and 2 the city bar; any other number falls back to the full
    // one.
    w.statusBarRender = [this](int layout) {
        if (!statusBar)
            return;
        if (layout == 1)
            statusBar->RenderCompact();
        else if (layout == 2)
            statusBar->RenderCity();
        else
            statusBar->Render();
    };
    w.renderPanels = [this] { RenderPanels(); };
    w.renderHelpOverlay = [this] { RenderHelpOverlay(); };
    w.renderMenuHighlights = [this] { RenderMenuHighlights(); };
    w.renderTextTooltip = [this] { RenderTextTooltip(); };
    w.renderDragIcon = [this] { RenderDragIcon(); };
    w.renderDragPicture = [this] { RenderDragPicture(); };
    // Passes each side's current type, so the panel that is open is the one closed. The root calls
    // this when the player hides the interface.
    w.closePanels = [this] {
        OpenRightPanel(0, right.type);
        OpenLeftPanel(0, left.type);
    };
    w.closeAllPanels = [this] { CloseAllPanels(); };
    w.setBuildingKind = [this](uint8_t kind) { buildingKind = kind; };
    // An empty name means no partner. The root does this whenever a window other than voice chat
    // comes to the front.
    w.clearVoicePartner = [this] {
        if (voiceChatWindow)
            voiceChatWindow->partnerName[0] = '\0';
    };
    w.tradeInProgress = [this] { return tradeWindow ? tradeWindow->tradeInProgress : 0; };
    w.voiceChatShown = [this] { return voiceChatShown; };
    w.renderChatSideButtons = [this] {
        if (chatWindow && chatWindow->sideMenuOpen)
            chatWindow->RenderSideButtons();
    };
    w.renderWhisperWindows = [this] {
        if (chatWindow)
            chatWindow->RenderWhisperWindows();
    };
}

int32_t CMainInterface::RestoreDeviceObjects()
{
    // A second call without an invalidate in between does nothing, so device objects are not made
    // twice.
    if (restored)
        return 0;
    // The canvas is restored before the windows that draw with it, and InvalidateDeviceObjects
    // releases it after them.
    if (canvas)
        canvas->RestoreDeviceObjects();
    if (statusBar)
        statusBar->RestoreDeviceObjects();
    if (messageBoxes)
        messageBoxes->RestoreDeviceObjects();
    if (noticeImages)
        noticeImages->RestoreDeviceObjects();
    if (nameTags)
        nameTags->RestoreDeviceObjects();
    if (itemIcons)
        itemIcons->RestoreDeviceObjects();
    if (chatWindow)
        chatWindow->RestoreDeviceObjects();
    // Panel windows restore on their first use (RenderPanels); the rest now.
    Each([this](CTracedWindow* w) {
        // Leaves out the windows behind left panels 1 to 3 and right panels 1 and 2. A new panel
        // type must be added to this test, or it would be restored here and again on first use.
        if (PanelWindow(true, 1) != w && PanelWindow(true, 2) != w && PanelWindow(true, 3) != w &&
            PanelWindow(false, 1) != w && PanelWindow(false, 2) != w)
            w->RestoreDeviceObjects();
    }, *this);
    restored = 1;
    return 0;
}

int32_t CMainInterface::InvalidateDeviceObjects()
{
    if (!restored)
        return 0;
    if (statusBar)
        statusBar->InvalidateDeviceObjects();
    // Reaches the panel windows too, including those that were not opened and so not restored
    // since the last call.
    Each([](CTracedWindow* w) { w->InvalidateDeviceObjects(); }, *this);
    if (messageBoxes)
        messageBoxes->InvalidateDeviceObjects();
    if (noticeImages)
        noticeImages->InvalidateDeviceObjects();
    if (nameTags)
        nameTags->InvalidateDeviceObjects();
    if (itemIcons)
        itemIcons->InvalidateDeviceObjects();
    if (chatWindow)
        chatWindow->InvalidateDeviceObjects();
    // Forgets which panels were restored, so each one is restored again when it is next used.
    panelRestored = 0;
    if (canvas)
        canvas->InvalidateDeviceObjects();
    restored = 0;
    return 0;
}

int32_t CMainInterface::DeleteDeviceObjects()
{
    // Harmless when the objects are already invalidated, because the restored flag stops it. It
    // makes the order invalidate, then delete, hold for callers that skip the first step.
    InvalidateDeviceObjects();
    if (statusBar)
        statusBar->DeleteDeviceObjects();
    Each([](CTracedWindow* w) {
        // The countdown was created without InitDeviceObjects, so it gets no matching delete.
        if (!dynamic_cast<CBattleCountdown*>(w))
            w->DeleteDeviceObjects();
    }, *this);
    if (canvas)
        canvas->DeleteDeviceObjects();
    if (messageBoxes)
        messageBoxes->DeleteDeviceObjects();
    if (noticeImages)
        noticeImages->DeleteDeviceObjects();
    if (nameTags)
        nameTags->DeleteDeviceObjects();
    if (itemIcons)
        itemIcons->DeleteDeviceObjects();
    // The chat window lives on with its lines; only its whisper windows and canvas go.
    if (chatWindow) {
        chatWindow->DeleteDeviceObjects();
        // Both windows outlive the canvas, which is freed a few lines down; without these two
        // lines they would keep dangling pointers to it.
        chatWindow->canvas = nullptr;
        quickSlotBar->canvas = nullptr;
    }
    // Emptied before the windows are freed, so the root's passes find null pointers and unbound
    // callbacks instead of dead windows. A root that serves another main interface keeps its
    // table.
    if (g_pInterfaceRoot != nullptr && g_pInterfaceRoot->mainInterface == this)
        g_pInterfaceRoot->windows = CInterfaceRoot::InGameWindows{};
    // The canvas goes before the windows, so their destructors must not draw or otherwise use it.
    canvas.reset();
    statusBar.reset();
    messageBoxes.reset();
    noticeImages.reset();
    nameTags.reset();
    itemIcons.reset();
    weaponGauge.reset();
    communityWindow.reset();
    tradeWindow.reset();
    inventoryWindow.reset();
    systemMenu.reset();
    characterInfoWindow.reset();
    questHelpWindow.reset();
    miniMap.reset();
    itemInfoWindow.reset();
    unitStatusIcons.reset();
    hitDirectionArrows.reset();
    newMissionNotice.reset();
    timedItemBar.reset();
    battleCountdown.reset();
    damageNumbers.reset();
    musicPlayer.reset();
    missionWindow.reset();
    userInfoWindow.reset();
    faqWindow.reset();
    targetMenu.reset();
    voiceChatWindow.reset();
    signBoardManager.reset();
    helpWindowObject.reset();
    // The archive goes last because the children were given pointers to it. The chat window and
    // the quick-slot bar have no reset here and are used again by the next InitDeviceObjects.
    archive.reset();
    return 0;
}

// Advances the windows by one frame. The help tip and the panels come before the building test and
// so keep running inside a building; what follows it does not.
void CMainInterface::Tick()
{
    const float dt = ElapsedSeconds();
    // The help window's timed tip runs down first.
    if (helpWindowObject)
        helpWindowObject->TickTip(dt);
    UpdatePanels();
    const int state = GameState();
    // The mini map rests in states 8 and 9 even when no building is open.
    if (miniMap && state != 8 && state != 9)
        miniMap->Tick();
    // While a city building is open (the city frame's own state, whatever the building's
    // kind) the rest stands still.
    if ((state == 8 || state == 9) && BuildingOpen())
        return;
    if (musicPlayer && musicPlayerShown == 1)
        musicPlayer->Tick();
    if (messageBoxes)
        messageBoxes->Tick();
    if (statusBar)
        statusBar->Tick();
    if (chatWindow)
        chatWindow->Tick();
    for (CTracedWindow* w : {static_cast<CTracedWindow*>(quickSlotBar.get()),
                             static_cast<CTracedWindow*>(unitStatusIcons.get()),
                             static_cast<CTracedWindow*>(hitDirectionArrows.get())})
        if (w)
            w->Tick();
    // The host's setting wins, then the character's saved one, and with neither the help window is
    // on. Render and WndProc use the same rule, so the window is ticked, drawn and given input
    // together.
    const int helpSetting = host.helpWindowSetting ? host.helpWindowSetting()
                                                   : (g_pCharacterEnv ? g_pCharacterEnv->helpWindow : 1);
    if (helpWindowObject && helpWindow && helpSetting)
        helpWindowObject->Tick();
    if (battleCountdown)
        battleCountdown->Tick();
    if (userInfoWindow && userInfoShown)
        userInfoWindow->Tick();
    if (faqWindow && faqShown)
        faqWindow->Tick();
    if (voiceChatWindow && voiceChatShown)
        voiceChatWindow->Tick();
    if (targetMenu)
        targetMenu->Tick();
    // Left type 2 is the trade, which runs together with the inventory; type 3 is the community
    // window and pauses the inventory. For any other type, even with no panel open, the inventory
    // still ticks.
    if (left.type == 2) {
        if (tradeWindow)
            tradeWindow->Tick();
        if (inventoryWindow)
            inventoryWindow->Tick();
    } else if (left.type == 3) {
        if (communityWindow)
            communityWindow->Tick();
    } else if (inventoryWindow) {
        inventoryWindow->Tick();
    }
    if (systemMenu)
        systemMenu->Tick();
    if (characterInfoWindow && right.type == 1)
        characterInfoWindow->Tick();
    // Highlights blink with a one-second period.
    blinkTimer -= dt;
    // The phase flips every half second. The timer is set to 0.5 rather than added to, so a long
    // frame causes one flip and not several. It also runs without a highlight, but then the phase
    // stays as it is.
    if (blinkTimer < 0.0f) {
        blinkTimer = 0.5f;
        if (missionHighlight || characterHighlight)
            blinkPhase = !blinkPhase;
    }
    if (signBoardManager) {
        signBoardManager->Tick();
        signBoardManager->TickBoard(dt);
    }
}

// Draws the parts that lie outside the root's window order. Later calls draw over earlier ones, so
// the order here is also the stacking order.
void CMainInterface::Render()
{
    if (!canvas)
        return;
    const int w = ScreenWidth(), h = ScreenHeight();
    const int state = GameState();
    if (state == 7 || state == 8) {
        if (chatWindow)
            chatWindow->Render();
        if (questHelpWindow && questHelpShown)
            questHelpWindow->Render();
        // Cleared before the icons are drawn, so the steer-lock icon is gone in the same frame in
        // which free look ends. An unbound hook counts as no free look.
        if (unitStatusIcons && !(unitStatusIcons->host.freeLook && unitStatusIcons->host.freeLook()))
            unitStatusIcons->ClearStatus(CUnitStatusIcons::kSteerLockBit);
        if (hitDirectionArrows)
            hitDirectionArrows->Render();
        if (unitStatusIcons)
            unitStatusIcons->Render();
    }
    if (battleCountdown)
        battleCountdown->Render();
    // The same fallback as in Tick.
    const int helpSetting = host.helpWindowSetting ? host.helpWindowSetting()
                                                   : (g_pCharacterEnv ? g_pCharacterEnv->helpWindow : 1);
    if (helpWindowObject && helpWindow && helpSetting)
        helpWindowObject->Render();
    if (state != 8 && host.altitude) {
        float terrain = 0.0f, scene = 0.0f, height = 0.0f;
        host.altitude(&terrain, &scene, &height);
        RenderAltitudeGauge(terrain, scene, height);
    }
    if (host.renderFormationMembers)
        host.renderFormationMembers();
    for (int k = 0; k < 5; ++k) {
        char name[16];
        // The image name is built from the button index and its state: button 2 in state 1 is
        // "mnbtn21". On an 800 by 600 screen that button is drawn at x 649, y 578.
        std::snprintf(name, sizeof name, "mnbtn%d%d", k, buttonState[k]);
        canvas->DrawImage(name, float(w - 251 + 50 * k), float(h - 22));
    }
    if (userInfoWindow && userInfoShown)
        userInfoWindow->Render();
    if (newMissionNotice && newMissionNoticeShown)
        newMissionNotice->Render();
    // The city has no front-order pass that would draw the panels: the main interface draws
    // the open ones itself there (the weapon gauge belongs to the flight and stays away).
    if (state == 9 && !BuildingOpen())
        RenderOpenPanels();
}

// Gives the menu button under a point, or -1. The buttons are 47 wide and 50 apart: at 800 by 600
// button 0 takes x 549 to 595 and button 1 starts at 599, so 596 to 598 hit nothing. Valid y runs
// from 579 to 595. These sums must stay in step with the drawing in Render.
int CMainInterface::ButtonAt(int x, int y) const
{
    const int w = ScreenWidth(), h = ScreenHeight();
    if (!(y > h - 22 && y < h - 4))
        return -1;
    for (int k = 0; k < 5; ++k)
        if (x >= w - 251 + 50 * k && x < w - 204 + 50 * k)
            return k;
    return -1;
}

void CMainInterface::AllButtonsNormal()
{
    for (int& state : buttonState)
        state = kNormal;
}

// Turns mouse messages into button states. A button works on release, and only if it was pressed
// first and the mouse stayed on it; the mission button works on the press.
int CMainInterface::MainMenuWndProc(uint32_t message, uintptr_t, intptr_t lParam)
{
    // Refreshed before the message filter, so key messages update it too.
    altHeld = host.altHeld ? host.altHeld() : 0;
    if (message != kMouseMove && message != kLeftButtonDown && message != kLeftButtonUp)
        return 1;
    int x = 0, y = 0;
    MousePoint(lParam, &x, &y);
    // While window input is suspended no button is hit: moves clear the hover state and presses
    // pass through to the game.
    const int k = WindowInputSuspended() ? -1 : ButtonAt(x, y);
    switch (message) {
    case kMouseMove:
        // Leaving a pressed button resets it to normal. Coming back gives it the hover state, so a
        // release there no longer counts as a click. A pressed button that is still under the
        // mouse keeps its look.
        for (int i = 0; i < 5; ++i)
            if (i != k)
                buttonState[i] = kNormal;
        if (k >= 0 && buttonState[k] != kPressed)
            buttonState[k] = kHover;
        return 1;
    case kLeftButtonDown: {
        if (k < 0)
            return 1;
        const bool landed = host.isLanded ? host.isLanded() != 0 : true;
        // In flight, in a shop or during a trade the press is used up without effect, so it does
        // not fall through to whatever lies under the button.
        if (!landed || GameState() == 8 || (host.tradeInProgress && host.tradeInProgress()))
            return 2;
        AllButtonsNormal();
        buttonState[k] = kPressed;
        if (k == 3) {
            missionHighlight = 0;
            // The state goes back to normal at once, so the coming release does not find it
            // pressed and does not run OnMainMenuButton as well.
            buttonState[3] = kNormal;
            const int shown = host.missionWindowShown ? host.missionWindowShown() : 0;
            if (host.showMissionWindow)
                host.showMissionWindow(!shown);
        }
        if (k == 1)
            characterHighlight = 0;
        return 2;
    }
    default:   // button up
        if (k >= 0 && GameState() != 8) {
            // The press must have been on this same button. One begun elsewhere leaves the state
            // at normal or hover, and the release just restores the hover look.
            if (buttonState[k] == kPressed) {
                OnMainMenuButton(k);
                AllButtonsNormal();
                buttonState[k] = kHover;
                return 2;
            }
            AllButtonsNormal();
            buttonState[k] = kHover;
        }
        // Reached by a release that completed no button click. The answer stays 1, so the windows
        // after the menu still get the release.
        TargetMenuClick(x, y);
        return 1;
    }
}

// Panel types as used throughout: on the left 1 is the inventory, 2 the trade and 3 the community
// window; on the right 1 is the character window and 2 the system menu.
void CMainInterface::OnMainMenuButton(int button)
{
    switch (button) {
    case 0:
        // The tooltip may belong to an item in this panel, so it is hidden before the panel
        // changes.
        if (left.type == 1)
            HideItemTooltip();
        OpenLeftPanel(1, 1);
        break;
    case 1:
    case 3:
        // The character window opens on its information page (1) or its mission page (3);
        // a window already shown keeps the page the player chose.
        if (right.type != 1 && characterInfoWindow)
            characterInfoWindow->currentPage = button == 3 ? 3 : 0;
        OpenRightPanel(1, 1);
        break;
    case 2:
        OpenLeftPanel(1, 3);
        break;
    case 4:
        OpenRightPanel(1, 2);
        break;
    default:
        break;
    }
}

// Offers a message to the menu buttons, then to the windows one by one, and handles keys last. The
// order is the priority: the first answer of 2 ends it.
int CMainInterface::WndProc(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // Without a root the interface counts as shown.
    const int shown = g_pInterfaceRoot != nullptr ? g_pInterfaceRoot->interfaceShown : 1;
    if (shown && MainMenuWndProc(message, wParam, lParam) == 2)
        return 2;
    const bool suspended = WindowInputSuspended();
    const int helpSetting = host.helpWindowSetting ? host.helpWindowSetting()
                                                   : (g_pCharacterEnv ? g_pCharacterEnv->helpWindow : 1);
    if (helpWindowObject && helpWindow && helpSetting && !suspended) {
        // Kept in a variable because ShowHelpWindow(0) may delete the window before the answer is
        // tested.
        const int answer = helpWindowObject->WndProc(message, wParam, lParam);
        // The window asked to go: it is deleted here, after its own procedure returned.
        if (helpWindowObject->closeRequested)
            ShowHelpWindow(0);
        if (answer == 2)
            return 2;
    }
    if (userInfoWindow && userInfoShown && !suspended && userInfoWindow->WndProc(message, wParam, lParam) == 2)
        return 2;
    // The timed-item bar and the mission notice below take input even while window input is
    // suspended; the help, user info, status bar and quick-slot windows do not.
    if (timedItemBar && timedItemBar->WndProc(message, wParam, lParam) == 2)
        return 2;
    if (newMissionNotice && newMissionNoticeShown && newMissionNotice->WndProc(message, wParam, lParam) == 2)
        return 2;
    if (statusBar && shown && !suspended && statusBar->WndProc(message, wParam, lParam) == 2)
        return 2;
    // The city has no front-order pass: its open panels (the system menu of Escape among
    // them) take the input here, unless a building is open.
    if (GameState() == 9 && !BuildingOpen() && DispatchToPanels(message, wParam, lParam) == 2)
        return 2;
    if (questHelpWindow && questHelpShown && questHelpWindow->WndProc(message, wParam, lParam) == 2)
        return 2;
    // The chat comes before the hot keys, so a key it takes for its text does not also open a
    // window.
    if (chatWindow && chatWindow->WndProc(message, wParam, lParam) == 2)
        return 2;
    if (quickSlotBar && !suspended && quickSlotBar->WndProc(message, wParam, lParam) == 2)
        return 2;
    if (message != kKeyDown)
        return 1;
    // Also a filter for the letter keys below: it answers 2 to block them while typing, trading,
    // in flight or in a tutorial, and 1 to let them through.
    if (OnHotKey(wParam, lParam) == 2)
        return 2;
    const bool typing = g_pInterfaceRoot != nullptr && g_pInterfaceRoot->textInputActive &&
                        g_pInterfaceRoot->textInputActive();
    const bool tutorial = host.tutorialRunning && host.tutorialRunning();
    if (typing || tutorial || !shown)
        return 1;
    if (lParam == kInventoryKey) {
        OpenLeftPanel(1, 1);
    } else if (lParam == kMissionKey) {
        const int open = host.missionWindowShown ? host.missionWindowShown() : 0;
        // Brought to the front before it is shown. In state 9 the key does not open the mission
        // window, but it can still close one that is open.
        if (!open && GameState() != 9 && g_pInterfaceRoot != nullptr)
            g_pInterfaceRoot->BringWindowToFront(CInterfaceRoot::kMissionWindow);
        if (host.showMissionWindow && (open || GameState() != 9))
            host.showMissionWindow(!open);
        missionHighlight = 0;
    } else if (lParam == kCharacterKey) {
        OpenRightPanel(1, 1);
        characterHighlight = 0;
    }
    // The letter keys answer 1 even after they acted, so the message goes on to the windows that
    // follow in the root's order.
    return 1;
}

// Answers 2 for a key that was used or is blocked at present and 1 for one that may go on. The
// tests before the switch are ordered from special to general: Escape in a building and F8 in a
// trade must come before the test that swallows everything during a trade.
int CMainInterface::OnHotKey(uintptr_t key, intptr_t lParam)
{
    enum { kEscape = 0x1B, kF1 = 0x70, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11 };
    const bool typing = g_pInterfaceRoot != nullptr && g_pInterfaceRoot->textInputActive &&
                        g_pInterfaceRoot->textInputActive();
    const bool tutorial = host.tutorialRunning && host.tutorialRunning();
    const bool landed = host.isLanded ? host.isLanded() != 0 : true;
    const bool trade = host.tradeInProgress && host.tradeInProgress();
    // Inside a building (a shop the craft landed in, or one opened in the city) Escape is
    // the city frame's: it leaves the building. This window only hides its tooltips and
    // lets the key go on to the frame, which the root offers it to after this one.
    const bool insideBuilding = GameState() == 8 || (GameState() == 9 && BuildingOpen());
    if (key == kEscape && insideBuilding && !typing && left.type != 2 && !trade) {
        SetTextTooltip(0, 0, nullptr);
        HideItemTooltip();
        return 1;
    }
    // A trade blocks the hot keys, but F8 is the trade's own key: during a trade it asks
    // whether to cancel it rather than doing nothing.
    if (key == kF8 && trade && !typing && GameState() != 8) {
        const int shownNow = g_pInterfaceRoot != nullptr ? g_pInterfaceRoot->interfaceShown : 1;
        if (shownNow && messageBoxes)
            messageBoxes->AddBox("Do you want to cancel the trade?", 20, 0, 0, 0, 0, 0, "");
        return 2;
    }
    // Swallows any key, not just hot keys: during text entry, in a shop or in a trade none of them
    // may reach the letter keys or later windows.
    if (typing || GameState() == 8 || left.type == 2 || trade)
        return 2;
    // The warp path gets Escape first. A nonzero answer means it used the key, and then no window
    // closes.
    if (key == kEscape && host.advanceWarpPath && host.advanceWarpPath() != 0)
        return 2;
    const bool panelKey = key == kF5 || key == kF6 || key == kF7 || key == kF9 || key == kEscape;
    // Panels cannot be opened or closed by key in flight or in a tutorial. Escape is held back
    // too, so it does not bring up the system menu there.
    if (panelKey && (tutorial || !landed))
        return 2;
    if ((key == kF1 || key == kF2 || key == kF3) && tutorial)
        return 2;
    // Compared by lParam because these keys are known by scan code. An open voice chat blocks them
    // as well, unlike the function keys.
    if ((lParam == kInventoryKey || lParam == kCharacterKey || lParam == kMissionKey) &&
        (tutorial || !landed || voiceChatShown))
        return 2;
    const bool cityMap = host.cityMap && host.cityMap();
    // On a city map the mission key is blocked without a message, whereas F3 and F8 below print
    // one.
    if ((key == kF8 && (tutorial || !landed)) || (lParam == kMissionKey && cityMap))
        return 2;
    if ((key == kF3 || key == kF8) && cityMap) {
        if (g_pInterfaceRoot != nullptr && g_pInterfaceRoot->printLine)
            g_pInterfaceRoot->printLine("Cannot be used in the present map.", 0xFFF6, 0);
        return 2;
    }
    const int shown = g_pInterfaceRoot != nullptr ? g_pInterfaceRoot->interfaceShown : 1;
    switch (key) {
    // One press undoes one layer, tried in order: mission window, side panels with the help
    // overlay, new-mission notice, user info, chat side menu, target menu. With the inventory and
    // the user info open, the first press closes the inventory, the second the user info and the
    // third opens the system menu.
    case kEscape:
        SetTextTooltip(0, 0, nullptr);
        HideItemTooltip();
        if (host.missionWindowShown && host.missionWindowShown()) {
            if (host.showMissionWindow)
                host.showMissionWindow(0);
            return 2;
        }
        if (left.type != 0 || right.type != 0 || helpOverlay) {
            if (GameState() != 8)
                OpenLeftPanel(0, left.type);
            // Both sides and the overlay close with the same press.
            OpenRightPanel(0, right.type);
            if (helpOverlay)
                ToggleHelpOverlay();
        } else if (newMissionNoticeShown && (host.helpWindowSetting ? host.helpWindowSetting() : 1) == 1) {
            newMissionNoticeShown = 0;
        } else if (userInfoShown) {
            userInfoShown = 0;
        } else if (chatWindow && chatWindow->sideMenuOpen) {
            chatWindow->sideMenuOpen = 0;
        } else if (targetMenuShown) {
            targetMenuShown = 0;
        } else if (!BuildingOpen()) {
            // Nothing was left to close, so Escape opens the system menu.
            OpenRightPanel(1, 2);
        }
        HideItemTooltip();
        // Escape also releases the steer lock, except when it closed the mission window, which
        // returned earlier.
        if (unitStatusIcons)
            unitStatusIcons->ClearStatus(CUnitStatusIcons::kSteerLockBit);
        return 2;
    case kF1:
        ToggleHelpOverlay();
        return 2;
    case kF2:
        // Works in state 7 alone; in other states the key is still used up.
        if (GameState() == 7)
            AskFormationFlight();
        return 2;
    case kF11:
        // Unlike F1 to F3, this key is not held back by a tutorial.
        CallAdministrator();
        return 2;
    case kF3:
        if (GameState() == 7 && messageBoxes) {
            messageBoxes->AddBox("Enter the unit that you want to duel with.", 42, 0, 0, 0, 0, 0, "");
            targetEntryMode = 1;
        }
        return 2;
    case kF8:
        // The box for the trade partner's name needs a shown interface; while it is hidden the key
        // is used up and nothing opens.
        if (!shown || !messageBoxes)
            return 2;
        if (trade) {
            messageBoxes->AddBox("Do you want to cancel the trade?", 20, 0, 0, 0, 0, 0, "");
        } else if (host.administrator && host.administrator()) {
            if (g_pInterfaceRoot != nullptr && g_pInterfaceRoot->printLine)
                g_pInterfaceRoot->printLine("Unable to trade with Administrator.", 0xFFF6, 0);
        } else {
            messageBoxes->AddBox("Enter the name of the player you want to trade with.", 17, 0, 0, 0, 0, 0, "");
            targetEntryMode = 1;
        }
        return 2;
    case kF5:
        // With the interface hidden the key is used up but opens nothing, so no panel appears
        // unseen. F6, F7 and F9 follow the same rule.
        if (shown) {
            if (left.type == 1)
                HideItemTooltip();
            OpenLeftPanel(1, 1);
        }
        return 2;
    case kF6:
        if (shown) {
            if (right.type == 1)
                HideItemTooltip();
            OpenRightPanel(1, 1);
        }
        return 2;
    case kF7:
        if (shown)
            OpenLeftPanel(1, 3);
        return 2;
    case kF9:
        if (shown)
            OpenRightPanel(1, 2);
        return 2;
    default:
        // Other keys, among them the inventory, mission and character keys that passed the tests
        // above, go back to WndProc.
        return 1;
    }
}
