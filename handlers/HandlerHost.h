#pragma once
// The one door through which the server-message handlers reach the rest of the client.
// The handlers are portable: they decode bodies, decide, and call the host; the
// application implements the host over its real components, the tests over a recording
// fake. Every operation has a default that does nothing (or answers "not there"), so a
// host needs to implement only the components that exist; a default that runs names
// itself once in the trace ("unbound hook: NAME"), so that a component the client has
// not bound shows. Portable: no Windows header.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "handlers/BattleResultBodies.h"
#include "handlers/CityChannelBodies.h"
#include "handlers/CityWarBodies.h"
#include "handlers/ImChatBodies.h"
#include "handlers/SocialListChange.h"
#include "handlers/CharacterRecords.h"
#include "handlers/ImBrigadeBodies.h"
#include "handlers/MessageBodies.h"
#include "handlers/QuestBodies.h"
#include "handlers/SkillBodies.h"
#include "handlers/VoiceServers.h"
#include "handlers/WarBodies.h"
#include "handlers/WhisperRing.h"
#include "world/UnboundHook.h"

#include <string>

class CVoiceBridge;
class CFormationManager;
struct QueuedMessage;
struct ItemInfo;
struct ItemRecord;
class CSkillInstance;
class CServerTimerList;

// One link's receive queue as the drain loops see it.
class IMessageQueue
{
public:
    virtual bool IsConnected() const = 0;
    // The oldest message (the caller frees it with QueuedMessage::Release), or null.
    virtual QueuedMessage* Pop() = 0;

protected:
    ~IMessageQueue() = default;
};


// The status bar's record of the bonuses in force, as the event handlers see it: pointers
// into the bar itself, so that what the handlers write is what the bar draws and hovers.
struct StatusBarBonusView
{
    uint8_t* eventFlags = nullptr;          // 0x01 happy hour running, 0x10 internet-cafe bonus
    float* happyHour = nullptr;             // five values: experience, SPI, penalty, item, rare
    float* internetCafe = nullptr;          // five values of the same kinds
    std::vector<std::string>* lines = nullptr;
};

// Values of the application that the handlers own or share, kept in one place.
struct HandlerAppState
{
    uint32_t accountNumber = 0;         // from the login answer
    int resumeGameOnConnect = 0;        // a connect sends the game-start resume instead
    PremiumCardInfo premiumCard = {};
    VoiceServers voiceServers;          // where a host without a voice-chat state keeps them
    int voiceState = 0;                 // the voice-chat state word (likewise)
    uint32_t ownDeathFlag = 0;          // the last death notice's flag for the own craft
    int brigadeLoaded = 0;              // the brigade list arrived from the IM server
    uint16_t duelOpponent = 0;          // the own craft's duel opponent (client index)
    // The own decoy's switch as its answers left it, with the desired-parameter options the
    // "on" answer applied: "off" takes off exactly these, and a repeated answer changes nothing.
    struct DecoyBonus
    {
        int on = 0;
        int count = 0;
        uint8_t codes[4] = {};
        float values[4] = {};
    } decoyBonus;
};

// Gauges of the own craft: HP, DP, SP, EP in this order.
enum Gauge { kGaugeHp = 0, kGaugeDp = 1, kGaugeSp = 2, kGaugeEp = 3 };

// The own craft's values that the handlers move (the record holds the server's).
struct OwnCraftValues
{
    float displayed[4] = {};            // what the gauges show
    float pendingRise[4] = {};          // displayed minus current, closed by the craft
    float speed = 0.0f;
    int shieldUp = 1;
    float expPercent = 0.0f;
    uint8_t cityWar = 0;                // 2 while a city war runs on the map
    int state = 0;                      // move state: 5 landed
    int effectMode = 0;
    float sizeValue = 0.0f;
    int effectState = 0;
    int flightState = 0;
    int landed = 0;
};

// Who a gear-class effect is shown on.
enum EffectTarget { kEffectOnCraft = 0, kEffectOnAvatar = 1, kEffectOnOther = 2 };

// An equipped item as the total-gear check needs it.
struct EquippedItemInfo
{
    uint64_t uniqueNumber = 0;
    int32_t windowPosition = 0;
    int32_t requiredStat = 0;           // the effective record's demand compared with the gear stats
};

class IHandlerHost
{
public:
    virtual ~IHandlerHost() = default;

    // ---- Application ----
    virtual HandlerAppState& App() = 0;
    virtual int GameState() const { ReportUnboundHook("GameState"); return 0; }
    virtual void SetGameState(int) { ReportUnboundHook("SetGameState"); }
    virtual int CharacterMode() const { ReportUnboundHook("CharacterMode"); return 0; }
    virtual void SetCharacterMode(int) { ReportUnboundHook("SetCharacterMode"); }
    virtual int InputReady() const { ReportUnboundHook("InputReady"); return 1; }
    virtual void SetInputReady(int) { ReportUnboundHook("SetInputReady"); }
    virtual void SetWaitPhase(float) { ReportUnboundHook("SetWaitPhase"); }
    virtual int ExitRequested() const { ReportUnboundHook("ExitRequested"); return 0; }
    virtual void FatalClose(const char*) { ReportUnboundHook("FatalClose"); }
    virtual void KillEffectObjects() { ReportUnboundHook("KillEffectObjects"); }
    virtual void ResetChatInput() { ReportUnboundHook("ResetChatInput"); }
    virtual void SetAdminStatText(const char*) { ReportUnboundHook("SetAdminStatText"); }
    virtual bool HasSplash() const { ReportUnboundHook("HasSplash"); return false; }
    virtual void SetSplashGoOn() { ReportUnboundHook("SetSplashGoOn"); }
    // 0 account, 1 second text
    virtual const char* LoginText(int) const { ReportUnboundHook("LoginText"); return ""; }
    virtual bool LocalAddress(char (&)[16]) { ReportUnboundHook("LocalAddress"); return false; }  // "%d.%d.%d.%d"
    virtual int ScreenWidth() const { ReportUnboundHook("ScreenWidth"); return 800; }
    virtual void SetLastReportedPosition(const float (&)[3]) { ReportUnboundHook("SetLastReportedPosition"); }
    virtual void ZeroFrameAccumulators() { ReportUnboundHook("ZeroFrameAccumulators"); }
    virtual void EvictManagedResources() { ReportUnboundHook("EvictManagedResources"); }

    // ---- Sockets ----
    virtual IMessageQueue* FieldQueue() { ReportUnboundHook("FieldQueue"); return nullptr; }   // null: no field socket
    virtual IMessageQueue* ImQueue() { ReportUnboundHook("ImQueue"); return nullptr; }
    virtual bool SendField(uint16_t, const void*, int) { ReportUnboundHook("SendField"); return false; }
    virtual bool SendIm(uint16_t, const void*, int) { ReportUnboundHook("SendIm"); return false; }
    virtual void CloseFieldSocket() { ReportUnboundHook("CloseFieldSocket"); }
    virtual void CloseImSocket() { ReportUnboundHook("CloseImSocket"); }
    // Types the application binds to handlers of its own (ahead of the tables); true
    // when it handled the message.
    virtual bool HandleBound(bool /*field*/, uint16_t, const uint8_t*, int)
    {
        ReportUnboundHook("HandleBound");
        return false;
    }

    // ---- System messages and boxes ----
    virtual void AddMessage(const char*, uint32_t /*colour*/, int /*lineKind*/) { ReportUnboundHook("AddMessage"); }
    virtual bool IsBoxOpen(int) const { ReportUnboundHook("IsBoxOpen"); return false; }
    virtual void AddBox(const char*, int /*kind*/) { ReportUnboundHook("AddBox"); }
    virtual bool HasSelectScreen() const { ReportUnboundHook("HasSelectScreen"); return false; }
    virtual bool IsSelectBoxOpen(int) const { ReportUnboundHook("IsSelectBoxOpen"); return false; }
    virtual void AddSelectBox(const char*, int /*kind*/) { ReportUnboundHook("AddSelectBox"); }
    virtual void ShowDialogBoxError(const char* /*text*/, const char* /*title*/)
    {
        ReportUnboundHook("ShowDialogBoxError");
    }

