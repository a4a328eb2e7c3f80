#pragma once
// Every mission (quest) definition of the client, read at start-up from the quest script
// archive, and the player's progress as the field server reports it. From both it answers
// which missions an NPC offers or completes, which are newly available, whether a quest
// is in progress or completed, and it sends the start and success requests. The server
// decides; the client only filters what it shows and asks. What it reads of the rest of
// the client comes through CQuestManagerHost. Portable: no Windows header.
#include "gamedata/QuestRecord.h"
#include "gamedata/QuestScriptParser.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct BuildingNpcInfo;

class CQuestManagerHost {
public:
    virtual ~CQuestManagerHost() = default;

    virtual uint16_t OwnUnitKind() = 0;
    virtual int32_t OwnLevel() = 0;
    // attack, defense, fuel, soul, shield, dodge parts.
    virtual void OwnStats(int32_t (&stats)[6]) = 0;
    virtual void OwnPosition(float& x, float& y, float& z) = 0;
    virtual uint32_t CountOfItemNumber(uint32_t itemNumber) = 0;
    virtual void WriteFieldMessage(uint16_t type, const void* body, size_t length) = 0;
    virtual void AddSystemMessage(const char* text, uint32_t colour, int lineKind) = 0;
    virtual int32_t MissionTimerSecondsLeft() = 0;
    // The city frame: its mission board and NPC text; false when no city frame exists.
    virtual bool HasCityFrame() = 0;
    virtual void ClearMissionBoard() = 0;
    virtual void AddMissionBoardEntry(const CQuestRecord& quest) = 0;
    virtual void SetNpcText(const char* text, int flag) = 0;
    virtual const BuildingNpcInfo* FindBuildingNpcByNpcIndex(uint32_t npcIndex) = 0;
    virtual const char* MapName(uint16_t mapIndex) = 0;
    // The main interface's new-mission notice shows its next entry; true when it did.
    virtual bool ShowNextNewMission() = 0;
    virtual void OfferHelpTip(int tip) = 0;
    virtual void FatalClose(const char* text) = 0;
    virtual void Trace(const std::string& line) = 0;
};

// The server's progress record; the client reads the quest number and the state.
struct QuestProgress {
    uint32_t questNumber = 0;
    uint8_t state = 0;  // 1 in progress, 2 completed
    std::vector<uint8_t> record;
};

struct QuestMonsterCount {
    int32_t questNumber;
    int32_t count;
    int32_t monsterNumber;
};
static_assert(sizeof(QuestMonsterCount) == 12, "QuestMonsterCount size");

#pragma pack(push, 1)
struct NewQuestEntry {
    uint32_t questNumber;
    char npcName[60];
    char mapName[60];
    char questName[60];
    char buildingName[60];
    uint32_t npcIndex;
};
#pragma pack(pop)
static_assert(sizeof(NewQuestEntry) == 248, "NewQuestEntry size");

class CQuestManager {
public:
    static constexpr const char* kArchivePath = ".\\Res-Tex\\quest.tex";
    static constexpr const char* kKeyName = "QuestPassword";

    // Loads the quest table from kArchivePath with the key of keys.ini.
    explicit CQuestManager(CQuestManagerHost* host = nullptr);
    // Loads from the given archive and key (tests and tools).
    CQuestManager(CQuestManagerHost* host, const std::string& archivePath, const std::string& key);
    virtual ~CQuestManager();
    CQuestManager(const CQuestManager&) = delete;
    CQuestManager& operator=(const CQuestManager&) = delete;

    // Parses the head and then every entry in archive order; an entry that fails is
    // traced with its name and the next one follows. Returns the entries that failed.
    int LoadEntries(const std::vector<std::pair<std::string, std::vector<char>>>& entries);

    const CQuestRecord* FindQuest(int32_t number) const;
    const QuestProgress* FindProgress(int32_t number) const;
    bool IsInProgress(int32_t number) const;
    bool IsCompleted(int32_t number) const;
    // T_FC_QUEST_REQUEST_START_RESULT, ..._SUCCESS_RESULT, T_FC_QUEST_PUT_ALL_QUEST
    // records; false for a record shorter than its quest number and state.
    bool SetProgress(const uint8_t* record, size_t length);
    void RemoveProgress(int32_t number);
    void ClearProgress();
    // T_FC_QUEST_UPDATE_MONSTER_COUNT: the entry of that quest and monster, or a new one.
    void UpdateMonsterCount(int32_t questNumber, int32_t monsterNumber, int32_t count);
    // The game entry's list: appended as it comes, duplicates kept.
    void AppendMonsterCount(int32_t questNumber, int32_t monsterNumber, int32_t count);
    void RemoveMonsterCounts(int32_t questNumber);
    const CQuestRecord* CurrentQuest() const;
    // The quest number (table key) of CurrentQuest, or 0.
    int32_t CurrentQuestNumber() const;
    const CQuestRecord* FindQuestByStartAreaMap(int32_t map) const;
    const CQuestRecord* FindQuestByMeetAreaMap(int32_t map) const;
    const CQuestRecord* FindChainStartQuest(uint8_t influenceMask) const;
    std::vector<const CQuestRecord*> CollectQuestsByInfluence(uint32_t mask) const;
    bool CanStartQuest(const CQuestRecord& quest);
    bool CanCompleteAtNpc(const CQuestRecord& quest, int32_t npcIndex);
    void BuildNpcQuestList(int32_t npcIndex);
    void RebuildNewQuestList();
    void RequestStart(int32_t number, uint8_t byte1, uint8_t byte2, const char* coupon);
    void RequestSuccess(int32_t number, uint32_t value);
    void RequestSuccessCheck(int32_t number, uint32_t value);
    void ShowQuestResult(bool success, int32_t number);

    const QuestTable& Quests() const { return quests; }
    const std::vector<QuestMonsterCount>& MonsterCounts() const { return monsterCounts; }
    const std::vector<std::unique_ptr<NewQuestEntry>>& NewQuests() const { return newQuests; }
    int32_t InProgressCount() const { return inProgress; }
    // The progress records in quest-number order (the training sweep walks them), and a
    // state the client sets itself (2: completed on the client).
    const std::map<int32_t, std::unique_ptr<QuestProgress>>& Progress() const { return progress; }
    void SetProgressState(int32_t number, uint8_t state);

private:
    void Load(const std::string& archivePath, const std::string& key);
    bool PassesUnitLevelAndStats(const CQuestRecord& quest);
    bool RequiredQuestsDone(const CQuestRecord& quest) const;
    // The table number of a definition held by the table; false for any other record.
    bool NumberOf(const CQuestRecord& quest, int32_t* number) const;
    // CanStartQuest and CanCompleteAtNpc for a definition whose table number is known
    // (inTable false: a record outside the table, never in progress).
    bool CanStartNumbered(bool inTable, int32_t number, const CQuestRecord& quest);
    bool CanCompleteNumbered(bool inTable, int32_t number, const CQuestRecord& quest, int32_t npcIndex);
    void SendSuccess(uint16_t type, int32_t number, uint32_t value);

    CQuestManagerHost* host;
    std::vector<std::unique_ptr<NewQuestEntry>> newQuests;
    std::vector<QuestMonsterCount> monsterCounts;
    QuestTable quests;
    std::map<int32_t, std::unique_ptr<QuestProgress>> progress;
    int32_t inProgress = 0;
};

extern CQuestManager* g_pQuestManager;
