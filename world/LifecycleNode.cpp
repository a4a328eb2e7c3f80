/*
 * Sends each lifecycle step to the trace and then lets CNodeBase do the work, returning its
 * result. Tracing first means that a step is recorded even when the base call fails.
 */
#include "world/LifecycleNode.h"

#include "world/LifecycleTrace.h"

// Only the pointer is stored, so the text must outlive the node.
CLifecycleNode::CLifecycleNode(const char* name) : name_(name)
{
    Trace("construct");
}

CLifecycleNode::~CLifecycleNode()
{
    Trace("destroy");
}

void CLifecycleNode::Trace(const char* step) const
{
    TraceLifecycle(name_, step);
}

int32_t CLifecycleNode::InitDeviceObjects()
{
    Trace("InitDeviceObjects");
    return CNodeBase::InitDeviceObjects();
}

int32_t CLifecycleNode::RestoreDeviceObjects()
{
    Trace("RestoreDeviceObjects");
    return CNodeBase::RestoreDeviceObjects();
}

int32_t CLifecycleNode::InvalidateDeviceObjects()
{
    Trace("InvalidateDeviceObjects");
    return CNodeBase::InvalidateDeviceObjects();
}

int32_t CLifecycleNode::DeleteDeviceObjects()
{
    Trace("DeleteDeviceObjects");
    return CNodeBase::DeleteDeviceObjects();
}
