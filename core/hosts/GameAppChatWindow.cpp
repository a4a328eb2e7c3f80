// The chat window's hooks the application answers: the cursor for the wheel, the shared
// editor's input-method mode, the own craft's busy flags, the voice link's state, the
// building list of the facility shortcut and the chat mode that freezes flight inputs.
#include "core/app/GameApp.h"

#include "interface/InterfaceRoot.h"
#include "interface/MainInterface.h"
#include "interface/UiContext.h"
#include "units/PlayerShip.h"
#include "windows/community/ChatWindow.h"

void CGameApp::BindChatWindow()
{
    // The side menu's voice-chat and FAQ rows set the chat mode; the root clears it while
    // the interface is hidden. While it is set the own craft flies on by itself.
    interfaceRoot->setChatMode = [this](int flag) { chatMode = flag; };

    auto bindMainInterface = std::move(g_bindMainInterface);
    g_bindMainInterface = [this, bindMainInterface](CMainInterface* hud) {
        if (bindMainInterface)
            bindMainInterface(hud);
        CChatWindow::Host& h = hud->chatWindow->host;
        h.cursorPoint = [](int* x, int* y) {
            const POINT point = UiCursorPoint();
            *x = int(point.x);
            *y = int(point.y);
        };
        h.imeMode = [this] { return chatEdit.mode; };
        h.resetImeMode = [this] { chatEdit.ResetMode(mainWindow); };
        // The side button works in flight only while the craft is stopped or on the ground.
        h.shipBusy = [this] { return ship != nullptr && (ship->manualStop != 0 || ship->groundReached != 0) ? 1 : 0; };
        // Nothing in the client hides the shortcut (the window checks the hidden interface and state 8).
        h.shortcutHidden = [] { return 0; };
        h.voiceState = [this] { return int(voiceChat.state); };
        h.requestBuildingList = [this] {
            if (ship != nullptr)
                RequestBuildingList(ship->character.mapIndex, ship->character.channelIndex);
        };
        // F2's formation flight takes the flight controls back from the chat mode.
        auto startFlight = std::move(hud->host.startFormationFlight);
        hud->host.startFormationFlight = [this, startFlight] {
            chatMode = 0;
            if (startFlight)
                startFlight();
        };
    };
}
