#pragma once
// Quest tables written by tests and benchmarks: a quest manager host that answers with a
// fixed own character and sends nothing, the script text of one generated quest, and the
// loading of a table and of progress records into a CQuestManager.
#include "gamedata/QuestManager.h"

#include <cstdint>
#include <string>
#include <vector>

// The own character as the quest manager asks for it; traces are kept for the tests that
// read what the loader reported.
class CQuietQuestHost : public CQuestManagerHost {
public:
    int32_t level = 1;
    int32_t stat = 0;   // every one of the six stat parts
    std::vector<std::string> traces;

    uint16_t OwnUnitKind() override { return 1; }
    int32_t OwnLevel() override { return level; }
    void OwnStats(int32_t (&out)[6]) override;
    void OwnPosition(float& x, float& y, float& z) override { x = y = z = 0.0f; }
    uint32_t CountOfItemNumber(uint32_t) override { return 0; }
    void WriteFieldMessage(uint16_t, const void*, size_t) override {}
    void AddSystemMessage(const char*, uint32_t, int) override {}
    int32_t MissionTimerSecondsLeft() override { return 0; }
    bool HasCityFrame() override { return false; }
    void ClearMissionBoard() override {}
    void AddMissionBoardEntry(const CQuestRecord&) override {}
    void SetNpcText(const char*, int) override {}
    const BuildingNpcInfo* FindBuildingNpcByNpcIndex(uint32_t) override { return nullptr; }
    const char* MapName(uint16_t) override { return ""; }
    bool ShowNextNewMission() override { return false; }
    void OfferHelpTip(int) override {}
    void FatalClose(const char*) override {}
    void Trace(const std::string& line) override { traces.push_back(line); }
};

// One quest block of the script language. The block bodies are statements as the script
// writes them (each ending in ';'); an empty body leaves its block out.
struct GeneratedQuest {
    int32_t number = 0;
    std::string name;
    int kind = 0;
    int32_t next = 0;          // NEXT_QUEST_INDEX, left out when 0
    std::string basic;         // further BASIC_INFO statements
    std::string startReq;      // START_REQ statements
    std::string completionReq; // COMPLETION_REQ statements
    std::string completionAction;   // COMPLETION_ACTION statements

    std::string Text() const;
};

// Loads the head and one entry of quest blocks as the archive's entries would be.
void LoadQuestTable(CQuestManager& quests, const std::string& head, const std::string& table);

// Stores the 40-byte progress record of a quest with that state (1 in progress, 2 done).
void SetQuestState(CQuestManager& quests, uint32_t quest, uint8_t state);
