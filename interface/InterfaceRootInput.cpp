// The interface root's input: the drop while a request is pending, the routing by game
// state and the front order of the in-game windows.
#include "interface/InterfaceRoot.h"

#include "frontend/CharacterSelectScreen.h"
#include "interface/MainInterface.h"
#include "interface/MessageBoxManager.h"
#include "interface/TargetIndicator.h"
#include "windows/community/ChannelWindow.h"
#include "windows/items/CityFrame.h"
#include "windows/items/PrivateShopOwnerWindow.h"
#include "windows/items/PrivateShopVisitorWindow.h"
#include "windows/community/ChatWindow.h"

namespace {

// These are the Win32 values of WM_KEYDOWN, WM_MOUSEMOVE, WM_LBUTTONDOWN and VK_ESCAPE, so
// messages can be compared without the Windows headers.
constexpr uint32_t kKeyDown = 0x0100;
constexpr uint32_t kMouseMove = 0x0200;
constexpr uint32_t kLeftButtonDown = 0x0201;
constexpr uintptr_t kEscapeKey = 0x1B;
// Key-down lParams with repeat count 1 and no other bits: scan code 0x21 ("F") toggles
// the interface, 0x10 ("Q") picks up nearby items.
constexpr intptr_t kToggleInterfaceKey = 0x210001;
constexpr intptr_t kPickUpKey = 0x100001;

// Gives 2 when the window took the message and 1 when it did not. A null window answers 1, so
// callers can chain offers without testing each pointer.
int Offer(CUiWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return window != nullptr ? window->WndProc(message, wParam, lParam) : 1;
}

}  // namespace

// Answers 0 for a message dropped by the input lock, 2 for one that was taken and 1 for one nobody
// took. With gameState unbound the state is 0, which no case matches, so the answer is 1.
int CInterfaceRoot::WndProc(void*, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // Runs before the lock is tested, so dropped messages reach it too, and before the routing
    // below reads cityFrame.
    SyncCityFrame();
    // SendShopRequest sets this lock while it waits for an answer. Mouse moves still pass, and an
    // unbound hook counts as input allowed.
    if (message != kMouseMove && inputAllowed && inputAllowed() == 0)
        return 0;
    const int state = gameState ? gameState() : 0;
    switch (state) {
    case 3:
    case 4:
    case 5:
        return Offer(selectScreen, message, wParam, lParam) == 2 ? 2 : 1;
    case 7:
        return DispatchByFrontOrder(message, wParam, lParam) == 2 ? 2 : 1;
    case 8:
        if (DispatchByFrontOrder(message, wParam, lParam) == 2)
            return 2;
        // This offer is made even when a tutorial lesson ended the front-order pass early, as long
        // as the interface is shown.
        return interfaceShown && Offer(windows.missionWindow, message, wParam, lParam) == 2 ? 2 : 1;
    case 9:
        // The city has no front-order pass: an open message box (the hangar exit's, a
        // shop's count) takes its input first, as the boxes brought to the front do in the
        // field; without this the city's boxes could never be answered.
        if (windows.messageBoxes != nullptr && windows.messageBoxes->DispatchToBoxes(message, wParam, lParam) == 2)
            return 2;
        if (Offer(windows.noticeImages, message, wParam, lParam) == 2)
            return 2;
        if (mainInterface != nullptr && windows.mainWndProc &&
            windows.mainWndProc(message, wParam, lParam) == 2)
            return 2;
        // The frame must come after the main interface, which answers 1 to Escape inside an open
        // building so that the key arrives here.
        if (Offer(cityFrame, message, wParam, lParam) == 2)
            return 2;
        return interfaceShown && Offer(windows.missionWindow, message, wParam, lParam) == 2 ? 2 : 1;
    case 10:
        // State 10 belongs to the frame animation. Once it has ended, messages in this state are
        // left untaken.
        if (frameAnimation.playing && animation.wndProc)
            return animation.wndProc(message, wParam, lParam) == 2 ? 2 : 1;
        return 1;
    case 17:
        return Offer(channelWindow, message, wParam, lParam) == 2 ? 2 : 1;
    default:
        return 1;
    }
}

