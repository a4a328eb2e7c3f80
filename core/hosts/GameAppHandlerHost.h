#pragma once
// The server-message handlers' host over the application's real components. A component
// that is not there at the moment (the main interface outside the game, a building window
// while no building is open) answers "not there", and the handler skips that step.
#include "core/hosts/GameAppUnitWorld.h"
#include "handlers/HandlerHost.h"

#include <string>

class CGameApp;
class CWinSocket;

class CGameAppHandlerHost : public IHandlerHost
{
public:
    explicit CGameAppHandlerHost(CGameApp& app);
    ~CGameAppHandlerHost() override;

    // Hands the craft the values the handlers wrote (GameAppOwnCraftValues.cpp), then copies
    // the record's client index, map, rights and nation into the craft's fields that the
    // rest of the client reads (GameAppFieldHandlers.cpp).
    void SyncOwnCraft();
    // A field message the scene's unit world handles (other units, the game-info answers):
    // false when it does not know the type.
    bool HandleUnitMessage(uint16_t type, const uint8_t* body, int length) override;

    HandlerAppState& App() override { return m_state; }
    int GameState() const override;
    void SetGameState(int state) override;
    int CharacterMode() const override;
    void SetCharacterMode(int mode) override;
    int InputReady() const override;
    void SetInputReady(int ready) override;
    void SetWaitPhase(float phase) override;
    int ExitRequested() const override;
    void FatalClose(const char* text) override;
    void KillEffectObjects() override;
    void ResetChatInput() override;
    void SetAdminStatText(const char* text) override;
    bool HasSplash() const override;
    void SetSplashGoOn() override;
    const char* LoginText(int n) const override;
    bool LocalAddress(char (&out)[16]) override;
    void SetLastReportedPosition(const float (&position)[3]) override;
    void ZeroFrameAccumulators() override;
    void EvictManagedResources() override;

    IMessageQueue* FieldQueue() override;
    IMessageQueue* ImQueue() override;
    bool SendField(uint16_t type, const void* body, int length) override;
    bool SendIm(uint16_t type, const void* body, int length) override;
    void CloseFieldSocket() override;
    void CloseImSocket() override;
    bool HandleBound(bool field, uint16_t type, const uint8_t* body, int length) override;

    void AddMessage(const char* text, uint32_t colour, int lineKind) override;
    void ShowDialogBoxError(const char* text, const char* title) override;
    void AddDamage(uint16_t clientIndex, uint16_t amount, uint8_t kind) override;

    bool HasInterfaceRoot() const override;
    // The select screen's slots and boxes (GameAppSelectScreen.cpp binds the screen).
    bool HasSelectScreen() const override;
    bool IsSelectBoxOpen(int kind) const override;
    void AddSelectBox(const char* text, int kind) override;
    void SetSlotSummary(int slot, const CharacterSummary& summary) override;
    void SetCharacterInfo(const CharacterRecord& record) override;
    int FindFreeSlot() const override;
    int FindUsedSlot() const override;
    int GetSelectedSlot() const override;
    void ClearSlot(int slot) override;
    void SelectSlot(int slot) override;
    void ReloadAfterGameEnd() override;
    void SetSelectSceneMode(int mode) override;
    void ClearSelectSceneBuilt() override;
    void RestoreSelectScreen() override;
    void InvalidateSelectScreen() override;
    void StartMapLoaderForOwnMap() override;
    // Loading screen (GameAppLoadingScreen.cpp).
    void SetLoadingStage(int stage) override;
    void SetLoadingMapNameFlag() override;
    void ReleaseLoadingScreen() override;
    void InitLoadingScreen() override;
    void MissionWindowOnGameStart() override;
    void CreateInGameInterface() override;
    void LoadCharacterEnv() override;
    void DeleteInGameInterface() override;

    // The scene's map values and the voice-chat state (GameAppHandlerHost.cpp).
    void ApplyMapFog(uint16_t map, int set) override;
    bool MapIsCity() const override;
    bool MapLoaderRunning() const override;
    void HoldWarpConnect(const uint8_t* body, int length) override;
    bool TakeHeldWarpConnect(std::vector<uint8_t>* body) override;
    void SetWeather(int code, int changed) override;
    void SetVoiceServers(const VoiceServers& servers) override;
    void SetVoiceState(int state) override;

