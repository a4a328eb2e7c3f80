// The voice chat window's hooks that the main interface and the interface root answer: the
// canvas, the mirrored mouse point, the front order, the window's own flag, the text-input
// flag and chat input, sounds, chat lines, message boxes and the IM link.
#include "interface/MainInterface.h"

#include "interface/InterfaceRoot.h"
#include "interface/MessageBoxManager.h"
#include "windows/community/VoiceChatWindow.h"

void CMainInterface::BindVoiceChatWindow()
{
    if (!voiceChatWindow)
        return;
    CVoiceChatWindow::Host& h = voiceChatWindow->host;
    // What the root knows is read through it at each call: tests and the application bind
    // the root's hooks after the main interface is made.
    auto root = [] { return g_pInterfaceRoot; };
    h.canvas = [this] { return canvas.get(); };
    h.mirrorPoint = [root](int* x, int* y) {
        if (root() != nullptr && root()->mirrorPoint)
            root()->mirrorPoint(x, y);
    };
    h.frontWindow = [root] { return root() != nullptr ? root()->GetFrontWindow() : -1; };
    h.bringToFront = [root](int type) {
        if (root() != nullptr)
            root()->BringWindowToFront(type);
    };
    h.close = [this] { voiceChatShown = 0; };
    h.setTextInputActive = [root](int active) {
        if (root() != nullptr && root()->setTextInputActive)
            root()->setTextInputActive(active);
    };
    h.resetChatInput = [root] {
        if (root() != nullptr && root()->resetChatInput)
            root()->resetChatInput();
    };
    h.playSound = [this](int sound) {
        if (host.playSound)
            host.playSound(sound);
    };
    h.addMessage = [root](const char* text, uint32_t colour, int lineKind) {
        if (root() != nullptr && root()->printLine)
            root()->printLine(text, colour, lineKind);
    };
    h.addBox = [root](int kind, const char* text) {
        if (root() != nullptr && root()->windows.messageBoxes != nullptr)
            root()->windows.messageBoxes->AddBox(text, kind, 0, 0, 0, 0, 0, nullptr);
    };
    h.sendIm = [root](uint16_t type, const void* body, size_t length) {
        if (root() != nullptr && root()->writeImMessage)
            root()->writeImMessage(type, body, length);
    };
    if (g_bindVoiceChatWindow)
        g_bindVoiceChatWindow(voiceChatWindow.get());
}