// Applies the conditions under which a window type may take input, then offers it the message. A
// bound offerInput replaces this whole routing, conditions included.
int CInterfaceRoot::OfferToWindow(int type, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (offerInput)
        return offerInput(type, message, wParam, lParam);
    const bool suspended = targetIndicator != nullptr && targetIndicator->IsWindowInputSuspended();
    // A lesson number of 0 or more means a tutorial runs; a negative one means none does.
    const bool tutorial = tutorialLesson && tutorialLesson() >= 0;
    switch (type) {
    case kNoticeImagesWindow:
        return Offer(windows.noticeImages, message, wParam, lParam);
    case kMessageBoxWindow:
        return Offer(windows.messageBoxes, message, wParam, lParam);
    case kMainInterfaceWindow:
        return windows.mainWndProc ? windows.mainWndProc(message, wParam, lParam) : 1;
    case kPrivateShopWindow: {
        // The own shop goes before a visited one, in the same order as ShopWindow.
        CUiWindow* shop = ownShop != nullptr ? static_cast<CUiWindow*>(ownShop)
                                             : static_cast<CUiWindow*>(visitedShop);
        if (shop == nullptr)
            return 1;
        if (shop->WndProc(message, wParam, lParam) == 2)
            return 2;
        // The shop window draws the inventory in its building layout beside it: the presses
        // are taken in that layout too.
        const int inventoryTakesPart =
            ownShop != nullptr ? ownShop->inventoryShown : visitedShop->inventoryShown;
        return inventoryTakesPart && windows.inventoryCityWndProc ? windows.inventoryCityWndProc(message, wParam, lParam)
                                                                  : 1;
    }
    case kCityFrameWindow:
        return Offer(cityFrame, message, wParam, lParam);
    case kMissionWindow:
        // Input is withheld in one case: the interface is hidden and a tutorial runs. Hidden
        // without a tutorial, the mission window still takes it.
        return interfaceShown || !tutorial ? Offer(windows.missionWindow, message, wParam, lParam) : 1;
    case kMiniMapWindow:
        return Offer(windows.miniMap, message, wParam, lParam);
    case kMusicPlayerWindow:
        return Shown(kMusicPlayerWindow) == 1 && !suspended && interfaceShown
                   ? Offer(windows.musicPlayer, message, wParam, lParam)
                   : 1;
    case kFaqWindow:
        return Shown(kFaqWindow) ? Offer(windows.faqWindow, message, wParam, lParam) : 1;
    case kVoiceChatWindow:
        return Shown(kVoiceChatWindow) ? Offer(windows.voiceChatWindow, message, wParam, lParam) : 1;
    case kTargetMenuWindow:
        return Shown(kTargetMenuWindow) == 1 && !suspended
                   ? Offer(windows.targetMenu, message, wParam, lParam)
                   : 1;
    case kPanelsWindow:
        // An open box is asked before the panels here, in addition to the turn it has at its own
        // depth.
        if (Offer(windows.messageBoxes, message, wParam, lParam) == 2)
            return 2;
        return windows.dispatchToPanels ? windows.dispatchToPanels(message, wParam, lParam) : 1;
    default:
        return 1;
    }
}

