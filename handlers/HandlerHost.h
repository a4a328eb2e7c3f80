#pragma once
// The one door through which the server-message handlers reach the rest of the client.
// The handlers are portable: they decode bodies, decide, and call the host; the
// application implements the host over its real components, the tests over a recording
// fake. No operation has a default: a host implements every one, so a hook the client
// leaves out does not compile (the tests' fakes derive from tests/support's plain
// answers). Portable: no Windows header.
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
    virtual int GameState() const = 0;
    virtual void SetGameState(int) = 0;
    virtual int CharacterMode() const = 0;
    virtual void SetCharacterMode(int) = 0;
    virtual int InputReady() const = 0;
    virtual void SetInputReady(int) = 0;
    virtual void SetWaitPhase(float) = 0;
    virtual int ExitRequested() const = 0;
    virtual void FatalClose(const char*) = 0;
    virtual void KillEffectObjects() = 0;
    virtual void ResetChatInput() = 0;
    virtual void SetAdminStatText(const char*) = 0;
    virtual bool HasSplash() const = 0;
    virtual void SetSplashGoOn() = 0;
    // 0 account, 1 second text
    virtual const char* LoginText(int) const = 0;
    virtual bool LocalAddress(char (&)[16]) = 0;  // "%d.%d.%d.%d"
    virtual int ScreenWidth() const = 0;
    virtual void SetLastReportedPosition(const float (&)[3]) = 0;
    virtual void ZeroFrameAccumulators() = 0;
    virtual void EvictManagedResources() = 0;

    // ---- Sockets ----
    virtual IMessageQueue* FieldQueue() = 0;   // null: no field socket
    virtual IMessageQueue* ImQueue() = 0;
    virtual bool SendField(uint16_t, const void*, int) = 0;
    virtual bool SendIm(uint16_t, const void*, int) = 0;
    virtual void CloseFieldSocket() = 0;
    virtual void CloseImSocket() = 0;
    // Types the application binds to handlers of its own (ahead of the tables); true
    // when it handled the message.
    virtual bool HandleBound(bool /*field*/, uint16_t, const uint8_t*, int) = 0;
    // The unit world's messages (the other characters, monsters, game-info answers, the
    // weather): true when the unit world took the type.
    virtual bool HandleUnitMessage(uint16_t type, const uint8_t* body, int length) = 0;

    // ---- System messages and boxes ----
    virtual void AddMessage(const char*, uint32_t /*colour*/, int /*lineKind*/) = 0;
    virtual bool IsBoxOpen(int) const = 0;
    virtual void AddBox(const char*, int /*kind*/) = 0;
    virtual bool HasSelectScreen() const = 0;
    virtual bool IsSelectBoxOpen(int) const = 0;
    virtual void AddSelectBox(const char*, int /*kind*/) = 0;
    virtual void ShowDialogBoxError(const char* /*text*/, const char* /*title*/) = 0;

    // ---- Select and creation screens, loading screen ----
    virtual bool HasInterfaceRoot() const = 0;
    virtual void SetSlotSummary(int, const CharacterSummary&) = 0;
    virtual void SetCharacterInfo(const CharacterRecord&) = 0;
    virtual int FindFreeSlot() const = 0;
    virtual int FindUsedSlot() const = 0;
    virtual int GetSelectedSlot() const = 0;
    virtual void ClearSlot(int) = 0;
    virtual void SelectSlot(int) = 0;
    virtual void ReloadAfterGameEnd() = 0;
    virtual void RestoreSelectScreen() = 0;
    virtual void InvalidateSelectScreen() = 0;
    virtual void SetSelectSceneMode(int) = 0;
    virtual void ClearSelectSceneBuilt() = 0;
    virtual void SetCreateNameState(int) = 0;
    virtual void ClearCreateRequestPending() = 0;
    virtual void SetLoadingStage(int) = 0;
    virtual void SetLoadingMapNameFlag() = 0;
    // Invalidate and delete its device objects.
    virtual void ReleaseLoadingScreen() = 0;
    virtual void InitLoadingScreen() = 0;         // init and restore
    // A new loader for the own record's map.
    virtual void StartMapLoaderForOwnMap() = 0;

    // ---- In-game interface, HUD ----
    // Create and restore, with the city frame.
    virtual void CreateInGameInterface() = 0;
    // City frame, then the in-game interface.
    virtual void DeleteInGameInterface() = 0;
    virtual void LoadCharacterEnv() = 0;
    virtual bool HasStatusBar() const = 0;
    virtual void StatusSetGauge(int /*gauge*/, float /*current*/, float /*maximum*/) = 0;
    virtual void StatusSetExperience(float) = 0;
    virtual void StatusUpdateAllGauges() = 0;
    // Layout update and the mark.
    virtual void StatusShowInternetCafe() = 0;
    virtual void StatusIconSet(uint32_t) = 0;
    virtual void StatusIconClear(uint32_t) = 0;
    // Help-tip flag and tip 0.
    virtual void ShowHelpTipOfStats(int /*increase*/) = 0;
    virtual void ShowHelpTip(int /*tip*/, int /*x*/, int /*y*/) = 0;
    virtual void ShowHelpWindow(int) = 0;
    virtual void ResetSignBoard() = 0;
    virtual void ShowNoticeImage(int) = 0;
    virtual const char* GetMapName(uint16_t) const = 0;
    virtual void AddBattleCountdown(int /*kind*/, float /*seconds*/, int /*alpha*/) = 0;
    virtual void CloseBazaar(int) = 0;
    virtual void RefreshVisitedBazaar() = 0;
    virtual void ShowFormationPage() = 0;
    // The own craft's formation manager, which the formation messages feed; null while no
    // own craft exists.
    virtual CFormationManager* OwnFormation() = 0;
    // The tutorial's mission-window request.
    virtual void MissionWindowOnGameStart() = 0;
    virtual void MissionOfferForMap(uint16_t) = 0;

    // ---- City frame and building windows ----
    virtual void ForwardToResupplyWindow(int) = 0;
    virtual void MarkBuildingsForLevel(int) = 0;
    virtual void CityBuildingAction(int) = 0;
    virtual bool IsBuildingWindowOpen(int) const = 0;
    virtual void LaboratoryReturnItems(int /*kind*/) = 0;
    virtual void WarehouseRequestItems() = 0;
    virtual void RequestBuildingList(uint16_t /*map*/, uint16_t /*channel*/) = 0;
    // City frame: the building list, the enter and leave answers and the quick-slot rows.
    virtual bool HasCityFrame() const = 0;
    virtual bool CashShopDisabled() const = 0;   // the application's flag; off unless set
    virtual void CityAddBuilding(uint32_t, uint8_t) = 0;
    virtual void CityEnterBuilding(const uint8_t*, size_t) = 0;
    virtual void CityEnterBuildingOk(uint32_t, float) = 0;
    virtual void CityLeaveBuildingOk() = 0;
    virtual void CityChangeBuilding(int32_t, int32_t) = 0;
    virtual void CapturePreviewEquipment() = 0;
    // The tutorial's show-mission-after-tutorial word (0 none); clearing it.
    virtual int TutorialMissionFlag() const = 0;
    virtual void ClearTutorialMissionFlag() = 0;
    // The mission window chooses a nation (no building is entered meanwhile).
    virtual bool MissionNationChoiceMode() const = 0;
    // Quick slots: slot k's number stored in the character settings; the unique number of
    // an inventory item or an owned skill of that number (false: none); the settings' key
    // of the slot; the bar rebuilt from the settings.
    virtual void SetQuickSlotNumber(int, int32_t) = 0;
    virtual bool InventoryUniqueOfNumber(uint32_t, uint64_t*) const = 0;
    virtual bool SkillUniqueOfNumber(uint32_t, uint64_t*) const = 0;
    virtual void SetQuickSlotUnique(int, uint64_t) = 0;
    virtual void LoadQuickSlotBar() = 0;

    // ---- Own craft and avatar ----
    virtual CharacterRecord* OwnRecord() = 0;   // null: no own craft
    // The system menu's log-off runs out at once (the player is logged off next tick).
    virtual void ForceLogOff() = 0;
    virtual OwnCraftValues* OwnCraft() = 0;
    virtual void GetBodyCondition(uint32_t* low, uint32_t* high) const = 0;
    virtual void SetModelBodyBits(uint32_t, uint32_t, int) = 0;
    virtual void OwnBodyConditionChanged(uint32_t, uint32_t) = 0;
    virtual void OnShotDown() = 0;
    virtual void UpdateDamageLevel() = 0;
    // Client index, -1 none.
    virtual int LockOnTarget() const = 0;
    virtual void ClearLockOnTarget() = 0;
    virtual void ReleaseLockOn() = 0;
    virtual void CancelKind3Skills() = 0;
    virtual void CancelSkillByError(int32_t) = 0;
    virtual void ShowGearEffect(int /*target*/, int /*index*/, int /*effect*/) = 0;
    // The sound and the effect on the own craft of a used support item (by item number).
    virtual void ShowSupportItemEffect(uint32_t /*itemNumber*/) = 0;
    // Another character enters or leaves the walking mode (the 16-byte answer's body).
    virtual void ChangeOtherCharacterMode(const uint8_t*, size_t) = 0;
    virtual void PlaySound(int /*sound*/, int /*atCraft*/) = 0;
    virtual void CameraShake() = 0;
    // Recalculation, warning, camera view.
    virtual void EnterWorldObjects() = 0;
    // Craft, avatar and record position.
    virtual void PlaceCraft(const float (&)[3]) = 0;
    // Avatar reset in character mode, else the craft's.
    virtual void ResetCraftForMap() = 0;
    virtual bool PlaceStartEffect() = 0;
    virtual void ApplyMapFog(uint16_t, int) = 0;
    virtual bool MapIsCity() const = 0;
    // The map loader thread is still building the world (nothing of it may be touched).
    virtual bool MapLoaderRunning() const = 0;
    // The other field server's connect answer kept until the map has loaded; Take hands it
    // over once and forgets it.
    virtual void HoldWarpConnect(const uint8_t*, int) = 0;
    virtual bool TakeHeldWarpConnect(std::vector<uint8_t>*) = 0;
    virtual void SetWeather(int /*code*/, int /*changed*/) = 0;
    virtual void SetupLights() = 0;
    virtual void SetCityWarFlag(int) = 0;
    // ---- War notices, sign boards, the city occupation war and the brigade war ----
    // A map's name and home-city number, a monster's name and nation byte, looked up
    // without the resource error: false when the game data does not know it.
    virtual bool MapWarFacts(uint16_t, char (&)[40], uint16_t*) const = 0;
    virtual bool MonsterWarFacts(uint32_t, char (&)[40], uint8_t*) const = 0;
    virtual void SetBackgroundMusic(int) = 0;
    // The HUD's nation-bonus indicator switched on with the rate.
    virtual void ShowNationBonus(float) = 0;
    // The main interface's sign-board manager and its operations.
    virtual bool HasSignBoardManager() const = 0;
    virtual void SignBoardAddString(const SignBoardString&) = 0;
    virtual void SignBoardRemoveString(uint32_t) = 0;
    virtual void SignBoardSetPoints(int32_t) = 0;
    // The buildings of a city group (one per map) and the occupation office's new values.
    virtual void CollectOccupationBuildings(uint16_t, std::vector<OccupationBuilding>*) const = 0;
    virtual void ApplyOccupationInfo(const OccupationInfo&) = 0;
    // The brigade page holds a brigade; the own craft's brigade war record; the scene's
    // characters of a brigade marked as enemies (value 1) or not.
    virtual bool BrigadePageHoldsBrigade() const = 0;
    virtual void SetBrigadeWarRecord(uint32_t, uint32_t) = 0;
    virtual void SetGuildWarFlag(uint32_t, int) = 0;
    // The own craft's formation manager: there, the own role (1 leader), a new flight
    // shape, and the formation battle's start and end bodies.
    virtual bool HasFormationManager() const = 0;
    virtual int FormationRole() const = 0;
    virtual void ChangeFlightFormation(int) = 0;
    virtual void FormationBattleStart(const uint8_t*, size_t) = 0;
    virtual void FormationBattleEnd(const uint8_t*, size_t) = 0;
    virtual void ResetAim() = 0;
    virtual void OfferReturnToCity() = 0;
    virtual void ClearCraftEffects() = 0;
    virtual bool IsFormationFlight() const = 0;
    virtual void LeaveFormationFlight() = 0;
    virtual void SendFormationCancel() = 0;
    // Craft and attack countdown.
    virtual bool WarModeAvailable() const = 0;
    virtual void SetWarMode(int) = 0;
    virtual void TearDownWorld() = 0;            // game end steps 3 to 7
    // New craft and avatar with device objects.
    virtual void RecreateCraft() = 0;

    // ---- Other units in the scene ----
    virtual bool HasOtherCharacter(uint16_t) const = 0;
    virtual bool HasMonster(uint16_t) const = 0;
    virtual void OtherBodyConditionChanged(uint16_t, uint32_t, uint32_t) = 0;
    virtual void MonsterBodyConditionChanged(uint16_t, uint32_t, uint32_t) = 0;
    virtual uint16_t OtherUnitKind(uint16_t) const = 0;
    virtual void SetOtherUnitKind(uint16_t, uint16_t) = 0;
    virtual void ListOtherCharacters(std::vector<uint16_t>*) const = 0;
    virtual uint8_t OtherInfluence(uint16_t) const = 0;
    virtual void SetOtherInfluence(uint16_t, uint8_t) = 0;
    virtual void SetEnemyFlag(uint16_t, int /*enemy*/) = 0;
    virtual void UpdateRelation(uint16_t) = 0;
    // The game-end steps for another character.
    virtual void RemoveOtherCharacter(uint16_t) = 0;
    virtual void RemoveMonster(uint16_t) = 0;
    virtual bool VisitingBazaarOf(uint16_t) const = 0;

    // ---- Game data ----
    virtual double ExperienceForLevel(int) const = 0;
    virtual bool InfluenceMatches(uint32_t, uint32_t, int) const = 0;
    virtual bool CopyInfluenceName(char*, int, uint32_t) const = 0;
    virtual int CurrentQuestCompletionKind(int*, bool*) const = 0;
    virtual void RequestQuestSuccessCheck(int) = 0;
    virtual void RebuildNewQuestList() = 0;
    virtual void ClearQuestProgress() = 0;
    virtual bool EquippedItemAt(int, EquippedItemInfo*) const = 0;
    // The map's required quest name: 1 and the name, 0 no quest found, -1 no such map.
    virtual int MapRequiredQuestName(uint16_t, char*, int) const = 0;

    // ---- Battle results ----
    // The unit of that client index (the own craft for the own index) keeps the attack
    // record and fires its shots; false when it is not in the scene.
    virtual bool UnitBattleAttack(uint16_t, const uint8_t*, int) = 0;
    // The scene's first missile (shot kinds 5 and 6) of that attacker and attack serial:
    // marked evaded, or hit (state 7, its position given back); false when there is none.
    virtual bool MarkShotEvaded(uint16_t, uint16_t) = 0;
    virtual bool MarkShotHit(uint16_t, uint16_t, float (&)[3]) = 0;
    // A monster's hit reaction to a shot that hit it from the point; false when the
    // monster is not in the scene.
    virtual bool MonsterHitReaction(uint16_t, const float (&)[3]) = 0;
    // A mine from the drop record into the scene's shot list; false without the list.
    virtual bool AddDroppedMine(const MineDropBody&) = 0;
    // The own craft's mount condition (`first`: the first mount, else the second).
    virtual void SetOwnMountCondition(uint32_t, uint32_t, int) = 0;
    // The scene's armed mine of that number homes on the victim of the record; false when
    // there is no such armed mine.
    virtual bool StartMineAttack(const MineAttackBody&) = 0;
    // The scene's mine of that number explodes; false when there is none.
    virtual bool ExplodeMine(uint32_t) = 0;
    // The own weapons (primary, or secondary with `secondary`): the rounds left, and the
    // mine the secondary weapon keeps; the damage numbers over a unit. They come with the
    // own weapons and the interface's overlays.
    virtual void SetBulletCount(int /*secondary*/, int) = 0;
    virtual void AddMine(uint32_t) = 0;
    virtual void AddDamage(uint16_t, uint16_t, uint8_t) = 0;

    // ---- Battle objects and field items ----
    // Whether a unit of that client index is in the scene: the own craft, another
    // character or a monster.
    virtual bool UnitExists(uint16_t) const = 0;
    // The decoy dummies of the own craft (its own index) or of another character; false
    // when that unit is not there.
    virtual bool AddUnitDummy(uint16_t, const uint8_t*, int) = 0;
    virtual bool RemoveUnitDummy(uint16_t, uint32_t) = 0;
    virtual int UnitDummyCount(uint16_t) const = 0;
    // The scene's field items by unique number.
    virtual bool HasFieldItem(uint32_t) const = 0;
    virtual void AddDroppedItem(const uint8_t*, int) = 0;
    // A fixer of the unit `ownerIndex` starting at the unit `anchorIndex` (both present).
    virtual void AddFixerItem(uint16_t /*ownerIndex*/, uint16_t /*anchorIndex*/, const uint8_t*, int) = 0;
    virtual void HideFieldItem(uint32_t) = 0;
    virtual void ExplodeFieldItem(uint32_t) = 0;
    virtual void RemoveFixerBonus(uint32_t) = 0;
    // The field item flies to its picker (the own craft, or a character in the scene) and
    // true comes back; false when the picker is neither.
    virtual bool HandFieldItemTo(uint32_t, uint16_t) = 0;
    // The scene's drop objects (mines) by unique number: one shown from the item-show
    // body unless it is there, and one ended (its number forgotten).
    virtual void AddShownDropObject(const uint8_t*, int) = 0;
    virtual void RemoveDropObject(uint32_t) = 0;
    // The game-info cache's item record; null while it is not known.
    virtual const ItemInfo* ItemRecord(uint32_t) = 0;
    // A held-item record into the own item store, then the windows that show it.
    virtual void AddStoreItem(const uint8_t*, int) = 0;
    virtual void RefreshItemWindows() = 0;
    // The mount condition of the own craft or another character (`first`: secondary A).
    virtual void SetUnitMountCondition(uint16_t, uint32_t /*low*/, uint32_t /*high*/, int /*first*/) = 0;
    virtual void SetOtherShieldFlag(uint16_t, int) = 0;
    virtual void AddOwnDesiredParameter(uint8_t, float) = 0;
    virtual void RemoveOwnDesiredParameter(uint8_t, float) = 0;
    // The own craft's weapons and skills: its secondary weapon, that weapon's on flag,
    // the reload answers and the decoy skills' state.
    virtual bool OwnHasSecondaryWeapon() const = 0;
    virtual void SetOwnSecondaryWeaponOn(int) = 0;
    virtual void OwnPrimaryReloaded(const uint8_t*, int) = 0;
    virtual void OwnSecondaryReloaded(const uint8_t*, int) = 0;
    virtual void SetOwnDecoySkillsState(int /*state*/, int /*value*/) = 0;
    // Another unit's weapon direction (the own craft keeps its own).
    virtual void SetUnitWeaponVelocity(uint16_t, const float (&)[3]) = 0;
    // ---- Voice chat and tutorial ----
    virtual void SetVoiceServers(const VoiceServers& servers) = 0;
    virtual void SetVoiceState(int state) = 0;
    virtual void StartVoiceProgram() = 0;
    virtual void SendVoiceCommand(int /*command*/, const void*, int) = 0;
    // The voice bridge that takes the IM server's voice messages; null: they are skipped.
    virtual CVoiceBridge* VoiceBridge() = 0;
    virtual void OnTutorialMonsterDead(uint16_t) = 0;

    // ---- Chat lines and server texts ----
    // The application's banned-word filter over the text in place (its result, the masked
    // stretches and bytes); unbound, the text stays as it is.
    virtual int FilterChatText(char*, int* matches, int* maskedBytes) = 0;
    // A whisper line for the chat window with its addressee and sender names.
    virtual void AddWhisperLine(const char*, uint32_t /*colour*/, int /*lineKind*/, const char* /*addressee*/,
                                const char* /*sender*/) = 0;
    // The community window's reject list holds the name (ignoring case).
    virtual bool IsRejectedName(const char*) const = 0;
    // ---- Duels and group battles ----
    // The 20-byte name of another character of the scene, terminated (false: not there).
    virtual bool OtherCharacterName(uint16_t, char (&)[21]) const = 0;
    // The chat window's fight acceptance flag (1: duel requests are welcome).
    virtual int ChatAcceptsFight() const = 0;
    // A question box whose first parameter is a client index, with the asking name.
    virtual void AddIndexedBox(const char*, int /*kind*/, uint32_t /*param1*/, const char* /*sender*/) = 0;
    // Every open box of that kind closed without an answer; their first parameters.
    virtual std::vector<uint32_t> CloseBoxesOfKind(int) = 0;
    // The position-report countdown raised to at least that many seconds.
    virtual void RaiseMoveCountdown(float) = 0;
    // The other player's information window for a name (mode 1: asked by a duel).
    virtual void ShowCharacterInfo(const char*, int /*mode*/) = 0;
    // The duel's enemy mark (relation bit 1) on the own craft and on another character.
    virtual void SetOwnDuelMark(int /*on*/) = 0;
    virtual void SetDuelMark(uint16_t, int /*on*/) = 0;
    // The duel begun: the opponent kept as the own craft's and made its lock-on target; at
    // the end the lock-on is let go when it holds that character.
    virtual void BeginDuel(uint16_t) = 0;
    virtual void ReleaseDuelLockOn(uint16_t) = 0;
    // A brigade war is recorded for the own craft.
    virtual bool BrigadeWarRecorded() const = 0;
    virtual void SetFormationWindowShown(int) = 0;

    // The community window's friend and reject lists as the IM server's answers change them.
    virtual void ChangeSocialList(SocialListChange, const ChatListRecord* /*records*/, int /*count*/) = 0;
    // The own character's whisper-partner ring (not Valid without an own craft).
    virtual WhisperRing OwnWhisperRing() = 0;
    // A region chat line: printed as "[speaker]:text" and shown over the speaking unit.
    virtual void ShowRegionChatLine(int /*count*/, const char*, const char* /*speaker*/) = 0;
    // The administrators' information text (512 bytes) and the field server's statistics.
    virtual void SetAdminInfoText(const char*) = 0;
    virtual void SetFieldStatText(const char*) = 0;
    // Character comments: the own one (kept by the chat window) and another unit's.
    virtual void SetOwnComment(const char*) = 0;
    virtual void SetUnitComment(uint16_t, const char*) = 0;
    // The brigade page's member names equal to `oldName` take `newName`; the number replaced.
    virtual int RenameBrigadeMembers(const char* /*oldName*/, const char* /*newName*/) = 0;
    // ---- The brigade page and the info cache's brigades ----
    // The page's stored brigade record, null without one (or without a page).
    virtual const BrigadeRecord* BrigadeRecordStored() = 0;
    // Stores a copy of the record (null: no brigade any more); the flag empties the members.
    virtual void BrigadeSetGuildInfo(const BrigadeRecord*, bool /*clearMembers*/) = 0;
    virtual void BrigadeAddMember(const BrigadeMemberRecord&) = 0;
    virtual void BrigadeRemoveMember(uint32_t) = 0;
    // The page's first member with the number, null when none; the handlers change it in place.
    virtual BrigadeMemberRecord* BrigadeFindMember(uint32_t) = 0;
    virtual void BrigadeRequestInfo(uint32_t) = 0;
    virtual void BrigadeInviteToVoiceChat(uint32_t) = 0;
    // The page's brigade-voice flag and the player's own rank in the brigade.
    virtual int BrigadeVoiceRunning() = 0;
    virtual int BrigadeOwnRank() = 0;
    // The info cache's brigade marks and other brigades' records.
    virtual void RefreshGuildMark(uint32_t, uint32_t) = 0;
    virtual void StoreGuildMark(uint32_t, uint32_t, const uint8_t*, size_t) = 0;
    virtual void StoreOtherGuildInfo(const uint8_t*, size_t) = 0;
    // The own craft's enemy-relation bit (4: brigade battle) set or cleared.
    virtual void SetOwnEnemyFlag(uint16_t, int /*set*/) = 0;
    // The brigade battle's end: the opponent's war flag cleared in the scene and the own
    // craft's opponent record deleted, when the craft holds one.
    virtual void EndBrigadeWarOpponent() = 0;

    // ---- Skills: the own craft's skill manager, and the skill effects on units ----
    // The instances are the manager's; the handlers only hand them back to it. Lookups
    // answer null without a manager or a match.
    // The learned (or restored) skill of the record: the owned instance, old or new.
    virtual CSkillInstance* AddSkill(const SkillRecord&) = 0;
    virtual CSkillInstance* FindSkill(uint32_t) = 0;
    virtual CSkillInstance* FindUsedSkill(uint32_t) = 0;
    virtual CSkillInstance* FindUsedSkillBase(uint32_t) = 0;
    virtual CSkillInstance* FindReceivedSkill(uint32_t) = 0;
    virtual CSkillInstance* FindReceivedSkillBase(uint32_t) = 0;
    virtual CSkillInstance* FindReceivedSkillObject(uint32_t) = 0;
    // A new instance of the record entered in the received map under its skill number.
    virtual CSkillInstance* EnterReceivedSkill(const SkillRecord&) = 0;
    virtual void AppendReceivedInUse(CSkillInstance*) = 0;
    // Appended to the skills in use, running out its reuse time (state 5) from `leftMs`.
    virtual void ResumeRunningSkill(CSkillInstance*, float /*leftMs*/) = 0;
    virtual void ResetSkillTimers(CSkillInstance*) = 0;
    virtual void ReleaseSkillParamFactors(CSkillInstance*) = 0;
    virtual void SetSkillUserAndTarget(CSkillInstance*, uint16_t, uint16_t) = 0;
    virtual void ActivateSkill(CSkillInstance*) = 0;
    virtual void SkillPrepareUseOk(CSkillInstance*) = 0;
    // Out of the in-use list (`received` 0) or the received-in-use list (1).
    virtual void RemoveSkillFromList(CSkillInstance*, int /*received*/) = 0;
    virtual void RemoveSkillFromTimedBar(CSkillInstance*, int /*key*/) = 0;
    // The owned skill of that unique number is given up: ended where it runs, then deleted.
    virtual void RemoveOwnSkill(uint64_t /*uniqueNumber*/) = 0;
    virtual void CancelOtherChargeSkills(uint32_t) = 0;
    // Ends the effect-list node of that owner unit and effect base.
    virtual void EndSkillEffect(uint16_t, int32_t) = 0;
    // The summon question of another player, kept whole for the answer; whether one is
    // kept and not answered yet.
    virtual void StoreConfirmUse(const MsgFcSkillConfirmUse&) = 0;
    virtual bool HasStoredConfirmUse() const = 0;
    // A member accepted the own summon: the manager stops waiting and takes the member as
    // the pick; the owned skill (null when not owned) stops waiting for the answer.
    virtual void ConfirmUseAccepted(CSkillInstance*, uint32_t /*member*/) = 0;
    // The formation member's name by character number; false when not a member.
    virtual bool FormationMemberName(uint32_t, char (&)[20]) const = 0;
    // The character window's and the skill shop's skill lists.
    virtual void RefreshSkillList() = 0;
    virtual void RefreshSkillShop() = 0;
    // The server's time now in seconds, counted as CDateTime::GetTime counts.
    virtual int64_t ServerTimeNow() const = 0;
    // Whether a private-shop window (own or visited) is open; the own shop opened for a
    // skill's shop options.
    virtual bool BazaarWindowOpen() const = 0;
    virtual void OpenOwnBazaar(const ItemInfo&) = 0;
    // A message box that answers Cancel by itself after `seconds`.
    virtual void AddTimedBox(const char*, int /*kind*/, int /*seconds*/) = 0;
    // Skill effects of a unit by client index (the own index: the own craft): whether it
    // has an effect list and a set for the skill's base; the list's operations; an effect
    // object of the number on the unit, under a body condition (0: its first one).
    virtual bool HasSkillEffectList(uint16_t) const = 0;
    virtual bool HasSkillEffect(uint16_t, int32_t) const = 0;
    virtual void AddSkillEffect(uint16_t, int32_t, uint32_t, uint32_t) = 0;
    virtual void SetSkillCondition(uint16_t, int32_t, uint32_t, uint32_t) = 0;
    virtual void RemoveSkillEffect(uint16_t, int32_t) = 0;
    virtual void ShowSkillEffect(uint16_t, int32_t /*effect*/, uint32_t /*condition*/) = 0;
    // Another character's own reactions to its skills (its cloak); its private-shop title.
    virtual void OtherSkillUsed(uint16_t, uint32_t) = 0;
    virtual void OtherSkillCancelled(uint16_t, uint32_t) = 0;
    virtual bool OtherHasBazaarTitle(uint16_t) const = 0;
    virtual void ClearOtherBazaarTitle(uint16_t) = 0;

    // ---- Warps, channels and the city warp gate ----
    // The field server's address and the flag of a warp to another field server; a
    // connect of the field socket to the address now kept (false when the call fails).
    virtual const char* FieldServerAddress() const = 0;
    virtual uint32_t FieldServerPort() const = 0;
    virtual void SetFieldServer(const char* /*address*/, uint32_t /*port*/) = 0;
    virtual bool ConnectFieldSocket() = 0;
    virtual void SetFieldServerChanged(int) = 0;
    virtual void StopSound(int) = 0;
    // Invalidated and deleted by the interface root.
    virtual void DeleteChannelWindow() = 0;
    // The craft's resets of a warp to another map, and of a warp on the same map.
    virtual void CraftWarpToMap(uint16_t /*map*/) = 0;
    virtual void CraftWarpSameMap() = 0;
    // The craft's own formation leave before a warp (LeaveFormationFlight is the manager's).
    virtual void CraftLeaveFormationFlight() = 0;
    virtual void CraftResetForMap(int) = 0;
    virtual void StartWarpObjectPath(int) = 0;
    virtual void SetCraftPreviousMap(uint16_t) = 0;
    // The craft's direction vector (its forward).
    virtual void CraftDirection(float (&out)[3]) const = 0;
    virtual void SendOwnBodyCondition(uint32_t /*low*/, uint32_t /*high*/) = 0;
    // The avatar at the position, then its reset.
    virtual void PlaceAvatar(const float (&)[3]) = 0;
    // Every other character leaves the scene as a dead one does, then is deleted.
    virtual void DeleteOtherCharacters() = 0;
    virtual void ClearSystemMessages() = 0;
    virtual bool HasEffectRoot() const = 0;
    virtual void TickEffectRoot() = 0;
    virtual void ClearDeferredEffects() = 0;
    virtual void DeleteWorldObjects() = 0;
    virtual bool SceneIsNight() const = 0;
    virtual void RebuildVisibleObjects() = 0;
    // The tutorial's mission-window request after a warp: the window refreshed and shown.
    virtual void ShowTutorialMissionWindow() = 0;
    // The quests that start or meet in the map's areas, marked for their checks.
    virtual void MarkQuestAreasOfMap(uint16_t) = 0;
    // Another character warped away: the warp effect at it, and its leaving.
    virtual void ShowOtherWarpEffect(uint16_t) = 0;
    virtual void OtherWarpedAway(uint16_t) = 0;
    // The channel window: created and restored with its list emptied for the map and
    // value; its channels; the scroll range.
    virtual void OpenChannelWindow(uint16_t /*map*/, uint32_t /*value*/) = 0;
    virtual void AddChannel(const ChannelEntry&) = 0;
    virtual void FinishChannelList() = 0;
    // The city frame's warp window (building kind 5) and its list.
    // The goods agency (building kind 15) while it is the open building: its lists, the
    // enchant of a listed item, the current tab's refresh, and the registered item's
    // removal from the inventory (named on the wire by the low 32 bits of its number).
    virtual bool GoodsAgencyOpen() const = 0;
    virtual void GoodsAgencyAddItem(const uint8_t*, size_t) = 0;
    virtual void GoodsAgencyApplyEnchant(int /*listKind*/, uint64_t /*unique*/, uint32_t /*enchant*/) = 0;
    virtual void GoodsAgencyRefreshList() = 0;
    virtual void GoodsAgencyRemoveRegistered(uint32_t) = 0;
    virtual bool HasWarpWindow() const = 0;
    virtual void ClearWarpDestinations() = 0;
    virtual void AddWarpDestination(const WarpDestination&) = 0;
    virtual void FinishWarpDestinations() = 0;
    // The take-off from the city: the object held for it deleted; the climb started (false
    // when the take-off effect cannot be attached); the departure kind the craft waits
    // for; the two warp requests that follow a take-off.
    virtual void DeleteTakeOffObject() = 0;
    virtual bool StartCityTakeOff() = 0;
    virtual int PendingDeparture() const = 0;
    virtual void RequestCityWarp() = 0;
    virtual void RequestShopWarp() = 0;
    // ---- Item store changes: the own item store, the inventory window, and the windows
    // that the store handlers also keep in step ----
    // A held item of the own store by unique number.
    struct HeldItem {
        bool held = false;
        uint8_t kind = 0;
        uint32_t itemNumber = 0;
        int32_t count = 0;
        const ItemInfo* record = nullptr;   // null while the record is unknown
    };
    virtual HeldItem FindHeldItem(uint64_t) = 0;
    virtual void StoreRemove(uint64_t) = 0;
    virtual void StoreSetCount(uint64_t, int32_t) = 0;
    // The 32-byte position answer; the 16-byte rare-fix body (false: no held item matched).
    virtual void StoreChangeWindowPosition(const uint8_t*, size_t) = 0;
    virtual bool StoreUpdateRareFix(const uint8_t*, size_t) = 0;
    virtual void StoreReportCountChange(uint32_t, int32_t, int32_t) = 0;
    // A held item's remaining usage time in seconds.
    virtual void SetHeldItemUsageTime(uint64_t, float) = 0;
    // The inventory window's SPI amount and the SPI item's unique number.
    virtual int64_t InventorySpiAmount() = 0;
    virtual uint64_t InventorySpiUnique() = 0;
    virtual void SetInventorySpiAmount(int64_t) = 0;
    virtual void RefreshInventoryGrid() = 0;
    virtual void ScrollInventoryToLastRow() = 0;
    // The own craft's renumbering of the grid items and a derived value group.
    virtual void RefreshOwnInventory() = 0;
    virtual void RecalcOwnParameter(int) = 0;
    // The timed-item bar's items in use: the item number, its record (null while the cache
    // does not know it), the instance's unique number and the seconds left.
    virtual void AddUsingItem(uint32_t, const ItemInfo*, uint64_t, uint32_t) = 0;
    virtual void RemoveUsingItem(uint32_t, const ItemInfo*) = 0;
    // The open private-shop window: 0 none, 1 the own shop, 2 a visited one; the item it
    // lists for a unique number (held facts, its name and count) and the amount it records.
    virtual int PrivateShopKind() = 0;
    virtual HeldItem PrivateShopListedItem(uint64_t) = 0;
    virtual int32_t PrivateShopListedCount(uint64_t) = 0;
    // The warehouse window (building kind 13), when open.
    virtual bool WarehouseWindowOpen() = 0;
    virtual void WarehouseAddRecord(const uint8_t*) = 0;
    virtual void WarehouseRefreshList() = 0;
    virtual uint64_t WarehouseSpiUnique() = 0;
    virtual void SetWarehouseSpiAmount(int64_t) = 0;
    virtual bool WarehouseListsItem(uint64_t) = 0;
    virtual void WarehouseRemoveItem(uint64_t) = 0;
    virtual void WarehouseSetItemCount(uint64_t, int32_t) = 0;
    // The brigade warehouse's log on the open warehouse: a new listing, one 52-byte
    // record, its end (the log's scroll over every line).
    virtual void WarehouseBeginGuildLog() = 0;
    virtual void WarehouseAddGuildLogLine(const uint8_t*) = 0;
    virtual void WarehouseEndGuildLog() = 0;
    // Inventory <-> warehouse: the warehouse's item goes into the store (at the first free
    // grid place), or the held item goes into the warehouse list and leaves the store.
    virtual void MoveHeldItemToWarehouse(uint64_t) = 0;
    // The laboratories (enchant 10, mixing 11), when open.
    virtual bool LaboratoryOpen(int) = 0;
    virtual void LaboratoryInsertRecord(const uint8_t*) = 0;
    virtual void LaboratoryInsertHeldCopy(uint64_t, int32_t) = 0;
    virtual void LaboratoryRemoveItem(int, uint64_t) = 0;
    virtual void LaboratoryUpdateRareFix(const uint8_t*, size_t) = 0;
    // The own put-up trade item of a unique number back into the store (false: none).
    virtual bool ReturnTradeItemToStore(uint64_t) = 0;
    // ---- The trade window and the laboratories' answers ----
    virtual bool TradeWindowExists() = 0;
    // The chat window's trade acceptance flag (1: requests are welcome).
    virtual int ChatAcceptsTrade() = 0;
    virtual void TradeOnRequest(const char* /*name*/, uint32_t /*number*/) = 0;
    virtual void TradeSetPartnerNumber(uint32_t) = 0;
    virtual void TradeSendReject() = 0;
    virtual void TradeSetPartner(const char* /*name*/, uint32_t /*number*/) = 0;
    virtual void TradeDone() = 0;
    virtual void TradeCancelled() = 0;
    // A new instance of the record on one side (own 1) of the window.
    virtual void TradeApplyRecord(const ::ItemRecord&, int /*own*/) = 0;
    // A copy of the held item (its record and enchants) with that count on the own side.
    virtual void TradeApplyHeldCopy(uint64_t, int32_t) = 0;
    virtual void TradeAddItemEnchant(uint64_t, uint32_t) = 0;
    virtual int LeftPanelType() = 0;
    virtual void OpenLeftPanel(int /*open*/, int /*type*/) = 0;
    // Every open message box closed, those waiting for a decision answered first (the trade
    // question refused, an incoming voice call torn down, a duel question refused).
    virtual void AnswerAndCloseAllBoxes() = 0;
    virtual void LaboratorySetEnchantCost(uint32_t) = 0;
    // The enchant card's options on the open laboratory's result item (false: none there).
    virtual bool LaboratoryAddItemEnchant(uint64_t, uint32_t) = 0;
    // The enchants of the open enchant laboratory's target, when its unique number matches,
    // else of the held item of that number, are cleared (false: no such item).
    virtual bool LaboratoryClearTargetEnchants(uint64_t) = 0;
    virtual void LaboratorySetItemNumber(uint64_t, uint32_t) = 0;
    // T_FC_ITEM_PUT_ENCHANT on the item store (false: it holds no such item).
    virtual bool StorePutEnchant(const uint8_t*, size_t) = 0;
    virtual void WarehouseAddItemEnchant(uint64_t, uint32_t) = 0;
    virtual bool HeldItemClearEnchants(uint64_t) = 0;
    virtual void InventoryClearEnchantPending(uint32_t) = 0;
    // ---- Shops: the goods lists of the open shop window, the shop answers and the
    // warehouse transfer ----
    // The kind of the city frame's current building while its window is open, else -1.
    virtual int OpenShopKind() const = 0;
    // One 56-byte goods record (ShopItem) and the list's end, for the item shop window
    // (kinds 0-4, 17), the skill shop (14) and the cash shop (100).
    virtual void AddItemShopItem(const uint8_t*) = 0;
    virtual void FinishItemShopList() = 0;
    virtual void AddSkillShopItem(const uint8_t*) = 0;
    virtual void FinishSkillShopList() = 0;
    virtual void AddCashShopItem(const uint8_t*) = 0;
    virtual void FinishCashShopList() = 0;
    // The two premium amounts for the open cash shop (input back once its list is complete).
    virtual void SetCashBalance(uint32_t, uint32_t) = 0;
    // The SPI the inventory window shows.
    virtual void SetInventorySpi(uint32_t) = 0;
    // The store's count of a held item (a countable item that reaches 0 leaves the store).
    virtual void SetStoreItemCount(uint64_t, int32_t) = 0;
    // The held item's colour number; false when the store does not hold it.
    virtual bool SetStoreItemColour(uint64_t, uint32_t) = 0;
    virtual void SetOwnArmourColour(uint32_t) = 0;
    // The colour shop's entry name of the colour item (window of kind 17 open); false when
    // there is none.
    virtual bool ColourShopItemName(uint32_t, char (&)[44]) const = 0;
    // The name of the effective record of the own craft's primary (0) or secondary (1)
    // weapon; false without one.
    virtual bool OwnWeaponItemName(int, char (&)[44]) const = 0;
    // The open warehouse window's item moved into the store (window position 99), and a
    // store item moved into the warehouse; false when the source does not hold it.
    virtual bool MoveWarehouseItemToStore(uint64_t) = 0;
    virtual bool MoveStoreItemToWarehouse(uint64_t) = 0;
    // The private-shop window the interface root holds (own or visited): its shop events
    // with their bodies, the visited shop's window made or emptied for a new list, and the
    // list's records one by one. Nothing happens without a window.
    enum class BazaarEvent {
        StartOk, SellPutItemOk, SellCancelItemOk, SellBuyItemOk, BuySellItemOk, BuyPutItemOk, BuyCancelItemOk,
        CustomerInfoOk
    };
    virtual void BazaarWindowEvent(BazaarEvent, const uint8_t*, size_t) = 0;
    virtual void OpenVisitedBazaar() = 0;
    virtual void BazaarAddSellOffer(const uint8_t* /*record40*/) = 0;
    virtual void BazaarAddBuyOffer(const uint8_t* /*record16*/) = 0;
    virtual void BazaarAddOfferEnchant(uint64_t, uint32_t) = 0;
    // Another character's shop title (the 36-byte record) over its unit.
    virtual void SetOtherBazaarTitle(const uint8_t*, int) = 0;
    // An item's name with its rare prefix and suffix; false when the record is unknown.
    virtual bool RareItemName(uint32_t, uint32_t, uint32_t, char (&)[128]) const = 0;
    // The server's shutdown countdown: whether it runs, and its start.
    virtual bool ShutdownCountdownRunning() const = 0;
    virtual void StartShutdownCountdown() = 0;
    // The server's date-time, taken with the millisecond clock at its arrival.
    virtual void SetServerDateTime(const WireDateTime&) = 0;

    // ---- Quests: the quest manager, the mission window and the mission timer ----
    // The quest's definition as the quest handlers read it; false when the table lacks it.
    virtual bool QuestFacts(uint32_t, QuestHandlerFacts*) const = 0;
    // A copy of the quest's progress record (its state 1 in progress, 2 completed); false
    // without a record.
    virtual bool FindQuestProgress(uint32_t, QuestProgressRecord*) const = 0;
    virtual void StoreQuestProgress(const QuestProgressRecord&) = 0;
    virtual void RemoveQuestProgress(uint32_t) = 0;
    virtual void StartMissionTimer(int /*minutes*/, uint32_t /*start*/, const char*) = 0;
    virtual void StopMissionTimer() = 0;
    // The open mission board: refilled for its NPC; its current position (30 or more: none)
    // and clearing the entry there.
    virtual void RefreshMissionBoard() = 0;
    virtual int MissionBoardPosition() const = 0;
    virtual void ClearMissionBoardEntry(int) = 0;
    virtual void RequestQuestSuccess(uint32_t, uint32_t) = 0;
    virtual void ShowQuestResult(bool, uint32_t) = 0;
    virtual void SetMissionNationChoice(int, float /*halvoren*/, float /*kestrima*/) = 0;
    // The mission window's selection reset; advance: the next row's details follow.
    virtual void ResetMissionSelection(bool /*advance*/) = 0;
    // The notice images' Show with its index, action flag and parameter.
    virtual void ShowQuestNoticeImage(int, int, uint32_t) = 0;
    virtual void RefreshCharacterMissionDetails() = 0;
    virtual void PlayQuestFrameAnimation(int) = 0;
    // The quest manager's monster counts.
    virtual void AppendQuestMonsterCount(uint32_t, uint32_t, int32_t) = 0;
    virtual void UpdateQuestMonsterCount(uint32_t, uint32_t, int32_t) = 0;
    virtual void RemoveQuestMonsterCounts(uint32_t) = 0;
    // The client's completion check: the quest whose terms are met, or 0; the request.
    virtual uint32_t CheckQuestCompletionNow() = 0;
    virtual void RequestQuestCompletionNow() = 0;
    // A question box with its parameters and a time-out in seconds.
    virtual void AddQuestionBox(const char*, int /*kind*/, uint32_t, uint32_t, int /*seconds*/, uint32_t) = 0;

    // ---- Happy hour, internet-cafe bonus and server timers ----
    // The main interface's status bar's bonus record; false while there is none.
    virtual bool StatusBarBonus(StatusBarBonusView&) = 0;
    virtual void StatusBarUpdateLayout() = 0;
    // The own character's server-driven timers, null while there is no own character.
    virtual CServerTimerList* OwnServerTimers() = 0;
};
