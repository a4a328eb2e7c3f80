#pragma once
// The sky dome and clouds of the current map. Draws nothing yet (sky work).
#include "world/NodeBase.h"

class CSkyDome : public CNodeBase {
};
