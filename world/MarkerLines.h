#pragma once
// The marker lines drawn over the world. Draw nothing yet (marker work).
#include "world/NodeBase.h"

class CMarkerLines : public CNodeBase {
};