    // ---- Select and creation screens, loading screen ----
    virtual bool HasInterfaceRoot() const { ReportUnboundHook("HasInterfaceRoot"); return false; }
    virtual void SetSlotSummary(int, const CharacterSummary&) { ReportUnboundHook("SetSlotSummary"); }
    virtual void SetCharacterInfo(const CharacterRecord&) { ReportUnboundHook("SetCharacterInfo"); }
    virtual int FindFreeSlot() const { ReportUnboundHook("FindFreeSlot"); return -1; }
    virtual int FindUsedSlot() const { ReportUnboundHook("FindUsedSlot"); return -1; }
    virtual int GetSelectedSlot() const { ReportUnboundHook("GetSelectedSlot"); return 0; }
    virtual void ClearSlot(int) { ReportUnboundHook("ClearSlot"); }
    virtual void SelectSlot(int) { ReportUnboundHook("SelectSlot"); }
    virtual void ReloadAfterGameEnd() { ReportUnboundHook("ReloadAfterGameEnd"); }
    virtual void RestoreSelectScreen() { ReportUnboundHook("RestoreSelectScreen"); }
    virtual void InvalidateSelectScreen() { ReportUnboundHook("InvalidateSelectScreen"); }
    virtual void SetSelectSceneMode(int) { ReportUnboundHook("SetSelectSceneMode"); }
    virtual void ClearSelectSceneBuilt() { ReportUnboundHook("ClearSelectSceneBuilt"); }
    virtual void SetCreateNameState(int) { ReportUnboundHook("SetCreateNameState"); }
    virtual void ClearCreateRequestPending() { ReportUnboundHook("ClearCreateRequestPending"); }
    virtual void SetLoadingStage(int) { ReportUnboundHook("SetLoadingStage"); }
    virtual void SetLoadingMapNameFlag() { ReportUnboundHook("SetLoadingMapNameFlag"); }
    // Invalidate and delete its device objects.
    virtual void ReleaseLoadingScreen() { ReportUnboundHook("ReleaseLoadingScreen"); }
    virtual void InitLoadingScreen() { ReportUnboundHook("InitLoadingScreen"); }         // init and restore
    // A new loader for the own record's map.
    virtual void StartMapLoaderForOwnMap() { ReportUnboundHook("StartMapLoaderForOwnMap"); }

    // ---- In-game interface, HUD ----
    // Create and restore, with the city frame.
    virtual void CreateInGameInterface() { ReportUnboundHook("CreateInGameInterface"); }
    // City frame, then the in-game interface.
    virtual void DeleteInGameInterface() { ReportUnboundHook("DeleteInGameInterface"); }
    virtual void LoadCharacterEnv() { ReportUnboundHook("LoadCharacterEnv"); }
    virtual bool HasStatusBar() const { ReportUnboundHook("HasStatusBar"); return false; }
    virtual void StatusSetGauge(int /*gauge*/, float /*current*/, float /*maximum*/)
    {
        ReportUnboundHook("StatusSetGauge");
    }
    virtual void StatusSetExperience(float) { ReportUnboundHook("StatusSetExperience"); }
    virtual void StatusUpdateAllGauges() { ReportUnboundHook("StatusUpdateAllGauges"); }
    // Layout update and the mark.
    virtual void StatusShowInternetCafe() { ReportUnboundHook("StatusShowInternetCafe"); }
    virtual void StatusIconSet(uint32_t) { ReportUnboundHook("StatusIconSet"); }
    virtual void StatusIconClear(uint32_t) { ReportUnboundHook("StatusIconClear"); }
    // Help-tip flag and tip 0.
    virtual void ShowHelpTipOfStats(int /*increase*/) { ReportUnboundHook("ShowHelpTipOfStats"); }
    virtual void ShowHelpTip(int /*tip*/, int /*x*/, int /*y*/) { ReportUnboundHook("ShowHelpTip"); }
    virtual void ShowHelpWindow(int) { ReportUnboundHook("ShowHelpWindow"); }
    virtual void ResetSignBoard() { ReportUnboundHook("ResetSignBoard"); }
    virtual void ShowNoticeImage(int) { ReportUnboundHook("ShowNoticeImage"); }
    virtual const char* GetMapName(uint16_t) const { ReportUnboundHook("GetMapName"); return nullptr; }
    virtual void AddBattleCountdown(int /*kind*/, float /*seconds*/, int /*alpha*/)
    {
        ReportUnboundHook("AddBattleCountdown");
    }
    virtual void CloseBazaar(int) { ReportUnboundHook("CloseBazaar"); }
    virtual void RefreshVisitedBazaar() { ReportUnboundHook("RefreshVisitedBazaar"); }
    virtual void ShowFormationPage() { ReportUnboundHook("ShowFormationPage"); }
    // The own craft's formation manager, which the formation messages feed; null while no
    // own craft exists.
    virtual CFormationManager* OwnFormation() { ReportUnboundHook("OwnFormation"); return nullptr; }
    // The tutorial's mission-window request.
    virtual void MissionWindowOnGameStart() { ReportUnboundHook("MissionWindowOnGameStart"); }
    virtual void MissionOfferForMap(uint16_t) { ReportUnboundHook("MissionOfferForMap"); }

    // ---- City frame and building windows ----
    virtual void ForwardToResupplyWindow(int) { ReportUnboundHook("ForwardToResupplyWindow"); }
    virtual void MarkBuildingsForLevel(int) { ReportUnboundHook("MarkBuildingsForLevel"); }
    virtual void CityBuildingAction(int) { ReportUnboundHook("CityBuildingAction"); }
    virtual bool IsBuildingWindowOpen(int) const { ReportUnboundHook("IsBuildingWindowOpen"); return false; }
    virtual void LaboratoryReturnItems(int /*kind*/) { ReportUnboundHook("LaboratoryReturnItems"); }
    virtual void WarehouseRequestItems() { ReportUnboundHook("WarehouseRequestItems"); }
    virtual void RequestBuildingList(uint16_t /*map*/, uint16_t /*channel*/)
    {
        ReportUnboundHook("RequestBuildingList");
    }
    // City frame: the building list, the enter and leave answers and the quick-slot rows.
    virtual bool HasCityFrame() const { ReportUnboundHook("HasCityFrame"); return false; }
    virtual bool CashShopDisabled() const { return false; }   // the application's flag; off unless set
    virtual void CityAddBuilding(uint32_t, uint8_t) { ReportUnboundHook("CityAddBuilding"); }
    virtual void CityEnterBuilding(const uint8_t*, size_t) { ReportUnboundHook("CityEnterBuilding"); }
    virtual void CityEnterBuildingOk(uint32_t, float) { ReportUnboundHook("CityEnterBuildingOk"); }
    virtual void CityLeaveBuildingOk() { ReportUnboundHook("CityLeaveBuildingOk"); }
    virtual void CityChangeBuilding(int32_t, int32_t) { ReportUnboundHook("CityChangeBuilding"); }
    virtual void CapturePreviewEquipment() { ReportUnboundHook("CapturePreviewEquipment"); }
    // The tutorial's show-mission-after-tutorial word (0 none); clearing it.
    virtual int TutorialMissionFlag() const { return 0; }
    virtual void ClearTutorialMissionFlag() {}
    // The mission window chooses a nation (no building is entered meanwhile).
    virtual bool MissionNationChoiceMode() const { return false; }
    // Quick slots: slot k's number stored in the character settings; the unique number of
    // an inventory item or an owned skill of that number (false: none); the settings' key
    // of the slot; the bar rebuilt from the settings.
    virtual void SetQuickSlotNumber(int, int32_t) { ReportUnboundHook("SetQuickSlotNumber"); }
    virtual bool InventoryUniqueOfNumber(uint32_t, uint64_t*) const { return false; }
    virtual bool SkillUniqueOfNumber(uint32_t, uint64_t*) const { return false; }
    virtual void SetQuickSlotUnique(int, uint64_t) { ReportUnboundHook("SetQuickSlotUnique"); }
    virtual void LoadQuickSlotBar() { ReportUnboundHook("LoadQuickSlotBar"); }

