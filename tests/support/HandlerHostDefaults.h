/*
 * Lets a test run message handlers without a window, a socket or a game world behind them. The
 * class keeps no fields, so a setter drops its argument and the matching getter goes on giving its
 * fixed answer. Two voice methods are the exception: they write to the application object reached
 * through App(), which outlives the call. A handler therefore takes the path those fixed answers
 * lead to, until a fake overrides the getter that decides it. Where a question and a lookup belong
 * together, as with HasFormationManager and OwnFormation, a fake has to override both so that they
 * agree.
 */
#pragma once
// Plain answers for every operation of the server-message handlers' host (IHandlerHost), for the
// tests' fakes. The interface itself has no defaults, so that the client's host must
// implement each operation; a fake derives from this base and overrides what its test
// watches.
#include "handlers/HandlerHost.h"

// The override on each method makes the compiler compare it with the interface, so a changed
// parameter there stops the build here instead of leaving a method that is never called. An
// operation added to the interface as pure virtual needs an answer here as well; without one this
// class becomes abstract, and so does each fake that does not supply it. Fakes should write
// override too, since a near miss in a signature would hide the base method and the handler would
// still get the plain answer.
class CHandlerHostDefaults : public IHandlerHost {
public:
    // The state is not remembered: after SetGameState(5) this still answers 0. A test of a handler
    // that sets the state and later reads it back needs a fake that overrides both and shares a
    // field between them.
    int GameState() const override { return 0; }
    void SetGameState(int) override {}
    int CharacterMode() const override { return 0; }
    void SetCharacterMode(int) override {}
    // Answers 1 where the neighbouring state getters answer 0, so input counts as ready from the
    // start. SetInputReady(0) does not change that; a test of the not-ready path must override
    // this getter.
    int InputReady() const override { return 1; }
    void SetInputReady(int) override {}
    void SetWaitPhase(float) override {}
    int ExitRequested() const override { return 0; }
    void FatalClose(const char*) override {}
    void KillEffectObjects() override {}
    void ResetChatInput() override {}
    void SetAdminStatText(const char*) override {}
    bool HasSplash() const override { return false; }
    void SetSplashGoOn() override {}
    // The pointer is to a string literal, which lives as long as the program, and it is the same
    // for each text number. A caller may keep or print it without a null check, unlike the result
    // of GetMapName below, which is null here.
    const char* LoginText(int) const override { return ""; }
    // Returns false and leaves the 16 bytes as the caller had them, without even a terminator. The
    // array may be read as text only after a true answer, or if the caller filled it beforehand.
    bool LocalAddress(char (&)[16]) override { return false; }
    // A fixed width that is not zero, so positions worked out from it are predictable: half the
    // width is 400, and something 200 wide that is centred starts at (800 - 200) / 2 = 300.
    int ScreenWidth() const override { return 800; }
    void SetLastReportedPosition(const float (&)[3]) override {}
    void ZeroFrameAccumulators() override {}
    void EvictManagedResources() override {}
    // Null for both queues, so code that reaches a queue through the host has to test the pointer
    // first. A test that looks at queued messages returns a queue of its own, which the fake must
    // keep alive as long as the handler may use it.
    IMessageQueue* FieldQueue() override { return nullptr; }
    IMessageQueue* ImQueue() override { return nullptr; }
    // Answers false without reading the bytes, and SendIm does the same. A test that watches
    // outgoing messages should copy the body inside its override, because the pointer and length
    // describe the caller's buffer and nothing here shows that it lasts beyond the call.
    bool SendField(uint16_t, const void*, int) override { return false; }
    bool SendIm(uint16_t, const void*, int) override { return false; }
    void CloseFieldSocket() override {}
    void CloseImSocket() override {}
    bool HandleBound(bool /*field*/, uint16_t, const uint8_t*, int) override { return false; }
    bool HandleUnitMessage(uint16_t, const uint8_t*, int) override { return false; }
    void AddMessage(const char*, uint32_t /*colour*/, int /*lineKind*/) override {}
    bool IsBoxOpen(int) const override { return false; }
    void AddBox(const char*, int /*kind*/) override {}
    bool HasSelectScreen() const override { return false; }
    bool IsSelectBoxOpen(int) const override { return false; }
    void AddSelectBox(const char*, int /*kind*/) override {}
    void ShowDialogBoxError(const char* /*text*/, const char* /*title*/) override {}
    bool HasInterfaceRoot() const override { return false; }
    void SetSlotSummary(int, const CharacterSummary&) override {}
    void SetCharacterInfo(const CharacterRecord&) override {}
    // Both searches answer -1, which cannot be an array index, so the caller has to test the
    // result before using it. GetSelectedSlot below answers 0, which is a usable index, and goes
    // on doing so after SelectSlot(2).
    int FindFreeSlot() const override { return -1; }
    int FindUsedSlot() const override { return -1; }
    int GetSelectedSlot() const override { return 0; }
    void ClearSlot(int) override {}
    void SelectSlot(int) override {}
    void ReloadAfterGameEnd() override {}
    void RestoreSelectScreen() override {}
    void InvalidateSelectScreen() override {}
    void SetSelectSceneMode(int) override {}
    void ClearSelectSceneBuilt() override {}
    void SetCreateNameState(int) override {}
    void ClearCreateRequestPending() override {}
    void SetLoadingStage(int) override {}
    void SetLoadingMapNameFlag() override {}
    void ReleaseLoadingScreen() override {}
    void InitLoadingScreen() override {}
    void StartMapLoaderForOwnMap() override {}
    void CreateInGameInterface() override {}
    void DeleteInGameInterface() override {}
    void LoadCharacterEnv() override {}
    bool HasStatusBar() const override { return false; }
    void StatusSetGauge(int /*gauge*/, float /*current*/, float /*maximum*/) override {}
    void StatusSetExperience(float) override {}
    void StatusUpdateAllGauges() override {}
    void StatusShowInternetCafe() override {}
    void StatusIconSet(uint32_t) override {}
    void StatusIconClear(uint32_t) override {}
    void ShowHelpTipOfStats(int /*increase*/) override {}
    void ShowHelpTip(int /*tip*/, int /*x*/, int /*y*/) override {}
    void ShowHelpWindow(int) override {}
    void ResetSignBoard() override {}
    void ShowNoticeImage(int) override {}
    // Null for each map number, not a placeholder name. A handler that formats the name into a
    // line must have a branch for null, and a test that expects a name in the text has to override
    // this.
    const char* GetMapName(uint16_t) const override { return nullptr; }
    void AddBattleCountdown(int /*kind*/, float /*seconds*/, int /*alpha*/) override {}
    void CloseBazaar(int) override {}
    void RefreshVisitedBazaar() override {}
    void ShowFormationPage() override {}
    // Goes with HasFormationManager, which answers false further down. A fake that hands out a
    // manager here should turn that answer to true as well, or a handler that asks first will
    // never come to the pointer.
    CFormationManager* OwnFormation() override { return nullptr; }
    void MissionWindowOnGameStart() override {}
    void MissionOfferForMap(uint16_t) override {}
    void ForwardToResupplyWindow(int) override {}
    void MarkBuildingsForLevel(int) override {}
    void CityBuildingAction(int) override {}
    bool IsBuildingWindowOpen(int) const override { return false; }
    void LaboratoryReturnItems(int /*kind*/) override {}
    void WarehouseRequestItems() override {}
    void RequestBuildingList(uint16_t /*map*/, uint16_t /*channel*/) override {}
    bool HasCityFrame() const override { return false; }
    bool CashShopDisabled() const override { return false; }
    void CityAddBuilding(uint32_t, uint8_t) override {}
    void CityEnterBuilding(const uint8_t*, size_t) override {}
    void CityEnterBuildingOk(uint32_t, float) override {}
    void CityLeaveBuildingOk() override {}
    void CityChangeBuilding(int32_t, int32_t) override {}
    void CapturePreviewEquipment() override {}
    int TutorialMissionFlag() const override { return 0; }
    void ClearTutorialMissionFlag() override {}
    bool MissionNationChoiceMode() const override { return false; }
    void SetQuickSlotNumber(int, int32_t) override {}
    // The number is not looked up and the 64-bit output is left as it was. The caller may use that
    // output only after a true answer; a fake that returns true has to write it first.
    // SkillUniqueOfNumber follows the same rule.
    bool InventoryUniqueOfNumber(uint32_t, uint64_t*) const override { return false; }
    bool SkillUniqueOfNumber(uint32_t, uint64_t*) const override { return false; }
    void SetQuickSlotUnique(int, uint64_t) override {}
    void LoadQuickSlotBar() override {}
    // Null stands for having no own character record. The pointer is not const, so a fake that
    // returns its own record lets the handler write into it, and the test can then check the
    // fields in that same object.
    CharacterRecord* OwnRecord() override { return nullptr; }
    void ForceLogOff() override {}
    OwnCraftValues* OwnCraft() override { return nullptr; }
    // The chained assignment sets high first and then low, so both halves are 0 and no condition
    // bit is set. Unlike the lookups that return false, this has no result to report failure with,
    // so it must fill both outputs; neither pointer may be null.
    void GetBodyCondition(uint32_t* low, uint32_t* high) const override { *low = *high = 0; }
    void SetModelBodyBits(uint32_t, uint32_t, int) override {}
    void OwnBodyConditionChanged(uint32_t, uint32_t) override {}
    void OnShotDown() override {}
    void UpdateDamageLevel() override {}
    // Answers -1 and not 0, as 0 could be a real index. The value does not depend on
    // ClearLockOnTarget or ReleaseLockOn, so a test that checks the effect of a release must
    // record those calls in its fake.
    int LockOnTarget() const override { return -1; }
    void ClearLockOnTarget() override {}
    void ReleaseLockOn() override {}
    void CancelKind3Skills() override {}
    void CancelSkillByError(int32_t) override {}
    void ShowGearEffect(int /*target*/, int /*index*/, int /*effect*/) override {}
    void ShowSupportItemEffect(uint32_t /*itemNumber*/) override {}
    void ChangeOtherCharacterMode(const uint8_t*, size_t) override {}
    void PlaySound(int /*sound*/, int /*atCraft*/) override {}
    void CameraShake() override {}
    void EnterWorldObjects() override {}
    void PlaceCraft(const float (&)[3]) override {}
    void ResetCraftForMap() override {}
    bool PlaceStartEffect() override { return false; }
    void ApplyMapFog(uint16_t, int) override {}
    bool MapIsCity() const override { return false; }
    bool MapLoaderRunning() const override { return false; }
    void HoldWarpConnect(const uint8_t*, int) override {}
    // Works as a pair with HoldWarpConnect, which drops its bytes here. Holding a message and then
    // taking it therefore gives false, and the vector keeps whatever it held. A fake for the
    // delayed path has to copy the bytes when they are held, then move them out and answer true
    // once.
    bool TakeHeldWarpConnect(std::vector<uint8_t>*) override { return false; }
    void SetWeather(int /*code*/, int /*changed*/) override {}
    void SetupLights() override {}
    void SetCityWarFlag(int) override {}
    // On false neither the 40-character name nor the number behind the pointer is written. The
    // array reference carries its length in the type, so an override must use exactly 40 here;
    // char (&)[44] would be a different signature. MonsterWarFacts differs in its last output,
    // which is a single byte.
    bool MapWarFacts(uint16_t, char (&)[40], uint16_t*) const override { return false; }
    bool MonsterWarFacts(uint32_t, char (&)[40], uint8_t*) const override { return false; }
    void SetBackgroundMusic(int) override {}
    void ShowNationBonus(float) override {}
    bool HasSignBoardManager() const override { return false; }
    void SignBoardAddString(const SignBoardString&) override {}
    void SignBoardRemoveString(uint32_t) override {}
    void SignBoardSetPoints(int32_t) override {}
    // The vector is neither filled nor cleared, so entries the caller put there earlier survive
    // the call. With a fresh vector the caller's loop simply runs zero times. ListOtherCharacters
    // behaves in the same way.
    void CollectOccupationBuildings(uint16_t, std::vector<OccupationBuilding>*) const override {}
    void ApplyOccupationInfo(const OccupationInfo&) override {}
    bool BrigadePageHoldsBrigade() const override { return false; }
    void SetBrigadeWarRecord(uint32_t, uint32_t) override {}
    void SetGuildWarFlag(uint32_t, int) override {}
    bool HasFormationManager() const override { return false; }
    int FormationRole() const override { return 0; }
    void ChangeFlightFormation(int) override {}
    void FormationBattleStart(const uint8_t*, size_t) override {}
    void FormationBattleEnd(const uint8_t*, size_t) override {}
    void ResetAim() override {}
    void OfferReturnToCity() override {}
    void ClearCraftEffects() override {}
    bool IsFormationFlight() const override { return false; }
    void LeaveFormationFlight() override {}
    void SendFormationCancel() override {}
    bool WarModeAvailable() const override { return false; }
    void SetWarMode(int) override {}
    void TearDownWorld() override {}
    void RecreateCraft() override {}
    // No other character and no monster exists for any index, so a handler that checks first stops
    // there. A fake for a unit message usually needs more than this one answer, because
    // UnitExists, OtherUnitKind and OtherInfluence are separate methods and do not follow from it.
    bool HasOtherCharacter(uint16_t) const override { return false; }
    bool HasMonster(uint16_t) const override { return false; }
    void OtherBodyConditionChanged(uint16_t, uint32_t, uint32_t) override {}
    void MonsterBodyConditionChanged(uint16_t, uint32_t, uint32_t) override {}
    uint16_t OtherUnitKind(uint16_t) const override { return 0; }
    void SetOtherUnitKind(uint16_t, uint16_t) override {}
    void ListOtherCharacters(std::vector<uint16_t>*) const override {}
    uint8_t OtherInfluence(uint16_t) const override { return 0; }
    void SetOtherInfluence(uint16_t, uint8_t) override {}
    void SetEnemyFlag(uint16_t, int /*enemy*/) override {}
    void UpdateRelation(uint16_t) override {}
    void RemoveOtherCharacter(uint16_t) override {}
    void RemoveMonster(uint16_t) override {}
    bool VisitingBazaarOf(uint16_t) const override { return false; }
    // Each level gets the same 0.0, so the span between two levels is 0.0 - 0.0 = 0.0. A test in
    // which a share of that span is worked out must override this with rising values, since the
    // span would be the divisor.
    double ExperienceForLevel(int) const override { return 0.0; }
    // The one bool question in this class that is answered with true: a check on influence passes
    // whatever the two values are, so tests about other rules are not stopped by it. A test of a
    // mismatch has to override it with false.
    bool InfluenceMatches(uint32_t, uint32_t, int) const override { return true; }
    bool CopyInfluenceName(char*, int, uint32_t) const override { return false; }
    // With -1 neither the int nor the bool output is written. A caller must look at the return
    // value before reading them, and a fake that answers with a real kind should fill both.
    int CurrentQuestCompletionKind(int*, bool*) const override { return -1; }
    void RequestQuestSuccessCheck(int) override {}
    void RebuildNewQuestList() override {}
    void ClearQuestProgress() override {}
    bool EquippedItemAt(int, EquippedItemInfo*) const override { return false; }
    // Returns -1 and leaves the name buffer untouched, so it may not be printed after this answer.
    // An override gets the buffer's size as the last argument and has to fit the text and its
    // terminator into it.
    int MapRequiredQuestName(uint16_t, char*, int) const override { return -1; }
    bool UnitBattleAttack(uint16_t, const uint8_t*, int) override { return false; }
    bool MarkShotEvaded(uint16_t, uint16_t) override { return false; }
    // The float array is not const, so it can carry a position back to the caller; on false it
    // stays as it was. In MonsterHitReaction just below the same array type is const and so is
    // input alone.
    bool MarkShotHit(uint16_t, uint16_t, float (&)[3]) override { return false; }
    bool MonsterHitReaction(uint16_t, const float (&)[3]) override { return false; }
    bool AddDroppedMine(const MineDropBody&) override { return false; }
    void SetOwnMountCondition(uint32_t, uint32_t, int) override {}
    bool StartMineAttack(const MineAttackBody&) override { return false; }
    bool ExplodeMine(uint32_t) override { return false; }
    void SetBulletCount(int /*secondary*/, int) override {}
    void AddMine(uint32_t) override {}
    void AddDamage(uint16_t, uint16_t, uint8_t) override {}
    bool UnitExists(uint16_t) const override { return false; }
    bool AddUnitDummy(uint16_t, const uint8_t*, int) override { return false; }
    bool RemoveUnitDummy(uint16_t, uint32_t) override { return false; }
    // Stays 0 however many times AddUnitDummy is called, as that method stores nothing and answers
    // false. A test that adds and then counts needs both overridden over one shared list, with
    // RemoveUnitDummy taking entries out of it.
    int UnitDummyCount(uint16_t) const override { return 0; }
    bool HasFieldItem(uint32_t) const override { return false; }
    void AddDroppedItem(const uint8_t*, int) override {}
    void AddFixerItem(uint16_t /*ownerIndex*/, uint16_t /*anchorIndex*/, const uint8_t*, int) override {}
    void HideFieldItem(uint32_t) override {}
    void ExplodeFieldItem(uint32_t) override {}
    void RemoveFixerBonus(uint32_t) override {}
    bool HandFieldItemTo(uint32_t, uint16_t) override { return false; }
    void AddShownDropObject(const uint8_t*, int) override {}
    void RemoveDropObject(uint32_t) override {}
    // Null for each item number, so no item is known. The method also shares its name with the
    // ItemRecord type, which it hides inside this class; that matters for TradeApplyRecord further
    // down.
    const ItemInfo* ItemRecord(uint32_t) override { return nullptr; }
    void AddStoreItem(const uint8_t*, int) override {}
    void RefreshItemWindows() override {}
    void SetUnitMountCondition(uint16_t, uint32_t /*low*/, uint32_t /*high*/, int /*first*/) override {}
    void SetOtherShieldFlag(uint16_t, int) override {}
    void AddOwnDesiredParameter(uint8_t, float) override {}
    void RemoveOwnDesiredParameter(uint8_t, float) override {}
    bool OwnHasSecondaryWeapon() const override { return false; }
    void SetOwnSecondaryWeaponOn(int) override {}
    void OwnPrimaryReloaded(const uint8_t*, int) override {}
    void OwnSecondaryReloaded(const uint8_t*, int) override {}
    void SetOwnDecoySkillsState(int /*state*/, int /*value*/) override {}
    void SetUnitWeaponVelocity(uint16_t, const float (&)[3]) override {}
    // Not an empty answer: it assigns the servers to the application object, so a handler's result
    // can be read from App().voiceServers without a fake overriding anything. The value stays
    // there after this host is destroyed, so a test that depends on the starting value must set it
    // first. An override replaces the assignment unless it calls this base method.
    void SetVoiceServers(const VoiceServers& servers) override { App().voiceServers = servers; }
    // Stores into the same shared application object as SetVoiceServers, with the same carry-over
    // from one test to the next. StartVoiceProgram does nothing here, so the state changes without
    // a program being started.
    void SetVoiceState(int state) override { App().voiceState = state; }
    void StartVoiceProgram() override {}
    void SendVoiceCommand(int /*command*/, const void*, int) override {}
    CVoiceBridge* VoiceBridge() override { return nullptr; }
    void OnTutorialMonsterDead(uint16_t) override {}
    // Lets the text through unchanged: no matches, no masked bytes, result 0. Both counters are
    // written without a null check, so the caller must pass two valid pointers. They have to be
    // set even when nothing is found, because a caller may read them whatever the result is.
    int FilterChatText(char*, int* matches, int* maskedBytes) override
    {
        *matches = *maskedBytes = 0;
        return 0;
    }
    void AddWhisperLine(const char*, uint32_t /*colour*/, int /*lineKind*/, const char* /*addressee*/, const char* /*sender*/) override {}
    bool IsRejectedName(const char*) const override { return false; }
    bool OtherCharacterName(uint16_t, char (&)[21]) const override { return false; }
    // Answers 1, as ChatAcceptsTrade does further down, so a request is not turned away by this
    // setting. A test of the refusal needs an override that returns 0.
    int ChatAcceptsFight() const override { return 1; }
    void AddIndexedBox(const char*, int /*kind*/, uint32_t /*param1*/, const char* /*sender*/) override {}
    // Returns an empty vector by value, so a caller that goes through the closed boxes runs its
    // loop zero times. A test that expects a follow-up for each closed box has to return some
    // numbers here.
    std::vector<uint32_t> CloseBoxesOfKind(int) override { return {}; }
    void RaiseMoveCountdown(float) override {}
    void ShowCharacterInfo(const char*, int /*mode*/) override {}
    void SetOwnDuelMark(int /*on*/) override {}
    void SetDuelMark(uint16_t, int /*on*/) override {}
    void BeginDuel(uint16_t) override {}
    void ReleaseDuelLockOn(uint16_t) override {}
    bool BrigadeWarRecorded() const override { return false; }
    void SetFormationWindowShown(int) override {}
    void ChangeSocialList(SocialListChange, const ChatListRecord* /*records*/, int /*count*/) override {}
    WhisperRing OwnWhisperRing() override { return {}; }
    void ShowRegionChatLine(int /*count*/, const char*, const char* /*speaker*/) override {}
    void SetAdminInfoText(const char*) override {}
    void SetFieldStatText(const char*) override {}
    void SetOwnComment(const char*) override {}
    void SetUnitComment(uint16_t, const char*) override {}
    int RenameBrigadeMembers(const char* /*oldName*/, const char* /*newName*/) override { return 0; }
    // Null, and it stays null after BrigadeSetGuildInfo, which keeps nothing. BrigadeFindMember
    // likewise finds nobody after BrigadeAddMember, so a test that goes through several brigade
    // messages needs a fake with its own record and member list.
    const BrigadeRecord* BrigadeRecordStored() override { return nullptr; }
    void BrigadeSetGuildInfo(const BrigadeRecord*, bool /*clearMembers*/) override {}
    void BrigadeAddMember(const BrigadeMemberRecord&) override {}
    void BrigadeRemoveMember(uint32_t) override {}
    BrigadeMemberRecord* BrigadeFindMember(uint32_t) override { return nullptr; }
    void BrigadeRequestInfo(uint32_t) override {}
    void BrigadeInviteToVoiceChat(uint32_t) override {}
    int BrigadeVoiceRunning() override { return 0; }
    int BrigadeOwnRank() override { return 0; }
    void RefreshGuildMark(uint32_t, uint32_t) override {}
    void StoreGuildMark(uint32_t, uint32_t, const uint8_t*, size_t) override {}
    void StoreOtherGuildInfo(const uint8_t*, size_t) override {}
    void SetOwnEnemyFlag(uint16_t, int /*set*/) override {}
    void EndBrigadeWarOpponent() override {}
    // Null means no skill object comes back, and the Find methods below answer null even for a
    // skill that was just added. A fake that supports skills should own the objects and return the
    // same pointer from adding and finding, because the later calls, such as ActivateSkill and
    // RemoveSkillFromList, identify a skill by that pointer.
    CSkillInstance* AddSkill(const SkillRecord&) override { return nullptr; }
    CSkillInstance* FindSkill(uint32_t) override { return nullptr; }
    CSkillInstance* FindUsedSkill(uint32_t) override { return nullptr; }
    CSkillInstance* FindUsedSkillBase(uint32_t) override { return nullptr; }
    CSkillInstance* FindReceivedSkill(uint32_t) override { return nullptr; }
    CSkillInstance* FindReceivedSkillBase(uint32_t) override { return nullptr; }
    CSkillInstance* FindReceivedSkillObject(uint32_t) override { return nullptr; }
    CSkillInstance* EnterReceivedSkill(const SkillRecord&) override { return nullptr; }
    void AppendReceivedInUse(CSkillInstance*) override {}
    void ResumeRunningSkill(CSkillInstance*, float /*leftMs*/) override {}
    void ResetSkillTimers(CSkillInstance*) override {}
    void ReleaseSkillParamFactors(CSkillInstance*) override {}
    void SetSkillUserAndTarget(CSkillInstance*, uint16_t, uint16_t) override {}
    void ActivateSkill(CSkillInstance*) override {}
    void SkillPrepareUseOk(CSkillInstance*) override {}
    void RemoveSkillFromList(CSkillInstance*, int /*received*/) override {}
    void RemoveSkillFromTimedBar(CSkillInstance*, int /*key*/) override {}
    void RemoveOwnSkill(uint64_t /*uniqueNumber*/) override {}
    void CancelOtherChargeSkills(uint32_t) override {}
    void EndSkillEffect(uint16_t, int32_t) override {}
    void StoreConfirmUse(const MsgFcSkillConfirmUse&) override {}
    // Stays false after StoreConfirmUse, which drops the message. A test in which a later answer
    // refers back to the stored request must override both together.
    bool HasStoredConfirmUse() const override { return false; }
    void ConfirmUseAccepted(CSkillInstance*, uint32_t /*member*/) override {}
    // The name array is 20 characters here but 21 in OtherCharacterName. The lengths are part of
    // the signatures, so an override copied from one to the other does not match until the number
    // is changed.
    bool FormationMemberName(uint32_t, char (&)[20]) const override { return false; }
    void RefreshSkillList() override {}
    void RefreshSkillShop() override {}
    // The clock stands still at 0, so the time elapsed between two calls is 0 and results do not
    // depend on the speed of the machine. A test of a time limit overrides this with a value it
    // moves forward itself.
    int64_t ServerTimeNow() const override { return 0; }
    bool BazaarWindowOpen() const override { return false; }
    void OpenOwnBazaar(const ItemInfo&) override {}
    void AddTimedBox(const char*, int /*kind*/, int /*seconds*/) override {}
    bool HasSkillEffectList(uint16_t) const override { return false; }
    bool HasSkillEffect(uint16_t, int32_t) const override { return false; }
    void AddSkillEffect(uint16_t, int32_t, uint32_t, uint32_t) override {}
    void SetSkillCondition(uint16_t, int32_t, uint32_t, uint32_t) override {}
    void RemoveSkillEffect(uint16_t, int32_t) override {}
    void ShowSkillEffect(uint16_t, int32_t /*effect*/, uint32_t /*condition*/) override {}
    void OtherSkillUsed(uint16_t, uint32_t) override {}
    void OtherSkillCancelled(uint16_t, uint32_t) override {}
    bool OtherHasBazaarTitle(uint16_t) const override { return false; }
    void ClearOtherBazaarTitle(uint16_t) override {}
    const char* FieldServerAddress() const override { return ""; }
    // Port 0 and the fixed address above do not change after SetFieldServer, and
    // ConnectFieldSocket answers false. A test of a server change has to keep the address and port
    // in its fake and let the connection succeed.
    uint32_t FieldServerPort() const override { return 0; }
    void SetFieldServer(const char* /*address*/, uint32_t /*port*/) override {}
    bool ConnectFieldSocket() override { return false; }
    void SetFieldServerChanged(int) override {}
    void StopSound(int) override {}
    void DeleteChannelWindow() override {}
    void CraftWarpToMap(uint16_t /*map*/) override {}
    void CraftWarpSameMap() override {}
    void CraftLeaveFormationFlight() override {}
    void CraftResetForMap(int) override {}
    void StartWarpObjectPath(int) override {}
    void SetCraftPreviousMap(uint16_t) override {}
    // Fills all three parts with a vector along +Z. Its length is 1, so it can be scaled directly:
    // a point 50 ahead of the origin is (0, 0, 50). An all-zero vector would have no direction and
    // could not be normalised.
    void CraftDirection(float (&out)[3]) const override { out[0] = 0.0f, out[1] = 0.0f, out[2] = 1.0f; }
    void SendOwnBodyCondition(uint32_t /*low*/, uint32_t /*high*/) override {}
    void PlaceAvatar(const float (&)[3]) override {}
    void DeleteOtherCharacters() override {}
    void ClearSystemMessages() override {}
    bool HasEffectRoot() const override { return false; }
    void TickEffectRoot() override {}
    void ClearDeferredEffects() override {}
    void DeleteWorldObjects() override {}
    bool SceneIsNight() const override { return false; }
    void RebuildVisibleObjects() override {}
    void ShowTutorialMissionWindow() override {}
    void MarkQuestAreasOfMap(uint16_t) override {}
    void ShowOtherWarpEffect(uint16_t) override {}
    void OtherWarpedAway(uint16_t) override {}
    void OpenChannelWindow(uint16_t /*map*/, uint32_t /*value*/) override {}
    void AddChannel(const ChannelEntry&) override {}
    void FinishChannelList() override {}
    bool GoodsAgencyOpen() const override { return false; }
    void GoodsAgencyAddItem(const uint8_t*, size_t) override {}
    void GoodsAgencyApplyEnchant(int /*listKind*/, uint64_t /*unique*/, uint32_t /*enchant*/) override {}
    void GoodsAgencyRefreshList() override {}
    void GoodsAgencyRemoveRegistered(uint32_t) override {}
    bool HasWarpWindow() const override { return false; }
    void ClearWarpDestinations() override {}
    void AddWarpDestination(const WarpDestination&) override {}
    void FinishWarpDestinations() override {}
    void DeleteTakeOffObject() override {}
    bool StartCityTakeOff() override { return false; }
    int PendingDeparture() const override { return 0; }
    void RequestCityWarp() override {}
    void RequestShopWarp() override {}
    // Returned by value as a default-made HeldItem, so there is no pointer to test; the caller has
    // to tell from the fields whether an item was found. PrivateShopListedItem answers in the same
    // form.
    HeldItem FindHeldItem(uint64_t) override { return HeldItem(); }
    void StoreRemove(uint64_t) override {}
    void StoreSetCount(uint64_t, int32_t) override {}
    void StoreChangeWindowPosition(const uint8_t*, size_t) override {}
    bool StoreUpdateRareFix(const uint8_t*, size_t) override { return false; }
    void StoreReportCountChange(uint32_t, int32_t, int32_t) override {}
    void SetHeldItemUsageTime(uint64_t, float) override {}
    int64_t InventorySpiAmount() override { return 0; }
    uint64_t InventorySpiUnique() override { return 0; }
    void SetInventorySpiAmount(int64_t) override {}
    void RefreshInventoryGrid() override {}
    void ScrollInventoryToLastRow() override {}
    void RefreshOwnInventory() override {}
    void RecalcOwnParameter(int) override {}
    void AddUsingItem(uint32_t, const ItemInfo*, uint64_t, uint32_t) override {}
    void RemoveUsingItem(uint32_t, const ItemInfo*) override {}
    int PrivateShopKind() override { return 0; }
    HeldItem PrivateShopListedItem(uint64_t) override { return HeldItem(); }
    int32_t PrivateShopListedCount(uint64_t) override { return 0; }
    bool WarehouseWindowOpen() override { return false; }
    // Only a pointer arrives, with no length, so an override that copies the record must know its
    // size on its own. The shop and bazaar list methods further down that take a lone byte pointer
    // put the same duty on a fake.
    void WarehouseAddRecord(const uint8_t*) override {}
    void WarehouseRefreshList() override {}
    uint64_t WarehouseSpiUnique() override { return 0; }
    void SetWarehouseSpiAmount(int64_t) override {}
    bool WarehouseListsItem(uint64_t) override { return false; }
    void WarehouseRemoveItem(uint64_t) override {}
    void WarehouseSetItemCount(uint64_t, int32_t) override {}
    void WarehouseBeginGuildLog() override {}
    void WarehouseAddGuildLogLine(const uint8_t*) override {}
    void WarehouseEndGuildLog() override {}
    void MoveHeldItemToWarehouse(uint64_t) override {}
    bool LaboratoryOpen(int) override { return false; }
    void LaboratoryInsertRecord(const uint8_t*) override {}
    void LaboratoryInsertHeldCopy(uint64_t, int32_t) override {}
    void LaboratoryRemoveItem(int, uint64_t) override {}
    void LaboratoryUpdateRareFix(const uint8_t*, size_t) override {}
    bool ReturnTradeItemToStore(uint64_t) override { return false; }
    bool TradeWindowExists() override { return false; }
    int ChatAcceptsTrade() override { return 1; }
    void TradeOnRequest(const char* /*name*/, uint32_t /*number*/) override {}
    void TradeSetPartnerNumber(uint32_t) override {}
    void TradeSendReject() override {}
    void TradeSetPartner(const char* /*name*/, uint32_t /*number*/) override {}
    void TradeDone() override {}
    void TradeCancelled() override {}
    // The leading :: is needed. Inside this class the plain name ItemRecord means the method
    // declared above, not the record type, and the parameter would not compile without it.
    void TradeApplyRecord(const ::ItemRecord&, int /*own*/) override {}
    void TradeApplyHeldCopy(uint64_t, int32_t) override {}
    void TradeAddItemEnchant(uint64_t, uint32_t) override {}
    int LeftPanelType() override { return 0; }
    void OpenLeftPanel(int /*open*/, int /*type*/) override {}
    void AnswerAndCloseAllBoxes() override {}
    void LaboratorySetEnchantCost(uint32_t) override {}
    bool LaboratoryAddItemEnchant(uint64_t, uint32_t) override { return false; }
    bool LaboratoryClearTargetEnchants(uint64_t) override { return false; }
    void LaboratorySetItemNumber(uint64_t, uint32_t) override {}
    bool StorePutEnchant(const uint8_t*, size_t) override { return false; }
    void WarehouseAddItemEnchant(uint64_t, uint32_t) override {}
    bool HeldItemClearEnchants(uint64_t) override { return false; }
    void InventoryClearEnchantPending(uint32_t) override {}
    // Answers -1, so that kind 0 is not mistaken for an open shop. PrivateShopKind and
    // LeftPanelType answer 0 instead, so the three results cannot be tested with one common rule.
    int OpenShopKind() const override { return -1; }
    void AddItemShopItem(const uint8_t*) override {}
    void FinishItemShopList() override {}
    void AddSkillShopItem(const uint8_t*) override {}
    void FinishSkillShopList() override {}
    void AddCashShopItem(const uint8_t*) override {}
    void FinishCashShopList() override {}
    void SetCashBalance(uint32_t, uint32_t) override {}
    // A separate method from SetInventorySpiAmount, with a 32-bit value in place of a signed
    // 64-bit one. Overriding one does not catch calls to the other, so a fake that follows the
    // amount should override both and feed one 64-bit field.
    void SetInventorySpi(uint32_t) override {}
    void SetStoreItemCount(uint64_t, int32_t) override {}
    bool SetStoreItemColour(uint64_t, uint32_t) override { return false; }
    void SetOwnArmourColour(uint32_t) override {}
    bool ColourShopItemName(uint32_t, char (&)[44]) const override { return false; }
    bool OwnWeaponItemName(int, char (&)[44]) const override { return false; }
    bool MoveWarehouseItemToStore(uint64_t) override { return false; }
    bool MoveStoreItemToWarehouse(uint64_t) override { return false; }
    void BazaarWindowEvent(BazaarEvent, const uint8_t*, size_t) override {}
    void OpenVisitedBazaar() override {}
    void BazaarAddSellOffer(const uint8_t* /*record40*/) override {}
    void BazaarAddBuyOffer(const uint8_t* /*record16*/) override {}
    void BazaarAddOfferEnchant(uint64_t, uint32_t) override {}
    void SetOtherBazaarTitle(const uint8_t*, int) override {}
    bool RareItemName(uint32_t, uint32_t, uint32_t, char (&)[128]) const override { return false; }
    bool ShutdownCountdownRunning() const override { return false; }
    void StartShutdownCountdown() override {}
    void SetServerDateTime(const WireDateTime&) override {}
    bool QuestFacts(uint32_t, QuestHandlerFacts*) const override { return false; }
    // Answers false and leaves the record unwritten, even for a quest just passed to
    // StoreQuestProgress. A fake that keeps progress needs one container behind the store, find
    // and remove methods, and must fill the record before it answers true.
    bool FindQuestProgress(uint32_t, QuestProgressRecord*) const override { return false; }
    void StoreQuestProgress(const QuestProgressRecord&) override {}
    void RemoveQuestProgress(uint32_t) override {}
    void StartMissionTimer(int /*minutes*/, uint32_t /*start*/, const char*) override {}
    void StopMissionTimer() override {}
    void RefreshMissionBoard() override {}
    // Always 30, whatever was passed to ClearMissionBoardEntry. A test whose outcome depends on
    // the position should override it and not build on this number.
    int MissionBoardPosition() const override { return 30; }
    void ClearMissionBoardEntry(int) override {}
    void RequestQuestSuccess(uint32_t, uint32_t) override {}
    void ShowQuestResult(bool, uint32_t) override {}
    void SetMissionNationChoice(int, float /*halvoren*/, float /*kestrima*/) override {}
    void ResetMissionSelection(bool /*advance*/) override {}
    void ShowQuestNoticeImage(int, int, uint32_t) override {}
    void RefreshCharacterMissionDetails() override {}
    void PlayQuestFrameAnimation(int) override {}
    void AppendQuestMonsterCount(uint32_t, uint32_t, int32_t) override {}
    void UpdateQuestMonsterCount(uint32_t, uint32_t, int32_t) override {}
    void RemoveQuestMonsterCounts(uint32_t) override {}
    uint32_t CheckQuestCompletionNow() override { return 0; }
    void RequestQuestCompletionNow() override {}
    void AddQuestionBox(const char*, int /*kind*/, uint32_t, uint32_t, int /*seconds*/, uint32_t) override {}
    // The view comes by reference and is not touched, so on false its fields hold what the caller
    // put there. An override that returns true is expected to have filled it.
    bool StatusBarBonus(StatusBarBonusView&) override { return false; }
    void StatusBarUpdateLayout() override {}
    // Null, so a handler that adds or removes timers has to test the pointer. A fake may return
    // the address of a list it owns, and the test can then inspect that list after the message.
    CServerTimerList* OwnServerTimers() override { return nullptr; }
};