    CharacterRecord* OwnRecord() override;
    void ForceLogOff() override;
    // The craft's values as the handlers move them (GameAppOwnCraftValues.cpp): lent from
    // the craft at the first ask, handed back after each handler and around every craft
    // operation of this host, so that the craft and the handlers see one set of values.
    OwnCraftValues* OwnCraft() override;
    void GetBodyCondition(uint32_t* low, uint32_t* high) const override;
    void SetModelBodyBits(uint32_t low, uint32_t high, int set) override;
    void PlaceCraft(const float (&position)[3]) override;
    void ResetCraftForMap() override;   // GameAppOwnCraftHandlers.cpp
    void OwnBodyConditionChanged(uint32_t low, uint32_t high) override;   // GameAppOwnCraftHandlers.cpp
    void SetupLights() override;
    void RequestBuildingList(uint16_t map, uint16_t channel) override;
    // City frame and quick slots (GameAppHandlerHostCity.cpp).
    bool HasCityFrame() const override;
    bool CashShopDisabled() const override;
    bool MissionNationChoiceMode() const override;
    void MarkBuildingsForLevel(int level) override;
    void CityBuildingAction(int action) override;
    bool IsBuildingWindowOpen(int kind) const override;
    void ForwardToResupplyWindow(int flag) override;
    void LaboratoryReturnItems(int kind) override;
    void RequestCityWarp() override;
    void CityAddBuilding(uint32_t building, uint8_t kind) override;
    void CityEnterBuilding(const uint8_t* body, size_t length) override;
    void CityEnterBuildingOk(uint32_t building, float tax) override;
    void CityLeaveBuildingOk() override;
    void CityChangeBuilding(int32_t from, int32_t to) override;
    void CapturePreviewEquipment() override;
    int TutorialMissionFlag() const override;
    void ClearTutorialMissionFlag() override;
    void SetQuickSlotNumber(int slot, int32_t number) override;
    bool InventoryUniqueOfNumber(uint32_t number, uint64_t* unique) const override;
    bool SkillUniqueOfNumber(uint32_t number, uint64_t* unique) const override;
    void SetQuickSlotUnique(int slot, uint64_t unique) override;
    void LoadQuickSlotBar() override;
    void SendVoiceCommand(int command, const void* data, int length) override;
    void StartVoiceProgram() override;
    CVoiceBridge* VoiceBridge() override;

    // Death and damage, the lock-on and the craft's part of the game entry
    // (GameAppOwnCraftDamage.cpp).
    void OnShotDown() override;
    void UpdateDamageLevel() override;
    int LockOnTarget() const override;
    void ClearLockOnTarget() override;
    void ReleaseLockOn() override;
    void ShowGearEffect(int target, int index, int effect) override;
    void PlaySound(int sound, int atCraft) override;
    void CameraShake() override;
    void EnterWorldObjects() override;
    bool PlaceStartEffect() override;
    // A refused roll request: the aim and the roll start over (GameAppOwnCraftManoeuvres.cpp).
    void ResetAim() override;
    // Paths and warps (GameAppOwnCraftPaths.cpp): the craft's tracks cleared, the
    // return-to-city offer.
    void ClearCraftEffects() override;
    void OfferReturnToCity() override;

    // The game end (GameAppGameEnd.cpp): the world and the own craft torn down, then a new
    // craft and avatar for the next character.
    void TearDownWorld() override;
    void RecreateCraft() override;

    // Other units in the scene (GameAppUnitWorld.cpp binds their messages).
    bool HasOtherCharacter(uint16_t index) const override;
    bool HasMonster(uint16_t index) const override;
    void OtherBodyConditionChanged(uint16_t index, uint32_t low, uint32_t high) override;
    void MonsterBodyConditionChanged(uint16_t index, uint32_t low, uint32_t high) override;
    void RemoveOtherCharacter(uint16_t index) override;
    void RemoveMonster(uint16_t index) override;
    // A training monster of the tutorial died: the lesson counts it.
    void OnTutorialMonsterDead(uint16_t index) override;

    // The creation window's name tip (the create request's error answer).
    void SetCreateNameState(int state) override;