    // ---- Own craft and avatar ----
    virtual CharacterRecord* OwnRecord() { ReportUnboundHook("OwnRecord"); return nullptr; }   // null: no own craft
    // The system menu's log-off runs out at once (the player is logged off next tick).
    virtual void ForceLogOff() { ReportUnboundHook("ForceLogOff"); }
    virtual OwnCraftValues* OwnCraft() { ReportUnboundHook("OwnCraft"); return nullptr; }
    virtual void GetBodyCondition(uint32_t* low, uint32_t* high) const
    {
        ReportUnboundHook("GetBodyCondition");
        *low = *high = 0;
    }
    virtual void SetModelBodyBits(uint32_t, uint32_t, int) { ReportUnboundHook("SetModelBodyBits"); }
    virtual void OwnBodyConditionChanged(uint32_t, uint32_t) { ReportUnboundHook("OwnBodyConditionChanged"); }
    virtual void OnShotDown() { ReportUnboundHook("OnShotDown"); }
    virtual void UpdateDamageLevel() { ReportUnboundHook("UpdateDamageLevel"); }
    // Client index, -1 none.
    virtual int LockOnTarget() const { ReportUnboundHook("LockOnTarget"); return -1; }
    virtual void ClearLockOnTarget() { ReportUnboundHook("ClearLockOnTarget"); }
    virtual void ReleaseLockOn() { ReportUnboundHook("ReleaseLockOn"); }
    virtual void CancelKind3Skills() { ReportUnboundHook("CancelKind3Skills"); }
    virtual void CancelSkillByError(int32_t) { ReportUnboundHook("CancelSkillByError"); }
    virtual void ShowGearEffect(int /*target*/, int /*index*/, int /*effect*/) { ReportUnboundHook("ShowGearEffect"); }
    // The sound and the effect on the own craft of a used support item (by item number).
    virtual void ShowSupportItemEffect(uint32_t /*itemNumber*/) { ReportUnboundHook("ShowSupportItemEffect"); }
    // Another character enters or leaves the walking mode (the 16-byte answer's body).
    virtual void ChangeOtherCharacterMode(const uint8_t*, size_t) { ReportUnboundHook("ChangeOtherCharacterMode"); }
    virtual void PlaySound(int /*sound*/, int /*atCraft*/) { ReportUnboundHook("PlaySound"); }
    virtual void CameraShake() { ReportUnboundHook("CameraShake"); }
    // Recalculation, warning, camera view.
    virtual void EnterWorldObjects() { ReportUnboundHook("EnterWorldObjects"); }
    // Craft, avatar and record position.
    virtual void PlaceCraft(const float (&)[3]) { ReportUnboundHook("PlaceCraft"); }
    // Avatar reset in character mode, else the craft's.
    virtual void ResetCraftForMap() { ReportUnboundHook("ResetCraftForMap"); }
    virtual bool PlaceStartEffect() { ReportUnboundHook("PlaceStartEffect"); return false; }
    virtual void ApplyMapFog(uint16_t, int) { ReportUnboundHook("ApplyMapFog"); }
    virtual bool MapIsCity() const { ReportUnboundHook("MapIsCity"); return false; }
    // The map loader thread is still building the world (nothing of it may be touched).
    virtual bool MapLoaderRunning() const { ReportUnboundHook("MapLoaderRunning"); return false; }
    // The other field server's connect answer kept until the map has loaded; Take hands it
    // over once and forgets it.
    virtual void HoldWarpConnect(const uint8_t*, int) { ReportUnboundHook("HoldWarpConnect"); }
    virtual bool TakeHeldWarpConnect(std::vector<uint8_t>*) { ReportUnboundHook("TakeHeldWarpConnect"); return false; }
    virtual void SetWeather(int /*code*/, int /*changed*/) { ReportUnboundHook("SetWeather"); }
    virtual void SetupLights() { ReportUnboundHook("SetupLights"); }
    virtual void SetCityWarFlag(int) { ReportUnboundHook("SetCityWarFlag"); }
    // ---- War notices, sign boards, the city occupation war and the brigade war ----
    // A map's name and home-city number, a monster's name and nation byte, looked up
    // without the resource error: false when the game data does not know it.
    virtual bool MapWarFacts(uint16_t, char (&)[40], uint16_t*) const { ReportUnboundHook("MapWarFacts"); return false; }
    virtual bool MonsterWarFacts(uint32_t, char (&)[40], uint8_t*) const
    {
        ReportUnboundHook("MonsterWarFacts");
        return false;
    }
    virtual void SetBackgroundMusic(int) { ReportUnboundHook("SetBackgroundMusic"); }
    // The HUD's nation-bonus indicator switched on with the rate.
    virtual void ShowNationBonus(float) { ReportUnboundHook("ShowNationBonus"); }
    // The main interface's sign-board manager and its operations.
    virtual bool HasSignBoardManager() const { ReportUnboundHook("HasSignBoardManager"); return false; }
    virtual void SignBoardAddString(const SignBoardString&) { ReportUnboundHook("SignBoardAddString"); }
    virtual void SignBoardRemoveString(uint32_t) { ReportUnboundHook("SignBoardRemoveString"); }
    virtual void SignBoardSetPoints(int32_t) { ReportUnboundHook("SignBoardSetPoints"); }
    // The buildings of a city group (one per map) and the occupation office's new values.
    virtual void CollectOccupationBuildings(uint16_t, std::vector<OccupationBuilding>*) const
    {
        ReportUnboundHook("CollectOccupationBuildings");
    }
    virtual void ApplyOccupationInfo(const OccupationInfo&) { ReportUnboundHook("ApplyOccupationInfo"); }
    // The brigade page holds a brigade; the own craft's brigade war record; the scene's
    // characters of a brigade marked as enemies (value 1) or not.
    virtual bool BrigadePageHoldsBrigade() const { ReportUnboundHook("BrigadePageHoldsBrigade"); return false; }
    virtual void SetBrigadeWarRecord(uint32_t, uint32_t) { ReportUnboundHook("SetBrigadeWarRecord"); }
    virtual void SetGuildWarFlag(uint32_t, int) { ReportUnboundHook("SetGuildWarFlag"); }
    // The own craft's formation manager: there, the own role (1 leader), a new flight
    // shape, and the formation battle's start and end bodies.
    virtual bool HasFormationManager() const { ReportUnboundHook("HasFormationManager"); return false; }
    virtual int FormationRole() const { ReportUnboundHook("FormationRole"); return 0; }
    virtual void ChangeFlightFormation(int) { ReportUnboundHook("ChangeFlightFormation"); }
    virtual void FormationBattleStart(const uint8_t*, size_t) { ReportUnboundHook("FormationBattleStart"); }
    virtual void FormationBattleEnd(const uint8_t*, size_t) { ReportUnboundHook("FormationBattleEnd"); }
    virtual void ResetAim() { ReportUnboundHook("ResetAim"); }
    virtual void OfferReturnToCity() { ReportUnboundHook("OfferReturnToCity"); }
    virtual void ClearCraftEffects() { ReportUnboundHook("ClearCraftEffects"); }
    virtual bool IsFormationFlight() const { ReportUnboundHook("IsFormationFlight"); return false; }
    virtual void LeaveFormationFlight() { ReportUnboundHook("LeaveFormationFlight"); }
    virtual void SendFormationCancel() { ReportUnboundHook("SendFormationCancel"); }
    // Craft and attack countdown.
    virtual bool WarModeAvailable() const { ReportUnboundHook("WarModeAvailable"); return false; }
    virtual void SetWarMode(int) { ReportUnboundHook("SetWarMode"); }
    virtual void TearDownWorld() { ReportUnboundHook("TearDownWorld"); }            // game end steps 3 to 7
    // New craft and avatar with device objects.
    virtual void RecreateCraft() { ReportUnboundHook("RecreateCraft"); }

    // ---- Other units in the scene ----
    virtual bool HasOtherCharacter(uint16_t) const { ReportUnboundHook("HasOtherCharacter"); return false; }
    virtual bool HasMonster(uint16_t) const { ReportUnboundHook("HasMonster"); return false; }
    virtual void OtherBodyConditionChanged(uint16_t, uint32_t, uint32_t)
    {
        ReportUnboundHook("OtherBodyConditionChanged");
    }
    virtual void MonsterBodyConditionChanged(uint16_t, uint32_t, uint32_t)
    {
        ReportUnboundHook("MonsterBodyConditionChanged");
    }
    virtual uint16_t OtherUnitKind(uint16_t) const { ReportUnboundHook("OtherUnitKind"); return 0; }
    virtual void SetOtherUnitKind(uint16_t, uint16_t) { ReportUnboundHook("SetOtherUnitKind"); }
    virtual void ListOtherCharacters(std::vector<uint16_t>*) const { ReportUnboundHook("ListOtherCharacters"); }
    virtual uint8_t OtherInfluence(uint16_t) const { ReportUnboundHook("OtherInfluence"); return 0; }
    virtual void SetOtherInfluence(uint16_t, uint8_t) { ReportUnboundHook("SetOtherInfluence"); }
    virtual void SetEnemyFlag(uint16_t, int /*enemy*/) { ReportUnboundHook("SetEnemyFlag"); }
    virtual void UpdateRelation(uint16_t) { ReportUnboundHook("UpdateRelation"); }
    // The game-end steps for another character.
    virtual void RemoveOtherCharacter(uint16_t) { ReportUnboundHook("RemoveOtherCharacter"); }
    virtual void RemoveMonster(uint16_t) { ReportUnboundHook("RemoveMonster"); }
    virtual bool VisitingBazaarOf(uint16_t) const { ReportUnboundHook("VisitingBazaarOf"); return false; }

    // ---- Game data ----
    virtual double ExperienceForLevel(int) const { ReportUnboundHook("ExperienceForLevel"); return 0.0; }
    virtual bool InfluenceMatches(uint32_t, uint32_t, int) const { ReportUnboundHook("InfluenceMatches"); return true; }
    virtual bool CopyInfluenceName(char*, int, uint32_t) const { ReportUnboundHook("CopyInfluenceName"); return false; }
    virtual int CurrentQuestCompletionKind(int*, bool*) const
    {
        ReportUnboundHook("CurrentQuestCompletionKind");
        return -1;
    }
    virtual void RequestQuestSuccessCheck(int) { ReportUnboundHook("RequestQuestSuccessCheck"); }
    virtual void RebuildNewQuestList() { ReportUnboundHook("RebuildNewQuestList"); }
    virtual void ClearQuestProgress() { ReportUnboundHook("ClearQuestProgress"); }
    virtual bool EquippedItemAt(int, EquippedItemInfo*) const { ReportUnboundHook("EquippedItemAt"); return false; }
    // The map's required quest name: 1 and the name, 0 no quest found, -1 no such map.
    virtual int MapRequiredQuestName(uint16_t, char*, int) const
    {
        ReportUnboundHook("MapRequiredQuestName");
        return -1;
    }

