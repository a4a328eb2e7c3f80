#pragma once
// The chat balloons of the other characters and monsters: one balloon node per unit, whose
// children are the unit's balloons, newest first (the first live one is drawn over the
// unit). The table ticks the nodes of the units still in the scene every frame (which ages
// the balloons and deletes the dead ones) and forgets a unit that left with its balloons;
// the device steps reach every node. Portable.
#include "world/NodeBase.h"

#include <functional>
#include <map>
#include <memory>

class CUnitChatBalloons {
public:
    // The unit's node, made on first use.
    CNodeBase* NodeOf(const void* unit);
    // The unit's node, or null when it has none.
    CNodeBase* Find(const void* unit) const;
    // Forgets the units `present` denies, then ticks the others' nodes.
    void Tick(const std::function<bool(const void* unit)>& present);
    void RestoreDeviceObjects();
    void InvalidateDeviceObjects();
    void Clear() { nodes_.clear(); }
    size_t Size() const { return nodes_.size(); }

private:
    std::map<const void*, std::unique_ptr<CNodeBase>> nodes_;
};
