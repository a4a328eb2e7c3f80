#pragma once
// The game's application object: derived from the Direct3D framework, it owns the
// client's long-lived components, the command-line values, the game-state word, the
// application critical section and the fatal-message buffer. One instance lives for the
// whole run, as a local of the entry routine.
//
// Start-up, the device lifecycle and shutdown drive the components in fixed orders
// (GameApp.cpp); game states change only through SetGameState (GameAppStates.cpp).
#include <winsock2.h>  // before windows.h, as the sockets need
#include "core/D3DAppFramework.h"
#include "core/ImeEdit.h"
#include "handlers/VoiceChatState.h"

#include <d3dx9.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/GameRules.h"
#include "core/Screenshot.h"

class CAvatarMeshCache;
class CBannedWordFilter;
class CCriticalSectionInfoLock;
class CEffectManager;
class CFieldWinSocket;
class CGameAppHandlerHost;
class CGameAppOwnCraftHost;
class CGameCamera;
class CIMWinSocket;
class CInfoCache;
class CInterfaceRoot;
class CKeyboardInput;
class CMapLoadThread;
class CNodeBase;
class CPlayerAvatar;
class CPlayerShip;
class CQuestManager;
class CAppQuestManagerHost;
class CScene;
class CShaderEffects;
class CSocketInfoCacheHost;
class CSoundHost;
class CSoundSystem;
class CSplashImage;
class CSystemMessageSink;
class CTextTexture;
class CTutorialManager;
class CUnitMeshCache;
class CWinSocket;
struct QueuedMessage;

// Game states (the `gameState` word).
enum GameState
{
    GAMESTATE_SPLASH = 2,           // start-up splash
    GAMESTATE_SELECT = 3,           // character selection
    GAMESTATE_CREATE = 4,           // character creation
    GAMESTATE_LOADING = 6,          // loading a map
    GAMESTATE_FIELD = 7,            // open field
    GAMESTATE_FACILITY = 8,         // inside a city facility or a private shop
    GAMESTATE_CITY = 9,             // city
    GAMESTATE_ANIMATION = 10,       // full-screen frame animation
    GAMESTATE_LEAVING = 11,         // leaving the game
    GAMESTATE_LOCAL_END = 12,       // ending the game locally
    GAMESTATE_OBJECT_EVENT = 14,    // waiting for an object event
    GAMESTATE_PROGRAM_END = 15,     // end of the program
    GAMESTATE_CHANNEL = 17,         // choosing a channel
};

class CGameApp : public CD3DAppFramework
{
public:
    static constexpr int kAddressSize = 16;
    static constexpr int kLoginTextSize = 20;
    static constexpr int kFatalTextSize = 100;
    static constexpr int kOutlineFontCount = 10;
    static constexpr int kChatInputSize = 100;
    static constexpr int kFontFaceSize = 64;

    // Timers of the main window.
    static constexpr UINT_PTR kKeepAliveTimer = 1251;       // every 15000 ms
    static constexpr UINT_PTR kBackgroundMoveTimer = 1252;  // every 200 ms

    // Fatal texts of the connections.
    static constexpr const char* kFieldConnectFailedText =
        "Connection to the field server has been closed. Game will be terminated.";
    static constexpr const char* kImConnectFailedText =
        "Connection to the IM server has been closed. Game will be terminated.";
    static constexpr const char* kImConnectResultFailedText =
        "Game will be terminated due to failure in IM server connection.";
    static constexpr const char* kConnectionLostText =
        "Your connection to the server has been lost. The game will now be terminated.";

    CGameApp();
    ~CGameApp() override;

    // Device lifecycle (GameApp.cpp).
    HRESULT ConfirmDevice(D3DCAPS9* caps, DWORD behavior, D3DFORMAT format) override;
    HRESULT OneTimeSceneInit() override;
    HRESULT InitDeviceObjects() override;
    HRESULT RestoreDeviceObjects() override;
    HRESULT InvalidateDeviceObjects() override;
    HRESULT DeleteDeviceObjects() override;
    HRESULT FinalCleanup() override;
    HRESULT Render() override;

    // What mouse mirroring depends on now (game state, options, screen).
    MouseMirrorContext MouseMirror() const;

    // Game states (GameAppStates.cpp): the entry work of the new state, then the word.
    void SetGameState(int newState);

    // Takes colour escapes out of a chat text and masks banned words, in place; returns
    // the word filter's result (0 while no filter exists).
    int FilterChatText(char* text, int* matchCount, int* maskedBytes);

