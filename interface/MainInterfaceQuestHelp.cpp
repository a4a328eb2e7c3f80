// The quest help window's hooks that the main interface and the interface root answer: the
// canvas it draws through and the numbered image caches of its three archives.
#include "interface/MainInterface.h"

#include "interface/InterfaceRoot.h"
#include "windows/community/QuestHelpWindow.h"

void CMainInterface::BindQuestHelpWindow()
{
    if (!questHelpWindow)
        return;
    CQuestHelpWindow::Host& h = questHelpWindow->host;
    h.canvas = [this] { return canvas.get(); };
    h.makeImageCache = [](const char* archive) -> CUiWindow* {
        return g_pInterfaceRoot != nullptr && g_pInterfaceRoot->makeImageCache ? g_pInterfaceRoot->makeImageCache(archive)
                                                                                 : nullptr;
    };
    CheckHooksBound(h.canvas, h.makeImageCache);
}