    // The status bar, the in-game message boxes, the notice pictures and the map names
    // (GameAppHandlerHostHud.cpp).
    int ScreenWidth() const override;
    // The help window (GameAppHelpWindow.cpp).
    void ShowHelpTip(int tip, int x, int y) override;
    void ShowHelpTipOfStats(int increase) override;
    void ShowHelpWindow(int on) override;
    bool HasStatusBar() const override;
    void StatusSetGauge(int gauge, float current, float maximum) override;
    void StatusSetExperience(float percent) override;
    void StatusUpdateAllGauges() override;
    void StatusShowInternetCafe() override;
    bool IsBoxOpen(int kind) const override;
    void AddBox(const char* text, int kind) override;
    void ShowNoticeImage(int index) override;
    const char* GetMapName(uint16_t map) const override;
    void ClearCreateRequestPending() override;
    // The unit status icons and the timed-item bar's items in use (GameAppHudOverlays.cpp).
    void StatusIconSet(uint32_t bits) override;
    void StatusIconClear(uint32_t bits) override;
    void AddUsingItem(uint32_t itemNumber, const ItemInfo* record, uint64_t unique, uint32_t seconds) override;
    void RemoveUsingItem(uint32_t itemNumber, const ItemInfo* record) override;
    // Whether game start found the player at an affiliated internet cafe (the status bar's
    // mark and layout read it).
    int InternetCafe() const { return m_internetCafe; }
    // The status bar's bonus record and layout, and the own character's timers.
    bool StatusBarBonus(StatusBarBonusView& view) override;
    void StatusBarUpdateLayout() override;
    CServerTimerList* OwnServerTimers() override;

    // Other characters' influence, kind and relation; war mode and formation flight
    // (GameAppHandlerHostUnits.cpp).
    bool InfluenceMatches(uint32_t a, uint32_t b, int mode) const override;
    bool CopyInfluenceName(char* buffer, int size, uint32_t influence) const override;
    uint8_t OtherInfluence(uint16_t index) const override;
    void SetOtherInfluence(uint16_t index, uint8_t influence) override;
    void SetEnemyFlag(uint16_t index, int enemy) override;
    void UpdateRelation(uint16_t index) override;
    uint16_t OtherUnitKind(uint16_t index) const override;
    void SetOtherUnitKind(uint16_t index, uint16_t unitKind) override;
    void ListOtherCharacters(std::vector<uint16_t>* out) const override;
    void SetCityWarFlag(int value) override;
    bool WarModeAvailable() const override;
    void SetWarMode(int on) override;
    bool IsFormationFlight() const override;
    void SendFormationCancel() override;
    void LeaveFormationFlight() override;

    // War notices, sign boards, the occupation office and the brigade war
    // (GameAppHandlerHostOccupation.cpp).
    void ResetSignBoard() override;
    bool MapWarFacts(uint16_t map, char (&name)[40], uint16_t* homeCity) const override;
    bool MonsterWarFacts(uint32_t monster, char (&name)[40], uint8_t* nation) const override;
    void SetBackgroundMusic(int code) override;
    void ShowNationBonus(float rate) override;
    // The war bonus rate the last war-bonus message for the own nation reported (0: none).
    float NationBonus() const;
    bool HasSignBoardManager() const override;
    void SignBoardAddString(const SignBoardString& posted) override;
    void SignBoardRemoveString(uint32_t number) override;
    void SignBoardSetPoints(int32_t points) override;
    void CollectOccupationBuildings(uint16_t group, std::vector<OccupationBuilding>* out) const override;
    void ApplyOccupationInfo(const OccupationInfo& info) override;
    bool BrigadePageHoldsBrigade() const override;
    void SetBrigadeWarRecord(uint32_t first, uint32_t enemy) override;
    void SetGuildWarFlag(uint32_t brigade, int value) override;
    bool HasFormationManager() const override;
    int FormationRole() const override;
    void ChangeFlightFormation(int shape) override;
    void FormationBattleStart(const uint8_t* body, size_t length) override;
    void FormationBattleEnd(const uint8_t* body, size_t length) override;

    // The experience table, the quest manager and the worn items (GameAppHandlerHostQuests.cpp).
    double ExperienceForLevel(int level) const override;
    int CurrentQuestCompletionKind(int* quest, bool* partyQuest) const override;
    void RequestQuestSuccessCheck(int quest) override;
    void ClearQuestProgress() override;
    void RebuildNewQuestList() override;
    bool EquippedItemAt(int position, EquippedItemInfo* out) const override;
    int MapRequiredQuestName(uint16_t map, char* out, int size) const override;

