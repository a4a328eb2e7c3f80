#pragma once
// The quest manager's view of the running client: the own craft, the item store, the
// field socket, the system-message sink and the debug trace. The city frame, the main
// interface and the mission timer do not exist yet, so their parts answer "none".
#include "gamedata/QuestManager.h"

class CGameApp;

class CAppQuestManagerHost : public CQuestManagerHost {
public:
    explicit CAppQuestManagerHost(CGameApp& app);

    uint16_t OwnUnitKind() override;
    int32_t OwnLevel() override;
    void OwnStats(int32_t (&stats)[6]) override;
    void OwnPosition(float& x, float& y, float& z) override;
    uint32_t CountOfItemNumber(uint32_t itemNumber) override;
    void WriteFieldMessage(uint16_t type, const void* body, size_t length) override;
    void AddSystemMessage(const char* text, uint32_t colour, int lineKind) override;
    int32_t MissionTimerSecondsLeft() override { return 0; }
    bool HasCityFrame() override { return false; }
    void ClearMissionBoard() override {}
    void AddMissionBoardEntry(const CQuestRecord&) override {}
    void SetNpcText(const char*, int) override {}
    const BuildingNpcInfo* FindBuildingNpcByNpcIndex(uint32_t) override { return nullptr; }
    const char* MapName(uint16_t) override { return ""; }
    bool ShowNextNewMission() override { return false; }
    void OfferHelpTip(int) override {}
    void FatalClose(const char* text) override;
    void Trace(const std::string& line) override;

private:
    CGameApp& app_;
};
