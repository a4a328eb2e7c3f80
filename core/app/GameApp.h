#pragma once
// The game's application object: derived from the Direct3D framework, it owns the
// client's long-lived components, the command-line values, the game-state word, the
// application critical section and the fatal-message buffer. One instance lives for the
// whole run, as a local of the entry routine.
//
// Start-up, the device lifecycle and shutdown drive the components in fixed orders
// (GameApp.cpp); game states change only through SetGameState (GameAppStates.cpp).
#include "core/services/WindowsHeaders.h"
#include "core/services/D3DAppFramework.h"
#include "core/services/ImeEdit.h"
#include "handlers/VoiceChatState.h"

#include <memory>
#include <d3dx9.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/services/GameRules.h"
#include "core/services/Screenshot.h"

class CAvatarMeshCache;
class CBannedWordFilter;
class CCriticalSectionInfoLock;
class CEffectManager;
class CFieldWinSocket;
class CGameAppHandlerHost;
class CGameAppVoiceTransport;
class CVoiceBridge;
class CGameAppOwnCraftHost;
class CGameAppAvatarHost;
class CGameCamera;
class CIMWinSocket;
class CInfoCache;
class CInterfaceRoot;
class CInventoryWindow;
class CKeyboardInput;
class CMainInterface;
class CMapLoadThread;
class CNodeBase;
class CPlayerAvatar;
class CPlayerShip;
class CQuestManager;
class CAppQuestManagerHost;
class CNameTagOverlay;
class CUnitChatBalloons;
class CScene;
class CShaderEffects;
class CSocketInfoCacheHost;
class CSoakMeter;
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
    // The application answers for the craft's formation (other units, boxes, item names).
    void AttachFormationHost();
    // Gives the own craft its host over this application (the game entry does): from then
    // on the craft flies in the frame step (GameAppOwnCraftHandlers.cpp).
    void AttachOwnCraftHost();
    CGameAppOwnCraftHost* ownCraftHost = nullptr;
    // The own craft's landing and take-off answers.
    void OnMoveLandingOk(const uint8_t* body, int length);
    void OnMoveTakeOffOk(const uint8_t* body, int length);
    uint8_t storeListTarget = 0;        // 0 the inventory, else the open warehouse

    // A handler of one received message type: the body after the 16-bit type. The tables
    // (GameAppDispatchTables.cpp) hold every type either link hands to a handler, sorted
    // by type, with the handler's name.
    using MessageHandler = void (CGameApp::*)(const uint8_t* body, int length);
    struct HandlerEntry
    {
        uint16_t type;
        const char* name;
        MessageHandler handler;
    };
    static MessageHandler FindFieldHandler(uint16_t type);
    static MessageHandler FindImHandler(uint16_t type);
    static const HandlerEntry* FieldHandlerTable(size_t* count);
    static const HandlerEntry* ImHandlerTable(size_t* count);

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
    // The premium card's record (body of 36 bytes) into the handlers' state; the building
    // list request of a map and channel; the error choosers over a T_ERROR body
    // (GameAppErrorHandlers.cpp): by code (1 when the code is known) and by request.
    void StorePremiumCardInfo(const uint8_t* body, int length);
    void RequestBuildingList(uint16_t map, uint16_t channel);
    // The destinations of the city's warp gate (T_FC_EVENT_GET_SHOP_WARP_TARGET_MAP_LIST).
    void RequestShopWarpTargetMapList(uint32_t value);
    int ShowFieldErrorByCode(const uint8_t* body, int length);
    void ShowFieldErrorByRequest(const uint8_t* body, int length);
    int ShowImErrorByCode(const uint8_t* body, int length);
    int ShowImErrorByRequest(const uint8_t* body, int length);

    // --- The server-message handlers, one per handler name of the dispatch tables, grouped
    // by family (GameApp<Family>Handlers.cpp). Each takes the body after the 16-bit type and
    // its length, and binds the portable handler of the same name (handlers/) to this
    // application through HandlerHost(). The dispatch tables (GameAppDispatchTables.cpp)
    // reach every handled type through these.
    // Connection, character selection, game start and end, the current map, the premium card,
    // the account number and the tutorial; the types received and ignored.
    void IgnoreMessage(const uint8_t* body, int length);
    void OnCharacterCashPremiumCardInfo(const uint8_t* body, int length);
    void OnCharacterConnectGameStartOk(const uint8_t* body, int length);
    void OnCharacterCreateOk(const uint8_t* body, int length);
    void OnCharacterDeleteOk(const uint8_t* body, int length);
    void OnCharacterGameEndOk(const uint8_t* body, int length);
    void OnCharacterGameStartOk(const uint8_t* body, int length);
    void OnCharacterGetAccountUniqueNumberOk(const uint8_t* body, int length);
    void OnCharacterGetCharacterOk(const uint8_t* body, int length);
    void OnCharacterTutorialSkipOk(const uint8_t* body, int length);
    void OnCityWarMonsterDead(const uint8_t* body, int length);
    void OnConnectLoginOk(const uint8_t* body, int length);
    void OnInfoGetCurrentMapInfoOk(const uint8_t* body, int length);
    void OnMonsterTutorialMonsterDeadNotify(const uint8_t* body, int length);
    // The own character's status.
    void OnCharacterChangeBodyCondition(const uint8_t* body, int length);
    void OnCharacterChangeCurrentDp(const uint8_t* body, int length);
    void OnCharacterChangeCurrentEp(const uint8_t* body, int length);
    void OnCharacterChangeCurrentHp(const uint8_t* body, int length);
    void OnCharacterChangeCurrentHpDpSpEp(const uint8_t* body, int length);
    void OnCharacterChangeCurrentSp(const uint8_t* body, int length);
    void OnCharacterChangeExp(const uint8_t* body, int length);
    void OnCharacterChangeHpDpSpEp(const uint8_t* body, int length);
    void OnCharacterChangeInfluenceType(const uint8_t* body, int length);
    void OnCharacterChangeLevel(const uint8_t* body, int length);
    void OnCharacterChangePropensity(const uint8_t* body, int length);
    void OnCharacterChangeStat(const uint8_t* body, int length);
    void OnCharacterChangeStatus(const uint8_t* body, int length);
    void OnCharacterChangeTotalGearStat(const uint8_t* body, int length);
    void OnCharacterChangeUnitKind(const uint8_t* body, int length);
    void OnCharacterDeadNotify(const uint8_t* body, int length);
    // Other units, movement, battle objects, battle results, game-info answers and world
    // events: the scene's unit world takes the types it knows first (GameAppUnitHandlers.cpp).
    void OnBattleAttackEvasionOk(const uint8_t* body, int length);
    void OnBattleAttackExplodeItem(const uint8_t* body, int length);
    void OnBattleAttackFindOk(const uint8_t* body, int length);
    void OnBattleAttackHideItem(const uint8_t* body, int length);
    void OnBattleAttackHideItemWKind(const uint8_t* body, int length);
    void OnBattleAttackOk(const uint8_t* body, int length);
    void OnBattleDeleteDummyOk(const uint8_t* body, int length);
    void OnBattleDropDummyOk(const uint8_t* body, int length);
    void OnBattleDropFixerOk(const uint8_t* body, int length);
    void OnBattleDropMineOk(const uint8_t* body, int length);
    void OnBattleExplodeDummyOk(const uint8_t* body, int length);
    void OnBattleMineAttackFindOk(const uint8_t* body, int length);
    void OnBattleMineAttackOk(const uint8_t* body, int length);
    void OnBattlePriBulletReloaded(const uint8_t* body, int length);
    void OnBattleSecBulletReloaded(const uint8_t* body, int length);
    void OnBattleShowDamage(const uint8_t* body, int length);
    void OnBattleToggleDecoyOk(const uint8_t* body, int length);
    void OnBattleToggleShieldResult(const uint8_t* body, int length);
    void OnCharacterDeleteOtherInfo(const uint8_t* body, int length);
    void OnCharacterGetMonsterInfoOk(const uint8_t* body, int length);
    void OnCharacterGetOtherInfoOk(const uint8_t* body, int length);
    void OnCharacterGetOtherParamFactorOk(const uint8_t* body, int length);
    void OnCharacterGetOtherRenderInfoOk(const uint8_t* body, int length);
    void OnCharacterShowEffectOk(const uint8_t* body, int length);
    void OnConnectSyncTime(const uint8_t* body, int length);
    void OnEventChangeWeather(const uint8_t* body, int length);
    void OnInfoGetBuildingNpcInfoOk(const uint8_t* body, int length);
    void OnInfoGetItemInfoOk(const uint8_t* body, int length);
    void OnInfoGetMapObjectInfoOk(const uint8_t* body, int length);
    void OnInfoGetMonsterInfoOk(const uint8_t* body, int length);
    void OnInfoGetRareItemInfoOk(const uint8_t* body, int length);
    void OnInfoGetSimpleItemInfoOk(const uint8_t* body, int length);
    void OnItemReloadItemInfo(const uint8_t* body, int length);
    void OnItemUpdateItemPos(const uint8_t* body, int length);
    void OnMonsterChangeBodyCondition(const uint8_t* body, int length);
    void OnMonsterChangeHp(const uint8_t* body, int length);
    void OnMonsterCreated(const uint8_t* body, int length);
    void OnMonsterHide(const uint8_t* body, int length);
    void OnMonsterMoveOk(const uint8_t* body, int length);
    void OnMonsterShow(const uint8_t* body, int length);
    void OnMonsterSkillEndSkill(const uint8_t* body, int length);
    void OnMonsterSkillUseSkill(const uint8_t* body, int length);
    void OnMoveLockOnOk(const uint8_t* body, int length);
    void OnMoveOk(const uint8_t* body, int length);
    void OnMoveRollingOk(const uint8_t* body, int length);
    void OnMoveUnlockOnOk(const uint8_t* body, int length);
    void OnObjectChangeBodyConditionOk(const uint8_t* body, int length);
    // Items in the world, inventory and shop lists, shop answers, store and trade item
    // changes, trades, the laboratory, timers, quick slots and the brigade store log.
    void OnInfoGetEnchantCostOk(const uint8_t* body, int length);
    void OnItemChangeWindowPositionOk(const uint8_t* body, int length);
    void OnItemEnchantsCleared(const uint8_t* body, int length);
    void OnItemGetItemFail(const uint8_t* body, int length);
    void OnItemGetItemOk(const uint8_t* body, int length);
    void OnItemHideItem(const uint8_t* body, int length);
    void OnItemMixItemsResult(const uint8_t* body, int length);
    void OnItemPutEnchant(const uint8_t* body, int length);
    void OnItemShowItem(const uint8_t* body, int length);
    void OnItemThrowAwayItemOk(const uint8_t* body, int length);
    void OnItemUseCardItemRestoreNotify(const uint8_t* body, int length);
    void OnItemUseEnchantOk(const uint8_t* body, int length);
    void OnItemUseEnergyOk(const uint8_t* body, int length);
    void OnQuickSlotList(const uint8_t* body, int length);
    void OnShopBuyColorItemOk(const uint8_t* body, int length);
    void OnShopBuyItemOk(const uint8_t* body, int length);
    void OnShopPutItem(const uint8_t* body, int length);
    void OnShopPutItemDone(const uint8_t* body, int length);
    void OnShopRequestRepairOk(const uint8_t* body, int length);
    void OnShopSellItemOk(const uint8_t* body, int length);
    void OnStoreDeleteItem(const uint8_t* body, int length);
    void OnStoreDeleteUsingItem(const uint8_t* body, int length);
    void OnStoreInsertItem(const uint8_t* body, int length);
    void OnStoreInsertUsingItem(const uint8_t* body, int length);
    void OnStoreItemNumberChanged(const uint8_t* body, int length);
    void OnStoreLogGuildItemOk(const uint8_t* body, int length);
    void OnStoreLogGuildItemOkDone(const uint8_t* body, int length);
    void OnStoreLogGuildItemOkHeader(const uint8_t* body, int length);
    void OnStoreUpdateItemCount(const uint8_t* body, int length);
    void OnStoreUpdatePossess(const uint8_t* body, int length);
    void OnStoreUpdateRareFix(const uint8_t* body, int length);
    void OnStoreUpdateUsingItem(const uint8_t* body, int length);
    void OnStoreWarehouseTransfer(const uint8_t* body, int length);
    void OnTimerContinueTimer(const uint8_t* body, int length);
    void OnTimerPauseTimer(const uint8_t* body, int length);
    void OnTimerStartTimer(const uint8_t* body, int length);
    void OnTimerStopTimer(const uint8_t* body, int length);
    void OnTimerUpdateTimer(const uint8_t* body, int length);
    void OnTradeAcceptTradeOk(const uint8_t* body, int length);
    void OnTradeCancelTradeOk(const uint8_t* body, int length);
    void OnTradeOkTradeOk(const uint8_t* body, int length);
    void OnTradeRejectTradeOk(const uint8_t* body, int length);
    void OnTradeRejectTrading(const uint8_t* body, int length);
    void OnTradeRequestTradeOk(const uint8_t* body, int length);
    void OnTradeSeeItemOk(const uint8_t* body, int length);
    void OnTradeShowTradeWindow(const uint8_t* body, int length);
    void OnTradeTransItemOk(const uint8_t* body, int length);
    // Warps, city buildings, channels, goods agency, brigade wars, war notices, sign boards
    // and the city occupation war.
    void OnAuctionCancelRegisterOk(const uint8_t* body, int length);
    void OnAuctionInsertItem(const uint8_t* body, int length);
    void OnAuctionPutEnchant(const uint8_t* body, int length);
    void OnAuctionRegisterItemOk(const uint8_t* body, int length);
    void OnCityGetBuildingListOk(const uint8_t* body, int length);
    void OnCityRequestEnterBuildingOk(const uint8_t* body, int length);
    void OnCityWarBringSumOfTexOk(const uint8_t* body, int length);
    void OnCityWarEndWar(const uint8_t* body, int length);
    void OnCityWarGetOccupyInfoOk(const uint8_t* body, int length);
    void OnCityWarStartWar(const uint8_t* body, int length);
    void OnEventEnterBuilding(const uint8_t* body, int length);
    void OnEventGetShopWarpTargetMapListOk(const uint8_t* body, int length);
    void OnEventLeaveBuildingOk(const uint8_t* body, int length);
    void OnEventOtherWarped(const uint8_t* body, int length);
    void OnEventSuggestChannels(const uint8_t* body, int length);
    void OnEventWarp(const uint8_t* body, int length);
    void OnEventWarpConnectOk(const uint8_t* body, int length);
    void OnEventWarpSameFieldServer(const uint8_t* body, int length);
    void OnEventWarpSameMap(const uint8_t* body, int length);
    void OnGuildGetWarInfoOk(const uint8_t* body, int length);
    void OnGuildSummonMember(const uint8_t* body, int length);
    void OnPartyBattleEnd(const uint8_t* body, int length);
    void OnPartyBattleStart(const uint8_t* body, int length);
    void OnWarBossMonsterSummonData(const uint8_t* body, int length);
    void OnWarInfluenceData(const uint8_t* body, int length);
    void OnWarJacoMonsterSummon(const uint8_t* body, int length);
    void OnWarMonsterAutoDestroyed(const uint8_t* body, int length);
    void OnWarMonsterCreated(const uint8_t* body, int length);
    void OnWarMonsterDead(const uint8_t* body, int length);
    void OnWarNotifyInfluenceMonsterDead(const uint8_t* body, int length);
    void OnWarNotifyInfluenceMonsterInvasion(const uint8_t* body, int length);
    void OnWarNotifyInvasion(const uint8_t* body, int length);
    void OnWarReqSignBoardStringListOk(const uint8_t* body, int length);
    void OnWarSignBoardDeleteString(const uint8_t* body, int length);
    void OnWarSignBoardInsertString(const uint8_t* body, int length);
    void OnWarUpdateContributionPointOk(const uint8_t* body, int length);
    // Formations, duels and battle requests, happy hours and events, field chat and server
    // texts, quests.
    void OnAdminGetServerStatOk(const uint8_t* body, int length);
    void OnBattleAcceptRequestP2pPkOk(const uint8_t* body, int length);
    void OnBattleCancelPk(const uint8_t* body, int length);
    void OnBattleEndP2pPk(const uint8_t* body, int length);
    void OnBattleRejectRequestP2pPkOk(const uint8_t* body, int length);
    void OnBattleRejectSurrenderP2pPkOk(const uint8_t* body, int length);
    void OnBattleRequestP2pPkOk(const uint8_t* body, int length);
    void OnBattleSurrenderP2pPkOk(const uint8_t* body, int length);
    void OnCharacterChangeCharacterMent(const uint8_t* body, int length);
    void OnCharacterChangePkPoint(const uint8_t* body, int length);
    void OnChatCashAll(const uint8_t* body, int length);
    void OnChatMap(const uint8_t* body, int length);
    void OnChatRegion(const uint8_t* body, int length);
    void OnConnectClose(const uint8_t* body, int length);
    void OnInfoGetGameEventInfoOk(const uint8_t* body, int length);
    void OnInfoGetHappyHourEventInfoOk(const uint8_t* body, int length);
    void OnItemUseCardItemChangeCharacterNameNotify(const uint8_t* body, int length);
    void OnItemUseInfluenceBuffOk(const uint8_t* body, int length);
    void OnItemUseInfluenceGameEventOk(const uint8_t* body, int length);
    void OnPartyCreateOk(const uint8_t* body, int length);
    void OnPartyPutItemOther(const uint8_t* body, int length);
    void OnPartyPutMember(const uint8_t* body, int length);
    void OnPartyRejectInviteOk(const uint8_t* body, int length);
    void OnPartyRequestInviteQuestion(const uint8_t* body, int length);
    void OnPartyUpdateMemberInfoAll(const uint8_t* body, int length);
    void OnPartyUpdateMemberInfoBodyCondition(const uint8_t* body, int length);
    void OnPartyUpdateMemberInfoCurrentDp(const uint8_t* body, int length);
    void OnPartyUpdateMemberInfoCurrentEp(const uint8_t* body, int length);
    void OnPartyUpdateMemberInfoCurrentHp(const uint8_t* body, int length);
    void OnPartyUpdateMemberInfoCurrentSp(const uint8_t* body, int length);
    void OnPartyUpdateMemberInfoDp(const uint8_t* body, int length);
    void OnPartyUpdateMemberInfoEp(const uint8_t* body, int length);
    void OnPartyUpdateMemberInfoHp(const uint8_t* body, int length);
    void OnPartyUpdateMemberInfoLevel(const uint8_t* body, int length);
    void OnPartyUpdateMemberInfoSp(const uint8_t* body, int length);
    void OnQuestDiscardQuestOk(const uint8_t* body, int length);
    void OnQuestPutAllQuest(const uint8_t* body, int length);
    void OnQuestPutAllQuestMonsterCount(const uint8_t* body, int length);
    void OnQuestRequestStartResult(const uint8_t* body, int length);
    void OnQuestRequestSuccessCheckResult(const uint8_t* body, int length);
    void OnQuestRequestSuccessResult(const uint8_t* body, int length);
    void OnQuestUpdateMonsterCount(const uint8_t* body, int length);
    void OnRequestAcceptRequestOk(const uint8_t* body, int length);
    void OnRequestCancelRequest(const uint8_t* body, int length);
    void OnRequestRejectRequestOk(const uint8_t* body, int length);
    void OnRequestRequestOk(const uint8_t* body, int length);
    void OnString128(const uint8_t* body, int length);
    // Skills, weapon speed, warp state and the smaller field messages (cash, character mode,
    // bonus stats, private shops).
    void OnBazaarBuyCancelItemOk(const uint8_t* body, int length);
    void OnBazaarBuyPutItemOk(const uint8_t* body, int length);
    void OnBazaarBuyRequestItemListOk(const uint8_t* body, int length);
    void OnBazaarBuySellItemOk(const uint8_t* body, int length);
    void OnBazaarCustomerInfoOk(const uint8_t* body, int length);
    void OnBazaarInfoOk(const uint8_t* body, int length);
    void OnBazaarSellBuyItemOk(const uint8_t* body, int length);
    void OnBazaarSellCancelItemOk(const uint8_t* body, int length);
    void OnBazaarSellItemEnchantListOk(const uint8_t* body, int length);
    void OnBazaarSellPutItemOk(const uint8_t* body, int length);
    void OnBazaarSellRequestItemListOk(const uint8_t* body, int length);
    void OnBazaarSellStartOk(const uint8_t* body, int length);
    void OnCharacterChangeCharacterModeOk(const uint8_t* body, int length);
    void OnCharacterGetCashMoneyCountOk(const uint8_t* body, int length);
    void OnCharacterUseBonusStatOk(const uint8_t* body, int length);
    void OnCityCheckWarpStateOk(const uint8_t* body, int length);
    void OnConnectNotifyServerShutdown(const uint8_t* body, int length);
    void OnEventCallWarpEventRequest(const uint8_t* body, int length);
    void OnInfoGetServerDateTimeOk(const uint8_t* body, int length);
    void OnItemUseRandomBoxOk(const uint8_t* body, int length);
    void OnItemUseSkillSupportItemOk(const uint8_t* body, int length);
    void OnMoveWeaponVelOk(const uint8_t* body, int length);
    void OnQuestRequestPartyWarp(const uint8_t* body, int length);
    void OnSkillCancelPrepareOk(const uint8_t* body, int length);
    void OnSkillCancelSkillOk(const uint8_t* body, int length);
    void OnSkillConfirmUse(const uint8_t* body, int length);
    void OnSkillConfirmUseAck(const uint8_t* body, int length);
    void OnSkillInvalidateSkill(const uint8_t* body, int length);
    void OnSkillPrepareUseOk(const uint8_t* body, int length);
    void OnSkillSetupSkillOk(const uint8_t* body, int length);
    void OnSkillUseSkillOk(const uint8_t* body, int length);
    // The IM server: chat lines, formations, brigades, friend and reject lists, the countdown
    // and the small handlers.
    void OnAdminCallGmBringOk(const uint8_t* body, int length);
    void OnAdminCallGmInfoOk(const uint8_t* body, int length);
    void OnAdminCallGmViewOk(const uint8_t* body, int length);
    void OnChatAll(const uint8_t* body, int length);
    void OnChatFriendListDeleteOk(const uint8_t* body, int length);
    void OnChatFriendListInsertOk(const uint8_t* body, int length);
    void OnChatFriendListLoadingOk(const uint8_t* body, int length);
    void OnChatFriendListRefreshOk(const uint8_t* body, int length);
    void OnChatGetGuildOk(const uint8_t* body, int length);
    void OnChatGuild(const uint8_t* body, int length);
    void OnChatInfluenceAll(const uint8_t* body, int length);
    void OnChatParty(const uint8_t* body, int length);
    void OnChatPtop(const uint8_t* body, int length);
    void OnChatRejectListDeleteOk(const uint8_t* body, int length);
    void OnChatRejectListInsertOk(const uint8_t* body, int length);
    void OnChatRejectListLoadingOk(const uint8_t* body, int length);
    void OnChatSellAll(const uint8_t* body, int length);
    void OnCountdownStart(const uint8_t* body, int length);
    void OnGuildAcceptInviteOk(const uint8_t* body, int length);
    void OnGuildBanMemberOk(const uint8_t* body, int length);
    void OnGuildCancelDismemberOk(const uint8_t* body, int length);
    void OnGuildChangeGuildNameOk(const uint8_t* body, int length);
    void OnGuildChangeGuildState(const uint8_t* body, int length);
    void OnGuildChangeMemberCapacity(const uint8_t* body, int length);
    void OnGuildCreateOk(const uint8_t* body, int length);
    void OnGuildDismemberOk(const uint8_t* body, int length);
    void OnGuildEndWar(const uint8_t* body, int length);
    void OnGuildEndWarAdminNotify(const uint8_t* body, int length);
    void OnGuildGetDismemberDateOk(const uint8_t* body, int length);
    void OnGuildGetGuildInfoOk(const uint8_t* body, int length);
    void OnGuildGetGuildMarkOk(const uint8_t* body, int length);
    void OnGuildGetGuildMemberListOk(const uint8_t* body, int length);
    void OnGuildGetOtherGuildInfoOk(const uint8_t* body, int length);
    void OnGuildLeaveOk(const uint8_t* body, int length);
    void OnGuildLoadingGuildDone(const uint8_t* body, int length);
    void OnGuildRejectInviteOk(const uint8_t* body, int length);
    void OnGuildRequestInviteQuestion(const uint8_t* body, int length);
    void OnGuildSetGuildMarkOk(const uint8_t* body, int length);
    void OnGuildSetMemberState(const uint8_t* body, int length);
    void OnGuildSetRankOk(const uint8_t* body, int length);
    void OnGuildStartWar(const uint8_t* body, int length);
    void OnImAdminGetServerStatOk(const uint8_t* body, int length);
    void OnImChatCashAll(const uint8_t* body, int length);
    void OnImConnectClose(const uint8_t* body, int length);
    void OnImConnectLoginOk(const uint8_t* body, int length);
    void OnImPartyPutMember(const uint8_t* body, int length);
    void OnImString128(const uint8_t* body, int length);
    void OnPartyAcceptInviteOk(const uint8_t* body, int length);
    void OnPartyAllFlightPosition(const uint8_t* body, int length);
    void OnPartyBanMemberOk(const uint8_t* body, int length);
    void OnPartyCancelFlightPosition(const uint8_t* body, int length);
    void OnPartyChangeFlightFormationOk(const uint8_t* body, int length);
    void OnPartyChangeFlightPosition(const uint8_t* body, int length);
    void OnPartyDismemberOk(const uint8_t* body, int length);
    void OnPartyGetFlightPosition(const uint8_t* body, int length);
    void OnPartyLeaveOk(const uint8_t* body, int length);
    void OnPartyMemberRejoined(const uint8_t* body, int length);
    void OnPartyPutAllMember(const uint8_t* body, int length);
    void OnPartyPutLastPartyInfo(const uint8_t* body, int length);
    void OnPartyTransferMasterOk(const uint8_t* body, int length);
    void OnPartyUpdateItemPos(const uint8_t* body, int length);
    void OnPartyUpdateMemberInfoMapName(const uint8_t* body, int length);
    void OnVoiceCallConnected(const uint8_t* body, int length);
    void OnVoiceCallEnded(const uint8_t* body, int length);
    void OnVoiceCallIncoming(const uint8_t* body, int length);
    void OnVoiceCallRequestOk(const uint8_t* body, int length);
    void OnVoiceError(const uint8_t* body, int length);
    void OnVoiceGroupCallClosed(const uint8_t* body, int length);
    void OnVoiceGroupCallInvite(const uint8_t* body, int length);
    void OnVoiceGroupCallStart(const uint8_t* body, int length);

    // --- Components, in declaration order; each is owned and null while absent. ---
    CTextTexture* textFont = nullptr;
    CTextTexture* outlineFonts[kOutlineFontCount] = {};   // InitDeviceObjects .. Delete
    CKeyboardInput* keyboard = nullptr;
    CGameCamera* camera = nullptr;
    CUnitMeshCache* unitMeshes = nullptr;
    CAvatarMeshCache* avatarMeshes = nullptr;
    CPlayerShip* ship = nullptr;
    CPlayerAvatar* avatar = nullptr;
    // The walking avatar's host (GameAppAvatarHost.cpp), made with the avatar.
    CGameAppAvatarHost* avatarHost = nullptr;

    int gameState = 0;                  // set to the first state by the constructor
    // The state SetGameState is entering while it chooses that state's music (0 outside
    // it): the game state word still holds the state being left until the entry is done.
    int enteringState = 0;

    IDirect3DVertexBuffer9* markerQuad = nullptr;   // 3 x 3 translucent red square

    CImeEdit chatEdit;                  // the chat input field (100 bytes)
    char chatInput[kChatInputSize] = {};   // the second input buffer
    int chatInputLength = 0;

    CSystemMessageSink* messageSink = nullptr;
    // Texture variants of the model drawn last in a variant mode (its texture count - 1).
    int modelVariantCount = 0;
    BOOL textInputActive = FALSE;       // a text field has the keyboard
    // The chat window's word: the window-open (chat mode) flag that freezes the flight
    // inputs while a side-menu window is open.
    int chatMode = 0;
    int messageBoxOpen = 0;             // 1 while an in-game message box is open

    CFieldWinSocket* fieldSocket = nullptr;
    CIMWinSocket* imSocket = nullptr;
    // Measures the run from inside for the soak benchmark; null unless its variable is set.
    CSoakMeter* soakMeter = nullptr;

    // Command-line values.
    char loginTexts[2][kLoginTextSize] = {};   // account name, second login text (a credential)
    char fieldServerAddress[kAddressSize] = {};
    char nextFieldServerAddress[kAddressSize] = {};  // used while changing servers
    int fieldServerPort = 6003;
    // Set while a warp moves the client to another field server, until its connect answer;
    // the loading screen holds the entry's last step meanwhile.
    int fieldServerChanged = 0;
    char imServerAddress[kAddressSize] = {};
    int imServerPort = 0;

    CMapLoadThread* mapLoader = nullptr;

    // Guards the game-info cache tables and the terrain-map exchange between the map
    // loader and rendering; held for the whole frame render.
    CRITICAL_SECTION lock;

    VoiceChatState voiceChat;
    // ---- Voice chat (GameAppVoice.cpp) ----
    // The bridge over this application, made with it (it also sets g_pVoiceBridge).
    CVoiceBridge& VoiceBridge();
    void DeleteVoiceBridge();
    CVoiceBridge* voiceBridge = nullptr;
    CGameAppVoiceTransport* voiceTransport = nullptr;
    // The voice-chat program this client started (its statuses are accepted only from it).
    HANDLE voiceProcess = nullptr;
    DWORD voiceProcessId = 0;
    void ReleaseVoiceProcess();
    // One command to the program, bounded in time; 1 when delivered.
    int SendVoiceCommand(uint32_t dataWord, const void* data, size_t size);
    void StartVoiceProgram();
    void ShutDownVoiceProgram();
    // WM_COPYDATA to the main window: a status of the program.
    LRESULT OnVoiceChatStatus(HWND sender, const COPYDATASTRUCT* copy);
    // The talk key of a group call (key-down and key-up in the field).
    void OnTalkKey(UINT message, LPARAM lParam);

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
    // The cache's host: what the cache reaches of the application (null before start-up).
    CSocketInfoCacheHost* InfoCacheHost() const { return infoHost; }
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
    // The duel mode word: a duel asked for by name (box 42) goes to a character whose mode
    // byte equals it; 0 from the start, nothing changes it.
    int32_t duelMode = 0;

    // --- Frame step (GameAppFrameMove.cpp) ---
    HRESULT FrameMove() override;
    void MeasureSoakFrame();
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
    // The main interface's inventory window, null without one (GameAppInventoryWindow.cpp).
    CInventoryWindow* InventoryWindow() const;
    // Every open message box closed, those waiting for a decision answered first (the trade
    // question refused, a voice call withdrawn, a duel refused) (GameAppHandlerHostTrade.cpp).
    void AnswerAndCloseAllBoxes();
    // The SPI amount and the SPI item's unique number as the store last set them: the
    // store list comes before the game start's answer makes the inventory window, which
    // takes them over when it is made.
    int64_t heldSpiAmount = 0;
    // The extended-capacity flag: the larger inventory and warehouse limits, the
    // warehouse's character and brigade tabs and the larger brigade. It is the premium
    // card's membership flag, the one source the inventory, the warehouse and the brigade
    // page read (GameAppConnectionHandlers.cpp).
    int32_t ExtendedCapacity();
    // Leaves the cash shop (building kind 100) out of a city's building list when set.
    int32_t cashShopDisabled = 0;
    uint64_t heldSpiUnique = 0;

    float previousElapsed = 0.0f;       // clamped elapsed time of the last frame
    uint32_t moveSendMs = 0;            // frame time since the last position report
    float adminStatTimer = 0.0f;        // to the next administrator statistics request
    float connectionCheckTimer = 10.0f; // to the next connection check
    float lastSentPosition[3] = {};
    int32_t waitMarkHidden = 1;
    float waitMarkPhase = -4.0f;
    float waitMarkSeconds = 0.0f;       // how long the current request has waited
    static constexpr float kWaitMarkTimeout = 30.0f;
    int32_t equipmentChanged = 0;       // set when an item changes its window position
    // Client indexes waiting to be asked about (16-bit keys).
    std::vector<uint16_t> otherInfoRequests;
    std::vector<uint16_t> otherMoveRequests;
    std::vector<uint16_t> otherRenderInfoRequests;
    std::vector<uint16_t> moveTargetRequests;
    CScreenshotNumbering screenshotNumbers;

    // --- Message procedure and per-state input (GameAppMsgProc.cpp) ---
    LRESULT MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    int FieldWndProc(UINT message, WPARAM wParam, LPARAM lParam);   // states 7, 8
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
    static constexpr int kAdminNoticeSize = 512;
    static constexpr int kServerStatTextSize = 256;
    char adminNotice[kAdminNoticeSize] = {};        // the last administrator information text
    char imServerStat[kServerStatTextSize] = {};    // the last IM-server statistics
    char fieldServerStat[kServerStatTextSize] = {}; // the last field-server statistics

    // The target indicator lets windows take the mouse in the field while anything is
    // dragged (an item or a quick slot).
    void BindDragState();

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
    void LoadPendingModels();
    void ReleaseSplash();
    void UpdateEffectCaches();
    void ReportPositionFromFrame();
    bool CollectChatLinesForScreenshot(std::vector<std::string>* lines);
    bool WhisperRecallApplies() const;
    void SetWhisperChatText(const char* partner);
    void BindUiContext();
    void BindInterfaceRoot();
    // The interface hooks on the own craft, scene and terrain (GameAppInterfaceHooks.cpp).
    void BindInterfaceHooks();
    // The status bar's internet-cafe and premium-card marks (GameAppHandlerHostHud.cpp).
    void BindStatusBarAccount();
    // The name-tag overlay's view of the units (GameAppNameTags.cpp).
    void BindNameTagOverlay(CNameTagOverlay* overlay);
    // The help window's view of the character, its archive and quick slots
    // (GameAppHelpWindow.cpp).
    void BindHelpWindow();
    // The other units' chat balloons: ticked after the scene, and through device resets.
    void TickChatBalloons();
    std::unique_ptr<CUnitChatBalloons> chatBalloons;
    // Fills the hooks of every system menu the main interface makes.
    void BindSystemMenu();
    // The chat window's hooks and the chat mode (GameAppChatWindow.cpp).
    void BindChatWindow();
    // The main interface's item tooltip, item icons and drag picture (GameAppItemTooltip.cpp).
    void BindItemTooltip();
    // The weapon gauges' and damage numbers' hooks on the own craft and the scene
    // (GameAppHudOverlays.cpp).
    void BindHudOverlays();
    // The inventory window's hooks and its box answers (GameAppInventoryWindow.cpp).
    void BindInventoryWindow();
    // The trade window's and the laboratories' hooks and box answers, the one trade flag
    // (GameAppHandlerHostTrade.cpp).
    void BindTradeWindow();
    // The city frame's hooks, its background and close-building calls (GameAppCityFrame.cpp).
    void BindCityFrame();
    // The interface root's private-shop hooks and its shop windows' host
    // (GameAppHandlerHostBazaar.cpp).
    void BindPrivateShops();
    void BindQuickSlotBar();
    void BindQuickSlotDrag(CMainInterface* hud);
    void UpdateCityBuilding(const uint8_t* body, int length);
    void CloseBoxForCity(int kind);
    void SetCommonRenderStates();
    void SetCameraTransforms();
    void SetCraftLamp();
    void DrawSkyBehindGround();
    void StepCity();
    void BuildViewFrustum();
    void SetTwoDimensionalStates();
    void RenderStateScreen();
    void RenderInterfaceRoot();
    void RenderScreenBoxes();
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
// The duel-request cool-down in seconds: a duel asked for by name (box 42) raises it to
// at least 20.
extern float g_duelRequestCooldown;
// Seconds during which the screenshot key and the administrator's shake key are ignored.
extern float g_hotkeyGuard;
// Which input owns the input-method candidate list (4: character creation).
extern int g_imeOwner;
