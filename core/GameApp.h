#pragma once
// The game's application object: derived from the Direct3D framework, it owns the
// client's long-lived components, the command-line values, the game-state word, the
// application critical section and the fatal-message buffer. One instance lives for the
// whole run, as a local of the entry routine.
#include "core/D3DAppFramework.h"

#include <cstdint>
#include <vector>

class CGameApp : public CD3DAppFramework
{
public:
    static constexpr int kAddressSize = 16;
    static constexpr int kLoginTextSize = 20;
    static constexpr int kFatalTextSize = 100;

    CGameApp();
    ~CGameApp() override;

    HRESULT ConfirmDevice(D3DCAPS9* caps, DWORD behavior, D3DFORMAT format) override;
    HRESULT OneTimeSceneInit() override;
    HRESULT Render() override;

    // Ends the game with a text: stores it (cut to the buffer) and closes the window. The
    // entry routine shows it after the main loop; a later call replaces an earlier text.
    void FatalClose(const char* text);

    int gameState = 2;                  // the first state

    // Command-line values.
    char loginTexts[2][kLoginTextSize] = {};   // account name, second login text (a credential)
    char fieldServerAddress[kAddressSize] = {};
    char nextFieldServerAddress[kAddressSize] = {};  // used while changing servers
    int fieldServerPort = 6003;
    char imServerAddress[kAddressSize] = {};
    int imServerPort = 0;
    int launcherValue = 0;              // command-line field 7: stored, not used
    int graphicsLevel = 0;              // 0, 1 or 2

    // Guards the game-info cache tables and the terrain-map exchange between the map
    // loader and rendering; held for the whole frame render.
    CRITICAL_SECTION lock;

    // Game-info numbers waiting to be asked of the field server: the info cache appends
    // to them under `lock`, the frame step's request flush sends and empties them.
    std::vector<uint32_t> mapObjectInfoRequests;
    std::vector<uint32_t> monsterInfoRequests;
    std::vector<uint32_t> simpleItemInfoRequests;
    std::vector<uint32_t> itemInfoRequests;

    D3DCOLOR clearColor = 0;            // colour the frame is cleared to

    BOOL fatalPending = FALSE;
    char fatalText[kFatalTextSize] = {};
};

// The one application object.
extern CGameApp* g_pGameApp;
