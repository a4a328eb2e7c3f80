// The interface root's frame: what ticks and what is drawn in each game state.
#include "interface/InterfaceRoot.h"

#include "frontend/CharacterSelectScreen.h"
#include "frontend/LoadingScreen.h"
#include "interface/BlinkColor.h"
#include "interface/HitDirectionArrows.h"
#include "interface/MainInterface.h"
#include "interface/MessageBoxManager.h"
#include "interface/TargetIndicator.h"
#include "windows/community/ChannelWindow.h"
#include "windows/items/CityFrame.h"
#include "windows/items/PrivateShopOwnerWindow.h"
#include "windows/items/PrivateShopVisitorWindow.h"

namespace {

constexpr uint32_t kRenderStateLighting = 137;
constexpr uint32_t kRenderStateAmbient = 139;
constexpr int kArmourPosition = 5;        // the equipment position of the armour

// A null node takes no part, so the frame code can list its windows in order without testing each
// one. The pointers may become null between frames as interface groups are made and deleted.
void TickIf(CNodeBase* node)
{
    if (node != nullptr)
        node->Tick();
}

void RenderIf(CNodeBase* node)
{
    if (node != nullptr)
        node->Render();
}

// Unset is an honest answer for the window table, empty while no in-game interface exists;
// the client checks it, and the root's own hooks, complete where it binds them.
void Run(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

}  // namespace

// Ages the banner that RenderBanner draws in the field, shop and city states. The colour is taken
// from the time before this frame's share is added, so a new banner's first tick gets the colour
// of its starting time.
void CInterfaceRoot::TickBanner()
{
    if (loadingScreen == nullptr || loadingScreen->bannerShown != 1)
        return;
    // The blink colour is already white with the fade's alpha.
    loadingScreen->bannerColor = GetBlinkColor(loadingScreen->bannerTime, 1, 8.0f, 2.0f);
    loadingScreen->bannerTime += frameSeconds ? frameSeconds() : 0.0f;
    // The time goes back to 0 together with the shown flag, so the next showing runs from its
    // start again. At 7.99 seconds a frame of 0.02 gives 8.01 and ends the banner, while exactly
    // 8.0 keeps it for one more frame. With frameSeconds unset the time stands still.
    if (loadingScreen->bannerTime > 8.0f) {
        loadingScreen->bannerTime = 0.0f;
        loadingScreen->bannerShown = 0;
    }
}

void CInterfaceRoot::Tick()
{
    // With no gameState hook the state counts as 0, which has no case, so nothing ticks.
    const int state = gameState ? gameState() : 0;
    switch (state) {
    case 3:
    case 4:
    case 5:
        TickIf(selectScreen);
        break;
    case 6:
        TickIf(loadingScreen);
        break;
    case 7:
    case 8:
        TickInGame(state);
        break;
    // The city does not pass through TickInGame: of that method's steps only the banner, the
    // notice images and mainTick run here, whether or not the interface is shown.
    case 9:
        TickBanner();
        TickIf(windows.noticeImages);
        Run(windows.mainTick);
        TickIf(cityFrame);
        break;
    case 10:
        TickFrameAnimation();
        break;
    case 17:
        TickIf(channelWindow);
        break;
    default:
        break;
    }
}

void CInterfaceRoot::TickLessonWindows()
{
    TickIf(windows.messageBoxes);
    TickIf(targetIndicator);
}

// One frame of states 7 and 8. A pending equipment preview is undone before the panels update,
// then the windows tick, and requests to close a shop and the shutdown countdown come last.
void CInterfaceRoot::TickInGame(int state)
{
    TickBanner();
    RestorePreviewedEquipment();
    Run(windows.updatePanels);
    if (state != 8)
        TickIf(targetIndicator);
    TickIf(windows.damageNumbers);
    TickIf(windows.noticeImages);
    TickIf(windows.missionWindow);
    // The two branches exclude each other. With the interface hidden mainTick does not run, so the
    // windows of the compact HUD are ticked directly, and a window added to that HUD needs its own
    // line here.
    if (interfaceShown) {
        Run(windows.mainTick);
    } else {
        if (setChatMode)
            setChatMode(0);
        TickIf(windows.unitStatusIcons);
        TickIf(windows.quickSlotBar);
        TickIf(windows.chatWindow);
        TickIf(windows.miniMap);
        TickIf(windows.statusBar);
        TickIf(windows.battleCountdown);
        if (Shown(kMusicPlayerWindow) == 1)
            TickIf(windows.musicPlayer);
        if (Shown(kFaqWindow))
            TickIf(windows.faqWindow);
        // The table keeps the arrows as a plain CUiWindow and the cast is not checked, so
        // hitArrows must point to a CHitDirectionArrows or be null. Arrows still counting down are
        // cleared on each hidden frame, so none is left over when the interface is shown again.
        if (auto* arrows = static_cast<CHitDirectionArrows*>(windows.hitArrows))
            for (int i = 0; i < CHitDirectionArrows::kArrows; ++i)
                if (arrows->timers.remaining[i] > 0.0f)
                    arrows->Clear(i);
    }
    // A shop window only sets its closeRequest flag, and the root acts on it here, after the
    // windows above have ticked. One call serves both kinds because the root holds one shop window
    // at a time.
    if ((ownShop != nullptr && ownShop->closeRequest) ||
        (visitedShop != nullptr && visitedShop->closeRequest))
        CloseBazaar(0);
    if (shutdownRunning)
        TickShutdownCountdown();
}

int CInterfaceRoot::Shown(int type) const
{
    // Without the hook each type counts as hidden. The value is passed on unchanged, and callers
    // differ: the music player must give exactly 1, while the other types accept any value but 0.
    return windows.shown ? windows.shown(type) : 0;
}

bool CInterfaceRoot::TutorialRunning() const
{
    // Lesson 0 is a running lesson, so the test is for 0 or more and not for a nonzero number.
    return tutorialLesson && tutorialLesson() >= 0;
}

void CInterfaceRoot::RestorePreviewedEquipment()
{
    const int state = gameState ? gameState() : 0;
    // In state 8 the method leaves before it touches anything, so a pending restore waits for the
    // first tick in another state. TickInGame calls this each frame, and the pending flag keeps
    // the other frames from doing the work.
    if (state == 8 || !previewRestorePending || previewRestorePending() != 1)
        return;
    for (int position = 0; position < 9; ++position) {
        const uint64_t unique = previewSavedUnique ? previewSavedUnique(position) : 0;
        // A saved number of 0 means that there is nothing to put back at this position, so the
        // equipment there stays as it is.
        if (unique == 0)
            continue;
        if (reapplyEquipment)
            reapplyEquipment(position, unique);
        // The armour's colour comes back with it: the colour value's last two digits, 1
        // for a value ending in 00.
        if (position == kArmourPosition && setArmourColour) {
            // A value of 90112 gives colour 12, and 90100 gives 0, which the next line turns into
            // 1. An unset itemColourValue ends at 1 in the same way.
            const uint32_t value = itemColourValue ? itemColourValue(unique) % 100 : 0;
            setArmourColour(value == 0 ? 1 : value);
        }
    }
    // This has to follow the loop, which reads the saved numbers position by position.
    Run(clearPreview);
}

void CInterfaceRoot::Render()
{
    const int state = gameState ? gameState() : 0;
    switch (state) {
    case 3:
    case 4:
    case 5:
        // The device keeps its render states and lights from one draw to the next, so they are set
        // before the select screen on each frame. With the ambient light at 0, the two lights
        // below do the lighting.
        if (setRenderState) {
            setRenderState(kRenderStateLighting, 1);
            setRenderState(kRenderStateAmbient, 0);
        }
        // Setting a light does not switch it on in Direct3D, so both calls are needed. The records
        // are handed over each frame, so a change to the lights array shows in the next picture.
        for (int i = 0; i < 2; ++i) {
            if (setLight)
                setLight(i, lights[i]);
            if (lightEnable)
                lightEnable(i, 1);
        }
        RenderIf(selectScreen);
        break;
    case 6:
        RenderIf(loadingScreen);
        if (drawCursor)
            drawCursor(0);
        break;
    case 7:
    case 8:
        RenderInGame(state);
        break;
    case 9:
        RenderCity();
        break;
    case 10:
        if (frameAnimation.playing)
            Run(animation.render);
        break;
    case 17:
        RenderIf(channelWindow);
        if (drawCursor)
            drawCursor(0);
        break;
    default:
        break;
    }
}

void CInterfaceRoot::RenderScreenBoxes()
{
    CMessageBoxManager* managers[] = {selectScreen != nullptr ? selectScreen->boxManager : nullptr,
                                      windows.messageBoxes};
    // The order of the array is the order of preference. The return lets only one manager draw,
    // and a select screen without open boxes lets the in-game manager have its turn.
    for (CMessageBoxManager* manager : managers)
        if (manager != nullptr && !manager->boxes.empty()) {
            manager->RenderBoxes();
            return;
        }
}

void CInterfaceRoot::RenderInGame(int)
{
    const bool tutorial = TutorialRunning();
    // A lesson can hide the whole interface, its message boxes and the target indicator included.
    // An unset hook counts as showing it.
    if (tutorial && tutorialShowsInterface && tutorialShowsInterface() == 0)
        return;
    // The marks are drawn first so that the windows lie over them. The indicator's own Render
    // comes much later, near the end of RenderInGameOverlay.
    if (targetIndicator != nullptr) {
        targetIndicator->DrawMonsterThreatMarks();
        targetIndicator->DrawCharacterThreatMarks();
        targetIndicator->DrawMonsterMarks();
        targetIndicator->DrawTargetMarkers();
    }
    RenderIf(windows.damageNumbers);
    RenderIf(windows.nameTags);
    // A running lesson takes the compact branch even when interfaceShown is 1, so mainRender does
    // not run during a lesson.
    if (interfaceShown && !tutorial) {
        if (windows.statusBarRender)
            windows.statusBarRender(0);
        Run(windows.mainRender);
    } else {
        RenderIf(windows.unitStatusIcons);
        if (windows.statusBarRender)
            windows.statusBarRender(1);
        if (!tutorial) {
            RenderIf(windows.chatWindow);
            Run(windows.renderWhisperWindows);
        }
        RenderIf(windows.battleCountdown);
        if (tutorial) {
            if (windows.messageBoxes != nullptr)
                windows.messageBoxes->RenderBoxes();
            Run(windows.renderPanels);
        }
    }
    if (!tutorial)
        RenderIf(windows.quickSlotBar);
    RenderInGameOverlay();
}

void CInterfaceRoot::RenderInGameOverlay()
{
    const int state = gameState ? gameState() : 0;
    const bool tutorial = TutorialRunning();
    // The frame needs the main interface's archive and canvas before it draws, so this comes ahead
    // of its Render.
    SyncCityFrame();
    if (cityFrame != nullptr && cityFrame->buildingOpen)
        cityFrame->Render();
    RenderIf(ownShop);
    RenderIf(visitedShop);
    RenderBanner();
    RenderByFrontOrder();
    Run(windows.renderHelpOverlay);
    if (interfaceShown)
        Run(windows.renderMenuHighlights);
    if (windows.missionWindow != nullptr && !tutorial && state != 8)
        Run(windows.renderMissionObjectives);
    if (tutorial)
        Run(windows.renderTutorial);
    Run(windows.renderWhisperWindows);
    RenderIf(windows.itemInfo);
    Run(windows.renderTextTooltip);
    Run(windows.renderDragIcon);
    // Drawn after the windows so that it lies over them, with only the dragged picture above it.
    RenderIf(targetIndicator);
    Run(windows.renderDragPicture);
}

// Looks for order 0, then 1, up to 16, and leaves the table unsorted. InitWindowOrder must have
// filled it: in a zeroed table each entry is type 0 with order 0. Two types with the same order
// would both be drawn, in table order.
void CInterfaceRoot::RenderByFrontOrder()
{
    for (int order = 0; order < kWindowTypes; ++order)
        for (const FrontOrderEntry& entry : frontOrder)
            if (entry.order == order)
                RenderWindowType(entry.type);
}

// Types without a case draw nothing at their place in the order. The main interface, the shops and
// the city frame are among them: they are drawn before this pass and so lie under its windows,
// whatever their order says.
void CInterfaceRoot::RenderWindowType(int type)
{
    const int state = gameState ? gameState() : 0;
    const bool tutorial = TutorialRunning();
    switch (type) {
    case kNoticeImagesWindow:
        RenderIf(windows.noticeImages);
        break;
    case kMessageBoxWindow:
        if (windows.messageBoxes != nullptr)
            windows.messageBoxes->RenderBoxes();
        break;
    case kMissionWindow:
        if (!tutorial && state != 8)
            RenderIf(windows.missionWindow);
        break;
    case kMiniMapWindow:
        if (state == 7 || state == 8)
            RenderIf(windows.miniMap);
        break;
    case kMusicPlayerWindow:
        // Stricter than the tick, which goes on for a shown player while the interface is hidden.
        if (Shown(kMusicPlayerWindow) == 1 && interfaceShown && !tutorial)
            RenderIf(windows.musicPlayer);
        break;
    case kTimedItemWindow:
        RenderIf(windows.timedItemBar);
        break;
    case kFaqWindow:
        if (Shown(kFaqWindow))
            RenderIf(windows.faqWindow);
        break;
    case kVoiceChatWindow:
        if (Shown(kVoiceChatWindow))
            RenderIf(windows.voiceChatWindow);
        break;
    case kDragIconWindow:
        Run(windows.renderDraggedSlot);
        break;
    case kTargetMenuWindow:
        if (Shown(kTargetMenuWindow))
            RenderIf(windows.targetMenu);
        break;
    case kChatButtonsWindow:
        Run(windows.renderChatSideButtons);
        break;
    case kPanelsWindow:
        // The box manager takes part at two depths: its Render goes here, just under the panels,
        // and its RenderBoxes at the place of kMessageBoxWindow.
        RenderIf(windows.messageBoxes);
        Run(windows.renderPanels);
        break;
    default:
        break;
    }
}

void CInterfaceRoot::RenderBanner()
{
    if (loadingScreen == nullptr || !loadingScreen->bannerShown || !drawCachedImage)
        return;
    // The pictures start 152 pixels left of the middle: a width of 1024 gives 360, and the
    // fallback of 800 gives 248.
    const int x = (screenWidth ? screenWidth() : 800) / 2 - 152;
    const uint32_t colour = loadingScreen->bannerColor;
    drawCachedImage(mapNameCache, ownMapIndex ? ownMapIndex() : 0, x, 113, colour);
    // War mode is asked first and wins over a PK map, and 9999 is the picture for neither. It is
    // drawn at the same point as the map's own picture, so the two lie on top of each other.
    const int second = warMode && warMode() ? 5555 : pkMap && pkMap() ? 1111 : 9999;
    drawCachedImage(mapNameCache, second, x, 113, colour);
}

// The city base. The chat window comes after the quick-slot bar and before the city
// frame: as in the field, where an open building's frame lies over the chat, the talk
// panel and building windows of the city frame cover its lines, and nothing else of the
// frame reaches its lines, bar or shortcut; the main interface's pass, the windows and
// the boxes come over it. The chat window's render also shows an interface hidden in the
// field again. Its side-menu column and whisper windows come after the boxes and the
// dragged slot, before the item information, as they follow the front-order pass in the
// field: they take the input before the city frame and the mission window, so they lie
// over them.
void CInterfaceRoot::RenderCity()
{
    RenderBanner();
    SyncCityFrame();
    if (cityFrame != nullptr)
        Run(cityBackground);
    // Layout 2 is the city's status bar. It comes after the background, which would otherwise
    // cover it.
    if (windows.statusBarRender)
        windows.statusBarRender(2);
    RenderIf(windows.quickSlotBar);
    RenderIf(windows.chatWindow);
    RenderIf(cityFrame);
    Run(windows.mainRender);
    RenderIf(windows.timedItemBar);
    Run(windows.renderHelpOverlay);
    RenderIf(windows.missionWindow);
    if (Shown(kMusicPlayerWindow) == 1)
        RenderIf(windows.musicPlayer);
    if (Shown(kFaqWindow))
        RenderIf(windows.faqWindow);
    // The city has a fixed drawing order and does not use the front order, so bringing a window to
    // the front does not change what is drawn here.
    if (windows.messageBoxes != nullptr)
        windows.messageBoxes->RenderBoxes();
    Run(windows.renderDraggedSlot);
    Run(windows.renderChatSideButtons);
    Run(windows.renderWhisperWindows);
    RenderIf(windows.itemInfo);
    RenderIf(windows.noticeImages);
    // The cursor comes last so that no window covers it.
    if (drawCursor)
        drawCursor(1);
}
