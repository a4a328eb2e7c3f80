// The interface root's input: the drop while a request is pending, the routing by game
// state and the front order of the in-game windows.
#include "interface/InterfaceRoot.h"

#include "interface/MainInterface.h"
#include "windows/community/ChatWindow.h"

namespace {

constexpr uint32_t kKeyDown = 0x0100;
constexpr uint32_t kMouseMove = 0x0200;
constexpr uint32_t kLeftButtonDown = 0x0201;
constexpr uintptr_t kEscapeKey = 0x1B;
// Key-down lParam with scan code 0x21 ("F"), repeat count 1 and no other bits.
constexpr intptr_t kToggleInterfaceKey = 0x210001;

}  // namespace

int CInterfaceRoot::WndProc(void*, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (message != kMouseMove && inputAllowed && inputAllowed() == 0)
        return 0;
    const int state = gameState ? gameState() : 0;
    switch (state) {
    case 7:
        return DispatchByFrontOrder(message, wParam, lParam) == 2 ? 2 : 1;
    case 8:
        // The mission window (when the interface is shown) comes with its own class.
        return DispatchByFrontOrder(message, wParam, lParam) == 2 ? 2 : 1;
    default:
        return 1;
    }
}

int CInterfaceRoot::DispatchByFrontOrder(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (tutorialLesson) {
        const int lesson = tutorialLesson();
        if (lesson >= 0 && lesson != 4)
            return 1;
    }
    if (message == kLeftButtonDown) {
        int x = int(uint32_t(lParam) & 0xFFFF);
        int y = int((uint32_t(lParam) >> 16) & 0xFFFF);
        if (mirrorPoint)
            mirrorPoint(&x, &y);
        const int height = screenHeight ? screenHeight() : 0;
        const bool inChatStrip = x >= 26 && x <= 244 && y > height - 28 && y < height - 6;
        if (!inChatStrip && mainInterface != nullptr && mainInterface->chatWindow)
            mainInterface->chatWindow->CancelInput();
    }
    if (mainInterface != nullptr)
        mainInterface->mouseOverWindow = 0;

    const int state = gameState ? gameState() : 0;
    if (message == kKeyDown && state != 8) {
        const bool typing = textInputActive && textInputActive() != 0;
        if (!typing && lParam == kToggleInterfaceKey) {
            interfaceShown = interfaceShown ? 0 : 1;
            // Closing both panels when the interface hides comes with the panels.
            return 2;
        }
        if (!interfaceShown && wParam == kEscapeKey) {
            interfaceShown = 1;
            return 2;
        }
    }

    // Depth 1 is the front; the type at order 0 (depth 17) is never offered input.
    for (int depth = 0; depth < kWindowTypes; ++depth)
        for (const InputEntry& entry : inputOrder)
            if (entry.depth == depth && offerInput &&
                offerInput(entry.type, message, wParam, lParam) == 2)
                return 2;
    return 1;
}

void CInterfaceRoot::InitWindowOrder()
{
    for (int type = 0; type < kWindowTypes; ++type) {
        frontOrder[type] = {type, type};
        inputOrder[type] = {type, kWindowTypes - type};
    }
    windowOrderMade = 1;
}

void CInterfaceRoot::BringWindowToFront(int type)
{
    if (mainInterface == nullptr || type < 0 || type >= kWindowTypes)
        return;
    // Dropping the typed text of input boxes and of the voice-chat partner comes with those
    // windows.
    const int oldOrder = OrderOf(type);
    for (FrontOrderEntry& entry : frontOrder) {
        if (entry.type == type)
            entry.order = kWindowTypes - 1;
        else if (entry.order > oldOrder)
            --entry.order;
    }
    for (int i = 0; i < kWindowTypes; ++i)
        inputOrder[i] = {frontOrder[i].type, kWindowTypes - frontOrder[i].order};
}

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
