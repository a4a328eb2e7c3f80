#include "tests/handlers/StoreEntrySupport.h"

#include "core/GameApp.h"
#include "core/GameAppSelectScreen.h"
#include "interface/InterfaceRoot.h"
#include "net/FieldWinSocket.h"
#include "net/IMWinSocket.h"
#include "tests/core/FrameStepTestSupport.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "tools/standin/StandinInventoryFile.h"

bool GiveStoreListsToTheAccounts(const std::string& work)
{
    const std::string path = work + "/standin/inventory.tex";
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    if (bytes.empty() || bytes.size() % sizeof(StandinInventoryEntry) != 0)
        return false;
    for (size_t at = 0; at < bytes.size(); at += sizeof(StandinInventoryEntry)) {
        uint32_t character;
        std::memcpy(&character, bytes.data() + at, sizeof character);
        if (character == 1 || character == 2)
            character += 2000;
        std::memcpy(bytes.data() + at, &character, sizeof character);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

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
