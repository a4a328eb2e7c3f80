/*
 * Lets a test run message handlers against plain data, with no game, window or socket behind them.
 * A test sets the public members, builds a message with MakeMessage and hands it to DispatchField
 * or DispatchIm; the handler then reads its state through the queries and gives its orders through
 * the other calls. Orders end up as text in one list, in the order they came, so a test can
 * compare a whole sequence at once. The two queues stand for the two links, and each can be taken
 * away or marked unconnected.
 */
#pragma once
// A handler host for the tests: every call that reaches a component is written to a log
// as one line ("AddMessage 0xfff6 0 text"), messages sent on either link are kept whole,
// and the state the handlers read is plain members the tests set.
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <vector>
#include "tests/support/HandlerHostDefaults.h"

#include "gamedata/InfoRecords.h"
#include "handlers/HandlerHost.h"
#include "net/QueuedMessage.h"

// The input side of one link. It holds raw pointers, so a memberwise copy, also of a host that
// contains it, would share the same QueuedMessage objects; hand the host around by reference, as
// the dispatch functions below do.
class CFakeQueue : public IMessageQueue
{
public:
    // Needed because the deque's own destructor drops the pointers without deleting what they
    // point to.
    ~CFakeQueue();
    bool IsConnected() const override { return connected; }
    QueuedMessage* Pop() override;
    void Push(const std::vector<uint8_t>& message);

    // Separate from the socket's presence: with this false a handler still gets a queue, but one
    // that answers IsConnected with false.
    bool connected = true;
    std::deque<QueuedMessage*> messages;
};

struct SentMessage
{
    // Tells the two links apart, since the messages of both go into one list, which keeps their
    // order relative to each other.
    bool field;
    uint16_t type;
    std::vector<uint8_t> body;
};

// Builds on CHandlerHostDefaults, so an operation not overridden here keeps the answer that class
// gives. A test that needs one more operation derives again, as the formation tests do for
// OwnFormation. The override on the methods turns a changed interface signature into a compile
// error instead of a silent new overload.
class CFakeHandlerHost : public CHandlerHostDefaults
{
public:
    CFakeHandlerHost();

    // What happened, in order.
    std::vector<std::string> log;
    std::vector<SentMessage> sent;
    std::vector<std::string> Messages() const;   // the AddMessage texts only
    bool Logged(const std::string& line) const;
    std::vector<std::string> LogStartingWith(const std::string& prefix) const;

    // State the handlers read.
    HandlerAppState app;
    // Governs OwnRecord and OwnCraft together: false makes both return null, so a handler cannot
    // meet a record without a craft. The contents of record and craft stay as the test set them.
    bool hasCraft = true;
    CharacterRecord record = {};
    OwnCraftValues craft;
    // Two 32-bit halves, because the interface passes the condition as a low and a high word.
    uint32_t bodyLow = 0, bodyHigh = 0;   // the craft's body condition; SetModelBodyBits applies
    // In the default state 3 the formation messages of the IM link are dropped; a test of those
    // sets another state first, such as 9.
    int gameState = 3;
    int characterMode = 0;
    int inputReady = 1;
    float waitPhase = 0.0f;
    int exitRequested = 0;
    bool hasSplash = false;
    bool hasInterfaceRoot = true;
    bool hasSelectScreen = true;
    bool hasStatusBar = true;
    // The slot answers are fixed values, not worked out from any slot contents, so a test sets
    // them to fit the case it wants.
    int freeSlot = 0;
    int usedSlot = -1;
    int selectedSlot = 0;
    bool mapIsCity = false;
    bool mapLoaderRunning = false;
    std::vector<uint8_t> heldWarpConnect;   // the connect answer held while the map loads
    bool placeStartEffect = false;
    std::vector<int> openSelectBoxes;
    std::vector<int> openBuildingWindows;
    std::map<uint16_t, std::string> mapNames;
    std::map<uint16_t, std::string> mapQuests;   // map -> required quest ("" = map without one)
    std::map<uint16_t, uint16_t> otherUnitKinds; // other characters in the scene
    std::map<uint16_t, uint8_t> otherInfluences;
    std::vector<uint16_t> monsters;
    // An int although unit indices are 16 bits wide, which leaves -1 outside the range of real
    // indices.
    int lockOnTarget = -1;
    bool warModeAvailable = true;
    bool formationFlight = false;
    int questCompletionKind = -1;
    bool partyQuest = false;
    bool equippedItem = false;
    EquippedItemInfo equipped;
    std::string loginTexts[2] = {"pilot", "sample"};
    std::string localAddress = "10.1.2.3";
    CFakeQueue fieldQueue;
    CFakeQueue imQueue;
    // False makes FieldQueue return null, the case of no socket object at all, as opposed to a
    // queue that is there but not connected.
    bool fieldSocketPresent = true;
    bool imSocketPresent = true;
    std::string fatalText;
    int fatalCount = 0;

