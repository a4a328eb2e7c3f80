#pragma once
// The monster mesh cache: monster models by number. Holds no models yet (mesh work).
#include "world/NodeBase.h"

class CMonsterMeshCache : public CNodeBase {
};
