#pragma once
// CNodeBase: the base of everything that lives in the scene or on screen.
//
// Each node holds an intrusive doubly linked list of children (newest first) and passes
// the device lifecycle, Render and Tick on to them in list order. Deletion is deferred:
// a node ends itself by setting `alive` to 0, and its holder unlinks and deletes it at
// the holder's next Tick, so no list changes under a running walk but the holder's own.
//
// Portable on purpose (no Windows header): the lifecycle steps return a 32-bit
// HRESULT-style code, 0 for success, negative for failure.

#include <cstdint>

class CNodeBase {
public:
    CNodeBase();
    // `owner` is the object this node belongs to (an item's unit, an effect's carrier);
    // it is not a list link.
    explicit CNodeBase(CNodeBase* owner);

    // Deletes the whole subtree, newest child first. Does not unlink this node: only a
    // node that is in no list, or that its holder has just unlinked, is deleted.
    virtual ~CNodeBase();

    CNodeBase(const CNodeBase&) = delete;
    CNodeBase& operator=(const CNodeBase&) = delete;

    // Each passes the step to every child, dead or alive, and returns 0 whatever the
    // children return, so one failing child does not keep the step from its siblings.
    virtual int32_t InitDeviceObjects();
    virtual int32_t RestoreDeviceObjects();
    virtual int32_t InvalidateDeviceObjects();
    virtual int32_t DeleteDeviceObjects();
    virtual void Render();
    // Ticks the live children and deletes the dead ones, including a child that died
    // during its own Tick. Children added during the walk are visited next time.
    virtual void Tick();

    // Pushes a live child at the head of the list and returns it; a dead child is deleted
    // at once and null returned.
    CNodeBase* AddChild(CNodeBase* child);
    // Unlinks and deletes a child of this list; a pointer not in the list is left alone.
    void RemoveChild(CNodeBase* child);

    CNodeBase* prev;        // previous sibling in the holder's list, null for the head
    CNodeBase* next;        // next sibling, null for the last
    CNodeBase* firstChild;  // head of this node's own list
    CNodeBase* parent;      // owning object, set only by the second constructor
    int32_t alive;          // 1 from birth; 0 asks the holder to delete the node
    int32_t objectType;     // kind of object in mixed lists; 0 at birth

private:
    void Unlink(CNodeBase* child);
};