    // ---- IHandlerHost ----
    HandlerAppState& App() override { return app; }
    int GameState() const override { return gameState; }
    void SetGameState(int state) override;
    int CharacterMode() const override { return characterMode; }
    void SetCharacterMode(int mode) override;
    int InputReady() const override { return inputReady; }
    void SetInputReady(int ready) override;
    void SetWaitPhase(float phase) override;
    int ExitRequested() const override { return exitRequested; }
    void FatalClose(const char* text) override;
    // The inline orders that do nothing but Log change no member. A query made afterwards still
    // gives what the test set, and a test that needs the effect has to set the member itself.
    void KillEffectObjects() override { Log("KillEffectObjects"); }
    void ResetChatInput() override { Log("ResetChatInput"); }
    // The text must not be null, as a std::string cannot be built from a null pointer; an empty
    // text leaves the line ending in a space.
    void SetAdminStatText(const char* text) override { Log("AdminStat " + std::string(text)); }
    bool HasSplash() const override { return hasSplash; }
    // The written name can be shorter than the method's: this one gives "SplashGoOn",
    // SetLoadingStage(2) gives "LoadingStage 2" and ForwardToResupplyWindow(1) gives "Resupply 1".
    // Expected lines must follow the text in the Log call.
    void SetSplashGoOn() override { Log("SplashGoOn"); }
    // n must be 0 or 1, the two entries of loginTexts. The pointer belongs to that string and
    // holds until the test changes it.
    const char* LoginText(int n) const override { return loginTexts[n].c_str(); }
    // The reference to an array makes the compiler check the size: 16 characters hold the longest
    // dotted IPv4 address, 15 characters, and its terminator.
    bool LocalAddress(char (&out)[16]) override;
    void SetLastReportedPosition(const float (&p)[3]) override;
    void ZeroFrameAccumulators() override { Log("ZeroFrameAccumulators"); }
    void EvictManagedResources() override { Log("EvictManagedResources"); }

    IMessageQueue* FieldQueue() override { return fieldSocketPresent ? &fieldQueue : nullptr; }
    IMessageQueue* ImQueue() override { return imSocketPresent ? &imQueue : nullptr; }
    bool SendField(uint16_t type, const void* body, int length) override;
    bool SendIm(uint16_t type, const void* body, int length) override;
    void CloseFieldSocket() override;
    void CloseImSocket() override;

    void AddMessage(const char* text, uint32_t colour, int kind) override;
    // False for every kind, even after AddBox, so a handler that first asks whether its box is
    // already open goes on as if none were.
    bool IsBoxOpen(int) const override { return false; }
    void AddBox(const char* text, int kind) override;
    bool HasSelectScreen() const override { return hasSelectScreen; }
    bool IsSelectBoxOpen(int kind) const override;
    void AddSelectBox(const char* text, int kind) override;
    void ShowDialogBoxError(const char* text, const char* title) override;