    // The quest handlers' progress records, monster counts, mission timer, mission board and
    // mission window, and the mission offer of a map (GameAppHandlerHostMission.cpp).
    bool QuestFacts(uint32_t quest, QuestHandlerFacts* out) const override;
    bool FindQuestProgress(uint32_t quest, QuestProgressRecord* out) const override;
    void StoreQuestProgress(const QuestProgressRecord& record) override;
    void RemoveQuestProgress(uint32_t quest) override;
    void StartMissionTimer(int minutes, uint32_t start, const char* name) override;
    void StopMissionTimer() override;
    void RefreshMissionBoard() override;
    int MissionBoardPosition() const override;
    void ClearMissionBoardEntry(int position) override;
    void RequestQuestSuccess(uint32_t quest, uint32_t value) override;
    void ShowQuestResult(bool success, uint32_t quest) override;
    void SetMissionNationChoice(int open, float halvoren, float kestrima) override;
    void ResetMissionSelection(bool advance) override;
    void ShowQuestNoticeImage(int index, int actionFlag, uint32_t parameter) override;
    void RefreshCharacterMissionDetails() override;
    void PlayQuestFrameAnimation(int number) override;
    void AppendQuestMonsterCount(uint32_t quest, uint32_t monster, int32_t count) override;
    void UpdateQuestMonsterCount(uint32_t quest, uint32_t monster, int32_t count) override;
    void RemoveQuestMonsterCounts(uint32_t quest) override;
    uint32_t CheckQuestCompletionNow() override;
    void RequestQuestCompletionNow() override;
    void MissionOfferForMap(uint16_t map) override;
    void MarkQuestAreasOfMap(uint16_t map) override;

    // A used support item's sound and effect (GameAppSkillMiscHandlers.cpp).
    void ShowSupportItemEffect(uint32_t itemNumber) override;

    // The battle results on the scene's units, shots and mines (GameAppHandlerHostBattle.cpp).
    bool UnitBattleAttack(uint16_t attacker, const uint8_t* body, int length) override;
    bool MarkShotEvaded(uint16_t attacker, uint16_t serial) override;
    bool MarkShotHit(uint16_t attacker, uint16_t serial, float (&position)[3]) override;
    bool MonsterHitReaction(uint16_t monster, const float (&from)[3]) override;
    bool AddDroppedMine(const MineDropBody& body) override;
    void SetOwnMountCondition(uint32_t low, uint32_t high, int first) override;
    bool StartMineAttack(const MineAttackBody& body) override;
    bool ExplodeMine(uint32_t number) override;

    // Battle objects and field items: the units' dummies, the scene's field items and drop
    // objects, the own craft's options and the item store (GameAppHandlerHostItems.cpp).
    bool UnitExists(uint16_t index) const override;
    bool AddUnitDummy(uint16_t index, const uint8_t* body, int length) override;
    bool RemoveUnitDummy(uint16_t index, uint32_t dummyIndex) override;
    int UnitDummyCount(uint16_t index) const override;
    bool HasFieldItem(uint32_t unique) const override;
    void AddDroppedItem(const uint8_t* body, int length) override;
    void AddFixerItem(uint16_t ownerIndex, uint16_t anchorIndex, const uint8_t* body, int length) override;
    void HideFieldItem(uint32_t unique) override;
    void ExplodeFieldItem(uint32_t unique) override;
    void RemoveFixerBonus(uint32_t unique) override;
    bool HandFieldItemTo(uint32_t unique, uint16_t picker) override;
    void AddShownDropObject(const uint8_t* body, int length) override;
    void RemoveDropObject(uint32_t unique) override;
    const ItemInfo* ItemRecord(uint32_t number) override;
    void AddStoreItem(const uint8_t* record, int length) override;
    void SetUnitMountCondition(uint16_t index, uint32_t low, uint32_t high, int first) override;
    void SetOtherShieldFlag(uint16_t index, int on) override;
    void AddOwnDesiredParameter(uint8_t code, float value) override;
    void RemoveOwnDesiredParameter(uint8_t code, float value) override;
    bool OwnHasSecondaryWeapon() const override;

    // The own skill manager's cancellations (GameAppHandlerHostOwnSkills.cpp).
    void CancelKind3Skills() override;
    void CancelSkillByError(int32_t number) override;

