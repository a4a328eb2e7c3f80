#pragma once
// The glow pass's shader effects. Loads no effect yet; its device steps exist so that
// the application drives it in its fixed order.
#include "world/LifecycleNode.h"

class CShaderEffects : public CLifecycleNode {
public:
    CShaderEffects();
    ~CShaderEffects() override;
};