    bool HasInterfaceRoot() const override { return hasInterfaceRoot; }
    void SetSlotSummary(int slot, const CharacterSummary& summary) override;
    void SetCharacterInfo(const CharacterRecord& record) override;
    int FindFreeSlot() const override { return freeSlot; }
    int FindUsedSlot() const override { return usedSlot; }
    // Not tied to SelectSlot, which just logs: after SelectSlot(2) this still returns the test's
    // selectedSlot, 0 by default.
    int GetSelectedSlot() const override { return selectedSlot; }
    void ClearSlot(int slot) override { Log("ClearSlot " + std::to_string(slot)); }
    void SelectSlot(int slot) override { Log("SelectSlot " + std::to_string(slot)); }
    void ReloadAfterGameEnd() override { Log("ReloadAfterGameEnd"); }
    void RestoreSelectScreen() override { Log("RestoreSelectScreen"); }
    void InvalidateSelectScreen() override { Log("InvalidateSelectScreen"); }
    void SetSelectSceneMode(int mode) override { Log("SelectSceneMode " + std::to_string(mode)); }
    void ClearSelectSceneBuilt() override { Log("ClearSelectSceneBuilt"); }
    void SetCreateNameState(int state) override { Log("CreateNameState " + std::to_string(state)); }
    void ClearCreateRequestPending() override { Log("ClearCreateRequestPending"); }
    void SetLoadingStage(int stage) override { Log("LoadingStage " + std::to_string(stage)); }
    void SetLoadingMapNameFlag() override { Log("LoadingMapNameFlag"); }
    void ReleaseLoadingScreen() override { Log("ReleaseLoadingScreen"); }
    void InitLoadingScreen() override { Log("InitLoadingScreen"); }
    void StartMapLoaderForOwnMap() override;

    void CreateInGameInterface() override { Log("CreateInGameInterface"); }
    void DeleteInGameInterface() override { Log("DeleteInGameInterface"); }
    void LoadCharacterEnv() override { Log("LoadCharacterEnv"); }
    bool HasStatusBar() const override { return hasStatusBar; }
    void StatusSetGauge(int gauge, float current, float maximum) override;
    void StatusSetExperience(float percent) override;
    void StatusUpdateAllGauges() override { Log("StatusUpdateAllGauges"); }
    void StatusShowInternetCafe() override { Log("StatusShowInternetCafe"); }
    // Bit masks are written in decimal here: bits 0x10 give "StatusIconSet 16".
    void StatusIconSet(uint32_t bits) override { Log("StatusIconSet " + std::to_string(bits)); }
    void StatusIconClear(uint32_t bits) override { Log("StatusIconClear " + std::to_string(bits)); }
    void ShowHelpTipOfStats(int increase) override { Log("HelpTipOfStats " + std::to_string(increase)); }
    void ShowHelpTip(int tip, int x, int y) override;
    void ShowHelpWindow(int shown) override { Log("ShowHelpWindow " + std::to_string(shown)); }
    void ResetSignBoard() override { Log("ResetSignBoard"); }
    void ShowNoticeImage(int n) override { Log("NoticeImage " + std::to_string(n)); }
    const char* GetMapName(uint16_t map) const override;
    void AddBattleCountdown(int kind, float seconds, int alpha) override;
    void CloseBazaar(int n) override { Log("CloseBazaar " + std::to_string(n)); }
    void RefreshVisitedBazaar() override { Log("RefreshVisitedBazaar"); }
    void ShowFormationPage() override { Log("ShowFormationPage"); }
    void MissionWindowOnGameStart() override { Log("MissionWindowOnGameStart"); }
    void MissionOfferForMap(uint16_t map) override { Log("MissionOfferForMap " + std::to_string(map)); }

    void ForwardToResupplyWindow(int rising) override { Log("Resupply " + std::to_string(rising)); }
    void MarkBuildingsForLevel(int level) override { Log("MarkBuildings " + std::to_string(level)); }
    void CityBuildingAction(int action) override { Log("BuildingAction " + std::to_string(action)); }
    bool IsBuildingWindowOpen(int kind) const override;
    void LaboratoryReturnItems(int kind) override { Log("LaboratoryReturnItems " + std::to_string(kind)); }
    void WarehouseRequestItems() override { Log("WarehouseRequestItems"); }
    void RequestBuildingList(uint16_t map, uint16_t channel) override;