    // ---- Battle results ----
    // The unit of that client index (the own craft for the own index) keeps the attack
    // record and fires its shots; false when it is not in the scene.
    virtual bool UnitBattleAttack(uint16_t, const uint8_t*, int) { ReportUnboundHook("UnitBattleAttack"); return false; }
    // The scene's first missile (shot kinds 5 and 6) of that attacker and attack serial:
    // marked evaded, or hit (state 7, its position given back); false when there is none.
    virtual bool MarkShotEvaded(uint16_t, uint16_t) { ReportUnboundHook("MarkShotEvaded"); return false; }
    virtual bool MarkShotHit(uint16_t, uint16_t, float (&)[3]) { ReportUnboundHook("MarkShotHit"); return false; }
    // A monster's hit reaction to a shot that hit it from the point; false when the
    // monster is not in the scene.
    virtual bool MonsterHitReaction(uint16_t, const float (&)[3]) { ReportUnboundHook("MonsterHitReaction"); return false; }
    // A mine from the drop record into the scene's shot list; false without the list.
    virtual bool AddDroppedMine(const MineDropBody&) { ReportUnboundHook("AddDroppedMine"); return false; }
    // The own craft's mount condition (`first`: the first mount, else the second).
    virtual void SetOwnMountCondition(uint32_t, uint32_t, int) { ReportUnboundHook("SetOwnMountCondition"); }
    // The scene's armed mine of that number homes on the victim of the record; false when
    // there is no such armed mine.
    virtual bool StartMineAttack(const MineAttackBody&) { ReportUnboundHook("StartMineAttack"); return false; }
    // The scene's mine of that number explodes; false when there is none.
    virtual bool ExplodeMine(uint32_t) { ReportUnboundHook("ExplodeMine"); return false; }
    // The own weapons (primary, or secondary with `secondary`): the rounds left, and the
    // mine the secondary weapon keeps; the damage numbers over a unit. They come with the
    // own weapons and the interface's overlays.
    virtual void SetBulletCount(int /*secondary*/, int) { ReportUnboundHook("SetBulletCount"); }
    virtual void AddMine(uint32_t) { ReportUnboundHook("AddMine"); }
    virtual void AddDamage(uint16_t, uint16_t, uint8_t) { ReportUnboundHook("AddDamage"); }

    // ---- Battle objects and field items ----
    // Whether a unit of that client index is in the scene: the own craft, another
    // character or a monster.
    virtual bool UnitExists(uint16_t) const { ReportUnboundHook("UnitExists"); return false; }
    // The decoy dummies of the own craft (its own index) or of another character; false
    // when that unit is not there.
    virtual bool AddUnitDummy(uint16_t, const uint8_t*, int) { ReportUnboundHook("AddUnitDummy"); return false; }
    virtual bool RemoveUnitDummy(uint16_t, uint32_t) { ReportUnboundHook("RemoveUnitDummy"); return false; }
    virtual int UnitDummyCount(uint16_t) const { ReportUnboundHook("UnitDummyCount"); return 0; }
    // The scene's field items by unique number.
    virtual bool HasFieldItem(uint32_t) const { ReportUnboundHook("HasFieldItem"); return false; }
    virtual void AddDroppedItem(const uint8_t*, int) { ReportUnboundHook("AddDroppedItem"); }
    // A fixer of the unit `ownerIndex` starting at the unit `anchorIndex` (both present).
    virtual void AddFixerItem(uint16_t /*ownerIndex*/, uint16_t /*anchorIndex*/, const uint8_t*, int)
    {
        ReportUnboundHook("AddFixerItem");
    }
    virtual void HideFieldItem(uint32_t) { ReportUnboundHook("HideFieldItem"); }
    virtual void ExplodeFieldItem(uint32_t) { ReportUnboundHook("ExplodeFieldItem"); }
    virtual void RemoveFixerBonus(uint32_t) { ReportUnboundHook("RemoveFixerBonus"); }
    // The field item flies to its picker (the own craft, or a character in the scene) and
    // true comes back; false when the picker is neither.
    virtual bool HandFieldItemTo(uint32_t, uint16_t) { ReportUnboundHook("HandFieldItemTo"); return false; }
    // The scene's drop objects (mines) by unique number: one shown from the item-show
    // body unless it is there, and one ended (its number forgotten).
    virtual void AddShownDropObject(const uint8_t*, int) { ReportUnboundHook("AddShownDropObject"); }
    virtual void RemoveDropObject(uint32_t) { ReportUnboundHook("RemoveDropObject"); }
    // The game-info cache's item record; null while it is not known.
    virtual const ItemInfo* ItemRecord(uint32_t) { ReportUnboundHook("ItemRecord"); return nullptr; }
    // A held-item record into the own item store, then the windows that show it.
    virtual void AddStoreItem(const uint8_t*, int) { ReportUnboundHook("AddStoreItem"); }
    virtual void RefreshItemWindows() { ReportUnboundHook("RefreshItemWindows"); }
    // The mount condition of the own craft or another character (`first`: secondary A).
    virtual void SetUnitMountCondition(uint16_t, uint32_t /*low*/, uint32_t /*high*/, int /*first*/)
    {
        ReportUnboundHook("SetUnitMountCondition");
    }
    virtual void SetOtherShieldFlag(uint16_t, int) { ReportUnboundHook("SetOtherShieldFlag"); }
    virtual void AddOwnDesiredParameter(uint8_t, float) { ReportUnboundHook("AddOwnDesiredParameter"); }
    virtual void RemoveOwnDesiredParameter(uint8_t, float) { ReportUnboundHook("RemoveOwnDesiredParameter"); }
    // The own craft's weapons and skills: its secondary weapon, that weapon's on flag,
    // the reload answers and the decoy skills' state.
    virtual bool OwnHasSecondaryWeapon() const { ReportUnboundHook("OwnHasSecondaryWeapon"); return false; }
    virtual void SetOwnSecondaryWeaponOn(int) { ReportUnboundHook("SetOwnSecondaryWeaponOn"); }
    virtual void OwnPrimaryReloaded(const uint8_t*, int) { ReportUnboundHook("OwnPrimaryReloaded"); }
    virtual void OwnSecondaryReloaded(const uint8_t*, int) { ReportUnboundHook("OwnSecondaryReloaded"); }
    virtual void SetOwnDecoySkillsState(int /*state*/, int /*value*/) { ReportUnboundHook("SetOwnDecoySkillsState"); }
    // Another unit's weapon direction (the own craft keeps its own).
    virtual void SetUnitWeaponVelocity(uint16_t, const float (&)[3]) { ReportUnboundHook("SetUnitWeaponVelocity"); }
    // ---- Voice chat and tutorial ----
    virtual void SetVoiceServers(const VoiceServers& servers) { App().voiceServers = servers; }
    virtual void SetVoiceState(int state) { App().voiceState = state; }
    virtual void StartVoiceProgram() { ReportUnboundHook("StartVoiceProgram"); }
    virtual void SendVoiceCommand(int /*command*/, const void*, int) { ReportUnboundHook("SendVoiceCommand"); }
    // The voice bridge that takes the IM server's voice messages; null: they are skipped.
    virtual CVoiceBridge* VoiceBridge() { ReportUnboundHook("VoiceBridge"); return nullptr; }
    virtual void OnTutorialMonsterDead(uint16_t) { ReportUnboundHook("OnTutorialMonsterDead"); }

