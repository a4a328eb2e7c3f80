#include "tests/handlers/StoreEntrySupport.h"

#include "core/app/GameApp.h"
#include "core/hosts/GameAppSelectScreen.h"
#include "interface/InterfaceRoot.h"
#include "net/FieldWinSocket.h"
#include "net/IMWinSocket.h"
#include "tests/core/FrameStepTestSupport.h"
#include "tests/support/StandinLauncher.h"

#include <cstdint>
#include <cstring>

bool GiveStoreListsToTheAccounts(const std::string& work)
{
    return RenumberStandinStoreLists(work, [](uint32_t character) {
        // Character 2 becomes 2002, while 2001 passes through unchanged, so a second run alters
        // nothing.
        return character == 1 || character == 2 ? character + 2000 : character;
    });
}

// The interface root and sockets are created with new and stay with the application object;
// nothing is freed here.
void ReadyAtTheSelectScreen(AppHarness& harness)
{
    CGameApp& app = harness.app;
    std::strcpy(app.loginTexts[0], "pilot");
    std::strcpy(app.loginTexts[1], "sample");
    app.interfaceRoot = new CInterfaceRoot;
    BindSelectScreen(app);
    app.interfaceRoot->CreateSelectScreen();
    app.gameState = 3;
    app.fieldSocket = new CFieldWinSocket(harness.window, WM_FIELDSOCKET_EVENT, WM_FIELDSOCKET_NOTIFY);
    app.imSocket = new CIMWinSocket(harness.window, WM_IMSOCKET_EVENT, WM_IMSOCKET_NOTIFY);
}
