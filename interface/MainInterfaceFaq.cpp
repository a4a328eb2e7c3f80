// The FAQ window's hooks that the main interface and the interface root answer: its canvas,
// the interface's FAQ flag, the front order, the shared text edit and the chat line's state.
#include "interface/MainInterface.h"

#include "interface/InterfaceRoot.h"
#include "interface/RootEditHooks.h"
#include "windows/community/ChatWindow.h"
#include "windows/community/FaqWindow.h"

void CMainInterface::BindFaqWindow()
{
    if (!faqWindow)
        return;
    CFaqWindow::Host& h = faqWindow->host;
    h.canvas = [this] { return canvas.get(); };
    h.shown = [this] { return faqShown; };
    // The side menu opened the window in chat mode (the craft flies on by itself); closing
    // it gives the flight controls back unless the voice window still holds them.
    h.setShown = [this](int shown) {
        faqShown = shown;
        if (!shown && !voiceChatShown && g_pInterfaceRoot != nullptr && g_pInterfaceRoot->setChatMode)
            g_pInterfaceRoot->setChatMode(0);
    };
    h.chatInputActive = [this] { return chatWindow ? chatWindow->inputActive : 0; };
    // The wheel's cursor is the one the application gives the chat window.
    h.cursorPoint = [this](int* x, int* y) {
        if (chatWindow && chatWindow->host.cursorPoint)
            chatWindow->host.cursorPoint(x, y);
    };

    // What the root knows, read through it at each call (tests and the application bind the
    // root's hooks after the main interface is made).
    auto root = [] { return g_pInterfaceRoot; };
    h.mirrorPoint = [root](int* x, int* y) {
        if (root() != nullptr && root()->mirrorPoint)
            root()->mirrorPoint(x, y);
    };
    h.bringToFront = [root](int type) {
        if (root() != nullptr)
            root()->BringWindowToFront(type);
    };
    h.resetChatInput = [root] {
        if (root() != nullptr && root()->resetChatInput)
            root()->resetChatInput();
    };
    BindRootEditHooks(h);
    CheckHooksBound(h.canvas, h.mirrorPoint, h.cursorPoint, h.shown, h.setShown, h.bringToFront, h.setTextInputActive,
                    h.chatInputActive, h.resetChatInput, h.editMessage, h.setEditText, h.imeOwner, h.setImeOwner,
                    h.drawImeCandidates, h.whisperPartner);
}
