#pragma once
// The sun of the sky. Draws nothing yet (sun and flare work).
#include "world/NodeBase.h"

class CSun : public CNodeBase {
};
