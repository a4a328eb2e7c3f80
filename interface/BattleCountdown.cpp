#include "interface/BattleCountdown.h"

CBattleCountdown::CBattleCountdown(CNodeBase* parent) : CTracedWindow("CBattleCountdown", parent) {}

CBattleCountdown::~CBattleCountdown() = default;
