/*
 * Keeps one balloon node per unit in a map that owns the nodes. The unit pointer serves only as a
 * key and is not dereferenced here.
 */
#include "core/services/UnitChatBalloons.h"

CNodeBase* CUnitChatBalloons::NodeOf(const void* unit)
{
    std::unique_ptr<CNodeBase>& node = nodes_[unit];
    if (!node)
        node = std::make_unique<CNodeBase>();
    return node.get();
}

CNodeBase* CUnitChatBalloons::Find(const void* unit) const
{
    const auto found = nodes_.find(unit);
    return found != nodes_.end() ? found->second.get() : nullptr;
}

void CUnitChatBalloons::Tick(const std::function<bool(const void* unit)>& present)
{
    for (auto it = nodes_.begin(); it != nodes_.end();) {
        // An empty callback counts every unit as gone, so the table ends up empty.
        if (!present || !present(it->first)) {
            it->second->DeleteDeviceObjects();
            // Erasing destroys the node, hence the device release before it; the returned iterator
            // replaces the ++it.
            it = nodes_.erase(it);
            continue;
        }
        it->second->Tick();
        ++it;
    }
}

void CUnitChatBalloons::RestoreDeviceObjects()
{
    for (auto& entry : nodes_)
        entry.second->RestoreDeviceObjects();
}

void CUnitChatBalloons::InvalidateDeviceObjects()
{
    for (auto& entry : nodes_)
        entry.second->InvalidateDeviceObjects();
}