    // Skills: the own craft's skill manager, the units' skill effects, the summon question's
    // box and the private-shop windows of skills (GameAppHandlerHostSkills.cpp). The
    // character window's and the skill shop's skill lists come with their windows.
    CSkillInstance* AddSkill(const SkillRecord& record) override;
    CSkillInstance* FindSkill(uint32_t number) override;
    CSkillInstance* FindUsedSkill(uint32_t number) override;
    CSkillInstance* FindUsedSkillBase(uint32_t number) override;
    CSkillInstance* FindReceivedSkill(uint32_t number) override;
    CSkillInstance* FindReceivedSkillBase(uint32_t number) override;
    CSkillInstance* FindReceivedSkillObject(uint32_t number) override;
    CSkillInstance* EnterReceivedSkill(const SkillRecord& record) override;
    void AppendReceivedInUse(CSkillInstance* skill) override;
    void ResumeRunningSkill(CSkillInstance* skill, float leftMs) override;
    void ResetSkillTimers(CSkillInstance* skill) override;
    void ReleaseSkillParamFactors(CSkillInstance* skill) override;
    void SetSkillUserAndTarget(CSkillInstance* skill, uint16_t user, uint16_t target) override;
    void ActivateSkill(CSkillInstance* skill) override;
    void SkillPrepareUseOk(CSkillInstance* skill) override;
    void RemoveSkillFromList(CSkillInstance* skill, int receivedList) override;
    void RemoveSkillFromTimedBar(CSkillInstance* skill, int key) override;
    void RemoveOwnSkill(uint64_t uniqueNumber) override;
    void CancelOtherChargeSkills(uint32_t number) override;
    void EndSkillEffect(uint16_t unit, int32_t effectBase) override;
    void StoreConfirmUse(const MsgFcSkillConfirmUse& request) override;
    bool HasStoredConfirmUse() const override;
    void ConfirmUseAccepted(CSkillInstance* owned, uint32_t member) override;
    bool FormationMemberName(uint32_t number, char (&name)[20]) const override;
    // The own craft's formation manager and the formation page (GameAppHandlerHostFormation.cpp).
    CFormationManager* OwnFormation() override;
    void ShowFormationPage() override;
    int64_t ServerTimeNow() const override;
    bool BazaarWindowOpen() const override;
    void OpenOwnBazaar(const ItemInfo& info) override;
    void AddTimedBox(const char* text, int kind, int seconds) override;
    bool HasSkillEffectList(uint16_t unit) const override;
    bool HasSkillEffect(uint16_t unit, int32_t skill) const override;
    void AddSkillEffect(uint16_t unit, int32_t skill, uint32_t low, uint32_t high) override;
    void SetSkillCondition(uint16_t unit, int32_t skill, uint32_t low, uint32_t high) override;
    void RemoveSkillEffect(uint16_t unit, int32_t skill) override;
    void ShowSkillEffect(uint16_t unit, int32_t effect, uint32_t condition) override;
    void OtherSkillUsed(uint16_t unit, uint32_t number) override;
    void OtherSkillCancelled(uint16_t unit, uint32_t number) override;
    bool OtherHasBazaarTitle(uint16_t unit) const override;
    void ClearOtherBazaarTitle(uint16_t unit) override;

    // The own weapons: rounds, the mine list, the shield's and decoy's switch and the
    // reload answers (GameAppHandlerHostWeapons.cpp).
    void SetBulletCount(int secondary, int rounds) override;
    void AddMine(uint32_t unique) override;
    void SetOwnSecondaryWeaponOn(int on) override;
    void OwnPrimaryReloaded(const uint8_t* body, int length) override;
    void OwnSecondaryReloaded(const uint8_t* body, int length) override;
    void SetUnitWeaponVelocity(uint16_t index, const float (&velocity)[3]) override;
    void SetOwnDecoySkillsState(int state, int value) override;

    // Chat lines, server texts, the whisper ring and the battle countdowns
    // (GameAppHandlerHostChat.cpp), and the chat submission's host.
    int FilterChatText(char* text, int* matches, int* maskedBytes) override;
    void AddWhisperLine(const char* text, uint32_t colour, int lineKind, const char* addressee,
                        const char* sender) override;
    WhisperRing OwnWhisperRing() override;
    void ShowRegionChatLine(int count, const char* text, const char* speaker) override;
    void SetAdminInfoText(const char* text) override;
    void SetFieldStatText(const char* text) override;
    void SetOwnComment(const char* comment) override;
    void SetUnitComment(uint16_t index, const char* comment) override;
    void AddBattleCountdown(int kind, float seconds, int colour) override;
    void BindChatSubmission();
    void UnbindChatSubmission();
    // The submission's host and the chat window's are bound in several places (the chat
    // window's last hooks with the main interface's pages): checked once the in-game
    // interface is made.
    void CheckChatHooksBound() const;

