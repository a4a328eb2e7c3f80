#pragma once
// The in-game main interface: parent of the HUD windows. So far it holds the children that
// the rest of the client reaches through it (the chat window and the quick-slot bar); its
// bands, gauges, menu and panels come with the HUD work. Portable.
#include "world/NodeBase.h"

#include <memory>

class CChatWindow;
class CQuickSlotBar;

class CMainInterface : public CNodeBase {
public:
    // Sets g_pMainInterface and makes the children.
    CMainInterface();
    ~CMainInterface() override;

    std::unique_ptr<CChatWindow> chatWindow;
    std::unique_ptr<CQuickSlotBar> quickSlotBar;
    int mouseOverWindow = 0;    // the mouse is over one of the windows this frame
};

// The main interface while the in-game group exists, else null.
extern CMainInterface* g_pMainInterface;
