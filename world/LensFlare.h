#pragma once
// The lens flare of the sun. Draws nothing yet (sun and flare work).
#include "world/NodeBase.h"

class CLensFlare : public CNodeBase {
};