    // ---- Chat lines and server texts ----
    // The application's banned-word filter over the text in place (its result, the masked
    // stretches and bytes); unbound, the text stays as it is.
    virtual int FilterChatText(char*, int* matches, int* maskedBytes)
    {
        ReportUnboundHook("FilterChatText");
        *matches = *maskedBytes = 0;
        return 0;
    }
    // A whisper line for the chat window with its addressee and sender names.
    virtual void AddWhisperLine(const char*, uint32_t /*colour*/, int /*lineKind*/, const char* /*addressee*/,
                                const char* /*sender*/)
    {
        ReportUnboundHook("AddWhisperLine");
    }
    // The community window's reject list holds the name (ignoring case).
    virtual bool IsRejectedName(const char*) const { ReportUnboundHook("IsRejectedName"); return false; }
    // ---- Duels and group battles ----
    // The 20-byte name of another character of the scene, terminated (false: not there).
    virtual bool OtherCharacterName(uint16_t, char (&)[21]) const { ReportUnboundHook("OtherCharacterName"); return false; }
    // The chat window's fight acceptance flag (1: duel requests are welcome).
    virtual int ChatAcceptsFight() const { ReportUnboundHook("ChatAcceptsFight"); return 1; }
    // A question box whose first parameter is a client index, with the asking name.
    virtual void AddIndexedBox(const char*, int /*kind*/, uint32_t /*param1*/, const char* /*sender*/)
    {
        ReportUnboundHook("AddIndexedBox");
    }
    // Every open box of that kind closed without an answer; their first parameters.
    virtual std::vector<uint32_t> CloseBoxesOfKind(int) { ReportUnboundHook("CloseBoxesOfKind"); return {}; }
    // The position-report countdown raised to at least that many seconds.
    virtual void RaiseMoveCountdown(float) { ReportUnboundHook("RaiseMoveCountdown"); }
    // The other player's information window for a name (mode 1: asked by a duel).
    virtual void ShowCharacterInfo(const char*, int /*mode*/) { ReportUnboundHook("ShowCharacterInfo"); }
    // The duel's enemy mark (relation bit 1) on the own craft and on another character.
    virtual void SetOwnDuelMark(int /*on*/) { ReportUnboundHook("SetOwnDuelMark"); }
    virtual void SetDuelMark(uint16_t, int /*on*/) { ReportUnboundHook("SetDuelMark"); }
    // The duel begun: the opponent kept as the own craft's and made its lock-on target; at
    // the end the lock-on is let go when it holds that character.
    virtual void BeginDuel(uint16_t) { ReportUnboundHook("BeginDuel"); }
    virtual void ReleaseDuelLockOn(uint16_t) { ReportUnboundHook("ReleaseDuelLockOn"); }
    // A brigade war is recorded for the own craft.
    virtual bool BrigadeWarRecorded() const { ReportUnboundHook("BrigadeWarRecorded"); return false; }
    virtual void SetFormationWindowShown(int) { ReportUnboundHook("SetFormationWindowShown"); }

    // The community window's friend and reject lists as the IM server's answers change them.
    virtual void ChangeSocialList(SocialListChange, const ChatListRecord* /*records*/, int /*count*/)
    {
        ReportUnboundHook("ChangeSocialList");
    }
    // The own character's whisper-partner ring (not Valid without an own craft).
    virtual WhisperRing OwnWhisperRing() { ReportUnboundHook("OwnWhisperRing"); return {}; }
    // A region chat line: printed as "[speaker]:text" and shown over the speaking unit.
    virtual void ShowRegionChatLine(int /*count*/, const char*, const char* /*speaker*/)
    {
        ReportUnboundHook("ShowRegionChatLine");
    }
    // The administrators' information text (512 bytes) and the field server's statistics.
    virtual void SetAdminInfoText(const char*) { ReportUnboundHook("SetAdminInfoText"); }
    virtual void SetFieldStatText(const char*) { ReportUnboundHook("SetFieldStatText"); }
    // Character comments: the own one (kept by the chat window) and another unit's.
    virtual void SetOwnComment(const char*) { ReportUnboundHook("SetOwnComment"); }
    virtual void SetUnitComment(uint16_t, const char*) { ReportUnboundHook("SetUnitComment"); }
    // The brigade page's member names equal to `oldName` take `newName`; the number replaced.
    virtual int RenameBrigadeMembers(const char* /*oldName*/, const char* /*newName*/)
    {
        ReportUnboundHook("RenameBrigadeMembers");
        return 0;
    }
    // ---- The brigade page and the info cache's brigades ----
    // The page's stored brigade record, null without one (or without a page).
    virtual const BrigadeRecord* BrigadeRecordStored() { ReportUnboundHook("BrigadeRecordStored"); return nullptr; }
    // Stores a copy of the record (null: no brigade any more); the flag empties the members.
    virtual void BrigadeSetGuildInfo(const BrigadeRecord*, bool /*clearMembers*/)
    {
        ReportUnboundHook("BrigadeSetGuildInfo");
    }
    virtual void BrigadeAddMember(const BrigadeMemberRecord&) { ReportUnboundHook("BrigadeAddMember"); }
    virtual void BrigadeRemoveMember(uint32_t) { ReportUnboundHook("BrigadeRemoveMember"); }
    // The page's first member with the number, null when none; the handlers change it in place.
    virtual BrigadeMemberRecord* BrigadeFindMember(uint32_t) { ReportUnboundHook("BrigadeFindMember"); return nullptr; }
    virtual void BrigadeRequestInfo(uint32_t) { ReportUnboundHook("BrigadeRequestInfo"); }
    virtual void BrigadeInviteToVoiceChat(uint32_t) { ReportUnboundHook("BrigadeInviteToVoiceChat"); }
    // The page's brigade-voice flag and the player's own rank in the brigade.
    virtual int BrigadeVoiceRunning() { ReportUnboundHook("BrigadeVoiceRunning"); return 0; }
    virtual int BrigadeOwnRank() { ReportUnboundHook("BrigadeOwnRank"); return 0; }
    // The info cache's brigade marks and other brigades' records.
    virtual void RefreshGuildMark(uint32_t, uint32_t) { ReportUnboundHook("RefreshGuildMark"); }
    virtual void StoreGuildMark(uint32_t, uint32_t, const uint8_t*, size_t) { ReportUnboundHook("StoreGuildMark"); }
    virtual void StoreOtherGuildInfo(const uint8_t*, size_t) { ReportUnboundHook("StoreOtherGuildInfo"); }
    // The own craft's enemy-relation bit (4: brigade battle) set or cleared.
    virtual void SetOwnEnemyFlag(uint16_t, int /*set*/) { ReportUnboundHook("SetOwnEnemyFlag"); }
    // The brigade battle's end: the opponent's war flag cleared in the scene and the own
    // craft's opponent record deleted, when the craft holds one.
    virtual void EndBrigadeWarOpponent() { ReportUnboundHook("EndBrigadeWarOpponent"); }