    // Warps, the channel choice and the city warp gate (GameAppHandlerHostWarps.cpp).
    const char* FieldServerAddress() const override;
    uint32_t FieldServerPort() const override;
    void SetFieldServer(const char* address, uint32_t port) override;
    bool ConnectFieldSocket() override;
    void SetFieldServerChanged(int flag) override;
    void StopSound(int sound) override;
    void DeleteChannelWindow() override;
    void CraftWarpToMap(uint16_t map) override;
    void CraftWarpSameMap() override;
    void CraftLeaveFormationFlight() override;
    void CraftResetForMap(int flag) override;
    void StartWarpObjectPath(int flag) override;
    void SetCraftPreviousMap(uint16_t map) override;
    void CraftDirection(float (&out)[3]) const override;
    void SendOwnBodyCondition(uint32_t low, uint32_t high) override;
    void PlaceAvatar(const float (&position)[3]) override;
    void DeleteOtherCharacters() override;
    void ClearSystemMessages() override;
    bool HasEffectRoot() const override;
    void TickEffectRoot() override;
    void ClearDeferredEffects() override;
    void DeleteWorldObjects() override;
    bool SceneIsNight() const override;
    void RebuildVisibleObjects() override;
    void ShowTutorialMissionWindow() override;
    void ShowOtherWarpEffect(uint16_t index) override;
    void OtherWarpedAway(uint16_t index) override;
    void OpenChannelWindow(uint16_t map, uint32_t value) override;
    void AddChannel(const ChannelEntry& entry) override;
    void FinishChannelList() override;
    // The goods agency (core/hosts/GameAppHandlerHostFacilities.cpp).
    bool GoodsAgencyOpen() const override;
    void GoodsAgencyAddItem(const uint8_t* body, size_t length) override;
    void GoodsAgencyApplyEnchant(int listKind, uint64_t unique, uint32_t enchant) override;
    void GoodsAgencyRefreshList() override;
    void GoodsAgencyRemoveRegistered(uint32_t low) override;
    bool HasWarpWindow() const override;
    void ClearWarpDestinations() override;
    void AddWarpDestination(const WarpDestination& destination) override;
    void FinishWarpDestinations() override;
    void DeleteTakeOffObject() override;
    bool StartCityTakeOff() override;
    int PendingDeparture() const override;
    void RequestShopWarp() override;
    // The item store, the inventory window and the own craft for the store handlers
    // (GameAppHandlerHostInventory.cpp).
    HeldItem FindHeldItem(uint64_t unique) override;
    void StoreRemove(uint64_t unique) override;
    void StoreSetCount(uint64_t unique, int32_t count) override;
    void StoreChangeWindowPosition(const uint8_t* body, size_t length) override;
    bool StoreUpdateRareFix(const uint8_t* body, size_t length) override;
    void StoreReportCountChange(uint32_t itemNumber, int32_t before, int32_t after) override;
    void SetHeldItemUsageTime(uint64_t unique, float seconds) override;
    int64_t InventorySpiAmount() override;
    uint64_t InventorySpiUnique() override;
    void SetInventorySpiAmount(int64_t amount) override;
    void RefreshInventoryGrid() override;
    void ScrollInventoryToLastRow() override;
    void RefreshOwnInventory() override;
    void RecalcOwnParameter(int group) override;
    void RefreshItemWindows() override;
    // The cash shop, the skill grid and other characters' walking mode
    // (GameAppHandlerHostCharacter.cpp).
    void AddCashShopItem(const uint8_t* record) override;
    void FinishCashShopList() override;
    void SetCashBalance(uint32_t first, uint32_t second) override;
    void RefreshSkillList() override;
    void ChangeOtherCharacterMode(const uint8_t* body, size_t length) override;
    // The shops: goods lists, answers and the warehouse transfer (GameAppHandlerHostShop.cpp).
    int OpenShopKind() const override;
    void AddItemShopItem(const uint8_t* record) override;
    void FinishItemShopList() override;
    void SetInventorySpi(uint32_t spi) override;
    void SetStoreItemCount(uint64_t uniqueNumber, int32_t count) override;
    bool SetStoreItemColour(uint64_t uniqueNumber, uint32_t colourItemNumber) override;
    void SetOwnArmourColour(uint32_t colour) override;
    bool ColourShopItemName(uint32_t itemNumber, char (&out)[44]) const override;
    bool OwnWeaponItemName(int secondary, char (&out)[44]) const override;
    bool MoveWarehouseItemToStore(uint64_t uniqueNumber) override;
    bool MoveStoreItemToWarehouse(uint64_t uniqueNumber) override;
    // The warehouse window (building kind 13) of the city frame.
    void WarehouseRequestItems() override;
    bool WarehouseWindowOpen() override;
    void WarehouseAddRecord(const uint8_t* record) override;
    void WarehouseRefreshList() override;
    uint64_t WarehouseSpiUnique() override;
    void SetWarehouseSpiAmount(int64_t amount) override;
    bool WarehouseListsItem(uint64_t uniqueNumber) override;
    void WarehouseRemoveItem(uint64_t uniqueNumber) override;
    void WarehouseSetItemCount(uint64_t uniqueNumber, int32_t count) override;
    void MoveHeldItemToWarehouse(uint64_t uniqueNumber) override;
    // The private shops and the field's other notices (GameAppHandlerHostBazaar.cpp).
    void BazaarWindowEvent(BazaarEvent event, const uint8_t* body, size_t length) override;
    void OpenVisitedBazaar() override;
    void BazaarAddSellOffer(const uint8_t* record) override;
    void BazaarAddBuyOffer(const uint8_t* record) override;
    void BazaarAddOfferEnchant(uint64_t uniqueNumber, uint32_t enchantItem) override;
    void SetOtherBazaarTitle(const uint8_t* body, int length) override;
    bool RareItemName(uint32_t itemNumber, uint32_t prefix, uint32_t suffix, char (&out)[128]) const override;
    bool ShutdownCountdownRunning() const override;
    void StartShutdownCountdown() override;
    void SetServerDateTime(const WireDateTime& time) override;
    void AddQuestionBox(const char* text, int kind, uint32_t param1, uint32_t param2, int seconds,
                        uint32_t param3) override;
    void CloseBazaar(int notifyVisited) override;
    void RefreshVisitedBazaar() override;
    bool VisitingBazaarOf(uint16_t clientIndex) const override;
    int PrivateShopKind() override;
    HeldItem PrivateShopListedItem(uint64_t uniqueNumber) override;
    int32_t PrivateShopListedCount(uint64_t uniqueNumber) override;
    // The warehouse's brigade log and the skill shop's goods list (GameAppHandlerHostStore.cpp).
    void WarehouseBeginGuildLog() override;
    void WarehouseAddGuildLogLine(const uint8_t* record) override;
    void WarehouseEndGuildLog() override;
    void AddSkillShopItem(const uint8_t* record) override;
    void FinishSkillShopList() override;
    void RefreshSkillShop() override;
    // The community window's friend and reject lists (GameAppHandlerHostCommunity.cpp).
    bool IsRejectedName(const char* name) const override;
    void ChangeSocialList(SocialListChange change, const ChatListRecord* records, int count) override;
    // Duels and group battles (GameAppHandlerHostCommunity.cpp).
    bool OtherCharacterName(uint16_t index, char (&name)[21]) const override;
    int ChatAcceptsFight() const override;
    void AddIndexedBox(const char* text, int kind, uint32_t param1, const char* sender) override;
    std::vector<uint32_t> CloseBoxesOfKind(int kind) override;
    void RaiseMoveCountdown(float seconds) override;
    void ShowCharacterInfo(const char* name, int mode) override;
    void SetOwnDuelMark(int on) override;
    void SetDuelMark(uint16_t index, int on) override;
    void BeginDuel(uint16_t index) override;
    void ReleaseDuelLockOn(uint16_t index) override;
    bool BrigadeWarRecorded() const override;
    void SetFormationWindowShown(int shown) override;
    // The trade window and the laboratories (GameAppHandlerHostTrade.cpp).
    bool ReturnTradeItemToStore(uint64_t uniqueNumber) override;
    bool TradeWindowExists() override;
    int ChatAcceptsTrade() override;
    void TradeOnRequest(const char* name, uint32_t number) override;
    void TradeSetPartnerNumber(uint32_t number) override;
    void TradeSendReject() override;
    void TradeSetPartner(const char* name, uint32_t number) override;
    void TradeDone() override;
    void TradeCancelled() override;
    void TradeApplyRecord(const ::ItemRecord& record, int own) override;
    void TradeApplyHeldCopy(uint64_t uniqueNumber, int32_t count) override;
    void TradeAddItemEnchant(uint64_t uniqueNumber, uint32_t enchantItemNumber) override;
    int LeftPanelType() override;
    void OpenLeftPanel(int open, int type) override;
    void AnswerAndCloseAllBoxes() override;
    bool LaboratoryOpen(int kind) override;
    void LaboratoryInsertRecord(const uint8_t* record) override;
    void LaboratoryInsertHeldCopy(uint64_t uniqueNumber, int32_t count) override;
    void LaboratoryRemoveItem(int kind, uint64_t uniqueNumber) override;
    void LaboratoryUpdateRareFix(const uint8_t* body, size_t length) override;
    void LaboratorySetEnchantCost(uint32_t cost) override;
    bool LaboratoryAddItemEnchant(uint64_t uniqueNumber, uint32_t enchantItemNumber) override;
    bool LaboratoryClearTargetEnchants(uint64_t uniqueNumber) override;
    void LaboratorySetItemNumber(uint64_t uniqueNumber, uint32_t itemNumber) override;
    bool StorePutEnchant(const uint8_t* body, size_t length) override;
    void WarehouseAddItemEnchant(uint64_t uniqueNumber, uint32_t enchantItemNumber) override;
    bool HeldItemClearEnchants(uint64_t uniqueNumber) override;
    void InventoryClearEnchantPending(uint32_t value) override;
    // The brigade page and the info cache's brigades (GameAppHandlerHostBrigade.cpp).
    const BrigadeRecord* BrigadeRecordStored() override;
    void BrigadeSetGuildInfo(const BrigadeRecord* record, bool clearMembers) override;
    void BrigadeAddMember(const BrigadeMemberRecord& member) override;
    void BrigadeRemoveMember(uint32_t characterNumber) override;
    BrigadeMemberRecord* BrigadeFindMember(uint32_t characterNumber) override;
    void BrigadeRequestInfo(uint32_t brigadeNumber) override;
    void BrigadeInviteToVoiceChat(uint32_t characterNumber) override;
    int BrigadeVoiceRunning() override;
    int BrigadeOwnRank() override;
    void RefreshGuildMark(uint32_t brigadeNumber, uint32_t markVersion) override;
    void StoreGuildMark(uint32_t brigadeNumber, uint32_t markVersion, const uint8_t* bytes, size_t size) override;
    void StoreOtherGuildInfo(const uint8_t* body, size_t size) override;
    void SetOwnEnemyFlag(uint16_t bit, int set) override;
    void EndBrigadeWarOpponent() override;
    int RenameBrigadeMembers(const char* oldName, const char* newName) override;

private:
    // A link's receive queue as the drain loops see it.
    class CSocketQueue : public IMessageQueue
    {
    public:
        CWinSocket* socket = nullptr;
        bool IsConnected() const override;
        QueuedMessage* Pop() override;
    };

    // The lending of the craft's values (GameAppOwnCraftValues.cpp): the values as lent are
    // kept, and only what the handlers changed goes back, so that a craft field the
    // handlers did not write keeps what the craft itself made of it meanwhile.
    void LendCraftValues();
    void ReturnCraftValues();
    // Runs an operation on the craft between the handlers' writes: what they wrote reaches
    // the craft first, and what the operation changed is what they read next.
    template <class Operation>
    void CraftStep(Operation operation)
    {
        const bool lent = m_craftLent;
        ReturnCraftValues();
        operation();
        if (lent)
            LendCraftValues();
    }

    CGameApp& m_app;
    HandlerAppState m_state;
    CSocketQueue m_fieldQueue;
    CSocketQueue m_imQueue;
    bool m_craftLent = false;        // OwnCraft lent the craft's values to the handlers
    OwnCraftValues m_lentValues;     // what was lent
    CGameAppUnitWorld m_units;       // what the other units reach of the application
    int m_internetCafe = 0;
    std::vector<uint8_t> m_heldWarpConnect;   // connect answer waiting for the map loader
    mutable std::string m_mapName;   // GetMapName's answer, valid until its next call
};
