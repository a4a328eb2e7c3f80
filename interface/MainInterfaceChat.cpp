// The chat window's hooks that the main interface and the interface root answer: the
// screen, state, typing, options, front order, sockets and the interface's own flags.
#include "interface/MainInterface.h"

#include "interface/GameOptions.h"
#include "interface/HudCanvas.h"
#include "interface/InterfaceRoot.h"
#include "interface/RootEditHooks.h"
#include "windows/community/ChatWindow.h"

void CMainInterface::BindChatWindow()
{
    CChatWindow::Host& h = chatWindow->host;
    h.elapsed = [this] { return ElapsedSeconds(); };
    h.gameState = [this] { return GameState(); };
    h.characterMode = [this] { return host.characterMode ? host.characterMode() : 0; };
    h.windowInputSuspended = [this] { return WindowInputSuspended() ? 1 : 0; };
    h.mousePoint = [](intptr_t lParam, int* x, int* y) { MousePoint(lParam, x, y); };
    h.ownName = [this] { return host.ownName ? host.ownName() : std::string(); };
    h.playSound = [this](int sound) {
        if (host.playSound)
            host.playSound(sound);
    };
    h.isLanded = [this] { return host.isLanded ? host.isLanded() : 1; };
    // Kinds 0..4 are option words 13..17, saved at each change.
    h.optionWord = [](int word) { return g_pGameOptions != nullptr ? int(g_pGameOptions->words[word]) : 1; };
    h.setOptionWord = [](int word, int value) {
        if (g_pGameOptions != nullptr)
            g_pGameOptions->words[word] = value;
    };
    h.saveOptions = [] {
        if (g_pInterfaceRoot != nullptr)
            g_pInterfaceRoot->SaveOptions();
    };
    h.toggleVoiceWindow = [this] { return voiceChatShown = voiceChatShown ? 0 : 1; };
    h.setVoiceWindowShown = [this](int shown) { voiceChatShown = shown; };
    h.toggleFaqWindow = [this] { return faqShown = faqShown ? 0 : 1; };

    // What the root knows: read through it at each call, since tests and the application
    // bind the root's hooks after the main interface is made.
    auto root = [] { return g_pInterfaceRoot; };
    h.interfaceShown = [root] { return root() != nullptr ? root()->interfaceShown : 1; };
    h.showInterface = [root] {
        if (root() != nullptr)
            root()->interfaceShown = 1;
    };
    h.mapIndex = [root] { return root() != nullptr && root()->ownMapIndex ? root()->ownMapIndex() : 0; };
    h.textInputActive = [root] { return root() != nullptr && root()->textInputActive ? root()->textInputActive() : 0; };
    h.resetEditor = [root] {
        if (root() != nullptr && root()->resetChatInput)
            root()->resetChatInput();
    };
    BindRootEditHooks(h);
    h.writeImMessage = [root](uint16_t type, const void* body, size_t length) {
        return root() != nullptr && root()->writeImMessage ? root()->writeImMessage(type, body, length) : 0;
    };
    h.bringToFront = [root](int type) {
        if (root() != nullptr)
            root()->BringWindowToFront(type);
    };
    h.privateShopOpen = [root] {
        return root() != nullptr && (root()->ownShop != nullptr || root()->visitedShop != nullptr) ? 1 : 0;
    };
    // The window-open word is the application's chat mode: the own craft flies on by
    // itself while the voice-chat or FAQ window that the side menu opened is shown.
    h.setWindowOpen = [root](int open) {
        if (root() != nullptr && root()->setChatMode)
            root()->setChatMode(open);
    };
}
