#pragma once
// The player's quests in progress and finished. Holds no quest yet: the quest table comes
// with the game-data work.

class CQuestManager {
public:
    CQuestManager();
    ~CQuestManager();
    CQuestManager(const CQuestManager&) = delete;
    CQuestManager& operator=(const CQuestManager&) = delete;
};

extern CQuestManager* g_pQuestManager;
