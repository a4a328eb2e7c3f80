#pragma once
// The quest manager's view of the running client: the own craft and its character
// record, the item store, the field socket, the system-message sink, the game-info cache
// (building NPCs, map names), the main interface's mission timer, its new-mission notice
// and help tip, and the debug trace.
#include "gamedata/QuestManager.h"
#include "world/UnboundHook.h"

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
    int32_t MissionTimerSecondsLeft() override;
    // The city frame's talk panel and mission board.
    bool HasCityFrame() override;
    void ClearMissionBoard() override;
    void AddMissionBoardEntry(const CQuestRecord& quest) override;
    void SetNpcText(const char* text, int missionFlag) override;
    const BuildingNpcInfo* FindBuildingNpcByNpcIndex(uint32_t npcIndex) override;
    const char* MapName(uint16_t mapIndex) override;
    // The main interface's new-mission notice (GameAppHudStatus.cpp).
    bool ShowNextNewMission() override;
    // The help window's new-mission tip (GameAppHelpWindow.cpp).
    void OfferHelpTip(int tip) override;
    void FatalClose(const char* text) override;
    void Trace(const std::string& line) override;

private:
    CGameApp& app_;
    std::string mapName_;   // the last MapName answer
};
