/*
 * Keeps the recording host and the store in one private struct, so the header needs neither the
 * host's type nor its test support.
 */
#include "tests/core/BenchItemStore.h"

#include "tests/gamedata/ItemStoreTestSupport.h"

struct CBenchItemStore::Parts {
    CRecordingStoreHost host;
    // Declared after the host because it is built on it; the reverse order would hand it an
    // unconstructed host.
    CItemStore store{host};
};

CBenchItemStore::CBenchItemStore() : parts_(std::make_unique<Parts>()), store_(&parts_->store) {}

// Defined here because unique_ptr can delete Parts only where the type is complete.
CBenchItemStore::~CBenchItemStore() = default;
