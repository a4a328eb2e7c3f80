#include "world/EffectManager.h"

#include "core/GameData.h"

#include <cstring>

CEffectManager* g_pEffectManager = nullptr;

namespace {
const char kObjectInfoPath[] = ".\\Res-Eff\\objectInfo.inf";
}

CEffectManager::CEffectManager() : CLifecycleNode("CEffectManager")
{
    g_pEffectManager = this;
}

CEffectManager::~CEffectManager()
{
    if (g_pEffectManager == this)
        g_pEffectManager = nullptr;
}

int32_t CEffectManager::InitDeviceObjects()
{
    // A missing archive leaves the lists empty: every set then fails to load and its
    // owner carries on without effects.
    LoadObjectInfo(kObjectInfoPath);
    return CLifecycleNode::InitDeviceObjects();
}

bool CEffectManager::LoadObjectInfo(const char* path)
{
    std::unique_ptr<CGameData> archive(new CGameData);
    if (!archive->SetFile(path, 0, nullptr, 0, 1)) {
        objectInfo_.reset();
        return false;
    }
    objectInfo_ = std::move(archive);
    return true;
}

CGameDataEntry* CEffectManager::FindObjectInfoEntry(const char* name)
{
    if (!objectInfo_ || name == nullptr)
        return nullptr;
    char wanted[9] = {};
    std::strncpy(wanted, name, 8);
    // An entry named by exactly the eight characters is the first of its prefix in name
    // order; only a longer name needs the walk.
    if (CGameDataEntry* exact = objectInfo_->Find(wanted))
        return exact;
    for (CGameDataEntry* e = objectInfo_->GetFirstEntry(); e != nullptr; e = objectInfo_->GetNextEntry())
        if (std::strncmp(e->name, wanted, 8) == 0)
            return e;
    return nullptr;
}