    // The client-side quest-completion check over the live components: the quest index
    // when the quest in progress meets its end conditions, else 0.
    int32_t CheckQuestCompletion(int32_t extra);
    // Asks the server to complete the quest the check finds, or else `quest` (not 0);
    // returns the quest asked for, 0 when nothing was sent.
    int32_t RequestQuestCompletion(int32_t quest);

    // Ends the game with a text: stores it (cut to the buffer) and closes the window. The
    // entry routine shows it after the main loop; a later call replaces an earlier text.
    // Any thread may call it (the map-loading thread does): it only stores and posts.
    void FatalClose(const char* text);
    // After the main loop, on the main thread: the stored text of a fatal ending in a box
    // without owner (the window is gone); nothing when there is no text.
    void ShowFatalText();
    // Ends the game with the text of a resource failure code; an unknown code closes the
    // game without a text.
    void FatalResourceError(int code);
    static const char* ResourceErrorText(int code);

    // out (256 bytes) = string-table text `stringNumber` followed by `suffix`; empty when
    // the string does not exist.
    void LoadResourcePath(char* out, size_t outSize, UINT stringNumber, const char* suffix);
    // Replaces the current splash by a new one whose device objects exist at once.
    void ShowSplashImage(int imageNumber, float seconds, int skippable);
    // Asks every live effect to end at the effect root's next Tick.
    void KillEffectObjects();
    // Clears the chat field, the second input buffer and the input-method composition.
    void ResetChatInput();
    // Gives the creation window the application's services and its Direct3D canvas.
    void BindCharacterCreate();
    static float DistanceXZ(const float a[3], const float b[3]);
    // The point on the screen of the given size through the camera's view and projection:
    // x and y in pixels, depth = W. A point at or behind the eye (W <= 0, or not finite)
    // gives a depth of 0 or below and x = y = 0; the integers never overflow.
    void WorldToScreen(const float point[3], int width, int height, int* x, int* y, int* depth);
    // The camera for the current control mode, and the projection.
    void SetupCamera();

    // Replaces the map-loading thread by `loader` (owned from now on) and starts it. A
    // thread that cannot start is reported as the map-load resource error (code 0) and
    // dropped, so nothing ever waits for it. False when it did not start.
    bool StartMapLoader(CMapLoadThread* loader);

    // Socket notifications of the main window (wParam: kind in the low word, code in the
    // high word). Both return 0.
    LRESULT OnFieldSocketNotify(WPARAM wParam);
    LRESULT OnImSocketNotify(WPARAM wParam);
    void OnFieldConnectResult(int code);
    void OnFieldSocketClosed();
    // Messages whose type has no handler: the socket closes and the game ends.
    void OnUnknownFieldMessage(const QueuedMessage* message);
    void OnUnknownImMessage(const QueuedMessage* message);
    // T_ERROR from the field server and from the IM server.
    void OnError(const uint8_t* body, int length);
    void OnImError(const uint8_t* body, int length);
    // The store list (GameAppStoreHandlers.cpp): where the next records go, the records,
    // the end of the list.
    void OnStorePutItemHeader(const uint8_t* body, int length);
    void OnStorePutItem(const uint8_t* body, int length);
    void OnStorePutItemDone(const uint8_t* body, int length);
    // Gives the own craft the item store's host over this application.
    void AttachItemStoreHost();
    // Gives the own craft its host over this application (the game entry does): from then
    // on the craft flies in the frame step (GameAppOwnCraftHandlers.cpp).
    void AttachOwnCraftHost();
    CGameAppOwnCraftHost* ownCraftHost = nullptr;
    // The own craft's landing and take-off answers.
    void OnMoveLandingOk(const uint8_t* body, int length);
    void OnMoveTakeOffOk(const uint8_t* body, int length);
    uint8_t storeListTarget = 0;        // 0 the inventory, else the open warehouse

    // A handler of one received message type: the body after the 16-bit type.
    using MessageHandler = void (CGameApp::*)(const uint8_t* body, int length);
    static MessageHandler FindFieldHandler(uint16_t type);
    static MessageHandler FindImHandler(uint16_t type);

    // The server-message handlers' host over this application (GameAppFieldHandlers.cpp),
    // made at first use; and the handler operations other parts call.
    CGameAppHandlerHost& HandlerHost();
    CGameAppHandlerHost* handlerHost = nullptr;
    void SendConnectLogin();
    void EnterGame(int16_t x, int16_t y, int16_t z, uint8_t weather);
    // Sets (set != 0) or clears body-condition bits of the own craft; the server is told
    // only when something changes.
    void ChangeBodyCondition(uint32_t maskLow, uint32_t maskHigh, int set);
    void ApplyCurrentHp(float hp);
    void ApplyCurrentDp(float dp);
    void ApplyCurrentSp(int16_t sp);
    void ApplyCurrentEp(float ep);

