#pragma once
// The effect definitions and their shared device objects. So far it opens the
// object-info archive (the body-condition effect lists); the effect definitions come
// with the effects.
#include "world/LifecycleNode.h"

#include <memory>

class CGameData;
class CGameDataEntry;

class CEffectManager : public CLifecycleNode {
public:
    CEffectManager();
    ~CEffectManager() override;

    // Opens and reads the archives whole, then passes the step on.
    int32_t InitDeviceObjects() override;

    // Reads the object-info archive from that path (tests and tools use other paths than
    // the client's); false when it cannot be read.
    bool LoadObjectInfo(const char* path);
    // The object-info entry whose name matches the first 8 characters of `name` ("%08d"
    // numbers; "06400125.eff" finds "06400125"), the first in name order; null when the
    // archive or the entry is missing.
    CGameDataEntry* FindObjectInfoEntry(const char* name);

private:
    std::unique_ptr<CGameData> objectInfo_;
};

extern CEffectManager* g_pEffectManager;