    // ---- Skills: the own craft's skill manager, and the skill effects on units ----
    // The instances are the manager's; the handlers only hand them back to it. Lookups
    // answer null without a manager or a match.
    // The learned (or restored) skill of the record: the owned instance, old or new.
    virtual CSkillInstance* AddSkill(const SkillRecord&) { ReportUnboundHook("AddSkill"); return nullptr; }
    virtual CSkillInstance* FindSkill(uint32_t) { ReportUnboundHook("FindSkill"); return nullptr; }
    virtual CSkillInstance* FindUsedSkill(uint32_t) { ReportUnboundHook("FindUsedSkill"); return nullptr; }
    virtual CSkillInstance* FindUsedSkillBase(uint32_t) { ReportUnboundHook("FindUsedSkillBase"); return nullptr; }
    virtual CSkillInstance* FindReceivedSkill(uint32_t) { ReportUnboundHook("FindReceivedSkill"); return nullptr; }
    virtual CSkillInstance* FindReceivedSkillBase(uint32_t)
    {
        ReportUnboundHook("FindReceivedSkillBase");
        return nullptr;
    }
    virtual CSkillInstance* FindReceivedSkillObject(uint32_t)
    {
        ReportUnboundHook("FindReceivedSkillObject");
        return nullptr;
    }
    // A new instance of the record entered in the received map under its skill number.
    virtual CSkillInstance* EnterReceivedSkill(const SkillRecord&)
    {
        ReportUnboundHook("EnterReceivedSkill");
        return nullptr;
    }
    virtual void AppendReceivedInUse(CSkillInstance*) { ReportUnboundHook("AppendReceivedInUse"); }
    // Appended to the skills in use, running out its reuse time (state 5) from `leftMs`.
    virtual void ResumeRunningSkill(CSkillInstance*, float /*leftMs*/) { ReportUnboundHook("ResumeRunningSkill"); }
    virtual void ResetSkillTimers(CSkillInstance*) { ReportUnboundHook("ResetSkillTimers"); }
    virtual void ReleaseSkillParamFactors(CSkillInstance*) { ReportUnboundHook("ReleaseSkillParamFactors"); }
    virtual void SetSkillUserAndTarget(CSkillInstance*, uint16_t, uint16_t) { ReportUnboundHook("SetSkillUserAndTarget"); }
    virtual void ActivateSkill(CSkillInstance*) { ReportUnboundHook("ActivateSkill"); }
    virtual void SkillPrepareUseOk(CSkillInstance*) { ReportUnboundHook("SkillPrepareUseOk"); }
    // Out of the in-use list (`received` 0) or the received-in-use list (1).
    virtual void RemoveSkillFromList(CSkillInstance*, int /*received*/) { ReportUnboundHook("RemoveSkillFromList"); }
    virtual void RemoveSkillFromTimedBar(CSkillInstance*, int /*key*/) { ReportUnboundHook("RemoveSkillFromTimedBar"); }
    // The owned skill of that unique number is given up: ended where it runs, then deleted.
    virtual void RemoveOwnSkill(uint64_t /*uniqueNumber*/) { ReportUnboundHook("RemoveOwnSkill"); }
    virtual void CancelOtherChargeSkills(uint32_t) { ReportUnboundHook("CancelOtherChargeSkills"); }
    // Ends the effect-list node of that owner unit and effect base.
    virtual void EndSkillEffect(uint16_t, int32_t) { ReportUnboundHook("EndSkillEffect"); }
    // The summon question of another player, kept whole for the answer; whether one is
    // kept and not answered yet.
    virtual void StoreConfirmUse(const MsgFcSkillConfirmUse&) { ReportUnboundHook("StoreConfirmUse"); }
    virtual bool HasStoredConfirmUse() const { ReportUnboundHook("HasStoredConfirmUse"); return false; }
    // A member accepted the own summon: the manager stops waiting and takes the member as
    // the pick; the owned skill (null when not owned) stops waiting for the answer.
    virtual void ConfirmUseAccepted(CSkillInstance*, uint32_t /*member*/) { ReportUnboundHook("ConfirmUseAccepted"); }
    // The formation member's name by character number; false when not a member.
    virtual bool FormationMemberName(uint32_t, char (&)[20]) const
    {
        ReportUnboundHook("FormationMemberName");
        return false;
    }
    // The character window's and the skill shop's skill lists.
    virtual void RefreshSkillList() { ReportUnboundHook("RefreshSkillList"); }
    virtual void RefreshSkillShop() { ReportUnboundHook("RefreshSkillShop"); }
    // The server's time now in seconds, counted as CDateTime::GetTime counts.
    virtual int64_t ServerTimeNow() const { ReportUnboundHook("ServerTimeNow"); return 0; }
    // Whether a private-shop window (own or visited) is open; the own shop opened for a
    // skill's shop options.
    virtual bool BazaarWindowOpen() const { ReportUnboundHook("BazaarWindowOpen"); return false; }
    virtual void OpenOwnBazaar(const ItemInfo&) { ReportUnboundHook("OpenOwnBazaar"); }
    // A message box that answers Cancel by itself after `seconds`.
    virtual void AddTimedBox(const char*, int /*kind*/, int /*seconds*/) { ReportUnboundHook("AddTimedBox"); }
    // Skill effects of a unit by client index (the own index: the own craft): whether it
    // has an effect list and a set for the skill's base; the list's operations; an effect
    // object of the number on the unit, under a body condition (0: its first one).
    virtual bool HasSkillEffectList(uint16_t) const { ReportUnboundHook("HasSkillEffectList"); return false; }
    virtual bool HasSkillEffect(uint16_t, int32_t) const { ReportUnboundHook("HasSkillEffect"); return false; }
    virtual void AddSkillEffect(uint16_t, int32_t, uint32_t, uint32_t) { ReportUnboundHook("AddSkillEffect"); }
    virtual void SetSkillCondition(uint16_t, int32_t, uint32_t, uint32_t) { ReportUnboundHook("SetSkillCondition"); }
    virtual void RemoveSkillEffect(uint16_t, int32_t) { ReportUnboundHook("RemoveSkillEffect"); }
    virtual void ShowSkillEffect(uint16_t, int32_t /*effect*/, uint32_t /*condition*/)
    {
        ReportUnboundHook("ShowSkillEffect");
    }
    // Another character's own reactions to its skills (its cloak); its private-shop title.
    virtual void OtherSkillUsed(uint16_t, uint32_t) { ReportUnboundHook("OtherSkillUsed"); }
    virtual void OtherSkillCancelled(uint16_t, uint32_t) { ReportUnboundHook("OtherSkillCancelled"); }
    virtual bool OtherHasBazaarTitle(uint16_t) const { ReportUnboundHook("OtherHasBazaarTitle"); return false; }
    virtual void ClearOtherBazaarTitle(uint16_t) { ReportUnboundHook("ClearOtherBazaarTitle"); }