    // Points to the host's own member, so what a handler writes through it can be read back from
    // record after the dispatch.
    CharacterRecord* OwnRecord() override { return hasCraft ? &record : nullptr; }
    void ForceLogOff() override { Log("ForceLogOff"); }
    OwnCraftValues* OwnCraft() override { return hasCraft ? &craft : nullptr; }
    void GetBodyCondition(uint32_t* low, uint32_t* high) const override;
    void SetModelBodyBits(uint32_t low, uint32_t high, int set) override;
    void OwnBodyConditionChanged(uint32_t low, uint32_t high) override;
    void OnShotDown() override { Log("OnShotDown"); }
    void UpdateDamageLevel() override { Log("UpdateDamageLevel"); }
    int LockOnTarget() const override { return lockOnTarget; }
    void ClearLockOnTarget() override;
    void ReleaseLockOn() override;
    void CancelKind3Skills() override { Log("CancelKind3Skills"); }
    void CancelSkillByError(int32_t p) override { Log("CancelSkillByError " + std::to_string(p)); }
    void ShowGearEffect(int target, int index, int effect) override;
    void ShowSupportItemEffect(uint32_t item) override { Log("SupportItemEffect " + std::to_string(item)); }
    void PlaySound(int sound, int atCraft) override;
    void CameraShake() override { Log("CameraShake"); }
    void EnterWorldObjects() override { Log("EnterWorldObjects"); }
    void PlaceCraft(const float (&p)[3]) override;
    void ResetCraftForMap() override { Log("ResetCraftForMap"); }
    // Logs before it answers, so the attempt shows in the log whichever result the test chose.
    bool PlaceStartEffect() override { Log("PlaceStartEffect"); return placeStartEffect; }
    void ApplyMapFog(uint16_t map, int set) override;
    bool MapIsCity() const override { return mapIsCity; }
    bool MapLoaderRunning() const override { return mapLoaderRunning; }
    // Copies length bytes, so the held answer outlives the buffer it came in. There is room for
    // one: a second call replaces the first. With length 0 the line is still logged, but nothing
    // counts as held afterwards, because an empty vector is the mark for that.
    void HoldWarpConnect(const uint8_t* body, int length) override
    {
        heldWarpConnect.assign(body, body + length);
        Log("HoldWarpConnect");
    }
    // Hands the held bytes out once. The first call after a hold returns true and a repeat returns
    // false; on false the caller's vector is left as it was. Nothing is logged in either case.
    bool TakeHeldWarpConnect(std::vector<uint8_t>* body) override
    {
        if (heldWarpConnect.empty())
            return false;
        // The swap moves the bytes without copying them, but puts the caller's old contents into
        // heldWarpConnect. The clear after it is therefore needed: with 3 old bytes in the
        // caller's vector, the next call would otherwise return those 3 as a held answer.
        body->swap(heldWarpConnect);
        heldWarpConnect.clear();
        return true;
    }
    void SetWeather(int code, int changed) override;
    void SetupLights() override { Log("SetupLights"); }
    void SetCityWarFlag(int flag) override { Log("CityWarFlag " + std::to_string(flag)); }
    void ResetAim() override { Log("ResetAim"); }
    void OfferReturnToCity() override { Log("OfferReturnToCity"); }
    void ClearCraftEffects() override { Log("ClearCraftEffects"); }
    bool IsFormationFlight() const override { return formationFlight; }
    // Does not reset formationFlight, so IsFormationFlight goes on returning true after this call
    // if the test had set it.
    void LeaveFormationFlight() override { Log("LeaveFormationFlight"); }
    void SendFormationCancel() override { Log("SendFormationCancel"); }
    bool WarModeAvailable() const override { return warModeAvailable; }
    void SetWarMode(int on) override { Log("WarMode " + std::to_string(on)); }
    // The units, items and shots a test has put into the members stay there; the line in the log
    // is the one trace of the call.
    void TearDownWorld() override { Log("TearDownWorld"); }
    void RecreateCraft() override { Log("RecreateCraft"); }

    bool HasOtherCharacter(uint16_t index) const override;
    bool HasMonster(uint16_t index) const override;
    void OtherBodyConditionChanged(uint16_t index, uint32_t low, uint32_t high) override;
    void MonsterBodyConditionChanged(uint16_t index, uint32_t low, uint32_t high) override;
    uint16_t OtherUnitKind(uint16_t index) const override;
    void SetOtherUnitKind(uint16_t index, uint16_t kind) override;
    void ListOtherCharacters(std::vector<uint16_t>* out) const override;
    uint8_t OtherInfluence(uint16_t index) const override;
    void SetOtherInfluence(uint16_t index, uint8_t influence) override;
    void SetEnemyFlag(uint16_t index, int enemy) override;
    void UpdateRelation(uint16_t index) override { Log("UpdateRelation " + std::to_string(index)); }
    void RemoveOtherCharacter(uint16_t index) override;
    void RemoveMonster(uint16_t index) override;
    // Compared as int, so the default -1 matches no index: 0xffff widens to 65535, not to -1.
    // Compared as 16-bit values the two would be equal.
    bool VisitingBazaarOf(uint16_t index) const override { return int(index) == visitedBazaar; }
    int visitedBazaar = -1;