    // --- Components, in declaration order; each is owned and null while absent. ---
    CTextTexture* textFont = nullptr;
    CTextTexture* outlineFonts[kOutlineFontCount] = {};   // InitDeviceObjects .. Delete
    CKeyboardInput* keyboard = nullptr;
    CGameCamera* camera = nullptr;
    CUnitMeshCache* unitMeshes = nullptr;
    CAvatarMeshCache* avatarMeshes = nullptr;
    CPlayerShip* ship = nullptr;
    CPlayerAvatar* avatar = nullptr;

    int gameState = 0;                  // set to the first state by the constructor

    IDirect3DVertexBuffer9* markerQuad = nullptr;   // 3 x 3 translucent red square

    CImeEdit chatEdit;                  // the chat input field (100 bytes)
    char chatInput[kChatInputSize] = {};   // the second input buffer
    int chatInputLength = 0;

    CSystemMessageSink* messageSink = nullptr;
    // Texture variants of the model drawn last in a variant mode (its texture count - 1).
    int modelVariantCount = 0;
    BOOL textInputActive = FALSE;       // a text field has the keyboard

    CFieldWinSocket* fieldSocket = nullptr;
    CIMWinSocket* imSocket = nullptr;

    // Command-line values.
    char loginTexts[2][kLoginTextSize] = {};   // account name, second login text (a credential)
    char fieldServerAddress[kAddressSize] = {};
    char nextFieldServerAddress[kAddressSize] = {};  // used while changing servers
    int fieldServerPort = 6003;
    char imServerAddress[kAddressSize] = {};
    int imServerPort = 0;

    CMapLoadThread* mapLoader = nullptr;

    // Guards the game-info cache tables and the terrain-map exchange between the map
    // loader and rendering; held for the whole frame render.
    CRITICAL_SECTION lock;

    VoiceChatState voiceChat;

    CEffectManager* effects = nullptr;  // InitDeviceObjects .. DeleteDeviceObjects
    CNodeBase* effectRoot = nullptr;    // its children are the live effects

    BOOL quitRequested = FALSE;         // the player chose to exit the program
    BOOL objectsRestored = FALSE;       // between Restore and Invalidate

    CInterfaceRoot* interfaceRoot = nullptr;

    int launcherValue = 0;              // command-line field 7: stored, not used
    int graphicsLevel = 0;              // 0, 1 or 2

    CBannedWordFilter* wordFilter = nullptr;
    ID3DXSprite* sprite = nullptr;

    CSoundSystem* sound = nullptr;
    CScene* scene = nullptr;
    CInfoCache* infoCache = nullptr;
    CSplashImage* splash = nullptr;
    CQuestManager* quests = nullptr;
    CAppQuestManagerHost* questHost = nullptr;   // lives as long as `quests`
    CShaderEffects* shaders = nullptr;
    CTutorialManager* tutorial = nullptr;

    BOOL characterMode = FALSE;         // the player walks as the avatar
    char fontFace[kFontFaceSize] = {};  // face of all text textures

    // Game-info numbers waiting to be asked of the field server: the info cache appends
    // to them under `lock`, the frame step's request flush sends and empties them.
    std::vector<uint32_t> mapObjectInfoRequests;
    std::vector<uint32_t> monsterInfoRequests;
    std::vector<uint32_t> simpleItemInfoRequests;
    std::vector<uint32_t> itemInfoRequests;

    BOOL fatalPending = FALSE;
    char fatalText[kFatalTextSize] = {};

    int32_t characterEnvSaved = 0;      // the character settings were written

    D3DCOLOR clearColor = 0;            // colour the frame is cleared to
    int32_t restrictedMap = 0;          // the current map is 1001 or 1002

    // --- Frame step (GameAppFrameMove.cpp) ---
    HRESULT FrameMove() override;
    void BackgroundTick() override;
    // One T_FC_MOVE; from timer 1252 (fromFrame 0) the interval is 200 ms and the
    // frame step's count restarts.
    void SendMovePosition(int fromFrame);
    // Sends and empties every request list, packed into raw writes of at most 1492 bytes.
    void FlushInfoRequests();
    void SendBatchedRequests16(uint16_t type, std::vector<uint16_t>& list);
    void SendBatchedRequests32(uint16_t type, std::vector<uint32_t>& list);
    int FindFreeScreenshotNumber();     // -1 when every name is taken
    void SaveScreenshot(IDirect3DDevice9* target, const char* name, int width, int height);
    void StartScreenFade(int mode, float seconds, uint32_t colour);
    void EndScreenFade();
    void TickScreenFade();
    float GetScreenFadeProgress() const;
    // The answer that a support item was used: its sound, effect and effect notice.
    void ShowSupportItemEffect(const uint8_t* body, int length);
    bool HasAdminRights() const;        // the own character's rights bits 0x180

