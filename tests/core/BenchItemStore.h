// An item store for the benchmarks, over a host that only records what the store asks of
// it (kept apart from the benchmark's own sources, whose test helpers use the same names).
#pragma once

#include "gamedata/ItemStore.h"

#include <memory>

class CBenchItemStore {
public:
    CBenchItemStore();
    ~CBenchItemStore();
    CItemStore& Store() { return *store_; }

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
    CItemStore* store_ = nullptr;
};
