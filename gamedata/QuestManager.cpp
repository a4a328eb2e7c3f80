#include "gamedata/QuestManager.h"

#include "core/LifecycleTrace.h"

CQuestManager* g_pQuestManager = nullptr;

CQuestManager::CQuestManager()
{
    g_pQuestManager = this;
    TraceLifecycle("CQuestManager", "construct");
}

CQuestManager::~CQuestManager()
{
    TraceLifecycle("CQuestManager", "destroy");
    if (g_pQuestManager == this)
        g_pQuestManager = nullptr;
}
