#pragma once
// A node that reports its device-lifecycle steps to the lifecycle trace under its class
// name before passing them on to its children. Base of the long-lived components that
// the application object drives step by step.
#include "world/NodeBase.h"

class CLifecycleNode : public CNodeBase {
public:
    explicit CLifecycleNode(const char* name);
    ~CLifecycleNode() override;

    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;

    const char* Name() const { return name_; }

protected:
    void Trace(const char* step) const;

private:
    const char* name_;
};