    // A straight line that is easy to check by hand: level 12 gives 12000 and level 13 gives
    // 13000, so one level spans 1000 points.
    double ExperienceForLevel(int level) const override { return level * 1000.0; }
    bool InfluenceMatches(uint32_t a, uint32_t b, int mode) const override;
    bool CopyInfluenceName(char* out, int size, uint32_t influence) const override;
    int CurrentQuestCompletionKind(int* quest, bool* party) const override;
    void RequestQuestSuccessCheck(int quest) override { Log("QuestSuccessCheck " + std::to_string(quest)); }
    void RebuildNewQuestList() override { Log("RebuildNewQuestList"); }
    void ClearQuestProgress() override { Log("ClearQuestProgress"); }
    bool EquippedItemAt(int position, EquippedItemInfo* out) const override;
    int MapRequiredQuestName(uint16_t map, char* out, int size) const override;

    void StartVoiceProgram() override { Log("StartVoiceProgram"); }
    void SendVoiceCommand(int command, const void* data, int length) override;
    void OnTutorialMonsterDead(uint16_t index) override { Log("TutorialMonsterDead " + std::to_string(index)); }

    // ---- Battle objects and field items: units by index with their dummy counts, the
    // scene's field items and drop objects, item records; every order is logged ----
    std::map<uint16_t, int> dummyCounts;   // units in the scene (own, characters, monsters)
    std::vector<uint32_t> fieldItems;
    std::map<uint32_t, ItemInfo> itemRecords;
    bool hasSecondaryWeapon = true;
    // The key decides, not the count: a unit entered with 0 dummies exists. Asking through count()
    // adds no entry, which operator[] would do.
    bool UnitExists(uint16_t index) const override { return dummyCounts.count(index) != 0; }
    bool AddUnitDummy(uint16_t index, const uint8_t* body, int length) override;
    bool RemoveUnitDummy(uint16_t index, uint32_t dummyIndex) override;
    int UnitDummyCount(uint16_t index) const override;
    bool HasFieldItem(uint32_t unique) const override;
    void AddDroppedItem(const uint8_t* body, int length) override;
    void AddFixerItem(uint16_t owner, uint16_t anchor, const uint8_t* body, int length) override;
    void HideFieldItem(uint32_t unique) override;
    void ExplodeFieldItem(uint32_t unique) override { Log("ExplodeFieldItem " + std::to_string(unique)); }
    void RemoveFixerBonus(uint32_t unique) override { Log("RemoveFixerBonus " + std::to_string(unique)); }
    bool HandFieldItemTo(uint32_t unique, uint16_t picker) override;
    // The body is not looked at. The log shows its length alone, so a test learns that a record of
    // the expected size arrived, not what was in it; the same holds for AddStoreItem and the two
    // reload calls.
    void AddShownDropObject(const uint8_t*, int length) override { Log("AddShownDropObject " + std::to_string(length)); }
    void RemoveDropObject(uint32_t unique) override { Log("RemoveDropObject " + std::to_string(unique)); }
    const ItemInfo* ItemRecord(uint32_t number) override;
    void AddStoreItem(const uint8_t*, int length) override { Log("AddStoreItem " + std::to_string(length)); }
    void RefreshItemWindows() override { Log("RefreshItemWindows"); }
    void SetUnitMountCondition(uint16_t index, uint32_t low, uint32_t high, int first) override;
    void SetOtherShieldFlag(uint16_t index, int on) override;
    void AddOwnDesiredParameter(uint8_t code, float value) override;
    void RemoveOwnDesiredParameter(uint8_t code, float value) override;
    bool OwnHasSecondaryWeapon() const override { return hasSecondaryWeapon; }
    // Logged whatever hasSecondaryWeapon says, so a line here shows that the handler itself
    // decided to make the call.
    void SetOwnSecondaryWeaponOn(int on) override { Log("SecondaryWeaponOn " + std::to_string(on)); }
    void OwnPrimaryReloaded(const uint8_t*, int length) override { Log("PrimaryReloaded " + std::to_string(length)); }
    void OwnSecondaryReloaded(const uint8_t*, int length) override { Log("SecondaryReloaded " + std::to_string(length)); }
    void SetOwnDecoySkillsState(int state, int value) override;
    // Index 120 with the velocity 1.5, 0, -20 gives "WeaponVelocity 120 1.5 0 -20". The %g format
    // drops trailing zeros and keeps six significant digits, so 1234567 appears as 1.23457e+06.
    void SetUnitWeaponVelocity(uint16_t index, const float (&v)[3]) override
    {
        // Room to spare: 15 characters of name and space, up to 5 for the index and up to 13 for
        // each number with its space make 59, plus the terminator.
        char text[96];
        // The casts make the variadic arguments match the format: without one the 16-bit index
        // would be passed as int, where %u wants unsigned.
        std::snprintf(text, sizeof text, "WeaponVelocity %u %g %g %g", unsigned(index), double(v[0]), double(v[1]),
                      double(v[2]));
        Log(text);
    }

