#include "interface/HitDirectionArrows.h"

CHitDirectionArrows::CHitDirectionArrows(CNodeBase* parent) : CTracedWindow("CHitDirectionArrows", parent) {}

CHitDirectionArrows::~CHitDirectionArrows() = default;
