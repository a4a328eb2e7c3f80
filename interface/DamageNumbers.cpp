#include "interface/DamageNumbers.h"

CDamageNumbers::CDamageNumbers(CNodeBase* parent) : CTracedWindow("CDamageNumbers", parent) {}

CDamageNumbers::~CDamageNumbers() = default;