    // Battle results: the scene's units by client index, and its shot objects (kind 5 and 6
    // missiles, 29 bullets, 8 mines) with what the answers set on them.
    struct FakeShot
    {
        int kind = 5;
        uint16_t attacker = 0;
        // MarkShotEvaded and MarkShotHit name a shot by attacker and serial together, so a test
        // that enters a shot has to set both. Mines are named by a number instead.
        uint16_t serial = 0;
        uint32_t mineNumber = 0;
        int state = 0;
        int evaded = 0;
        float position[3] = {};
    };
    // A list of its own beside dummyCounts, which is what UnitExists reads. Entering a unit in one
    // does not enter it in the other.
    std::vector<uint16_t> sceneUnits;
    std::vector<FakeShot> sceneShots;
    bool hasShotList = true;
    bool UnitBattleAttack(uint16_t attacker, const uint8_t* body, int length) override;
    bool MarkShotEvaded(uint16_t attacker, uint16_t serial) override;
    bool MarkShotHit(uint16_t attacker, uint16_t serial, float (&position)[3]) override;
    bool MonsterHitReaction(uint16_t monster, const float (&from)[3]) override;
    bool AddDroppedMine(const MineDropBody& body) override;
    void SetOwnMountCondition(uint32_t low, uint32_t high, int first) override;
    bool StartMineAttack(const MineAttackBody& body) override;
    bool ExplodeMine(uint32_t number) override;
    void SetBulletCount(int secondary, int count) override;
    void AddMine(uint32_t number) override { Log("AddMine " + std::to_string(number)); }
    void AddDamage(uint16_t index, uint16_t amount, uint8_t kind) override;

    // Appends at the end, which is what keeps the order of the calls. It is not const, so the
    // const queries cannot leave a line. Being public, it also serves hosts derived from this one.
    void Log(const std::string& line) { log.push_back(line); }
};

// A message as the socket queues it: [u16 type][body].
std::vector<uint8_t> MakeMessage(uint16_t type, const void* body, size_t length);
// For bodies of a fixed layout: the object's bytes are taken as they lie in memory, padding
// included. T must therefore be a plain struct; a std::vector passed here would give the bytes of
// the vector object, not its elements. Bodies of variable length go through the overload with a
// pointer and a length.
template <class T>
std::vector<uint8_t> MakeMessage(uint16_t type, const T& body)
{
    // body is a reference, and sizeof gives the size of the object it refers to, not that of a
    // pointer.
    return MakeMessage(type, &body, sizeof body);
}
// Runs one message through the link's dispatcher.
void DispatchField(CFakeHandlerHost& host, const std::vector<uint8_t>& message);
void DispatchIm(CFakeHandlerHost& host, const std::vector<uint8_t>& message);
std::string Hex(uint32_t value);
