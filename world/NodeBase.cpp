/*
 * Runs a tree of nodes in which each holder owns its children and calls them in list order. The
 * device steps and Render only walk the list, while Tick also removes dead children. A derived
 * class that overrides one of these must call the base method for its children to be reached.
 */
#include "world/NodeBase.h"

CNodeBase::CNodeBase()
    : prev(nullptr), next(nullptr), firstChild(nullptr), parent(nullptr), alive(1), objectType(0)
{
}

CNodeBase::CNodeBase(CNodeBase* owner)
    : prev(nullptr), next(nullptr), firstChild(nullptr), parent(owner), alive(1), objectType(0)
{
}

CNodeBase::~CNodeBase()
{
    CNodeBase* child = firstChild;
    while (child) {
        CNodeBase* following = child->next;
        delete child;
        child = following;
    }
}

int32_t CNodeBase::InitDeviceObjects()
{
    for (CNodeBase* child = firstChild; child; child = child->next)
        child->InitDeviceObjects();
    return 0;
}

int32_t CNodeBase::RestoreDeviceObjects()
{
    for (CNodeBase* child = firstChild; child; child = child->next)
        child->RestoreDeviceObjects();
    return 0;
}

int32_t CNodeBase::InvalidateDeviceObjects()
{
    for (CNodeBase* child = firstChild; child; child = child->next)
        child->InvalidateDeviceObjects();
    return 0;
}

int32_t CNodeBase::DeleteDeviceObjects()
{
    for (CNodeBase* child = firstChild; child; child = child->next)
        child->DeleteDeviceObjects();
    return 0;
}

void CNodeBase::Render()
{
    // Children that have died are still drawn until the next Tick removes them.
    for (CNodeBase* child = firstChild; child; child = child->next)
        child->Render();
}

void CNodeBase::Tick()
{
    CNodeBase* child = firstChild;
    while (child) {
        if (child->alive)
            child->Tick();
        // Read the link only after the tick: it may have changed the nodes that follow.
        CNodeBase* following = child->next;
        if (!child->alive) {
            // The destructor leaves the holder's list alone, so unlinking must come first.
            Unlink(child);
            delete child;
        }
        child = following;
    }
}

CNodeBase* CNodeBase::AddChild(CNodeBase* child)
{
    if (!child->alive) {
        delete child;
        return nullptr;
    }
    CNodeBase* oldHead = firstChild;
    firstChild = child;
    if (oldHead) {
        // A new head keeps its null prev from construction, which Unlink relies on to recognise
        // it.
        child->next = oldHead;
        oldHead->prev = child;
    }
    return child;
}

void CNodeBase::RemoveChild(CNodeBase* child)
{
    for (CNodeBase* node = firstChild; node; node = node->next) {
        // Only addresses are compared, so a pointer that is not in the list is never dereferenced.
        if (node == child) {
            Unlink(node);
            delete node;
            return;
        }
    }
}

// The child must be in this list: a null prev is taken to mean the head, and firstChild is then
// replaced.
void CNodeBase::Unlink(CNodeBase* child)
{
    if (child->prev)
        child->prev->next = child->next;
    else
        firstChild = child->next;
    if (child->next)
        child->next->prev = child->prev;
}
