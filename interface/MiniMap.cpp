#include "interface/MiniMap.h"

CMiniMap::CMiniMap(CNodeBase* parent) : CTracedWindow("CMiniMap", parent) {}

CMiniMap::~CMiniMap() = default;
