#pragma once
// The one door through which the server-message handlers reach the rest of the client.
// The handlers are portable: they decode bodies, decide, and call the host; the
// application implements the host over its real components, the tests over a recording
// fake. Every operation has a default that does nothing (or answers "not there"), so a
// host needs to implement only the components that exist. Portable: no Windows header.
#include <cstdint>
#include <vector>

#include "handlers/CharacterRecords.h"
#include "handlers/MessageBodies.h"
#include "handlers/VoiceServers.h"

struct QueuedMessage;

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
    virtual int GameState() const { return 0; }
    virtual void SetGameState(int) {}
    virtual int CharacterMode() const { return 0; }
    virtual void SetCharacterMode(int) {}
    virtual int InputReady() const { return 1; }
    virtual void SetInputReady(int) {}
    virtual void SetWaitPhase(float) {}
    virtual int ExitRequested() const { return 0; }
    virtual void FatalClose(const char*) {}
    virtual void KillEffectObjects() {}
    virtual void ResetChatInput() {}
    virtual void SetAdminStatText(const char*) {}
    virtual bool HasSplash() const { return false; }
    virtual void SetSplashGoOn() {}
    virtual const char* LoginText(int) const { return ""; }   // 0 account, 1 second text
    virtual bool LocalAddress(char (&)[16]) { return false; }  // "%d.%d.%d.%d"
    virtual int ScreenWidth() const { return 800; }
    virtual void SetLastReportedPosition(const float (&)[3]) {}
    virtual void ZeroFrameAccumulators() {}
    virtual void EvictManagedResources() {}

    // ---- Sockets ----
    virtual IMessageQueue* FieldQueue() { return nullptr; }   // null: no field socket
    virtual IMessageQueue* ImQueue() { return nullptr; }
    virtual bool SendField(uint16_t, const void*, int) { return false; }
    virtual bool SendIm(uint16_t, const void*, int) { return false; }
    virtual void CloseFieldSocket() {}
    virtual void CloseImSocket() {}
    // Types the application binds to handlers of its own (ahead of the tables); true
    // when it handled the message.
    virtual bool HandleBound(bool /*field*/, uint16_t, const uint8_t*, int) { return false; }

    // ---- System messages and boxes ----
    virtual void AddMessage(const char*, uint32_t /*colour*/, int /*lineKind*/) {}
    virtual bool IsBoxOpen(int) const { return false; }
    virtual void AddBox(const char*, int /*kind*/) {}
    virtual bool HasSelectScreen() const { return false; }
    virtual bool IsSelectBoxOpen(int) const { return false; }
    virtual void AddSelectBox(const char*, int /*kind*/) {}
    virtual void ShowDialogBoxError(const char* /*text*/, const char* /*title*/) {}

    // ---- Select and creation screens, loading screen ----
    virtual bool HasInterfaceRoot() const { return false; }
    virtual void SetSlotSummary(int, const CharacterSummary&) {}
    virtual void SetCharacterInfo(const CharacterRecord&) {}
    virtual int FindFreeSlot() const { return -1; }
    virtual int FindUsedSlot() const { return -1; }
    virtual int GetSelectedSlot() const { return 0; }
    virtual void ClearSlot(int) {}
    virtual void SelectSlot(int) {}
    virtual void ReloadAfterGameEnd() {}
    virtual void RestoreSelectScreen() {}
    virtual void InvalidateSelectScreen() {}
    virtual void SetSelectSceneMode(int) {}
    virtual void ClearSelectSceneBuilt() {}
    virtual void SetCreateNameState(int) {}
    virtual void ClearCreateRequestPending() {}
    virtual void SetLoadingStage(int) {}
    virtual void SetLoadingMapNameFlag() {}
    virtual void ReleaseLoadingScreen() {}      // invalidate and delete its device objects
    virtual void InitLoadingScreen() {}         // init and restore
    virtual void StartMapLoaderForOwnMap() {}   // a new loader for the own record's map

    // ---- In-game interface, HUD ----
    virtual void CreateInGameInterface() {}     // create and restore, with the city frame
    virtual void DeleteInGameInterface() {}     // city frame, then the in-game interface
    virtual void LoadCharacterEnv() {}
    virtual bool HasStatusBar() const { return false; }
    virtual void StatusSetGauge(int /*gauge*/, float /*current*/, float /*maximum*/) {}
    virtual void StatusSetExperience(float) {}
    virtual void StatusUpdateAllGauges() {}
    virtual void StatusShowInternetCafe() {}    // layout update and the mark
    virtual void StatusIconSet(uint32_t) {}
    virtual void StatusIconClear(uint32_t) {}
    virtual void ShowHelpTipOfStats(int /*increase*/) {}   // help-tip flag and tip 0
    virtual void ShowHelpTip(int /*tip*/, int /*x*/, int /*y*/) {}
    virtual void ShowHelpWindow(int) {}
    virtual void ResetSignBoard() {}
    virtual void ShowNoticeImage(int) {}
    virtual const char* GetMapName(uint16_t) const { return nullptr; }
    virtual void AddBattleCountdown(int /*kind*/, float /*seconds*/, int /*alpha*/) {}
    virtual void CloseBazaar(int) {}
    virtual void RefreshVisitedBazaar() {}
    virtual void ShowFormationPage() {}
    virtual void MissionWindowOnGameStart() {}  // the tutorial's mission-window request
    virtual void MissionOfferForMap(uint16_t) {}

    // ---- City frame and building windows ----
    virtual void ForwardToResupplyWindow(int) {}
    virtual void MarkBuildingsForLevel(int) {}
    virtual void CityBuildingAction(int) {}
    virtual bool IsBuildingWindowOpen(int) const { return false; }
    virtual void LaboratoryReturnItems(int /*kind*/) {}
    virtual void WarehouseRequestItems() {}
    virtual void RequestBuildingList(uint16_t /*map*/, uint16_t /*channel*/) {}

    // ---- Own craft and avatar ----
    virtual CharacterRecord* OwnRecord() { return nullptr; }   // null: no own craft
    // The system menu's log-off runs out at once (the player is logged off next tick).
    virtual void ForceLogOff() {}
    virtual OwnCraftValues* OwnCraft() { return nullptr; }
    virtual void GetBodyCondition(uint32_t* low, uint32_t* high) const { *low = *high = 0; }
    virtual void SetModelBodyBits(uint32_t, uint32_t, int) {}
    virtual void OwnBodyConditionChanged(uint32_t, uint32_t) {}
    virtual void OnShotDown() {}
    virtual void UpdateDamageLevel() {}
    virtual int LockOnTarget() const { return -1; }            // client index, -1 none
    virtual void ClearLockOnTarget() {}
    virtual void ReleaseLockOn() {}
    virtual void CancelKind3Skills() {}
    virtual void CancelSkillByError(int32_t) {}
    virtual void ShowGearEffect(int /*target*/, int /*index*/, int /*effect*/) {}
    // The sound and the effect on the own craft of a used support item (by item number).
    virtual void ShowSupportItemEffect(uint32_t /*itemNumber*/) {}
    virtual void PlaySound(int /*sound*/, int /*atCraft*/) {}
    virtual void CameraShake() {}
    virtual void EnterWorldObjects() {}        // recalculation, warning, camera view
    virtual void PlaceCraft(const float (&)[3]) {}   // craft, avatar and record position
    virtual void ResetCraftForMap() {}         // avatar reset in character mode, else the craft's
    virtual bool PlaceStartEffect() { return false; }
    virtual void ApplyMapFog(uint16_t, int) {}
    virtual bool MapIsCity() const { return false; }
    virtual void SetWeather(int /*code*/, int /*changed*/) {}
    virtual void SetupLights() {}
    virtual void SetCityWarFlag(int) {}
    virtual void ResetAim() {}
    virtual void OfferReturnToCity() {}
    virtual void ClearCraftEffects() {}
    virtual bool IsFormationFlight() const { return false; }
    virtual void LeaveFormationFlight() {}
    virtual void SendFormationCancel() {}
    virtual bool WarModeAvailable() const { return false; }   // craft and attack countdown
    virtual void SetWarMode(int) {}
    virtual void TearDownWorld() {}            // game end steps 3 to 7
    virtual void RecreateCraft() {}            // new craft and avatar with device objects

    // ---- Other units in the scene ----
    virtual bool HasOtherCharacter(uint16_t) const { return false; }
    virtual bool HasMonster(uint16_t) const { return false; }
    virtual void OtherBodyConditionChanged(uint16_t, uint32_t, uint32_t) {}
    virtual void MonsterBodyConditionChanged(uint16_t, uint32_t, uint32_t) {}
    virtual uint16_t OtherUnitKind(uint16_t) const { return 0; }
    virtual void SetOtherUnitKind(uint16_t, uint16_t) {}
    virtual void ListOtherCharacters(std::vector<uint16_t>*) const {}
    virtual uint8_t OtherInfluence(uint16_t) const { return 0; }
    virtual void SetOtherInfluence(uint16_t, uint8_t) {}
    virtual void SetEnemyFlag(uint16_t, int /*enemy*/) {}
    virtual void UpdateRelation(uint16_t) {}
    virtual void RemoveOtherCharacter(uint16_t) {}   // the game-end steps for another character
    virtual void RemoveMonster(uint16_t) {}
    virtual bool VisitingBazaarOf(uint16_t) const { return false; }

    // ---- Game data ----
    virtual double ExperienceForLevel(int) const { return 0.0; }
    virtual bool InfluenceMatches(uint32_t, uint32_t, int) const { return true; }
    virtual bool CopyInfluenceName(char*, int, uint32_t) const { return false; }
    virtual int CurrentQuestCompletionKind(int*, bool*) const { return -1; }
    virtual void RequestQuestSuccessCheck(int) {}
    virtual void RebuildNewQuestList() {}
    virtual void ClearQuestProgress() {}
    virtual bool EquippedItemAt(int, EquippedItemInfo*) const { return false; }
    // The map's required quest name: 1 and the name, 0 no quest found, -1 no such map.
    virtual int MapRequiredQuestName(uint16_t, char*, int) const { return -1; }

    // ---- Voice chat and tutorial ----
    virtual void SetVoiceServers(const VoiceServers& servers) { App().voiceServers = servers; }
    virtual void SetVoiceState(int state) { App().voiceState = state; }
    virtual void StartVoiceProgram() {}
    virtual void SendVoiceCommand(int /*command*/, const void*, int) {}
    virtual void OnTutorialMonsterDead(uint16_t) {}
};