// Handles the presses and keys that belong to the interface as a whole, then offers the message
// from the front window backwards until one answers 2.
int CInterfaceRoot::DispatchByFrontOrder(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (tutorialLesson) {
        const int lesson = tutorialLesson();
        // Lesson 4 and a negative number go on as in normal play; lesson 0, for example, ends the
        // pass here with nothing taken.
        if (lesson >= 0 && lesson != 4)
            return 1;
    }
    if (message == kLeftButtonDown) {
        int x = int(uint32_t(lParam) & 0xFFFF);
        int y = int((uint32_t(lParam) >> 16) & 0xFFFF);
        if (mirrorPoint)
            mirrorPoint(&x, &y);
        const int height = screenHeight ? screenHeight() : 0;
        // On a screen 600 high the strip covers x 26 to 244 and y 573 to 593. A press anywhere
        // else cancels chat input before any window sees the press.
        const bool inChatStrip = x >= 26 && x <= 244 && y > height - 28 && y < height - 6;
        if (!inChatStrip && mainInterface != nullptr && mainInterface->chatWindow)
            mainInterface->chatWindow->CancelInput();
    }
    if (mainInterface != nullptr)
        mainInterface->mouseOverWindow = 0;

    const int state = gameState ? gameState() : 0;
    if (message == kKeyDown && state != 8) {
        // Letter keys must not act while they are being typed as text, nor during voice chat or a
        // trade. Unbound hooks count as no.
        const bool typing = textInputActive && textInputActive() != 0;
        const bool voiceShown = windows.voiceChatShown && windows.voiceChatShown() != 0;
        const bool trading = windows.tradeInProgress && windows.tradeInProgress() != 0;
        if (!typing && !voiceShown && !trading) {
            // Picking up does not use up the key: it goes on to the windows below.
            if (lParam == kPickUpKey && pickUpNearbyItems &&
                !(ownCraftHelpless && ownCraftHelpless() == 1))
                pickUpNearbyItems();
            if (lParam == kToggleInterfaceKey) {
                interfaceShown = interfaceShown ? 0 : 1;
                // Hiding the interface closes the side panels as well, so they are not left open
                // while hidden.
                if (!interfaceShown && windows.closePanels)
                    windows.closePanels();
                return 2;
            }
        }
        // This stands outside the typing and trade test, so Escape can bring a hidden interface
        // back during either. It is used up here and does not reach the main interface's Escape
        // handling.
        if (!interfaceShown && wParam == kEscapeKey) {
            interfaceShown = 1;
            return 2;
        }
    }

    // Depth 1 is the front; the type at order 0 (depth 17) is never offered input.
    for (int depth = 0; depth < kWindowTypes; ++depth)
        for (const InputEntry& entry : inputOrder)
            if (entry.depth == depth && OfferToWindow(entry.type, message, wParam, lParam) == 2)
                return 2;
    return 1;
}

void CInterfaceRoot::InitWindowOrder()
{
    for (int type = 0; type < kWindowTypes; ++type) {
        // Order and depth run in opposite directions and add up to kWindowTypes. With 17 types,
        // type 16 starts in front at depth 1 and type 0 starts last at depth 17.
        frontOrder[type] = {type, type};
        inputOrder[type] = {type, kWindowTypes - type};
    }
    windowOrderMade = 1;
}

// Moves one type to the highest order and closes the gap it leaves, so the orders stay a
// permutation without duplicates. Does nothing without a main interface or for a type out of
// range.
void CInterfaceRoot::BringWindowToFront(int type)
{
    if (mainInterface == nullptr || type < 0 || type >= kWindowTypes)
        return;
    if (type != kMessageBoxWindow && windows.messageBoxes != nullptr)
        windows.messageBoxes->DropInputFocus();
    if (type != kVoiceChatWindow && windows.clearVoicePartner)
        windows.clearVoicePartner();
    // Read before the loop, which overwrites this entry. With 17 types and type 14 at order 14, it
    // goes to 16, 16 drops to 15, 15 drops to 14, and lower orders stay.
    const int oldOrder = OrderOf(type);
    for (FrontOrderEntry& entry : frontOrder) {
        if (entry.type == type)
            entry.order = kWindowTypes - 1;
        else if (entry.order > oldOrder)
            --entry.order;
    }
    // The input order is derived from the front order and must be rebuilt after each change, or
    // clicks would go to a window drawn behind another.
    for (int i = 0; i < kWindowTypes; ++i)
        inputOrder[i] = {frontOrder[i].type, kWindowTypes - frontOrder[i].order};
}

// Returns -1 when no entry holds the highest order.
int CInterfaceRoot::GetFrontWindow() const
{
    for (const FrontOrderEntry& entry : frontOrder)
        if (entry.order == kWindowTypes - 1)
            return entry.type;
    return -1;
}

int CInterfaceRoot::OrderOf(int type) const
{
    for (const FrontOrderEntry& entry : frontOrder)
        if (entry.type == type)
            return entry.order;
    return -1;
}