    // ---- Warps, channels and the city warp gate ----
    // The field server's address and the flag of a warp to another field server; a
    // connect of the field socket to the address now kept (false when the call fails).
    virtual const char* FieldServerAddress() const { ReportUnboundHook("FieldServerAddress"); return ""; }
    virtual uint32_t FieldServerPort() const { ReportUnboundHook("FieldServerPort"); return 0; }
    virtual void SetFieldServer(const char* /*address*/, uint32_t /*port*/) { ReportUnboundHook("SetFieldServer"); }
    virtual bool ConnectFieldSocket() { ReportUnboundHook("ConnectFieldSocket"); return false; }
    virtual void SetFieldServerChanged(int) { ReportUnboundHook("SetFieldServerChanged"); }
    virtual void StopSound(int) { ReportUnboundHook("StopSound"); }
    // Invalidated and deleted by the interface root.
    virtual void DeleteChannelWindow() { ReportUnboundHook("DeleteChannelWindow"); }
    // The craft's resets of a warp to another map, and of a warp on the same map.
    virtual void CraftWarpToMap(uint16_t /*map*/) { ReportUnboundHook("CraftWarpToMap"); }
    virtual void CraftWarpSameMap() { ReportUnboundHook("CraftWarpSameMap"); }
    // The craft's own formation leave before a warp (LeaveFormationFlight is the manager's).
    virtual void CraftLeaveFormationFlight() { ReportUnboundHook("CraftLeaveFormationFlight"); }
    virtual void CraftResetForMap(int) { ReportUnboundHook("CraftResetForMap"); }
    virtual void StartWarpObjectPath(int) { ReportUnboundHook("StartWarpObjectPath"); }
    virtual void SetCraftPreviousMap(uint16_t) { ReportUnboundHook("SetCraftPreviousMap"); }
    // The craft's direction vector (its forward).
    virtual void CraftDirection(float (&out)[3]) const
    {
        ReportUnboundHook("CraftDirection");
        out[0] = 0.0f, out[1] = 0.0f, out[2] = 1.0f;
    }
    virtual void SendOwnBodyCondition(uint32_t /*low*/, uint32_t /*high*/) { ReportUnboundHook("SendOwnBodyCondition"); }
    // The avatar at the position, then its reset.
    virtual void PlaceAvatar(const float (&)[3]) { ReportUnboundHook("PlaceAvatar"); }
    // Every other character leaves the scene as a dead one does, then is deleted.
    virtual void DeleteOtherCharacters() { ReportUnboundHook("DeleteOtherCharacters"); }
    virtual void ClearSystemMessages() { ReportUnboundHook("ClearSystemMessages"); }
    virtual bool HasEffectRoot() const { ReportUnboundHook("HasEffectRoot"); return false; }
    virtual void TickEffectRoot() { ReportUnboundHook("TickEffectRoot"); }
    virtual void ClearDeferredEffects() { ReportUnboundHook("ClearDeferredEffects"); }
    virtual void DeleteWorldObjects() { ReportUnboundHook("DeleteWorldObjects"); }
    virtual bool SceneIsNight() const { ReportUnboundHook("SceneIsNight"); return false; }
    virtual void RebuildVisibleObjects() { ReportUnboundHook("RebuildVisibleObjects"); }
    // The tutorial's mission-window request after a warp: the window refreshed and shown.
    virtual void ShowTutorialMissionWindow() { ReportUnboundHook("ShowTutorialMissionWindow"); }
    // The quests that start or meet in the map's areas, marked for their checks.
    virtual void MarkQuestAreasOfMap(uint16_t) { ReportUnboundHook("MarkQuestAreasOfMap"); }
    // Another character warped away: the warp effect at it, and its leaving.
    virtual void ShowOtherWarpEffect(uint16_t) { ReportUnboundHook("ShowOtherWarpEffect"); }
    virtual void OtherWarpedAway(uint16_t) { ReportUnboundHook("OtherWarpedAway"); }
    // The channel window: created and restored with its list emptied for the map and
    // value; its channels; the scroll range.
    virtual void OpenChannelWindow(uint16_t /*map*/, uint32_t /*value*/) { ReportUnboundHook("OpenChannelWindow"); }
    virtual void AddChannel(const ChannelEntry&) { ReportUnboundHook("AddChannel"); }
    virtual void FinishChannelList() { ReportUnboundHook("FinishChannelList"); }
    // The city frame's warp window (building kind 5) and its list.
    // The goods agency (building kind 15) while it is the open building: its lists, the
    // enchant of a listed item, the current tab's refresh, and the registered item's
    // removal from the inventory (named on the wire by the low 32 bits of its number).
    virtual bool GoodsAgencyOpen() const { ReportUnboundHook("GoodsAgencyOpen"); return false; }
    virtual void GoodsAgencyAddItem(const uint8_t*, size_t) { ReportUnboundHook("GoodsAgencyAddItem"); }
    virtual void GoodsAgencyApplyEnchant(int /*listKind*/, uint64_t /*unique*/, uint32_t /*enchant*/)
    {
        ReportUnboundHook("GoodsAgencyApplyEnchant");
    }
    virtual void GoodsAgencyRefreshList() { ReportUnboundHook("GoodsAgencyRefreshList"); }
    virtual void GoodsAgencyRemoveRegistered(uint32_t) { ReportUnboundHook("GoodsAgencyRemoveRegistered"); }
    virtual bool HasWarpWindow() const { ReportUnboundHook("HasWarpWindow"); return false; }
    virtual void ClearWarpDestinations() { ReportUnboundHook("ClearWarpDestinations"); }
    virtual void AddWarpDestination(const WarpDestination&) { ReportUnboundHook("AddWarpDestination"); }
    virtual void FinishWarpDestinations() { ReportUnboundHook("FinishWarpDestinations"); }
    // The take-off from the city: the object held for it deleted; the climb started (false
    // when the take-off effect cannot be attached); the departure kind the craft waits
    // for; the two warp requests that follow a take-off.
    virtual void DeleteTakeOffObject() { ReportUnboundHook("DeleteTakeOffObject"); }
    virtual bool StartCityTakeOff() { ReportUnboundHook("StartCityTakeOff"); return false; }
    virtual int PendingDeparture() const { ReportUnboundHook("PendingDeparture"); return 0; }
    virtual void RequestCityWarp() { ReportUnboundHook("RequestCityWarp"); }
    virtual void RequestShopWarp() { ReportUnboundHook("RequestShopWarp"); }
    // ---- Item store changes: the own item store, the inventory window, and the windows
    // of later work that the store handlers also keep in step (defaults: no window) ----
    // A held item of the own store by unique number.
    struct HeldItem {
        bool held = false;
        uint8_t kind = 0;
        uint32_t itemNumber = 0;
        int32_t count = 0;
        const ItemInfo* record = nullptr;   // null while the record is unknown
    };
    virtual HeldItem FindHeldItem(uint64_t) { ReportUnboundHook("FindHeldItem"); return HeldItem(); }
    virtual void StoreRemove(uint64_t) { ReportUnboundHook("StoreRemove"); }
    virtual void StoreSetCount(uint64_t, int32_t) { ReportUnboundHook("StoreSetCount"); }
    // The 32-byte position answer; the 16-byte rare-fix body (false: no held item matched).
    virtual void StoreChangeWindowPosition(const uint8_t*, size_t) { ReportUnboundHook("StoreChangeWindowPosition"); }
    virtual bool StoreUpdateRareFix(const uint8_t*, size_t) { ReportUnboundHook("StoreUpdateRareFix"); return false; }
    virtual void StoreReportCountChange(uint32_t, int32_t, int32_t) { ReportUnboundHook("StoreReportCountChange"); }
    // A held item's remaining usage time in seconds.
    virtual void SetHeldItemUsageTime(uint64_t, float) { ReportUnboundHook("SetHeldItemUsageTime"); }
    // The inventory window's SPI amount and the SPI item's unique number.
    virtual int64_t InventorySpiAmount() { ReportUnboundHook("InventorySpiAmount"); return 0; }
    virtual uint64_t InventorySpiUnique() { ReportUnboundHook("InventorySpiUnique"); return 0; }
    virtual void SetInventorySpiAmount(int64_t) { ReportUnboundHook("SetInventorySpiAmount"); }
    virtual void RefreshInventoryGrid() { ReportUnboundHook("RefreshInventoryGrid"); }
    virtual void ScrollInventoryToLastRow() { ReportUnboundHook("ScrollInventoryToLastRow"); }
    // The own craft's renumbering of the grid items and a derived value group.
    virtual void RefreshOwnInventory() { ReportUnboundHook("RefreshOwnInventory"); }
    virtual void RecalcOwnParameter(int) { ReportUnboundHook("RecalcOwnParameter"); }
    // The timed-item bar's items in use: the item number, its record (null while the cache
    // does not know it), the instance's unique number and the seconds left.
    virtual void AddUsingItem(uint32_t, const ItemInfo*, uint64_t, uint32_t) {}
    virtual void RemoveUsingItem(uint32_t, const ItemInfo*) {}
    // The open private-shop window: 0 none, 1 the own shop, 2 a visited one; the item it
    // lists for a unique number (held facts, its name and count) and the amount it records.
    virtual int PrivateShopKind() { return 0; }
    virtual HeldItem PrivateShopListedItem(uint64_t) { return HeldItem(); }
    virtual int32_t PrivateShopListedCount(uint64_t) { return 0; }
    // The warehouse window (building kind 13), when open.
    virtual bool WarehouseWindowOpen() { return false; }
    virtual void WarehouseAddRecord(const uint8_t*) {}
    virtual void WarehouseRefreshList() {}
    virtual uint64_t WarehouseSpiUnique() { return 0; }
    virtual void SetWarehouseSpiAmount(int64_t) {}
    virtual bool WarehouseListsItem(uint64_t) { return false; }
    virtual void WarehouseRemoveItem(uint64_t) {}
    virtual void WarehouseSetItemCount(uint64_t, int32_t) {}
    // The brigade warehouse's log on the open warehouse: a new listing, one 52-byte
    // record, its end (the log's scroll over every line).
    virtual void WarehouseBeginGuildLog() {}
    virtual void WarehouseAddGuildLogLine(const uint8_t*) {}
    virtual void WarehouseEndGuildLog() {}
    // Inventory <-> warehouse: the warehouse's item goes into the store (at the first free
    // grid place), or the held item goes into the warehouse list and leaves the store.
    virtual void MoveHeldItemToWarehouse(uint64_t) {}
    // The laboratories (enchant 10, mixing 11), when open.
    virtual bool LaboratoryOpen(int) { return false; }
    virtual void LaboratoryInsertRecord(const uint8_t*) {}
    virtual void LaboratoryInsertHeldCopy(uint64_t, int32_t) {}
    virtual void LaboratoryRemoveItem(int, uint64_t) {}
    virtual void LaboratoryUpdateRareFix(const uint8_t*, size_t) {}
    // The own put-up trade item of a unique number back into the store (false: none).
    virtual bool ReturnTradeItemToStore(uint64_t) { return false; }
    // ---- The trade window and the laboratories' answers ----
    virtual bool TradeWindowExists() { ReportUnboundHook("TradeWindowExists"); return false; }
    // The chat window's trade acceptance flag (1: requests are welcome).
    virtual int ChatAcceptsTrade() { ReportUnboundHook("ChatAcceptsTrade"); return 1; }
    virtual void TradeOnRequest(const char* /*name*/, uint32_t /*number*/) { ReportUnboundHook("TradeOnRequest"); }
    virtual void TradeSetPartnerNumber(uint32_t) { ReportUnboundHook("TradeSetPartnerNumber"); }
    virtual void TradeSendReject() { ReportUnboundHook("TradeSendReject"); }
    virtual void TradeSetPartner(const char* /*name*/, uint32_t /*number*/) { ReportUnboundHook("TradeSetPartner"); }
    virtual void TradeDone() { ReportUnboundHook("TradeDone"); }
    virtual void TradeCancelled() { ReportUnboundHook("TradeCancelled"); }
    // A new instance of the record on one side (own 1) of the window.
    virtual void TradeApplyRecord(const ::ItemRecord&, int /*own*/) { ReportUnboundHook("TradeApplyRecord"); }
    // A copy of the held item (its record and enchants) with that count on the own side.
    virtual void TradeApplyHeldCopy(uint64_t, int32_t) { ReportUnboundHook("TradeApplyHeldCopy"); }
    virtual void TradeAddItemEnchant(uint64_t, uint32_t) { ReportUnboundHook("TradeAddItemEnchant"); }
    virtual int LeftPanelType() { ReportUnboundHook("LeftPanelType"); return 0; }
    virtual void OpenLeftPanel(int /*open*/, int /*type*/) { ReportUnboundHook("OpenLeftPanel"); }
    // Every open message box closed, those waiting for a decision answered first (the trade
    // question refused, an incoming voice call torn down, a duel question refused).
    virtual void AnswerAndCloseAllBoxes() { ReportUnboundHook("AnswerAndCloseAllBoxes"); }
    virtual void LaboratorySetEnchantCost(uint32_t) { ReportUnboundHook("LaboratorySetEnchantCost"); }
    // The enchant card's options on the open laboratory's result item (false: none there).
    virtual bool LaboratoryAddItemEnchant(uint64_t, uint32_t) { ReportUnboundHook("LaboratoryAddItemEnchant"); return false; }
    // The enchants of the open enchant laboratory's target, when its unique number matches,
    // else of the held item of that number, are cleared (false: no such item).
    virtual bool LaboratoryClearTargetEnchants(uint64_t) { ReportUnboundHook("LaboratoryClearTargetEnchants"); return false; }
    virtual void LaboratorySetItemNumber(uint64_t, uint32_t) { ReportUnboundHook("LaboratorySetItemNumber"); }
    // T_FC_ITEM_PUT_ENCHANT on the item store (false: it holds no such item).
    virtual bool StorePutEnchant(const uint8_t*, size_t) { ReportUnboundHook("StorePutEnchant"); return false; }
    virtual void WarehouseAddItemEnchant(uint64_t, uint32_t) { ReportUnboundHook("WarehouseAddItemEnchant"); }
    virtual bool HeldItemClearEnchants(uint64_t) { ReportUnboundHook("HeldItemClearEnchants"); return false; }
    virtual void InventoryClearEnchantPending(uint32_t) { ReportUnboundHook("InventoryClearEnchantPending"); }
    // ---- Shops: the goods lists of the open shop window, the shop answers and the
    // warehouse transfer ----
    // The kind of the city frame's current building while its window is open, else -1.
    virtual int OpenShopKind() const { ReportUnboundHook("OpenShopKind"); return -1; }
    // One 56-byte goods record (ShopItem) and the list's end, for the item shop window
    // (kinds 0-4, 17), the skill shop (14) and the cash shop (100).
    virtual void AddItemShopItem(const uint8_t*) { ReportUnboundHook("AddItemShopItem"); }
    virtual void FinishItemShopList() { ReportUnboundHook("FinishItemShopList"); }
    virtual void AddSkillShopItem(const uint8_t*) { ReportUnboundHook("AddSkillShopItem"); }
    virtual void FinishSkillShopList() { ReportUnboundHook("FinishSkillShopList"); }
    virtual void AddCashShopItem(const uint8_t*) { ReportUnboundHook("AddCashShopItem"); }
    virtual void FinishCashShopList() { ReportUnboundHook("FinishCashShopList"); }
    // The two premium amounts for the open cash shop (input back once its list is complete).
    virtual void SetCashBalance(uint32_t, uint32_t) { ReportUnboundHook("SetCashBalance"); }
    // The SPI the inventory window shows.
    virtual void SetInventorySpi(uint32_t) { ReportUnboundHook("SetInventorySpi"); }
    // The store's count of a held item (a countable item that reaches 0 leaves the store).
    virtual void SetStoreItemCount(uint64_t, int32_t) { ReportUnboundHook("SetStoreItemCount"); }
    // The held item's colour number; false when the store does not hold it.
    virtual bool SetStoreItemColour(uint64_t, uint32_t) { ReportUnboundHook("SetStoreItemColour"); return false; }
    virtual void SetOwnArmourColour(uint32_t) { ReportUnboundHook("SetOwnArmourColour"); }
    // The colour shop's entry name of the colour item (window of kind 17 open); false when
    // there is none.
    virtual bool ColourShopItemName(uint32_t, char (&)[44]) const
    {
        ReportUnboundHook("ColourShopItemName");
        return false;
    }
    // The name of the effective record of the own craft's primary (0) or secondary (1)
    // weapon; false without one.
    virtual bool OwnWeaponItemName(int, char (&)[44]) const { ReportUnboundHook("OwnWeaponItemName"); return false; }
    // The open warehouse window's item moved into the store (window position 99), and a
    // store item moved into the warehouse; false when the source does not hold it.
    virtual bool MoveWarehouseItemToStore(uint64_t) { ReportUnboundHook("MoveWarehouseItemToStore"); return false; }
    virtual bool MoveStoreItemToWarehouse(uint64_t) { ReportUnboundHook("MoveStoreItemToWarehouse"); return false; }
    // The private-shop window the interface root holds (own or visited): its shop events
    // with their bodies, the visited shop's window made or emptied for a new list, and the
    // list's records one by one. Nothing happens without a window.
    enum class BazaarEvent {
        StartOk, SellPutItemOk, SellCancelItemOk, SellBuyItemOk, BuySellItemOk, BuyPutItemOk, BuyCancelItemOk,
        CustomerInfoOk
    };
    virtual void BazaarWindowEvent(BazaarEvent, const uint8_t*, size_t) { ReportUnboundHook("BazaarWindowEvent"); }
    virtual void OpenVisitedBazaar() { ReportUnboundHook("OpenVisitedBazaar"); }
    virtual void BazaarAddSellOffer(const uint8_t* /*record40*/) { ReportUnboundHook("BazaarAddSellOffer"); }
    virtual void BazaarAddBuyOffer(const uint8_t* /*record16*/) { ReportUnboundHook("BazaarAddBuyOffer"); }
    virtual void BazaarAddOfferEnchant(uint64_t, uint32_t) { ReportUnboundHook("BazaarAddOfferEnchant"); }
    // Another character's shop title (the 36-byte record) over its unit.
    virtual void SetOtherBazaarTitle(const uint8_t*, int) { ReportUnboundHook("SetOtherBazaarTitle"); }
    // An item's name with its rare prefix and suffix; false when the record is unknown.
    virtual bool RareItemName(uint32_t, uint32_t, uint32_t, char (&)[128]) const
    {
        ReportUnboundHook("RareItemName");
        return false;
    }
    // The server's shutdown countdown: whether it runs, and its start.
    virtual bool ShutdownCountdownRunning() const { ReportUnboundHook("ShutdownCountdownRunning"); return false; }
    virtual void StartShutdownCountdown() { ReportUnboundHook("StartShutdownCountdown"); }
    // The server's date-time, taken with the millisecond clock at its arrival.
    virtual void SetServerDateTime(const WireDateTime&) { ReportUnboundHook("SetServerDateTime"); }