    float previousElapsed = 0.0f;       // clamped elapsed time of the last frame
    uint32_t moveSendMs = 0;            // frame time since the last position report
    float adminStatTimer = 0.0f;        // to the next administrator statistics request
    float connectionCheckTimer = 10.0f; // to the next connection check
    float lastSentPosition[3] = {};
    int32_t waitMarkHidden = 1;
    float waitMarkPhase = -4.0f;
    float waitMarkSeconds = 0.0f;       // how long the current request has waited
    static constexpr float kWaitMarkTimeout = 30.0f;
    // Client indexes waiting to be asked about (16-bit keys).
    std::vector<uint16_t> otherInfoRequests;
    std::vector<uint16_t> otherMoveRequests;
    std::vector<uint16_t> otherRenderInfoRequests;
    std::vector<uint16_t> moveTargetRequests;
    CScreenshotNumbering screenshotNumbers;

    // --- Message procedure and per-state input (GameAppMsgProc.cpp) ---
    LRESULT MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    int FieldWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);   // states 7, 8
    int CityWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);    // state 9
    int CreationWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam); // state 4
    void SendKeepAlive();               // timer 1251, on each connected socket
    // The creation screen's 20-byte name field from the committed and composed text.
    void FillCreationName(const char* name, char* field);
    int32_t adminDeleteArmed = 0;       // the administrator's next left click deletes an item

    // --- Frame rendering (GameAppRender.cpp) ---
    void RenderWorld();
    void RenderCity();
    void RenderLateObjects();
    void RenderWaitMark();
    void RenderScreenFade();
    void RenderAdminInfo();
    // The input method's candidate page, upward from (x, y), next to the text field that
    // owns it (g_imeOwner picks the row background).
    void DrawImeCandidates(float x, float y);
    static constexpr int kAdminNoticeSize = 128;
    static constexpr int kServerStatTextSize = 256;
    char adminNotice[kAdminNoticeSize] = {};        // the last T_FC_STRING_128
    char imServerStat[kServerStatTextSize] = {};    // the last IM-server statistics
    char fieldServerStat[kServerStatTextSize] = {}; // the last field-server statistics

protected:
    // Connects both sockets (start-up steps 7 and 8); E_FAIL after the fatal text.
    virtual HRESULT ConnectServers();

private:
    void RestoreStateInterface();
    void DeleteOutlineFonts();
    void ReleaseComponents();

    // The info cache's lock and host, the sound system's host.
    CCriticalSectionInfoLock* infoLock = nullptr;
    CSocketInfoCacheHost* infoHost = nullptr;
    CSoundHost* soundHost = nullptr;
    bool lockAlive = false;             // `lock` is initialised and not yet deleted

    // Frame step, message procedure and render helpers.
    bool CheckConnections();
    void TakeScreenshotOnKey();
    void TickInterface();
    HRESULT StepGameState();
    void StepWorld();
    void ReleaseSplash();
    void EndGameLocally();
    void ReportPositionFromFrame();
    bool CollectChatLinesForScreenshot(std::vector<std::string>* lines);
    bool WhisperRecallApplies() const;
    void SetWhisperChatText(const char* partner);
    void BindUiContext();
    void BindInterfaceRoot();
    // Fills the hooks of every system menu the main interface makes.
    void BindSystemMenu();
    void SetCommonRenderStates();
    void SetCameraTransforms();
    void SetCraftLamp();
    void StepCity();
    void BuildViewFrustum();
    void SetTwoDimensionalStates();
    void RenderStateScreen();
    void RenderInterfaceRoot();
    void RenderImeCandidates();
    void RenderEffects();
    void RenderShaderPasses();
    void RenderScreenTint();
    static bool ShowsScreenTint(int moveState);
};

// The one application object.
extern CGameApp* g_pGameApp;
extern IDirect3DDevice9* g_pD3DDevice;

// Seconds during which the position is reported even in move states that send none.
extern float g_moveSendCountdown;
// Seconds during which the screenshot key and the administrator's shake key are ignored.
extern float g_hotkeyGuard;
// Which input owns the input-method candidate list (4: character creation).
extern int g_imeOwner;
