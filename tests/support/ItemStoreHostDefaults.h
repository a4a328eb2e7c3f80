#pragma once
// Plain answers for every operation of the item store's host (CItemStoreHost), for the
// tests' fakes. The interface itself has no defaults, so that the client's host must
// implement each operation; a fake derives from this base and overrides what its test
// watches.
#include "gamedata/ItemStoreHost.h"

class CItemStoreHostDefaults : public CItemStoreHost {
public:
    int32_t CheckQuestCompletion() override { return 0; }
    void ShowQuestCompleteNotice() override {}
};