    // ---- Quests: the quest manager, the mission window and the mission timer ----
    // The quest's definition as the quest handlers read it; false when the table lacks it.
    virtual bool QuestFacts(uint32_t, QuestHandlerFacts*) const { ReportUnboundHook("QuestFacts"); return false; }
    // The progress record's state (1 in progress, 2 completed), -1 without a record.
    virtual int QuestProgressState(uint32_t) const { ReportUnboundHook("QuestProgressState"); return -1; }
    virtual void StoreQuestProgress(const QuestProgressRecord&) { ReportUnboundHook("StoreQuestProgress"); }
    virtual void RemoveQuestProgress(uint32_t) { ReportUnboundHook("RemoveQuestProgress"); }
    virtual void StartMissionTimer(int /*minutes*/, uint32_t /*start*/, const char*) { ReportUnboundHook("StartMissionTimer"); }
    virtual void StopMissionTimer() { ReportUnboundHook("StopMissionTimer"); }
    // The open mission board: refilled for its NPC; its current position (30 or more: none)
    // and clearing the entry there.
    virtual void RefreshMissionBoard() { ReportUnboundHook("RefreshMissionBoard"); }
    virtual int MissionBoardPosition() const { ReportUnboundHook("MissionBoardPosition"); return 30; }
    virtual void ClearMissionBoardEntry(int) { ReportUnboundHook("ClearMissionBoardEntry"); }
    virtual void RequestQuestSuccess(uint32_t, uint32_t) { ReportUnboundHook("RequestQuestSuccess"); }
    virtual void ShowQuestResult(bool, uint32_t) { ReportUnboundHook("ShowQuestResult"); }
    virtual void SetMissionNationChoice(int, float /*halvoren*/, float /*kestrima*/)
    {
        ReportUnboundHook("SetMissionNationChoice");
    }
    // The mission window's selection reset; advance: the next row's details follow.
    virtual void ResetMissionSelection(bool /*advance*/) { ReportUnboundHook("ResetMissionSelection"); }
    // The notice images' Show with its index, action flag and parameter.
    virtual void ShowQuestNoticeImage(int, int, uint32_t) { ReportUnboundHook("ShowQuestNoticeImage"); }
    virtual void RefreshCharacterMissionDetails() { ReportUnboundHook("RefreshCharacterMissionDetails"); }
    virtual void PlayQuestFrameAnimation(int) { ReportUnboundHook("PlayQuestFrameAnimation"); }
    // The quest manager's monster counts.
    virtual void AppendQuestMonsterCount(uint32_t, uint32_t, int32_t) { ReportUnboundHook("AppendQuestMonsterCount"); }
    virtual void UpdateQuestMonsterCount(uint32_t, uint32_t, int32_t) { ReportUnboundHook("UpdateQuestMonsterCount"); }
    virtual void RemoveQuestMonsterCounts(uint32_t) { ReportUnboundHook("RemoveQuestMonsterCounts"); }
    // The client's completion check: the quest whose terms are met, or 0; the request.
    virtual uint32_t CheckQuestCompletionNow() { ReportUnboundHook("CheckQuestCompletionNow"); return 0; }
    virtual void RequestQuestCompletionNow() { ReportUnboundHook("RequestQuestCompletionNow"); }
    // A question box with its parameters and a time-out in seconds.
    virtual void AddQuestionBox(const char*, int /*kind*/, uint32_t, uint32_t, int /*seconds*/, uint32_t)
    {
        ReportUnboundHook("AddQuestionBox");
    }

    // ---- Happy hour, internet-cafe bonus and server timers ----
    // The main interface's status bar's bonus record; false while there is none.
    virtual bool StatusBarBonus(StatusBarBonusView&) { ReportUnboundHook("StatusBarBonus"); return false; }
    virtual void StatusBarUpdateLayout() { ReportUnboundHook("StatusBarUpdateLayout"); }
    // The own character's server-driven timers, null while there is no own character.
    virtual CServerTimerList* OwnServerTimers() { ReportUnboundHook("OwnServerTimers"); return nullptr; }
};
